// The calendar's page of the Preferences: how often the week is refreshed
// and where next week's feeds lie.
#pragma once

#include "chrome/preferencesdialog.h"

class QLineEdit;
class QSpinBox;

namespace tidemark {
class Settings;
}

namespace tidemark {

class FeedPreferencesPage : public PreferencesPage
{
public:
    // Shows what settings holds (or the defaults); apply() writes there.
    explicit FeedPreferencesPage(Settings &settings, QWidget *parent = nullptr);

    QString title() const override;
    bool apply(QString *error) override;

    QSpinBox *refreshBox() const { return m_refresh; }
    QLineEdit *nextWeekBox(int newsType) const { return m_nextWeek[newsType]; }

private:
    Settings &m_settings;
    QSpinBox *m_refresh = nullptr;
    QLineEdit *m_nextWeek[4] = {};
};

} // namespace tidemark
