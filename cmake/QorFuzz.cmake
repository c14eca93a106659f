# qor_add_fuzz(<name> SOURCES ... LIBS ... [OPTIONS ...] [SEEDS <source>... SEED_LIBS ...])
# A libFuzzer target of one reader of outside bytes, built when QOR_FUZZ is on
# (clang only). OPTIONS are extra compile options of its own sources. SEEDS are
# the sources of a program that writes the target's seed corpus (the writers'
# own files) into <output folder>/<name>_corpus; the corpus is written with
# every build.
#
# With the tests on, the ctest <name>_seeds runs the target over its seeds and
# then fuzzes from them for a few seconds (scripts/fuzz_seeds.sh), so that a
# target that no longer builds, crashes on its own seeds or hangs is noticed.
#   bin/<name> <corpus folder> bin/<name>_corpus     fuzzes for as long as wanted
function(qor_add_fuzz name)
  if(NOT QOR_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "QOR_FUZZ: the fuzz targets need clang; ${name} is not built")
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;OPTIONS;SEEDS;SEED_LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  # A fuzz target's own sources carry libFuzzer's full instrumentation and the
  # address and undefined-behaviour checks in every build type, so that a
  # stray read is reported where it happens.
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
                         ${F_OPTIONS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(corpus "")
  if(F_SEEDS)
    set(corpus ${QOR_OUTPUT_DIR}/${name}_corpus)
    add_executable(${name}_seeds ${F_SEEDS})
    target_link_libraries(${name}_seeds PRIVATE ${F_SEED_LIBS})
    add_custom_target(${name}_corpus ALL
      COMMAND ${CMAKE_COMMAND} -E make_directory ${corpus}
      COMMAND ${name}_seeds ${corpus})
    add_dependencies(${name}_corpus ${name}_seeds)
  endif()
  if(QOR_TESTS)
    add_test(NAME ${name}_seeds
             COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fuzz_seeds.sh $<TARGET_FILE:${name}>
                     ${CMAKE_CURRENT_BINARY_DIR}/${name}_work ${corpus})
    set_tests_properties(${name}_seeds PROPERTIES TIMEOUT 300)
  endif()
endfunction()
