// Scripted interviews: the case values, the path and the jump list they
// leave, going back and jumping, failed checks, stopping and reopening.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "dmGroups.h"
#include "uDataCase.h"
#include "uVarModel.h"

using runtest::TEngineFixture;
using runtest::TLogCapture;

namespace {

// Walks one full route through the model. Start shows the first screen and each Next takes the
// scripted answer for the current screen and moves on. The age of 40 leads through meerderjarig,
// whose assignment fills oordeel2.
TEST(EngineRun, QuestionsRunToTheEnd) {
  TEngineFixture f(QStringLiteral("vragen"));
  // Answers are matched to questions by item name, so the pairs can all be queued before Start.
  f.Answer({{"naam", "Jan"}, {"leeftijd", "40"}, {"opmerking", "goed"}});
  ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Naam"));
  EXPECT_TRUE(f.Engine->HasNext());
  EXPECT_FALSE(f.Engine->HasPrevious());
  f.Engine->Next();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Leeftijd"));
  EXPECT_TRUE(f.Engine->HasPrevious());
  f.Engine->Next();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Opmerking"));
  // The third Next handles the answer of the last screen. There is no screen after it, so HasNext
  // turns false while LastGroupName stays on Opmerking.
  f.Engine->Next();
  EXPECT_FALSE(f.Engine->HasNext());
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Opmerking"));
  EXPECT_EQ(f.Engine->LastError(), QString());

  EXPECT_EQ(f.Value("persoon.naam"), QStringLiteral("Jan"));
  EXPECT_EQ(f.Value("persoon.leeftijd"), QStringLiteral("40"));
  EXPECT_EQ(f.Value("meerderjarig.oordeel2"), QStringLiteral("meerderjarig Jan"));
  EXPECT_EQ(f.Item("meerderjarig.oordeel2")->Status(), dsInferred);
  EXPECT_EQ(f.Value("einde.opmerking"), QStringLiteral("goed"));
  // The branch not taken stays visible in the case: the item exists, but its status says that it
  // lies outside the path.
  EXPECT_EQ(f.Item("minderjarig.toestemming")->Status(), dsNotInPath);
  EXPECT_EQ(f.Script->Shown, (QStringList{"Naam/label1", "Naam/naam", "Naam/label3", "Leeftijd/leeftijd",
                                          "Opmerking/opmerking", "Opmerking/opmerking"}));
  // Shown records Opmerking twice, the path has one marker for it. Markers therefore give the
  // screens of the route, not the number of times an item was put on a screen.
  EXPECT_EQ(f.Markers(), (QStringList{"Naam", "Leeftijd", "Opmerking"}));
  // The caption of Leeftijd carries the answer given before it; indent 1 is three spaces.
  EXPECT_EQ(f.JumpTexts(), (QStringList{"Naam", "Leeftijd van Jan", "Opmerking"}));
  // Strings keeps the indent in front of the caption. JumpTexts gives the same entry without it,
  // which is why the two expected texts differ.
  EXPECT_EQ(f.Engine->JumpList()->Strings(1), QStringLiteral("   Leeftijd van Jan"));
  EXPECT_EQ(f.PersistentTexts(), f.JumpTexts());
}

// The show callback runs from the event loop, not from inside Start or Next. A host can thus
// finish handling the command before it is told about the new screen, and without a running event
// loop it hears nothing.
TEST(EngineRun, TheNewScreenIsAnnouncedAfterTheCommandReturned) {
  TEngineFixture f(QStringLiteral("vragen"));
  int shown = 0;
  TGroup* group = nullptr;
  f.Engine->SetOnShow([&](TQvEngine* sender) {
    ++shown;
    group = sender->LastGroup();
  });
  f.Answer({{"naam", "Jan"}});
  ASSERT_TRUE(f.Start());
  // Start has returned and the screen exists, but the count is still 0 because no events have been
  // processed yet.
  EXPECT_EQ(shown, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(group->Name(), QStringLiteral("Naam"));
  f.Engine->Next();
  EXPECT_EQ(shown, 1);
  QCoreApplication::processEvents();
  // The second round of events would expose a doubled announcement: the count must go from 1 to 2
  // and stay there.
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(group->Name(), QStringLiteral("Leeftijd"));
  // Gone with the engine: nothing is announced any more.
  f.Engine->Next();
  // The engine is destroyed before the event loop gets a turn after the last Next. The callback
  // must not run afterwards, since its sender would be a dangling pointer; the count stays 2.
  f.Engine.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 2);
}

TEST(EngineRun, FailedChecksKeepTheScreen) {
  TLogCapture log;
  TEngineFixture f(QStringLiteral("vragen"));
  // The three answers for leeftijd are used up one per attempt: abc is not a number, 200 is above
  // the maximum of 130, and 40 passes. The order of the pairs is therefore part of the test.
  f.Answer({{"naam", "Jan"}, {"leeftijd", "abc"}, {"leeftijd", "200"}, {"leeftijd", "40"}});
  ASSERT_TRUE(f.Start());
  f.Engine->Next();
  f.Engine->Next();
  // LastError holds just the message for the user, with a leading line break. The log line below
  // wraps the same text in an error number and the graph and node where it happened.
  EXPECT_EQ(f.Engine->LastError(), QStringLiteral("\nOngeldig getal: 'abc'"));
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Leeftijd"));
  EXPECT_TRUE(log.Contains(QStringLiteral(
      "Error 1015; graph aanvraag, node persoon Een fout is opgetreden tijdens het verwerken van de gebruikersdata; "
      "\nOngeldig getal: 'abc'")));
  f.Engine->Next();
  EXPECT_EQ(f.Engine->LastError(), QStringLiteral("\n200 is groter dan de hoogst toegestane waarde (130)"));
  f.Engine->Next();
  // A successful Next clears the error left by the attempt before it.
  EXPECT_EQ(f.Engine->LastError(), QString());
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Opmerking"));
  EXPECT_EQ(f.Value("persoon.leeftijd"), QStringLiteral("40"));
  // The two rejected attempts left no trace in the path: Leeftijd has one marker, although Next
  // was called on it three times.
  EXPECT_EQ(f.Markers(), (QStringList{"Naam", "Leeftijd", "Opmerking"}));
}

TEST(EngineRun, PriorOnTheFirstScreenOnlyLogs) {
  TLogCapture log;
  TEngineFixture f(QStringLiteral("vragen"));
  ASSERT_TRUE(f.Start());
  // The count is taken before Prior so that the check shows the path was not shortened, even
  // though the screen looks the same.
  const int pathCount = f.Engine->DataCase()->PathCount();
  f.Engine->Prior();
  EXPECT_TRUE(log.Contains(QStringLiteral("Prior: no previous")));
  EXPECT_EQ(f.Engine->DataCase()->PathCount(), pathCount);
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Naam"));
}

// Answers and assignments are treated differently on the way back. An answer keeps its value and
// is reopened, while a value computed by the model is emptied, because it may no longer hold after
// another answer.
TEST(EngineRun, GoingBackKeepsAnswersAndRevertsAssignments) {
  TEngineFixture f(QStringLiteral("vragen"));
  f.Answer({{"naam", "Jan"}, {"leeftijd", "40"}});
  ASSERT_TRUE(f.Start());
  f.Engine->Next();
  f.Engine->Next();
  ASSERT_EQ(f.LastGroupName(), QStringLiteral("Opmerking"));
  ASSERT_EQ(f.Value("meerderjarig.oordeel2"), QStringLiteral("meerderjarig Jan"));

  f.Engine->Prior();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Leeftijd"));
  EXPECT_EQ(f.Value("persoon.leeftijd"), QStringLiteral("40"));    // the answer stays
  EXPECT_EQ(f.Item("persoon.leeftijd")->Status(), dsTouched);     // but is open again
  EXPECT_EQ(f.Value("meerderjarig.oordeel2"), QString());         // the assignment is undone
  EXPECT_EQ(f.Item("meerderjarig.oordeel2")->Status(), dsTouched);
  // The two lists part ways here. The jump list ends at the current screen, while the persistent
  // one still holds Opmerking, so that the user can jump forward again.
  EXPECT_EQ(f.JumpTexts(), (QStringList{"Naam", "Leeftijd van Jan"}));
  EXPECT_EQ(f.PersistentTexts(), (QStringList{"Naam", "Leeftijd van Jan", "Opmerking"}));
  EXPECT_TRUE(f.Engine->HasNext());

  // Another answer leads elsewhere: what lay ahead is dropped.
  f.Answer({{"leeftijd", "12"}, {"toestemming", "1"}});
  // With 12 the route turns to Toestemming, so the third persistent entry changes from Opmerking
  // to Toestemming instead of a fourth one being added.
  f.Engine->Next();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Toestemming"));
  EXPECT_EQ(f.PersistentTexts(), (QStringList{"Naam", "Leeftijd van Jan", "Toestemming"}));
  f.Engine->Next();
  EXPECT_EQ(f.Value("minderjarig.oordeel"), QStringLiteral("minderjarig Jan"));
  // Both routes meet again at Opmerking, which therefore comes back as the fourth screen after it
  // had been dropped from the persistent list.
  EXPECT_EQ(f.Markers(), (QStringList{"Naam", "Leeftijd", "Toestemming", "Opmerking"}));
}

TEST(EngineRun, JumpingBackAndForwardThroughTheJumpList) {
  TEngineFixture f(QStringLiteral("vragen"));
  f.Answer({{"naam", "Jan"}, {"leeftijd", "40"}});
  ASSERT_TRUE(f.Start());
  f.Engine->Next();
  f.Engine->Next();
  ASSERT_EQ(f.JumpTexts().size(), 3);

  // Jumping to entry 0 undoes two screens in one go, with the same effect as repeated Prior: the
  // assignment is emptied, the given name stays, and the persistent list keeps its three entries.
  f.Engine->JumpBack(f.Engine->DataCase()->JumpList().Objects(0));
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Naam"));
  EXPECT_EQ(f.JumpTexts(), QStringList{"Naam"});
  EXPECT_EQ(f.PersistentTexts().size(), 3);
  EXPECT_EQ(f.Value("meerderjarig.oordeel2"), QString());
  EXPECT_EQ(f.Value("persoon.naam"), QStringLiteral("Jan"));

  // Forward again with the answers as they stand.
  TJumpListItem* opmerking = f.Engine->DataCase()->JumpListPersistent().Objects(2);
  // No new answers are queued, so the jump has to pass Naam and Leeftijd on the values already in
  // the case. The assignment undone by the jump back is made again on the way.
  f.Engine->JumpForward(opmerking);
  EXPECT_EQ(f.Engine->LastError(), QString());
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Opmerking"));
  EXPECT_EQ(f.JumpTexts(), (QStringList{"Naam", "Leeftijd van Jan", "Opmerking"}));
  EXPECT_EQ(f.Value("meerderjarig.oordeel2"), QStringLiteral("meerderjarig Jan"));

  // An entry that is not in the persistent list: nothing happens.
  TJumpListItem stranger(nullptr, 7);
  // The entry is looked up in the persistent list; one made on the spot is not found there, and
  // the current screen stays as it is.
  f.Engine->JumpForward(&stranger);
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Opmerking"));
}

TEST(EngineRun, JumpingForwardStopsWhenTheEntryDropsOut) {
  TEngineFixture f(QStringLiteral("vragen"));
  f.Answer({{"naam", "Jan"}, {"leeftijd", "40"}});
  ASSERT_TRUE(f.Start());
  f.Engine->Next();
  f.Engine->Next();
  // Entry 1 is Leeftijd, the screen where the route splits. Going back there leaves Opmerking in
  // the persistent list as the target for the jump below.
  f.Engine->JumpBack(f.Engine->DataCase()->JumpList().Objects(1));
  ASSERT_EQ(f.LastGroupName(), QStringLiteral("Leeftijd"));
  // Now the answer leads to Toestemming, so Opmerking drops out at once.
  f.Answer({{"leeftijd", "12"}});
  // The target is entry 2, Opmerking. The age of 12 leads to Toestemming first, so the jump ends
  // on that screen and leaves it open, rather than running on to the later Opmerking.
  f.Engine->JumpForward(f.Engine->DataCase()->JumpListPersistent().Objects(2));
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Toestemming"));
  EXPECT_EQ(f.PersistentTexts(), (QStringList{"Naam", "Leeftijd van Jan", "Toestemming"}));
}

// Stop writes both the ordinary case file and the cached copy when saving is on and a cached name
// is set. Either one must be enough to reopen the case at the screen where it was left.
TEST(EngineRun, StopWithSavingIsReopenedAtTheSameScreen) {
  TEngineFixture f(QStringLiteral("vragen"));
  f.Engine->SetSaveOnExit(true);
  const QString cached = f.Dir.filePath(QStringLiteral("kopie.cas"));
  f.Answer({{"naam", "Jan"}});
  ASSERT_TRUE(f.Start(QStringLiteral("zaak7")));
  f.Engine->SetCachedCasusFileName(cached);
  f.Engine->Next();
  ASSERT_EQ(f.LastGroupName(), QStringLiteral("Leeftijd"));
  f.Engine->Stop();
  EXPECT_FALSE(f.Engine->Running());
  EXPECT_EQ(f.Engine->DataCase(), nullptr);
  EXPECT_TRUE(QFileInfo::exists(f.Dir.filePath(QStringLiteral("vragen.zaak7.cas"))));
  EXPECT_TRUE(QFileInfo::exists(cached));

  // The first round reopens from the ordinary file and sets no cached name. The second round
  // deletes that file first, so what it finds can come only from the cached copy.
  for (const bool fromCache : {false, true}) {
    f.Engine = f.NewEngine();
    // The script outlives the engine, so its record is emptied to see just what the reopened case
    // shows.
    f.Script->Shown.clear();
    if (fromCache) {
      QFile::remove(f.Dir.filePath(QStringLiteral("vragen.zaak7.cas")));
      f.Engine->SetCachedCasusFileName(cached);
    }
    ASSERT_TRUE(f.Start(QStringLiteral("zaak7"))) << f.Engine->LastError().toStdString();
    EXPECT_EQ(f.LastGroupName(), QStringLiteral("Leeftijd")) << fromCache;
    // Reopening goes straight to the saved screen; Naam is not shown again although its answer is
    // present.
    EXPECT_EQ(f.Script->Shown, QStringList{"Leeftijd/leeftijd"}) << fromCache;
    EXPECT_EQ(f.Value("persoon.naam"), QStringLiteral("Jan"));
    EXPECT_EQ(f.JumpTexts(), (QStringList{"Naam", "Leeftijd van Jan"}));
    EXPECT_EQ(f.Engine->CasusID(), QStringLiteral("zaak7"));
    f.Answer({{"leeftijd", "40"}});
    f.Engine->Next();
    EXPECT_EQ(f.LastGroupName(), QStringLiteral("Opmerking"));
    // Going back has to work on a path that was partly read from a file and partly made after
    // reopening.
    f.Engine->Prior();
    EXPECT_EQ(f.LastGroupName(), QStringLiteral("Leeftijd"));
    f.Engine->Stop();
  }
}

// Stop without saving deletes the folder under documents named by the case's index. The table
// tries indexes that are empty, point elsewhere, lie deeper or are a link; for these nothing may
// be deleted.
TEST(EngineRun, StopWithoutSavingRemovesOnlyTheCasesDocumentsFolder) {
  const auto makeFolder = [](const QString& path) {
    QDir().mkpath(path);
    QFile file(path + QStringLiteral("/brief.txt"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  };
  const struct {
    const char* Index;
    // Removed tells whether documents/zaak1 must be gone after Stop. It is true for the plain name
    // alone.
    bool Removed;
  } cases[] = {{"zaak1", true}, {"", false}, {"../elders", false}, {"a/b", false}, {"..", false}, {"link", false}};
  for (const auto& c : cases) {
    // Each case gets its own fixture and folders, as the deletion in one would otherwise decide
    // the outcome of the next.
    TEngineFixture f(QStringLiteral("vragen"));
    const QString documents = f.Dir.filePath(QStringLiteral("documents"));
    makeFolder(documents + QStringLiteral("/zaak1"));
    makeFolder(documents + QStringLiteral("/a/b"));
    makeFolder(f.Dir.filePath(QStringLiteral("elders")));
    // A case's folder that is a link to another folder: never followed.
    QFile::link(f.Dir.filePath(QStringLiteral("elders")), documents + QStringLiteral("/link"));
    ASSERT_TRUE(f.Start(QStringLiteral("zaak1")));
    // The index is changed after a normal start, so Stop has to judge the value it finds in the
    // case at that moment.
    f.Engine->DataCase()->SetIndex(QString::fromUtf8(c.Index));
    f.Engine->Stop();
    EXPECT_EQ(!QFileInfo::exists(documents + QStringLiteral("/zaak1")), c.Removed) << c.Index;
    EXPECT_TRUE(QFileInfo::exists(documents + QStringLiteral("/a/b/brief.txt"))) << c.Index;
    EXPECT_TRUE(QFileInfo::exists(f.Dir.filePath(QStringLiteral("elders/brief.txt")))) << c.Index;
    EXPECT_TRUE(QFileInfo::exists(documents)) << c.Index;
  }
  // An empty directory deletes nothing either (not the working folder's one).
  TEngineFixture f(QStringLiteral("vragen"));
  const QString saved = QDir::currentPath();
  QTemporaryDir work;
  // A relative path built from an empty directory would resolve against the current folder. That
  // folder now has its own documents/zaak1, so a wrong deletion would show.
  QDir::setCurrent(work.path());
  makeFolder(work.filePath(QStringLiteral("documents/zaak1")));
  ASSERT_TRUE(f.Start(QStringLiteral("zaak1")));
  f.Engine->DataCase()->SetDirectory(QString());
  f.Engine->Stop();
  // The current folder belongs to the whole process, so it is put back for the tests that follow.
  // The check after it still works because it uses the path of the temporary folder.
  QDir::setCurrent(saved);
  EXPECT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("documents/zaak1/brief.txt"))));
}

