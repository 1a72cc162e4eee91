# End-to-end tests: both built bundles, loaded through the raw interfaces (vst3probe) and
# in the JUCE test host (mirelo_host), driven by Python scripts (python3 with numpy).
# Debian's python3 first: it has python3-numpy even where another python3 leads the PATH.
find_program(MIRELO_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(MIRELO_PYTHON3 python3)
set(_e2e_python "")
foreach(_py ${MIRELO_SYSTEM_PYTHON3} ${MIRELO_PYTHON3})
    if(NOT _e2e_python)
        execute_process(COMMAND "${_py}" -c "import numpy" RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
        if(_rc EQUAL 0)
            set(_e2e_python "${_py}")
        endif()
    endif()
endforeach()
# A test build without its end-to-end tests would pass while checking far less: refuse it.
if(NOT _e2e_python)
    message(FATAL_ERROR "No python3 with numpy found: the end-to-end tests need it "
                        "(apt install python3-numpy), or configure with -DMIRELO_BUILD_TESTS=OFF")
endif()
# Builds that cannot run the JUCE host (the arm64 cross build, the sanitizer builds) say so
# with MIRELO_E2E_WITHOUT_HOST and keep the raw-interface tests.
option(MIRELO_E2E_WITHOUT_HOST "End-to-end tests through the raw interfaces only" OFF)
if(NOT MIRELO_BUILD_TEST_HOST AND NOT MIRELO_E2E_WITHOUT_HOST)
    message(FATAL_ERROR "The end-to-end tests need the test host: configure with "
                        "-DMIRELO_BUILD_TEST_HOST=ON, or with -DMIRELO_BUILD_TESTS=OFF")
endif()

set(_e2e_dir "${CMAKE_CURRENT_LIST_DIR}")
set(_e2e_probe_cases FactoryTest ProcessorSetupTest ParameterTest StateTest SampleRateTest)
set(_e2e_host_cases HostViewTest PassThroughTest BypassFadeTest FactoryPresetTest StateRoundTripTest
    LatencyTest PitchShiftTest UnsupportedRateTest)
set(_e2e_module_cases
    test_harmony.HarmonyScaleTest test_harmony.HarmonyPresetTest
    test_high_rates.LatencyAtEveryRateTest test_high_rates.HighRatePitchTest test_high_rates.HighRateSignalTest
    test_demo.DemoTest
    test_editor.EditorTest)

# mirelo_add_e2e_test(NAME CASE ENV...): one unittest case of this folder as one CTest test.
function(mirelo_add_e2e_test name case)
    add_test(NAME ${name} COMMAND "${_e2e_python}" -m unittest -v ${case}
             WORKING_DIRECTORY "${_e2e_dir}")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARGN}" TIMEOUT 300 LABELS e2e)
endfunction()

foreach(flavor ${MIRELO_FLAVORS})
    set(_env
        "MIRELO_E2E_BUNDLE=${MIRELO_BUNDLE_${flavor}}"
        "MIRELO_E2E_FLAVOR=${flavor}"
        "MIRELO_E2E_PROBE=$<TARGET_FILE:vst3probe>"
        "MIRELO_E2E_ARTEFACTS=${CMAKE_BINARY_DIR}/artefacts"
        "PYTHONDONTWRITEBYTECODE=1")
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        string(REPLACE ";" " " _emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
        list(APPEND _env "MIRELO_E2E_EMULATOR=${_emulator}")
    endif()
    set(_cases "")
    foreach(case ${_e2e_probe_cases})
        list(APPEND _cases "test_raw_interfaces.${case}")
    endforeach()
    if(MIRELO_BUILD_TEST_HOST)
        list(APPEND _env "MIRELO_E2E_HOST=$<TARGET_FILE:mirelo_host>")
        foreach(case ${_e2e_host_cases})
            list(APPEND _cases "test_host_processing.${case}")
        endforeach()
        list(APPEND _cases ${_e2e_module_cases})
    endif()
    foreach(case ${_cases})
        string(REGEX REPLACE "^.*\\." "" _short "${case}")
        mirelo_add_e2e_test("${flavor}.e2e.${_short}" ${case} ${_env})
    endforeach()
endforeach()

# Both deliverables render the same input alike (test_flavor_agreement.py): one test for the pair.
if(MIRELO_BUILD_TEST_HOST AND MIRELO_TARGET_ARCH STREQUAL "x86_64")
    mirelo_add_e2e_test(flavors.e2e.FlavorAgreementTest test_flavor_agreement.FlavorAgreementTest
        "MIRELO_E2E_BUNDLE_AVX=${MIRELO_BUNDLE_avx}" "MIRELO_E2E_BUNDLE_SSE=${MIRELO_BUNDLE_sse}"
        "MIRELO_E2E_HOST=$<TARGET_FILE:mirelo_host>" "PYTHONDONTWRITEBYTECODE=1")
endif()

# The arm64 code under emulation against the x86_64 builds of the native build tree
# (test_arm64_agreement.py; scripts/build-arm64.sh passes MIRELO_NATIVE_BUILD_DIR).
if(MIRELO_TARGET_ARCH STREQUAL "aarch64" AND MIRELO_NATIVE_BUILD_DIR)
    string(REPLACE ";" " " _emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    add_test(NAME arm64.e2e.Arm64AgreementTest
             COMMAND "${_e2e_python}" -m unittest -v test_arm64_agreement.Arm64AgreementTest
             WORKING_DIRECTORY "${_e2e_dir}")
    set_tests_properties(arm64.e2e.Arm64AgreementTest PROPERTIES
        ENVIRONMENT "MIRELO_E2E_BUNDLE=${MIRELO_BUNDLE_arm64};MIRELO_E2E_BUNDLE_SSE=${MIRELO_BUNDLE_DIR}/Mirelo (SSE).vst3;MIRELO_E2E_PROBE=$<TARGET_FILE:vst3probe>;MIRELO_E2E_NATIVE_PROBE=${MIRELO_NATIVE_BUILD_DIR}/tools/vst3probe;MIRELO_E2E_EMULATOR=${_emulator};PYTHONDONTWRITEBYTECODE=1"
        TIMEOUT 600 LABELS e2e)
endif()
