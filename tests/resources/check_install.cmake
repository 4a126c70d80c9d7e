# Installs the build into a fresh prefix and checks that a freedesktop desktop
# would find the program there: the launcher entry (validated), the AppStream
# file (validated when appstreamcli is present) and the icons.
# cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()

set(expected
    bin/tidemark-events
    bin/tidemark-feed
    share/applications/tidemark-events.desktop
    share/metainfo/tidemark-events.metainfo.xml
    share/man/man1/tidemark-events.1.gz
    share/doc/tidemark-events/copyright
    share/doc/tidemark-events/changelog.gz)
find_program(HELP2MAN help2man)
if(HELP2MAN)
    list(APPEND expected share/man/man1/tidemark-feed.1.gz)
endif()
foreach(size 16 24 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/tidemark-events.png)
endforeach()
foreach(path ${expected})
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

# The entry names the installed program and icon by the names installed.
file(STRINGS ${PREFIX}/share/applications/tidemark-events.desktop entry)
foreach(line "Exec=tidemark-events" "Icon=tidemark-events")
    list(FIND entry "${line}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOT DESKTOP_FILE_VALIDATE)
    message(FATAL_ERROR "desktop-file-validate is missing (package desktop-file-utils; scripts/deps.sh test installs it)")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/tidemark-events.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
endif()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${PREFIX}/share/metainfo/tidemark-events.metainfo.xml
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate: ${out}${err}")
    endif()
    # The screenshot is named by an http(s) address, as AppStream wants.
    file(READ ${PREFIX}/share/metainfo/tidemark-events.metainfo.xml metainfo)
    if(NOT metainfo MATCHES "<screenshot type=\"default\">.*<image type=\"source\">https?://[^<]+\\.png</image>")
        message(FATAL_ERROR "the AppStream file names no screenshot")
    endif()
else()
    message(STATUS "appstreamcli not present: AppStream file not validated")
endif()
