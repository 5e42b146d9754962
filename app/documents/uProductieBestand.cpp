/*
 * Converts a production record to a list of text lines and back, and stores those lines in a file.
 * Regels and FromRegels must agree on the order: ten fixed lines, the print information, the
 * marker "signals:" and the signal codes. Writing goes through a temporary file, so a failed write
 * leaves an earlier file in place.
 */
#include "uProductieBestand.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "qvlib.h"
#include "qvlibFiles.h"
#include "uCompat.h"

QStringList TProductieBestand::Regels() const {
  QStringList lines{Beschrijving,
                    QString(),
                    QString::number(SubjectID),
                    QString::number(BedrijfID),
                    QString::number(SubPersoonID),
                    QString::number(ProcesID),
                    QString::number(GebruikerID),
                    StartedMRUFilename,
                    Document};
  QString extra;
  for (const QString& line : DocMultiple) {
    QString name, value;
    SplitNameValue(line, name, value);
    // Pairs are joined as "name:value;", so "a=b" is stored as "a:b;" and all extra documents fit
    // on one line.
    extra += name + QLatin1Char(':') + value + QLatin1Char(';');
  }
  lines.append(extra);
  lines += PrintRegels;
  lines.append(QStringLiteral("signals:"));
  lines += Signalen;
  return lines;
}

TProductieBestand TProductieBestand::FromRegels(const QStringList& Regels) {
  // The last marker counts, so a line "signals:" inside the print information does not cut it
  // short.
  const int signalsLine = static_cast<int>(Regels.lastIndexOf(QStringLiteral("signals:")));
  // Indexes 0 to 9 are the fixed lines, so the marker can stand at index 10 at the earliest, which
  // makes eleven lines the minimum.
  if (Regels.size() < 11 || signalsLine < 10) throw Exception(QStringLiteral("Geen geldig productiebestand"));
  TProductieBestand b;
  b.Beschrijving = Regels[0];
  b.SubjectID = StrToIntOrMinusOne(Regels[2]);
  b.BedrijfID = StrToIntOrMinusOne(Regels[3]);
  b.SubPersoonID = StrToIntOrMinusOne(Regels[4]);
  b.ProcesID = StrToIntOrMinusOne(Regels[5]);
  b.GebruikerID = StrToIntOrZero(Regels[6]);
  b.StartedMRUFilename = Regels[7];
  b.Document = Regels[8];
  QString extra = Regels[9];
  while (extra.contains(QLatin1Char(';'))) {
    const QString piece = extra.section(QLatin1Char(';'), 0, 0);
    extra = extra.mid(piece.size() + 1);
    // Splitting is at the first colon, so "a:b:c" becomes "a=b:c".
    b.DocMultiple.append(piece.section(QLatin1Char(':'), 0, 0) + QLatin1Char('=') + piece.section(QLatin1Char(':'), 1));
  }
  b.PrintRegels = Regels.mid(10, signalsLine - 10);
  b.Signalen = Regels.mid(signalsLine + 1);
  return b;
}

QString ProductieBestandNaam(const QString& DoelDirectory, int ProcesID, const QString& Document) {
  return WithTrailingBackslash(DoelDirectory) + QString::number(ProcesID) + QLatin1Char(' ') +
         QFileInfo(Document).fileName() + QStringLiteral(".prn");
}

void SchrijfProductieBestand(const QString& FileName, const QStringList& Regels) {
  QByteArray bytes;
  for (const QString& line : Regels) bytes += EncodeWin1252(line) + "\r\n";
  QSaveFile file(FileName);
  // The flush is checked here: commit() would put a temporary file whose
  // buffered bytes failed to reach the disk in place of the old one.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
    throw Exception(Fmt("Kan het productiebestand %s niet schrijven: %s", FileName, SchrijfReden(FileName, file)));
}

QStringList LeesProductieBestand(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt("Kan het productiebestand %s niet lezen: %s", FileName, file.errorString()));
  QString text = DecodeWin1252(file.readAll());
  // The closing line end is removed first, otherwise the split would add an empty line that reads
  // as a signal code.
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  return text.split(QStringLiteral("\r\n"));
}
