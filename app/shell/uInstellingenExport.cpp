// The settings screen's settings file (export and import of an area) and
// its copies to the other areas.
#include <QSaveFile>
#include <QStackedWidget>

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "fmBescheidenLijst.h"
#include "fmLeges.h"
#include "fmSturenDocumenten.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvxmllib.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uInstellingen.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

namespace {

// The settings that stay as they are in the target area.
const QStringList kNietImporteren = {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("104"),
                                     QStringLiteral("105"), QStringLiteral("306")};

// Lines of one record.
class TExportWriter {
 public:
  // The writer keeps a reference to the caller's list and appends straight to it, so its lines
  // fall in order between the section and record tags the caller appends itself. The list has to
  // outlive the writer.
  explicit TExportWriter(QStringList& lines) : FLines(lines) {}
  // Takes 0 as the default for the field, because the import insists on a whole number in each
  // numeric element and would stop at an empty one.
  void Int(const QString& name, const TDataSet& q, const QString& field) {
    FLines.append(Fmt(QStringLiteral("    <%s>%d</%s>"), name, FieldIntDef(q, field, 0), name));
  }
  // For a number that has to be worked out first, such as the date of a fee, rather than taken
  // from an integer column as it stands.
  void IntValue(const QString& name, int value) {
    FLines.append(Fmt(QStringLiteral("    <%s>%d</%s>"), name, value, name));
  }
  // The value is escaped because users can type "<" or "&" in these texts and the file must stay
  // well-formed. The element name is not escaped, so it has to be a valid XML name.
  void Text(const QString& name, const QString& value) {
    FLines.append(Fmt(QStringLiteral("    <%s>%s</%s>"), name, XmlEscape(value), name));
  }

 private:
  QStringList& FLines;
};

// Reads the records of one section; every field must be there, numbers
// whole.
class TImportRecord {
 public:
  // The number is the place of the record within its section, counted from 1. Together with the
  // section name it serves to point the user to the record that stopped the import.
  TImportRecord(const QString& sectie, int nummer, const TXmlNode& record)
      : FSectie(sectie), FNummer(nummer), FRecord(record) {}
  // Looks at the direct children of the record and returns the first element with exactly this
  // name, upper and lower case being distinct. A missing field ends in Fail, which does not
  // return, so the loop needs no return value after it.
  TXmlNode Field(const QString& name) const {
    for (TXmlNode child = FRecord.firstChild(); child; child = child.nextSibling())
      if (child.nodeType() == ntElement && child.nodeName() == name) return child;
    Fail(name);
  }
  QString Text(const QString& name) const { return XmlNodeText(Field(name)); }
  int Int(const QString& name) const { return Number(name, Text(name)); }
  // Takes the text separately so that a caller can look at it before it is converted, as the
  // settings import does. Blanks around the number are dropped: " 12 " gives 12, while "", "12.5"
  // and a number too large for an int all stop the import.
  int Number(const QString& name, const QString& text) const {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) Fail(name);
    return value;
  }
  // Serves both a missing field and one that is not a number, hence the double wording of the
  // message. The exception leaves through ForEachRecord to ImportDocument, whose savepoint then
  // undoes the earlier records.
  [[noreturn]] void Fail(const QString& name) const {
    throw Exception(Fmt(QStringLiteral("Importbestand: sectie '%s', record %d: veld '%s' ontbreekt of is geen geheel "
                                       "getal."),
                        FSectie, FNummer, name));
  }

 private:
  QString FSectie;
  int FNummer;
  TXmlNode FRecord;
};

// Runs Read on every element record of the section.
void ForEachRecord(const TXmlDocument& doc, const QString& sectie,
                   const std::function<void(const TImportRecord&, const TXmlNode&)>& Read) {
  // The section is found by its element name at any depth, so the order of the sections in the
  // file does not matter. The names passed in must match the tags ExportLines writes.
  const TXmlNode section = doc.selectSingleNode(QStringLiteral("//") + sectie);
  int nummer = 0;
  for (TXmlNode record = section.firstChild(); record; record = record.nextSibling()) {
    // The document is loaded with its white space kept, so the line breaks and indents between
    // records turn up as text nodes. They are skipped before counting; otherwise the record
    // numbers in the error messages would be wrong.
    if (record.nodeType() != ntElement) continue;
    ++nummer;
    Read(TImportRecord(sectie, nummer, record), record);
  }
}

