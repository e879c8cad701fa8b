#pragma once
// The one exception type of the data layer: it carries the database's own
// text (or our German text when the layer itself refuses something).
#include <QString>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text)
        : std::runtime_error(text.toUtf8().toStdString()), m_text(text) {}
    const QString &text() const noexcept { return m_text; }

private:
    QString m_text;
};
