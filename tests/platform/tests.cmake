tidemark_add_test(NAME tst_instancelock SOURCES tests/platform/tst_instancelock.cpp)
tidemark_add_test(NAME tst_signature SOURCES tests/platform/tst_signature.cpp LIBS tidemark_core OpenSSL::Crypto)
