mirelo_add_unit_test(processor_tests AREAS plugin
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/processor_setup_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/processor_process_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/block_helpers_test.cpp
    LIBS vst3sdk_hosting)
# Its own executable: it replaces the global allocation functions.
mirelo_add_unit_test(processor_allocation_tests AREAS plugin
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/process_allocation_test.cpp
    LIBS mirelo_test_allocation_counter vst3sdk_hosting)
# A host with an audio and a main thread; its own executable keeps its run apart.
mirelo_add_unit_test(processor_thread_tests AREAS plugin
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/processor_threads_test.cpp
    LIBS vst3sdk_hosting)
