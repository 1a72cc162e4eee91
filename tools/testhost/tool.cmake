# Headless VST 3 test host built on Debian's JUCE modules (test tool, not part of the plug-in).
if(MIRELO_BUILD_TEST_HOST)
    set(MIRELO_JUCE_MODULES_DIR "/usr/share/juce/modules"
        CACHE PATH "Directory holding the JUCE modules (juce-modules-source-data)")
    if(NOT EXISTS "${MIRELO_JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp")
        message(FATAL_ERROR "JUCE modules not found at ${MIRELO_JUCE_MODULES_DIR} "
                            "(apt install juce-modules-source-data)")
    endif()
    pkg_check_modules(MIRELO_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
    find_package(X11 REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    find_package(ZLIB REQUIRED)

    # JUCE is compiled once per build tree, one wrapper per module.
    set(_juce_dir "${CMAKE_CURRENT_LIST_DIR}/juce")
    add_library(mirelo_testhost_juce STATIC
        ${_juce_dir}/juce_core_module.cpp
        ${_juce_dir}/juce_events_module.cpp
        ${_juce_dir}/juce_data_structures_module.cpp
        ${_juce_dir}/juce_graphics_module.cpp
        ${_juce_dir}/juce_gui_basics_module.cpp
        ${_juce_dir}/juce_gui_extra_module.cpp
        ${_juce_dir}/juce_audio_basics_module.cpp
        ${_juce_dir}/juce_audio_formats_module.cpp
        ${_juce_dir}/juce_audio_processors_module.cpp)
    target_include_directories(mirelo_testhost_juce SYSTEM PUBLIC
        "${MIRELO_JUCE_MODULES_DIR}"
        "${MIRELO_JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
    target_include_directories(mirelo_testhost_juce PUBLIC "${CMAKE_SOURCE_DIR}")
    target_compile_definitions(mirelo_testhost_juce PUBLIC NDEBUG=1 JUCE_DEBUG=0)
    # Third-party code: its warnings are not ours to fix.
    target_compile_options(mirelo_testhost_juce PRIVATE -w)
    target_link_libraries(mirelo_testhost_juce PUBLIC
        PkgConfig::MIRELO_FREETYPE ${X11_LIBRARIES} PNG::PNG JPEG::JPEG ZLIB::ZLIB
        Threads::Threads ${CMAKE_DL_LIBS} rt)

    add_executable(mirelo_host
        ${CMAKE_CURRENT_LIST_DIR}/main.cpp
        ${CMAKE_CURRENT_LIST_DIR}/host_options.cpp
        ${CMAKE_CURRENT_LIST_DIR}/signal_generator.cpp
        ${CMAKE_CURRENT_LIST_DIR}/plugin_session.cpp
        ${CMAKE_CURRENT_LIST_DIR}/host_commands.cpp
        ${CMAKE_CURRENT_LIST_DIR}/editor_command.cpp
        ${CMAKE_CURRENT_LIST_DIR}/parameter_log.cpp)
    target_compile_options(mirelo_host PRIVATE ${MIRELO_WARNINGS})
    target_link_libraries(mirelo_host PRIVATE mirelo_testhost_juce)
endif()
