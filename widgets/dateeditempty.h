#pragma once
// A date edit that can be empty. It shows its date as "dd.MM.yyyy",
// right-aligned; empty, it shows nothing and stands for no date (NULL in
// the database). A clear button beside the text is shown only while the
// edit holds a date; the calendar button (also F4 or Alt+Down) opens a
// calendar at the edit's date, or at today when it is empty.
//
// Typing: the text is read when the edit is left or Return is pressed; it
// may be written as d.M.yyyy or with a two-digit year, which means the year
// with those last digits among the last 80 and the next 20 years (today
// 2026: 98 is 1998, 46 is 2046, 47 is 1947). An empty text empties the
// edit; a text that is no date ("31.02.2025") puts the previous content
// back and says so in a message (typedDateRejected). A complete
// "dd.MM.yyyy" takes effect while typing.
//
//     dtedt_VEnde->setDate(QDate(2017, 5, 31));
//     dtedt_VEnde->clear();                  // empty again
//     ds->setValue("VEnde", dtedt_VEnde->value()); // NULL when empty
#include <QDate>
#include <QVariant>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

class DateEditEmpty : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit DateEditEmpty(QWidget *parent = nullptr);
    ~DateEditEmpty() override;

    static QString displayFormat() { return QStringLiteral("dd.MM.yyyy"); }

    // The date; an invalid QDate when the edit is empty.
    QDate date() const { return m_date; }
    // An invalid date empties the edit.
    void setDate(const QDate &date);
    bool isEmpty() const { return !m_date.isValid(); }
    // Empties the edit (what the clear button does).
    void clear();

    // The date as a database value: a QDateTime at midnight, or a NULL
    // date-time when empty.
    QVariant value() const;
    // Takes a date or date-time value; NULL, invalid or empty text empties
    // the edit.
    void setValue(const QVariant &value);

    // Reads a typed text as a date (invalid if it is none); a two-digit
    // year is placed around `today`.
    static QDate parse(const QString &text, const QDate &today);
    static QDate parse(const QString &text);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }
    QToolButton *calendarButton() const { return m_calButton; }
    // The calendar while it is open, else null.
    QCalendarWidget *calendar() const;
    bool isCalendarOpen() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Reads the typed text now, as leaving the edit would.
    void commitText();
    void showCalendar();
    void hideCalendar();

signals:
    // The date changed, by the user or by code; invalid when emptied.
    void dateChanged(const QDate &date);
    // A typed text was no date: the previous content is back, the user was told.
    void typedDateRejected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setDateInternal(const QDate &date, bool updateText);
    void textEdited(const QString &text);
    void showText();

    QDate m_date;
    QDate m_committed; // as last set or read from the text
    QLineEdit *m_edit;
    QToolButton *m_clear;
    QToolButton *m_calButton;
    QCalendarWidget *m_calendar = nullptr;
    bool m_committing = false;
};
