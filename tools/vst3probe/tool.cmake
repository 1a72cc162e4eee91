# Raw VST 3 interface checker for the end-to-end tests (what JUCE does not show).
# The module loader and the processor/controller pair are shared with the fuzz and soak battery.
add_library(vst3probe_host STATIC
    ${CMAKE_CURRENT_LIST_DIR}/module_loader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_pair.cpp)
target_include_directories(vst3probe_host PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_options(vst3probe_host PRIVATE ${MIRELO_WARNINGS})
target_link_libraries(vst3probe_host PUBLIC vst3sdk_hosting ${CMAKE_DL_LIBS})

add_executable(vst3probe
    ${CMAKE_CURRENT_LIST_DIR}/probe_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/factory_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controller_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/processor_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render.cpp)
target_include_directories(vst3probe PRIVATE "${CMAKE_SOURCE_DIR}")
target_compile_options(vst3probe PRIVATE ${MIRELO_WARNINGS})
target_link_libraries(vst3probe PRIVATE vst3probe_host)
