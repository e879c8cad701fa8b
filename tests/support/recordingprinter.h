#pragma once
// The print preview and the print dialog, for tests: records every printout
// the program hands on instead of showing it.
#include "widgets/printout.h"

#include <functional>

namespace printout {

// Records every preview and print request while it lives (pages made on
// demand are recorded made) and answers print requests with printResult()
// (true: printed; false: the user cancelled); puts the previous handler
// back when it goes. whileOpen, when set, runs
// while the request is "open", before the program gets control back.
class RecordingPrinter {
public:
    struct Entry {
        Request request;
        Printout printout;
    };

    RecordingPrinter();
    ~RecordingPrinter();
    RecordingPrinter(const RecordingPrinter &) = delete;
    RecordingPrinter &operator=(const RecordingPrinter &) = delete;

    void setPrintResult(bool printed) { m_printResult = printed; }
    bool printResult() const { return m_printResult; }
    std::function<void(const Printout &, Request)> whileOpen;

    const QList<Entry> &entries() const { return m_entries; }
    int count(Request r) const;

private:
    Handler m_previous;
    QList<Entry> m_entries;
    bool m_printResult = true;
};

// The number of pages of a PDF file as its page objects say.
int pdfPageCount(const QByteArray &pdf);

} // namespace printout
