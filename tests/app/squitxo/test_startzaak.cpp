// The start-case dialog and its CheckProces.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>

#include "SquitXOFixture.h"
#include "TestSupport.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// Edge code most tests pass along with product type 3. Edge() turns such a code into the edgenr
// that the start state of a new process must carry.
const QString kExploitatie = QStringLiteral("ex1_5a-5b");

// Start of each case made through CheckProces: 1 March 2024 at 10:00. A TDateTime counts days with
// the time as fraction, so adding the two parts gives one moment, and the hour shows up again in
// the terms the tests compare.
TDateTime Start() { return EncodeDate(2024, 3, 1) + EncodeTime(10, 0, 0, 0); }

}  // namespace

// Runs the dialog FStartZaak against the test database and judges it by the rows left behind. The
// dialog tests set or click boxes first and then call UpdateCheckBoxes or UpdateProcesZaken; the
// others call CheckProces directly, take the process id it returns and follow it to the case and
// its key. The coupling counts as on unless a test sets squit_koppeling_aan to "nee", and the
// program counts as desktop until SetServer(true).
class StartZaakTest : public SquitXOFixture {
 protected:
  // A Sleutel of -1 stands for "no key": a case without key then stores -1, but a key that is
  // already there stays. The result is the process id, also when Aan is false and the process is
  // deleted.
  int CheckProces(bool Aan, int ProduktType, const QString& Registratienummer, const QString& EdgeCode,
                  int Sleutel = -1) {
    return FStartZaak->CheckProces(Aan, Start(), ProduktType, Registratienummer, EdgeCode, -1, Sleutel);
  }
  // Goes by the link on the process, so after a call that gives the process a new case this
  // returns the new one.
  int ZaakVan(int Proces) { return Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(Proces)); }
  QString Sleutel(int Zaak) { return Text(QStringLiteral("select sxozaaksleutel from zaak where zaakid = %1").arg(Zaak)); }
  // A case of the subject with only a key.
  int AddZaak(const QString& Sleutel) {
    // The id is drawn before the insert, so that the caller can be given the row without searching
    // for it by key; two cases may share one key here.
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, sxozaaksleutel) values (%1, %2, 3, %3)")
             .arg(id)
             .arg(FSubject)
             .arg(Lit(Sleutel)));
    return id;
  }
};

// The boxes are compared as ordered lists, because the order is the processing order and not that
// of the numbers: 4 comes after 22, and 24 after 27.
TEST_F(StartZaakTest, DialogShowsItsCaptionAndTheNineBoxesInProcessingOrder) {
  EXPECT_EQ(FStartZaak->windowTitle(),
            QStringLiteral("Selecteer welke processen van Bijzondere Wetten moeten worden gestart"));
  QStringList captions;
  QList<int> typen;
  for (const auto& box : FStartZaak->ProcesBoxes()) {
    captions << box.Box->text();
    typen << box.ProduktType;
  }
  EXPECT_EQ(captions, (QStringList{"Drank en Horeca", "Exploitatie", "Aanwezigheidsvergunningen", "Artikel 35 DHW",
                                   "Evenementen", "Terrasvergunning", "Nachtontheffing", "Seksinrichting",
                                   "Exploitatie Growshop"}));
  EXPECT_EQ(typen, (QList<int>{1, 3, 5, 9, 22, 4, 27, 24, 30}));
  EXPECT_TRUE(FStartZaak->gbxProcessen->font().bold());
  // The ampersand is part of the text in Qt: it marks the letter of the keyboard shortcut, Alt+O.
  EXPECT_EQ(FStartZaak->cmdOK->text(), QStringLiteral("&OK"));
  EXPECT_EQ(FStartZaak->palette().color(QPalette::Window), QColor(Qt::white));
}

// The button is worked out again when another box is clicked, not when the growshop box is. So
// ticking growshop leaves it off, and unticking growshop later leaves it on although no box is
// ticked any more; only the next click on another box corrects that.
TEST_F(StartZaakTest, OkNeedsATickedBoxAndTheGrowshopAloneLeavesItAsItWas) {
  EXPECT_FALSE(FStartZaak->cmdOK->isEnabled());
  FStartZaak->chkExploitatieGrowshop->click();
  EXPECT_TRUE(FStartZaak->chkExploitatieGrowshop->isChecked());
  EXPECT_FALSE(FStartZaak->cmdOK->isEnabled());
  FStartZaak->chkDH->click();
  EXPECT_TRUE(FStartZaak->cmdOK->isEnabled());
  FStartZaak->chkDH->click();
  EXPECT_TRUE(FStartZaak->cmdOK->isEnabled()) << "the growshop box counts once another box was clicked";
  FStartZaak->chkExploitatieGrowshop->click();
  EXPECT_TRUE(FStartZaak->cmdOK->isEnabled());
  // Ticking and unticking forces a new count with all boxes empty, which turns the button off at
  // last.
  FStartZaak->chkTerras->click();
  FStartZaak->chkTerras->click();
  EXPECT_FALSE(FStartZaak->cmdOK->isEnabled());
}

