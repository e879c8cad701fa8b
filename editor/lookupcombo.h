#pragma once
// The combo box of a lookup field: a free text with a drop-down list of
// names. It reports its events to the editor's handlers (set the hooks) and
// offers the text, selection and list as the lookup rules need them.
//
// Events and when they are reported:
// - onClick: a mouse click into the text;
// - onEnter: the focus arrives (not when it only comes back from the
//   field's own list or from another window);
// - onPopup: the list is about to open;
// - onKeyDown: a key goes down; the hook returns true when it has handled
//   the key, which then goes no further (not to the field, not to the
//   dialog);
// - onKeyUp: a key comes up; a Return (or Enter) only when the field saw
//   it go down, so that the Return that answered a question reaches no
//   field after it;
// - onExit: the focus leaves the field, or its list has closed (reported
//   once the choice from the list is in the text).
//
// The text, the list, the click and refocus() are those of every name field
// (NameFieldCombo); the typed text is limited to setMaxNameLength()
// characters.
#include <functional>

#include "editor/lookupfields.h"
#include "editor/lookuprules.h"
#include "widgets/namefieldcombo.h"

class QKeyEvent;

class LookupComboBox : public NameFieldCombo, public lookup::FieldAccess {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget *parent = nullptr);

    std::function<void()> onEnter, onPopup, onExit;
    std::function<bool(QKeyEvent *)> onKeyDown;
    std::function<void(QKeyEvent *)> onKeyUp;

    void setMaxNameLength(int length);
    int maxNameLength() const;

    // lookup::FieldAccess
    QString text() const override;
    void setText(const QString &text) override;
    QStringList items() const override;
    // Replaces the list; the text stays.
    void setItems(const QStringList &items) override;
    void appendItem(const QString &item) override;
    void refocus() override { NameFieldCombo::refocus(); }

    lookup::EditState editState() const;
    // Shows a state computed by the rules; index >= 0 also makes that entry
    // the list's current one.
    void applyEditState(const lookup::EditState &state, int index = -1);

    // Forgets that the focus was in the field (the editor is shown anew).
    void resetVisit();

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void leaveNow();
    bool listShown() const;

    bool m_inside = false; // the focus is in the field
    bool m_popupOpen = false;
    bool m_closePending = false; // the list closed; its leaving step is due
    bool m_returnDown = false;   // Return went down in this field
};
