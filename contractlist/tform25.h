#pragma once
// The list-print dialog: prints the contract list as the grid shows it.
#include "contractlist/listexport.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TForm25;
}

class TForm25 : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm25> ui;

public:
    explicit TForm25(QWidget *parent = nullptr);
    ~TForm25() override;

    // What "Drucken" prints.
    void setTable(const ExportTable &table) { m_table = table; }
    const ExportTable &table() const { return m_table; }

    void AdvGlowButton1Click(); // "Drucken": the preview, then closes with OK
    void AdvGlowButton2Click(); // "Abbrechen"

private:
    ExportTable m_table;
};
