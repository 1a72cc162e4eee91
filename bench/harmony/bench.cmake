# harmonizer_bench_<flavor>: the harmonizer's CPU per second of audio in every processing and
# tracking mode at 48000 and 96000 Hz, with the polyphonic engine as the reference of the run.
foreach(flavor ${MIRELO_FLAVORS})
    add_executable(harmonizer_bench_${flavor} ${CMAKE_CURRENT_LIST_DIR}/harmonizer_bench.cpp)
    target_compile_options(harmonizer_bench_${flavor} PRIVATE ${MIRELO_WARNINGS})
    target_link_libraries(harmonizer_bench_${flavor} PRIVATE mirelo_dsp_harmony_${flavor}
        benchmark::benchmark)
endforeach()
