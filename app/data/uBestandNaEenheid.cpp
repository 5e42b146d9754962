#include "uBestandNaEenheid.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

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

// The rows are stored: the effect happens.
bool Vastgelegd(TBestandEffect Effect, const QString& Pad) {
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

bool BestandNaEenheid(TBestandEffect Effect, const QString& Pad, TNaEenheid Wanneer) {
  if (Pad.isEmpty()) return true;
  if (Wanneer == TNaEenheid::NaEigenCommit && !UnitOpen(*ZavDatabase)) return Vastgelegd(Effect, Pad);
  std::function<void()> terug;
  if (Effect == TBestandEffect::Notitie) terug = [Pad] { NotitieTerug(Pad); };
  ZavDatabase->RunAfterCommit([Effect, Pad] { Vastgelegd(Effect, Pad); }, std::move(terug));
  return true;
}
