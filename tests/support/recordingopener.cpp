/*
 * Installs a handler that stores each opener request in order of arrival and returns the preset
 * result; urls() and files() then split that one list by isFile, keeping the order.
 */
#include "tests/support/recordingopener.h"

namespace opener {

RecordingOpener::RecordingOpener()
{
    m_previous = setHandler([this](const Request &r) {
        m_requests.append(r);
        return m_result;
    });
}

RecordingOpener::~RecordingOpener() { setHandler(std::move(m_previous)); }

QList<QUrl> RecordingOpener::urls() const
{
    QList<QUrl> result;
    for (const Request &r : m_requests)
        if (!r.isFile)
            result.append(r.url);
    return result;
}

QStringList RecordingOpener::files() const
{
    QStringList result;
    for (const Request &r : m_requests)
        if (r.isFile)
            result.append(r.url.toLocalFile());
    return result;
}

} // namespace opener
