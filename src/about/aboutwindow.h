// The About window: the program's identity, its terms of use, links to our
// pages, the administrator check and the updater's two actions.
#pragma once

#include "about/abouttexts.h"

#include <QWidget>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace tidemark {

class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AboutWindow(const AboutInfo &info = aboutInfoOfThisProgram(), QWidget *parent = nullptr);

    // Appends the terms of use to the (empty) terms box.
    void fillTermsText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *addHeading(QWidget *panel, const QString &text, double x, double y, double w, double h,
                       const QString &style, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    QLabel *addValue(QWidget *panel, const char *name, const QString &text, double x, double y,
                     const QString &style = QString());
    void buildTitleStrip(const AboutInfo &info);
    void buildInformationPanel(const AboutInfo &info);
    void buildTermsPanel();
    void buildButtonBar();
    void arrangeTitleStrip();
    void showPanel(bool terms);

    QString m_productName;
    QWidget *m_titleStrip = nullptr;       // PIC_TITLE
    QLabel *m_picture = nullptr;           // ICO_RES
    QLabel *m_title = nullptr;             // APPTITLE
    QLabel *m_description = nullptr;       // APPDESP
    QLabel *m_account = nullptr;           // IMG_ACCOUNT
    QWidget *m_info = nullptr;             // PIC_APPSINFO
    QWidget *m_terms = nullptr;            // PIC_TERMS
    QPlainTextEdit *m_termsText = nullptr; // TXT_TERM
    QLabel *m_path = nullptr;              // LBL_PATHRUN
    QLabel *m_website = nullptr;           // LBL_WEBCORVANE
    QLabel *m_blog = nullptr;              // LBL_BLOGCORVANE
    QLabel *m_malaysia = nullptr;          // LBL_DEVMALAYSIA
    QPushButton *m_close = nullptr;        // CMD_CLOSE
    QPushButton *m_updater = nullptr;      // CMD_UPDATEDEL
    QMenu *m_serverMenu = nullptr;         // MNU_SERVER
};

// Opens the About window, or brings the open one forward.
AboutWindow *showAboutWindow();

} // namespace tidemark
