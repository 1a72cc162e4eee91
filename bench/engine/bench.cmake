# engine_bench_<flavor>: CPU seconds per second of audio for the pitch engine in every processing
# mode, at five host rates, 32 and 64 bit, with Rubber Band R3 ("finer", real-time) as the peer in
# the same run; ends with a table of our time over Rubber Band's.
# Rubber Band is installed for x86_64 only (scripts/install-deps.sh): no arm64 build of it.
if(MIRELO_TARGET_ARCH STREQUAL "x86_64")
    pkg_check_modules(RUBBERBAND REQUIRED IMPORTED_TARGET rubberband)
    foreach(flavor ${MIRELO_FLAVORS})
        add_executable(engine_bench_${flavor} ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
        target_compile_options(engine_bench_${flavor} PRIVATE ${MIRELO_WARNINGS})
        target_link_libraries(engine_bench_${flavor} PRIVATE mirelo_dsp_engine_${flavor}
            benchmark::benchmark PkgConfig::RUBBERBAND)
    endforeach()
endif()
