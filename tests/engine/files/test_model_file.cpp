// Model files: the compiled demonstration model read back, the loader's
// standard entries and corrections, the choice of the run's case, DPI
// scaling, media and header data.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FilesTestSupport.h"
#include "dmGroups.h"
#include "uDataCase.h"
#include "uEngineUI.h"
#include "uModelCompiler.h"
#include "uObjectStream.h"
#include "uQvParser.h"
#include "uSourceTree.h"
#include "uStateIOStream.h"

namespace {

// Both macros have to expand to string literals, because QStringLiteral takes nothing else. The
// first directory holds the compiled demo.mdl, the second the demo.txt and demo.groups it is made
// from.
const QString kCompiled = QStringLiteral(CALVANE_COMPILED_MODELS);
const QString kTexts = QStringLiteral(CALVANE_MODEL_TEXTS);

// Writes one line for each node, so that two trees can be compared as lists. Pointers differ
// between trees, so the parent is given by its index, or -1 for a node without one.
QStringList DumpTree(TSourceTreeNodes* tree) {
  QStringList out;
  for (int i = 0; i < tree->Count(); ++i) {
    const TSourceTreeNode* node = tree->GetItem(i);
    out << QStringLiteral("%1 kind=%2 line=%3 parent=%4 text=%5")
               .arg(node->Index())
               .arg(int(node->NodeType()))
               .arg(node->Line())
               .arg(node->Parent() ? node->Parent()->Index() : -1)
               .arg(node->AText());
  }
  return out;
}

// Turns the groups into text for comparing what was compiled with what was read back. An
// interface's link to the case is written as graph/node/data indexes, so naam of the demonstration
// model gives data=4/9/15 whether or not it is bound.
QStringList DumpGroups(TmodGroups* groups) {
  QStringList out;
  out << QStringLiteral("environments=%1 has=%2 next=%3")
             .arg(groups->Environmentlist().join(','), groups->HasEnvironmentlist().join(','))
             .arg(groups->NewInterfaceId());
  for (int g = 0; g < groups->GroupCount(); ++g) {
    TGroup* group = groups->GetGroup(g);
    out << QStringLiteral("group %1 %2 types=%3 description=%4 screen=%5 indent=%6 bound=%7")
               .arg(group->Index())
               .arg(group->Name())
               .arg(group->IntInterfaceTypes())
               .arg(group->Description())
               .arg(int(group->Screenmode()))
               .arg(group->MenuIndent())
               .arg(group->DataInterfaceCount());
    for (int i = 0; i < group->InterfaceCount(); ++i) {
      TInterface* face = group->GetInterface(i);
      QString line = QStringLiteral("  %1 %2 %3 type=%4 comp=%5 data=%6/%7/%8 rw=%9 env=%10 source=%11")
                         .arg(face->ClassName())
                         .arg(face->Index())
                         .arg(face->Name())
                         .arg(int(face->InterfaceType()))
                         .arg(face->InterfaceComp())
                         .arg(face->GraphIndex())
                         .arg(face->NodeIndex())
                         .arg(face->DataIndex())
                         .arg(int(face->RWType()))
                         .arg(face->Environmentlist().join(','), face->Bron());
      // Position, text and style exist on TUIInterface only, so other interfaces keep the short
      // line. A missing style is written as "-".
      if (auto* ui = dynamic_cast<TUIInterface*>(face))
        line += QStringLiteral(" at=%1,%2 size=%3x%4 text=%5 style=%6")
                    .arg(ui->Left())
                    .arg(ui->Top())
                    .arg(ui->Width())
                    .arg(ui->Height())
                    .arg(ui->Text())
                    .arg(ui->Style() ? ui->Style()->Caption() : QStringLiteral("-"));
      out << line;
    }
  }
  return out;
}

// Entries are written in stored order, so two environments with the same entries in another order
// differ. Booleans come out as 0 or 1, as in "style 9 Standard title arial 11 bold=1".
QStringList DumpEnvironment(TStateIOStream& stream) {
  QStringList out;
  for (const TFontX* s : stream.Styles())
    out << QStringLiteral("style %1 %2 %3 %4 bold=%5").arg(s->Index()).arg(s->Caption(), s->FontName()).arg(s->Size()).arg(s->Bold());
  for (const auto& e : stream.Enumerations())
    out << QStringLiteral("enumeration %1 %2").arg(e->Index()).arg(e->NameValueList().join(','));
  for (const auto& d : stream.DataDescriptions())
    out << QStringLiteral("description %1 %2 %3 enum=%4 length=%5 min=%6 max=%7 notnull=%8")
               .arg(d->Index())
               .arg(d->Name())
               .arg(d->BaseTypeS())
               .arg(d->EnumerationIndex())
               .arg(d->InputLength())
               .arg(d->Minimum())
               .arg(d->Maximum())
               .arg(d->NotNull());
  return out;
}

// A model loaded through the stream the way the engine does.
struct TLoadedModel {
  // Members are destroyed in reverse order, so Case and Groups go before Tree and Stream. The case
  // points at the tree and the interfaces at styles held by the stream, so keep this order when
  // adding members.
  TStateIOStream Stream;
  QStringList Source;
  TSourceTreeNodes Tree;
  TmodGroups Groups;
  TDataCase Case;

  // Directory and module name together form the file name and have to be set before LoadModel.
  // Settings such as DPI or the case file name also go on Stream before this call, because they
  // take effect during the load.
  void Load(const QString& directory, const QString& module, bool withSource = true) {
    Stream.SetDirectory(directory);
    Stream.SetModuleName(module);
    // Without source both pointers are null, and the loader then leaves Source and Tree as they
    // were.
    Stream.LoadModel(withSource ? &Source : nullptr, withSource ? &Tree : nullptr, &Case, &Groups);
    // Reading gives the interfaces indexes only. This step looks up the data and nodes in the
    // case, so it has to come after both case and groups are read.
    Stream.KoppelDataInterfaces(&Case, &Groups);
  }
};

// Gives the message of an engine Exception, or "no error" when the call returns normally, so a
// missing exception fails the comparison with a clear text. Exceptions of other types pass through
// to the test framework.
QString ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("no error");
}

class ModelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can count on the
    // directory and the compiled model.
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QFile::exists(kCompiled + "/demo.mdl")) << "the build compiles the demonstration model";
  }
  QString Path(const QString& name) const { return Dir.filePath(name); }
  // The demonstration model compiled in-process, to change before saving.
  std::unique_ptr<TModelCompiler> CompileDemo() {
    // Returns the compiler itself, which holds the case, groups, tree and stream that tests change
    // before Save. The check is an EXPECT because ASSERT does not work in a function that returns
    // a value.
    auto compiler = std::make_unique<TModelCompiler>();
    EXPECT_TRUE(compiler->CompileFiles(kTexts + "/demo.txt", kTexts + "/demo.groups")) << compiler->Errors().join('\n').toStdString();
    return compiler;
  }

  // Each test gets a directory of its own, which is removed when the test object goes.
  QTemporaryDir Dir;
  TLogSwitch Log{TLogTypes()};
  // Records the messages the engine would show, so that tests can check their text or that there
  // were none.
  TEngineUIRecorder UI;
};

// --- The demonstration model ----------------------------------------------------

TEST_F(ModelFileTest, DemonstrationModelHasTheCompiledIndexes) {
  TLoadedModel model;
  model.Load(kCompiled, "demo");

  // Pre-order positions: the graph is node 4, each node and variable its
  // declaration, each resolved name the index it refers to.
  const struct {
    // A declaration and its uses meet through these positions. The identifier at 15 declares a
    // variable and its leaf at 16 holds "naam"; the use at 23 holds "15" in place of the name. In
    // the same way 27 and 34 point to 17, the jump's 41 to node 42, and 54 to 48.
    int position;
    TSourceTreeNodeType kind;
    QString text;
  } tree[] = {
      {4, snGraph, "graph"},           {9, snNode, "node"},           {15, snIdentifier, "identifier"},
      {16, snIdentifier, "naam"},      {17, snIdentifier, "identifier"}, {20, snIO_statement, "IO_statement"},
      {23, snIdentifier, "15"},        {27, snIdentifier, "17"},      {28, snIf_statement, "if_statement"},
      {34, snIdentifier, "17"},        {37, snValue, "18"},           {39, snJump, "jump"},
      {41, snIdentifier, "42"},        {42, snNode, "node"},          {48, snIdentifier, "identifier"},
      {51, snIO_statement, "IO_statement"}, {54, snIdentifier, "48"}, {55, sn_Dot, "."},
  };
  // The count is checked first because the loop below uses each item without a null check.
  ASSERT_EQ(model.Tree.Count(), 56);
  for (const auto& t : tree) {
    SCOPED_TRACE(t.position);
    EXPECT_EQ(model.Tree.GetItem(t.position)->NodeType(), t.kind);
    EXPECT_EQ(model.Tree.GetItem(t.position)->AText(), t.text);
  }

  const struct {
    QString name;
    // These numbers are tree positions as well: naam is declared at 15, in node 9 of graph 4, and
    // that node's first statement is the one at 20.
    int graphIndex, nodeIndex, startStatement, dataIndex;
    QString description;
  } items[] = {
      {"naam", 4, 9, 20, 15, "Text"},
      {"leeftijd", 4, 9, 20, 17, "Leeftijd"},
      {"akkoord", 4, 42, 51, 48, "OnOff"},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.name.toStdString());
    // Data is found by the position of its declaration in the tree, the same number that the
    // resolved leaves and the interfaces hold.
    TData* data = model.Case.GetData(item.dataIndex, 0, true);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Name(), item.name);
    EXPECT_EQ(data->Status(), dsNotInPath);
    EXPECT_TRUE(data->Value().isEmpty());
    EXPECT_EQ(data->Node()->Index(), item.nodeIndex);
    EXPECT_EQ(data->Node()->SourceTreeIndex(), item.nodeIndex);
    EXPECT_EQ(data->Node()->StartStatementIndex(), item.startStatement);
    // Nothing has run yet, so the current statement is still the first one.
    EXPECT_EQ(data->Node()->CurrentStatementIndex(), item.startStatement);
    EXPECT_EQ(data->Node()->Graph()->Index(), item.graphIndex);
    ASSERT_NE(data->Description(), nullptr);
    EXPECT_EQ(data->Description()->Name(), item.description);
  }

  // The stored case already has its current graph and node, so a run can begin without choosing
  // them.
  TGraph* graph = model.Case.CurrentGraph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(model.Case.CurrentGraphIndex(), 4);
  EXPECT_EQ(graph->Name(), QStringLiteral("aanvraag"));
  EXPECT_EQ(graph->SourceTreeIndex(), 4);
  EXPECT_EQ(graph->Iteration(), 0);
  EXPECT_EQ(graph->StartNodeIndex(), 9);
  EXPECT_EQ(graph->CurrentNode()->Name(), QStringLiteral("persoon"));
  EXPECT_EQ(graph->IndexPrevious(), -1);
  EXPECT_EQ(model.Case.Version(), QStringLiteral("1.0"));
  // The load links the case to the caller's tree object, not to a copy of it.
  EXPECT_EQ(model.Case.SourceTree(), &model.Tree);
  EXPECT_EQ(model.Source.first(), QStringLiteral("{ Demonstration: two nodes, three questions, a condition and a goto. }"));
}

TEST_F(ModelFileTest, DemonstrationModelReadsBackAsCompiled) {
  std::unique_ptr<TModelCompiler> compiler = CompileDemo();
  // The file made by the build is compared with the same texts compiled here, part by part: tree,
  // case, groups, environment and source. An entry that the writer drops or the reader changes
  // shows up as a differing line.
  TLoadedModel model;
  model.Load(kCompiled, "demo");
  EXPECT_EQ(DumpTree(&model.Tree), DumpTree(compiler->Tree()));
  EXPECT_EQ(DumpCase(model.Case), DumpCase(*compiler->Case()));
  EXPECT_EQ(DumpGroups(&model.Groups), DumpGroups(compiler->Groups()));
  EXPECT_EQ(DumpEnvironment(model.Stream), DumpEnvironment(*compiler->Stream()));
  EXPECT_EQ(model.Source, compiler->Source());
  EXPECT_TRUE(UI.Messages.isEmpty());
}

