// A person's history: the subjects the person is or was involved with and
// the refusal and enforcement cases around them.
#include <QTabWidget>
#include <QTreeWidget>

#include "PersonDetailsFixture.h"
#include "QvIntlist.h"
#include "dmData.h"
#include "dmHistory.h"
#include "fmPersoonHistorie.h"
#include "uZavDatabase.h"

namespace {

using apptest::Exec;
using apptest::Lit;

// Adds the history module to the modules of the base fixture: made after them and released before
// them. The static builders return the subject's id, which is what the history lists are compared
// with.
class PersoonHistorieTest : public PersonDetailsTest {
 protected:
  void SetUp() override {
    PersonDetailsTest::SetUp();
    FHistory = std::make_unique<TAppModules>(TAppModules::amHistory);
  }
  void TearDown() override {
    FHistory.reset();
    PersonDetailsTest::TearDown();
  }
  // A company subject with an address and a bedrijf row. The name is also written to org_naam, and
  // the street is the same for all, so list rows differ by name and, where given, place.
  static int AddBedrijfSubject(const QString& Naam, const QString& Plaats = QStringLiteral("Dorp")) {
    const int subject = AddSubject(Naam);
    Exec(QStringLiteral("update subject set org_naam = %1, straat = 'Kade 1', plaats = %2 where subjectid = %3")
             .arg(Lit(Naam), Lit(Plaats))
             .arg(subject));
    AddBedrijf(subject, Naam);
    return subject;
  }
  // A subject of type 5 whose subpersoon row carries the BSN. It gets no address and no role, so
  // the BSN is its only link to a person.
  static int AddPersoonSubject(const QString& Naam, const QString& BSN) {
    const int subject = AddSubject(Naam);
    Exec(QStringLiteral("update subject set org_naam = %1, subjecttypenr = 5 where subjectid = %2").arg(Lit(Naam)).arg(subject));
    Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, achternaam, bsnummer) values (%1, %2, %3, %4)")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBPERSOONID")))
             .arg(subject)
             .arg(Lit(Naam), Lit(BSN)));
    return subject;
  }
  std::unique_ptr<TAppModules> FHistory;
};

TEST_F(PersoonHistorieTest, SubjectsOfRolesRoleHistorySnapshotsAndTheBsnAreListedOnce) {
  // The apostrophe checks that the BSN is also quoted properly in the query that looks subjects up
  // by it, not just in the inserts here.
  const QString bsn = QStringLiteral("12'345678");
  const int persoon = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("van"), bsn);
  const int huidig = AddBedrijfSubject(QStringLiteral("Huidig"));
  modData->SchrijfVergunningRelatieLijst(persoon, huidig, {QStringLiteral("1=3")}, false);
  // Role history only: the person left the company.
  const int vertrokken = AddBedrijfSubject(QStringLiteral("Vertrokken"));
  modData->SchrijfVergunningRelatieLijst(persoon, vertrokken, {QStringLiteral("1=3")}, false);
  // Must be set before the delete: the test expects Vertrokken to be found although the person no
  // longer has a role there.
  SetSetting(QStringLiteral("onthoud_personen"), QStringLiteral("ja"));
  modData->DeletePersoon(1, persoon, vertrokken);
  // Only in a dossier snapshot, and also current: listed once.
  const int snapshot = AddBedrijfSubject(QStringLiteral("Snapshot"));
  modData->SchrijfVergunningRelatieLijst(persoon, snapshot, {QStringLiteral("1=4")}, false);
  // The snapshot has to be saved while the role still exists; the delete below then leaves it as
  // the only trace. Huidig is saved too but keeps its role, so it is reachable in two ways and
  // must still come out once.
  ASSERT_GT(modHistory->SaveToHistory(snapshot, 1), 0);
  modHistory->SaveToHistory(huidig, 1);
  Exec(QStringLiteral("delete from rolpersoon where subjectnr = %1").arg(snapshot));
  // The person subject with the person's BSN, without any role.
  const int bsnSubject = AddPersoonSubject(QStringLiteral("Eigen zaak"), bsn);
  // Ander has a different BSN and Los has no link to the person at all; neither may appear in the
  // results.
  AddPersoonSubject(QStringLiteral("Ander"), QStringLiteral("999"));
  AddBedrijfSubject(QStringLiteral("Los"));

  TIntegerList ids;
  PersoonHistorieSubjectIDs(persoon, bsn, ids);
  QList<int> gevonden(ids.begin(), ids.end());
  // The order of the ids is not part of the check. The expected list is in order of creation,
  // which matches the sorted one as long as later subjects get higher ids.
  std::sort(gevonden.begin(), gevonden.end());
  EXPECT_EQ(gevonden, (QList<int>{huidig, vertrokken, snapshot, bsnSubject}));

  TsfmPersoonHistorie frame;
  frame.SetPersoonID(persoon);
  frame.UpdateUI();
  EXPECT_EQ(frame.pgcHistorie->currentWidget(), frame.tabSubjecten);
  // Rows come by name, not by id. The last two columns are the start and end of the involvement:
  // without a role the start is onbekend, and only Vertrokken, where the role was removed, has an
  // end date.
  EXPECT_EQ(TreeRows(frame.lstvSubjecten),
            (QStringList{QStringLiteral("Eigen zaak|||onbekend|n.v.t."), QStringLiteral("Huidig|Kade 1|Dorp|15-03-2024|n.v.t."),
                         QStringLiteral("Snapshot|Kade 1|Dorp|15-03-2024|n.v.t."),
                         QStringLiteral("Vertrokken|Kade 1|Dorp|15-03-2024|15-03-2024")}));
  frame.Clear();
  EXPECT_EQ(frame.lstvSubjecten->topLevelItemCount(), 0);
}

