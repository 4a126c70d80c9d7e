// Windows take their icons from a named group, their top-most owner too;
// the pictures of the resources are read without the image plugins.
#include "ui/resources.h"
#include "ui/windowicons.h"

#include <QFile>
#include <QWidget>
#include <QtTest>

using namespace tidemark;

namespace {
// An icon's available sizes are the sizes of the pictures it holds, which shows whether a window
// carries a group.
QList<QSize> sizesOf(const QWidget &window)
{
    return window.windowIcon().availableSizes();
}
// Every group used below holds pictures at these four sizes, in this order.
const QList<QSize> kGroupSizes = {{16, 16}, {24, 24}, {32, 32}, {48, 48}};
} // namespace

class TestWindowIcons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the built-in resources once, before any test reads a ":/" path.
    void initTestCase() { initResources(); }

    // First, while no other reader has loaded the plugins into this process.
    void picturesAreReadWithoutImagePlugins()
    {
        const QStringList paths = {QStringLiteral(":/pictures/donate.png"), QStringLiteral(":/flags/usd.png"),
                                   QStringLiteral(":/icons/SETICO/48.png")};
        QList<QImage> read;
        for (const QString &path : paths)
            read << resourcePicture(path).toImage();
        QVERIFY(windowIconGroup(QStringLiteral("SETICO")).availableSizes().size() == 4);
        // /proc/self/maps lists every file mapped into this process, so a path containing
        // "imageformats/" would mean an image plugin was loaded; this check works only on Linux.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("imageformats/"));

        // The same pixels as Qt's own reader gives, which may ask every plugin.
        for (qsizetype i = 0; i < paths.size(); ++i) {
            // QPixmap reads through Qt here, after the check above, so any plugins it loads cannot
            // spoil that check.
            const QImage expected = QPixmap(paths.at(i)).toImage();
            QVERIFY(!expected.isNull());
            QCOMPARE(read.at(i), expected);
        }
        // A missing resource and an empty path both give a null picture.
        QVERIFY(resourcePicture(QStringLiteral(":/pictures/no-such.png")).isNull());
        QVERIFY(resourcePicture(QString()).isNull());
    }

    void iconImagesAtTheDesktopsSizes()
    {
        // The flag picks the size, with true giving the 16-pixel picture and false the 32-pixel
        // one; an unknown group gives a null image.
        QCOMPARE(loadIconImage(QStringLiteral("SETICO"), true).size(), QSize(16, 16));
        QCOMPARE(loadIconImage(QStringLiteral("ZAUTHOR"), false).size(), QSize(32, 32));
        QVERIFY(loadIconImage(QStringLiteral("NOSUCH"), false).isNull());
    }

    void ownerChain()
    {
        QWidget top;
        QWidget middle(&top, Qt::Window);
        QWidget window(&middle, Qt::Window);
        QWidget child(&window);
        // getTopOwner climbs through owning windows to the outermost one. A plain child widget is
        // resolved through its window, a top window answers itself, and null stays null.
        QCOMPARE(getTopOwner(&window), &top);
        QCOMPARE(getTopOwner(&child), &top);
        QCOMPARE(getTopOwner(&top), &top);
        QCOMPARE(getTopOwner(nullptr), nullptr);
    }

    void windowAndTopOwnerTakeTheGroup()
    {
        QWidget owner;
        QWidget window(&owner, Qt::Window);
        // With false, only the window itself takes the group and the owner keeps an icon of other
        // sizes.
        setWindowIcons(&window, QStringLiteral("ZDONATE"), false);
        QCOMPARE(sizesOf(window), kGroupSizes);
        QVERIFY(sizesOf(owner) != kGroupSizes);

        setWindowIcons(&window, QStringLiteral("ZMYCRVN"), true);
        QCOMPARE(sizesOf(owner), kGroupSizes);
        QCOMPARE(owner.windowIcon().pixmap(32).toImage(), window.windowIcon().pixmap(32).toImage());
        // The resource picture is converted to the icon's pixel format first, so only the pixels
        // are compared.
        QCOMPARE(window.windowIcon().pixmap(32).toImage(),
                 QImage(QStringLiteral(":/icons/ZMYCRVN/32.png"))
                     .convertToFormat(window.windowIcon().pixmap(32).toImage().format()));
    }

    void unknownGroupLeavesEveryIconAlone()
    {
        QWidget owner;
        QWidget window(&owner, Qt::Window);
        setWindowIcons(&window, QStringLiteral("SETICO"), true);
        const QImage before = window.windowIcon().pixmap(32).toImage();
        // An unknown name and an empty name are both ignored, so the SETICO icons stay on the
        // window and its owner.
        setWindowIcons(&window, QStringLiteral("NOSUCH"), true);
        setWindowIcons(&window, QString(), true);
        QCOMPARE(window.windowIcon().pixmap(32).toImage(), before);
        QCOMPARE(owner.windowIcon().pixmap(32).toImage(), before);
    }
};

QTEST_MAIN(TestWindowIcons)
#include "tst_windowicons.moc"
