// Lists whose choices or answers are datasets: choices from an enumeration
// stored as rows of a data type, choices from a column of another item's
// dataset, check marks and radio choices written into the item's own rows,
// and the list label.
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "UiTestSupport.h"
#include "uControlsX.h"
#include "uExceptions.h"
#include "uMultiRadioGroupList.h"
#include "uSelectList.h"
#include "uVarModel.h"

namespace {

using uitest::DatasetText;

// Fixture for list screens over datasets. The constructor puts the data type "keuze" and the item
// "bron" into Case before a test body runs, and Google Test builds a new fixture for each test, so
// stored answers do not carry over. Fruit and FromSource then bind a face to an item, and the
// tests pass that face through Show, Check and Take.
class DatasetLists : public uitest::TScreenTest {
 protected:
  DatasetLists() {
    // The data type "keuze": node "regel" with "code" and "omschrijving".
    TGraph* keuze = casebuild::AddGraph(Case, QStringLiteral("keuze"), 10, 40);
    TNode* regel = casebuild::AddNode(Case, keuze, QStringLiteral("regel"), 11, 41);
    casebuild::AddData(Case, regel, QStringLiteral("code"), 12, QString());
    casebuild::AddData(Case, regel, QStringLiteral("omschrijving"), 13, QString());
    // The row order matters: the tests address choices by position, with Hond at 0, Kip at 1 and
    // Slang at 2. The column "naam" is data 0 of a row and "poten" is data 1.
    Bron = AddItem(QStringLiteral("bron"),
                   DatasetText(QStringLiteral("dieren"), QStringLiteral("dier"), QStringLiteral("soort"),
                               {QStringLiteral("naam"), QStringLiteral("poten")},
                               {{QStringLiteral("Hond"), QStringLiteral("4")},
                                {QStringLiteral("Kip"), QStringLiteral("2")},
                                {QStringLiteral("Slang"), QStringLiteral("0")}}),
                   dtGraph);
  }

  // A dataset item whose choices are the values of the entries a = Appel,
  // b = Peer, c = Kers, kept as rows of the data type "keuze".
  TData* Fruit(const QString& Elements) {
    // The item starts without a value, so the rows found in it after a Check come from the choices
    // made on the screen.
    TData* data = AddItem(QStringLiteral("fruit"), QString(), dtGraph);
    TEnumeration* entries = data->Description()->NewEnumeration();
    entries->Add(QStringLiteral("a"), QStringLiteral("Appel"), false);
    entries->Add(QStringLiteral("b"), QStringLiteral("Peer"), false);
    entries->Add(QStringLiteral("c"), QStringLiteral("Kers"), false);
    // The tag 9 is the number by which the tests find the list again with Control.
    FruitFace = Face(QStringLiteral("multilist"), data, 9);
    // The name behind the equals sign must be that of the graph added in the constructor, because
    // that graph supplies the fields of the stored rows.
    FruitFace->SetBron(QStringLiteral("::datatype::=keuze"));
    // The form is key field, equals sign, value field. With "code=omschrijving" the entry c is
    // stored as code "c" and omschrijving "Kers"; leaving out either side makes Check throw.
    FruitFace->SetElements(Elements);
    return data;
  }
  // A dataset item choosing from the column soort.naam of "bron".
  TUIInterface* FromSource(const QString& Component, TData* Data, int Tag,
                           const QString& Source = QStringLiteral("aanvraag.persoon.bron")) {
    // Source is a full path to the item that holds the rows, while the elements name a node and
    // column inside that item's dataset. A caller may replace the elements afterwards, as long as
    // it does so before Show.
    TUIInterface* face = Face(Component, Data, Tag);
    face->SetBron(Source);
    face->SetElements(QStringLiteral("soort.naam"));
    return face;
  }
  // Turns a thrown Exception into its text so that a test can compare it. When nothing is thrown
  // the fixed text comes back, which makes the comparison fail with a readable difference.
  // Exceptions of other types pass through.
  QString Message(const std::function<void()>& Action) {
    try {
      Action();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QStringLiteral("<no error>");
  }

  TData* Bron;
  // Stays null until Fruit has been called, so a test must call Fruit before it uses this face.
  TUIInterface* FruitFace = nullptr;
};

TEST_F(DatasetLists, EnumerationChoicesAreStoredAsRowsOfTheDataType) {
  // The returned item receives the rows; the face that goes with it is left in FruitFace.
  TData* fruit = Fruit(QStringLiteral("code=omschrijving"));
  auto* generator = Generator<TInterfaceMultiListInput>();
  Show(generator, FruitFace);
  auto* list = Control<QListWidget>(9);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("Kers"));
  list->item(0)->setSelected(true);
  list->item(2)->setSelected(true);
  EXPECT_EQ(Check(generator, FruitFace), QString());
  // A successful Check both writes the value and moves the item to this status.
  EXPECT_EQ(fruit->Status(), dsInterfacedWait);

