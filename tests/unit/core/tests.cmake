mirelo_add_unit_test(core_tests AREAS dsp/core SOURCES ${CMAKE_CURRENT_LIST_DIR}/build_config_test.cpp)
