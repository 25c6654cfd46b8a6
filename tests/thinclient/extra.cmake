# The program's tests talk to the stand-in server in-process; the batch tests run the
# built program itself.
file(GLOB _client_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/thinclient/*.cpp)
foreach(_src IN LISTS _client_test_sources)
  get_filename_component(_name ${_src} NAME_WE)
  target_link_libraries(test_thinclient_${_name} PRIVATE standin-server)
  add_dependencies(test_thinclient_${_name} velt-client velt_client_fonts)
endforeach()