TEST_F(StartZaakTest, UpdateCheckBoxesTicksTheSubjectsProductTypesAndShowingCaptionsTheGroup) {
  AddProces(FSubject, 3);
  AddProces(FSubject, 4);
  AddProces(FSubject, 30);
  // Both presets contradict the processes: there is none of type 1, so this tick has to go, while
  // type 30 does exist and its box still has to stay empty.
  FStartZaak->chkDH->setChecked(true);
  FStartZaak->chkExploitatieGrowshop->setChecked(false);
  FStartZaak->UpdateCheckBoxes();
  QStringList aan;
  for (const auto& box : FStartZaak->ProcesBoxes())
    if (box.Box->isChecked()) aan << box.Box->objectName();
  EXPECT_EQ(aan, (QStringList{"chkExploitatie", "chkTerras"})) << "the growshop box keeps its state";
  // No box was clicked here, so UpdateCheckBoxes itself must have set the button.
  EXPECT_TRUE(FStartZaak->cmdOK->isEnabled());

  // The number is set before show(), and the title is read only once the dialog is shown.
  FStartZaak->SetZaakNummer(QStringLiteral("2024-017"));
  FStartZaak->show();
  EXPECT_EQ(FStartZaak->gbxProcessen->title(), QStringLiteral("Zaaknummer 2024-017"));
  // The picture is for the eye only: the result of save() is not tested, so a failed write does
  // not fail the test.
  FStartZaak->grab().save(QDir(testsupport::BuildDir()).filePath(QStringLiteral("frmStartZaak.png")));
  FStartZaak->hide();
}

TEST_F(StartZaakTest, UpdateProcesZakenStartsTheTickedAndRemovesTheUntickedProcesses) {
  // With the coupling on, a case without a case type raises. Off, that rule cannot get in the way
  // of the product types used here.
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("nee"));
  // The box of type 5 stays unticked, so this process has to disappear.
  const int aanwezigheid = AddProces(FSubject, 5);
  FStartZaak->chkDH->setChecked(true);
  FStartZaak->chkTerras->setChecked(true);
  FStartZaak->UpdateProcesZaken(Start(), QStringLiteral("R-1"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where procesid = %1").arg(aanwezigheid)), 0);
  // The inner select sorts the rows before list() joins them; otherwise the text could also come
  // out as "4,1".
  EXPECT_EQ(Text(QStringLiteral("select list(produkttypenr) from (select produkttypenr from proces where subjectnr = "
                                "%1 order by produkttypenr)")
                     .arg(FSubject)),
            QStringLiteral("1,4"));
  // Two ticked boxes give two cases, both with the same registration number.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where subjectnr = %1 and registratienummer = 'R-1'")
                      .arg(FSubject)),
            2);
}

TEST_F(StartZaakTest, CheckProcesMakesACommittedProcessWithItsCaseTermsAndOneStartState) {
  // The apostrophe in the number would end an SQL literal early if it were not doubled on the way
  // to the database.
  const int proces = CheckProces(true, 3, QStringLiteral("'t Hoekje/17"), kExploitatie);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where procesid = %1").arg(proces)), 1);
  const int zaak = ZaakVan(proces);
  ASSERT_GT(zaak, 0);
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(zaak)),
            QStringLiteral("'t Hoekje/17"));
  EXPECT_EQ(Text(QStringLiteral("select zaaktype from zaak where zaakid = %1").arg(zaak)), QStringLiteral("DHW-EXPL"));
  // Case and process must carry the same terms. The end is 56 days after the start, 1 March plus
  // 56 being 26 April, with the hour kept.
  for (const QString& tabel : {QStringLiteral("zaak where zaakid = %1").arg(zaak),
                               QStringLiteral("proces where procesid = %1").arg(proces)})
    EXPECT_EQ(Count(QStringLiteral("select count(*) from %1 and eindtermijn = timestamp '2024-04-26 10:00:00' and "
                                   "starttermijn = timestamp '2024-03-01 10:00:00'")
                        .arg(tabel)),
              1)
        << tabel.toStdString();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where procesid = %1 and aanvraagdatum = timestamp "
                                 "'2024-03-01 10:00:00'")
                      .arg(proces)),
            1);
  // Counted without further conditions first: the next count would not notice an extra state on
  // another edge.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from state where procesnr = %1").arg(proces)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from state where procesnr = %1 and edgenr = %2 and executed is null "
                                 "and entity = %3 and deadline = timestamp '2024-03-16 09:00:00'")
                      .arg(proces)
                      .arg(Edge(kExploitatie))
                      .arg(FSubject)),
            1)
      << "the deadline is a day after the call, not after the start";
  EXPECT_EQ(Sleutel(zaak), QStringLiteral("-1")) << "coupling on, no key";
}

// The second call gives neither a number nor a key, so only the existing process can lead to the
// case. The single state shows that no second start state is added.
TEST_F(StartZaakTest, CheckProcesAgainKeepsTheProcessAndFindsItsCaseThroughTheProcess) {
  const int proces = CheckProces(true, 3, QStringLiteral("R-1"), kExploitatie);
  const int zaak = ZaakVan(proces);
  EXPECT_EQ(CheckProces(true, 3, QString(), kExploitatie), proces);
  EXPECT_EQ(ZaakVan(proces), zaak);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(FSubject)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from state where procesnr = %1").arg(proces)), 1);
}

