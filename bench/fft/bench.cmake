# fft_bench_<flavor>: our real FFT against FFTW, ending with a table of time ratios.
foreach(flavor ${MIRELO_FLAVORS})
    add_executable(fft_bench_${flavor} ${CMAKE_CURRENT_LIST_DIR}/fft_bench.cpp)
    target_compile_options(fft_bench_${flavor} PRIVATE ${MIRELO_WARNINGS})
    target_link_libraries(fft_bench_${flavor} PRIVATE mirelo_dsp_fft_${flavor}
        benchmark::benchmark fftw3 fftw3f)
endforeach()
