/*
 * Checks the parts a data item is built from: its description with base type and enumeration, the
 * name and value pairs of an enumeration, and the item's value with the dataset view parsed from
 * it. The view is made when first asked for and cached beside the text, so most of the item tests
 * are about when that cache must survive and when it must be dropped.
 */
#include <gtest/gtest.h>

#include "uData.h"
#include "uEngineErrors.h"
#include "uVarModel.h"

namespace {

// The two texts differ only in the field value, 1 against 2, so a view that was not renewed shows
// up as the wrong number.
const QString kOneRow = QStringLiteral(
    "<dataset name=\"d\"><graph iteration=\"0\" name=\"r\" tuplestatus=\"normal\" visibility=\"visible\">"
    "<node name=\"n\"><data name=\"f\">1</data></node></graph></dataset>");
const QString kOtherRow = QStringLiteral(
    "<dataset name=\"d\"><graph iteration=\"0\" name=\"r\" tuplestatus=\"normal\" visibility=\"visible\">"
    "<node name=\"n\"><data name=\"f\">2</data></node></graph></dataset>");

TEST(DataDescription, BaseTypeNamesAsWrittenAndAsTheTableHasThem) {
  TDataDescription d;
  // The written name and the type are kept apart: setting the type rewrites the name as "Element",
  // while setting a name keeps its spelling and changes the type only if the name is known.
  EXPECT_EQ(d.BaseTypeS(), "element");
  EXPECT_EQ(d.BaseType(), dtElement);
  d.SetBaseType(dtElement);
  EXPECT_EQ(d.BaseTypeS(), "Element");
  d.SetBaseTypeS("datetime");
  EXPECT_EQ(d.BaseType(), dtDateTime);
  EXPECT_EQ(d.BaseTypeS(), "datetime");
  d.SetBaseTypeS("nonsense");  // unknown: the type stays
  EXPECT_EQ(d.BaseType(), dtDateTime);
  EXPECT_EQ(d.BaseTypeS(), "nonsense");
}

TEST(DataDescription, EnumerationIndexFollowsTheEnumeration) {
  TDataDescription d;
  auto e = std::make_shared<TEnumeration>();
  e->SetIndex(4);
  d.SetEnumeration(e);
  EXPECT_EQ(d.EnumerationIndex(), 4);
  EXPECT_EQ(d.Enumeration(), e.get());
  d.ClearEnumeration();
  EXPECT_EQ(d.EnumerationIndex(), -1);
  EXPECT_EQ(d.Enumeration(), nullptr);
  EXPECT_EQ(e.use_count(), 1);  // released, not destroyed under the caller
}

TEST(Enumeration, PairsLookUpsAndIndexErrors) {
  TEnumeration e;
  e.Add("Ja", "J", true);
  e.Add("Nee", "N", false);
  e.Add("Misschien", "m", false);
  e.Add("Onbekend", "x=y", false);
  EXPECT_EQ(e.Count(), 4);
  EXPECT_EQ(e.GetValue(3), "x=y");  // split at the first "="
  EXPECT_TRUE(e.GetDefault(0));
  EXPECT_FALSE(e.GetDefault(1));
  EXPECT_EQ(e.NameByValue("m"), "Misschien");
  EXPECT_EQ(e.NameByValue("M"), "");  // values compare exactly
  EXPECT_EQ(e.ValueByName("nee"), "N");  // names ignore case
  QStringList items{"stale"};
  e.GetItems(items);
  EXPECT_EQ(items, (QStringList{"Ja", "Nee", "Misschien", "Onbekend"}));
  e.SetName(1, "Neen");
  // SetName left the value "N" alone and SetValue leaves the new name alone; together they give
  // the pair "Neen=0".
  e.SetValue(1, "0");
  e.SetDefault(1, true);
  EXPECT_EQ(e.NameValueList().at(1), "Neen=0");
  EXPECT_TRUE(e.GetDefault(1));

  // The unary plus turns each lambda into a plain function pointer. Without it the three would
  // have different types and could not share one initializer list.
  for (auto get : {+[](const TEnumeration& x) { x.GetName(5); }, +[](const TEnumeration& x) { x.GetValue(5); },
                   +[](const TEnumeration& x) { x.GetDefault(5); }}) {
    try {
      get(e);
      FAIL() << "no error for index 5";
    } catch (const EEngineError& error) {
      // The three getters raise the same text, naming GetValue. With four pairs the highest index
      // is 3, hence 0<5<3.
      EXPECT_EQ(error.Message(),
                "Error 1041; TEnumeration.GetValue: index valt buiten de minimale en maximale waarde 0<5<3");
    }
  }
  EXPECT_THROW(e.GetName(-1), EEngineError);
}

TEST(Data, SameValueKeepsTheCachedDatasetAndAnotherDropsIt) {
  TData data;
  EXPECT_EQ(data.Status(), dsNotInPath);
  EXPECT_EQ(data.Index(), -1);
  data.SetValue(kOneRow);
  TVarModel* view = data.VarModel();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(data.VarModel(), view);
  data.SetValue(kOneRow);
  EXPECT_EQ(data.VarModel(), view);
  // Another text makes the cached view invalid, so the pointer in view must not be used from here
  // on. The test compares the content, since a new view could land on the same address.
  data.SetValue(kOtherRow);
  TVarModel* reparsed = data.VarModel();
  ASSERT_NE(reparsed, nullptr);
  EXPECT_EQ(reparsed->GetData(0, 0, 0).Value, "2");
}

TEST(Data, ValueThatIsNoDatasetGivesNoView) {
  TData data;
  data.SetValue("gewoon tekst");
  EXPECT_EQ(data.VarModel(), nullptr);
  EXPECT_EQ(data.VarModel(), nullptr);
}

TEST(Data, SetVarModelTakesTheViewOverAndKeepsIt) {
  TData data;
  auto model = TextToVarModel(kOneRow);
  // Ownership passes to the data item in SetVarModel below, so the pointer is released here and
  // must not be deleted by the test.
  TVarModel* raw = model.release();
  // SetData with a single argument writes to the field under the cursor, so row, node and field
  // have to be chosen first.
  raw->SetCurrentGraph(0);
  raw->SetCurrentNode(0);
  raw->SetCurrentData(0);
  raw->SetData("9");
  data.SetVarModel(VarModelToText(raw), raw);
  EXPECT_EQ(data.VarModel(), raw);
  // Handing back the cached view itself keeps it.
  raw->SetData("10");
  // The item already owns this view. Freeing the old one before storing the new one would leave it
  // with a dangling pointer.
  data.SetVarModel(VarModelToText(raw), raw);
  EXPECT_EQ(data.VarModel(), raw);
  EXPECT_TRUE(data.Value().contains("<data name=\"f\">10</data>"));
}

TEST(Data, DescriptionSetsItsIndexAndNewDescriptionCreatesOnce) {
  TData data;
  auto d = std::make_shared<TDataDescription>();
  d->SetIndex(7);
  data.SetDescription(d);
  EXPECT_EQ(data.DescriptionIndex(), 7);
  data.SetDescription(nullptr);
  EXPECT_EQ(data.DescriptionIndex(), -1);
  TDataDescription* created = data.NewDataDescription();
  EXPECT_EQ(data.NewDataDescription(), created);
}

}  // namespace
