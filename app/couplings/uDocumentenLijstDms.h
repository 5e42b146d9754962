#pragma once
// The documents list's side of the four external document systems: Corsa,
// the document store, the ZS-DMS and Verseon. One object per documents
// list and area registers the documents the system holds that the dossier
// does not know yet, fetches a document for opening and uploads one.
//
// The object owns the store's or the ZS-DMS's client, or a Corsa coupling
// made by the Corsa factory; Verseon is the program's one Verseon client.
// Until Corsa's factory or Verseon's client is registered, a list of an area
// coupled with that system raises ECouplingUnavailable.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "uDossierDocumentSysteem.h"

class TeDocsClient;
class TZsDmsClient;

// What Corsa is told of a document it stores.
struct TCorsaMetadata {
  QString ZavRelatie;
  QString ZavOnderwerp;
  QString ZavInhoud;
  // "dd/mm/yyyy".
  QString ZavDatum;
  QString ZavKenmerk;
  QString ZavUser;
};

// A Corsa coupling for one area. ZaakID -1 means the subject's folder,
// otherwise the case's.
class ICorsaDocumenten {
 public:
  virtual ~ICorsaDocumenten() = default;
  // The Corsa document ids of the folder.
  virtual void GetFileList(int SubjectID, int ZaakID, QStringList& Ids) = 0;
  // Fetches the document and registers it as a DOCUMENT row with that
  // EXTERNID.
  virtual void GetNewFile(int SubjectID, int ZaakID, const QString& CorsaID) = 0;
  // Fetches the document's content to TargetFile.
  virtual void GetFile(int DocID, const QString& ExternID, const QString& TargetFile) = 0;
  // Stores the file (a new version when ExternID is set); returns its Corsa
  // id. Raises when it was not stored.
  virtual QString AddToCorsa(int SubjectID, int ZaakID, const QString& FileName, const QString& ExternID,
                             const TCorsaMetadata& Metadata) = 0;
};
using TCorsaFactory = std::function<std::unique_ptr<ICorsaDocumenten>(int GebiedID)>;
// Empty clears it.
void RegisterCorsaFactory(TCorsaFactory Factory);

// The program's Verseon client, given area and subject before each use.
class IVerseonDocumenten {
 public:
  virtual ~IVerseonDocumenten() = default;
  virtual void SetHuidigGebied(int Gebied) = 0;
  virtual void SetSubjectID(int SubjectID) = 0;
  // Two parallel lists, one entry per Verseon document of the case.
  virtual void GetFileList(int ZaakID, QStringList& Ids, QStringList& FileNames) = 0;
  // Fetches the document and, only when it arrived, registers it; true when
  // it arrived and the subject has a process of the product type.
  virtual bool GetNewFile(const QString& ExternID, const QString& FileName, int ProduktTypeNr) = 0;
  virtual bool AddDocument(QString& ExternID, const QString& FileName, int ZaakID) = 0;
  virtual bool UpdateDocument(const QString& ExternID, const QString& FileName) = 0;
};
// Not owned; null clears it.
void RegisterVerseonDocumenten(IVerseonDocumenten* Verseon);

class TDocumentenLijstDms : public IDossierDocumentSysteem {
 public:
  // Makes the system's client for the area; raises ECouplingUnavailable for
  // Corsa or Verseon when they are not registered.
  TDocumentenLijstDms(TDocumentSysteem Systeem, int GebiedID);
  ~TDocumentenLijstDms() override;

  void GetFileList(int SubjectID, int ZaakID, int ProduktTypeNr) override;
  QString GetFile(const TZavDocument& Document, const QString& FileName) override;
  bool Upload(const TZavDocument& Document, const QString& FileName, QString& ExternID) override;
  // The distinct external ids of the subject's documents and of its
  // companies' snapshots, those first.
  static QStringList BekendeIds(int SubjectID);

 private:
  void GetCorsaFileList(int SubjectID, int ZaakID);
  void GetDmsFileList(int SubjectID, int ZaakID, int ProduktTypeNr);
  void GetVerseonFileList(int SubjectID, int ZaakID, int ProduktTypeNr);
  QString UploadToCorsa(const TZavDocument& Document, const QString& FileName, const QString& ExternID);
  bool UploadToEDocs(const TZavDocument& Document, const QString& FileName, QString& ExternID);
  bool UploadToZsDms(const TZavDocument& Document, const QString& FileName, QString& ExternID);
  bool UploadToVerseon(const TZavDocument& Document, const QString& FileName, QString& ExternID);
  IVerseonDocumenten& Verseon(int SubjectID);

  TDocumentSysteem FSysteem;
  int FGebiedID;
  std::unique_ptr<ICorsaDocumenten> FCorsa;
  std::unique_ptr<TeDocsClient> FeDocs;
  std::unique_ptr<TZsDmsClient> FZsDms;
  IVerseonDocumenten* FVerseon = nullptr;
};
