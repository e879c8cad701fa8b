#pragma once
// Writing one row of the user dialogs: a database error puts the dataset
// back into browse state and is told to the user, so that the dialog can
// stay open with everything typed.
#include <functional>

class Dataset;

namespace rowwriting {

// Runs write (which edits or appends a row of ds and posts it). Returns true
// when it went through; on a database or hashing error the pending change
// is cancelled, the error shown, and false returned.
bool write(Dataset &ds, const std::function<void()> &write);

} // namespace rowwriting
