// The engine's data inspector and value window on a case of the tests' own
// making, and the interview window's information links and debug button on
// a compiled model.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "LogCapture.h"
#include "StandInProgram.h"
#include "UiTestSupport.h"
#include "uClock.h"
#include "uControlsX.h"
#include "uDataInspector.h"
#include "uInfoSourceFile.h"
#include "uInformationSource.h"
#include "uModelCompiler.h"
#include "uModelView.h"
#include "uNotify.h"
#include "uOpener.h"
#include "uQvEngine.h"
#include "uQvParser.h"
#include "uSourceTree.h"
#include "uValue.h"
#include "uVarModel.h"
#include "uVarModelTree.h"

using casebuild::AddData;
using casebuild::AddGraph;
using casebuild::AddNode;

namespace {

const QStringList kSource{"model Inspectie;", "graph main;", "begin", "  node vraag;", "  var naam, leeftijd;",
                          "  begin", "    ask naam;", "    leeftijd := 9", "  end;", "end."};

// Four nested elements, the innermost holding a text.
const QString kNested = QStringLiteral(
    "<dataset name=\"d\"><graph iteration=\"0\" name=\"rij\" tuplestatus=\"normal\" visibility=\"visible\">"
    "<node name=\"n\"><data name=\"veld\">tekst</data></node></graph></dataset>");

// The position of the first "node" node of the model source's tree.
int NodePosition(const QStringList& Source) {
  // The index found here is valid for a tree parsed from the same lines, so a case node that
  // carries it must be shown with that same source. Without any node the answer is -1.
  TQvParser parser;
  parser.Input() = Source;
  EXPECT_TRUE(parser.Parse());
  for (TSourceTreeNode* node : parser.ParseNodeList()->NodeList())
    if (node->NodeType() == snNode) return node->Index();
  return -1;
}

// Reads the top-level rows in the order shown, so a comparison also checks the sorting.
QStringList Column(const QTreeWidget* List, int Column) {
  QStringList texts;
  for (int i = 0; i < List->topLevelItemCount(); ++i) texts << List->topLevelItem(i)->text(Column);
  return texts;
}

QStringList Rows(const QListWidget* List) {
  QStringList texts;
  for (int i = 0; i < List->count(); ++i) texts << List->item(i)->text();
  return texts;
}

// The first graph "main" in iterations 0 and 2, a graph "sub", and a path
// that visits main.vraag twice; an inspector and a value window of the
// test's own, shown.
class DataInspector : public ::testing::Test {
 protected:
  DataInspector() {
    Main = AddGraph(Case, QStringLiteral("main"), 4, 4);
    // The real position in kSource lets the inspector find the source of this node. Node x gets
    // 9999 instead, which lies far beyond the tree and serves the error test.
    Vraag = AddNode(Case, Main, QStringLiteral("vraag"), NodePosition(kSource), NodePosition(kSource));
    TGraph* main2 = AddGraph(Case, QStringLiteral("main"), 4, 4);
    main2->SetIteration(2);
    Vraag2 = AddNode(Case, main2, QStringLiteral("vraag"), Vraag->Index(), Vraag->Index());
    Vraag2->SetIteration(2);
    TGraph* sub = AddGraph(Case, QStringLiteral("sub"), 40, 40);
    X = AddNode(Case, sub, QStringLiteral("x"), 9999, 9999);
    // Statuses and values go together by position: d0 is dsNotInPath with 10, d3 is
    // dsInterfacedWait with Jan, d4 holds the nested dataset. Later tests address the rows by
    // these numbers.
    const TDataStatus statuses[] = {dsNotInPath, dsTouched, dsInferred, dsInterfacedWait, dsInterfacedPass,
                                    dsInitialized};
    const QString values[] = {QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("abc"),
                              QStringLiteral("Jan"), kNested, QStringLiteral("b")};
    for (int i = 0; i < 6; ++i)
      AddData(Case, Vraag, QStringLiteral("d%1").arg(i), 100 + i, values[i], statuses[i]);
    AddData(Case, Vraag2, QStringLiteral("naam"), 110, QStringLiteral("Piet"));
    for (TNode* node : {Vraag, X, Vraag2, Vraag}) Case.AddToPathList(node);
    // Two text outputs on different nodes, so that a list showing the output of another node would
    // be noticed.
    Case.AddToPathList(Vraag, QStringLiteral("brief"), QStringLiteral("Geachte heer"));
    Case.AddToPathList(X, QStringLiteral("elders"), QStringLiteral("niet hier"));

    Inspector.SetValueWindow(&Value);
    Inspector.SetShowSource(true);
    Inspector.SetSource(kSource);
    Inspector.SetDataCase(&Case);
    // Must be visible, because Refresh does nothing on a hidden inspector.
    Inspector.show();
  }