TEST_F(ModelFileTest, NodesOfALoadedTreeOutliveItAndAClearedTreeLoadsAgain) {
  std::unique_ptr<TModelCompiler> compiler = CompileDemo();
  // Declared outside the block because the node has to outlive the model that it is taken from.
  TSourceTreeNode* graph = nullptr;
  QStringList graphTexts;
  {
    TLoadedModel model;
    model.Load(kCompiled, "demo");
    for (TSourceTreeNode* node : model.Tree.NodeList())
      if (!graph && node->NodeType() == snGraph) graph = node;
    ASSERT_NE(graph, nullptr);
    // The texts are noted while the node is still in its tree, to compare with after the tree is
    // gone.
    for (TSourceTreeNode* child : graph->ChildList()) graphTexts << child->AText();
    // This has to come before Clear, which would otherwise take the node along with the rest. From
    // here on the test owns it.
    model.Tree.RemoveFromTree(graph);
    model.Tree.Clear();
    // Load linked the case to this tree, whose nodes are now gone, so the link is cut until the
    // second Load sets it again.
    model.Case.SetSourceTree(nullptr);
    EXPECT_EQ(model.Tree.Count(), 0);
    // Loaded again, the tree is whole, with texts of its own.
    model.Load(kCompiled, "demo");
    EXPECT_EQ(DumpTree(&model.Tree), DumpTree(compiler->Tree()));
  }
  // The subtree taken out belongs to this test, after its tree is gone.
  QStringList kept;
  for (TSourceTreeNode* child : graph->ChildList()) kept << child->AText();
  EXPECT_EQ(kept, graphTexts);
  EXPECT_GT(graph->Count(), 0);
  // No tree holds the node any more, so nothing else would free it.
  delete graph;
}

TEST_F(ModelFileTest, StoredSourceParsesToTheSameShape) {
  TLoadedModel model;
  model.Load(kCompiled, "demo");
  TQvParser parser;
  // The source text stored in the model is parsed afresh, without the compiler's resolving step,
  // so this tree still holds names where the stored one holds indexes.
  parser.Input() = model.Source;
  ASSERT_TRUE(parser.Parse()) << parser.Errors().join('\n').toStdString();
  TSourceTreeNodes* parsed = parser.ParseNodeList();
  // Equal counts are needed before the loop, which compares the two trees position by position.
  ASSERT_EQ(parsed->Count(), model.Tree.Count());
  QList<int> resolved;
  for (int i = 0; i < parsed->Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parsed->GetItem(i)->NodeType(), model.Tree.GetItem(i)->NodeType());
    EXPECT_EQ(parsed->GetItem(i)->Count(), model.Tree.GetItem(i)->Count());
    // Only the resolved names differ: the stored leaf holds the index the
    // name refers to.
    const QString stored = model.Tree.GetItem(i)->AText();
    // At position 23 the parser gives the name and the stored tree "15". The stored text has to be
    // the index of an existing node, and the position is kept for the list below.
    if (stored != parsed->GetItem(i)->AText()) {
      EXPECT_EQ(model.Tree.GetItem(i)->NodeType(), snIdentifier);
      EXPECT_EQ(model.Tree.GetItem(stored.toInt())->Index(), stored.toInt());
      resolved.append(i);
    }
  }
  // Five uses are resolved: 23 to 15, 27 and 34 to 17, 41 to 42 and 54 to 48.
  EXPECT_EQ(resolved, QList<int>({23, 27, 34, 41, 54}));
}

TEST_F(ModelFileTest, InterfacesAreBoundToTheCaseAndScreensReadAsLaidOut) {
  TLoadedModel model;
  model.Load(kCompiled, "demo");
  ASSERT_EQ(model.Groups.GroupCount(), 2);
  TGroup* persoon = model.Groups.GetGroupByIndex(1);
  ASSERT_NE(persoon, nullptr);
  // The group refers to the node object in the case itself, which is the work of the binding step
  // at the end of Load.
  EXPECT_EQ(persoon->Node(), model.Case.GetNodeAll(9));
  EXPECT_EQ(persoon->DataInterfaceCount(), 2);
  ASSERT_NE(persoon->GetTitle(), nullptr);
  EXPECT_EQ(persoon->GetTitle()->Text(), QStringLiteral("Persoonsgegevens"));
  EXPECT_EQ(persoon->GetTitle()->Style()->Caption(), QStringLiteral("Standard title"));
  // A question's label is found through the data it belongs to, here leeftijd at 17.
  ASSERT_NE(persoon->GetQuestionLabelByDataIndex(17), nullptr);
  EXPECT_EQ(persoon->GetQuestionLabelByDataIndex(17)->Text(), QStringLiteral("Leeftijd"));
  TInterface* naam = persoon->GetInterfaceByDataIndex(15);
  EXPECT_EQ(naam->Data(), model.Case.GetData(15, 0, true));
  EXPECT_EQ(naam->InterfaceComp(), QStringLiteral("edit"));
  EXPECT_EQ(naam->InterfaceType(), itWin32);
  EXPECT_EQ(naam->Environmentlist(), QStringList{"default"});
  EXPECT_EQ(model.Groups.GetGroupByDataIndex(model.Case.GetData(48, 0, true))->Name(), QStringLiteral("Toestemming"));
  // The next id is one above the highest interface index in the groups, which is 7 here.
  EXPECT_EQ(model.Groups.NewInterfaceId(), 8);
}

TEST_F(ModelFileTest, HeaderDataOfAModelFile) {
  QStringList lines;
  TStateIOStream stream;
  stream.LoadMetaData(lines, kCompiled + "/demo.mdl", true);
  // A header field without a value still gives its line, with nothing after the equals sign.
  EXPECT_EQ(lines, QStringList({"technicalversion=1.9", "version=1.0", "locked=false", "datecreate=0", "dateenter=0",
                                "name=demo", "source=", "username=", "index="}));
}

// --- Choosing the run's case ----------------------------------------------------------

