#pragma once
// What the documents list of a dossier needs of an external document system
// (Corsa, the document store, the ZS-DMS, Verseon): registering the
// documents the system holds, fetching one, uploading one. The couplings
// register a maker at start-up; until then every use raises
// ECouplingUnavailable. Tests register a fake.
#include <QString>
#include <functional>
#include <memory>

#include "uCouplingServices.h"

class TZavDocument;

enum class TDocumentSysteem { Corsa, EDocs, ZsDms, Verseon };

class IDossierDocumentSysteem {
 public:
  virtual ~IDossierDocumentSysteem() = default;
  // Registers, as DOCUMENT rows of the subject, the documents the system
  // holds for it (or for the case) that the dossier does not know yet.
  virtual void GetFileList(int SubjectID, int ZaakID, int ProduktTypeNr) = 0;
  // Fetches the document's current content to FileName and returns the path
  // to open: FileName, or the document's link where the system gives links.
  virtual QString GetFile(const TZavDocument& Document, const QString& FileName) = 0;
  // Sends the file as the document's current version; the local file stays
  // for the list, to go once the row records the id. True with the external
  // id to store in
  // ExternID: the document's own for a new version, the new one after a
  // first upload. False when nothing was uploaded (a choice cancelled, an
  // upload the system refused): nothing is to be stored then.
  virtual bool Upload(const TZavDocument& Document, const QString& FileName, QString& ExternID) = 0;
};

// The maker of a system's client for an area; empty until registered.
using TDossierDocumentSysteemMaker =
    std::function<std::unique_ptr<IDossierDocumentSysteem>(TDocumentSysteem Systeem, int GebiedID)>;
void RegisterDossierDocumentSysteem(TDossierDocumentSysteemMaker Maker);
// A client of the system for the area; raises ECouplingUnavailable when no
// coupling is registered.
std::unique_ptr<IDossierDocumentSysteem> NewDossierDocumentSysteem(TDocumentSysteem Systeem, int GebiedID);
