#pragma once
// The page "Dateien": the files attached to the list's current contract. An
// attachment is a row of table Dateien naming where the file lies; the file
// itself is never read, copied or removed. Files are added from the file
// chooser, removed after a question and opened with their default
// application by a double-click.
#include <QObject>
#include <QPixmap>
#include <QString>

class DatasetModel;
class QAbstractButton;
class QLabel;
class QTableView;
class TDM;

namespace Ui {
class DetailPanel;
}

class AttachedFiles : public QObject {
    Q_OBJECT
public:
    AttachedFiles(Ui::DetailPanel &form, TDM &dm, QObject *parent = nullptr);

    // Loads the current contract's files (none without a current contract)
    // and lays out the list.
    void loadCurrent();
    // Shows the list of files (once the options are read).
    void showList();
    void addFiles();
    void removeSelected(); // the selected row
    void openSelected();   // the selected row's file
    void OpenFile(const QString &path);
    // The picture of a row's icon cell.
    QPixmap dbgrid_filesGetCellLayout(int row) const;

    // A chosen path as it is stored: the name after the last "/", the folder
    // up to it with the "/", the extension from the name's last "." with the
    // dot (empty without one).
    struct StoredPath {
        QString name, folder, extension;
    };
    static StoredPath splitPath(const QString &path);
    // Why a path does not fit its columns, in German; empty when it fits.
    static QString tooLong(const StoredPath &p);

    static constexpr int NameColumns = 255;    // Dateiname, Dateipfad
    static constexpr int ExtensionColumn = 10; // Dateiendung
    static inline const QString OriginMark = QStringLiteral("macOS");

private:
    void layOutList();
    void selectCurrentRow();
    bool appendRow(qint64 contract, const QString &path, const StoredPath &p, QString &error);

    Ui::DetailPanel &w;
    TDM &m_dm;
    DatasetModel *m_model;
    bool m_syncing = false;
};