class ModelCaseChoiceTest : public ModelFileTest {
 protected:
  void SetUp() override {
    // The base class checks the directory and the compiled model, and both are needed for the copy
    // on the next line.
    ModelFileTest::SetUp();
    ASSERT_TRUE(QFile::copy(kCompiled + "/demo.mdl", Path("demo.mdl")));
    // A case of the model with an answer in it.
    TLoadedModel model;
    model.Load(Dir.path(), "demo");
    // The answer goes into the case in memory and from there into demo.K1.cas only. The demo.mdl
    // beside it keeps its own case with an empty naam, and the tests below tell the two cases
    // apart by that.
    model.Case.GetData(15, 0, true)->SetValue(QStringLiteral("Jan"));
    model.Case.SetIndex(QStringLiteral("K1"));
    model.Stream.SaveCase(&model.Case, Path("demo.K1.cas"));
  }
  // "Jan" means that the case file was used, an empty value that the model's own case was.
  QString NaamAfter(TLoadedModel& model) { return model.Case.GetData(15, 0, true)->Value(); }
};

TEST_F(ModelCaseChoiceTest, CaseFileOfTheRunReplacesTheModelsOwnCase) {
  TLoadedModel model;
  // The name has to be set before Load, since the choice is made while the model is read.
  model.Stream.SetCasusFileName(Path("demo.K1.cas"));
  model.Load(Dir.path(), "demo");
  EXPECT_EQ(NaamAfter(model), QStringLiteral("Jan"));
  EXPECT_EQ(model.Case.Index(), QStringLiteral("K1"));
  EXPECT_EQ(model.Tree.Count(), 56);  // the sections after the case are read in step
}

TEST_F(ModelCaseChoiceTest, WithoutACaseFileTheModelsOwnCaseIsTheRunsCase) {
  TLoadedModel model;
  model.Stream.SetCasusFileName(Path("demo.K2.cas"));  // not there yet
  // A case file that is named but absent is no error: the load goes on with the case inside the
  // model.
  model.Load(Dir.path(), "demo");
  EXPECT_TRUE(NaamAfter(model).isEmpty());
}

TEST_F(ModelCaseChoiceTest, CachedCaseFileWinsAndAMissingOneCountsAsUnset) {
  TLoadedModel cached;
  cached.Stream.SetCachedCasusFileName(Path("demo.K1.cas"));
  cached.Load(Dir.path(), "demo");
  EXPECT_EQ(NaamAfter(cached), QStringLiteral("Jan"));

  TLoadedModel missing;
  // A cached name without a file does not stop the load either. The full tree of 56 nodes shows
  // that the sections after the case were still read.
  missing.Stream.SetCachedCasusFileName(Path("gone.cas"));
  missing.Load(Dir.path(), "demo");
  EXPECT_TRUE(NaamAfter(missing).isEmpty());
  EXPECT_EQ(missing.Tree.Count(), 56);
}

TEST_F(ModelCaseChoiceTest, WithoutSourceNeitherTextNorTreeIsRead) {
  TLoadedModel model;
  TSourceTreeNodes earlier;
  // The case is given another tree beforehand, to see that a load without source leaves that link
  // alone.
  model.Case.SetSourceTree(&earlier);
  model.Load(Dir.path(), "demo", false);
  EXPECT_TRUE(model.Source.isEmpty());
  EXPECT_EQ(model.Tree.Count(), 0);
  EXPECT_EQ(model.Case.SourceTree(), &earlier);
  EXPECT_EQ(model.Groups.GroupCount(), 2);
}

TEST_F(ModelCaseChoiceTest, WithoutGroupsOnlyTheGraphsAreRead) {
  TStateIOStream stream;
  stream.SetDirectory(Dir.path());
  stream.SetModuleName("demo");
  TDataCase fresh;
  QStringList source;
  TSourceTreeNodes tree;
  // With null for the groups there are no interfaces, so the binding step that TLoadedModel::Load
  // does is left out here.
  stream.LoadModel(&source, &tree, &fresh, nullptr);
  EXPECT_EQ(fresh.GraphCount(), 1);
  EXPECT_EQ(tree.Count(), 56);
}

// --- Errors ----------------------------------------------------------------------

