#include "ui/resources.h"

#include <QFile>
#include <QStringList>

// Q_INIT_RESOURCE declares a function in the global namespace, so it must be
// used outside ours.
static void registerTidemarkResources()
{
    Q_INIT_RESOURCE(tidemark);
}

namespace tidemark {

void initResources()
{
    static const bool registered = [] {
        registerTidemarkResources();
        return true;
    }();
    Q_UNUSED(registered);
}

QIcon windowIconGroup(const QString &name)
{
    static const QStringList groups = {QStringLiteral("SETICO"), QStringLiteral("ZMYCRVN"),
                                       QStringLiteral("ZDONATE"), QStringLiteral("ZAUTHOR")};
    // Only the known names: a name with "/" or ".." must not wander off to
    // some other picture of the resources.
    if (!groups.contains(name))
        return QIcon();
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        const QString path = QStringLiteral(":/icons/") + name + QLatin1Char('/') + QString::number(size) +
                             QStringLiteral(".png");
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}

QString programIconFile()
{
    return QStringLiteral(":/icons/SETICO/48.png");
}

} // namespace tidemark
