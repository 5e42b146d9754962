// The built program in a real window, ended by a logout or shutdown
// (SIGTERM) while the edit dialog of a subject (a company, a person) is
// open over the search window: it lets go of the subject's lock as it ends,
// and the same user opens the subject for editing at his next start
// without being told it is in use; embedded and through the server.
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <memory>
#include <tuple>

#include "DbPeer.h"
#include "ProgramSession.h"
#include "SlowRelay.h"
#include "uFbEmbedded.h"

namespace {

using namespace programwindow;

struct TRoad {
  const char* Name;
  int Subject;
  const char* Search;  // what the user types as the name to look for
  const char* Dialog;  // the edit dialog's title
};

const TRoad kRoads[] = {
    {"Company", 2, "Kade", "^Aanpassen gegevens van"},
    {"Person", 110, "Jansen", "subject: Persoon$"},
};

// Each road embedded and through the server.
using TParam = std::tuple<int, bool>;

class TEditDialogEnd : public ::testing::Test {
 protected:
  // Through the server the program reaches it directly, or through the
  // relay where there is one.
  void Prepare(bool ThroughServer) {
    SKIP_WITHOUT_WINDOWS();
    if (ThroughServer && !testsupport::FbTestServer().Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
    FMachine = std::make_unique<programrun::TFreshMachine>();
    if (ThroughServer) {
      FDb = std::make_unique<testsupport::TDbFixture>(testsupport::SampleDatabaseScript(), true);
      const QString database = FRelay ? QStringLiteral("127.0.0.1/%1:%2").arg(FRelay->Port()).arg(FDb->FilePath())
                                      : FDb->DatabaseString();
      QFile ini(FMachine->Folder.filePath(QStringLiteral("ktrw.ini")));
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(QStringLiteral("filename=%1\nusername=SYSDBA\npassword=%2\n")
                    .arg(database, testsupport::FbTestServer().Password)
                    .toUtf8());
    } else {
      // The first start makes the database (with the sample); another
      // process on it reads the locks while the program runs.
      ASSERT_NO_FATAL_FAILURE(programrun::StartAndEnd(*FMachine, QStringLiteral("eerste")));
      FPeer = std::make_unique<TPeer>();
      ASSERT_EQ(FPeer->Send(QStringLiteral("connect %1|%1/calvane.fdb").arg(FMachine->Folder.filePath(QStringLiteral("data"))))
                    .toStdString(),
                "ok");
    }
    // Beside the sample's companies a person with a process of his own.
    for (const char* sql :
         {"insert into subject (subjectid, gebiednr, naam, subjecttypenr, subjectsoort, deleted, org_naam, "
          "org_subjectsoort) values (110, 1, 'Jansen', 3, 'Persoon', 0, 'Jansen', 'Persoon')",
          "insert into subpersoon (subpersoonid, subjectnr, achternaam) values (110, 110, 'Jansen')",
          "insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (210, 110, 22, 1, -1)"})
      ASSERT_NO_FATAL_FAILURE(Exec(QString::fromLatin1(sql)));
  }
  void Exec(const QString& Sql) {
    if (FPeer) {
      ASSERT_EQ(FPeer->Send(QStringLiteral("exec ") + Sql).toStdString(), "ok");
      ASSERT_EQ(FPeer->Send(QStringLiteral("commit")).toStdString(), "ok");
      return;
    }
    FDb->Db().ExecuteSQLStatement(Sql);
    FDb->Db().CommitRetaining();
  }
  int Int(const QString& Sql) {
    if (FPeer) {
      EXPECT_EQ(FPeer->Send(QStringLiteral("refresh")).toStdString(), "ok");
      const QString answer = FPeer->Send(QStringLiteral("int ") + Sql);
      return answer.startsWith(QLatin1String("ok ")) ? answer.mid(3).toInt() : -1;
    }
    FDb->Db().Refresh();
    return FDb->Db().GetInteger(Sql, -1);
  }
  int Locked(int Subject) {
    return Int(QStringLiteral("select count(*) from proces where subjectnr = %1 and locked_by <> -1").arg(Subject));
  }
  int LockedAll() { return Int(QStringLiteral("select count(*) from proces where locked_by <> -1")); }
  // In the search window (F3) the user looks for the name, goes to the
  // list of what was found (Shift+Tab from the name field), selects its
  // first row and edits it (Alt+E).
  void EditFromTheSearchWindow(TSession& S, const TRoad& Road, unsigned long* Dialog) {
    S.Display.Focus(S.Main);
    S.Display.Key(QStringLiteral("F3"));
    const unsigned long zoeken = S.Display.WaitForWindow(QStringLiteral("^Zoekscherm"));
    ASSERT_NE(zoeken, 0u);
    S.Display.Focus(zoeken);
    S.Display.Type(QString::fromLatin1(Road.Search));
    const qsizetype mark = S.Mark();
    S.Display.Key(QStringLiteral("Return"));
    // The search has run once the log holds its condition.
    ASSERT_TRUE(S.WaitForLog(QStringLiteral("LIKE '%%1%'").arg(QString::fromLatin1(Road.Search).toLower()), mark))
        << S.LogFrom(mark).toStdString();
    QThread::msleep(500);
    S.Display.Key(QStringLiteral("shift+Tab"));
    S.Display.Key(QStringLiteral("Home"));
    S.Display.Key(QStringLiteral("ctrl+space"));
    S.Display.Key(QStringLiteral("alt+e"));
    *Dialog = S.Display.WaitForWindow(QString::fromLatin1(Road.Dialog), 30000);
    if (!*Dialog) {
      S.Display.SaveScreen(testsupport::BuildDir() + QStringLiteral("/test_program_%1_edit.png").arg(Road.Name));
      FAIL() << "no edit dialog; the screen is in test_program_" << Road.Name << "_edit.png of the build\n"
             << S.Run.Said.toStdString() << S.LogFrom(mark).right(3000).toStdString();
    }
  }
  // SIGTERM, as a logout or a shutdown sends it; the program ends by it.
  static qint64 Terminate(TSession& S) {
    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(S.Run.Process().processId()), SIGTERM);
    EXPECT_TRUE(S.Run.Process().waitForFinished(20000));
    return timer.elapsed();
  }

