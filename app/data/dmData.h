#pragma once
// The central data module as most callers use it: TmodDataParent with the
// screens' small reference look-ups and one maintenance routine. Texts are
// escaped inside each operation, except GetSubjectSoortNr's Soort, which its
// caller passes escaped (see dmDataParent.h).
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "dmDataParent.h"
#include "uCompat.h"

class TmodData : public TmodDataParent {
 public:
  TmodData();
  ~TmodData() override;

  // Runs the base's creation, then clears LastSelectedDirectory, sets
  // DefaultBedrijfUitgeklapt and empties the place-name cache.
  void DataModuleCreate(QObject* Sender) override;
  void DataModuleDestroy(QObject* Sender);

  bool DefaultBedrijfUitgeklapt() const { return FDefaultBedrijfUitgeklapt; }
  void SetDefaultBedrijfUitgeklapt(bool Value) { FDefaultBedrijfUitgeklapt = Value; }

  // By name in any case; 0 when not found.
  int GetGebruikerIDByNaam(const QString& Naam);
  // Clears the list, then every user name in order.
  void GetGebruikersList(TStringObjectList& List);
  // True for an administrator; IsInkijk for a view-only user; SpecInkijk the
  // view-only specification. False, false and empty for an unknown user.
  bool IsAdmin(int GebruikerID, bool& IsInkijk, QString& SpecInkijk);
  // The module with the name (any case), created when missing. Raises
  // EAssertionFailed "APVNaam is leeg" for an empty name.
  int GetModuleIDFromAPVNaam(const QString& APVNaam);
  // 4 when not found.
  int GetOndernemingsType(const QString& Beschrijving);
  // Clear the list; descriptions with the id as object.
  void GetOndernemingsTypeList(TStringObjectList& AList);
  void GetOndernemingsVormList(TStringObjectList& AList);
  // Without the legal form 12.
  void GetRechtsVormList(TStringObjectList& AList);
  // -1 when not found.
  int GetOvertredingIDFromLobID(int LobID);
  int GetOvertredingIDFromLodID(int LodID);
  int GetPersoonIdFromSxoNr(int SxoNr);
  int GetSubjectIDFromBedrijfID(int BedrijfID);
  // Empty when not found.
  QString GetSubjectSoort(int SubjectID);
  // Soort arrives escaped. 0 when not found.
  int GetSubjectSoortNr(const QString& Soort);
  // -1 when not found.
  int GetSxoLocdSleutelBySubjectID(int SubjectID);
  // By KvK and branch number, else by KvK number alone; -1 (and BedrijfID
  // -1) when none.
  int GetSubjectIDByKvKnummer(const QString& KvK, const QString& Vestigingsnummer, int& BedrijfID);
  int GetBedrijfIDByKvKnummer(const QString& KvK, const QString& Vestigingsnummer);
  // The distinct place names of persons, in the order the server sorts
  // them. Read once (every person); after that kept for the run and
  // extended by PlaatsNamenAanvullen, so that a save does not bring the read
  // back.
  void GetPlaatsNamen(TStringObjectList& AList);
  // Adds the places of the subject's persons to the kept list (a read of
  // that subject's persons; nothing while the list was never read).
  void PlaatsNamenAanvullen(int SubjectID);
  // Adds one person's place to the kept list.
  void PlaatsNaamAanvullen(const QString& Plaats);
  void ClearPlaatsNamen();
  // Lines describing a property owner ("Geen pandeigenaar bekend." for an
  // id of 0 or less; empty for an unknown one).
  void GetPandeigenaarInfo(int PandeigenaarID, QStringList& InfoStrings, bool InclusiefNaam);
  // Derives the business form of subjects without subject type from their
  // kind text. No commit.
  void UpdateSubjectVormen();

  // --- Person roles per product type ------------------------------------------------
  // A role list holds "product type=role" lines ("%d=%d"). The current
  // product type is modDataParent's CurrentProduktTypeID; product type 5
  // never takes part in an all-equal choice and is handled alone.

