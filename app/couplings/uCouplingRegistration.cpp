/*
 * Connects the program's coupling interfaces to the clients that do the work, so that other code
 * can use a coupling without knowing its client class. The adapters mostly forward calls, fill in
 * arguments their interface does not have, and choose between overloads. RegisterCouplings
 * publishes them in two ways: shared objects as plain pointers, and factories that make a new
 * object for an area, owned by whoever asked. UnregisterCouplings withdraws everything before it
 * destroys the registry objects that those pointers refer to.
 */
#include "uCouplingRegistration.h"

#include <memory>

#include "dmCorsaKoppeling.h"
#include "dmDataParent.h"
#include "qvlibFiles.h"
#include "uCouplingServices.h"
#include "uDocumentenLijstDms.h"
#include "uDossierDocumentSysteem.h"
#include "uEdocsScreen.h"
#include "uExceptions.h"
#include "uExternDocument.h"
#include "uZakenmagazijnClient.h"
#include "uZsDmsClient.h"
#include "uZsDmsLib.h"
#include "ueDocsClient.h"

namespace {

// The seam's ZS-DMS client: a TZsDmsClient for the area.
class TZsDmsZaakClient : public IZsDmsZaakClient {
 public:
  // The area is fixed here and the one client serves all later calls on this object.
  explicit TZsDmsZaakClient(int GebiedID) : FClient(GebiedID) {}

  void ActualiseerZaakstatus(int ZaakID, const QString& Statuscode, const QString& MedewerkerID) override {
    FClient.ActualiseerZaakstatus(ZaakID, Statuscode, MedewerkerID);
  }
  void UpdateZaak(int ZaakID, const QString& Resultaat, TDateTime EindTermijn, TDateTime Einddatum) override {
    FClient.UpdateZaak(ZaakID, Resultaat, EindTermijn, Einddatum);
  }
  void UpdateZaak(int ZaakID, const QString& Fragment) override { FClient.UpdateZaak(ZaakID, Fragment); }
  void CreeerZaak(int ZaakID, QString& ExternZaaknummer) override { FClient.CreeerZaak(ZaakID, ExternZaaknummer); }
  void ZaakOpschorten(int ZaakID, int NieuweOpschortstatus, const QString& RedenOpschorting,
                      TDateTime EindTermijn) override {
    FClient.ZaakOpschorten(ZaakID, NieuweOpschortstatus, RedenOpschorting, EindTermijn);
  }
  bool GetDocument(int DocID, const QString& ExternID, const QString& FileName, bool IsGesDoc,
                   bool DoCommit) override {
    // The interface has no counterpart for the client's fourth argument, so that one is always
    // null.
    return FClient.GetDocument(DocID, ExternID, FileName, nullptr, IsGesDoc, DoCommit);
  }
  QString GetDocumentLink(const QString& ExternID) override { return FClient.GetDocumentLink(ExternID); }

 private:
  TZsDmsClient FClient;
};

// Documents the ZS-DMS reported for its cases become local copies in the
// dossier of the case.
class TExternDocumenten : public IExternDocumenten {
 public:
  // The order matters: the conversion fills the document and writes its content to TempFile, the
  // fields set afterwards complete or override it, and AddToDb then stores the result.
  TZsDmsOpslag AddZsDmsDocument(const TXmlNode& DocumentObject, const QString& TempFile, TDateTime Toegevoegd,
                                const QString& ZaakSleutel, const QString& Berichtkenmerk) override {
    TExternDocument document;
    // A content that could not be written (a full disk) is never stored.
    if (!ZsDmsObjectToExternDocument(DocumentObject, TempFile, &document, false))
      throw Exception(Fmt(QStringLiteral("De inhoud van document %s kon niet worden geschreven naar '%s'."),
                          document.Identificatie, TempFile));
    // The message names the case it was stored for: a document related to
    // several cases comes once for each and goes to each one's dossier.
    if (!ZaakSleutel.isEmpty()) document.ZaakIdentificatie = ZaakSleutel;
    // Set after the conversion, which receives the same object and could otherwise overwrite these
    // values.
    document.TempFilePath = TempFile;
    document.LokaalOpslaan = true;
    document.RegistratieDatum = Toegevoegd;
    document.Berichtkenmerk = Berichtkenmerk;
    document.AddToDb(-1, -1, -1, false);
    // Read after AddToDb, so that they describe the document as it was stored.
    return {document.OpgeslagenBestand(), document.Claimnotitie()};
  }
};

// The seam's case registry: a TZakenmagazijnClient, the program's own for
// area 1 or one made for an area.
class TZakenmagazijnService : public IZakenmagazijn {
 public:
  // Borrows the client: FOwned stays empty, and the client must outlive this object.
  explicit TZakenmagazijnService(TZakenmagazijnClient& Client) : FClient(Client) {}
  // Makes a client of its own, which goes when this object goes. Both constructors end with
  // FClient pointing at the client to use, so the methods need not know which case applies.
  explicit TZakenmagazijnService(int GebiedID)
      : FOwned(std::make_unique<TZakenmagazijnClient>(GebiedID)), FClient(*FOwned) {}

