# fuzz_soak: the fuzz and soak battery, driving the built bundles through the real VST 3
# interfaces (the probe's module loader and processor/controller pair). battery_host, the
# host side of it (blocks, automation queues, state bytes), also serves the libFuzzer targets.
add_library(battery_host STATIC
    ${CMAKE_CURRENT_LIST_DIR}/block_runner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parameter_changes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/signals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state_bytes.cpp)
target_compile_options(battery_host PRIVATE ${MIRELO_WARNINGS})
target_link_libraries(battery_host PUBLIC vst3probe_host)

add_executable(fuzz_soak
    ${CMAKE_CURRENT_LIST_DIR}/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/automation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soak_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lifecycle_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/conversion_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/two_thread_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controller_side.cpp)
target_compile_options(fuzz_soak PRIVATE ${MIRELO_WARNINGS})
target_link_libraries(fuzz_soak PRIVATE battery_host Threads::Threads)
