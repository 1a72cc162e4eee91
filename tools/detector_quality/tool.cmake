# detector_quality_<flavor>: gross pitch-error rate of the harmonizer's detector against aubio's
# YIN on synthetic tones and on espeak-ng speech (generated at run time). aubio is used here only,
# and is installed for x86_64 only (scripts/install-deps.sh): no arm64 build of it.
if(MIRELO_BUILD_BENCHMARKS AND MIRELO_TARGET_ARCH STREQUAL "x86_64")
    pkg_check_modules(AUBIO REQUIRED IMPORTED_TARGET aubio)
    foreach(flavor ${MIRELO_FLAVORS})
        add_executable(detector_quality_${flavor}
            ${CMAKE_CURRENT_LIST_DIR}/main.cpp
            ${CMAKE_CURRENT_LIST_DIR}/detectors.cpp
            ${CMAKE_CURRENT_LIST_DIR}/speech_corpus.cpp
            ${CMAKE_CURRENT_LIST_DIR}/wav_file.cpp)
        target_compile_options(detector_quality_${flavor} PRIVATE ${MIRELO_WARNINGS})
        target_link_libraries(detector_quality_${flavor} PRIVATE mirelo_dsp_harmony_${flavor}
            PkgConfig::AUBIO)
    endforeach()
endif()
