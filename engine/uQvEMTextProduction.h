#pragma once
// The text-production functions: documents filled from the case into its
// document folder (RTF, HTML, the path report through a stylesheet, and a
// document mapping through its template's stylesheet), the text fragments a
// model records for them, and the document folder's files, digests,
// transformations and persistent GUID. Settings the host may give (the PDF
// converter, the persistent folder, the group registry) are fields the
// host's OnMethodCallingHome handler fills on the function object.
#include <QString>

#include "uQvExternalMethods.h"

class TmodGroups;

// The base of the two functions that produce documents.
class TQvEMTP_generating : public TQvExternalMethod {
 public:
  TmodGroups* Groups() const { return FGroups; }
  void SetGroups(TmodGroups* value) { FGroups = value; }

 protected:
  // The checks both make before they act: no case raises error 1022; a
  // replayed case gives false (no effect, no result); then the count check.
  bool CheckProducing(const QStringList& Parameters);

  TmodGroups* FGroups = nullptr;
};

class TQvEMTP_generatetext : public TQvEMTP_generating {
  CALVANE_QVEM_CLASS_BODY
 public:
  bool DoRenumRefs() const { return FDoRenumRefs; }
  void SetDoRenumRefs(bool value) { FDoRenumRefs = value; }
  const QString& PDFCreatorExe() const { return FPDFCreatorExe; }
  void SetPDFCreatorExe(const QString& value) { FPDFCreatorExe = value; }
  // Split as a command line; then "%s" stands for the produced file and "%t"
  // for the PDF, each placed whole inside the argument that names it.
  const QString& PDFCreatorParameters() const { return FPDFCreatorParameters; }
  void SetPDFCreatorParameters(const QString& value) { FPDFCreatorParameters = value; }

 private:
  QString GenerateRtf(const QString& Template, const QString& Folder, const QString& Output);
  QString GenerateHtml(const QString& Template, const QString& Folder, const QString& Target,
                       const QString& Output);
  QString GenerateXmlReport(const QString& Template, const QString& Output);
  void GenerateDocX(const QString& Template, const QString& Folder, const QString& Output);
  void CreatePdf(const QString& Folder, const QString& Target, const QString& Output);

  bool FDoRenumRefs = false;
  QString FPDFCreatorExe;
  QString FPDFCreatorParameters;
};

class TQvEMTP_generatedoc : public TQvEMTP_generating { CALVANE_QVEM_CLASS_BODY };

class TQvEMTP_sessionfilename : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMTP_ComputeMD5 : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };

class TQvEMTP_TransformXSLT : public TQvExternalMethod {
  CALVANE_QVEM_CLASS_BODY
 public:
  // The folder whose stylesheets the function uses: the running program's,
  // unless set (tests); an empty text restores the default.
  static QString ProgramFolder();
  static void SetProgramFolder(const QString& Folder);
};

class TQvEMTP_TextOutput : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMTP_GetPersistentDocGuid : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };

class TQvEMTP_SetPersistentDocGuid : public TQvExternalMethod {
  CALVANE_QVEM_CLASS_BODY
 public:
  const QString& PersistentFolder() const { return FPersistentFolder; }
  void SetPersistentFolder(const QString& value) { FPersistentFolder = value; }

 private:
  QString FPersistentFolder;
};

// The raw-file reading of "\" in a model's file arguments: a separator.
QString NativeModelPath(const QString& Path);