// Makes a text fit to stand inside an SQL string. The quotes around it are not added here: each
// statement has them in its own format, as '%s'.
QString Literal(const QString& text, int max = 0) { return SqlEscape(text, max); }

}  // namespace

// --- export ----------------------------------------------------------------------

QStringList TfrmInstellingen::ExportLines() {
  // Reads the stored rows, not the tree, so an edit that has not yet been written to the database
  // is not in the result. Each section has its own block, which releases its query before the next
  // section starts. The file carries no area number, so settings exported from area 3 can be
  // imported into area 1.
  TZavDatabase& db = *ZavDatabase;
  const int gebied = FHuidigGebied;
  QStringList lines;
  TExportWriter w(lines);
  lines.append(QStringLiteral("<settings>"));

  lines.append(QStringLiteral("<instellingen>"));
  {
    TDataSetPtr q = db.OpenQueryFmt(QStringLiteral("select * from gebiedinst where gebiednr = %d order by instellingnr"), {gebied});
    for (; !q->Eof(); q->Next()) {
      lines.append(QStringLiteral("  <instelling>"));
      w.Int(QStringLiteral("instellingid"), *q, QStringLiteral("INSTELLINGNR"));
      w.Text(QStringLiteral("waarde"), FieldText(*q, QStringLiteral("WAARDE")));
      lines.append(QStringLiteral("  </instelling>"));
    }
  }
  lines.append(QStringLiteral("</instellingen>"));

  lines.append(QStringLiteral("<legesses>"));
  {
    TDataSetPtr q = db.OpenQueryFmt(QStringLiteral("select * from legesw where gebiednr = %d order by vanaf"), {gebied});
    for (; !q->Eof(); q->Next()) {
      lines.append(QStringLiteral("  <leges>"));
      w.Int(QStringLiteral("produkttypenr"), *q, QStringLiteral("PRODUKTTYPENR"));
      w.Int(QStringLiteral("apvmodulenr"), *q, QStringLiteral("APVMODULENR"));
      w.Int(QStringLiteral("soortleges"), *q, QStringLiteral("SOORTLEGES"));
      // The date goes out as a whole day number with the time of day cut off: 45000.75 becomes
      // 45000. ImportLeges reads it as an integer and turns it back into a date literal.
      w.IntValue(QStringLiteral("vanaf"), int(std::trunc(FieldDateTime(*q, QStringLiteral("VANAF")))));
      w.Text(QStringLiteral("waarde"), FieldText(*q, QStringLiteral("WAARDE")));
      lines.append(QStringLiteral("  </leges>"));
    }
  }
  lines.append(QStringLiteral("</legesses>"));

  lines.append(QStringLiteral("<bescheiden>"));
  {
    struct TBescheid {
      int ID;
      QString Naam, Toelichting;
    };
    // The kinds of document are first read into memory, so that their query is closed before the
    // loop below opens a query for each of them.
    QList<TBescheid> bescheiden;
    {
      // There is no area in this query: the kinds are shared by all areas, and just their links to
      // product types differ. A kind that is not required anywhere in this area is still exported,
      // with an empty "hoortbij" element.
      TDataSetPtr q = db.OpenQuery(QStringLiteral("select * from instbeschdn"));
      for (; !q->Eof(); q->Next())
        bescheiden.append({FieldIntDef(*q, QStringLiteral("INSTBESCHDNID"), 0), FieldText(*q, QStringLiteral("BESCHRIJVING")),
                           FieldText(*q, QStringLiteral("TOELICHTING"))});
    }
    for (const TBescheid& b : bescheiden) {
      lines.append(QStringLiteral("  <bescheid>"));
      w.Text(QStringLiteral("bescheidnaam"), b.Naam);
      w.Text(QStringLiteral("toelichting"), b.Toelichting);
      lines.append(QStringLiteral("    <hoortbij>"));
      // Lists the product types for which this area requires the document. Types with VEREIST = 0
      // are left out of the file; the import gives a type that is not listed a 0 again.
      TDataSetPtr q = db.OpenQueryFmt(
          QStringLiteral("select * from BESCHBEDRIJFTYPE where INSTBESCHDNNR = %d AND VEREIST = 1 AND GEBIEDNR = %d"),
          {b.ID, gebied});
      for (; !q->Eof(); q->Next())
        lines.append(Fmt(QStringLiteral("      <%s>%d</%s>"), QStringLiteral("produkttypenr"),
                         FieldIntDef(*q, QStringLiteral("INSTBEDRIJFTYPENR"), 0), QStringLiteral("produkttypenr")));
      lines.append(QStringLiteral("    </hoortbij>"));
      lines.append(QStringLiteral("  </bescheid>"));
    }
  }
  lines.append(QStringLiteral("</bescheiden>"));

  lines.append(QStringLiteral("<senddocs>"));
  {
    TDataSetPtr q = db.OpenQueryFmt(QStringLiteral("select * from senddoc where gebiednr = %d"), {gebied});
    for (; !q->Eof(); q->Next()) {
      lines.append(QStringLiteral("  <senddoc>"));
      w.Int(QStringLiteral("produkttypenr"), *q, QStringLiteral("PRODUKTTYPENR"));
      w.Int(QStringLiteral("sendtype"), *q, QStringLiteral("SENDTYPE"));
      w.Text(QStringLiteral("afdeling"), FieldText(*q, QStringLiteral("AFDELING")));
      w.Text(QStringLiteral("documentnaam"), FieldText(*q, QStringLiteral("DOCUMENTNAAM")));
      lines.append(QStringLiteral("  </senddoc>"));
    }
  }
  lines.append(QStringLiteral("</senddocs>"));

  lines.append(QStringLiteral("<voorwaarden>"));
  {
    // Read in the order of VOLGNUMMER, which is also written to each record, so the import can
    // restore the sequence from the number itself.
    TDataSetPtr q = db.OpenQueryFmt(QStringLiteral("select * from voorwaarde where gebiednr = %d order by volgnummer"), {gebied});
    for (; !q->Eof(); q->Next()) {
      lines.append(QStringLiteral("  <voorwaarde>"));
      w.Int(QStringLiteral("produkttypenr"), *q, QStringLiteral("PRODUKTTYPENR"));
      w.Text(QStringLiteral("voorwaarde"), FieldText(*q, QStringLiteral("VOORWAARDE")));
      w.Int(QStringLiteral("optie"), *q, QStringLiteral("OPTIE"));
      w.Int(QStringLiteral("terras"), *q, QStringLiteral("TERRAS"));
      w.Text(QStringLiteral("inhoud"), FieldText(*q, QStringLiteral("INHOUD")));
      w.Int(QStringLiteral("volgnummer"), *q, QStringLiteral("VOLGNUMMER"));
      lines.append(QStringLiteral("  </voorwaarde>"));
    }
  }
  lines.append(QStringLiteral("</voorwaarden>"));
  lines.append(QStringLiteral("</settings>"));
  return lines;
}

