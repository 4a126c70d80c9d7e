list(APPEND TIDEMARK_CORE_SOURCES
    src/about/links.h src/about/links.cpp
    src/about/abouttexts.h src/about/abouttexts.cpp
)
list(APPEND TIDEMARK_GUI_SOURCES
    src/about/windowplacement.h src/about/windowplacement.cpp
    src/about/aboutwindow.h src/about/aboutwindow.cpp
    src/about/donationwindow.h src/about/donationwindow.cpp
    src/about/creditswindow.h src/about/creditswindow.cpp
)
