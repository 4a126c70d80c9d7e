# Manual pages. tidemark-events.1 is written by hand; tidemark-feed.1 is made
# by help2man from the built tool's own --help and --version, so the page can
# never disagree with the options the tool takes. Both are installed
# compressed, as Debian wants them.
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)
set(TIDEMARK_MAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/man)
set(TIDEMARK_MAN_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/resources/man)

add_custom_command(
    OUTPUT ${TIDEMARK_MAN_DIR}/tidemark-events.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TIDEMARK_MAN_DIR}
    COMMAND ${GZIP} -9n -c ${TIDEMARK_MAN_SOURCE}/tidemark-events.1 > ${TIDEMARK_MAN_DIR}/tidemark-events.1.gz
    DEPENDS ${TIDEMARK_MAN_SOURCE}/tidemark-events.1
    COMMENT "Compressing tidemark-events.1"
    VERBATIM)
set(TIDEMARK_MAN_PAGES ${TIDEMARK_MAN_DIR}/tidemark-events.1.gz)

if(HELP2MAN)
    # A sanitizer build runs the tool here too; Qt's allocations at exit are
    # not ours to report.
    add_custom_command(
        OUTPUT ${TIDEMARK_MAN_DIR}/tidemark-feed.1 ${TIDEMARK_MAN_DIR}/tidemark-feed.1.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TIDEMARK_MAN_DIR}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                ${HELP2MAN} --no-info --section=1
                "--name=print the events of one weekly economic calendar feed"
                --include=${TIDEMARK_MAN_SOURCE}/tidemark-feed.h2m
                --output=${TIDEMARK_MAN_DIR}/tidemark-feed.1 $<TARGET_FILE:tidemark-feed>
        COMMAND ${GZIP} -9n -c ${TIDEMARK_MAN_DIR}/tidemark-feed.1 > ${TIDEMARK_MAN_DIR}/tidemark-feed.1.gz
        DEPENDS tidemark-feed ${TIDEMARK_MAN_SOURCE}/tidemark-feed.h2m
        COMMENT "Writing tidemark-feed.1 from tidemark-feed --help"
        VERBATIM)
    list(APPEND TIDEMARK_MAN_PAGES ${TIDEMARK_MAN_DIR}/tidemark-feed.1.gz)
else()
    message(STATUS "help2man not found: tidemark-feed.1 is not made (package help2man)")
endif()

add_custom_target(tidemark-man ALL DEPENDS ${TIDEMARK_MAN_PAGES})
install(FILES ${TIDEMARK_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
