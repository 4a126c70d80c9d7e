// The desktop opener's real face: QDesktopServices.
#pragma once

namespace tidemark {
void installQtDesktop();
} // namespace tidemark
