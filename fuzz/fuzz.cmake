# libFuzzer targets (clang only): the feed from bytes to converted table, and
# the profile reader and writer. scripts/fuzz.sh builds and runs them.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()

# The sources are compiled into each target with coverage instrumentation,
# rather than linking the whole core library.
set(TIDEMARK_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)

function(tidemark_add_fuzzer name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE tidemark_options Qt6::Core)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_compile_options(${name} PRIVATE ${TIDEMARK_FUZZ_FLAGS})
    target_link_options(${name} PRIVATE ${TIDEMARK_FUZZ_FLAGS})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

tidemark_add_fuzzer(fuzz_feed fuzz/fuzz_feed.cpp
    src/calendar/feed/feedparser.cpp src/calendar/feed/normalizer.cpp src/calendar/feed/eventtable.cpp
    src/calendar/time/zonetable.cpp src/calendar/time/zoneoffsets.cpp src/platform/localzone.cpp
    src/platform/codepage.cpp)
tidemark_add_fuzzer(fuzz_profile fuzz/fuzz_profile.cpp src/platform/inifile.cpp src/platform/codepage.cpp src/platform/safefiles.cpp)