  // Empties the list, then one line per role of the person on the subject.
  void LeesVergunningRelatieLijst(int PersoonID, int SubjectID, QStringList& AList);
  // Replaces the person's roles on the subject by the list (the old roles go
  // into the role history first when SaveToHistory), started now. An empty
  // list leaves the person on the subject without a direct role
  // (kRolGeenDirecteRol for the current product type). A line that is no
  // pair of whole numbers raises EConvertError. No commit.
  void SchrijfVergunningRelatieLijst(int PersoonID, int SubjectID, const QStringList& AList, bool SaveToHistory);
  // Removes the lines of the role: all of them with AllEqual, else those of
  // the current product type.
  void DeleteRol(int RolID, bool AllEqual, QStringList& AList);
  // Replaces the lines of the role by one per product type of the all-equal
  // set, or by one for the current product type.
  void InsertRol(int RolID, bool AllEqual, QStringList& AList);
  // Rebuilds the current choice from the person screen: the function role
  // RolNr (worded by the area's naming settings), then applicant, contact
  // person and holder as chosen.
  void UpdateRollenlist(int GebiedID, QStringList& AList, bool AllEqual, bool IsAanvrager, bool IsContactpersoon,
                        bool IsHouder, int RolNr);
  // The first start and last end of the person's roles on the subject,
  // current and in its history and snapshots; EindDD 0 while a role is
  // open, StartDD 0 when none is known. Always true.
  bool GetBetrokkeneData(int SubjectID, int PersoonID, TDateTime& StartDD, TDateTime& EindDD);

  // --- Subject locks ----------------------------------------------------------------

  // Locks every process of the subject for the current user, in the order
  // the database gives them, stopping at the first one that is held; after
  // a failure releases those it took. Commits (retaining) in every case.
  // True when all are locked (also for a subject without processes); false
  // with the holder's name.
  bool LockSubject(int SubjectNR, QString& AndereGebruiker);
  // When a lock of the subject is held: records the release in the action
  // history of the first held process (with LogToHistory), releases every
  // process of the subject and commits (retaining). False, writing nothing,
  // when no lock was held.
  bool UnLockSubject(int SubjectNR, bool LogToHistory);

  // --- Tray and subject lists ----------------------------------------------------------
  // The builders return the SQL of a subject list and open nothing. They read
  // this module's login state (Gebruikernummer, ShowAllBedrijven,
  // FilterInStatusBak, AfdelingNR), modDataParent's product filter and the
  // user's screen preferences. A long id list travels in TMP_IDLIJST rows of
  // this connection, committed on their own: the text stays valid across the
  // caller's commits and rollbacks until the same list is built again.

  // The subjects with a process standing in the tray (a state list number).
  QString ActivateBedrijfStatusList(int Status);
  // List 992 (with a valid permit, or a valid "artikel 35" exemption when the
  // filter holds product type 9) or 991 (with processes but without).
  QString ActivateSubjectLijst(bool HeeftVergunning);
  // List 993: the subjects where the user is an internal participant and
  // those of the user's processes at the department's edges.
  QString ActivateLopendeZakenLijst();
  // List 994: the subjects of the front-office service user's processes at
  // the department's edges; nothing for a user without department roles.
  QString ActivateExterneBron();
  // A leading condition for queries on INFOCHAPTER; empty unless the user
  // works on events only.
  QString EvenementenExtraInfoSql();
  // The enforcement definitions of the area; -1 means any kind or number.
  // The caller closes the dataset.
  TDataSetPtr ActivateHandHavingDef(int SoortConstatering, int ConstateringVolgNummer, int GebiedNR);
  // The descriptions of the trays in which the subject's processes of the
  // product type stand, joined by ", "; empty when none.
  QString GetStatus(int SubjectID, int ProduktTypeNr);

  // --- Processes and cases: creation and start edges -----------------------------------
  // Nothing here commits unless DoCommit asks for it.