  bool SluitZaak(int ZaakID, TDateTime Einddatum) override { return FClient.SluitZaak(ZaakID, Einddatum); }
  void UpdateZaak(int ZaakID, const QString& Statuscode, TDateTime EinddatumGepland) override {
    FClient.UpdateZaak(ZaakID, Statuscode, EinddatumGepland);
  }
  QString NieuwZaaknummer(const QString& Zaaktype, int Jaartal, int Maand) override {
    return FClient.NieuwZaaknummer(Zaaktype, Jaartal, Maand);
  }
  bool CreeerZaak(const QString& Zaaknummer, const QString& BIN, const QString& BSN,
                  const QString& ZaaktypeOmschrijving, TDateTime EinddatumGepland) override {
    return FClient.CreeerZaak(Zaaknummer, BIN, BSN, ZaaktypeOmschrijving, EinddatumGepland);
  }

 private:
  // Must stay declared before FClient: members are initialised in the order of declaration, and
  // the reference is bound to what FOwned points at.
  std::unique_ptr<TZakenmagazijnClient> FOwned;
  TZakenmagazijnClient& FClient;
};

// The seam's document store: a client per call for the area.
class TEDocsService : public IEDocs {
 public:
  // The upload window runs the batch; unavailable while there is none.
  void MoveAllToDms(int SubjectID) override {
    // Raises instead of returning quietly, so that the caller cannot take the batch for done.
    if (!frmEDocsScreen) throw ECouplingUnavailable(QStringLiteral("Koppeling niet beschikbaar: MoveAllToDms"));
    frmEDocsScreen->MoveAllToDms(SubjectID);
  }
  void RegistreerZaak(int Gebied, const QString& Subject, const QString& Zaaknummer) override {
    // The client is a temporary that lives until the end of this statement, so nothing carries
    // over between calls.
    TeDocsClient(Gebied, Subject).RegistreerZaak(Zaaknummer);
  }
  bool GetDocument(int Gebied, int DocID, const QString& ExternID, const QString& FilePath, bool IsGesDoc,
                   bool DoCommit) override {
    // This interface passes no subject for a fetch, so the fixed "ZAV" is used; RegistreerZaak
    // passes on the caller's.
    return TeDocsClient(Gebied, QStringLiteral("ZAV")).GetDocument(DocID, ExternID, FilePath, IsGesDoc, DoCommit);
  }
  QString GetFile(int SubjectID, const QString& ExternID, const QString& OriginalName) override {
    // Only the file part of the original name is used, with "\" also read as a separator. For
    // subject 12, "C:\map\brief.doc" becomes "12_brief.doc". The number keeps equal names of
    // different subjects apart; the same name for the same subject gives the same path again.
    QString naam = OriginalName;
    naam.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString file = UserAppDataFolder(QStringLiteral("zavedocs")) + QString::number(SubjectID) +
                         QLatin1Char('_') + naam.mid(naam.lastIndexOf(QLatin1Char('/')) + 1);
    // The area is not passed in, so it is looked up from the subject.
    TeDocsClient(modDataParent->GetGebiedID(SubjectID), QStringLiteral("ZAV")).GetDocument(-1, ExternID, file, false,
                                                                                           true);
    return file;
  }
};

// A document-store client for one area and calling application.
class TEDocsDocumentClient : public IDocumentSysteemClient {
 public:
  // Keeps one client for the life of the object, unlike TEDocsService, which makes one per call.
  TEDocsDocumentClient(int GebiedID, const QString& Subject) : FClient(GebiedID, Subject) {}
  bool GetDocument(int DocID, const QString& ExternID, const QString& FilePath) override {
    // The interface leaves out the last two arguments, so they are fixed: IsGesDoc is false and
    // DoCommit is true.
    return FClient.GetDocument(DocID, ExternID, FilePath, false, true);
  }

