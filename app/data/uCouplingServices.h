#pragma once
// What the data layer needs of the external couplings, which sit above it:
// cancelling a person-register subscription, closing cases in the case
// registry and the ZS-DMS system, moving documents to the document store and
// storing a document announced by the DMS. The couplings register their
// implementations at start-up; until then every call raises
// ECouplingUnavailable. Tests install TCouplingRecorder.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "uCompat.h"
#include "uDataSet.h"
#include "uExceptions.h"

class TXmlNode;

CALVANE_DECLARE_EXCEPTION(ECouplingUnavailable, Exception)

// The person register (StUF-bg).
class IPersoonAbonnementen {
 public:
  virtual ~IPersoonAbonnementen() = default;
  // Marks the subscription of the person with this BSN for cancellation;
  // nothing when there is none. No commit.
  virtual void PersoonAbonnementOpzeggen(const QString& BSN) = 0;
  // Makes sure the person (by BSN, SleutelZAV) has a subscription row to be
  // sent, with the register's key and functional address. No commit.
  virtual void CheckAndUpdatePersoonAbonnement(const QString& SleutelZAV, const QString& SleutelGBA, int Gebied,
                                               bool UitGbaV, const QString& FunctieAdresGbaV) = 0;
  // Sends every pending subscription change to the register; a failure is
  // shown and logged there.
  virtual void VerwerkAbonnementenUpdates() = 0;
  // Looks the person up by BSN with the area's register, GBA-V as fallback:
  // True with the person document ("<person/>": nobody), False with Error.
  // Transport failures raise.
  virtual bool GetPersoon(const QString& BSN, int Gebied, QString& Persoon, QString& Error) = 0;
  // True when the person has exactly one subscription row; Bevestigd: the
  // register confirmed it.
  virtual bool HeeftAbonnement(const QString& BSN, bool& Bevestigd) = 0;
  // Applies the register's notifications (unless RegardlessOfPriorChecks,
  // at most once a day; RetryFailed also takes those that failed before),
  // commits, then sends the pending subscription changes.
  virtual void DoStUFbgUpdate(bool RegardlessOfPriorChecks, bool RetryFailed) = 0;
  // Open reports of deaths (StUFbgWijziging rows); the caller closes them.
  virtual TDataSetPtr GetOverledenen() = 0;
  virtual bool NieuweOverledenenGemeld() = 0;
  // Open reports of a subject.
  virtual TDataSetPtr GetWijzigingenSubject(int SubjectId) = 0;
  virtual bool SubjectGewijzigd(int SubjectId) = 0;
  // Approves the reports of a notification, or of a subject (whose deadlines
  // and notice are then recomputed), now, by the user.
  virtual void SetKennisgevingOverlijdenAkkoord(int KennisgevingNr, int GebruikerId) = 0;
  virtual void SetWijzigingenSubjectAkkoord(int SubjectId, int GebruikerId) = 0;
  // Log lines of the subscriptions and of the notifications not handled.
  virtual void LogAbonnementen() = 0;
  virtual void LogOnverwerkteKennisgevingen() = 0;
  // Repairs keys stored with and without their leading zero; commits.
  virtual void FixVoorloopnulDubbelingen() = 0;
};

// The municipality's case registry.
class IZakenmagazijn {
 public:
  virtual ~IZakenmagazijn() = default;
  // Closes the case there (status AF) when the registry knows it; raises on
  // a transport or service failure.
  virtual bool SluitZaak(int ZaakID, TDateTime Einddatum) = 0;
  // Sets the case's status (none when empty) and planned end date (none
  // when 0); raises on failure. Unavailable unless the coupling gives it.
  virtual void UpdateZaak(int ZaakID, const QString& Statuscode, TDateTime EinddatumGepland);
  // A new case number of the case-number service; raises on failure.
  // Unavailable unless the coupling gives it.
  virtual QString NieuwZaaknummer(const QString& Zaaktype, int Jaartal, int Maand);
  // Registers a new case under the number (BIN of a company, else BSN);
  // raises when it fails. Unavailable unless the coupling gives it.
  virtual bool CreeerZaak(const QString& Zaaknummer, const QString& BIN, const QString& BSN,
                          const QString& ZaaktypeOmschrijving, TDateTime EinddatumGepland);
};

