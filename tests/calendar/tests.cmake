# calendar model and the calendar control
tidemark_add_test(NAME tst_calendarmodel SOURCES tests/calendar/tst_calendarmodel.cpp)
tidemark_add_test(NAME tst_calendarmodel_download SOURCES tests/calendar/tst_calendarmodel_download.cpp)
tidemark_add_test(NAME tst_calendarwidget SOURCES tests/calendar/tst_calendarwidget.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_eventlist SOURCES tests/calendar/views/tst_eventlist.cpp LIBS tidemark_gui)
