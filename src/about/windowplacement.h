// Size and place of the small fixed windows (About, donation, credits).
#pragma once

class QWidget;

namespace tidemark {

// Fixes the window's size (twips, the area inside its frame) and centres it
// on the screen it will show on, its title bar inside the screen's
// available area.
void placeFixedWindow(QWidget *window, double widthTwips, double heightTwips);

} // namespace tidemark