 private:
  TeDocsClient FClient;
};

// The documents list's Corsa: the coupling module of one list; case -1
// means the subject's folder.
class TCorsaDocumenten : public ICorsaDocumenten {
 public:
  // The module gets its area before it can be used, since the calls below do not pass one.
  explicit TCorsaDocumenten(int GebiedID) { FModule.SetHuidigGebied(GebiedID); }
  // Each negative case number selects the overload for the subject's folder; 0 and higher go to
  // the one for a case. GetNewFile and AddToCorsa choose in the same way.
  void GetFileList(int SubjectID, int ZaakID, QStringList& Ids) override {
    if (ZaakID < 0)
      FModule.GetFileList(SubjectID, Ids);
    else
      FModule.GetFileList(SubjectID, ZaakID, Ids);
  }
  void GetNewFile(int SubjectID, int ZaakID, const QString& CorsaID) override {
    if (ZaakID < 0)
      FModule.GetNewFile(SubjectID, CorsaID);
    else
      FModule.GetNewFile(SubjectID, ZaakID, CorsaID);
  }
  void GetFile(int DocID, const QString& ExternID, const QString& TargetFile) override {
    FModule.GetFile(DocID, ExternID, TargetFile);
  }
  QString AddToCorsa(int SubjectID, int ZaakID, const QString& FileName, const QString& ExternID,
                     const TCorsaMetadata& M) override {
    // Copies the interface's own metadata type field by field into the type the module takes, so
    // callers need not know the latter. A field added to one must be added here too.
    TDocumentMetadata metadata;
    metadata.SetZavRelatie(M.ZavRelatie);
    metadata.SetZavOnderwerp(M.ZavOnderwerp);
    metadata.SetZavInhoud(M.ZavInhoud);
    metadata.SetZavDatum(M.ZavDatum);
    metadata.SetZavKenmerk(M.ZavKenmerk);
    metadata.SetZavUser(M.ZavUser);
    return ZaakID < 0 ? FModule.AddToCorsa(SubjectID, FileName, ExternID, metadata)
                      : FModule.AddToCorsa(SubjectID, ZaakID, FileName, ExternID, metadata);
  }

 private:
  TmodCorsaKoppeling FModule;
};

// The program's registry client for area 1 and its seam, made at
// registration.
std::unique_ptr<TZakenmagazijnClient> gZakenmagazijnClient;
// Holds a reference to the client above. Declared after it, it is also destroyed before it when
// the program ends.
std::unique_ptr<TZakenmagazijnService> gZakenmagazijnService;

TExternDocumenten& ExternDocumentenService() {
  // Made at the first call and kept until the program ends, so the plain pointer handed out at
  // registration stays valid.
  static TExternDocumenten service;
  return service;
}

TEDocsService& EDocsService() {
  static TEDocsService service;
  return service;
}

}  // namespace

void RegisterCouplings() {
  TCouplingServices& services = CouplingServices();
  // Each call makes a separate client, and the caller owns it.
  services.NewZsDmsClient = [](int GebiedID) -> std::unique_ptr<IZsDmsZaakClient> {
    return std::make_unique<TZsDmsZaakClient>(GebiedID);
  };
  services.ExternDocumenten = &ExternDocumentenService();
  gZakenmagazijnClient = std::make_unique<TZakenmagazijnClient>(1);
  // A plain pointer for code that uses the client directly; ownership stays with
  // gZakenmagazijnClient.
  ZakenmagazijnClient = gZakenmagazijnClient.get();
  // The dereferenced client selects the borrowing constructor, so this service and the global
  // pointer share one client.
  gZakenmagazijnService = std::make_unique<TZakenmagazijnService>(*gZakenmagazijnClient);
  services.Zakenmagazijn = gZakenmagazijnService.get();
  services.NewZakenmagazijnClient = [](int GebiedID) -> std::unique_ptr<IZakenmagazijn> {
    // The number selects the owning constructor: even for area 1 this gives a new client, not the
    // shared one.
    return std::make_unique<TZakenmagazijnService>(GebiedID);
  };
  services.EDocs = &EDocsService();
  services.NewEDocsDocumentClient = [](int GebiedID,
                                       const QString& Subject) -> std::unique_ptr<IDocumentSysteemClient> {
    return std::make_unique<TEDocsDocumentClient>(GebiedID, Subject);
  };
  // The factory takes the system as well as the area, so one class serves the different document
  // systems.
  RegisterDossierDocumentSysteem([](TDocumentSysteem Systeem, int GebiedID) -> std::unique_ptr<IDossierDocumentSysteem> {
    return std::make_unique<TDocumentenLijstDms>(Systeem, GebiedID);
  });
  RegisterCorsaFactory([](int GebiedID) -> std::unique_ptr<ICorsaDocumenten> {
    return std::make_unique<TCorsaDocumenten>(GebiedID);
  });
}

// First empties the pointers and factories, so that nobody can still obtain a coupling, and only
// then destroys the registry objects. Registry clients made earlier by the factory are not
// affected, because they own their client.
void UnregisterCouplings() {
  TCouplingServices& services = CouplingServices();
  services.NewZsDmsClient = nullptr;
  services.ExternDocumenten = nullptr;
  services.Zakenmagazijn = nullptr;
  services.NewZakenmagazijnClient = nullptr;
  services.EDocs = nullptr;
  services.NewEDocsDocumentClient = nullptr;
  RegisterDossierDocumentSysteem(nullptr);
  RegisterCorsaFactory(nullptr);
  // The service goes before the client it refers to, and the global pointer is cleared before that
  // client is destroyed, so neither is left pointing at a deleted object.
  gZakenmagazijnService.reset();
  ZakenmagazijnClient = nullptr;
  gZakenmagazijnClient.reset();
}
