// The enforcement feed: new inspections become the subject's enforcement
// process with its end term, the report in the dossier and an open state.
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CaseScreensFixture.h"
#include "VerbindingVerloren.h"
#include "uFbBaseDatabase.h"
#include "dmHandhaving.h"
#include "TestSupport.h"
#include "uCommitUitkomst.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace {

using apptest::Lit;

class HandhavingFeedTest : public CaseScreensTest {
 protected:
  void SetUp() override {
    CaseScreensTest::SetUp();
    SetSetting(QStringLiteral("toevoegen_documenten"), FDrop.path());
    SetSetting(QStringLiteral("doelbestanden"), FDoel.path());
    FEdge = ZavDatabase->GetAnyID(QStringLiteral("GEN_EDGEID"));
    Exec(QStringLiteral("insert into edge (edgeid, code) values (%1, 'hh2_0b-1')").arg(FEdge));
    Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, 12)").arg(FEdge));
  }

  int AddControle(int Subject, const QString& Datum, const QString& Rapport = QString()) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_CONTROLEID"));
    Exec(QStringLiteral("insert into controle (controleid, subjectnr, controledd, status, documentname) values (%1, %2, "
                        "%3, 'nieuw', %4)")
             .arg(id)
             .arg(Subject)
             .arg(Datum.isEmpty() ? QStringLiteral("NULL") : Lit(Datum), Rapport.isEmpty() ? QStringLiteral("NULL") : Lit(Rapport)));
    return id;
  }
  void Rapport(const QString& Naam) {
    QFile f(QDir(FDrop.path()).filePath(Naam));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("rapport");
  }
  // A café with a process, an inspection of 1 March 2024 and its report
  // r1.pdf in the drop folder.
  int CafeMetRapport() {
    const int subject = AddSubject(QStringLiteral("Cafe"));
    AddProces(subject, 1);
    AddControle(subject, QStringLiteral("2024-03-01 10:00"), QStringLiteral("r1.pdf"));
    Rapport(QStringLiteral("r1.pdf"));
    return subject;
  }
  bool InDrop(const QString& Naam) const { return QFile::exists(QDir(FDrop.path()).filePath(Naam)); }
  static int Handhavingsproces(int Subject) {
    return Int(QStringLiteral("select procesid from proces where subjectnr = %1 and produkttypenr = 19").arg(Subject), -1);
  }

  QTemporaryDir FDrop, FDoel;
  TmodHandhaving FFeed;
  int FEdge = -1;
};

TEST_F(HandhavingFeedTest, AnInspectionBecomesEnforcementOnceAndKeepsItsStatus) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int drank = AddProces(subject, 3);
  Exec(QStringLiteral("update proces set gebruikernr = 7 where procesid = %1").arg(drank));
  const int eerste = AddProces(subject, 1);
  Exec(QStringLiteral("update proces set gebruikernr = 5 where procesid = %1").arg(eerste));
  const int zonder = AddSubject(QStringLiteral("Zonder"));
  AddControle(subject, QStringLiteral("2024-03-01 10:00"), QStringLiteral("C:\\rapporten\\r'1.pdf"));
  AddControle(zonder, QString());
  Rapport(QStringLiteral("r'1.pdf"));

  FFeed.DoHandhavingUpdate(1);
  const int proces = Handhavingsproces(subject);
  ASSERT_GT(proces, 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(proces)), 5);
  EXPECT_EQ(Text(QStringLiteral("select eindtermijn from proces where procesid = %1").arg(proces)),
            QStringLiteral("15-03-2024 10:00:00"));
  EXPECT_EQ(Text(QStringLiteral("select edgenr || '|' || deadline || '|' || set_ts || '|' || procesnr || '|' || "
                                "edgecondition || '|' || lastresult from state where entity = %1")
                     .arg(subject)),
            QStringLiteral("%1|2024-03-01 10:00:00.0000|2024-03-15 09:00:00.0000|%2|auto|auto").arg(FEdge).arg(proces));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where subjectnr = %1 and beschrijving = 'Ruzod rapport' "
                                 "and procesnr = %2")
                      .arg(subject)
                      .arg(proces)),
            1);
  EXPECT_FALSE(InDrop(QStringLiteral("r'1.pdf")));
  // A subject without processes gets one owned by nobody; an undated
  // inspection ends its term two weeks after day 0.
  EXPECT_EQ(Int(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(Handhavingsproces(zonder))), 0);
  EXPECT_EQ(Text(QStringLiteral("select eindtermijn from proces where procesid = %1").arg(Handhavingsproces(zonder))),
            QStringLiteral("13-01-1900"));

  const int states = Count(QStringLiteral("select count(*) from state"));
  const int documenten = Count(QStringLiteral("select count(*) from document"));
  FFeed.DoHandhavingUpdate(1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from state")), states);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), documenten);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where produkttypenr = 19")), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from controle where status = 'nieuw'")), 2);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from proces where locked_by >= 0")), 0);
}

