# The program's pictures, compiled into the widget library. initResources()
# (src/chrome/resources.h) registers them, as a static library must.
list(APPEND TIDEMARK_GUI_RESOURCES resources/tidemark.qrc)