// Runs a model that fills a dataset, calls a graph once per row and calls another one by callnext.
// The 3 given for aantal drives it all: three rows, three iterations and three Bedrag screens.
TEST(EngineRun, CallsIterationsAndDatasets) {
  TLogCapture log;
  TEngineFixture f(QStringLiteral("stromen"));
  f.Answer({{"aantal", "3"}, {"bedrag", "1"}, {"bedrag", "2"}, {"bedrag", "3"}, {"woonplaats", "Ede"},
            {"bevestig", "1"}});
  ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
  // The counter goes up only while HasNext is true, so six answers give six steps. The limit of 10
  // ends the loop if the model would keep asking.
  int steps = 0;
  while (f.Engine->HasNext() && steps++ < 10) f.Engine->Next();
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(f.Engine->LastError(), QString());

  // The dataset got its rows from the cell assignments.
  const auto regels = TextToVarModel(f.Value("start.regels"));
  ASSERT_TRUE(regels);
  ASSERT_EQ(regels->GraphCount(), 3);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(regels->GetGraph(row).Name, QStringLiteral("regel"));
    // The cells hold ten times the row number: row 0 gives 10, row 1 gives 20 and row 2 gives 30.
    // Together they make the 60 expected for som below.
    EXPECT_EQ(regels->GetGraph(row).Nodes.at(0).Datas.at(0).Value, QString::number((row + 1) * 10));
  }
  EXPECT_EQ(f.Item("start.regels")->Status(), dsInferred);
  // The assignment to an unknown dataset field is logged but does not stop the run, as LastError
  // is still empty at the end.
  EXPECT_TRUE(log.Contains(QStringLiteral("Error 1010; graph hoofd, node start; Dataset manipulatie faalt, regels.onbekend.veld.")));
  EXPECT_EQ(f.Value("start.som"), QStringLiteral("60"));
  // One iteration of the called graph per row, each asked on its own screen.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Value("regel.invoer.bedrag", i), QString::number(i + 1));
  // Iterations count from 0, so with three rows number 3 does not exist and the lookup gives a
  // null pointer.
  EXPECT_EQ(f.Item("regel.invoer.bedrag", 3), nullptr);
  // callnext took iteration 0 and then a new one; both are finished.
  TDataCase* dataCase = f.Engine->DataCase();
  for (int i = 0; i < 2; ++i) {
    TGraph* extra = dataCase->GetGraphByName(QStringLiteral("extra"), i);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->Status(), gsInPath);
    EXPECT_EQ(extra->CalledFrom(), QStringLiteral("hoofd[0].start."));
    EXPECT_EQ(f.Value("extra.teller.nummer", i), QStringLiteral("extra"));
  }
  EXPECT_FALSE(dataCase->HasGraphByName(QStringLiteral("extra"), 2));
  // The second call of a finished graph is skipped.
  EXPECT_EQ(f.Script->Shown.count(QStringLiteral("Woonplaats/woonplaats")), 1);
  // Markers repeat the group name for every iteration, while the captions in the jump list tell
  // them apart by number.
  EXPECT_EQ(f.Markers(), (QStringList{"Aantal", "Bedrag", "Bedrag", "Bedrag", "Woonplaats", "Bevestig"}));
  EXPECT_EQ(f.JumpTexts(),
            (QStringList{"Aantal regels", "Bedrag 1", "Bedrag 2", "Bedrag 3", "Woonplaats", "Bevestigen"}));
  // Reaching the end of this model locks the case.
  EXPECT_TRUE(dataCase->Locked());
}

