tidemark_add_test(NAME tst_statusbar SOURCES tests/chrome/tst_statusbar.cpp LIBS tidemark_gui)
