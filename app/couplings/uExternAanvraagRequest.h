#pragma once
// The base of the processing of one incoming request message from an
// external system (the municipality's front office, the external case
// system). A derived class reads its own message format and drives the
// steps; the base holds the state every kind shares, stores the received
// message first, writes persons delivered by the person register, gives
// them roles, inserts gaming machines, stores the attachments, and decides
// at the end whether the request is accepted or parked (uParkeerExternRequest).
//
// One object per message: create, one entry operation of the derived class
// (VerwerkAanvraagAlgemeen first, AfrondenVerwerking last), free. All work
// runs on the user-interface thread in the program's one transaction.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "uCompat.h"
#include "uExternDocument.h"
#include "uParkeerExternRequest.h"
#include "uProduktType.h"
#include "uXmlDom.h"

class TmodStUFbgKoppeling;

// One requested case type; only the case-system intake fills these.
class TZaaktypeInfo {
 public:
  bool FBetreftLeidinggevenden = false;
  QString FEdgeCode;
  QString FExternZaaktype;
  bool FIsWijziging = false;
  bool FKrijgtHoofdzaak = false;
};

class TExternAanvraagRequest {
 public:
  TExternAanvraagRequest();
  virtual ~TExternAanvraagRequest();
  TExternAanvraagRequest(const TExternAanvraagRequest&) = delete;
  TExternAanvraagRequest& operator=(const TExternAanvraagRequest&) = delete;

  // Set by the caller before the entry operation.
  void SetIsService(bool Value) { FIsService = Value; }
  bool IsService() const { return FIsService; }
  // The id of the received message in FOBERICHT as the caller knows it
  // (0 when not set, -1 for a message that has none).
  void SetFoBerichtID(int Value) { FFoBerichtID = Value; }
  int FoBerichtID() const { return FFoBerichtID; }
  // The FOBERICHT row this request stored the message in; -1 when it stored
  // none (a retry, or a message that already had a row).
  int OpgeslagenFoBerichtID() const { return FOpgeslagenFoBerichtID; }
  // The parked request (FOFOUTBERICHT) this request processes again; -1
  // (the default) for none. It is removed in the commit of the outcome.
  void SetFoutBerichtID(int Value) { FFoutBerichtID = Value; }

  // Read back after processing.
  int SubjectID() const { return FSubjectID; }
  const TParkeerRedenen& ParkeerRedenen() const { return FParkeerRedenen; }
  const QString& ExterneZaaksleutel() const { return FExterneZaaksleutel; }
  const QString& SoapExternDocID() const { return FSoapExternDocID; }

  // The engine node of one event day: "<node name="export">" with the data
  // elements datum ("dd-mm-yyyy", or "<van> t/m <tm>" when the dates
  // differ), opening, sluiting, tm and van, and, with a Bouw text, bouw and
  // an empty beschrijving. Every value is escaped as XML requires.
  static void MaakDatumNode(const QString& Opening, const QString& Sluiting, QString& Output, const QString& Bouw,
                            TDateTime Tm, TDateTime Van);

 protected:
  // Stores the raw incoming message in the document system and adds it to
  // FBijlages.
  virtual void RegistreerSoapMsg(const QString& SoapMsg) = 0;
  // The common start: the date and message are kept, the external case key
  // read (identificatie under object for the case system, else the first
  // zaakid); then, unless a retry: a message without FOBERICHT row is
  // stored there and committed (retaining) before RegistreerSoapMsg, so it
  // can always be processed again from the failed-requests screen; in the
  // same commit it is parked as interrupted, which the outcome replaces.
  virtual void VerwerkAanvraagAlgemeen(const TXmlDocument& Request, const QString& SoapMsg, bool IsZsDmsAanvraag,
                                       TDateTime Aanvraagdatum);

