#include "calendar/views/calendarwidget.h"

#include "calendar/alerts.h"
#include "calendar/calendarfile.h"
#include "calendar/calendarmodel.h"
#include "calendar/currencytable.h"
#include "calendar/feed/feedparser.h"
#include "calendar/textexport.h"
#include "calendar/time/localzonereport.h"
#include "calendar/views/calendarstyle.h"
#include "calendar/views/detailspanel.h"
#include "calendar/views/eventlist.h"
#include "calendar/views/flagstrip.h"
#include "calendar/views/legend.h"
#include "calendar/views/nexteventline.h"
#include "calendar/views/piepanel.h"
#include "platform/clock.h"
#include "platform/localzone.h"
#include "platform/messageboxes.h"
#include "settings/settingsfile.h"
#include "ui/fonts.h"
#include "ui/resources.h"
#include "ui/statusbar.h"
#include "ui/twips.h"
#include "ui/widgetkit.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <utility>

namespace tidemark {

namespace {

QLabel *namedHeader(QWidget *parent, const char *name, double y)
{
    QLabel *label = orangeHeader(parent, QString());
    label->setObjectName(QLatin1String(name));
    label->setGeometry(twRect(0, y, CalendarWidget::kWidth, 255));
    return label;
}

// Pie order (EUR, AUD, CAD, CHF, GBP, JPY, NZD, USD, CNY) as positions of CurrencyTable.
constexpr std::array<int, kCurrencyCount> kPieOrder = {4, 0, 1, 2, 5, 6, 7, 8, 3};

// The zone list's captions, each made when first asked for: the named zones
// need the zone database, which the first frame, showing one caption at most,
// does without. Offsets are those of the last refresh, as if all were made then.
class ZoneListModel : public QAbstractListModel
{
public:
    ZoneListModel(const CalendarModel *model, QObject *parent) : QAbstractListModel(parent), m_model(model) {}

    // The list's length and its offsets as of now; the list only grows, as
    // a zone chosen by hand joins it and stays.
    void refresh()
    {
        m_now = Clock::now();
        const int count = m_model->zones()->listCount();
        const int before = int(m_captions.size());
        m_captions.fill(QString());
        if (count > before) {
            beginInsertRows(QModelIndex(), before, count - 1);
            m_captions.resize(count);
            endInsertRows();
        }
        if (before > 0)
            Q_EMIT dataChanged(index(0), index(before - 1));
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_captions.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        QString &caption = m_captions[index.row()];
        if (caption.isNull()) // not made since the last refresh
            caption = m_model->zones()->listCaption(index.row(), m_now);
        return caption;
    }

    // The heading only explains the rows below it: nobody can pick it, by
    // pointer or by key.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (index.row() == kZoneListHeading)
            return Qt::NoItemFlags;
        return QAbstractListModel::flags(index);
    }

private:
    const CalendarModel *m_model;
    QDateTime m_now;
    mutable QStringList m_captions;
};

// The named captions are longer than the box: its list is widened to them
// when it opens, the one time they are all needed.
class ZoneBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        if (count() > 0)
            view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
        QComboBox::showPopup();
    }
};

ZoneListModel *zoneList(QComboBox *box)
{
    return static_cast<ZoneListModel *>(box->model());
}

} // namespace

CalendarWidget::CalendarWidget(QWidget *parent) : CalendarWidget(new CalendarModel, parent) {}

CalendarWidget::CalendarWidget(Settings &settings, QWidget *parent)
    : CalendarWidget(new CalendarModel(settings), parent)
{
}

