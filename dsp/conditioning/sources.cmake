mirelo_area(dsp/conditioning
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/noise_gate.cpp
        ${CMAKE_CURRENT_LIST_DIR}/fir_convolver.cpp
        ${CMAKE_CURRENT_LIST_DIR}/resampler_stage.cpp
        ${CMAKE_CURRENT_LIST_DIR}/polyphase_resampler.cpp
        ${CMAKE_CURRENT_LIST_DIR}/stage_fir_tables.cpp
        ${CMAKE_CURRENT_LIST_DIR}/polyphase_tables.cpp
    DEPS dsp/core dsp/fft)
