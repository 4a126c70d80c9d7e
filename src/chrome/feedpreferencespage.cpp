/*
 * Builds the Calendar page of the Preferences from the settings: a spin box for the refresh
 * interval and four line edits for next week's feed addresses. apply() writes both back in one
 * settings call. RefreshSpinBox allows only Off (0) or at least kMinimumRefreshMinutes. apply()
 * refuses any address that is not an http, https or file URL before anything is saved.
 */
#include "chrome/feedpreferencespage.h"

#include "settings/settingsfile.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QUrl>
#include <algorithm>

namespace tidemark {

namespace {

// Off, or five minutes and up: the only intervals the calendar keeps. A step
// up from Off goes to five and a step down from five to Off; a typed 1 to 4
// is not accepted as it stands and becomes five when the field is left.
class RefreshSpinBox : public QSpinBox
{
public:
    explicit RefreshSpinBox(QWidget *parent) : QSpinBox(parent)
    {
        setRange(0, kLongestRefreshMinutes);
        setSpecialValueText(QStringLiteral("Off"));
        setSuffix(QStringLiteral(" minutes"));
    }

    void stepBy(int steps) override
    {
        interpretText();
        int target = value() + steps;
        // Taking the minimum as 5, as the page's note says: from Off, one step up gives 5 and two
        // steps give 6; from 5, one step down gives 4, which falls below the minimum and becomes
        // 0.
        if (value() == 0 && steps > 0)
            target = kMinimumRefreshMinutes + steps - 1;
        else if (target < kMinimumRefreshMinutes)
            target = 0;
        // Keeps paging past either end inside the range.
        setValue(std::clamp(target, minimum(), maximum()));
    }

    QValidator::State validate(QString &input, int &pos) const override
    {
        const QValidator::State state = QSpinBox::validate(input, pos);
        // Intermediate lets typing go on (a "1" on its way to "15") without the too-short value
        // being taken.
        if (state == QValidator::Acceptable && tooShort(valueFromText(input)))
            return QValidator::Intermediate;
        return state;
    }

    void fixup(QString &input) const override
    {
        // Runs when the field is left holding intermediate text: a too-short value is replaced by
        // the minimum with the suffix, so it parses back.
        if (tooShort(valueFromText(input)))
            input = textFromValue(kMinimumRefreshMinutes) + suffix();
        else
            QSpinBox::fixup(input);
    }

private:
    // Any value that usableRefreshMinutes would alter counts as too short.
    static bool tooShort(int minutes) { return usableRefreshMinutes(minutes) != minutes; }
};

} // namespace

FeedPreferencesPage::FeedPreferencesPage(Settings &settings, QWidget *parent)
    : PreferencesPage(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("PAGE_CALENDAR"));
    auto *form = new QFormLayout(this);

    m_refresh = new RefreshSpinBox(this);
    m_refresh->setObjectName(QStringLiteral("SPN_REFRESH"));
    m_refresh->setValue(settings.refreshMinutes());
    form->addRow(QStringLiteral("Refresh the week every"), m_refresh);
    auto *note = new QLabel(QStringLiteral("The feed's server allows two downloads in five minutes, "
                                           "so a refresh runs at most every 5 minutes."),
                            this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    form->addRow(note);

    auto *heading = new QLabel(QStringLiteral("Next week's feeds (empty or \"-\": this week only)"), this);
    heading->setTextFormat(Qt::PlainText);
    form->addRow(heading);
    for (int i = 0; i < 4; ++i) {
        m_nextWeek[i] = new QLineEdit(settings.nextWeekFeedAddress(i), this);
        m_nextWeek[i]->setObjectName(QStringLiteral("TXT_NEXTWEEK") + QString::number(i));
        m_nextWeek[i]->setMinimumWidth(360);
        m_nextWeek[i]->setCursorPosition(0);
        m_nextWeek[i]->setPlaceholderText(QStringLiteral("- (this week only)"));
        form->addRow(QLatin1String(kNewsTypeCaptions[i]), m_nextWeek[i]);
    }
}

QString FeedPreferencesPage::title() const
{
    return QStringLiteral("Calendar");
}

bool FeedPreferencesPage::apply(QString *error)
{
    // A number still being typed counts as the field would take it when left.
    m_refresh->interpretText();
    // Passed through usableRefreshMinutes again, so only a value it accepts is saved.
    const int minutes = usableRefreshMinutes(m_refresh->value());
    QString values[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = m_nextWeek[i]->text().trimmed();
        // "-" is how the settings file itself says "this week only".
        if (values[i] == QLatin1String("-"))
            values[i].clear();
        if (values[i].isEmpty())
            continue;
        // StrictMode refuses malformed addresses; a relative one has no scheme and fails the check
        // below.
        const QUrl url(values[i], QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // The scheme is lowered first, so "HTTPS:" passes as well.
        if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"file")) {
            if (error)
                *error = QStringLiteral("the next-week address of ") + QLatin1String(kNewsTypeCaptions[i]) +
                         QStringLiteral(" is not a valid http, https or file address");
            // Nothing is saved when any address fails, including the refresh interval.
            return false;
        }
    }
    QList<QPair<Settings::Key, QString>> changes{{Settings::Key::RefreshMinutes, QString::number(minutes)}};
    for (int i = 0; i < kNewsTypes; ++i)
        changes.append({Settings::nextWeekKey(i), values[i].isEmpty() ? QStringLiteral("-") : values[i]});
    // All keys go in one call, so they are saved together or the reason is passed back.
    const FileWriteResult saved = m_settings.set(changes);
    if (!saved && error)
        *error = saved.reason;
    return saved.ok;
}

} // namespace tidemark
