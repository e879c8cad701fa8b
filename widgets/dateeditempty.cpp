#include "widgets/dateeditempty.h"

#include "data/clock.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

DateEditEmpty::DateEditEmpty(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_clear(new QToolButton(this)), m_calButton(new QToolButton(this))
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    lay->addWidget(m_edit, 1);
    lay->addWidget(m_clear);
    lay->addWidget(m_calButton);

    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit->setMaxLength(10);
    m_edit->setPlaceholderText(QString());
    m_edit->installEventFilter(this);

    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setText(QStringLiteral("×"));
    m_clear->setToolTip(QStringLiteral("Datum löschen"));
    // Without focus of its own, this button does not take the focus from the edit when clicked, so
    // a half-typed text is cleared without first being committed and complained about.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setAutoRaise(true);
    QSizePolicy keep = m_clear->sizePolicy();
    keep.setRetainSizeWhenHidden(true); // the text does not move when it shows
    m_clear->setSizePolicy(keep);
    m_clear->setVisible(false);

    m_calButton->setObjectName(QStringLiteral("calendarButton"));
    m_calButton->setArrowType(Qt::DownArrow);
    m_calButton->setToolTip(QStringLiteral("Kalender öffnen"));
    m_calButton->setFocusPolicy(Qt::NoFocus);
    m_calButton->setAutoRaise(true);
    for (QToolButton *b : {m_clear, m_calButton})
        b->setFixedWidth(18);

    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // textEdited reports only the user's typing, so the setText in showText() does not come back
    // here.
    connect(m_edit, &QLineEdit::textEdited, this, &DateEditEmpty::textEdited);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateEditEmpty::commitText);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        clear();
        m_edit->setFocus();
    });
    connect(m_calButton, &QToolButton::clicked, this, &DateEditEmpty::showCalendar);
}

// The calendar is a top-level popup without a parent, so Qt does not delete it along with this
// widget.
DateEditEmpty::~DateEditEmpty() { delete m_calendar; }

QSize DateEditEmpty::sizeHint() const
{
    // 19 is a button's width of 18 plus the layout spacing of 1, taken twice for the two buttons.
    const int w = m_edit->fontMetrics().horizontalAdvance(QStringLiteral("88.88.88888")) + 2 * 19 + 12;
    return QSize(w, m_edit->sizeHint().height());
}

QSize DateEditEmpty::minimumSizeHint() const { return sizeHint(); }

void DateEditEmpty::setDate(const QDate &date) { setDateInternal(date, true); }

void DateEditEmpty::clear() { setDateInternal(QDate(), true); }

QVariant DateEditEmpty::value() const
{
    if (isEmpty())
        return QVariant(QMetaType::fromType<QDateTime>());
    return QDateTime(m_date, QTime(0, 0));
}

void DateEditEmpty::setValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clear();
        return;
    }
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        // Only the first ten characters are read, so 2024-03-05T10:20:00 gives 5 March 2024. Other
        // text is tried as day.month.year, and if that fails too the field becomes empty.
        QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid())
            d = parse(t);
        setDate(d);
        return;
    }
    if (value.typeId() == QMetaType::QDate)
        setDate(value.toDate());
    else
        setDate(value.toDateTime().date());
}

QDate DateEditEmpty::parse(const QString &text) { return parse(text, Clock::today()); }

QDate DateEditEmpty::parse(const QString &text, const QDate &today)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QDate();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        // the year with these last two digits from today-79 to today+20
        const int first = today.year() - 79;
        // With today in 2024, first is 1945. For 44 the remainder of 44 - 1945 is -1, made 99 by
        // adding 100, which gives 2044; 45 gives 0 and thus 1945. The added 100 is needed because
        // % keeps the sign of a negative left side in C++.
        year = first + (((year - first) % 100) + 100) % 100;
    }
    // A day that does not exist, such as 31.2.2024, makes an invalid QDate, which the callers
    // treat as no date.
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

