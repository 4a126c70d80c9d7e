// The calendar control as the user sees and drives it, offscreen: texts,
// colours, which panel and pickers show, flags, rows, keys and copying.
#include "../calendarfixture.h"
#include "calendar/calendarmodel.h"
#include "calendar/feed/feedcopies.h"
#include "calendar/feed/requestlimiter.h"
#include "calendar/time/localzonereport.h"
#include "calendar/views/calendarwidget.h"
#include "calendar/views/detailspanel.h"
#include "calendar/views/eventlist.h"
#include "calendar/views/flagstrip.h"
#include "platform/clock.h"
#include "platform/savedialogs.h"
#include "settings/settingsfile.h"
#include "support/calendarreader.h"
#include "support/httpserver.h"
#include "support/recorders.h"
#include "support/tempprogram.h"
#include "ui/resources.h"
#include "ui/statusbar.h"
#include "ui/twips.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// The objects whose checked state assistive technology was told changed.
QStringList g_stateChanges;
void recordStateChange(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::StateChanged &&
        static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().checked && event->object())
        g_stateChanges << event->object()->objectName();
}

// Seven events on Sunday 2025-01-05 (GMT), each forecast at 1.5%; the clock
// stands at 12:00 GMT.
QList<FixtureEvent> week()
{
    QList<FixtureEvent> events = {FixtureEvent{.title = QStringLiteral("S&P Global PMI"),
                                               .country = QStringLiteral("EUR"),
                                               .time = QStringLiteral("8:30am"),
                                               .impact = QStringLiteral("High")},
                                  FixtureEvent{.title = QStringLiteral("CPI m/m"),
                                               .country = QStringLiteral("USD"),
                                               .time = QStringLiteral("9:00am"),
                                               .impact = QStringLiteral("Medium")},
                                  FixtureEvent{.title = QStringLiteral("Retail Sales"),
                                               .country = QStringLiteral("GBP"),
                                               .time = QStringLiteral("1:00pm"),
                                               .impact = QStringLiteral("Low")},
                                  FixtureEvent{.title = QStringLiteral("Bank Holiday"),
                                               .country = QStringLiteral("JPY"),
                                               .time = QStringLiteral("All Day"),
                                               .impact = QStringLiteral("Holiday")},
                                  FixtureEvent{.title = QStringLiteral("Speech"),
                                               .country = QStringLiteral("USD"),
                                               .time = QStringLiteral("3:00pm"),
                                               .impact = QString()},
                                  FixtureEvent{.title = QStringLiteral("Auction"),
                                               .country = QStringLiteral("USD"),
                                               .time = QStringLiteral("4:00pm"),
                                               .impact = QStringLiteral("Odd")},
                                  FixtureEvent{.title = QStringLiteral("GDP q/q"),
                                               .country = QStringLiteral("USD"),
                                               .time = QStringLiteral("5:00pm"),
                                               .impact = QStringLiteral("High")}};
    for (FixtureEvent &e : events)
        e.forecast = QStringLiteral("1.5%");
    return events;
}

template <typename T> T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

} // namespace

class TestCalendarWidget : public QObject
{
    Q_OBJECT

    TempProgramFolder *m_program = nullptr;
    Settings *m_settings = nullptr;
    CalendarWidget *m_calendar = nullptr;
    QString m_feedPath;

    QWidget *rows() const { return child<QWidget>(m_calendar, "PIC_SCROLL"); }
    EventList *list() const { return child<EventList>(m_calendar, "PIC_NEWS"); }
    QString text(const char *name) const { return child<QLabel>(m_calendar, name)->text(); }
    bool shown(const char *name) const { return child<QWidget>(m_calendar, name)->isVisible(); }

    // Starts the calendar on a week and waits until it is shown.
    void start(const QByteArray &xml)
    {
        m_feedPath = m_program->writeFile(QStringLiteral("week.xml"), xml);
        m_calendar->model()->session()->setAddressFunction(
            [path = m_feedPath](int) { return QUrl::fromLocalFile(path).toString(); });
        QSignalSpy loaded(m_calendar->model(), &CalendarModel::feedShown);
        m_calendar->resizeObjControl();
        m_calendar->calendarStart();
        m_calendar->changeTZ(14);
        QVERIFY(loaded.wait(5000));
    }

    QPoint rowPoint(int row) const { return QPoint(tw(3000), tw(list()->rowTopTwips(row) + 120)); }

    void clickRow(int row) { QTest::mouseClick(rows(), Qt::LeftButton, {}, rowPoint(row)); }

    // Through the window, as the pointer would: Qt itself finds the widget
    // under each click and tells a double-click from two clicks.
    void doubleClickRowOnScreen(int row)
    {
        QTest::mouseDClick(m_calendar->windowHandle(), Qt::LeftButton, {},
                           rows()->mapTo(m_calendar, rowPoint(row)));
    }
    QString copiedLine(int e) const
    {
        const EventTable &t = m_calendar->model()->table();
        return t.countries.at(e) + QStringLiteral("    ") + t.converted.at(e) + QStringLiteral("    ") +
               QString(t.titles.at(e)).replace(QStringLiteral("&&"), QStringLiteral("&"));
    }

private Q_SLOTS:
    void initTestCase() { initResources(); }

