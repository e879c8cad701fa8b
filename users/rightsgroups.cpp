#include "users/rightsgroups.h"

#include "data/datamodule.h"
#include "data/programstate.h"
#include "data/rightscaptions.h"
#include "users/tfrm_rights.h"
#include "users/userrights.h"
#include "widgets/dialogs.h"

#include <QLineEdit>
#include <QVariantHash>

namespace rightsgroups {

namespace {
constexpr int RightsPage = 4;
}

int editRightsGroup(Tfrm_Rights &editor, int mode)
{
    if (mode != 1 && mode != 2)
        return QDialog::Rejected;
    if (userrights::userLoggedIn() && !Program.user.SettingsPages[RightsPage]) {
        dialogs::messageDlg(userrights::refusedMessage(), dialogs::MsgKind::Error, dialogs::Ok);
        return QDialog::Rejected;
    }
    QString title;
    QVariantHash row;
    QVariant id;
    if (mode == 2) {
        Dataset *rights = editor.dm().tbl_rights;
        if (!rights->isActive() || rights->isEmpty() || rights->recNo() == 0 ||
            rights->state() != Dataset::State::Browse)
            return QDialog::Rejected;
        for (const QString &field : rights->fieldNames())
            row.insert(field, rights->value(field));
        title = rights->asString(QStringLiteral("Title"));
        id = rights->value(QStringLiteral("ID"));
    }
    Program.modes.RightsEditorMode = mode;
    editor.setGroupId(id);
    editor.titleEdit()->setText(title);
    editor.setTicked(rightscaptions::captionsToTick(row));
    editor.titleEdit()->setFocus();
    return editor.exec();
}

} // namespace rightsgroups
