mirelo_area(ui
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/controller.cpp
        ${CMAKE_CURRENT_LIST_DIR}/mirelo_controller.cpp
    DEPS plugin/model sdk ui/editor)

# The loadable module's own code: the factory and the Linux entry points. It needs the
# processor, so it joins once the processor area is there.
get_property(_mirelo_areas GLOBAL PROPERTY MIRELO_AREAS)
if("plugin" IN_LIST _mirelo_areas)
    mirelo_module_sources(
        ${CMAKE_SOURCE_DIR}/plugin/factory.cpp
        ${CMAKE_SOURCE_DIR}/sdk/linux_module_entry.cpp)
endif()
