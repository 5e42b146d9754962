/*
 * Turns text into a list of lines and back, and moves such lists to and from disk. Loading reads
 * the whole file, picks the decoding from its first bytes and then splits the text; saving joins
 * and encodes the lines before the file is opened. Failures are raised as Exception with the path
 * in the message.
 */
#include "uTextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "qvlib.h"
#include "uExceptions.h"

QStringList LinesOfText(const QString& Text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = Text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines.append(Text.mid(start, i - start));
    // CR LF counts as one break: without stepping over the LF, "a", CR LF, "b" would give an empty
    // line between the two.
    if (c == QLatin1Char('\r') && i + 1 < n && Text.at(i + 1) == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  // After a final break start equals n and nothing is added; "a" followed by two LFs gives "a" and
  // one empty line.
  if (start < n) lines.append(Text.mid(start));
  return lines;
}

QString TextOfLines(const QStringList& Lines) {
  QString text;
  qsizetype size = 0;
  for (const QString& line : Lines) size += line.size() + 2;
  text.reserve(size);
  for (const QString& line : Lines) {
    text += line;
    text += QLatin1String("\r\n");
  }
  return text;
}

QStringList LoadTextLines(const QString& FileName, const TEncoding& Fallback) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
  const QByteArray bytes = file.readAll();
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    // The mark is cut off before decoding, so it cannot become a character of the first line.
    text = QString::fromUtf8(bytes.mid(3));
  } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    text = decoder(bytes.mid(2));
  } else {
    text = Fallback.GetString(bytes);
  }
  return LinesOfText(text);
}

void ForceFolderOf(const QString& FileName) {
  const QString folder = QFileInfo(FileName).absolutePath();
  if (!QDir().mkpath(folder)) throw Exception(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
}

void SaveTextLines(const QString& FileName, const QStringList& Lines, const TEncoding& Encoding) {
  const QByteArray bytes = Encoding.Encode(TextOfLines(Lines));
  QSaveFile file(FileName);
  // A short write and the flush are checked here: commit() would put a
  // temporary file whose buffered bytes failed to reach the disk in place
  // of the old one.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
    throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}