TEST(EngineRun, GoingBackIntoAnIteratedGraph) {
  TEngineFixture f(QStringLiteral("stromen"));
  f.Answer({{"aantal", "2"}, {"bedrag", "1"}, {"bedrag", "2"}});
  ASSERT_TRUE(f.Start());
  // The three steps answer Aantal and then Bedrag for iterations 0 and 1, which brings the run to
  // Woonplaats in the calling graph.
  f.Engine->Next();
  f.Engine->Next();
  f.Engine->Next();
  ASSERT_EQ(f.LastGroupName(), QStringLiteral("Woonplaats"));
  f.Engine->Prior();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Bedrag"));
  EXPECT_EQ(f.Engine->DataCase()->CurrentGraph()->Iteration(), 1);
  // Back in iteration 1, som counts just the first row's 10; the 20 of the second row has been
  // taken back.
  EXPECT_EQ(f.Value("start.som"), QStringLiteral("10"));
  f.Engine->Prior();
  EXPECT_EQ(f.Engine->DataCase()->CurrentGraph()->Iteration(), 0);
  f.Answer({{"bedrag", "5"}, {"bedrag", "6"}});
  f.Engine->Next();
  f.Engine->Next();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Woonplaats"));
  EXPECT_EQ(f.Value("regel.invoer.bedrag", 0), QStringLiteral("5"));
  EXPECT_EQ(f.Value("regel.invoer.bedrag", 1), QStringLiteral("6"));
  // After both iterations are done again som is 10 + 20 = 30, not 50 or 60. Rows undone on the way
  // back are not counted twice, and the new amounts 5 and 6 play no part in it.
  EXPECT_EQ(f.Value("start.som"), QStringLiteral("30"));
}

