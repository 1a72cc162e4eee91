mirelo_area(dsp/harmony
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/harmonizer.cpp
    DEPS dsp/engine dsp/fft dsp/core)
