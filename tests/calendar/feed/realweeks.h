// The real weeks in tests/data and the number of events each holds.
#pragma once

#include "support/feedfixture.h"

#include <QString>
#include <QTest>

namespace tidemark::test {

// Adds the columns "file" (QString) and "events" (int) and one row per week.
inline void addRealWeekRows()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("events");
    QTest::newRow("2022-06-26") << QStringLiteral("ff-week-2022-06-26.xml") << 97;
    QTest::newRow("2024-08-18") << QStringLiteral("ff-week-2024-08-18.xml") << 66;
    QTest::newRow("2023-10-22") << QStringLiteral("ff-week-2023-10-22.xml") << 74;
    QTest::newRow("2023-12-10") << QStringLiteral("ff-week-2023-12-10.xml") << 108;
    QTest::newRow("2025-06-08") << QStringLiteral("ff-week-2025-06-08.xml") << 71;
    QTest::newRow("2026-02-08") << QStringLiteral("ff-week-2026-02-08.xml") << 89;
}

} // namespace tidemark::test
