# The X11 window layer does not differ between the flavors: its tests build once. The
# window tests start their own Xvfb and drive it with xdotool.
list(GET MIRELO_FLAVORS 0 _x11_flavor)
set(_x11_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(x11_tests
    ${_x11_dir}/x11_input_test.cpp
    ${_x11_dir}/x11_frame_test.cpp
    ${_x11_dir}/x11_editor_input_test.cpp
    ${_x11_dir}/x11_hidden_editor_test.cpp
    ${_x11_dir}/editor_in_host.cpp
    ${_x11_dir}/fake_run_loop.cpp
    ${_x11_dir}/sent_bytes.cpp
    ${_x11_dir}/stand_in_host.cpp
    ${_x11_dir}/window_manager.cpp
    ${_x11_dir}/xvfb_server.cpp)
target_compile_options(x11_tests PRIVATE ${MIRELO_WARNINGS})
target_link_libraries(x11_tests PRIVATE mirelo_ui_toolkit_x11_${_x11_flavor}
    mirelo_ui_toolkit_${_x11_flavor}
    GTest::gtest GTest::gtest_main)
# One process for the whole binary: the window tests then share one Xvfb instead of
# starting one each.
add_test(NAME x11.tests COMMAND x11_tests)
set_tests_properties(x11.tests PROPERTIES TIMEOUT 120 LABELS x11)
