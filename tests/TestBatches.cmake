# Run after a test program is built (cmake -P): lists its test cases and writes the ctest file that
# registers them in batches, each batch one ctest test running about BATCH cases in one process.
# The cases are dealt out by gtest's own sharding (case i of the program's list goes to batch
# i mod N), so a batch holds cases of every suite and the batches take about as long as each other.
#   TEST_EXECUTABLE  the test program       TEST_NAME    the ctest name before ".batchNN"
#   TEST_FILTER      the cases to run       TEST_DB      CONTABIL_TEST_DB of the runs (may be empty)
#   BATCH            cases per process      WORKING_DIR  CTEST_FILE  the file written
cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_filter=${TEST_FILTER}"
    WORKING_DIRECTORY "${WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()
# Suites start at the margin, their cases two spaces in.
string(REGEX MATCHALL "\n  [^ \n][^\n]*" cases "\n${listing}")
list(LENGTH cases count)

set(content "")
if(count GREATER 0)
    math(EXPR batches "(${count} + ${BATCH} - 1) / ${BATCH}")
    math(EXPR last "${batches} - 1")
    string(LENGTH "${batches}" width)
    set(environment "")
    if(NOT TEST_DB STREQUAL "")
        set(environment "CONTABIL_TEST_DB=${TEST_DB};")
    endif()
    foreach(index RANGE ${last})
        math(EXPR number "${index} + 1")
        string(LENGTH "${number}" digits)
        while(digits LESS width)
            string(PREPEND number "0")
            math(EXPR digits "${digits} + 1")
        endwhile()
        set(name "${TEST_NAME}.batch${number}")
        string(APPEND content
            "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${TEST_FILTER}]==])\n"
            "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
            " ENVIRONMENT [==[${environment}GTEST_TOTAL_SHARDS=${batches};GTEST_SHARD_INDEX=${index}]==])\n")
    endforeach()
endif()
file(WRITE "${CTEST_FILE}" "${content}")
