/*
 * Takes one production run from settings to finished letter. GenerateDocument determines the
 * subject's area first, because the settings that choose folders and route are read for that area,
 * then hands over to ExterneRoute or WordRoute. WordRoute makes one letter or lets Series repeat
 * the work per record; a letter to be saved passes through Registreer, which runs RegistreerRij
 * and Links inside one database unit. The fields for area, case, product type and document carry
 * results from step to step, so the order of the calls matters. The form at the end supplies the
 * dialogs and the progress hooks.
 */
#include "uTekstProduktie.h"

#include <QDir>
#include <QFileInfo>

#include "dmDataParent.h"
#include "dmInstance.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uBestandNaEenheid.h"
#include "uFbLockWait.h"
#include "uLog.h"
#include "uNotify.h"
#include "qvlibWindows.h"
#include "uOpener.h"
#include "uOpslagNotitie.h"
#include "uSavepointGuard.h"
#include "uSelecteerGebruiker.h"
#include "uVraagDocumentnummer.h"
#include "uZavDatabase.h"

const QString kExternTekstProductieProgramma = QStringLiteral("calvane-tekstproductie");

TfrmTekstProduktie* frmTekstProduktie = nullptr;

namespace {

// Used for the date literal in the DOCUMENT insert, whose notation depends on the database type.
constexpr TDatabaseType kDialect = dtInterbase;
// How long a letter waits for its process's document counter while another
// workstation registers a document on it.
constexpr qint64 kTellerWachtMs = 2000;

TmodDataParent& Data() {
  static std::unique_ptr<TmodDataParent> own;
  return DataParentOrOwn(own);
}

// The program's own module is looked up on every call, so it takes over as soon as it exists.
// Until then a private one is made on first use; its DataModuleCreate has to be called by hand,
// and it lives until the program ends.
TmodProcesControl& ProcesControl() {
  static std::unique_ptr<TmodProcesControl> own;
  if (modProcesControl) return *modProcesControl;
  if (!own) {
    own = std::make_unique<TmodProcesControl>();
    own->DataModuleCreate(nullptr);
  }
  return *own;
}

QString Setting(const char* name, int gebied) {
  return TmodZavIniFile::InstellingByName(QString::fromLatin1(name), gebied);
}

// Looks at direct child elements only and takes the first with this exact name. A missing element
// and an empty one both give an empty text; a caller that must tell them apart uses Child and
// isNull.
QString ChildText(const TXmlNode& node, const QString& name) {
  for (const TXmlNode& c : node.childNodes())
    if (c.nodeType() == ntElement && c.nodeName() == name) return c.text();
  return QString();
}

TXmlNode Child(const TXmlNode& node, const QString& name) {
  for (const TXmlNode& c : node.childNodes())
    if (c.nodeType() == ntElement && c.nodeName() == name) return c;
  return TXmlNode();
}

}  // namespace

TTekstProduktie::TTekstProduktie() = default;
TTekstProduktie::~TTekstProduktie() = default;

bool TTekstProduktie::HasDocUpdate() { return HasDocUpdate(TmodZavIniFile::ProgramFolder()); }

// A "docupdate" folder without XML files does not settle the answer: the check goes on to
// "docreplace4", where content of whatever kind counts.
bool TTekstProduktie::HasDocUpdate(const QString& ProgramFolder) {
  const QDir update(QDir(ProgramFolder).filePath(QStringLiteral("docupdate")));
  if (update.exists() && !update.entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty()) return true;
  const QString replace = QDir(ProgramFolder).filePath(QStringLiteral("docreplace4"));
  return QFileInfo(replace).isDir() && !IsFolderEmpty(replace);
}

bool TTekstProduktie::IsConditionTrue(const QString& Name) {
  // The process signal is tried first, the area setting only when that fails. The area is the one
  // GenerateDocument stored; before the first run it is still the default 1.
  return ProcesControl().IsValidSignal(ProcesID(), Name) || ProcesControl().IsValidSetting(Name, FHuidigGebied);
}

// Without a window there is nobody to ask, so these answers equal those of a dialog left without a
// choice. Because WordRoute asks only while GebruikerID is 0, the stored -1 also keeps it from
// asking again.
int TTekstProduktie::VraagGebruiker() { return -1; }
int TTekstProduktie::VraagDocumentnummer() { return 0; }

