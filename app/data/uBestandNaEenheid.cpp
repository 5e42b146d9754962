#include "uBestandNaEenheid.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uLog.h"
#include "uOpslagNotitie.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

void Log(TLogType Type, const QString& Text) { GlobalLog->AddLog(Type, Text); }

bool Verwijder(const QString& Pad) {
  if (!QFileInfo::exists(Pad) && !QFileInfo(Pad).isSymLink()) return true;
  if (QFileInfo(Pad).isDir() && !QFileInfo(Pad).isSymLink()) {
    DeleteFilesRecursive(Pad, QStringLiteral("*.*"), true);
    return !QFileInfo::exists(Pad);
  }
  if (TryDeleteFile(Pad)) return true;
  Log(ltError, Fmt(QStringLiteral("Could not delete file '%s'."), Pad));
  return false;
}

// The file's MD5 as the rows record it; empty when it cannot be read.
QString Md5(const QString& Pad) {
  QFile file(Pad);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QCryptographicHash hash(QCryptographicHash::Md5);
  if (!hash.addData(&file)) return QString();
  return QString::fromLatin1(hash.result().toHex());
}

// Whether the committed row names the file Pad and records the id the
// document system gave it, and, where the row keeps a checksum, the file
// is still what was sent (an edit since is the user's only copy). Read
// apart from the pending work: only what is committed counts. A row that
// cannot be read holds nothing.
bool DoorSysteemGehouden(const QString& Pad, const TGehoudenRij& Rij) {
  static const QRegularExpression naam(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  if (Rij.ID < 0 || !naam.match(Rij.Tabel).hasMatch()) return false;
  const bool document = Rij.Tabel.compare(QLatin1String("DOCUMENT"), Qt::CaseInsensitive) == 0;
  try {
    TDataSetPtr q = ZavDatabase->OpenQueryApart(Fmt(QStringLiteral("select pad, externid%s from %s where %sid = %d"),
                                                    document ? QStringLiteral(", md5checksum") : QString(), Rij.Tabel,
                                                    Rij.Tabel, Rij.ID));
    if (q->Eof() || FieldText(*q, QStringLiteral("EXTERNID")).trimmed().isEmpty()) return false;
    QString pad = FieldText(*q, QStringLiteral("PAD"));
    pad.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (pad.mid(pad.lastIndexOf(QLatin1Char('/')) + 1).compare(QFileInfo(Pad).fileName(), Qt::CaseInsensitive) != 0)
      return false;
    const QString md5 = document ? FieldText(*q, QStringLiteral("MD5CHECKSUM")).trimmed() : QString();
    return md5.isEmpty() || Md5(Pad).compare(md5, Qt::CaseInsensitive) == 0;
  } catch (...) {
    Log(ltError, Fmt(QStringLiteral("Could not read %s %d: %s"), Rij.Tabel, Rij.ID,
                     ExceptionMessage(std::current_exception())));
    return false;
  }
}

// Whether the committed row Rij is gone; a row that cannot be read is
// taken to stand.
bool RijWeg(const TGehoudenRij& Rij) {
  static const QRegularExpression naam(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  if (Rij.ID < 0 || !naam.match(Rij.Tabel).hasMatch()) return false;
  try {
    TDataSetPtr q = ZavDatabase->OpenQueryApart(
        Fmt(QStringLiteral("select count(*) as aantal from %s where %sid = %d"), Rij.Tabel, Rij.Tabel, Rij.ID));
    return !q->Eof() && FieldIntDef(*q, QStringLiteral("AANTAL"), -1) == 0;
  } catch (...) {
    Log(ltError, Fmt(QStringLiteral("Could not read %s %d: %s"), Rij.Tabel, Rij.ID,
                     ExceptionMessage(std::current_exception())));
    return false;
  }
}

// The rows are stored: the effect happens.
bool Vastgelegd(TBestandEffect Effect, const QString& Pad, const TGehoudenRij& Rij) {
  switch (Effect) {
    case TBestandEffect::Notitie:
      TryDeleteFile(Pad);
      return true;
    case TBestandEffect::Knip:
      return DeleteFileOrRenameOld(Pad, true);
    case TBestandEffect::Vervallen:
      // Another row (a permit's, an annex's) may name the same file.
      if (BestandGenoemd(Pad)) return true;
      return Verwijder(Pad);
    case TBestandEffect::Weg:
      return Verwijder(Pad);
    case TBestandEffect::VanVerwijderdeRij:
      if (RijWeg(Rij)) return Verwijder(Pad);
      Log(ltImportant, Fmt(QStringLiteral("'%s' is kept: %s %d stands again."), Pad, Rij.Tabel, Rij.ID));
      return true;
    case TBestandEffect::Gehouden:
      // Another row naming the same file without the system's id (two
      // documents given one name before names stayed their rows') has it
      // as its only copy.
      if (DoorSysteemGehouden(Pad, Rij)) {
        if (!BestandGenoemdZonderExternId(Pad)) return Verwijder(Pad);
        Log(ltImportant, Fmt(QStringLiteral("'%s' is kept: a row without the document system's id names it too."),
                             Pad));
        return true;
      }
      Log(ltImportant, Fmt(QStringLiteral("'%s' is kept: no committed row of %s %d records that the document system "
                                          "holds it."),
                           Pad, Rij.Tabel, Rij.ID));
      return true;
  }
  return true;
}

// The rows were taken back: a noted copy goes, while it is the very file
// its note was written for and no row names it; what cannot be told stays
// noted, for the next store to decide.
void NotitieTerug(const QString& Notitie) {
  TOpslagNotitie inhoud;
  if (!LeesOpslagNotitie(Notitie, inhoud)) {
    Log(ltError, Fmt(QStringLiteral("'%s' does not read as a note: what it names is left."), Notitie));
    return;
  }
  struct stat info {};
  const QByteArray naam = QFile::encodeName(inhoud.Bestand);
  if (::lstat(naam.constData(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || info.st_dev != inhoud.Apparaat || info.st_ino != inhoud.Inode ||
        info.st_size > inhoud.Grootte) {
      Log(ltError, Fmt(QStringLiteral("'%s' is left: it is not the file the note '%s' was written for."),
                       inhoud.Bestand, Notitie));
    } else if (BestandGenoemd(inhoud.Bestand)) {
      Log(ltImportant, Fmt(QStringLiteral("'%s' is kept with its note: a row names it."), inhoud.Bestand));
      return;
    } else if (!TryDeleteFile(inhoud.Bestand)) {
      Log(ltError, Fmt(QStringLiteral("Could not delete file '%s'; its note stays."), inhoud.Bestand));
      return;
    } else {
      Log(ltImportant, Fmt(QStringLiteral("Removed '%s': its rows were taken back."), inhoud.Bestand));
    }
  }
  TryDeleteFile(Notitie);
}

}  // namespace

bool BestandNaEenheid(TBestandEffect Effect, const QString& Pad, TNaEenheid Wanneer, const TGehoudenRij& Rij) {
  if (Pad.isEmpty()) return true;
  if (Wanneer == TNaEenheid::NaEigenCommit && !UnitOpen(*ZavDatabase)) return Vastgelegd(Effect, Pad, Rij);
  std::function<void()> terug;
  if (Effect == TBestandEffect::Notitie) terug = [Pad] { NotitieTerug(Pad); };
  ZavDatabase->RunAfterCommit([Effect, Pad, Rij] { Vastgelegd(Effect, Pad, Rij); }, std::move(terug));
  return true;
}
