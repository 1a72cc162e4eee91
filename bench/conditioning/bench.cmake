# conditioning_bench_<flavor>: CPU seconds per second of audio of the converter pair (down to the
# processing rate and back up) at every high host rate, both phases, 32 and 64 bit, with libsoxr
# doing the same conversion in the same run; ends with a table of our time over soxr's.
# libsoxr is installed for x86_64 only (scripts/install-deps.sh): no arm64 build of it.
if(MIRELO_TARGET_ARCH STREQUAL "x86_64")
    pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
    foreach(flavor ${MIRELO_FLAVORS})
        add_executable(conditioning_bench_${flavor} ${CMAKE_CURRENT_LIST_DIR}/conditioning_bench.cpp)
        target_compile_options(conditioning_bench_${flavor} PRIVATE ${MIRELO_WARNINGS})
        target_link_libraries(conditioning_bench_${flavor} PRIVATE
            mirelo_dsp_conditioning_${flavor} benchmark::benchmark PkgConfig::SOXR)
    endforeach()
endif()
