#pragma once
// The central data module: the SQL look-ups and updates on the domain tables
// (users and rights, processes and workflow, cases, product types, subjects,
// companies, persons, areas, notes and reference tables). Every operation
// runs its statements on ZavDatabase and commits nothing unless it says so;
// the caller's unit of work ends with CommitRetaining or RollbackRetaining.
//
// "Not found" differs per operation on purpose (-1, 0, 1, 4, 6, 20, an empty
// text, "onbekend", "overig", ...): each declaration names its value.
//
// Texts and SQL. Every text an operation writes into a statement is escaped
// inside the operation (apostrophes doubled), so names such as
// 's-Hertogenbosch or D'Hondt never break a statement; a text without
// apostrophes gives the same statement either way. The exceptions are the
// parameters below: their callers pass them already escaped, so they go into
// the statement as they come and must never be escaped a second time.
//
//   Parameters that arrive escaped (SqlEscape done by the caller):
//   - GetZaakID(RegistratieNummer)          the exemption and notification screens
//   - GetIDOndernemingsvorm(Ondernemingsvorm) the case-system coupling
//   - SetExtraInfo(SubjectID, InfoID, InfoText, HasValue): InfoText
//   - SetExtraInfo(SubjectID, ChapterName, InfoName, InfoText): InfoText
//   - TmodData::GetSubjectSoortNr(Soort)    the case-system coupling
//   These go through EscapedOnce: an escaped text gives exactly the
//   statement it always gave, and a text some other caller passes plain
//   (the data motor reads the business form raw) is escaped all the same.
//
// Also as they come: table and column names, and the SQL fragments some
// operations take (GetProduktTypeList's Where, GetPandeigenaarList's Filter).
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "dmInstance.h"
#include "uDataSet.h"
#include "uKeyValue.h"
#include "uStringObjectList.h"

class TFbBaseDatabase;

// The part of a stored file name after its last folder separator; a "\" of
// a name written on another platform counts as a separator too.
QString FileNamePart(const QString& name);
class TIntegerList;

class TmodDataParent : public TmodInstance {
 public:
  TmodDataParent();
  ~TmodDataParent() override;

  // Runs the base's creation, then starts the three caches empty.
  void DataModuleCreate(QObject* Sender) override;
  // Empties the caches.
  void DataModuleDestroy(QObject* Sender);

  // Product type of the main window's fast filter; 0 or less is none.
  int FastFilter() const { return FFastFilter; }
  void SetFastFilter(int Value) { FFastFilter = Value; }

  // --- Start-up checks and diagnostics ----------------------------------------

  // True when the program's major.minor equals DHVERSIE.VERSIENUMMER
  // exactly; otherwise shows the mismatch error and returns false.
  bool CheckVersie();
  // The same for a given four-part file version ("2.5.1.300").
  bool CheckVersie(const QString& FileVersion);
  // The major.minor part of a file version: "4.10.0.12" gives "4.10".
  static QString ProgramVersion(const QString& FileVersion);
  // True when exactly one start edge 'edge_iaex1_0' without start step exists.
  bool DitIsOstvoorn();
  // Writes the process types that are on and off to the log.
  void LogProcessen();
  // Writes the columns of a table to the log.
  void LogTabelStructuur(const QString& TabelNaam);
  // The date-time field of DS's current row as an SQL literal or "null";
  // with IncludeIs "= <literal>" or "is null".
  QString GetDBDateTimeValue(const TDataSet& DS, const QString& Field, bool IncludeIs);

  // --- Users, rights and internal parties ---------------------------------------

  // Empty text when not found.
  QString GetGebruikerNaam(int ID);
  QString GetCurrentGebruikerNaam();
  // The logged-in user's name escaped for SQL (cut to 50 first).
  QString GetCurrentDBGebruikerNaam();
  QString GetGebruikerInlognaam(int ID);
  QString GetInlogNaam(int ID);
  // By login name, in any case; -1 when not found.
  int GetGebruikerIDByInlogNaam(const QString& InlogNaam);
  // By login name, in any case; 0 when not found.
  int GetInlogNaamID(const QString& Naam);
  // The service user ("frontoffice", else "zavservice"): its id, and its name
  // in Gebruiker. Raises EAssertionFailed "Gebruiker service niet bekend."
  int GetGebruikerExterneBron(QString& Gebruiker);

