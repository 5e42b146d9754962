#pragma once
// The data motor: moves dossier data between the database and a running
// interview model. A model reads a section ("vergunningen", "bedrijf", ...)
// through DataToEngine, which fills an import document from the database and
// copies it into the model's dataset; it writes a section back through
// DataFromEngine, which turns the dataset into an export document and lets
// the section's reader store it.
//
// Each process-step screen owns an instance; one more lives for the whole
// run (modXmlMotorImportExport) for the screens that call the section
// writers directly. All instances share the context of the helper module
// (modXmlMotorHelper): setting SubjectID, ProcesID or ConcatTussenVoegsel on
// any of them sets it there too.
//
// Transactions: nothing here commits except the snapshot sections
// "ges_lokaliteiten" and "ges_terrassen", whose look-up marks the subject as
// in application and commits. Readers never commit; the caller commits after
// a write, or undoes the rows of a reader that raised. Writers and readers
// let every error through.
#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dmXmlMotorHelper.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "uOverschreven.h"
#include "uXmlDom.h"

class QObject;
class TDataSet;
class TExportRecord;
class TVarModel;
class TmodData;
class TmodDataParent;
class TmodProcesControl;

// A take-back that met records another connection held, and still held
// once it had waited for them: its text names each record and the value it
// keeps. Nothing of the take-back is kept.
CALVANE_DECLARE_EXCEPTION(ETerugnemenBezet, Exception)

// The value kinds of the column writer (the numbers the readers pass).
// ukCode: a text code of a fixed width (the gender's "M" or "V"), cut at
// its own width whatever its column could hold, since the screens read only
// that code.
enum TUpdateKind { ukText = 0, ukNumber = 1, ukDate = 2, ukCode = 3 };

class TmodXmlMotorImportExport {
 public:
  // Runs DataModuleCreate.
  TmodXmlMotorImportExport();
  ~TmodXmlMotorImportExport();
  TmodXmlMotorImportExport(const TmodXmlMotorImportExport&) = delete;
  TmodXmlMotorImportExport& operator=(const TmodXmlMotorImportExport&) = delete;

  // Makes the export document and switches ConcatTussenVoegsel off.
  void DataModuleCreate(QObject* Sender);
  void DataModuleDestroy(QObject* Sender);

  // --- context ----------------------------------------------------------------
  int BedrijfID() const { return FBedrijfID; }
  int ProcesID() const { return FProcesID; }
  // Also sets the helper's process.
  void SetProcesID(int Value);
  int GebruikerID() const { return FGebruikerID; }
  void SetGebruikerID(int Value) { FGebruikerID = Value; }
  TXmlDocument& ExportXML() { return FExportXML; }
  const QString& Modelnaam() const { return FModelnaam; }
  void SetModelnaam(const QString& Value) { FModelnaam = Value; }
  const QString& StartedMRUFilename() const { return FStartedMRUFilename; }
  void SetStartedMRUFilename(const QString& Value) { FStartedMRUFilename = Value; }
  const QString& StepCode() const { return FStepCode; }
  void SetStepCode(const QString& Value) { FStepCode = Value; }
  int SubjectID() const { return FSubjectID; }
  // Sets the helper's subject, then copies the company, sub-person and area
  // it found.
  void SetSubjectID(int Value);
  int SubPersoonID() const { return FSubPersoonID; }
  bool ConcatTussenVoegsel() const { return FConcatTussenVoegsel; }
  // Also sets the helper's switch.
  void SetConcatTussenVoegsel(bool Value);
  int HuidigGebied() const { return FHuidigGebied; }
  // A copy of the helper's format settings.
  TFormatSettings FormatSettings() const;

  // --- entry points -------------------------------------------------------------
  // The dataset text Elements with the section's rows copied in: one row per
  // record of the section, the last given row serving as template; empty
  // when Elements is no dataset text. A section without writer, or one
  // whose writer wrote nothing, logs "DataToEngine failed: <section>" and
  // gives the dataset back unchanged. Raises what the writer raises, and
  // "CopyXMLToVarModel:VarModel.GraphCount = 0" for a dataset without rows.
  QString DataToEngine(const QString& DataKind, const QString& Elements);
  // Stores the visible rows of the dataset that have an "export" node
  // through the section's reader ("bedrijf", "subject persoon" and
  // "proces": the first row only). An unknown section and text that is no
  // dataset text do nothing. The caller commits.
  void DataFromEngine(const QString& DataKind, const QString& Elements);