TEST_F(HandhavingFeedTest, ASubjectHeldElsewhereGetsOnlyItsEndTerm) {
  const int subject = CafeMetRapport();
  Exec(QStringLiteral("update proces set locked_by = 2002, locked_time = current_timestamp"));
  FFeed.DoHandhavingUpdate(1);
  EXPECT_EQ(Text(QStringLiteral("select eindtermijn from proces where procesid = %1").arg(Handhavingsproces(subject))),
            QStringLiteral("15-03-2024 10:00:00"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from state")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
  EXPECT_TRUE(InDrop(QStringLiteral("r1.pdf")));
}

TEST_F(HandhavingFeedTest, WithoutTheEdgeTheRunStopsAfterCommittingTheEarlierOnes) {
  const int eerste = AddSubject(QStringLiteral("Eerste"));
  const int tweede = AddSubject(QStringLiteral("Tweede"));
  // The first already has an open state, so it needs no edge.
  Exec(QStringLiteral("insert into state (stateid, edgenr, entity) values (gen_id(gen_stateid, 1), %1, %2)")
           .arg(FEdge)
           .arg(eerste));
  AddControle(eerste, QStringLiteral("2024-03-01 10:00"));
  AddControle(tweede, QStringLiteral("2024-03-02 10:00"));
  Exec(QStringLiteral("update edge set code = 'anders'"));
  try {
    FFeed.DoHandhavingUpdate(1);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("controle state insert faalt."));
  }
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where produkttypenr = 19 and subjectnr = %1").arg(eerste)),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where locked_by >= 0")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from state where entity = %1").arg(tweede)), 0);
}