  // The logged-in user's right for a code: 1 full, 0 view only (also for a
  // NULL status), -1 none.
  int GebruikerHasCode(const QString& OnderdeelID);
  // Whether the user may work on / see the process, by the one rule of
  // ProcesRechtNu (uActieRechten): a view-only user sees at most.
  void MagDatProces(int ProcesID, bool& MagProcesDoen, bool& MagProcesZien);
  bool HasRole(int InstantieNR, int RolNummer);
  // Whether the logged-in user's department has the workflow role, or one
  // of the edge's roles, as the user's row says now (one statement each):
  // the department kept at login is no use to an action being done, for
  // the user may have been moved to another one since.
  bool AfdelingHeeftRolNu(int RolNummer);
  bool AfdelingMagEdgeNu(int EdgeID);
  bool IsInterneBetrokkene(int GebruikerID, int SubjectID);
  // Removes or adds (once) the user as internal party of the subject.
  void UpdateInterneBetrokkene(bool WordtInterneBetrokkene, int GebruikerID, int SubjectID);

  // --- Processes, states and workflow ---------------------------------------------

  // The process of a subject for a product type and group, with fall-backs
  // to any group and any product type unless FailIfNoExist; -1 when none.
  // Raises "Meerdere processen gevonden voor ..." when the group holds
  // several processes of a type that may not be copied.
  int GetProcesID(int SubjectID, int ProduktTypeNR, int GroepNR, bool FailIfNoExist);
  // The group-0 process of the same subject and product type; -1 when none.
  // Raises "Proces %d niet gevonden." for a missing process.
  int GetBaseProcesID(int ProcesID);
  // -1 when none.
  int GetAnyProcesID(int SubjectID);
  // ProcesID := the first process (-1 when none).
  bool SubjectHeeftProces(int SubjectID, int ProdukttypeNr, int& ProcesID);
  // Raises "Cannot find (one single) proces..." unless exactly one row.
  int GetProduktTypeNrFromProcesID(int ProcesID);
  // The handling user; -1 when none.
  int GetGebruikerID(int ProcesID);
  QString GetBehandelendAmbtenaar(int SubjectID, int ProdukttypeNr);

  // Adds (without clearing) the processes of the product type, ordered.
  void GetProcesses(int SubjectNR, int ProduktTypeNr, TIntegerList& List);
  // Clears the list, then adds every process of the subject.
  void GetProcesses(int SubjectNR, TIntegerList& List);
  // Descriptions with the process id as object; RunningOnly skips the base.
  void GetProcessesWithDescriptions(int SubjectNR, int ProduktTypeNr, TStringObjectList& List, bool RunningOnly);
  // One item per process or product type, each with a TKeyValue (process,
  // product type) as object.
  void GetProcesListForSubject(TStringObjectList& List, int SubjectID);
  QString GetProcesBeschrijving(int ProcesID, bool UseRegistratienummer);

  // Raises "Proces met id %d niet gevonden in state".
  int GetEdgeByProcesID(int ProcesID);
  // The start edge of the edge's workflow; the edge itself when it is a start
  // edge; -1 when no start edge matches.
  int GetStartEdgeID(int EdgeID);
  int GetStartEdgeIDByProcesID(int ProcesID);
  // Raise "Edge met id %d niet gevonden" / "Step met id %d niet gevonden".
  QString GetWorkflowByEdgeID(int EdgeID);
  QString GetWorkflowByStepID(int StepID);

  // The area setting for the edge's process type, else 8. Raises
  // "Onbekend ProdukttypeNr ontvangen in GetProdukttypeCompactString.".
  int GetMaxBehandeltijd(const QString& EdgeCode, int GebiedID);
  // Recomputes the subject's step and end deadlines and its notice.
  void UpdateSubjectMelding(int SubjectID, const QString& Melding);
  // One VLAGHISTORIE row (code cut to 20, text to 300).
  void SaveActionIntoHistory(int ProcesID, TDateTime Deadline, const QString& AText, const QString& Code);
  // Deletes the process (or, for a base process without Force, every process
  // of its subject and product type) with its dependent rows and running case,
  // all of it or nothing; committed once at the end when DoCommit.
  void DeleteProces(int ProcesID, bool Force, bool DoCommit);

  // --- Cases and external case keys ---------------------------------------------

