# The floors of src/, bottom first. A file may include its own floor and the
# floors below it, never one above: that keeps the platform free of windows,
# the model free of widgets, and every floor buildable without the ones on top.
# Run: cmake -DSOURCE_DIR=<folder holding src/> -P CheckFloors.cmake
set(TIDEMARK_FLOORS
    "identity"
    "platform"
    "settings"
    "calendar/feed calendar/time text"
    "calendar"
    "ui"
    "calendar/views"
    "chrome menubar updater about"
    "app"
)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckFloors: pass -DSOURCE_DIR=<folder holding src/>")
endif()

# The floor of a path below src/: the longest folder of the table it lies in,
# so calendar/views/x.h belongs to the views and calendar/x.h to the model.
function(floor_of path out)
    set(best -1)
    set(bestLength 0)
    set(index 0)
    foreach(floor IN LISTS TIDEMARK_FLOORS)
        string(REPLACE " " ";" folders "${floor}")
        foreach(folder IN LISTS folders)
            string(LENGTH "${folder}/" length)
            string(SUBSTRING "${path}" 0 ${length} head)
            if(head STREQUAL "${folder}/" AND length GREATER bestLength)
                set(best ${index})
                set(bestLength ${length})
            endif()
        endforeach()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${out} ${best} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.in")
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
    floor_of("${file}" fileFloor)
    if(fileFloor EQUAL -1)
        string(APPEND faults "src/${file}: lies on no floor; add its folder to the table in CheckFloors.cmake\n")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/src/${file}" lines)
    set(lineNumber 0)
    foreach(line IN LISTS lines)
        math(EXPR lineNumber "${lineNumber} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
            continue()
        endif()
        set(target "${CMAKE_MATCH_1}")
        # A name without a folder is the file's neighbour or generated code
        # (moc output): the same floor.
        if(NOT target MATCHES "/")
            continue()
        endif()
        floor_of("${target}" targetFloor)
        if(targetFloor EQUAL -1)
            string(APPEND faults "src/${file}:${lineNumber}: includes \"${target}\", which lies on no floor\n")
        elseif(targetFloor GREATER fileFloor)
            list(GET TIDEMARK_FLOORS ${fileFloor} fileFolders)
            list(GET TIDEMARK_FLOORS ${targetFloor} targetFolders)
            string(APPEND faults "src/${file}:${lineNumber}: includes \"${target}\" from floor [${targetFolders}] above its own [${fileFolders}]\n")
        endif()
    endforeach()
endforeach()

if(faults)
    # NOTICE prints the lines as they are, one fault a line, unwrapped.
    message(NOTICE "${faults}")
    message(FATAL_ERROR "An include runs up a floor (see the lines above)")
endif()
list(LENGTH files count)
message(STATUS "CheckFloors: ${count} files, no include runs up a floor")
