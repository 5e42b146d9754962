// A state carries its process's user and subject, whoever writes either
// table; a database made before gets them at the start, step by step, and
// its trays and tray icons give the same rows before, during and after.
#include <QDir>
#include <QProcess>
#include <QStringList>

#include "AppDbTest.h"
#include "DbFixture.h"
#include "LogCapture.h"
#include "QueryRows.h"
#include "TestSupport.h"
#include "dmProcesControl.h"
#include "uFbBaseDatabase.h"
#include "uProduktType.h"
#include "uStateProces.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace {

// Rijen lists this edge in tray 1 and kOtherEdge in tray 2. The literal 20 in Verwacht is this
// same edge, so the two have to change together.
constexpr int kTrayEdge = 20;
constexpr int kOtherEdge = 21;

QString SchemaFile() { return QDir(testsupport::SourceDir()).filePath(QStringLiteral("db/schema.sql")); }

// Rijen fills the tables, Werkbakken reads the trays through the program's own statements, and
// Verwacht reads them through statements on PROCES. Both return one list in the same order, so a
// test compares them with a single equality.
class StateProcesTest : public AppDbTest {
 protected:
  // States whose columns differ from their process's (or from NULL without one).
  static int Afwijkend() {
    // The left join keeps a state without a process, whose p columns are then NULL. "is distinct
    // from" counts two NULLs as equal and NULL against a value as different; with <> such a row
    // would compare as unknown and drop out of the count.
    return Int(QStringLiteral("select count(*) from state s left join proces p on p.procesid = s.procesnr "
                              "where s.proces_gebruikernr is distinct from p.gebruikernr or s.proces_subjectnr is "
                              "distinct from p.subjectnr or s.proces_produkttypenr is distinct from p.produkttypenr"));
  }