  // The rows the readers added since the last call (table, key), oldest
  // first: a write that runs again hands them to VerwijderRijen, so that it
  // replaces its earlier rows instead of adding to them.
  QList<QPair<QString, int>> NeemNieuweRijen() { return std::exchange(FNieuweRijen, {}); }
  // Deletes those rows, newest first, with what hangs on them; a row that
  // cannot go stays and the log says so. Inside NeemTerug a row another
  // connection holds is waited for as NeemTerug says.
  void VerwijderRijen(const QList<QPair<QString, int>>& Rijen);
  // While on, each DataFromEngine notes the values its statements change
  // on records that were there before it (an update's columns, by the
  // table's single-column key, or by its own condition when that meets one
  // row of a table without one), the whole rows its deletes meet, and the
  // rows its inserts add other than through NieuweRij (by "<table>ID" with
  // those rows, otherwise whole). A statement of a shape that cannot be
  // read soundly is not noted, and the log says so.
  void SetNoteerOverschreven(bool Value) { FNoteerOverschreven = Value; }
  // The rows the last DataFromEngine deleted, in the order of deletion.
  QList<TRij> NeemVerwijderd() { return std::exchange(FVerwijderd, {}); }
  // The rows it added whose key is no "<table>ID", oldest first.
  QList<TRij> NeemToegevoegd() { return std::exchange(FToegevoegd, {}); }
  // Deletes such rows, newest first, each one row that holds all its
  // values (a long text compared whole); one changed or gone since stays,
  // and the log says so.
  void HaalToegevoegdWeg(const QList<TRij>& Rijen);
  // Takes writes back as one: puts the values back, deletes the rows they
  // added, and inserts the rows they deleted again (the last deleted first,
  // so that a parent comes back before its children), unless the writes
  // themselves had added that row, or a row with its key (or, without a
  // key, with all its values) is there again (then the log says so). Texts
  // of any length come back whole, with a key or without. A record another
  // connection holds is waited for as a save waits (TryWhileRowsHeld), all
  // of them within one bound (WaitBounds().Longest), said while it waits;
  // those still held then raise ETerugnemenBezet after the rest was tried,
  // for the caller to undo the whole take-back (it runs in the caller's
  // unit).
  void NeemTerug(const QList<TOverschreven>& Waarden, const QList<QPair<QString, int>>& Rijen,
                 const QList<TRij>& Toegevoegd, const QList<TRij>& Verwijderd);
  // The values the last DataFromEngine changed, with what they are now,
  // oldest first; a value written as it was is no change.
  QList<TOverschreven> NeemOverschreven();
  // Puts those values back, newest first. A value changed since (by
  // another write) stays, as does one of a record that is gone, and the
  // log says so; a statement that fails leaves its value and the log says
  // so. Inside NeemTerug a record another connection holds is waited for as
  // NeemTerug says.
  // With Ontbrekend, a value whose record is gone goes there instead.
  void ZetTerug(const QList<TOverschreven>& Waarden, QList<TOverschreven>* Ontbrekend = nullptr);
  // Resets ExportXML to "<export></export>".
  void ClearExportXml();

