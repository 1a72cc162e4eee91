#!/usr/bin/env bash
# Sanitizer stage (clang-14; called from scripts/test.sh):
#  - build-asan, AddressSanitizer (leaks on) + UndefinedBehaviorSanitizer, -O1: the unit
#    tests (SSE flavour), the raw-interface end-to-end tests and a bounded pass of the fuzz and
#    soak battery on both bundles, and short runs of the libFuzzer targets;
#  - build-tsan, ThreadSanitizer: the unit tests with two threads (the processor's hand-over;
#    processing switched on from another thread while an editor exists; the component handler
#    changed during a restart request; the link registry and the link's changes, with its
#    seeded random run of two instances) and the battery's two-thread runs (audio thread against
#    a main thread loading states, sending "Clear", reading state and latency, making editor
#    views, and dropping or swapping the component handler and closing the controller during
#    playback) with no race reported.
# Fixed seeds throughout, so a failure here reproduces with the same command.
# A longer campaign: MIRELO_CAMPAIGN_MINUTES=60 scripts/test-sanitizers.sh gives the battery,
# each fuzzer and the two-thread runs that many minutes each, on seeds from 1000 on.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
if [ -n "${MIRELO_CAMPAIGN_MINUTES:-}" ]; then
    battery_seeds=(--seeds 1000- --minutes "$MIRELO_CAMPAIGN_MINUTES")
    thread_seeds=("${battery_seeds[@]}")
    fuzz_limits=(-max_total_time=$((MIRELO_CAMPAIGN_MINUTES * 60)))
else
    battery_seeds=(--seeds "${MIRELO_BATTERY_SEEDS:-1-30}")
    thread_seeds=(--seeds "${MIRELO_THREAD_SEEDS:-1-10}")
    # About 10 s each: a state load on the processor runs a block, the others are cheap.
    fuzz_limits=(-runs=8000 -runs=100000 -runs=150000)
fi

# -O1 keeps the DSP tests quick; line tables alone give every report its file and line at a
# fraction of full debug information's build time.
configure() { # DIR SANITIZERS [cmake args...]
    local dir=$1 sanitize=$2 opt="-O1 -gline-tables-only"
    shift 2
    CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt" \
        -DMIRELO_BUILD_BENCHMARKS=OFF -DMIRELO_BUILD_TEST_HOST=OFF -DMIRELO_E2E_WITHOUT_HOST=ON \
        -DMIRELO_SANITIZE="$sanitize" "$@" >/dev/null
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
# Unit tests of the SSE flavour only: the rest is the same source in both, and the AVX
# flavour's own code (its FFT back end and vector paths) runs in the battery pass below.
configure build-asan address,undefined -DMIRELO_BUILD_FUZZERS=ON -DMIRELO_UNIT_TEST_FLAVORS=sse
cmake --build build-asan -j "$JOBS"
# cairo's pixel library sets itself up in a constructor and is unloaded with the plug-in, so
# that set-up would be reported as a leak from an unknown module: keep it loaded.
export LD_PRELOAD=libpixman-1.so.0
(cd build-asan && ctest -j "$JOBS" --output-on-failure)
bundles=(build-asan/bundles/Mirelo.vst3 "build-asan/bundles/Mirelo (SSE).vst3")
build-asan/tools/fuzz_soak "${battery_seeds[@]}" --modes soak,state,lifecycle,convert "${bundles[@]}"

echo "== libFuzzer targets"
corpus=build-asan/fuzz-corpus
rm -rf "$corpus" && mkdir -p "$corpus/artifacts"
python3 tests/fuzz/make_corpus.py "$corpus/seeds" build-asan/tools/vst3probe "${bundles[1]}"
targets=(processor_state controller_state conversions)
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    limit=${fuzz_limits[$i]:-${fuzz_limits[0]}}
    mkdir -p "$corpus/work/$target"
    log="$corpus/$target.log"
    if ! build-asan/tests/${target}_fuzzer -seed=1 "$limit" -max_len=1024 \
        -artifact_prefix="$corpus/artifacts/" "$corpus/work/$target" "$corpus/seeds/$target" \
        >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "$target failed; the input is in $corpus/artifacts"
        exit 1
    fi
    echo "$target: $(grep -E '^Done' "$log")"
done

echo "== ThreadSanitizer: two threads"
unset LD_PRELOAD
configure build-tsan thread -DMIRELO_BUILD_TESTS=ON -DMIRELO_UNIT_TEST_FLAVORS=sse
# The hand-over between the threads is the same code in both flavours: one bundle suffices.
# The build runs the artwork generator, instrumented too; pango's font-matching thread inside
# uninstrumented libraries is not ours to report.
TSAN_OPTIONS=report_bugs=0 cmake --build build-tsan -j "$JOBS" --target fuzz_soak \
    mirelo_vst3_sse processor_thread_tests_sse module_tests_sse sdk_tests_sse
build-tsan/tests/processor_thread_tests_sse
build-tsan/tests/module_tests_sse
build-tsan/tests/sdk_tests_sse
build-tsan/tools/fuzz_soak "${thread_seeds[@]}" --modes threads "build-tsan/bundles/Mirelo (SSE).vst3"