TEST_F(ModelFileTest, EachSectionRefusesAnotherTechnicalVersion) {
  std::unique_ptr<TModelCompiler> compiler = CompileDemo();
  // The bytes come before compression, so the version texts can be found and changed;
  // CompressBuffer then makes a model file of them.
  const QByteArray content = compiler->Stream()->SaveModelToStream(compiler->Source(), compiler->Tree(),
                                                                   compiler->Case(), compiler->Groups());
  // A stored string is a type byte 6, a length byte and the characters, so "1.9" takes five bytes.
  // The literal is split because the hex escape would otherwise read on into the digit 1.
  const QByteArray marker("\x06\x03" "1.9", 5);
  const struct {
    // Counts the version texts from the start of the model, from 0. Each section begins with its
    // own, and its reader has its own error number and wording.
    int section;
    QString message;
  } cases[] = {
      {0, "Error 1037; Bij het laden van model old.mdl: Deze heeft als technische versie 1.8, terwijl het versie 1.9 "
          "zou moeten zijn"},
      {1, "Error 1031; Bij het lezen van de omgeving van de datastroom: Deze heeft als technische versie 1.8, terwijl "
          "het versie 1.9 zou moeten zijn"},
      {2, "Error 1032; Bij het lezen van interfacegroupen van de datastroom: Deze heeft als technische versie 1.8, "
          "terwijl het versie 1.9 zou moeten zijn"},
      {3, "Error 1030; Bij het lezen van de datastroom: Deze heeft als technische versie 1.8, terwijl het versie 1.9 "
          "zou moeten zijn"},
      {4, "Error 1038; Bij het laden van broncode: Deze heeft als technische versie 1.8, terwijl het versie 1.9 zou "
          "moeten zijn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    QByteArray patched = content;
    qsizetype at = -1;
    // The search starts at 0, because at is -1 at first, and then one byte past the last find.
    // Section 2 therefore ends at the third version text.
    for (int i = 0; i <= c.section; ++i) at = patched.indexOf(marker, at + 1);
    ASSERT_GE(at, 0);
    // Offset 4 skips the type byte, the length byte, "1" and ".", so "1.9" becomes "1.8". The
    // length stays the same and the rest of the stream is untouched.
    patched[at + 4] = '8';
    WriteFileBytes(Path("old.mdl"), CompressBuffer(patched));
    TLoadedModel model;
    EXPECT_EQ(ErrorOf([&] { model.Load(Dir.path(), "old"); }), c.message);
  }
  TLoadedModel missing;
  // A missing model is reported with its full path, before any section is read.
  EXPECT_EQ(ErrorOf([&] { missing.Load(Dir.path(), "nope"); }),
            QStringLiteral("Error 1036; kan model '%1' niet vinden").arg(Path("nope.mdl")));
}

TEST_F(ModelFileTest, FileNamesOfModelsAndMedia) {
  TStateIOStream stream;
  stream.SetDirectory("/modellen");
  stream.SetModuleName("intake");
  EXPECT_EQ(stream.ModelFileName(), QStringLiteral("/modellen/intake.mdl"));
  // The media name follows the module name directly, without a separator, and the media type
  // chooses the extension. Type mcNone has no extension and gives an empty name.
  EXPECT_EQ(stream.MediaFileName("logo", mcJPG), QStringLiteral("/modellen/intakelogo.jpg"));
  EXPECT_EQ(stream.MediaFileName("logo", mcAVI), QStringLiteral("/modellen/intakelogo.avi"));
  EXPECT_TRUE(stream.MediaFileName("logo", mcNone).isEmpty());
  // A workflow model has the extension .mdlwf. The directory may end in a slash, which is not
  // doubled, and an empty directory leaves the bare file name.
  stream.SetIsWorkFlow(true);
  stream.SetDirectory("/modellen/");
  EXPECT_EQ(stream.ModelFileName(), QStringLiteral("/modellen/intake.mdlwf"));
  stream.SetDirectory(QString());
  EXPECT_EQ(stream.ModelFileName(), QStringLiteral("intake.mdlwf"));
}

// --- The environment's standard entries ----------------------------------------------------

TEST_F(ModelFileTest, LoaderAddsTheStandardEntriesThatAreMissing) {
  std::unique_ptr<TModelCompiler> compiler = CompileDemo();
  // An environment of two odd styles and two descriptions named like
  // standard ones, without enumerations.
  TStateIOStream writer;
  writer.SetDirectory(Dir.path());
  writer.SetModuleName("bare");
  // Indexes 3 and 7 leave gaps, to show whether new styles fill them or go after the highest.
  for (int index : {3, 7}) {
    auto style = std::make_unique<TFontX>();
    style->SetIndex(index);
    style->SetCaption(QStringLiteral("eigen %1").arg(index));
    writer.AddStyle(std::move(style));
  }
  for (const char* name : {"Number", "number"}) {
    auto description = std::make_shared<TDataDescription>();
    // "Number" gets index 2 and "number" index 5. Both are stored as strings, although the
    // standard Number is an integer.
    description->SetIndex(name[0] == 'N' ? 2 : 5);
    description->SetName(QString::fromLatin1(name));
    description->SetBaseType(dtString);
    writer.AddDataDescription(description);
  }
  // Only the environment matters in this test, so an empty case and empty groups are enough to
  // save a model.
  TDataCase empty;
  TmodGroups noGroups;
  writer.SaveModel(compiler->Source(), compiler->Tree(), &empty, &noGroups);

  TLoadedModel model;
  model.Load(Dir.path(), "bare");
  // New entries go after the highest index and leave gaps open: styles 8 and 9 follow 7,
  // descriptions 6 to 12 follow 5. Number has been set back to Integer, while number stays a
  // String, so standard names are matched with regard to capitals. List and Dataset refer to the
  // added enumeration 1.
  EXPECT_EQ(DumpEnvironment(model.Stream),
            QStringList({"style 3 eigen 3  8 bold=0", "style 7 eigen 7  8 bold=0",
                         "style 8 Standard text arial 10 bold=0", "style 9 Standard title arial 11 bold=1",
                         "enumeration 1 0=No,1=Yes",
                         "description 2 Number Integer enum=-1 length=0 min=0 max=0 notnull=0",
                         "description 5 number String enum=-1 length=0 min=0 max=0 notnull=0",
                         "description 6 Text String enum=-1 length=255 min=0 max=0 notnull=0",
                         "description 7 OnOff Boolean enum=-1 length=0 min=0 max=0 notnull=0",
                         "description 8 List SetOfString enum=1 length=0 min=0 max=0 notnull=0",
                         "description 9 Date Date enum=-1 length=0 min=0 max=0 notnull=0",
                         "description 10 DateTime DateTime enum=-1 length=0 min=0 max=0 notnull=0",
                         "description 11 Memo Blob enum=-1 length=0 min=0 max=0 notnull=0",
                         "description 12 Dataset Graph enum=1 length=0 min=0 max=0 notnull=0"}));
  // The groups take their standard text style from the environment, also when the loader has just
  // added it.
  EXPECT_EQ(model.Groups.StandardText(), model.Stream.GetStyleByIndex(8));
}

// --- Screen positions and DPI ----------------------------------------------------------

TEST_F(ModelFileTest, PositionsAreScaledToTheScreenAndBackWhenSaved) {
  std::unique_ptr<TModelCompiler> compiler = CompileDemo();
  auto* title = dynamic_cast<TUIInterface*>(compiler->Groups()->GetGroup(0)->GetInterface(0));
  // These four values give fractions when scaled, so the rounding is tested along with the factor.
  title->SetLeft(10);
  title->SetTop(7);
  title->SetWidth(2);
  title->SetHeight(21);
  compiler->Save(Path("demo.mdl"));

  TLoadedModel at120;
  // Positions are scaled while they are read, so the DPI has to be set before Load.
  at120.Stream.SetDPI(120);
  // The factor is not the plain 120/96, which would be 1.25. With 1.25 the width 2 would become
  // 2.5 and the height 21 would become 26.25, or 26 instead of 27.
  EXPECT_DOUBLE_EQ(at120.Stream.DPIFactor(), 1.2625);
  at120.Load(Dir.path(), "demo");
  auto* scaled = dynamic_cast<TUIInterface*>(at120.Groups.GetGroup(0)->GetInterface(0));
  // 12.625, 8.8375, 2.525 and 26.5125 to the nearest integer.
  EXPECT_EQ(scaled->Left(), 13);
  EXPECT_EQ(scaled->Top(), 9);
  EXPECT_EQ(scaled->Width(), 3);
  EXPECT_EQ(scaled->Height(), 27);

  // Saved at the same resolution, the file holds the unscaled positions.
  at120.Stream.SaveModel(at120.Source, &at120.Tree, &at120.Case, &at120.Groups);
  TLoadedModel at96;
  at96.Load(Dir.path(), "demo");
  EXPECT_EQ(DumpGroups(&at96.Groups), DumpGroups(compiler->Groups()));
}

// --- Interface records and their corrections ----------------------------------------------

// One interface record written field by field, as another tool may have.
void WriteCommon(TWriter& w, const QString& className, int index, int dataIndex, const QString& comp,
                 TInterfaceType type, const QStringList& environments = {}) {
  // Opens a list that the caller has to close with WriteListEnd, after the fields that belong to
  // the class. The reader goes by order alone, so a write added or left out here shifts what
  // follows.
  w.WriteListBegin();
  w.WriteString(className);
  // The order is data, node, graph. With -1 the interface is bound to nothing; otherwise node 9
  // and graph 4 are filled in, where the demonstration model declares 15 and 17.
  w.WriteInteger(qint32(dataIndex));
  w.WriteInteger(qint32(dataIndex == -1 ? -1 : 9));
  w.WriteInteger(qint32(dataIndex == -1 ? -1 : 4));
  w.WriteInteger(qint32(0));  // preference
  w.WriteInteger(qint32(index));
  w.WriteString(QStringLiteral("i%1").arg(index));
  w.WriteString(QStringLiteral("bron"));
  w.WriteString(QString());
  w.WriteString(QString());
  w.WriteString(QString());
  w.WriteInteger(qint32(0));
  // The count comes before the names, so the reader knows how many strings belong to the list. An
  // empty list is a bare 0.
  w.WriteInteger(qint32(environments.size()));
  for (const QString& e : environments) w.WriteString(e);
  w.WriteInteger(qint32(rwRead));
  w.WriteInteger(qint32(type));
  w.WriteString(comp);
}

void WriteUITail(TWriter& w, const QString& text) {
  // Ten values in a fixed order, of which only the text, the seventh, differs between calls.
  w.WriteInteger(qint32(21));
  w.WriteString(QString());
  w.WriteInteger(qint32(10));
  w.WriteString(QString());
  w.WriteInteger(qint32(mcNone));
  w.WriteInteger(qint32(-1));
  w.WriteString(text);
  w.WriteInteger(qint32(40));
  w.WriteInteger(qint32(100));
  w.WriteInteger(qint32(0));
}

// The head is a closed list of its own and the number of interfaces follows outside it. The caller
// has to write exactly that many interface records next.
void WriteGroupHead(TWriter& w, int index, const QString& name, int interfaces) {
  w.WriteListBegin();
  w.WriteInteger(qint32(index));
  w.WriteInteger(qint32(1 << itWin32));
  w.WriteString(name);
  w.WriteInteger(qint32(smClear));
  w.WriteInteger(qint32(0));
  w.WriteString(name);
  w.WriteInteger(qint32(0));
  w.WriteListEnd();
  w.WriteInteger(qint32(interfaces));
}

TEST_F(ModelFileTest, GroupRecordCorrectionsAndRetiredRecords) {
  TWriter w;
  // Five records are announced, the retired one included, although four interfaces come out.
  WriteGroupHead(w, 5, "oud", 5);
  // A retired text-output record, passed over whole.
  w.WriteListBegin();
  w.WriteString("TTextOutputInterface");
  for (int i = 0; i < 5; ++i) w.WriteInteger(qint32(i));
  for (int i = 0; i < 5; ++i) w.WriteString("x");
  w.WriteInteger(qint32(1));
  w.WriteString("pair");
  w.WriteInteger(qint32(3));
  w.WriteInteger(qint32(7));
  w.WriteString("y");
  w.WriteInteger(qint32(8));
  w.WriteInteger(qint32(9));
  for (int i = 0; i < 4; ++i) w.WriteString("z");
  w.WriteInteger(qint32(0));
  w.WriteListEnd();
  // A database component under its old name, stored with another type.
  WriteCommon(w, "TDBInterface", 4, 15, "interbase", itFixed, {"klant"});
  w.WriteString("conn");
  // The SQL text is stored as one string with line ends and read back as a list. The line end
  // after the last line gives no empty third entry.
  w.WriteString("select 1\r\nfrom rdb$database\r\n");
  w.WriteString("filter");
  w.WriteInteger(qint32(0));
  w.WriteListEnd();
  // A label under its old name, without a name of its own.
  WriteCommon(w, "TUIInterface", 9, -1, "linkedlabel", itWin32);
  WriteUITail(w, "zie ook");
  w.WriteListEnd();
  // A grid whose item carries three pairs.
  WriteCommon(w, "TGridInterface", 2, 17, "grid", itGrid);
  WriteUITail(w, QString());
  w.WriteInteger(qint32(1));
  w.WriteInteger(qint32(0));
  w.WriteInteger(qint32(5));  // only 1 means true
  w.WriteInteger(qint32(0));
  w.WriteInteger(qint32(1));
  w.WriteString("Kolom");
  w.WriteString("node.data");
  w.WriteInteger(qint32(80));
  w.WriteInteger(qint32(gftCheckBox));
  // Three pairs of a text and a description index follow. The first, with index 1, counts; the
  // other two have to be read over without replacing it, or the next record would start in the
  // wrong place.
  w.WriteInteger(qint32(3));
  w.WriteString("http://x");
  w.WriteInteger(qint32(1));
  w.WriteString("later");
  w.WriteInteger(qint32(4));
  w.WriteString("later");
  w.WriteInteger(qint32(5));
  w.WriteListEnd();
  // A workflow step with one edge.
  WriteCommon(w, "TWorkFlowInterface", 3, -1, "flow", itWorkflow);
  for (const char* s : {"STAP", "model", "rollen", "open", "Stap"}) w.WriteString(s);
  // One edge follows, whose third text is the target and whose first number, 14, is the deadline.
  w.WriteInteger(qint32(1));
  for (const char* s : {"ok", "x = 1", "VOLGENDE"}) w.WriteString(s);
  w.WriteInteger(qint32(14));
  w.WriteString("te laat");
  w.WriteInteger(qint32(0));
  w.WriteInteger(qint32(0));
  w.WriteListEnd();
  // This value comes back as true only if the reader has consumed the group exactly, neither
  // stopping short nor running on.
  w.WriteBoolean(true);  // what follows the group

  TStateIOStream stream;
  // The grid item refers to description index 1, so the stream has to know that description before
  // the group is read.
  auto description = std::make_shared<TDataDescription>();
  description->SetIndex(1);
  stream.AddDataDescription(description);
  const QByteArray bytes = w.TakeBuffer();
  TReader reader(bytes);
  TGroup group;
  EXPECT_EQ(stream.ReadGroupFromStream(&group, reader), 9);
  EXPECT_TRUE(reader.ReadBoolean());
  // The interfaces keep their stored order, with the retired record left out and without a gap in
  // its place.
  ASSERT_EQ(group.InterfaceCount(), 4);

  auto* db = dynamic_cast<TDBInterface*>(group.GetInterface(0));
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->InterfaceType(), itDatabase);
  EXPECT_EQ(db->SQL(), QStringList({"select 1", "from rdb$database"}));
  EXPECT_EQ(db->Environmentlist(), QStringList{"klant"});
  auto* label = dynamic_cast<TUIInterface*>(group.GetInterface(1));
  EXPECT_EQ(label->InterfaceComp(), QStringLiteral("linklabel"));
  EXPECT_EQ(label->Environmentlist(), QStringList{"default"});
  EXPECT_EQ(label->Text(), QStringLiteral("zie ook"));
  // Correcting the component name while reading does not count as a change to the interface.
  EXPECT_FALSE(label->Changed());
  auto* grid = dynamic_cast<TGridInterface*>(group.GetInterface(2));
  ASSERT_EQ(grid->Count(), 1);
  EXPECT_TRUE(grid->AddAllowed());
  EXPECT_FALSE(grid->DeleteAllowed());
  EXPECT_EQ(grid->GetItem(0)->URL(), QStringLiteral("http://x"));
  // The stored index 1 has become a pointer to the stream's own description object.
  EXPECT_EQ(grid->GetItem(0)->DataDescription(), description.get());
  EXPECT_EQ(grid->GetItem(0)->GridFieldType(), gftCheckBox);
  auto* flow = dynamic_cast<TWorkFlowInterface*>(group.GetInterface(3));
  ASSERT_EQ(flow->Count(), 1);
  EXPECT_EQ(flow->GetEdges(0)->Target(), QStringLiteral("VOLGENDE"));
  EXPECT_EQ(flow->GetEdges(0)->Deadline(), 14);
  // The database interface is bound to 15 and the grid to 17; the label and the workflow step were
  // stored with -1.
  EXPECT_EQ(group.DataInterfaceCount(), 2);

  // Written and read again, the group is the same.
  TWriter again;
  // The group is written in its corrected form, so this second round shows that writer and reader
  // agree on the layout of the four classes.
  stream.WriteToGroupStream(&group, again);
  const QByteArray rewritten = again.TakeBuffer();
  TReader rereader(rewritten);
  TGroup copy;
  EXPECT_EQ(stream.ReadGroupFromStream(&copy, rereader), 9);
  // Nothing follows the group this time, so a reader in step with the writer is at the end of the
  // bytes.
  EXPECT_TRUE(rereader.AtEnd());
  ASSERT_EQ(copy.InterfaceCount(), group.InterfaceCount());
  for (int i = 0; i < group.InterfaceCount(); ++i) {
    EXPECT_EQ(copy.GetInterface(i)->ClassName(), group.GetInterface(i)->ClassName());
    EXPECT_EQ(copy.GetInterface(i)->Name(), group.GetInterface(i)->Name());
    EXPECT_EQ(copy.GetInterface(i)->InterfaceComp(), group.GetInterface(i)->InterfaceComp());
  }
}

