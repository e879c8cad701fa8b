/*
 * Turns a rights row, or a login kind that has none, into a LoginGrant: object names mapped to on
 * or off, plus optional login-state values. Two tables tie rights columns to commands and to
 * settings pages, and the column list and the user grant are both built from them, so the two
 * agree. A user login runs readRightsRow, then forUserLogin, then applyToState; the other two
 * builders need no row. An optional left unset keeps the user's present value, while a set false,
 * -1 or empty set overwrites it.
 */
#include "data/loginrights.h"

#include "data/dataset.h"
#include "data/fieldvalues.h"

namespace loginrights {
namespace {

// The commands of the contract list and the user menu, each with the
// column of table rights that enables it.
struct ColumnCommands {
    const char *column;
    // Must hold at least one name: contractCommands looks at the first one to tell user commands
    // from the rest.
    QStringList controls;
};

// Built on the first call and shared by reference afterwards. Adding an entry here is enough for
// the column to be read from the row and for its controls to be switched by a user login.
const QList<ColumnCommands> &columnCommands()
{
    static const QList<ColumnCommands> table = {
        {"Design", {QStringLiteral("Design1")}},
        {"ContractNew", {QStringLiteral("btn_contractnew"), QStringLiteral("mm_New")}},
        {"ContractDelete", {QStringLiteral("btn_Contractdelete"), QStringLiteral("mm_delete")}},
        {"PrintItem", {QStringLiteral("Eintragdrucken1"), QStringLiteral("mm_print")}},
        {"PrintList", {QStringLiteral("Listedrucken1"), QStringLiteral("mm_printlist")}},
        {"PrintList2", {QStringLiteral("Ablauflistedrucken1"), QStringLiteral("mm_ablaufliste")}},
        {"Export", {QStringLiteral("btn_export"), QStringLiteral("mm_export")}},
        {"UserNew", {QStringLiteral("mm_UserNew")}},
        {"UserEdit", {QStringLiteral("mm_UserEdit")}},
        {"UserDelete", {QStringLiteral("mm_UserDelete")}},
        {"UserUnlock", {QStringLiteral("mm_UserUnlock")}},
        {"UserLock", {QStringLiteral("mm_UserLock")}},
        {"UserPWChnage", {QStringLiteral("mm_UserChangePW")}},
    };
    return table;
}

// The six commands that contractCommands leaves out, listed for forLogoff, which has to lock them
// as well.
const QStringList &userCommands()
{
    static const QStringList names = {QStringLiteral("mm_UserNew"),    QStringLiteral("mm_UserEdit"),
                                      QStringLiteral("mm_UserDelete"), QStringLiteral("mm_UserLock"),
                                      QStringLiteral("mm_UserUnlock"), QStringLiteral("mm_UserChangePW")};
    return names;
}

// The settings columns in the order in which they decide the start page.
struct SettingsColumn {
    const char *column;
    SettingsPage page;
};
// The last true column wins, because forUserLogin overwrites the start page at each hit. With
// TablesEdit and Config true, pages 2 and 0 are opened and the start page is 0. Reordering the
// entries changes the start page but not which pages are open.
constexpr SettingsColumn settingsColumns[] = {
    {"TablesEdit", Stammtabellen}, {"UserDefinedValues", BenFelder}, {"Config", Allgemein}, {"Rights", Rechte},
    {"Security", Sicherheit},
};

// The commands that every login kind switches alike: refresh, the change
// command, printing, export, settings and the database settings.
QStringList contractCommands()
{
    QStringList names;
    // An entry whose first control starts with mm_User is skipped whole, so the login without a
    // rights row does not switch the user commands on.
    for (const ColumnCommands &c : columnCommands())
        if (!c.controls.first().startsWith(QLatin1String("mm_User")))
            names += c.controls;
    names << QStringLiteral("btn_refresh") << QStringLiteral("mm_refresh") << QStringLiteral("btn_contractchange")
          << QStringLiteral("mm_edit") << QStringLiteral("btn_print") << QStringLiteral("mm_Properties")
          << QStringLiteral("mm_DB");
    return names + detailChangeButtons();
}

// Inserting replaces an existing entry, so when a name is set twice in one grant the later value
// counts.
void setAll(LoginGrant &g, const QStringList &names, bool on)
{
    for (const QString &n : names)
        g.enabled.insert(n, on);
}

const QString ChangeText = QStringLiteral("Vertrag ändern");
const QString ViewText = QStringLiteral("Vertrag ansehen");

} // namespace

// ContractEdit and Filter stand in neither table, since forUserLogin handles them separately, and
// are added by hand. A column absent from this list is ignored by readRightsRow and so counts as
// False.
const QStringList &rightsColumns()
{
    static const QStringList names = [] {
        QStringList n;
        for (const ColumnCommands &c : columnCommands())
            n << QLatin1String(c.column);
        n << QStringLiteral("ContractEdit") << QStringLiteral("Filter");
        for (const SettingsColumn &s : settingsColumns)
            n << QLatin1String(s.column);
        return n;
    }();
    return names;
}

// These follow ContractEdit in a user login and are switched together with the contract commands
// otherwise.
const QStringList &detailChangeButtons()
{
    static const QStringList names = {
        QStringLiteral("AdvGlowButton6"),  QStringLiteral("AdvGlowButton7"), // categories
        QStringLiteral("AdvGlowButton1"),  QStringLiteral("AdvGlowButton2"),
        QStringLiteral("AdvGlowButton3"),                                     // descriptions
        QStringLiteral("AdvGlowButton8"),                                     // storage location
        QStringLiteral("AdvGlowButton10"), QStringLiteral("AdvGlowButton12"), // partner, contact
        QStringLiteral("AdvGlowButton14"), QStringLiteral("AdvGlowButton16"), // company, clerk
        QStringLiteral("AdvGlowButton18"), QStringLiteral("AdvGlowButton19"),
        QStringLiteral("btn_Filespath"), // files
    };
    return names;
}

RightsRow readRightsRow(Dataset &rights, int id)
{
    // An open dataset is reloaded only in Browse state, so that rights changed meanwhile take
    // effect. In any other state the rows already loaded are used, which leaves an edit in
    // progress alone.
    if (!rights.isActive())
        rights.open();
    else if (rights.state() == Dataset::State::Browse)
        rights.reopen(true);
    RightsRow row;
    const QVariantHash values = rights.rowWhere(QStringLiteral("ID"), id);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Columns that are no known right, such as ID, are dropped before the conversion to
        // Boolean; NULL is left out and thereby reads as False.
        if (!rightsColumns().contains(it.key(), Qt::CaseInsensitive) || it.value().isNull())
            continue;
        // The names go in lower case because RightsRow::is lowers the name it looks up.
        if (fieldvalues::normalise(it.value(), FieldType::Boolean).toBool())
            row.trueColumns.insert(it.key().toLower());
    }
    return row;
}