  TDataCase Case;
  TGraph* Main;
  TNode* Vraag;
  TNode* Vraag2;
  TNode* X;
  TfrmValue Value;
  TfrmDataInspector Inspector;
};

TEST_F(DataInspector, ListsEachVisitedNodeOnceWithItsDataStatusAndSource) {
  Inspector.Refresh(Vraag);
  // The path runs vraag, x, vraag of iteration 2, vraag. Nodes are listed in the order of their
  // first visit, and the fourth step adds no row.
  EXPECT_EQ(Rows(Inspector.lbxNodes), (QStringList{"main.vraag", "sub[0].x", "main[2].vraag"}));
  EXPECT_EQ(Inspector.lbxNodes->currentRow(), 0);
  // The text output of the node follows its six items as the last row; elders belongs to x and is
  // absent.
  EXPECT_EQ(Column(Inspector.lstvData, 0), (QStringList{"d0", "d1", "d2", "d3", "d4", "d5", "brief"}));
  EXPECT_EQ(Column(Inspector.lstvData, 2),
            (QStringList{"Not yet in path", "Not in path, but has been", "Calculated value",
                         "Value from interface, stopped", "Value from interface, did not stop", "Initialized",
                         "textoutput"}));
  EXPECT_EQ(Inspector.lstvData->topLevelItem(6)->text(1), QStringLiteral("Geachte heer"));
  // The memo is not a copy of kSource but is written out from the parsed tree: each variable has
  // its own line, ask appears as interface, and the last statement gains a semicolon.
  EXPECT_EQ(Inspector.memSource->Lines(),
            (QStringList{"", "  node vraag;", "  var", "    naam,", "    leeftijd;", "  begin", "    interface naam;",
                         "    leeftijd := 9;", "  end;"}));
  EXPECT_EQ(Inspector.lstvData->headerItem()->text(1), QStringLiteral("Value"));
  EXPECT_EQ(Inspector.lstvData->columnWidth(2), 200);

  // A node that is not listed selects nothing; hidden, nothing changes.
  Inspector.Refresh(nullptr);
  EXPECT_EQ(Inspector.lbxNodes->currentRow(), -1);
  EXPECT_EQ(Inspector.lstvData->topLevelItemCount(), 0);
  Inspector.hide();
  Inspector.Refresh(Vraag);
  // Had the hidden inspector followed the call, seven rows would stand here.
  EXPECT_EQ(Inspector.lstvData->topLevelItemCount(), 0);
}

// The same failure takes two ways out. After a click it is caught, logged and shown as one
// notification, since no caller could handle it; a direct call to Refresh passes the exception on.
TEST_F(DataInspector, ANodeOutsideTheSourceLeavesTheMemoEmptyAndReportsTheError) {
  // Both recorders must exist before the click, so that the notification and the log line land in
  // them.
  TNotificationRecorder notifications;
  testsupport::TLogCapture log;
  Inspector.Refresh(Vraag);
  // The memo has to be filled first, or its being empty after the click would prove nothing.
  ASSERT_FALSE(Inspector.memSource->Lines().isEmpty());
  // A click on sub[0].x, whose index lies beyond the tree.
  QTest::mouseClick(Inspector.lbxNodes->viewport(), Qt::LeftButton, {},
                    Inspector.lbxNodes->visualItemRect(Inspector.lbxNodes->item(1)).center());
  EXPECT_EQ(Inspector.lbxNodes->currentRow(), 1);
  EXPECT_TRUE(Inspector.memSource->Lines().isEmpty());
  // The data are listed even though the source could not be shown.
  EXPECT_EQ(Column(Inspector.lstvData, 0), (QStringList{"elders"}));
  EXPECT_TRUE(log.Contains(QStringLiteral("Exception raised: ")));
  EXPECT_EQ(notifications.Messages.size(), 1);
  // Called by the host, the error reaches the host.
  EXPECT_ANY_THROW(Inspector.Refresh(X));
  // Without source lines only the data are shown.
  Inspector.SetSource({});
  // With no source there is no position to look up, so the index 9999 does no harm.
  EXPECT_NO_THROW(Inspector.Refresh(X));
  EXPECT_EQ(Column(Inspector.lstvData, 0), (QStringList{"elders"}));
}

// Numbers come first and by size, so 9 stands before 10, which as texts would be the other way
// round. The texts follow without regard to case: the dataset with its leading angle bracket, abc,
// b, Geachte heer, Jan.
TEST_F(DataInspector, AColumnClickSortsItsTextsAsValues) {
  Inspector.Refresh(Vraag);
  // Five pixels past the left edge of column 1 lands inside its header, whatever the widths of the
  // columns.
  QTest::mouseClick(Inspector.lstvData->header()->viewport(), Qt::LeftButton, {},
                    QPoint(Inspector.lstvData->header()->sectionViewportPosition(1) + 5, 5));
  EXPECT_EQ(Column(Inspector.lstvData, 1), (QStringList{"9", "10", kNested, "abc", "b", "Geachte heer", "Jan"}));
  Inspector.lstvDataColumnClick(0);
  EXPECT_EQ(Column(Inspector.lstvData, 0), (QStringList{"brief", "d0", "d1", "d2", "d3", "d4", "d5"}));
  // The sort column stays for the next node.
  Inspector.Refresh(Vraag2);
  EXPECT_EQ(Column(Inspector.lstvData, 0), (QStringList{"naam"}));
}

TEST_F(DataInspector, ADoubleClickOpensTheValueWindow) {
  Inspector.Refresh(Vraag);
  // The plain click comes first, as with a real mouse, so the row is current when the double click
  // arrives.
  const auto doubleClick = [this](int Row) {
    QTreeWidgetItem* item = Inspector.lstvData->topLevelItem(Row);
    const QPoint at = Inspector.lstvData->visualItemRect(item).center();
    QTest::mouseClick(Inspector.lstvData->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Inspector.lstvData->viewport(), Qt::LeftButton, {}, at);
  };
  EXPECT_EQ(Value.windowTitle(), QStringLiteral("No value"));

  doubleClick(3);
  EXPECT_TRUE(Value.isVisible());
  EXPECT_EQ(Value.windowTitle(), QStringLiteral("Value of d3"));
  EXPECT_EQ(Value.memValue->Lines(), QStringList{"Jan"});
  // A value that is no dataset has nothing to show as a tree.
  EXPECT_EQ(Value.tvValue->topLevelItemCount(), 0);

  doubleClick(4);
  EXPECT_EQ(Value.windowTitle(), QStringLiteral("Value of d4"));
  // Nested markup is laid out with two spaces for each level. The text tekst stays behind its
  // opening tag, which puts the closing data tag on a line of its own.
  EXPECT_EQ(Value.memValue->Lines(),
            (QStringList{"<dataset name=\"d\">",
                         "  <graph iteration=\"0\" name=\"rij\" tuplestatus=\"normal\" visibility=\"visible\">",
                         "    <node name=\"n\">", "      <data name=\"veld\">tekst", "      </data>", "    </node>",
                         "  </graph>", "</dataset>"}));
  ASSERT_EQ(Value.tvValue->topLevelItemCount(), 1);
  // The tree goes down by graph row, node, field and value; the graph row joins name, iteration
  // and visibility in one text.
  const QTreeWidgetItem* row = Value.tvValue->topLevelItem(0);
  EXPECT_EQ(row->text(0), QStringLiteral("rij, #0 visible = true"));
  EXPECT_EQ(row->child(0)->text(0), QStringLiteral("n"));
  EXPECT_EQ(row->child(0)->child(0)->text(0), QStringLiteral("veld"));
  EXPECT_EQ(row->child(0)->child(0)->child(0)->text(0), QStringLiteral("tekst"));

  // Ctrl+A in the memo selects all of it.
  Value.pgcValue->setCurrentIndex(0);
  QTest::keyClick(Value.memValue, Qt::Key_A, Qt::ControlModifier);
  // Lengths are compared, not texts, because selectedText separates lines with a paragraph
  // separator where toPlainText has a newline; both count as one character.
  EXPECT_EQ(Value.memValue->textCursor().selectedText().size(), Value.memValue->toPlainText().size());

  // A text output is no data item: nothing opens.
  doubleClick(6);
  EXPECT_EQ(Value.windowTitle(), QStringLiteral("Value of d4"));
  // The case going away takes the value with it.
  Inspector.SetDataCase(nullptr);
  EXPECT_EQ(Value.windowTitle(), QStringLiteral("No value"));
  EXPECT_TRUE(Value.memValue->Lines().isEmpty());
  EXPECT_EQ(Inspector.lbxNodes->count(), 0);
}

// The file name joins node, item and time to the millisecond. The clock stands still at
// 10:00:00.123, so the second save finds its name taken and moves on to 124 instead of overwriting
// the first.
TEST_F(DataInspector, WithAnEditorAValueIsSavedAndTheEditorStarted) {
  const TFixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0, 123)));
  // Takes the place of the real opener for this test: starts are recorded and no program runs.
  TOpenerRecorder opener;
  QTemporaryDir dir;
  Inspector.SetEditor(QStringLiteral("kladblok"));
  Inspector.SetArguments(QStringLiteral("-n"));
  Inspector.SetSaveDir(dir.path());
  Inspector.Refresh(Vraag);
  // The double-click handler works on the current row, so it is set by hand here.
  Inspector.lstvData->setCurrentItem(Inspector.lstvData->topLevelItem(3));
  Inspector.lstvDataDblClick();
  Inspector.lstvDataDblClick();
  const QString first = dir.filePath(QStringLiteral("main.vraag.d3.20260314_100000123.xml"));
  const QString second = dir.filePath(QStringLiteral("main.vraag.d3.20260314_100000124.xml"));
  QFile file(first);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The saved text ends with a newline that the value itself does not have.
  EXPECT_EQ(file.readAll(), QByteArray("Jan\n"));
  EXPECT_TRUE(QFile::exists(second));
  ASSERT_EQ(opener.Programs.size(), 2);
  EXPECT_EQ(opener.Programs.at(0).Program, QStringLiteral("kladblok"));
  EXPECT_EQ(opener.Programs.at(0).Arguments, (QStringList{"-n", first}));
  // The program is started without waiting, so the inspector stays usable while the editor is
  // open.
  EXPECT_FALSE(opener.Programs.at(0).Wait);
  EXPECT_EQ(opener.Programs.at(0).WorkingDirectory, dir.path());
  EXPECT_EQ(opener.Programs.at(1).Arguments, (QStringList{"-n", second}));
  // The editor replaces the value window; the two never open together for one double click.
  EXPECT_FALSE(Value.isVisible());

  // Without arguments just the path; a folder that is not there fails with
  // the file system's reason.
  Inspector.SetArguments(QString());
  Inspector.lstvDataDblClick();
  // An empty argument setting must not turn into an empty argument in front of the path.
  EXPECT_EQ(opener.Programs.at(2).Arguments.size(), 1);
  // The folder weg is never made, and saving does not create it.
  Inspector.SetSaveDir(dir.filePath(QStringLiteral("weg")));
  try {
    Inspector.SaveAndOpenValue(Vraag->GetData(3), QStringLiteral("main.vraag"));
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_TRUE(ExceptionMessage(e).contains(QStringLiteral("No such file or directory")))
        << ExceptionMessage(e).toStdString();
  }
  // Still the three earlier starts: when the save fails, no editor is started on a missing file.
  EXPECT_EQ(opener.Programs.size(), 3);
}

