// The person register's change notice.
#include <QCheckBox>
#include <QTreeWidget>

#include "AdminFixture.h"
#include "uCouplingServices.h"
#include "uStUFbgMeldingWijziging.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

using TRegels = QList<QPair<QString, QString>>;

// Each test puts notification and change rows in the database, opens the dialog through FormShow,
// and compares the lines from Regels. What OK passes on is read from the recorder's Calls. Every
// test starts with one subject at Markt 1 and person 41, tied to that subject through rolpersoon.
class MeldingTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    FSubject = AddSubject(QStringLiteral("De Kroeg"));
    Exec(QStringLiteral("update subject set straat = 'Markt 1' where subjectid = %1").arg(FSubject));
    AddProces(FSubject, 1);
    Exec(QStringLiteral("insert into persoon (persoonid, voorletters, tussenvoegsel, achternaam, sofinummer) values "
                        "(41, 'J.', 'de', 'Vries', '123456782')"));
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (41, %1, 1, 1)")
             .arg(FSubject));
  }
  // A notification with the given extra columns (name, new, old).
  void Kennisgeving(int id, const QString& bsn, const QList<std::tuple<QString, QString, QString>>& velden = {},
                    bool overleden = false) {
    // Both strings grow in step so that columns and values stay paired. Every piece starts with a
    // comma, so an empty velden still leaves a valid insert. {"postcode", "1234AB", "4321BA"} adds
    // the columns postcode and postcode_org, with the new value in the first and the old one in
    // the second.
    QString kolommen, waarden;
    for (const auto& [veld, nieuw, oud] : velden) {
      kolommen += QStringLiteral(", %1, %1_org").arg(veld);
      waarden += QStringLiteral(", %1, %2").arg(Lit(nieuw), Lit(oud));
    }
    // Each arg call fills the lowest marker left, so the order of the calls must follow the
    // numbering. The field values go in last, so a percent sign with digits inside them is not
    // mistaken for a marker.
    Exec(QStringLiteral("insert into stufbgkennisgeving (stufbgkennisgevingid, sleutelontvangend, datumoverlijden%1) "
                        "values (%2, %3, %4%5)")
             .arg(kolommen)
             .arg(id)
             .arg(Lit(bsn))
             .arg(overleden ? QStringLiteral("'2024-03-01'") : QStringLiteral("null"))
             .arg(waarden));
  }
  // Links one notification to one subject; calling it again with another subject reports the same
  // notification for both. The overleden flag here is separate from the date of death that
  // Kennisgeving stores, so a death needs both set.
  void Wijziging(int kennisgeving, int subject, bool overleden = false, bool adres = false) {
    Exec(QStringLiteral("insert into stufbgwijziging (subjectnr, stufbgkennisgevingnr, overleden, adreswijziging) "
                        "values (%1, %2, %3, %4)")
             .arg(subject)
             .arg(kennisgeving)
             .arg(overleden ? 1 : 0)
             .arg(adres ? 1 : 0));
  }

  // Declared before the dialog, so it is constructed earlier and destroyed later. Both exist
  // before SetUp runs, which is why tests insert their rows and set the dialog's fields before
  // calling FormShow.
  TCouplingRecorder FKoppeling;
  TfrmStUFbgMeldingWijziging FDialog;
  int FSubject = -1;
};

TEST_F(MeldingTest, APostcodeChangeIsShownWithThePersonAndTheOldAndNewValue) {
  // The town is the same before and after, so the expected lines leave it out and show just the
  // postcode, old value first.
  Kennisgeving(1, QStringLiteral("123456782"), {{"postcode", "1234AB", "4321BA"}, {"woonplaats", "Dorp", "Dorp"}});
  Wijziging(1, FSubject);
  FDialog.SubjectId = FSubject;
  FDialog.FormShow();
  EXPECT_EQ(FDialog.chkGelezen->text(), QStringLiteral("Ik heb gezien welke wijzigingen er zijn doorgevoerd."));
  EXPECT_EQ(FDialog.Regels(), (TRegels{{"Wijziging(en) betreffende:", ""},
                                       {"Naam", "J. de Vries"},
                                       {"BSNummer", "123456782"},
                                       {"Geboortedatum", ""},
                                       {"Wijziging(en):", ""},
                                       {"Postcode (oud)", "4321BA"},
                                       {"Postcode (nieuw)", "1234AB"},
                                       {"", ""}}));
  Screenshot(FDialog, QStringLiteral("admin_melding_wijziging"));
  FDialog.hide();
}

