# qor_add_test(<name> SOURCES ... LIBS ...)
# One GoogleTest program per module folder, placed in the output folder so that
# libraries and plug-ins are found beside it as they are beside the program.
function(qor_add_test name)
  if(NOT QOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The test main selects SDL's dummy drivers, so a test is headless however
  # it is started.
  target_link_libraries(${name} PRIVATE ${T_LIBS} qor_testing GTest::gtest qor_test_main)
  target_precompile_headers(${name} REUSE_FROM qor_test_pch)
  # A test that hangs fails after five minutes instead of holding CI up.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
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
