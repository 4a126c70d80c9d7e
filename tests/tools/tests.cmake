tidemark_add_test(NAME tst_tidemarkfeed SOURCES tests/tools/tst_tidemarkfeed.cpp)
target_compile_definitions(tst_tidemarkfeed PRIVATE TIDEMARK_FEED_TOOL="$<TARGET_FILE:tidemark-feed>")
add_dependencies(tst_tidemarkfeed tidemark-feed)

tidemark_add_test(NAME tst_samplesettings SOURCES tests/tools/tst_samplesettings.cpp)
target_compile_definitions(tst_samplesettings PRIVATE
    TIDEMARK_FEED_TOOL="$<TARGET_FILE:tidemark-feed>"
    TIDEMARK_SAMPLE_SETTINGS_TOOL="$<TARGET_FILE:tidemark-sample-settings>")
add_dependencies(tst_samplesettings tidemark-feed tidemark-sample-settings)

tidemark_add_test(NAME tst_feedlisting SOURCES tests/tools/tst_feedlisting.cpp
    tools/tidemark-feed/feedlisting.cpp tools/tidemark-feed/feedlisting.h)
target_include_directories(tst_feedlisting PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools/tidemark-feed)
