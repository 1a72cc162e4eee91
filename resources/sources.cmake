# The editor's bitmaps are drawn at build time by tools/artwork (never committed), and the
# fonts the editor draws its texts with are copied from Debian's packages; both land in
# build/resources and from there in each bundle's Contents/Resources.
pkg_check_modules(ARTWORK_DEPS REQUIRED IMPORTED_TARGET pangocairo pangoft2 cairo fontconfig)

set(MIRELO_RESOURCE_DIR "${CMAKE_BINARY_DIR}/resources")
set(MIRELO_FONT_DIR "${MIRELO_RESOURCE_DIR}/Fonts")

# Liberation Sans (Arial's metrics, which the layout's boxes were sized for) for Latin text,
# IPA P Gothic for Japanese.
set(_font_files
    /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
    /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
    /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf)
set(_font_outputs "")
foreach(font ${_font_files})
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "${font} is missing (apt install fonts-liberation2 fonts-ipafont-gothic)")
    endif()
    get_filename_component(name "${font}" NAME)
    add_custom_command(OUTPUT "${MIRELO_FONT_DIR}/${name}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${MIRELO_FONT_DIR}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${font}" "${MIRELO_FONT_DIR}/${name}"
        DEPENDS "${font}")
    list(APPEND _font_outputs "${MIRELO_FONT_DIR}/${name}")
endforeach()

set(_artwork_dir "${CMAKE_SOURCE_DIR}/tools/artwork")
add_executable(mirelo_artwork
    ${_artwork_dir}/main.cpp
    ${_artwork_dir}/painter.cpp
    ${_artwork_dir}/panel_picture.cpp
    ${_artwork_dir}/control_pictures.cpp
    ${_artwork_dir}/screen_pictures.cpp)
target_include_directories(mirelo_artwork PRIVATE "${CMAKE_SOURCE_DIR}")
target_compile_options(mirelo_artwork PRIVATE ${MIRELO_WARNINGS})
target_link_libraries(mirelo_artwork PRIVATE PkgConfig::ARTWORK_DEPS)

set(_picture_outputs "")
foreach(picture panel invalid about buttonInv knob_S knob_handle_Bk slider_h_S slider_h_handle)
    list(APPEND _picture_outputs "${MIRELO_RESOURCE_DIR}/${picture}.png"
        "${MIRELO_RESOURCE_DIR}/${picture}_2x.png")
endforeach()
add_custom_command(OUTPUT ${_picture_outputs}
    COMMAND mirelo_artwork "${MIRELO_RESOURCE_DIR}" "${MIRELO_FONT_DIR}"
    DEPENDS mirelo_artwork ${_font_outputs}
    COMMENT "Drawing the editor's bitmaps")
add_custom_target(mirelo_resources_dir ALL DEPENDS ${_picture_outputs} ${_font_outputs})
mirelo_resource_directory(mirelo_resources_dir "${MIRELO_RESOURCE_DIR}")
