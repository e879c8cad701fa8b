#include "settings/namecombo.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

NameCombo::NameCombo(QWidget *parent) : NameFieldCombo(parent) {}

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
