#pragma once
// The database dialog: chooses the database the program uses from its next
// start (a SQLite file in a folder, a MySQL/MariaDB or a SQL Server
// database), puts a SQLite database into a folder, creates a new database
// on a server, and saves the configuration file and the passwords. It is
// shown without blocking the main window; it tells through closed() when
// it goes away (saved, cancelled or closed).
#include "data/connection.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Tfrm_DB;
}

class Tfrm_DB : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::Tfrm_DB> ui;

public:
    explicit Tfrm_DB(QWidget *parent = nullptr);
    ~Tfrm_DB() override;

    // What a server password field shows while a password is stored.
    static QString passwordMask(); // "xxxxxxxx"

    // The folder of what ships with the program (template database,
    // creation scripts), with a trailing "/"; paths::resourcesDir() unless
    // set otherwise.
    QString resourcesDir;

    // Page numbers of tbc_DB.
    enum Page { PageSQLite = 0, PageMySQL = 1, PageMSSQL = 2, PageLog = 3, PageCreateMySQL = 4, PageCreateMSSQL = 5 };

    void FormShow();
    void cbb_DBTypeChange();
    void btn_BrowseSQLiteClick();
    // Lets the user choose a folder: true and the folder when confirmed,
    // false and folder unchanged when cancelled.
    bool SelectDirectory(const QString &caption, QString &folder);
    // Shows the hint and its two buttons when the folder of edt_DBPFad
    // holds no database file, hides them otherwise.
    void CheckDBExists();
    void btn_CopyDBClick();
    void btn_CreateEmptyClick();
    void btn_MySQLCreateDBClick();
    void btn_MSSQLCresateDBClick();
    void btn_SaveClick();
    void btn_cancelClick();
    // Creating a new database on the server (tfrm_db_create.cpp).
    void btn_MySQLCreateClick();
    void btnCreateMSSQLClick();

signals:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A port field's text as a whole number from 0 to 65535.
    static bool readPort(const QString &text, int &port);
    void showNoDatabaseHint(bool show);
    void copyIntoFolder(const QString &source);
    void createOnServer(bool mysql);

    // The creation's own connection, under the administrator's login.
    Connection con_Create;
    bool m_noDatabase = false; // the last check of the folder found no database
};

extern Tfrm_DB *frm_DB;