  const auto stored = TextToVarModel(fruit->Value());
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->GraphCount(), 2);
  // The iteration keeps the position in the enumeration, not the position among the stored rows:
  // Appel and Kers are graphs 0 and 1 but have iterations 0 and 2. The gap shows that Peer was
  // skipped.
  EXPECT_EQ(stored->GetGraph(0).Iteration, 0);
  EXPECT_EQ(stored->GetGraph(1).Iteration, 2);
  // The arguments are graph, node and data. Graph 1 is the second stored row, data 0 is its "code"
  // and data 1 its "omschrijving".
  EXPECT_EQ(stored->GetData(1, 0, 0).Value, QStringLiteral("c"));
  EXPECT_EQ(stored->GetData(1, 0, 1).Value, QStringLiteral("Kers"));
  EXPECT_EQ(fruit->EditedValue(), fruit->Value());

  // Shown again, the same choices are marked.
  Take(generator, FruitFace);
  Show(generator, FruitFace);
  // The list is looked up again because the earlier pointer belongs to the first showing.
  list = Control<QListWidget>(9);
  EXPECT_TRUE(list->item(0)->isSelected());
  EXPECT_FALSE(list->item(1)->isSelected());
  EXPECT_TRUE(list->item(2)->isSelected());
}

TEST_F(DatasetLists, ChoicesFromAnotherItemsColumnStoreItsRows) {
  TData* keuze = AddItem(QStringLiteral("keuze"), QString(), dtGraph);
  TUIInterface* face = FromSource(QStringLiteral("multilist"), keuze, 1);
  auto* generator = Generator<TInterfaceMultiListInput>();
  Show(generator, face);
  auto* list = Control<QListWidget>(1);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("Kip"));
  list->item(1)->setSelected(true);
  list->item(2)->setSelected(true);
  EXPECT_EQ(Check(generator, face), QString());
  const auto stored = TextToVarModel(keuze->Value());
  ASSERT_TRUE(stored);
  // The stored dataset takes its name from the source "dieren", not from the item that receives
  // the rows.
  EXPECT_EQ(stored->Name(), QStringLiteral("dieren"));
  ASSERT_EQ(stored->GraphCount(), 2);
  // Stored rows are numbered from zero again, so Kip, row 1 of the source, becomes graph 0.
  EXPECT_EQ(stored->GetData(0, 0, 0).Value, QStringLiteral("Kip"));
  // The whole source row is copied, not just the column shown: the "0" is the "poten" of Slang,
  // though the list offered "naam".
  EXPECT_EQ(stored->GetData(1, 0, 1).Value, QStringLiteral("0"));

  // The rows chosen are marked by their column value.
  Take(generator, face);
  Show(generator, face);
  list = Control<QListWidget>(1);
  EXPECT_FALSE(list->item(0)->isSelected());
  EXPECT_TRUE(list->item(1)->isSelected());
  EXPECT_TRUE(list->item(2)->isSelected());

  // A plain value marks the choice it equals.
  TData* plain = AddItem(QStringLiteral("plain"), QStringLiteral("Hond"), dtGraph);
  Show(Generator<TInterfaceRadioGroupInput>(), FromSource(QStringLiteral("radiogroup"), plain, 2));
  // Hond is the first row of the source, hence index 0.
  EXPECT_EQ(Control<TRadioGroupX>(2)->ItemIndex(), 0);
}

