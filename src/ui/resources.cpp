#include "ui/resources.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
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

QPixmap resourcePicture(const QString &path)
{
    if (path.isEmpty())
        return QPixmap();
    const QString key = QStringLiteral("tidemark-picture:") + path;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    picture = QPixmap::fromImage(image);
    QPixmapCache::insert(key, picture);
    return picture;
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
        const QPixmap picture = resourcePicture(path);
        if (picture.size() == QSize(size, size))
            icon.addPixmap(picture);
    }
    return icon;
}

QString programIconFile()
{
    return QStringLiteral(":/icons/SETICO/48.png");
}

} // namespace tidemark