TEST_F(ModelFileTest, InterfaceWithoutNameGetsItsClassNameAndANumber) {
  TWriter w;
  WriteGroupHead(w, 1, "g", 1);
  WriteCommon(w, "TFixedInterface", 1, 15, "zavcomm", itFixed);
  // A fixed interface has no fields beyond the common ones, so its list closes at once.
  w.WriteListEnd();
  // Not const, because the name is patched in the bytes. WriteCommon always writes a name, here
  // "i1", so an empty one has to be put in afterwards. The replacement is one byte longer, which
  // does no harm in a stream that is read from front to back.
  QByteArray bytes = w.TakeBuffer();
  // Empty the stored name "i1" (vaString 2 bytes) in place: a vaWString of 0.
  bytes.replace(QByteArray("\x06\x02i1", 4), QByteArray("\x12\x00\x00\x00\x00", 5));
  TStateIOStream stream;
  TReader reader(bytes);
  TGroup group;
  stream.ReadGroupFromStream(&group, reader);
  // The number after the class name is not fixed, so a pattern is matched instead of a text.
  EXPECT_TRUE(QRegularExpression("^TFixedInterface\\d+$").match(group.GetInterface(0)->Name()).hasMatch())
      << group.GetInterface(0)->Name().toStdString();
}

TEST_F(ModelFileTest, EmptyGroupsAreReportedAndDroppedAndInterfaceIdsMoveOn) {
  std::unique_ptr<TModelCompiler> compiler = CompileDemo();
  // Interface indexes 4 and 9 in one group, 12 in another, and a group of
  // labels only.
  compiler->Groups()->GetGroup(0)->GetInterface(1)->SetIndex(4);
  compiler->Groups()->GetGroup(0)->GetInterface(3)->SetIndex(9);
  compiler->Groups()->GetGroup(1)->GetInterface(0)->SetIndex(12);
  // A label has no data behind it, so a group with nothing but labels has nothing to ask and
  // counts as empty.
  auto labels = std::make_unique<TGroup>();
  labels->SetIndex(3);
  labels->SetName("alleen labels");
  auto label = std::make_unique<TUIInterface>();
  label->SetInterfaceComp("label");
  label->SetName("l");
  labels->AddInterface(std::move(label));
  compiler->Groups()->AddGroup(std::move(labels));
  // The label group is saved with the others; it is dropped at the load, not here.
  compiler->Save(Path("demo.mdl"));

  TLoadedModel model;
  model.Load(Dir.path(), "demo");
  EXPECT_EQ(model.Groups.GroupCount(), 2);
  // The highest index over all groups counts, not the number of interfaces: 12 gives 13, and the
  // gaps between 4, 9 and 12 stay unused.
  EXPECT_EQ(model.Groups.NewInterfaceId(), 13);
  EXPECT_EQ(UI.Texts(), QStringList{"empty group! \nalleen labels"});
}

