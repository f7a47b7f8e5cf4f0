# Read by CTest when it starts (the test folder's TEST_INCLUDE_FILES): one CTest test per
# GoogleTest suite of TEST_EXECUTABLE, run through TEST_EXECUTOR with a filter for that
# suite. Under Wine every process start and exit costs a second and, rarely, does not
# end; a process per suite instead of per test keeps that to a few dozen. A failing
# test fails its suite's CTest test, and the output names it.
#
# Expects TEST_EXECUTOR, TEST_EXECUTABLE, WORKING_DIR, TIMEOUT and THREADED_SUITES (a
# regular expression for the suites labelled "threaded").

if(NOT EXISTS "${TEST_EXECUTABLE}")
    add_test(tessaline_tests_NOT_BUILT tessaline_tests_NOT_BUILT)
    return()
endif()

execute_process(COMMAND ${TEST_EXECUTOR} "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE listed
                TIMEOUT 120)

if(NOT listed EQUAL 0)
    add_test(tessaline_tests_NOT_LISTED tessaline_tests_NOT_LISTED)
    return()
endif()

# Suite lines start in the first column and end in "." (a typed suite adds a comment).
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(suite "${CMAKE_MATCH_1}")
        add_test("${suite}" ${TEST_EXECUTOR} "${TEST_EXECUTABLE}" "--gtest_filter=${suite}.*")
        set_tests_properties("${suite}" PROPERTIES WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT "${TIMEOUT}")

        if(suite MATCHES "${THREADED_SUITES}")
            set_tests_properties("${suite}" PROPERTIES LABELS threaded)
        endif()
    endif()
endforeach()
