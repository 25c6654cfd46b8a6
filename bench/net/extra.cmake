# The connection is measured against the stand-in server in the same process.
target_link_libraries(bench_net PRIVATE standin-server)
