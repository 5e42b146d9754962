#pragma once
// Shared helpers of the engine file tests: readable Qt texts in failed
// expectations, a log switch, a text dump of a whole case for comparisons,
// and files in a temporary folder.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

#include "uLog.h"

class TDataCase;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (const QString& text : list) *os << "\n  \"" << text.toStdString() << '"';
  *os << " }";
}

// Switches the given log types on for a test (all others off) and reads the
// last line written.
class TLogSwitch {
 public:
  explicit TLogSwitch(TLogTypes types = {ltStandard, ltError, ltDebug, ltEngine, ltImportant}) {
    GlobalLog->SetLogToFile(false);
    GlobalLog->SetLogTypes(types);
    GlobalLog->ClearLog();
  }
  ~TLogSwitch() { GlobalLog->SetLogTypes({}); }
  QString Last() const { return GlobalLog->LastLogLine(); }
};

// Every stored field of a case, one line per object, with the path items'
// node taken from their data item where they have none (the case file stores
// that node) and groups by their Index.
QStringList DumpCase(TDataCase& Case);

// The whole content of a file; empty when it cannot be read.
QByteArray FileBytes(const QString& fileName);
void WriteFileBytes(const QString& fileName, const QByteArray& bytes);
