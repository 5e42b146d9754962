// The upload window: a subject's permit, appendix, exemption, person and
// dossier files moved into the document store or the ZS-DMS, each row's
// external id committed before its file goes, shared files kept while a
// sharing row was not moved, and the batch's failures reported.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTimer>

#include "DbWorkMonitor.h"
#include "DialogTestHelpers.h"
#include "DmsScreensTest.h"
#include "RaisedMessage.h"
#include "SchermBijEersteTik.h"
#include "dmData.h"
#include "qvdblib.h"
#include "uCouplingServices.h"
#include "uEdocsScreen.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

// Fixture that runs the real upload window against the stubs set up by DmsScreensTest. A test
// picks a target with UseEDocs or UseZsDms, inserts rows and files for FSubject, calls Move, and
// then compares three places: what the stub received, what CommittedInt finds committed in the
// database, and which files are left on disk. Move returns only when the batch has ended, so the
// checks can follow it directly.
class EDocsScreenTest : public DmsScreensTest {
 protected:
  void SetUp() override {
    DmsScreensTest::SetUp();
    FScreen = std::make_unique<TfrmEDocsScreen>();
    // The coupling finds the window through this global. While it is null, MoveAllToDms throws
    // ECouplingUnavailable, so it has to be set before a test calls Move.
    frmEDocsScreen = FScreen.get();
    // The name holds an accent and an apostrophe, so the tests run with a subject whose name needs
    // care in SQL text and in messages.
    FSubject = AddSubject(QStringLiteral("Caf\u00e9 't Hoekje"));
  }
  void TearDown() override {
    // The global only borrows the window that FScreen owns. It is cleared first, so nothing can
    // reach a destroyed window through it while the base class takes down the couplings and stubs.
    frmEDocsScreen = nullptr;
    FScreen.reset();
    DmsScreensTest::TearDown();
  }

  void UseEDocs() { SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja")); }
  void UseZsDms() { SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja")); }

  // The last three values go into one arg call on purpose: Qt then fills %4, %5 and %6 in a single
  // pass, so a path that itself contains something like %1 is not taken for a placeholder. The
  // default date, 1 March 2024, lies before the fixture's clock of 15 March.
  int AddVergunning(int Zaak, const QString& Pad, TDateTime Datum = EncodeDate(2024, 3, 1),
                    const QString& ExternID = QString()) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_VERGUNNINGID"));
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, zaaknr, produkttypenr, verleningdatum, pad, "
                        "externid) values (%1, %2, %3, 1, %4, %5, %6)")
             .arg(id)
             .arg(FSubject)
             .arg(Zaak)
             .arg(SqlDateTimeLiteral(dtInterbase, Datum), Lit(Pad), Nullable(ExternID)));
    return id;
  }
  // An appendix row gets no subject number. It belongs to the subject only through its case, so
  // Zaak must be a case of FSubject for the batch to find it.
  int AddAanhangsel(int Zaak, const QString& Pad) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_AANHANGSELID"));
    Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, verleningdatum, pad) values (%1, %2, "
                        "cast('01-Mar-2024' as timestamp), %3)")
             .arg(id)
             .arg(Zaak)
             .arg(Lit(Pad)));
    return id;
  }
  // The grant date has no default here, because the caller needs to choose whether it lies before
  // or after the fixture's clock.
  int AddOntheffing(int Zaak, const QString& Pad, TDateTime Datum) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ONTHEFFINGID"));
    Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, zaaknr, beschrijving, datumverlening, pad) "
                        "values (%1, %2, %3, 'Ontheffing sluitingstijd', %4, %5)")
             .arg(id)
             .arg(FSubject)
             .arg(Zaak)
             .arg(SqlDateTimeLiteral(dtInterbase, Datum), Lit(Pad)));
    return id;
  }
  // A filled ExternID stands for a document the store already knows, and the batch then tries to
  // send a new version instead of a new document. The date is fixed at 2 February 2024, which
  // comes back as 20240202 in the ZS-DMS message.
  int AddDocument(int Zaak, const QString& Pad, const QString& Beschrijving = QStringLiteral("Brief"),
                  const QString& ExternID = QString()) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
    Exec(QStringLiteral("insert into document (documentid, subjectnr, zaaknr, produkttypenr, naam, beschrijving, "
                        "datum, pad, externid) values (%1, %2, %3, 1, 'brief', %4, cast('02-Feb-2024' as timestamp), "
                        "%5, %6)")
             .arg(id)
             .arg(FSubject)
             .arg(Zaak)
             .arg(Lit(Beschrijving), Lit(Pad), Nullable(ExternID)));
    return id;
  }
  // Creates a new person with role 0 at the subject and hangs the document on that person. The row
  // has no case number and reaches the subject only through rolpersoon. Two calls give two persons
  // with one document each, even when Pad is the same.
  int AddPersoonDocument(const QString& Pad) {
    const int persoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam) values (%1, 'Jansen')").arg(persoon));
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 1, 0)")
             .arg(persoon)
             .arg(FSubject));
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTPID"));
    Exec(QStringLiteral("insert into documentp (documentpid, persoonnr, naam, pad, datum) values (%1, %2, 'paspoort', "
                        "%3, cast('03-Jan-2024' as timestamp))")
             .arg(id)
             .arg(persoon)
             .arg(Lit(Pad)));
    return id;
  }
  // Returns SQL text, ready to be pasted into a statement. An empty text must become NULL and not
  // '', because the checks count rows with "externid is not null" and an empty string would be
  // counted as moved.
  static QString Nullable(const QString& Text) { return Text.isEmpty() ? QStringLiteral("NULL") : Lit(Text); }

  // Runs the batch as the data layer does, through the seam.
  void Move() { EDocs().MoveAllToDms(FSubject); }

  // Collects the error messages in the order in which they were shown. FNotes keeps them for the
  // whole test, so a test that calls Move twice sees the errors of both runs unless it clears the
  // list in between.
  QStringList Errors() const {
    QStringList result;
    for (const auto& m : FNotes->Messages)
      if (m.Type == mtError) result.append(m.Text);
    return result;
  }
  // The same for the information dialogs, which the batch uses for documents it leaves behind
  // without treating that as a failure.
  QStringList Informations() const {
    QStringList result;
    for (const auto& m : FNotes->Messages)
      if (m.Type == mtInformation) result.append(m.Text);
    return result;
  }

  // Owns the window. frmEDocsScreen points to the same object between SetUp and TearDown.
  std::unique_ptr<TfrmEDocsScreen> FScreen;
  int FSubject = -1;
};

