# The parameter model: records, option lists, factory presets, the saved state's layout and
# codec, class identifiers and the processor's status words. Beneath the processor, the
# processing frame and the controller, which all read it; it reads none of them.
mirelo_area(model SOURCES ${CMAKE_CURRENT_LIST_DIR}/parameters.cpp)