TEST_F(HandhavingFeedTest, AReportThatCouldNotBeCopiedStaysForTheNextRun) {
  // The subject folder cannot be made: a file stands where its parent should be.
  QFile blokkade(QDir(FDoel.path()).filePath(QStringLiteral("geen_map")));
  ASSERT_TRUE(blokkade.open(QIODevice::WriteOnly));
  blokkade.close();
  SetSetting(QStringLiteral("doelbestanden"), blokkade.fileName());
  const int subject = AddSubject(QStringLiteral("Cafe"));
  AddControle(subject, QStringLiteral("2024-03-01 10:00"), QStringLiteral("r1.pdf"));
  Rapport(QStringLiteral("r1.pdf"));
  FFeed.DoHandhavingUpdate(1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
  EXPECT_TRUE(InDrop(QStringLiteral("r1.pdf")));
}

// The report leaves the drop folder only once its row is committed: a run
// stopped before the commit of its registration keeps the report (and no
// copy) for the next run, which stores it once; a run that fails after
// that commit (no edge for the state) has the report's row committed.
TEST_F(HandhavingFeedTest, AReportLeavesTheDropFolderOnlyWithItsRowCommitted) {
  const int subject = CafeMetRapport();
  ZavDatabase->CommitRetaining();
  const QString kopieen = QDir(FDoel.path()).filePath(QString::number(subject));
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "CommitAsOneUnit.Commit") == 0) throw Exception(QStringLiteral("onderbroken"));
  };
  EXPECT_THROW(FFeed.DoHandhavingUpdate(1), Exception);
  TestPointHook = nullptr;
  EXPECT_TRUE(InDrop(QStringLiteral("r1.pdf")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 0);
  EXPECT_EQ(QDir(kopieen).entryList(QDir::Files | QDir::Hidden), QStringList());
  ZavDatabase->RollbackRetaining();

  Exec(QStringLiteral("update edge set code = 'anders'"));
  ZavDatabase->CommitRetaining();
  EXPECT_THROW(FFeed.DoHandhavingUpdate(1), Exception);
  EXPECT_FALSE(InDrop(QStringLiteral("r1.pdf")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where beschrijving = 'Ruzod rapport'")), 1);
  EXPECT_EQ(QDir(kopieen).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("r1.pdf")));
}

// The connection lost after a commit of the run: the answer of the report's
// registration (it committed), or the release of the subject. The run ends
// without an abort, with a Dutch error when the report's outcome was not
// known; the report keeps its row and its copy, and the next run leaves it
// out of the drop folder without storing it twice.
int gVerlorenBij = 0;
int gCommits = 0;

class HandhavingVerlorenTest : public HandhavingFeedTest, public ::testing::WithParamInterface<int> {};

TEST_P(HandhavingVerlorenTest, AReportIsStoredOnceAndTheRunDoesNotAbort) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const int subject = CafeMetRapport();
  ZavDatabase->CommitRetaining();
  // Counted from the report's registration on: its commit, then the
  // release's.
  gVerlorenBij = GetParam();
  gCommits = -1;
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "VoegDocumentToe.Registreer") == 0 && gCommits < 0) gCommits = 0;
    if (qstrcmp(Point, "CommitRetaining.NaCommit") == 0 && gCommits >= 0 && ++gCommits == gVerlorenBij)
      throw Exception(QStringLiteral("verbinding weg"));
  };
  try {
    FFeed.DoHandhavingUpdate(1);
  } catch (const ECommitUitkomstOnbekend& e) {
    EXPECT_EQ(GetParam(), 1);
    EXPECT_EQ(e.Message(), QStringLiteral("De verbinding met de database is verbroken tijdens het vastleggen; of het "
                                          "vastgelegd is, is niet bekend."));
  }
  TestPointHook = nullptr;
  EXPECT_GE(gCommits, GetParam());
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where beschrijving = 'Ruzod rapport'")), 1);

  FFeed.DoHandhavingUpdate(1);
  EXPECT_FALSE(InDrop(QStringLiteral("r1.pdf")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where beschrijving = 'Ruzod rapport'")), 1);
  EXPECT_EQ(QDir(QDir(FDoel.path()).filePath(QString::number(subject))).entryList(QDir::Files | QDir::Hidden),
            QStringList(QStringLiteral("r1.pdf")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where locked_by >= 0")), 0);
  qunsetenv("XDG_DATA_HOME");
}

INSTANTIATE_TEST_SUITE_P(Handhaving, HandhavingVerlorenTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& Info) {
                           return std::string(Info.param == 1 ? "AtTheReportsCommit" : "AtTheRelease");
                         });

// The feed through the test server, reached through a relay whose
// connections can be cut.
using HandhavingServerTest = AlleenServer<HandhavingFeedTest>;

// The connection lost while the feed stores a report: the program says so
// once, in Dutch, naming the server (where the program ends), and none of
// the client library's English; the report stays in the drop folder,
// nothing of it committed.
TEST_F(HandhavingServerTest, AFeedWhoseConnectionIsLostSaysSoOnceInDutch) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  CafeMetRapport();
  ZavDatabase->CommitRetaining();
  const testsupport::TVerbindingVerloren verloren = testsupport::MetVerbindingVerlorenBij(
      FDb->FilePath(), "VoegDocumentToe.Registreer", [this] { FFeed.DoHandhavingUpdate(1); });
  ASSERT_FALSE(verloren.Via.isEmpty());
  const QStringList& gezegd = verloren.Gezegd;
  // Said once; what was not stored depends on the unit the store ran in.
  EXPECT_EQ(gezegd.size(), 1);
  const QString verbroken = QStringLiteral("De verbinding met de databaseserver %1 is verbroken. Het programma stopt; "
                                           "wat vastgelegd is, blijft bewaard.")
                                .arg(verloren.Via);
  EXPECT_TRUE(!gezegd.isEmpty() && gezegd.first().startsWith(verbroken)) << gezegd.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(FNotes->Texts(), QStringList());
  EXPECT_TRUE(InDrop(QStringLiteral("r1.pdf")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where beschrijving = 'Ruzod rapport'")), 0);
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(HandhavingFeedTest, TheMainWindowRunsTheRegisteredFeed) {
  TmodHandhaving* vorige = modHandhaving;
  modHandhaving = &FFeed;
  RegisterHandhaving();
  const int subject = AddSubject(QStringLiteral("Cafe"));
  AddControle(subject, QStringLiteral("2024-03-01 10:00"));
  ShellServices().DoHandhavingUpdate(1);
  EXPECT_GT(Handhavingsproces(subject), 0);
  UnregisterHandhaving();
  EXPECT_FALSE(ShellServices().DoHandhavingUpdate);
  modHandhaving = vorige;
}

// The feed is no screen's work: asked while a screen's unit holds a change,
// it waits until the unit has ended, and its commit carries nothing of it.
TEST_F(HandhavingFeedTest, TheFeedWaitsForAnOpenScreensUnit) {
  TmodHandhaving* vorige = modHandhaving;
  modHandhaving = &FFeed;
  RegisterHandhaving();
  const int subject = AddSubject(QStringLiteral("Cafe"));
  AddControle(subject, QStringLiteral("2024-03-01 10:00"));
  ZavDatabase->CommitRetaining();
  auto scherm = std::make_unique<TSavepointGuard>(*ZavDatabase);
  Exec(QStringLiteral("update subject set naam = 'scherm' where subjectid = %1").arg(subject));
  ShellServices().DoHandhavingUpdate(1);
  EXPECT_EQ(Handhavingsproces(subject), -1);
  scherm->Rollback();
  // Its turn was queued as the unit ended: the event loop runs until then.
  bool beurt = false;
  QTimer::singleShot(0, [&] { beurt = true; });
  testsupport::RunEventsUntil([&] { return beurt; });
  EXPECT_GT(Handhavingsproces(subject), 0);
  EXPECT_GT(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 19")
                             .arg(subject)),
            0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'scherm'")), 0);
  UnregisterHandhaving();
  modHandhaving = vorige;
}

}  // namespace
