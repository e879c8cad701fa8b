#pragma once
// The SQLite database of a first start: the template from Resources/ copied
// to the default database file in the Documents folder.

// Copies the template when the default file does not exist yet (whatever
// folder the configuration names: a database elsewhere comes from the
// database dialog). Throws std::runtime_error with a German text when the
// folder cannot be made, the template is missing or the copy fails; a failed
// copy leaves no file behind.
void provideTemplateDatabase();
