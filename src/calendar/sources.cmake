# model and views
list(APPEND TIDEMARK_CORE_SOURCES
    src/calendar/calendarmodel.h src/calendar/calendarmodel.cpp
    src/calendar/views/currencytable.h
    src/calendar/views/eventrow.h src/calendar/views/eventrow.cpp
    src/calendar/views/eventdetails.h src/calendar/views/eventdetails.cpp
)
list(APPEND TIDEMARK_GUI_SOURCES
    src/calendar/calendarwidget.h src/calendar/calendarwidget.cpp
    src/calendar/views/eventrowpainter.h src/calendar/views/eventrowpainter.cpp
    src/calendar/views/eventlist.h src/calendar/views/eventlist.cpp
    src/calendar/views/legend.h src/calendar/views/legend.cpp
    src/calendar/views/detailspanel.h src/calendar/views/detailspanel.cpp
)
