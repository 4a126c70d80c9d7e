#include "ui/firstframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace tidemark {

namespace {

// Where TIDEMARK_FIRST_FRAME_SMAPS names a file, the process's whole memory
// map at the first frame goes there, to see which mappings the memory is in.
void copyMemoryMap()
{
    const QString to = qEnvironmentVariable("TIDEMARK_FIRST_FRAME_SMAPS");
    if (to.isEmpty())
        return;
    QFile from(QStringLiteral("/proc/self/smaps"));
    QFile file(to);
    if (from.open(QIODevice::ReadOnly) && file.open(QIODevice::WriteOnly))
        file.write(from.readAll());
}

// Watches every object, since a window covered by its children never paints
// itself: the first paint of any widget in the window is its first frame.
class FirstFrameFilter : public QObject
{
public:
    explicit FirstFrameFilter(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            // Report after the whole frame has reached the backing store,
            // which happens before the event loop takes the next event.
            const int width = m_window->width();
            const int height = m_window->height();
            QTimer::singleShot(0, [width, height] {
                std::printf("first-frame %ld %dx%d\n", privateMemoryKb(), width, height);
                copyMemoryMap();
                std::fflush(stdout);
                // No teardown: the benchmark measures the start, not the end.
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};

} // namespace

long privateMemoryKb()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    long total = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            total += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
    }
    return total;
}

void probeFirstFrame(QWidget *window)
{
    if (!window || qEnvironmentVariableIsEmpty("TIDEMARK_FIRST_FRAME_PROBE"))
        return;
    QCoreApplication::instance()->installEventFilter(new FirstFrameFilter(window));
}

} // namespace tidemark