// Nothing is read or written until the user has chosen a file; an empty name means the prompt was
// cancelled.
void TfrmInstellingen::mnuExportClick() {
  const QString naam = modDataParent->GetGebiedsNaam(FHuidigGebied);
  const QString file = PromptSaveFileName(Fmt(QStringLiteral("Instellingen gebied %s"), naam),
                                          Fmt(QStringLiteral("settings %s.xml"), naam), QStringLiteral(".xml"));
  if (file.isEmpty()) return;
  THourglass hourglass;
  const QStringList lines = ExportLines();
  // Starts with the UTF-8 byte order mark, as the file has no XML declaration to name its
  // encoding. Each line then gets a CR LF of its own, which ExportLines leaves out.
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  // QSaveFile writes to a temporary file and replaces the target at commit(). When a step fails
  // and the exception is thrown, the temporary file is dropped and an earlier export of the same
  // name stays as it was.
  QSaveFile out(file);
  // The flush is checked here: commit() would put a file whose buffered
  // bytes failed to reach the disk in place and report it saved.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush() || !out.commit())
    throw Exception(Fmt(QStringLiteral("Kan het bestand %s niet schrijven: %s"), file, out.errorString()));
  ShowInformation(
      Fmt(QStringLiteral("XML bestand met sommige (zie handleiding) instellingen van gebied %s opgeslagen."), naam));
}

// --- import ----------------------------------------------------------------------

