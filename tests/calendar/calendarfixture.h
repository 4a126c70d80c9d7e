// A way to load a week (support/feedfixture.h writes small ones) into a model
// without a network.
#pragma once

#include "calendar/calendarmodel.h"
#include "calendar/feed/feeddownloader.h"
#include "support/feedfixture.h"

#include <QByteArray>
#include <QString>

namespace tidemark::test {

// Hands bytes to the model as its downloader hands a completed download of
// address.
inline void deliverFeed(CalendarModel &model, const QByteArray &bytes,
                        const QString &address = QStringLiteral("http://127.0.0.1/week.xml"))
{
    FeedDownloadResult result;
    result.address = address;
    result.ok = true;
    result.bytes = bytes;
    Q_EMIT model.session()->downloader()->finished(result);
}

} // namespace tidemark::test
