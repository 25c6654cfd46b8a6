# librsvg is the peer measured beside the SVG renderer.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
target_link_libraries(bench_common PRIVATE PkgConfig::RSVG)
