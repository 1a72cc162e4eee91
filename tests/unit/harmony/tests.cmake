mirelo_add_unit_test(harmony_map_tests AREAS dsp/harmony
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pitch_map_test.cpp)
mirelo_add_unit_test(harmonizer_tests AREAS dsp/harmony
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/harmonizer_test.cpp
    LIBS mirelo_test_allocation_counter)