// The editor gets the saved value as one argument after its options,
// whatever the node's name holds; saved in the working folder (no folder
// set), it is handed over absolute, never as a name the editor could read
// as options.
TEST_F(DataInspector, TheEditorGetsTheSavedValueAsOneArgumentWhateverItsName) {
  QTemporaryDir dir;
  const testsupport::TStandInProgram editor(dir.filePath(QStringLiteral("kladblok")));
  Inspector.SetEditor(editor.Path());
  Inspector.SetArguments(QStringLiteral("-n"));
  Inspector.SetSaveDir(QString());
  const testsupport::TWorkingFolder here(dir.path());
  // The first name has quotes and spaces, which would fall apart in a command line built as one
  // text; the other two begin with dashes, as options do.
  for (const char* node : {"x\" --evil \"y", "-rf", "--help"}) {
    SCOPED_TRACE(node);
    // Forgets the start of the previous name, so that the single start expected below belongs to
    // this one.
    editor.Clear();
    const QString file = Inspector.SaveAndOpenValue(Vraag->GetData(3), QString::fromLatin1(node));
    EXPECT_TRUE(file.startsWith(QString::fromLatin1(node)));
    const QList<QStringList> starts = editor.Starts(1);
    ASSERT_EQ(starts.size(), 1);
    // SaveAndOpenValue returns the name relative to the working folder, while the editor receives
    // the full path, which begins with the folder and not with a dash.
    EXPECT_EQ(starts[0], (QStringList{QStringLiteral("-n"), QDir(dir.path()).filePath(file)}));
  }
}

