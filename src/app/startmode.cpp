/*
 * Turns the command line into one argument string and maps it to a start mode. For example,
 * {"prog", "/about"} gives About, while {"prog", "/about", "x"} becomes "/about x" and gives
 * Normal.
 */
#include "app/startmode.h"

namespace tidemark {

QString argumentText(const QStringList &argumentsWithProgram)
{
    // An empty list, or one holding only the program, gives an empty string, which means Normal.
    return argumentsWithProgram.mid(1).join(QLatin1Char(' '));
}

StartMode startModeFor(const QString &text)
{
    if (text == QLatin1String("/link"))
        return StartMode::ProductShortcut;
    if (text == QLatin1String("/linkdesk"))
        return StartMode::DesktopShortcut;
    if (text == QLatin1String("/matz"))
        return StartMode::Credits;
    if (text == QLatin1String("/about"))
        return StartMode::About;
    return StartMode::Normal;
}

} // namespace tidemark