CalendarWidget::CalendarWidget(CalendarModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    m_model->setParent(this);
    setObjectName(QStringLiteral("USER_CALENDAR"));
    setFont(calendarFont());
    fillWidget(this, Qt::white);
    setMinimumSize(tw(kWidth), tw(kHeight));
    resize(minimumSize());

    buildTopBand();

    const int mainTop = kTopBandHeight;
    m_time = namedHeader(this, "LBL_TIME", mainTop);
    // Over the right end of the list's header: how many rows the impact
    // filter hides, while it hides any.
    m_hiddenRows = plainLabel(this, QString(), true);
    m_hiddenRows->setObjectName(QStringLiteral("LBL_HIDDENROWS"));
    m_hiddenRows->setPalette(m_time->palette());
    m_hiddenRows->setAutoFillBackground(true);
    m_hiddenRows->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hiddenRows->hide();
    m_legend = new ImpactLegend(m_model, this);
    m_legend->move(tw(240), tw(mainTop + 360));
    m_list = new EventList(m_model, this);
    m_list->setGeometry(twRect(240, mainTop + 960, 7335, 4575));
    m_details = new DetailsPanel(m_model, this);
    m_details->setGeometry(twRect(240, mainTop + 960, 7335, 4575));
    m_nextEvent = new NextEventLine(m_model, this);
    m_nextEvent->hide();
    m_goToNow = new QAction(QStringLiteral("Go to now"), this);
    m_goToNow->setObjectName(QStringLiteral("CMD_GOTONOW"));
    m_goToNow->setShortcut(QKeySequence(EventList::kNowKey));
    // The list's own key, as Home and End are: elsewhere N types an N (a
    // picker's search, an address box).
    m_goToNow->setShortcutContext(Qt::WidgetShortcut);
    m_list->rowsView()->addAction(m_goToNow);
    connect(m_goToNow, &QAction::triggered, this, &CalendarWidget::showNow);

    m_statusBar = StatusBar::createForCalendar(this);
    m_statusBar->setGeometry(twRect(0, kTopBandHeight + kMainAreaHeight, kWidth, kStatusBarHeight));

    m_pie = new PiePanel(this);
    m_pie->hide();

    m_waiting = new QWidget(this);
    m_waiting->setObjectName(QStringLiteral("PIC_POP"));
    fillWidget(m_waiting, Qt::white);
    m_waitingCaption = plainLabel(m_waiting, QStringLiteral("Please wait populating events"));
    m_waitingCaption->setObjectName(QStringLiteral("LBL_CAPTION"));
    m_waitingCaption->setFont(arialFont(24));
    // Measuring the caption loads its large font: only once it is to be seen.
    m_waiting->installEventFilter(this);

    m_alerts = new AlertController([this]() -> const EventTable & { return m_model->table(); }, this);
    m_alerts->setDialogParent(this);

    connect(m_list, &EventList::rowChosen, m_model, &CalendarModel::selectShownRow);
    connect(m_list, &EventList::rowOpened, m_model,
            [this] { m_model->showPanel(CalendarModel::DetailsPanel); });
    connect(m_list, &EventList::addToCalendarRequested, this, &CalendarWidget::addRowToCalendar);
    connect(m_model, &CalendarModel::feedTextArrived, this, &CalendarWidget::feedTextArrived);
    connect(m_model, &CalendarModel::statusChanged, m_statusBar, &StatusBar::setSubCaption);
    connect(m_model, &CalendarModel::zoneChanged, this, &CalendarWidget::showZone);
    // The named zones' offsets now, fresh at least once per download.
    connect(m_model, &CalendarModel::feedShown, this, [this] { showZone(m_model->zones()->listIndex()); });
    connect(m_model, &CalendarModel::newsTypeChanged, this, &CalendarWidget::showNewsType);
    connect(m_model, &CalendarModel::weekChanged, this, &CalendarWidget::showWeek);
    connect(m_model, &CalendarModel::captionsChanged, this, &CalendarWidget::showCaptions);
    connect(m_model, &CalendarModel::countsChanged, this, [this] {
        const ImpactCounts c = m_model->impactCounts();
        if (c.counted)
            m_pie->setImpactCounts(c.high, c.medium, c.low, c.holiday, c.unknown);
    });
    connect(m_model, &CalendarModel::panelChanged, this, &CalendarWidget::showPanels);
    connect(m_model, &CalendarModel::waitingChanged, this, &CalendarWidget::showWaiting);
    connect(m_model, &CalendarModel::allEventsShown, m_alerts, &AlertController::checkEventAlert);

    showCaptions();
    showPanels();
    showWeek();
    resizeObjControl();
    showWaiting(m_model->isWaiting());
}

CalendarWidget::~CalendarWidget() = default;

