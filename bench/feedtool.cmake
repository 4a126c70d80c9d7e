# The large week for timing tidemark-feed (bench/feedtool/run.sh).
add_executable(bench_bigweek bench/feedtool/bigweek.cpp)
target_link_libraries(bench_bigweek PRIVATE tidemark_options Qt6::Core)
target_include_directories(bench_bigweek PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bench)
