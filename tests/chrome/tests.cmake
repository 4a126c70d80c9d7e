tidemark_add_test(NAME tst_windowchannel SOURCES tests/chrome/tst_windowchannel.cpp LIBS tidemark_core)
tidemark_add_test(NAME tst_headerbar SOURCES tests/chrome/tst_headerbar.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_windowicons SOURCES tests/chrome/tst_windowicons.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_statusbar SOURCES tests/chrome/tst_statusbar.cpp LIBS tidemark_gui)