  // ProcesID := the process of the subject, product type and group (-1 when
  // none); true when there is one.
  bool ExistsProces(int SubjectNR, int ProduktTypeNr, int& ProcesID, int GroepNR);
  // Creates, keeps or removes the process of the subject, product type and
  // group:
  //   DoingProces  AlwaysCopyProc  exists  effect                      result
  //   true         false           no      new process                 new id
  //   true         false           yes     none                        its id
  //   true         true            either  new copy process (ISCOPY 1) new id
  //   false        true            no      new copy process            new id
  //   false        either          yes     the process is deleted      its id
  //   false        false           no      none                        -1
  // A new process is put in its start state.
  int InsertProces(bool DoingProces, int SubjectID, int GebruikerNR, int ProduktType, bool AlwaysCopyProc,
                   int GroepNR, bool DoCommit);
  // A new case of the process (its product type, the current user, applied
  // and started at StartDatum, ending at EindDatum; 0 dates are NULL) that
  // becomes the process's case; returns its id. An empty RegistratieNummer is
  // replaced by the proposal, which the caller gets back; a given number
  // arrives escaped and is stored as it comes. Raises when the area's case
  // system is on and ZaakType is empty, and for a missing process.
  int InsertZaak(int SubjectID, int ProcesID, QString& RegistratieNummer, TDateTime StartDatum, TDateTime EindDatum,
                 const QString& ZaakType);
  // The case a first step of the process works on. While the process waits
  // at its start with an undecided case of its own (kept from a first step
  // that stopped, with its number and what was entered on it), the step
  // continues on that case, which the process then names, and the log says
  // so; otherwise a new case (InsertZaak, from now to now + 1344 hours).
  int ZaakVoorEersteStap(int SubjectID, int ProcesID, const QString& ZaakType);
  // Hands the process, its running case and its subject's owner name to the
  // user.
  void UpdateGebruikerOnProces(int ProcesID, int GebruikerID, bool DoCommit);
  // The same for every process of the subject, each committed.
  void UpdateGebruikerOnSubject(int NewGebruikerID, int SubjectID);
  // The edge code of the first step after the intake of the product type
  // (the managers' annex form when asked; with BeginOverslaan past the data
  // entry step); empty when the type has no intake or it is switched off.
  QString GetF2Code(int ProduktTypeNr, bool IsBeheerdersBijlage, bool BeginOverslaan);
  // The restart edge of an administrative-measure edge code; empty for any
  // other code.
  QString GetF2CodeBmBzb(const QString& CurrentEdge);
  // Empties the list, then every SECOND_EDGE of the external case type.
  // Raises "Geen model gevonden bij extern zaaktype ..." when it has none.
  void GetEdgeCodeByZaaktype(const QString& Zaaktype, QStringList& EdgeCodeList);
  // The EDGECODE (SECOND_EDGE with SecondEdge) of the external case type and
  // component (when given). Raises unless exactly one row matches.
  QString GetEdgeCodeByZaaktype(const QString& Zaaktype, const QString& Onderdeel, bool SecondEdge);
  // The number of non-start edges on which the subject has a state.
  int CountRunningProces(int SubjectID);
  // Whether the subject has a process of the type with a running application.
  bool SubjectHeeftLopendProces(int SubjectID, int ProdukttypeNr);
  // Empty when the step is missing.
  QString GetStepCode(int StepID);
  QString GetStepBeschrijving(int StepID);
  // By the case-system coupling's case key; -1 when none.
  int GetProcesnrBySxoZaaknr(int SxoZaaknr);
  int GetSubjectIDBySxoZaaknummer(int SXOZaakNummer);

  // --- Registration numbers --------------------------------------------------------------

  // A registration number from the pattern the subject's area sets for the
  // product type: tags in angle brackets filled from the subject, the
  // district (StadsdeelNR, or the subject's own for -1) or today, cut to 21
  // characters; "??" becomes the padded subject id and the first sequence
  // number that no row carries yet (RegistratienummerBezet). VoorWb puts
  // "wb" before the pattern. A "<" without ">" shows an error and gives an
  // empty text.
  QString GetVoorstelRegNummer(int SubjectID, int ProduktTypeNr, int StadsdeelNR, bool VoorWb);
  // Every column that carries a case's registration number, as table and
  // column: a letter or an exemption keeps the number after its case is gone.
  static const QList<QPair<const char*, const char*>>& RegistratienummerKolommen();
  // Whether any of those columns holds Nummer (as it stands, unescaped).
  bool RegistratienummerBezet(const QString& Nummer);
  // The proposal in the subject's district, in the "wb" form for every
  // product type but 19.
  QString MaakRegistratienummerUniek(int ProdukttypeNr, int SubjectID);

