tidemark_add_test(NAME tst_normalizer SOURCES tests/calendar/feed/tst_normalizer.cpp)
tidemark_add_test(NAME tst_feedparser SOURCES tests/calendar/feed/tst_feedparser.cpp)
tidemark_add_test(NAME tst_feeddownloader SOURCES tests/calendar/feed/tst_feeddownloader.cpp)