  std::unique_ptr<TSlowRelay> FRelay;
  std::unique_ptr<programrun::TFreshMachine> FMachine;
  std::unique_ptr<testsupport::TDbFixture> FDb;
  std::unique_ptr<TPeer> FPeer;
};

class ProgramEndedWithAnEditDialogOpen : public TEditDialogEnd, public ::testing::WithParamInterface<TParam> {
 protected:
  void SetUp() override { Prepare(std::get<1>(GetParam())); }
};

TEST_P(ProgramEndedWithAnEditDialogOpen, LetsGoOfTheLockAndTheUserEditsTheSubjectAgain) {
  const TRoad& road = kRoads[std::get<0>(GetParam())];
  const QString bounds = QStringLiteral("1,5");
  qint64 ended = 0;
  {
    TSession session(*FMachine, QStringLiteral("beheer"), bounds);
    ASSERT_NO_FATAL_FAILURE(session.StartAndLogIn(QStringLiteral("beheer")));
    unsigned long dialog = 0;
    ASSERT_NO_FATAL_FAILURE(EditFromTheSearchWindow(session, road, &dialog));
    // The dialog holds the subject.
    ASSERT_GT(Locked(road.Subject), 0);
    ended = Terminate(session);
    EXPECT_EQ(session.Run.Process().exitStatus(), QProcess::NormalExit) << session.Run.Said.toStdString();
  }
  EXPECT_EQ(LockedAll(), 0);

  // The same user at his next start edits the subject: no box says it is
  // in use.
  TSession again(*FMachine, QStringLiteral("beheer"), bounds);
  ASSERT_NO_FATAL_FAILURE(again.StartAndLogIn(QStringLiteral("beheer")));
  unsigned long dialog = 0;
  ASSERT_NO_FATAL_FAILURE(EditFromTheSearchWindow(again, road, &dialog));
  EXPECT_GT(Locked(road.Subject), 0);
  const QString said = again.Run.Said + again.Run.Output();
  EXPECT_FALSE(said.contains(QStringLiteral("andere gebruiker"))) << said.toStdString();
  Terminate(again);
  EXPECT_EQ(LockedAll(), 0);
  std::printf("%s: ended %lld ms after SIGTERM\n", road.Name, static_cast<long long>(ended));
  if (FPeer) {
    EXPECT_EQ(FPeer->Finish().toStdString(), "ended with code 0");
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ProgramEndedWithAnEditDialogOpen,
                         ::testing::Combine(::testing::Range(0, int(std::size(kRoads))), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<TParam>& Info) {
                           return std::string(kRoads[std::get<0>(Info.param)].Name) +
                                  (std::get<1>(Info.param) ? "ThroughServer" : "Embedded");
                         });

// Over a slow link (a home office through a VPN: each answer of the server
// comes 400 ms late) a logout with the dialog open ended the program before
// it let go of the subject's locks: the other users were refused that
// subject for a day. The program lets go of them first and ends by itself,
// within its bound.
class ProgramEndedOverASlowLink : public TEditDialogEnd, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    FRelay = std::make_unique<TSlowRelay>();
    Prepare(true);
  }
};

TEST_P(ProgramEndedOverASlowLink, LetsGoOfTheLocksFirstAndEndsByItself) {
  const TRoad& road = kRoads[GetParam()];
  TSession session(*FMachine, QStringLiteral("beheer"), QStringLiteral("5,30"));
  ASSERT_NO_FATAL_FAILURE(session.StartAndLogIn(QStringLiteral("beheer")));
  unsigned long dialog = 0;
  ASSERT_NO_FATAL_FAILURE(EditFromTheSearchWindow(session, road, &dialog));
  ASSERT_GT(Locked(road.Subject), 0);
  FRelay->SetDelayMs(400);
  const qsizetype mark = session.Mark();
  QElapsedTimer timer;
  timer.start();
  ::kill(pid_t(session.Run.Process().processId()), SIGTERM);
  const bool ended = session.Run.Process().waitForFinished((kEndingSignalBoundMs / 1000 + 10) * 1000);
  const qint64 took = timer.elapsed();
  if (!ended) {
    session.Run.Process().kill();
    session.Run.Process().waitForFinished(10000);
  }
  ASSERT_TRUE(ended) << "the program did not end by itself\n" << session.LogFrom(mark).right(4000).toStdString();
  EXPECT_EQ(session.Run.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_LT(took, (kEndingSignalBoundMs / 1000 + 3) * 1000);
  EXPECT_EQ(LockedAll(), 0) << session.LogFrom(mark).right(4000).toStdString();
  std::printf("%s over a slow link: ended %lld ms after SIGTERM with exit code %d\n", road.Name,
              static_cast<long long>(took), session.Run.Process().exitCode());
}

INSTANTIATE_TEST_SUITE_P(SlowLink, ProgramEndedOverASlowLink, ::testing::Range(0, int(std::size(kRoads))),
                         [](const ::testing::TestParamInfo<int>& Info) { return std::string(kRoads[Info.param].Name); });

}  // namespace
