/*
 * Links a dossier's documents list to one external document system, picked once in the
 * constructor; the later switches on FSysteem rely on the client made there. Listing asks the
 * system what it holds, drops the ids BekendeIds finds in the database, registers the rest and
 * then commits. Fetching returns the name or link to open, which need not be the name asked for.
 * Uploading starts from the document's present external id and passes the resulting id back
 * through ExternID. Corsa's factory and Verseon's client sit in function-level statics and must be
 * registered before a list for those systems is made.
 */
#include "uDocumentenLijstDms.h"

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "uCouplingServices.h"
#include "uDataSet.h"
#include "uKiesItem.h"
#include "uLog.h"
#include "uNotify.h"
#include "uZavDatabase.h"
#include "uZavDocument.h"
#include "uZavUtil.h"
#include "uZsDmsClient.h"
#include "ueDocsClient.h"

namespace {

// Built on first call, so registering works whatever the order in which the program's static
// objects are initialised.
TCorsaFactory& CorsaFactory() {
  static TCorsaFactory factory;
  return factory;
}

// Hands out the pointer itself by reference, so that registering can assign through it.
IVerseonDocumenten*& VerseonDocumenten() {
  static IVerseonDocumenten* verseon = nullptr;
  return verseon;
}

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

bool SettingIsJa(const QString& Name, int Gebied) { return TmodZavIniFile::InstellingIsJa(Name, Gebied); }

void LogBekend(const QStringList& Bekend) {
  LogDebug(QStringLiteral("in zav zijn de volgende al gevonden:"));
  for (const QString& id : Bekend) LogDebug(QStringLiteral(" - ") + id);
}

}  // namespace

void RegisterCorsaFactory(TCorsaFactory Factory) { CorsaFactory() = std::move(Factory); }

// A list copies this pointer when it is made, so clearing it does not reach existing lists: the
// client must outlive them.
void RegisterVerseonDocumenten(IVerseonDocumenten* Verseon) { VerseonDocumenten() = Verseon; }

TDocumentenLijstDms::TDocumentenLijstDms(TDocumentSysteem Systeem, int GebiedID)
    : FSysteem(Systeem), FGebiedID(GebiedID) {
  // Only the pointer of the chosen system is filled and the others stay null. GetDmsFileList
  // depends on this when it tells eDocs from the ZS-DMS by testing FeDocs.
  switch (Systeem) {
    case TDocumentSysteem::Corsa:
      if (!CorsaFactory()) throw ECouplingUnavailable(QStringLiteral("Koppeling niet beschikbaar: Corsa"));
      FCorsa = CorsaFactory()(GebiedID);
      break;
    case TDocumentSysteem::EDocs:
      FeDocs = std::make_unique<TeDocsClient>(GebiedID, QStringLiteral("ZAV"));
      break;
    case TDocumentSysteem::ZsDms:
      FZsDms = std::make_unique<TZsDmsClient>(GebiedID);
      break;
    case TDocumentSysteem::Verseon:
      if (!VerseonDocumenten()) throw ECouplingUnavailable(QStringLiteral("Koppeling niet beschikbaar: Verseon"));
      FVerseon = VerseonDocumenten();
      break;
  }
}

// Defined here, where TeDocsClient and TZsDmsClient are complete types. The header only declares
// them, and a unique_ptr cannot delete an incomplete type.
TDocumentenLijstDms::~TDocumentenLijstDms() = default;

// The one client is shared by all Verseon lists, so area and subject are set again before each
// use. GetNewFile, for one, has no subject parameter and depends on this.
IVerseonDocumenten& TDocumentenLijstDms::Verseon(int SubjectID) {
  FVerseon->SetHuidigGebied(FGebiedID);
  FVerseon->SetSubjectID(SubjectID);
  return *FVerseon;
}

