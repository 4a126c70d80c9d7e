// The yardstick of the start-up benchmark: a bare Qt window of the given size
// showing one label in the program's font, so it loads fonts as the program does.
#include "ui/firstframe.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int width = args.value(1, QStringLiteral("640")).toInt();
    const int height = args.value(2, QStringLiteral("480")).toInt();
    QWidget window;
    window.setFixedSize(width, height);
    QLabel label(QStringLiteral("Tidemark Events"), &window);
    label.setFont(tidemark::arialFont());
    label.move(10, 10);
    tidemark::probeFirstFrame(&window);
    window.show();
    return QApplication::exec();
}
