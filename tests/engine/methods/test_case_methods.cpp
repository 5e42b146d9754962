// The functions that read or change the running case, ask the host, or
// start a program: on a hand-made case with graph "main" (current, on node
// "start") and three passed iterations of graph "tchild".
#include "CaseBuilders.h"
#include "MethodsTestSupport.h"
#include "uOpener.h"
#include "uQvEMInterface.h"
#include "uQvEMStandard.h"

namespace {

// Each test gets a fresh copy of this case, so the changes one test makes never reach another.
class CaseMethods : public MethodsTest {
 protected:
  CaseMethods() {
    Main = casebuild::AddGraph(Case, "main", 0, 10);
    Main->SetStatus(gsInPath);
    Start = casebuild::AddNode(Case, Main, "start", 0, 11);
    Start->SetStatus(nsInPath);
    Later = casebuild::AddNode(Case, Main, "later", 1, 12);
    // Two variables in opposite states: greeting is empty and not yet in the path, answer already
    // holds a computed value and a different typed one. That lets a test tell which of the values
    // a function returned.
    Greeting = casebuild::AddData(Case, Start, "greeting", 13, "", dsNotInPath);
    Answer = casebuild::AddData(Case, Start, "answer", 14, "computed", dsInterfacedWait);
    Answer->SetEditedValue("typed");
    for (int i = 0; i < 3; ++i) {
      TGraph* child = casebuild::AddGraph(Case, "tchild", 1, 20);
      child->SetIteration(i);
      child->SetStatus(gsInPath);
      Child[i] = casebuild::AddNode(Case, child, "start", 0, 21);
      Child[i]->SetIteration(i);
      // All three iterations of the graph are in the path, but only the last has its start node
      // there. So nodeinpath must look at the node's own status, not at that of its graph.
      Child[i]->SetStatus(i == 2 ? nsInPath : nsNotInPath);
    }
    // It never gets the status gsInPath, so graphcount must give 3 for "tchild" although the case
    // holds four of them.
    TGraph* open = casebuild::AddGraph(Case, "tchild", 1, 20);  // called, not returned
    open->SetIteration(3);
    Case.SetCurrentGraph(Main);
    Main->SetCurrentNode(Start);
    Case.SetName("zaak");
    Case.SetIndex("ABC-1");
    Case.SetUserName("jdevries");
    // Cleared last, after all the setters, so that the later check of Changed() sees only what the
    // called functions did.
    Case.SetChanged(false);
  }

