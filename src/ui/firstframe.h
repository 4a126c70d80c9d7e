// For the start-up benchmark: report when a window's first frame has been
// painted, with the process's private memory at that moment, then end.
#pragma once

class QWidget;

namespace tidemark {

// When the environment names TIDEMARK_FIRST_FRAME_PROBE, prints one line
// "first-frame <private kB> <width>x<height>" to standard output once the window has painted
// its first frame, and ends the process (copying /proc/self/smaps to the file that
// TIDEMARK_FIRST_FRAME_SMAPS names, if any). Otherwise does nothing.
void probeFirstFrame(QWidget *window);

// Private_Clean + Private_Dirty of the process in kB; -1 where unknown.
long privateMemoryKb();

} // namespace tidemark
