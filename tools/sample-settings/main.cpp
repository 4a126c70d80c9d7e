// tidemark-sample-settings SAMPLES_DIR OUT_DIR (INI_PATH | --program-folder
// FOLDER): writes the sample weeks, moved to the present week, into OUT_DIR
// and a settings file whose four feed addresses point at them, in the
// computer's own zone. With --program-folder the settings file goes where
// tidemark-events started from FOLDER reads it (the program's own rule for
// its writable folder). An existing settings file is left alone.
#include "platform/clock.h"
#include "platform/programpaths.h"
#include "platform/safefiles.h"
#include "sampleweek.h"
#include "settings/settingsfile.h"
#include "support/nowoption.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

using namespace tidemark;

namespace {

void print(FILE *to, const QString &line)
{
    const QByteArray bytes =
        (QStringLiteral("tidemark-sample-settings: ") + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

int fail(const QString &line)
{
    print(stderr, line);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // --now ISO-8601 sets the present (tests); otherwise the clock's.
    if (!tools::takeNowOption(args))
        return fail(QStringLiteral("--now takes an ISO 8601 date and time"));
    const bool byProgramFolder = args.size() == 4 && args.at(2) == QLatin1String("--program-folder");
    if (args.size() != 3 && !byProgramFolder) {
        print(stderr, QStringLiteral("usage: tidemark-sample-settings [--now ISO-8601] SAMPLES_DIR OUT_DIR "
                                     "(INI_PATH | --program-folder FOLDER)"));
        return 2;
    }
    const QString samplesDir = args.at(0);
    const QString outDir = QFileInfo(args.at(1)).absoluteFilePath();
    QString iniPath = args.at(2);
    if (byProgramFolder) {
        ProgramPaths::setProgramFolderOverride(QFileInfo(args.at(3)).absoluteFilePath(),
                                               QStringLiteral("tidemark-events"));
        iniPath = ProgramPaths::settingsPath();
        const QString notice = ProgramPaths::settingsNotice();
        if (!notice.isEmpty())
            print(stdout, notice);
        if (!QDir().mkpath(ProgramPaths::writableFolder()))
            return fail(QStringLiteral("cannot create the folder ") + ProgramPaths::writableFolder());
    }
    if (QFileInfo::exists(iniPath)) {
        print(stdout, iniPath + QStringLiteral(" exists already; left as it is."));
        return 0;
    }
    if (!QDir().mkpath(outDir))
        return fail(QStringLiteral("cannot create the folder ") + outDir);

    // News types 0 to 3, in the order of the settings keys.
    const QString names[] = {QStringLiteral("forex"), QStringLiteral("energy"), QStringLiteral("metals"),
                             QStringLiteral("crypto")};
    const QDate today = Clock::now().date();
    QList<QPair<Settings::Key, QString>> values;
    for (int type = 0; type < 4; ++type) {
        const QString from = samplesDir + QLatin1Char('/') + names[type] + QStringLiteral(".xml");
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + from + QStringLiteral(": ") + in.errorString());
        QString error;
        const QByteArray moved = tools::moveToWeekOf(in.readAll(), today, &error);
        if (moved.isEmpty())
            return fail(from + QStringLiteral(": ") + error);
        const QString to = outDir + QLatin1Char('/') + names[type] + QStringLiteral(".xml");
        const FileWriteResult written = writeFileAtomically(to, moved);
        if (!written)
            return fail(written.reason);
        values.append({Settings::addressKey(type), QUrl::fromLocalFile(to).toString(QUrl::FullyEncoded)});
    }
    // As the program's own first start: the computer's clock, with row 26
    // for a build that knows only rows.
    values.append({Settings::Key::Gmt, QString::number(kDefaultZoneRow)});
    values.append({Settings::Key::Zone, QLatin1String(kZoneLocal)});
    Settings settings(iniPath);
    const FileWriteResult saved = settings.set(values);
    if (!saved)
        return fail(saved.reason);
    print(stdout, QStringLiteral("wrote ") + iniPath + QStringLiteral(" with the sample weeks of ") + outDir +
                      QStringLiteral(" (the week of ") + today.toString(Qt::ISODate) + QLatin1Char(')'));
    return 0;
}