// The id returned belongs to a row that is gone by then; it only tells which process was removed.
TEST_F(StartZaakTest, CheckProcesWithoutProcesAanDeletesTheProcessAndReturnsItsId) {
  const int proces = CheckProces(true, 3, QStringLiteral("R-1"), kExploitatie);
  EXPECT_EQ(CheckProces(false, 3, QStringLiteral("R-1"), kExploitatie), proces);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where procesid = %1").arg(proces)), 0);
}

// The case of AddZaak hangs on no process and has no number, so the key 4711 is the only way to
// find it.
TEST_F(StartZaakTest, CheckProcesWithAKeyTakesTheCaseOfTheKey) {
  const int zaak = AddZaak(QStringLiteral("4711"));
  const int proces = CheckProces(true, 3, QStringLiteral("R-1"), kExploitatie, 4711);
  EXPECT_EQ(ZaakVan(proces), zaak);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(FSubject)), 1);
}

TEST_F(StartZaakTest, CheckProcesWithAnUnknownKeyMakesACaseWithIt) {
  const int proces = CheckProces(true, 3, QStringLiteral("R-1"), kExploitatie, 999);
  EXPECT_EQ(Sleutel(ZaakVan(proces)), QStringLiteral("999"));
}

TEST_F(StartZaakTest, CheckProcesRaisesWhenTwoCasesHaveTheKey) {
  AddZaak(QStringLiteral("55"));
  AddZaak(QStringLiteral("55"));
  try {
    CheckProces(true, 3, QStringLiteral("R-1"), kExploitatie, 55);
    // Reached only when the call returns normally; without this line a missing exception would
    // pass unnoticed.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Aantal zaken bij SXO zaaksleutel 55 niet gelijk aan 1: 2 zaken gevonden."));
  }
}

// A missing edge is reported in a message and not raised, so the call goes on: the process has its
// case and keeps its start state on edge_ex1_0.
TEST_F(StartZaakTest, CheckProcesWithoutEdgeShowsTheErrorAndLeavesTheStates) {
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("nee"));
  const int proces = CheckProces(true, 3, QStringLiteral("R-1"), QStringLiteral("ex9_onbekend"));
  EXPECT_EQ(FNotes->Texts(),
            QStringList{QStringLiteral("Geen edge gevonden, er zit een (erge) fout in de systeemtabellen van ZAV")});
  // value(0) gives a default message when the list is empty, where an index would run out of
  // range.
  EXPECT_EQ(FNotes->Messages.value(0).Type, mtError);
  EXPECT_EQ(Text(QStringLiteral("select list(edgenr) from state where procesnr = %1").arg(proces)),
            QString::number(Edge(QStringLiteral("edge_ex1_0"))))
      << "the start state the new process got stays";
  EXPECT_GT(ZaakVan(proces), 0);
}

// Product type 5 ends up without a case type here, whereas type 3 gets DHW-EXPL; with the coupling
// on that is refused by an exception.
TEST_F(StartZaakTest, CheckProcesWithTheCouplingOnRefusesACaseWithoutType) {
  try {
    CheckProces(true, 5, QStringLiteral("R-1"), QStringLiteral("aw1_1a-1b"));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Er wordt een zaak zonder zaaktype aangemaakt, terwijl de SXO-koppeling aan "
                                          "staat. Dat mag niet."));
  }
}

// The second call passes the default -1. That value is stored only on a case without a key and
// must not overwrite 4711.
TEST_F(StartZaakTest, CheckProcesWithTheCouplingOnAndNoKeyKeepsAKeyTheCaseHas) {
  const int proces = CheckProces(true, 3, QStringLiteral("R-1"), kExploitatie, 4711);
  EXPECT_EQ(Sleutel(ZaakVan(proces)), QStringLiteral("4711"));
  CheckProces(true, 3, QStringLiteral("R-1"), kExploitatie);
  EXPECT_EQ(Sleutel(ZaakVan(proces)), QStringLiteral("4711"));
}

// On the server a new key means a new case, even though the process already has one. The process
// is kept and linked to the second case, and the first case stays in the table, hence the count of
// 2. The first call is made before SetServer(true), as the desktop would.
TEST_F(StartZaakTest, CheckProcesInTheServerWithAKeyAlwaysMakesANewCase) {
  const int proces = CheckProces(true, 3, QStringLiteral("R-1"), kExploitatie, 4711);
  const int eerste = ZaakVan(proces);
  SetServer(true);
  EXPECT_EQ(CheckProces(true, 3, QStringLiteral("R-2"), kExploitatie, 4712), proces);
  const int tweede = ZaakVan(proces);
  EXPECT_NE(tweede, eerste);
  EXPECT_EQ(Sleutel(tweede), QStringLiteral("4712"));
  EXPECT_EQ(Text(QStringLiteral("select zaaktype from zaak where zaakid = %1").arg(tweede)), QStringLiteral("DHW-EXPL"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where subjectnr = %1").arg(FSubject)), 2);
}