// A ZS-DMS client configured for one area; raises on failure.
class IZsDmsZaakClient {
 public:
  virtual ~IZsDmsZaakClient() = default;
  virtual void ActualiseerZaakstatus(int ZaakID, const QString& Statuscode, const QString& MedewerkerID) = 0;
  // EindTermijn 0 means none.
  virtual void UpdateZaak(int ZaakID, const QString& Resultaat, TDateTime EindTermijn, TDateTime Einddatum) = 0;
  // Sends an update of the coupled case made of the given fragment of case
  // elements ("<ZKN:omschrijving>...</ZKN:omschrijving>").
  virtual void UpdateZaak(int ZaakID, const QString& Fragment) = 0;
  // Creates the case there when it is coupled; ExternZaaknummer is its new
  // identification, empty when the case is not coupled.
  virtual void CreeerZaak(int ZaakID, QString& ExternZaaknummer) = 0;
  // NieuweOpschortstatus 1 suspends the case (RedenOpschorting), 0 resumes
  // it with the end term; then reports the matching status.
  virtual void ZaakOpschorten(int ZaakID, int NieuweOpschortstatus, const QString& RedenOpschorting,
                              TDateTime EindTermijn) = 0;
  // Fetches a document into FileName (nothing written when empty); with
  // DocID 0 or more stores the file's MD5 in that row of GES_DOCUMENT
  // (IsGesDoc) or DOCUMENT, committed when DoCommit. True when written.
  virtual bool GetDocument(int DocID, const QString& ExternID, const QString& FileName, bool IsGesDoc,
                           bool DoCommit) = 0;
  // The same for a file of no row.
  bool GetDocument(const QString& ExternID, const QString& TargetFile) {
    return GetDocument(-1, ExternID, TargetFile, false, true);
  }
  // The document's address there; empty when it gives none.
  virtual QString GetDocumentLink(const QString& ExternID) = 0;
};

// The external document store.
class IEDocs {
 public:
  virtual ~IEDocs() = default;
  // Moves all stored documents of the subject to the store; returns when
  // the batch has closed its window (failures are shown there, not raised).
  virtual void MoveAllToDms(int SubjectID) = 0;
  // Registers the case there for the area and user; an existing case is
  // only logged. Unavailable unless the coupling gives it.
  virtual void RegistreerZaak(int Gebied, const QString& Gebruiker, const QString& Sleutel);
  // Saves the latest content of the area's document to FilePath; with DocID
  // 0 or more also stores the file's MD5 in that row of GES_DOCUMENT
  // (IsGesDoc) or DOCUMENT, committed when DoCommit. True when the file
  // exists afterwards; raises on failure. Unavailable unless the coupling
  // gives it.
  virtual bool GetDocument(int Gebied, int DocID, const QString& ExternID, const QString& FilePath, bool IsGesDoc,
                           bool DoCommit);
  // The same for a file of no row.
  bool GetDocument(int Gebied, const QString& ExternID, const QString& TargetFile) {
    return GetDocument(Gebied, -1, ExternID, TargetFile, false, true);
  }
  // Fetches a document of the subject from its area's store into the
  // per-user folder "zavedocs" as "<subject>_<file part of OriginalName>"
  // and returns that path (the fetch's own result is not checked).
  // Unavailable unless the coupling gives it.
  virtual QString GetFile(int SubjectID, const QString& ExternID, const QString& OriginalName);
};

