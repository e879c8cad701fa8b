#pragma once
// Tests reach a window's widgets and actions as a person names them: by
// their object names.
#include <QObject>
#include <QtWidgets>
#include <QString>
#include <cstdio>
#include <cstdlib>

// The child of `window` called `name`; a missing or differently typed child
// is a broken test, which ends the program with a message.
template <typename T> T *byName(const QObject *window, const char *name)
{
    T *child = window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!child) {
        std::fprintf(stderr, "no child \"%s\" of the expected type in %s\n", name,
                     window ? qPrintable(window->objectName()) : "(no window)");
        std::abort();
    }
    return child;
}
