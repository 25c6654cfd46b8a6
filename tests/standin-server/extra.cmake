# OpenSSL's hashes check the stand-in's password verification independently.
file(GLOB _standin_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/standin-server/*.cpp)
foreach(_src IN LISTS _standin_test_sources)
  get_filename_component(_name ${_src} NAME_WE)
  target_link_libraries(test_standin-server_${_name} PRIVATE OpenSSL::Crypto)
  add_dependencies(test_standin-server_${_name} velt-standin-server)
  target_compile_definitions(test_standin-server_${_name} PRIVATE
    VELT_STANDIN_EXE="$<TARGET_FILE:velt-standin-server>")
endforeach()
