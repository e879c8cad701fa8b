#pragma once
// The editable combo box of a name the settings dialog chooses (standard
// currency, standard company): a free text with a drop-down list of the
// names. It reports its events to the dialog's handlers:
// - onEnter: the focus arrives, or the list opens (not when the focus only
//   comes back from the field's own list or from another window);
// - onClick: a mouse click into the text;
// - onEscape: Escape was pressed; it goes no further (not to the dialog);
// - onExit: the focus leaves the field (not for its own list or another
//   window); with setListCloseLeaves(true) also when its list has closed,
//   once the choice from the list is in the text.
// The text, the list, the click and refocus() are those of every name field
// (NameFieldCombo).
#include "widgets/namefieldcombo.h"

#include <functional>

class NameCombo : public NameFieldCombo {
    Q_OBJECT
public:
    explicit NameCombo(QWidget *parent = nullptr);

    std::function<void()> onEnter, onEscape, onExit;

    void setListCloseLeaves(bool on) { m_listCloseLeaves = on; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_listCloseLeaves = false;
    bool m_inside = false;
    bool m_popupOpen = false;
};
