# rellumo_module(<target> [RECURSE] [DEPS <targets...>] [TEST_DEPS <targets...>])
#
# One folder, one library target. Sources are the folder's *.cpp files except
# *_test.cpp and *_fuzz.cpp; headers are included as "<folder>/<file>.hpp" from the repository
# root. The folder's *_test.cpp files build one test binary, <target>_tests,
# registered with ctest as one test (its cases may rely on running in order).
# Its *_fuzz.cpp files (platform/testing/fuzz_target.hpp) are built into that
# binary as replays of their corpora, or with RELLUMO_FUZZ as one libFuzzer
# program each, named after the file.
# RECURSE also takes the files of subfolders (used by
# platform/services, whose services each have a subfolder), except those of a
# subfolder with a CMakeLists.txt of its own.
function(rellumo_module target)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS;TEST_DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    # A subfolder with a CMakeLists.txt of its own holds another target.
    file(GLOB_RECURSE owned_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(owned_list IN LISTS owned_lists)
      get_filename_component(owned_dir ${owned_list} DIRECTORY)
      foreach(source IN LISTS all_sources)
        string(FIND "${source}" "${owned_dir}/" at)
        if(at EQUAL 0)
          list(REMOVE_ITEM all_sources ${source})
        endif()
      endforeach()
    endforeach()
  else()
    file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(sources ${all_sources})
  set(tests ${all_sources})
  set(fuzzers ${all_sources})
  list(FILTER sources EXCLUDE REGEX "_(test|fuzz)\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  list(FILTER fuzzers INCLUDE REGEX "_fuzz\\.cpp$")
  if(RELLUMO_FUZZ)
    foreach(fuzzer IN LISTS fuzzers)
      get_filename_component(fuzzer_name ${fuzzer} NAME_WE)
      add_executable(${fuzzer_name} ${fuzzer})
      target_link_libraries(${fuzzer_name} PRIVATE ${target} ${ARG_TEST_DEPS})
      target_compile_definitions(${fuzzer_name} PRIVATE RELLUMO_LIBFUZZER)
      target_link_options(${fuzzer_name} PRIVATE -fsanitize=fuzzer)
    endforeach()
  else()
    list(APPEND tests ${fuzzers})
  endif()

  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()

  if(tests)
    add_executable(${target}_tests ${tests})
    target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target}_tests PRIVATE RELLUMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_test(NAME ${target}_tests COMMAND ${target}_tests --gtest_brief=1)
    set_tests_properties(${target}_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# rellumo_benchmark(<name> DEPS <targets...>): one Google Benchmark program per
# file, also run once briefly by ctest so that CI sees it work.
function(rellumo_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.01)
  set_tests_properties(${name} PROPERTIES LABELS bench)
endfunction()
