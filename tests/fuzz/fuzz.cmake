# libFuzzer targets (clang with MIRELO_BUILD_FUZZERS): state loading on the processor and on
# the controller, and the controller's value/text conversions. They link the SSE flavour:
# this code is the same in both, and SSE4.1 runs on every x86-64 CI machine.
if(NOT "sse" IN_LIST MIRELO_FLAVORS)
    message(FATAL_ERROR "MIRELO_BUILD_FUZZERS needs the SSE flavour: configure an x86_64 build")
endif()
foreach(target processor_state controller_state conversions)
    add_executable(${target}_fuzzer
        ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzzer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/fuzz_pair.cpp
        ${CMAKE_SOURCE_DIR}/plugin/factory.cpp)
    target_compile_options(${target}_fuzzer PRIVATE ${MIRELO_WARNINGS})
    target_link_libraries(${target}_fuzzer PRIVATE mirelo_ui_sse mirelo_plugin_sse battery_host)
    target_link_options(${target}_fuzzer PRIVATE -fsanitize=fuzzer)
endforeach()
