tidemark_add_test(NAME tst_settings SOURCES tests/settings/tst_settings.cpp)
tidemark_add_test(NAME tst_settingsfile SOURCES tests/settings/tst_settingsfile.cpp)