TEST_F(EDocsScreenTest, TheStoreGetsEveryGroupAndEachRowItsCommittedId) {
  UseEDocs();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZAV.2024.007"));
  FEDocs->AddZaak(QStringLiteral("ZAV.2024.007"));
  const QString vergunning = SubjectFile(FSubject, QStringLiteral("vergunning.pdf"));
  const QString brief = SubjectFile(FSubject, QStringLiteral("brief.docx"));
  // This file lies outside the subject's folder and its row holds the full path, unlike the permit
  // and the letter, which are looked up in the subject's folder.
  const QString paspoort = WriteTestFile(FDir.filePath(QStringLiteral("paspoort.pdf")), "paspoort");
  // The stored directory does not exist here. The batch still finds the file, because for a
  // subject's file it takes the name at the end of the path and looks in the subject's document
  // folder.
  AddVergunning(zaak, QStringLiteral("oud\\pad\\vergunning.pdf"));
  const int doc = AddDocument(zaak, QStringLiteral("brief.docx"), QString());
  AddPersoonDocument(paspoort);

  Move();

  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(FScreen->isVisible());
  // The title follows the target: "eDocs" here, "DMS" when the ZS-DMS is used.
  EXPECT_EQ(FScreen->windowTitle(), QStringLiteral("eDocs"));
  // Permits and documents stay with their case; the person documents all
  // go to one new case of the registry.
  EXPECT_EQ(FEDocs->Documenten().size(), 3);
  EXPECT_EQ(FZakenmagazijn->Operations().count(QStringLiteral("nieuwZaaknummer")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from vergunning where externid is not null")), 1);
  // For a dossier document the checksum has to be committed together with the id, so a row with
  // only one of the two fails this count.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where externid is not null and "
                                        "md5checksum is not null")),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from documentp where externid is not null")), 1);
  // Only the permit spreads, so only its file is deleted with the files of
  // the rows that delete their own.
  EXPECT_FALSE(QFile::exists(vergunning));
  EXPECT_FALSE(QFile::exists(brief));
  EXPECT_FALSE(QFile::exists(paspoort));
  // A document without description is described as "Onbekend".
  const QString id = Text(QStringLiteral("select externid from document where documentid = %1").arg(doc));
  EXPECT_EQ(FEDocs->Document(id).Omschrijving, QStringLiteral("Onbekend"));
  // The captions are read from the log, because by now the window is hidden and the earlier
  // captions have been replaced. Each group that had something to send sets its own caption once.
  EXPECT_EQ(FLog->Count(QStringLiteral("TfrmEDocsScreen.SetCaption to 'Communiceren met eDocs (Vergunning)'")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("TfrmEDocsScreen.SetCaption to 'Communiceren met eDocs (Personen)'")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("TfrmEDocsScreen.SetCaption to 'Communiceren met eDocs (Documenten)'")), 1);
}

