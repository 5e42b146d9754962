// The interface dispatcher: which groups share the screen, which
// interfaces run by their read/write type and environment, the checks of
// the answers and the interfaces run when the interview stops.
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "dmGroups.h"
#include "dmInterfaces.h"
#include "uDataCase.h"
#include "uEngineErrors.h"

using runtest::TEngineFixture;
using runtest::TLogCapture;

namespace {

// The screen's groups as "name@VerticalDelta".
QStringList Screen(TQvEngine* engine) {
  // Keeps the order of the dispatcher's group list, so a comparison checks the stacking as well as
  // the members.
  QStringList groups;
  for (const auto& extender : engine->modInterfaces()->GroupList())
    groups << QStringLiteral("%1@%2").arg(extender->Group()->Name()).arg(extender->Group()->VerticalDelta());
  return groups;
}

class DispatcherTest : public ::testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so each one starts with its own folder, engine
  // and script.
  DispatcherTest() : f(QStringLiteral("scherm")) {}

  // Runs from the start to the screen of the named group.
  void RunTo(const QString& group) {
    ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
    // The bound of ten steps makes a group that is never reached fail the assertion below instead
    // of looping for ever. No step is taken when Start already lands on the group.
    for (int i = 0; i < 10 && f.LastGroupName() != group; ++i) f.Engine->Next();
    ASSERT_EQ(f.LastGroupName(), group);
  }
  // Returns the engine's own group object, so tests can compare pointers with the groups the
  // dispatcher hands back.
  TGroup* Group(const QString& name) { return f.Engine->modGroups()->GetGroupByName(name); }

  TEngineFixture f;
};

TEST_F(DispatcherTest, ScreenModesDecideWhichGroupsShareTheScreen) {
  ASSERT_TRUE(f.Start());
  EXPECT_EQ(Screen(f.Engine.get()), QStringList{"A@0"});
  f.Engine->Next();
  // A is 30 high at the top: 51 with the margin.
  EXPECT_EQ(Screen(f.Engine.get()), (QStringList{"A@0", "B@51"}));
  f.Engine->Next();
  // C lands at 122 because B starts at 51 and takes up 71.
  EXPECT_EQ(Screen(f.Engine.get()), (QStringList{"A@0", "B@51", "C@122"}));
  EXPECT_EQ(f.Engine->modInterfaces()->ScreenMode(), smAddBottom);
  // Emptied here so that Shown holds only what the next step puts on the screen.
  f.Script->Shown.clear();
  f.Engine->Next();
  // D goes on top and takes 21, so the groups already there all move down by that much: 0 to 21,
  // 51 to 72 and 122 to 143.
  EXPECT_EQ(Screen(f.Engine.get()), (QStringList{"D@0", "A@21", "B@72", "C@143"}));
  EXPECT_EQ(f.Engine->modInterfaces()->ScreenMode(), smAddTop);
  // Every group on the screen shows its controls; only D is asked.
  EXPECT_EQ(f.Script->Shown, (QStringList{"D/w", "A/x", "B/y", "C/z"}));
  EXPECT_TRUE(Group(QStringLiteral("D"))->IsCurrentGroup());
  EXPECT_FALSE(Group(QStringLiteral("A"))->IsCurrentGroup());
  // A group that clears the screen stands alone again.
  f.Engine->Next();
  EXPECT_EQ(Screen(f.Engine.get()), QStringList{"E@0"});
}