  // --- Deleting subjects and persons, and forgetting persons -----------------------------

  // Deletes a company subject with its snapshots, its company rows and
  // everything of the subject, then commits (a new transaction). One unit of
  // work: on a failure everything is rolled back and the failure raised.
  // The subject's document folder (and the folders of persons deleted with
  // it) goes only after the commit.
  void DeleteBedrijf(int SubjectID, int BedrijfID);
  // The same for a person subject; its register subscription is cancelled
  // first when the register service is on.
  void DeleteSubPersoon(int SubjectID, int SubPersoonID);
  // Removes every person with a role on the subject (DeletePersoon).
  void DeletePersonen(int SubjectID);
  // Removes the person from the subject: only its roles there (saved in the
  // role history first) when the area keeps persons ("onthoud_personen"),
  // history refers to it or another subject uses it; otherwise the person
  // is deleted outright. No commit.
  void DeletePersoon(int GebiedID, int PersoonID, int SubjectID);
  // DeletePersoon with the subject's own area.
  void DeletePersoonFromSubject(int PersoonID, int SubjectID);
  // While a list is given, the folders of a deleted person (folder, person)
  // wait in it for its owner to decide them: a step, whose answers taken
  // back may bring the person back; nullptr ends the wait.
  void SetPersoonMappenWachten(QList<QPair<QString, int>>* Lijst) { FPersoonMappenWachten = Lijst; }
  // Deletes the person with its roles, role history, children, documents,
  // shadow values and folders (cancelling its register subscription). No
  // commit.
  void ReallyDeletePersoon(int PersoonID);
  bool PersoonIsReferencedByHistory(int PersoonID);
  bool PersoonIsUsedBySubjectOtherThan(int PersoonID, int SubjectID);
  // Forgets the role history that ended (or, open-ended, started) more than
  // ForgetAfterYears years ago, then, when any was found, the undated
  // history, and deletes the persons left without any role. Commits what
  // was pending first; leaves its own work to the caller's commit. A
  // failure is shown and rolled back.
  void ForgetPersonen(int ForgetAfterYears);

  // --- Subject documents and closing external cases -------------------------------------

