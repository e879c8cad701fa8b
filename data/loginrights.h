#pragma once
// What a login grants: the main window's commands and controls that a
// rights group (a row of table rights) or a login kind switches, named by
// their object names, and the login state that goes with them. Nothing here
// touches a widget; the main window applies a grant through its command
// registry.
#include "data/programstate.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Dataset;

// A row of table rights as a login reads it: the Boolean columns that are
// True, by lower-case name. An empty column is False.
struct RightsRow {
    QSet<QString> trueColumns;
    bool is(const QString &column) const { return trueColumns.contains(column.toLower()); }
};

// What one login kind, or the log-off, sets. A control or value that is not
// named stays as it is.
struct LoginGrant {
    QMap<QString, bool> enabled; // commands by object name: enabled or disabled
    QMap<QString, bool> visible; // controls by object name: shown or hidden
    // The text of the change command mm_edit (the toolbar button shows it
    // too), and the change button's own label lbl_Edit afterwards.
    std::optional<QString> editCommandText;
    std::optional<QString> editLabelText;
    std::optional<bool> MayEditContracts;
    std::optional<int> PropertiesStartTab;
    std::optional<std::array<bool, 5>> SettingsPages;
    // The rights columns the user's commands may use from now on.
    std::optional<QSet<QString>> GrantedRights;
};

namespace loginrights {

// The settings pages by index, in the order of the settings dialog's tabs.
enum SettingsPage { Allgemein = 0, BenFelder = 1, Stammtabellen = 2, Sicherheit = 3, Rechte = 4 };

// The Boolean columns of table rights that the program knows.
const QStringList &rightsColumns();

// The change buttons of the detail area (categories, descriptions, master
// data, attached files).
const QStringList &detailChangeButtons();

// The row of group `id` in the table dataset of table rights: opened, or
// read afresh when it is open and nobody edits it. A missing row reads as
// all False.
RightsRow readRightsRow(Dataset &rights, int id);

// The rights group of a user login applied.
LoginGrant forUserLogin(const RightsRow &row);
// Every contract, print, export and settings command, the rights-group page
// of the settings excepted: the program-password login and the start
// without login.
LoginGrant forWholeInterface();
// Log-off: the commands locked again, the user bar and menu hidden.
LoginGrant forLogoff();

// The grant's values of the login state into `user`.
void applyToState(const LoginGrant &grant, CurrentUser &user);

} // namespace loginrights
