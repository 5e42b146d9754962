// The extra-information frame: chapters and shadow fields, text or table,
// the events filter, the kept selection and the snapshot's chapters.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTreeWidget>

#include "DossierFixture.h"
#include "fmExtraInfoDigDossier.h"
#include "uVarModel.h"
#include "uZavAssert.h"

using apptest::Lit;

namespace {

// A dataset of two rows of which only the second has an "export" node.
QString TweeRijenEenExport() {
  // Builds the value in call order: each AddGraph opens a new row, and the nodes and data that
  // follow belong to it. Both rows are named "rij" and have an "invoer" node, so only the "export"
  // node tells them apart. The model is returned as text because it is stored in a shadow field's
  // waarde column.
  TVarModel model;
  model.SetName(QStringLiteral("vergunningen"));
  model.AddGraph(QStringLiteral("rij"), tsNormal, -1, tvVisible);
  model.AddNode(QStringLiteral("invoer"));
  model.AddData(QStringLiteral("soort"), QStringLiteral("ontwerp"));
  model.AddData(QStringLiteral("datum"), QStringLiteral("1-1-2024"));
  model.AddGraph(QStringLiteral("rij"), tsNormal, -1, tvVisible);
  model.AddNode(QStringLiteral("invoer"));
  // Differs from the export value "Standplaats", so a table filled from the wrong node of this row
  // would show "x".
  model.AddData(QStringLiteral("soort"), QStringLiteral("x"));
  model.AddNode(QStringLiteral("export"));
  model.AddData(QStringLiteral("soort"), QStringLiteral("Standplaats"));
  model.AddData(QStringLiteral("datum"), QStringLiteral("2-2-2024"));
  return VarModelToText(&model);
}

QStringList Items(const QListWidget* List) {
  QStringList texts;
  for (int i = 0; i < List->count(); ++i) texts << List->item(i)->text();
  return texts;
}

}  // namespace

// Gives each test one subject with five chapters and four shadow fields, stored through the
// helpers below, and a frame that is set up but not yet loaded. Tests change settings or rows
// first and then call Initialize themselves.
class ExtraInfoTest : public DossierTest {
 protected:
  void SetUp() override {
    DossierTest::SetUp();
    // Must come before AddInfo and AddShadow, which write their values for FSubject.
    FSubject = AddSubject(QStringLiteral("Markt"));
    // The volgnummer runs against the id here: chapter 2 has 1 and chapter 1 has 2, so a list
    // sorted by id would fail the order test.
    AddChapter(1, QStringLiteral("Vergunningen"), 2);
    AddChapter(2, QStringLiteral("Evenementen - markt"), 1);
    AddChapter(3, QStringLiteral("Artikel 35"), 3);
    AddChapter(4, QStringLiteral("Overige vergunningen"), 4);
    AddChapter(5, QStringLiteral("Niet gekoppeld"), 0);
    AddInfo(11, 1, QStringLiteral("Terras"), 2, QStringLiteral("20 m2"));
    AddInfo(12, 1, QStringLiteral("Drank"), 1, QString());
    AddInfo(21, 2, QStringLiteral("Kramen"), 1, QStringLiteral("12"));
    AddInfo(31, 3, QStringLiteral("Paracommercieel"), 1, QString());
    AddInfo(41, 4, QStringLiteral("Overig"), 1, QString());
    // Inserted directly rather than through AddInfo, so the item exists without a subjectinfo row
    // for the subject. Its chapter is therefore expected to stay out of the list.
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name, volgnummer) values (51, 5, 'Los', 1)"));
    AddShadow(61, QStringLiteral("Evenement bezoekers"), 1, QStringLiteral("1500\r\nverwacht"));
    AddShadow(62, QStringLiteral("Vergunningen tabel"), 1, TweeRijenEenExport());
    // Has a value but zichtbaar 0, so visibility alone keeps it out of the list.
    AddShadow(63, QStringLiteral("Verborgen"), 0, QStringLiteral("geheim"));
    AddShadow(64, QStringLiteral("Opmerking"), 1, QString());
    FFrame.SubjectID = FSubject;
    FFrame.TableName = QStringLiteral("SUBJECT");
    FFrame.resize(600, 300);
  }

  static void AddChapter(int id, const QString& naam, int volgnummer) {
    Exec(QStringLiteral("insert into infochapter (infochapterid, chapter, volgnummer) values (%1, %2, %3)")
             .arg(id)
             .arg(Lit(naam))
             .arg(volgnummer));
  }
  // Stores the item itself and then the subject's text for it. An empty tekst still links the item
  // to the subject, which is enough for its chapter to be listed.
  void AddInfo(int id, int chapter, const QString& naam, int volgnummer, const QString& tekst) {
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name, volgnummer) values (%1, %2, %3, %4)")
             .arg(id)
             .arg(chapter)
             .arg(Lit(naam))
             .arg(volgnummer));
    Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (%1, %2, %3)")
             .arg(FSubject)
             .arg(id)
             .arg(Lit(tekst)));
  }
  // Stores the field's definition and then its value for FSubject; the reload test removes only
  // the value.
  void AddShadow(int id, const QString& naam, int zichtbaar, const QString& waarde) {
    Exec(QStringLiteral("insert into sh_subject (sh_subjectid, naam, zichtbaar) values (%1, %2, %3)")
             .arg(id)
             .arg(Lit(naam))
             .arg(zichtbaar));
    Exec(QStringLiteral("insert into shv_subject (sh_subjectnr, subjectnr, waarde) values (%1, %2, %3)")
             .arg(id)
             .arg(FSubject)
             .arg(Lit(waarde)));
  }

  // Qt signals a row change only when the row differs from the current one, so selecting the
  // current row again triggers nothing.
  void Select(int Row) { FFrame.lbxChapters->setCurrentRow(Row); }
  bool ShowsTable() const { return FFrame.pgcTextOrTree->currentWidget() == FFrame.tabDataset; }

  // Stays -1 until SetUp adds the subject; a negative id is what Initialize rejects.
  int FSubject = -1;
  TsfmExtraInfoDigDossier FFrame;
};

