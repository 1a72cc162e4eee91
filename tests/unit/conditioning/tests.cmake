mirelo_add_unit_test(conditioning_tests
    AREAS dsp/conditioning
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/noise_gate_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/fir_convolver_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/stage_fir_tables_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/resampler_stage_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/polyphase_resampler_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/realtime_test.cpp
    LIBS mirelo_test_allocation_counter)
