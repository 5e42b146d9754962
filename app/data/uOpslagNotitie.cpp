#include "uOpslagNotitie.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uDataSet.h"
#include "uLog.h"
#include "uZavDatabase.h"

namespace {

// The first line of every note: a file that does not start so is no note.
const QByteArray kKop = QByteArrayLiteral("calvane-opslagnotitie 1");

// A table whose rows name document files, and its column of the subject
// whose folder a bare name is in (empty when it has none).
struct TPadTabel {
  const char* Tabel;
  const char* Subject;
};
constexpr TPadTabel kPadTabellen[] = {
    {"DOCUMENT", "SUBJECTNR"},  {"VERGUNNING", "SUBJECTNR"},   {"ONTHEFFING", "SUBJECTNR"},
    {"DOCUMENTP", nullptr},     {"AANHANGSEL", nullptr},       {"GES_DOCUMENT", nullptr},
    {"GES_VERGUNNING", nullptr}, {"GES_AANHANGSEL", nullptr}, {"GES_ONTHEFFING", nullptr}};

bool Stat(const QString& Path, struct stat& Info, bool Volgen) {
  const QByteArray naam = QFile::encodeName(Path);
  return (Volgen ? ::stat(naam.constData(), &Info) : ::lstat(naam.constData(), &Info)) == 0;
}

void Log(TLogType Type, const QString& Text) { GlobalLog->AddLog(Type, Text); }

}  // namespace

int SchrijfOpslagNotitie(const QString& Notitie, const QString& Bestand, qint64 Grootte, bool Vasthouden) {
  const auto fout = [&](int Error) {
    return Exception(Fmt(QStringLiteral("Kan bestand '%s' niet schrijven: %s"), Notitie, SchrijfReden(Notitie, Error)));
  };
  struct stat info {};
  if (!Stat(Bestand, info, false)) throw fout(errno);
  const QByteArray inhoud = kKop + '\n' + QFile::encodeName(Bestand) + '\n' + QByteArray::number(quint64(info.st_dev)) +
                            '\n' + QByteArray::number(quint64(info.st_ino)) + '\n' + QByteArray::number(Grootte) + '\n';
  const QByteArray naam = QFile::encodeName(Notitie);
  int fd;
  do {
    fd = ::open(naam.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw fout(errno);
  int error = 0;
  if (Vasthouden && ::flock(fd, LOCK_EX) != 0) error = errno;
  const char* data = inhoud.constData();
  qint64 rest = inhoud.size();
  while (error == 0 && rest > 0) {
    const ssize_t n = ::write(fd, data, size_t(rest));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n == 0 ? ENOSPC : errno;
      break;
    }
    data += n;
    rest -= n;
  }
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (error == 0 && Vasthouden) return fd;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0) return -1;
  // The note this call created goes; a half note would name nothing.
  ::unlink(naam.constData());
  throw fout(error);
}

bool LeesOpslagNotitie(const QString& Notitie, TOpslagNotitie& Inhoud) {
  const int fd = ::open(QFile::encodeName(Notitie).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  QFile file;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < 65536 &&
            file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  if (!ok) {
    ::close(fd);
    return false;
  }
  const QList<QByteArray> regels = file.readAll().split('\n');
  // Five lines and the empty part after the last newline.
  if (regels.size() != 6 || regels[0] != kKop || regels[1].isEmpty() || !regels[5].isEmpty()) return false;
  bool a = false, b = false, c = false;
  Inhoud.Bestand = QFile::decodeName(regels[1]);
  Inhoud.Apparaat = regels[2].toULongLong(&a);
  Inhoud.Inode = regels[3].toULongLong(&b);
  Inhoud.Grootte = regels[4].toLongLong(&c);
  return a && b && c;
}

bool BestandGenoemd(const QString& Bestand) {
  struct stat doel {};
  if (!Stat(Bestand, doel, true)) return false;
  const QString naam = QFileInfo(Bestand).fileName();
  const auto zelfde = [&](const QString& Pad) {
    struct stat info {};
    return Stat(Pad, info, true) && info.st_dev == doel.st_dev && info.st_ino == doel.st_ino;
  };
  for (const TPadTabel& t : kPadTabellen) {
    const QString tabel = QString::fromLatin1(t.Tabel);
    // Only a row whose name ends in the file's name can name it; CONTAINING
    // ignores case, as a Windows workstation does.
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select pad%s from %s where pad containing '%s'"),
                                               t.Subject ? QStringLiteral(", ") + QString::fromLatin1(t.Subject)
                                                         : QString(),
                                               tabel, SqlEscape(naam)));
    for (; !q->Eof(); q->Next()) {
      const QString pad = FieldText(*q, QStringLiteral("PAD"));
      const QString slash = QString(pad).replace(QLatin1Char('\\'), QLatin1Char('/'));
      if (slash.mid(slash.lastIndexOf(QLatin1Char('/')) + 1).compare(naam, Qt::CaseInsensitive) != 0) continue;
      QStringList spellingen;
      if (slash.startsWith(QLatin1Char('/'))) spellingen << slash;
      if (t.Subject) {
        const int subject = FieldIntDef(*q, QString::fromLatin1(t.Subject), -1);
        spellingen << WithTrailingBackslash(modDataParent->GetSubjectPath(subject)) + slash
                   << modDataParent->GetSubjectFileName(subject, pad);
      }
      bool gevonden = false;
      for (const QString& spelling : spellingen) {
        if (zelfde(spelling)) return true;
        gevonden = gevonden || QFileInfo::exists(spelling);
      }
      // A name this row's file cannot be found by may still be this file.
      if (!gevonden) {
        Log(ltImportant, Fmt(QStringLiteral("'%s' is kept: %s names '%s', which cannot be followed here."), Bestand,
                             tabel, pad));
        return true;
      }
    }
  }
  return false;
}

void RuimOpslagNotitieOp(const QString& Notitie, const QString& Map) {
  struct stat notitie {};
  if (!Stat(Notitie, notitie, false)) return;
  TOpslagNotitie inhoud;
  if (!LeesOpslagNotitie(Notitie, inhoud)) {
    Log(ltError, Fmt(QStringLiteral("'%s' is no note of this program's stores: what it names is left."), Notitie));
  } else {
    const QString& bestand = inhoud.Bestand;
    struct stat info {};
    const bool inMap = Map.isEmpty() || (QDir(QFileInfo(bestand).absolutePath()).canonicalPath() ==
                                             QDir(Map).canonicalPath() &&
                                         !QDir(Map).canonicalPath().isEmpty());
    if (!Stat(bestand, info, false)) {
      // Removed already, or never written.
    } else if (!inMap || !S_ISREG(info.st_mode) || info.st_dev != inhoud.Apparaat || info.st_ino != inhoud.Inode ||
               (info.st_size != 0 && info.st_size != inhoud.Grootte)) {
      Log(ltError, Fmt(QStringLiteral("'%s' is left: it is not the file the note '%s' was written for."), bestand,
                       Notitie));
    } else if (BestandGenoemd(bestand)) {
      Log(ltImportant, Fmt(QStringLiteral("'%s' is kept: its row is committed."), bestand));
    } else {
      Log(ltImportant, Fmt(QStringLiteral("Removing '%s', left by an unfinished store."), bestand));
      if (!TryDeleteFile(bestand))
        throw Exception(Fmt(QStringLiteral("Kan bestand '%s' niet verwijderen."), bestand));
    }
  }
  if (::unlink(QFile::encodeName(Notitie).constData()) != 0 && errno != ENOENT)
    throw Exception(Fmt(QStringLiteral("Kan bestand '%s' niet verwijderen."), Notitie));
}