  // Copies the file into the subject's document folder (a numbered name when
  // the name is taken, the new file created exclusively; removed again when
  // its row fails) and registers it as a DOCUMENT of the process with the
  // process's next document number, raising its counter: one unit, committed
  // at once (as VoegDocumentToe). A failed copy is shown and nothing is
  // registered. With the area's "knip_externe_documenten" the source file is
  // removed (or renamed ".old") once committed. Returns whether registered.
  bool AddDocumentQuery(int SubjectID, int AProduktTypeNR, int AProcesID, const QString& AFileName,
                        const QString& Beschrijving);
  // The same for the subject's main process of the product type (type 1
  // when none is given), else its first process.
  bool AddDocumentQuery(int SubjectID, int AProduktTypeNR, const QString& AFileName, const QString& Beschrijving);
  // The add itself: the copy, then the counter and the row committed as one
  // unit. A counter another workstation is raising is tried again after a
  // pause in the event loop, for at most two seconds, then refused with a
  // Dutch text; the copy then goes. A commit whose answer was lost keeps the
  // copy (ECommitUitkomstOnbekend), for the next add to decide.
  bool VoegDocumentToe(int SubjectID, int AProduktTypeNR, int AProcesID, const QString& AFileName,
                       const QString& Beschrijving);
  bool VoegDocumentToe(int SubjectID, int AProduktTypeNR, const QString& AFileName, const QString& Beschrijving);
  // Stores the documents the DMS announced for cases known here and removes
  // their announcements; the others wait unread. Each announcement (a row:
  // one document for one case, a second version or a second case has a row
  // of its own) is taken in the unit that stores its document in the case's
  // dossier, so that of several workstations filling at once one stores it
  // and the others leave it; the file is on the disk before that commit, and
  // a file a stopped store left is removed by the next store of the same
  // message. A document that fails is logged and stays announced, to be
  // tried again; one whose case's counter another workstation is raising is
  // tried again after the others, then left for the next fill. A message
  // the parser refuses for what it is (not XML, empty, its size or shape),
  // without a document, or without content is set aside with its reason
  // (WEIGERREDEN) and not read again. (The area is not used.)
  void ProcessTabelZsDmsZaakHasDoc(int GebiedID);
  // Whether the database has ZSDMSZAAKHASDOC.WEIGERREDEN: a database made by
  // an earlier version lacks it, and its messages are then read at every
  // fill as before. Read once per connection.
  static bool ZsDmsWeigerredenBestaat();
  int GetTotalDocumenten(int SubjectID);
  // When the work on the subject ends: moves its documents to the document
  // store and closes its cases in the external case systems, as the area's
  // couplings ask. A failure is shown, not raised.
  void BeeindigExterneZaak(int SubjectID);
  // Closes every case of the subject still open in the external case
  // system and flags it closed; a case that fails is shown and stays open.
  void SluitExterneZaken(int SubjectID);
  // Stores the checksum of every document file and makes the file
  // read-only. No commit.
  void VergrendelAlleDocumenten();

 private:
  // The copy of the file under a claimed name in the subject's folder and
  // its registration; the copy goes when Registreer raises.
  bool KopieerEnRegistreer(int SubjectID, const QString& AFileName,
                           const std::function<void(const QString& Target)>& Registreer);
  // The process a document of the product type goes to.
  int DocumentProces(int SubjectID, int AProduktTypeNR);
  // The row of AddDocumentQuery for the file copied to Target.
  void RegistreerDocument(int SubjectID, int AProduktTypeNR, int AProcesID, const QString& Target,
                          const QString& Beschrijving);
  // The value of one tag of a registration-number pattern (BedrijfID and
  // SubPersoonID -1 when the subject has none); shows an error and gives an
  // empty text for an unknown field or format.
  QString ResolveRegNummerTag(const QString& Tag, int SubjectID, int BedrijfID, int SubPersoonID, int StadsdeelNR);
  // The deletion of one subject as one unit of work: Rows, then the
  // subject's own data, one commit, then the folders.
  void DeleteWholeSubject(int SubjectID, const std::function<void()>& Rows);
  void DeleteSubjectData(int SubjectID);
  void DeleteBedrijfRows(const QString& Table, int BedrijfID);
  void DeleteSubjectRows(const QString& Table, int SubjectID);
  void DeletePersoonMappen(int PersoonID);
  void CancelPersoonAbonnement(int PersoonID);

  // " and proces.gebruikernr = <user>"; empty without a user or when all
  // subjects are shown.
  QString UserProcessFilter();
  // An IN condition on "procesid" over the processes at an edge one of the
  // department's workflow roles may take; empty when none.
  QString DepartmentProcessFilter();
  // "<Field> in (...)" over the ids (empty for none): written out for a
  // short list, else a subquery on this connection's TMP_IDLIJST rows of
  // the list kind Slot, which are replaced.
  QString IdCondition(const TIntegerList& List, const QString& Field, const QString& Slot);

  bool FDefaultBedrijfUitgeklapt = true;
  QStringList FPlaatsNamenLijst;
  bool FPlaatsNamenGelezen = false;
  // The folders a running subject deletion removes after its commit.
  QStringList* FDeferredFolders = nullptr;
  QList<QPair<QString, int>>* FPersoonMappenWachten = nullptr;
  // The TMP_IDLIJST session of each list kind.
  QHash<QString, int> FIdLijstSessies;
};

// The instance most callers use; set by the main block, which owns it.
extern TmodData* modData;
