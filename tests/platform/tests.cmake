tidemark_add_test(NAME tst_instancelock SOURCES tests/platform/tst_instancelock.cpp)
tidemark_add_test(NAME tst_signature SOURCES tests/platform/tst_signature.cpp LIBS tidemark_core OpenSSL::Crypto)
tidemark_add_test(NAME tst_shortcuts SOURCES tests/platform/tst_shortcuts.cpp)
tidemark_add_test(NAME tst_boottime SOURCES tests/platform/tst_boottime.cpp ENV TZ=Europe/Berlin)
