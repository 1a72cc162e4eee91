mirelo_add_unit_test(ui_tests AREAS ui
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/controller_link_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/controller_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/controller_conversions_test.cpp
    LIBS vst3sdk_hosting)

# With the processor: the module's factory and the real link between the two classes. The link
# registry is compiled in here once more with its test seam, which the plug-in never has; the
# executable's own copy is the one linked.
mirelo_add_unit_test(module_tests AREAS ui plugin
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/factory_test.cpp
        ${CMAKE_SOURCE_DIR}/plugin/factory.cpp
        ${CMAKE_SOURCE_DIR}/sdk/link_registry.cpp
        ${CMAKE_CURRENT_LIST_DIR}/link_changes_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/link_stress_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/processor_link_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/state_agreement_test.cpp
    LIBS vst3sdk_hosting)
foreach(flavor ${MIRELO_UNIT_TEST_FLAVORS})
    target_compile_definitions(module_tests_${flavor} PRIVATE MIRELO_LINK_TEST_SEAM=1)
endforeach()

# The editor, opened offscreen on a fake host with the generated bitmaps and fonts (and, for the
# settings it hands to the processor, the real processor).
mirelo_add_unit_test(editor_tests AREAS ui ui/editor plugin
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/editor_commands_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_context_click_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_controls_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_host_settings_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_overlay_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_product_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_reentry_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_settings_processor_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_texts_fit_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_texts_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_view_test.cpp
    LIBS vst3sdk_hosting)
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/test-artefacts")
foreach(flavor ${MIRELO_UNIT_TEST_FLAVORS})
    add_dependencies(editor_tests_${flavor} mirelo_resources_dir)
    target_compile_definitions(editor_tests_${flavor} PRIVATE
        MIRELO_TEST_RESOURCES="${MIRELO_RESOURCE_DIR}"
        MIRELO_TEST_ARTEFACTS="${CMAKE_BINARY_DIR}/test-artefacts")
endforeach()
