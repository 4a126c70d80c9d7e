// The credits window: a word from the team in English or Malay, the years
// line and a hidden menu of the team's pages.
#pragma once

#include "about/abouttexts.h"

#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;

namespace tidemark {

class CreditsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CreditsWindow(QWidget *parent = nullptr);

    void showEnglishCredit();
    void showMalayCredit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showCredit(CreditLanguage language);
    void popUpHiddenMenu();

    QLabel *m_header = nullptr;      // LBL_HEADER
    QLabel *m_memory = nullptr;      // LBL_MEMORY
    QLabel *m_portrait = nullptr;    // PIC_PORTRAIT
    QLabel *m_credit = nullptr;      // LBL_CREDIT
    QPushButton *m_author = nullptr; // CMD_AUTHOR
    QPushButton *m_exit = nullptr;   // CMD_EXIT
    QMenu *m_menu = nullptr;         // C1
};

// Opens the credits window, or brings the open one forward.
CreditsWindow *showCreditsWindow();

} // namespace tidemark
