#pragma once
// The user data dialog: a new user (UserDialogMode 1, with the first
// password) or the data of the user chosen in the user list (mode 2).
#include <QDialog>
#include <memory>

namespace Ui {
class Tfrm_UserData;
}

class Tfrm_UserData : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::Tfrm_UserData> ui;

public:
    explicit Tfrm_UserData(QWidget *parent = nullptr);
    ~Tfrm_UserData() override;

    // Empties the two password fields; the new-user command does so before
    // showing.
    void clearPasswords();
    // Mode 2: the chosen user's key, id, names and rights group.
    void setUser(const QString &id, const QString &userId, const QString &lastname, const QString &firstname,
                 const QString &rightsId);
    void FormShow();
    void btn_saveClick();
    void btn_cancelClick();
    void btn_ShowedtPWClick();
    void btn_showRepeatClick();

    // True when the two ids are the same but for the case of A to Z.
    static bool sameUserId(const QString &a, const QString &b);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillRights();
    void showPasswordRows(bool visible);
    // The message for a typed id that another row of Users already has,
    // or an empty text.
    QString takenIdMessage(const QString &userId, bool ownRowExcluded, int ownId) const;
};