TEST_F(ModelFileTest, ModelSavedWithoutBindingKeepsTheInterfacesIndexes) {
  // The test saves over the model, so it works on a copy and leaves the build's file as it was.
  ASSERT_TRUE(QFile::copy(kCompiled + "/demo.mdl", Path("demo.mdl")));
  TStateIOStream stream;
  stream.SetDirectory(Dir.path());
  stream.SetModuleName("demo");
  QStringList source;
  TSourceTreeNodes tree;
  TmodGroups groups;
  TDataCase dataCase;
  stream.LoadModel(&source, &tree, &dataCase, &groups);  // not bound to the case
  // The interfaces have no data object to take their indexes from, so the writer has to write the
  // ones that were read. Otherwise the next load could not bind them.
  stream.SaveModel(source, &tree, &dataCase, &groups);
  TLoadedModel again;
  again.Load(Dir.path(), "demo");
  TInterface* naam = again.Groups.GetGroup(0)->GetInterface(1);
  EXPECT_EQ(naam->DataIndex(), 15);
  EXPECT_EQ(naam->NodeIndex(), 9);
  EXPECT_EQ(naam->GraphIndex(), 4);
  EXPECT_EQ(naam->Data(), again.Case.GetData(15, 0, true));
}

// --- Media -------------------------------------------------------------------------------

