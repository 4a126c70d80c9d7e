tidemark_add_test(NAME tst_piepanel SOURCES tests/calendar/views/tst_piepanel.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_calendarwidget SOURCES tests/calendar/views/tst_calendarwidget.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_eventlist SOURCES tests/calendar/views/tst_eventlist.cpp LIBS tidemark_gui)
