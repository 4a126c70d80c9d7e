// The Preferences page of the desktop notifications before chosen events.
#pragma once

#include "calendar/notificationplanner.h"
#include "chrome/preferencesdialog.h"
#include "settings/oursettings.h"

#include <QList>

class QCheckBox;
class QLineEdit;

namespace tidemark {

class NotificationPreferences : public PreferencesPage
{
    Q_OBJECT
public:
    // Shows what settings holds; apply() writes there.
    explicit NotificationPreferences(const OurSettings &settings, QWidget *parent = nullptr);

    QString title() const override;
    bool apply(QString *error) override;

    // What the page shows, as options; false when the lead times cannot be read.
    bool options(NotificationOptions *out, QString *error) const;

Q_SIGNALS:
    // The settings were saved.
    void applied(const NotificationOptions &options);

private:
    void showEnabled();

    OurSettings m_settings;
    QCheckBox *m_enabled = nullptr;
    QLineEdit *m_leads = nullptr;
    QList<QCheckBox *> m_impacts;
    QCheckBox *m_sound = nullptr;
};

} // namespace tidemark