void TTekstProduktie::GenerateDocument(const QString& Document) {
  if (OnCaption) OnCaption(QStringLiteral("Tekstproduktie"));
  // Must come before the Setting calls below, which all read the settings of this area.
  FHuidigGebied = Data().GetGebiedID(SubjectID());
  SetBronDirectory(WithTrailingBackslash(Setting("bronbestanden", FHuidigGebied)));
  SetDoelDirectory(WithTrailingBackslash(Setting("doelbestanden", FHuidigGebied)));
  // Cleared before the route starts, so a run that raises or shows a failure leaves it false.
  SetGelukt(false);
  // Only the exact text "nee" selects the in-process route; every other value, an empty one
  // included, goes to the external program.
  if (Setting("gebruik_nieuwe_produktiemethode", FHuidigGebied) != QStringLiteral("nee")) {
    ExterneRoute(Document);
    SetGelukt(true);
  } else {
    WordRoute(Document);
  }
}

// --- the external program ---------------------------------------------------------------

void TTekstProduktie::ExterneRoute(const QString& Document) {
  // The setting has three outcomes: "ja" stores a number asked beforehand, "nee" moves the
  // sequence after a successful start, and any other value leaves the sequence alone here. Without
  // a process (-1) neither step is taken.
  const QString vraag = Setting("vraag_documentnummer_per_brief", FHuidigGebied);
  if (ProcesID() != -1 && vraag == QStringLiteral("ja")) {
    Data().ZetDocumentvolgnummer(ProcesID(), VraagDocumentnummer());
  }
  // Makes pending work permanent, the number just stored included, before the other program
  // starts: a separate database connection cannot see uncommitted rows. This also commits whatever
  // the caller still had open in this transaction.
  ZavDatabase->CommitRetaining();
  const QString dataFile = SaveLostFile(Document, Data().Gebruikernummer());
  QStringList options{QStringLiteral("/PATCH=NOVELL")};
  if (GlobalLog->LogTypes().Contains(ltStandard)) options << QStringLiteral("/LOG");
  if ((modInstance ? modInstance->DebugMode() : Data().DebugMode())) options << QStringLiteral("/NODELETE");
  if (DoSave()) options << QStringLiteral("/SAVE");
  if (DocPrint()) options << QStringLiteral("/PRINT");
  const QString program = QDir(TmodZavIniFile::ProgramFolder()).filePath(kExternTekstProductieProgramma);
  GlobalLog->AddLog(ltDebug, QStringLiteral("RunExternal( ") + program + QStringLiteral(" \"") + dataFile +
                                 QStringLiteral("\" ") + options.join(QLatin1Char(' ')));
  // A program that cannot start produced nothing: the data file stays for a
  // later attempt and the document sequence does not move.
  if (!Opener().StartProgram(program, QStringList{dataFile} + options, true))
    throw Exception(Fmt("Het tekstproductieprogramma %s kon niet gestart worden; de gegevens staan in %s. Met de "
                        "instelling \"gebruik_nieuwe_produktiemethode\" op \"nee\" maakt het programma de brieven zelf.",
                        program, dataFile));
  if (ProcesID() != -1 && vraag == QStringLiteral("nee")) Data().UpdateDocumentVolgnummer(ProcesID(), true);
}

// --- in-process ------------------------------------------------------------------------------

void TTekstProduktie::WordRoute(const QString& Document) {
  if (Setting("melding_ms_word_sluiten", FHuidigGebied) == QStringLiteral("ja"))
    GlobalLog->AddLog(ltDebug, QStringLiteral("melding_ms_word_sluiten overgeslagen: er is geen Word om te sluiten"));
  QString lostFile;
  try {
    GlobalLog->AddLog(ltDebug, QStringLiteral("start generating document (") + Document + QLatin1Char(')'));
    lostFile = SaveLostFile(Document, Data().Gebruikernummer());
    if (GebruikerID() == 0) SetGebruikerID(VraagGebruiker());
    // Replaces the "doelbestanden" folder that GenerateDocument set: letters made in-process go to
    // the subject's own folder.
    SetDoelDirectory(Data().GetSubjectPath(SubjectID()));
    DetermineFiles(Document);
    // A group name means one letter per record of that print group; an empty text means a single
    // letter.
    const QString group = HasDocMultiple(Document);
    if (!group.isEmpty()) {
      Series(Document, group);
    } else if (ProduceDocument()) {
      if (DoSave())
        Registreer(Document);
      else
        LaatNotitieGaan();
      ShellOpen(DoelDocument());
    }
    // Reached only when nothing was raised. After a failure the data file stays on disk and Gelukt
    // stays false.
    TryDeleteFile(lostFile);
    SetGelukt(true);
  } catch (const std::exception& e) {
    // The exception ends here, so the caller gets no error and has to look at Gelukt. A failure
    // inside Series also lands here: the remaining letters are not made, while those already
    // committed stay.
    ShowError(QStringLiteral("genereren document niet gelukt, de foutmelding is : \r") + ExceptionMessage(e));
  }
  // Runs after success and after a shown failure alike. The hook is empty when no window supplied
  // one.
  if (Voortgang.Close) Voortgang.Close();
}

