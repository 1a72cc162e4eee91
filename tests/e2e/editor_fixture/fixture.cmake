# The editor-fixture bundle: the AVX build with an editor that holds one control of each
# factory (tests/unit/ui/factory_editor.h), for the tests that drag and type in a real host.
# Its controller file replaces the product's, so the product's own is never linked in.
set(_fixture_name "Mirelo Editor Fixture")
set(MIRELO_EDITOR_FIXTURE_BUNDLE "${CMAKE_BINARY_DIR}/test_bundles/${_fixture_name}.vst3")
get_property(_fixture_sources GLOBAL PROPERTY MIRELO_MODULE_SOURCES)
add_library(mirelo_editor_fixture MODULE ${_fixture_sources}
    ${CMAKE_CURRENT_LIST_DIR}/fixture_controller.cpp)
set_target_properties(mirelo_editor_fixture PROPERTIES PREFIX "" SUFFIX ".so"
    OUTPUT_NAME "${_fixture_name}"
    LIBRARY_OUTPUT_DIRECTORY "${MIRELO_EDITOR_FIXTURE_BUNDLE}/Contents/x86_64-linux"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_compile_options(mirelo_editor_fixture PRIVATE ${MIRELO_WARNINGS})
target_link_libraries(mirelo_editor_fixture PRIVATE mirelo_avx)
target_link_options(mirelo_editor_fixture PRIVATE -Wl,--no-undefined -Wl,-z,defs
    -Wl,--gc-sections -Wl,--exclude-libs,ALL)
get_property(_fixture_resource_target GLOBAL PROPERTY MIRELO_RESOURCE_TARGET)
get_property(_fixture_resource_dir GLOBAL PROPERTY MIRELO_RESOURCE_DIRECTORY)
if(_fixture_resource_target)
    add_dependencies(mirelo_editor_fixture ${_fixture_resource_target})
    add_custom_command(TARGET mirelo_editor_fixture POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${_fixture_resource_dir}"
                "${MIRELO_EDITOR_FIXTURE_BUNDLE}/Contents/Resources")
endif()
