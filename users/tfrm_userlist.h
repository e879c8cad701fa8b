#pragma once
// The user list: the active users (for unlocking only the locked ones, for
// locking only the others); its one action button changes, deletes,
// unlocks, locks or sets the password of the chosen user, as
// UserDialogMode says.
#include <QDialog>
#include <memory>

class DatasetModel;
class QPushButton;
class Tfrm_UserData;
class Tfrm_UserPassword;

namespace Ui {
class Tfrm_Userlist;
}

class Tfrm_Userlist : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::Tfrm_Userlist> ui;

public:
    Tfrm_Userlist(Tfrm_UserData *userData, Tfrm_UserPassword *userPassword, QWidget *parent = nullptr);
    ~Tfrm_Userlist() override;

    // The action button; its text names what it does to the chosen user.
    QPushButton *actionButton() const;

    // Shows the list until its command is done or given up and returns its
    // result. Changing a user (mode 2) and setting a password (mode 6) go on
    // in the user data or set-password dialog, while the list hides; when
    // that dialog is cancelled, the list comes back as it was.
    int run();

    void FormShow();
    void AdvGlowButton1Click(); // the action button, and a double-click in the grid
    void AdvGlowButton4Click(); // "Abbrechen"

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The list's result when the user data or set-password dialog is due.
    static constexpr int FollowUp = 2;

    bool confirm(const QString &question) const;
    void stamp(const QString &field, const QVariant &value, bool resetLogonCount);

    Tfrm_UserData *m_userData;
    Tfrm_UserPassword *m_userPassword;
    DatasetModel *m_model = nullptr;
    bool m_shownAgain = false; // back after a cancelled follow-up dialog
};
