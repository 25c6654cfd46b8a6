# Build helpers shared by every layer.
#
# A layer is one library over one or more source folders: static by default,
# shared with VELT_SHARED_LAYERS (the test build uses that, so that hundreds of
# test executables do not each carry a copy of every layer). Sources are
# picked up by glob, so adding a file to a folder needs no edit here; a folder
# may hold a "sources.cmake" that sets VELT_EXCLUDE to leave files out.

# Fuzzing builds instrument every library for coverage, not only the fuzz
# entry points, so that libFuzzer is guided by the paths inside the parsers.
if(VELT_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(VELT_SRC_ROOTS
  ${PROJECT_SOURCE_DIR}/src
  ${PROJECT_SOURCE_DIR}/src/thinclient
  ${PROJECT_SOURCE_DIR}/src/thinclient/gui
  ${PROJECT_SOURCE_DIR}/ext)

# velt_layer(<target> DIRS <dir>... [DEPS <target-or-lib>...] [PRIVATE_DEPS ...] [RECURSE])
function(velt_layer target)
  cmake_parse_arguments(L "RECURSE" "" "DIRS;DEPS;PRIVATE_DEPS;DEFINES" ${ARGN})
  set(sources)
  foreach(dir IN LISTS L_DIRS)
    if(L_RECURSE)
      set(mode GLOB_RECURSE)
    else()
      set(mode GLOB)
    endif()
    file(${mode} found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.cxx ${dir}/*.cc ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    if(VELT_SHARED_LAYERS)
      add_library(${target} SHARED ${sources})
    else()
      add_library(${target} STATIC ${sources})
    endif()
    target_include_directories(${target} PUBLIC ${VELT_SRC_ROOTS})
    target_link_libraries(${target} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
    if(L_DEFINES)
      target_compile_definitions(${target} PUBLIC ${L_DEFINES})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${VELT_SRC_ROOTS})
    target_link_libraries(${target} INTERFACE ${L_DEPS} ${L_PRIVATE_DEPS})
  endif()
endfunction()

# velt_tests(<dir> LIBS <target>...): one test executable per *.cpp in <dir>,
# each registered with CTest case by case so ctest -j runs them in parallel.
include(GoogleTest)
function(velt_tests dir)
  cmake_parse_arguments(T "" "" "LIBS;PROPERTIES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  string(REPLACE "/" "_" prefix "${dir}")
  foreach(src IN LISTS tests)
    get_filename_component(name ${src} NAME_WE)
    set(exe test_${prefix}_${name})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${T_LIBS} velt_test_support GTest::gtest GTest::gmock)
    # Where the checkout and the build tree are, for fixtures and built files.
    target_compile_definitions(${exe} PRIVATE
      VELT_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VELT_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${exe}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "VELT_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${T_PROPERTIES})
    # For the pass that runs each executable whole (scripts/shuffle-tests.sh).
    set_property(GLOBAL APPEND PROPERTY VELT_TEST_EXECUTABLES
      "$<TARGET_FILE:${exe}>\t${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  endforeach()
  # A test folder may hold extra.cmake to add libraries or properties to its
  # executables (their names are test_<dir with _>_<file name>).
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/extra.cmake)
    include(${CMAKE_CURRENT_SOURCE_DIR}/${dir}/extra.cmake)
  endif()
endfunction()

# velt_fuzz(<name> SOURCES ... LIBS ... CORPUS <dir>)
# With VELT_FUZZ the target links libFuzzer and is run by hand. Without it the
# same entry point links a small driver that feeds each file of the seed
# corpus once; that run is a CTest test, so the harness keeps building.
function(velt_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(VELT_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE velt_fuzz_driver)
    add_test(NAME fuzz_seed.${name} COMMAND ${name} ${F_CORPUS})
  endif()
endfunction()

# velt_bench(<layer> LIBS ...): one benchmark executable per layer folder.
function(velt_bench layer)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  if(sources)
    add_executable(bench_${layer} ${sources})
    target_link_libraries(bench_${layer} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
    # A folder may add libraries of its peers (for example bench/<layer>/extra.cmake).
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/extra.cmake)
      include(${CMAKE_CURRENT_SOURCE_DIR}/${layer}/extra.cmake)
    endif()
  endif()
endfunction()