TEST_F(DispatcherTest, ReadAndWriteTypesDecideWhatRuns) {
  RunTo(QStringLiteral("E"));
  // Reaching E has already run the read-once source, exactly once; this is the baseline for the
  // repeated request below.
  EXPECT_EQ(f.Script->FixedRuns, QStringList{"zavcomm/eens"});
  EXPECT_EQ(f.Item("a.eens")->Status(), dsInterfacedPass);
  // Asked again, the read-once source stays silent; read-first and
  // write-on-lock never run.
  TGroup* group = nullptr;
  // Calls the dispatcher directly, without an engine step. The group argument is also an output:
  // it goes in null and comes back as E.
  TInterfaceRequest result = f.Engine->modInterfaces()->GetData(f.Engine->DataCase(), f.Item("a.eens"), group);
  EXPECT_EQ(result, irWait);
  EXPECT_EQ(group, Group(QStringLiteral("E")));
  EXPECT_EQ(f.Script->FixedRuns, QStringList{"zavcomm/eens"});
  EXPECT_EQ(f.Item("a.eerst")->Status(), dsNotInPath);
  EXPECT_EQ(f.Item("a.slot")->Status(), dsNotInPath);

  // The write-on-stop source waits behind the screen's edit of its item and
  // runs when the interview stops.
  for (int i = 0; i < 5 && f.LastGroupName() != QStringLiteral("Stop"); ++i) {
    // Both numbers are queued before every step, whether or not that step asks for them, so the
    // loop need not know when their screen comes up.
    f.Answer({{"getal1", "1"}, {"getal2", "2"}});
    f.Engine->Next();
  }
  ASSERT_EQ(f.LastGroupName(), QStringLiteral("Stop"));
  // Checked just before Stop, so the single run counted afterwards can only come from Stop itself.
  EXPECT_FALSE(f.Script->FixedRuns.contains(QStringLiteral("zavcomm/stop")));
  f.Engine->Stop();
  EXPECT_EQ(f.Script->FixedRuns.count(QStringLiteral("zavcomm/stop")), 1);
  EXPECT_FALSE(f.Script->FixedRuns.contains(QStringLiteral("zavcomm/slot")));
  EXPECT_FALSE(f.Script->FixedRuns.contains(QStringLiteral("zavcomm/eerst")));
}

TEST_F(DispatcherTest, AnInterfaceOfAnotherEnvironmentIsAnsweredWithoutAScreen) {
  TLogCapture log;
  RunTo(QStringLiteral("K"));
  // The fixture runs in environment "default", where this item is passed without its control ever
  // being shown.
  EXPECT_EQ(f.Item("a.klant")->Status(), dsInterfacedPass);
  EXPECT_FALSE(f.Script->Shown.contains(QStringLiteral("K/klant")));
  EXPECT_TRUE(log.Contains(QStringLiteral("modInterfaces: Box of Pandora (unused interface), setting data.valid = interfaced")));

  TEngineFixture g(QStringLiteral("scherm"));
  // Has to precede Start, which is what hands Model to the engine. The same model then shows the
  // control.
  g.Model.SetEnvironment(QStringLiteral("klant"));
  ASSERT_TRUE(g.Start());
  for (int i = 0; i < 10 && g.LastGroupName() != QStringLiteral("K"); ++i) g.Engine->Next();
  EXPECT_TRUE(g.Script->Shown.contains(QStringLiteral("K/klant")));
  // The run now stands at K with the question still open, so the item has not been passed as it
  // was in the other environment.
  EXPECT_EQ(g.Item("a.klant")->Status(), dsNotInPath);
}

TEST_F(DispatcherTest, DataReadyCollectsEveryFailedCheck) {
  RunTo(QStringLiteral("Getallen"));
  f.Answer({{"getal1", "abc"}, {"getal2", "xyz"}});
  f.Engine->Next();
  // One step reports both bad numbers. Each message brings its own leading line break, which is
  // why the text starts with one, and the engine stays on the same group.
  EXPECT_EQ(f.Engine->LastError(), QStringLiteral("\nOngeldig getal: 'abc'\nOngeldig getal: 'xyz'"));
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Getallen"));
  // Going back reports nothing and still takes the answers.
  TDataCase* dataCase = f.Engine->DataCase();
  // The flag sits on the data case, where DataReady finds it. Both items then reach
  // dsInterfacedWait even though their texts were rejected as numbers a moment ago.
  dataCase->SetGoingBack(true);
  EXPECT_EQ(f.Engine->modInterfaces()->DataReady(dataCase, Group(QStringLiteral("Getallen")), true, false), QString());
  EXPECT_EQ(f.Item("a.getal1")->Status(), dsInterfacedWait);
  EXPECT_EQ(f.Item("a.getal2")->Status(), dsInterfacedWait);
}

