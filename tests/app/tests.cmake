tidemark_add_test(NAME tst_startmode SOURCES tests/app/tst_startmode.cpp)
# Stands for an older copy waiting in a message box (built like the tests, so
# with the sanitizers where they are on).
add_executable(tidemark_boxholder tests/app/boxholder.cpp)
target_link_libraries(tidemark_boxholder PRIVATE tidemark_gui)
# Starts many whole copies of the program, which takes a while under the sanitizers.
tidemark_add_test(NAME tst_startup SOURCES tests/app/tst_startup.cpp TIMEOUT 300)
target_compile_definitions(tst_startup PRIVATE TIDEMARK_PROGRAM="$<TARGET_FILE:tidemark-events>"
    TIDEMARK_BOX_HOLDER="$<TARGET_FILE:tidemark_boxholder>")
add_dependencies(tst_startup tidemark-events tidemark_boxholder)
# Every file the program keeps, under a full disk and with special files.
tidemark_add_test(NAME tst_ownfiles SOURCES tests/app/tst_ownfiles.cpp LIBS tidemark_gui TIMEOUT 300)
target_compile_definitions(tst_ownfiles PRIVATE
    TIDEMARK_SAMPLE_SETTINGS_TOOL="$<TARGET_FILE:tidemark-sample-settings>")
add_dependencies(tst_ownfiles tidemark-sample-settings)
# A screen reader's view of the real program: its own X server (Xvfb), an
# AT-SPI bus of its own (at-spi2-core) and pyatspi reading the list from outside.
tidemark_add_test(NAME tst_screenreader SOURCES tests/app/tst_screenreader.cpp LIBS tidemark_core Qt6::DBus
    TIMEOUT 300)
target_compile_definitions(tst_screenreader PRIVATE TIDEMARK_PROGRAM="$<TARGET_FILE:tidemark-events>"
    TIDEMARK_FEED_TOOL="$<TARGET_FILE:tidemark-feed>"
    TIDEMARK_SAMPLE_SETTINGS_TOOL="$<TARGET_FILE:tidemark-sample-settings>")
add_dependencies(tst_screenreader tidemark-events tidemark-feed tidemark-sample-settings)
