// Every message box of the program goes through this service, so tests can
// read what would be shown and answer it without a modal loop.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tidemark {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No, Failed };

struct MessageRequest
{
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    QWidget *parent = nullptr;
};

class MessageBoxes
{
public:
    using Handler = std::function<MessageAnswer(const MessageRequest &)>;

    // Shows the box (modal) and returns the answer. Without a handler installed
    // (a program without widgets) nothing is shown and Failed comes back.
    static MessageAnswer show(const MessageRequest &request);
    static MessageAnswer information(const QString &text, QWidget *parent = nullptr);
    static MessageAnswer plain(const QString &text, QWidget *parent = nullptr);

    // The program installs the widget handler at start; tests install a recorder.
    static void setHandler(Handler handler);
};

} // namespace tidemark
