// The white banner across the top of the main window: program picture, name
// with version, description and the donate picture.
#pragma once

#include <QWidget>

class QLabel;

namespace tidemark {

class HeaderBar : public QWidget
{
    Q_OBJECT
public:
    explicit HeaderBar(QWidget *parent = nullptr);

    // Lays out the four elements for the banner's current size and sets the
    // two texts. Idempotent; runs on every show and resize.
    void arrangeHeaderBar();

    // The stored description doubles each "&" (the labels of the original
    // resource took a single one as an access key); what the user sees has
    // each "&&" as one "&".
    static QString shownText(const QString &stored);

Q_SIGNALS:
    // Left button pressed, or right button released, on the picture or the title.
    void aboutRequested();
    // A click on the donate picture.
    void donateRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_picture = nullptr;     // ICO_RES
    QLabel *m_title = nullptr;       // APPTITLE
    QLabel *m_description = nullptr; // APPDESP
    QLabel *m_donate = nullptr;      // IMG_DONATE
    bool m_donatePressed = false;
};

} // namespace tidemark
