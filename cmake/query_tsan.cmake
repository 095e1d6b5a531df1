# The ThreadSanitizer build (QUELM_TSAN): the query engine's test program and
# query_fuzz, nothing else. The libraries made so far stay out of "all";
# these targets build the ones they need.
get_property(QUELM_TSAN_SKIPPED DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
set_target_properties(${QUELM_TSAN_SKIPPED} PROPERTIES EXCLUDE_FROM_ALL ON)

include(tools/query_tools.cmake)

enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)
file(GLOB_RECURSE QUELM_QUERY_TESTS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/src/query/*.cpp")
add_executable(test_query ${QUELM_QUERY_TESTS})
target_link_libraries(test_query PRIVATE quelm_query quelm_query_graph GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_query DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
add_test(NAME QueryFuzz.FixedSeed COMMAND query_fuzz --seed 58 --rounds 300 --threads 4)
set_tests_properties(QueryFuzz.FixedSeed PROPERTIES TIMEOUT 600)
