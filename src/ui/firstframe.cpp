#include "ui/firstframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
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

// Reports the first frame and ends the process, when its event arrives.
class FirstFrameReport : public QObject
{
public:
    FirstFrameReport(int width, int height) : m_width(width), m_height(height) {}

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        std::printf("first-frame %ld %dx%d\n", privateMemoryKb(), m_width, m_height);
        copyMemoryMap();
        std::fflush(stdout);
        // No teardown: the benchmark measures the start, not the end.
        std::_Exit(0);
    }

private:
    int m_width;
    int m_height;
};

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
            // Reported once the whole frame has reached the backing store,
            // which happens before the event loop takes the next event; ahead
            // of the work the program queued for after its first frame, which
            // is not part of the frame.
            QCoreApplication::postEvent(new FirstFrameReport(m_window->width(), m_window->height()),
                                        new QEvent(QEvent::User), Qt::HighEventPriority);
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
