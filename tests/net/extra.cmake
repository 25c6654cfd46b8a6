# The connection tests talk to the stand-in server in-process.
file(GLOB _net_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/net/*.cpp)
foreach(_src IN LISTS _net_test_sources)
  get_filename_component(_name ${_src} NAME_WE)
  target_link_libraries(test_net_${_name} PRIVATE standin-server)
endforeach()
