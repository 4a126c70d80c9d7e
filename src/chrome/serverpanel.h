// The floating panel PIC_ADDMANUAL that edits the four feed addresses: a
// handle to drag it by, a box per news type, "Change Server" and "Close".
#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace tidemark {

class Settings;

class ServerPanel : public QFrame
{
    Q_OBJECT
public:
    // Hidden until shown; its contents wait for the first showing. settings
    // outlives the panel.
    ServerPanel(Settings &settings, QWidget *parent);

    // Shows the panel above its siblings, made and filled from the settings
    // the first time; from then on the boxes keep what the user typed.
    void showPanel();

Q_SIGNALS:
    // The four addresses are in the settings file; the file was left as it
    // was, and nothing is emitted, when the write failed.
    void addressesSaved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildContents();
    void changeServer();
    // Moves a control by the two offsets (twips): first down, then across.
    static void moveComponentSection(QWidget *control, double xOffset, double yOffset);

    Settings &m_settings;
    QLabel *m_dragHandle = nullptr; // LBL_MOVEME6
    QLineEdit *m_addresses[4] = {}; // TXT_FFURL, TXT_EEURL, TXT_MMURL, TXT_CCURL
    bool m_dragging = false;
};

} // namespace tidemark
