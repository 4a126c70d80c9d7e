// Start-up: the time from starting a process to its first painted frame, and
// its private memory then, for the program showing a real week and for a bare
// window of the same size with one label. Each run is a fresh process, the two
// alternate, and the medians and their ratios are printed.
//
// Usage: bench_startup PROGRAM BARE-WINDOW WEEK.xml [RUNS]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {

struct Sample
{
    double ms = 0;
    long privateKb = 0;
    QString size;
};

bool runOnce(const QString &program, const QStringList &args, const QProcessEnvironment &env, Sample *out)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return false;
    QByteArray line;
    while (!line.contains('\n')) {
        if (!process.waitForReadyRead(20000))
            break;
        line += process.readAllStandardOutput();
    }
    out->ms = double(timer.nsecsElapsed()) / 1e6;
    process.waitForFinished(5000);
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() < 3 || parts[0] != "first-frame")
        return false;
    out->privateKb = parts[1].toLong();
    out->size = QString::fromLatin1(parts[2]);
    return true;
}

// Starts the program without the probe until a copy of the week lies in
// the feeds folder, then ends it.
bool saveWeekCopy(const QString &program, QProcessEnvironment env, const QString &feeds)
{
    env.remove(QStringLiteral("TIDEMARK_FIRST_FRAME_PROBE"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return false;
    QElapsedTimer waited;
    waited.start();
    bool saved = false;
    while (!saved && waited.elapsed() < 20000) {
        process.waitForFinished(100);
        saved = !QDir(feeds).entryList({QStringLiteral("*.copy")}, QDir::Files).isEmpty();
    }
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
    return saved;
}

template <typename T> T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: bench_startup PROGRAM BARE-WINDOW WEEK.xml [RUNS]\n");
        return 2;
    }
    const int runs = args.value(4, QStringLiteral("20")).toInt();
    QTemporaryDir home;
    // A portable copy of the program beside a settings file naming the week,
    // so the first frame shows the week and nothing reaches the network.
    const QString program = home.filePath(QStringLiteral("tidemark-events"));
    QFile::copy(args[1], program);
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile ini(home.filePath(QStringLiteral("tidemark-events.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    const QByteArray week = QUrl::fromLocalFile(QFileInfo(args[3]).absoluteFilePath()).toEncoded();
    ini.write("[QEV]\r\nFFXML=" + week + "\r\nEEXML=" + week + "\r\nMMXML=" + week + "\r\nCCXML=" + week +
              "\r\nGMT=26\r\n");
    ini.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TIDEMARK_FIRST_FRAME_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));

    // The program shows the saved copy of the week in its first frame and
    // downloads the latest right after it; a start without a copy would show
    // an empty list. So one start without the probe saves the copy first.
    if (!saveWeekCopy(program, env, home.filePath(QStringLiteral("feeds")))) {
        std::fprintf(stderr, "the program saved no copy of the week\n");
        return 1;
    }

    Sample first;
    if (!runOnce(program, {}, env, &first)) {
        std::fprintf(stderr, "the program reported no first frame\n");
        return 1;
    }
    const QStringList size = first.size.split(QLatin1Char('x'));
    QList<double> programMs, bareMs;
    QList<long> programKb, bareKb;
    for (int i = 0; i < runs; ++i) {
        Sample p, b;
        if (!runOnce(program, {}, env, &p) || !runOnce(args[2], size, env, &b)) {
            std::fprintf(stderr, "a run reported no first frame\n");
            return 1;
        }
        programMs << p.ms;
        programKb << p.privateKb;
        bareMs << b.ms;
        bareKb << b.privateKb;
    }
    const double pm = median(programMs), bm = median(bareMs);
    const long pk = median(programKb), bk = median(bareKb);
    std::printf("window %s, %d runs each, medians\n", qPrintable(first.size), runs);
    std::printf("first frame: program %.1f ms, bare window %.1f ms, ratio %.2f (goal 1.5)\n", pm, bm,
                pm / bm);
    std::printf("private memory: program %ld kB, bare window %ld kB, ratio %.2f (goal 1.3)\n", pk, bk,
                double(pk) / double(bk));
    return 0;
}
