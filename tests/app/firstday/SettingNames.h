#pragma once
// The setting names the program's source reads, in lower case (names compare
// without regard to case): a literal or a named constant handed to a
// settings read (TmodZavIniFile's reads or one of the local wrappers around
// them), a literal assigned to a variable "setting", a literal in a function
// answering a text whose name ends in "Setting", and the names put together at run
// time: the maximum handling times of the bye-law modules and the
// registration number proposals of the product types' codes.
#include <QSet>
#include <QString>

namespace firstday {

struct TSettingNames {
  QSet<QString> All;
  // Those read as a whole number (IntInstellingByName, and the maximum
  // handling times it reads through a variable).
  QSet<QString> Integers;
};

// Scans every .cpp and .h file below the folder.
TSettingNames CollectSettingNames(const QString& SourceFolder);

}  // namespace firstday
