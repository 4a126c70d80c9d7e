# calendar model and the calendar control
tidemark_add_test(NAME tst_calendarmodel SOURCES tests/calendar/tst_calendarmodel.cpp)
tidemark_add_test(NAME tst_calendarmodel_download SOURCES tests/calendar/tst_calendarmodel_download.cpp)
tidemark_add_test(NAME tst_alerts SOURCES tests/calendar/tst_alerts.cpp ENV TZ=Asia/Kolkata)
tidemark_add_test(NAME tst_textexport SOURCES tests/calendar/tst_textexport.cpp)
tidemark_add_test(NAME tst_calendarfile SOURCES tests/calendar/tst_calendarfile.cpp)
tidemark_add_test(NAME tst_notificationplanner SOURCES tests/calendar/tst_notificationplanner.cpp)
tidemark_add_test(NAME tst_calendarmodel_refresh SOURCES tests/calendar/tst_calendarmodel_refresh.cpp)
