/*
 * Holds the build's version strings and the program file's time stamps, both filled once by the
 * constructor and again on request. The times are day serials in UTC, with 0 for unknown.
 */
#include "qvversion.h"

#include <QFileInfo>

#include "CalvaneVersion.h"
#include "qvlibWindows.h"

namespace {

// Days since 30-12-1899 of a moment, read in UTC.
TDateTime UtcDateTime(const QDateTime& moment) {
  // A file system without creation times gives an invalid moment here. Noon on 2 January 1970
  // gives 25570.5.
  if (!moment.isValid()) return 0;
  constexpr double UnixEpochSerial = 25569.0;  // 01-01-1970
  return UnixEpochSerial + double(moment.toMSecsSinceEpoch()) / 86400000.0;
}

}  // namespace

TQvVersionInfo::TQvVersionInfo(QObject* AOwner) : QObject(AOwner) {
  // Virtual calls from a constructor reach this class's own versions, as
  // intended: the strings are the build's.
  TQvVersionInfo::ReadVersionStrings();
  SetDataInfo();
}

QString TQvVersionInfo::GetVersionString(TVersionType Index) const {
  return FVersionInfo.at(std::size_t(Index));
}

void TQvVersionInfo::ReadVersionStrings() {
  // Kinds not assigned below stay empty.
  FVersionInfo = {};
  FVersionInfo[vtCompanyName] = QStringLiteral(CALVANE_COMPANY_NAME);
  FVersionInfo[vtFileVersion] = QStringLiteral(CALVANE_FILE_VERSION);
  FVersionInfo[vtProductName] = QStringLiteral(CALVANE_PRODUCT_NAME);
  FVersionInfo[vtProductVersion] = QStringLiteral(CALVANE_PRODUCT_VERSION);
}

void TQvVersionInfo::SetDataInfo() { SetDataInfo(ProgramFileName()); }

void TQvVersionInfo::SetDataInfo(const QString& FileName) {
  // Cleared before the checks, so a missing file does not keep the times of an earlier one.
  FCreationTime = FLastAccessTime = FLastModificationTime = 0;
  const QFileInfo info(FileName);
  if (FileName.isEmpty() || !info.exists()) return;
  FCreationTime = UtcDateTime(info.birthTime());
  FLastAccessTime = UtcDateTime(info.lastRead());
  FLastModificationTime = UtcDateTime(info.lastModified());
}