// The Squit XO case system.
class ISquitXO {
 public:
  virtual ~ISquitXO() = default;
  // Sends the process's case; false when it failed, else its key.
  virtual bool PutZaak(int ProcesNr, QString& SxoSleutel) = 0;
  // Closes the process's case there; sends the subject's location dossier.
  // The step frame ignores the results; failures raise.
  virtual bool SluitZaak(int ProcesID) = 0;
  virtual bool PutLocatieDossier(int SubjectNr) = 0;
  // Asks the case system of the area for a reference table ("Actor": its
  // users); ReferentieTabelXML holds the answer, whose element
  // referentieTabel lists the entries (code, omschrijving). False when the
  // call reported an error. Unavailable unless the coupling gives it.
  virtual bool GetReferentieTabel(int GebiedID, const QString& Tabelnaam, QString& ReferentieTabelXML);
  // Writes a location dossier (the case system's XML) onto the subject's
  // company records (IsNew: a company made for it) and commits.
  // Unavailable unless the coupling gives it.
  virtual void UpdateSubjectBedrijf(int SubjectID, const QString& LocDXML, bool IsNew);
  // Imports a case (the main case's when DeelZaakNr is -1): finds or makes
  // its subject, adds or updates the case, commits; returns the subject.
  // Unavailable unless the coupling gives it.
  virtual int UpdateSquitSubjectFromSquit(int DeelZaakNr, int HoofdzaakNr, const QString& DeelzaakXML,
                                          const QString& HoofdzaakXML);
  // The case system's waiting window: shown (not modal) with a text that
  // SetMessage replaces; its caller closes it when the work ends, also after
  // a failure. Nothing happens unless the coupling gives it.
  virtual void ShowWaiting(const QString& Text);
  virtual void SetWaitingMessage(const QString& Text);
  virtual void CloseWaiting();
};

// The Verseon case system.
class IVerseon {
 public:
  virtual ~IVerseon() = default;
  virtual void CloseZaak(int Gebied, int ProcesID) = 0;
};


// Documents announced by the DMS.
// What the store of one announced document left on disk.
struct TZsDmsOpslag {
  // The document's file in the subject's folder.
  QString Bestand;
  // The note of that file's claim (removed once the row is committed).
  QString Notitie;
};

class IExternDocumenten {
 public:
  virtual ~IExternDocumenten() = default;
  // Reads the StUF-ZKN document object (its content goes to TempFile) and
  // stores it with the subject, product type and area of the case ZaakSleutel
  // (the case the message was stored for; empty: the case the object
  // names), registered at Toegevoegd, as a local copy in the subject's
  // folder, its claim noted under Berichtkenmerk (see TExternDocument).
  // Commits nothing (the document counter neither); returns the copy and
  // its note, for a caller whose unit fails later to remove them. Raises on
  // failure (also when the content could not be written), leaving neither
  // its rows nor the copy.
  virtual TZsDmsOpslag AddZsDmsDocument(const TXmlNode& DocumentObject, const QString& TempFile, TDateTime Toegevoegd,
                                        const QString& ZaakSleutel, const QString& Berichtkenmerk) = 0;
};

// The document store as a client for one area, used to fetch one
// document's content into a local file.
class IDocumentSysteemClient {
 public:
  virtual ~IDocumentSysteemClient() = default;
  // Saves the latest content of the document with the external id to
  // FilePath; with DocID 0 or more also stores the file's MD5 in that
  // document row. True when the file exists afterwards; raises on failure.
  virtual bool GetDocument(int DocID, const QString& ExternID, const QString& FilePath) = 0;
};

// The registered implementations (not owned).
struct TCouplingServices {
  IPersoonAbonnementen* Abonnementen = nullptr;
  IZakenmagazijn* Zakenmagazijn = nullptr;
  // Makes a registry client for an area; the caller owns it.
  std::function<std::unique_ptr<IZakenmagazijn>(int GebiedID)> NewZakenmagazijnClient;
  // Makes a client for an area; the caller owns it.
  std::function<std::unique_ptr<IZsDmsZaakClient>(int GebiedID)> NewZsDmsClient;
  IEDocs* EDocs = nullptr;
  IExternDocumenten* ExternDocumenten = nullptr;
  // Makes a document-store client for an area and the calling application
  // ("ZAV", ...); the caller owns it.
  std::function<std::unique_ptr<IDocumentSysteemClient>(int GebiedID, const QString& Subject)> NewEDocsDocumentClient;
  ISquitXO* SquitXO = nullptr;
  IVerseon* Verseon = nullptr;
};

// The registry the couplings fill at start-up.
TCouplingServices& CouplingServices();

