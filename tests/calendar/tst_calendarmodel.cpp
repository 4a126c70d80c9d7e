// The calendar model without widgets: the view rebuild after a download, the
// currency filter and counts, the current event and its details, the zone.
#include "calendar/calendarmodel.h"
#include "calendar/eventdetails.h"
#include "calendar/feed/feedparser.h"
#include "calendar/textexport.h"
#include "calendar/time/zonetable.h"
#include "calendarfixture.h"
#include "platform/clock.h"
#include "platform/programpaths.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "support/tempprogram.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// What the file says about itself, read without the program's parser.
QStringList countriesInFile(const QByteArray &xml)
{
    // Collects, in file order, the text of each country element found in the raw bytes.
    QStringList countries;
    // The pattern only matches element text with no '<' in it, so a country written as CDATA is
    // skipped, and an empty element yields an empty string. Being static, it is compiled once and
    // reused by every call.
    static const QRegularExpression re(QStringLiteral("<country>([^<]*)</country>"));
    // Latin-1 maps each byte to one character, so the byte offsets and characters stay one to one
    // for the ASCII tags matched here.
    for (auto it = re.globalMatch(QString::fromLatin1(xml)); it.hasNext();)
        countries << it.next().captured(1);
    return countries;
}

// Returns the positions whose country begins with code. The prefix match is case-sensitive, so
// "USDX" counts under "USD" and "usd" does not. This mirrors the currency counts that
// realWeekRebuild checks.
QList<int> indicesOf(const QStringList &countries, const QString &code)
{
    QList<int> indices;
    // Every entry is visited, so the result is ascending and empty when nothing matches.
    for (int e = 0; e < countries.size(); ++e) {
        if (countries.at(e).startsWith(code))
            indices << e;
    }
    return indices;
}

// Builds the identity row map 0 to n-1, which is what the all-events view with nothing hidden is
// expected to hold. A zero or negative n gives an empty list.
QList<int> allRows(int n)
{
    QList<int> rows;
    for (int e = 0; e < n; ++e)
        rows << e;
    return rows;
}

} // namespace

