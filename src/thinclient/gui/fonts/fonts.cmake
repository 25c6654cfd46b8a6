# The built-in fonts go to settings/fonts beside the program under the names
# the font registry asks for, with the font configuration in settings.
set(VELT_PARATYPE_DIR /usr/share/fonts/truetype/paratype)
set(VELT_LATO_DIR /usr/share/fonts/truetype/lato)
set(VELT_BUILTIN_FONTS
  ${VELT_PARATYPE_DIR}/PTS55F.ttf PTS55E.ttf
  ${VELT_PARATYPE_DIR}/PTS75F.ttf PTS75F.ttf
  ${VELT_PARATYPE_DIR}/PTS56F.ttf PTS56F.ttf
  ${VELT_PARATYPE_DIR}/PTS76F.ttf PTS76F.ttf
  ${VELT_LATO_DIR}/Lato-Regular.ttf lato-regular.ttf
  ${VELT_LATO_DIR}/Lato-Bold.ttf lato-bold.ttf
  ${VELT_LATO_DIR}/Lato-Italic.ttf lato-italic.ttf)

# velt_install_fonts(<program folder> <target>): copies the fonts and font.ini
# into <program folder>/settings when <target> is built.
function(velt_install_fonts root target)
  set(outputs)
  set(list ${VELT_BUILTIN_FONTS})
  while(list)
    list(POP_FRONT list from to)
    set(dest ${root}/settings/fonts/${to})
    add_custom_command(OUTPUT ${dest}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${root}/settings/fonts
      COMMAND ${CMAKE_COMMAND} -E copy ${from} ${dest}
      DEPENDS ${from} VERBATIM)
    list(APPEND outputs ${dest})
  endwhile()
  set(ini ${root}/settings/font.ini)
  add_custom_command(OUTPUT ${ini}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${root}/settings
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/font.ini ${ini}
    DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/font.ini VERBATIM)
  list(APPEND outputs ${ini})
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

velt_install_fonts(${PROJECT_BINARY_DIR} velt_fonts)

# A fontconfig configuration that sees only the Debian packages of the
# built-in fonts, so that tests do not depend on the machine's fonts.
set(VELT_TEST_FONTCONFIG ${PROJECT_BINARY_DIR}/test-fonts/fonts.conf)
file(WRITE ${VELT_TEST_FONTCONFIG}
"<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">
<fontconfig>
  <dir>${VELT_PARATYPE_DIR}</dir>
  <dir>${VELT_LATO_DIR}</dir>
  <cachedir>${PROJECT_BINARY_DIR}/test-fonts/cache</cachedir>
</fontconfig>
")
add_dependencies(gui velt_fonts)
