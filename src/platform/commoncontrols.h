// Registration of the system's common controls before the first window.
#pragma once

namespace tidemark {
// Windows needs the common control classes registered; Qt registers its own
// controls everywhere else, so there this has nothing to do.
void loadCommonControls();
} // namespace tidemark
