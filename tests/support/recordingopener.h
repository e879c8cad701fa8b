#pragma once
// The system's opener, for tests: records what the program hands on.
#include "widgets/opener.h"

namespace opener {

// Records every request while it lives and answers each with result()
// (true unless changed); puts the previous handler back when it goes.
class RecordingOpener {
public:
    RecordingOpener();
    ~RecordingOpener();
    RecordingOpener(const RecordingOpener &) = delete;
    RecordingOpener &operator=(const RecordingOpener &) = delete;

    void setResult(bool ok) { m_result = ok; }
    bool result() const { return m_result; }

    const QList<Request> &requests() const { return m_requests; }
    // The URLs of requests made with openUrl(), and the local paths of those
    // made with openFile().
    QList<QUrl> urls() const;
    QStringList files() const;

private:
    Handler m_previous;
    QList<Request> m_requests;
    bool m_result = true;
};

} // namespace opener
