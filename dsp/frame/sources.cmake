mirelo_area(dsp/frame
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dsp_frame.cpp
    DEPS dsp/core dsp/conditioning dsp/engine dsp/harmony model)
