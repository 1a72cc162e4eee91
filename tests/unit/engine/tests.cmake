mirelo_add_unit_test(engine_tests AREAS dsp/engine
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/shifter_pitch_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/shifter_sizes_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/shifter_block_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/engine_parts_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/shifter_onset_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/shifter_frame_steps_test.cpp
    SHARDS 16)
mirelo_add_unit_test(period_decision_tests AREAS dsp/engine
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/period_decision_test.cpp)
# Its own executable: the allocation counter replaces the global allocation functions.
mirelo_add_unit_test(engine_realtime_tests AREAS dsp/engine
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/shifter_realtime_test.cpp
    LIBS mirelo_test_allocation_counter)
