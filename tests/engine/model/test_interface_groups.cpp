/*
 * Exercises the dialogue model from single interfaces up to whole screens, with a fresh set of
 * objects in each test. Interfaces are bound to a case's data and put in a TGroup; groups are
 * handed over to TmodGroups, which is then asked to find, name, rebind, prune and check them.
 * Generators are registered by type and component, and a new interface gets its component from the
 * matching one. The last tests drive generators directly: an interface is loaded or a data item
 * set first, and input checking and value syncing then work on that state.
 */
#include <gtest/gtest.h>

#include "EngineModelFixture.h"
#include "dmGroups.h"
#include "uEngineErrors.h"
#include "uEngineUI.h"
#include "uInterface.h"
#include "uInterfacesClass.h"
#include "uSourceTree.h"
#include "uVarModel.h"

namespace {

// A screen generator of a given type and component that counts its
// Initialize and Finalize calls.
class TTestScreenGenerator : public TInterfaceUITypeGenerator {
 public:
  // The arguments are parked in this class's own members until Initialize copies them to the
  // base's fields. A given counter must outlive the generator, because Finalize writes through the
  // pointer.
  TTestScreenGenerator(TInterfaceType type, QString comp, int* finalized = nullptr)
      : FType(type), FComp(std::move(comp)), FFinalized(finalized) {}
  TInterfaceRequest Run(TGroup*) override { return irWait; }
  bool Initialized = false;

 protected:
  void Initialize() override {
    FInterfaceType = FType;
    FInterfaceComp = FComp;
    FHasInput = true;
    Initialized = true;
  }
  void Finalize() override {
    // Without a counter the call leaves no trace, so a test can choose which generators count
    // towards its total.
    if (FFinalized) ++*FFinalized;
  }

 private:
  TInterfaceType FType;
  QString FComp;
  int* FFinalized;
};

// The non-screen counterpart: type itFixed with component "zavcomm" is the pair by which the
// lookup and naming tests expect to get it back.
class TTestFixedGenerator : public TInterfaceFixedTypeGenerator {
 public:
  TInterfaceRequest Run(TGroup*) override { return irPass; }
  QString GetTemplateXMl() override { return "<zav/>"; }
  void GetParamList(QStringList& ParamList) override { ParamList = {"p"}; }

