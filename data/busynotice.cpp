/*
 * Keeps one process-wide pointer to the notice in use, beside the German texts. install() swaps
 * the pointer and deletes nothing: the replaced notice goes back to the caller, who can install it
 * again later.
 */
#include "data/busynotice.h"

namespace {
BusyNotice *g_notice = nullptr;
}

BusyNotice *BusyNotice::current() { return g_notice; }

BusyNotice *BusyNotice::install(BusyNotice *notice)
{
    BusyNotice *old = g_notice;
    g_notice = notice;
    return old;
}

QString BusyNotice::serverText() { return QStringLiteral("Warte auf den Datenbankserver …"); }

QString BusyNotice::databaseText() { return QStringLiteral("Warte auf die Datenbank …"); }

QString BusyNotice::lockedFileText()
{
    return QStringLiteral("Ein anderes Programm hält die Datenbank gesperrt. Warte, bis es sie freigibt …");
}

QString BusyNotice::cancellingText() { return QStringLiteral("Der Schritt wird abgebrochen …"); }
