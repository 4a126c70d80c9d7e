tidemark_add_test(NAME tst_abouttexts SOURCES tests/about/tst_abouttexts.cpp)
tidemark_add_test(NAME tst_aboutwindow SOURCES tests/about/tst_aboutwindow.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_creditswindow SOURCES tests/about/tst_creditswindow.cpp LIBS tidemark_gui)
# The start modes as whole processes of the built program.
tidemark_add_test(NAME tst_modeprocesses SOURCES tests/about/tst_modeprocesses.cpp)
add_dependencies(tst_modeprocesses tidemark-events)
target_compile_definitions(tst_modeprocesses PRIVATE TIDEMARK_PROGRAM="$<TARGET_FILE:tidemark-events>")