 protected:
  void Initialize() override {
    FInterfaceType = itFixed;
    FInterfaceComp = "zavcomm";
  }
  void Finalize() override {}
};

// Builds an interface that belongs to no group yet. The type must be one for which NewInterface
// makes an object, since the result is used at once; itText, for instance, yields null. Null data
// leaves the member unbound, which is how the tests make labels.
std::unique_ptr<TInterface> Member(TInterfaceType type, const QString& comp, TData* data, int index) {
  auto member = TGroup::NewInterface(type);
  member->SetInterfaceComp(comp);
  member->SetIndex(index);
  if (data) {
    member->SetData(data);
    // The data, node and graph indexes are set next to the pointer, so the member can be found by
    // index as well as by the exact data object.
    member->SetDataIndex(data->Index());
    member->SetNodeIndex(data->Node()->Index());
    member->SetGraphIndex(data->Node()->Graph()->Index());
  }
  return member;
}

// Lists the members' own Index values in position order, so an expected list such as 3, 4, 1 shows
// directly who stands where.
QList<int> Order(const TGroup& group) {
  QList<int> order;
  for (int i = 0; i < group.InterfaceCount(); ++i) order.append(group.GetInterface(i)->Index());
  return order;
}

// --- Interfaces and groups --------------------------------------------------------------

TEST(Interfaces, TopAndHeightAreClampedWithADebugLine) {
  TLogSwitch log;
  TUIInterface ui;
  ui.SetName("vraag1");
  ui.SetTop(3500);
  EXPECT_EQ(ui.Top(), 3500);
  // A value over the limit falls back to a default, not to the limit: 4000 becomes 50, while 3500
  // itself is still accepted. Height does the same with 2500 as the limit and 125 as the fallback.
  ui.SetTop(4000);
  EXPECT_EQ(ui.Top(), 50);
  EXPECT_TRUE(log.Last().contains("Top exceeds 3500! (interface 'vraag1', the top is 4000, -1)"));
  ui.SetHeight(2600);
  EXPECT_EQ(ui.Height(), 125);
  EXPECT_TRUE(log.Last().contains("Height exceeds 2500! (interface 'vraag1', the height is 2600 -1)"));
  ui.SetHeight(2500);
  EXPECT_EQ(ui.Height(), 2500);
}

TEST(Interfaces, SettersMarkChangedOnlyOnADifference) {
  TUIInterface ui;
  EXPECT_EQ(ui.RWType(), rwRead);
  EXPECT_EQ(ui.DataIndex(), -1);
  ui.SetName("x");
  // Clears the flag raised by the first SetName, so the two calls below must leave it down by
  // themselves. SetTop(0) counts as no difference because a new interface already has top 0.
  ui.SetChanged(false);
  ui.SetName("x");
  ui.SetTop(0);
  EXPECT_FALSE(ui.Changed());
  TFontX style;
  style.SetIndex(3);
  ui.SetStyle(&style);
  EXPECT_TRUE(ui.Changed());
  EXPECT_EQ(ui.StyleIndex(), 3);
  // A null style is allowed and brings the index back to -1, the value for no style.
  ui.SetStyle(nullptr);
  EXPECT_EQ(ui.StyleIndex(), -1);
  ui.AddEnvironment("default");
  // Adding a name that is already there has no effect, and the lookup is case-sensitive.
  ui.AddEnvironment("default");
  EXPECT_EQ(ui.EnvironmentCount(), 1);
  EXPECT_TRUE(ui.HasEnvironment("default"));
  EXPECT_FALSE(ui.HasEnvironment("Default"));
  EXPECT_TRUE(TMatrixInterface().ExecuteAfterWait());
}

TEST(Interfaces, NewInterfaceMakesTheClassOfItsType) {
  const auto grid = TGroup::NewInterface(itGrid);
  ASSERT_NE(dynamic_cast<TGridInterface*>(grid.get()), nullptr);
  EXPECT_EQ(grid->InterfaceType(), itGrid);
  EXPECT_TRUE(grid->Name().startsWith("grid"));
  bool digits = false;
  // Skips the four letters of "grid"; what remains must be a number. An empty remainder would fail
  // too, as toLongLong then reports false.
  grid->Name().mid(4).toLongLong(&digits);
  EXPECT_TRUE(digits) << grid->Name().toStdString();
  // Not every type has an interface class: callers must be ready for null here, and likewise for
  // an unknown class name below.
  EXPECT_EQ(TGroup::NewInterface(itText), nullptr);
  EXPECT_EQ(TGroup::NewInterface(itSOAPServer)->ClassName(), "TFixedInterface");
  EXPECT_EQ(TGroup::NewInterface(itHTML)->ClassName(), "TUIInterface");
  EXPECT_EQ(CreateInterfaceByClassName("TWorkFlowInterface")->ClassName(), "TWorkFlowInterface");
  EXPECT_EQ(CreateInterfaceByClassName("TTextOutputInterface"), nullptr);
  EXPECT_EQ(InterfaceTypesToInt({itWin32, itFixed}), 0x11);
  // The set is stored as one bit per type, so these two types give 0x10 + 0x01 = 0x11. On the way
  // back the extra bits of 0x30000 match no type and are dropped.
  EXPECT_EQ(IntToInterfaceTypes(0x30011), (TInterfaceTypes{itWin32, itFixed}));
}

TEST(Groups, DataInterfaceCountTitleAndQuestionLabel) {
  TCaseFixture f;
  TGroup group;
  EXPECT_EQ(group.Index(), -1);
  EXPECT_EQ(group.MenuIndent(), -1);
  group.AddInterface(Member(itWin32, "edit", f.Naam, 1));
  group.AddInterface(Member(itWin32, "label", nullptr, 2));
  EXPECT_EQ(group.DataInterfaceCount(), 1);
  EXPECT_EQ(group.GetTitle(), nullptr);  // a bound edit comes before the label
  // 15 is the data index of naam. The label has no data itself; it is found through its place
  // right after the edit.
  EXPECT_EQ(group.GetQuestionLabelByDataIndex(15), group.GetInterface(1));
  // The argument is the member's Index and not its position: positions run from 0 to 1 here, and
  // it is the label with Index 2 that goes.
  group.DeleteInterface(2);
  EXPECT_EQ(group.DataInterfaceCount(), 1);
  group.InsertInterface(0, Member(itFixed, "zavcomm", nullptr, 3));
  // After the insert at 0 the edit stands at position 1, so the new label lands just before it and
  // the order becomes 3, 4, 1.
  group.InsertInterface(group.GetInterface(1), Member(itWin32, "label", nullptr, 4));
  EXPECT_EQ(Order(group), (QList<int>{3, 4, 1}));
  EXPECT_EQ(group.GetTitle(), group.GetInterface(1));  // non-screen members are passed over
  EXPECT_EQ(group.Interfaces(), (QStringList{"3", "4", "1"}));
  // Interfaces() returns a stored list of index texts. Changing a member's Index does not reach
  // it, so "3" stays until RefreshInterfaceIndexList rebuilds the list.
  group.GetInterface(0)->SetIndex(30);
  EXPECT_EQ(group.Interfaces().at(0), "3");
  group.RefreshInterfaceIndexList();
  EXPECT_EQ(group.Interfaces().at(0), "30");
  EXPECT_EQ(group.GetNode(), f.Vraag);
  EXPECT_TRUE(group.HasData(f.Naam));
  EXPECT_EQ(group.GetUIInterfaceByDataIndex(15), group.GetInterface(2));
  EXPECT_EQ(group.GetQuestionLabelByDataIndex(99), nullptr);
  group.Clear();
  EXPECT_EQ(group.DataInterfaceCount(), 0);
}

TEST(Groups, MoveInterfaceSetKeepsLabelsWithTheirQuestion) {
  TCaseFixture f;
  TGroup group;
  group.AddInterface(Member(itWin32, "edit", f.A, 1));
  group.AddInterface(Member(itWin32, "label", nullptr, 2));
  group.AddInterface(Member(itWin32, "edit", f.B, 3));
  group.AddInterface(Member(itWin32, "label", nullptr, 4));
  group.AddInterface(Member(itWin32, "edit", f.Naam, 5));
  group.AddInterface(Member(itWin32, "label", nullptr, 6));
  // The pointer is kept because positions shift with every move, while the member itself stays the
  // same object.
  TInterface* first = group.GetInterface(0);
  // An edit and the label after it travel as one set. Position 2 holds edit 3, whose label 4 is
  // passed as well, so 1 and 2 end up behind both.
  group.MoveInterfaceSet(first, 2);  // towards the end: past the whole set at 2
  EXPECT_EQ(Order(group), (QList<int>{3, 4, 1, 2, 5, 6}));
  group.MoveInterfaceSet(group.GetInterfaceByIndex(5), 0);  // towards the start: before the member at 0
  EXPECT_EQ(Order(group), (QList<int>{5, 6, 3, 4, 1, 2}));
  // Caught by hand because the full message matters; FAIL ends the test when nothing is thrown.
  try {
    group.MoveInterfaceSet(first, -1);
    FAIL();
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Message(), "Error 1040; TGroup.MoveInterfaceSet: kan de interface niet verplaatsen naar positie -1");
  }
}