// Runs both queries in turn and keeps the first occurrence of each id. If the documents give A and
// B and the snapshots B and C, the result is A, B, C.
QStringList TDocumentenLijstDms::BekendeIds(int SubjectID) {
  QStringList result;
  for (const QString& sql :
       {Fmt(QStringLiteral("select distinct(externid) from document where subjectnr = %d"), SubjectID),
        // From the subject's company to its snapshots and their documents,
        // each a derived table read first: "IN (SELECT ...)" would test
        // every snapshot document (and snapshot) of the municipality.
        Fmt(QStringLiteral("select distinct d.externid from (select distinct g.ges_bedrijfid from (select distinct "
                           "bedrijfid from bedrijf where subjectnr = %d) b join ges_bedrijf g on g.bedrijfnr = "
                           "b.bedrijfid) g join ges_document d on d.ges_bedrijfnr = g.ges_bedrijfid"),
            SubjectID)}) {
    TDataSetPtr q = ZavDatabase->OpenQuery(sql);
    for (; !q->Eof(); q->Next()) {
      const QString id = FieldText(*q, QStringLiteral("EXTERNID"));
      // DISTINCT only removes doubles within one query; the contains test removes those between
      // the two. Rows without an external id say nothing about the external system and are left
      // out.
      if (!id.isEmpty() && !result.contains(id)) result.append(id);
    }
  }
  return result;
}

// --- the list ------------------------------------------------------------------------------

void TDocumentenLijstDms::GetFileList(int SubjectID, int ZaakID, int ProduktTypeNr) {
  switch (FSysteem) {
    case TDocumentSysteem::Corsa:
      GetCorsaFileList(SubjectID, ZaakID);
      break;
    case TDocumentSysteem::EDocs:
    case TDocumentSysteem::ZsDms:
      GetDmsFileList(SubjectID, ZaakID, ProduktTypeNr);
      break;
    case TDocumentSysteem::Verseon:
      GetVerseonFileList(SubjectID, ZaakID, ProduktTypeNr);
      break;
  }
}

void TDocumentenLijstDms::GetCorsaFileList(int SubjectID, int ZaakID) {
  LogDebug(QStringLiteral("Getting filelist from Corsa"));
  // Listing and fetching must use the same folder, so both calls below derive their case argument
  // from this one setting.
  const bool opZaak = SettingIsJa(QStringLiteral("corsa_koppeling_op_zaak"), FGebiedID);
  QStringList ids;
  FCorsa->GetFileList(SubjectID, opZaak ? ZaakID : -1, ids);
  ids.removeAll(QString());
  const QStringList bekend = BekendeIds(SubjectID);
  LogBekend(bekend);
  // What is left is new to the dossier: with 10, 11 and 12 in Corsa and 11 known, only 10 and 12
  // are fetched.
  for (const QString& id : bekend) ids.removeAll(id);
  LogDebug(QStringLiteral("uit corsa moet dus worden opgehaald:"));
  for (const QString& id : ids) {
    LogDebug(QStringLiteral(" - ") + id);
    FCorsa->GetNewFile(SubjectID, opZaak ? ZaakID : -1, id);
  }
  // One commit for the whole list, reached only when no fetch raised. The retaining form keeps the
  // transaction usable for the caller.
  ZavDatabase->CommitRetaining();
}

void TDocumentenLijstDms::GetDmsFileList(int SubjectID, int ZaakID, int ProduktTypeNr) {
  const QString systeem = FeDocs ? QStringLiteral("eDocs") : QStringLiteral("ZsDms");
  LogDebug(Fmt(QStringLiteral("Getting filelist from %s"), systeem));
  TExternDocumentList documents;
  if (FeDocs) {
    documents = FeDocs->GetAllDocuments(ZaakID);
  } else {
    // The ZS-DMS is asked per case, for the cases GetLopendeZaken gives, and ZaakID plays no part.
    // eDocs is asked for ZaakID alone.
    TIntegerList zaken;
    modDataParent->GetLopendeZaken(SubjectID, zaken);
    for (int i = 0; i < zaken.Count(); ++i)
      for (auto& document : FZsDms->GetAllDocuments(zaken[i])) documents.push_back(std::move(document));
  }
  LogDebug(Fmt(QStringLiteral("Lijst uit %s:"), systeem));
  for (const auto& document : documents)
    LogDebug(Fmt(QStringLiteral("id: %s; naam: %s"), document->Identificatie, document->Bestandsnaam));
  const QStringList bekend = BekendeIds(SubjectID);
  LogBekend(bekend);
  LogDebug(Fmt(QStringLiteral("uit %s moet dus worden opgehaald:"), systeem));
  for (const auto& document : documents) {
    if (bekend.contains(document->Identificatie)) continue;
    LogDebug(QStringLiteral(" - ") + document->Identificatie);
    // Done only for eDocs and only for documents about to be registered, before AddToDb writes the
    // row.
    if (FeDocs) FeDocs->UpdateDocumentInfo(*document);
    document->AddToDb(SubjectID, FGebiedID, ProduktTypeNr);
  }
  ZavDatabase->CommitRetaining();
}

