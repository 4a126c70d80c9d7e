#include "chrome/feedpreferencespage.h"

#include "settings/oursettings.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QUrl>

namespace tidemark {

namespace {

constexpr int kLongestRefresh = 7 * 24 * 60;
const char *const kCaptions[4] = {"Forex News", "Energy News", "Metal News", "Crypto News"};

} // namespace

FeedPreferencesPage::FeedPreferencesPage(const QString &settingsFile, QWidget *parent)
    : PreferencesPage(parent), m_file(settingsFile)
{
    setObjectName(QStringLiteral("PAGE_CALENDAR"));
    const OurSettings settings(m_file);
    auto *form = new QFormLayout(this);

    m_refresh = new QSpinBox(this);
    m_refresh->setObjectName(QStringLiteral("SPN_REFRESH"));
    m_refresh->setRange(0, kLongestRefresh);
    m_refresh->setSpecialValueText(QStringLiteral("Off"));
    m_refresh->setSuffix(QStringLiteral(" minutes"));
    m_refresh->setValue(settings.number(keys::RefreshMinutes, 0, kLongestRefresh));
    form->addRow(QStringLiteral("Refresh the week every"), m_refresh);
    auto *note = new QLabel(QStringLiteral("The feed's server allows two downloads in five minutes, "
                                           "so a refresh runs at most every 5 minutes."),
                            this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    form->addRow(note);

    auto *heading = new QLabel(QStringLiteral("Next week's feeds (empty: this week only)"), this);
    heading->setTextFormat(Qt::PlainText);
    form->addRow(heading);
    for (int i = 0; i < 4; ++i) {
        QString address = settings.text(*keys::NextWeekFeeds[i]).trimmed();
        if (address == u"-")
            address.clear();
        m_nextWeek[i] = new QLineEdit(address, this);
        m_nextWeek[i]->setObjectName(QStringLiteral("TXT_NEXTWEEK") + QString::number(i));
        m_nextWeek[i]->setMinimumWidth(360);
        m_nextWeek[i]->setCursorPosition(0);
        form->addRow(QLatin1String(kCaptions[i]), m_nextWeek[i]);
    }
}

QString FeedPreferencesPage::title() const
{
    return QStringLiteral("Calendar");
}

bool FeedPreferencesPage::apply(QString *error)
{
    const int minutes = m_refresh->value();
    if (minutes > 0 && minutes < 5) {
        if (error)
            *error = QStringLiteral("the refresh interval is either Off or at least 5 minutes");
        return false;
    }
    QString values[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = m_nextWeek[i]->text().trimmed();
        if (values[i].isEmpty())
            continue;
        const QUrl url(values[i], QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"file")) {
            if (error)
                *error = QStringLiteral("the next-week address of ") + QLatin1String(kCaptions[i]) +
                         QStringLiteral(" is not a valid http, https or file address");
            return false;
        }
    }
    const OurSettings settings(m_file);
    if (!settings.setNumber(keys::RefreshMinutes, minutes, error))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!settings.set(*keys::NextWeekFeeds[i], values[i].isEmpty() ? QStringLiteral("-") : values[i],
                          error))
            return false;
    }
    return true;
}

} // namespace tidemark
