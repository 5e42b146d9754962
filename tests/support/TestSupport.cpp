#include "TestSupport.h"

#include <QDir>

namespace testsupport {

QString SourceDir() {
  const QByteArray dir = qgetenv("CALVANE_SOURCE_DIR");
  return dir.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(dir);
}

QString BuildDir() {
  const QByteArray dir = qgetenv("CALVANE_BUILD_DIR");
  return dir.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(dir);
}

QString FixturePath(const QString& relative) {
  return QDir(SourceDir()).filePath(QStringLiteral("tests/") + relative);
}

}  // namespace testsupport
