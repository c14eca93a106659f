# Compiler settings shared by every deliverable.
#
# Floating point must give the same bits on every machine: the lockstep
# simulation runs every aircraft on every peer, and the rasterisers read integer
# words as floats and rely on IEEE denormals. So: no FMA contraction, no
# fast-math, no -march=native, nothing that turns on flush-to-zero.
add_compile_options(-ffp-contract=off -fno-fast-math -fno-strict-aliasing
                    -Wall -Wextra -Wno-unused-parameter)

# lld links the build's few hundred programs and modules in a fraction of the
# time of the default linker; it is used wherever it is installed.
find_program(QOR_LLD NAMES ld.lld)
if(QOR_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer. With QOR_FUZZ as well, the
# fuzz targets run with the same checks, so that a stray read or an overflow is
# reported where it happens.
if(QOR_SANITIZE)
  # Line tables only (-g1): the sanitizers' reports still name file and line,
  # and the build, which CI makes from scratch, is a good deal cheaper.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined $<$<CONFIG:Debug>:-g1>)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QOR_TSAN)
  # Line tables only, as above: ThreadSanitizer's reports name file and line.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer $<$<CONFIG:Debug>:-g1>)
  add_link_options(-fsanitize=thread)
endif()
# qor_keep_tsan(<target>): the target's own sources keep ThreadSanitizer's
# instrumentation in a folder that compiles without it (tools/).
function(qor_keep_tsan target)
  if(QOR_TSAN)
    # (SHELL: keeps CMake from dropping it as a repeat of the global option.)
    target_compile_options(${target} PRIVATE "SHELL:-fsanitize=thread")
  endif()
endfunction()
if(QOR_FUZZ)
  # Edge coverage for the fuzz targets in every library they reach: counters
  # only, so that the build's other programs (the tests, the seed writers) run
  # at nearly their usual speed. The fuzz targets' own sources get libFuzzer's
  # full instrumentation, comparisons included.
  add_compile_options(-fsanitize-coverage=inline-8bit-counters,pc-table)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# Shared modules refuse undefined symbols, so that a plug-in never relies on
# what its loader happens to provide. Clang links its sanitizer runtime into
# the program only: a sanitized module leaves the runtime's symbols for the
# program to resolve, and there the check is left out (every other build
# keeps it).
set(QOR_MODULE_NO_UNDEFINED -Wl,-z,defs)
if((QOR_SANITIZE OR QOR_TSAN OR QOR_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(QOR_MODULE_NO_UNDEFINED "")
endif()

# Test programs' own sources are compiled without optimisation (-O0) in
# Release: what they test (the libraries, plug-ins and programs) keeps the full
# optimisation, and the tests, compiled from scratch on every CI run, build in
# a third of the time they take at -O1. With the fuzz targets on, the tests'
# own code also goes without the fuzzers' edge counters: no fuzz target runs
# it.
# Under the sanitizers, the tests' own code leaves out UBSan's null-pointer and
# alignment checks, which gcc places on every pointer and member access of the
# test bodies: they cost a seventh of the test programs' compile time. The
# code under test keeps them all, so a null or misaligned pointer a test hands
# to it is still reported there; a null pointer the test itself dereferences
# still stops the program with AddressSanitizer's report.
set(QOR_TEST_OPTIONS $<$<CONFIG:Release>:-O0>)
if(QOR_FUZZ)
  list(APPEND QOR_TEST_OPTIONS -fno-sanitize-coverage=inline-8bit-counters,pc-table)
endif()
if(QOR_SANITIZE)
  list(APPEND QOR_TEST_OPTIONS -fno-sanitize=null,alignment)
endif()

# The renderer's pixel loops (spans, landscape fills) are compiled at -O1 in
# Debug builds too, sanitizers kept: at -O0 every pixel goes through several
# calls of small templates and lambdas, and the tests that fly the game in a
# sanitized build would spend most of their time drawing the ground.
# qor_pixel_loops(<target> <source>...), from the folder that adds the sources.
function(qor_pixel_loops target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS $<$<CONFIG:Debug>:-O1>)
endfunction()
