# The toolkit drawn offscreen: fonts from the system's copies of the two fonts the bundle
# carries, pictures written under the build tree as artefacts.
set(_toolkit_fonts "${CMAKE_BINARY_DIR}/tests/toolkit-fonts")
file(MAKE_DIRECTORY "${_toolkit_fonts}")
foreach(font /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
             /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf)
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "${font} is missing (apt install fonts-dejavu-core fonts-ipafont-gothic)")
    endif()
    file(COPY "${font}" DESTINATION "${_toolkit_fonts}")
endforeach()

mirelo_add_unit_test(toolkit_tests AREAS ui/toolkit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/bitmap_and_text_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/context_click_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/controls_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/option_menu_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/text_edit_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/toolkit_fixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/view_tree_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/zoom_and_tooltip_test.cpp)
foreach(flavor ${MIRELO_UNIT_TEST_FLAVORS})
    target_compile_definitions(toolkit_tests_${flavor} PRIVATE
        MIRELO_TEST_FONTS_DIR="${_toolkit_fonts}"
        MIRELO_TEST_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts/toolkit/${flavor}")
endforeach()