TEST_F(ExtraInfoTest, ChaptersComeFirstThenVisibleShadowFieldsEachAsTextOrTable) {
  FFrame.Initialize();
  EXPECT_EQ(Items(FFrame.lbxChapters),
            (QStringList{"Evenementen - markt", "Vergunningen", "Artikel 35", "Overige vergunningen",
                         "Evenement bezoekers", "Vergunningen tabel", "Opmerking"}));
  // The four linked chapters take rows 0 to 3, so the shadow fields start at row 4.
  EXPECT_EQ(FFrame.StartIndexAPV(), 4);
  // The first entry is selected and shown.
  EXPECT_EQ(FFrame.lbxChapters->currentRow(), 0);
  EXPECT_EQ(FFrame.memInfo->toPlainText(), QStringLiteral("- Kramen, 12"));

  Select(1);
  EXPECT_FALSE(ShowsTable());
  // Drank has volgnummer 1 and comes before Terras with 2, although its id is higher. With no text
  // of its own, it gets no comma either.
  EXPECT_EQ(FFrame.memInfo->toPlainText(), QStringLiteral("- Drank\n- Terras, 20 m2"));

  Select(4);
  EXPECT_FALSE(ShowsTable());
  // The value is stored with a carriage return and line feed; the text box gives back a single
  // line feed.
  EXPECT_EQ(FFrame.memInfo->toPlainText(), QStringLiteral("1500\nverwacht"));

  // Two rows, only the second with an "export" node: one row, the columns
  // named after the first node's items.
  Select(5);
  ASSERT_TRUE(ShowsTable());
  QTreeWidget* table = FFrame.lvAPVExtraInfoDataset;
  ASSERT_EQ(table->columnCount(), 2);
  EXPECT_EQ(table->headerItem()->text(0), QStringLiteral("soort"));
  EXPECT_EQ(table->headerItem()->text(1), QStringLiteral("datum"));
  ASSERT_EQ(table->topLevelItemCount(), 1);
  EXPECT_EQ(table->topLevelItem(0)->text(0), QStringLiteral("Standplaats"));
  EXPECT_EQ(table->topLevelItem(0)->text(1), QStringLiteral("2-2-2024"));

  // An empty value is text too.
  Select(6);
  EXPECT_FALSE(ShowsTable());
  EXPECT_EQ(FFrame.memInfo->toPlainText(), QString());
  EXPECT_EQ(FFrame.lbxChapters->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(ExtraInfoTest, EventsOnlyPreferenceListsEventChaptersAndFields) {
  modZavIniFile->UserSetting().SetEvenementen(true);
  FFrame.Initialize();
  // Three of the seven entries drop out: "Vergunningen", "Vergunningen tabel" and "Opmerking".
  // "Artikel 35" and "Overige vergunningen" stay even though their names mention no event.
  EXPECT_EQ(Items(FFrame.lbxChapters),
            (QStringList{"Evenementen - markt", "Artikel 35", "Overige vergunningen", "Evenement bezoekers"}));
  // With drink and hospitality preferred as well, nothing is filtered.
  modZavIniFile->UserSetting().SetDrankEnHoreca(true);
  FFrame.Initialize();
  EXPECT_EQ(FFrame.lbxChapters->count(), 7);
}

TEST_F(ExtraInfoTest, ReloadKeepsTheSelectionOrTakesTheLastEntry) {
  FFrame.Initialize();
  // Row 5 is neither the first entry nor the last, so keeping it can't be confused with a default
  // choice.
  Select(5);
  FFrame.Initialize();
  EXPECT_EQ(FFrame.lbxChapters->currentRow(), 5);
  EXPECT_TRUE(ShowsTable());

  // Removes the values but leaves the field definitions, so a field without a value for the
  // subject is no longer listed. Seven entries become five, row 5 no longer exists, and the
  // selection falls back to row 4.
  Exec(QStringLiteral("delete from shv_subject where sh_subjectnr in (62, 64)"));
  FFrame.Initialize();
  ASSERT_EQ(FFrame.lbxChapters->count(), 5);
  EXPECT_EQ(FFrame.lbxChapters->currentRow(), 4);
  EXPECT_EQ(FFrame.memInfo->toPlainText(), QStringLiteral("1500\nverwacht"));
}

TEST_F(ExtraInfoTest, SnapshotChaptersGatherTheirLinesInRowOrderInTeal) {
  // The two "Vergunningen" lines are split by an "Overig" line, so they must be gathered under one
  // entry placed where the chapter first appears. The row for 901 belongs to another snapshot and
  // must not show.
  Exec(QStringLiteral("insert into ges_info (ges_bedrijfnr, hoofdstuk, onderdeel) values (900, 'Vergunningen', 'Terras')"));
  Exec(QStringLiteral("insert into ges_info (ges_bedrijfnr, hoofdstuk, onderdeel) values (900, 'Overig', 'Muziek')"));
  Exec(QStringLiteral("insert into ges_info (ges_bedrijfnr, hoofdstuk, onderdeel) values (900, 'Vergunningen', 'Drank')"));
  Exec(QStringLiteral("insert into ges_info (ges_bedrijfnr, hoofdstuk, onderdeel) values (901, 'Ander', 'x')"));
  FFrame.History = true;
  FFrame.Ges_BedrijfID = 900;
  FFrame.Initialize();
  EXPECT_EQ(Items(FFrame.lbxChapters), (QStringList{"Vergunningen", "Overig"}));
  // Nothing is shown until a chapter is chosen.
  EXPECT_EQ(FFrame.lbxChapters->currentRow(), -1);
  EXPECT_EQ(FFrame.memInfo->toPlainText(), QString());
  Select(0);
  // Terras precedes Drank because it was inserted first, the reverse of the live chapter's order.
  // Snapshot lines also start with a blank, unlike the live ones.
  EXPECT_EQ(FFrame.memInfo->toPlainText(), QStringLiteral(" - Terras\n - Drank"));
  EXPECT_EQ(FFrame.memInfo->palette().color(QPalette::Text), QColor(0, 128, 128));
  EXPECT_EQ(FFrame.lbxChapters->palette().color(QPalette::Text), QColor(0, 128, 128));
}

TEST_F(ExtraInfoTest, DatasetWithoutItemsInItsFirstNodeShowsNothing) {
  TVarModel model;
  model.AddGraph(QStringLiteral("rij"), tsNormal, -1, tvVisible);
  model.AddNode(QStringLiteral("export"));
  // Columns come from the first node's items. That node has none here, so there are no columns,
  // and no row appears even though an "export" node is present.
  FFrame.FillDatasetView(&model);
  EXPECT_EQ(FFrame.lvAPVExtraInfoDataset->columnCount(), 0);
  EXPECT_EQ(FFrame.lvAPVExtraInfoDataset->topLevelItemCount(), 0);
  EXPECT_THROW(FFrame.FillDatasetView(nullptr), EAssertionFailed);
}

TEST_F(ExtraInfoTest, MissingSubjectOrTableFailsItsAssertion) {
  // Uses try and catch instead of EXPECT_THROW because the message is compared as well; FAIL
  // covers the case where nothing is thrown.
  FFrame.SubjectID = -1;
  try {
    FFrame.Initialize();
    FAIL() << "a negative subject";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Er is wel een relevante id nodig ... (fmExtraInfoDigDossier)"));
  }
  // Restores a valid subject so that the empty table name is the only cause left for the second
  // assertion.
  FFrame.SubjectID = FSubject;
  FFrame.TableName.clear();
  EXPECT_THROW(FFrame.Initialize(), EAssertionFailed);
}
