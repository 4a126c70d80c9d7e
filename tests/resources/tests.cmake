tidemark_add_test(NAME tst_resources SOURCES tests/resources/tst_resources.cpp LIBS tidemark_gui)
add_test(NAME tst_install
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-check
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
