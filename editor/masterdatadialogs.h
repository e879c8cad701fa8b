#pragma once
// The five master-data dialogs opened from the main window's detail pages:
// the own company (TForm5), the clerk (TForm6), the contract partner
// (TForm7), the contact person at the partner (TForm8) and the storage
// location (TForm9). Each edits the current row of its dataset of the data
// module; open one with editCurrent() (editor/masterdatadialog.h) after
// the dataset stands on the row.
//
// A company that has no department yet gets one unnamed department with
// one unnamed clerk under it when it is saved; a partner that has no
// contact yet gets one unnamed contact. Repeated saves add nothing more.
#include <memory>

#include "editor/masterdatadialog.h"

namespace Ui {
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
} // namespace Ui

class TForm5 : public MasterDataDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm5> ui;

public:
    explicit TForm5(TDM &dm, QWidget *parent = nullptr);
    ~TForm5() override;

protected:
    void addDependents(qint64 key) override;
    QList<Dataset *> dependentDatasets() const override;
};

class TForm6 : public MasterDataDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm6> ui;

public:
    explicit TForm6(TDM &dm, QWidget *parent = nullptr);
    ~TForm6() override;
};

class TForm7 : public MasterDataDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm7> ui;

public:
    explicit TForm7(TDM &dm, QWidget *parent = nullptr);
    ~TForm7() override;

protected:
    void addDependents(qint64 key) override;
    QList<Dataset *> dependentDatasets() const override;
    // While it shows, the data module leaves the contacts alone.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

class TForm8 : public MasterDataDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm8> ui;

public:
    explicit TForm8(TDM &dm, QWidget *parent = nullptr);
    ~TForm8() override;
};

class TForm9 : public MasterDataDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm9> ui;

public:
    explicit TForm9(TDM &dm, QWidget *parent = nullptr);
    ~TForm9() override;
};

extern TForm5 *Form5;
extern TForm6 *Form6;
extern TForm7 *Form7;
extern TForm8 *Form8;
extern TForm9 *Form9;