TEST_F(DatasetLists, IndexesBeyondTheSourceRowsWarnOncePerIndex) {
  TData* keuze = AddItem(QStringLiteral("keuze"), QString(), dtGraph);
  TUIInterface* face = FromSource(QStringLiteral("multilist"), keuze, 1);
  auto* generator = Generator<TInterfaceMultiListInput>();
  // The generator is driven without a screen here, so the case and the face have to be set by hand
  // before StoreSelectList can find the source and the item to write to.
  generator->SetDataCase(&Case);
  generator->LoadInterfaceData(face);
  TSelectList chosen;
  // Five choices against three source rows: indexes 3 and 4 have no row behind them, which is the
  // situation after the source has shrunk since the list was filled.
  chosen << "Hond" << "Kip" << "Slang" << "Vis" << "Mier";
  chosen.SetSelected(0, true);
  chosen.SetSelected(3, true);
  chosen.SetSelected(4, true);
  generator->StoreSelectList(chosen);
  // Indexes 3 and 4 are both selected and give one warning apiece, naming the source item. They do
  // not stop the store.
  EXPECT_EQ(UI.Errors(), (QStringList{"Waarschuwing, de rootvariabele bron is veranderd!",
                                       "Waarschuwing, de rootvariabele bron is veranderd!"}));
  const auto stored = TextToVarModel(keuze->Value());
  ASSERT_TRUE(stored);
  // Index 0 still has its row, so Hond is stored alone and the two choices without a row add
  // nothing.
  ASSERT_EQ(stored->GraphCount(), 1);
  EXPECT_EQ(stored->GetData(0, 0, 0).Value, QStringLiteral("Hond"));
}

TEST_F(DatasetLists, AMissingSourceShowsNoChoicesAndStoresNothing) {
  TData* keuze = AddItem(QStringLiteral("keuze"), QStringLiteral("oud"), dtGraph);
  // No item "weg" is added to the case, so the path leads nowhere. Neither Show nor Check treats
  // this as an error.
  TUIInterface* face = FromSource(QStringLiteral("listbox"), keuze, 1, QStringLiteral("aanvraag.persoon.weg"));
  auto* generator = Generator<TInterfaceListInput>();
  Show(generator, face);
  EXPECT_EQ(Control<QListWidget>(1)->count(), 0);
  EXPECT_EQ(Check(generator, face), QString());
  // The old value "oud" does not survive: with no choices to select, Check writes an empty value
  // and still marks the item as answered.
  EXPECT_EQ(keuze->Value(), QString());
  EXPECT_EQ(keuze->Status(), dsInterfacedWait);
}

TEST_F(DatasetLists, ColumnsAndFieldsThatDoNotFitGiveTheirMessages) {
  auto* generator = Generator<TInterfaceMultiListInput>();
  TData* keuze = AddItem(QStringLiteral("keuze"), QString(), dtGraph);
  TUIInterface* wrongColumn = FromSource(QStringLiteral("multilist"), keuze, 1);
  wrongColumn->SetElements(QStringLiteral("soort.kleur"));
  // A column missing from the source is found while showing, and the message ends with the full
  // text of the dataset that was searched.
  EXPECT_EQ(Message([&] { Show(generator, wrongColumn); }),
            QStringLiteral("Kan niet de datanaam of de nodenaam (soort.kleur) vinden in ") + Bron->Value());

  // The item's own rows must have the column the choices come from.
  TData* other = AddItem(QStringLiteral("ander"),
                         DatasetText(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("soort"), {"kleur"}, {{"rood"}}),
                         dtGraph);
  TUIInterface* otherFace = FromSource(QStringLiteral("multilist"), other, 2);
  // The column "poten" does exist in the source, so the source passes. The item's own row has just
  // "kleur", and that is what makes Show throw; the message names the interface rather than the
  // item.
  otherFace->SetElements(QStringLiteral("soort.poten"));
  otherFace->SetName(QStringLiteral("dierkeuze"));
  EXPECT_EQ(Message([&] { Show(generator, otherFace); }),
            QStringLiteral("Data niet gevonden, controleer het varmodeltype van de interface 'dierkeuze'"));

  // Empty elements give neither key nor value field. Showing the list still works, because the
  // fields are not needed until the rows are built in Check.
  Fruit(QString());
  Show(generator, FruitFace);
  EXPECT_EQ(Message([&] { Check(generator, FruitFace); }),
            QStringLiteral("De sleutel in de data fruit mist, gebruik wordt gemaakt van datatype keuze"));
  // With "code" alone the key is present and the value field is missing, so the second message
  // follows. The face is not shown again in between: Check reads the elements anew.
  FruitFace->SetElements(QStringLiteral("code"));
  EXPECT_EQ(Message([&] { Check(generator, FruitFace); }),
            QStringLiteral("De waarde in de data fruit mist, gebruik wordt gemaakt van datatype keuze"));
}

