#pragma once
// A watcher of the program's database object (TZavDatabase): it sees every
// statement the write gate lets through, before it runs, for the notes of
// what a write overwrites. The statements it runs itself pass it unseen.
#include <QString>
#include <functional>

namespace schrijfwacht {

using TWacht = std::function<void(const QString& SQLStatement)>;
// Sets the watcher (none: empty); returns the one it replaces.
TWacht Zet(TWacht Wacht);

}  // namespace schrijfwacht
