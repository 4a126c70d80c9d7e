# The calendar's view rebuild and painting: a real week and a very large one.
add_executable(bench_calendar bench/calendar/bench_calendar.cpp)
target_link_libraries(bench_calendar PRIVATE tidemark_gui benchmark::benchmark)
target_include_directories(bench_calendar PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(bench_calendar PRIVATE
    TIDEMARK_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
