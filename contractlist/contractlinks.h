#pragma once
// The six link labels of the partner and company pages: a click hands the
// e-mail address to the user's mail program or the web address to the
// browser, through the system's opener. Only "mailto:" and http(s) links
// leave the program; the program waits for nothing and reports nothing.
#include <QObject>
#include <QUrl>

class QLabel;
class TDM;

namespace Ui {
class DetailPanel;
}

class ContractLinks : public QObject {
    Q_OBJECT
public:
    ContractLinks(Ui::DetailPanel &form, TDM &dm, QObject *parent = nullptr);

    // A new message to the address in the default mail program.
    static void sendmail(const QString &address);
    // The page in the default browser; nothing for a link of another kind.
    static void OpenUlr(const QString &address);

    // The links the two hand on. The address is percent-encoded as a whole
    // (also "?", "&", "=", "#", "%"), so nothing but the recipient reaches
    // the mail program. A web address keeps its "http://" or "https://" in
    // any letter case and gets "http://" otherwise; a text with another
    // scheme ("file:", "javascript:", ...), blanks or no host gives an
    // invalid URL.
    static QUrl mailUrl(const QString &address);
    static QUrl webUrl(const QString &address);

    void mailPartner();
    void openPartnerHomepage();
    void mailContact();
    void mailCompany();
    void openCompanyHomepage();
    void mailClerk();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::DetailPanel &w;
    TDM &m_dm;
};
