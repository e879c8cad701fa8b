/*
 * Makes six labels act as links through one shared event filter. A left click released inside a
 * label is matched to its action by comparing label pointers. The action reads the address from
 * the current row of the matching dataset, builds a URL with mailUrl or webUrl and hands it to the
 * opener. The form and the data module are held by reference, so both must outlive the object.
 */
#include "contractlist/contractlinks.h"

#include "contractlist/labelbinding.h"
#include "data/datamodule.h"
#include "widgets/opener.h"
#include "ui_detailpanel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

ContractLinks::ContractLinks(Ui::DetailPanel &form, TDM &dm, QObject *parent) : QObject(parent), w(form), m_dm(dm)
{
    for (QLabel *l : {w.DBL_VPEMail, w.DBL_VPHomepage, w.DBL_APEmail, w.DBL_UEMail, w.DBL_UHomepage, w.DBL_BEMail}) {
        l->setTextInteractionFlags(Qt::NoTextInteraction); // a click opens, it selects nothing
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
}

bool ContractLinks::eventFilter(QObject *watched, QEvent *event)
{
    // This test must stay ahead of the cast below, since only mouse events may be cast to
    // QMouseEvent.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto *label = qobject_cast<QLabel *>(watched);
    const auto *me = static_cast<QMouseEvent *>(event);
    if (!label || me->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    // Returning true ends the event here, so the press does not travel on to the parent widget.
    if (event->type() == QEvent::MouseButtonPress)
        return true; // the release inside the label is the click
    // The position is in the label's own coordinates. A release dragged outside cancels the click
    // but is still swallowed.
    if (!label->rect().contains(me->position().toPoint()))
        return true;
    if (label == w.DBL_VPEMail)
        mailPartner();
    else if (label == w.DBL_VPHomepage)
        openPartnerHomepage();
    else if (label == w.DBL_APEmail)
        mailContact();
    else if (label == w.DBL_UEMail)
        mailCompany();
    else if (label == w.DBL_UHomepage)
        openCompanyHomepage();
    else if (label == w.DBL_BEMail)
        mailClerk();
    return true;
}

QUrl ContractLinks::mailUrl(const QString &address)
{
    // everything but letters, digits, "-", ".", "_", "~" and "@" as %XX of its UTF-8 bytes
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(address, "@"), QUrl::StrictMode);
}

QUrl ContractLinks::webUrl(const QString &address)
{
    static const QRegularExpression web(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    // a scheme is letters, digits, "+", "-", "." before a colon; "host:8080" is a port
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    static const QRegularExpression space(QStringLiteral("[\\s\\x00-\\x1f\\x7f]"));
    // Tested before parsing, because the tolerant parser would encode a blank as %20 instead of
    // refusing it.
    if (address.contains(space))
        return QUrl();
    QString text = address;
    if (!web.match(text).hasMatch()) {
        if (otherScheme.match(text).hasMatch())
            return QUrl();
        text.prepend(QStringLiteral("http://"));
    }
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return QUrl();
    return url;
}

void ContractLinks::sendmail(const QString &address) { opener::openUrl(mailUrl(address)); }

void ContractLinks::OpenUlr(const QString &address)
{
    // A refused address arrives as an invalid QUrl, so the click then does nothing.
    const QUrl url = webUrl(address);
    if (url.isValid())
        opener::openUrl(url);
}

namespace {
QString currentValue(const Dataset *ds, const char *field)
{
    return LabelBinding::currentText(ds, QLatin1String(field));
}
} // namespace

void ContractLinks::mailPartner() { sendmail(currentValue(m_dm.Vertragspartner, "Email")); }

void ContractLinks::openPartnerHomepage() { OpenUlr(currentValue(m_dm.Vertragspartner, "Homepage")); }

void ContractLinks::mailContact() { sendmail(currentValue(m_dm.Ansprechpartner, "Email")); }

void ContractLinks::mailCompany() { sendmail(currentValue(m_dm.Unternehmen, "Email")); }

void ContractLinks::openCompanyHomepage() { OpenUlr(currentValue(m_dm.Unternehmen, "Homepage")); }

void ContractLinks::mailClerk() { sendmail(currentValue(m_dm.Bearbeiter, "Email")); }
