// The compiled-in pictures: each present at the size the windows lay out for.
#include "ui/resources.h"

#include <QImage>
#include <QtTest>

using namespace tidemark;

class TestResources : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initResources(); }

    // There are three sets of rows: currency flags at 44 by 28 and opaque, named pictures from the
    // table, and each icon group at four square sizes.
    void pictureSizes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("opaque"); // 24-bit pictures carry no alpha

        for (const char *code : {"aud", "cad", "chf", "cny", "eur", "gbp", "jpy", "nzd", "usd", "all"})
            QTest::newRow(code) << QStringLiteral(":/flags/%1.png").arg(QLatin1String(code)) << QSize(44, 28)
                                << true;
        const struct
        {
            const char *name;
            QSize size;
            bool opaque;
        } pictures[] = {
            {"bitmap100", {42, 42}, true},     {"donate", {32, 32}, false},
            {"flip", {32, 32}, false},         {"menu", {32, 32}, false},
            {"updater", {32, 32}, false},      {"account", {32, 32}, false},
            {"team", {90, 90}, false},         {"donation-title", {41, 41}, false},
            {"flag-my-small", {22, 14}, true}, {"flag-my", {46, 30}, true},
            {"flag-gb", {46, 30}, true},
        };
        for (const auto &p : pictures)
            QTest::newRow(p.name) << QStringLiteral(":/pictures/%1.png").arg(QLatin1String(p.name)) << p.size
                                  << p.opaque;
        // Four groups times four sizes give 16 rows, named like "SETICO/16".
        for (const char *group : {"SETICO", "ZMYCRVN", "ZDONATE", "ZAUTHOR"})
            for (int s : {16, 24, 32, 48})
                QTest::addRow("%s/%d", group, s)
                    << QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(group)).arg(s) << QSize(s, s)
                    << false;
    }
    void pictureSizes()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(bool, opaque);
        // QImage loads from the compiled-in resource path, and a missing entry gives a null image.
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        if (opaque)
            QVERIFY(!image.hasAlphaChannel());
        // A blank picture would pass the size check: demand some drawing.
        const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
        // Every pixel goes into a set after conversion to ARGB32, so formats with or without alpha
        // compare alike.
        QSet<QRgb> colours;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                colours.insert(rgb.pixel(x, y));
        // More than two distinct colours are required, so a single fill, or a fill with one border
        // colour, fails.
        QVERIFY(colours.size() > 2);
    }

    void iconGroups()
    {
        for (const char *group : {"SETICO", "ZMYCRVN", "ZDONATE", "ZAUTHOR"}) {
            const QIcon icon = windowIconGroup(QLatin1String(group));
            QVERIFY(!icon.isNull());
            // The sizes must be exactly 16, 24, 32 and 48, in that order, matching the per-group
            // files.
            QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
        }
        QVERIFY(windowIconGroup(QStringLiteral("NOSUCH")).isNull());
        QVERIFY(windowIconGroup(QStringLiteral("setico")).isNull()); // names are exact
        QVERIFY(windowIconGroup(QString()).isNull());
        // A group name that climbs out with "../" finds nothing, so only group folder names
        // resolve.
        QVERIFY(windowIconGroup(QStringLiteral("../pictures")).isNull());
        // The picture a portable copy's launchers show.
        QCOMPARE(QImage(programIconFile()).size(), QSize(48, 48));
    }
};

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
