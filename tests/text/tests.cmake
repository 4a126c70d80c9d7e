tidemark_add_test(NAME tst_clockformat SOURCES tests/text/tst_clockformat.cpp)
