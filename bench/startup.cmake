# Start-up: the program's first frame and memory beside a bare labelled window.
add_executable(bench_barewindow bench/startup/barewindow.cpp)
target_link_libraries(bench_barewindow PRIVATE tidemark_gui)
add_executable(bench_startup bench/startup/bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE tidemark_options Qt6::Core)
# Pictures of the main window's states, to check that a start-up change
# leaves every pixel as it was.
add_executable(bench_startup_pictures bench/startup/startuppictures.cpp)
target_link_libraries(bench_startup_pictures PRIVATE tidemark_gui)
target_include_directories(bench_startup_pictures PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools)