void CalendarWidget::buildTopBand()
{
    m_selected = namedHeader(this, "LBL_SELECTED", 0);
    // Over the right end of the header band, in its colours.
    m_week = plainLabel(this, QString(), true);
    m_week->setObjectName(QStringLiteral("LBL_WEEK"));
    m_week->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_week->setGeometry(twRect(kWidth - 2400, 0, 2280, 255));
    m_week->setPalette(m_selected->palette());
    m_week->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_zones = new ZoneBox(this);
    m_zones->setObjectName(QStringLiteral("CMB_TIMEZONE"));
    m_zones->setEditable(false);
    m_zones->setModel(new ZoneListModel(m_model, m_zones));
    m_zones->setGeometry(twRect(240, 360, 5415, 330));
    // The user's pick, also of the row already shown, applies and saves it.
    connect(m_zones, &QComboBox::activated, this,
            [this](int entry) { m_model->zones()->selectListEntry(entry); });

    m_newsTypes = new QComboBox(this);
    m_newsTypes->setObjectName(QStringLiteral("CMB_NEWSTYPE"));
    m_newsTypes->setEditable(false);
    for (int i = 0; i < kNewsTypes; ++i)
        m_newsTypes->addItem(FeedSession::newsTypeCaption(i));
    m_newsTypes->setCurrentIndex(-1);
    m_newsTypes->setGeometry(twRect(5760, 360, 1575, 330));
    connect(m_newsTypes, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0 && row != m_model->newsType())
            m_model->selectNewsType(row);
    });

    buildFlagStrip();

    m_gmt = plainLabel(this, QStringLiteral("Show Local GMT"));
    m_gmt->setObjectName(QStringLiteral("LBL_GMT"));
    m_gmt->move(tw(240), tw(1650));
    m_gmt->setCursor(Qt::PointingHandCursor);
    m_gmt->installEventFilter(this);

    m_alertBox = new QCheckBox(QStringLiteral("Show Alert"), this);
    m_alertBox->setObjectName(QStringLiteral("CHK_ALERT"));
    m_alertBox->setGeometry(twRect(6360, 1650, 1215, 255));
    // It sits on the white band: the button grey it fills with by default
    // would show as a patch.
    fillWidget(m_alertBox, Qt::white);
    m_alertBox->setBackgroundRole(QPalette::Window);
    connect(m_alertBox, &QCheckBox::clicked, this, [this](bool on) { m_alerts->setAlertOn(on); });
}

void CalendarWidget::buildFlagStrip()
{
    m_flags = tidemark::buildFlagStrip(this);
    for (CurrencyFlag *flag : std::as_const(m_flags)) {
        connect(flag, &CurrencyFlag::chosenAlone, m_model, &CalendarModel::flagClicked);
        connect(flag, &CurrencyFlag::toggled, this, [this](const QString &code) {
            if (code == QLatin1String(kAllEventsFlag.code))
                m_model->flagClicked(code);
            else
                m_model->toggleCurrency(code);
        });
    }
    connect(m_model, &CalendarModel::currenciesChanged, this, [this] {
        for (CurrencyFlag *flag : std::as_const(m_flags))
            flag->setChosen(m_model->isCurrencyChosen(flag->code()));
    });
}

void CalendarWidget::callImageFlagC()
{
    for (CurrencyFlag *flag : std::as_const(m_flags)) {
        const QString code = flag->code();
        const int c = currencyIndex(code);
        const char *path = c >= 0 ? CurrencyTable[c].flagPicture : kAllEventsFlag.flagPicture;
        const QPixmap picture = resourcePicture(QString::fromLatin1(path));
        // Without the picture the flag keeps its caption above it and stays clickable.
        if (!picture.isNull())
            flag->setPixmap(picture);
    }
}