TEST_F(MeldingTest, CaseOnlyChangesAndThePostalAddressAreListedAndPersonsComeFromWhereTheyAre) {
  // This person exists in subpersoon and not in persoon, so the name can be found only if the
  // lookup covers both tables.
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, achternaam, bsnummer) values (51, %1, "
                      "'Piet', 'Jansen', '987654321')")
           .arg(FSubject));
  // The values differ in the capital alone, so a comparison that ignores case would drop this
  // line.
  Kennisgeving(1, QStringLiteral("987654321"), {{"achternaam", "Jansen", "jansen"}});
  Kennisgeving(2, QStringLiteral("11'1"), {{"voornaam", "Kees", "Klaas"}});
  Wijziging(1, FSubject, false, true);
  Wijziging(2, FSubject);
  FDialog.SubjectId = FSubject;
  FDialog.FormShow();
  const TRegels regels = FDialog.Regels();
  EXPECT_TRUE(regels.contains({"Naam", "Piet Jansen"}));
  EXPECT_TRUE(regels.contains({"Geslachtsnaam (oud)", "jansen"}));
  EXPECT_TRUE(regels.contains({"Postadres", "N.a.v. deze adreswijziging is ook het postadres van dit subject aangepast."}));
  // A BSN nobody has, with an apostrophe: empty person lines.
  const int tweede = regels.lastIndexOf({"Wijziging(en) betreffende:", ""});
  // lastIndexOf gives -1 without any heading and 0 when there is just the first block. Only a
  // higher index proves a second block, and the lines after it are read from there.
  ASSERT_GT(tweede, 0);
  EXPECT_EQ(regels.mid(tweede + 1, 3), (TRegels{{"Naam", ""}, {"BSNummer", ""}, {"Geboortedatum", ""}}));
}

TEST_F(MeldingTest, InSubjectModeOkNeedsTheTickAndThenAcknowledgesForTheUser) {
  Kennisgeving(1, QStringLiteral("123456782"), {{"postcode", "1234AB", "4321BA"}});
  Wijziging(1, FSubject);
  FDialog.SubjectId = FSubject;
  FDialog.GebruikerID = 5;
  FDialog.FormShow();
  FDialog.btnOKClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{"U heeft nog niet aangegeven dat u de wijzigingen heeft gelezen."});
  // A refused OK must leave no acknowledgement behind. The filter looks at calls containing
  // Akkoord, so other recorded calls do not affect the result.
  EXPECT_TRUE(FKoppeling.Calls.filter(QStringLiteral("Akkoord")).isEmpty());
  FDialog.chkGelezen->setChecked(true);
  FDialog.btnOKClick();
  EXPECT_EQ(FDialog.result(), int(mrOk));
  EXPECT_EQ(FKoppeling.Calls.filter(QStringLiteral("Akkoord")),
            QStringList{QStringLiteral("SetWijzigingenSubjectAkkoord(%1, 5)").arg(FSubject)});
}

// Three change rows cover two notifications, and the dialog must show two blocks and acknowledge
// twice, not three times.
TEST_F(MeldingTest, DeathsAreShownOnceWithTheirRelatedSubjectsAndTheTickDecidesTheAcknowledgement) {
  const int tweede = AddSubject(QStringLiteral("Het Hoekje"));
  Exec(QStringLiteral("update subject set straat = 'Plein 2' where subjectid = %1").arg(tweede));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, achternaam, bsnummer) values (51, %1, "
                      "'Piet', 'Jansen', '987654321')")
           .arg(tweede));
  Kennisgeving(1, QStringLiteral("123456782"), {}, true);
  Kennisgeving(2, QStringLiteral("987654321"), {}, true);
  // One death reported for two subjects.
  Wijziging(1, FSubject, true);
  Wijziging(1, tweede, true);
  Wijziging(2, tweede, true);
  // The unticked pass goes first and must acknowledge nothing; the same dialog is then shown again
  // for the ticked pass. Calls is cleared each time so that one pass cannot affect the other.
  for (const bool vinkje : {false, true}) {
    SCOPED_TRACE(vinkje);
    FKoppeling.Calls.clear();
    FDialog.ToonOverledenen = true;
    FDialog.GebruikerID = 0;
    FDialog.FormShow();
    EXPECT_EQ(FDialog.chkGelezen->text(), QStringLiteral("Toon dit bericht niet meer."));
    const TRegels regels = FDialog.Regels();
    if (!vinkje) {
      // Notification 1 is also linked to Het Hoekje, yet its block names just De Kroeg, the
      // subject that person 41 has a role in. Related subjects thus follow the person's own ties,
      // not the change rows.
      EXPECT_EQ(regels, (TRegels{{"Wijziging(en) betreffende:", ""},
                                 {"Naam", "J. de Vries"},
                                 {"BSNummer", "123456782"},
                                 {"Geboortedatum", ""},
                                 {"Deze betrokkene is overleden.", ""},
                                 {"Gerelateerde subjecten:", ""},
                                 {"naam", "De Kroeg"},
                                 {"straat", "Markt 1"},
                                 {"", ""},
                                 {"", ""},
                                 {"Wijziging(en) betreffende:", ""},
                                 {"Naam", "Piet Jansen"},
                                 {"BSNummer", "987654321"},
                                 {"Geboortedatum", ""},
                                 {"Deze betrokkene is overleden.", ""},
                                 {"Gerelateerde subjecten:", ""},
                                 {"naam", "Het Hoekje"},
                                 {"straat", "Plein 2"},
                                 {"", ""},
                                 {"", ""}}));
    }
    FDialog.chkGelezen->setChecked(vinkje);
    FDialog.btnOKClick();
    // Unlike in subject mode, OK closes the dialog here with or without the tick.
    EXPECT_EQ(FDialog.result(), int(mrOk));
    EXPECT_EQ(FKoppeling.Calls.filter(QStringLiteral("Akkoord")),
              vinkje ? (QStringList{"SetKennisgevingOverlijdenAkkoord(1, 0)", "SetKennisgevingOverlijdenAkkoord(2, 0)"})
                     : QStringList());
  }
}

}  // namespace
