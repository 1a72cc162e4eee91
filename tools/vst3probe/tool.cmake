# Raw VST 3 interface checker for the end-to-end tests (what JUCE does not show).
add_executable(vst3probe
    ${CMAKE_CURRENT_LIST_DIR}/probe_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/module_loader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_pair.cpp
    ${CMAKE_CURRENT_LIST_DIR}/factory_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controller_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/processor_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render.cpp)
target_include_directories(vst3probe PRIVATE "${CMAKE_SOURCE_DIR}")
target_compile_options(vst3probe PRIVATE ${MIRELO_WARNINGS})
target_link_libraries(vst3probe PRIVATE vst3sdk_hosting ${CMAKE_DL_LIBS})
