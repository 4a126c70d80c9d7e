tidemark_add_test(NAME tst_resources SOURCES tests/resources/tst_resources.cpp LIBS tidemark_gui)