bool CalendarWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_waiting && event->type() == QEvent::Show)
        placeWaitingCaption();
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (mouse->button() == Qt::LeftButton && widget &&
            widget->rect().contains(mouse->position().toPoint())) {
            if (watched == m_gmt) {
                showLocalZoneReport();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CalendarWidget::showLocalZoneReport()
{
    MessageRequest request;
    request.title = localZoneReportTitle();
    request.text = localZoneReport();
    request.parent = this;
    MessageBoxes::show(request);
}

void CalendarWidget::resizeObjControl()
{
    m_pie->resizeLayout();
    m_waiting->setGeometry(0, 0, width(), height() - tw(kStatusBarHeight));
    if (m_waiting->isVisible())
        placeWaitingCaption();
}

void CalendarWidget::placeWaitingCaption()
{
    m_waitingCaption->adjustSize();
    m_waitingCaption->move(width() / 10, height() / 2 - m_waitingCaption->height());
}

void CalendarWidget::calendarStart()
{
    {
        const QSignalBlocker block(m_zones);
        zoneList(m_zones)->refresh();
        m_zones->setCurrentIndex(m_model->zones()->listIndex());
    }
    callImageFlagC();
    m_legend->setLegendColours();
    m_model->calendarStart();
    m_gmt->setText(localZoneText(3, localOffsetAt(Clock::now())));
    m_gmt->adjustSize();
}

void CalendarWidget::changeTZ(int SetTZ)
{
    m_model->zones()->changeRow(SetTZ);
}

void CalendarWidget::restoreZone(const QString &savedName, int gmtRow)
{
    m_model->zones()->restore(savedName, gmtRow);
}

void CalendarWidget::loadWholeWeekPie()
{
    m_pie->loadWholeWeekPie();
}

void CalendarWidget::showPieOrNot(bool OptionVal)
{
    m_pie->showPieOrNot(OptionVal);
    if (OptionVal)
        m_pie->raise();
    m_waiting->raise();
}

void CalendarWidget::newsTypeShown(int IsModern)
{
    m_model->showPanel(CalendarModel::Panel(IsModern));
}

void CalendarWidget::revealEvent(int e)
{
    if (e < 0 || e >= m_model->table().count())
        return;
    // The list, the pickers, the counter and the header must all name the
    // event: its impact is shown for this view (the saved choice stays), and
    // its currency joins the chosen ones when a currency view leaves it out.
    const ImpactClass impact = impactClassOf(m_model->table().impacts.value(e));
    if (m_model->isImpactHidden(impact))
        m_model->setHiddenImpacts(m_model->hiddenImpacts() & ~impactBit(impact));
    if (m_model->filterMode() == CalendarModel::CurrencyView && !m_model->filteredEvents().contains(e))
        showCurrencyOf(e);
    const qsizetype k = m_model->filteredEvents().indexOf(e);
    if (m_model->filterMode() == CalendarModel::CurrencyView && k >= 0) {
        m_model->selectEventByRow(int(k));
    } else {
        m_model->selectTableEvent(e);
    }
    showPieOrNot(false);
    newsTypeShown(CalendarModel::DetailsPanel);
}

void CalendarWidget::showCurrencyOf(int e)
{
    // The user's currencies stay on screen beside the event's; an event of
    // none of the nine flags is only in the whole week.
    const QString code = m_model->table().countries.value(e).left(3);
    if (currencyIndex(code) >= 0)
        m_model->addCurrency(code);
    else
        m_model->setCurrencies({});
}

void CalendarWidget::showStatus(const QString &text)
{
    m_statusBar->setSubCaption(text);
}

void CalendarWidget::calc4Pie()
{
    PiePanel::CurrencyCounts counts{};
    for (int k = 0; k < kCurrencyCount; ++k)
        counts[k] = m_model->currencyCount()[kPieOrder[k]];
    m_pie->calc4Pie(counts);
}

void CalendarWidget::exportTextEvents()
{
    const EventTable &table = m_model->table();
    QList<ExportRow> rows;
    const QList<int> &map = m_model->rowMap();
    rows.reserve(map.size());
    for (int i = 0; i < map.size(); ++i) {
        const int e = m_model->eventAtRow(i);
        if (e < 0)
            continue;
        rows << ExportRow{table.converted.value(e), table.countries.value(e), table.impacts.value(e),
                          table.titles.value(e)};
    }
    tidemark::exportTextEvents(rows, m_model->selectedCountry(), m_model->exportCaption(), this);
}

void CalendarWidget::exportCalendarFile(bool withReminders)
{
    QList<int> events;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        const int e = m_model->eventAtRow(i);
        if (e >= 0)
            events << e;
    }
    QString name = exportFileName(Clock::localNow().date(), m_model->selectedCountry());
    name.chop(4); // ".txt"
    exportCalendar(events, name + QStringLiteral(".ics"), withReminders);
}

void CalendarWidget::addRowToCalendar(int row)
{
    const int e = m_model->eventAtRow(row);
    if (e < 0)
        return;
    const EventTable &table = m_model->table();
    QString name =
        displayText(table.countries.value(e)) + QLatin1Char(' ') + displayText(table.titles.value(e));
    // The title becomes part of a file name: nothing in it may leave the folder.
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    exportCalendar({e}, name.simplified() + QStringLiteral(".ics"), true);
}

void CalendarWidget::exportCalendar(const QList<int> &events, const QString &suggestedName,
                                    bool withReminders)
{
    const int reminder = withReminders && m_reminderMinutes ? m_reminderMinutes() : 0;
    const CalendarFileOutcome out =
        exportCalendarEvents(m_model->table(), events, suggestedName, this, reminder);
    if (!out.path.isEmpty())
        m_model->reportStatus(calendarFileStatus(out));
}

void CalendarWidget::showZone(int entry)
{
    const QSignalBlocker block(m_zones);
    // Until the calendar starts the list stays empty; after, its captions
    // follow the named zones' offsets and a zone chosen by hand.
    if (m_zones->count() > 0)
        zoneList(m_zones)->refresh();
    m_zones->setCurrentIndex(entry < m_zones->count() ? entry : -1);
}

void CalendarWidget::showNewsType(int row)
{
    const QSignalBlocker block(m_newsTypes);
    m_newsTypes->setCurrentIndex(row < m_newsTypes->count() ? row : -1);
}

void CalendarWidget::showWeek()
{
    m_week->setText(m_model->weekCaption() + QLatin1Char(' '));
    m_week->raise();
}

void CalendarWidget::showCaptions()
{
    m_selected->setText(m_model->selectedCaption());
    const QString hidden = m_model->hiddenRowsCaption();
    m_hiddenRows->setText(QStringLiteral("  ") + hidden + QLatin1Char(' '));
    m_hiddenRows->adjustSize();
    const int hiddenX = m_time->geometry().right() + 1 - tw(120) - m_hiddenRows->width();
    m_hiddenRows->setGeometry(hiddenX, m_time->y(), m_hiddenRows->width(), m_time->height());
    m_hiddenRows->setVisible(!hidden.isEmpty());
    // The header's own text gives way to the count where they would meet.
    const QString time = m_model->timeCaption();
    m_time->setText(hidden.isEmpty() ? time
                                     : m_time->fontMetrics().elidedText(
                                           time, Qt::ElideRight, hiddenX - m_time->x() - m_time->margin()));
    m_pie->setImpactCountryCaption(m_model->impactCountryCaption());
}

QLabel *CalendarWidget::nextEventLine() const
{
    return m_nextEvent;
}

void CalendarWidget::showNow()
{
    m_model->showPanel(CalendarModel::ListPanel);
    m_list->showNow();
}

void CalendarWidget::showPanels()
{
    const bool list = m_model->panelInFront() == CalendarModel::ListPanel;
    m_list->setVisible(list || m_detailsBeside);
    m_details->setVisible(!list);
    layoutToSize();
}

void CalendarWidget::setDetailsBesideList(bool beside)
{
    if (std::exchange(m_detailsBeside, beside) == beside)
        return;
    showPanels();
}

void CalendarWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutToSize();
}

