// Small pieces the menu bar and the About, donation and credits windows share.
#pragma once

#include "ui/fonts.h"

#include <QSize>
#include <QString>

class QEvent;
class QKeyEvent;
class QObject;
class QPushButton;
class QWidget;

namespace tidemark {

// A caption for a menu item: Qt takes "&" as an access key, so a caption
// that holds one is doubled to show it.
QString menuCaption(QString text);

// True for a release of the left button inside the watched widget: a click
// on a picture or a label.
bool isLeftClick(QObject *watched, QEvent *event);

// Enter and Return press the window's default button, as they would in a
// dialog; true when the key was taken.
bool pressDefaultButton(QKeyEvent *event, QPushButton *button);

// How far a widget has grown beyond its minimum size: layouts that grow
// measure from the minimum, so that there every part sits where the fixed
// layout put it.
QSize growthBeyondMinimum(const QWidget *widget);

} // namespace tidemark
