# The built-in icons are generated: a host tool renders placeholder pictures
# with the project's SVG renderer and writes them as C++ data into the build
# tree, which joins the gui library.
add_executable(velt_icongen ${CMAKE_CURRENT_LIST_DIR}/icongen.cpp)
target_link_libraries(velt_icongen PRIVATE common)
set(VELT_ICONS_DATA ${PROJECT_BINARY_DIR}/generated/builtin_icons_data.cpp)
add_custom_command(OUTPUT ${VELT_ICONS_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND velt_icongen ${VELT_ICONS_DATA}
  DEPENDS velt_icongen VERBATIM)
target_sources(gui PRIVATE ${VELT_ICONS_DATA})