  // -1 when none.
  int GetLopendZaakID(int ProcesID);
  int GetZaakID(int ProcesID);
  // RegistratieNummer arrives escaped. -1 when none.
  int GetZaakID(const QString& RegistratieNummer);
  int GetZaakID(const QString& RegistratieNummer, int ProduktTypeNR);
  // Empty when none.
  QString GetRegistratieNummer(int ZaakID);
  QString GetRegistratieNummer(int SubjectID, int ProduktTypeNR);
  QString GetRegistratieNummerFromProces(int ProcesID);
  // -1 when none.
  int GetSubjectIDByZaakID(int ZaakID);
  int GetBedrijfIDFromZaakID(int ZaakID);
  // The person in role 0 on the case's subject and product type; -1.
  int GetAanvrager(int ZaakID);
  QString GetGebruikerNaamByZaak(int ZaakID);
  // HoofdzaakNR := the main case (0 when none); true when above 0.
  bool ZaakHeeftHoofdzaak(int ZaakID, int& HoofdzaakNR);
  // A permit without end of validity or valid beyond now.
  bool SubjectHeeftVergunning(int SubjectID, int Produkttypenr);
  // Start date of the subject's first event; 0 when none.
  TDateTime GetStartDdEvOstv(int SubjectID);

  // The current cases of the subject's running processes.
  void GetLopendeZaken(int SubjectID, TIntegerList& AList);
  void GetLopendeZaken(int SubjectID, TStringObjectList& AList);
  // Display lines of the subject's cases (ProdukttypeNr -1: every type with
  // its name; 0: every type; above 0: that type).
  void GetZaken(int SubjectID, TStringObjectList& AList, int ProdukttypeNr);
  void GetZaakInitiatorList(TStringObjectList& AList);
  QString GetZaakInitiator(int ID);

  QString GetZaakBeschrijving(int ZaakID, bool UseRegistratienummer);
  // The case type of an edge code when exactly one matches; else -1 and
  // both outputs empty.
  int GetZaakType(const QString& EdgeCode, QString& Zaaktype, QString& Beschrijving);
  QString GetZaakTypeBeschrijving(const QString& Zaaktype);
  QString GetZaakTypeCode(int ZaakID);
  bool ZaaktypeIsGekoppeld(int ZaakID, QString& Code);

  // "SXO", "Verseon", "Ostv" or "ZsDms" by the first coupling switched on.
  bool HeeftExternZaaksysteem(int Gebied, QString& ZaakSysteem);
  // The external key of the case (of its main case when it has one).
  QString GetExternZaakIDByZaakID(int ZaakID);
  void MarkeerExterneZaak(int ZaakID);
  int GetZaakIDByExterneZaaksleutel(const QString& ExterneZaaksleutel);
  // Raises unless exactly one case has the key.
  int GetZaakIDBySxoZaaksleutel(int SxoZaaksleutel);
  QString GetSXOZaakNummerFromZaak(int ZaakID);
  QString GetSXOZaakNummerFromProces(int ProcesID);
  // Raises when no case or no SquitXO case belongs to the number.
  QString GetSXOZaakNummerFromRegistratienummer(const QString& Registratienummer);
  QString GetVerseonZaakNummerFromZaak(int ZaakID);

  // A column that names a case: by its id, or by its external key (the
  // case's EXTERNEZAAKSLEUTEL or SXOZAAKSLEUTEL). A row in a column that
  // holds keeps the case; a pointer (a process's current case) is cleared
  // when the case goes.
  struct TZaakVerwijzing {
    const char* Tabel;
    const char* Kolom;
    const char* ZaakSleutel;  // the ZAAK column the value is, ZAAKID for an id
    bool Houdt;
  };
  // Every column of the database that names a case, ZAAK.HOOFDZAAKNR (a
  // child case) included: the one list by which a case may go or stays.
  static const QList<TZaakVerwijzing>& ZaakVerwijzingen();