  TGraph* Main;
  TNode *Start, *Later, *Child[3];
  TData *Greeting, *Answer;
};

TEST_F(CaseMethods, FactsOfTheCase) {
  // The order matters: the second getcasename reads the name that the setcasename row has just
  // set. graphcount finds "tchild" in other letter case and also by its source index 1.
  ExpectAll({
      {"getusername", {}, "jdevries"},
      {"getcaseindex", {}, "ABC-1"},
      {"getcasename", {}, "zaak"},
      {"setcasename", {"nieuw"}, "nieuw"},
      {"getcasename", {}, "nieuw"},
      {"nodeinpath", {"start"}, "1"},
      {"nodeinpath", {"later"}, "0"},
      {"nodeinpath", {"nergens"}, "0"},
      {"nodeinpath", {"tchild[2].start"}, "1"},
      {"nodeinpath", {"tchild[1].start"}, "0"},
      {"nodeinpath", {"tchild.start"}, "0"},   // iteration 0
      {"nodeinpath", {"tchild."}, "0"},        // a node "tchild" in the current graph
      {"nodeinpath", {"main."}, "0"},
      {"nodeinpath", {"tchild[x].start"}, "1"},  // no such iteration: the current graph
      {"graphcount", {"TCHILD"}, "3"},
      {"graphcount", {"1"}, "3"},
      {"graphcount", {"main"}, "1"},
      {"graphcount", {"geen"}, "0"},
  });
  EXPECT_TRUE(Case.Changed());
  EXPECT_EQ(CallError("graphcount", {}), "method graphcount; number of expected parameters differs (1 expected, 0 found)");
  // An unreadable iteration made no graph.
  EXPECT_EQ(Case.GraphCount(), 5);
}

// The answer is the iteration met first from the end of the path, not the highest one. Later
// belongs to main and is passed over, then comes Child[1], which gives 1 although iteration 2 is
// on the path too.
TEST_F(CaseMethods, LatestIterationWalksThePathBackwards) {
  EXPECT_EQ(Call("latestiteration", {"tchild"}), "-1");  // never called
  Case.AddToPathList(Child[0]);
  Case.AddToPathList(Start);
  Case.AddToPathList(Child[2]);
  Case.AddToPathList(Child[1]);
  Case.AddToPathList(Later);
  ExpectAll({
      {"latestiteration", {"tchild"}, "1"},
      {"latestiteration", {"1"}, "1"},
      {"latestiteration", {"main"}, "0"},
      {"latestiteration", {"TCHILD"}, "-1"},  // names are exact here
      {"latestiteration", {"geen"}, "-1"},
  });
}

// Only the first row sets anything. The second finds greeting filled, the third finds a computed
// value, and the last reaches greeting again by its number 13 and leaves it alone. A name that is
// not in the case gives "0" and raises no error.
TEST_F(CaseMethods, InitVarSetsAnUntouchedVariableOnce) {
  ExpectAll({
      {"initvar", {"greeting", "Hello world!"}, "Hello world!"},
      {"initvar", {"greeting", "Goodbye"}, "Hello world!"},
      {"initvar", {"answer", "x"}, "computed"},
      {"initvar", {"unknown", "x"}, "0"},
      {"initvar", {"13", "y"}, "Hello world!"},
  });
  EXPECT_EQ(Greeting->Status(), dsInitialized);
  EXPECT_EQ(Greeting->EditedValue(), "Hello world!");
  EXPECT_EQ(Answer->Value(), "computed");
}

TEST_F(CaseMethods, SequencesCountPerNameInTheCase) {
  ExpectAll({
      {"sequence", {"first"}, "1"},
      {"sequence", {"first"}, "2"},
      {"sequence", {"other"}, "1"},
      {"sequence", {"first"}, "3"},
      {"sequence", {"First"}, "4"},
      {"sequence", {"ignored", "other"}, "2"},  // the last argument names it
  });
  // Names are matched without regard to letter case, and the stored entry takes the spelling of
  // the last call: "First" went on from 3 to 4 and replaced "first".
  EXPECT_EQ(Case.Sequences(), "First=4\r\nother=2\r\n");
  EXPECT_EQ(CallError("sequence", {}), "method sequence; number of expected parameters differs (1 expected, 0 found)");
  // Stored text is read back with bare line feeds too. A count that is no number starts again, so
  // "a" gives 1, and "B" finds b=7 and gives 8.
  Case.SetSequences("a=x\nb=7\n");
  EXPECT_EQ(Call("sequence", {"a"}), "1");
  EXPECT_EQ(Call("sequence", {"B"}), "8");
}

TEST_F(CaseMethods, EditedValueGivesWhatTheUserTyped) {
  Greeting->SetEditedValue("nooit bewerkt");
  ExpectAll({
      {"editedvalue", {"answer"}, "typed"},
      {"editedvalue", {"greeting"}, "nooit bewerkt"},
      {"editedvalue", {"unknown"}, ""},
  });
  // Reading the edited value also changes the variable: both end as dsInferred, whatever status
  // they had before.
  EXPECT_EQ(Answer->Status(), dsInferred);
  EXPECT_EQ(Greeting->Status(), dsInferred);
}

TEST_F(CaseMethods, TheHostIsAskedOnEveryCall) {
  // Registered by the test itself, on top of the built-in functions that the fixture adds.
  Methods.AddMethod<TQvZAV_MakeUniqueRegistrationNumber>();
  // Without a host: the names stay empty and the proposal comes back.
  ExpectAll({
      {"getfullname", {}, ""},
      {"getparambyname", {"my_key"}, ""},
      {"checkregistrationnumber", {""}, ""},
      {"checkregistrationnumber", {"2026-7"}, "2026-7"},
  });

  int asked = 0;
  QStringList proposals, parameters;
  // The host gets the method object itself, tells by its type what is asked and answers by writing
  // into a public field. The lambda holds references to locals of this test, so the case must not
  // call home once the test body has ended.
  Case.SetOnMethodCallingHome([&](TQvExternalMethod* Sender) {
    if (auto* number = dynamic_cast<TQvZAV_MakeUniqueRegistrationNumber*>(Sender)) {
      proposals << number->FRegistrationNumber;
      // Every request takes the next number, also when the proposal was one the host gave before:
      // "2026-1" comes back as "2026-2".
      number->FRegistrationNumber = QStringLiteral("2026-%1").arg(++asked);
    } else if (auto* name = dynamic_cast<TQvEMGetFullName*>(Sender)) {
      name->FFullName = QStringLiteral("Jan de Vries");
    } else if (auto* param = dynamic_cast<TQvEMGetParamByName*>(Sender)) {
      parameters << param->FParamName;
      if (param->FParamName == QLatin1String("my_key")) param->FParamValue = QStringLiteral("42");
    }
  });
  ExpectAll({
      {"checkregistrationnumber", {""}, "2026-1"},
      {"checkregistrationnumber", {"2026-1"}, "2026-2"},
      {"getfullname", {}, "Jan de Vries"},
      {"getparambyname", {"my_key"}, "42"},
      {"getparambyname", {"x", "other"}, "42"},  // a value once set stays
  });
  EXPECT_EQ(proposals, (QStringList{"", "2026-1"}));
  // The last argument is the name asked for, so "x" never reaches the host. It leaves "other"
  // unanswered, and the 42 of the call before is returned.
  EXPECT_EQ(parameters, (QStringList{"my_key", "other"}));
  EXPECT_EQ(CallError("getparambyname", {}),
            "method getparambyname; number of expected parameters differs (1 expected, 0 found)");
}

TEST_F(CaseMethods, RunProcessHandsOverOneNameWithoutAShell) {
  // While the recorder is there, requests are noted and not carried out. The result is "-1" for
  // success and "0" for failure.
  TOpenerRecorder opener;
  ExpectAll({
      {"runprocess", {"x; rm -rf ~", "ja"}, "-1"},
      {"runprocess", {"https://example.org/vergunning?id=1", "true"}, "-1"},
      {"runprocess", {"mailto:loket@example.org", "0"}, "-1"},
  });
  // The first argument is one program name, blanks and semicolon included, and is not split into
  // arguments. Web and mail addresses go to Opened instead.
  ASSERT_EQ(opener.Programs.size(), 1);
  EXPECT_EQ(opener.Programs[0].Program, "x; rm -rf ~");
  EXPECT_EQ(opener.Programs[0].Arguments, QStringList());
  EXPECT_TRUE(opener.Programs[0].Wait);
  EXPECT_EQ(opener.Opened, (QStringList{"https://example.org/vergunning?id=1", "mailto:loket@example.org"}));

  opener.Succeed = false;
  EXPECT_EQ(Call("runprocess", {"/bin/true", "nee"}), "0");

  // A replayed case starts nothing.
  Case.SetUpdating(true);
  EXPECT_EQ(Call("runprocess", {"/bin/true", "nee"}), "");
  // One from the table above and one from the failed start, which is recorded too; the call on the
  // updating case added none.
  EXPECT_EQ(opener.Programs.size(), 2);
  Case.SetUpdating(false);
}

// No recorder is made here, so the call reaches the real opener. Another name used in this test
// must also be one that no program bears.
TEST_F(CaseMethods, RunProcessOfANameThatIsNoProgramStartsNothing) {
  // The desktop's own opener: the name is looked for as one program.
  EXPECT_EQ(Call("runprocess", {"x; rm -rf ~", "nee"}), "0");
}

}  // namespace