  // Inserts the person (IsSubpersoon: the subject's own person in
  // SUBPERSOON, else PERSOON) from the register document of BSN in
  // FBetrokkenen; returns the new id. Raises "Persoon met bsn %s zit niet in
  // FBetrokkenen." and "Persoon met bsn %s zit niet in GBA." before writing.
  // Subscribes the person to register notifications when "gba_service_aan"
  // is on and the register gave its key. No commit.
  int PersoonXmlToDb(const QString& BSN, const QString& Email, const QString& Telefoonnummer, bool IsSubpersoon,
                     bool IsZsDmsAanvraag, bool IsRechtspersoon);
  // The role for every requested product type, ascending.
  void SetRol(int PersoonID, int Rol);
  void SetRol(int PersoonID, int Rol, int ProdukttypeNr);
  // FAantalKans gaming machines of FExploitantID for FBedrijfID; none for 0
  // or less.
  void InsertKansspelautomaten();
  // Every attachment as a DOCUMENT row of FSubjectID, in list order,
  // without committing anything.
  void VerwerkBijlages();
  // Locks the subject's processes for this request (committing, retaining)
  // and remembers that it did, so that AfrondenVerwerking releases only a
  // lock taken here. Raises the subject-in-use error when another user holds
  // one.
  void LockSubject();
  [[noreturn]] void RaiseSubjectLockedException(const QString& AndereGebruiker);
  // Starts every request: refused with a Dutch text inside another
  // screen's unit, whose pending work a park would take back with the
  // request's (the request commits on its way); then what is pending is
  // committed (retaining).
  void BeginVerwerking();
  // Ends every request: with park reasons the work since the last commit is
  // rolled back and the request parked; the subject is released when this
  // request locked it; the outcome is committed (retaining), together with
  // the removal of the park rows that stood for the request while it ran
  // (its own interrupted-park and the caller's SetFoutBerichtID). A park
  // that fails is raised after the own lock is released; those rows stay.
  void AfrondenVerwerking();

  void VoegParkeerRedenToe(const QString& Melding, TParkeerCategorie Categorie);
  bool IsAangevraagd(TCurrentProduktType ProduktType) const { return FAangevraagdeProduktTypes.count(ProduktType) > 0; }
  // Requests the product type (Info owned; nullptr for the front office).
  void VraagAan(TCurrentProduktType ProduktType, std::unique_ptr<TZaaktypeInfo> Info = nullptr);
  // The person register the request asks: the program's, else its own.
  // While an unattended request uses it, it runs as a service (no dialogs;
  // its failures become park reasons); Stil makes it quiet for a user too.
  TmodStUFbgKoppeling& StUFbgKoppeling();
  class TKoppelingModus {
   public:
    explicit TKoppelingModus(TExternAanvraagRequest& Request, bool Stil = false);
    ~TKoppelingModus();
    TKoppelingModus(const TKoppelingModus&) = delete;
    TKoppelingModus& operator=(const TKoppelingModus&) = delete;
    TmodStUFbgKoppeling& Koppeling() const { return FKoppeling; }

   private:
    TmodStUFbgKoppeling& FKoppeling;
    bool FOud;
  };

  // --- state shared by every kind (initial values as noted) ---------------------
  // Requested product types in ascending order; values may be null.
  std::map<TCurrentProduktType, std::unique_ptr<TZaaktypeInfo>> FAangevraagdeProduktTypes;
  int FAantalKans = 0;
  TDateTime FAanvraagDatum = 0;
  int FBedrijfID = -1;
  // BSN to the text of its person document from the person register.
  QHash<QString, QString> FBetrokkenen;
  // Attachments to store: (description, document).
  std::vector<std::pair<QString, std::unique_ptr<TExternDocument>>> FBijlages;
  // Raw: apostrophes are doubled by whoever puts it into SQL.
  QString FBsn;
  int FExploitantID = -1;
  QString FExterneZaaksleutel;
  int FFoBerichtID = 0;
  // Dates "yyyy-mm-dd" with "-", times "h:mm" with ":".
  TFormatSettings FFormatSettings;
  QString FHandelsnaam;
  int FHuidigGebied = 1;
  bool FIsRetry = false;
  bool FIsService = true;
  // Raw, at most 12 characters.
  QString FKvk;
  QList<TCurrentProduktType> FLopendeProduktTypes;
  int FOndernemingsvormnr = 0;
  TParkeerRedenen FParkeerRedenen;
  int FRechtsvormNr = 0;
  QString FRedenAanvraag;
  TXmlDocument FRequest;
  QString FSoapExternDocID;
  int FSubjectID = -1;
  int FSubpersoonID = -1;
  // Raw, at most 20 characters.
  QString FVestigingsnummer;

 private:
  void BewaarBericht(const QString& SoapMsg);
  // Deletes the park rows that stood for this request; no commit.
  void VerwijderVervangenParkeringen();

  int FOpgeslagenFoBerichtID = -1;
  int FVoorlopigFoutBerichtID = -1;
  int FFoutBerichtID = -1;
  bool FSubjectGelockt = false;
  std::unique_ptr<TmodStUFbgKoppeling> FEigenStUFbgKoppeling;
};
