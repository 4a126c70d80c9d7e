# Command-line companions built on the core library.
add_executable(tidemark-feed tools/tidemark-feed/main.cpp
    tools/tidemark-feed/feedlisting.h tools/tidemark-feed/feedlisting.cpp)
target_link_libraries(tidemark-feed PRIVATE tidemark_core)

add_executable(tidemark-sample-settings tools/sample-settings/main.cpp
    tools/sample-settings/sampleweek.h tools/sample-settings/sampleweek.cpp)
target_link_libraries(tidemark-sample-settings PRIVATE tidemark_core)

# Draws the main window with the sample weeks into a picture (scripts/screenshot.sh).
add_executable(tidemark-screenshot EXCLUDE_FROM_ALL tools/screenshot/main.cpp)
target_link_libraries(tidemark-screenshot PRIVATE tidemark_gui)