void TfrmInstellingen::mnuImportClick() {
  // The steps run from harmless to final: question, file, rights, parse, import, commit and
  // reload. Stopping at the question or the file prompt leaves the database untouched.
  const QString naam = modDataParent->GetGebiedsNaam(FHuidigGebied);
  if (MessageDlg(Fmt(QStringLiteral("Weet u zeker dat u de instellingen van gebied %s wilt overschrijven?"), naam),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  const QString file = PromptOpenFileName(Fmt(QStringLiteral("Instellingen voor gebied %s"), naam), QStringLiteral(".xml"));
  if (file.isEmpty()) return;
  // The import overwrites and commits: only for a user who is an
  // administrator as stored now, after the question and the file.
  ControleerBeheerderOfOngedaan();
  {
    THourglass hourglass;
    TXmlDocument doc = TXmlDocument::create();
    // Must be set before load(), as white space is kept or dropped while parsing. It keeps values
    // that consist of blanks; the price is the extra text nodes that ForEachRecord skips.
    doc.setPreserveWhiteSpace(true);
    // A file that cannot be parsed stops here, before the first statement of the import. The place
    // of the error goes to the debug log and the user sees just the reason.
    if (!doc.load(file)) {
      const TXmlParseError error = doc.parseError();
      GlobalLog->AddLog(ltDebug, QStringLiteral("Fout in importbestand:"));
      GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("  %s"), error.reason));
      GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("  Text: %s"), error.srcText));
      GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("  Line: %d"), error.line));
      GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("  Pos : %d"), error.linepos));
      throw Exception(error.reason);
    }
    // An exception from here skips the commit and the reloading below, so a failed import leaves
    // the open transaction as it was before the import began.
    ImportDocument(doc);
  }
  ShowInformation(Fmt(QStringLiteral("Instellingen uit bestand %s in gebied %s geladen."), file, naam));
  ZavDatabase->CommitRetaining();
  // The commit kept the screen's own statements too; what follows is new.
  if (FEigenWerk) {
    // The guard is told of the commit before BeginEigenWerk starts a new span. From then on,
    // undoing the screen's own work reaches back to this point and no longer touches the import.
    FEigenWerk->Committed();
    BeginEigenWerk();
  }
  // Discards the condition frames without writing them, and has to come before the area is loaded
  // again: loading the conditions first writes the frames on show, which would put the old texts
  // back over the imported ones.
  ClearVoorwaardeFrames();
  ZavDatabase->Refresh();
  // These three pages are closed and set up again so that they let go of what they read before the
  // import. The tree and the remaining pages follow with SetHuidigGebied.
  sfmLeges1->Finalize();
  sfmLeges1->Initialize();
  sfmBescheidenLijst1->Finalize();
  sfmBescheidenLijst1->Initialize();
  sfmSturenDocumenten1->Finalize();
  sfmSturenDocumenten1->Initialize();
  // Sets the area that is already current, for the sake of the reload that comes with it.
  SetHuidigGebied(FHuidigGebied);
}

void TfrmInstellingen::ImportDocument(const TXmlDocument& Doc) {
  // A record that stops the import takes the records before it along.
  TSavepointGuard guard(*ZavDatabase);
  // Each step looks up its own section and writes to the current area. None of them commits; that
  // is left to the caller.
  ImportInstellingen(Doc);
  ImportLeges(Doc);
  ImportBescheiden(Doc);
  ImportSendDocs(Doc);
  ImportVoorwaarden(Doc);
  // Reached when all five sections went through. If an exception passes this line by, the guard
  // goes out of scope unreleased and rolls back to its savepoint, which also brings back the rows
  // the sections deleted first.
  guard.Release();
}

void TfrmInstellingen::ImportInstellingen(const TXmlDocument& Doc) {
  TZavDatabase& db = *ZavDatabase;
  ForEachRecord(Doc, QStringLiteral("instellingen"), [&](const TImportRecord& r, const TXmlNode&) {
    // The id is compared as text with the list of excluded settings before anything else is read.
    // A record with id 306, for instance, is passed over without its value being looked at.
    const QString idText = r.Text(QStringLiteral("instellingid"));
    if (kNietImporteren.contains(idText)) return;
    const int id = r.Number(QStringLiteral("instellingid"), idText);
    const QString waarde = Literal(r.Text(QStringLiteral("waarde")));
    // Updates and does not insert: an id for which this area has no row changes nothing here, and
    // a setting that is not in the file keeps its value.
    db.ExecuteSQLStatement(Fmt(QStringLiteral("update gebiedinst set waarde = '%s' where instellingnr = %d and gebiednr = %d"),
                               waarde, id, FHuidigGebied));
    // Area 1's values are the defaults new areas start from.
    if (FHuidigGebied == 1)
      db.ExecuteSQLStatement(Fmt(QStringLiteral("update instelling set waarde = '%s' where instellingid = %d"), waarde, id));
  });
}

