# Start-up loads the fonts from the program folder: the build tree's.
target_compile_definitions(test_gui_sdl_app_test PRIVATE VELT_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(test_gui_sdl_app_test velt_fonts)
