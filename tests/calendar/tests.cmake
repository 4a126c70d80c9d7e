# calendar model and the calendar control
tidemark_add_test(NAME tst_calendarmodel SOURCES tests/calendar/tst_calendarmodel.cpp)
tidemark_add_test(NAME tst_calendarmodel_download SOURCES tests/calendar/tst_calendarmodel_download.cpp)