TEST_F(DispatcherTest, TheSameGroupAgainOpensItsAnswers) {
  RunTo(QStringLiteral("B"));
  ASSERT_EQ(f.Item("a.x")->Status(), dsInterfacedWait);
  // A is the group that holds a.x, so passing it in makes this a request for the same group again,
  // which turns the answered item back to dsTouched.
  TGroup* group = Group(QStringLiteral("A"));
  f.Engine->modInterfaces()->GetData(f.Engine->DataCase(), f.Item("a.x"), group);
  EXPECT_EQ(f.Item("a.x")->Status(), dsTouched);
  // Another group passed in leaves them alone.
  f.Item("a.x")->SetStatus(dsInterfacedWait);
  // The status was restored first, so a change could only come from this call. B goes in and A
  // comes out, since the dispatcher replaces the argument with the item's own group.
  group = Group(QStringLiteral("B"));
  f.Engine->modInterfaces()->GetData(f.Engine->DataCase(), f.Item("a.x"), group);
  EXPECT_EQ(group, Group(QStringLiteral("A")));
  EXPECT_EQ(f.Item("a.x")->Status(), dsInterfacedWait);
}

TEST_F(DispatcherTest, ErrorsOfTheDispatcher) {
  // The third argument starts the engine suspended. The data case already has a position then,
  // graph g and node a, which the messages below quote.
  ASSERT_TRUE(f.Start(QString(), QString(), true));
  TmodInterfaces* dispatcher = f.Engine->modInterfaces();
  TDataCase* dataCase = f.Engine->DataCase();
  // An item made by hand that belongs to no group of the model, so that looking up its group must
  // fail.
  TData stray;
  stray.SetName(QStringLiteral("nep"));
  stray.SetIndex(999);
  // Returns an empty string when nothing is thrown, so a missing error shows up as a plain
  // mismatch. Exceptions of other types pass through and fail the test.
  const auto message = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const EEngineError& e) {
      return e.Message();
    }
    return QString();
  };
  TGroup* group = nullptr;
  EXPECT_EQ(message([&] { dispatcher->GetData(dataCase, &stray, group); }),
            QStringLiteral("Error 2002; graph g, node a; data nep (index 999) levert geen interfacegroup op"));
  // A null item and an item without a group are told apart: 2006 for the first, 2005 for the
  // second. GetData reports the latter as 2002.
  EXPECT_EQ(message([&] { dispatcher->GetDataAfterWait(dataCase, nullptr, group); }),
            QStringLiteral("Error 2006; graph g, node a; modInterfaces.GetDataAfterWait; geen datanode gevonden"));
  EXPECT_EQ(message([&] { dispatcher->GetDataAfterWait(dataCase, &stray, group); }),
            QStringLiteral("Error 2005; graph g, node a; modInterfaces.GetDataAfterWait; geen interfacegroep gevonden"));

  // A dispatcher on an empty set of groups. The null item does not matter here, because the lack
  // of interfaces is reported first, and without a graph or node.
  TmodInterfaces bare;
  TmodGroups noGroups;
  bare.SetmodGroups(&noGroups);
  EXPECT_EQ(message([&] { bare.GetData(dataCase, nullptr, group); }),
            QStringLiteral("Error 2007; er zijn geen interfaces gedefinieerd"));
}

TEST_F(DispatcherTest, ClearOutputEmptiesTheScreen) {
  RunTo(QStringLiteral("B"));
  auto* generator = dynamic_cast<TInterfaceScriptedInput*>(
      f.Engine->modGroups()->FindInterfaces(itWin32, QStringLiteral("edit")));
  // Stops the test before the pointer is used if the "edit" generator is missing or of another
  // type.
  ASSERT_NE(generator, nullptr);
  // Without this check the final expectation would also hold for a generator that never had
  // controls.
  EXPECT_FALSE(generator->Controls().isEmpty());
  f.Engine->modInterfaces()->ClearOutput(Group(QStringLiteral("B")));
  EXPECT_TRUE(generator->Controls().isEmpty());
}

}  // namespace