void TDocumentenLijstDms::GetVerseonFileList(int SubjectID, int ZaakID, int ProduktTypeNr) {
  LogDebug(QStringLiteral("Getting filelist from Verseon"));
  IVerseonDocumenten& verseon = Verseon(SubjectID);
  QStringList ids;
  QStringList namen;
  verseon.GetFileList(ZaakID, ids, namen);
  const QStringList bekend = BekendeIds(SubjectID);
  LogBekend(bekend);
  // Each known id goes with its own file name, so the lists stay paired.
  for (qsizetype i = ids.size() - 1; i >= 0; --i) {
    // Walking from the back keeps the indices still to come valid. With A, B, C and B known,
    // removing index 1 shifts C to 1, which has already been tested.
    if (!bekend.contains(ids[i])) continue;
    ids.removeAt(i);
    // The name list may be shorter than the id list, so its end is checked here and again when
    // fetching.
    if (i < namen.size()) namen.removeAt(i);
  }
  LogDebug(QStringLiteral("uit verseon moet dus worden opgehaald:"));
  for (qsizetype i = 0; i < ids.size(); ++i) {
    LogDebug(QStringLiteral(" - ") + ids[i]);
    // The result is not tested: it is also false when the subject lacks a process of the product
    // type, and the remaining documents must still be fetched.
    verseon.GetNewFile(ids[i], i < namen.size() ? namen[i] : QString(), ProduktTypeNr);
  }
  ZavDatabase->CommitRetaining();
}

// --- fetching ------------------------------------------------------------------------------

QString TDocumentenLijstDms::GetFile(const TZavDocument& Document, const QString& FileName) {
  switch (FSysteem) {
    case TDocumentSysteem::Corsa:
      FCorsa->GetFile(Document.DocumentID, Document.ExternID, FileName);
      return FileName;
    case TDocumentSysteem::EDocs: {
      // Starts as the requested name, so the caller gets a usable name back even if the client
      // leaves it untouched.
      QString saved = FileName;
      FeDocs->GetDocument(Document.DocumentID, Document.ExternID, FileName, Document.IsGesDocument, true, &saved);
      return saved;
    }
    case TDocumentSysteem::ZsDms:
      // With this setting on, no file is written to FileName and the caller receives a link to
      // open instead.
      if (SettingIsJa(QStringLiteral("zsdms_externe_document_alleen_link"), FGebiedID))
        return FZsDms->GetDocumentLink(Document.ExternID);
      FZsDms->GetDocument(Document.DocumentID, Document.ExternID, FileName, nullptr, Document.IsGesDocument, true);
      return FileName;
    // IVerseonDocumenten has no call that writes content to a chosen file, so the name goes back
    // as given.
    case TDocumentSysteem::Verseon:
      break;
  }
  return FileName;
}

// --- uploading -----------------------------------------------------------------------------

