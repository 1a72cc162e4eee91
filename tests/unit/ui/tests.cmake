mirelo_add_unit_test(ui_tests AREAS ui
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/controller_link_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/controller_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/controller_conversions_test.cpp
    LIBS vst3sdk_hosting)

# With the processor: the module's factory and the real link between the two classes.
get_property(_mirelo_areas GLOBAL PROPERTY MIRELO_AREAS)
if("plugin" IN_LIST _mirelo_areas)
    mirelo_add_unit_test(module_tests AREAS ui plugin
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/factory_test.cpp
            ${CMAKE_SOURCE_DIR}/plugin/factory.cpp
            ${CMAKE_CURRENT_LIST_DIR}/processor_link_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/state_agreement_test.cpp
        LIBS vst3sdk_hosting)
endif()
