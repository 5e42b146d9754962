// Savepoints inside the one long transaction, and the guard that undoes a
// multi-statement write that fails part way; embedded and through a server.
#include <QTimer>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

#include "DbFixture.h"
#include "TestSupport.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uSavepointGuard.h"
#include "uTestPoint.h"

using namespace testsupport;

namespace {

class TMemo : public ILogMemo {
 public:
  int LineCount() const override { return static_cast<int>(Lines.size()); }
  void Clear() override { Lines.clear(); }
  void AppendText(const QString& text) override { Lines << text; }
  void MoveCaretToEnd() override {}
  QStringList Lines;
};

class Savepoints : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !FbTestServer().Enabled())
      GTEST_SKIP() << "CALVANE_FB_SERVER not set: no Firebird server to test through";
    log = std::make_unique<TLog>(false, false);
    log->SetLogToFile(false);
    log->SetLogTheType(true);
    log->SetLogTypes(TLogTypes::FromValue(0x1FF));
    log->SetMemo(&memo);
    fx = std::make_unique<TDbFixture>(FixturePath(QStringLiteral("lib/db/schema.sql")), GetParam());
    db().SetLogTo(log.get());
    other = fx->Connect(QStringLiteral("testDatabase2"));
  }
  void TearDown() override {
    other.reset();
    fx.reset();
    if (log) log->SetMemo(nullptr);
  }
  TFbBaseDatabase& db() { return fx->Db(); }
  void Insert(int nr) {
    db().ExecuteSQLStatement(QStringLiteral("insert into getal values (%1, %1)").arg(nr));
  }
  // The values of GETAL as this connection sees them, in order.
  QList<int> Values(TFbBaseDatabase& on) {
    QList<int> result;
    TDataSetPtr q = on.OpenQuery(QStringLiteral("select volgorde from getal order by volgorde"));
    for (; !q->Eof(); q->Next()) result << q->FieldByName(QStringLiteral("VOLGORDE")).AsInteger();
    return result;
  }
  bool Logged(const QString& prefix, const QString& text) const {
    for (const QString& line : memo.Lines)
      if (line.startsWith(prefix) && line.contains(text)) return true;
    return false;
  }

  TMemo memo;
  std::unique_ptr<TLog> log;
  std::unique_ptr<TDbFixture> fx;
  std::unique_ptr<TFbBaseDatabase> other;
};

}  // namespace

TEST_P(Savepoints, AFailedThirdStatementLeavesNoneOfTheGuardsRowsAndTheTransactionUsable) {
  Insert(1);  // pending work of someone else: it must survive
  EXPECT_THROW(
      {
        TSavepointGuard guard(db());
        Insert(2);
        Insert(3);
        db().ExecuteSQLStatement(QStringLiteral("insert into getal values (4, 'no number')"));
        guard.Release();
      },
      EDatabaseError);
  EXPECT_EQ(Values(db()), (QList<int>{1}));
  EXPECT_EQ(db().SavepointDepth(), 0);
  Insert(5);
  db().CommitRetaining();
  EXPECT_EQ(Values(*other), (QList<int>{1, 5}));
}

