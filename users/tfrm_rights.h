#pragma once
// The rights editor: the title of a rights group and its rights as check
// boxes below three group nodes. Program.modes.RightsEditorMode says what
// "Speichern" does: 1 appends a new group to the rights table, 2 changes
// the group the opener stood on (see users/rightsgroups.h).
#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <memory>

class QLineEdit;
class QTreeWidgetItem;
class TDM;

namespace Ui {
class Tfrm_Rights;
}

class Tfrm_Rights : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::Tfrm_Rights> ui;

public:
    explicit Tfrm_Rights(TDM &dm, QWidget *parent = nullptr);
    ~Tfrm_Rights() override;

    TDM &dm() const { return m_dm; }

    // The check boxes, the children of the three group nodes, in tree order.
    QList<QTreeWidgetItem *> checkBoxes() const;
    // Unticks every box, then ticks each box whose text is one of captions.
    void setTicked(const QStringList &captions);
    // The texts of the ticked boxes, in tree order.
    QStringList tickedCaptions() const;
    // The group's title.
    QLineEdit *titleEdit() const;
    // The key of the group mode 2 changes; the opener sets it.
    void setGroupId(const QVariant &id) { m_groupId = id; }

    void btn_saveClick();
    void btn_cancelClick();

    void reject() override; // Escape runs "Abbrechen"

private:
    TDM &m_dm;
    QVariant m_groupId;
};

extern Tfrm_Rights *frm_Rights;
