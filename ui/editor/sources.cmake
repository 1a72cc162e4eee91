# The editor: the generic framework, the settings menu and the about box on the toolkit.
mirelo_area(ui/editor
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/about_box.cpp
        ${CMAKE_CURRENT_LIST_DIR}/bitmap_view.cpp
        ${CMAKE_CURRENT_LIST_DIR}/gui_editor.cpp
        ${CMAKE_CURRENT_LIST_DIR}/mirelo_gui_editor.cpp
        ${CMAKE_CURRENT_LIST_DIR}/settings_menu.cpp
    DEPS model sdk/editor ui/toolkit)