  // The one place that decides whether a case goes: a case that any row
  // names (ZaakHeeftGegevens) stays as it is and the log says so; a case
  // that nothing names is deleted and no process names it after. True when
  // deleted; nothing for 0 or less. Commits when DoCommit, so callers inside
  // a larger write pass false.
  bool DeleteZaak(int ZaakID, bool DoCommit);
  // The case holds what a user entered or what names it: a row in any
  // column of ZaakVerwijzingen that holds.
  bool ZaakHeeftGegevens(int ZaakID);
  // Deletes the case together with every row that names it; only for
  // erasing a subject altogether, where those rows go anyway.
  void WisZaakMetAlleGegevens(int ZaakID);
  // A user's confirmed delete of the rows of Tabel that Voorwaarde (SQL)
  // selects: the rows go, and so does each case they named that is still
  // undecided, that no process names and that nothing else names any more
  // (DeleteZaak decides, and keeps it otherwise). No commit.
  void VerwijderRijenMetZaken(const QString& Tabel, const QString& Voorwaarde);
  // The cases that rows of Tabel selected by Voorwaarde name, through the
  // columns of ZaakVerwijzingen that hold; for a delete of several tables
  // the cases are gathered first and handed to RuimZakenOp afterwards.
  QList<int> ZakenVanRijen(const QString& Tabel, const QString& Voorwaarde);
  // After a user's confirmed delete of rows that named these cases: each
  // undecided one that no process names goes when nothing names it any more.
  void RuimZakenOp(const QList<int>& Zaken);

  // --- Product types, APV modules and document numbers --------------------------

  // From the cache (filled once); empty when unknown.
  QString GetProduktType(int ProduktTypeID);
  // By description in any case; 20 when not found.
  int GetProduktTypeID(const QString& ProduktType);
  // Clears the list; "%d=%s" lines, or descriptions with TKeyValue(id, -1).
  void GetProduktTypeList(TStringObjectList& List, const QString& Where, bool AddProdIDPair);
  // The subject's product types the user may see, with the type as object.
  void GetProduktTypeListForSubject(TStringObjectList& List, int SubjectID, bool CheckBestMaatregel);
  // The product-type condition of the trays (call it on modDataParent).
  QString SQLStringProduktType();
  // -1 when not found.
  int GetAPVModuleID(const QString& APVModule);
  // From the cache (filled once); empty when unknown.
  QString GetAPVModuleNaam(int APVModuleID);
  // "onbekend" when not found.
  QString GetAPVVergunning(int APVModuleID);
  // Adds (without clearing) "%d=%s" lines or names with TKeyValue(20, id).
  void GetAPVVergunningenList(TStringObjectList& List, bool AddProdIDPair);
  // The product type's prefix followed by the number.
  QString GetDocumentvolgnummer(int ProdukttypeNr, int Volgnummer, int GebiedID);
  // DOCUMENTVLGNR of the base process; 0 when none.
  int GetDocumentvolgnummer(int ProcesID);
  // Advances DOCUMENTVLGNR of the base process by one.
  void UpdateDocumentVolgnummer(int ProcesID, bool DoCommit);
  // Whose counter a number comes from: the base process's (one sequence for
  // every process of the product type) or the process's own row (documents
  // added to it and its letters).
  enum class TTeller { Basisproces, Proces };
  // Takes the next number of a counter in the open transaction: raises
  // DOCUMENTVLGNR by one and returns it as it stood (0 when NULL or when
  // there is no such row). The row stays locked until the transaction ends.
  // No commit. Every number is taken here.
  int NeemDocumentvolgnummer(int ProcesID, TTeller Teller = TTeller::Basisproces);
  // Sets the process's own counter to a number the user gave. No commit.
  void ZetDocumentvolgnummer(int ProcesID, int Nummer);
  // What another connection runs (and undoes) to wait for the process's own
  // counter while a workstation holds it (TryWhileRowsHeld's Lock).
  static QString DocumentvolgnummerVrij(int ProcesID);

  // --- Subjects and companies -------------------------------------------------------

  // A new subject in the area; returns its id. No commit.
  int CreateSubject(int Gebied);
  QString GetSubjectNaam(int SubjectID);
  void GetSubjectNaamAdres(int SubjectID, QString& Naam, QString& Straat);
  bool AllRolesEqual(int SubjectID);
  bool IsBedrijf(int SubjectID);
  bool IsSubPersoon(int SubjectID);
  // The current snapshot of the subject's company (marking the subject as in
  // application); -1 when none.
  int IsInAanvraag(int SubjectID, bool DoCommit);
  // The area's document folder followed by "<subject>/".
  QString GetSubjectPath(int SubjectID);
  // The same, with the subject's area already known.
  QString GetSubjectPath(int SubjectID, int GebiedID);
  // The subject's folder followed by the file-name part of AFileName.
  QString GetSubjectFileName(int SubjectID, const QString& AFileName);
  QString GetSubjecttype(int SubjecttypeID);
  // -1 when not found.
  int GetIDSubjectType(const QString& SubjectType);
  void GetSubjectSoortList(TStringObjectList& AList);

