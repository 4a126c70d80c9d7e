# Start-up: the program's first frame and memory beside a bare labelled window.
add_executable(bench_barewindow bench/startup/barewindow.cpp)
target_link_libraries(bench_barewindow PRIVATE tidemark_gui)
add_executable(bench_startup bench/startup/bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE tidemark_options Qt6::Core)
