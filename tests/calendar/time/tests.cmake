# Conversions must not depend on the computer's zone: the same checks run in
# zones with half-hour offsets, daylight saving and the original's own zone.
foreach(zone UTC Asia/Shanghai Asia/Kolkata America/New_York)
    string(MAKE_C_IDENTIFIER ${zone} id)
    string(TOLOWER ${id} id)
    tidemark_add_test(NAME tst_zonetable_${id} SOURCES tests/calendar/time/tst_zonetable.cpp ENV TZ=${zone})
endforeach()
tidemark_add_test(NAME tst_convertedlocale SOURCES tests/calendar/time/tst_convertedlocale.cpp ENV TZ=Europe/Berlin)
foreach(zone Asia/Kolkata America/New_York)
    string(MAKE_C_IDENTIFIER ${zone} id)
    string(TOLOWER ${id} id)
    tidemark_add_test(NAME tst_localzonereport_${id} SOURCES tests/calendar/time/tst_localzonereport.cpp ENV TZ=${zone})
endforeach()
# Named zones convert alike whatever the computer's own zone is.
foreach(zone Asia/Tokyo America/Sao_Paulo)
    string(MAKE_C_IDENTIFIER ${zone} id)
    string(TOLOWER ${id} id)
    tidemark_add_test(NAME tst_namedzones_${id} SOURCES tests/calendar/time/tst_namedzones.cpp ENV TZ=${zone})
endforeach()
