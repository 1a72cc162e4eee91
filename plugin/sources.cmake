# The audio processor, on the processing frame.
mirelo_area(plugin
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/processor.cpp
        ${CMAKE_CURRENT_LIST_DIR}/processor_buses.cpp
        ${CMAKE_CURRENT_LIST_DIR}/processor_messages.cpp
        ${CMAKE_CURRENT_LIST_DIR}/processor_process.cpp
        ${CMAKE_CURRENT_LIST_DIR}/processor_state.cpp
    DEPS model sdk dsp/core dsp/frame)

# The loadable module's own code: the factory (processor and controller) and the Linux entry
# points.
mirelo_module_sources(
    ${CMAKE_CURRENT_LIST_DIR}/factory.cpp
    ${CMAKE_SOURCE_DIR}/sdk/linux_module_entry.cpp)
