mirelo_area(sdk
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/audio_effect.cpp
        ${CMAKE_CURRENT_LIST_DIR}/link_registry.cpp
        ${CMAKE_CURRENT_LIST_DIR}/module_lifetime.cpp
        ${CMAKE_CURRENT_LIST_DIR}/plugin_factory.cpp
        ${CMAKE_CURRENT_LIST_DIR}/system_language.cpp
        ${CMAKE_CURRENT_LIST_DIR}/utf16.cpp)

# The installed SDK subset declares some interface IDs without defining them, and its own
# sources use them (the editor view base asks for IPlugView). They are linked with the SDK
# itself so that every user of vst3sdk finds them, whatever its link order.
add_library(mirelo_vst3sdk_iids STATIC ${CMAKE_CURRENT_LIST_DIR}/interface_ids.cpp)
target_include_directories(mirelo_vst3sdk_iids SYSTEM PRIVATE "${MIRELO_VST3_SDK_DIR}")
target_compile_definitions(mirelo_vst3sdk_iids PRIVATE RELEASE=1)
set_target_properties(mirelo_vst3sdk_iids PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden)
target_link_libraries(vst3sdk PUBLIC mirelo_vst3sdk_iids)