void TTekstProduktie::Series(const QString& Document, const QString& Group) {
  if (XMLInfo().isNull()) return;
  TXmlNode group = XMLInfo().selectSingleNode(QStringLiteral("//prints/") + Group);
  if (group.isNull()) return;
  // The records are parked in a copy so that the live group can hold exactly one at a time, which
  // makes the production see a single-record group. Appending a node moves it out of its old
  // parent; the loops that empty a node rely on that.
  TXmlDocument copy = TXmlDocument::create();
  copy.loadXML(group.xml());
  TXmlNode records = copy.documentElement();
  while (group.firstChild()) group.removeChild(group.firstChild());
  // Counted before the loop, since the number of parked records drops by one while a letter is
  // being made.
  const int n = static_cast<int>(records.childNodes().length());
  for (int k = 1; k <= n; ++k) {
    TXmlNode record = records.firstChild();
    group.appendChild(record);
    // Repeated for each record, after the group has been reduced to it, so that the files are
    // determined from this record's data.
    DetermineFiles(Document);
    SetStatus(Fmt("Starten tekstproduktie (%d van %d)", k, n));
    if (OnCaption) OnCaption(Fmt("Starten tekstproduktie (%d van %d)", k, n));
    if (ProduceDocument()) {
      // Registered before it is shown: a letter that could not be registered
      // is gone again.
      if (DoSave())
        Registreer(Document);
      else
        LaatNotitieGaan();
      ShellOpen(DoelDocument());
    }
    // Goes to the back of the queue, so firstChild gives the next record in the following round.
    // With A, B, C the queue becomes B, C, A, then C, A, B, then A, B, C: after n rounds the
    // original order is back and the group can be refilled from it.
    records.appendChild(record);
    Step();
    // Pauses the run after every fifth letter; with 12 records that is after letters 5 and 10.
    if (k % 5 == 0)
      MessageDlg(QStringLiteral("Druk op OK om verder te gaan met het produceren van de resterende teksten"),
                 mtConfirmation, MsgButtons({mbOK}));
  }
  while (records.firstChild()) group.appendChild(records.firstChild());
}

// --- registration and links ---------------------------------------------------------------

void TTekstProduktie::Registreer(const QString& Document) {
  // The row, the sequence and the links of one letter stand or fall
  // together, and are committed at once: the counter stays locked only for
  // that moment, not until some later commit of the caller.
  bool klaar = false;
  // What an earlier add or letter left undecided is decided first; this
  // letter is noted until its row is committed, so that a commit without an
  // answer is decided by the next one once the database can say.
  RuimOnafgemaakteToevoegingenOp();
  const QString notitie = NieuweToevoegNotitie(DoelDocument());
  try {
    // The new note, with the letter's path and size, is written before the earlier one is let go
    // in the next step. The other way round there would be a moment in which the letter exists
    // without a note.
    SchrijfOpslagNotitie(notitie, DoelDocument(), QFileInfo(DoelDocument()).size());
    LaatNotitieGaan();
    // The flag is set as the last step of the unit. If it is still false in the handler, the row
    // work itself failed; if it is true, the exception came from the commit and the outcome is
    // open.
    CommitAsOneUnit(*ZavDatabase, [&] {
      RegistreerRij(Document);
      klaar = true;
    });
  } catch (...) {
    // A letter without its row would only take the next letter's name. After
    // a failed commit the row may stand all the same: then the file and its
    // note stay, for the next add or letter to decide.
    if (!klaar) {
      // Repeated here because the exception may have come from writing the new note, before the
      // call above was reached.
      LaatNotitieGaan();
      if (QFileInfo::exists(DoelDocument()) && !TryDeleteFile(DoelDocument()))
        GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not delete file '%s'."), DoelDocument()));
      TryDeleteFile(notitie);
    }
    // Passed on so that WordRoute reports it and does not open the letter.
    throw;
  }
  // Inside a screen's unit the row only joined it: the note goes with that
  // unit's commit, and letter and note go with its cancel.
  BestandNaEenheid(TBestandEffect::Notitie, notitie, TNaEenheid::NaEigenCommit);
  // The document key is -1 here when the subject has no process and therefore no row was written.
  Geregistreerd(FDocumentID, DoelDocument());
}

