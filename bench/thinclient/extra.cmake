# Cold starts are measured against the stand-in server in the same process; the batch
# login runs the built program.
target_link_libraries(bench_thinclient PRIVATE standin-server)
add_dependencies(bench_thinclient velt-client velt_client_fonts)
target_compile_definitions(bench_thinclient PRIVATE VELT_BENCH_BINARY_DIR="${PROJECT_BINARY_DIR}")
