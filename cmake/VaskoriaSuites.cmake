# Registers one CTest entry per GoogleTest suite of a test executable. Run after each link of
# the executable (cmake -P), it lists the executable's tests and writes OUTPUT, a CTest file
# that the test folder includes: each suite runs as one process with --gtest_filter=<suite>.*,
# named after the suite so that `ctest -R <suite>` picks it.
#
# Inputs: TEST_EXECUTABLE, TARGET, OUTPUT, WORKING_DIR, ENVIRONMENT (entries joined by "|").

string(REPLACE "|" ";" environment "${ENVIRONMENT}")
# Listing starts the executable, with the environment its tests run in.
set(listing_environment "")
foreach(entry ${environment})
    list(APPEND listing_environment "${entry}")
endforeach()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${listing_environment} "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIR}"
    TIMEOUT 120
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}\n${errors}")
endif()

# Suite lines start in the first column ("Suite." or "Suite.  # TypeParam = ..."); test lines
# are indented.
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suites "")
foreach(line ${lines})
    if(line MATCHES "^([^ #][^ ]*)\\.")
        list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES suites)

set(content "# Written at each link of ${TARGET}: one CTest entry per test suite.\n")
foreach(suite ${suites})
    string(APPEND content
        "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
        " LABELS [==[${TARGET}]==] ENVIRONMENT [==[${environment}]==])\n")
endforeach()
# Written only when changed, so that an unchanged list does not touch the test folder.
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" previous)
    if(previous STREQUAL content)
        return()
    endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
