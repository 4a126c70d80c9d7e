# tidemark_add_test(NAME tst_x SOURCES a.cpp [LIBS tidemark_core|tidemark_gui ...]
#                   [ENV VAR=value ...] [TIMEOUT seconds])
# Every test runs headless, in a fixed locale and zone unless it sets its own,
# with a HOME, XDG folders and a runtime folder of its own, so tests never see
# the developer's desktop nor each other. Every web request that is not for
# the loopback goes to a proxy on a closed loopback port and fails there: the
# built-in feed addresses are public, and no test may ever reach them (the
# programs a test starts inherit this too).
# The session bus address leads nowhere: a test that needs a bus starts
# its own.
set(TIDEMARK_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/support)
file(GLOB TIDEMARK_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS
    ${TIDEMARK_TEST_SUPPORT_DIR}/*.cpp ${TIDEMARK_TEST_SUPPORT_DIR}/*.h)
add_library(tidemark_testsupport STATIC ${TIDEMARK_TEST_SUPPORT_SOURCES})
target_link_libraries(tidemark_testsupport PUBLIC tidemark_core Qt6::Test Qt6::Network)
target_include_directories(tidemark_testsupport PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../tests)
target_compile_definitions(tidemark_testsupport PUBLIC
    TIDEMARK_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/../tests/data"
    TIDEMARK_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/..")

function(tidemark_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    if(NOT T_LIBS)
        set(T_LIBS tidemark_core)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tidemark_testsupport Qt6::Test)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(home ${CMAKE_BINARY_DIR}/testhome/${T_NAME})
    file(MAKE_DIRECTORY ${home} ${home}/runtime ${home}/tmp ${home}/.config ${home}/.local/share ${home}/.cache)
    file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(${T_NAME} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=en_US.UTF-8;LC_ALL=en_US.UTF-8;LANGUAGE=en_US;TZ=UTC;HOME=${home};XDG_RUNTIME_DIR=${home}/runtime;TMPDIR=${home}/tmp;XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_DESKTOP_DIR=${home}/Desktop;DBUS_SESSION_BUS_ADDRESS=unix:path=${home}/runtime/no-session-bus;QT_LOGGING_RULES=qt.qpa.*=false;http_proxy=http://127.0.0.1:9;https_proxy=http://127.0.0.1:9;HTTP_PROXY=http://127.0.0.1:9;HTTPS_PROXY=http://127.0.0.1:9;no_proxy=127.0.0.1,localhost;NO_PROXY=127.0.0.1,localhost;${T_ENV}")
endfunction()
