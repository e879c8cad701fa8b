/*
 * Sets up an editable combo that watches its own line edit for mouse presses, and keeps a flag
 * that refocus() raises at once, before the event loop moves the focus.
 */
#include "widgets/namefieldcombo.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

NameFieldCombo::NameFieldCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setCompleter(nullptr); // completion, where there is one, follows the field's own rules
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    setMaxVisibleItems(16);
    lineEdit()->setMaxLength(255);
    lineEdit()->installEventFilter(this);
}

void NameFieldCombo::refocus()
{
    m_refocus = true;
    // With `this` as context the call is dropped if the combo is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
        else
            m_refocus = false;
    });
}

bool NameFieldCombo::takeRefocus()
{
    const bool r = m_refocus;
    m_refocus = false;
    return r;
}

bool NameFieldCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && onClick)
        onClick();
    // The press is reported, not swallowed.
    return QComboBox::eventFilter(watched, event);
}
