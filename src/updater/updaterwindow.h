// DL_UPDATER: the small window that starts the updater, or downloads it first.
#pragma once

#include <QWidget>

class QLabel;

namespace tidemark {

class DownloadControl;

class UpdaterWindow : public QWidget
{
    Q_OBJECT
public:
    // Creating the window runs its load: an updater already in the updater
    // folder is started and the program ends; otherwise the download begins
    // from updaterServerUrl (the fallback server when none was chosen).
    explicit UpdaterWindow(QWidget *parent = nullptr);

    QLabel *statusLabel() const { return m_label; }
    // What LBL_UPDATE says, before it is cut to the window's width.
    QString statusText() const { return m_status; }
    DownloadControl *downloadControl() const { return m_download; }

private:
    void Load();
    void showStatus(const QString &text);

    QLabel *m_label;
    QString m_status;
    DownloadControl *m_download;
};

} // namespace tidemark