  // -1 when none.
  int GetBedrijfIDFromSubjectID(int SubjectID);
  QString GetBedrijfsnaam(int BedrijfID);
  void GetKvKNummer(int BedrijfID, QString& KvKNummer, QString& Vestigingsnummer);
  QString GetBIN(const QString& KvKNummer, const QString& Vestigingsnummer);
  // 0 when none.
  int GetRechtsvormNR(int BedrijfID);
  // 1 when not found.
  int GetRechtsvorm(const QString& Beschrijving);
  int GetIDRechtsvorm(const QString& Rechtsvorm);
  // Lower case; "onbekend" when not found.
  QString GetRechtsvormBeschrijving(int ARechtsVormID);
  // Ondernemingsvorm arrives escaped. 6 when not found.
  int GetIDOndernemingsvorm(const QString& Ondernemingsvorm);
  // Lower case; "overig" when not found.
  QString GetOndernemingsVormBeschrijving(int AOndernemingsVormID);
  // 4 when not found.
  int GetIDOndernemingstype(const QString& Ondernemingstype);
  // Lower case; "onbekend" when not found.
  QString GetOndernemingsTypeBeschrijving(int AOndernemingsVormID);
  // 1 when none.
  int GetToezichtsniveau(int BedrijfID);
  // Stores (or with four zero times deletes) one weekday's opening hours.
  void SetBedrijfOpTijden(TDateTime Van1, TDateTime Tot1, TDateTime Van2, TDateTime Tot2, int BedrijfID, int DagNr);

  // Adds an operator (ExploitantID -1 and no operator with the number) or
  // updates one (DoUpdate); returns its id. Raises EAssertionFailed
  // "Exploitant met id %d niet gevonden." for an unknown id.
  int AddOrUpdateExploitant(const QString& Naam, const QString& Straat, const QString& Postcode,
                            const QString& Postbusnummer, const QString& Plaats, const QString& Tel,
                            const QString& Fax, const QString& EMail, const QString& Exploitatienummer,
                            int ExploitantID, bool DoUpdate);
  // -1 when not found.
  int GetExploitantID(const QString& Exploitatienummer);
  QString GetPandeigenaarFromBedrijf(int BedrijfID);
  int GetPandeigenaarIdFromBedrijf(int BedrijfID);
  // Filter is an SQL condition (as it comes) or empty.
  void GetPandeigenaarList(TStringObjectList& List, const QString& Filter);

  // The row id in SubjectType's table (BEDRIJF or SUBPERSOON) at the address,
  // -1 when none; ASubjectID its subject.
  int GetBedrijfOrSubpersoonByAdres(const QString& StraatNaam, const QString& StraatNummer,
                                    const QString& StraatLetter, const QString& SubjectType, int& ASubjectID,
                                    bool TryHyphen);
  // As above by postcode; an ambiguous postcode finds nothing.
  int GetBedrijfOrSubpersoonByPostcode(const QString& Postcode, int StraatNummer, const QString& StraatLetter,
                                       const QString& SubjectType, int& ASubjectID);
  // Map coordinates of the company's address; 0 when unknown.
  void GetGeodataBedrijf(int BedrijfID, int& X, int& Y);
  // Raises for a subject without company.
  void GetGeodataSubject(int SubjectID, int& X, int& Y);

  // --- Persons, roles and the merge of duplicates ----------------------------------

  // The role number of a person without a direct role on a subject: the
  // row that names the person there when no role does. Every role set of
  // the screens, texts and writers holds 0 to 15, so none takes it for a role.
  static constexpr int kRolGeenDirecteRol = -1;
  void AddRolPersoon(int RolNr, int PersoonID, int ProduktTypeNR, int SubjectID, TDateTime StartDd);
  // For the product type modDataParent->CurrentProduktTypeID(), whichever
  // instance is asked.
  bool HeeftPersoonRol(int PersoonID, int SubjectID, int RolNR);
  // Adds (without clearing) the persons with a role on the subject.
  void GetBetrokkenen(int SubjectID, TStringObjectList& AList);
  // Removes all roles of the person on the subject (first into the role
  // history when SaveToHistory).
  void HidePersoon(int PersoonID, int SubjectID, bool SaveToHistory);
  void HidePersonen(int SubjectID);