TEST_F(DatasetLists, ACheckListWritesItsMarksIntoTheItemsRows) {
  TData* vinkjes = AddItem(QStringLiteral("vinkjes"),
                           DatasetText(QStringLiteral("v"), QStringLiteral("v"), QStringLiteral("regel"),
                                       {"naam", "gekozen"}, {{"Eerste", "1"}, {"Tweede", "0"}, {"Derde", "0"}}),
                           dtGraph);
  TUIInterface* face = Face(QStringLiteral("checkmultilist"), vinkjes, 1);
  // The left field gives the text of a line and the right field its mark, where "1" is checked and
  // "0" is not.
  face->SetElements(QStringLiteral("regel.naam=regel.gekozen"));
  face->SetWidth(200);
  // The height must leave free space under the three lines, since a later click has to land below
  // the last one.
  face->SetHeight(80);
  auto* generator = Generator<TInterfaceCheckMultiListInput>();
  // The mouse clicks below use real positions, so the screen has to be visible and exposed before
  // the rectangles of the lines are asked for.
  Screen.show();
  Show(generator, face);
  auto* box = Control<TCheckListBox>(1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Screen));
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(box->item(1)->checkState(), Qt::Unchecked);

  // A click on a line's text switches it once; a click on its box is not
  // switched back, also when the line is the current one.
  const QRect second = box->visualItemRect(box->item(1));
  // Five pixels from the right edge is on the line but well away from its check box, so this tests
  // the click on the text.
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(second.right() - 5, second.center().y()));
  EXPECT_EQ(box->item(1)->checkState(), Qt::Checked);
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->CheckRect(1).center());
  EXPECT_EQ(box->item(1)->checkState(), Qt::Unchecked);
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->CheckRect(2).center());
  EXPECT_EQ(box->item(2)->checkState(), Qt::Checked);
  EXPECT_EQ(box->item(1)->checkState(), Qt::Unchecked);
  // A click below the last line switches nothing.
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(50, box->viewport()->height() - 3));
  EXPECT_EQ(box->item(1)->checkState(), Qt::Unchecked);

  EXPECT_EQ(Check(generator, face), QString());
  const auto stored = TextToVarModel(vinkjes->Value());
  ASSERT_TRUE(stored);
  // Row 0 was not touched and keeps "1", row 1 went on and off again and ends at "0", and row 2
  // was switched on once.
  EXPECT_EQ(stored->GetData(0, 0, 1).Value, QStringLiteral("1"));
  EXPECT_EQ(stored->GetData(1, 0, 1).Value, QStringLiteral("0"));
  EXPECT_EQ(stored->GetData(2, 0, 1).Value, QStringLiteral("1"));
  EXPECT_EQ(vinkjes->EditedValue(), vinkjes->Value());

  // Required and nothing checked: stored all the same, then the message.
  vinkjes->Description()->SetNotNull(true);
  for (int i = 0; i < box->count(); ++i) box->item(i)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(Check(generator, face), QStringLiteral("Value of vinkjes may not be empty"));
  // The value is still a readable dataset after the message, so the rows are kept even though the
  // check was refused.
  EXPECT_EQ(TextToVarModel(vinkjes->Value())->GetData(1, 0, 1).Value, QStringLiteral("0"));

  // Fields that are not in the rows: no lines.
  TUIInterface* wrong = Face(QStringLiteral("checkmultilist"), vinkjes, 2);
  // The rows have no field "aan". A check list then stays empty, where the multilist above throws
  // for a column it cannot find.
  wrong->SetElements(QStringLiteral("regel.naam=regel.aan"));
  Show(generator, wrong);
  EXPECT_EQ(Control<TCheckListBox>(2)->count(), 0);
}

