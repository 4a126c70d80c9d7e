// Writes a real week's events repeated to a count, for timing tidemark-feed on
// a large week without committing one. Usage: bench_bigweek WEEK.xml COUNT OUT.xml
#include "support/repeatedweek.h"

#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_bigweek WEEK.xml COUNT OUT.xml\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    QFile out(QString::fromLocal8Bit(argv[3]));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "bench_bigweek: cannot open %s or %s\n", argv[1], argv[3]);
        return 1;
    }
    const QByteArray week = tidemark::bench::repeatedWeek(in.readAll(), std::atoi(argv[2]));
    return out.write(week) == week.size() ? 0 : 1;
}