// A person in two roles of the subject is one person: its document is sent
// once, and the batch finds nothing left to fail on.
TEST_F(EDocsScreenTest, APersonInTwoRolesHasItsDocumentSentOnce) {
  UseEDocs();
  const QString paspoort = WriteTestFile(FDir.filePath(QStringLiteral("paspoort.pdf")), "paspoort");
  const int document = AddPersoonDocument(paspoort);
  // Gives the same person a second role, 6 next to 0. A plain join of documents with roles would
  // now return the document twice.
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) select persoonnr, %1, 1, 6 "
                      "from documentp where documentpid = %2")
           .arg(FSubject)
           .arg(document));
  Move();
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(FEDocs->Documenten().size(), 1);
  // The attempts are counted as well as the stored documents: a second attempt would find the file
  // already gone and leave the number of documents at one.
  EXPECT_EQ(FLog->Count(QStringLiteral("Trying ") + paspoort), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from documentp where externid is not null")), 1);
}

// Among thousands of other subjects' cases, appendices, persons and person
// documents, the batch finds the subject's own from its cases and roles:
// an appendix sharing the permit's file, and a person document.
TEST_F(EDocsScreenTest, AmongThousandsOfSubjectsTheBatchReadsItsOwnAppendicesAndPersonDocuments) {
  // Number of foreign subjects. It also sets the limit on reads further down, so both move
  // together when it is changed.
  constexpr int kBulk = 2000;
  // One block fills the tables on the server. The ids run from 1000000 to 1001999 and tie each
  // bulk subject to its own case, appendix, person and document. The bulk appendices carry the
  // same file name as the subject's permit, so a search by file name alone would hit 2000 rows of
  // others.
  Exec(QStringLiteral(R"(execute block as declare i integer = 0; declare k integer; begin
    while (i < %1) do begin
      k = 1000000 + i;
      insert into subject (subjectid, naam, gebiednr, deleted) values (:k, 'Bulk', 1, 0);
      insert into zaak (zaakid, subjectnr, produkttypenr) values (:k, :k, 1);
      insert into aanhangsel (aanhangselid, zaaknr, pad) values (:k, :k, 'vergunning.pdf');
      insert into persoon (persoonid, achternaam) values (:k, 'Bulk');
      insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (:k, :k, 1, 0);
      insert into documentp (documentpid, persoonnr, naam, pad) values (:k, :k, 'bulk', 'bulk.pdf');
      i = i + 1;
    end
  end)").arg(kBulk));
  UseEDocs();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZAV.2024.007"));
  FEDocs->AddZaak(QStringLiteral("ZAV.2024.007"));
  SubjectFile(FSubject, QStringLiteral("vergunning.pdf"));
  AddVergunning(zaak, QStringLiteral("vergunning.pdf"));
  const int aanhangsel = AddAanhangsel(zaak, QStringLiteral("vergunning.pdf"));
  const QString paspoort = WriteTestFile(FDir.filePath(QStringLiteral("paspoort.pdf")), "paspoort");
  const int document = AddPersoonDocument(paspoort);
  ZavDatabase->CommitRetaining();
  testsupport::TDbWorkMonitor monitor(*FDb);
  // Taken after the set-up, so the difference measured later holds the work of Move and not the
  // inserts.
  const testsupport::TDbWorkMonitor::TWork before = monitor.Work();

  Move();

  // The limit is 1000 reads. Going through just one of the filled tables from start to end would
  // take at least 2000, so the batch has to reach its rows through the subject's cases and roles.
  EXPECT_LT(monitor.Work().Reads - before.Reads, kBulk / 2);
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  // Permit, appendix and person document. The first two share one file and are still sent
  // separately.
  EXPECT_EQ(FEDocs->Documenten().size(), 3);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aanhangsel where externid is not null")), 1);
  // This select must yield a single row, which the count before it has established. It shows that
  // the id landed on the subject's own appendix and not on a bulk one.
  EXPECT_EQ(CommittedInt(QStringLiteral("select aanhangselid from aanhangsel where externid is not null")), aanhangsel);
  EXPECT_EQ(CommittedInt(QStringLiteral("select documentpid from documentp where externid is not null")), document);
}

TEST_F(EDocsScreenTest, ACaseWithoutKeyGetsANewRegisteredNumberFromTheRegistry) {
  UseEDocs();
  // An empty key is stored as NULL, so the batch has to ask the registry for a number before it
  // can send the permit.
  const int zaak = AddZaak(FSubject, QString());
  SubjectFile(FSubject, QStringLiteral("vergunning.pdf"));
  AddVergunning(zaak, QStringLiteral("vergunning.pdf"));
  // The apostrophe in the number tests the update of the case row: it has to be doubled in SQL
  // text, as in the literal of the check below, or the statement breaks.
  FZakenmagazijn->SetZaaknummer(QStringLiteral("ZAV.2024.0'3"));

  Move();

  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(FZakenmagazijn->Body(QStringLiteral("nieuwZaaknummer")).contains(QLatin1String("2024")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where externezaaksleutel = 'ZAV.2024.0''3'")), 1);
  // The number must also be made known to the document store, since a number the registry has just
  // issued does not exist there yet.
  EXPECT_TRUE(FEDocs->Operations().contains(QStringLiteral("zaakRegistreren")));
  EXPECT_EQ(FLog->Count(QStringLiteral("ostvoorn zaak geregistreerd; ZAV.2024.0'3")), 1);
}

TEST_F(EDocsScreenTest, AFileThatRowsShareIsSentForEachRowAndDeletedOnce) {
  UseEDocs();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZAV.2024.007"));
  FEDocs->AddZaak(QStringLiteral("ZAV.2024.007"));
  const QString file = SubjectFile(FSubject, QStringLiteral("vergunning.pdf"));
  AddVergunning(zaak, QStringLiteral("vergunning.pdf"));
  AddVergunning(zaak, QStringLiteral("vergunning.pdf"));
  // The third row sits in another group, so the sharing has to be noticed across permits and
  // documents and not only within one group.
  AddDocument(zaak, QStringLiteral("vergunning.pdf"));

  Move();

  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  // Sent for each row, so it was not removed before the last was sent.
  EXPECT_EQ(FEDocs->Documenten().size(), 3);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from vergunning where externid is not null")), 2);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where externid is not null")), 1);
}

