#include "uIniFile.h"

#include <QFile>
#include <QSaveFile>

#include "uExceptions.h"

namespace {

// "[name]" with blanks around it allowed; the name trimmed.
bool IsSectionHeader(const QString& Line, QString* Name = nullptr) {
  const QString trimmed = Line.trimmed();
  if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']'))) return false;
  if (Name) *Name = trimmed.mid(1, trimmed.size() - 2).trimmed();
  return true;
}

bool IsComment(const QString& Line) {
  const QString trimmed = Line.trimmed();
  return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

}  // namespace

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return;
  QString text = QString::fromUtf8(file.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  if (text.contains(QLatin1String("\r\n"))) FLineBreak = QStringLiteral("\r\n");
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  FLines = text.split(QLatin1Char('\n'));
  // The break after the last line is no line of its own.
  if (!FLines.isEmpty() && FLines.last().isEmpty()) FLines.removeLast();
}

int TIniFile::SectionLine(const QString& Section) const {
  QString name;
  for (int i = 0; i < FLines.size(); ++i)
    if (IsSectionHeader(FLines.at(i), &name) && name.compare(Section.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TIniFile::KeyLine(int Header, const QString& Ident) const {
  for (int i = Header + 1; i < FLines.size() && !IsSectionHeader(FLines.at(i)); ++i) {
    const QString& line = FLines.at(i);
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || IsComment(line)) continue;
    if (line.left(equals).trimmed().compare(Ident.trimmed(), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  const QString entry = Ident.trimmed() + QLatin1Char('=') + Value;
  const int header = SectionLine(Section);
  if (header < 0) {
    // A new section is set off from the one before by an empty line.
    if (!FLines.isEmpty() && !FLines.last().trimmed().isEmpty()) FLines.append(QString());
    FLines.append(QLatin1Char('[') + Section.trimmed() + QLatin1Char(']'));
    FLines.append(entry);
    return;
  }
  const int line = KeyLine(header, Ident);
  if (line >= 0) {
    FLines[line] = entry;
    return;
  }
  // After the section's last line that is not empty.
  int last = header;
  for (int i = header + 1; i < FLines.size() && !IsSectionHeader(FLines.at(i)); ++i)
    if (!FLines.at(i).trimmed().isEmpty()) last = i;
  FLines.insert(last + 1, entry);
}

void TIniFile::UpdateFile() const {
  QString text;
  for (const QString& line : FLines) text += line + FLineBreak;
  const QByteArray bytes = text.toUtf8();
  QSaveFile file(FFileName);
  // The flush is checked here: commit() would put a temporary file whose
  // buffered bytes failed to reach the disk in place of the old one.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
    throw Exception(QStringLiteral("Unable to write to %1").arg(FFileName));
}
