# Where a freedesktop desktop finds the program: its launcher entry, its
# AppStream description and its icon in the hicolor theme. The program itself
# is installed by the root CMakeLists. Run from its build folder instead, it
# works as a portable program (its settings beside the executable).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tidemark-events.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The AppStream file names the screenshot by an address on the project's web
# host, which a packager sets like the other addresses.
configure_file(${CMAKE_CURRENT_LIST_DIR}/tidemark-events.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/tidemark-events.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/generated/tidemark-events.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/SETICO/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tidemark-events.png)
endforeach()
foreach(size 64 128 256)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/hicolor/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tidemark-events.png)
endforeach()