// Asked inside a screen's unit (the move is that screen's own), the external
// id goes with the unit: the only local copy stays until the unit commits,
// and a cancel leaves the row with its file.
TEST_F(EDocsScreenTest, AMoveAskedInsideAUnitDeletesTheLocalCopyOnlyWithItsCommit) {
  UseEDocs();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZAV.2024.007"));
  FEDocs->AddZaak(QStringLiteral("ZAV.2024.007"));
  ZavDatabase->CommitRetaining();
  // Cancel comes first, then commit, with vergunning0.pdf and vergunning1.pdf as files. The
  // cancelled permit keeps its file and has no id, so the second round's batch takes it up again;
  // the checks therefore look only at the row and file of their own round.
  for (const bool bewaren : {false, true}) {
    SCOPED_TRACE(bewaren);
    const QString naam = QStringLiteral("vergunning%1.pdf").arg(int(bewaren));
    const QString file = SubjectFile(FSubject, naam);
    const int id = AddVergunning(zaak, naam);
    // The row is committed before the unit opens. The cancel then undoes only what the move did,
    // and the permit itself remains.
    ZavDatabase->CommitRetaining();
    const QString extern_ = QStringLiteral("select count(*) from vergunning where vergunningid = %1 and externid is not null").arg(id);
    auto scherm = std::make_unique<TSavepointGuard>(*ZavDatabase);
    Move();
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
    // The move must not have ended or replaced the unit it was asked in, for then the screen could
    // no longer cancel it.
    EXPECT_TRUE(scherm->StillOwn());
    EXPECT_TRUE(QFile::exists(file));
    // Move has returned and the document is sent, yet nothing is visible outside the unit so far.
    EXPECT_EQ(CommittedInt(extern_), 0);
    if (bewaren)
      scherm->Commit();
    else
      scherm->Rollback();
    EXPECT_EQ(CommittedInt(extern_), bewaren ? 1 : 0);
    // After a cancel the count is 0 and the file is there; after a commit the count is 1 and the
    // file is gone. The database and the disk must change together, or a row could end up with
    // neither a file nor an id.
    EXPECT_EQ(QFile::exists(file), !bewaren);
  }
}