  // "van Dijk, Jan" or the legal person's name; Default when not found.
  QString GetPersoonNaam(int PersoonID, const QString& Default, bool InclusiefGeboorteInfo);
  // The same name for the current row of a dataset of PERSOON rows.
  static QString PersoonNaam(const TDataSet& Persoon, bool InclusiefGeboorteInfo);
  // The area's document folder followed by "pp<n>/p<id>/".
  QString GetPersoonMap(int GebiedID, int PersoonID);
  // The lowest exact match; -1 when none.
  int GetPersoonByNaam(const QString& Voornaam, const QString& Achternaam, const QString& Geboorteplaats,
                       TDateTime Geboortedatum);

  // Empty unless exactly one row.
  QString GetBsnByPersoonID(int PersoonID);
  QString GetBsnBySubPersoonID(int SubPersoonID);
  // The ids of Tabel ("Persoon" or another table with BSNUMMER) for the BSN,
  // with and without a leading zero.
  void GetIdsFromBSN(const QString& BSNummer, const QString& Tabel, TIntegerList& AList);
  // The id for one hit, -1 for none, minus the count for several.
  int GetIdFromBSN(const QString& BSNummer, const QString& Tabel);
  // -1 and SubPersoonID -1 when none.
  int GetSubjectIDByBsn(const QString& BSNummer, int& SubPersoonID);
  int GetSubpersoonIDByBsn(const QString& BSNummer);
  int GetSubPersoonIDFromSubjectID(int SubjectID);
  int GetSubjectIDFromSubPersoonID(int SubPersoonID);
  // Open datasets for the caller (closed when the pointer goes).
  TDataSetPtr GetSubjectBijSubPersoon(int SubPersoonID);
  TDataSetPtr GetSubjectenBijPersoon(int PersoonID);
  QString GetSubpersoonsoort(int SubpersoonsoortID);
  QString GetSubpersoonsoortFromSubp(int SubpersoonID);
  // -1 when not found.
  int GetSubpersoonsoortID(const QString& Subpersoonsoort);
  void GetSubpersoonsoortList(TStringObjectList& AList, bool AddEmptyFirst);
  bool PersoonHeeftBibobIndicatie(int PersoonID);

  // The addresses where the sub-person was found, with the address id.
  void GetAangetroffenOpAdressen(int SubpersoonID, TStringObjectList& List);
  // "Kerkstraat 40 A, 1234 AB Dorp"; "adres niet gevonden" when unknown.
  QString GetAdresFromBrsOstv(int AdresID);
  // Raises for an unknown code.
  QString GetVerblijfstitel(int Nummer);

  // Merges the duplicate into the kept person: its documents, roles,
  // snapshot roles, Bibob indications and the references of other persons
  // move, its children and shadow values go, then the duplicate is deleted.
  // Does nothing when both ids are equal. No commit.
  void VeegDubbelPersoon(int HoofdPersoonID, int DubbelPersoonID);

  // --- Areas, districts and departments ------------------------------------------------

  void GetGebieden(TStringObjectList& AList, bool MetLegeRegel);
  void GetGebieden(TIntegerList& AList);
  // 1 when not found.
  int GetGebiedID(const QString& Naam);
  int GetGebiedID(int SubjectID);
  QString GetGebiedsNaam(int GebiedID);
  QString GetGebiedsNaamFromSubject(int SubjectID);

  void GetStadsdelen(TStringObjectList& AList, bool MetLegeRegel);
  // 1-based position of the (last) district with the code; -1 when none.
  int GetItemIndexOfWijk(const QString& Code);
  void UpdateStadsdeelCacheList();
  // From the district cache; empty when unknown.
  QString GetStadsdeel(int StadsDeelID);
  QString GetStadsdeel(const QString& StadsDeelCode);
  QString GetStadsdeelCode(int StadsDeelID);
  // -1 when not found.
  int GetStadsdeelID(const QString& Stadsdeel);
  int GetStadsdeelIDFromCode(const QString& StadsdeelCode);
  // 0 when none.
  int GetStadsdeelIDFromSubject(int SubjectID);
  QString GetStadsdeelFromSubject(int SubjectID);
  QString GetStadsdeelCodeFromSubject(int SubjectID);

