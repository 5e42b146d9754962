// The built program in a real window on its embedded database, beside
// another process on the same database that is stopped (Ctrl+Z, a
// debugger): a save of the settings is refused once it has waited its
// first seconds, naming that process and saying that it is stopped; once
// the box is answered the program ends, and what was committed stays.
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <memory>

#include "DbPeer.h"
#include "ProgramSession.h"

namespace {

using namespace programwindow;

TEST(ProgramBesideAStoppedProcess, SaveIsRefusedWithinTheBoundNamingTheProcess) {
  SKIP_WITHOUT_WINDOWS();
  programrun::TFreshMachine machine;
  // The first start makes the database (with the sample) and its ini file;
  // it logs much, so the session logs in a home of its own (a log rotated
  // part way through would hide its lines).
  ASSERT_NO_FATAL_FAILURE(programrun::StartAndEnd(machine, QStringLiteral("eerste")));
  TSession session(machine, QStringLiteral("beheer"), QStringLiteral("1,5"));
  ASSERT_NO_FATAL_FAILURE(session.StartAndLogIn(QStringLiteral("beheer")));
  session.Display.Focus(session.Main);
  session.Display.Key(QStringLiteral("ctrl+alt+i"));
  const unsigned long instellingen = session.Display.WaitForWindow(QStringLiteral("^Instellingen"));
  ASSERT_NE(instellingen, 0u);
  // "Opslaan" (Alt+O) saves while nothing is in the way, and says so.
  qsizetype mark = session.Mark();
  session.Display.Focus(instellingen);
  session.Display.Key(QStringLiteral("alt+o"));
  ASSERT_TRUE(session.WaitForLog(QStringLiteral("CommitRetaining"), mark));
  const unsigned long saved = session.WaitForBox();
  ASSERT_NE(saved, 0u);
  session.AnswerBox(saved);

  // Another process on the database writes the user and the settings and
  // commits; the engine keeps the locks of the pages it wrote with it until
  // it is asked for them, which a stopped process never answers.
  TPeer holder;
  const QString data = machine.Folder.filePath(QStringLiteral("data"));
  ASSERT_EQ(holder.Send(QStringLiteral("connect %1|%1/calvane.fdb").arg(data)).toStdString(), "ok");
  for (const char* sql : {"exec update gebruiker set instelling = instelling", "exec update gebiedinst set waarde = waarde",
                          "exec update instelling set waarde = waarde", "commit"})
    ASSERT_EQ(holder.Send(QString::fromLatin1(sql)).toStdString(), "ok") << sql;
  ASSERT_EQ(::kill(pid_t(holder.Pid()), SIGSTOP), 0);

  mark = session.Mark();
  QElapsedTimer waited;
  waited.start();
  session.Display.Focus(instellingen);
  session.Display.Key(QStringLiteral("alt+o"));
  const bool refused = session.Run.WaitForOutput(QStringLiteral("is stilgezet"));
  const qint64 refusedAfter = waited.elapsed();
  ::kill(pid_t(holder.Pid()), SIGCONT);
  ASSERT_TRUE(refused) << session.Run.Said.toStdString() << session.LogFrom(mark).right(3000).toStdString();
  EXPECT_TRUE(session.Run.Said.contains(QStringLiteral("(proces %1)").arg(holder.Pid()))) << session.Run.Said.toStdString();
  EXPECT_LT(refusedAfter, 15000);
  const unsigned long box = session.WaitForBox(10000);
  ASSERT_NE(box, 0u);
  session.AnswerBox(box);
  ASSERT_TRUE(session.Run.Process().waitForFinished(10000)) << session.LogFrom(mark).right(3000).toStdString();
  EXPECT_EQ(session.Run.Process().exitCode(), 1);
  std::printf("refused %lld ms after the press: %s\n", static_cast<long long>(refusedAfter),
              qPrintable(session.Run.Said.section(QLatin1Char('\n'), -2, -2)));
  // What the start committed (the deadlines of the states on a start edge)
  // stays, and so does what the other process committed.
  EXPECT_EQ(holder.Send(QStringLiteral("refresh")).toStdString(), "ok");
  EXPECT_EQ(holder.Send(QStringLiteral("int select count(*) from state where stateid in (2, 3, 4) and deadline is not null"))
                .toStdString(),
            "ok 3");
  EXPECT_EQ(holder.Finish().toStdString(), "ended with code 0");
}

}  // namespace
