// The drawn event list: its scroll arithmetic for short and very long weeks,
// the waiting line, and the row painter's strike.
#include "../calendarfixture.h"
#include "calendar/calendarmodel.h"
#include "calendar/views/calendarstyle.h"
#include "calendar/views/eventlist.h"
#include "calendar/views/eventrowpainter.h"
#include "calendar/views/widelist.h"
#include "platform/clock.h"
#include "support/recorders.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// What the accessibility layer was told: the event's type, the row it names
// (-1 for the widget itself) and the widget's object name.
struct SeenEvent
{
    QAccessible::Event type;
    int child;
    QString object;
    bool operator==(const SeenEvent &) const = default;
};
QList<SeenEvent> g_seen;

void recordEvent(QAccessibleEvent *event)
{
    g_seen.append(
        {event->type(), event->child(), event->object() ? event->object()->objectName() : QString()});
}

QStringList childNames(QAccessibleInterface *list)
{
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    return names;
}

} // namespace

class TestEventList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::setFixed(QDateTime()); }

    // Every row can be reached: at the maximum the last row ends at the
    // panel's bottom, whatever the number of rows.
    void scrollRange_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("maximum");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("a panel full") << 16 << 0; // last row ends at 4335
        QTest::newRow("one more than fits") << 17 << 1;
        QTest::newRow("a real week") << 108 << 75;
        QTest::newRow("past the old fixed range") << 400 << 314;
        QTest::newRow("32767 events") << 32767 << 26796;
    }
    void scrollRange()
    {
        QFETCH(int, rows);
        QFETCH(int, maximum);
        CalendarModel model;
        deliverFeed(model, syntheticWeek(rows));
        EventList list(&model);
        list.resize(tw(EventList::kPanelWidth), tw(EventList::kPanelHeight));
        QScrollBar *bar = list.scrollBar();
        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(list.contentHeightTwips(), 270 * rows + 30);
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->singleStep(), 2);
        QCOMPARE(bar->pageStep(), 13);

        bar->setValue(1);
        QCOMPARE(list.scrollOffsetTwips(), rows > 16 ? std::min(330, 270 * rows + 15 - 4575) : 0);
        bar->setValue(bar->maximum());
        if (rows > 16) {
            QCOMPARE(list.rowTopTwips(rows - 1) + EventList::kRowHeight, EventList::kPanelHeight);
            // The unit before the maximum still moves by whole units.
            bar->setValue(bar->maximum() - 1);
            QCOMPARE(list.scrollOffsetTwips(), 330 * (bar->maximum() - 1));
        }

        // A rebuild (another view) returns to the top.
        bar->setValue(bar->maximum());
        model.flagClicked(QStringLiteral("USD"));
        QCOMPARE(bar->value(), 0);
    }

    // A refresh that replaces the week leaves the reader where they were,
    // as far as the new week reaches.
    void refreshKeepsScrollPosition()
    {
        CalendarModel model;
        deliverFeed(model, syntheticWeek(108));
        EventList list(&model);
        list.resize(tw(EventList::kPanelWidth), tw(EventList::kPanelHeight));
        QScrollBar *bar = list.scrollBar();
        bar->setValue(40);
        deliverFeed(model, syntheticWeek(109)); // the same week, one event more
        QCOMPARE(bar->value(), 40);
        deliverFeed(model, syntheticWeek(30));
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(bar->maximum() > 0 && bar->maximum() < 40);
    }

    // While a download is pending row 0 holds the waiting line, with room for it.
    void waitingLine()
    {
        CalendarModel model;
        model.session()->setAddressFunction(
            [](int) { return QStringLiteral("http://127.0.0.1:1/never.xml"); });
        deliverFeed(model, syntheticWeek(3));
        model.selectNewsType(1);
        EventList list(&model);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(list.contentHeightTwips(), 300);
        QCOMPARE(model.row(0).StrEventsTitle, CalendarModel::waitingRowTitle());
        QCOMPARE(list.rowAt(QPoint(tw(3000), tw(30 + 100))), 0);
        QCOMPARE(list.rowAt(QPoint(tw(3000), tw(30 + 260))), -1); // the dark rule
        model.session()->downloader()->abandon();
    }

    // The line at now lies over the rule between the last event begun and
    // the next, moving no row; N brings it into view and highlights the
    // next event, Home still goes to the top. With nothing begun, or
    // nothing left, there is no line.
    void nowLineAndKey()
    {
        // syntheticWeek(108): one event every 5600 s from Monday 00:00 GMT.
        const QDateTime monday(QDate(2025, 1, 6), QTime(0, 0), Qt::UTC);
        Clock::setFixed(monday.addSecs(50 * 5600 + 30));
        CalendarModel model;
        deliverFeed(model, syntheticWeek(108));
        QCOMPARE(model.nowRow(), 51);
        EventList list(&model);
        list.resize(tw(EventList::kPanelWidth), tw(EventList::kPanelHeight));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QWidget *view = list.rowsView();
        const QColor nowBlue = QColor::fromRgb(0x0050E0);
        auto blueRows = [view, &nowBlue] {
            const QImage image = view->grab().toImage();
            QList<int> found;
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(image.width() / 2, y) == nowBlue)
                    found << y;
            }
            return found;
        };
        QVERIFY(blueRows().isEmpty()); // the list opens at the top, as ever

        QTest::keyClick(view, Qt::Key_N);
        QCOMPARE(list.highlightedRow(), 51);
        const int ruleY = tw(list.rowTopTwips(51) - 15);
        QVERIFY(ruleY > 0 && ruleY < view->height() / 2);
        QCOMPARE(blueRows(), (QList<int>{ruleY - 1, ruleY, ruleY + 1}));
        // The rows stand where they stood: the rows below the line start
        // where the arithmetic without a line puts them.
        QCOMPARE(list.rowAt(QPoint(tw(3000), ruleY + 3)), 51);
        QCOMPARE(list.rowAt(QPoint(tw(3000), ruleY - 3)), 50);

        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(list.highlightedRow(), 0);
        QCOMPARE(list.scrollBar()->value(), 0);

        // Before the week: nothing begun, no line, N highlights the first row.
        Clock::setFixed(monday.addSecs(-3600));
        QCOMPARE(model.nowRow(), 0);
        QTest::keyClick(view, Qt::Key_N);
        QCOMPARE(list.highlightedRow(), 0);
        QVERIFY(blueRows().isEmpty());
        // After it: every row struck, no line; N goes to the last row.
        Clock::setFixed(monday.addDays(8));
        QCOMPARE(model.nowRow(), 108);
        QTest::keyClick(view, Qt::Key_N);
        QCOMPARE(list.highlightedRow(), 107);
        QCOMPARE(list.scrollBar()->value(), list.scrollBar()->maximum());
        QVERIFY(blueRows().isEmpty());
    }

    // The wide list opens with the line at now in view, whenever it turns
    // wide or its rows are built anew; before a new day the line lies above
    // that day's heading. No row moves for it.
    void wideListOpensAtNow()
    {
        // syntheticWeek(108): one event every 5600 s from Monday 00:00 GMT;
        // row 16 (Tuesday 00:53) is the first of Tuesday.
        const QDateTime monday(QDate(2025, 1, 6), QTime(0, 0), Qt::UTC);
        Clock::setFixed(monday.addSecs(15 * 5600 + 30));
        CalendarModel model;
        deliverFeed(model, syntheticWeek(108));
        QCOMPARE(model.nowRow(), 16);
        EventList list(&model);
        list.resize(tw(EventList::kPanelWidth) + 300, tw(EventList::kPanelHeight));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.scrollBar()->value(), 0);
        list.setWide(true);
        QWidget *view = list.rowsView();
        const auto lineInView = [&list, view] {
            const int y = tw(list.nowLineTwips() - list.scrollOffsetTwips());
            return y > 0 && y < view->height();
        };
        QCOMPARE(list.lineOfRow(16), 18);
        QCOMPARE(list.rowOfLine(17), -1);
        QCOMPARE(list.nowLineTwips(), EventList::kTopBand + 17 * EventList::kRowPitch - 15);
        QVERIFY(lineInView());
        const int ruleY = tw(list.nowLineTwips() - list.scrollOffsetTwips());
        const QImage image = view->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, ruleY), QColor::fromRgb(0x0050E0));
        QCOMPARE(list.rowAt(QPoint(tw(3000), ruleY - 3)), 15);
        QCOMPARE(list.rowAt(QPoint(tw(3000), ruleY + 3)), -1); // Tuesday's heading
        QCOMPARE(list.rowAt(QPoint(tw(3000), ruleY + tw(EventList::kRowPitch) + 3)), 16);

        // Within a day the line lies right above the next event.
        Clock::setFixed(monday.addSecs(50 * 5600 + 30));
        QCOMPARE(model.nowRow(), 51);
        QCOMPARE(list.nowLineTwips(), EventList::kTopBand + list.lineOfRow(51) * EventList::kRowPitch - 15);
        QCOMPARE(list.lineOfRow(51), 55);
        // Another filter builds the rows anew: the wide list is at now again.
        list.scrollBar()->setValue(0);
        model.flagClicked(QStringLiteral("USD"));
        QVERIFY(model.nowRow() > 0);
        QVERIFY(list.scrollBar()->value() > 0);
        QVERIFY(lineInView());
        // N highlights the next event, Home goes to the top as before.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_N);
        QCOMPARE(list.highlightedRow(), model.nowRow());
        QVERIFY(lineInView());
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(list.scrollBar()->value(), 0);
    }

    // Only the time is struck through; country and title look the same.
    void strikeMarksTheTimeOnly()
    {
        N_EVENTS row;
        row.StrCountryName = QStringLiteral("USD");
        row.StrEventsTitle = QStringLiteral("Non-Farm Employment Change");
        row.StrEventsTimeDate = QStringLiteral("1/10/2025 1:30:00 PM");
        row.BackColor = 0xFFFF80;
        auto paint = [](const N_EVENTS &r) {
            QImage image(tw(7000), tw(255), QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            paintEventRow(painter, image.rect(), r);
            return image;
        };
        N_EVENTS struck = row;
        struck.struck = true;
        const QImage plain = paint(row);
        const QImage crossed = paint(struck);
        QCOMPARE(plain.pixel(plain.width() - 2, 2), qRgb(0xFF, 0xFF, 0x80)); // the strip fills the row
        const int timeX = tw(5160);
        QCOMPARE(plain.copy(0, 0, timeX, plain.height()), crossed.copy(0, 0, timeX, crossed.height()));
        QVERIFY(plain.copy(timeX, 0, plain.width() - timeX, plain.height()) !=
                crossed.copy(timeX, 0, crossed.width() - timeX, crossed.height()));
        // Text is drawn where the labels sit: dark pixels right of x 120 and 600 twips.
        auto darkIn = [&plain](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < plain.height(); ++y)
                    if (qGray(plain.pixel(x, y)) < 100)
                        return true;
            return false;
        };
        QVERIFY(!darkIn(0, tw(120)));
        QVERIFY(darkIn(tw(120), tw(600)));
        QVERIFY(darkIn(tw(600), tw(1200)));
    }

    // Assistive technology reads the drawn rows as a list with one item per
    // row; the current row is focused and selected, and moving it is told.
    void accessibleRows()
    {
        Clock::setFixed(QDateTime(QDate(2025, 1, 6), QTime(12, 0), Qt::UTC));
        CalendarModel model;
        const FixtureEvent past{.title = QStringLiteral("Retail Sales"),
                                .date = QStringLiteral("01-06-2025"),
                                .time = QStringLiteral("8:30am")};
        const FixtureEvent holiday{.title = QStringLiteral("Bank Holiday"),
                                   .country = QStringLiteral("JPY"),
                                   .date = QStringLiteral("01-07-2025"),
                                   .time = QStringLiteral("All Day"),
                                   .impact = QStringLiteral("Holiday")};
        const FixtureEvent unrated{.title = QStringLiteral("S&P Global PMI"),
                                   .country = QStringLiteral("EUR"),
                                   .date = QStringLiteral("01-08-2025"),
                                   .impact = QString()};
        deliverFeed(model, feedXml({past, holiday, unrated}));
        EventList list(&model);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QWidget *view = list.rowsView();

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::List);
        QCOMPARE(iface->childCount(), 3);
        const QStringList names = childNames(iface);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(iface->child(i)->role(), QAccessible::ListItem);
            QCOMPARE(iface->child(i)->parent(), iface);
            QCOMPARE(iface->indexOfChild(iface->child(i)), i);
            QVERIFY(iface->child(i)
                        ->text(QAccessible::Name)
                        .startsWith(model.row(i).StrCountryName + QStringLiteral(", ")));
            QVERIFY(iface->child(i)->text(QAccessible::Name).contains(model.row(i).StrEventsTimeDate));
            QVERIFY(!iface->child(i)->state().focused && !iface->child(i)->state().selected);
        }
        QCOMPARE(names.at(0), QStringLiteral("USD, Retail Sales, ") + model.row(0).StrEventsTimeDate +
                                  QStringLiteral(", high impact, past"));
        QVERIFY(names.at(1).endsWith(QStringLiteral(", bank holiday, upcoming")));
        QVERIFY(names.at(2).startsWith(QStringLiteral("EUR, S&P Global PMI, ")));
        QVERIFY2(names.at(2).endsWith(QStringLiteral(", unknown impact, upcoming")), qPrintable(names.at(2)));
        QVERIFY(!iface->child(3));
        QVERIFY(!iface->child(-1));
        // The item under a point is the row drawn there.
        const QRect second = iface->child(1)->rect();
        QCOMPARE(iface->childAt(second.center().x(), second.center().y()), iface->child(1));

        // Qt tells nothing until a screen reader's bridge switches the
        // platform's accessibility on; the test does what that bridge does.
        QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
        g_seen.clear();
        QAccessible::installUpdateHandler(recordEvent);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        // End reaches the last row; a second End moves nothing and tells nothing.
        QTest::keyClick(view, Qt::Key_End);
        QTest::keyClick(view, Qt::Key_End);
        QAccessible::installUpdateHandler(nullptr);
        QList<int> focusedRows;
        for (const SeenEvent &e : std::as_const(g_seen)) {
            if (e.type == QAccessible::Focus && e.child >= 0) {
                QCOMPARE(e.object, QStringLiteral("PIC_SCROLL"));
                focusedRows << e.child;
            }
        }
        QCOMPARE(focusedRows, (QList<int>{0, 1, 2}));
        QVERIFY(iface->child(2)->state().focused);
        QVERIFY(iface->child(2)->state().selected);
        QVERIFY(!iface->child(1)->state().focused && !iface->child(1)->state().selected);
        QCOMPARE(iface->focusChild(), iface->child(2));

        // Another view rebuilds the rows: the list says so and reads the new ones.
        g_seen.clear();
        QAccessible::installUpdateHandler(recordEvent);
        model.flagClicked(QStringLiteral("JPY"));
        QAccessible::installUpdateHandler(nullptr);
        QVERIFY(g_seen.contains(SeenEvent{QAccessible::TableModelChanged, -1, QStringLiteral("PIC_SCROLL")}));
        QCOMPARE(iface->childCount(), 1);
        QVERIFY(iface->child(0)->text(QAccessible::Name).startsWith(QStringLiteral("JPY, Bank Holiday, ")));
        QVERIFY(!iface->child(0)->state().selected);
        platform->setActive(false);
        Clock::setFixed(QDateTime());
    }

    // The wide list: a heading before each day of the chosen zone, the day
    // and clock time in that zone, forecast and previous from the feed as
    // plain text, and the days' headings are no rows.
    void wideLinesFollowTheChosenZone()
    {
        CalendarModel model;
        deliverFeed(model, feedXml({FixtureEvent{.title = QStringLiteral("Retail Sales"),
                                                 .date = QStringLiteral("01-06-2025"),
                                                 .time = QStringLiteral("8:30am"),
                                                 .forecast = QStringLiteral("0.3%"),
                                                 .previous = QStringLiteral("<b>0.1%</b>")},
                                    FixtureEvent{.title = QStringLiteral("Late"),
                                                 .country = QStringLiteral("JPY"),
                                                 .date = QStringLiteral("01-06-2025"),
                                                 .time = QStringLiteral("11:50pm")},
                                    FixtureEvent{.title = QStringLiteral("Bank Holiday"),
                                                 .date = QStringLiteral("01-07-2025"),
                                                 .time = QStringLiteral("All Day"),
                                                 .impact = QStringLiteral("Holiday")},
                                    FixtureEvent{.title = QStringLiteral("Sales"),
                                                 .date = QStringLiteral("01-08-2025"),
                                                 .time = QStringLiteral("1:00pm")}}));
        const auto shape = [&model] {
            QStringList lines;
            for (const WideLine &line : wideLines(model))
                lines << (line.row < 0 ? dayHeadingText(line.day) : wideCells(model, line.row).time);
            return lines;
        };
        QCOMPARE(shape(), (QStringList{"Monday 6 January", "Mon 08:30", "Mon 23:50", "Tuesday 7 January",
                                       "Tue All Day", "Wednesday 8 January", "Wed 13:00"}));
        const WideCells cpi = wideCells(model, 0);
        QCOMPARE(cpi.currency, QStringLiteral("USD"));
        QCOMPARE(cpi.impact, QStringLiteral("High"));
        QCOMPARE(cpi.title, QStringLiteral("Retail Sales"));
        QCOMPARE(cpi.forecast, QStringLiteral("0.3%"));
        QCOMPARE(cpi.previous, QStringLiteral("<b>0.1%</b>"));

        // Nine hours east the late event is Tuesday's; a day without a clock
        // time is not moved.
        QVERIFY(model.zones()->changeZone(QStringLiteral("Asia/Tokyo")));
        QCOMPARE(shape(), (QStringList{"Monday 6 January", "Mon 17:30", "Tuesday 7 January", "Tue 08:50",
                                       "Tue All Day", "Wednesday 8 January", "Wed 22:00"}));
        // New York, five hours west: the morning event is Monday's still.
        QVERIFY(model.zones()->changeZone(QStringLiteral("America/New_York")));
        QCOMPARE(shape().mid(0, 3), (QStringList{"Monday 6 January", "Mon 03:30", "Mon 18:50"}));
    }

    // In the wide list the keys, the pointer and assistive technology pass
    // over the days' headings: rows are the model's rows, drawn lower.
    void wideListSkipsHeadings()
    {
        Clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC));
        CalendarModel model;
        deliverFeed(model,
                    feedXml({FixtureEvent{.title = QStringLiteral("A"), .date = QStringLiteral("01-06-2025")},
                             FixtureEvent{.title = QStringLiteral("B"), .date = QStringLiteral("01-06-2025")},
                             FixtureEvent{.title = QStringLiteral("C"),
                                          .date = QStringLiteral("01-07-2025"),
                                          .forecast = QStringLiteral("1.5%"),
                                          .previous = QStringLiteral("1.2%")}}));
        EventList list(&model);
        list.resize(tw(EventList::kPanelWidth) + 400, tw(EventList::kPanelHeight));
        list.setWide(true);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QWidget *view = list.rowsView();
        QVERIFY(list.findChild<QWidget *>(QStringLiteral("PIC_LISTHEADER"))->isVisible());
        QCOMPARE(list.lineCount(), 5);
        QCOMPARE(list.lineOfRow(2), 4);
        QCOMPARE(list.rowTopTwips(2), EventList::kTopBand + 4 * EventList::kRowPitch);
        const auto lineCentre = [&list](int line) {
            return QPoint(20, tw(list.lineTopTwips(line) + EventList::kRowHeight / 2));
        };
        QCOMPARE(list.rowAt(lineCentre(0)), -1);
        QCOMPARE(list.rowAt(lineCentre(3)), -1);
        QCOMPARE(list.rowAt(lineCentre(4)), 2);

        QSignalSpy chosen(&list, &EventList::rowChosen);
        QTest::mouseClick(view, Qt::LeftButton, {}, lineCentre(3));
        QCOMPARE(chosen.size(), 0);
        QTest::mouseClick(view, Qt::LeftButton, {}, lineCentre(2));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 1);
        // Down from B passes Tuesday's heading to C.
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(list.highlightedRow(), 2);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(chosen.last().at(0).toInt(), 2);
        QTest::mouseDClick(view, Qt::LeftButton, {}, lineCentre(4));
        QCOMPARE(QApplication::clipboard()->text(), copyEventRowText(model.row(2)));
        std::unique_ptr<QMenu> menu(list.createRowMenu(2, nullptr));
        QVERIFY(menu);

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(iface->childCount(), 3);
        const QRect third = iface->child(2)->rect();
        QCOMPARE(third.center().y(), view->mapToGlobal(lineCentre(4)).y());
        QCOMPARE(iface->childAt(third.center().x(), third.center().y()), iface->child(2));
        QVERIFY2(iface->child(2)
                     ->text(QAccessible::Name)
                     .endsWith(QStringLiteral(", high impact, forecast 1.5%, previous 1.2%, upcoming")),
                 qPrintable(iface->child(2)->text(QAccessible::Name)));
        QVERIFY(iface->child(2)->state().selected);

        // Narrow again, the same row is highlighted on its old line.
        list.setWide(false);
        QCOMPARE(list.rowTopTwips(2), EventList::kTopBand + 2 * EventList::kRowPitch);
        QCOMPARE(list.highlightedRow(), 2);
        QVERIFY(!list.findChild<QWidget *>(QStringLiteral("PIC_LISTHEADER"))->isVisible());
        Clock::setFixed(QDateTime());
    }

    // A wide row: the impact's colour across, the time struck when past,
    // numbers against their column's right edge; a heading dark with light text.
    void wideRowPainting()
    {
        WideCells cells;
        cells.time = QStringLiteral("Thu 08:30");
        cells.currency = QStringLiteral("USD");
        cells.impact = QStringLiteral("Low");
        cells.title = QStringLiteral("CPI m/m");
        cells.forecast = QStringLiteral("1%");
        cells.back = 0xFFFF80;
        const WideColumns columns = wideColumns(calendarFont(), 900);
        for (int c = 1; c < WideColumns::Count; ++c)
            QCOMPARE(columns.left[c], columns.left[c - 1] + columns.width[c - 1]);
        QCOMPARE(columns.left[WideColumns::Previous] + columns.width[WideColumns::Previous] +
                     columns.left[WideColumns::Time],
                 900);
        const auto paint = [&columns](const WideCells &c) {
            QImage image(900, tw(255), QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            paintWideRow(painter, image.rect(), c, columns);
            return image;
        };
        const QImage plain = paint(cells);
        const auto darkIn = [](const QImage &image, int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (qGray(image.pixel(x, y)) < 100)
                        return true;
            return false;
        };
        QCOMPARE(plain.pixel(899, 1), qRgb(0xFF, 0xFF, 0x80));
        const int forecastLeft = columns.left[WideColumns::Forecast];
        const int forecastRight = forecastLeft + columns.width[WideColumns::Forecast];
        QVERIFY(!darkIn(plain, forecastLeft, forecastLeft + columns.width[WideColumns::Forecast] / 2));
        QVERIFY(darkIn(plain, forecastRight - columns.width[WideColumns::Forecast] / 3, forecastRight));
        WideCells struck = cells;
        struck.struck = true;
        const QImage crossed = paint(struck);
        const int timeRight = columns.left[WideColumns::Currency];
        QVERIFY(plain.copy(0, 0, timeRight, plain.height()) !=
                crossed.copy(0, 0, timeRight, crossed.height()));
        QCOMPARE(plain.copy(timeRight, 0, 900 - timeRight, plain.height()),
                 crossed.copy(timeRight, 0, 900 - timeRight, crossed.height()));

        QImage heading(400, tw(255), QImage::Format_RGB32);
        QPainter painter(&heading);
        paintDayHeading(painter, heading.rect(), QStringLiteral("Thursday 17 December"));
        painter.end();
        QCOMPARE(heading.pixel(399, 1), QColor::fromRgb(kListRuleColour).rgb());
        bool light = false;
        for (int x = 0; x < 200 && !light; ++x)
            for (int y = 0; y < heading.height(); ++y)
                light = light || qGray(heading.pixel(x, y)) > 200;
        QVERIFY(light);
    }

    void copyLine()
    {
        N_EVENTS row;
        QCOMPARE(copyEventRowText(row),
                 QStringLiteral("XXX    XXX,XXXX,XXXX    XXXXXXXXXXXXXXXXXXXXXXXXXXX"));
        row.StrCountryName.clear();
        row.StrEventsTimeDate.clear();
        row.StrEventsTitle = QStringLiteral("S&P 500");
        QCOMPARE(copyEventRowText(row), QStringLiteral("        S&P 500"));
    }

    // The row menu: the event's page only when it is an http or https
    // address, the double-click line, and the calendar file of that event.
    // The Menu key opens it for the highlighted row.
    void rowMenu()
    {
        DesktopRecorder desktop;
        auto withUrl = [](const QString &title, const QString &url) {
            return FixtureEvent{.title = title, .url = url};
        };
        CalendarModel model;
        deliverFeed(
            model,
            feedXml({withUrl(QStringLiteral("A"), QStringLiteral("https://example.invalid/cpi?a=1&b=2")),
                     FixtureEvent{.title = QStringLiteral("B")},
                     withUrl(QStringLiteral("C"), QStringLiteral("javascript:alert(1)")),
                     withUrl(QStringLiteral("D"), QStringLiteral("file:///etc/passwd")),
                     withUrl(QStringLiteral("E"), QStringLiteral("HTTP://example.invalid/e"))}));
        EventList list(&model);
        const auto texts = [](QMenu *menu) {
            QStringList names;
            for (QAction *action : menu->actions())
                names << action->text();
            return names;
        };
        const QStringList always = {"Copy", QStringLiteral("Add to calendar\u2026")};
        const QStringList withPage = QStringList{"Open event page"} + always;
        const QList<QStringList> expected = {withPage, always, always, always, withPage};
        for (int row = 0; row < 5; ++row) {
            std::unique_ptr<QMenu> menu(list.createRowMenu(row, nullptr));
            QVERIFY(menu);
            QCOMPARE(texts(menu.get()), expected.at(row));
        }
        QVERIFY(!list.createRowMenu(5, nullptr));

        std::unique_ptr<QMenu> menu(list.createRowMenu(0, nullptr));
        menu->actions().at(0)->trigger();
        QCOMPARE(desktop.opened, QList<QUrl>({QUrl(QStringLiteral("https://example.invalid/cpi?a=1&b=2"))}));

        menu.reset(list.createRowMenu(1, nullptr));
        menu->actions().at(0)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), copyEventRowText(model.row(1)));

        QSignalSpy add(&list, &EventList::addToCalendarRequested);
        menu.reset(list.createRowMenu(3, nullptr));
        menu->actions().at(1)->trigger();
        QCOMPARE(add.size(), 1);
        QCOMPARE(add.at(0).at(0).toInt(), 3);

        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QWidget *rows = list.findChild<QWidget *>(QStringLiteral("PIC_SCROLL"));
        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_Down);
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), rows->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(rows, &key);
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QCOMPARE(texts(popup), withPage);
        popup->close();
    }
};

QTEST_MAIN(TestEventList)
#include "tst_eventlist.moc"
