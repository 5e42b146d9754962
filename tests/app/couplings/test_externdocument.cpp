// Registering an external document as a DOCUMENT row of a dossier: the
// numbered and the document-store forms, local copies, and names and texts
// from outside stored safely.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppDbTest.h"
#include "LogCapture.h"
#include "RaisedMessage.h"
#include "qvdblib.h"
#include "uExternDocument.h"
#include "uOpslagNotitie.h"
#include "uZavDatabase.h"

using couplingtest::RaisedMessage;

namespace {

// Sets up a database with one dossier, one process and one case, adds documents to it with
// AddToDb, and reads back the stored row, the process's counter and the files on disk. A test
// takes a document from Extern or Lokaal, changes the fields it is about, and calls AddToDb with
// -1 arguments where the case itself must supply the dossier. Kolom then reads the newest row
// inside the still open transaction, while CommittedInt shows what is already committed. The name
// rules for files are checked at the end without a database.
class ExternDocumentTest : public AppDbTest {
 protected:
  // The order matters: the process needs the ids of the subject and the case, and the zaak row
  // then names the subject and the process. The docs folder is only configured here, not made, so
  // a test can see whether AddToDb creates it.
  void SetUp() override {
    AppDbTest::SetUp();
    // The notes of the copies a test leaves go with its folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(FData.path()));
    Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Noord')"));
    SetSetting(QStringLiteral("doelbestanden"), FDir.filePath(QStringLiteral("docs")), 2);
    SetSetting(QStringLiteral("documentnummer"), QStringLiteral("DHW-"), 2);
    FSubject = AddSubject(QStringLiteral("Cafe"), 2);
    FZaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    FProces = AddProces(FSubject, 1, 0, FZaak);
    // Starting at 4 makes the origin of a number visible: the first document must become DHW-4 and
    // leave the counter at 5.
    Exec(QStringLiteral("update proces set documentvlgnr = 4 where procesid = %1").arg(FProces));
    // The key ZK-0100 is what Extern puts in ZaakIdentificatie, so it links a document to this
    // subject, process and product type 1.
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, externezaaksleutel) values "
                        "(%1, %2, %3, 1, 'ZK-0100')")
             .arg(FZaak)
             .arg(FSubject)
             .arg(FProces));
  }

  // A document of case ZK-0100 that stays external.
  static TExternDocument Extern(const QString& Id, const QString& Naam = QStringLiteral("brief.pdf")) {
    TExternDocument d;
    d.ZaakIdentificatie = QStringLiteral("ZK-0100");
    d.Identificatie = Id;
    d.Bestandsnaam = Naam;
    d.Omschrijving = QStringLiteral("Besluit");
    // The time is not midnight, so a stored date that lost its time part would show.
    d.RegistratieDatum = EncodeDate(2024, 3, 1) + EncodeTime(10, 30, 0, 0);
    return d;
  }

  // The same as a local copy of a new temporary file.
  TExternDocument Lokaal(const QString& Naam, const QByteArray& Inhoud = "inhoud") {
    // The identification is set here too, although a local copy is expected to store no externid.
    TExternDocument d = Extern(QStringLiteral("DOC-L"), Naam);
    d.LokaalOpslaan = true;
    // The counter gives each call in a test its own name: ~DOC-1.tmpf, then ~DOC-2.tmpf. The files
    // lie beside docs, not in it, so they do not disturb checks on that folder.
    d.TempFilePath = FDir.filePath(QStringLiteral("~DOC-%1.tmpf").arg(++FTemp));
    QFile file(d.TempFilePath);
    // An ASSERT cannot be used here, since it returns without a value and this function returns a
    // document. The file is closed and flushed when the function ends, before AddToDb reads it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Inhoud);
    return d;
  }

  // Ends with a slash so that a file name can be appended directly; the folder is named after the
  // subject's id.
  QString Folder() const { return FDir.filePath(QStringLiteral("docs/%1/").arg(FSubject)); }

  // A column of the newest document row.
  static QString Kolom(const QString& Naam) {
    // The text goes into the select as it stands, so it may be an expression as well as a column
    // name. Joining with || gives null as soon as one part is null, hence the coalesce in callers
    // that expect an empty column.
    return Text(QStringLiteral("select %1 from document order by documentid desc rows 1").arg(Naam));
  }

  // The variable belongs to the whole process, so it is cleared before FData's folder disappears
  // with the fixture.
  void TearDown() override {
    qunsetenv("XDG_DATA_HOME");
    AppDbTest::TearDown();
  }

  // Googletest makes a new fixture object for each test, so both folders start empty and are
  // removed with it.
  QTemporaryDir FDir;
  QTemporaryDir FData;
  int FSubject = 0;
  int FZaak = 0;
  int FProces = 0;
  int FTemp = 0;
};