// Runs inside Registreer's unit, so the number taken is given back when a later step of the same
// letter fails. When the wait runs out it raises, which also removes the letter's file.
int TTekstProduktie::NeemTeller() {
  int nummer = 0;
  // Another workstation registering a document on this process holds the
  // counter only for its short unit.
  if (!TryWhileRowsHeld(*ZavDatabase, TmodDataParent::DocumentvolgnummerVrij(ProcesID()), kTellerWachtMs,
                        [&] { nummer = Data().NeemDocumentvolgnummer(ProcesID(), TmodDataParent::TTeller::Proces); }))
    throw Exception(Fmt(QStringLiteral("Het document '%s' is niet toegevoegd: het documentnummer van dit dossier "
                                       "wordt op een andere werkplek bijgewerkt. Probeer het zo nog eens."),
                        QFileInfo(DoelDocument()).fileName()));
  return nummer;
}

void TTekstProduktie::RegistreerRij(const QString& Document) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("executing query"));
  // Reset for every letter, because in a series the values of the previous letter would otherwise
  // carry over.
  FProdukttypenr = -1;
  FZaakNr = -1;
  FDocumentID = -1;
  // Only a letter of a model takes a number: one outside a model leaves
  // the counter as it stands.
  int volgnummer = 0;
  QString beschrijving;
  if (!StartedMRUFilename().isEmpty()) {
    if (ProcesID() != -1) volgnummer = NeemTeller();
    TDataSetPtr ds = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT ZAAKNR, PRODUKTTYPENR FROM PROCES WHERE PROCESID = %d"), ProcesID()));
    if (ds->RecordCount() == 1) {
      // A process without a case number gives 0, a process that is not found leaves -1. Links
      // treats both as no case, by testing for 0 or less.
      FZaakNr = FieldIntDef(*ds, QStringLiteral("ZAAKNR"), 0);
      FProdukttypenr = FieldIntDef(*ds, QStringLiteral("PRODUKTTYPENR"), 0);
    }
    TDataSetPtr d = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM DOCUMENTBESCHRIJVING WHERE LOWER(NAAM) = '%s'"),
                                               SqlEscape(Document.toLower())));
    if (d->RecordCount() == 1) beschrijving = FieldText(*d, QStringLiteral("BESCHRIJVING"));
  } else {
    beschrijving = QStringLiteral("Status van ") + FormatDateTime(QStringLiteral("dd mmmm yyyy"), Date());
  }
  const QString nummer =
      ProcesID() != -1 ? Data().GetDocumentvolgnummer(FProdukttypenr, volgnummer, FHuidigGebied) : QString();
  const int proces = Data().GetAnyProcesID(SubjectID());
  // Without a process for the subject no row is inserted and FDocumentID stays -1; Links still
  // runs.
  if (proces != -1) {
    // The row's key is kept: a step whose answer is taken back takes the
    // letter with it.
    FDocumentID = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
    // PAD receives the file name without its folder, NAAM the template's name without its last
    // extension: a template "brief.nl.docx" is stored as "brief.nl".
    ZavDatabase->ExecuteSQLStatement(
        QStringLiteral("INSERT INTO DOCUMENT (DOCUMENTID, STAPNR, PROCESNR, SUBJECTNR, DOCUMENTNUMMER, BESCHRIJVING, "
                       "ZAAKNR, PAD, NAAM, DATUM, PRODUKTTYPENR) VALUES ") +
        Fmt(QStringLiteral("(%d, %d, %d, %d, '%s', '%s', %d, '%s', '%s', %s, NULL)"),
            FDocumentID, 1, proces, SubjectID(), SqlEscape(nummer, 50),
            SqlEscape(beschrijving, 255), FZaakNr, SqlEscape(QFileInfo(DoelDocument()).fileName(), 1024),
            SqlEscape(QFileInfo(BronDocument()).completeBaseName(), 255), SqlDateTimeLiteral(kDialect, Now())));
  }
  // Still part of the unit: a missing case number raised there also takes back the row and the
  // counter, and the letter's file goes with them.
  Links();
}

