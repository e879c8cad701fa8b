#pragma once
// The database back ends the program runs on.
enum class Provider { None, SQLite, MySQL, SQLServer };
