// The start modes chosen by the command line.
#pragma once

#include <QString>
#include <QStringList>

namespace tidemark {

enum class StartMode { ProductShortcut, DesktopShortcut, Credits, About, Normal };

// The argument text: everything after the program's path, the arguments
// joined by one blank each.
QString argumentText(const QStringList &argumentsWithProgram);
// Compared exactly, letter case included; anything else starts normally.
StartMode startModeFor(const QString &argumentText);

} // namespace tidemark
