// The bye-law module fields of a record.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTreeWidget>

#include "PersonDetailsFixture.h"
#include "fmAPVInfo.h"
#include "uVarModel.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

using apptest::Exec;
using apptest::Lit;

// Fills the two tables behind the frame: sh_persoon defines a field and its visibility,
// shv_persoon holds one person's value for such a field. FFrame is a member, so it is constructed
// before SetUp runs and destroyed after TearDown; work that needs the database belongs in the test
// body.
class APVInfoTest : public PersonDetailsTest {
 protected:
  void AddVeld(int Id, const QString& Naam, int Zichtbaar) {
    Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam, zichtbaar) values (%1, %2, %3)")
             .arg(Id)
             .arg(Lit(Naam))
             .arg(Zichtbaar));
  }
  // The parameters are person, then field, the reverse of the column order. Both are ints, so
  // swapped arguments would compile.
  void AddWaarde(int Persoon, int Veld, const QString& Waarde) {
    Exec(QStringLiteral("insert into shv_persoon (sh_persoonnr, persoonnr, waarde) values (%1, %2, %3)")
             .arg(Veld)
             .arg(Persoon)
             .arg(Lit(Waarde)));
  }
  // A failed ASSERT_EQ leaves only this helper; the calling test goes on with the old selection.
  void Kies(const QString& Naam) {
    const QList<QListWidgetItem*> items = FFrame.lstFields->findItems(Naam, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << Naam.toStdString();
    FFrame.lstFields->setCurrentItem(items.first());
  }
  TsfmAPVInfo FFrame;
};

// Three rows with an "export" node and one without.
QString Dataset() {
  TVarModel model;
  for (int i = 1; i <= 4; ++i) {
    model.AddGraph(QStringLiteral("rij"), tsNormal, -1, tvVisible);
    // Row 3 gets the other node name, which must keep it out of the list: naam 1|10, naam 2|20 and
    // naam 4|40 remain.
    model.AddNode(i == 3 ? QStringLiteral("intern") : QStringLiteral("export"));
    model.AddData(QStringLiteral("naam"), QStringLiteral("naam %1").arg(i));
    model.AddData(QStringLiteral("bedrag"), QString::number(i * 10));
  }
  return VarModelToText(&model);
}

TEST_F(APVInfoTest, VisibleFieldsWithTextOrDatasetValues) {
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  AddVeld(1, QStringLiteral("Leeg"), 1);
  AddVeld(2, QStringLiteral("Verborgen"), 0);
  AddVeld(3, QStringLiteral("Getal"), 1);
  AddVeld(4, QStringLiteral("Tabel"), 1);
  AddWaarde(persoon, 3, QStringLiteral("12"));
  AddWaarde(persoon, 4, Dataset());
  // A value of another person for the field Leeg. If the frame did not filter on the person, this
  // text would turn up in the memo below.
  AddWaarde(persoon + 1, 1, QStringLiteral("van een ander"));
  FFrame.TableName = QStringLiteral("PERSOON");
  FFrame.SetRelevantIDS(persoon);
  FFrame.FillFields();
  QStringList velden;
  for (int i = 0; i < FFrame.lstFields->count(); ++i) velden << FFrame.lstFields->item(i)->text();
  EXPECT_EQ(velden, (QStringList{QStringLiteral("Leeg"), QStringLiteral("Getal"), QStringLiteral("Tabel")}));

  Kies(QStringLiteral("Getal"));
  EXPECT_EQ(FFrame.pgcWaarde->currentWidget(), FFrame.tabMemo);
  EXPECT_EQ(FFrame.memWaarde->toPlainText(), QStringLiteral("12"));
  Kies(QStringLiteral("Tabel"));
  EXPECT_EQ(FFrame.pgcWaarde->currentWidget(), FFrame.tabDataset);
  EXPECT_EQ(FFrame.lstvDataset->headerItem()->text(0), QStringLiteral("naam"));
  EXPECT_EQ(FFrame.lstvDataset->headerItem()->text(1), QStringLiteral("bedrag"));
  EXPECT_EQ(TreeRows(FFrame.lstvDataset),
            (QStringList{QStringLiteral("naam 1|10"), QStringLiteral("naam 2|20"), QStringLiteral("naam 4|40")}));
  // Leeg comes last on purpose: the frame must switch back from the dataset page and also empty
  // the memo, which still held 12 from Getal.
  Kies(QStringLiteral("Leeg"));
  EXPECT_EQ(FFrame.pgcWaarde->currentWidget(), FFrame.tabMemo);
  EXPECT_EQ(FFrame.memWaarde->toPlainText(), QString());

  FFrame.Clear();
  EXPECT_EQ(FFrame.lstFields->count(), 0);
}

TEST_F(APVInfoTest, AssertionsOfAMissingRecordTableOrDataset) {
  // Returns the text of the failed assertion, or "geen fout" when nothing is thrown, so a missing
  // assertion shows up as a differing text. Exceptions of other types pass through and fail the
  // test.
  const auto melding = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const EAssertionFailed& e) {
      return e.Message();
    }
    return QStringLiteral("geen fout");
  };
  FFrame.TableName = QStringLiteral("PERSOON");
  // The table name is set but SetRelevantIDS has not been called on this new frame, so the missing
  // id is what gets reported.
  EXPECT_EQ(melding([this] { FFrame.FillFields(); }), QStringLiteral("Er is wel een relevante id nodig ... (fmAPVInfo)"));
  FFrame.TableName.clear();
  FFrame.SetRelevantIDS(0);
  EXPECT_EQ(melding([this] { FFrame.FillFields(); }), QStringLiteral("Er is wel een tabelnaam nodig ... (fmAPVInfo)"));
  EXPECT_EQ(melding([this] { TsfmAPVInfo::ToonDataset(nullptr, FFrame.lstvDataset); }),
            QStringLiteral("Varmodel is nil (fmAPVInfo)"));
}

}  // namespace