void TfrmInstellingen::ImportLeges(const TXmlDocument& Doc) {
  TZavDatabase& db = *ZavDatabase;
  // The fees of the area are replaced, not merged: a fee that is not in the file is gone
  // afterwards. The delete falls under the savepoint of ImportDocument, so a bad record further on
  // restores the rows.
  db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from legesw where gebiednr = %d"), FHuidigGebied));
  ForEachRecord(Doc, QStringLiteral("legesses"), [&](const TImportRecord& r, const TXmlNode&) {
    // The new id and the date are SQL expressions built by helpers, so they go in without quotes.
    // The area is the current one, whatever area the file came from.
    db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO LEGESW (LEGESWID, PRODUKTTYPENR, APVMODULENR, SOORTLEGES, VANAF, "
                                              "GEBIEDNR, WAARDE) VALUES (%s,%d,%d,%d,%s,%d,%d)"),
                               SqlNextIdExpr(QStringLiteral("GEN_LEGESWID"), 1, dtInterbase),
                               r.Int(QStringLiteral("produkttypenr")), r.Int(QStringLiteral("apvmodulenr")),
                               r.Int(QStringLiteral("soortleges")),
                               SqlDateTimeLiteral(dtInterbase, r.Int(QStringLiteral("vanaf"))), FHuidigGebied,
                               r.Int(QStringLiteral("waarde"))));
  });
}

void TfrmInstellingen::ImportBescheiden(const TXmlDocument& Doc) {
  TZavDatabase& db = *ZavDatabase;
  TIntegerList bedrijfTypen;
  // The company types of this database are read once, before the records, because each document
  // below gets a link row for every one of them.
  db.GetIntegerList(QStringLiteral("select instbedrijftypeid from instbedrijftype"), bedrijfTypen, false, true, -1);
  ForEachRecord(Doc, QStringLiteral("bescheiden"), [&](const TImportRecord& r, const TXmlNode& record) {
    const QString naam = r.Text(QStringLiteral("bescheidnaam"));
    const QString toelichting = Literal(r.Text(QStringLiteral("toelichting")));
    // Stays -1 as long as no stored kind has been found to reuse; the test below depends on real
    // ids being 0 or higher.
    int kind = -1;
    {
      // The file holds no ids for the kinds, so they are matched by name, ignoring case. One match
      // is reused; with no match, or with two kinds of the same name, a new kind is added.
      TDataSetPtr q = db.OpenQuery(
          Fmt(QStringLiteral("select * from instbeschdn where LOWER(beschrijving) = '%s'"), Literal(naam.toLower())));
      if (q->RecordCount() == 1) kind = FieldIntDef(*q, QStringLiteral("INSTBESCHDNID"), -1);
    }
    if (kind >= 0) {
      // The explanation belongs to the shared kind, so this changes it for the other areas too.
      // The name keeps the spelling it has in the database.
      db.ExecuteSQLStatement(
          Fmt(QStringLiteral("update instbeschdn set toelichting = '%s' where instbeschdnid = %d"), toelichting, kind));
    } else {
      // The id is fetched beforehand instead of inside the insert, because the link rows below
      // need it as well.
      kind = db.GetAnyID(QStringLiteral("gen_instbeschdnid"));
      db.ExecuteSQLStatement(Fmt(QStringLiteral("insert into instbeschdn (instbeschdnid, beschrijving, toelichting) values "
                                                "(%d, '%s', '%s')"),
                                 kind, Literal(naam), toelichting));
    }
    QList<int> typen;
    // The element must be present even when the document is required nowhere; the export writes it
    // empty in that case. Children with another name than "produkttypenr" are ignored.
    const TXmlNode hoortbij = r.Field(QStringLiteral("hoortbij"));
    for (TXmlNode t = hoortbij.firstChild(); t; t = t.nextSibling())
      if (t.nodeType() == ntElement && t.nodeName() == QLatin1String("produkttypenr"))
        typen.append(r.Number(QStringLiteral("produkttypenr"), XmlNodeText(t)));
    Q_UNUSED(record);
    // Clears the links of this one kind in this area, so the inserts below cannot double them.
    // Kinds that are not in the file keep their links.
    db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from BESCHBEDRIJFTYPE where INSTBESCHDNNR = %d and gebiednr = %d"),
                               kind, FHuidigGebied));
    // Writes a row for each known type, required or not. With types 1, 2 and 3 in the database and
    // 2 and 9 in the file, the rows get 0, 1 and 0; type 9 does not exist here and is dropped.
    for (int type : bedrijfTypen)
      db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO BESCHBEDRIJFTYPE( INSTBEDRIJFTYPENR, INSTBESCHDNNR, VEREIST, "
                                                "GEBIEDNR) VALUES (%d, %d, %d, %d)"),
                                 type, kind, typen.contains(type) ? 1 : 0, FHuidigGebied));
  });
}

