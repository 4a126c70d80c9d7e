#include "platform/commoncontrols.h"

namespace tidemark {
void LoadCommonControls() {}
} // namespace tidemark
