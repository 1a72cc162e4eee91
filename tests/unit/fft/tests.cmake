mirelo_add_unit_test(fft_tests AREAS dsp/fft
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/real_fft_accuracy_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/real_fft_layout_test.cpp
    LIBS fftw3)
# Its own executable: the allocation counter replaces the global allocation functions.
mirelo_add_unit_test(fft_realtime_tests AREAS dsp/fft
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/real_fft_allocation_test.cpp
    LIBS mirelo_test_allocation_counter)
