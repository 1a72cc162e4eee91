mirelo_add_unit_test(model_tests AREAS model
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/parameters_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/parameters_other_unit.cpp
            ${CMAKE_CURRENT_LIST_DIR}/component_state_test.cpp)