// Callers go through these; each raises ECouplingUnavailable naming the
// service when nothing is registered.
IPersoonAbonnementen& PersoonAbonnementen();
IZakenmagazijn& Zakenmagazijn();
std::unique_ptr<IZakenmagazijn> NewZakenmagazijnClient(int GebiedID);
std::unique_ptr<IZsDmsZaakClient> NewZsDmsClient(int GebiedID);
IEDocs& EDocs();
IExternDocumenten& ExternDocumenten();
std::unique_ptr<IDocumentSysteemClient> NewEDocsDocumentClient(int GebiedID, const QString& Subject);
ISquitXO& SquitXO();
IVerseon& Verseon();

// For tests: registers itself for every service for its lifetime (restoring
// what was registered before) and records each call as one line.
class TCouplingRecorder : public IPersoonAbonnementen,
                          public IZakenmagazijn,
                          public IEDocs,
                          public IExternDocumenten,
                          public ISquitXO,
                          public IVerseon {
 public:
  TCouplingRecorder();
  ~TCouplingRecorder() override;
  TCouplingRecorder(const TCouplingRecorder&) = delete;
  TCouplingRecorder& operator=(const TCouplingRecorder&) = delete;

  void PersoonAbonnementOpzeggen(const QString& BSN) override;
  void CheckAndUpdatePersoonAbonnement(const QString& SleutelZAV, const QString& SleutelGBA, int Gebied, bool UitGbaV,
                                       const QString& FunctieAdresGbaV) override;
  void VerwerkAbonnementenUpdates() override;
  bool GetPersoon(const QString& BSN, int Gebied, QString& Persoon, QString& Error) override;
  bool HeeftAbonnement(const QString& BSN, bool& Bevestigd) override;
  void DoStUFbgUpdate(bool RegardlessOfPriorChecks, bool RetryFailed) override;
  TDataSetPtr GetOverledenen() override;
  bool NieuweOverledenenGemeld() override;
  TDataSetPtr GetWijzigingenSubject(int SubjectId) override;
  bool SubjectGewijzigd(int SubjectId) override;
  void SetKennisgevingOverlijdenAkkoord(int KennisgevingNr, int GebruikerId) override;
  void SetWijzigingenSubjectAkkoord(int SubjectId, int GebruikerId) override;
  void LogAbonnementen() override;
  void LogOnverwerkteKennisgevingen() override;
  void FixVoorloopnulDubbelingen() override;
  bool SluitZaak(int ZaakID, TDateTime Einddatum) override;
  void MoveAllToDms(int SubjectID) override;
  TZsDmsOpslag AddZsDmsDocument(const TXmlNode& DocumentObject, const QString& TempFile, TDateTime Toegevoegd,
                                const QString& ZaakSleutel, const QString& Berichtkenmerk) override;
  void UpdateZaak(int ZaakID, const QString& Statuscode, TDateTime EinddatumGepland) override;
  QString NieuwZaaknummer(const QString& Zaaktype, int Jaartal, int Maand) override;
  bool CreeerZaak(const QString& Zaaknummer, const QString& BIN, const QString& BSN,
                  const QString& ZaaktypeOmschrijving, TDateTime EinddatumGepland) override;
  void RegistreerZaak(int Gebied, const QString& Gebruiker, const QString& Sleutel) override;
  bool GetDocument(int Gebied, int DocID, const QString& ExternID, const QString& FilePath, bool IsGesDoc,
                   bool DoCommit) override;
  QString GetFile(int SubjectID, const QString& ExternID, const QString& OriginalName) override;
  bool PutZaak(int ProcesNr, QString& SxoSleutel) override;
  bool SluitZaak(int ProcesID) override;
  bool PutLocatieDossier(int SubjectNr) override;
  bool GetReferentieTabel(int GebiedID, const QString& Tabelnaam, QString& ReferentieTabelXML) override;
  void UpdateSubjectBedrijf(int SubjectID, const QString& LocDXML, bool IsNew) override;
  int UpdateSquitSubjectFromSquit(int DeelZaakNr, int HoofdzaakNr, const QString& DeelzaakXML,
                                  const QString& HoofdzaakXML) override;
  void ShowWaiting(const QString& Text) override;
  void SetWaitingMessage(const QString& Text) override;
  void CloseWaiting() override;
  void CloseZaak(int Gebied, int ProcesID) override;

  // "PersoonAbonnementOpzeggen(123456782)",
  // "CheckAndUpdatePersoonAbonnement(123456782, 7, 1, true, adres)",
  // "VerwerkAbonnementenUpdates()", "GetPersoon(123456782, 1)",
  // "HeeftAbonnement(123456782)", "DoStUFbgUpdate(true, false)",
  // "GetOverledenen()", "GetWijzigingenSubject(12)", "SubjectGewijzigd(12)",
  // "SetKennisgevingOverlijdenAkkoord(4, 5)", "SetWijzigingenSubjectAkkoord(12, 5)",
  // "LogAbonnementen()", "LogOnverwerkteKennisgevingen()",
  // "FixVoorloopnulDubbelingen()", "SluitZaak(7)",
  // "ZsDms(2).ActualiseerZaakstatus(7, AF, 3)", "ZsDms(2).UpdateZaak(7, verleend)",
  // with a final term "ZsDms(2).UpdateZaak(7, , eindtermijn 12-04-2024)",
  // "ZsDms(2).UpdateZaak(7, <ZKN:omschrijving>...</ZKN:omschrijving>)",
  // "ZsDms(2).CreeerZaak(7)", "ZsDms(2).ZaakOpschorten(7, 1, reden)",
  // "ZsDms(2).GetDocument(5, ext-5, <file>)", "ZsDms(2).GetDocumentLink(ext-5)",
  // "MoveAllToDms(12)", "AddZsDmsDocument(<file>)",
  // "EDocs(1, ZAV).GetDocument(5, ext-5, <file>)",
  // "EDocs.GetDocument(1, 5, ext-5, <file>)", "EDocs.GetFile(12, ext-5, brief.pdf)".
  QStringList Calls;
  // What the ZS-DMS client hands back: the new case's identification, the
  // content GetDocument writes into its file, and the link.
  QString ExternZaaknummer = QStringLiteral("ZK-1");
  QByteArray FetchedContent = "opgehaald";
  QString DocumentLink = QStringLiteral("https://dms.invalid/document");
  // "Zakenmagazijn.UpdateZaak(7, ACC, 01-04-2024)", "NieuwZaaknummer(ZAV, 2024, 3)",
  // "CreeerZaak(ZAV.2024.001, bin, bsn)"; an area's registry client's calls
  // as "Zakenmagazijn(2).NieuwZaaknummer(ZAV, 2024, 3)";
  // "RegistreerZaak(1, Jan, Z-1)", "SquitXO.PutZaak(5)", "SquitXO.SluitZaak(5)",
  // "SquitXO.PutLocatieDossier(3)", "Verseon.CloseZaak(1, 5)",
  // "SquitXO.GetReferentieTabel(1, Actor)", "SquitXO.ShowWaiting(tekst)",
  // "SquitXO.SetWaitingMessage(tekst)", "SquitXO.CloseWaiting()",
  // "SquitXO.UpdateSubjectBedrijf(12, <xml>, false)" and
  // "SquitXO.UpdateSquitSubjectFromSquit(-1, 4711, <deelzaak xml>, <hoofdzaak xml>)"
  // with the texts as given.
  QString NieuwNummer = QStringLiteral("ZM-1");
  QString SxoSleutel = QStringLiteral("77");
  bool PutZaakResult = true;
  // When set, every call records itself and then raises this text.
  QString FailWith;
  // The answer of SluitZaak.
  bool SluitZaakResult = true;
  // What GetPersoon hands back; HeeftAbonnement's answer. Gewijzigd makes
  // SubjectGewijzigd and NieuweOverledenenGemeld true; otherwise they, and
  // the dataset calls, answer with the register's selects on the program's
  // database (an empty set without one).
  QString Persoon = QStringLiteral("<person/>");
  bool Abonnement = false;
  // When set, GetPersoon gives False with this Error; HeeftAbonnement's
  // Bevestigd for an existing subscription.
  QString PersoonError;
  bool AbonnementBevestigd = false;
  bool Gewijzigd = false;
  // What GetReferentieTabel hands back, and its result.
  QString ReferentieTabel = QStringLiteral("<referentieTabel/>");
  bool ReferentieTabelResult = true;
  // The subject UpdateSquitSubjectFromSquit hands back.
  int SquitSubjectID = 0;

 private:
  void Record(const QString& call);
  TCouplingServices FPrevious;
};
