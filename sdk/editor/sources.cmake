# The SDK side of the editor: an IPlugView on the toolkit's frame.
mirelo_area(sdk/editor
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/vstgui_editor.cpp
    DEPS sdk ui/toolkit)