// The text of field v is itself a dataset, so its rows hang below the field where a plain value
// would be a single text.
TEST(VarModelTree, NestedDatasetsShowUnderTheirField) {
  const QString inner = QStringLiteral(
      "<dataset name=\"i\"><graph iteration=\"0\" name=\"binnen\" tuplestatus=\"normal\" visibility=\"invisible\">"
      "<node name=\"m\"><data name=\"w\">1</data></node></graph></dataset>");
  const std::unique_ptr<TVarModel> model = TextToVarModel(
      QStringLiteral("<dataset name=\"o\"><graph iteration=\"3\" name=\"buiten\" tuplestatus=\"new\" "
                     "visibility=\"visible\"><node name=\"n\"><data name=\"v\">%1</data></node></graph></dataset>")
          .arg(inner));
  ASSERT_TRUE(model);
  QTreeWidget view;
  // A leftover row, so that a view filled without being emptied would end up with two.
  view.addTopLevelItem(new QTreeWidgetItem(QStringList{"oud"}));
  VarModelToTreeView(&view, model.get());
  ASSERT_EQ(view.topLevelItemCount(), 1) << "the view is emptied first";
  // Down from the graph row buiten through node n to field v.
  const QTreeWidgetItem* field = view.topLevelItem(0)->child(0)->child(0);
  EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("buiten, #3 visible = true"));
  EXPECT_EQ(field->text(0), QStringLiteral("v"));
  ASSERT_EQ(field->childCount(), 1);
  EXPECT_EQ(field->child(0)->text(0), QStringLiteral("binnen, #0 visible = false"));
  // From field v the path goes through binnen, m and w to the value 1.
  EXPECT_EQ(field->child(0)->child(0)->child(0)->child(0)->text(0), QStringLiteral("1"));
  EXPECT_ANY_THROW(VarModelToTreeView(nullptr, model.get()));
  EXPECT_ANY_THROW(VarModelToTreeView(&view, nullptr));
}