  QString GetAfdelingNaam(int InstantieID);
  QString GetPolitieTeamNaam(int BedrijfID);

  // Settings below a group of the settings tree (HoofdOnly: the groups).
  void GetSubinstellingen(int HoofdID, TIntegerList& AList, bool ClearList, bool HoofdOnly);

  // --- Notes, remarks, extra information and shadow fields -----------------------

  // Empty when none.
  QString GetAantekening(int SubjectID, const QString& Naam);
  void InsertAantekening(int SubjectID, TDateTime Datum, const QString& Eigenaar, const QString& Naam,
                         const QString& Aantekening);
  // Replaces an existing note's text (keeping id and owner); nothing when
  // there is none.
  void UpdateAantekening(int SubjectID, const QString& Naam, const QString& Aantekening);
  // The remarks as stored (apostrophes doubled).
  QString GetBijzonderheden(int SubjectID);
  // Stores the remarks and commits; on failure rolls back and shows why.
  void SaveBijzonderheden(int SubjectID, const QString& Bijzonderheden);

  // -1 when not found and not inserted.
  int GetEIChapterID(const QString& Chapter, int Gebied, bool InsertIfNecessary);
  int GetEIInfoID(int ChapterID, const QString& InfoName, bool WithText, bool InsertIfNecessary);
  int GetEIInfoID(const QString& Chapter, const QString& InfoName, int Gebied, bool WithText,
                  bool InsertIfNecessary);
  int InsertExtraInfoChapter(const QString& ChapterName, int Gebied);
  int InsertExtraInfoName(const QString& InfoName, int ChapterID, bool WithText);
  // InfoText arrives escaped; it is stored cut to 255 characters.
  void SetExtraInfo(int SubjectID, int InfoID, const QString& InfoText, bool HasValue);
  // A yes/no answer, creating the chapter and item when missing.
  void SetExtraInfo(int SubjectID, const QString& ChapterName, const QString& InfoName, bool HasValue);
  // A text answer (InfoText arrives escaped); an empty text deletes it.
  void SetExtraInfo(int SubjectID, const QString& ChapterName, const QString& InfoName, const QString& InfoText);
  // Keeps a literal text from choosing the yes/no form.
  void SetExtraInfo(int SubjectID, const QString& ChapterName, const QString& InfoName, const char* InfoText) {
    SetExtraInfo(SubjectID, ChapterName, InfoName, QString::fromUtf8(InfoText));
  }

  // Raises unless exactly one field has the name.
  int GetShadowFieldID(const QString& Shadow, const QString& FieldName);
  // Empty when no value; raises for a value stored twice.
  QString GetShadowValue(const QString& Shadow, const QString& FieldName, int ID);
  void UpdateShadowField(const QString& Shadow, const QString& FieldName, const QString& Value, int RelevantID);

  // --- Reference look-ups ---------------------------------------------------------------

  QString GetAanleiding(int AanleidingNr);
  QString GetOvertredingtypeveld(int OvertredingtypeID, const QString& Veld);
  QString GetBeslissing(int BeslissingNr);
  // Lower case; "onbekend" when not found.
  QString GetMaatregelBeschrijving(int MaatregelID);
  QString GetDossiersoort(int DossiersoortNr);
  QString GetBeroepType(int BeroeptypeNr);
  // Clears the list; "%d=%s" lines.
  void GetOntheffingTypeList(TStringObjectList& List);
  // The exemption type with the description, created (product type 20)
  // when missing. Raises EAssertionFailed "ontheffingtype is leeg".
  int GetOntheffingFromBeschrijving(const QString& Ontheffing);
  // The first amount from Vanaf on, "%8.2f" in euros; "0" when none.
  QString GetLegesWaarde(int ProduktType, int LegesSoort, int GebiedNR, TDateTime Vanaf);
  // "0000" when not found.
  QString CodeerLand(const QString& Land);
  QString CodeerPlaats(const QString& Plaatsnaam);
  // The name of the code; the code as it came when not found.
  QString VertaalLand(const QString& ANumber);
  QString VertaalPlaats(const QString& ANumber);

  // --- Documents: opening, access check and checksums -----------------------------

