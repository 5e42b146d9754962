#pragma once
// What the tables of ids and names from a hostile or broken peer share: the
// forms that would lead out of a folder, and the files written where the
// program never meant to write.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace couplingtest {

// An id or name a peer sends that, taken as it is, names a parent, an
// absolute path, a Windows parent or a drive.
inline const QStringList& PadenNaarBuiten() {
  static const QStringList paden{QStringLiteral("../../x"), QStringLiteral("/abs/x"), QStringLiteral("..\\x"),
                                 QStringLiteral("C:\\x")};
  return paden;
}

// The files below Root (recursively) that do not lie directly in one of
// Folders, relative to Root; with the folders made below Root the program's
// own, a name that led out of them shows here.
inline QStringList FilesOutside(const QString& Root, const QStringList& Folders) {
  QStringList allowed;
  for (const QString& folder : Folders) allowed << QDir::cleanPath(QDir(folder).absolutePath());
  QStringList outside;
  QDirIterator it(Root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    if (!allowed.contains(QDir::cleanPath(info.absolutePath()))) outside << QDir(Root).relativeFilePath(info.filePath());
  }
  outside.sort();
  return outside;
}

}  // namespace couplingtest
