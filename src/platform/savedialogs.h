// Every "save as" question of the program goes through this service, so
// tests can answer it with a path without a modal dialog.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tidemark {

struct SaveRequest
{
    QString title;
    QString suggestedPath; // the folder and name offered first
    QString filter;        // e.g. "iCalendar files (*.ics)"
    QString defaultSuffix; // added when the user types a name without one
    QWidget *parent = nullptr;
};

class SaveDialogs
{
public:
    using Handler = std::function<QString(const SaveRequest &)>;

    // The chosen path; empty when the user cancelled, or without a handler
    // installed (a program without widgets).
    static QString ask(const SaveRequest &request);

    // The program installs the dialog at start; tests install an answer.
    static void setHandler(Handler handler);
};

} // namespace tidemark