// updateText is false while the user types: the text must not be rewritten under the cursor, and
// m_committed keeps the date to fall back on.
void DateEditEmpty::setDateInternal(const QDate &date, bool updateText)
{
    const QDate d = date.isValid() ? date : QDate();
    const bool changed = d != m_date;
    m_date = d;
    if (updateText) {
        m_committed = d;
        showText();
    }
    m_clear->setVisible(!isEmpty());
    if (changed)
        emit dateChanged(m_date);
}

void DateEditEmpty::showText()
{
    const QString t = isEmpty() ? QString() : m_date.toString(displayFormat());
    if (m_edit->text() != t)
        m_edit->setText(t);
}

void DateEditEmpty::textEdited(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        setDateInternal(QDate(), false);
        return;
    }
    // a complete date counts at once, so that its clear button shows
    const QDate d = QDate::fromString(text, displayFormat());
    // Anything shorter waits for commitText(), which also understands one-digit days and two-digit
    // years.
    if (d.isValid() && text.size() == 10)
        setDateInternal(d, false);
}

void DateEditEmpty::commitText()
{
    const QString t = m_edit->text();
    if (t.trimmed().isEmpty()) {
        setDateInternal(QDate(), true);
        return;
    }
    const QDate d = parse(t);
    if (d.isValid()) {
        setDateInternal(d, true);
        return;
    }
    // No date: the previous content comes back before the message, so that
    // the focus moving to the message reads a valid text and asks nothing.
    setDateInternal(m_committed, true);
    if (m_committing)
        return;
    m_committing = true;
    const QString previous = m_committed.isValid() ? m_committed.toString(displayFormat()) : QString();
    dialogs::messageDlg(
        previous.isEmpty()
            ? QStringLiteral("„%1“ ist kein gültiges Datum. Das Feld bleibt leer.").arg(t.trimmed())
            : QStringLiteral("„%1“ ist kein gültiges Datum. Es gilt weiter der %2.").arg(t.trimmed(), previous),
        dialogs::MsgKind::Error, dialogs::Ok);
    m_committing = false;
    emit typedDateRejected();
}

QCalendarWidget *DateEditEmpty::calendar() const { return isCalendarOpen() ? m_calendar : nullptr; }

bool DateEditEmpty::isCalendarOpen() const { return m_calendar && m_calendar->isVisible(); }

void DateEditEmpty::showCalendar()
{
    if (!isEnabled())
        return;
    // Takes over typed text first, so that the calendar opens on the date just entered.
    commitText();
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(nullptr);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setGridVisible(true);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
        m_calendar->installEventFilter(this);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) {
            setDate(d);
            hideCalendar();
        });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
            setDate(d);
            hideCalendar();
        });
    }
    const QDate start = isEmpty() ? Clock::today() : m_date;
    m_calendar->setSelectedDate(start);
    m_calendar->setCurrentPage(start.year(), start.month());
    m_calendar->adjustSize();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        if (pos.x() + m_calendar->width() > avail.right())
            pos.setX(std::max(avail.left(), avail.right() - m_calendar->width()));
        // Without room below, the calendar goes above the field: with the field's top at 1000, its
        // height 24, a calendar 200 high and the bottom at 1040, 1224 is too low and y becomes
        // 800.
        if (pos.y() + m_calendar->height() > avail.bottom())
            pos.setY(std::max(avail.top(), mapToGlobal(QPoint(0, 0)).y() - m_calendar->height()));
    }
    m_calendar->move(pos);
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEditEmpty::hideCalendar()
{
    if (m_calendar && m_calendar->isVisible()) {
        m_calendar->hide();
        m_edit->setFocus(Qt::PopupFocusReason);
    }
}

bool DateEditEmpty::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == m_edit &&
            (k->key() == Qt::Key_F4 || ((k->key() == Qt::Key_Down) && (k->modifiers() & Qt::AltModifier)))) {
            showCalendar();
            return true;
        }
        if (watched == m_edit && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
            commitText(); // and on to the dialog, which decides what Return does
        if (watched == m_calendar && k->key() == Qt::Key_Escape) {
            hideCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateEditEmpty::changeEvent(QEvent *event)
{
    // The parentless popup is not disabled along with this widget, so it has to be hidden here.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        hideCalendar();
    QWidget::changeEvent(event);
}
