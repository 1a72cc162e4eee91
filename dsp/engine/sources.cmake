mirelo_area(dsp/engine
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pitch_shifter.cpp
    DEPS dsp/core dsp/fft dsp/conditioning)
# The per-bin loops are written for the vectoriser; -O3 lets it take the simple ones too.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/pitch_shifter.cpp PROPERTIES COMPILE_OPTIONS "-O3")