TEST_P(Savepoints, ReleaseKeepsTheRowsAndBlobsAreUndoneToo) {
  {
    TSavepointGuard guard(db());
    Insert(1);
    guard.Release();
  }
  try {
    TSavepointGuard guard(db());
    db().UpdateBlob(QStringLiteral("update persoon set notitie = :tekst where persoonid = 1"),
                    QStringLiteral("tekst"), QStringLiteral("nieuw"));
    Insert(2);
    throw Exception(QStringLiteral("afgebroken"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("afgebroken"));
  }
  EXPECT_EQ(Values(db()), (QList<int>{1}));
  EXPECT_NE(db().GetText(QStringLiteral("select notitie from persoon where persoonid = 1")),
            QStringLiteral("nieuw"));
}

TEST_P(Savepoints, NestedGuardsUndoOnlyTheirOwnLevel) {
  {
    TSavepointGuard outer(db());
    Insert(1);
    try {
      TSavepointGuard inner(db());
      EXPECT_NE(inner.Name(), outer.Name());
      Insert(2);
      throw Exception(QStringLiteral("binnen mislukt"));
    } catch (const Exception&) {
    }
    {
      // A sibling takes the inner level's name again.
      TSavepointGuard again(db());
      Insert(3);
      again.Release();
    }
    outer.Release();
  }
  EXPECT_EQ(Values(db()), (QList<int>{1, 3}));
}

// A commit while a guard is open would store the guard's unfinished work:
// it joins the guard instead, and goes with its rollback or its commit. A
// refresh is such a commit too.
TEST_P(Savepoints, ACommitInsideTheGuardJoinsItAndGoesWithItsRollbackOrCommit) {
  const std::pair<const char*, void (TFbBaseDatabase::*)()> commits[] = {
      {"CommitRetaining", &TFbBaseDatabase::CommitRetaining}, {"Refresh", &TFbBaseDatabase::Refresh}};
  int nr = 0;
  for (const auto& [naam, commit] : commits)
    for (const bool keep : {false, true}) {
      SCOPED_TRACE(std::string(naam) + (keep ? " kept" : " undone"));
      const QList<int> voor = Values(*other);
      TSavepointGuard guard(db());
      Insert(++nr);
      (db().*commit)();
      EXPECT_TRUE(guard.StillOwn());
      EXPECT_EQ(Values(*other), voor);
      Insert(++nr);
      if (keep)
        guard.Commit();
      else
        guard.Rollback();
      EXPECT_EQ(Values(*other), keep ? voor + QList<int>({nr - 1, nr}) : voor);
    }
  EXPECT_EQ(db().SavepointDepth(), 0);
}

// Work queued to follow the pending rows runs after the commit that stores
// them, its undo after the rollback that takes them back (a unit's or the
// transaction's), and neither when the commit's outcome is not known.
TEST_P(Savepoints, WorkAfterTheCommitIsUndoneByTheRollbackThatTakesItsRowsBack) {
  struct TEinde {
    const char* Naam;
    std::function<void(TSavepointGuard&)> Eind;
    QString Verwacht;
  };
  static TFbBaseDatabase* database = nullptr;
  database = &db();
  const TEinde einden[] = {
      {"unit committed", [](TSavepointGuard& g) { g.Commit(); }, QStringLiteral("vast")},
      {"unit undone", [](TSavepointGuard& g) { g.Rollback(); }, QStringLiteral("terug")},
      {"transaction rolled back", [](TSavepointGuard&) { database->RollbackRetaining(); }, QStringLiteral("terug")},
      {"transaction rolled back anew", [](TSavepointGuard&) { database->Rollback(); }, QStringLiteral("terug")},
      {"answer lost",
       [](TSavepointGuard& g) {
         TestPointHook = [](const char* Point) {
           if (qstrcmp(Point, "CommitRetaining.NaCommit") == 0) throw Exception(QStringLiteral("verbinding weg"));
         };
         EXPECT_ANY_THROW(g.Commit());
         TestPointHook = nullptr;
       },
       QString()},
  };
  int nr = 0;
  for (const TEinde& einde : einden) {
    SCOPED_TRACE(einde.Naam);
    QString gedaan;
    {
      TSavepointGuard buiten(db());
      Insert(++nr);
      {
        TSavepointGuard binnen(db());
        db().RunAfterCommit([&] { gedaan += QStringLiteral("vast"); }, [&] { gedaan += QStringLiteral("terug"); });
        binnen.Release();
      }
      EXPECT_EQ(gedaan, QString());
      einde.Eind(buiten);
    }
    db().CommitRetaining();
    EXPECT_EQ(gedaan, einde.Verwacht);
  }
  // A guard set after the work was queued leaves it to the unit around.
  QString gedaan;
  db().RunAfterCommit([&] { gedaan += QStringLiteral("vast"); }, [&] { gedaan += QStringLiteral("terug"); });
  {
    TSavepointGuard later(db());
    later.Rollback();
  }
  EXPECT_EQ(gedaan, QString());
  db().CommitRetaining();
  EXPECT_EQ(gedaan, QStringLiteral("vast"));
  // Work after a refresh's commit that reads runs in the transaction the
  // connection goes on with, not in one left open beside it.
  db().RunAfterCommit([&] { Values(db()); });
  db().Refresh();
  EXPECT_EQ(db().GetInteger(QStringLiteral("select count(*) from mon$transactions where mon$attachment_id = "
                                           "current_connection"),
                            -1),
            1);
}

// A road's own work that fails takes back that work only: inside a
// screen's unit the screen's pending row stays; outside any unit what the
// work committed on its way stays and the rest goes. What the work queued
// for after its commit is undone with it and never runs at a later commit.
TEST_P(Savepoints, OwnWorkThatFailsTakesBackItsOwnRowsOnly) {
  QString gedaan;
  const auto werk = [&](int Eerste, bool Tussendoor) {
    Insert(Eerste);
    if (Tussendoor) db().CommitRetaining();
    Insert(Eerste + 1);
    db().RunAfterCommit([&] { gedaan += QStringLiteral("vast"); }, [&] { gedaan += QStringLiteral("terug"); });
    throw Exception(QStringLiteral("werk mislukt"));
  };
  {
    TSavepointGuard scherm(db());
    Insert(1);
    EXPECT_THROW(RunOwnWork(db(), [&] { werk(10, true); }), Exception);
    EXPECT_EQ(std::exchange(gedaan, QString()), QStringLiteral("terug"));
    EXPECT_TRUE(scherm.StillOwn());
    EXPECT_EQ(Values(db()), QList<int>{1});
    scherm.Commit();
  }
  EXPECT_EQ(Values(*other), QList<int>{1});
  Insert(2);  // pending outside any unit
  EXPECT_THROW(RunOwnWork(db(), [&] { werk(20, false); }), Exception);
  EXPECT_EQ(std::exchange(gedaan, QString()), QStringLiteral("terug"));
  EXPECT_EQ(Values(db()), (QList<int>{1, 2}));
  EXPECT_THROW(RunOwnWork(db(), [&] { werk(30, true); }), Exception);
  EXPECT_EQ(std::exchange(gedaan, QString()), QStringLiteral("terug"));
  EXPECT_EQ(Values(*other), (QList<int>{1, 2, 30}));
  EXPECT_EQ(Values(db()), (QList<int>{1, 2, 30}));
  RunOwnWork(db(), [&] { Insert(40); });
  db().CommitRetaining();
  EXPECT_EQ(Values(*other), (QList<int>{1, 2, 30, 40}));
  EXPECT_EQ(gedaan, QString());
  EXPECT_EQ(db().SavepointDepth(), 0);
}

// A rollback of the whole transaction ends the guard's savepoint: the guard
// knows it, undoes nothing and says so.
TEST_P(Savepoints, ARollbackInsideTheGuardEndsItsSavepointAndIsLogged) {
  try {
    TSavepointGuard guard(db());
    Insert(1);
    db().RollbackRetaining();
    EXPECT_FALSE(guard.StillOwn());
    EXPECT_FALSE(UnitOpen(db()));
    Insert(2);
    throw Exception(QStringLiteral("na de rollback"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("na de rollback"));
  }
  EXPECT_EQ(Values(db()), (QList<int>{2}));
  EXPECT_TRUE(Logged(QStringLiteral("Important "),
                     QStringLiteral("Warning: savepoint CALVANE_SP_1: the transaction was committed or rolled "
                                    "back inside it; nothing is rolled back.")))
      << memo.Lines.join(QLatin1Char('\n')).toStdString();
}

// A unit started inside another joins it; a guard whose savepoint a
// rollback ended is no unit any more, so a unit after it commits.
TEST_P(Savepoints, AUnitJoinsTheUnitActuallyOpenAndNoGuardLeftBehind) {
  {
    TSavepointGuard outer(db());
    Insert(1);
    CommitOrJoinUnit(db(), [&] { Insert(2); });
    CommitAsOneUnit(db(), [&] { Insert(3); });
    EXPECT_EQ(Values(*other), QList<int>{});
    EXPECT_EQ(Values(db()), (QList<int>{1, 2, 3}));
    outer.Rollback();
  }
  EXPECT_EQ(Values(db()), QList<int>{});
  {
    TSavepointGuard gone(db());
    Insert(4);
    db().RollbackRetaining();
    CommitOrJoinUnit(db(), [&] { Insert(5); });
    EXPECT_EQ(Values(*other), QList<int>{5});
  }
  EXPECT_EQ(db().SavepointDepth(), 0);
}

// Work that is no unit's own waits until the last unit has ended, and then
// commits nothing of it.
TEST_P(Savepoints, WorkOutsideUnitsWaitsForTheLastUnitToEnd) {
  int runs = 0;
  auto work = [&] {
    ++runs;
    Insert(10 + runs);
    db().CommitRetaining();
  };
  RunOutsideUnits(db(), work);
  EXPECT_EQ(runs, 1);
  {
    TSavepointGuard outer(db());
    Insert(1);
    {
      TSavepointGuard inner(db());
      RunOutsideUnits(db(), work);
      EXPECT_EQ(runs, 1);
      inner.Release();
    }
    EXPECT_EQ(runs, 1);
    outer.Rollback();
  }
  EXPECT_EQ(runs, 1);
  // Its turn comes from the event loop, never from inside the guard.
  bool beurt = false;
  QTimer::singleShot(0, [&] { beurt = true; });
  testsupport::RunEventsUntil([&] { return beurt; });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Values(*other), (QList<int>{11, 12}));
}

TEST_P(Savepoints, AFailingRollbackNeverHidesTheFirstError) {
  try {
    TSavepointGuard guard(db());
    Insert(1);
    // Gone behind the guard's back: its rollback fails.
    db().ReleaseSavepoint(guard.Name());
    throw Exception(QStringLiteral("eerste fout"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("eerste fout"));
  }
  EXPECT_TRUE(Logged(QStringLiteral("Error "), QStringLiteral("Savepoint CALVANE_SP_1 could not be rolled back")))
      << memo.Lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(db().SavepointDepth(), 0);
}

TEST_P(Savepoints, TheOtherConnectionNeverSeesRowsRolledBackToASavepoint) {
  Insert(1);
  try {
    TSavepointGuard guard(db());
    Insert(2);
    throw Exception(QStringLiteral("weg"));
  } catch (const Exception&) {
  }
  EXPECT_EQ(Values(*other), QList<int>{});
  db().CommitRetaining();
  EXPECT_EQ(Values(*other), (QList<int>{1}));
}

// A unit whose commit fails (here the database refuses it: a commit trigger
// raises while the unit's row is pending) is undone whole: its row is not
// left pending for the next commit, the work pending before it stays, and
// the connection commits again afterwards.
TEST_P(Savepoints, AUnitWhoseCommitFailsIsUndoneAndTheWorkBeforeItStays) {
  db().ExecuteSQLStatement(QStringLiteral("create exception commit_geweigerd 'commit geweigerd'"));
  db().CommitRetaining();
  db().ExecuteSQLStatement(QStringLiteral("create trigger weiger_commit on transaction commit as begin if (exists("
                                          "select 1 from getal where volgorde = 13)) then exception commit_geweigerd; "
                                          "end"));
  db().CommitRetaining();
  Insert(1);
  EXPECT_THROW(CommitAsOneUnit(db(), [&] { Insert(13); }), EDatabaseError);
  EXPECT_EQ(Values(db()), (QList<int>{1}));
  EXPECT_EQ(db().SavepointDepth(), 0);
  db().CommitRetaining();
  EXPECT_EQ(Values(*other), (QList<int>{1}));
  CommitAsOneUnit(db(), [&] { Insert(2); });
  EXPECT_EQ(Values(*other), (QList<int>{1, 2}));
}

// A failed commit that took the unit's savepoint along: the whole
// transaction is rolled back, so none of the unit's rows waits for a later
// commit.
TEST_P(Savepoints, AFailedCommitThatLostTheSavepointKeepsTheUnitOutOfLaterCommits) {
  static TFbBaseDatabase* database = nullptr;
  database = &db();
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "CommitAsOneUnit.Commit") != 0) return;
    database->ReleaseSavepoint(QStringLiteral("CALVANE_SP_1"));
    throw Exception(QStringLiteral("commit mislukt"));
  };
  EXPECT_THROW(CommitAsOneUnit(db(), [&] { Insert(13); }), Exception);
  TestPointHook = nullptr;
  EXPECT_EQ(db().SavepointDepth(), 0);
  EXPECT_EQ(Values(db()), QList<int>{});
  db().CommitRetaining();
  EXPECT_EQ(Values(*other), QList<int>{});
  EXPECT_TRUE(Logged(QStringLiteral("Error "), QStringLiteral("the transaction is rolled back")))
      << memo.Lines.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, Savepoints, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Server" : "Embedded"; });
