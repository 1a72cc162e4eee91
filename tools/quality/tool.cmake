# engine_quality_<flavor>: per shift, the pitch error, the energy outside the harmonics and the
# latency measured from the output, for our engine and for Rubber Band R3 on the same tone.
# Run: engine_quality_avx [Responsive|Stable|Maximum] [rate] [sine] [abrupt]
# Rubber Band is installed for x86_64 only (scripts/install-deps.sh): no arm64 build of it.
if(MIRELO_BUILD_BENCHMARKS AND MIRELO_TARGET_ARCH STREQUAL "x86_64")
    pkg_check_modules(RUBBERBAND_QUALITY REQUIRED IMPORTED_TARGET rubberband)
    foreach(flavor ${MIRELO_FLAVORS})
        add_executable(engine_quality_${flavor} ${CMAKE_CURRENT_LIST_DIR}/engine_quality.cpp)
        target_compile_options(engine_quality_${flavor} PRIVATE ${MIRELO_WARNINGS})
        target_link_libraries(engine_quality_${flavor} PRIVATE mirelo_dsp_engine_${flavor}
            PkgConfig::RUBBERBAND_QUALITY)
    endforeach()
endif()
