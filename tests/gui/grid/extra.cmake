# The grid picture is drawn with the build's fonts.
foreach(src IN LISTS tests)
  get_filename_component(name ${src} NAME_WE)
  if(name STREQUAL "grid_sheet_test")
    add_dependencies(test_${prefix}_${name} velt_fonts)
  endif()
endforeach()