  // --- column writer of the readers -----------------------------------------------
  // Writes one column of the row whose key (Table + "ID") is ID. Text: "&amp;"
  // becomes "&"; a text with a limit (MaxLength above 0) is cut at the
  // column's own length (MaxLength when the column is unknown) and stored as
  // given. Number: empty stores NULL; otherwise only an optional "-" with
  // digits, optionally followed by "." and digits, is accepted. Date:
  // empty stores NULL; "d-M-yyyy" with an optional " h:mm"; anything else
  // stores the current date and time. A refused number or a failing
  // statement shows "SQL FAILED:" with the statement and raises.
  void UpdateFieldValue(const QString& Table, const QString& Column, int ID, const QString& Value, TUpdateKind Kind,
                        int MaxLength);
  // The same with the text of the record's child named like the column in
  // lower case; nothing when the record has no such child.
  void UpdateFieldFromNode(const QString& Table, const QString& Column, int ID, const TXmlNode& Record,
                           TUpdateKind Kind, int MaxLength);
  // The element's text with line ends as CR LF, without a final line break,
  // every "&amp;" (also one escaped twice over) turned into "&"; empty for nil.
  QString GetNodeTextUnescaped(const TXmlNode& Node) const;
  // The element's text read as "d-M-yyyy" with an optional " h:mm"; 0 for
  // nil or a text that is no date.
  TDateTime GetNodeDateValue(const TXmlNode& Node) const;
  // Stores the extra fields of SH_<Shadow> whose lower-case name is a child
  // of the record.
  void ReadAPVFieldValues(const TXmlNode& Node, const QString& Shadow, int ID);

  // Add or remove a signal of the module's process (the code in lower case).
  void AddSignal(const QString& Code);
  void RemoveSignal(const QString& Code);

  // --- writers of the dossier --------------------------------------------------------
  // "bedrijf" for the company: nothing without company; raises "Error in
  // TmodXmlMotorImportExport.XmlWriteBedrijf: Recordset gebruiker levert <> 1
  // waarde op" for several rows, and the product-type look-up's error when
  // the module's process does not exist.
  void XmlWriteBedrijf(const TXmlNode& ANode);
  // "subpersoon" for the sub-person; as XmlWriteBedrijf.
  void XmlWriteSubpersoon(const TXmlNode& ANode);
  // "proces" for the process, with empty values when it does not exist.
  void XmlWriteProces(const TXmlNode& ANode);
  void XmlWriteProcesBescheiden(const TXmlNode& ANode);
  // "zaken" with the case of the process; raises "Enkele zaak vindt %d
  // zaken." unless there is exactly one.
  void XmlWriteZaak(const TXmlNode& ANode);
  // "zaken" with every case of the subject.
  void XmlWriteZaken(const TXmlNode& ANode);
  void XmlWriteZaakRecord(const TXmlNode& ANode, const TDataSet& ADataSet);
  // The street line of a preferred post-office box: "Postbus " and the
  // number; empty without a number.
  static QString PostbusTekst(const QString& Postbusnummer);

  // --- writers of reference data and dossier lists -------------------------------------
  void XmlWriteOntheffing(const TXmlNode& ANode);
  void XmlWriteGesLokaliteiten(const TXmlNode& ANode);
  void XmlWriteGesTerras(const TXmlNode& ANode);
  void XmlWriteDocbeschrijvingen(const TXmlNode& ANode);
  void XmlWriteInterProces(const TXmlNode& ANode);
  void XmlWriteInterProcesRecord(const TXmlNode& AList, int ProduktTypeNr);
  void XmlWriteEdges(const TXmlNode& ANode);
  void XmlWriteBibob(const TXmlNode& ANode);
  void XmlWriteSignals(const TXmlNode& ANode);
  void XmlWriteVoorwaarden(const TXmlNode& ANode);
  void XmlWriteSpeelautomaat(const TXmlNode& ANode);
  void XmlWriteInstanties(const TXmlNode& ANode);
  void XmlWriteInstantiesSD(const TXmlNode& ANode);
  void XmlWriteStadsdelen(const TXmlNode& ANode);
  void XmlWriteGebieden(const TXmlNode& ANode);
  void XMLWriteSubjectSoorten(const TXmlNode& ANode);
  void XmlWriteKind(const TXmlNode& ANode);
  // Nothing when the process's product type is not positive; raises
  // "Cannot find (one single) proces..." for a missing process.
  void XmlWriteLeges(const TXmlNode& ANode);
  void XmlWriteAlleLeges(const TXmlNode& ANode);
  void XmlWriteLegesRecord(const TDataSet& ADataSet, const TXmlNode& AList);
  // The tariffs of the subject's area at the area's latest tariff date.
  void XmlWriteLegesWaarden(const TXmlNode& ANode);
  void XmlWriteLgGeweigerd(const TXmlNode& ANode);
  void XmlWriteAantekening(const TXmlNode& ANode);
  void XmlWriteAanhangsel(const TXmlNode& ANode);
  void XmlWriteTermijnen(const TXmlNode& ANode);
  void XmlWriteKopieVergunning(const TXmlNode& ANode);
  void XmlWriteSchenktijden(const TXmlNode& ANode);
  void XmlWriteExtraInfo(const TXmlNode& ANode);
  // "database" with the connection of the ini file; the password as the
  // file stores it (enciphered when the file says so).
  void XmlWriteDatabase(const TXmlNode& ANode);
  // "gebruiker" for the module's GebruikerID.
  void XmlWriteGebruiker(const TXmlNode& ANode);

