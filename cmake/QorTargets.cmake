# Test files compiled on their own, not merged with their neighbours: their
# file-local names (helpers, constants, fixtures) clash with a neighbour's.
set(QOR_TESTS_ALONE
    engine/ai/bomber/tyv_bomber_combat_test.cpp
    engine/ai/heli/tranheli_test.cpp
    engine/net/lobby_handler_test.cpp
    engine/player/cockpit/cockpit_gauges_test.cpp
    engine/player/cockpit/pages_picture_test.cpp
    engine/player/cockpit/threat_display_test.cpp
    engine/player/player_jet_test.cpp
    engine/player/targeting/autopilot_test.cpp
    engine/units/ground/land_test.cpp
    engine/units/ground/laser_designated_test.cpp
    engine/units/ground/train_test.cpp
    engine/units/ships/sub_test.cpp
    engine/units/ships/tyv_ship_combat_test.cpp
    engine/view/input/keys_test.cpp
    engine/view/render/sky_clouds_test.cpp
    frontend/flight/go_flight_frames_test.cpp
    frontend/flight/go_flight_test.cpp
    frontend/flight/go_player_test.cpp
    frontend/home/go_home_flow_test.cpp
    frontend/home/go_home_test.cpp
    frontend/home/go_menu_flight_test.cpp
    frontend/lobby/go_join_host_test.cpp
    frontend/lobby/go_lobby_picture_test.cpp
    frontend/lobby/go_lobby_screens_test.cpp
    frontend/lobby/go_net_peer_test.cpp
    frontend/setup/go_pc_setup_test.cpp
    frontend/widgets/go_boxes_test.cpp
    frontend/widgets/go_lists_test.cpp
    frontend/widgets/go_map_test.cpp
    frontend/widgets/go_sliders_test.cpp
    pel/fill/generic_filler_test.cpp
    pel/raster/spans_test.cpp
    pel/scene/object_test.cpp
    theatres/mission_landscape_test.cpp
    theatres/mission_objectives_test.cpp
    theatres/sarn/fire_and_launch_test.cpp
    theatres/static_objects_test.cpp
    theatres/traffic_classes_test.cpp
    theatres/unit_controllers_test.cpp)

# qor_add_test(<name> [PREFIX <ctest name prefix>] SOURCES ... LIBS ...)
# One GoogleTest program per module folder, placed in the output folder so that
# libraries and plug-ins are found beside it as they are beside the program.
function(qor_add_test name)
  if(NOT QOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The test main selects SDL's dummy drivers, so a test is headless however
  # it is started.
  target_link_libraries(${name} PRIVATE ${T_LIBS} qor_testing GTest::gtest qor_test_main qor_sanitizer_options)
  target_compile_options(${name} PRIVATE ${QOR_TEST_RELEASE_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM qor_test_pch)
  # A test program's own test files are compiled a few to a unit: most of a
  # small test file's compile time is GoogleTest's templates, which a merged
  # unit instantiates once. Other sources (fixtures, code under test) and the
  # files of QOR_TESTS_ALONE are compiled on their own.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  foreach(source ${T_SOURCES})
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
    if(NOT source MATCHES "_test\\.cpp$" OR path IN_LIST QOR_TESTS_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  # A test that hangs fails after five minutes instead of holding CI up.
  gtest_discover_tests(${name}
    TEST_PREFIX "${T_PREFIX}"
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