// --- The groups module --------------------------------------------------------------------

TEST(GroupsModule, IdCounterFollowsAddedGroups) {
  TmodGroups groups;
  EXPECT_EQ(groups.NewGroupId(), 1);
  for (int i = 1; i <= 5; ++i) {
    auto group = std::make_unique<TGroup>();
    group->SetIndex(i);
    groups.AddGroup(std::move(group));
  }
  // With groups 1 to 5 added, the next generated id is 7, not 6. Interfaces have a counter of
  // their own, which the groups leave alone: its first generated id is 2.
  EXPECT_EQ(groups.GenerateGroupID(), 7);
  EXPECT_EQ(groups.GenerateInterfaceID(), 2);
  // The two positions just outside the valid range 0 to 4. GetGroup goes by position, so position
  // 4 holds the group with Index 5.
  for (int bad : {-1, 5}) {
    try {
      groups.GetGroup(bad);
      FAIL();
    } catch (const EEngineError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Error 2001; De gevraagde index %1 van de lijst TmodGroups.GetGroup valt "
                                            "buiten de grenzen")
                                 .arg(bad));
    }
  }
  EXPECT_EQ(groups.GetGroup(4)->Index(), 5);
}

TEST(GroupsModule, FindInterfacesByTypeNameAndExactComponent) {
  TmodGroups groups;
  int finalized = 0;
  auto* html = groups.InterfacesTypeGenerators().Add(
      "html", TInterfaceTypeGenerator::Create<TTestScreenGenerator>(itHTML, "edit", &finalized));
  auto* win32 = groups.InterfacesTypeGenerators().Add(
      "win32", TInterfaceTypeGenerator::Create<TTestScreenGenerator>(itWin32, "edit", &finalized));
  groups.InterfacesTypeGenerators().Add("win32",
                                        TInterfaceTypeGenerator::Create<TTestScreenGenerator>(itWin32, "label"));
  auto* fixed = groups.InterfacesTypeGenerators().Add("fixed", TInterfaceTypeGenerator::Create<TTestFixedGenerator>());
  EXPECT_TRUE(html->Initialized);
  // The html generator also serves a request for win32, even though a win32 generator with the
  // same component is registered after it.
  EXPECT_EQ(groups.FindInterfaces(itWin32, "edit"), html);
  EXPECT_EQ(groups.FindInterfaces(itHTML, "edit"), html);
  EXPECT_NE(groups.FindInterfaces(itWin32, "label"), nullptr);
  EXPECT_EQ(groups.FindInterfaces(itHTML, "label"), nullptr);  // never a win32 generator
  // The component must match exactly, including its case.
  EXPECT_EQ(groups.FindInterfaces(itWin32, "Edit"), nullptr);
  EXPECT_EQ(groups.FindInterfaces(itFixed, "zavcomm"), fixed);
  (void)win32;
  // Clearing here runs Finalize while the counter still exists: it is declared after groups and so
  // goes out of scope first. The label generator was given no counter, hence 2 and not 3.
  groups.InterfacesTypeGenerators().Clear();
  EXPECT_EQ(finalized, 2);
}