// A document's local copy edited while the unit the move was asked in is
// still open is the user's only copy of that edit: the row records the
// store's id at the commit, and the file stays.
TEST_F(EDocsScreenTest, ADocumentEditedBeforeTheMovesCommitKeepsItsFile) {
  UseEDocs();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZAV.2024.007"));
  FEDocs->AddZaak(QStringLiteral("ZAV.2024.007"));
  const QString file = SubjectFile(FSubject, QStringLiteral("brief.docx"));
  const int id = AddDocument(zaak, QStringLiteral("brief.docx"));
  ZavDatabase->CommitRetaining();
  TSavepointGuard scherm(*ZavDatabase);
  Move();
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  {
    // The inner scope closes the file, so the added bytes are on disk before the commit decides
    // about deleting it.
    QFile bestand(file);
    ASSERT_TRUE(bestand.open(QIODevice::Append));
    bestand.write(" bewerkt");
  }
  scherm.Commit();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where documentid = %1 and externid is not null")
                             .arg(id)),
            1);
  EXPECT_TRUE(QFile::exists(file));
}

// A unit another screen opened after the move was asked is waited for: the
// move's commits carry nothing of it, and its cancel undoes nothing of the
// move.
TEST_F(EDocsScreenTest, AMoveWaitsForAUnitOpenedAfterItWasAsked) {
  UseEDocs();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZAV.2024.007"));
  FEDocs->AddZaak(QStringLiteral("ZAV.2024.007"));
  const QString file = SubjectFile(FSubject, QStringLiteral("vergunning.pdf"));
  AddVergunning(zaak, QStringLiteral("vergunning.pdf"));
  ZavDatabase->CommitRetaining();
  // The other screen opens its unit before the move's first tick, and
  // cancels it after a tick the move waited through.
  apptest::TSchermBijEersteTik scherm(FScreen->tmrMoveToDms, FSubject, [&] {
    EXPECT_EQ(FEDocs->Documenten().size(), 0);
  });
  Move();
  EXPECT_TRUE(scherm.Geopend());
  // One tick would mean that the move went ahead at once. At least one more is needed for it to
  // wait and then start.
  EXPECT_GE(scherm.Tikken(), 2);
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(FEDocs->Documenten().size(), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from vergunning where externid is not null")), 1);
  EXPECT_EQ(CommittedInt(apptest::TSchermBijEersteTik::Vastgelegd()), 0);
  EXPECT_FALSE(QFile::exists(file));
}

TEST_F(EDocsScreenTest, ASharedFileStaysWhileASharingRowWasNotMoved) {
  // The ZS-DMS route does not ask for a number when a case has no key, as the eDocs route does. It
  // skips the documents of such a case.
  UseZsDms();
  const int metSleutel = AddZaak(FSubject, QStringLiteral("ZK-0100"));
  const int zonderSleutel = AddZaak(FSubject, QString(), 3);
  const QString file = SubjectFile(FSubject, QStringLiteral("vergunning.pdf"));
  AddVergunning(metSleutel, QStringLiteral("vergunning.pdf"));
  const int andere = AddVergunning(zonderSleutel, QStringLiteral("vergunning.pdf"));
  // A document of the same case shares it too: one dialog per case.
  AddDocument(zonderSleutel, QStringLiteral("vergunning.pdf"));

  Move();

  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  // Of the three rows only the permit with key ZK-0100 is sent. The other two belong to the case
  // without a key and together give one information message and no error.
  EXPECT_EQ(FZsDms->Operations().count(QStringLiteral("voegZaakdocumentToe_Lk01")), 1);
  // Two rows still depend on this file and have no copy elsewhere, so deleting it after the one
  // successful upload would lose their document.
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(Text(QStringLiteral("select externid from vergunning where vergunningid = %1").arg(andere)), QString());
  EXPECT_EQ(Informations(),
            QStringList{QStringLiteral("De zaak betreffende \"Exploitatie\" heeft geen externe zaaksleutel. De "
                                       "bijbehorende documenten worden niet ge\u00fcpload.")});
  EXPECT_EQ(FScreen->windowTitle(), QStringLiteral("DMS"));
}

// A ZS-DMS whose document identifications hold an apostrophe.
class TApostrofZsDms : public TZsDmsStub {
 public:
  using TZsDmsStub::TZsDmsStub;
  // Stops the stub while this class is still whole. Once this destructor has finished, a call to
  // Answer would end in the base class and no longer in the override below.
  ~TApostrofZsDms() override { Stop(); }

 protected:
  // Lets the base stub build the answer and changes only the reply that hands out a document id:
  // DOC-0001 becomes DOC'-0001. Other requests pass unchanged.
  TStubAnswer Answer(const TStubRequest& Request) override {
    TStubAnswer answer = TZsDmsStub::Answer(Request);
    if (Request.SoapAction().endsWith(QLatin1String("genereerDocumentIdentificatie_Di02")))
      answer.Body.replace("DOC-", "DOC'-");
    return answer;
  }
};

TEST_F(EDocsScreenTest, AnExternalIdWithAnApostropheIsStored) {
  UseZsDms();
  TApostrofZsDms dms(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/zsdms")));
  // The three addresses must all lead to this stub. If one kept pointing at FZsDms, part of the
  // exchange would bypass the override.
  SetSetting(QStringLiteral("zsdms_externe_adres_beantwoordvraag"), dms.VraagUrl());
  SetSetting(QStringLiteral("zsdms_externe_adres_ontvangasynchroon"), dms.KennisgevingUrl());
  SetSetting(QStringLiteral("zsdms_externe_adres_vrijeberichten"), dms.VrijeBerichtenUrl());
  const int zaak = AddZaak(FSubject, QStringLiteral("ZK-0100"));
  SubjectFile(FSubject, QStringLiteral("brief.pdf"));
  AddDocument(zaak, QStringLiteral("brief.pdf"));

  Move();

  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  // The doubled quote is SQL notation for one apostrophe, so the stored id is DOC'-0001, just as
  // the stub gave it.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where externid = 'DOC''-0001'")), 1);
}

TEST_F(EDocsScreenTest, TheZsDmsGetsMetadataAndDecisionDatesOfTodayAtMost) {
  UseZsDms();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZK-0100"));
  SubjectFile(FSubject, QStringLiteral("ontheffing.pdf"));
  // 1 June 2024 lies after the fixture's clock of 15 March 2024, so this date has to be cut back
  // to today.
  AddOntheffing(zaak, QStringLiteral("ontheffing.pdf"), EncodeDate(2024, 6, 1));
  SubjectFile(FSubject, QStringLiteral("brief.pdf"));
  AddDocument(zaak, QStringLiteral("brief.pdf"), QStringLiteral("Brief aan 't Hoekje"));
  // Person documents have no case: not uploaded, one dialog for them.
  const QString paspoort = WriteTestFile(FDir.filePath(QStringLiteral("paspoort.pdf")), "paspoort");
  AddPersoonDocument(paspoort);
  // A second person with a document on the same path. Two rows are skipped now, while only one
  // dialog may appear.
  AddPersoonDocument(paspoort);

  Move();

  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  // An assertion that stops the test, because the bodies 0 and 1 are read next. The two messages
  // are those of the exemption and the letter, in that order.
  ASSERT_EQ(FZsDms->Operations().count(QStringLiteral("voegZaakdocumentToe_Lk01")), 2);
  const QString ontheffing = FZsDms->Body(QStringLiteral("voegZaakdocumentToe_Lk01"), 0);
  // The earlier of 2024-06-01 and 2024-03-15 is sent. The letter's date, 2 February, is already
  // past and goes out unchanged.
  EXPECT_TRUE(ontheffing.contains(QLatin1String("<ZKN:creatiedatum>20240315</ZKN:creatiedatum>")));
  EXPECT_TRUE(ontheffing.contains(QLatin1String("<ZKN:titel>Ontheffing sluitingstijd</ZKN:titel>")));
  // The author is the user handling the case.
  EXPECT_TRUE(ontheffing.contains(QStringLiteral("<ZKN:auteur>%1</ZKN:auteur>")
                                      .arg(Text(QStringLiteral("select naam from gebruiker where gebruikerid = 1")))));
  const QString brief = FZsDms->Body(QStringLiteral("voegZaakdocumentToe_Lk01"), 1);
  EXPECT_TRUE(brief.contains(QLatin1String("<ZKN:creatiedatum>20240202</ZKN:creatiedatum>")));
  // XML allows an apostrophe in text both as it is and as an entity, so either form is accepted.
  EXPECT_TRUE(brief.contains(QLatin1String("<ZKN:beschrijving>Brief aan &apos;t Hoekje</ZKN:beschrijving>")) ||
              brief.contains(QLatin1String("<ZKN:beschrijving>Brief aan 't Hoekje</ZKN:beschrijving>")));
  EXPECT_EQ(Informations().size(), 1);
  EXPECT_TRUE(QFile::exists(paspoort));
}

TEST_F(EDocsScreenTest, AKnownDocumentBecomesANewVersionInTheStoreButRaisesInTheZsDms) {
  UseEDocs();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZAV.2024.007"));
  // The store already holds DOC-9 with one version, and the row inserted below carries that same
  // id.
  TEDocsStub::TDocument d;
  d.Id = QStringLiteral("DOC-9");
  d.Zaak = QStringLiteral("ZAV.2024.007");
  d.Versies.append({"oude inhoud", QStringLiteral(".pdf"), QStringLiteral("brief.pdf")});
  FEDocs->AddDocument(d);
  const QString file = SubjectFile(FSubject, QStringLiteral("brief.pdf"), "nieuwe inhoud");
  AddDocument(zaak, QStringLiteral("brief.pdf"), QStringLiteral("Brief"), QStringLiteral("DOC-9"));

  Move();
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(FEDocs->Operations().contains(QStringLiteral("documentVersieToevoegen")));
  // A new version counts as a completed move, so the local file goes just as with a new document.
  EXPECT_FALSE(QFile::exists(file));

  // The ZS-DMS does not offer new versions: the file stays.
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("nee"));
  UseZsDms();
  // The first move deleted the file, so it is written again. The row still has DOC-9 as its id,
  // which sends the second move into the path for known documents.
  SubjectFile(FSubject, QStringLiteral("brief.pdf"), "nieuwe inhoud");
  Move();
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_EQ(Errors()[0], QStringLiteral("Fout bij uploaden van document %1 naar DMS. Originele foutmelding: Not "
                                        "implemented: TZsDmsClient.UpdateDocument.")
                             .arg(file));
  EXPECT_TRUE(QFile::exists(file));
}

TEST_F(EDocsScreenTest, AStoreThatIsDownFailsEachFileAndTheBatchGoesOn) {
  UseEDocs();
  // The address is copied before the stub goes, because the error message is expected to name it.
  const QString adres = FEDocs->Adres();
  // The setting keeps the old address, where nothing answers any more. Sending fails per file,
  // while reading the rows still works.
  FEDocs.reset();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZAV.2024.007"));
  const QString een = SubjectFile(FSubject, QStringLiteral("een.pdf"));
  const QString twee = SubjectFile(FSubject, QStringLiteral("twee.pdf"));
  AddDocument(zaak, QStringLiteral("een.pdf"));
  AddDocument(zaak, QStringLiteral("twee.pdf"));

  Move();

  const QStringList errors = Errors();
  // One error per file: the failure of een.pdf does not keep the batch from trying twee.pdf.
  ASSERT_EQ(errors.size(), 2);
  EXPECT_TRUE(errors[0].startsWith(
      QStringLiteral("Fout bij uploaden van document %1 naar eDocs. Originele foutmelding: ").arg(een)));
  EXPECT_TRUE(errors[0].contains(QStringLiteral("eDocs (gebied 1, %1)").arg(adres))) << errors[0].toStdString();
  EXPECT_TRUE(errors[1].contains(twee));
  EXPECT_TRUE(QFile::exists(een));
  EXPECT_FALSE(FScreen->isVisible());
}

TEST_F(EDocsScreenTest, AFailingGroupEndsTheBatchAndAnUnknownSupplierReachesTheErrorHandler) {
  UseEDocs();
  // Without this column the step for the appendices fails as a whole and not on one file. The
  // message therefore names no document, and the batch stops there instead of going on.
  Exec(QStringLiteral("alter table aanhangsel drop externid"));
  ZavDatabase->CommitRetaining();
  Move();
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_TRUE(Errors()[0].startsWith(QLatin1String("Fout bij uploaden naar eDocs. Originele foutmelding: ")))
      << Errors()[0].toStdString();
  EXPECT_FALSE(FScreen->isVisible());

  // Errors() reads the whole list, so the error of the first run has to go before the second is
  // checked.
  FNotes->Messages.clear();
  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("nee"));
  UseZsDms();
  SetSetting(QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Onbekend"));
  Move();
  // The text comes without the "Fout bij uploaden" opening, so it did not pass through the batch's
  // own reporting. The dropped column is still missing, yet no error about it appears: the run
  // ends on the supplier alone.
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("Onbekende leverancier ZsDms: 'Onbekend'.")});
  EXPECT_FALSE(FScreen->isVisible());
  // The timer has to be stopped on this way out too. Left running, it would start the failing
  // batch again on its next tick.
  EXPECT_FALSE(FScreen->tmrMoveToDms->isActive());
}

