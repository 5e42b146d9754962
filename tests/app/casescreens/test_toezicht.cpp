// The supervision tab: the level's sign and its change, and the visits.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "CaseScreensFixture.h"
#include "fmToezicht.h"
#include "uToezicht.h"
#include "uZavDatabase.h"

namespace {

using apptest::Lit;

// Tests the frame on one company with no visits, and each test adds the visits it needs. The frame
// belongs to the fixture and is filled only when a test calls UpdateUI.
class ToezichtTest : public CaseScreensTest {
 protected:
  void SetUp() override {
    CaseScreensTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FBedrijf = AddBedrijf(FSubject);
    FFrame = std::make_unique<TsfmToezicht>();
    FFrame->SetBedrijfID(FBedrijf);
  }
  void TearDown() override {
    // The frame goes before the base class cleans up. Left to the member's own destructor, it
    // would outlive what TearDown takes away.
    FFrame.reset();
    CaseScreensTest::TearDown();
  }
  // A null text is stored as SQL NULL, any other as a quoted literal. The ids come from a
  // generator, so two calls in a row give consecutive ids, which the test on the order of visits
  // uses.
  int AddToezicht(const QString& Datum, const QString& Tekst) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_TOEZICHTID"));
    Exec(QStringLiteral("insert into toezicht (toezichtid, subjectnr, controledd, toelichting) values (%1, %2, %3, %4)")
             .arg(id)
             .arg(FSubject)
             .arg(Lit(Datum), Tekst.isNull() ? QStringLiteral("NULL") : Lit(Tekst)));
    return id;
  }
  // Gives 0 for a company without a level, which is none of the valid levels 1 to 3.
  int Niveau() { return Int(QStringLiteral("select coalesce(toezichtsniveau, 0) from bedrijf where bedrijfid = %1").arg(FBedrijf)); }

  int FSubject = -1, FBedrijf = -1;
  std::unique_ptr<TsfmToezicht> FFrame;
};

TEST_F(ToezichtTest, LevelSignAndUserChoice) {
  // Levels 1 to 3 select index 0 to 2, one lower than the stored value. Null and a number outside
  // that range, such as 7, both show grey, the unknown text and no selection.
  const struct {
    QString Waarde;
    QString Naam;
    QColor Kleur;
    int Index;
  } gevallen[] = {
      {QStringLiteral("NULL"), QStringLiteral("Onbekend toezichtsniveau"), QColor(128, 128, 128), -1},
      {QStringLiteral("1"), QStringLiteral("Basisniveau"), QColor(0, 128, 0), 0},
      {QStringLiteral("2"), QStringLiteral("Middelniveau"), QColor(255, 255, 0), 1},
      {QStringLiteral("3"), QStringLiteral("Aandachtsniveau"), QColor(255, 0, 0), 2},
      {QStringLiteral("7"), QStringLiteral("Onbekend toezichtsniveau"), QColor(128, 128, 128), -1},
  };
  for (const auto& g : gevallen) {
    // The value goes into the statement without quotes, so the text NULL really becomes a null.
    Exec(QStringLiteral("update bedrijf set toezichtsniveau = %1 where bedrijfid = %2").arg(g.Waarde).arg(FBedrijf));
    FFrame->UpdateUI(false);
    EXPECT_EQ(FFrame->lblToezichtsniveau->text(), g.Naam) << g.Waarde.toStdString();
    EXPECT_EQ(FFrame->shpCategorie->Kleur(), g.Kleur) << g.Waarde.toStdString();
    EXPECT_EQ(FFrame->cbxToezichtsniveau->currentIndex(), g.Index) << g.Waarde.toStdString();
  }
  // A refill never writes the level.
  EXPECT_EQ(Text(QStringLiteral("select toezichtsniveau from bedrijf where bedrijfid = %1").arg(FBedrijf)),
            QStringLiteral("7"));

  ZavDatabase->CommitRetaining();
  FFrame->cbxToezichtsniveau->setCurrentIndex(2);
  // The handler is called by hand for the user's choice. Index 2 is stored as level 3, and the
  // label follows without another UpdateUI.
  FFrame->cbxToezichtsniveauChange();
  EXPECT_EQ(Niveau(), 3);
  EXPECT_EQ(FFrame->lblToezichtsniveau->text(), QStringLiteral("Aandachtsniveau"));
  // Committed at once: another screen's rollback does not take it back.
  EXPECT_EQ(CommittedInt(QStringLiteral("select toezichtsniveau from bedrijf where bedrijfid = %1").arg(FBedrijf)), 3);
  // Typed text picks the first level.
  QTest::keyClicks(FFrame->cbxToezichtsniveau->lineEdit(), QStringLiteral("x"));
  EXPECT_EQ(Niveau(), 1);
  EXPECT_EQ(FFrame->cbxToezichtsniveau->currentIndex(), 0);
}

