#pragma once
// Small helpers shared by every test executable.
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// The source tree (for fixture files) and the build tree (for artefacts a
// person may want to look at, such as screenshots).
QString SourceDir();
QString BuildDir();

// A fixture file below tests/, given relative to tests/.
QString FixturePath(const QString& relative);

}  // namespace testsupport
