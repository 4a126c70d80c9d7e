// The Preferences page of the desktop notifications before chosen events.
#pragma once

#include "calendar/notificationplanner.h"
#include "chrome/preferencesdialog.h"

#include <QList>

class QCheckBox;
class QLineEdit;

namespace tidemark {
class Settings;
}

namespace tidemark {

class NotificationPreferences : public PreferencesPage
{
    Q_OBJECT
public:
    // Shows what settings holds; apply() writes there, and whoever shows the
    // options listens to settings.
    explicit NotificationPreferences(Settings &settings, QWidget *parent = nullptr);

    QString title() const override;
    bool apply(QString *error) override;

    // What the page shows, as options; false when the lead times cannot be read.
    bool options(NotificationOptions *out, QString *error) const;

private:
    void showEnabled();

    Settings &m_settings;
    QCheckBox *m_enabled = nullptr;
    QLineEdit *m_leads = nullptr;
    QList<QCheckBox *> m_impacts;
    QCheckBox *m_sound = nullptr;
    QLineEdit *m_currencies = nullptr;
    QLineEdit *m_newsTypes = nullptr;
};

} // namespace tidemark