QWidget *CalendarWidget::statusBarWidget() const
{
    return m_statusBar;
}

void CalendarWidget::placeStatusBar()
{
    // The window may have lent the bar a wider place of its own.
    if (m_statusBar->parentWidget() != this)
        return;
    const QSize growth = growthBeyondMinimum(this);
    m_statusBar->setGeometry(twRect(0, kTopBandHeight + kMainAreaHeight, kWidth, kStatusBarHeight)
                                 .translated(0, growth.height())
                                 .adjusted(0, 0, growth.width(), 0));
}

void CalendarWidget::layoutToSize()
{
    if (!m_waiting)
        return; // resized while it is being built
    const QSize growth = growthBeyondMinimum(this);
    const int extraWidth = growth.width();
    const int extraHeight = growth.height();
    m_selected->resize(tw(kWidth) + extraWidth, m_selected->height());
    m_week->move(tw(kWidth - 2400) + extraWidth, m_week->y());
    m_time->resize(tw(kWidth) + extraWidth, m_time->height());
    placeStatusBar();

    QRect area = twRect(240, kTopBandHeight + 960, 7335, 4575).adjusted(0, 0, extraWidth, extraHeight);
    const bool wide = extraWidth > 0;
    m_list->setWide(wide);
    // The wide list has the next event counting down above it.
    m_nextEvent->setVisible(wide);
    if (wide) {
        const int lineHeight = tw(EventList::kRowPitch + 30);
        m_nextEvent->setGeometry(area.left(), area.top(), area.width(), lineHeight);
        area.setTop(area.top() + lineHeight);
    }
    if (m_detailsBeside && m_model->panelInFront() == CalendarModel::DetailsPanel) {
        const int detailsWidth = tw(7335);
        const int gap = tw(120);
        m_list->setGeometry(area.adjusted(0, 0, -(detailsWidth + gap), 0));
        m_details->setGeometry(
            QRect(area.right() + 1 - detailsWidth, area.top(), detailsWidth, area.height()));
    } else {
        m_list->setGeometry(area);
        m_details->setGeometry(area);
    }
    m_waiting->setGeometry(0, 0, width(), height() - tw(kStatusBarHeight));
    if (m_waiting->isVisible())
        placeWaitingCaption();
    // The pie covers the whole control, as at the minimum.
    const QSize pieSize(tw(PiePanel::kWidth) + extraWidth, tw(PiePanel::kHeight) + extraHeight);
    if (m_pie->size() != pieSize) {
        m_pie->resizePanel(pieSize);
        if (m_pie->isVisible()) {
            m_pie->resizeLayout();
            calc4Pie();
        }
    }
}

void CalendarWidget::showWaiting(bool waiting)
{
    m_waiting->setVisible(waiting);
    if (waiting)
        m_waiting->raise();
}

} // namespace tidemark
