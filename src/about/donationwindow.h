// The donation window: our appeal and the two donation pages.
#pragma once

#include <QWidget>

class QPushButton;

namespace tidemark {

class DonationWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DonationWindow(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_later = nullptr; // CMDLATER, the default button
};

// Opens the donation window, or brings the open one forward.
DonationWindow *showDonationWindow();

} // namespace tidemark