  // --- area settings ---------------------------------------------------------------------
  // Fills the fields of row 0's nodes named after a setting group with the
  // area's values; a missing setting gets empty text and a warning.
  void XmlWriteInstellingen(TVarModel& ADataSet);
  void WriteInstellingenGroep(TVarModel& ADataSet, int GroepID, bool MetSubgroepen);
  void XmlWriteInstellingenBescheiden(const TXmlNode& ANode);
  void XmlWriteBescheiden(const TXmlNode& ANode);
  void XmlWriteInformatieAfdelingen(const TXmlNode& ANode, int SendType);

  // --- writers of events, enforcement and objections ---------------------------------------
  void XmlWriteEvenementen(const TXmlNode& ANode);
  // Runs the caller's query on EVENEMENT as it is.
  void XmlWriteAlleEvenementen(const TXmlNode& ANode, const QString& EvenementenQuery);
  void XmlWriteEvenementRecord(const TXmlNode& AList, const TDataSet& ADataSet);
  void XmlWriteEvenementenLoc(const TXmlNode& ANode);
  void XmlWriteToekomstigEvenement(const TXmlNode& ANode);
  void XmlWriteAdviezen(const TXmlNode& ANode);
  void XMLWriteDagenRegeling(const TXmlNode& ANode);
  void XMLWriteControle(const TXmlNode& ANode);
  void XMLWriteOvertreding(const TXmlNode& ANode);
  void XmlWriteOvertredingtype(const TXmlNode& ANode);
  void XmlWriteOvertredingtypeRecord(const TDataSet& ADataSet, int GroepNr, const TXmlNode& ARecord);
  void XmlWriteOvertredinggroep(const TXmlNode& ANode);
  void XmlWriteMaatregel(const TXmlNode& ANode);
  // GroepNr -1 leaves "overtredinggroepnr" out.
  void XmlWriteMaatregelRecord(const TDataSet& ADataSet, int GroepNr, const TXmlNode& ARecord);
  void XmlWriteOvertredingMaatregelTrede(const TXmlNode& ANode);
  void XmlWriteMaatregelHeeftDocument(const TXmlNode& ANode);
  void XmlWriteBestMaatregelOstv(const TXmlNode& ANode);
  void XmlWriteBezwaarBeroep(const TXmlNode& ANode);
  void XmlWriteLOD(const TXmlNode& ANode);
  void XmlWriteLOB(const TXmlNode& ANode);
  // "handhavingen" with the company's latest series of findings: the
  // trailing rows (by date) whose sequence numbers rise strictly towards the
  // last row, all below 100. Empty without findings.
  void XmlWriteHandhaving(const TXmlNode& ANode);
  // "handhavingsoorten" with the enforcement definitions of the area.
  void XmlWriteHandhavingDef(const TXmlNode& ANode);
  // "handhavingdocumenten" with every enforcement document.
  void XmlWriteHandhavingdocument(const TXmlNode& ANode);
  // "events" with the subject's main events, 68 fields each.
  void XmlWriteHoofdevent(const TXmlNode& ANode);

