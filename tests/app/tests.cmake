tidemark_add_test(NAME tst_startmode SOURCES tests/app/tst_startmode.cpp)
tidemark_add_test(NAME tst_startup SOURCES tests/app/tst_startup.cpp)
target_compile_definitions(tst_startup PRIVATE TIDEMARK_PROGRAM="$<TARGET_FILE:tidemark-events>")
add_dependencies(tst_startup tidemark-events)
