// The program's compiled-in pictures: registering them and reading icon groups.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tidemark {

// Registers the pictures of the widget library. A static library's resources
// are not registered by themselves: main() and every widget test call this
// once before any picture is used. Calling it again does no harm.
void initResources();

// A picture of the resources, read as the format its name ends in: asking
// every image plugin whether it reads the format would load them all, and the
// libraries they need, into a start that shows PNG pictures alone. Decoded
// once per run. A null picture where it cannot be read.
QPixmap resourcePicture(const QString &path);

// The icon group `name` ("SETICO", "ZMYCRVN", "ZDONATE", "ZAUTHOR") as one icon
// holding its 16, 24, 32 and 48 pixel images; a null icon for any other name.
QIcon windowIconGroup(const QString &name);

// The program's icon as one picture file of the resources (48 pixels), for
// launchers that cannot name the theme's icon.
QString programIconFile();

} // namespace tidemark
