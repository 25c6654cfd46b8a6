# The sheet draws text with the build's fonts.
foreach(src IN LISTS tests)
  get_filename_component(name ${src} NAME_WE)
  if(name MATCHES "sheet")
    target_compile_definitions(test_${prefix}_${name} PRIVATE VELT_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
    add_dependencies(test_${prefix}_${name} velt_fonts)
  endif()
endforeach()
