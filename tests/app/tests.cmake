tidemark_add_test(NAME tst_startmode SOURCES tests/app/tst_startmode.cpp)