TEST(GroupsModule, NewGroupsAndInterfacesAreNamedFromTheirData) {
  TCaseFixture f;
  TmodGroups groups;
  groups.AddEnvironment("default");
  groups.AddEnvironment("test");
  // A repeated environment is stored once; the new interface below gets the list "default",
  // "test".
  groups.AddEnvironment("test");
  groups.SetInterfaceTypes({itWin32, itFixed});
  EXPECT_EQ(groups.IntDataTypes(), 0x11);
  // The generators have to be registered before NewInterface is called, as the component of a new
  // interface comes from the one for its type: "edit" for itWin32, "zavcomm" for itFixed.
  groups.InterfacesTypeGenerators().Add("fixed", TInterfaceTypeGenerator::Create<TTestFixedGenerator>());
  groups.InterfacesTypeGenerators().Add("win32",
                                        TInterfaceTypeGenerator::Create<TTestScreenGenerator>(itWin32, "edit"));
  // The name is built from the graph and node of the data item, main and vraag. The group also
  // takes over the module's interface types, 0x11.
  TGroup* group = groups.NewGroup(f.Naam, smAddBottom);
  EXPECT_EQ(group->Name(), "main.vraag");
  EXPECT_EQ(group->Graph(), f.Main);
  EXPECT_EQ(group->Index(), 2);
  EXPECT_EQ(group->Screenmode(), smAddBottom);
  EXPECT_EQ(group->IntInterfaceTypes(), 0x11);
  EXPECT_THROW(groups.NewGroup(nullptr, smClear), Exception);

  TInterface* edit = groups.NewInterface(itWin32, f.Naam, group);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Name(), "naam");
  EXPECT_EQ(edit->InterfaceComp(), "edit");
  EXPECT_EQ(edit->DataIndex(), 15);
  EXPECT_EQ(edit->Data(), f.Naam);
  EXPECT_EQ(edit->Index(), 2);
  EXPECT_EQ(edit->Environmentlist(), (QStringList{"default", "test"}));
  EXPECT_EQ(group->InterfaceCount(), 1);
  EXPECT_EQ(groups.NewInterface(itFixed, f.Leeftijd, group)->InterfaceComp(), "zavcomm");

  EXPECT_EQ(groups.GetGroupByName("main.vraag"), group);
  EXPECT_EQ(groups.GetGroupByIndex(2), group);
  EXPECT_EQ(groups.GetGroupByData(f.Naam), group);
  EXPECT_EQ(groups.GetGroupByNode(f.Vraag), group);
  EXPECT_EQ(groups.GetGroupByInterface(edit), group);
  EXPECT_EQ(groups.GetGroupByInterfaceIndex(99), nullptr);
  TGraph* second = f.Case.GetGraphByName("main", 1);
  TData* naam1 = second->GetNodeByName("vraag")->GetDataByName("naam");
  EXPECT_EQ(groups.GetGroupByData(naam1), nullptr);       // bound to iteration 0
  EXPECT_EQ(groups.GetGroupByDataIndex(naam1), group);    // any iteration
  // This lookup returns its result through the reference parameter; starting from null makes a hit
  // visible.
  TGroup* byEvent = nullptr;
  groups.OnGetGroupByIndexEvent(nullptr, 2, byEvent);
  EXPECT_EQ(byEvent, group);
}

