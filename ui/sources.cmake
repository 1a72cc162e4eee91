mirelo_area(ui
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/controller.cpp
        ${CMAKE_CURRENT_LIST_DIR}/mirelo_controller.cpp
    DEPS model sdk ui/editor)
