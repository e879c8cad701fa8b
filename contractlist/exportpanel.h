#pragma once
// The small panel shown while the list is exported: what is happening, a
// busy indicator, and "OK" once the file is written.
#include <QFrame>
#include <memory>

class QAbstractButton;
class QLabel;

namespace Ui {
class ExportPanel;
}

class ExportPanel : public QFrame {
    Q_OBJECT
public:
    explicit ExportPanel(QWidget *parent = nullptr);
    ~ExportPanel() override;

    QLabel *label() const;             // lbl_bez
    QWidget *indicator() const;        // AniIndicator1
    QAbstractButton *okButton() const; // btn_ExportOK

protected:
    // Return (or Enter) on the focused "OK" presses it, as in a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::ExportPanel> m_ui;
};
