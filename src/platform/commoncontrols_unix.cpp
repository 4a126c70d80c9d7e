#include "platform/commoncontrols.h"

namespace tidemark {
void loadCommonControls() {}
} // namespace tidemark
