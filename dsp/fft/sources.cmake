mirelo_area(dsp/fft
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fft_core.cpp
            ${CMAKE_CURRENT_LIST_DIR}/fft_core_portable.cpp
            ${CMAKE_CURRENT_LIST_DIR}/real_fft.cpp
    DEPS dsp/core)
