/*
 * Installs a handler that stores a copy of each printout with its request type and answers for the
 * user; a separate helper counts pages in finished PDF data.
 */
#include "tests/support/recordingprinter.h"

#include <QRegularExpression>

namespace printout {

RecordingPrinter::RecordingPrinter()
{
    m_previous = setHandler([this](const Printout &p, Request r) {
        // pages made on demand are recorded as made, so tests read them all
        Printout recorded = p;
        recorded.makeAllPages();
        m_entries.append({r, std::move(recorded)});
        if (whileOpen)
            whileOpen(p, r);
        return r == Request::Print ? m_printResult : true;
    });
}

RecordingPrinter::~RecordingPrinter() { setHandler(std::move(m_previous)); }

int RecordingPrinter::count(Request r) const
{
    int n = 0;
    for (const Entry &e : m_entries)
        n += e.request == r ? 1 : 0;
    return n;
}

int pdfPageCount(const QByteArray &pdf)
{
    // The lookahead rejects a following letter, so "/Type /Page" counts but the tree node "/Type
    // /Pages" does not.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}

} // namespace printout
