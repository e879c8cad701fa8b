#pragma once
// The combo box of a name field: a free text with a drop-down list of the
// names, which never inserts its text into its list, has no completer and
// takes at most 255 characters. It reports a mouse click into the text
// (onClick) and can put the focus back into itself after a leaving step
// that did not resolve its text (refocus()), which the entry step that
// follows asks with takeRefocus(). The editor's lookup fields and the
// settings dialog's name fields build on it.
#include <QComboBox>
#include <functional>

class NameFieldCombo : public QComboBox {
    Q_OBJECT
public:
    explicit NameFieldCombo(QWidget *parent = nullptr);

    std::function<void()> onClick;

    // Gives the field the focus again once the event loop runs (the focus
    // may be on its way to another control); forgotten when the field is
    // by then disabled or hidden.
    void refocus();
    // True once after refocus() until asked.
    bool takeRefocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void forgetRefocus() { m_refocus = false; }

private:
    bool m_refocus = false;
};
