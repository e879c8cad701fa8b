#include "settings/namecombo.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

NameCombo::NameCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    setMaxVisibleItems(16);
    lineEdit()->setMaxLength(255);
    lineEdit()->installEventFilter(this);
}

void NameCombo::refocus()
{
    m_refocus = true;
    // Not at once: the focus may be on its way to another control.
    QTimer::singleShot(0, this, [this] {
        if (isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
        else
            m_refocus = false;
    });
}

bool NameCombo::takeRefocus()
{
    const bool r = m_refocus;
    m_refocus = false;
    return r;
}

void NameCombo::showPopup()
{
    if (onEnter)
        onEnter();
    m_popupOpen = true;
    QComboBox::showPopup();
}

void NameCombo::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_popupOpen)
        return;
    m_popupOpen = false;
    if (!m_listCloseLeaves)
        return;
    // The choice reaches the text only after the list is hidden.
    QTimer::singleShot(0, this, [this] {
        if (onExit)
            onExit();
    });
}

void NameCombo::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    const Qt::FocusReason r = event->reason();
    if (r == Qt::PopupFocusReason || m_popupOpen)
        return; // back from the field's own list
    if (r == Qt::ActiveWindowFocusReason && m_inside)
        return; // back from another window
    m_inside = true;
    if (onEnter)
        onEnter();
}

void NameCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    const Qt::FocusReason r = event->reason();
    if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason || m_popupOpen)
        return; // its own list, or another window: still in the field
    m_inside = false;
    if (onExit)
        onExit();
}

void NameCombo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_popupOpen) {
        if (onEscape)
            onEscape();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool NameCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && onClick)
        onClick();
    return QComboBox::eventFilter(watched, event);
}
