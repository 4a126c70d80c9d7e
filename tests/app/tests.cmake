tidemark_add_test(NAME tst_startmode SOURCES tests/app/tst_startmode.cpp)
tidemark_add_test(NAME tst_settings SOURCES tests/app/tst_settings.cpp)
