target_link_libraries(bench_putty PRIVATE OpenSSL::Crypto)
