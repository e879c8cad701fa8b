#pragma once
// The busy notice as the user sees it: a framed box over the middle of the
// active window, "Warte auf den Datenbankserver …" (or what the database
// waits for) with "Abbrechen" where the statement can be given up.
//
//     BusyNoticeWidget notice;
//     BusyNotice::install(&notice); // until the program ends
//
// Object names: "busyNotice", its text "busyNoticeText", its button
// "busyNoticeCancel".
#include "data/busynotice.h"

#include <QObject>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

class BusyNoticeWidget : public QObject, public BusyNotice {
    Q_OBJECT
public:
    explicit BusyNoticeWidget(QObject *parent = nullptr);
    ~BusyNoticeWidget() override;

    void show(const QString &text, const std::function<void()> &cancel) override;
    void hide() override;
    bool owns(const QObject *receiver) const override;

    // The box while it is shown, else nullptr.
    QFrame *box() const;

signals:
    // The box came up or its text changed.
    void shown(QFrame *box);

private:
    QWidget *host() const;
    void build(QWidget *host);
    void place();

    QPointer<QFrame> m_box;
    QLabel *m_text = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<void()> m_onCancel;
};
