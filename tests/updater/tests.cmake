tidemark_add_test(NAME tst_downloadcontrol SOURCES tests/updater/tst_downloadcontrol.cpp
                  LIBS tidemark_core OpenSSL::Crypto)
tidemark_add_test(NAME tst_updatefiles SOURCES tests/updater/tst_updatefiles.cpp LIBS tidemark_core)
tidemark_add_test(NAME tst_updaterwindow SOURCES tests/updater/tst_updaterwindow.cpp
                  LIBS tidemark_gui OpenSSL::Crypto)
tidemark_add_test(NAME tst_programexit SOURCES tests/updater/tst_programexit.cpp LIBS tidemark_core)
