include(${CMAKE_CURRENT_LIST_DIR}/QorSourcesAlone.cmake)

# qor_alone_path(<out> <source> <dir>): the absolute path of <source> (relative
# to <dir>, or absolute) when it is listed in QOR_SOURCES_ALONE, else "".
function(qor_alone_path out source dir)
  get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
  if(relative IN_LIST QOR_SOURCES_ALONE)
    set(${out} ${path} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# qor_add_test(<name> SOURCES ... LIBS ... [TIMEOUT <s>] [COST <c>] [SUITES_APART])
# One GoogleTest program per module folder, placed in the output folder so that
# libraries and plug-ins are found beside it as they are beside the program.
#
# ctest runs the program once with all its cases (brief output: only a failing
# case is printed, and the test main names a case that kills the process or
# runs longer than 300 s), so a run pays one program start per program, not
# one per case. TIMEOUT bounds the whole run (default 1200 s); COST makes
# ctest start a long program first;
# SUITES_APART runs each test suite in a process of its own, for programs whose
# suites leave state behind that the next suite must not see.
function(qor_add_test name)
  if(NOT QOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "SUITES_APART" "TIMEOUT;COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The test main selects SDL's dummy drivers, so a test is headless however
  # it is started.
  target_link_libraries(${name} PRIVATE ${T_LIBS} qor_testing GTest::gtest qor_test_main)
  target_compile_options(${name} PRIVATE ${QOR_TEST_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM qor_test_pch)
  # A test program's own test files are compiled a few to a unit: most of a
  # small test file's compile time is GoogleTest's templates, which a merged
  # unit instantiates once. Other sources (fixtures, code under test) and the
  # test files listed in QOR_SOURCES_ALONE are compiled on their own.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  foreach(source ${T_SOURCES})
    qor_alone_path(alone ${source} ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT source MATCHES "_test\\.cpp$" OR alone)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 1200)
  endif()
  set(properties TIMEOUT ${T_TIMEOUT})
  if(T_COST)
    list(APPEND properties COST ${T_COST})
  endif()
  if(T_SUITES_APART)
    # The suites are read from the program when ctest starts (the program is
    # built by then); each becomes the entry <name>.<suite>.
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    file(GENERATE OUTPUT ${script} CONTENT
"set(QOR_TEST_NAME ${name})
set(QOR_TEST_PROGRAM \"$<TARGET_FILE:${name}>\")
set(QOR_TEST_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(QOR_TEST_PROPERTIES ${properties})
include(\"${PROJECT_SOURCE_DIR}/cmake/QorTestSuites.cmake\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ${properties})
  endif()
endfunction()

# qor_add_subdirs(<dir>...): add the folders that exist, so that subsystems can
# land one at a time.
macro(qor_add_subdirs)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endmacro()

# qor_add_resources(<target> <description>): compiles a resource description
# (format in tools/rescomp/rescomp.h) with the resource compiler and adds the
# generated resource directory to the target's sources.
function(qor_add_resources target description)
  get_filename_component(input ${description} ABSOLUTE)
  get_filename_component(stem ${description} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_resources.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND qor_rescomp ${input} ${output} --depfile ${output}.d
    DEPENDS qor_rescomp ${input}
    DEPFILE ${output}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# qor_add_device_plugin(<name> SOURCES ... [RESOURCES <description>] [OUTPUT_DIR <dir>])
# A render device plug-in: <name>.so built on the device framework, placed in
# the output folder (or OUTPUT_DIR). A plug-in never links against pelcore, so
# the link refuses any symbol left undefined.
function(qor_add_device_plugin name)
  cmake_parse_arguments(P "" "RESOURCES;OUTPUT_DIR" "SOURCES" ${ARGN})
  add_library(${name} MODULE ${P_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "")
  if(P_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIR})
  endif()
  target_link_libraries(${name} PRIVATE devframework)
  target_link_options(${name} PRIVATE ${QOR_MODULE_NO_UNDEFINED})
  if(P_RESOURCES)
    qor_add_resources(${name} ${P_RESOURCES})
  endif()
endfunction()

# qor_collect_targets(<dir> <out>): every target of <dir> and its subfolders.
function(qor_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qor_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# qor_link_sanitizer_options(), called once every target exists: in a build
# with a sanitizer, every program carries the sanitizers' settings
# (testing/sanitizer_options.cpp), so that a test, a tool a test starts or a
# program the build runs checks the same way by hand as under test.sh. It is
# linked as an object: nothing refers to it but the sanitizer's runtime, so a
# static library would leave it out.
function(qor_link_sanitizer_options)
  if(NOT (QOR_SANITIZE OR QOR_TSAN OR QOR_FUZZ))
    return()
  endif()
  add_library(qor_sanitizer_options OBJECT ${PROJECT_SOURCE_DIR}/testing/sanitizer_options.cpp)
  qor_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE qor_sanitizer_options)
    endif()
  endforeach()
endfunction()
