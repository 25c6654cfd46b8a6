foreach(src IN LISTS tests)
  get_filename_component(name ${src} NAME_WE)
  target_compile_definitions(test_${prefix}_${name} PRIVATE VELT_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
endforeach()
