#pragma once
// Reading the options row (the first row of table optionen).
#include "data/programstate.h"

class Dataset;

// The options as the row gives them, with the defaults for NULL columns:
// Login 99, unlockcontract 15, Mandanten true, the other read-with-NULL-test
// columns 0 or false; WVZeitraum, AutoWV, AutoKTermin and DefaultCur read as
// they are (NULL is 0 or false); a NULL StdUnternehmen keeps current's value.
// maxlogon is clamped to 0..127. FilesEnabled is always true. An empty
// table reads as all NULL. Opens the dataset when needed and leaves it open.
ProgramOptions readOptionsRow(Dataset &optionen, const ProgramOptions &current);
