#include "app/mainprogram.h"

#include "app/application.h"
#include "app/tform1.h"
#include "contractlist/autorefresh.h"
#include "contractlist/tform19.h"
#include "data/datamodule.h"
#include "editor/masterdatadialogs.h"
#include "editor/tform10.h"
#include "editor/tform24.h"
#include "editor/tform3.h"
#include "editor/tform4.h"
#include "settings/tfrm_db.h"
#include "settings/tfrm_properties.h"
#include "users/tfrm_rights.h"
#include "widgets/busynoticewidget.h"
#include "widgets/windowrules.h"

namespace {
BusyNoticeWidget *g_busyNotice = nullptr;
}

void createWindows()
{
    windowrules::keepModalWindowsUp();
    g_busyNotice = new BusyNoticeWidget;
    BusyNotice::install(g_busyNotice);
    Form1 = new TForm1;
    DM = new TDM;
    Form3 = new TForm3(Form1);
    Form1->setUpFeatures(*DM, *Form3);
    // master data, categories, descriptions
    Form4 = new TForm4(*DM, Form1);
    Form5 = new TForm5(*DM, Form1);
    Form6 = new TForm6(*DM, Form1);
    Form7 = new TForm7(*DM, Form1);
    Form8 = new TForm8(*DM, Form1);
    Form9 = new TForm9(*DM, Form1);
    Form10 = new TForm10(*DM, Form4, Form1);
    Form24 = new TForm24(*DM, Form1);
    Form1->connectMasterDataDialogs();
    Form19 = new TForm19(Form1->contractGrid(), Form1);
    Form1->autoRefresh()->blockers << Form19;
    frm_Rights = new Tfrm_Rights(*DM, Form1);
    frm_Properties = new Tfrm_Properties(*DM, Form1);
    Form1->connectSettingsDialog(*frm_Properties);
    frm_DB = new Tfrm_DB(Form1);
    Form1->frm_DB = frm_DB;
    QObject::connect(frm_DB, &Tfrm_DB::closed, Form1, &TForm1::giveBackAfterDatabaseDialog);
}

void destroyWindows()
{
    delete frm_DB; // owned by the main window, but deleted first on purpose
    delete frm_Rights;
    delete frm_Properties;
    delete Form19;
    delete Form24;
    delete Form10;
    delete Form9;
    delete Form8;
    delete Form7;
    delete Form6;
    delete Form5;
    delete Form4;
    delete Form3;
    delete Form1;
    delete DM;
    delete g_busyNotice; // uninstalls itself
    g_busyNotice = nullptr;
}

int runProgram(int &argc, char **argv)
{
    QuorvantaApplication app(argc, argv);
    setUpApplication(app);
    createWindows();
    // Only schedules the start-up; its steps run from a timer inside exec().
    Form1->show();
    const int rc = app.exec();
    destroyWindows();
    return rc;
}