  static void Proces(int id, int subject, const QString& gebruiker, int produkt = 1) {
    Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr) values "
                        "(%1, %2, %3, 0, %4)")
             .arg(id)
             .arg(subject)
             .arg(produkt)
             .arg(gebruiker));
  }
  // Every third state's deadline still to come.
  static void State(int id, int proces, int edge) {
    // State 102 (102 % 3 = 0) gets 2030 and state 100 gets 2020. The deadline bound in Verwacht
    // lies in 2024, so the icons with and without a deadline count differently.
    Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity, deadline) values (%1, %2, %3, 0, %4)")
             .arg(id)
             .arg(proces)
             .arg(edge)
             .arg(id % 3 == 0 ? QStringLiteral("'2030-01-01'") : QStringLiteral("'2020-01-01'")));
  }

  // The database as an earlier version made it: no columns, triggers or index.
  static void OudeVorm() {
    // The triggers and the index go before the columns, because Firebird refuses to drop a column
    // that another object still depends on.
    for (const char* sql : {"drop trigger STATE_PROCES_BIU", "drop trigger PROCES_STATE_AIU",
                            "drop trigger PROCES_STATE_AD", "drop index IDX_STATE_GEBRUIKER_EDGE",
                            "alter table state drop proces_gebruikernr, drop proces_subjectnr, drop proces_produkttypenr"}) {
      Exec(QString::fromLatin1(sql));
      ZavDatabase->CommitRetaining();
    }
  }

  // Two users' trays: subjects with processes on the tray's edge and
  // another, a process without a user, a state without its process, a
  // deleted subject.
  void Rijen() {
    for (const int edge : {kTrayEdge, kOtherEdge}) {
      Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, 1, 1, 'e%1')").arg(edge));
      Exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (%1, %2)")
               .arg(edge)
               .arg(edge == kTrayEdge ? 1 : 2));
    }
    // The remainders mix the cases. For i = 12 the process is 112, of user 5 and product 3, on
    // edge 20. For i = 13 the user is NULL, the subject deleted (13 % 9 = 4) and the edge 21. An
    // even i never lands on edge 21, so user 5 has twenty states in tray 1, of which those of i =
    // 4 and 22 belong to deleted subjects.
    for (int i = 0; i < 40; ++i) {
      const int subject = AddSubject(QStringLiteral("Bedrijf %1").arg(i), 1, i % 9 == 4 ? 1 : 0);
      Proces(100 + i, subject, i % 10 == 3 ? QStringLiteral("null") : QString::number(5 + i % 2), i % 5 == 2 ? 3 : 1);
      State(100 + i, 100 + i, i % 4 == 1 ? kOtherEdge : kTrayEdge);
    }
    State(999, 9999, kTrayEdge);
    // The peer program and Gereed use connections of their own, which see committed rows only.
    ZavDatabase->CommitRetaining();
    FParent->SetCurrentProduktType(TCurrentProduktTypes{cpDrankHoreca});
  }

  // The rows of user 5's tray 1, without and with the product filter, and
  // of the tray icons of users 5 and 6 as the program reads them, and as
  // statements joining the processes give them.
  QStringList Werkbakken() {
    QStringList rows;
    FData->SetGebruikernummer(5);
    for (const bool filter : {false, true}) {
      FData->SetFilterInStatusBak(filter);
      rows << apptest::QueryRows(FData->ActivateBedrijfStatusList(1));
    }
    FData->SetFilterInStatusBak(false);
    TmodProcesControl control;
    // Per user first the plain icons, then those with a deadline. The loops in Verwacht follow
    // this order; changing one without the other breaks the comparison.
    for (const int user : {5, 6})
      rows << apptest::QueryRows(control.GetSQLStateList(user))
           << apptest::QueryRows(control.GetSQLStateListDeadline(user));
    return rows;
  }
  QStringList Verwacht() {
    QStringList rows;
    // The condition from SQLStringProduktType names PRODUKTTYPENR without a table; here it is tied
    // to PROCES. The empty text comes first, as Werkbakken also reads the tray without the filter
    // first.
    for (const QString& filter : {QString(), QStringLiteral(" AND ") + FParent->SQLStringProduktType().replace(
                                                          QStringLiteral("PRODUKTTYPENR"), QStringLiteral("PROCES.PRODUKTTYPENR"))})
      rows << apptest::QueryRows(
          QStringLiteral("SELECT SUBJECT.SUBJECTID, NAAM, STRAAT, TELEFOONNUMMER, CONTACTPERSOON, MELDING, EIGENAAR, "
                         "PLAATS, DELETED, EIGENAAR, DDDEADLINESTEP, DDDEADLINEEND, GEBIEDNR, STADSDEELNR, MISCDD, "
                         "ORG_NAAM, ORG_TELEFOON, ORG_CONTACTPERSOON, ORG_SUBJECTSOORT, SUBJECTSOORT, SUBJECTTYPENR, "
                         "ISINAANVRAAG FROM SUBJECT JOIN (SELECT DISTINCT PROCES.SUBJECTNR FROM PROCES JOIN STATE ON "
                         "STATE.PROCESNR = PROCES.PROCESID WHERE STATE.EDGENR = 20 AND PROCES.GEBRUIKERNR = 5%1) T ON "
                         "T.SUBJECTNR = SUBJECT.SUBJECTID WHERE SUBJECT.DELETED <> 1")
              .arg(filter));
    for (const int user : {5, 6})
      for (const char* deadline : {"", "deadline >= '2024-03-15 09:00' and "})
        rows << apptest::QueryRows(
            QStringLiteral("select count(edgenr), statelistnr from edgestatelist where edgenr in (select edgenr from "
                           "state where %1procesnr in (select procesid from proces where gebruikernr = %2)) group by "
                           "statelistnr")
                .arg(QLatin1String(deadline))
                .arg(user));
    return rows;
  }

  bool Gereed() {
    // A fresh connection is asked, since ZavDatabase was already open while the peer changed the
    // tables and is reconnected later in the loop.
    auto other = FDb->Connect(QStringLiteral("otherUser"));
    const bool gereed = StateKentProces(*other);
    other->DisConnect();
    return gereed;
  }
};

