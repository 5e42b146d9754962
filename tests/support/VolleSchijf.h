#pragma once
// A small file system mounted over a folder for one test (a tmpfs of 512 KB),
// filled up to the bytes asked to stay free, so that writes there fail with
// "No space left on device". Gekoppeld() is false where no file system can
// be mounted (not root, no privilege): the test skips itself then. The
// mount is taken away when the object goes, and what the folder held before
// shows again.
#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

#include "TestSupport.h"

namespace testsupport {

class TVolleSchijf {
 public:
  TVolleSchijf(const QString& Map, qint64 Vrij) : FMap((QDir().mkpath(Map), Map)), FSchijf(FMap, QStringLiteral("512k")) {
    if (FSchijf.Mounted()) FSchijf.FillLeaving(Vrij);
  }

  bool Gekoppeld() const { return FSchijf.Mounted(); }
  // The file that fills the file system.
  static QString Vulling() { return QStringLiteral(".vol"); }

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
  TSmallDisk FSchijf;
};

}  // namespace testsupport