 private:
  // A new key of the table's generator (GEN_<table>ID unless named), noted
  // as a row this write adds.
  int NieuweRij(const QString& Tabel, const QString& Generator = QString());
  QList<QPair<QString, int>> FNieuweRijen;
  // Before an update runs: what its columns hold on the rows it meets.
  void NoteerVoor(const QString& Sql);
  // The single-column key of the table; empty when it has none.
  QString SleutelVan(const QString& Tabel);
  bool FNoteerOverschreven = false;
  QList<TOverschreven> FOverschreven;
  QSet<QString> FOverschrevenGezien;  // table, key and column of each noted value
  QHash<QString, QString> FSleutels;
  quint64 FSleutelsVerbinding = 0;
  void NoteerWijziging(const QString& Sql);
  void NoteerVerwijderd(const QString& Sql);
  void NoteerInvoegen(const QString& Sql);
  // The row the last insert added, read once it has run.
  void LeesToegevoegd();
  QList<TRij> FVerwijderd;
  QList<TRij> FToegevoegd;
  struct TInvoegen {
    QString Tabel;
    QString Sleutel;
    QString Voorwaarde;  // the rows that hold the insert's literal values
    QList<TRij> Voor;    // those rows before it ran
  };
  std::optional<TInvoegen> FInvoegen;
  // A take-back in progress: the end of its waits, the records that stayed
  // held, and whether its wait was said.
  struct TTerug {
    QDeadlineTimer Tot;
    QStringList Bezet;
    bool Gezegd = false;
  };
  std::optional<TTerug> FTerug;
  // Runs Doe, a statement of the take-back in progress; while another
  // connection holds its rows, waits for them (Slot: a statement without
  // parameters that meets those rows, run in a waiting transaction and
  // undone) within the take-back's bound. False when they stayed held:
  // Wat, what keeps which value, is noted for the user. Outside a take-back
  // it runs Doe. Other errors go through.
  bool TerugSchrijven(const QString& Slot, const QString& Wat, const std::function<void()>& Doe);
  // The same for a statement without parameters, its own slot.
  bool TerugSql(const QString& Sql, const QString& Wat);

  // How a section reaches the engine.
  enum TSectionKind {
    skList,          // the writer appends a list element; its records are the rows
    skSingleRecord,  // the writer appends one record directly; the reader gets the first row
    skSettings,      // the writer fills the dataset itself
  };
  using TSectionWriter = void (*)(TmodXmlMotorImportExport& Motor, const TXmlNode& ANode);
  using TSectionReader = void (*)(TmodXmlMotorImportExport& Motor, const TXmlNode& ANode);
  struct TSection {
    const char* Name;
    TSectionKind Kind;
    TSectionWriter Writer;  // nullptr: no way to the engine
    TSectionReader Reader;  // nullptr: no way back
  };
  // Every section in the order DataToEngine compares them.
  static const std::vector<TSection>& Sections();
  static const TSection* FindSection(const QString& DataKind);

