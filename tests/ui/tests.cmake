tidemark_add_test(NAME tst_windowicons SOURCES tests/ui/tst_windowicons.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_statusbar SOURCES tests/ui/tst_statusbar.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_screenplacement SOURCES tests/ui/tst_screenplacement.cpp LIBS tidemark_gui)