TEST(EngineRun, RuntoAnswersTheScreensOnTheWayWithoutShowingThem) {
  TEngineFixture f(QStringLiteral("doorloop"));
  f.Answer({{"x", "1"}});
  ASSERT_TRUE(f.Start());
  f.Engine->Next();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Z"));
  EXPECT_EQ(f.Script->Shown, (QStringList{"X/x", "Z/z"}));
  // Y was answered by the engine itself. Its marker is in the path and its item has a status of
  // its own, but the script was never asked to show it.
  EXPECT_EQ(f.Item("b.y")->Status(), dsInterfacedPass);
  // Passing screens silently has to end at the target, or the screens after it would be skipped
  // too.
  EXPECT_FALSE(f.Engine->modEngine()->IsProceeding());
  EXPECT_EQ(f.Markers(), (QStringList{"X", "Y", "Z"}));

  // Running to a node that lies behind goes back to its screen.
  TNode* a = f.Engine->DataCase()->CurrentGraph()->GetNodeByName(QStringLiteral("a"));
  f.Engine->RunTo(a);
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("X"));
  // Running back cuts the path at the target's screen, so the markers of Y and Z are gone.
  EXPECT_EQ(f.Markers(), QStringList{"X"});
  // And to one ahead: on without screens.
  TNode* c = f.Engine->DataCase()->CurrentGraph()->GetNodeByName(QStringLiteral("c"));
  f.Engine->RunTo(c);
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Z"));
}

TEST(EngineRun, DefaultAnswersBuildTheWholeJumpListFirst) {
  TEngineFixture f(QStringLiteral("vragen"));
  // Must be set before Start, which runs the whole model on default answers and then returns to
  // the first screen.
  f.Engine->SetGenerateJumpList(true);
  ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
  // Empty answers take the route of the minors.
  EXPECT_EQ(f.PersistentTexts(), (QStringList{"Naam", "Leeftijd van", "Toestemming", "Opmerking"}));
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Naam"));
  // The trial run leaves its route in the persistent list alone. The jump list starts again at
  // Naam, and defaults are switched off so that the user's own answers count from here.
  EXPECT_EQ(f.JumpTexts(), QStringList{"Naam"});
  EXPECT_TRUE(f.Engine->HasNext());
  EXPECT_FALSE(f.Engine->modInterfaces()->ReturnDefaults());
}

}  // namespace