// Each command of the table is set explicitly, on or off, so none of them keeps its state from an
// earlier login. A row without true columns still allows refreshing, changing the own password,
// logging off and opening contracts for viewing.
LoginGrant forUserLogin(const RightsRow &row)
{
    LoginGrant g;
    for (const QString &n : {QStringLiteral("mm_ChangePW"), QStringLiteral("mm_Logoff"), QStringLiteral("btn_refresh"),
                             QStringLiteral("mm_refresh"), QStringLiteral("mm_DB")})
        g.enabled.insert(n, true);
    g.visible.insert(QStringLiteral("mm_Benutzer"), true);
    g.visible.insert(QStringLiteral("lyt_User"), true);

    // Collects the lower-case names of the true columns along the way; they become GrantedRights
    // at the end.
    QSet<QString> granted;
    for (const ColumnCommands &c : columnCommands()) {
        const bool on = row.is(QLatin1String(c.column));
        setAll(g, c.controls, on);
        if (on)
            granted.insert(QString::fromLatin1(c.column).toLower());
    }

    // A group without the edit right opens contracts for viewing only.
    const bool mayEdit = row.is(QStringLiteral("ContractEdit"));
    g.MayEditContracts = mayEdit;
    g.enabled.insert(QStringLiteral("btn_contractchange"), true);
    g.enabled.insert(QStringLiteral("mm_edit"), true);
    g.editCommandText = mayEdit ? ChangeText : ViewText;
    g.editLabelText = g.editCommandText;
    setAll(g, detailChangeButtons(), mayEdit);

    // One print right of the three is enough for the shared print button; the single menu commands
    // were set from their own columns above.
    g.enabled.insert(QStringLiteral("btn_print"), row.is(QStringLiteral("PrintItem")) ||
                                                      row.is(QStringLiteral("PrintList")) ||
                                                      row.is(QStringLiteral("PrintList2")));

    std::array<bool, 5> pages{false, false, false, false, false};
    // Stays -1 when no settings column is true, which disables mm_Properties below.
    int startTab = -1;
    for (const SettingsColumn &s : settingsColumns) {
        if (!row.is(QLatin1String(s.column)))
            continue;
        // The enum value doubles as the index into the array, so SettingsPage must stay within 0
        // to 4.
        pages[size_t(s.page)] = true;
        startTab = s.page;
        granted.insert(QString::fromLatin1(s.column).toLower());
    }
    g.SettingsPages = pages;
    g.PropertiesStartTab = startTab;
    g.enabled.insert(QStringLiteral("mm_Properties"), startTab >= 0);

    const bool filter = row.is(QStringLiteral("Filter"));
    g.visible.insert(QStringLiteral("lyt_Filter"), filter);
    if (filter)
        granted.insert(QStringLiteral("filter"));
    if (mayEdit)
        granted.insert(QStringLiteral("contractedit"));
    g.GrantedRights = granted;
    return g;
}

