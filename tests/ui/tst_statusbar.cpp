/*
 * Checks a status bar whose caption lives in a child label named LBLSTATUSBAR, which labelOf finds
 * by object name. Each test builds the bar either plainly or through createForCalendar on a host
 * widget and sets a caption with setSubCaption. It then reads the label's text, tooltip and
 * geometry, the bar's own readings, the painted pixels and the clipboard. What is shown differs
 * from what is read back: the label gets one leading space and may be shortened with an ellipsis,
 * while subCaption, the tooltip, the accessible name and the copy keep the whole text. Tests that
 * need real layout or painting show the host and wait until it is exposed.
 */
#include "ui/statusbar.h"
#include "ui/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace tidemark;

namespace {
// findChild searches all descendants, so the label need not be a direct child; it yields null when
// no object carries that name.
QLabel *labelOf(StatusBar &bar)
{
    return bar.findChild<QLabel *>(QStringLiteral("LBLSTATUSBAR"));
}
} // namespace

class TestStatusBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedAndDefaultCaptions()
    {
        // A bar made without a parent has a default caption that already starts with a space, and
        // takes its background from the application palette's Button colour; the label is plain
        // text, so markup in a caption is never rendered.
        StatusBar plain;
        QCOMPARE(plain.objectName(), QStringLiteral("CTLSTATUSBAR"));
        QCOMPARE(labelOf(plain)->text(), QStringLiteral(" Waiting for task.."));
        QCOMPARE(plain.backColor(), QApplication::palette().color(QPalette::Button));
        QCOMPARE(labelOf(plain)->textFormat(), Qt::PlainText);

        QWidget host;
        // The calendar factory parents the bar to the given host and differs from the plain
        // constructor in both caption and colour, which comes from the palette Qt keeps for QMenu
        // widgets rather than the general one.
        StatusBar *calendar = StatusBar::createForCalendar(&host);
        QCOMPARE(calendar->parentWidget(), &host);
        QCOMPARE(labelOf(*calendar)->text(), QStringLiteral("Please wait..initializing"));
        QCOMPARE(calendar->backColor(), QApplication::palette("QMenu").color(QPalette::Window));
    }

    void subCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("readBack");
        // Each row gives the caption passed in, the label text expected with one space prepended,
        // and the reading expected from subCaption and the SubCaption property with two spaces
        // prepended. The empty row shows the prefix is added even to nothing: "" becomes " " on
        // screen and "  " when read.
        QTest::newRow("normaliser end") << "Processing feed data completed."
                                        << " Processing feed data completed."
                                        << "  Processing feed data completed.";
        QTest::newRow("empty") << ""
                               << " "
                               << "  ";
        // Because the label uses plain text, tags such as <b> appear literally rather than as
        // bold.
        QTest::newRow("markup stays text") << "<b>zone</b>"
                                           << " <b>zone</b>"
                                           << "  <b>zone</b>";
    }
    void subCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QFETCH(QString, readBack);
        StatusBar bar;
        // The spy proves there is exactly one subCaptionChanged per setSubCaption call, including
        // for the empty caption.
        QSignalSpy changed(&bar, &StatusBar::subCaptionChanged);
        bar.setSubCaption(caption);
        QCOMPARE(labelOf(bar)->text(), shown);
        QCOMPARE(bar.subCaption(), readBack);
        // Reading through the meta-object property must agree with the getter.
        QCOMPARE(bar.property("SubCaption").toString(), readBack);
        QCOMPARE(changed.count(), 1);
    }

    void backColourIsPainted()
    {
        StatusBar bar;
        bar.resize(tw(7920), tw(615));
        bar.setBackColor(QColor(0x12, 0x34, 0x56));
        bar.setSubCaption(QString());
        QCOMPARE(bar.backColor(), QColor(0x12, 0x34, 0x56));
        // grab renders the widget without a visible window; the sampled point lies 5 pixels in
        // from the bottom-right corner, well below the one-pixel rule at the top.
        const QImage shot = bar.grab().toImage();
        QCOMPARE(QColor(shot.pixel(bar.width() - 5, bar.height() - 5)), QColor(0x12, 0x34, 0x56));
    }

    void arrangeCentresTextAndStretchesRule()
    {
        QWidget host;
        StatusBar *bar = StatusBar::createForCalendar(&host);
        bar->setGeometry(0, 0, tw(7920), tw(615));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QLabel *label = labelOf(*bar);
        // The label sits at a fixed left inset of tw(100), is tw(300) narrower than the bar, and
        // is centred with integer halves: for a bar 41 high and a label 17 high, y = 20 - 8 = 12.
        QCOMPARE(label->x(), tw(100));
        QCOMPARE(label->y(), bar->height() / 2 - label->height() / 2);
        QCOMPARE(label->width(), bar->width() - tw(300));
        QWidget *rule = bar->findChild<QWidget *>(QStringLiteral("BORDER_L1"));
        QVERIFY(rule);
        // BORDER_L1 is a one-pixel-high strip along the whole top edge.
        QCOMPARE(rule->geometry(), QRect(0, 0, bar->width(), 1));

        // A resize alone, with no new caption, must redo the layout: centring, label width and
        // rule width all follow the new size.
        bar->resize(tw(4000), tw(900));
        QCOMPARE(label->y(), bar->height() / 2 - label->height() / 2);
        QCOMPARE(label->width(), bar->width() - tw(300));
        QCOMPARE(rule->width(), bar->width());

        // The rule is dotted: along the top row both its colour and the
        // background's show.
        const QImage shot = bar->grab().toImage();
        int dark = 0;
        // Counts the darker pixels (grey under 128) among the first 40 of the top row. A solid
        // rule would give 40 or 0; more than 5 and fewer than 35 means dark and light alternate.
        // On failure the count is printed.
        for (int x = 0; x < 40; ++x)
            dark += qGray(shot.pixel(x, 0)) < 128 ? 1 : 0;
        QVERIFY2(dark > 5 && dark < 35, qPrintable(QString::number(dark)));
    }

    void doubleClickCopiesTrimmedText()
    {
        QWidget host;
        StatusBar *bar = StatusBar::createForCalendar(&host);
        bar->setGeometry(0, 0, tw(7920), tw(615));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QClipboard *clipboard = QGuiApplication::clipboard();
        QLabel *label = labelOf(*bar);

        // The caption ends in two spaces, which the tooltip and the copied text drop.
        bar->setSubCaption(QStringLiteral("Proccess Data on TimeZone : (GMT +8 hours)  "));
        QCOMPARE(label->toolTip(), QStringLiteral("Proccess Data on TimeZone : (GMT +8 hours)"));
        // A double click on the label puts the trimmed text on the clipboard and replaces the
        // tooltip with a note.
        QTest::mouseDClick(label, Qt::LeftButton);
        QCOMPARE(clipboard->text(), QStringLiteral("Proccess Data on TimeZone : (GMT +8 hours)"));
        // Only plain text is offered to the clipboard, with no HTML or other format.
        QCOMPARE(clipboard->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(label->toolTip(), QStringLiteral("Copied to clipboard"));
        // The note is set on the bar as well as on the label, so hovering anywhere on the bar
        // shows it.
        QCOMPARE(bar->toolTip(), QStringLiteral("Copied to clipboard"));

        // The next text ends the note; anywhere on the bar copies too.
        bar->setSubCaption(QStringLiteral("Processing feed data completed."));
        QCOMPARE(label->toolTip(), QStringLiteral("Processing feed data completed."));
        // This click lands 3 pixels in from the bar's bottom-right corner instead of on the label,
        // and it still copies.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() - 3));
        QCOMPARE(clipboard->text(), QStringLiteral("Processing feed data completed."));
        QCOMPARE(label->toolTip(), QStringLiteral("Copied to clipboard"));
    }

    // A text wider than the bar is shortened with "…" at its end, never cut
    // silently; the time a user waits for stays in view, as the texts that
    // name one put it first. Reading, the tooltip, the copy and the
    // accessible name keep the whole text.
    void longTextIsElided_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inView");
        // Each row pairs a caption too long for the bar with the leading part that must stay
        // readable after shortening; in three rows that part ends at the time being waited for.
        QTest::newRow("next try after a 429") << "Next try at 09:07; download failed: server answered 429 "
                                                 "Too Many Requests; showing the copy of "
                                                 "13 Dec 2026 09:00"
                                              << "Next try at 09:07";
        QTest::newRow("the limiter's wait, with a copy shown")
            << "The next download runs at 09:11 (the feed allows two in five minutes); showing the copy of "
               "13 "
               "Dec 2026 09:00"
            << "The next download runs at 09:11";
        QTest::newRow("the server's wait, another day") << "The next download runs at 14 Dec 2026 09:00, as "
                                                           "the feed server asked; showing the copy of 13 "
                                                           "Dec 2026 09:00"
                                                        << "The next download runs at 14 Dec 2026 09:00";
        QTest::newRow("a long reason")
            << "Download failed: could not connect to feeds.example.invalid (Host feeds.example.invalid not "
               "found); showing the copy of 13 Dec 2026 09:00"
            << "Download failed: could not connect";
    }
    void longTextIsElided()
    {
        QFETCH(QString, text);
        QFETCH(QString, inView);
        QWidget host;
        host.resize(tw(7920), tw(8295));
        StatusBar *bar = StatusBar::createForCalendar(&host);
        bar->setGeometry(0, 0, tw(7920), tw(615));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QLabel *label = labelOf(*bar);
        bar->setSubCaption(text);

        const QString shown = label->text();
        // The ellipsis is the single character U+2026, not three dots.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(shown.startsWith(QLatin1Char(' ') + inView), qPrintable(shown));
        // The shortened text must fit the label's width, and the label must end inside the bar, so
        // neither widget clips it.
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->width());
        QVERIFY(label->geometry().right() < bar->width());
        // The getter still returns the whole text with its two-space prefix, while the tooltip,
        // the accessible name and the copy carry it with no prefix.
        QCOMPARE(bar->subCaption(), QStringLiteral("  ") + text);
        QCOMPARE(label->toolTip(), text);
        QCOMPARE(label->accessibleName(), text);
        QTest::mouseDClick(label, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);

        // Wider, more of it shows; wide enough, all of it, unshortened.
        host.resize(tw(7920) * 3, host.height());
        // The calendar bar follows its host's width, here tripled, and with that room the text is
        // shown whole with only its one-space prefix.
        QCOMPARE(bar->width(), host.width());
        QCOMPARE(label->text(), QLatin1Char(' ') + text);
        host.resize(tw(7920), host.height());
        // Narrowing back must give exactly the first shortened text, so eliding starts again from
        // the whole text at each size.
        QCOMPARE(label->text(), shown);
    }
};

QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
