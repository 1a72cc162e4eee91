mirelo_add_unit_test(frame_tests AREAS dsp/frame SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/routing_formulas_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_setup_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_routing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_fade_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_chain_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_realtime_test.cpp
    LIBS mirelo_test_allocation_counter)