// The interview window on a two-screen model with a ".mdlis" beside it.
class ModelViewExtras : public ::testing::Test {
 protected:
  // Writes the compiled model and its links into one folder under the same base name, which is how
  // the window finds the links. The names {G1} and {G2} tie each link group to the information
  // setting of one field, so each screen has one link.
  ModelViewExtras() {
    TModelCompiler compiler;
    const bool compiled = compiler.Compile(
        {"model Links;", "graph g;", "begin", "  node een;", "  var a;", "  begin", "    ask a;", "    goto twee",
         "  end;", "  node twee;", "  var c;", "  begin", "    ask c", "  end;", "end."},
        "group Een node=g.een description=\"Een\"\n  edit a information={G1}\n"
        "group Twee node=g.twee description=\"Twee\"\n  edit c information={G2}\n");
    EXPECT_TRUE(compiled) << compiler.Errors().join('\n').toStdString();
    compiler.Save(Dir.filePath(QStringLiteral("links.mdl")));
    TQvInformationSource links;
    links.SetModelName(QStringLiteral("links"));
    TISLink* web = links.AddISGroup(QStringLiteral("{G1}"))->AddISLink(QString());
    web->SetDescription(QStringLiteral("Over a"));
    web->SetLinkParameter(QStringLiteral("https://example.org/a"));
    TISLink* text = links.AddISGroup(QStringLiteral("{G2}"))->AddISLink(QString());
    text->SetDescription(QStringLiteral("Over c"));
    // Free text is shown as a message; the link above keeps the default type, and its parameter is
    // opened as an address.
    text->SetSourceType(stFreeText);
    text->SetLinkParameter(QStringLiteral("Vul c in."));
    SaveInfoSourceFile(Dir.filePath(QStringLiteral("links")), &links);
  }
  // The ASSERT checks leave just this function, so tests call it inside ASSERT_NO_FATAL_FAILURE to
  // stop as well. The window must be active before the run begins and keys are typed.
  void Open() {
    Window = std::make_unique<TfrmModelView>(Dir.filePath(QStringLiteral("links.mdl")), QStringLiteral("default"),
                                             false);
    Window->OnReport = [](const QStringList&) {};
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    ASSERT_TRUE(Window->Start()) << Window->LastError().toStdString();
  }
  void AnswerAndGoOn(const QString& Text) {
    // Each screen of this model has a single edit box, so the first one found is that of the
    // current question.
    auto* edit = Window->boxMotorScreen->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, Text);
    Window->cmdVolgendeClick();
  }

  QTemporaryDir Dir;
  TNotificationRecorder Notifications;
  TEngineUIRecorder EngineUI;
  TOpenerRecorder Opener;
  // Declared last and so destroyed first, while the folder and the recorders it may still use
  // exist.
  std::unique_ptr<TfrmModelView> Window;
};

