# The include rule: the real tree passes, and a fixture with one upward
# include fails, naming the file and line.
add_test(NAME tst_floors COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/../.. -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckFloors.cmake)
add_test(NAME tst_floors_fixture COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/fixture -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckFloors.cmake)
set_tests_properties(tst_floors_fixture PROPERTIES
    PASS_REGULAR_EXPRESSION "src/platform/door.h:4: includes \"ui/fonts.h\" from floor \\[ui\\] above its own \\[platform\\]")
