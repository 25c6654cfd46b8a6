# The composed frame draws text with the build's fonts.
add_dependencies(test_${prefix}_frame_test velt_fonts)
add_dependencies(test_${prefix}_toolbar_gl_test velt_fonts)
