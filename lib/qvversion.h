#pragma once
// The program's version strings (from the build's constants) and the time
// stamps of the program file.
#include <QObject>
#include <QString>
#include <array>

#include "uCompat.h"

enum TVersionType {
  vtCompanyName, vtFileDescription, vtFileVersion, vtInternalName, vtLegalCopyright,
  vtLegalTradeMark, vtOriginalFileName, vtProductName, vtProductVersion, vtComments
};

class TQvVersionInfo : public QObject {
 public:
  // Reads the version strings and the program file's times.
  explicit TQvVersionInfo(QObject* AOwner = nullptr);

  // The stored string of one kind; empty when the build gave none.
  virtual QString GetVersionString(TVersionType Index) const;
  // Fills the strings from the build's version constants.
  virtual void ReadVersionStrings();

  // Reads the creation, last-access and last-write times of the program
  // file (or of FileName) as UTC date-time values; a time that cannot be
  // read stays 0.
  void SetDataInfo();
  void SetDataInfo(const QString& FileName);

  QString CompanyName() const { return GetVersionString(vtCompanyName); }
  QString FileDescription() const { return GetVersionString(vtFileDescription); }
  // The file version as four numbers separated by points ("2.5.1.300").
  QString FileVersion() const { return GetVersionString(vtFileVersion); }
  QString InternalName() const { return GetVersionString(vtInternalName); }
  QString LegalCopyright() const { return GetVersionString(vtLegalCopyright); }
  QString LegalTradeMark() const { return GetVersionString(vtLegalTradeMark); }
  QString OriginalFileName() const { return GetVersionString(vtOriginalFileName); }
  QString ProductName() const { return GetVersionString(vtProductName); }
  QString ProductVersion() const { return GetVersionString(vtProductVersion); }
  QString Comments() const { return GetVersionString(vtComments); }

  TDateTime CreationTime() const { return FCreationTime; }
  TDateTime LastAccessTime() const { return FLastAccessTime; }
  TDateTime LastModificationTime() const { return FLastModificationTime; }

 protected:
  std::array<QString, vtComments + 1> FVersionInfo;
  TDateTime FLastAccessTime = 0;
  TDateTime FLastModificationTime = 0;
  TDateTime FCreationTime = 0;
};