TEST_F(ModelFileTest, MediaFileNameIsWrittenExactlyWhenItIsRead) {
  for (bool include : {false, true}) {
    SCOPED_TRACE(include);
    // Removes the demologo.jpg of the first pass, since the second one checks that the save makes
    // no such file. The directory is made again under the same path, which Dir still holds.
    QDir(Dir.path()).removeRecursively();
    QDir().mkpath(Dir.path());
    std::unique_ptr<TModelCompiler> compiler = CompileDemo();
    TGroup* group = compiler->Groups()->GetGroup(0);
    auto* withMedia = dynamic_cast<TUIInterface*>(group->GetInterface(0));
    withMedia->SetMediaName("logo");
    withMedia->SetMedia(QByteArray("JPEGDATA"), mcJPG);
    // Media announced but not loaded: the record still keeps its layout.
    auto* notLoaded = dynamic_cast<TUIInterface*>(group->GetInterface(2));
    notLoaded->SetMediaName("foto");
    // The type is set but no bytes are given. After loading this interface is expected to have
    // type mcNone.
    notLoaded->SetMediaType(mcGIF);
    // Writer and reader need the same setting, because it decides how the media part of a record
    // is laid out.
    compiler->Stream()->SetIncludeMediaStreams(include);
    compiler->Save(Path("demo.mdl"));
    // Without included streams the picture goes to a file of its own beside the model, named after
    // module and media. With them no such file is made.
    EXPECT_EQ(FileBytes(Path("demologo.jpg")), include ? QByteArray() : QByteArray("JPEGDATA"));
    // The save did not make this file in the second pass, so the test puts it there before
    // loading.
    if (include) WriteFileBytes(Path("demologo.jpg"), "JPEGDATA");

    TLoadedModel model;
    model.Stream.SetIncludeMediaStreams(include);
    model.Load(Dir.path(), "demo");
    auto* read = dynamic_cast<TUIInterface*>(model.Groups.GetGroup(0)->GetInterface(0));
    EXPECT_EQ(read->MediaType(), mcJPG);
    ASSERT_NE(read->Media(), nullptr);
    EXPECT_EQ(*read->Media(), QByteArray("JPEGDATA"));
    EXPECT_EQ(dynamic_cast<TUIInterface*>(model.Groups.GetGroup(0)->GetInterface(2))->MediaType(), mcNone);
    // Comparing the groups as a whole shows that the interfaces after the media were read in step.
    EXPECT_EQ(DumpGroups(&model.Groups), DumpGroups(compiler->Groups()));
  }
}

// --- The model writer's save protocol ---------------------------------------------------------

TEST_F(ModelFileTest, FailedModelSaveLeavesTheOldFileIntact) {
  std::unique_ptr<TModelCompiler> compiler = CompileDemo();
  compiler->Save(Path("demo.mdl"));
  const QByteArray before = FileBytes(Path("demo.mdl"));
  // A data item without an index in the model's case stops the writer.
  compiler->Case()->AddToPathList(compiler->Groups()->GetGroup(0), compiler->Case()->GetData(15, 0, true),
                                  dsInterfacedWait, dsNotInPath, QString());
  // The item is looked up by index 15, so this has to come after the path entry is made; with -1
  // the same lookup would not find it any more.
  compiler->Case()->GetData(15, 0, true)->SetIndex(-1);
  EXPECT_EQ(ErrorOf([&] { compiler->Save(Path("demo.mdl")); }), QStringLiteral("Error 1027: dataindex -1"));
  // The failed save may leave neither half a model nor its temporary file: the old model is
  // compared byte for byte, and demo.tmp has to be gone.
  EXPECT_EQ(FileBytes(Path("demo.mdl")), before);
  EXPECT_FALSE(QFile::exists(Path("demo.tmp")));
}

}  // namespace