TEST(GroupsModule, LoadDataBindsTheIterationWhenItExists) {
  TCaseFixture f;
  TmodGroups groups;
  auto group = std::make_unique<TGroup>();
  group->AddInterface(Member(itWin32, "edit", f.Naam, 1));
  // AddGroup takes ownership and returns the plain pointer, which is the way to reach the group
  // after the move.
  TInterface* edit = groups.AddGroup(std::move(group))->GetInterface(0);
  groups.LoadData(&f.Case, edit, 2);
  EXPECT_EQ(edit->Data(), f.Naam);  // no iteration 2: bound as it was
  // Asking the case for iteration 2 by name brings it into being. That is the sole difference
  // between the two LoadData calls, and it lets the second one rebind the edit.
  TGraph* second = f.Case.GetGraphByName("main", 2);
  groups.LoadData(&f.Case, edit, 2);
  EXPECT_EQ(edit->Data(), second->GetNodeByName("vraag")->GetDataByName("naam"));
}

TEST(GroupsModule, RemovingTheInterfacesOfAnItem) {
  TCaseFixture f;
  TmodGroups groups;
  int deleted = 0;
  groups.SetOnDeleteGroup([&deleted](TmodGroups*, TGroup*) { ++deleted; });
  auto one = std::make_unique<TGroup>();
  one->AddInterface(Member(itWin32, "edit", f.Naam, 1));
  one->AddInterface(Member(itWin32, "label", nullptr, 2));
  groups.AddGroup(std::move(one));
  auto two = std::make_unique<TGroup>();
  two->AddInterface(Member(itWin32, "edit", f.Naam, 3));
  two->AddInterface(Member(itWin32, "edit", f.A, 4));
  TGroup* kept = groups.AddGroup(std::move(two));
  groups.LoadDataCache();
  // The cache has an entry per bound interface, so naam appears twice and the label not at all.
  EXPECT_EQ(groups.DataList().size(), 3);
  QStringList names;
  // Group one is left with just a label and is deleted, which fires the callback once. Group two
  // still has the edit on a and stays. The names list gets a path for each removed interface, and
  // the data cache is brought up to date without another LoadDataCache.
  groups.RemoveInterfacesByDataIndex(f.Naam, &names);
  EXPECT_EQ(names, (QStringList{"main/vraag/naam", "main/vraag/naam"}));
  EXPECT_EQ(groups.GroupCount(), 1);  // the first lost its only data interface
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(groups.GetGroup(0), kept);
  EXPECT_EQ(Order(*kept), (QList<int>{4}));
  EXPECT_EQ(groups.DataList(), (QList<TData*>{f.A}));
}

