#pragma once
// A small file system mounted over a folder for one test (a tmpfs of 512 KB),
// filled up to the bytes asked to stay free, so that writes there fail with
// "No space left on device". Gekoppeld() is false where no file system can
// be mounted (not root, no privilege): the test skips itself then. The
// mount is taken away when the object goes, and what the folder held before
// shows again.
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

namespace testsupport {

class TVolleSchijf {
 public:
  TVolleSchijf(const QString& Map, qint64 Vrij) : FMap(Map) {
    QDir().mkpath(Map);
    FGekoppeld = ::mount("tmpfs", QFile::encodeName(Map).constData(), "tmpfs", 0, "size=512k") == 0;
    if (!FGekoppeld) return;
    struct statvfs info;
    if (::statvfs(QFile::encodeName(Map).constData(), &info) != 0) return;
    QFile vulling(Map + QStringLiteral("/") + Vulling());
    if (vulling.open(QIODevice::WriteOnly))
      vulling.write(QByteArray(qint64(info.f_bavail) * qint64(info.f_bsize) - Vrij, 'v'));
  }
  ~TVolleSchijf() {
    if (FGekoppeld) ::umount2(QFile::encodeName(FMap).constData(), MNT_DETACH);
  }
  TVolleSchijf(const TVolleSchijf&) = delete;
  TVolleSchijf& operator=(const TVolleSchijf&) = delete;

  bool Gekoppeld() const { return FGekoppeld; }
  // The file that fills the file system.
  static QString Vulling() { return QStringLiteral(".vulling"); }

  // Every file below the folder (hidden ones too) but the filler, relative to it.
  static QStringList Bestanden(const QString& Map) {
    QStringList files;
    for (QDirIterator it(Map, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
      const QString file = QDir(Map).relativeFilePath(it.next());
      if (file != Vulling()) files << file;
    }
    files.sort();
    return files;
  }

 private:
  QString FMap;
  bool FGekoppeld = false;
};

}  // namespace testsupport