    void init()
    {
        Clock::setFixed(QDateTime(QDate(2025, 1, 5), QTime(12, 0), Qt::UTC));
        m_program = new TempProgramFolder;
        m_settings = new Settings(m_program->settingsPath());
        m_calendar = new CalendarWidget(*m_settings);
        m_calendar->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_calendar));
    }
    void cleanup()
    {
        delete m_calendar;
        delete m_settings;
        delete m_program;
        Clock::setFixed(QDateTime());
    }

    void startAndLoad()
    {
        QCOMPARE(m_calendar->objectName(), QStringLiteral("USER_CALENDAR"));
        QCOMPARE(m_calendar->size(), QSize(tw(7920), tw(8295)));
        QCOMPARE(text("CL_HIGH"), QStringLiteral("XX"));
        QCOMPARE(text("LBL_TIME"), QStringLiteral(" Calendar Weekly Events "));
        QCOMPARE(text("LBL_GMT"), QStringLiteral("Show Local GMT"));
        QVERIFY(shown("PIC_POP"));
        QCOMPARE(text("LBL_CAPTION"), QStringLiteral("Please wait populating events"));
        QCOMPARE(child<QWidget>(m_calendar, "PIC_POP")->geometry(), QRect(0, 0, tw(7920), tw(7680)));

        int raised = 0;
        connect(m_calendar, &CalendarWidget::feedTextArrived, this, [&raised](QString &text) {
            raised += text.contains(QStringLiteral("<weeklyevents>")) ? 1 : 100;
        });
        start(feedXml(week()));
        QCOMPARE(raised, 1);
        QVERIFY(!shown("PIC_POP"));
        QVERIFY(shown("PIC_NEWS"));
        QVERIFY(!shown("PIC_EVENTS"));
        QCOMPARE(child<QComboBox>(m_calendar, "CMB_NEWSTYPE")->currentText(), QStringLiteral("Forex News"));
        auto *zones = child<QComboBox>(m_calendar, "CMB_TIMEZONE");
        QCOMPARE(zones->count(), kZoneListEntries);
        const QStringList captions = m_calendar->model()->zones()->listCaptions();
        for (int i = 0; i < zones->count(); ++i)
            QCOMPARE(zones->itemText(i), captions.at(i));
        QCOMPARE(zones->currentIndex(), kZoneListFirstRow + 14);
        QCOMPARE(text("LBL_GMT"), localZoneText(3));
        QCOMPARE(text("LBL_SELECTED"), QStringLiteral(" Selected by Country : All Event"));
        QCOMPARE(
            text("LBL_TIME"),
            QStringLiteral(" Calendar Weekly Events  (GMT 0) Western Europe Time,London,Lisbon,Casablanca"));
        QCOMPARE(text("CL_HIGH"), QStringLiteral("2"));
        QCOMPARE(text("CL_MEDIUM"), QStringLiteral("1"));
        QCOMPARE(text("CL_LOW"), QStringLiteral("1"));
        QCOMPARE(text("CL_HOLIDAY"), QStringLiteral("1"));
        QCOMPARE(text("CL_NULL"), QStringLiteral("1"));
        QCOMPARE(child<StatusBar>(m_calendar, "CTLSTATUSBAR")->subCaption(),
                 QStringLiteral("  Processing feed data completed."));
    }

    // Pictures and coloured numbers say nothing to a screen reader: flags and
    // count boxes carry names that do, the counts included.
    void accessibleNames()
    {
        auto name = [this](const char *objectName) {
            QAccessibleInterface *iface =
                QAccessible::queryAccessibleInterface(child<QWidget>(m_calendar, objectName));
            return iface ? iface->text(QAccessible::Name) : QString();
        };
        QCOMPARE(name("CL_HIGH"), QStringLiteral("High impact: not counted yet"));
        start(feedXml(week()));
        QCOMPARE(name("FlagAUD"), QStringLiteral("AUD events"));
        QCOMPARE(name("FlagALL"), QStringLiteral("All events"));
        QCOMPARE(child<QWidget>(m_calendar, "FlagCHF")->accessibleDescription(),
                 QStringLiteral("Shows only the events of Switzerland"));
        QCOMPARE(name("CL_HIGH"), QStringLiteral("High impact: 2 events"));
        QCOMPARE(name("CL_HOLIDAY"), QStringLiteral("Bank holiday: 1 event"));
        QCOMPARE(name("PIC_SCROLL"), QStringLiteral("Events"));
    }

    // A count box toggles its impact's rows, so assistive technology sees a
    // check box, checked while the impact is shown, that it can toggle, and
    // hears when a click changes it.
    void legendBoxesAreCheckable()
    {
        start(feedXml(week()));
        auto *low = child<QLabel>(m_calendar, "CL_LOW");
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(low);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::CheckBox);
        QVERIFY(iface->state().checkable);
        QVERIFY(iface->state().checked);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Low impact: 1 event"));
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));

        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(m_calendar->model()->isImpactHidden(ImpactClass::Low));
        QCOMPARE(m_calendar->model()->rowCount(), 6);
        QVERIFY(!iface->state().checked);
        QVERIFY(QAccessible::queryAccessibleInterface(child<QLabel>(m_calendar, "CL_HIGH"))->state().checked);

        // Qt tells nothing until a screen reader's bridge switches the
        // platform's accessibility on; the test does what that bridge does.
        QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        g_stateChanges.clear();
        QAccessible::installUpdateHandler(recordStateChange);
        QTest::mouseClick(low, Qt::LeftButton);
        auto *high = child<QLabel>(m_calendar, "CL_HIGH");
        high->setFocus();
        QTest::keyClick(high, Qt::Key_Space);
        QAccessible::installUpdateHandler(nullptr);
        platform->setActive(false);
        QCOMPARE(g_stateChanges, QStringList({"CL_LOW", "CL_HIGH"}));
        QVERIFY(iface->state().checked);
        QVERIFY(!QAccessible::queryAccessibleInterface(high)->state().checked);
    }

    // Strips in their impact colours, dark rules between them; at 12:00 the
    // line at now lies over the rule between the 9:00 and the 13:00 event.
    void rowColours()
    {
        start(feedXml(week()));
        const QImage image = rows()->grab().toImage();
        const quint32 expected[] = {0xF52126, 0xFF8000, 0xFFFF80, 0xE0E0E0, 0xFFC0FF, 0xFFFFFF, 0xF52126};
        const int x = image.width() - 4; // right of every text
        for (int i = 0; i < 7; ++i) {
            const int top = tw(list()->rowTopTwips(i));
            QCOMPARE(image.pixel(x, top + 8) & 0xFFFFFF, expected[i]);
            const quint32 rule = i == 1 ? 0x0050E0u : 0x404040u;
            QCOMPARE(image.pixel(x, top + tw(255)) & 0xFFFFFF, rule); // the rule under the row
        }
        QCOMPARE(image.pixel(x, 0) & 0xFFFFFF, 0x404040u); // the band above row 0
        // Below the last row the panel's white shows.
        QCOMPARE(image.pixel(x, tw(list()->contentHeightTwips()) + 4) & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(m_calendar->model()->row(0).struck, true);
        QCOMPARE(m_calendar->model()->row(3).struck, false);
    }

    void flagsNarrowTheList()
    {
        start(feedXml(week()));
        QTest::mouseClick(child<QWidget>(m_calendar, "FlagUSD"), Qt::LeftButton);
        QCOMPARE(text("LBL_SELECTED"), QStringLiteral(" Selected by Country : United States of America"));
        QCOMPARE(m_calendar->model()->rowCount(), 4);
        QCOMPARE(text("CL_HIGH"), QStringLiteral("1"));
        QCOMPARE(text("CL_NULL"), QStringLiteral("1"));
        QCOMPARE(list()->scrollBar()->value(), 0);

        QTest::mouseClick(child<QWidget>(m_calendar, "FlagALL"), Qt::LeftButton);
        QCOMPARE(text("LBL_SELECTED"), QStringLiteral(" Selected by Country : All Event"));
        QCOMPARE(m_calendar->model()->rowCount(), 7);
        QCOMPARE(text("CL_HIGH"), QStringLiteral("2"));
    }

    // Ctrl+click adds a currency and takes it out again; a plain click
    // chooses one alone; ALL none. Chosen flags wear a dark and a light ring,
    // a screen reader hears them checked, and the choice outlives the window.
    void flagsChooseSeveral()
    {
        start(feedXml(week()));
        auto *usd = child<CurrencyFlag>(m_calendar, "FlagUSD");
        auto *eur = child<CurrencyFlag>(m_calendar, "FlagEUR");
        auto *gbp = child<CurrencyFlag>(m_calendar, "FlagGBP");
        const auto marked = [](QWidget *flag) {
            const QImage image = flag->grab().toImage();
            const int y = image.height() / 2;
            return (image.pixel(1, y) & 0xFFFFFF) == 0 && (image.pixel(2, y) & 0xFFFFFF) == 0xFFFFFF;
        };
        QVERIFY(!marked(usd));
        QTest::mouseClick(usd, Qt::LeftButton);
        QTest::mouseClick(eur, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(text("LBL_SELECTED"), QStringLiteral(" Selected by Country : EUR, USD"));
        QCOMPARE(m_calendar->model()->rowCount(), 5);
        QCOMPARE(text("CL_HIGH"), QStringLiteral("2"));
        QVERIFY(marked(usd));
        QVERIFY(marked(eur));
        QVERIFY(!marked(gbp));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(eur);
        QCOMPARE(iface->role(), QAccessible::CheckBox);
        QVERIFY(iface->state().checked);
        QVERIFY(!QAccessible::queryAccessibleInterface(gbp)->state().checked);

        QTest::mouseClick(usd, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(text("LBL_SELECTED"), QStringLiteral(" Selected by Country : European Union"));
        QVERIFY(!marked(usd));
        QTest::mouseClick(usd, Qt::LeftButton, Qt::ControlModifier);
        QTest::mouseClick(child<QWidget>(m_calendar, "FlagALL"), Qt::LeftButton);
        QVERIFY(!marked(usd));
        QVERIFY(!marked(eur));
        QCOMPARE(m_calendar->model()->rowCount(), 7);
        QTest::mouseClick(gbp, Qt::LeftButton, Qt::ControlModifier);
        QTest::mouseClick(usd, Qt::LeftButton, Qt::ControlModifier);
        QTest::mouseClick(gbp, Qt::LeftButton); // alone again
        QCOMPARE(m_calendar->model()->currencies(), QStringList({"GBP"}));
        QVERIFY(!marked(usd));
        QTest::mouseClick(usd, Qt::LeftButton, Qt::ControlModifier);

        delete m_calendar;
        m_calendar = new CalendarWidget(*m_settings);
        m_calendar->show();
        start(feedXml(week()));
        QCOMPARE(text("LBL_SELECTED"), QStringLiteral(" Selected by Country : GBP, USD"));
        QCOMPARE(m_calendar->model()->rowCount(), 5);
        QVERIFY(marked(child<QWidget>(m_calendar, "FlagGBP")));
        QVERIFY(marked(child<QWidget>(m_calendar, "FlagUSD")));
    }

    // The strip is one stop of the Tab order: the arrow keys move along it,
    // Space adds or removes, Enter chooses one alone; Tab leaves it and
    // comes back to the flag last stood on.
    void flagsByKeyboard()
    {
        start(feedXml(week()));
        m_calendar->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_calendar));
        auto *newsTypes = child<QWidget>(m_calendar, "CMB_NEWSTYPE");
        newsTypes->setFocus(Qt::TabFocusReason);
        QTest::keyClick(newsTypes, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(m_calendar, "FlagEUR"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(m_calendar, "FlagGBP"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(m_calendar, "FlagALL"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(m_calendar, "FlagUSD"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(m_calendar->model()->currencies(), QStringList({"GBP", "USD"}));
        QCOMPARE(m_calendar->model()->rowCount(), 5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_calendar->model()->currencies(), QStringList({"USD"}));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(m_calendar, "CHK_ALERT"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(m_calendar, "FlagUSD"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), newsTypes);
    }

    // Enter opens the highlighted row's details in every view; Space
    // chooses it as a click does.
    void enterOpensDetails()
    {
        start(feedXml(week()));
        QTest::mouseClick(child<QWidget>(m_calendar, "FlagUSD"), Qt::LeftButton);
        rows()->setFocus();
        QTest::keyClick(rows(), Qt::Key_Down);
        QTest::keyClick(rows(), Qt::Key_Down);
        QTest::keyClick(rows(), Qt::Key_Space);
        QVERIFY(shown("PIC_NEWS"));
        QCOMPARE(m_calendar->model()->currentEvent(), 4);
        QTest::keyClick(rows(), Qt::Key_Down);
        QTest::keyClick(rows(), Qt::Key_Return);
        QVERIFY(shown("PIC_EVENTS"));
        QCOMPARE(m_calendar->model()->currentEvent(), 5);
        QCOMPARE(child<QComboBox>(m_calendar, "CMB_FILTERCOUNTRY")->currentText(), QStringLiteral("Auction"));
    }

    // The legend says its boxes are switches, and the list's header says
    // how many rows they hide, only while they hide any.
    void impactFilterSaysWhatItDoes()
    {
        start(feedXml(week()));
        QVERIFY(shown("LBL_LEGENDHINT"));
        QCOMPARE(text("LBL_LEGENDHINT"), QStringLiteral("(click a box to hide or show its rows)"));
        QVERIFY(!shown("LBL_HIDDENROWS"));
        QTest::mouseClick(child<QWidget>(m_calendar, "CL_LOW"), Qt::LeftButton);
        QVERIFY(shown("LBL_HIDDENROWS"));
        QCOMPARE(text("LBL_HIDDENROWS").trimmed(), QStringLiteral("1 row hidden (Low)"));
        QTest::mouseClick(child<QWidget>(m_calendar, "CL_HIGH"), Qt::LeftButton);
        QCOMPARE(text("LBL_HIDDENROWS").trimmed(), QStringLiteral("3 rows hidden (High, Low)"));
        QTest::mouseClick(child<QWidget>(m_calendar, "FlagGBP"), Qt::LeftButton);
        QCOMPARE(text("LBL_HIDDENROWS").trimmed(), QStringLiteral("1 row hidden (High, Low)"));
        // Over the right end of the header, in its colours.
        auto *hidden = child<QLabel>(m_calendar, "LBL_HIDDENROWS");
        auto *header = child<QLabel>(m_calendar, "LBL_TIME");
        QVERIFY(header->geometry().contains(hidden->geometry()));
        QCOMPARE(hidden->palette().color(QPalette::Window), header->palette().color(QPalette::Window));
        m_calendar->model()->showEveryImpact();
        QVERIFY(!shown("LBL_HIDDENROWS"));
    }

    // A click chooses its row at once.
    void rowClickShowsDetails()
    {
        start(feedXml(week()));
        clickRow(2);
        QVERIFY(shown("PIC_EVENTS"));
        QVERIFY(!shown("PIC_NEWS"));
        QVERIFY(shown("CMB_NEWSINDEX"));
        QVERIFY(shown("CMB_DATE"));
        QVERIFY(!shown("CMB_FILTERCOUNTRY"));
        QCOMPARE(child<QComboBox>(m_calendar, "CMB_NEWSINDEX")->currentText(),
                 QStringLiteral("Retail Sales"));
        QCOMPARE(child<QComboBox>(m_calendar, "CMB_DATE")->currentIndex(), 2);
        const QString details = child<QPlainTextEdit>(m_calendar, "NEWS_DATA")->toPlainText();
        QVERIFY2(details.startsWith(
                     QStringLiteral("Retail Sales\nCountry : GBP\nOriginal Date/Time : 01-05-2025 1:00pm")),
                 qPrintable(details));

        // The pickers choose too, and keep each other in step.
        Q_EMIT child<QComboBox>(m_calendar, "CMB_NEWSINDEX")->activated(0);
        QCOMPARE(child<QComboBox>(m_calendar, "CMB_DATE")->currentIndex(), 0);
        QVERIFY(child<QPlainTextEdit>(m_calendar, "NEWS_DATA")
                    ->toPlainText()
                    .startsWith(QStringLiteral("S&P Global PMI\n")));
        QCOMPARE(child<QComboBox>(m_calendar, "CMB_NEWSINDEX")->currentText(),
                 QStringLiteral("S&P Global PMI"));

        QTest::mouseClick(child<QPushButton>(m_calendar, "CMD_CLOSEEVENT"), Qt::LeftButton);
        QVERIFY(shown("PIC_NEWS"));
        QVERIFY(!shown("PIC_EVENTS"));
        QCOMPARE(m_calendar->model()->currentEvent(), 0);

        // In a currency view the row's event becomes current and the list stays.
        QTest::mouseClick(child<QWidget>(m_calendar, "FlagUSD"), Qt::LeftButton);
        clickRow(2);
        QVERIFY(shown("PIC_NEWS"));
        QCOMPARE(m_calendar->model()->currentEvent(), 5);
        m_calendar->newsTypeShown(0);
        QVERIFY(shown("CMB_FILTERCOUNTRY"));
        QVERIFY(shown("CMB_FILDATE"));
        QVERIFY(!shown("CMB_NEWSINDEX"));
        QCOMPARE(child<QComboBox>(m_calendar, "CMB_FILTERCOUNTRY")->currentText(), QStringLiteral("Auction"));
        QCOMPARE(text("EVENT_COUNTER"), QStringLiteral("Events Title : 3/4"));
    }

    // Nothing fires after a click: a choice made right after it stands.
    void laterChoiceStands()
    {
        start(feedXml(week()));
        QTest::mouseClick(child<QWidget>(m_calendar, "FlagUSD"), Qt::LeftButton);
        clickRow(2);
        QVERIFY(shown("PIC_NEWS"));
        QCOMPARE(m_calendar->model()->currentEvent(), 5);
        m_calendar->newsTypeShown(0); // "Details Event's", at once
        QTest::qWait(QApplication::doubleClickInterval() + 150);
        QVERIFY(shown("PIC_EVENTS"));
        QCOMPARE(m_calendar->model()->currentEvent(), 5);
    }

    // A double-click copies the row's line; its first click has chosen the
    // row, which in the all-events view puts the details where the list
    // was: the second click still copies and does not reach them.
    void doubleClickCopies()
    {
        start(feedXml(week()));
        QApplication::clipboard()->setText(QStringLiteral("before"));
        doubleClickRowOnScreen(0);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("EUR    ") +
                                                        m_calendar->model()->table().converted.at(0) +
                                                        QStringLiteral("    S&P Global PMI"));
        QVERIFY(shown("PIC_EVENTS"));
        QCOMPARE(m_calendar->model()->currentEvent(), 0);
        QVERIFY(!child<QPlainTextEdit>(m_calendar, "NEWS_DATA")->textCursor().hasSelection());

        // A later click where the row was belongs to the details panel.
        QApplication::clipboard()->setText(QStringLiteral("after"));
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(m_calendar->windowHandle(), Qt::LeftButton, {},
                          rows()->mapTo(m_calendar, rowPoint(0)));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("after"));

        // In a currency view the list stays and copies the same way.
        m_calendar->newsTypeShown(1);
        QTest::mouseClick(child<QWidget>(m_calendar, "FlagUSD"), Qt::LeftButton);
        doubleClickRowOnScreen(1);
        QCOMPARE(QApplication::clipboard()->text(), copiedLine(4));
        QVERIFY(shown("PIC_NEWS"));
        QCOMPARE(m_calendar->model()->currentEvent(), 4);
    }

    // The next-event line waits, hidden, for a layout with room for it, and
    // follows the model as plain text; "Go to now" (N in the list, or the
    // menu's action) brings the list back with the next event highlighted.
    void nextEventAndGoToNow()
    {
        start(feedXml(week()));
        auto *line = child<QLabel>(m_calendar, "NEXT_EVENT");
        QCOMPARE(m_calendar->nextEventLine(), line);
        QVERIFY(line->isHidden());
        QCOMPARE(line->textFormat(), Qt::PlainText);
        QCOMPARE(line->text(), m_calendar->model()->nextEventLine());
        QVERIFY(line->text().contains(QStringLiteral("Next: GBP Retail Sales in 1 h (")));
        Clock::advance(60 * 1000);
        QVERIFY(line->text().contains(QStringLiteral("Next: GBP Retail Sales in 59 min (")));

        QAction *goToNow = m_calendar->goToNowAction();
        QCOMPARE(goToNow->objectName(), QStringLiteral("CMD_GOTONOW"));
        QCOMPARE(goToNow->shortcut(), QKeySequence(Qt::Key_N));
        rows()->setFocus();
        QTest::keyClick(rows(), Qt::Key_N);
        QCOMPARE(list()->highlightedRow(), 2);
        QTest::keyClick(rows(), Qt::Key_Home);
        QCOMPARE(list()->highlightedRow(), 0);
        QTest::keyClick(rows(), Qt::Key_Return);
        QVERIFY(shown("PIC_EVENTS"));
        goToNow->trigger();
        QVERIFY(shown("PIC_NEWS"));
        QVERIFY(rows()->hasFocus());
        QCOMPARE(list()->highlightedRow(), 2);
    }

    // Keys move a highlight; only Enter or Space chooses.
    void keys()
    {
        start(syntheticWeek(400));
        rows()->setFocus();
        QTest::keyClick(rows(), Qt::Key_Down);
        QTest::keyClick(rows(), Qt::Key_Down);
        QTest::keyClick(rows(), Qt::Key_Down);
        QCOMPARE(list()->highlightedRow(), 2);
        QVERIFY(shown("PIC_NEWS"));
        QTest::keyClick(rows(), Qt::Key_End);
        QCOMPARE(list()->highlightedRow(), 399);
        QCOMPARE(list()->scrollBar()->value(), list()->scrollBar()->maximum());
        QTest::keyClick(rows(), Qt::Key_PageUp);
        QVERIFY(list()->highlightedRow() < 399);
        QVERIFY(list()->highlightedRow() > 380);
        QTest::keyClick(rows(), Qt::Key_Home);
        QCOMPARE(list()->highlightedRow(), 0);
        QCOMPARE(list()->scrollBar()->value(), 0);
        QTest::keyClick(rows(), Qt::Key_Down);
        QTest::keyClick(rows(), Qt::Key_Return);
        QVERIFY(shown("PIC_EVENTS"));
        QCOMPARE(m_calendar->model()->currentEvent(), 1);
    }

    void zonePickIsAppliedAndSaved()
    {
        start(feedXml(week()));
        auto *zones = child<QComboBox>(m_calendar, "CMB_TIMEZONE");
        zones->setCurrentIndex(kZoneListFirstRow + 5);
        Q_EMIT zones->activated(kZoneListFirstRow + 5);
        QCOMPARE(text("LBL_TIME"),
                 QStringLiteral(" Calendar Weekly Events  (GMT -7) Mountain Time (US and Canada)"));
        QCOMPARE(Settings(m_program->settingsPath()).stored(Settings::Key::Gmt), QStringLiteral("5"));
        QCOMPARE(m_calendar->model()->row(0).StrEventsTimeDate, QStringLiteral("1/5/2025 1:30:00 AM"));
    }

    // A zone named by hand joins the end of the list and stays there when
    // another entry is picked.
    void zoneByHandJoinsTheList()
    {
        start(feedXml(week()));
        auto *zones = child<QComboBox>(m_calendar, "CMB_TIMEZONE");
        CalendarModel *model = m_calendar->model();
        QVERIFY(model->zones()->changeZone(QStringLiteral("America/Argentina/Buenos_Aires")));
        QCOMPARE(zones->count(), kZoneListEntries + 1);
        QCOMPARE(zones->currentIndex(), kZoneListEntries);
        QVERIFY2(zones->currentText().contains(QStringLiteral("Buenos Aires")),
                 qPrintable(zones->currentText()));
        QCOMPARE(zones->currentText(), model->zones()->listCaptions().last());
        model->zones()->changeRow(5);
        QCOMPARE(zones->count(), kZoneListEntries + 1);
        QCOMPARE(zones->currentIndex(), kZoneListFirstRow + 5);
        QCOMPARE(zones->itemText(kZoneListEntries), model->zones()->listCaptions().last());
    }

    // The heading over the fixed rows cannot be picked: the keys step over
    // it both ways, and the open list does not take it.
    void zoneHeadingIsSkipped()
    {
        start(feedXml(week()));
        auto *zones = child<QComboBox>(m_calendar, "CMB_TIMEZONE");
        CalendarModel *model = m_calendar->model();
        QCOMPARE(zones->itemText(kZoneListHeading), zoneListHeading());
        QCOMPARE(zones->model()->flags(zones->model()->index(kZoneListHeading, 0)), Qt::NoItemFlags);
        QVERIFY(model->zones()->changeZone(QStringLiteral("Pacific/Auckland")));
        QCOMPARE(zones->currentIndex(), kZoneListHeading - 1);
        zones->setFocus();
        QTest::keyClick(zones, Qt::Key_Down);
        QCOMPARE(zones->currentIndex(), kZoneListFirstRow);
        QCOMPARE(model->zones()->row(), 0);
        QCOMPARE(Settings(m_program->settingsPath()).stored(Settings::Key::Gmt), QStringLiteral("0"));
        QTest::keyClick(zones, Qt::Key_Up);
        QCOMPARE(zones->currentIndex(), kZoneListHeading - 1);
        QCOMPARE(model->zones()->zone().name(), QStringLiteral("Pacific/Auckland"));

        zones->showPopup();
        QAbstractItemView *view = zones->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex heading = view->model()->index(kZoneListHeading, 0);
        view->scrollTo(heading);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(heading).center());
        QCOMPARE(model->zones()->zone().name(), QStringLiteral("Pacific/Auckland"));
        zones->hidePopup();
        QCOMPARE(zones->currentIndex(), kZoneListHeading - 1);
    }

    // A trader in New York picks the city from the list: US CPI shows at
    // 8:30 in summer and in winter alike, and the header names the city.
    void newYorkAllYear_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("cpi");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("offsetNow");
        QTest::newRow("summer") << "ff-week-2025-06-08.xml"
                                << "6/11/2025 8:30:00 AM" << QDate(2025, 6, 11) << "GMT -4";
        QTest::newRow("winter") << "ff-week-2023-12-10.xml"
                                << "12/12/2023 8:30:00 AM" << QDate(2023, 12, 12) << "GMT -5";
    }
    void newYorkAllYear()
    {
        QFETCH(QString, file);
        QFETCH(QString, cpi);
        QFETCH(QDate, today);
        QFETCH(QString, offsetNow);
        Clock::setFixed(QDateTime(today, QTime(0, 0), Qt::UTC));
        start(readTestData(file));

        auto *zones = child<QComboBox>(m_calendar, "CMB_TIMEZONE");
        QVERIFY2(zones->itemText(0).contains(QStringLiteral(" now) This computer's time zone (")),
                 qPrintable(zones->itemText(0)));
        zones->showPopup();
        QAbstractItemView *view = zones->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex newYork = view->model()->index(1, 0);
        view->scrollTo(newYork);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(newYork).center());
        QTRY_VERIFY(!view->window()->isVisible());

        const QString caption =
            QStringLiteral("(") + offsetNow + QStringLiteral(" now) New York (local clock rules)");
        QCOMPARE(zones->currentText(), caption);
        QCOMPARE(text("LBL_TIME"), QStringLiteral(" Calendar Weekly Events  ") + caption);
        CalendarModel *model = m_calendar->model();
        int shown = 0;
        for (int i = 0; i < model->rowCount(); ++i) {
            const N_EVENTS row = model->row(i);
            if (row.StrEventsTitle == QLatin1String("CPI : Month Over Month") &&
                row.StrCountryName == QLatin1String("USD")) {
                QCOMPARE(row.StrEventsTimeDate, cpi);
                ++shown;
            }
        }
        QCOMPARE(shown, 1);
        QCOMPARE(Settings(m_program->settingsPath()).text(Settings::Key::Zone),
                 QStringLiteral("America/New_York"));
    }

    void localZoneReport()
    {
        MessageRecorder messages;
        start(feedXml(week()));
        QTest::mouseClick(child<QLabel>(m_calendar, "LBL_GMT"), Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).title, QStringLiteral("Time Zone Info"));
        QVERIFY(messages.shown.at(0).text.startsWith(QStringLiteral("Time Zone: ")));
        QVERIFY(messages.shown.at(0).text.endsWith(QStringLiteral("\r\n")));
    }

    // Ticking "Show Alert" checks at once, and every download checks again.
    void alerts()
    {
        MessageRecorder messages;
        start(feedXml(week()));
        QCOMPARE(messages.shown.size(), 0);
        auto *box = child<QCheckBox>(m_calendar, "CHK_ALERT");
        QCOMPARE(box->text(), QStringLiteral("Show Alert"));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.lastText().startsWith(QStringLiteral("Event Title : Retail Sales\r\n")));

        // Choosing a news type covers the calendar until its week is shown.
        QSignalSpy loaded(m_calendar->model(), &CalendarModel::feedShown);
        child<QComboBox>(m_calendar, "CMB_NEWSTYPE")->setCurrentIndex(1);
        QVERIFY(shown("PIC_POP"));
        QCOMPARE(m_calendar->model()->newsTypeCaption(), QStringLiteral("Energy News"));
        QVERIFY(loaded.wait(5000));
        QVERIFY(!shown("PIC_POP"));
        QCOMPARE(messages.shown.size(), 2);
    }

    // A download that waits for the feed's limit leaves the calendar usable:
    // no overlay, the news-type picker within reach, one line saying when
    // the download runs; going back to a type that loaded shows its copy,
    // and the copy stays while F5's download waits.
    void waitingForTheLimitLeavesCalendarUsable()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        const QStringList paths = {QStringLiteral("/ff.xml"), QStringLiteral("/ee.xml"),
                                   QStringLiteral("/mm.xml")};
        for (int type = 0; type < paths.size(); ++type)
            server.setResponse(paths.at(type), answer(200, "OK", feedXml(week().mid(type))));
        FeedCopies copies(m_program->folder() + QStringLiteral("/feeds"));
        RequestLimiter limiter;
        CalendarModel *model = m_calendar->model();
        model->session()->setCopies(&copies);
        model->session()->setLimiter(&limiter);
        model->session()->setAddressFunction(
            [&](int type) { return server.url(paths.value(type)).toString(); });
        auto *picker = child<QComboBox>(m_calendar, "CMB_NEWSTYPE");
        QSignalSpy loaded(model, &CalendarModel::feedShown);
        m_calendar->resizeObjControl();
        m_calendar->calendarStart();
        QVERIFY(loaded.wait(5000));
        Clock::advance(60 * 1000);
        picker->setCurrentIndex(1);
        QVERIFY(loaded.wait(5000));
        Clock::advance(60 * 1000);

        // The third type within five minutes waits for the host's slot.
        picker->setCurrentIndex(2);
        QVERIFY(!shown("PIC_POP"));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(list()->accessibleRowText(0), QStringLiteral("===== The download runs at 12:05 ====="));
        QCOMPARE(child<StatusBar>(m_calendar, "CTLSTATUSBAR")->subCaption(),
                 QStringLiteral("  The next download runs at 12:05 (the feed allows two in five minutes)"));
        // Nothing covers the picker: a click there reaches it.
        const QPoint onPicker = picker->mapTo(m_calendar, picker->rect().center());
        QCOMPARE(m_calendar->childAt(onPicker), picker);
        QVERIFY(picker->isEnabled());

        // Back to Forex News, by keys as a user would: its copy shows.
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Home);
        QCOMPARE(model->newsType(), 0);
        QVERIFY(!shown("PIC_POP"));
        QCOMPARE(model->rowCount(), 7);
        QVERIFY(list()->accessibleRowText(0).contains(QStringLiteral("S&P Global PMI")));

        // F5 waits for the slot too; the copy stays on screen meanwhile.
        model->session()->refreshNow();
        QVERIFY(!shown("PIC_POP"));
        QCOMPARE(model->rowCount(), 7);
        QCOMPARE(child<StatusBar>(m_calendar, "CTLSTATUSBAR")->subCaption(),
                 QStringLiteral("  The next download runs at 12:05 (the feed allows two in five minutes); "
                                "showing the copy of 05 Jan 2025 12:00"));
        // Too long for the bar: shortened at its end, the time in view.
        const QString onBar = child<QLabel>(m_calendar, "LBLSTATUSBAR")->text();
        QVERIFY2(onBar.startsWith(QStringLiteral(" The next download runs at 12:05 ")) &&
                     onBar.endsWith(QChar(0x2026)),
                 qPrintable(onBar));
        Clock::setFixed(QDateTime(QDate(2025, 1, 5), QTime(12, 5), Qt::UTC));
        QVERIFY(loaded.wait(5000));
        QCOMPARE(server.requestCount(paths.at(0)), 2);
        QCOMPARE(server.requestCount(paths.at(2)), 0);
        model->session()->setLimiter(nullptr);
        model->session()->setCopies(nullptr);
    }

    // The details are built the first time they are seen, also when they come
    // with their window without being shown themselves.
    void detailsShownWithTheirWindowAreBuilt()
    {
        CalendarModel model;
        QWidget window;
        auto *details = new DetailsPanel(&model, &window);
        QVERIFY(!details->findChild<QComboBox *>(QStringLiteral("CMB_NEWSINDEX")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(child<QComboBox>(details, "CMB_NEWSINDEX")->isVisible());
        QVERIFY(child<QPlainTextEdit>(details, "NEWS_DATA")->isVisible());
        QVERIFY(!child<QComboBox>(details, "CMB_FILTERCOUNTRY")->isVisible());
    }

    // "Show Alert" sits on the white band in white, not in the style's grey.
    void alertBoxIsWhite()
    {
        const QImage image = child<QCheckBox>(m_calendar, "CHK_ALERT")->grab().toImage();
        // The right end lies beyond the caption: only the background shows there.
        for (int y : {1, image.height() / 2, image.height() - 2})
            QCOMPARE(image.pixelColor(image.width() - 2, y), QColor(Qt::white));
    }

    // A date that cannot be read shows the feed's text marked as not
    // converted, in the pickers and the export as in the rows.
    void unreadableDateShownAsNotConverted()
    {
        DesktopRecorder desktop;
        QList<FixtureEvent> events = week();
        events[1].date = QStringLiteral("13-45-2025");
        start(feedXml(events));
        const QString marked = QStringLiteral("13-45-2025 9:00am (GMT, not converted)");
        m_calendar->newsTypeShown(CalendarModel::DetailsPanel);
        QCOMPARE(child<QComboBox>(m_calendar, "CMB_DATE")->itemText(1), marked);
        QTest::mouseClick(child<QWidget>(m_calendar, "FlagUSD"), Qt::LeftButton);
        QCOMPARE(child<QComboBox>(m_calendar, "CMB_FILDATE")->itemText(0), marked);
        m_calendar->exportTextEvents();
        const QByteArray file =
            m_program->readFile(QStringLiteral("Calendar/05-01-2025-United States of America.txt"));
        QVERIFY2(file.contains(QByteArray("\r\n" + marked.toLatin1() + "\t\tUSD\t\t")), file.constData());
    }

    // The export writes the rows as shown and hands the file to the desktop.
    void exportShownRows()
    {
        DesktopRecorder desktop;
        start(feedXml(week()));
        QTest::mouseClick(child<QWidget>(m_calendar, "FlagUSD"), Qt::LeftButton);
        m_calendar->exportTextEvents();
        const QString name = QStringLiteral("05-01-2025-United States of America.txt");
        QCOMPARE(desktop.opened.size(), 1);
        QVERIFY2(desktop.opened.at(0).toLocalFile().endsWith(QStringLiteral("/Calendar/") + name),
                 qPrintable(desktop.opened.at(0).toString()));
        const QList<QByteArray> lines = m_program->readFile(QStringLiteral("Calendar/") + name).split('\n');
        QCOMPARE(lines.size(), 4 + 4 + 1); // header, four rows, the end after the last CR LF
        QVERIFY(lines.at(0).startsWith("Tidemark Events Version 1.0.634 : Forex News"));
        QVERIFY(lines.at(4).endsWith("\t\tUSD\t\tMedium\t\tCPI : Month Over Month\r"));
    }

    // The legend's boxes hide and show their impacts, by mouse and keyboard:
    // a hidden box is drawn dimmed, the counts stay those of the week, and
    // both exports write the rows shown. The choice outlives the window.
    void legendHidesImpacts()
    {
        DesktopRecorder desktop;
        start(feedXml(week()));
        auto *low = child<QLabel>(m_calendar, "CL_LOW");
        const auto fill = [](QWidget *box) { return box->grab().toImage().pixel(2, 2) & 0xFFFFFF; };
        QCOMPARE(fill(low), 0xFFFF80u);

        QTest::mouseClick(low, Qt::LeftButton);
        QCOMPARE(m_calendar->model()->rowCount(), 6);
        QVERIFY(fill(low) != 0xFFFF80u);
        QVERIFY(qGray(fill(low)) > qGray(0xFFFF80)); // paler, not another colour of the list
        QCOMPARE(text("CL_LOW"), QStringLiteral("1"));
        QCOMPARE(text("CL_HIGH"), QStringLiteral("2"));

        auto *high = child<QLabel>(m_calendar, "CL_HIGH");
        high->setFocus();
        QTest::keyClick(high, Qt::Key_Space);
        QStringList titles;
        for (int i = 0; i < m_calendar->model()->rowCount(); ++i)
            titles << m_calendar->model()->row(i).StrEventsTitle;
        QCOMPARE(titles, QStringList({"CPI : Month Over Month", "Bank Holiday", "Speech", "Auction"}));
        QCOMPARE(text("CL_HIGH"), QStringLiteral("2"));
        QCOMPARE(Settings(m_program->settingsPath()).list(Settings::Key::HiddenImpacts),
                 QStringList({"High", "Low"}));

        m_calendar->exportTextEvents();
        const QList<QByteArray> lines =
            m_program->readFile(QStringLiteral("Calendar/05-01-2025-All Event.txt")).split('\n');
        QCOMPARE(lines.size(), 4 + 4 + 1);

        const QString path = m_program->folder() + QStringLiteral("/shown.ics");
        SaveDialogs::setHandler([path](const SaveRequest &) { return path; });
        m_calendar->exportCalendarFile();
        SaveDialogs::setHandler({});
        const CalendarReading reading = readCalendarWithPython(path);
        QVERIFY2(reading.ok, qPrintable(reading.error));
        QStringList summaries;
        for (const QJsonValue &event : reading.calendar[QStringLiteral("events")].toArray())
            summaries << event[QStringLiteral("summary")].toString();
        QCOMPARE(summaries, QStringList({"USD: CPI : Month Over Month", "JPY: Bank Holiday", "USD: Speech",
                                         "USD: Auction"}));
        QCOMPARE(child<StatusBar>(m_calendar, "CTLSTATUSBAR")->subCaption(),
                 QStringLiteral("  4 events saved to ") + QDir::toNativeSeparators(path));

        delete m_calendar;
        m_calendar = new CalendarWidget(*m_settings);
        m_calendar->show();
        start(feedXml(week()));
        QCOMPARE(m_calendar->model()->rowCount(), 4);
        QVERIFY(fill(child<QLabel>(m_calendar, "CL_LOW")) != 0xFFFF80u);
    }
};

QTEST_MAIN(TestCalendarWidget)
#include "tst_calendarwidget.moc"
