#include "qvlibFiles.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>

#include "uCompat.h"
#include "uExceptions.h"
#include "uNotify.h"

namespace {

// "*.*" is the everything-mask of the program's settings; on Linux a name
// need not hold a point.
QString NativeMask(const QString& mask) {
  return (mask.isEmpty() || mask == QLatin1String("*.*")) ? QStringLiteral("*") : mask;
}

// The extension with its point, from the last point of the name part.
QString ExtractFileExt(const QString& fileName) {
  const qsizetype slash = fileName.lastIndexOf(u'/');
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return dot > slash ? fileName.mid(dot) : QString();
}

QString ExtractFilePath(const QString& fileName) {
  return fileName.left(fileName.lastIndexOf(u'/') + 1);
}

QString WithSlash(const QString& folder) {
  return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

bool SameFile(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
  if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool FileExists(const QString& name) {
  const QFileInfo info(name);
  return info.exists() && !info.isDir();
}

const QString InvalidFileNameChars = QStringLiteral("\"*/:<>?\\|");

}  // namespace

void DeleteFilesRecursive(const QString& Folder, const QString& Mask, bool RemoveFolders) {
  QDir dir(Folder);
  if (!dir.exists()) return;
  const QStringList filter{NativeMask(Mask)};
  const QFileInfoList entries = dir.entryInfoList(
      filter, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries)
    if (entry.isSymLink() || !entry.isDir()) QFile::remove(entry.absoluteFilePath());
  for (const QFileInfo& entry : entries)
    if (entry.isDir() && !entry.isSymLink())
      DeleteFilesRecursive(entry.absoluteFilePath(), Mask, RemoveFolders);
  if (RemoveFolders) QDir().rmdir(dir.absolutePath());
}

bool DeleteFolder(const QString& Folder) {
  DeleteFilesRecursive(Folder, QStringLiteral("*.*"), false);
  return QDir().rmdir(Folder);
}

bool TryDeleteFile(const QString& FileName) { return QFile::remove(FileName); }

bool CopyFileChecked(const QString& Source, const QString& Target, QString& Error) {
  Error.clear();
  if (!FileExists(Source)) {
    Error = QStringLiteral(
                "Kan bestand '%1' niet kopieren naar '%2': het bronbestand bestaat niet.")
                .arg(Source, Target);
    return false;
  }
  if (QFileInfo::exists(Target)) {
    // The same file under another spelling ("..", a link): deleting the
    // target would destroy the source.
    if (SameFile(Source, Target)) {
      Error = QStringLiteral("Kan bestand '%1' niet kopieren naar '%2', zij zijn namelijk gelijk")
                  .arg(Source, Target);
      return false;
    }
    if (!QFile::remove(Target)) {
      Error = QStringLiteral(
                  "Kan bestand '%1' niet vegen, wellicht is het in gebruik. \r"
                  "Sluit het programma '%2' en probeer het opnieuw")
                  .arg(Target, Target);
      return false;
    }
  }
  if (!QFile::copy(Source, Target)) {
    Error = QStringLiteral(
                "Kan bestand '%1' niet kopieren naar '%2', controleer de paden, en of het "
                "doelbestand niet 'readonly' is")
                .arg(Source, Target);
    return false;
  }
  return true;
}

bool CopyFileShowError(const QString& Source, const QString& Target, bool Silent) {
  QString error;
  if (CopyFileChecked(Source, Target, error)) return true;
  if (!Silent) ShowError(error);
  return false;
}

namespace {

QString CopyToUserFolder(const QString& fileName, const QString& subFolder,
                         const QString& folder, bool once) {
  if (!FileExists(fileName)) return fileName;
  const QString target =
      folder.isEmpty() ? UserAppDataFolder(subFolder) : WithSlash(folder);
  if (!QDir().mkpath(target)) return fileName;
  const QString targetName = WithSlash(target) + QFileInfo(fileName).fileName();
  if (once) {
    if (!QFileInfo::exists(targetName)) QFile::copy(fileName, targetName);
  } else {
    QString ignored;
    CopyFileChecked(fileName, targetName, ignored);
  }
  return targetName;
}

}  // namespace

QString CopyFileToUserFolder(const QString& FileName, const QString& SubFolder,
                             const QString& Folder) {
  return CopyToUserFolder(FileName, SubFolder, Folder, false);
}

QString CopyFileToUserFolderOnce(const QString& FileName, const QString& SubFolder,
                                 const QString& Folder) {
  return CopyToUserFolder(FileName, SubFolder, Folder, true);
}

QString UserAppDataFolder(const QString& SubFolder) {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.endsWith(u'/')) base.chop(1);
  // A fresh account may not have its data folder yet; it is the user's own.
  if (base.isEmpty() || !QDir().mkpath(base)) return base;
  const QString result = WithSlash(WithSlash(base) + SubFolder);
  QDir().mkpath(result);
  return result;
}

QString FileMimeType(const QString& FileName) {
  static const QMimeDatabase db;
  return db.mimeTypeForFile(FileName, QMimeDatabase::MatchExtension).name();
}

QString UniqueFileName(const QString& FileName) {
  return UniqueFileNameForExtensions(FileName, {ExtractFileExt(FileName)}, true);
}

QString UniqueFileNameForExtensions(const QString& FileName, const QStringList& Extensions,
                                    bool KeepExtension) {
  const QString ownExt = ExtractFileExt(FileName);
  const QString putBack = KeepExtension ? ownExt : QString();
  // The number is looked for in the name only: a folder such as "map (2)"
  // must not be taken for the file's number.
  const QString folder = ExtractFilePath(FileName);
  const QString name = FileName.mid(folder.size());

  static const QRegularExpression numbered(QStringLiteral(R"((.*[^ ])(\s?)\((\d+)\)(\..*)?)"));
  QString base;
  bool blank = true;
  qint64 counter = 0;
  const QRegularExpressionMatch m = numbered.match(name);
  if (!m.hasMatch()) {
    base = KeepExtension ? name.left(name.size() - ownExt.size()) : name;
  } else {
    base = m.captured(1);
    blank = m.captured(2) == QLatin1String(" ");
    counter = m.captured(3).toLongLong();
  }
  base = folder + base;

  auto taken = [&](qint64 n) {
    for (const QString& ext : Extensions) {
      if (n == 0) {
        if (QFileInfo::exists(base + ext)) return true;
        continue;
      }
      const QString number = QStringLiteral("(%1)").arg(n);
      const bool withBlank = QFileInfo::exists(base + u' ' + number + ext);
      if (withBlank || QFileInfo::exists(base + number + ext)) {
        blank = withBlank;
        return true;
      }
    }
    return false;
  };
  while (taken(counter)) ++counter;

  QString result = base;
  if (counter > 0) result += (blank ? QStringLiteral(" (%1)") : QStringLiteral("(%1)")).arg(counter);
  return result + putBack;
}

namespace {

// The name with the number after its own: "brief (3).pdf" for
// "brief (2).pdf", "brief (1).pdf" for "brief.pdf".
QString NextNumberedName(const QString& FileName) {
  const QString folder = ExtractFilePath(FileName);
  const QString ext = ExtractFileExt(FileName);
  const QString stem = FileName.mid(folder.size(), FileName.size() - folder.size() - ext.size());
  static const QRegularExpression numbered(QStringLiteral(R"(^(.*[^ ])(\s?)\((\d+)\)$)"));
  const QRegularExpressionMatch m = numbered.match(stem);
  if (!m.hasMatch()) return folder + stem + QStringLiteral(" (1)") + ext;
  return folder + m.captured(1) + m.captured(2) + QStringLiteral("(%1)").arg(m.captured(3).toLongLong() + 1) + ext;
}

}  // namespace

bool IsSchijfVol(int Error) { return Error == ENOSPC || Error == EDQUOT; }

namespace {

// The nearest folder above a missing one that stands, when its disk has
// no room left (no block or no file entry this account may take): the
// missing folder could not be made for that reason. Empty otherwise.
QString VolleSchijfBoven(const QString& Map) {
  QString at = QDir::cleanPath(Map);
  for (;;) {
    struct statvfs schijf {};
    if (::statvfs(QFile::encodeName(at).constData(), &schijf) == 0) {
      // A system that counts nothing (f_blocks, f_files 0) says nothing.
      const bool vol = (schijf.f_blocks > 0 && schijf.f_bavail == 0) || (schijf.f_files > 0 && schijf.f_favail == 0);
      return vol ? at : QString();
    }
    if (errno != ENOENT && errno != ENOTDIR) return QString();
    const QString boven = QFileInfo(at).path();
    if (boven == at) return QString();
    at = boven;
  }
}

}  // namespace

QString SchrijfReden(const QString& FileName, int Error) {
  const QString map = QFileInfo(FileName).absolutePath();
  if (IsSchijfVol(Error))
    return QStringLiteral("de schijf is vol. Maak ruimte vrij in de map %1 en probeer het opnieuw.").arg(map);
  // A folder that could not be made on a full disk is no unreachable one.
  if ((Error == ENOENT || Error == ENOTDIR) && !QFileInfo(map).isDir())
    if (const QString vol = VolleSchijfBoven(map); !vol.isEmpty())
      return QStringLiteral("de schijf is vol. Maak ruimte vrij in de map %1 en probeer het opnieuw.").arg(vol);
  switch (Error) {
    case EROFS:
      return QStringLiteral("de map %1 kan alleen gelezen worden. Vraag de beheerder de map beschrijfbaar te maken en "
                            "probeer het opnieuw.")
          .arg(map);
    case EACCES:
    case EPERM:
      return QStringLiteral("u hebt geen rechten om in de map %1 te schrijven. Vraag de beheerder om schrijfrechten "
                            "op die map en probeer het opnieuw.")
          .arg(map);
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("de map %1 bestaat niet en kon niet gemaakt worden. Controleer of de map bereikbaar is en "
                            "of de documentenmap in de instellingen klopt, en probeer het opnieuw.")
          .arg(map);
    default:
      return QString::fromLocal8Bit(std::strerror(Error));
  }
}

bool SchrijfRedenBekend(int Error) {
  return IsSchijfVol(Error) || Error == EROFS || Error == EACCES || Error == EPERM || Error == ENOENT ||
         Error == ENOTDIR;
}

QString VervangReden(const QString& FileName, int Error) {
  if (SchrijfRedenBekend(Error)) return SchrijfReden(FileName, Error);
  return QStringLiteral("het nieuwe document kon niet op de plaats van het oude gezet worden (%1). Sluit het document "
                        "als het elders geopend is en probeer het opnieuw.")
      .arg(QString::fromLocal8Bit(std::strerror(Error)));
}

QString SchrijfReden(const QString& FileName, const QFileDevice& File) {
  // Qt keeps only the system's text of the error, after its own words
  // ("Seek error: ...").
  const QString tekst = File.errorString();
  for (const int error : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, ENOENT, ENOTDIR})
    if (tekst.contains(QString::fromLocal8Bit(std::strerror(error)))) return SchrijfReden(FileName, error);
  // Some of Qt's own texts name no system error ("Existing file ... is not
  // writable"): the file, or else its folder, says why.
  const QString map = QFileInfo(FileName).absolutePath();
  for (const QString& pad : {FileName, map}) {
    if (::access(QFile::encodeName(pad).constData(), W_OK) == 0) continue;
    const int error = errno;
    if (SchrijfRedenBekend(error) && (error != ENOENT || pad == map)) return SchrijfReden(FileName, error);
  }
  return tekst;
}

