mirelo_add_unit_test(sdk_tests AREAS sdk
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/audio_effect_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/link_registry_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/module_entry_test.cpp
        ${CMAKE_SOURCE_DIR}/sdk/linux_module_entry.cpp
        ${CMAKE_CURRENT_LIST_DIR}/plugin_factory_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/reference_count_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/system_language_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/utf16_test.cpp)