TEST_F(ModelViewExtras, EachScreenListsItsLinksAndAClickOpensOne) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Rows(Window->lbxInfoSources), QStringList{"Over a"});
  QTest::mouseClick(Window->lbxInfoSources->viewport(), Qt::LeftButton, {},
                    Window->lbxInfoSources->visualItemRect(Window->lbxInfoSources->item(0)).center());
  EXPECT_EQ(Opener.Opened, QStringList{"https://example.org/a"});
  // Opening a link does not leave its row selected.
  EXPECT_TRUE(Window->lbxInfoSources->selectedItems().isEmpty());

  ASSERT_NO_FATAL_FAILURE(AnswerAndGoOn(QStringLiteral("1")));
  EXPECT_EQ(Rows(Window->lbxInfoSources), QStringList{"Over c"});
  // The free text of the second screen goes to the engine's message recorder, not to the opener.
  Window->lbxInfoSourcesClick(0);
  ASSERT_EQ(EngineUI.Messages.size(), 1);
  EXPECT_EQ(EngineUI.Messages.at(0).Text, QStringLiteral("Vul c in."));

  Window->cmdStopClick();
  // The links belong to the screen shown, so stopping empties the list.
  EXPECT_EQ(Window->lbxInfoSources->count(), 0);
  EXPECT_TRUE(Notifications.Messages.isEmpty()) << Notifications.Texts().join(' ').toStdString();
}

// The same button shows and hides the inspector. While open, it follows the run: after the first
// answer the node g.twee is added and becomes the selected row.
TEST_F(ModelViewExtras, TheDebugButtonShowsTheInspectorOfTheRunningModel) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_FALSE(Window->DataInspector()->isVisible());
  Window->cmdDebug->click();
  ASSERT_TRUE(Window->DataInspector()->isVisible());
  // The second node has not been reached yet, so it is missing although the model contains it.
  EXPECT_EQ(Rows(Window->DataInspector()->lbxNodes), QStringList{"g.een"});
  EXPECT_EQ(Window->DataInspector()->lbxNodes->currentRow(), 0);
  EXPECT_TRUE(Window->DataInspector()->memSource->Lines().contains(QStringLiteral("  node een;")));

  ASSERT_NO_FATAL_FAILURE(AnswerAndGoOn(QStringLiteral("7")));
  EXPECT_EQ(Rows(Window->DataInspector()->lbxNodes), (QStringList{"g.een", "g.twee"}));
  EXPECT_EQ(Window->DataInspector()->lbxNodes->currentRow(), 1);
  // Choosing another row must load the data of that node: the answer 7 was given on g.een.
  Window->DataInspector()->lbxNodes->setCurrentRow(0);
  EXPECT_EQ(Column(Window->DataInspector()->lstvData, 1), QStringList{"7"});

  Window->cmdDebug->click();
  EXPECT_FALSE(Window->DataInspector()->isVisible());
  Window->cmdStopClick();
  // The inspector was hidden before the stop, yet it must let go of the case too, or it would keep
  // pointing at a run that has ended.
  EXPECT_EQ(Window->DataInspector()->DataCase(), nullptr);
  EXPECT_TRUE(Notifications.Messages.isEmpty()) << Notifications.Texts().join(' ').toStdString();
}

}  // namespace
