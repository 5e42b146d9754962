// The built program in a real window, on a database server reached through
// a relay that stops answering once the user is in (or as he gives his
// name): a tray click, a save of the settings, the user's close of the main
// window and the login's OK each end within the bound (shortened here):
// the program says in Dutch which server does not answer and, once the box
// is answered, ends without waiting on that server again; what it committed
// through the server before stays.
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>

#include "ProgramSession.h"
#include "Relay.h"

namespace {

using namespace programwindow;

constexpr int kLongest = 3;
const QString kBounds = QStringLiteral("1,%1").arg(kLongest);

// The colour the main window paints the header above the tray buttons
// ("Proces") and the list's title with.
constexpr unsigned kTrayHeader = 0x3a5f8f;

// Where to click the first tray button in the main window: just below the
// header of the tray column. The header and the list's title share their
// colour; the tray column is the leftmost of the two. Its top rows are
// padding (the text sits in the middle), so the band is measured there. The
// button starts two points below the band and is at least its icon (24)
// high: 10 points below the band is inside it, whatever the font.
bool FirstTrayButton(const TDisplay::TPicture& Picture, int& X, int& Y) {
  int left = Picture.Width, top = -1;
  for (int y = 0; y < Picture.Height; ++y)
    for (int x = 0; x < Picture.Width; ++x)
      if (Picture.At(x, y) == kTrayHeader && x < left) {
        left = x;
        top = y;
      }
  if (top < 0) return false;
  for (int y = 0; y < Picture.Height; ++y)
    if (Picture.At(left, y) == kTrayHeader) {
      top = y;
      break;
    }
  int right = left, bottom = top;
  while (right + 1 < Picture.Width && Picture.At(right + 1, top) == kTrayHeader) ++right;
  while (bottom + 1 < Picture.Height && Picture.At(left, bottom + 1) == kTrayHeader) ++bottom;
  if (right - left < 50 || bottom - top < 10) return false;
  X = (left + right) / 2;
  Y = bottom + 10;
  return true;
}

// What the user does: up to the press while the server still answers, then
// the press itself once it no longer answers.
struct TStep {
  const char* Name;
  // The press is the login's: the server stops as the user has typed his
  // name.
  bool AtLogin;
  std::function<void(TSession&)> Before;
  std::function<void(TSession&)> Press;
  // What the press's handler writes to the log first: the press came.
  const char* Handler;
  // The program says the refusal in a box, and ends once it is answered;
  // at its close it says it only on the standard error stream and in the
  // log, and ends by itself.
  bool Box;
};

const TStep kSteps[] = {
    {"TrayClick", false, nullptr,
     [](TSession& S) {
       int x = 0, y = 0;
       ASSERT_TRUE(FirstTrayButton(S.Display.Picture(S.Main), x, y)) << "no tray column in the main window";
       S.Display.Click(S.Main, x, y);
     },
     "TmodData.ActivateBedrijfStatusList(1)", true},
    {"SaveOfTheSettings", false,
     [](TSession& S) {
       S.Display.Focus(S.Main);
       S.Display.Key(QStringLiteral("ctrl+alt+i"));
       S.Dialog = S.Display.WaitForWindow(QStringLiteral("^Instellingen"));
       ASSERT_NE(S.Dialog, 0u);
       // "Opslaan" (Alt+O) saves while the server answers, and says so.
       const qsizetype mark = S.Mark();
       S.Display.Focus(S.Dialog);
       S.Display.Key(QStringLiteral("alt+o"));
       ASSERT_TRUE(S.WaitForLog(QStringLiteral("CommitRetaining"), mark));
       const unsigned long saved = S.WaitForBox();
       ASSERT_NE(saved, 0u);
       S.AnswerBox(saved);
       // The screen goes on in a unit of its own: its statement is through
       // (logged once it ran) before the server stops, or the wait would be
       // that statement's.
       ASSERT_TRUE(S.WaitForLog(QStringLiteral("Executed: SAVEPOINT"), mark));
     },
     [](TSession& S) {
       S.Display.Focus(S.Dialog);
       S.Display.Key(QStringLiteral("alt+o"));
     },
     "from gebruiker", true},
    {"CloseOfTheMainWindow", false, nullptr, [](TSession& S) { ASSERT_TRUE(S.Display.CloseAsWindowManager(S.Main)); },
     "UPDATE GEBRUIKER SET INSTELLING", false},
    {"LoginsOK", true, nullptr, [](TSession& S) { S.Display.Key(QStringLiteral("Return")); }, "Ok clicked", true},
};

class ProgramThroughAServerThatStopsAnswering : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_WINDOWS();
    if (!testsupport::FbTestServer().Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
    FMachine = std::make_unique<programrun::TFreshMachine>();
    // A new database on the server, named in the program's ini file
    // through the relay. The administrator shows the trays (as he left
    // them at his last close) with the list of subjects without a licence,
    // so that no tray is chosen at the start.
    FDb = std::make_unique<testsupport::TDbFixture>(testsupport::SampleDatabaseScript(), true);
    FDb->Db().ExecuteSQLStatement(QStringLiteral(
        "update gebruiker set instelling = '636307FN0ZI059120100095105102090090200001100000000000' where gebruikerid = 1"));
    FDb->Db().CommitRetaining();
    QFile ini(FMachine->Folder.filePath(QStringLiteral("ktrw.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("filename=127.0.0.1/%1:%2\nusername=SYSDBA\npassword=%3\n")
                  .arg(FRelay.Port())
                  .arg(FDb->FilePath(), testsupport::FbTestServer().Password)
                  .toUtf8());
  }
  // The start moves the deadlines of the states waiting on a start edge
  // (the sample's second company has three) and commits them.
  int StartStatesWithDeadline() {
    FDb->Db().Refresh();
    return FDb->Db().GetInteger(
        QStringLiteral("select count(*) from state where stateid in (2, 3, 4) and deadline is not null"), -1);
  }

  testsupport::TRelay FRelay;
  std::unique_ptr<programrun::TFreshMachine> FMachine;
  std::unique_ptr<testsupport::TDbFixture> FDb;
};

TEST_P(ProgramThroughAServerThatStopsAnswering, PressEndsWithinTheBoundNamingTheServer) {
  const TStep& step = kSteps[GetParam()];
  TSession session(*FMachine, QStringLiteral("beheer"), kBounds);
  if (step.AtLogin) {
    unsigned long login = 0;
    ASSERT_NO_FATAL_FAILURE(session.StartToLogin(&login));
    session.TypeName(login, QStringLiteral("beheer"));
  } else {
    ASSERT_NO_FATAL_FAILURE(session.StartAndLogIn(QStringLiteral("beheer")));
  }
  if (step.Before) {
    ASSERT_NO_FATAL_FAILURE(step.Before(session));
  }
  ASSERT_EQ(StartStatesWithDeadline(), 3);
  FRelay.Stop();
  // Left alone, the program asks nothing of the server: only the press
  // makes it wait.
  QThread::msleep(1500);
  ASSERT_EQ(session.Run.Process().state(), QProcess::Running);
  ASSERT_FALSE(session.Run.Said.contains(QStringLiteral("antwoordt niet")));
  const qsizetype mark = session.Mark();
  QElapsedTimer waited;
  waited.start();
  ASSERT_NO_FATAL_FAILURE(step.Press(session));
  const QString refusal = QStringLiteral("De databaseserver 127.0.0.1/%1 antwoordt niet: het programma wacht al "
                                         "langer dan %2 seconden op een antwoord")
                              .arg(FRelay.Port())
                              .arg(kLongest);
  ASSERT_TRUE(session.Run.WaitForOutput(refusal)) << session.Run.Said.toStdString();
  const qint64 refusedAfter = waited.elapsed();
  EXPECT_TRUE(session.LogFrom(mark).contains(QLatin1String(step.Handler), Qt::CaseInsensitive))
      << session.LogFrom(mark).toStdString();
  EXPECT_LT(refusedAfter, (kLongest + 10) * 1000);
  QElapsedTimer ending;
  ending.start();
  if (step.Box) {
    // Once the box is answered, the program ends at once.
    const unsigned long box = session.WaitForBox(10000);
    ASSERT_NE(box, 0u);
    ending.start();
    session.AnswerBox(box);
  }
  if (!session.Run.Process().waitForFinished(10000)) {
    session.Display.SaveScreen(testsupport::BuildDir() + QStringLiteral("/test_program_%1.png").arg(step.Name));
    FAIL() << "the program did not end; its screen is in test_program_" << step.Name << ".png of the build\n"
           << session.LogFrom(mark).toStdString();
  }
  EXPECT_EQ(session.Run.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(session.Run.Process().exitCode(), 1);
  std::printf("%s: refused %lld ms after the press, ended %lld ms after%s\n", step.Name,
              static_cast<long long>(refusedAfter), static_cast<long long>(ending.elapsed()),
              step.Box ? " the box" : " that");
  EXPECT_EQ(StartStatesWithDeadline(), 3);
}

INSTANTIATE_TEST_SUITE_P(Steps, ProgramThroughAServerThatStopsAnswering, ::testing::Range(0, int(std::size(kSteps))),
                         [](const ::testing::TestParamInfo<int>& Info) { return std::string(kSteps[Info.param].Name); });

}  // namespace