void TfrmInstellingen::ImportSendDocs(const TXmlDocument& Doc) {
  TZavDatabase& db = *ZavDatabase;
  // Replaces the sent documents of the area for all product types and send types at once, unlike
  // the copy to other areas, which handles one combination.
  db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from senddoc where gebiednr = %d"), FHuidigGebied));
  ForEachRecord(Doc, QStringLiteral("senddocs"), [&](const TImportRecord& r, const TXmlNode&) {
    db.ExecuteSQLStatement(Fmt(QStringLiteral("insert into senddoc(senddocid, produkttypenr, sendtype, afdeling, "
                                              "documentnaam, GEBIEDNR) values (%s, %d, %d, '%s', '%s', %d)"),
                               SqlNextIdExpr(QStringLiteral("GEN_SENDDOCID"), 1, dtInterbase),
                               r.Int(QStringLiteral("produkttypenr")), r.Int(QStringLiteral("sendtype")),
                               Literal(r.Text(QStringLiteral("afdeling"))), Literal(r.Text(QStringLiteral("documentnaam"))),
                               FHuidigGebied));
  });
}

void TfrmInstellingen::ImportVoorwaarden(const TXmlDocument& Doc) {
  TZavDatabase& db = *ZavDatabase;
  db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from voorwaarde where gebiednr = %d"), FHuidigGebied));
  ForEachRecord(Doc, QStringLiteral("voorwaarden"), [&](const TImportRecord& r, const TXmlNode&) {
    // All fields are read before the id is drawn and the row inserted, so an incomplete record
    // stops the import before it has written anything of its own.
    const int produktType = r.Int(QStringLiteral("produkttypenr"));
    const QString voorwaarde = Literal(r.Text(QStringLiteral("voorwaarde")), 255);
    const int optie = r.Int(QStringLiteral("optie"));
    const int terras = r.Int(QStringLiteral("terras"));
    // Not escaped, unlike the title above: the text reaches the database as the parameter :inhoud,
    // and escaping would store the extra characters.
    const QString inhoud = r.Text(QStringLiteral("inhoud"));
    const int volgnummer = r.Int(QStringLiteral("volgnummer"));
    // Drawn up front because the row is written in two steps: the insert without INHOUD, then the
    // blob update, which finds the row by this id.
    const int id = db.GetAnyID(QStringLiteral("GEN_VOORWAARDEID"));
    db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO VOORWAARDE (VOORWAARDEID, PRODUKTTYPENR, VOORWAARDE, OPTIE, "
                                              "TERRAS, VOLGNUMMER, GEBIEDNR) VALUES (%d, %d, '%s', %d, %d, %d, %d)"),
                               id, produktType, voorwaarde, optie, terras, volgnummer, FHuidigGebied));
    db.UpdateBlob(Fmt(QStringLiteral("UPDATE VOORWAARDE SET INHOUD = :inhoud WHERE VOORWAARDEID=%d"), id),
                  QStringLiteral("inhoud"), inhoud);
  });
}

// --- copies to the other areas ----------------------------------------------------------

QList<int> TfrmInstellingen::AndereGebieden() {
  // With a single area the result is empty, and the insert loops of the page copies do nothing.
  TIntegerList gebieden;
  modDataParent->GetGebieden(gebieden);
  QList<int> andere;
  for (int gebied : gebieden)
    if (gebied != FHuidigGebied) andere.append(gebied);
  return andere;
}