TEST_F(DatasetLists, AMultiRadioListWritesEachRowsChoice) {
  TData* cijfers = AddItem(QStringLiteral("cijfers"),
                           DatasetText(QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("regel"),
                                       {"naam", "cijfer"}, {{"Eerste", "0"}, {"Tweede", "2"}, {"Derde", ""}}),
                           dtGraph);
  TUIInterface* face = Face(QStringLiteral("multiradiogroup"), cijfers, 1);
  face->SetElements(QStringLiteral("regel.naam=regel.cijfer"));
  // The lines of the extra text become the radio choices, and a row stores the zero-based position
  // of its choice: Laag is 0, Midden 1 and Hoog 2.
  face->SetExtra(QStringLiteral("Laag\r\nMidden\r\nHoog"));
  auto* generator = Generator<TInterfaceMultiRadioGroupListInput>();
  Show(generator, face);
  auto* list = Control<TMultiRadioGroupList>(1);
  EXPECT_EQ(list->CheckList(), (QStringList{"Laag", "Midden", "Hoog"}));
  EXPECT_EQ(list->Items(), (QStringList{"Eerste", "Tweede", "Derde"}));
  EXPECT_EQ(list->Values(1), 2);
  // The third row holds an empty text, which reads as no choice, -1, and not as choice 0.
  EXPECT_EQ(list->Values(2), -1);
  EXPECT_EQ(list->ClickAllPanelColor(), QColor(245, 228, 156));

  // The arguments are row and choice, so this picks Midden for "Derde" and its empty field becomes
  // "1".
  list->RowButton(2, 1)->click();
  EXPECT_EQ(Check(generator, face), QString());
  const auto stored = TextToVarModel(cijfers->Value());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->GetData(0, 0, 1).Value, QStringLiteral("0"));
  EXPECT_EQ(stored->GetData(2, 0, 1).Value, QStringLiteral("1"));

  // Without a dataset: two dummy rows.
  TUIInterface* empty = Face(QStringLiteral("multiradiogroup"), AddItem(QStringLiteral("leeg"), QString(), dtGraph), 2);
  Show(generator, empty);
  EXPECT_EQ(Control<TMultiRadioGroupList>(2)->Items(), (QStringList{"Dummy 1", "Dummy 2"}));
}

TEST_F(DatasetLists, AListLabelDrawsBulletLinesAndOnlyItsScrollBoxCarriesTheTag) {
  TData* lijst = AddItem(QStringLiteral("lijst"), QString(), dtGraph);
  TData* ander = AddItem(QStringLiteral("ander"), QString(), dtGraph);
  TUIInterface* face = FromSource(QStringLiteral("listlabel"), lijst, 1);
  TUIInterface* second = FromSource(QStringLiteral("listlabel"), ander, 2);
  second->SetElements(QStringLiteral("soort.poten"));
  // One generator draws both labels, so the lines must be kept with the paint box and not be
  // overwritten by the second Show.
  auto* generator = Generator<TInterfaceMultiListLabel>();
  Show(generator, face);
  Show(generator, second);

  QWidget* scrollBox = Control(1);
  ASSERT_NE(scrollBox, nullptr);
  EXPECT_EQ(scrollBox->objectName(), QStringLiteral("scrollbox1"));
  auto* paintBox = dynamic_cast<TListLabelPaintBox*>(scrollBox->findChild<QWidget*>(QStringLiteral("paintbox1")));
  ASSERT_NE(paintBox, nullptr);
  // A property that was not set reads as 0 too. If the paint box carried the tag as well, a search
  // by tag could return it in place of the scroll box.
  EXPECT_EQ(paintBox->property(kTagProperty).toInt(), 0);
  // The paint box sits inside the scroll box, so a search among the direct children of the screen
  // must not find it.
  EXPECT_EQ(Screen.widget()->findChild<QWidget*>(QStringLiteral("paintbox1"), Qt::FindDirectChildrenOnly), nullptr);
  // Each list label keeps its own lines.
  EXPECT_EQ(paintBox->PaintedLines(), (QStringList{"\u2022 Hond", "\u2022 Kip", "\u2022 Slang"}));
  EXPECT_EQ(dynamic_cast<TListLabelPaintBox*>(Control(2)->findChild<QWidget*>(QStringLiteral("paintbox2")))->PaintedLines(),
            (QStringList{"\u2022 4", "\u2022 2", "\u2022 0"}));
  EXPECT_EQ(paintBox->height(), 3 * 8 * 3);
  // A label takes no answer, but Check can be called on it like on the other kinds and gives no
  // message.
  EXPECT_EQ(Check(generator, face), QString());
}

}  // namespace