bool TDocumentenLijstDms::Upload(const TZavDocument& Document, const QString& FileName, QString& ExternID) {
  // The present id decides between adding and updating in the helpers, and it is what the caller
  // keeps when nothing is uploaded.
  ExternID = Document.ExternID;
  switch (FSysteem) {
    case TDocumentSysteem::Corsa:
      // AddToCorsa reports failure by raising, so returning from it counts as success.
      ExternID = UploadToCorsa(Document, FileName, ExternID);
      return true;
    case TDocumentSysteem::EDocs:
      return UploadToEDocs(Document, FileName, ExternID);
    case TDocumentSysteem::ZsDms:
      return UploadToZsDms(Document, FileName, ExternID);
    case TDocumentSysteem::Verseon:
      return UploadToVerseon(Document, FileName, ExternID);
  }
  return false;
}

QString TDocumentenLijstDms::UploadToCorsa(const TZavDocument& Document, const QString& FileName,
                                           const QString& ExternID) {
  TCorsaMetadata metadata;
  metadata.ZavOnderwerp = modDataParent->GetOnderwerp(Document.Naam);
  metadata.ZavInhoud = Document.Beschrijving;
  // "/" is the program's date separator.
  metadata.ZavDatum = FormatDateTime(QStringLiteral("dd/mm/yyyy"), Document.Datum);
  metadata.ZavKenmerk = modDataParent->GetRegistratieNummer(Document.ZaakNr);
  metadata.ZavUser = modDataParent->GetCurrentGebruikerNaam();
  QString result = ExternID;
  // With the coupling off, nothing is sent and the id goes back unchanged.
  if (SettingIsJa(QStringLiteral("corsa_koppeling"), FGebiedID)) {
    const bool opZaak = SettingIsJa(QStringLiteral("corsa_koppeling_op_zaak"), FGebiedID);
    result = FCorsa->AddToCorsa(Document.SubjectNr, opZaak ? Document.ZaakNr : -1, FileName, ExternID, metadata);
  }
  return result;
}

bool TDocumentenLijstDms::UploadToEDocs(const TZavDocument& Document, const QString& FileName, QString& ExternID) {
  // A document with an id gets its content replaced under that id; one without is added to its
  // case, and AddDocument fills in the id.
  if (!ExternID.isEmpty()) {
    FeDocs->UpdateDocument(FileName, ExternID);
    return true;
  }
  const QString zaak = modDataParent->GetExternZaakIDByZaakID(Document.ZaakNr);
  return FeDocs->AddDocument(ExternID, zaak, FileName, dtBijlage, Document.Beschrijving, rvVertrouwelijk);
}

bool TDocumentenLijstDms::UploadToZsDms(const TZavDocument& Document, const QString& FileName, QString& ExternID) {
  // This route only adds, so a document that already has an id is refused before the user is asked
  // anything.
  if (!ExternID.isEmpty()) throw Exception(QStringLiteral("Document zit al in extern DMS."));
  const QString zaak = modDataParent->GetExternZaakIDByZaakID(Document.ZaakNr);
  if (zaak.isEmpty()) throw Exception(QStringLiteral("Geen externe zaakidentificatie gevonden."));
  QString auteur = modDataParent->GetGebruikerNaamByZaak(Document.ZaakNr);
  // The case's own user comes first; the current user stands in when the case yields no name.
  if (auteur.isEmpty()) auteur = modDataParent->GetCurrentGebruikerNaam();
  QStringList types;
  FZsDms->GetDocumenttypes(types);
  TfrmKiesItem kies;
  kies.SetItems(types);
  kies.SetItemType(QStringLiteral("documenttype"));
  kies.SetAllowCancel(true);
  // Cancelling the choice is no error: false goes back, nothing has been sent and ExternID is
  // still empty.
  if (kies.ShowModal() != mrOk) return false;
  return FZsDms->AddDocument(ExternID, zaak, FileName, Document.Beschrijving, auteur, Document.Naam, kies.ItemString(),
                             Document.Datum);
}

bool TDocumentenLijstDms::UploadToVerseon(const TZavDocument& Document, const QString& FileName, QString& ExternID) {
  // Going through Verseon() sets the area and the document's subject before the client is used.
  IVerseonDocumenten& verseon = Verseon(Document.SubjectNr);
  return ExternID.isEmpty() ? verseon.AddDocument(ExternID, FileName, Document.ZaakNr)
                            : verseon.UpdateDocument(ExternID, FileName);
}