TEST_F(EDocsScreenTest, AnUnsentMailIsLoggedAndNotUploaded) {
  UseEDocs();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZAV.2024.007"));
  SubjectFile(FSubject, QStringLiteral("mail.qvmail"), "concept");
  // The row names mail.msg, but the disk holds only mail.qvmail with the same base name. That pair
  // marks a mail that is still a draft.
  AddDocument(zaak, QStringLiteral("mail.msg"));

  Move();

  // The .msg path is tried first and logged as absent. Only then does the draft beside it explain
  // why, and the row is skipped.
  EXPECT_EQ(FLog->Count(QStringLiteral("File does not exist: ") + SubjectFolder(FSubject) + QStringLiteral("mail.msg")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("Unsent email. Don't send to eDocs.")), 1);
  EXPECT_TRUE(FEDocs->Documenten().isEmpty());
}

TEST_F(EDocsScreenTest, ClosingTheExternalCasesMovesTheFilesThroughTheSeam) {
  UseEDocs();
  const int zaak = AddZaak(FSubject, QStringLiteral("ZAV.2024.007"));
  FEDocs->AddZaak(QStringLiteral("ZAV.2024.007"));
  SubjectFile(FSubject, QStringLiteral("brief.pdf"));
  AddDocument(zaak, QStringLiteral("brief.pdf"));

  // Enters through the data layer instead of through Move, to show that closing a subject's cases
  // leads to the same batch.
  FData->BeeindigExterneZaak(FSubject);

  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(FEDocs->Documenten().size(), 1);

  // Without the window the seam says so.
  frmEDocsScreen = nullptr;
  EXPECT_THROW(EDocs().MoveAllToDms(FSubject), ECouplingUnavailable);
}

TEST_F(EDocsScreenTest, Screenshot) {
  // The text and title are filled in by hand, because a batch hides the window again before Move
  // returns.
  FScreen->pnlMain->setText(QStringLiteral("Communiceren met DMS (Documenten)"));
  FScreen->setWindowTitle(QStringLiteral("DMS"));
  FScreen->show();
  EXPECT_TRUE(SaveScreenshot(*FScreen, QStringLiteral("edocsscreen.png")));
  FScreen->hide();
}

}  // namespace