bool TfrmInstellingen::KopieerInstellingEnabled() const {
  // Off just when the settings page shows a node without a stored setting, such as a page node
  // with id -5. A setting with id 12, no node at all, or another page on show leaves it on.
  return !(SettingPageShowing() && FEditNode && FEditNode->ID <= 0);
}

void TfrmInstellingen::mnuKopieerInstellingClick() {
  TZavDatabase& db = *ZavDatabase;
  // Pending edits are written first, since the group and page copies read their source rows from
  // the database and would otherwise spread the old values. This happens before the question, so
  // answering No does not take the edits back.
  if (FUnsavedChanges) SaveAll();
  auto ask = [](const QString& vraag, TMsgDlgType type) {
    return MessageDlg(vraag, type, MsgButtons({mbYes, mbNo})) == mrYes;
  };
  if (SettingPageShowing() && FEditNode) {
    TInstellingNode* node = FEditNode;
    // Everything but a "hoofd" group is copied as a single value, a "leeghoofd" group included.
    // The test on ID keeps page nodes out, as their ids are negative.
    if (node->TypeWaarde != QLatin1String("hoofd")) {
      if (node->ID > 0 &&
          ask(QStringLiteral("Weet u zeker dat u deze waarde naar alle andere gebieden wilt kopiëren?"), mtConfirmation)) {
        const QString waarde = Literal(node->Waarde);
        // There is no condition on the area: the current area gets the value again along with the
        // others, which changes nothing there.
        db.ExecuteSQLStatement(
            Fmt(QStringLiteral("update gebiedinst set waarde = '%s' where instellingnr = %d"), waarde, node->ID));
        // Area 1's value is also the default.
        db.ExecuteSQLStatement(
            Fmt(QStringLiteral("update instelling set waarde = '%s' where instellingid = %d"), waarde, node->ID));
      }
    } else if (ask(QStringLiteral("Weet u zeker dat u alle instellingen in deze groep naar alle andere gebieden wilt "
                                  "kopiëren?"),
                   mtConfirmation)) {
      KopieerGroepNaarGebieden(node->ID);
    }
  } else {
    // Four pages can be copied. On the others the switch falls through to the default and no
    // question is asked.
    switch (pgcMain->currentIndex()) {
      case tabLeges:
        if (ask(QStringLiteral("Weet u zeker dat u alle legeswaarden van dit gebied naar alle andere gebieden wilt "
                               "kopiëren?"),
                mtInformation))
          KopieerLegesNaarGebieden();
        break;
      case tabBescheiden:
        if (ask(QStringLiteral("Weet u zeker dat u alle bescheiden van dit gebied naar alle andere gebieden wilt kopiëren?"),
                mtInformation))
          KopieerBescheidenNaarGebieden();
        break;
      case tabSturenDocumenten:
        if (ask(QStringLiteral("Weet u zeker dat u deze waarden van dit gebied naar alle andere gebieden wilt kopiëren?"),
                mtInformation))
          KopieerSturenDocumentenNaarGebieden();
        break;
      case tabVoorwaarden:
        if (ask(QStringLiteral("Weet u zeker dat u deze waarden van dit gebied naar alle andere gebieden wilt kopiëren?"),
                mtInformation))
          KopieerVoorwaardenNaarGebieden();
        break;
      default:
        break;
    }
  }
  tvInstellingenChange();
  // The copies are in the open transaction but not committed, so the screen has to treat them as
  // unsaved work.
  FUnsavedChanges = true;
}

void TfrmInstellingen::KopieerGroepNaarGebieden(int GroepID) {
  TZavDatabase& db = *ZavDatabase;
  TIntegerList instellingen;
  modDataParent->GetSubinstellingen(GroepID, instellingen, true, false);
  // Each value is read from the current area and then written to all areas and to the default, so
  // a group of two settings takes two reads and four updates.
  for (int id : instellingen) {
    const QString waarde = Literal(db.GetText(
        Fmt(QStringLiteral("select waarde from gebiedinst where instellingnr = %d and gebiednr = %d"), id, FHuidigGebied)));
    db.ExecuteSQLStatement(Fmt(QStringLiteral("update gebiedinst set waarde = '%s' where instellingnr = %d"), waarde, id));
    db.ExecuteSQLStatement(Fmt(QStringLiteral("update instelling set waarde = '%s' where instellingid = %d"), waarde, id));
  }
}