void TTekstProduktie::Links() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Checking links to tables"));
  const QString sjabloon = QFileInfo(BronDocument()).completeBaseName();
  // Two forms of the target are kept because the tables differ: permit and appendix store the bare
  // file name, the Bibob, enforcement and exemption rows the full path.
  const QString doelNaam = SqlEscape(QFileInfo(DoelDocument()).fileName());
  const QString doelPad = SqlEscape(DoelDocument());
  auto matches = [&](const QString& name) { return sjabloon.compare(name, Qt::CaseInsensitive) == 0; };
  // Gives the key of the last row, so the ORDER BY of the query decides which one is meant: sorted
  // by date and then by key, it is the latest, and the highest key among equal dates. No rows
  // gives -1, on which the callers skip the update.
  auto lastId = [](const QString& sql, const char* field) {
    TDataSetPtr ds = ZavDatabase->OpenQuery(sql);
    if (ds->IsEmpty()) return -1;
    ds->Last();
    return FieldIntDef(*ds, QString::fromLatin1(field), -1);
  };
  // Walks the link entries from the first sibling on; without link data the loop does not run. The
  // kind is tested by containment and the first matching branch wins.
  for (TXmlNode node = LinkDoc(); !node.isNull(); node = node.nextSibling()) {
    if (node.nodeType() != ntElement) continue;
    GlobalLog->AddLog(ltDebug, QStringLiteral("Checking vergunning linked"));
    TXmlNode doc = Child(node, QStringLiteral("tdocument"));
    if (doc.isNull()) doc = Child(node, QStringLiteral("tdocumenten"));
    if (doc.isNull() || Child(doc, QStringLiteral("islinked")).isNull()) continue;
    const QString kind = ChildText(doc, QStringLiteral("islinked"));
    const QString name = ChildText(doc, QStringLiteral("documentname"));
    if (kind.contains(QStringLiteral("vergunning"))) {
      GlobalLog->AddLog(ltDebug, QStringLiteral("Verwijzing Naar Vergunning maken"));
      GlobalLog->AddLog(ltDebug, QStringLiteral("documentnaam:") + name);
      // Tested before the name is compared, so a permit entry meant for another template also
      // requires a case number. The exemption branch keeps the same order.
      if (FZaakNr <= 0) throw Exception(QStringLiteral("VerwijzingNaarVergunning: geen zaaknummer gevonden!"));
      if (!matches(name)) continue;
      const int id = lastId(Fmt(QStringLiteral("SELECT VERGUNNINGID FROM VERGUNNING WHERE ZAAKNR = %d ORDER BY "
                                               "VERLENINGDATUM, VERGUNNINGID"),
                                FZaakNr),
                            "VERGUNNINGID");
      if (id != -1)
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("UPDATE VERGUNNING SET PAD='%s' WHERE VERGUNNINGID=%d"), doelNaam, id));
    } else if (kind.contains(QStringLiteral("aanhangsel"))) {
      GlobalLog->AddLog(ltDebug, QStringLiteral("Verwijzing Naar Aanhangsel maken"));
      GlobalLog->AddLog(ltDebug, QStringLiteral("documentnaam:") + name);
      int id = -1;
      const QString nr = ChildText(doc, QStringLiteral("aanhangselnr"));
      // An integer here is the appendix key itself and needs no case number. A lone minus sign is
      // excluded because toInt would turn it into 0; other texts lead to a lookup by case.
      if (IsIntegerText(nr) && nr != QStringLiteral("-")) {
        id = nr.toInt();
      } else {
        if (FZaakNr <= 0) throw Exception(QStringLiteral("VerwijzingNaarAanhangsel: geen zaaknr gevonden!"));
        id = lastId(Fmt(QStringLiteral("SELECT AanhangselId FROM Aanhangsel WHERE ZAAKNR = %d"), FZaakNr), "AANHANGSELID");
      }
      if (!matches(name) || id == -1) continue;
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE Aanhangsel SET PAD='%s' WHERE AanhangselId=%d"), doelNaam, id));
    } else if (kind.contains(QStringLiteral("bibob"))) {
      GlobalLog->AddLog(ltDebug, QStringLiteral("Verwijzing Naar BIBOB maken"));
      // Found by company, not by case, and without comparing the document name: the entry alone is
      // enough to link the company's latest check.
      const int id = lastId(Fmt(QStringLiteral("SELECT * FROM BIBOB WHERE BEDRIJFNR = %d ORDER BY DATUM"), BedrijfID()),
                            "BIBOBID");
      if (id != -1)
        ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE BIBOB SET DOCUMENT='%s' WHERE BIBOBID=%d"), doelPad, id));
    } else if (kind.contains(QStringLiteral("handhaving"))) {
      GlobalLog->AddLog(ltDebug, QStringLiteral("Verwijzing Naar Handhaving maken"));
      // The name in this entry may carry an extension, which is stripped first because the
      // template name is compared without one.
      if (!matches(QFileInfo(name).completeBaseName())) continue;
      // A missing or unreadable id becomes -1, while a row without a definition is read as -2
      // below, so the two can never match each other.
      const int def = StrToIntOrMinusOne(ChildText(doc, QStringLiteral("id")));
      TDataSetPtr ds = ZavDatabase->OpenQuery(
          Fmt(QStringLiteral("SELECT * FROM HANDHAVING WHERE BEDRIJFNR = %d ORDER BY DATUM, HANDHAVINGID"), BedrijfID()));
      QList<QPair<int, int>> rows;  // definition, id
      for (; !ds->Eof(); ds->Next())
        rows.append({FieldIntDef(*ds, QStringLiteral("HANDHDEF"), -2), FieldIntDef(*ds, QStringLiteral("HANDHAVINGID"), -1)});
      int id = -1;
      // Searched from the back for the latest row with this definition. With rows (3, 10), (5,
      // 11), (3, 12) and definition 3 the result is 12.
      for (auto it = rows.crbegin(); it != rows.crend() && id == -1; ++it)
        if (it->first == def) id = it->second;
      if (id != -1)
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("UPDATE HANDHAVING SET DOCUMENT='%s' WHERE HANDHAVINGID=%d"), doelPad, id));
    } else if (kind.contains(QStringLiteral("ontheffing"))) {
      GlobalLog->AddLog(ltDebug, QStringLiteral("Verwijzing Naar Ontheffing maken"));
      GlobalLog->AddLog(ltDebug, QStringLiteral("documentnaam:") + name);
      if (FZaakNr <= 0) throw Exception(QStringLiteral("VerwijzingNaarOntheffing: een zaaknummer is verplicht!"));
      if (!matches(name)) continue;
      const int id = lastId(Fmt(QStringLiteral("SELECT ONTHEFFINGID FROM ONTHEFFING WHERE ZAAKNR = %d ORDER BY "
                                               "DATUMVERLENING, ONTHEFFINGID"),
                                FZaakNr),
                            "ONTHEFFINGID");
      if (id != -1)
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("UPDATE ONTHEFFING SET PAD='%s' WHERE ONTHEFFINGID=%d"), doelPad, id));
    }
  }
}

// --- the form --------------------------------------------------------------------------------

TfrmTekstProduktie::TfrmTekstProduktie(QWidget* parent) : TfrmPapaTekstProd(parent) {
  setWindowTitle(QStringLiteral("Tekstproduktie"));
  // Connects the run's progress hooks to this window; WordRoute closes it through them.
  TTekstProduktie::Voortgang = MaakVoortgang();
  OnCaption = [this](const QString& caption) { setWindowTitle(caption); };
  // Letters made through this form are registered unless a caller switches saving off.
  SetDoSave(true);
}

TfrmTekstProduktie::~TfrmTekstProduktie() = default;

int TfrmTekstProduktie::VraagGebruiker() {
  TfrmSelecteerGebruiker dialog(this);
  // The result of exec is not used; the dialog's GebruikerID carries the answer, also when it was
  // closed without a choice.
  dialog.exec();
  return dialog.GebruikerID();
}

int TfrmTekstProduktie::VraagDocumentnummer() {
  TfrmVraagDocumentnummer dialog(this);
  return dialog.exec() == QDialog::Accepted ? dialog.Documentnummer() : 0;
}