TEST_F(StateProcesTest, EveryWriteLeavesTheStatesWithTheirProcesssUserAndSubject) {
  ASSERT_TRUE(StateKentProces(*ZavDatabase));
  const int a = AddSubject(QStringLiteral("A"));
  const int b = AddSubject(QStringLiteral("B"));
  struct Stap {
    const char* wat;
    QString sql;
  };
  // The steps build on each other, so their order matters. State 2 waits without a process until
  // process 2 arrives, and later moves to process 1. Renumbering process 1 to 3 leaves states 1
  // and 2 without a process, after which state 1 is moved to 3. The bulk insert adds state 12 for
  // process 2 and state 13 for process 3, and deleting process 3 then orphans states 1 and 13.
  const Stap stappen[] = {
      {"process, then its state", QStringLiteral("insert into proces (procesid, subjectnr, gebruikernr) values (1, %1, 5)")
                                      .arg(a)},
      {"", QStringLiteral("insert into state (stateid, procesnr, edgenr) values (1, 1, 20)")},
      {"state before its process", QStringLiteral("insert into state (stateid, procesnr, edgenr) values (2, 2, 20)")},
      {"", QStringLiteral("insert into proces (procesid, subjectnr, gebruikernr) values (2, %1, 6)").arg(b)},
      {"process to another user", QStringLiteral("update proces set gebruikernr = 7 where procesid = 1")},
      {"process to another subject", QStringLiteral("update proces set subjectnr = %1 where procesid = 1").arg(b)},
      {"process of another product", QStringLiteral("update proces set produkttypenr = 3 where procesid = 1")},
      {"process without user", QStringLiteral("update proces set gebruikernr = null where procesid = 2")},
      {"state to another process", QStringLiteral("update state set procesnr = 1 where stateid = 2")},
      {"state's columns written", QStringLiteral("update state set proces_gebruikernr = 99, proces_subjectnr = 99")},
      {"", QStringLiteral("update state set proces_produkttypenr = 99")},
      {"other columns of a process", QStringLiteral("update proces set locked_by = 5")},
      {"process renumbered", QStringLiteral("update proces set procesid = 3 where procesid = 1")},
      {"", QStringLiteral("update state set procesnr = 3 where stateid = 1")},
      {"states of many processes at once",
       QStringLiteral("insert into state (stateid, procesnr, edgenr) select procesid + 10, procesid, 21 from proces")},
      {"process deleted", QStringLiteral("delete from proces where procesid = 3")},
  };
  for (const Stap& stap : stappen) {
    SCOPED_TRACE(stap.sql.toStdString());
    Exec(stap.sql);
    EXPECT_EQ(Afwijkend(), 0);
  }
  ZavDatabase->CommitRetaining();
  // These are states 1, 2 and 13, which point at processes 3, 1 and 3, none of which exists any
  // more.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from state where proces_gebruikernr is null and proces_subjectnr is null")), 3);
  // This is state 12: its process 2 lost its user but still has subject b.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from state where proces_gebruikernr is null and proces_subjectnr = %1").arg(b)), 1);
}

