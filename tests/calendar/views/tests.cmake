tidemark_add_test(NAME tst_piepanel SOURCES tests/calendar/views/tst_piepanel.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_calendarwidget SOURCES tests/calendar/views/tst_calendarwidget.cpp LIBS tidemark_gui)
tidemark_add_test(NAME tst_eventlist SOURCES tests/calendar/views/tst_eventlist.cpp LIBS tidemark_gui)
# The accessibility tests switch the platform's accessibility on, as a
# screen reader's bridge does, through Qt's platform interface.
target_link_libraries(tst_eventlist PRIVATE Qt6::GuiPrivate)
target_link_libraries(tst_calendarwidget PRIVATE Qt6::GuiPrivate)
tidemark_add_test(NAME tst_midnighttimes SOURCES tests/calendar/views/tst_midnighttimes.cpp LIBS tidemark_gui)
target_compile_definitions(tst_midnighttimes PRIVATE TIDEMARK_FEED_TOOL="$<TARGET_FILE:tidemark-feed>")
add_dependencies(tst_midnighttimes tidemark-feed)
