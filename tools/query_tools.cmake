# Random query graphs over the engine with their evaluation from scratch,
# shared by query_fuzz, the engine's randomised tests and bench_query.
add_library(quelm_query_graph STATIC "${CMAKE_CURRENT_LIST_DIR}/query_graph.cpp")
target_include_directories(quelm_query_graph PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(quelm_query_graph PUBLIC quelm_query)

add_executable(query_fuzz "${CMAKE_CURRENT_LIST_DIR}/query_fuzz.cpp")
target_link_libraries(query_fuzz PRIVATE quelm_query_graph)
set_target_properties(query_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