TEST(GroupsModule, WorkflowIntegrityShowsEveryDuplicate) {
  TEngineUIRecorder ui;
  TmodGroups groups;
  auto group = std::make_unique<TGroup>();
  // Two steps share the code S1 and have one edge "ok" each. The edge is still reported, so edges
  // are compared across steps with the same code. The check goes on after the first error and
  // shows both.
  for (int i = 0; i < 2; ++i) {
    auto step = std::make_unique<TWorkFlowInterface>();
    step->SetCode("S1");
    step->Add()->SetCode("ok");
    group->AddInterface(std::move(step));
  }
  groups.AddGroup(std::move(group));
  EXPECT_FALSE(groups.CheckWorkflowIntegrity());
  EXPECT_EQ(ui.Errors(), (QStringList{"Duplicate stepcode S1", "Duplicate edgecode ok in step S1"}));

  ui.Clear();
  TmodGroups clean;
  auto single = std::make_unique<TGroup>();
  auto step = std::make_unique<TWorkFlowInterface>();
  step->SetCode("S1");
  step->Add()->SetCode("ok");
  step->Add()->SetCode("nok");
  single->AddInterface(std::move(step));
  clean.AddGroup(std::move(single));
  EXPECT_TRUE(clean.CheckWorkflowIntegrity());
  EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST(GroupsModule, DatabaseSourcesAndStyles) {
  TmodGroups groups;
  auto group = std::make_unique<TGroup>();
  auto db = std::make_unique<TDBInterface>();
  db->SetDBConnection("oud");
  db->SetInterfaceComp("interbase");
  group->AddInterface(std::move(db));
  groups.AddGroup(std::move(group));
  EXPECT_TRUE(groups.HasDBDataSource("oud", "interbase"));
  // Both the connection and the component select the source, and both are replaced.
  groups.RenameDBDataSource("oud", "nieuw", "interbase", "firebird");
  EXPECT_FALSE(groups.HasDBDataSource("oud", "interbase"));
  EXPECT_TRUE(groups.HasDBDataSource("nieuw", "firebird"));

  TFontX title, text;
  title.SetCaption("Standard title");
  text.SetCaption("Standard text");
  EXPECT_EQ(groups.StandardText(), nullptr);
  // The standard styles are recognised by their caption: the text style comes first in the list,
  // yet each lands in its own place.
  groups.SetStyles({&text, &title});
  EXPECT_EQ(groups.StandardTitle(), &title);
  EXPECT_EQ(groups.StandardText(), &text);
}

TEST(GroupsModule, DatasetInterfacesTakeTheLayoutOfTheirTypeGraph) {
  TCaseFixture f;
  f.Ds->SetValue("");
  f.Ds->NewDataDescription()->SetBaseType(dtGraph);
  TSourceTreeNodes tree;  // the declaration gives no type: the dataset name serves
  tree.Add(nullptr, "file", snFile);
  TmodGroups groups;
  auto exchange = std::make_unique<TGroup>();
  exchange->SetScreenmode(smAddBottom);
  auto fixed = Member(itFixed, "zavcomm", f.Ds, 1);
  // The layout maps the fields of graph "sub" to values. Field bedrag exists in the type graph and
  // vervallen does not, so the reset must keep the first with its value and drop the second.
  fixed->SetElements(
      "<dataset name=\"\"><graph iteration=\"0\" name=\"sub\" tuplestatus=\"new\" visibility=\"visible\">"
      "<node name=\"regel\"><data name=\"bedrag\">bedrag_xpath</data><data name=\"vervallen\">x</data></node>"
      "</graph></dataset>");
  // Taken before the move, because the test reads the member's elements again after the reset.
  TInterface* member = fixed.get();
  exchange->AddInterface(std::move(fixed));
  TGroup* group = groups.AddGroup(std::move(exchange));
  auto screen = std::make_unique<TGroup>();
  screen->SetScreenmode(smAddBottom);
  screen->AddInterface(Member(itWin32, "edit", f.Naam, 2));
  TGroup* screenGroup = groups.AddGroup(std::move(screen));

  EXPECT_THROW(groups.ResetDataSetInterfaces(nullptr, &tree), Exception);
  EXPECT_THROW(groups.ResetDataSetInterfaces(&f.Case, nullptr), Exception);
  // Rewrites the elements of the dataset interface from the type graph. Its group goes to smClear,
  // while the group with just an edit keeps smAddBottom.
  groups.ResetDataSetInterfaces(&f.Case, &tree);
  const auto layout = TextToVarModel(member->Elements());
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->GraphCount(), 1);
  EXPECT_EQ(layout->GetData(0, 0, 0).Name, "bedrag");
  EXPECT_EQ(layout->GetData(0, 0, 0).Value, "bedrag_xpath");
  EXPECT_EQ(layout->GetData(0, 0, 1).Name, "ds");  // the field the model lacks is gone
  EXPECT_EQ(group->Screenmode(), smClear);
  EXPECT_EQ(screenGroup->Screenmode(), smAddBottom);
}