// The page copies insert each area's rows with one statement: thousands of
// fee rows reach nine areas in nine statements.
void TfrmInstellingen::KopieerLegesNaarGebieden() {
  TZavDatabase& db = *ZavDatabase;
  // The other areas are emptied first, so their old fees do not remain beside the copies. The
  // current area is left out of the delete because it is the source of the inserts.
  db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from legesw where gebiednr <> %d"), FHuidigGebied));
  // The id expression stands inside the select, so each copied row draws its own id. The select
  // reads the current area and the insert writes another one, so a statement does not pick up its
  // own new rows.
  for (int gebied : AndereGebieden())
    db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO LEGESW (LEGESWID, PRODUKTTYPENR, APVMODULENR, SOORTLEGES, VANAF, "
                                              "GEBIEDNR, WAARDE) SELECT %s, PRODUKTTYPENR, APVMODULENR, SOORTLEGES, VANAF, "
                                              "%d, WAARDE FROM LEGESW WHERE GEBIEDNR = %d"),
                               SqlNextIdExpr(QStringLiteral("GEN_LEGESWID"), 1, dtInterbase), gebied, FHuidigGebied));
}

void TfrmInstellingen::KopieerBescheidenNaarGebieden() {
  TZavDatabase& db = *ZavDatabase;
  // Just the links are replaced. The kinds themselves are shared by all areas and need no copy,
  // and the link rows are inserted without an id of their own.
  db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from beschbedrijftype where gebiednr <> %d"), FHuidigGebied));
  for (int gebied : AndereGebieden())
    db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO BESCHBEDRIJFTYPE( INSTBEDRIJFTYPENR, INSTBESCHDNNR, VEREIST, "
                                              "GEBIEDNR) SELECT INSTBEDRIJFTYPENR, INSTBESCHDNNR, VEREIST, %d FROM "
                                              "BESCHBEDRIJFTYPE WHERE GEBIEDNR = %d"),
                               gebied, FHuidigGebied));
}

void TfrmInstellingen::KopieerSturenDocumentenNaarGebieden() {
  TZavDatabase& db = *ZavDatabase;
  // Limited to the product type and send type of the last page node shown; other combinations in
  // the other areas stay. The insert below has to use the same two conditions, or rows would be
  // lost or doubled.
  db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from senddoc where produkttypenr = %d and sendtype = %d and gebiednr <> %d"),
                             FPageProduktType, FPageSendType, FHuidigGebied));
  for (int gebied : AndereGebieden())
    db.ExecuteSQLStatement(Fmt(QStringLiteral("insert into senddoc(senddocid, produkttypenr, sendtype, afdeling, documentnaam, "
                                              "gebiednr) select %s, produkttypenr, sendtype, afdeling, documentnaam, %d from "
                                              "senddoc where produkttypenr = %d and sendtype = %d and gebiednr = %d"),
                               SqlNextIdExpr(QStringLiteral("GEN_SENDDOCID"), 1, dtInterbase), gebied, FPageProduktType,
                               FPageSendType, FHuidigGebied));
}

void TfrmInstellingen::KopieerVoorwaardenNaarGebieden() {
  TZavDatabase& db = *ZavDatabase;
  // Takes one product type, the one of the last page node shown, so the conditions of other types
  // in the other areas stay.
  db.ExecuteSQLStatement(
      Fmt(QStringLiteral("delete from voorwaarde where produkttypenr = %d and gebiednr <> %d"), FPageProduktType, FHuidigGebied));
  // The text in INHOUD is copied within the database, so the separate blob update of the import is
  // not needed. VOLGNUMMER goes along unchanged, which gives each area the same order.
  for (int gebied : AndereGebieden())
    db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO VOORWAARDE (VOORWAARDEID, PRODUKTTYPENR, VOORWAARDE, OPTIE, TERRAS, "
                                              "VOLGNUMMER, GEBIEDNR, INHOUD) SELECT %s, PRODUKTTYPENR, VOORWAARDE, OPTIE, "
                                              "TERRAS, VOLGNUMMER, %d, INHOUD FROM VOORWAARDE WHERE PRODUKTTYPENR = %d AND "
                                              "GEBIEDNR = %d"),
                               SqlNextIdExpr(QStringLiteral("GEN_VOORWAARDEID"), 1, dtInterbase), gebied, FPageProduktType,
                               FHuidigGebied));
}