// One frame serves all three cases, so UpdateUI must read the settings again each time and refill
// the list rather than append to it. With both settings on, the area wins over the district.
TEST_F(PersoonHistorieTest, ThirdColumnShowsPlaceDistrictOrArea) {
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  const int subject = AddBedrijfSubject(QStringLiteral("Cafe"), QStringLiteral("Rotterdam"));
  // The list is expected to show just Noord, so the word Deelgemeente is dropped from the name.
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam) values (7, 'Deelgemeente Noord')"));
  Exec(QStringLiteral("update subject set stadsdeelnr = 7 where subjectid = %1").arg(subject));
  // Nothing here links the subject to area 1; the expected Centrum relies on that link being there
  // already.
  Exec(QStringLiteral("update gebied set beschrijving = 'Centrum' where gebiedid = 1"));
  modData->SchrijfVergunningRelatieLijst(persoon, subject, {QStringLiteral("1=3")}, false);
  struct Case {
    QString stadsdeel;
    QString gebied;
    QString kop;
    QString waarde;
  } cases[] = {
      {QStringLiteral("nee"), QStringLiteral("nee"), QStringLiteral("Plaats"), QStringLiteral("Rotterdam")},
      {QStringLiteral("ja"), QStringLiteral("nee"), QStringLiteral("Stadsdeel"), QStringLiteral("Noord")},
      {QStringLiteral("ja"), QStringLiteral("ja"), QStringLiteral("Gebied"), QStringLiteral("Centrum")},
  };
  TsfmPersoonHistorie frame;
  frame.SetPersoonID(persoon);
  for (const Case& c : cases) {
    SetSetting(QStringLiteral("toon_stadsdeel_ipv_plaats"), c.stadsdeel);
    SetSetting(QStringLiteral("toon_gebied_ipv_plaats"), c.gebied);
    frame.UpdateUI();
    EXPECT_EQ(frame.lstvSubjecten->headerItem()->text(TsfmPersoonHistorie::colPlaats), c.kop);
    ASSERT_EQ(frame.lstvSubjecten->topLevelItemCount(), 1);
    EXPECT_EQ(frame.lstvSubjecten->topLevelItem(0)->text(TsfmPersoonHistorie::colPlaats), c.waarde);
  }
}

TEST_F(PersoonHistorieTest, CaseListsOfThePersonAndOpeningASubject) {
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  const int cafe = AddBedrijfSubject(QStringLiteral("Cafe"));
  const int archief = AddBedrijfSubject(QStringLiteral("Oud cafe"));
  Exec(QStringLiteral("update subject set deleted = 1 where subjectid = %1").arg(archief));
  modData->SchrijfVergunningRelatieLijst(persoon, cafe, {QStringLiteral("1=3")}, false);
  modData->SchrijfVergunningRelatieLijst(persoon, archief, {QStringLiteral("1=3")}, false);
  // The two enforcement cases lie a day either side of 15-03-2024, the start date the list shows
  // for a role in the first test: the one of 16 March counts, the one of 14 March does not.
  const int handhaving = AddZaak(cafe, 19, EncodeDate(2024, 3, 16));
  AddZaak(cafe, 19, EncodeDate(2024, 3, 14));
  // Tied to the person by the bibobpers row below. It is dated before the role began and is still
  // expected among the refusals, so the date limit of the enforcement list does not hold there.
  const int weigering = AddZaak(cafe, 1, EncodeDate(2024, 1, 1));
  Exec(QStringLiteral("insert into bibobpers (bibobpersid, persoonnr, zaaknr, bibobindicatie) values (1, %1, %2, 1)")
           .arg(persoon)
           .arg(weigering));

  TsfmPersoonHistorie frame;
  QList<int> geopend;
  frame.OnOpenSubject = [&](QObject* Sender, const QString& AText, int ANumber) {
    EXPECT_EQ(Sender, &frame);
    EXPECT_EQ(AText, QString());
    geopend << ANumber;
  };
  frame.SetPersoonID(persoon);
  frame.UpdateUI();
  const auto ids = [](const TsfmZaakOverzicht* list) {
    QList<int> result;
    for (int i = 0; i < list->lstvZaken->topLevelItemCount(); ++i)
      result << list->lstvZaken->topLevelItem(i)->text(TsfmZaakOverzicht::colZaakID).toInt();
    return result;
  };
  EXPECT_EQ(ids(frame.sfmZaakOverzichtWeigeringen), QList<int>{weigering});
  // Only the enforcement decided since the person's role began.
  EXPECT_EQ(ids(frame.sfmZaakOverzichtHandhaving), QList<int>{handhaving});
  EXPECT_TRUE(frame.sfmZaakOverzichtHandhaving->SubjectList().isEmpty());

  ASSERT_EQ(frame.lstvSubjecten->topLevelItemCount(), 2);
  // Row 1 is Oud cafe, as Cafe sorts first. The archived subject is tried before the other one, so
  // that the empty geopend proves that a message came instead of the callback.
  frame.lstvSubjecten->setCurrentItem(frame.lstvSubjecten->topLevelItem(1));
  frame.lstvSubjectenDblClick();
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Subject Oud cafe is naar het statisch archief verplaatst."));
  EXPECT_TRUE(geopend.isEmpty());
  frame.lstvSubjecten->setCurrentItem(frame.lstvSubjecten->topLevelItem(0));
  frame.lstvSubjectenDblClick();
  EXPECT_EQ(geopend, QList<int>{cafe});
}

}  // namespace