// --- Generator bases ----------------------------------------------------------------------

TEST(GeneratorBases, LoadingAnInterfaceSetsTheUniqueTagAndSettings) {
  TCaseFixture f;
  auto generator = TInterfaceTypeGenerator::Create<TTestScreenGenerator>(itWin32, "edit");
  auto ui = Member(itWin32, "edit", f.Naam, 7);
  auto* screen = static_cast<TUIInterface*>(ui.get());
  screen->SetTop(10);
  screen->SetText("Naam");
  ui->SetBron("bron");
  ui->SetIteration(3);
  generator->LoadInterfaceData(ui.get());
  // The tag fits iteration * 100000 + index: 3 * 100000 + 7 = 300007. For iteration 0 it is the
  // plain index, as checked below.
  EXPECT_EQ(generator->UniqueTag(), 300007);
  EXPECT_EQ(generator->InterfaceIndex(), 7);
  EXPECT_EQ(generator->Data(), f.Naam);
  EXPECT_EQ(generator->Top(), 10);
  EXPECT_EQ(generator->Text(), "Naam");
  EXPECT_EQ(generator->Bron(), "bron");
  EXPECT_EQ(generator->InterfaceComp(), "edit");  // its own, not the interface's
  ui->SetIteration(0);
  generator->LoadInterfaceData(ui.get());
  EXPECT_EQ(generator->UniqueTag(), 7);

  TFixedInterface fixedInterface;
  try {
    // Each generator base accepts its own interface class. The same fixed interface that is
    // refused here is taken by the fixed generator further down, which in turn refuses the screen
    // interface.
    generator->LoadInterfaceData(&fixedInterface);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TInterfaceUITypeGenerator.LoadInterfaceData: ander object dan TUIInterface is aangeboden");
  }
  auto fixed = TInterfaceTypeGenerator::Create<TTestFixedGenerator>();
  fixedInterface.SetMapping("map");
  fixed->LoadInterfaceData(&fixedInterface);
  EXPECT_EQ(fixed->Mapping(), "map");
  try {
    fixed->LoadInterfaceData(screen);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "TInterfaceFixedTypeGenerator.LoadInterfaceData: Interface data is niet van de klasse TFixedInterface");
  }
}

