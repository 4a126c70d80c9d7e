// Reads a calendar file back with python3-icalendar (tests/support/
// readcalendar.py), so our files are judged by a reader that shares no code
// with the writer.
#pragma once

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace tidemark::test {

struct CalendarReading
{
    bool ok = false;
    QString error;        // the reader's complaint when !ok
    QJsonObject calendar; // version, prodid, events [{uid, start, summary, ...}]
};

inline CalendarReading readCalendarWithPython(const QString &path)
{
    CalendarReading reading;
    QProcess python;
    // Debian's interpreter, the one python3-icalendar installs for; a python3
    // earlier on PATH (pyenv, a virtualenv) would not see the package.
    const QString debianPython = QStringLiteral("/usr/bin/python3");
    python.start(QFileInfo::exists(debianPython) ? debianPython : QStringLiteral("python3"),
                 {QStringLiteral(TIDEMARK_SOURCE_DIR "/tests/support/readcalendar.py"), path});
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit) {
        reading.error = QStringLiteral("python3 did not run: ") + python.errorString();
        return reading;
    }
    if (python.exitCode() != 0) {
        reading.error = QString::fromUtf8(python.readAllStandardError()).trimmed();
        return reading;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        reading.error = QStringLiteral("reader output: ") + parse.errorString();
        return reading;
    }
    reading.ok = true;
    reading.calendar = doc.object();
    return reading;
}

} // namespace tidemark::test