// Each step of the work is stopped dead in another copy of the program: the
// trays read as before, and the next start finishes the work.
TEST_F(StateProcesTest, AnEarlierDatabaseIsBroughtUpAtTheStartAndAKillAtEachStepLosesNothing) {
  // The old form is made before the rows, so they are written without triggers and the update has
  // something to fill in.
  OudeVorm();
  Rijen();
  ASSERT_FALSE(StateKentProces(*ZavDatabase));
  FData->SetGebruikernummer(5);
  EXPECT_TRUE(FData->ActivateBedrijfStatusList(1).contains(QLatin1String("PROCES.GEBRUIKERNR")));
  ASSERT_GE(Verwacht().size(), 12);
  EXPECT_EQ(Werkbakken(), Verwacht());
  // The rounds share one database, so each peer starts from what the killed one before it left.
  // "-" names no step, and that last peer runs to its end.
  for (const char* punt : {"BijwerkenStateProces.NaKolommen", "BijwerkenStateProces.NaTriggers",
                           "BijwerkenStateProces.NaVullen", "-"}) {
    SCOPED_TRACE(punt);
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(CALVANE_WRITE_PEER), {testsupport::FirebirdDataFolder(), FDb->FilePath(),
                                                    QString::fromLatin1(punt), QStringLiteral("stateproces"),
                                                    SchemaFile()});
    ASSERT_TRUE(peer.waitForFinished(120000));
    if (QLatin1String(punt) == QLatin1String("-")) {
      EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(peer.readAllStandardOutput().trimmed(), QByteArray("done"));
      EXPECT_TRUE(Gereed());
    } else {
      EXPECT_EQ(peer.exitStatus(), QProcess::CrashExit);
      // Even with the columns present and filled, broken-off work must not count as done, or the
      // trays would turn to columns that may still lag behind.
      EXPECT_FALSE(Gereed());
    }
    // A process handed over meanwhile by this copy, which knew nothing of it.
    Exec(QStringLiteral("update proces set gebruikernr = 11 - gebruikernr where procesid = 100"));
    // 11 - gebruikernr swaps users 5 and 6, so process 100 goes to 6, back to 5, and so on. After
    // the first kill there are no triggers yet, so the later filling has to pick up the change.
    // The commit shows it to the next peer.
    ZavDatabase->CommitRetaining();
    ZavDatabase->DisConnect();
    ZavDatabase->Connect();
    EXPECT_EQ(Werkbakken(), Verwacht());
  }
  ASSERT_TRUE(StateKentProces(*ZavDatabase));
  EXPECT_TRUE(FData->ActivateBedrijfStatusList(1).contains(QLatin1String("STATE.PROCES_GEBRUIKERNR")));
  EXPECT_EQ(Afwijkend(), 0);
  // Once done, a start asks and changes nothing.
  const int eind = Int(QStringLiteral("select max(rdb$record_version) from state"), 0);
  // rdb$record_version holds the number of the transaction that wrote a row's current version, so
  // a second run that touched even one state with a newer transaction would raise the maximum.
  EXPECT_TRUE(BijwerkenStateProces(*ZavDatabase, SchemaFile()));
  EXPECT_EQ(Int(QStringLiteral("select max(rdb$record_version) from state"), 0), eind);
}

// A failure, here at a step, is logged; the trays stay on their former
// statements until a later start succeeds.
TEST_F(StateProcesTest, AWorkThatFailsIsLoggedAndTheTraysReadAsBefore) {
  OudeVorm();
  Rijen();
  const QStringList voor = Verwacht();
  EXPECT_EQ(Werkbakken(), voor);
  {
    testsupport::TLogCapture log;
    TestPointHook = [](const char* point) {
      if (QLatin1String(point) == QLatin1String("BijwerkenStateProces.NaVullen"))
        throw Exception(QStringLiteral("geen rechten"));
    };
    EXPECT_FALSE(BijwerkenStateProces(*ZavDatabase, SchemaFile()));
    // The hook is global; left in place it would also break the later call that has to succeed.
    TestPointHook = nullptr;
    EXPECT_TRUE(log.Contains(QStringLiteral("STATE niet bijgewerkt, de werkbakken worden gelezen als voorheen: "
                                            "geen rechten")));
  }
  EXPECT_EQ(Werkbakken(), voor);
  EXPECT_FALSE(BijwerkenStateProces(*ZavDatabase, QStringLiteral("/geen/schema.sql")));
  // The same call now finishes the work from whatever the failure left behind, and the trays must
  // still give the same rows.
  EXPECT_TRUE(BijwerkenStateProces(*ZavDatabase, SchemaFile()));
  EXPECT_EQ(Werkbakken(), voor);
}

}  // namespace