TEST(GeneratorBases, CheckInputMessages) {
  TCaseFixture f;
  // The mask messages fill ^name with the name of the data item, so the expected texts start with
  // "Postcode".
  f.Naam->SetName("Postcode");
  auto generator = TInterfaceTypeGenerator::Create<TTestScreenGenerator>(itWin32, "edit");
  generator->SetDataItem(f.Naam);
  const auto describe = [](TDataType type) {
    auto d = std::make_shared<TDataDescription>();
    d->SetBaseType(type);
    return d;
  };
  auto integer = describe(dtInteger);
  auto minimum5 = describe(dtInteger);
  minimum5->SetMinimum(5);
  auto maximum10 = describe(dtInteger);
  maximum10->SetMaximum(10);
  // The precision shows up in the message: 10.456 is reported as 10.46.
  maximum10->SetPrecision(2);
  auto yesNo = describe(dtBoolean);
  yesNo->SetNotNull(true);
  auto text10 = describe(dtString);
  text10->SetInputLength(10);
  text10->SetNotNull(true);
  auto postcode = describe(dtString);
  postcode->SetStringMask("^\\d{4} ?[A-Z]{2}$");
  postcode->SetMaskError("^name ^waarde");
  auto broken = describe(dtString);
  broken->SetStringMask("(");
  auto optional = describe(dtString);
  // This mask can match nothing at all. In "abc" it finds just empty matches and the input is
  // refused; in "axb" the empty match at the start is passed over and the x is accepted.
  optional->SetStringMask("x*");
  auto plainDate = describe(dtDate);
  auto date = describe(dtDate);
  // The minimum is held as a day number, 43102 for 2 January 2018, which is why the input "43500"
  // can pass as a date.
  date->SetMinimum(int(EncodeDate(2018, 1, 2)));

  // An empty Message means the input is accepted. With a minimum set, unreadable input is taken as
  // 0 and fails on the range, so "abc" gives a different message for minimum5 than for integer.
  struct TCase {
    std::shared_ptr<TDataDescription> Description;
    const char* Text;
    const char* Message;
  } cases[] = {
      {integer, "12,5", ""},
      {integer, "12.5", ""},
      {integer, "abc", "Ongeldig getal: 'abc'"},
      {minimum5, "abc", "0 is kleiner dan de laagst toegestane waarde (5)"},
      {minimum5, "5", ""},
      {maximum10, "10.456", "10.46 is groter dan de hoogst toegestane waarde (10)"},
      {yesNo, "", "Invoer verplicht"},
      {yesNo, "nee", "Invoer verplicht"},
      {yesNo, "Ja", ""},
      {text10, "12345678901", "Invoer is te lang (10 karakters is het maximum, de lengte is 11)"},
      {text10, "", "Invoer verplicht"},
      {text10, "1234567890", ""},
      {postcode, "12", "Postcode 12"},
      {postcode, "1234 AB", ""},
      {postcode, "", ""},
      {optional, "abc", "Postcode abc"},  // only empty matches: refused
      {optional, "axb", ""},
      {plainDate, "31-02-2018", "Ongeldige datum: '31-02-2018'"},
      {date, "31-02-2018", "30 12 1899 is kleiner dan de laagst toegestane waarde (02 01 2018)"},  // read as 0
      {date, "1-1-2018", "01 01 2018 is kleiner dan de laagst toegestane waarde (02 01 2018)"},
      {date, "2018-1-3", ""},
      {date, "43500", ""},  // a serial number
  };
  for (const TCase& c : cases) {
    if (c.Description == optional) optional->SetMaskError("^name ^waarde");
    EXPECT_EQ(generator->CheckInput(QString::fromUtf8(c.Text), c.Description.get()), QString::fromUtf8(c.Message))
        << c.Text;
  }
  // Just the start is compared, since the rest of the text comes from the regular expression
  // engine.
  EXPECT_TRUE(generator->CheckInput("x", broken.get()).startsWith("Error in regular expression: "));
  EXPECT_EQ(generator->CheckInput("wat dan ook"), "");  // no description at all
  EXPECT_EQ(TInterfaceTypeGenerator::FormatMaskError("^name: '^waarde' ^name", "Postcode", "12"),
            "Postcode: '12' Postcode");
}

TEST(GeneratorBases, SyncEditedValueByStatusAndDirection) {
  TCaseFixture f;
  auto generator = TInterfaceTypeGenerator::Create<TTestScreenGenerator>(itWin32, "edit");
  generator->SetDataItem(f.Naam);
  // The direction is read from the case, so the generator needs it as well as the data item.
  generator->SetDataCase(&f.Case);
  // Sets value, edited value, status and direction anew on each call, so the results do not depend
  // on the order of the checks. The returned text is the value, a slash and the edited value after
  // syncing.
  const auto run = [&](TDataStatus status, bool back) {
    f.Naam->SetValue("waarde");
    f.Naam->SetEditedValue("bewerkt");
    f.Naam->SetStatus(status);
    f.Case.SetGoingBack(back);
    generator->SyncEditedValue();
    return f.Naam->Value() + "/" + f.Naam->EditedValue();
  };
  // The status decides which side wins. For not in path and inferred the value overwrites the
  // edit; for touched and initialized the edit overwrites the value. A waiting item keeps both
  // going forward, and takes the edit when the case is going back.
  EXPECT_EQ(run(dsNotInPath, false), "waarde/waarde");
  EXPECT_EQ(run(dsInferred, false), "waarde/waarde");
  EXPECT_EQ(run(dsTouched, false), "bewerkt/bewerkt");
  EXPECT_EQ(run(dsInitialized, false), "bewerkt/bewerkt");
  EXPECT_EQ(run(dsInterfacedWait, false), "waarde/bewerkt");
  EXPECT_EQ(run(dsInterfacedWait, true), "bewerkt/bewerkt");
}

}  // namespace
