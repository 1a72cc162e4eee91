# The parameter model is its own area so that DSP code can read it without the VST processor.
set(_model_sources ${CMAKE_CURRENT_LIST_DIR}/parameters.cpp)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/class_ids.cpp)
    list(APPEND _model_sources ${CMAKE_CURRENT_LIST_DIR}/class_ids.cpp)
endif()
mirelo_area(plugin/model SOURCES ${_model_sources})

# The audio processor, on the processing frame.
if(EXISTS ${CMAKE_SOURCE_DIR}/dsp/frame/sources.cmake)
    mirelo_area(plugin
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/processor.cpp
            ${CMAKE_CURRENT_LIST_DIR}/processor_buses.cpp
            ${CMAKE_CURRENT_LIST_DIR}/processor_messages.cpp
            ${CMAKE_CURRENT_LIST_DIR}/processor_process.cpp
            ${CMAKE_CURRENT_LIST_DIR}/processor_state.cpp
        DEPS plugin/model sdk dsp/core dsp/frame)
endif()
