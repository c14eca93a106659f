# Read by ctest (through a test program's TEST_INCLUDE_FILES entry, written by
# qor_add_test ... SUITES_APART): lists the program's test suites and adds one
# ctest entry per suite, <name>.<suite>, which runs that suite's cases in one
# process with brief output.
#
# Set by the includer: QOR_TEST_NAME, QOR_TEST_PROGRAM, QOR_TEST_DIR and
# QOR_TEST_PROPERTIES (the entries' ctest properties).
if(NOT EXISTS "${QOR_TEST_PROGRAM}")
  # Not built: one entry that fails and says so.
  add_test("${QOR_TEST_NAME}" "${QOR_TEST_PROGRAM}")
  return()
endif()
execute_process(COMMAND "${QOR_TEST_PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${QOR_TEST_DIR}"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE result
                TIMEOUT 60)
if(NOT result EQUAL 0)
  add_test("${QOR_TEST_NAME}" "${QOR_TEST_PROGRAM}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends with a dot (a comment
  # naming the type or value parameter may follow).
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${QOR_TEST_NAME}.${suite}" "${QOR_TEST_PROGRAM}" --gtest_brief=1 "--gtest_filter=${suite}.*")
    set_tests_properties("${QOR_TEST_NAME}.${suite}" PROPERTIES WORKING_DIRECTORY "${QOR_TEST_DIR}"
                         ${QOR_TEST_PROPERTIES})
  endif()
endforeach()
