# alerts, text export and pie panel
tidemark_add_test(NAME tst_alerts SOURCES tests/calendar/views/tst_alerts.cpp ENV TZ=Asia/Kolkata)
tidemark_add_test(NAME tst_textexport SOURCES tests/calendar/views/tst_textexport.cpp)
tidemark_add_test(NAME tst_piepanel SOURCES tests/calendar/views/tst_piepanel.cpp LIBS tidemark_gui)
