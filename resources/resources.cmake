# The program's pictures, compiled into the widget library. initResources()
# (src/ui/resources.h) registers them, as a static library must.
list(APPEND TIDEMARK_GUI_RESOURCES resources/tidemark.qrc)