  // Opens the file with the desktop's program, or with the area's viewer
  // ("pdf_viewer", "tif_viewer", "msg_viewer") when the area's
  // "forceer_openen_pdf", "_tif" or "_msg" is exactly "ja" for its kind
  // (the viewer's setting may carry options after the program; the file
  // goes after them as one argument, whatever its name holds). A file that
  // cannot be handed to the desktop, or a viewer that cannot start, is shown
  // as an error; nothing raises.
  // AHandle (the owner window) is not needed on this platform.
  void OpenDocument(int GebiedID, quintptr AHandle, const QString& Filename);
  // True when the file exists and can be read while no other program holds
  // a write lock on it; otherwise asks the user (Retry/Cancel) to close the
  // program that holds it. False without a dialog for a missing file.
  bool DocIsAccessible(const QString& FileName);
  // The checksum stored in MD5CHECKSUM: the upper-case MD5 of the file's
  // text read as lines (encoding by byte-order mark, else Windows-1252; up
  // to the first NUL), each line ended by CR LF, every character above 127
  // as "?". Empty for a missing file; a read error raises Exception.
  QString GetMD5(const QString& FileName);
  // The subject line of the letter template; empty unless exactly one
  // template has the name (in any case).
  QString GetOnderwerp(const QString& FileName);

  // --- Subject locks: the lock of one process ------------------------------------
  // A lock is a token (the connection's run number * 1000 + user) in
  // PROCES.LOCKED_BY, held for one day after LOCKED_TIME; also the current
  // user's own lock counts as held, unless the program run that took it has
  // ended (no attachment carries its run number any more). Every test
  // commits the pending work first, so that the locks other workstations
  // committed are seen.

  // Whether the process is locked; AndereGebruiker and LockedTime describe
  // the last lock whatever the outcome.
  bool ProcessIsLocked(int ProcesNR, QString& AndereGebruiker, TDateTime& LockedTime);
  // Takes the lock for the current user and commits; false with the
  // holder's name when it is held, also when another workstation wrote its
  // token between the test and the write.
  bool LockProces(int ProcesNR, QString& AndereGebruiker);
  // Releases the lock, whoever holds it. No commit.
  void UnLockProces(int ProcesNR);
  // Releases every lock this connection's run took, whatever road took it,
  // and commits: the program's end lets go of all it holds.
  void ReleaseOwnLocks();
  // The first process of the subject whose lock is held (ProcesNr -1, time 0
  // when none), with its holder and lock time.
  void GetLockInfo(int SubjectID, int& ProcesNr, QString& AndereGebruiker, TDateTime& LockedTime);
  // The database object the locks run on: ZavDatabase unless another is set
  // (a second workstation on a connection of its own).
  TFbBaseDatabase& LockDatabase() const;
  void SetLockDatabase(TFbBaseDatabase* Database) { FLockDatabase = Database; }

 protected:
  // The processes of the subject in the order the database gives them, and
  // a user's name (empty when unknown), both on the lock database.
  QList<int> LockProcesses(int SubjectID);
  QString LockUserName(int GebruikerID);
  // A text that should arrive escaped, escaped exactly once: doubled
  // apostrophes are taken back first, so "D''Hondt" and "D'Hondt" both give
  // "D''Hondt".
  static QString EscapedOnce(const QString& Text);
  // The instance that holds the product-type state (modDataParent; this one
  // when it is not set).
  TmodDataParent& ParentInstance();

 private:
  struct TAdresMatch {
    int ID = -1;
    int SubjectID = -1;
  };
  TAdresMatch FindSubjectByAdres(const QString& Straat, const QString& Nummer, const QString& Letter,
                                 const QString& Tabel);
  void GetLopendeZakenLists(int SubjectID, TIntegerList& AIntList, TStringObjectList& AStrList);
  int TolerantID(const QString& Statement, const QString& Beschrijving, int Fallback);
  QString Vertaal(const QString& ANumber, const QString& Tabel, const QString& Kolom, const QString& NaamKolom,
                  const QString& LogWord);

  TFbBaseDatabase* FLockDatabase = nullptr;
  int FFastFilter = 0;
  QStringList FProduktTypeCachelist;
  QStringList FStadsdeelCache;
  QStringList FAPVModuleCachelist;
};

// The instance that holds the product-type filter state; set by the main
// block, which owns it.
extern TmodDataParent* modDataParent;

// modDataParent, or else Own, made on first use: for the modules that also
// run without the main block.
TmodDataParent& DataParentOrOwn(std::unique_ptr<TmodDataParent>& Own);
