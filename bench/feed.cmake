# Decode, normalise, parse and convert, beside one memchr pass over the same bytes.
add_executable(bench_feed bench/feed/bench_feed.cpp)
target_link_libraries(bench_feed PRIVATE tidemark_core benchmark::benchmark)
target_include_directories(bench_feed PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bench)
target_compile_definitions(bench_feed PRIVATE TIDEMARK_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
