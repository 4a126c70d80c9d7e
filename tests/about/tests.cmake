tidemark_add_test(NAME tst_abouttexts SOURCES tests/about/tst_abouttexts.cpp)
tidemark_add_test(NAME tst_aboutwindow SOURCES tests/about/tst_aboutwindow.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_creditswindow SOURCES tests/about/tst_creditswindow.cpp LIBS tidemark_gui)