// Besides the count, the samples include texts that cannot be derived from the enumerator's name,
// such as those with an ampersand, an accent, a hyphen or a digit.
TEST_F(ExternDocumentTest, EveryDocumentKindHasItsText) {
  EXPECT_EQ(DocumentTypeCount, 67);
  EXPECT_EQ(DocumentTypeTexts[dtAanbieding], QStringLiteral("aanbieding"));
  EXPECT_EQ(DocumentTypeTexts[dtFysiekDocument], QStringLiteral("fysiek document"));
  EXPECT_EQ(DocumentTypeTexts[dtSchriftelijkeVraag], QStringLiteral("schriftelijke vraag"));
  EXPECT_EQ(DocumentTypeTexts[dtBwAgendapost], QStringLiteral("b&w agendapost"));
  EXPECT_EQ(DocumentTypeTexts[dtPrive], QStringLiteral("privé"));
  EXPECT_EQ(DocumentTypeTexts[dtRegelingVanWerkzaamheden], QStringLiteral("reg.v.werkzaam-heden"));
  EXPECT_EQ(DocumentTypeTexts[dtTweeMinutendebat], QStringLiteral("2 minutendebat"));
  EXPECT_EQ(DocumentTypeTexts[dtZienswijze], QStringLiteral("zienswijze"));
  // A document whose kind nobody sets counts as dtAanbieding.
  EXPECT_EQ(TExternDocument().TypeIdentificatie, dtAanbieding);
}

TEST_F(ExternDocumentTest, DocumentsOfACaseGetTheNextNumbersOfItsProcess) {
  TExternDocument eerste = Extern(QStringLiteral("DOC-1"));
  // With -1 for all three arguments, the subject, area and product type can only come from the
  // case; the document holds them afterwards.
  eerste.AddToDb(-1, -1, -1);
  EXPECT_EQ(eerste.SubjectID(), FSubject);
  EXPECT_EQ(eerste.GebiedID(), 2);
  EXPECT_EQ(eerste.ProduktTypeNR(), 1);
  // The counter is committed before the row, which waits for the caller.
  EXPECT_EQ(CommittedInt(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(FProces)), 5);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 0);
  // The number is the prefix of area 2 plus the counter's value before it was raised: 4 is used
  // and 5 is stored.
  EXPECT_EQ(Kolom(QStringLiteral("documentnummer")), QStringLiteral("DHW-4"));
  EXPECT_EQ(Kolom(QStringLiteral("stapnr || '|' || procesnr || '|' || subjectnr || '|' || produkttypenr")),
            QStringLiteral("1|%1|%2|1").arg(FProces).arg(FSubject));
  // An external document also gets the path its file would have in the subject's folder, though
  // nothing is written there.
  EXPECT_EQ(Kolom(QStringLiteral("pad")), Folder() + QStringLiteral("brief.pdf"));
  EXPECT_EQ(Kolom(QStringLiteral("naam || '|' || beschrijving || '|' || externid")),
            QStringLiteral("brief.pdf|Besluit|DOC-1"));
  EXPECT_EQ(Kolom(QStringLiteral("coalesce(md5checksum, 'null')")), QStringLiteral("null"));
  EXPECT_EQ(Kolom(QStringLiteral("cast(datum as varchar(30))")), QStringLiteral("2024-03-01 10:30:00.0000"));

  // The arguments play no part when the case gives them.
  Extern(QStringLiteral("DOC-2")).AddToDb(-1, 7, 9);
  EXPECT_EQ(Kolom(QStringLiteral("documentnummer")), QStringLiteral("DHW-5"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(FProces)), 6);
  // No file was touched.
  EXPECT_FALSE(QFileInfo::exists(Folder()));
}

