mirelo_add_unit_test(core_tests AREAS dsp/core SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/build_config_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linear_ramp_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/aligned_buffer_test.cpp)
