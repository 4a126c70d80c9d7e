tidemark_add_test(NAME tst_instancelock SOURCES tests/platform/tst_instancelock.cpp)