// Leaves MayEditContracts, PropertiesStartTab, GrantedRights and the visible map unset, so those
// stay as they were. The false entry at index 4 is the page Rechte.
LoginGrant forWholeInterface()
{
    LoginGrant g;
    setAll(g, contractCommands(), true);
    g.editCommandText = ChangeText;
    g.editLabelText = ChangeText;
    g.SettingsPages = std::array<bool, 5>{true, true, true, true, false};
    return g;
}

// Switches off both command lists, because contractCommands alone does not cover the user
// commands.
LoginGrant forLogoff()
{
    LoginGrant g;
    setAll(g, contractCommands(), false);
    setAll(g, userCommands(), false);
    // Nobody is logged in: the own-password and log-off commands have nobody
    // to act for, and their menu is hidden.
    g.enabled.insert(QStringLiteral("mm_ChangePW"), false);
    g.enabled.insert(QStringLiteral("mm_Logoff"), false);
    g.editLabelText = ChangeText;
    g.visible.insert(QStringLiteral("mm_Benutzer"), false);
    g.visible.insert(QStringLiteral("lyt_User"), false);
    g.SettingsPages = std::array<bool, 5>{false, false, false, false, false};
    // An empty set, not an unset optional: applyToState would otherwise keep the rights of the
    // user who has just left.
    g.GrantedRights = QSet<QString>();
    return g;
}

// Copies just the four login-state values; the command maps and the texts are not touched here.
void applyToState(const LoginGrant &grant, CurrentUser &user)
{
    if (grant.MayEditContracts)
        user.MayEditContracts = *grant.MayEditContracts;
    if (grant.PropertiesStartTab)
        user.PropertiesStartTab = *grant.PropertiesStartTab;
    if (grant.SettingsPages)
        user.SettingsPages = *grant.SettingsPages;
    if (grant.GrantedRights)
        user.GrantedRights = *grant.GrantedRights;
}

} // namespace loginrights
