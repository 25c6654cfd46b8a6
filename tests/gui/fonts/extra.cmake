# The fonts of the build tree (settings/fonts) and the fixture fontconfig
# configuration are found through the build folder.
foreach(src IN LISTS tests)
  get_filename_component(name ${src} NAME_WE)
  target_compile_definitions(test_${prefix}_${name} PRIVATE VELT_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_dependencies(test_${prefix}_${name} velt_fonts)
endforeach()
target_link_libraries(test_gui_fonts_server_test PRIVATE standin-server)
target_include_directories(test_gui_fonts_server_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/net)
