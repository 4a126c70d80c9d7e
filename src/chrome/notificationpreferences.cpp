/*
 * Builds the Notifications page of the Preferences from the options saved in the settings, greys
 * out every other control while notifications are off, and turns the controls back into options on
 * demand. options() reads and checks the lead times, impacts, currencies and news types. apply()
 * runs options() and then saves the result, so nothing reaches the settings unless every field was
 * read. The impact boxes are made in the order NotificationOptions::impactChoices() gives them,
 * and m_impacts keeps that order.
 */
#include "chrome/notificationpreferences.h"

#include "settings/settingsfile.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tidemark {

NotificationPreferences::NotificationPreferences(Settings &settings, QWidget *parent)
    : PreferencesPage(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("PAGE_NOTIFICATIONS"));
    // All controls start from this one snapshot of the settings; later changes to the settings do
    // not reach an open page.
    const NotificationOptions current = NotificationOptions::fromSettings(m_settings);

    m_enabled = new QCheckBox(QStringLiteral("Notify me before events"), this);
    m_enabled->setObjectName(QStringLiteral("CHK_NOTIFY"));
    m_enabled->setChecked(current.enabled);

    // The current lead list is turned back into text; options() reads it again with
    // parseLeadMinutes, so the text must be one that parser accepts.
    m_leads = new QLineEdit(NotificationOptions::leadMinutesText(current.leadMinutes), this);
    m_leads->setObjectName(QStringLiteral("TXT_NOTIFYLEAD"));
    m_leads->setToolTip(QStringLiteral("Whole minutes from %1 to %2; several are separated by commas, "
                                       "such as 30, 5")
                            .arg(NotificationOptions::kMinLeadMinutes)
                            .arg(NotificationOptions::kMaxLeadMinutes));

    auto *impactRow = new QWidget(this);
    auto *impactLayout = new QHBoxLayout(impactRow);
    impactLayout->setContentsMargins(0, 0, 0, 0);
    for (const QString &impact : NotificationOptions::impactChoices()) {
        auto *box = new QCheckBox(impact, impactRow);
        // The object name is built from the impact's caption in upper case; each name is unique
        // only while impactChoices() gives distinct captions.
        box->setObjectName(QStringLiteral("CHK_NOTIFY_") + impact.toUpper());
        // The caption may gain an accelerator from the desktop's style.
        box->setProperty("impact", impact);
        // Whether a box starts checked depends only on the saved options, never on its caption
        // after the style has changed it.
        box->setChecked(current.notifiesImpact(impact));
        impactLayout->addWidget(box);
        m_impacts.append(box);
    }
    impactLayout->addStretch();

    m_sound = new QCheckBox(QStringLiteral("Play the desktop's sound"), this);
    m_sound->setObjectName(QStringLiteral("CHK_NOTIFYSOUND"));
    m_sound->setChecked(current.sound);

    m_currencies =
        new QLineEdit(NotificationOptions::currenciesText(current.currencyChoice, current.currencies), this);
    m_currencies->setObjectName(QStringLiteral("TXT_NOTIFYCURRENCIES"));
    m_currencies->setToolTip(QStringLiteral("\"shown\": the currencies the calendar shows; \"all\"; or "
                                            "codes separated by commas, such as USD, EUR"));

    m_newsTypes = new QLineEdit(NotificationOptions::newsTypesText(current.newsTypes), this);
    m_newsTypes->setObjectName(QStringLiteral("TXT_NOTIFYNEWSTYPES"));
    m_newsTypes->setPlaceholderText(QStringLiteral("The news type shown"));
    m_newsTypes->setToolTip(QStringLiteral("Forex, Energy, Metal or Crypto, separated by commas; empty: "
                                           "the news type shown"));

    auto *note =
        new QLabel(QStringLiteral("Each chosen event of the week is announced once for each lead time, "
                                  "through the desktop's notifications; events of the same minute "
                                  "come in one. \"Show Alert\" is not changed by these settings."),
                   this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);

    // A row with an empty label puts the sound box under the fields in the form's second column.
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Minutes before the event:"), m_leads);
    form->addRow(QStringLiteral("Events of impact:"), impactRow);
    form->addRow(QStringLiteral("Currencies:"), m_currencies);
    form->addRow(QStringLiteral("News types:"), m_newsTypes);
    form->addRow(QString(), m_sound);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addStretch();

    // setChecked above ran before this connect, so it sent no toggled signal; the explicit
    // showEnabled() call below sets the starting enabled state instead.
    connect(m_enabled, &QCheckBox::toggled, this, &NotificationPreferences::showEnabled);
    showEnabled();
}

QString NotificationPreferences::title() const
{
    return QStringLiteral("Notifications");
}

void NotificationPreferences::showEnabled()
{
    // Lead times, impacts, sound, currencies and news types all follow the one checkbox; the
    // checkbox itself always stays enabled.
    const bool on = m_enabled->isChecked();
    m_leads->setEnabled(on);
    for (QCheckBox *box : std::as_const(m_impacts))
        box->setEnabled(on);
    m_sound->setEnabled(on);
    m_currencies->setEnabled(on);
    m_newsTypes->setEnabled(on);
}

bool NotificationPreferences::options(NotificationOptions *out, QString *error) const
{
    // The options are built in a local and copied to out only at the end, so out is left untouched
    // on any failure.
    NotificationOptions options;
    options.enabled = m_enabled->isChecked();
    QString leadError;
    // Lead times are checked even when notifications are switched off, so bad text in a greyed-out
    // field still blocks OK.
    if (!NotificationOptions::parseLeadMinutes(m_leads->text(), &options.leadMinutes, &leadError)) {
        // error may be null; the lead error is then dropped and only false is returned.
        if (error)
            *error = leadError;
        return false;
    }
    // The list is cleared first, so it holds exactly the boxes that are checked, whatever a
    // default-built NotificationOptions starts with; all boxes off gives an empty list.
    options.impacts.clear();
    for (const QCheckBox *box : m_impacts) {
        if (box->isChecked())
            options.impacts.append(box->property("impact").toString());
    }
    options.sound = m_sound->isChecked();
    // The two parsers run left to right and stop at the first failure, so only one reason is
    // written to error.
    if (!NotificationOptions::parseCurrencies(m_currencies->text(), &options.currencyChoice,
                                              &options.currencies, error) ||
        !NotificationOptions::parseNewsTypes(m_newsTypes->text(), &options.newsTypes, error))
        return false;
    *out = options;
    return true;
}

bool NotificationPreferences::apply(QString *error)
{
    NotificationOptions chosen;
    if (!options(&chosen, error))
        return false;
    QString saveError;
    // A save error is given a prefix here; a read error from options() is passed on as it is.
    if (!chosen.save(m_settings, &saveError)) {
        if (error)
            *error = QStringLiteral("The notification settings were not saved: ") + saveError;
        return false;
    }
    return true;
}

} // namespace tidemark