TEST_F(ToezichtTest, VisitsNewestFirstWithTheirFirstLine) {
  AddToezicht(QStringLiteral("2024-01-10"), QStringLiteral("eerste regel\r\ntweede regel"));
  const int nieuwst = AddToezicht(QStringLiteral("2024-02-10"), QString());
  FFrame->UpdateUI(false);
  // The visit of February comes first with an empty third column, because its text is null. The
  // older one shows only what stands before the CRLF. Its id is one lower, since it was added just
  // before.
  EXPECT_EQ(TreeRows(FFrame->lstvToezicht, 3),
            (QStringList{QStringLiteral("%1|10-02-2024|").arg(nieuwst),
                         QStringLiteral("%1|10-01-2024|eerste regel").arg(nieuwst - 1)}));
  FFrame->UpdateUI(true);
  // The frame itself is never shown, so isVisible would be false in any case. isHidden tells
  // whether the panel was hidden explicitly.
  EXPECT_TRUE(FFrame->pnlKnoppen->isHidden());
}

TEST_F(ToezichtTest, ANewVisitIsStoredWhole) {
  FFrame->UpdateUI(false);
  // 3 characters plus 2100 make 2103, more than the 2000 that are kept. The query further on
  // expects exactly 2000, so a longer text is cut off and not refused.
  const QString lang = QStringLiteral("'t ") + QString(2100, QLatin1Char('x'));
  // Has to be set up before the click on add, because that call does not return until the modal
  // dialog closes. A new visit starts with the date 15 March 2024, which the test then changes.
  WhenModal<TfrmToezicht>([&](TfrmToezicht* d) {
    EXPECT_EQ(d->dtpDatumControle->date(), QDate(2024, 3, 15));
    d->memToelichting->setPlainText(lang);
    d->dtpDatumControle->setDate(QDate(2024, 3, 1));
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
  });
  FFrame->cmdToevoegenClick();
  // One query covers company, date, length and beginning. In SQL '''t x' is the text 't x, so the
  // apostrophe must have been stored once and not doubled.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from toezicht where subjectnr = %1 and controledd = '2024-03-01' "
                                        "and char_length(toelichting) = 2000 and toelichting starting with '''t x'")
                             .arg(FSubject)),
            1);
  EXPECT_EQ(FFrame->lstvToezicht->topLevelItemCount(), 1);
}

TEST_F(ToezichtTest, ReadOnlyOpensAVisitLocked) {
  const int id = AddToezicht(QStringLiteral("2024-01-10"), QStringLiteral("oud"));
  FFrame->UpdateUI(true);
  FFrame->lstvToezicht->setCurrentItem(FFrame->lstvToezicht->topLevelItem(0));
  WhenModal<TfrmToezicht>([&](TfrmToezicht* d) {
    EXPECT_TRUE(d->memToelichting->isReadOnly());
    EXPECT_FALSE(d->dtpDatumControle->isEnabled());
    EXPECT_EQ(d->memToelichting->toPlainText(), QStringLiteral("oud"));
    // Read-only stops the user but not setPlainText, so the editor now holds a changed text.
    // Pressing OK must still leave "oud" in the database, so the protection cannot rest on the
    // locked editor alone.
    d->memToelichting->setPlainText(QStringLiteral("nieuw"));
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
  });
  // Sends the double-click signal straight from the list, which opens the dialog for which the
  // handler above is waiting.
  emit FFrame->lstvToezicht->itemDoubleClicked(FFrame->lstvToezicht->topLevelItem(0), 0);
  EXPECT_EQ(Text(QStringLiteral("select toelichting from toezicht where toezichtid = %1").arg(id)), QStringLiteral("oud"));
}

TEST_F(ToezichtTest, AMissingVisitAndTheDeleteQuestion) {
  TfrmToezicht d;
  d.SetSubjectID(FSubject);
  // No visit has been added yet, so id 999 does not exist. UpdateUI reports it with an exception
  // that names the id.
  d.SetToezichtID(999);
  try {
    d.UpdateUI(false);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Toezicht met ID 999 niet gevonden."));
  }
  AddToezicht(QStringLiteral("2024-01-10"), QStringLiteral("a"));
  ZavDatabase->CommitRetaining();
  FFrame->UpdateUI(false);
  // The visit to delete is the selected one, so a row must be current before the handler is
  // called.
  FFrame->lstvToezicht->setCurrentItem(FFrame->lstvToezicht->topLevelItem(0));
  FFrame->cmdVerwijderenClick();
  EXPECT_EQ(FNotes->Texts().last(),
            QStringLiteral("Wilt u de geselecteerde controle verwijderen? (Dit kan niet ongedaan gemaakt worden.)"));
  // Read as committed data: the deletion is final at once, as the question warns.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from toezicht")), 0);
}

TEST_F(ToezichtTest, Screenshots) {
  Exec(QStringLiteral("update bedrijf set toezichtsniveau = 2 where bedrijfid = %1").arg(FBedrijf));
  AddToezicht(QStringLiteral("2024-01-10"), QStringLiteral("Controle na klacht"));
  FFrame->UpdateUI(false);
  FFrame->resize(620, 300);
  EXPECT_TRUE(SaveScreenshot(*FFrame, QStringLiteral("cases-supervision.png")));
  TfrmToezicht d;
  d.SetSubjectID(FSubject);
  // UpdateUI accepts -1 without the not-found error that an unknown id such as 999 gives.
  d.SetToezichtID(-1);
  d.UpdateUI(false);
  EXPECT_TRUE(SaveScreenshot(d, QStringLiteral("cases-supervision-visit.png")));
}

}  // namespace
