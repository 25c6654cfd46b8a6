# OpenSSL serves the cryptographic tests as an independent oracle.
file(GLOB _putty_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/putty/*.cpp)
foreach(_src IN LISTS _putty_test_sources)
  get_filename_component(_name ${_src} NAME_WE)
  target_link_libraries(test_putty_${_name} PRIVATE OpenSSL::Crypto)
endforeach()
