// Test helper: finds an open top-level window by its objectName.
#pragma once

#include <QApplication>
#include <QWidget>

namespace tidemark::test {

inline QWidget *visibleTopLevel(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace tidemark::test
