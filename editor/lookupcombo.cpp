/*
 * Turns the Qt events of an editable combo box into the hooks for entering, opening, typing in and
 * leaving a lookup field. Flags carry the state from one event to the next: focus inside, list
 * open, leave report due, Return pressed here. Methods that change the list block the signals and
 * put the text back, so that filling the list does not look like a choice by the user.
 */
#include "editor/lookupcombo.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

LookupComboBox::LookupComboBox(QWidget *parent) : NameFieldCombo(parent)
{
    // The width follows the minimum length, not the longest name in the list.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
}

void LookupComboBox::setMaxNameLength(int length) { lineEdit()->setMaxLength(length); }

int LookupComboBox::maxNameLength() const { return lineEdit()->maxLength(); }

QString LookupComboBox::text() const { return lineEdit()->text(); }

void LookupComboBox::setText(const QString &text) { lineEdit()->setText(text); }

QStringList LookupComboBox::items() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void LookupComboBox::setItems(const QStringList &items)
{
    // clear() and the index change both alter the edit text, so it is saved first and restored
    // last.
    const QString keep = text();
    const bool blocked = blockSignals(true);
    clear();
    addItems(items);
    setCurrentIndex(-1); // adding to an empty list would choose the first entry
    blockSignals(blocked);
    setText(keep);
}

void LookupComboBox::appendItem(const QString &item)
{
    const QString keep = text();
    const int current = currentIndex();
    const bool blocked = blockSignals(true);
    addItem(item);
    // In an empty list addItem() would make the new entry current; this puts the index back to -1.
    setCurrentIndex(current);
    blockSignals(blocked);
    setText(keep);
}

lookup::EditState LookupComboBox::editState() const
{
    const QLineEdit *le = lineEdit();
    lookup::EditState s;
    s.text = le->text();
    if (le->hasSelectedText()) {
        s.selStart = le->selectionStart();
        s.selLength = int(le->selectedText().size());
    } else {
        // selectionStart() is -1 without a selection, so the caret position is used.
        s.selStart = le->cursorPosition();
    }
    return s;
}

void LookupComboBox::applyEditState(const lookup::EditState &state, int index)
{
    // Comes before the text is set, because setCurrentIndex() writes the entry's own name into the
    // line edit.
    if (index >= 0 && index < count()) {
        const bool blocked = blockSignals(true);
        setCurrentIndex(index);
        blockSignals(blocked);
    }
    QLineEdit *le = lineEdit();
    le->setText(state.text);
    if (state.selLength > 0) {
        // caret after the typed part, the rest selected
        le->setCursorPosition(state.selStart + state.selLength);
        // With "Miller", selStart 3 and selLength 3, the caret goes to 6 and back to 3 while
        // marking "ler", so the next typed character replaces the marked rest.
        le->cursorBackward(true, state.selLength);
    } else {
        le->setCursorPosition(state.selStart);
    }
}

void LookupComboBox::resetVisit()
{
    m_inside = false;
    // A timer already started by hidePopup() still fires, but then reports nothing.
    m_closePending = false;
    forgetRefocus();
    m_popupOpen = false;
    m_returnDown = false;
}

void LookupComboBox::showPopup()
{
    // Runs before the list is shown, so the handler can still refill it.
    if (onPopup)
        onPopup();
    m_popupOpen = true;
    QComboBox::showPopup();
}

void LookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_popupOpen)
        return; // the list was not open: nothing closed
    m_popupOpen = false;
    // The choice reaches the text only after the list is hidden.
    m_closePending = true;
    // Runs when control is back in the event loop. If the focus left in between, leaveNow() has
    // cleared the flag and onExit is not called twice.
    QTimer::singleShot(0, this, [this] {
        if (m_closePending) {
            m_closePending = false;
            if (onExit)
                onExit();
        }
    });
}

void LookupComboBox::leaveNow()
{
    m_closePending = false;
    if (onExit)
        onExit();
}

bool LookupComboBox::listShown() const { return m_popupOpen && view() && view()->window()->isVisible(); }

void LookupComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    const Qt::FocusReason r = event->reason();
    if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason)
        m_returnDown = false; // a key that went down elsewhere
    if (r == Qt::PopupFocusReason || listShown())
        return; // back from the field's own list
    // Without a visit in progress, for instance after resetVisit(), even a return from another
    // window counts as entering.
    if (r == Qt::ActiveWindowFocusReason && m_inside)
        return; // back from another window
    m_inside = true;
    if (onEnter)
        onEnter();
}

void LookupComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    const Qt::FocusReason r = event->reason();
    if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason || listShown())
        return; // the field's own list, or another window: still in the field
    m_inside = false;
    leaveNow();
}

namespace {
bool isReturn(const QKeyEvent *event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }
} // namespace

void LookupComboBox::keyPressEvent(QKeyEvent *event)
{
    // Noted before the hook runs, so the release is reported even if the hook consumes the press.
    if (isReturn(event))
        m_returnDown = true;
    if (onKeyDown && onKeyDown(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LookupComboBox::keyReleaseEvent(QKeyEvent *event)
{
    QComboBox::keyReleaseEvent(event);
    if (isReturn(event) && !event->isAutoRepeat()) {
        if (!m_returnDown)
            return; // pressed elsewhere (in a question, say): not ours
        m_returnDown = false;
    }
    if (onKeyUp)
        onKeyUp(event);
}

void LookupComboBox::inputMethodEvent(QInputMethodEvent *event)
{
    // A composed character is typed like any other.
    if (event->preeditString().isEmpty() && event->replacementLength() == 0 && !event->commitString().isEmpty()) {
        const QString commit = event->commitString();
        // Each committed character becomes its own key press, so onKeyDown sees it like a typed
        // one; committing "ab" gives two presses. Unfinished compositions and replacements go to
        // Qt unchanged.
        for (const QChar c : commit) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            keyPressEvent(&press);
        }
        event->accept();
        return;
    }
    QComboBox::inputMethodEvent(event);
}
