# The built-in fonts of the build tree.
target_compile_definitions(bench_gui PRIVATE VELT_BENCH_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(bench_gui velt_fonts)
