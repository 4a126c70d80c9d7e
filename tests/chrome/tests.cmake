tidemark_add_test(NAME tst_headerbar SOURCES tests/chrome/tst_headerbar.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_mainwindow SOURCES tests/chrome/tst_mainwindow.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_preferencesdialog SOURCES tests/chrome/tst_preferencesdialog.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_windowplacement SOURCES tests/chrome/tst_windowplacement.cpp LIBS tidemark_gui)