namespace {

// Makes Map and what is missing above it: 0, or the errno of the level
// that could not be made.
int MaakMapNiveaus(const QString& Map) {
  if (QFileInfo(Map).isDir()) return 0;
  const QString boven = QFileInfo(Map).absolutePath();
  if (boven != Map && !boven.isEmpty())
    if (const int error = MaakMapNiveaus(boven); error != 0) return error;
  if (::mkdir(QFile::encodeName(Map).constData(), 0777) == 0) return 0;
  const int error = errno;
  if (error == EEXIST && QFileInfo(Map).isDir()) return 0;
  // What stands there is no folder.
  return error == EEXIST ? ENOTDIR : error;
}

}  // namespace

int MaakMap(const QString& Map) { return MaakMapNiveaus(QDir::cleanPath(QFileInfo(Map).absoluteFilePath())); }

namespace {

// Every name tried is skipped once taken, also one that no look-up sees (a
// link to nowhere): the number only grows, so a claim ends.
constexpr int kClaimTries = 100000;

// Creates the file, empty, only when nothing stands at its name: 0, or the
// errno (EEXIST when the name is taken).
int CreateExclusive(const QString& FileName) {
  for (;;) {
    const int fd = ::open(QFile::encodeName(FileName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

TNaamGenoemdVraag& NaamGenoemdVraag() {
  static TNaamGenoemdVraag vraag;
  return vraag;
}

// Not an errno: the rule whether a row names the name could not be asked.
constexpr int kRegelFout = -2;

// Create, after the rule: a name a row names is taken as a file's is.
int MaakNaRegel(const QString& Candidate, const QStringList& OokGenoemd,
                const std::function<int(const QString& Candidate)>& Create, QString& RegelFout) {
  try {
    if (NaamDoorRijGenoemd(OokGenoemd)) return EEXIST;
  } catch (const std::exception& e) {
    RegelFout = ExceptionMessage(e);
    return kRegelFout;
  }
  return Create(Candidate);
}

QString ClaimError(const QString& FileName, int Error) {
  return QStringLiteral("Kan bestand '%1' niet aanmaken: %2").arg(FileName, SchrijfReden(FileName, Error));
}

QString NoFreeNameError(const QString& FileName) {
  return QStringLiteral("Kan bestand '%1' niet aanmaken: geen vrije naam gevonden").arg(FileName);
}

}  // namespace

QString ClaimUniqueFileName(const QString& FileName, QString& Error) {
  return ClaimUniqueFileName(FileName, Error, CreateExclusive);
}

void RegisterNaamGenoemdVraag(TNaamGenoemdVraag Vraag) { NaamGenoemdVraag() = std::move(Vraag); }

bool NaamDoorRijGenoemd(const QStringList& Paden) {
  const TNaamGenoemdVraag& vraag = NaamGenoemdVraag();
  return vraag && vraag(Paden);
}

QString ClaimUniqueFileName(const QString& FileName, QString& Error,
                            const std::function<int(const QString& Candidate)>& Create) {
  Error.clear();
  QString candidate = UniqueFileName(FileName);
  for (int i = 0; i < kClaimTries; ++i) {
    QString regelFout;
    const int error = MaakNaRegel(candidate, {candidate}, Create, regelFout);
    if (error == 0) return candidate;
    if (error == kRegelFout) {
      Error = QStringLiteral("Kan bestand '%1' niet aanmaken: %2").arg(candidate, regelFout);
      return QString();
    }
    if (error != EEXIST) {
      Error = ClaimError(candidate, error);
      return QString();
    }
    candidate = UniqueFileName(NextNumberedName(candidate));
  }
  Error = NoFreeNameError(FileName);
  return QString();
}

QString ClaimUniqueFileNameForExtensions(const QString& Base, const QStringList& Extensions, const QString& Extension,
                                         QString& Error) {
  return ClaimUniqueFileNameForExtensions(Base, Extensions, Extension, Error, CreateExclusive);
}

QString ClaimUniqueFileNameForExtensions(const QString& Base, const QStringList& Extensions, const QString& Extension,
                                         QString& Error, const std::function<int(const QString& Candidate)>& Create) {
  Error.clear();
  QString stem = UniqueFileNameForExtensions(Base, Extensions, false);
  for (int i = 0; i < kClaimTries; ++i) {
    const QString candidate = stem + Extension;
    // The base is free only while no row names it with any of the
    // extensions either.
    QStringList genoemd{candidate};
    for (const QString& extension : Extensions)
      if (extension.compare(Extension, Qt::CaseInsensitive) != 0) genoemd << stem + extension;
    QString regelFout;
    const int error = MaakNaRegel(candidate, genoemd, Create, regelFout);
    if (error == 0) return candidate;
    if (error == kRegelFout) {
      Error = QStringLiteral("Kan bestand '%1' niet aanmaken: %2").arg(candidate, regelFout);
      return QString();
    }
    if (error != EEXIST) {
      Error = ClaimError(candidate, error);
      return QString();
    }
    // The number after the taken one, free for every extension.
    const QString next = NextNumberedName(candidate);
    stem = UniqueFileNameForExtensions(next.left(next.size() - Extension.size()), Extensions, false);
  }
  Error = NoFreeNameError(Base + Extension);
  return QString();
}

QString ClaimUniqueFileName(const QString& FileName) {
  QString error;
  const QString result = ClaimUniqueFileName(FileName, error);
  if (result.isEmpty()) throw Exception(error);
  return result;
}

namespace {

// Not an errno: what stands at the claimed name is no plain file.
constexpr int kNotRegular = -1;

// A link (ELOOP through O_NOFOLLOW), a FIFO without reader (ENXIO) or
// anything else that is no plain file stands where the claimed file was.
bool GeenGewoonBestand(int Error) {
  return Error == ELOOP || Error == ENXIO || Error == EISDIR || Error == kNotRegular;
}

QString ClaimedCopyError(const QString& Source, const QString& Target, int Error) {
  if (IsSchijfVol(Error))
    return QStringLiteral("Kan bestand '%1' niet kopieren naar '%2': %3").arg(Source, Target, SchrijfReden(Target, Error));
  if (GeenGewoonBestand(Error))
    return QStringLiteral("Kan bestand '%1' niet kopieren naar '%2': daar staat geen gewoon bestand (meer); er is "
                          "niets geschreven.")
        .arg(Source, Target);
  return QStringLiteral(
             "Kan bestand '%1' niet kopieren naar '%2', controleer de paden, en of het "
             "doelbestand niet 'readonly' is")
      .arg(Source, Target);
}

// Writes all of Size bytes, going on after a write cut short by a signal;
// false with errno set.
bool WriteAll(int Fd, const char* Data, qint64 Size) {
  while (Size > 0) {
    const ssize_t n = ::write(Fd, Data, size_t(Size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    Data += n;
    Size -= n;
  }
  return true;
}

// Opens Name without blocking (a FIFO without its other side, a device)
// and keeps it only when it is a plain file, then lets it block again as a
// file does. -1 with errno (kNotRegular for another kind) when not.
int OpenPlainFile(const QString& Name, int Flags) {
  int fd;
  do {
    fd = ::open(QFile::encodeName(Name).constData(), Flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0)
    error = errno;
  else if (!S_ISREG(info.st_mode))
    error = kNotRegular;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    error = errno;
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

// Writes into Target, a file the caller claimed, in place of what it holds,
// through Write, and brings it to the disk: 0 or the error. Never through a
// link, and only into a plain file: a FIFO, device or link planted in place
// of the claimed file between the claim and the write is refused at once,
// and not truncated.
int IntoClaimed(const QString& Target, const std::function<int(int Fd)>& Write) {
  const int fd = OpenPlainFile(Target, O_WRONLY | O_NOFOLLOW);
  int error = fd < 0 ? errno : 0;
  if (error == 0 && ::ftruncate(fd, 0) != 0) error = errno;
  if (error == 0) error = Write(fd);
  // What a network share or a full disk reports only when the data goes
  // out, it reports here: the file counts as whole once it is on the disk.
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (fd >= 0 && ::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

}  // namespace

bool CopyFileIntoClaimed(const QString& Source, const QString& Target, QString& Error) {
  Error.clear();
  if (!FileExists(Source)) {
    Error = QStringLiteral("Kan bestand '%1' niet kopieren naar '%2': het bronbestand bestaat niet.")
                .arg(Source, Target);
    return false;
  }
  const int from = OpenPlainFile(Source, O_RDONLY);
  if (from < 0) {
    Error = errno == kNotRegular
                ? QStringLiteral("Kan bestand '%1' niet kopieren naar '%2': het bronbestand is geen gewoon bestand.")
                      .arg(Source, Target)
                : ClaimedCopyError(Source, Target, 0);
    return false;
  }
  const int error = IntoClaimed(Target, [from](int Fd) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(from, buffer, sizeof buffer);
      if (n == 0) return 0;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return EIO;  // the source's: said as the copy's failure
      if (!WriteAll(Fd, buffer, n)) return errno;
    }
  });
  ::close(from);
  if (error == 0) return true;
  Error = ClaimedCopyError(Source, Target, error);
  return false;
}

bool WriteIntoClaimed(const QByteArray& Bytes, const QString& Target, QString& Error) {
  Error.clear();
  const int error =
      IntoClaimed(Target, [&](int Fd) { return WriteAll(Fd, Bytes.constData(), Bytes.size()) ? 0 : errno; });
  if (error == 0) return true;
  Error = QStringLiteral("Kan bestand '%1' niet schrijven: %2")
              .arg(Target, GeenGewoonBestand(error) ? QStringLiteral("daar staat geen gewoon bestand (meer); er is niets geschreven.")
                                       : SchrijfReden(Target, error));
  return false;
}

QString CopyFileToFreeName(const QString& Source, const QString& Target, QString& Error) {
  if (!FileExists(Source)) {
    Error = QStringLiteral("Kan bestand '%1' niet kopieren naar '%2': het bronbestand bestaat niet.")
                .arg(Source, Target);
    return QString();
  }
  const QString claimed = ClaimUniqueFileName(Target, Error);
  if (claimed.isEmpty()) return QString();
  if (CopyFileIntoClaimed(Source, claimed, Error)) return claimed;
  QFile::remove(claimed);
  return QString();
}

bool IsFolderEmpty(const QString& Folder) {
  const QDir dir(Folder);
  if (!dir.exists() || !dir.isReadable()) return true;
  return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
      .isEmpty();
}

void LoadStringsFromUtf8File(const QString& FileName, QStringList& Strings) {
  QFile file(FileName);
  if (!FileExists(FileName) || !file.open(QIODevice::ReadOnly)) return;
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QString text = QString::fromUtf8(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  if (text.endsWith(u'\n')) text.chop(1);
  Strings = text.isEmpty() && bytes.isEmpty() ? QStringList() : text.split(u'\n');
}

namespace {

void SaveBytes(const QString& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  // The flush is checked here: commit() would put a temporary file whose
  // buffered bytes failed to reach the disk in place of the old one.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
    throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

}  // namespace

void SaveStringToUtf8File(const QString& FileName, const QString& Text) {
  SaveBytes(FileName, Text.toUtf8());
}

void SaveStringToFile(const QString& FileName, const QString& Text) {
  SaveBytes(FileName, EncodeWin1252(Text));
}

void SplitFileName(const QString& FileName, QString& Path, QString& Name, QString& Extension) {
  Path = ExtractFilePath(FileName);
  Extension = ExtractFileExt(FileName);
  Name = FileName.mid(Path.size(), FileName.size() - Path.size() - Extension.size());
}

QString SafeFileName(const QString& Text) {
  QString result = Text;
  for (QChar& c : result)
    if (QStringLiteral("<>:\"/\\|?*'").contains(c)) c = u'_';
  return result;
}

QString OutsideNamePart(const QString& Text, int MaxBytes) {
  if (std::all_of(Text.cbegin(), Text.cend(), [](QChar c) { return c == u'.' || c.isSpace(); })) return QString();
  static const QString kNotInAName = QStringLiteral("\"<>|:*?/\\");
  QString name = Text;
  for (QChar& c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || kNotInAName.contains(c)) c = u'_';
  if (name.startsWith(u'.')) name[0] = u'_';
  if (name.toUtf8().size() <= MaxBytes) return name;
  const qsizetype dot = name.lastIndexOf(u'.');
  QString extension = dot > 0 ? name.mid(dot) : QString();
  if (extension.toUtf8().size() > MaxBytes / 2) extension.clear();
  QString stem = name.left(name.size() - extension.size());
  while (!stem.isEmpty() && (stem + extension).toUtf8().size() > MaxBytes) {
    stem.chop(1);
    if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
  }
  return stem + extension;
}

QString PathInFolder(const QString& Folder, const QString& Name) {
  const bool drive = Name.size() >= 2 && Name[1] == u':' && Name[0].isLetter();
  const QString path = WithSlash(Folder) + Name;
  const QString folder = QDir::cleanPath(QDir(Folder).absolutePath());
  if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..") || Name.contains(u'/') ||
      Name.contains(u'\\') || drive || QFileInfo(QDir::cleanPath(QDir(Folder).absoluteFilePath(Name))).path() != folder)
    throw Exception(QStringLiteral("De bestandsnaam \"%1\" ligt niet in de map %2; er is niets opgeslagen.")
                        .arg(Name, WithSlash(Folder)));
  return path;
}

QString MaskInvalidFileNameChars(const QString& Value) {
  if (Value.isEmpty()) return QStringLiteral("Value is empty");
  QString result = Value;
  for (QChar& c : result)
    if (InvalidFileNameChars.contains(c)) c = u'#';
  return result;
}

QString CheckInvalidFileNameChars(QString& Value, bool Replace) {
  if (Value.isEmpty()) return QStringLiteral("Value is empty");
  QString result;
  for (QChar& c : Value) {
    if (!InvalidFileNameChars.contains(c)) continue;
    if (result.isEmpty()) result = QStringLiteral("Character '%1' in value is not valid").arg(c);
    if (!Replace) break;
    c = u'_';
  }
  return result;
}
