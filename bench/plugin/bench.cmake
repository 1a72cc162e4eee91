# processor_bench_<flavor>: the whole processor on 10 s of audio per configuration (every supported
# rate, both "SRC Phase" values, 32 and 64 bit, and the bypassed reference), reported as CPU seconds
# per second of audio and closed by a table.
foreach(flavor ${MIRELO_FLAVORS})
    add_executable(processor_bench_${flavor} ${CMAKE_CURRENT_LIST_DIR}/processor_bench.cpp)
    target_compile_options(processor_bench_${flavor} PRIVATE ${MIRELO_WARNINGS})
    target_link_libraries(processor_bench_${flavor} PRIVATE mirelo_plugin_${flavor}
        benchmark::benchmark)
endforeach()
