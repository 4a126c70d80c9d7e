# The menu bar's work every second: boot time, uptime text and clock text.
add_executable(bench_menubar bench/menubar/bench_menubar.cpp)
target_link_libraries(bench_menubar PRIVATE tidemark_core benchmark::benchmark)