// Linking the subject's own area to the document store changes the row: no document number, and 99
// in md5checksum, which stays null in the numbered form.
TEST_F(ExternDocumentTest, TheDocumentStoreFormHasNoNumberAndLeavesTheCounter) {
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"), 2);
  TExternDocument d = Extern(QStringLiteral("DOC-1"));
  d.ContentType = QStringLiteral("pdf");
  d.AddToDb(FSubject, 2, 1);
  // The -1 stands for a null product type: the column stays empty although the case has product
  // type 1.
  EXPECT_EQ(Kolom(QStringLiteral("coalesce(documentnummer, 'null') || '|' || coalesce(produkttypenr, -1) || '|' || "
                                 "md5checksum || '|' || procesnr || '|' || externid")),
            QStringLiteral("null|-1|99|%1|DOC-1").arg(FProces));
  EXPECT_EQ(Int(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(FProces)), 4);
}

TEST_F(ExternDocumentTest, ACaseMustBeKnownAndTheStoreNeedsAContentType) {
  TExternDocument onbekend = Extern(QStringLiteral("DOC-1"));
  // With an unknown case and only -1 arguments there is no other source for the product type, so
  // the call must raise.
  onbekend.ZaakIdentificatie = QStringLiteral("ZK-ONBEKEND");
  EXPECT_EQ(RaisedMessage([&] { onbekend.AddToDb(-1, -1, -1); }),
            QStringLiteral("TExternDocument.AddToDb: Produkttypenr niet bekend."));
  // The document store in any area asks for the content type.
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"), 1);
  EXPECT_EQ(RaisedMessage([&] { Extern(QStringLiteral("DOC-1")).AddToDb(-1, -1, -1); }),
            QStringLiteral("ContentType extern document onbekend. Eerst ophalen?"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
}

TEST_F(ExternDocumentTest, ALocalCopyTakesAFreeNameAndTheTemporaryFileGoes) {
  QDir().mkpath(Folder());
  // An empty file occupies the name, so the copy must move to "brief (1).pdf"; the content "nieuw"
  // later proves which file was written. Only pad gets the new name, naam keeps the one received.
  QFile bestaand(Folder() + QStringLiteral("brief.pdf"));
  ASSERT_TRUE(bestaand.open(QIODevice::WriteOnly));
  bestaand.close();
  TExternDocument d = Lokaal(QStringLiteral("brief.pdf"), "nieuw");
  d.AddToDb(-1, -1, -1);
  const QString pad = Folder() + QStringLiteral("brief (1).pdf");
  EXPECT_EQ(Kolom(QStringLiteral("pad")), pad);
  EXPECT_EQ(Kolom(QStringLiteral("naam")), QStringLiteral("brief.pdf"));
  EXPECT_EQ(Kolom(QStringLiteral("coalesce(externid, 'null')")), QStringLiteral("null"));
  QFile kopie(pad);
  ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
  EXPECT_EQ(kopie.readAll(), QByteArray("nieuw"));
  EXPECT_FALSE(QFileInfo::exists(d.TempFilePath));
}

TEST_F(ExternDocumentTest, NamesAndTextsFromOutsideAreStoredSafely) {
  // The name has 296 + 4 = 300 characters. On disk it is cut to 236 + 4 = 240 with the extension
  // kept, while the naam column takes the first 255 characters and so loses the extension. The 300
  // apostrophes of the description become 255, so each counts once.
  const QString lang = QString(296, QLatin1Char('n')) + QStringLiteral(".pdf");
  const struct {
    QString Naam;
    QString Omschrijving;
    QString Bestand;  // in the subject's folder
    QString NaamKolom;
    QString OmschrijvingKolom;
  } cases[] = {
      {QStringLiteral("D'Hondt's brief.pdf"), QStringLiteral("Brief van 's-Hertogenbosch"), QStringLiteral("D'Hondt's brief.pdf"),
       QStringLiteral("D'Hondt's brief.pdf"), QStringLiteral("Brief van 's-Hertogenbosch")},
      {QStringLiteral("../../x.pdf"), QStringLiteral("x"), QStringLiteral("x.pdf"), QStringLiteral("../../x.pdf"),
       QStringLiteral("x")},
      {QStringLiteral("..\\..\\y.pdf"), QStringLiteral("y"), QStringLiteral("y.pdf"), QStringLiteral("..\\..\\y.pdf"),
       QStringLiteral("y")},
      {lang, QString(300, QLatin1Char('\'')), QString(236, QLatin1Char('n')) + QStringLiteral(".pdf"), lang.left(255),
       QString(255, QLatin1Char('\''))},
  };
  for (const auto& c : cases) {
    for (const bool lokaal : {false, true}) {
      SCOPED_TRACE(c.Bestand.left(20).toStdString() + (lokaal ? " lokaal" : " extern"));
      TExternDocument d = lokaal ? Lokaal(c.Naam) : Extern(QStringLiteral("DOC-X"), c.Naam);
      d.Omschrijving = c.Omschrijving;
      d.AddToDb(-1, -1, -1);
      const QString pad = Kolom(QStringLiteral("pad"));
      // A local copy may take another free name, so for it only the folder is required; an
      // external document must match exactly.
      EXPECT_TRUE(pad == Folder() + c.Bestand || (lokaal && pad.startsWith(Folder()))) << pad.toStdString();
      EXPECT_EQ(Kolom(QStringLiteral("naam")), c.NaamKolom);
      EXPECT_EQ(Kolom(QStringLiteral("beschrijving")), c.OmschrijvingKolom);
      if (lokaal) EXPECT_TRUE(QFileInfo::exists(pad));
    }
  }
  // Nothing was written outside the subject's folder.
  EXPECT_EQ(QDir(FDir.filePath(QStringLiteral("docs"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QString::number(FSubject)});
}

// A name from outside as a file in the subject's folder keeps what a Windows
// name can hold and is never hidden: a name of dots and blanks is the plain
// "document"; quotes, < > | : * ?, control characters and a leading dot
// become "_".
TEST(ExternBestandsnaam, ANameKeepsWhatAWindowsNameCanHoldAndIsNeverHidden) {
  // Both slash kinds end a folder part, so "map\\.." is judged as "..". Only a dot in first place
  // is replaced: "..dubbel.pdf" becomes "_.dubbel.pdf", and " .spatie.pdf" stays as it is because
  // it starts with a blank. Each control character gives its own "_", so the last case ends in
  // two.
  const struct {
    const char* Naam;
    const char* Bestand;
  } cases[] = {
      {"brief.pdf", "brief.pdf"},
      {"D'Hondt's brief (2).pdf", "D'Hondt's brief (2).pdf"},
      {"", "document"},
      {".", "document"},
      {"..", "document"},
      {"map\\..", "document"},
      {" ... ", "document"},
      {". .", "document"},
      {" .\t. ", "document"},
      {".verborgen.pdf", "_verborgen.pdf"},
      {"map/.verborgen", "_verborgen"},
      {"..dubbel.pdf", "_.dubbel.pdf"},
      {" .spatie.pdf", " .spatie.pdf"},
      {"x\" --evil \"y.pdf", "x_ --evil _y.pdf"},
      {"a<b>c|d:e*f?g.pdf", "a_b_c_d_e_f_g.pdf"},
      {"regel\neen\ttab\x01\x1f.pdf", "regel_een_tab__.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Naam);
    EXPECT_EQ(ExternBestandsnaam(QString::fromUtf8(c.Naam)), QString::fromUtf8(c.Bestand));
  }
}

// A local copy of no message (the documents list's fetch, a request's
// attachment) is noted until its caller commits: when the caller's unit is
// undone instead, or the program stops before its commit, the next store
// removes the copy; committed, it stays with its row.
TEST_F(ExternDocumentTest, ALocalCopyIsDecidedWithItsCallersCommit) {
  // The two rounds use different file names because the committed copy and its row are still there
  // in the second. The count of one note in that round also relies on the first having left none.
  for (const bool vastgelegd : {true, false}) {
    SCOPED_TRACE(vastgelegd ? "committed" : "rolled back");
    TExternDocument d = Lokaal(vastgelegd ? QStringLiteral("vast.pdf") : QStringLiteral("weg.pdf"));
    d.AddToDb(-1, -1, -1, false);
    const QString kopie = d.OpgeslagenBestand();
    ASSERT_TRUE(QFileInfo::exists(kopie));
    EXPECT_EQ(OpslagNotities().size(), 1);
    if (vastgelegd)
      ZavDatabase->CommitRetaining();
    else
      ZavDatabase->RollbackRetaining();
    // Called directly here in place of a next store. Its note must be gone after either outcome,
    // but the file only after the rollback.
    RuimOnafgemaakteToevoegingenOp();
    EXPECT_EQ(QFileInfo::exists(kopie), vastgelegd);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from document where pad = '%1'").arg(kopie)), vastgelegd ? 1 : 0);
    EXPECT_EQ(OpslagNotities(), QStringList());
  }
}

TEST_F(ExternDocumentTest, AFolderThatCannotBeMadeStopsTheCopyAndATempFileThatStaysIsLogged) {
  // A file where the subject's folder should be.
  QDir().mkpath(FDir.filePath(QStringLiteral("docs")));
  // A plain file with the folder's name makes creating the folder fail without depending on
  // permissions, which would not stop a root user.
  QFile blok(FDir.filePath(QStringLiteral("docs/%1").arg(FSubject)));
  ASSERT_TRUE(blok.open(QIODevice::WriteOnly));
  blok.close();
  TExternDocument d = Lokaal(QStringLiteral("brief.pdf"));
  EXPECT_EQ(RaisedMessage([&] { d.AddToDb(-1, -1, -1); }), QStringLiteral("Could not create path %1.").arg(Folder()));
  // The temporary file is still there after the failure, so the content is not lost with the copy
  // that was never made.
  EXPECT_TRUE(QFileInfo::exists(d.TempFilePath));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);

  // A source that can be read but never deleted.
  QFile::remove(blok.fileName());
  testsupport::TLogCapture log;
  TExternDocument vast = Lokaal(QStringLiteral("versie.txt"));
  // This Linux kernel file replaces the temporary file Lokaal made, which is cleaned up with FDir.
  // Failing to delete the source is only logged: the row and the copy must still be there.
  vast.TempFilePath = QStringLiteral("/proc/version");
  vast.AddToDb(-1, -1, -1);
  EXPECT_TRUE(log.Contains(QStringLiteral("TExternDocument.AddToDb: Could not delete temp file '/proc/version'.")));
  EXPECT_EQ(Kolom(QStringLiteral("pad")), Folder() + QStringLiteral("versie.txt"));
  // Files under /proc report size 0 although they have content, so this also shows that the copy
  // does not rely on the reported size.
  EXPECT_GT(QFileInfo(Folder() + QStringLiteral("versie.txt")).size(), 0);
}

}  // namespace
