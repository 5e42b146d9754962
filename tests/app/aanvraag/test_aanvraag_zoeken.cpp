// The applicant chosen through the person search: the form takes over the
// person's names and contact data, and OK gives that person the roles.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "AanvraagFixture.h"
#include "uAanvraag.h"
#include "uShellServices.h"

TEST_F(AanvraagTest, ThePersonSearchFillsTheApplicantWhoThenTakesTheRoles) {
  // The only person in the table; 'V' must come out as Vrouw in the form and as mevrouw in the
  // contact name.
  Exec(QStringLiteral("insert into persoon (persoonid, voornaam, tussenvoegsel, achternaam, geslacht, telefoonnummer, "
                      "emailadres) values (41, 'Piet', 'de', 'Vries', 'V', '0611', 'p@v.nl')"));
  QString gezocht;
  // Stands in for the search dialog: notes the surname it is handed and returns the choice through
  // id, with mrOk as the result.
  ShellServices().ZoekPersoon = [&gezocht](const QString& achternaam, int& id) {
    gezocht = achternaam;
    id = 41;
    return int(mrOk);
  };
  const int subject = NieuwBedrijf([](TfrmAanvraag& f) {
    f.cbxAanvraagAchternaam->setEditText(QStringLiteral("Vri"));
    f.cmdLeidinggevendeClick();
    EXPECT_EQ(f.cbxAanvraagAchternaam->currentText(), QStringLiteral("Vries"));
    EXPECT_EQ(f.cbxAanvraagTussenvoegsel->currentText(), QStringLiteral("de"));
    EXPECT_EQ(f.cbxAanvraagVoornaam->currentText(), QStringLiteral("Piet"));
    EXPECT_EQ(f.cbxGeslacht->currentText(), QStringLiteral("Vrouw"));
    EXPECT_EQ(f.txtTelefoon->text(), QStringLiteral("0611"));
    EXPECT_EQ(f.txtEmail->text(), QStringLiteral("p@v.nl"));
  });
  // The services outlive the test and the lambda refers to the local gezocht, so it is dropped
  // before that goes out of scope.
  ShellServices().ZoekPersoon = nullptr;
  EXPECT_EQ(gezocht, QStringLiteral("Vri"));
  // Still one: OK reused person 41 instead of inserting a second Piet de Vries.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = 41 and subjectnr = %1").arg(subject)), 3);
  EXPECT_EQ(Text(QStringLiteral("select contactpersoon from subject where subjectid = %1").arg(subject)),
            QStringLiteral("mevrouw de Vries"));
}

TEST_F(AanvraagTest, TypingASurnameAfterTheSearchForgetsTheChosenPerson) {
  Exec(QStringLiteral("insert into persoon (persoonid, voornaam, achternaam) values (41, 'Piet', 'Vries')"));
  ShellServices().ZoekPersoon = [](const QString&, int& id) {
    id = 41;
    return int(mrOk);
  };
  const int subject = NieuwBedrijf([](TfrmAanvraag& f) {
    f.cmdLeidinggevendeClick();
    // Only the surname changes; the first name Piet filled in by the search stays, so the
    // applicant becomes a different person, Piet Bakker.
    f.cbxAanvraagAchternaam->setEditText(QStringLiteral("Bakker"));
  });
  ShellServices().ZoekPersoon = nullptr;
  // No filter on the company: person 41 may hold no role anywhere.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = 41")), 0);
  EXPECT_EQ(Text(QStringLiteral("select p.voornaam || ' ' || p.achternaam from persoon p join rolpersoon r on r.persoonnr = "
                                "p.persoonid where r.subjectnr = %1 and r.rolnr = 0")
                     .arg(subject)),
            QStringLiteral("Piet Bakker"));
}
