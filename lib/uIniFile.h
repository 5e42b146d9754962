#pragma once
// A sectioned ini file written by the classic profile rules, so that a file
// edited by hand keeps its layout: section and key names compare ignoring
// case; a key that exists is replaced in place, a missing key is added after
// the last line of its section, a missing section at the end of the file;
// every other line, comments included, stays as it was.
#include <QString>
#include <QStringList>

class TIniFile {
 public:
  // Reads the file (UTF-8); a missing file starts empty.
  explicit TIniFile(const QString& FileName);

  // Sets the key in memory; UpdateFile writes it.
  void WriteString(const QString& Section, const QString& Ident, const QString& Value);
  // Writes the lines through a temporary file, in the file's own line
  // breaks. Raises Exception "Unable to write to <file>" on failure.
  void UpdateFile() const;

  const QString& FileName() const { return FFileName; }
  const QStringList& Lines() const { return FLines; }

 private:
  // The line of the section header; -1 when absent.
  int SectionLine(const QString& Section) const;
  // The line of the key between the section's header and the next one; -1.
  int KeyLine(int Header, const QString& Ident) const;

  QString FFileName;
  QStringList FLines;
  QString FLineBreak = QStringLiteral("\n");
};