// Each private slot is a test that Qt Test runs in declaration order. Most build their own
// CalendarModel and hand it a feed through deliverFeed, so the tests share no model state. Where
// settings matter, a TempProgramFolder gives each test its own settings file.
class TestCalendarModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls cleanup after every test function. Handing Clock a null QDateTime here keeps
    // the fixed times set by rowsAndStrikes, namedZoneAcrossTheChange and restoreZone from
    // reaching the tests that follow.
    void cleanup() { Clock::setFixed(QDateTime()); }

    // After a download: every currency counted, all events shown, the
    // current event the first of the last currency (in AUD ... USD order)
    // that has any.
    void realWeekRebuild()
    {
        // An empty result means the fixture file could not be read, and the check below stops the
        // test there instead of comparing against nothing.
        const QByteArray xml = readTestData(QStringLiteral("ff-week-2024-08-18.xml"));
        QVERIFY(!xml.isEmpty());
        const QStringList countries = countriesInFile(xml);
        // The expected counts are derived from the file itself, through countriesInFile and raw
        // byte counts, so the model's parser is checked against an independent reading.
        QCOMPARE(countries.size(), 66);

        CalendarModel model;
        QSignalSpy shown(&model, &CalendarModel::allEventsShown);
        deliverFeed(model, xml);

        // Equal lists, not just equal sizes, show that the table keeps the feed's entries in file
        // order.
        QCOMPARE(model.table().count(), 66);
        QCOMPARE(model.table().countries, countries);
        QCOMPARE(model.filterMode(), int(CalendarModel::AllEventsView));
        // With every event shown, view row i is table index i.
        QCOMPARE(model.rowMap(), allRows(66));
        QCOMPARE(model.rowCount(), 66);
        QCOMPARE(model.selectedCountry(), QStringLiteral("All Event"));
        QCOMPARE(model.selectedCaption(), QStringLiteral(" Selected by Country : All Event"));
        QCOMPARE(model.impactCountryCaption(), QStringLiteral(" Total impact for this week : All Event"));
        QCOMPARE(model.pickerView(), int(CalendarModel::AllEventsView));
        QVERIFY(!model.isWaiting());
        // allEventsShown fires once for the download. impactFilter shows that choosing ALL again
        // fires it once more, while changing the impact filter does not.
        QCOMPARE(shown.count(), 1); // the alert check runs once per download

        // Each of the kCurrencyCount entries of CurrencyTable is counted by prefix, so a country
        // such as "USDX" would add to the USD counter.
        for (int c = 0; c < kCurrencyCount; ++c) {
            const QString code = QLatin1String(CurrencyTable[c].code);
            QCOMPARE(model.currencyCount()[c], int(indicesOf(countries, code).size()));
        }
        // value(0, -1) yields -1 rather than reading past an empty list, so a file without USD
        // fails on the next check instead of crashing.
        const int firstUsd = indicesOf(countries, QStringLiteral("USD")).value(0, -1);
        QVERIFY(firstUsd >= 0);
        QCOMPARE(model.currentEvent(), firstUsd);
        // The counter is 1-based: if the first USD event were table index 7, the caption would
        // read "Events Title : 8/66".
        QCOMPARE(model.counterCaption(), QStringLiteral("Events Title : %1/66").arg(firstUsd + 1));
        // The details text opens with the trimmed title of the current event.
        QVERIFY(model.details().startsWith(model.table().titles.at(firstUsd).trimmed()));

        const ImpactCounts counts = model.impactCounts();
        QVERIFY(counts.counted);
        // Each count is the number of exact CDATA impact texts in the raw bytes. Any other
        // spelling falls to unknown, which is why the five fields together must reach 66.
        QCOMPARE(counts.high, int(xml.count("<impact><![CDATA[High]]></impact>")));
        QCOMPARE(counts.medium, int(xml.count("<impact><![CDATA[Medium]]></impact>")));
        QCOMPARE(counts.low, int(xml.count("<impact><![CDATA[Low]]></impact>")));
        QCOMPARE(counts.holiday, int(xml.count("<impact><![CDATA[Holiday]]></impact>")));
        QCOMPARE(counts.high + counts.medium + counts.low + counts.holiday + counts.unknown, 66);
    }

    // The first three letters, exact case; other codes only in the all-events view.
    void currencyFilter()
    {
        CalendarModel model;
        // The fixture's default impact counts as High here: A, B, D and E carry none, and the
        // all-events view below counts four High.
        deliverFeed(model,
                    feedXml({FixtureEvent{.title = QStringLiteral("A"), .country = QStringLiteral("USD")},
                             FixtureEvent{.title = QStringLiteral("B"), .country = QStringLiteral("usd")},
                             FixtureEvent{.title = QStringLiteral("C"),
                                          .country = QStringLiteral("USDX"),
                                          .impact = QStringLiteral("Low")},
                             FixtureEvent{.title = QStringLiteral("D"), .country = QStringLiteral("ALL")},
                             FixtureEvent{.title = QStringLiteral("E"), .country = QStringLiteral("EUR")},
                             FixtureEvent{.title = QStringLiteral("F"),
                                          .country = QStringLiteral("USD"),
                                          .impact = QStringLiteral("Medium")}}));
        // USD counts three: A, C through the "USDX" prefix, and F. Lower-case "usd" is not
        // counted.
        QCOMPARE(model.currencyCount()[currencyIndex(QStringLiteral("USD"))], 3);
        QCOMPARE(model.currencyCount()[currencyIndex(QStringLiteral("EUR"))], 1);

        // The second round shows that returning from ALL to the same currency gives exactly the
        // first round's view, with the current event reset to the first row.
        for (int round = 0; round < 2; ++round) {
            model.flagClicked(QStringLiteral("USD"));
            QCOMPARE(model.filterMode(), int(CalendarModel::CurrencyView));
            // The row map turns view positions into table indices: view row 1 is table entry 2,
            // "C".
            QCOMPARE(model.rowMap(), QList<int>({0, 2, 5}));
            QCOMPARE(model.filteredTitles(), QStringList({"A", "C", "F"}));
            QCOMPARE(model.filteredImpacts(), QStringList({"High", "Low", "Medium"}));
            QCOMPARE(model.filteredDates().size(), 3);
            // The filtered date picker holds the table's converted times, taken through the row
            // map.
            QCOMPARE(model.filteredDates().at(1), model.table().converted.at(2));
            QCOMPARE(model.row(1).StrEventsTitle, QStringLiteral("C"));
            QCOMPARE(model.row(1).StrCountryName, QStringLiteral("USDX"));
            // Choosing a currency makes the first event of its view current, and filteredPosition
            // is that event's place in the view.
            QCOMPARE(model.currentEvent(), 0);
            QCOMPARE(model.filteredPosition(), 0);
            QCOMPARE(model.counterCaption(), QStringLiteral("Events Title : 1/3"));
            QCOMPARE(model.selectedCountry(), QStringLiteral("United States of America"));
            QCOMPARE(model.selectedCaption(),
                     QStringLiteral(" Selected by Country : United States of America"));
            QCOMPARE(model.impactCountryCaption(),
                     QStringLiteral(" Total impact for this week : United States of America"));
            QCOMPARE(model.pickerView(), int(CalendarModel::CurrencyView));
            const ImpactCounts counts = model.impactCounts();
            // These counts cover only the USD view: A is High, C is Low and F is Medium.
            QCOMPARE(counts.high, 1);
            QCOMPARE(counts.medium, 1);
            QCOMPARE(counts.low, 1);

            model.flagClicked(QStringLiteral("ALL"));
            QCOMPARE(model.filterMode(), int(CalendarModel::AllEventsView));
            QCOMPARE(model.rowMap(), allRows(6));
            // An event whose country is the literal code "ALL" appears only in this view.
            QCOMPARE(model.row(3).StrCountryName, QStringLiteral("ALL"));
            // High counts four here: A, B, D and E, all on the default impact.
            QCOMPARE(model.impactCounts().high, 4);
            QCOMPARE(model.pickerView(), int(CalendarModel::AllEventsView));
            QCOMPARE(model.selectedCountry(), QStringLiteral("All Event"));
            // In the first round, event 0 was already current from the USD view, and switching to
            // ALL leaves it as it was.
            QCOMPARE(model.currentEvent(), 0); // the all-events view keeps the current event
        }

        // A currency without events: an empty list, zero counts, the current event kept.
        model.selectEventByTitle(4);
        // E (table index 4) is current before JPY is chosen. With no JPY events the view is empty,
        // the current event stays 4, and filteredPosition is -1 because event 4 has no place in
        // the view.
        model.flagClicked(QStringLiteral("JPY"));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.currencyCount()[currencyIndex(QStringLiteral("JPY"))], 0);
        QCOMPARE(model.impactCounts().high, 0);
        QCOMPARE(model.currentEvent(), 4);
        QCOMPARE(model.filteredPosition(), -1);
    }

    // Several currencies at once: Ctrl+click adds and removes, a plain click
    // chooses one alone, ALL clears. The list, the pickers, the counts, the
    // headers and the export's name follow the set; the impact filter hides
    // rows within it and the header counts them.
    void currencySet()
    {
        CalendarModel model;
        // USD holds A and E, EUR holds B and D, and GBP holds C.
        deliverFeed(model,
                    feedXml({FixtureEvent{.title = QStringLiteral("A"), .country = QStringLiteral("USD")},
                             FixtureEvent{.title = QStringLiteral("B"),
                                          .country = QStringLiteral("EUR"),
                                          .impact = QStringLiteral("Low")},
                             FixtureEvent{.title = QStringLiteral("C"), .country = QStringLiteral("GBP")},
                             FixtureEvent{.title = QStringLiteral("D"),
                                          .country = QStringLiteral("EUR"),
                                          .impact = QStringLiteral("Medium")},
                             FixtureEvent{.title = QStringLiteral("E"),
                                          .country = QStringLiteral("USD"),
                                          .impact = QStringLiteral("Low")}}));
        // The spy is created after the download, so it counts only the set changes made below.
        QSignalSpy changed(&model, &CalendarModel::currenciesChanged);
        model.toggleCurrency(QStringLiteral("USD"));
        model.toggleCurrency(QStringLiteral("EUR"));
        // Each toggle that changes the set emits one currenciesChanged.
        QCOMPARE(changed.count(), 2);
        // The set is kept sorted by code whatever order the toggles came in, so USD added first
        // still lists after EUR.
        QCOMPARE(model.currencies(), QStringList({"EUR", "USD"}));
        QCOMPARE(model.filterMode(), int(CalendarModel::CurrencyView));
        // The view unites both currencies in table order: A(0), B(1), D(3) and E(4).
        QCOMPARE(model.rowMap(), QList<int>({0, 1, 3, 4}));
        QCOMPARE(model.filteredTitles(), QStringList({"A", "B", "D", "E"}));
        QCOMPARE(model.currentEvent(), 0);
        QCOMPARE(model.counterCaption(), QStringLiteral("Events Title : 1/4"));
        QCOMPARE(model.pickerView(), int(CalendarModel::CurrencyView));
        // Counts follow the set: A is High, D is Medium, and B and E are Low.
        QCOMPARE(model.impactCounts().high, 1);
        QCOMPARE(model.impactCounts().medium, 1);
        QCOMPARE(model.impactCounts().low, 2);
        QCOMPARE(model.selectedCaption(), QStringLiteral(" Selected by Country : EUR, USD"));
        QCOMPARE(model.impactCountryCaption(), QStringLiteral(" Total impact for this week : EUR, USD"));
        // The export name is the day-month-year date followed by the set's codes joined with
        // hyphens.
        QCOMPARE(exportFileName(QDate(2026, 3, 5), model.selectedCountry()),
                 QStringLiteral("05-03-2026-EUR-USD.txt"));
        // With no impact hidden, the caption is an empty string, not a zero count.
        QCOMPARE(model.hiddenRowsCaption(), QString());

        // Hiding Low drops B and E from the view, leaving A(0) and D(3).
        model.toggleImpact(ImpactClass::Low);
        QCOMPARE(model.rowMap(), QList<int>({0, 3}));
        // The impact counts ignore the impact filter: Low still counts B and E.
        QCOMPARE(model.impactCounts().low, 2); // the counts still see every event
        QCOMPARE(model.hiddenRowsCaption(), QStringLiteral("2 rows hidden (Low)"));
        model.toggleImpact(ImpactClass::Medium);
        // Hiding Medium too takes out D, so three rows are hidden. The caption names Medium before
        // Low, although Low was hidden first.
        QCOMPARE(model.hiddenRowsCaption(), QStringLiteral("3 rows hidden (Medium, Low)"));
        model.flagClicked(QStringLiteral("ALL"));
        // In the all-events view the same two impacts hide B, D and E, which is again three rows.
        // C (GBP) stays because it is High.
        QCOMPARE(model.hiddenRowsCaption(), QStringLiteral("3 rows hidden (Medium, Low)"));
        QCOMPARE(model.currencies(), QStringList());
        QCOMPARE(model.selectedCaption(), QStringLiteral(" Selected by Country : All Event"));
        model.showEveryImpact();
        // showEveryImpact clears the whole hidden set in one call.
        QCOMPARE(model.hiddenImpacts(), ImpactSet(0));
        QCOMPARE(model.hiddenRowsCaption(), QString());
        QCOMPARE(model.rowMap(), allRows(5));

        // A plain click chooses one alone, with its country's name; taking
        // the last one out shows every event; a code outside the nine is none.
        model.addCurrency(QStringLiteral("GBP"));
        // addCurrency only adds, and the set stays sorted, so GBP lists after EUR.
        model.addCurrency(QStringLiteral("EUR"));
        // XYZ is not one of the nine codes, so it leaves the set unchanged.
        model.addCurrency(QStringLiteral("XYZ"));
        QCOMPARE(model.currencies(), QStringList({"EUR", "GBP"}));
        // A plain flag click replaces the whole set with that one code.
        model.flagClicked(QStringLiteral("USD"));
        QCOMPARE(model.currencies(), QStringList({"USD"}));
        QCOMPARE(model.selectedCaption(), QStringLiteral(" Selected by Country : United States of America"));
        QCOMPARE(model.selectedCountry(), QStringLiteral("United States of America"));
        // The toggle does add JPY to the set. It has no events this week, so the row map still
        // holds only USD's A(0) and E(4).
        model.toggleCurrency(QStringLiteral("JPY")); // none this week: adds nothing to the list
        QCOMPARE(model.rowMap(), QList<int>({0, 4}));
        model.toggleCurrency(QStringLiteral("USD"));
        // Removing USD leaves JPY alone, which empties the view and its counts.
        QCOMPARE(model.currencies(), QStringList({"JPY"}));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.impactCounts().high, 0);
        model.toggleCurrency(QStringLiteral("JPY"));
        // Emptying the set returns to the all-events view rather than leaving an empty currency
        // view.
        QCOMPARE(model.filterMode(), int(CalendarModel::AllEventsView));
        QCOMPARE(model.rowMap(), allRows(5));
        QCOMPARE(model.selectedCountry(), QStringLiteral("All Event"));

        // The set outlives a download.
        model.setCurrencies({QStringLiteral("USD"), QStringLiteral("GBP")});
        // The new week has no USD event, yet the set GBP and USD set just before is kept across
        // the download.
        deliverFeed(model,
                    feedXml({FixtureEvent{.title = QStringLiteral("F"), .country = QStringLiteral("GBP")},
                             FixtureEvent{.title = QStringLiteral("G"), .country = QStringLiteral("CAD")}}));
        QCOMPARE(model.currencies(), QStringList({"GBP", "USD"}));
        QCOMPARE(model.filteredTitles(), QStringList({"F"}));
        QCOMPARE(model.selectedCaption(), QStringLiteral(" Selected by Country : GBP, USD"));
        // Currency counters cover the whole week, so CAD counts one although it is not in the set.
        QCOMPARE(model.currencyCount()[currencyIndex(QStringLiteral("CAD"))], 1);
    }

    // The set and the hidden impacts are kept in our section (comma lists,
    // empty for none) and read at the next start.
    void currencySetSaved()
    {
        // Each TempProgramFolder gives this test its own settings file.
        TempProgramFolder program;
        {
            Settings settings(program.settingsPath());
            CalendarModel model(settings);
            model.toggleCurrency(QStringLiteral("USD"));
            model.toggleCurrency(QStringLiteral("EUR"));
            // A fresh Settings reading the same path shows that each toggle was written to the
            // file at once, not when the model goes away.
            QCOMPARE(Settings(program.settingsPath()).list(Settings::Key::Currencies),
                     QStringList({"EUR", "USD"}));
        }
        // The inner block has ended, so the first model and its settings are gone before the file
        // is replaced by hand. The new line mixes case, spaces, a code outside the nine and a
        // trailing empty item.
        program.writeFile(QStringLiteral("tidemark-events.ini"),
                          "[Tidemark]\r\nCURRENCIES=usd, JPY,XXX,\r\n");
        Settings settings(program.settingsPath());
        CalendarModel model(settings);
        QSignalSpy changed(&model, &CalendarModel::currenciesChanged);
        model.loadCurrencies();
        // Loading upper-cases and trims each item, drops XXX and the empty item, and sorts the
        // rest: "usd, JPY,XXX," becomes JPY and USD.
        QCOMPARE(model.currencies(), QStringList({"JPY", "USD"}));
        // The whole load is announced with a single currenciesChanged.
        QCOMPARE(changed.count(), 1);
        model.flagClicked(QStringLiteral("ALL"));
        // Clearing the set with ALL stores an empty value under the key.
        QCOMPARE(Settings(program.settingsPath()).stored(Settings::Key::Currencies), QString());

        program.makeUnwritable();
        Settings unwritable(ProgramPaths::settingsPath());
        CalendarModel unsaved(unwritable);
        // The toggle still takes effect in memory. Only the write fails, and the status text
        // reports it.
        unsaved.toggleCurrency(QStringLiteral("CAD"));
        QCOMPARE(unsaved.currencies(), QStringList({"CAD"}));
        QVERIFY2(unsaved.status().startsWith(QStringLiteral("Currency choice not saved: ")),
                 qPrintable(unsaved.status()));
    }

    // Unknown events are counted; other spellings of an impact are coloured
    // but not counted.
    void impactCounts()
    {
        QList<FixtureEvent> events;
        // Eleven events: three exact "High", two other spellings of it, four empty impacts, one
        // Holiday and one Low.
        for (const char *impact : {"High", "High", "High", "high", "HIGH", "", "", "", "", "Holiday", "Low"})
            events << FixtureEvent{.title = QStringLiteral("T"),
                                   .country = QStringLiteral("GBP"),
                                   .impact = QLatin1String(impact)};
        CalendarModel model;
        // Before any download, counted is false.
        QCOMPARE(model.impactCounts().counted, false); // the boxes read "XX"
        deliverFeed(model, feedXml(events));
        ImpactCounts counts = model.impactCounts();
        // Only the exact spelling "High" is counted, so "high" and "HIGH" add nothing to any
        // count.
        QCOMPARE(counts.high, 3);
        // The four empty impacts are what unknown counts.
        QCOMPARE(counts.unknown, 4);
        QCOMPARE(counts.holiday, 1);
        QCOMPARE(counts.low, 1);
        QCOMPARE(counts.medium, 0);
        // Row 3, impact "high", still gets 0xF52126, the value impactColours gives "High",
        // although it is not counted.
        QCOMPARE(model.row(3).BackColor, 0xF52126u);
        // Row 5 has an empty impact and gets 0xFFC0FF, the value impactColours gives "Unknown",
        // although impactColour("") alone gives 0xFFFFFF.
        QCOMPARE(model.row(5).BackColor, 0xFFC0FFu);

        model.flagClicked(QStringLiteral("USD"));
        counts = model.impactCounts();
        // The week has no USD events, so every count in that view is zero.
        QCOMPARE(counts.high + counts.unknown + counts.holiday + counts.low, 0);
    }

    // Colour matching depends on spelling. "HIGH" matches but "hIGH" and "High " do not, and
    // lower-case "medium" and "holiday" match while "unknown" does not. Anything unmatched gets
    // 0xFFFFFF.
    void impactColours_data()
    {
        QTest::addColumn<QString>("impact");
        QTest::addColumn<quint32>("colour");
        QTest::newRow("High") << "High" << 0xF52126u;
        QTest::newRow("HIGH") << "HIGH" << 0xF52126u;
        QTest::newRow("trailing blank") << "High " << 0xFFFFFFu;
        QTest::newRow("hIGH") << "hIGH" << 0xFFFFFFu;
        QTest::newRow("medium") << "medium" << 0xFF8000u;
        QTest::newRow("Low") << "Low" << 0xFFFF80u;
        QTest::newRow("holiday") << "holiday" << 0xE0E0E0u;
        QTest::newRow("Unknown") << "Unknown" << 0xFFC0FFu;
        QTest::newRow("unknown") << "unknown" << 0xFFFFFFu;
        QTest::newRow("empty") << "" << 0xFFFFFFu;
    }
    void impactColours()
    {
        QFETCH(QString, impact);
        QFETCH(quint32, colour);
        // The colour is compared as a plain 24-bit value.
        QCOMPARE(impactColour(impact), colour);
    }

    // Choosing by title, by date or by a row moves every column to one event.
    void selectionKeepsColumnsInStep()
    {
        CalendarModel model;
        QList<FixtureEvent> events;
        // Eight events alternate NZD (even indices) and CAD (odd), with times 1:15am to 8:15am, so
        // titles and times both show the index.
        for (int i = 0; i < 8; ++i)
            events << FixtureEvent{.title = QStringLiteral("Title %1").arg(i),
                                   .country = i % 2 ? QStringLiteral("CAD") : QStringLiteral("NZD"),
                                   .time = QStringLiteral("%1:15am").arg(i + 1),
                                   .impact = QStringLiteral("Low")};
        deliverFeed(model, feedXml(events));
        // The spy starts after the download, so it counts only the choices below.
        QSignalSpy current(&model, &CalendarModel::currentEventChanged);

        // The title picker's index is a table index.
        model.selectEventByTitle(4);
        QCOMPARE(model.currentEvent(), 4);
        QCOMPARE(current.count(), 1); // one notification for one choice
        // Details open with the title, then a CRLF, then the country line.
        QVERIFY(model.details().startsWith(QStringLiteral("Title 4\r\nCountry : NZD")));
        QVERIFY(
            model.details().contains(QStringLiteral("Convert Date/Time : ") + model.table().converted.at(4)));

        const QString counterBefore = model.counterCaption();
        // The date picker's index is also a table index.
        model.selectEventByDate(6);
        QCOMPARE(model.currentEvent(), 6);
        QVERIFY(model.details().startsWith(QStringLiteral("Title 6\r\n")));
        // Choosing by title or date does not update the counter caption.
        QCOMPARE(model.counterCaption(), counterBefore); // the title and date pickers leave the counter

        // A country view: positions are the view's, the event the row's.
        model.flagClicked(QStringLiteral("CAD"));
        // The CAD view holds the odd indices.
        QCOMPARE(model.rowMap(), QList<int>({1, 3, 5, 7}));
        // selectEventByRow takes a view position: position 1 is table index 3, and the counter
        // shows 2 of 4.
        model.selectEventByRow(1);
        QCOMPARE(model.currentEvent(), 3);
        QCOMPARE(model.filteredPosition(), 1);
        QCOMPARE(model.counterCaption(), QStringLiteral("Events Title : 2/4"));
        QVERIFY(model.details().startsWith(QStringLiteral("Title 3\r\n")));
        // selectFilteredDate also takes a view position: 3 maps to table index 7.
        model.selectFilteredDate(3);
        QCOMPARE(model.currentEvent(), 7);
        QCOMPARE(model.counterCaption(), QStringLiteral("Events Title : 4/4"));
        // Position 9 is past the four rows, so the call is ignored.
        model.selectEventByRow(9); // no such position: nothing moves
        QCOMPARE(model.currentEvent(), 7);

        // A row chosen in a country view leaves the list in front.
        model.selectShownRow(2);
        // Shown row 2 of the CAD view maps to table index 5.
        QCOMPARE(model.currentEvent(), 5);
        QCOMPARE(model.panelInFront(), int(CalendarModel::ListPanel));
        QCOMPARE(model.pickerView(), int(CalendarModel::CurrencyView));

        // In the all-events view it brings the details to the front.
        model.flagClicked(QStringLiteral("ALL"));
        // Table index 5 stays current after switching to ALL, so the counter reads 6 of 8.
        QCOMPARE(model.counterCaption(), QStringLiteral("Events Title : 6/8"));
        // In the all-events view a shown row is its table index.
        model.selectShownRow(2);
        QCOMPARE(model.currentEvent(), 2);
        QCOMPARE(model.panelInFront(), int(CalendarModel::DetailsPanel));
        QCOMPARE(model.pickerView(), int(CalendarModel::AllEventsView));

        // A Panel value that is neither ListPanel nor DetailsPanel leaves the front panel
        // unchanged.
        model.showPanel(CalendarModel::Panel(2)); // neither panel: nothing changes
        QCOMPARE(model.panelInFront(), int(CalendarModel::DetailsPanel));
        model.showPanel(CalendarModel::ListPanel);
        QCOMPARE(model.panelInFront(), int(CalendarModel::ListPanel));
        // Switching panels does not move the current event.
        QCOMPARE(model.currentEvent(), 2);
    }

    // An entry whose date cannot be read keeps the feed's text, marked as not
    // converted, wherever converted times show, in every zone.
    void unreadableDateIsMarked()
    {
        // The zone changes below are saved, and the folder keeps those writes inside this test.
        TempProgramFolder program;
        CalendarModel model;
        // Month 13 cannot be read as a date.
        const FixtureEvent bad{.title = QStringLiteral("Bad date"),
                               .country = QStringLiteral("USD"),
                               .date = QStringLiteral("13-45-2025")};
        deliverFeed(
            model,
            feedXml({FixtureEvent{.title = QStringLiteral("Good"), .country = QStringLiteral("USD")}, bad}));
        // The feed's date and the fixture's default time are kept as they are, followed by the GMT
        // marker.
        const QString marked = QStringLiteral("13-45-2025 8:30am (GMT, not converted)");
        // Both zone rows must give the same mark, because a date that was never converted has no
        // offset to apply.
        for (int zone : {14, 26}) {
            model.zones()->changeRow(zone);
            QCOMPARE(model.table().converted.at(1), marked); // the date picker's entries
            QCOMPARE(model.row(1).StrEventsTimeDate, marked);
            // The readable event gets a real converted time, without the marker.
            QVERIFY(!model.row(0).StrEventsTimeDate.contains(QStringLiteral("GMT")));
            model.flagClicked(QStringLiteral("USD"));
            QCOMPARE(model.filteredDates().at(1), marked);
            model.selectEventByRow(1);
            QVERIFY2(model.details().contains(QStringLiteral("\r\nConvert Date/Time : ") + marked +
                                              QStringLiteral("\r\n")),
                     qPrintable(model.details()));
            // Each pass goes back to the all-events view, so the next zone starts from the same
            // view.
            model.flagClicked(QStringLiteral("ALL"));
        }
    }

    // A week without events leaves no current event and an empty details box,
    // not the description of an event of the week before.
    void emptyWeekEmptiesTheDetails()
    {
        CalendarModel model;
        deliverFeed(
            model, feedXml({FixtureEvent{.title = QStringLiteral("Old"), .country = QStringLiteral("USD")}}));
        // The first week's only event is current, so its details show.
        QVERIFY(model.details().startsWith(QStringLiteral("Old\r\n")));
        // The spy counts only what follows the first week.
        QSignalSpy current(&model, &CalendarModel::currentEventChanged);
        // Another news type whose week comes empty. (A refresh of the week on
        // screen that answers empty keeps the week: tst_calendarmodel_refresh.)
        model.selectNewsType(1);
        // The download started by the news type change is abandoned, and the empty week is then
        // handed in directly.
        model.session()->downloader()->abandon();
        deliverFeed(model, feedXml({}));
        // An empty week leaves no current event, shown as -1, and clears the details rather than
        // keeping the old week's text.
        QCOMPARE(model.currentEvent(), -1);
        QCOMPARE(model.details(), QString());
        QVERIFY(current.count() > 0); // the box hears of it
    }

    void detailsText_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("converted");
        QTest::addColumn<QString>("details");
        // A record starts with the title text. A field's label appears only when its tag is
        // present.
        QTest::newRow("every field")
            << "CPI : Month Over Month</title><country>USD</country><date>01-05-2025 "
               "8:30am</time><impact>High</impact><forecast>0.2%</forecast><previous>"
               "0.1%</previous><url>https://example.invalid/cpi</url>"
            << "1/5/2025 4:30:00 PM"
            << "CPI : Month Over Month\r\nCountry : USD\r\nOriginal Date/Time : "
               "01-05-2025 8:30am\r\nConvert Date/Time : 1/5/2025 4:30:00 PM\r\nImpact : "
               "High\r\nForecast : 0.2%\r\nPrevious : 0.1%\r\nURL Link : "
               "https://example.invalid/cpi";
        QTest::newRow("labels only for the tags present")
            << "Bank Holiday</title><country>JPY</country><date>01-06-2025 All "
               "Day</time><impact>Holiday</impact>"
            << "1/6/2025 All Day"
            << "Bank Holiday\r\nCountry : JPY\r\nOriginal Date/Time : 01-06-2025 All Day\r\nConvert "
               "Date/Time : "
               "1/6/2025 All Day\r\nImpact : Holiday";
        // Without a date tag there is no converted line, even when a converted text is given.
        QTest::newRow("empty forecast keeps its label") << "X</title><forecast></forecast><url>u</url>"
                                                        << ""
                                                        << "X\r\nForecast : \r\nURL Link : u";
        // Carriage returns, line feeds and tabs are removed and the ends trimmed: "
        // Retail\r\n\tSales\n" becomes "RetailSales".
        QTest::newRow("breaks and tabs in the title go first")
            << "  Retail\r\n\tSales\n</title><country>AUD</country>"
            << ""
            << "RetailSales\r\nCountry : AUD";
        // With a date tag but no converted text, the converted label is still written with nothing
        // after it.
        QTest::newRow("converted time not yet known")
            << "X</title><date>01-05-2025 8:30am</time><impact>Low</impact>"
            << ""
            << "X\r\nOriginal Date/Time : 01-05-2025 8:30am\r\nConvert Date/Time : \r\nImpact : Low";
        // A vertical tab is not removed like the other breaks but turned into a single line feed.
        QTest::newRow("vertical tab becomes a line feed") << QStringLiteral("A\x0B") + "B</title>"
                                                          << ""
                                                          << "A\nB";
        // Text without tags is cleaned the same way and becomes the whole result.
        QTest::newRow("no tags at all") << "plain\ttext\r\n"
                                        << ""
                                        << "plaintext";
    }
    void detailsText()
    {
        QFETCH(QString, record);
        QFETCH(QString, converted);
        QFETCH(QString, details);
        QCOMPARE(formatEventDetails(record, converted), details);
    }

    // Strikes compare instants as of the last refresh; a time in words counts
    // as past only once its whole GMT day has gone.
    void rowsAndStrikes()
    {
        // An event before now, one due within the current second, one with a time in words, and
        // one later event with an empty impact.
        QList<FixtureEvent> events = {FixtureEvent{.title = QStringLiteral("Early"),
                                                   .country = QStringLiteral("EUR"),
                                                   .time = QStringLiteral("8:00am"),
                                                   .impact = QStringLiteral("Low")},
                                      FixtureEvent{.title = QStringLiteral("On the second"),
                                                   .country = QStringLiteral("EUR"),
                                                   .time = QStringLiteral("9:00am"),
                                                   .impact = QStringLiteral("Low")},
                                      FixtureEvent{.title = QStringLiteral("S&P Index"),
                                                   .country = QStringLiteral("EUR"),
                                                   .time = QStringLiteral("All Day"),
                                                   .impact = QStringLiteral("Low")},
                                      FixtureEvent{.title = QStringLiteral("Late"),
                                                   .country = QStringLiteral("EUR"),
                                                   .time = QStringLiteral("10:00am"),
                                                   .impact = QStringLiteral("")}};
        // The clock carries milliseconds; the 9:00 event is due this second.
        Clock::setFixed(QDateTime(QDate(2025, 1, 5), QTime(9, 0, 0, 400), Qt::UTC));
        // The zone change below is saved, so the model gets settings in a folder of its own.
        TempProgramFolder program;
        Settings settings(program.settingsPath());
        CalendarModel model(settings);
        // Strikes compare instants, so showing the times in zone row 26 must not change which rows
        // are struck.
        model.zones()->changeRow(26); // a zone far from GMT must not move the comparison
        deliverFeed(model, feedXml(events));

        // 8:00am is an hour before the fixed 9:00:00.400, so the row is struck.
        QCOMPARE(model.row(0).struck, true);
        // The event at 9:00:00 is not struck at 9:00:00.400: the 400 ms are dropped before
        // comparing, so this second is not yet past.
        QCOMPARE(model.row(1).struck, false); // due this very second
        // "All Day" counts as past only once its whole GMT day has gone.
        QCOMPARE(model.row(2).struck, false);
        QCOMPARE(model.row(3).struck, false);
        QCOMPARE(model.row(2).StrEventsTitle, QStringLiteral("S&P Index"));
        // The table holds the title with the ampersand doubled, as Qt widget text needs for a
        // literal '&'. The row keeps the single one.
        QCOMPARE(model.table().titles.at(2), QStringLiteral("S&&P Index"));
        // An empty impact gets the same 0xFFC0FF as "Unknown".
        QCOMPARE(model.row(3).BackColor, 0xFFC0FFu);
        // Row times are the table's converted texts.
        QCOMPARE(model.row(0).StrEventsTimeDate, model.table().converted.at(0));

        // The clock moves on: the strikes follow it at once.
        Clock::setFixed(QDateTime(QDate(2025, 1, 6), QTime(0, 0, 1), Qt::UTC));
        // At 00:00:01 the next day, the 9:00 event, the finished "All Day" and the 10:00 event are
        // all struck. No new download was needed.
        QCOMPARE(model.row(1).struck, true);
        QCOMPARE(model.row(2).struck, true);
        QCOMPARE(model.row(3).struck, true);
    }

    // The zone converts the times again, names itself in the header, and is saved.
    void changeZone()
    {
        TempProgramFolder program;
        Settings settings(program.settingsPath());
        CalendarModel model(settings);
        deliverFeed(model,
                    feedXml({FixtureEvent{.title = QStringLiteral("A"), .country = QStringLiteral("NZD")},
                             FixtureEvent{.title = QStringLiteral("B"),
                                          .country = QStringLiteral("USD"),
                                          .time = QStringLiteral("11:00pm"),
                                          .impact = QStringLiteral("High")}}));
        // Before any zone is chosen, the header carries no zone text.
        QCOMPARE(model.timeCaption(), QStringLiteral(" Calendar Weekly Events "));
        // Offset 0 minutes is the conversion the table starts with.
        QCOMPARE(model.table().converted.at(0), convertToZone(QStringLiteral("01-05-2025 8:30am"), 0).text);
        model.flagClicked(QStringLiteral("USD"));

        QSignalSpy refreshed(&model, &CalendarModel::rowsRefreshed);
        QSignalSpy rebuilt(&model, &CalendarModel::rowsRebuilt);
        // Changing the zone row converts every time again in place.
        model.zones()->changeRow(22);
        QCOMPARE(model.zones()->row(), 22);
        // 330 minutes is 5 hours 30.
        QCOMPARE(model.zoneOffsetMinutes(), 330);
        QCOMPARE(model.timeCaption(),
                 QStringLiteral(" Calendar Weekly Events  (GMT +5:30) Mumbai,Kolkata,Colombo,New Delhi"));
        QCOMPARE(model.table().converted.at(0), convertToZone(QStringLiteral("01-05-2025 8:30am"), 330).text);
        // B is 11:00pm GMT. Adding 5:30 crosses midnight, giving 4:30 AM the next day.
        QCOMPARE(model.table().converted.at(1), QStringLiteral("1/6/2025 4:30:00 AM"));
        // The view stays where it was; its rows and date picker show the new times.
        QCOMPARE(model.filterMode(), int(CalendarModel::CurrencyView));
        QCOMPARE(model.row(0).StrEventsTimeDate, model.table().converted.at(1));
        QCOMPARE(model.filteredDates(), QStringList({model.table().converted.at(1)}));
        QVERIFY(model.details().contains(QStringLiteral("Convert Date/Time : 1/6/2025 4:30:00 AM")));
        // A zone change refreshes the existing rows, shown by one rowsRefreshed, and does not
        // rebuild them, shown by no rowsRebuilt.
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(rebuilt.count(), 0);
        // The row number is saved as text.
        QCOMPARE(Settings(program.settingsPath()).stored(Settings::Key::Gmt), QStringLiteral("22"));

        model.zones()->changeRow(13);
        QCOMPARE(model.timeCaption(),
                 QStringLiteral(" Calendar Weekly Events  (GMT -1 hour) Azores,Cape Verde Islands"));

        // Rows outside -1 to 31 change nothing and save nothing.
        for (int row : {32, -2, 300}) {
            model.zones()->changeRow(row);
            QCOMPARE(model.zones()->row(), 13);
            QCOMPARE(Settings(program.settingsPath()).stored(Settings::Key::Gmt), QStringLiteral("13"));
        }
        // -1 selects nothing, applies nothing new, and is saved as it is.
        model.zones()->changeRow(-1);
        // The offset stays at row 13's -60 minutes, while the -1 is still written to the file.
        QCOMPARE(model.zoneOffsetMinutes(), -60);
        QCOMPARE(Settings(program.settingsPath()).stored(Settings::Key::Gmt), QStringLiteral("-1"));
    }

    void zoneNotSaved()
    {
        TempProgramFolder program;
        // The folder is made unwritable before the settings are opened.
        program.makeUnwritable();
        Settings settings(settingsFilePath());
        CalendarModel model(settings);
        QSignalSpy status(&model, &CalendarModel::statusChanged);
        // The new row is applied even though saving it fails.
        model.zones()->changeRow(5);
        QCOMPARE(model.zones()->row(), 5); // applied for this run all the same
        // Exactly one statusChanged comes from the failed save, and its text names the path that
        // could not be used.
        QCOMPARE(status.count(), 1);
        const QString text = status.at(0).at(0).toString();
        QVERIFY2(text.startsWith(QStringLiteral("Time zone not saved: ")), qPrintable(text));
        QVERIFY2(text.contains(program.unusablePath()), qPrintable(text));
    }

    // The impact filter over both views, set before or after the view is
    // chosen: the rows and pickers hold exactly the events of the impacts
    // shown (a text outside the five goes with the box of its colour, any
    // other with Unknown), while the counts and the currency counters still
    // count every event.
    void impactFilter_data()
    {
        // Nine events: USD has A, B, D, E, G, H and I, and EUR has C and F. Several impacts use
        // other spellings.
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing hidden")
            << QStringList() << "ALL" << QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I"});
        // Hiding Low also hides E, whose "LOW" goes with the Low box.
        QTest::newRow("Low, all events")
            << QStringList({"Low"}) << "ALL" << QStringList({"A", "B", "C", "F", "G", "H", "I"});
        // Among USD events, hiding High removes A and B, the second through its lower-case "high".
        QTest::newRow("High, USD") << QStringList({"High"}) << "USD"
                                   << QStringList({"D", "E", "G", "H", "I"});
        // Hiding Unknown removes G and also H, whose "Non-Economic" gets the same colour as
        // unknown text.
        QTest::newRow("Unknown takes white rows")
            << QStringList({"Unknown"}) << "ALL" << QStringList({"A", "B", "C", "D", "E", "F", "I"});
        // EUR's only events are C (Medium) and F (Holiday), so hiding those two empties the view.
        QTest::newRow("a currency emptied") << QStringList({"Medium", "Holiday"}) << "EUR" << QStringList();
        // With High, Medium and Low hidden, USD keeps only G and H, both in the Unknown group.
        QTest::newRow("three of five, USD")
            << QStringList({"High", "Medium", "Low"}) << "USD" << QStringList({"G", "H"});
        QTest::newRow("all five") << QStringList({"High", "Medium", "Low", "Holiday", "Unknown"}) << "ALL"
                                  << QStringList();
    }
    void impactFilter()
    {
        QFETCH(QStringList, hidden);
        QFETCH(QString, flag);
        QFETCH(QStringList, shown);
        const QByteArray week = feedXml({
            FixtureEvent{.title = QStringLiteral("A"),
                         .country = QStringLiteral("USD"),
                         .impact = QStringLiteral("High")},
            FixtureEvent{.title = QStringLiteral("B"),
                         .country = QStringLiteral("USD"),
                         .impact = QStringLiteral("high")},
            FixtureEvent{.title = QStringLiteral("C"),
                         .country = QStringLiteral("EUR"),
                         .impact = QStringLiteral("Medium")},
            FixtureEvent{.title = QStringLiteral("D"),
                         .country = QStringLiteral("USD"),
                         .impact = QStringLiteral("Low")},
            FixtureEvent{.title = QStringLiteral("E"),
                         .country = QStringLiteral("USD"),
                         .impact = QStringLiteral("LOW")},
            FixtureEvent{.title = QStringLiteral("F"),
                         .country = QStringLiteral("EUR"),
                         .impact = QStringLiteral("Holiday")},
            FixtureEvent{.title = QStringLiteral("G"),
                         .country = QStringLiteral("USD"),
                         .impact = QStringLiteral("Unknown")},
            FixtureEvent{.title = QStringLiteral("H"),
                         .country = QStringLiteral("USD"),
                         .impact = QStringLiteral("Non-Economic")},
            FixtureEvent{.title = QStringLiteral("I"),
                         .country = QStringLiteral("USD"),
                         .impact = QStringLiteral("Medium")},
        });
        // A model with nothing hidden gives the counts that the filtered models must still report.
        CalendarModel unfiltered;
        deliverFeed(unfiltered, week);
        unfiltered.flagClicked(flag);
        const ImpactCounts counts = unfiltered.impactCounts();

        // The hidden set is applied before the flag in one pass and after it in the other, and
        // both must end in the same view.
        for (const bool filterFirst : {true, false}) {
            CalendarModel model;
            QSignalSpy alerts(&model, &CalendarModel::allEventsShown);
            deliverFeed(model, week);
            if (filterFirst)
                model.setHiddenImpacts(impactSetFromNames(hidden));
            model.flagClicked(flag);
            if (!filterFirst)
                model.setHiddenImpacts(impactSetFromNames(hidden));

            QStringList titles;
            for (int i = 0; i < model.rowCount(); ++i)
                titles << model.row(i).StrEventsTitle;
            QCOMPARE(titles, shown);
            const bool currency = flag != QLatin1String("ALL");
            // The pickers follow the view: the filtered titles in a currency view, the week's
            // titles in the all-events view.
            QCOMPARE(currency ? model.filteredTitles() : model.weekTitles(), shown);
            QCOMPARE(model.impactCounts().high, counts.high);
            QCOMPARE(model.impactCounts().medium, counts.medium);
            QCOMPARE(model.impactCounts().low, counts.low);
            QCOMPARE(model.impactCounts().holiday, counts.holiday);
            QCOMPARE(model.impactCounts().unknown, counts.unknown);
            QCOMPARE(model.currencyCount(), unfiltered.currencyCount());
            // Filtering is no new all-events view: the alert check stays with the download.
            QCOMPARE(alerts.count(), currency ? 1 : 2);
        }
    }

    // A filter kept between runs in our section; rows chosen in a filtered
    // list reach their own event; the current event outlives its rows.
    void impactFilterSavedAndFollowed()
    {
        TempProgramFolder program;
        Settings settings(program.settingsPath());
        CalendarModel model(settings);
        // A and C are Low, C written "LOW"; B is High and D is Medium.
        deliverFeed(model, feedXml({FixtureEvent{.title = QStringLiteral("A"),
                                                 .country = QStringLiteral("USD"),
                                                 .impact = QStringLiteral("Low")},
                                    FixtureEvent{.title = QStringLiteral("B"),
                                                 .country = QStringLiteral("EUR"),
                                                 .impact = QStringLiteral("High")},
                                    FixtureEvent{.title = QStringLiteral("C"),
                                                 .country = QStringLiteral("USD"),
                                                 .impact = QStringLiteral("LOW")},
                                    FixtureEvent{.title = QStringLiteral("D"),
                                                 .country = QStringLiteral("GBP"),
                                                 .impact = QStringLiteral("Medium")}}));
        // With nothing hidden, shown row 2 is table index 2.
        model.selectShownRow(2); // C
        QCOMPARE(model.currentEvent(), 2);

        // Hiding Low removes A and C, so C, which is current, is no longer shown.
        model.toggleImpact(ImpactClass::Low);
        QVERIFY(model.isImpactHidden(ImpactClass::Low));
        QCOMPARE(model.rowMap(), QList<int>({1, 3}));
        QCOMPARE(model.currentEvent(), 2);
        // The current event stays 2 but has no place in the view, so its position is -1 and the
        // counter reads 0 of 2.
        QCOMPARE(model.weekPosition(), -1);
        QCOMPARE(model.counterCaption(), QStringLiteral("Events Title : 0/2"));
        // The hidden set is saved as soon as it changes.
        QCOMPARE(Settings(program.settingsPath()).list(Settings::Key::HiddenImpacts), QStringList({"Low"}));

        // Shown row 1 now maps to table index 3 (D), not to table row 1.
        model.selectShownRow(1); // D, the second row shown
        QCOMPARE(model.currentEvent(), 3);
        QCOMPARE(model.weekPosition(), 1);
        model.toggleImpact(ImpactClass::Medium);
        // The saved list names Medium before Low, the same order as the hidden-rows caption.
        QCOMPARE(Settings(program.settingsPath()).list(Settings::Key::HiddenImpacts),
                 QStringList({"Medium", "Low"}));

        Settings nextRun(program.settingsPath());
        // A second model on the same file reads the saved set only when loadHiddenImpacts is
        // called.
        CalendarModel next(nextRun);
        next.loadHiddenImpacts();
        QCOMPARE(next.hiddenImpacts(), impactBit(ImpactClass::Medium) | impactBit(ImpactClass::Low));

        // Showing both impacts again restores the identity row map and saves an empty list.
        model.toggleImpact(ImpactClass::Low);
        model.toggleImpact(ImpactClass::Medium);
        QCOMPARE(model.rowMap(), allRows(4));
        QCOMPARE(Settings(program.settingsPath()).list(Settings::Key::HiddenImpacts), QStringList());

        // A settings file that cannot be written: the filter still applies, the status says why.
        program.makeUnwritable();
        Settings unwritable(settingsFilePath());
        CalendarModel unsaved(unwritable);
        // These fixture events give only the impact, and the filter below is on impact alone.
        deliverFeed(unsaved, feedXml({FixtureEvent{.impact = QStringLiteral("Low")},
                                      FixtureEvent{.impact = QStringLiteral("High")}}));
        unsaved.toggleImpact(ImpactClass::High);
        // Hiding High leaves only the Low event at row 0, even though the save fails.
        QCOMPARE(unsaved.rowMap(), QList<int>({0}));
        QVERIFY2(unsaved.status().startsWith(QStringLiteral("Impact filter not saved: ")),
                 qPrintable(unsaved.status()));
    }

    // A named zone moves each event by the offset at its own instant, names
    // itself in the header and the details, and is saved in our section;
    // picking a row again brings back the row and removes the named zone.
    void namedZoneAcrossTheChange()
    {
        TempProgramFolder program;
        // The file already holds a GMT row in its [QEV] section. The named zone must be added
        // beside it without touching that value.
        program.writeFile(QStringLiteral("tidemark-events.ini"), "[QEV]\r\nGMT=5\r\n");
        // The clock is fixed at the instant New York moves from GMT -5 to GMT -4.
        Clock::setFixed(QDateTime(QDate(2025, 3, 9), QTime(7, 0), Qt::UTC));
        // Each event is USD and High. Only the date and time vary.
        auto at = [](const char *title, const char *date, const char *time) {
            return FixtureEvent{.title = QLatin1String(title),
                                .country = QStringLiteral("USD"),
                                .date = QLatin1String(date),
                                .time = QLatin1String(time),
                                .impact = QStringLiteral("High")};
        };
        Settings settings(program.settingsPath());
        CalendarModel model(settings);
        // changeZone reports success when the name is known.
        QVERIFY(model.zones()->changeZone(QStringLiteral("America/New_York")));
        deliverFeed(model,
                    feedXml({at("Payrolls", "03-07-2025", "1:30pm"), at("Before", "03-09-2025", "6:59am"),
                             at("After", "03-09-2025", "7:00am"), at("CPI", "03-10-2025", "12:30pm")}));
        // Each event uses the offset at its own instant. A 1:30pm event before the change is 8:30
        // AM at -5, and 6:59am gives 1:59 AM. From 7:00am on, -4 applies, giving 3:00 AM, and
        // 12:30pm gives 8:30 AM.
        QCOMPARE(model.table().converted, (QStringList{"3/7/2025 8:30:00 AM", "3/9/2025 1:59:00 AM",
                                                       "3/9/2025 3:00:00 AM", "3/10/2025 8:30:00 AM"}));
        // The present is an instant, whatever zone the times are shown in.
        QCOMPARE(model.row(1).struck, true);
        // The event at exactly the fixed instant is not yet past.
        QCOMPARE(model.row(2).struck, false);
        QCOMPARE(model.zones()->listIndex(), 1);
        // A named zone occupies list entry 1 and selects no GMT row, so the row reads -1.
        QCOMPARE(model.zones()->row(), -1);
        // The offset in force now is -240 minutes, which the header shows as "GMT -4 now".
        QCOMPARE(model.zoneOffsetMinutes(), -240);
        const QString caption = QStringLiteral("(GMT -4 now) New York (local clock rules)");
        QCOMPARE(model.timeCaption(), QStringLiteral(" Calendar Weekly Events  ") + caption);
        QVERIFY(model.exportCaption().endsWith(QStringLiteral(" : ") + caption));
        model.selectEventByTitle(1);
        // Each event's details give that event's own offset, -5 here before the change and -4 for
        // the next event.
        QVERIFY2(model.details().contains(
                     QStringLiteral("Convert Date/Time : 3/9/2025 1:59:00 AM (GMT -5) New York\r\n")),
                 qPrintable(model.details()));
        model.selectEventByTitle(2);
        QVERIFY(model.details().contains(
            QStringLiteral("Convert Date/Time : 3/9/2025 3:00:00 AM (GMT -4) New York\r\n")));
        // The named zone is written to the program's own section, and the [QEV] line is left
        // exactly as it was.
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")),
                 QByteArray("[QEV]\r\nGMT=5\r\n[Tidemark]\r\nZONE=America/New_York\r\n"));

        // An unknown name changes nothing and says so.
        QSignalSpy status(&model, &CalendarModel::statusChanged);
        // An unknown name returns false, emits one status text and leaves the zone list entry
        // unchanged.
        QVERIFY(!model.zones()->changeZone(QStringLiteral("America/Springfield")));
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(),
                 QStringLiteral("Time zone \"America/Springfield\" is not known on this computer"));
        QCOMPARE(model.zones()->listIndex(), 1);

        // GMT row 7 is a fixed offset. 7:00am less 5 hours gives 2:00 AM, with no zone name added
        // to the details.
        model.zones()->selectListEntry(kZoneListFirstRow + 7);
        QCOMPARE(model.table().converted.at(2), QStringLiteral("3/9/2025 2:00:00 AM"));
        QVERIFY(model.details().contains(QStringLiteral("Convert Date/Time : 3/9/2025 2:00:00 AM\r\n")));
        // Without a named zone, the export caption is just the news type caption.
        QCOMPARE(model.exportCaption(), model.newsTypeCaption());
        // Choosing a GMT row saves it in [QEV] and removes the ZONE key, leaving the section
        // header behind.
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")),
                 QByteArray("[QEV]\r\nGMT=7\r\n[Tidemark]\r\n"));

        // The list's first entry, the computer's zone (UTC in this test).
        model.zones()->selectListEntry(0);
        // The first list entry is the computer's zone, UTC in this test, so 7:00am stays 7:00 AM.
        QCOMPARE(model.table().converted.at(2), QStringLiteral("3/9/2025 7:00:00 AM"));
        // The computer's zone is saved as the word "local", and the GMT row keeps its last value,
        // 7.
        QCOMPARE(Settings(program.settingsPath()).text(Settings::Key::Zone), QStringLiteral("local"));
        QCOMPARE(Settings(program.settingsPath()).stored(Settings::Key::Gmt), QStringLiteral("7"));
    }

    // The main window's start: the named zone first, the "GMT" row where it
    // is missing or the computer does not know it.
    void restoreZone_data()
    {
        // entry is the zone list index expected after restoring, header is the zone text in the
        // header, and notice is the expected status text, empty when none is expected.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("notice");
        QTest::newRow("named zone read back")
            << QByteArray("[QEV]\r\nGMT=5\r\n[Tidemark]\r\nZONE=Asia/Kolkata\r\n") << 12
            << "(GMT +5:30 now) Mumbai (local clock rules)"
            << "";
        QTest::newRow("the computer's zone") << QByteArray("[QEV]\r\nGMT=5\r\n[Tidemark]\r\nZONE=local\r\n")
                                             << 0 << "(GMT 0 now) This computer's time zone (UTC rules)"
                                             << "";
        // With no ZONE key, the restored entry is the GMT row's own list entry, kZoneListFirstRow
        // plus the row.
        QTest::newRow("GMT alone") << QByteArray("[QEV]\r\nGMT=5\r\n") << kZoneListFirstRow + 5
                                   << "(GMT -7) Mountain Time (US and Canada)"
                                   << "";
        // An unknown name falls back to the GMT row and reports the fallback in the status.
        QTest::newRow("unknown name falls back to the row")
            << QByteArray("[QEV]\r\nGMT=5\r\n[Tidemark]\r\nZONE=Mars/Olympus_Mons\r\n")
            << kZoneListFirstRow + 5 << "(GMT -7) Mountain Time (US and Canada)"
            << "Time zone \"Mars/Olympus_Mons\" is not known on this computer; times are shown in (GMT -7) "
               "Mountain Time (US,Canada)";
        // A known zone that the list lacks is added at index kZoneListEntries, just after the
        // fixed entries.
        QTest::newRow("a zone the list lacks gets an entry")
            << QByteArray("[QEV]\r\nGMT=5\r\n[Tidemark]\r\nZONE=America/Argentina/Buenos_Aires\r\n")
            << kZoneListEntries << "(GMT -3 now) Buenos Aires (local clock rules)"
            << "";
    }
    void restoreZone()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, entry);
        QFETCH(QString, header);
        QFETCH(QString, notice);
        TempProgramFolder program;
        program.writeFile(QStringLiteral("tidemark-events.ini"), ini);
        // The fixed clock decides which "now" offset the captions show.
        Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC));
        Settings settings(program.settingsPath());
        CalendarModel model(settings);
        QSignalSpy status(&model, &CalendarModel::statusChanged);
        // The zone name is tried first, and the GMT row from the settings is the fallback.
        model.zones()->restore(settings.text(Settings::Key::Zone), zoneRowFromSetting(settings.gmt()));
        QCOMPARE(model.zones()->listIndex(), entry);
        QCOMPARE(model.timeCaption(), QStringLiteral(" Calendar Weekly Events  ") + header);
        // The list's caption at the restored entry matches the zone's own caption at the fixed
        // time.
        QCOMPARE(model.zones()->listCaptions().value(entry), model.zones()->zone().listCaption(Clock::now()));
        // Starting changes nothing in the file.
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), ini);
        deliverFeed(model,
                    feedXml({FixtureEvent{.title = QStringLiteral("A"), .country = QStringLiteral("USD")}}));
        // When no notice is expected, no status text may report an unknown zone. The first
        // statusChanged is not simply taken, because the download emits texts of its own.
        if (notice.isEmpty()) {
            for (const QList<QVariant> &args : std::as_const(status))
                QVERIFY2(!args.at(0).toString().contains(QStringLiteral("not known")),
                         qPrintable(args.at(0).toString()));
            return;
        }
        QCOMPARE(status.at(0).at(0).toString(), notice);
        // The notice outlasts the download's own texts, until a zone is picked.
        QCOMPARE(model.status(), notice);
        // Picking a row ends the notice: the next download shows its own text, and the ZONE key is
        // removed from the file.
        model.zones()->changeRow(5);
        deliverFeed(model,
                    feedXml({FixtureEvent{.title = QStringLiteral("A"), .country = QStringLiteral("USD")}}));
        QCOMPARE(model.status(), QStringLiteral("Processing feed data completed."));
        QVERIFY(!Settings(program.settingsPath()).contains(Settings::Key::Zone));
    }

    // A large week loads whole; indices are not limited to 16 bits.
    void largeWeek()
    {
        CalendarModel model;
        // 40000 is past 32767, the largest signed 16-bit value, so any index held in 16 bits would
        // fail here.
        deliverFeed(model, syntheticWeek(40000));
        QCOMPARE(model.table().count(), 40000);
        QCOMPARE(model.rowCount(), 40000);
        QCOMPARE(model.row(39999).StrEventsTitle, QStringLiteral("Event 39999 : Month Over Month"));
        // The synthetic week gives USD to every tenth event, 4000 in all, the last of them at
        // table index 39998.
        QCOMPARE(model.currencyCount()[currencyIndex(QStringLiteral("USD"))], 4000);
        model.flagClicked(QStringLiteral("USD"));
        QCOMPARE(model.rowMap().last(), 39998);
    }
};

// The test runs on a QCoreApplication with no widgets.
QTEST_GUILESS_MAIN(TestCalendarModel)
#include "tst_calendarmodel.moc"