  // --- readers (called through the section table) ---
  // "bedrijf", "subject persoon" and "proces" get the first record (nil
  // when there is none), the others the "export" element. A missing
  // required key raises the reader's text; rows written before stay in the
  // open transaction for the caller to undo.
  void XmlReadZaak(const TXmlNode& AExport);
  void XMLReadEvenementen(const TXmlNode& AExport);
  void XMLReadEvenementLoc(const TXmlNode& AExport);
  void XmlReadSignals(const TXmlNode& AExport);
  // The company and its premises.
  void XmlReadBedrijf(const TXmlNode& ARecord);
  void XmlReadLokaliteiten(const TXmlNode& AExport);
  void XmlReadTerrassen(const TXmlNode& AExport);
  void XmlReadOpeningstijden(const TXmlNode& AExport);
  void XmlReadSchenktijden(const TXmlNode& AExport);
  void XmlReadSpeelautomaten(const TXmlNode& AExport);
  // Persons.
  void XmlReadLeidinggevenden(const TXmlNode& AExport);
  void XmlReadSubPersoon(const TXmlNode& ARecord);
  void XmlReadKinderen(const TXmlNode& AExport);
  // The process, permits and fees.
  void XmlReadProces(const TXmlNode& ARecord);
  void XmlReadVergunningen(const TXmlNode& AExport);
  void XmlReadAanhangsel(const TXmlNode& AExport);
  void XmlReadOntheffing(const TXmlNode& AExport);
  void XmlReadTermijnen(const TXmlNode& AExport);
  void XmlReadLeges(const TXmlNode& AExport);
  void XmlReadLgGeweigerd(const TXmlNode& AExport);
  // Enforcement and integrity checks.
  void XmlReadControle(const TXmlNode& AExport);
  void XmlReadOvertreding(const TXmlNode& AExport);
  void XmlReadLOD(const TXmlNode& AExport);
  void XmlReadLOB(const TXmlNode& AExport);
  void XmlReadBestMaatregelOstv(const TXmlNode& AExport);
  void XmlReadBezwaarBeroep(const TXmlNode& AExport);
  void XmlReadHandhaving(const TXmlNode& AExport);
  void XmlReadBibob(const TXmlNode& AExport);
  void XmlReadBibobPers(const TXmlNode& AExport);
  // Events, advice and notes.
  void XmlReadHoofdevent(const TXmlNode& AExport);
  void XMLReadDagenRegeling(const TXmlNode& AExport);
  void XmlReadAdviezen(const TXmlNode& AExport);
  void XmlReadAantekeningen(const TXmlNode& AExport);
  void XmlReadExtraInfo(const TXmlNode& AExport);
  void XmlReadBescheiden(const TXmlNode& AExport);

  // --- parts of the readers ---
  // The postcode split into BEDRIJF's <Prefix>POSTCODECIJFER, -LETTER and
  // POSTCODE; a text that is no postcode empties all three.
  void WritePostcode(const QString& Text, const QString& Prefix);
  // SUBJECT's name, street line, place, telephone, contact and kind from the
  // company record and row.
  void WriteSubjectSamenvatting(const TExportRecord& r);
  // The person's roles on the subject rebuilt from the record.
  void WriteRollen(const TExportRecord& r, int PersoonID);
  // PROCES.EINDTERMIJN, reported to the case system first when coupled.
  void WriteEindTermijn(const QString& Text);
  // In debug mode, warns "<Reader>: krijg registratienummer binnen!" when
  // the record carries one; the number itself is never written.
  void MeldRegistratienummer(const TExportRecord& r, const QString& Reader);

  // Product type of the module's process for "voorwaarden" and "kopie
  // vergunning": -1 unless exactly one process, football permits as events.
  int ProduktTypeVoorVoorwaarden();
  // Appends ListName and one RecordName per row of the query.
  void WriteList(const TXmlNode& ANode, const QString& Sql, const QString& ListName, const QString& RecordName,
                 const TElementSpecs& Specs);

  // Characters the text column Table.Column holds; Unknown when it is no
  // text column of a table. Read once per table.
  int ColumnLength(const QString& Table, const QString& Column, int Unknown = 0);
  // Text cut at the column's length, apostrophes doubled, for a statement
  // of a reader's own.
  QString ColumnText(const QString& Table, const QString& Column, const QString& Text);

  TmodXmlMotorHelper& Helper() const;
  TmodDataParent& Data();
  TmodData& ModData();
  TmodProcesControl& ProcesControl();

  int FBedrijfID = -1;
  int FProcesID = -1;
  int FGebruikerID = 0;
  TXmlDocument FExportXML;
  QString FModelnaam;
  QString FStartedMRUFilename;
  QString FStepCode;
  int FSubjectID = -1;
  int FSubPersoonID = -1;
  bool FConcatTussenVoegsel = false;
  int FHuidigGebied = 1;
  std::unique_ptr<TmodDataParent> FOwnData;
  std::unique_ptr<TmodData> FOwnModData;
  std::unique_ptr<TmodProcesControl> FOwnProcesControl;
  QHash<QString, QHash<QString, int>> FColumnLengths;  // upper-case table -> column -> characters
};

// The run-wide instance; set by the main block, which owns it.
extern TmodXmlMotorImportExport* modXmlMotorImportExport;
