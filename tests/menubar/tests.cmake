tidemark_add_test(NAME tst_uptime SOURCES tests/menubar/tst_uptime.cpp ENV TZ=Europe/Berlin)
tidemark_add_test(NAME tst_programshortcuts SOURCES tests/menubar/tst_programshortcuts.cpp)
tidemark_add_test(NAME tst_appmenubar SOURCES tests/menubar/tst_appmenubar.cpp LIBS tidemark_gui)
