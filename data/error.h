#pragma once
// The base of every error the program raises: a German text that can be
// shown to the user as it is. what() gives the same text in UTF-8.
#include <QString>
#include <stdexcept>

class ProgramError : public std::runtime_error {
public:
    explicit ProgramError(const QString &text) : std::runtime_error(text.toUtf8().toStdString()), m_text(text) {}
    const QString &text() const noexcept { return m_text; }

private:
    QString m_text;
};
