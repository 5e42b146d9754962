// Writing an intake: the subject, its company or person record, the
// applicant and the roles, as one unit that stays whole or not at all.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "Elders.h"
#include "AanvraagFixture.h"
#include "uAanvraag.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// The three texts are filled in by one call to arg, so a percent sign in one of them is not taken
// for a place marker. Quotes inside the condition are up to the caller.
QString Kolom(const QString& tabel, const QString& expr, const QString& where) {
  return apptest::Text(QStringLiteral("select %1 from %2 where %3").arg(expr, tabel, where));
}

}  // namespace

// Reads back what one complete intake leaves in the subject, company, process, person, role and
// case tables.
TEST_F(AanvraagTest, OkWritesEveryColumnOfANewCompanyAndCommits) {
  const int subject = NieuwBedrijf();
  ASSERT_GT(subject, 0);
  EXPECT_EQ(FForm->result(), int(QDialog::Accepted));
  const QString s = QStringLiteral("subjectid = %1").arg(subject);
  const QString b = QStringLiteral("subjectnr = %1").arg(subject);
  // Several columns are joined with a bar to check them in one query. In SQL a single NULL makes
  // the whole joined text NULL, so such a row also proves that none of its columns is empty in
  // that sense. The district, which has to be NULL, therefore goes through coalesce.
  const struct {
    const char* tabel;
    const char* expr;
    const char* waarde;
  } cases[] = {
      {"subject", "naam", "Cafe 't Hoekje"},
      {"subject", "straat", "Kerkstraat 12 a"},
      {"subject", "plaats || '|' || telefoonnummer", "Dorp|0101234567"},
      {"subject", "contactpersoon", "de heer van Dijk"},
      {"subject", "eigenaar", "Jan Smit"},
      {"subject", "melding", "Afspraak op 21 03 2024 van 10:00 tot 12:00"},
      {"subject", "org_naam || '|' || org_contactpersoon", "Cafe 't Hoekje|de heer van Dijk"},
      {"subject", "gebiednr || '|' || deleted", "1|0"},
      {"subject", "coalesce(cast(stadsdeelnr as varchar(9)), 'null')", "null"},
      {"bedrijf", "naam || '|' || straatnaam || '|' || straatnummer || '|' || straatletter", "Cafe 't Hoekje|Kerkstraat|12|a"},
      {"bedrijf", "postcode || '|' || postcodecijfer || '|' || postcodeletter || '|' || plaats", "1234AB|1234|AB|Dorp"},
      {"bedrijf", "rechtsvormnr || '|' || ondernemingsvormnr || '|' || ondernemingstypenr", "1|1|4"},
      {"bedrijf", "aanvraagnaam", "de heer van Dijk"},
      {"bedrijf", "post_straatnummer || '|' || pref_adres || '|' || emailadres", "-1|0|jan@dijk.nl"},
      {"proces", "contactpersoon || '|' || aanvraagnaam || '|' || redenaanvraag",
       "heer van Dijk|heer van Dijk|vernieuwing"},
  };
  for (const auto& c : cases) {
    // The subject gets two processes, so the condition for "proces" also names the product;
    // without it the query would find two rows.
    const QString where = QLatin1String(c.tabel) == QLatin1String("subject") ? s
                          : QLatin1String(c.tabel) == QLatin1String("proces") ? b + QStringLiteral(" and produkttypenr = 1")
                                                                             : b;
    // Subject and company keep "de heer van Dijk", the process "heer van Dijk": the two forms of
    // the salutation go to different tables. An empty postal number is stored as -1, unlike an
    // unusable business number, which becomes NULL.
    EXPECT_EQ(Kolom(QLatin1String(c.tabel), QLatin1String(c.expr), where), QString::fromUtf8(c.waarde)) << c.expr;
  }
  // The applicant with roles 4, 0 and 1 for the product.
  const int persoon = Int(QStringLiteral("select persoonid from persoon where achternaam = 'Dijk'"));
  EXPECT_EQ(Text(QStringLiteral("select voornaam || '|' || tussenvoegsel || '|' || geslacht || '|' || telefoonnummer from "
                                "persoon where persoonid = %1")
                     .arg(persoon)),
            QStringLiteral("Jan|van|M|0101234567"));
  // The inner select sorts before list() joins the numbers, so the expected text has a fixed
  // order.
  EXPECT_EQ(Text(QStringLiteral("select list(rolnr, ',') from (select rolnr from rolpersoon where persoonnr = %1 and "
                                "subjectnr = %2 and produkttypenr = 1 order by rolnr)")
                     .arg(persoon)
                     .arg(subject)),
            QStringLiteral("0,1,4"));
  // The case of the restarted process; "Drank en Horeca" alone also gives
  // the subject its type-28 process.
  const int proces = Int(QStringLiteral("select procesid from proces where %1 and produkttypenr = 1").arg(b));
  // Looks at the code of the edge that led to the state, which tells which step of the workflow
  // was taken.
  EXPECT_EQ(Text(QStringLiteral("select e.code from state s join edge e on e.edgeid = s.edgenr where s.procesnr = %1").arg(proces)),
            QStringLiteral("iadr1_0-1a"));
  // The case is reached through the process, so this also proves that the process points to it.
  // The cast drops the time of day from the application date.
  EXPECT_EQ(Text(QStringLiteral("select z.zaakinitiatornr || '|' || z.gebruikernr || '|' || z.produkttypenr || '|' || "
                                "cast(z.aanvraagdd as date) from zaak z join proces p on p.zaaknr = z.zaakid where p.procesid = %1")
                     .arg(proces)),
            QStringLiteral("1|7|1|2024-03-21"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where %1 and produkttypenr = 28").arg(b)), 1);
  // Two: the process of the product and the type-28 process.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(subject)), 2);
  // No external case without the coupling.
  EXPECT_TRUE(FKoppeling->Calls.isEmpty());
}

TEST_F(AanvraagTest, AHouseNumberThatIsNoNumberIsStoredAsNull) {
  int straat = 0;
  for (const char* nummer : {"x", "-1", "0"}) {
    // The function passed in changes the filled form before OK, so a test names just the fields in
    // which it differs from the standard company.
    const int subject = NieuwBedrijf([&](TfrmAanvraag& f) {
      // Another street in every round. At the same address the second intake would be written into
      // the company of the first.
      f.txtStraatNaam->setText(QStringLiteral("Laan %1").arg(++straat));
      f.txtStraatNummer->setText(QLatin1String(nummer));
    });
    // The street line of the subject leaves the number out as well: "Laan 1 a", not "Laan x a" or
    // "Laan NULL a".
    EXPECT_EQ(Text(QStringLiteral("select coalesce(cast(b.straatnummer as varchar(9)), 'null') || '|' || s.straat from "
                                  "bedrijf b join subject s on s.subjectid = b.subjectnr where b.subjectnr = %1")
                       .arg(subject)),
              QStringLiteral("null|Laan %1 a").arg(straat))
        << nummer;
  }
  // An event needs no number at all.
  Open(-1, false, [&](TfrmAanvraag& f) {
    // The form is filled as a company first and switched afterwards. The product is ticked after
    // the switch, because the switch unticks the company boxes.
    VulBedrijf(f);
    f.rbEvenement->click();
    f.txtStraatNummer->clear();
    f.txtPostbus->setText(QStringLiteral("12"));
    f.chkEvenementen->setChecked(true);
    // Calls the handler itself, so whether the button is enabled plays no part here.
    f.cmdOKClick();
  });
  EXPECT_EQ(Text(QStringLiteral("select coalesce(cast(straatnummer as varchar(9)), 'null') || '|' || postbusnummer from "
                                "bedrijf where subjectnr = %1")
                     .arg(FForm->SubjectId)),
            QStringLiteral("null|12"));
  // An event alone gets no type-28 process.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 28").arg(FForm->SubjectId)),
            0);
}

TEST_F(AanvraagTest, ASecondIntakeAtTheAddressWritesIntoThatCompanyAndAddsRolesZeroAndOneOnly) {
  const int subject = NieuwBedrijf();
  // The subject is marked as deleted, to see that a new intake brings it back.
  Exec(QStringLiteral("update subject set deleted = 1 where subjectid = %1").arg(subject));
  const int tweede = NieuwBedrijf([](TfrmAanvraag& f) {
    // The capitals and the dash before the letter must not hide the match with "Kerkstraat" and
    // "a". The other town must not either: it is no part of the look-up, and it is not written to
    // the company.
    f.txtStraatNaam->setText(QStringLiteral("KERKSTRAAT"));
    f.txtStraatLetter->setText(QStringLiteral("-a"));
    f.txtPlaats->setText(QStringLiteral("Elders"));
  });
  EXPECT_EQ(tweede, subject);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijf")), 1);
  EXPECT_EQ(Int(QStringLiteral("select deleted from subject where subjectid = %1").arg(subject)), 0);
  // The business address of an existing company is not rewritten.
  EXPECT_EQ(Text(QStringLiteral("select straatnaam || '|' || plaats from bedrijf")), QStringLiteral("Kerkstraat|Dorp"));
  // The first intake gave roles 0, 1 and 4, the second adds 0 and 1. The one person row shows that
  // the applicant is found again and not entered twice.
  EXPECT_EQ(Text(QStringLiteral("select list(rolnr, ',') from (select rolnr from rolpersoon where subjectnr = %1 and "
                                "produkttypenr = 1 order by rolnr)")
                     .arg(subject)),
            QStringLiteral("0,0,1,1,4"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 1);
}

TEST_F(AanvraagTest, AFoundCompanyIsEmptiedOnlyWhenAskedAndNotInApplication) {
  // Just the first row empties the company. Each of the others sets one of the three flags, and
  // one is enough to keep the data.
  const struct {
    const char* naam;
    bool keepInfo;
    bool alleenAanwezigheid;
    bool inAanvraag;
    bool leeg;
  } cases[] = {
      {"weggooien", false, false, false, true},
      {"behouden", true, false, false, false},
      {"aanwezigheid", false, true, false, false},
      {"in aanvraag", false, false, true, false},
  };
  int nummer = 0;
  for (const auto& c : cases) {
    int bedrijf = -1;
    // The counter serves as house number and as key for the rows below, so every case has a
    // company of its own and cannot find that of an earlier one.
    const int subject = BestaandBedrijf(QLatin1String(c.naam), QStringLiteral("Plein"), ++nummer, QString(), bedrijf);
    Exec(QStringLiteral("update subject set isinaanvraag = %1 where subjectid = %2").arg(c.inAanvraag ? 1 : 0).arg(subject));
    Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr) values (%1, %2)").arg(nummer).arg(bedrijf));
    Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr) values (%1, %2)").arg(nummer).arg(bedrijf));
    // Opening hours hang on the terrace and not on the company, so they have to be removed along
    // with it.
    Exec(QStringLiteral("insert into terrasoptijden (terrasoptijdenid, terrasnr, dag) values (%1, %1, 1)").arg(nummer));
    // Starts with isok filled in. OK has to clear it, whether or not the rest of the data is kept.
    Exec(QStringLiteral("insert into beschdn (beschdnid, subjectnr, isok) values (%1, %2, current_timestamp)").arg(nummer).arg(subject));
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam) values (%1, 'Oud')").arg(100 + nummer));
    // An old role for a person who has nothing to do with the new intake, so its row is not
    // confused with the roles written by OK.
    FData->AddRolPersoon(3, 100 + nummer, 1, subject, 0);
    Open(-1, false, [&](TfrmAanvraag& f) {
      VulBedrijf(f);
      f.txtStraatNaam->setText(QStringLiteral("Plein"));
      f.txtStraatNummer->setText(QString::number(nummer));
      f.txtStraatLetter->clear();
      f.chkKeepInfo->setChecked(c.keepInfo);
      f.AlleenAanwezigheid = c.alleenAanwezigheid;
      f.cmdOKClick();
      // Put back so that the flag cannot carry over into the next case.
      f.AlleenAanwezigheid = false;
    });
    EXPECT_EQ(FForm->SubjectId, subject) << c.naam;
    const int blijft = c.leeg ? 0 : 1;
    EXPECT_EQ(Count(QStringLiteral("select count(*) from lokaliteit where bedrijfnr = %1").arg(bedrijf)), blijft) << c.naam;
    EXPECT_EQ(Count(QStringLiteral("select count(*) from terras where bedrijfnr = %1").arg(bedrijf)), blijft) << c.naam;
    EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden where terrasnr = %1").arg(nummer)), blijft) << c.naam;
    EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(100 + nummer)), blijft)
        << c.naam;
    // This follows isinaanvraag alone: the cases "behouden" and "aanwezigheid" keep their data but
    // still lose the value of isok.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from beschdn where subjectnr = %1 and isok is null").arg(subject)),
              c.inAanvraag ? 0 : 1)
        << c.naam;
  }
}

// Emptying a found company reads the department's role 9 when OK is
// pressed, not when the form opened, and a view-only user records no
// application: taken on another workstation (or the user moved to a
// department without the role) meanwhile, nothing is written and the form
// stays; given back, the next OK empties the company.
TEST_F(AanvraagTest, EmptyingACompanyReadsRoleNineWhenOkIsPressed) {
  // A second department that does not hold role nine, for the case in which the user is moved. It
  // is committed because the changes below are made from elsewhere, where uncommitted rows cannot
  // be seen.
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (%1, 2)").arg(kAfdeling + 1));
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const QString rol = QStringLiteral("delete from wfroleinstantie where wfrolenr = 9");
  const QString terug = QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (9, %1)").arg(kAfdeling);
  const QString afdeling = QStringLiteral("update gebruiker set instantienr = %1 where gebruikerid = %2");
  const QString type = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = %2");
  const QString verkeerdeRol =
      QStringLiteral("U bent niet bevoegd deze actie uit te voeren (afdeling heeft verkeerde rol).");
  // Neem takes the permission away, Geef restores it, and Weigering is the message expected in
  // between. Losing the role and changing department give the same text; a view-only user gets
  // another one.
  const struct {
    const char* Wat;
    QString Neem, Geef;
    QString Weigering;
  } cases[] = {
      {"the role", rol, terug, verkeerdeRol},
      {"the department", afdeling.arg(kAfdeling + 1).arg(kUser), afdeling.arg(kAfdeling).arg(kUser), verkeerdeRol},
      {"made view-only", type.arg(2).arg(kUser), type.arg(0).arg(kUser),
       QStringLiteral("U bent niet bevoegd deze actie uit te voeren (alleen inkijken).")},
  };
  int nummer = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wat);
    int bedrijf = -1;
    const int subject = BestaandBedrijf(QStringLiteral("Zaal"), QStringLiteral("Plein"), ++nummer, QString(), bedrijf);
    Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr) values (%1, %2)").arg(nummer).arg(bedrijf));
    // Committed before the form opens, so that a rollback after the refusal cannot take the
    // prepared company with it and make the counts below meaningless.
    ZavDatabase->CommitRetaining();
    const QString lokaliteit = QStringLiteral("select count(*) from lokaliteit where bedrijfnr = %1").arg(bedrijf);
    const QString processen = QStringLiteral("select count(*) from proces where subjectnr = %1").arg(subject);
    Open(-1, false, [&](TfrmAanvraag& f) {
      // The permission is still there when the form opens. Without this check the refusal could
      // rest on what was read at that moment. A failed ASSERT leaves just this lambda; the lines
      // after Open still run.
      ASSERT_TRUE(f.chkKeepInfo->isEnabled());
      VulBedrijf(f);
      f.txtStraatNaam->setText(QStringLiteral("Plein"));
      f.txtStraatNummer->setText(QString::number(nummer));
      f.txtStraatLetter->clear();
      f.chkKeepInfo->setChecked(false);
      // Taken away after the form is filled in and just before OK, which is the moment the test is
      // about.
      elders(c.Neem);
      FNotes->Clear();
      f.cmdOKClick();
      // The list is compared as a whole, so a second message would fail too. The untouched room
      // and the missing process show that the refusal comes before anything is kept.
      EXPECT_EQ(FNotes->Texts(), QStringList{c.Weigering});
      EXPECT_EQ(Count(lokaliteit), 1);
      EXPECT_EQ(Count(processen), 0);
      EXPECT_TRUE(f.cmdOK->isEnabled());

      elders(c.Geef);
      FNotes->Clear();
      // The same form with the same input; nothing is filled in again after the refusal.
      f.cmdOKClick();
      EXPECT_TRUE(FNotes->Messages.isEmpty()) << FNotes->Texts().join(u'|').toStdString();
    });
    // Checked after the form is done: the room is gone and the intake has its process.
    EXPECT_EQ(Count(lokaliteit), 0);
    EXPECT_GT(Count(processen), 0);
  }
}

// Two intakes with exactly the same input. For a company the second would land in the first
// subject; an event at the same address may be a different one.
TEST_F(AanvraagTest, AnEventIsAlwaysANewSubject) {
  int ids[2];
  for (int& id : ids) {
    Open(-1, false, [&](TfrmAanvraag& f) {
      VulBedrijf(f);
      f.rbEvenement->click();
      // The postal address is given in full here, since no PO box is filled in and an event needs
      // one of the two.
      f.txtPostStraatNaam->setText(QStringLiteral("Markt"));
      f.txtPostStraatNummer->setText(QStringLiteral("1"));
      f.chkEvenementen->setChecked(true);
      // A reason is chosen although the list is hidden for an event. The process has to stay
      // without one, so the writing may not simply copy the list.
      f.cbxRedenAanvraag->setCurrentIndex(1);
      f.cmdOKClick();
    });
    // After OK, SubjectId holds the subject that was written.
    id = FForm->SubjectId;
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijf where straatnaam = 'Kerkstraat'")), 2);
  // The event's process has no reason; its roles are written.
  EXPECT_EQ(Text(QStringLiteral("select coalesce(redenaanvraag, '') || '|' || post_straatnummer from proces p join bedrijf "
                                "b on b.subjectnr = p.subjectnr where p.subjectnr = %1")
                     .arg(ids[0])),
            QStringLiteral("|1"));
  // Three roles for the event's product, as many as a first intake gives a company.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where subjectnr = %1 and produkttypenr = 22").arg(ids[1])), 3);
}

TEST_F(AanvraagTest, ABlankSurnameWritesNoApplicant) {
  const int subject = NieuwBedrijf([](TfrmAanvraag& f) {
    // Two spaces, so the name has to be trimmed before it is tested for being empty.
    f.cbxAanvraagAchternaam->setEditText(QStringLiteral("  "));
    f.cbxAanvraagTussenvoegsel->setEditText(QString());
    // Index 1 stands for a woman. The contact person then consists of the salutation alone,
    // "mevrouw", with no space left behind it.
    f.cbxGeslacht->setCurrentIndex(1);
  });
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where subjectnr = %1").arg(subject)), 0);
  EXPECT_EQ(Text(QStringLiteral("select contactpersoon from subject where subjectid = %1").arg(subject)),
            QStringLiteral("mevrouw"));
}

// The names with an apostrophe go to three tables, each with its own statement. A text that is not
// doubled would break the statement, and one that is doubled twice would be stored with two
// apostrophes, so the values are compared exactly.
TEST_F(AanvraagTest, ApostrophesSurviveEveryStatement) {
  const int subject = NieuwBedrijf([](TfrmAanvraag& f) {
    f.cbxAanvraagAchternaam->setEditText(QStringLiteral("D'Hondt"));
    f.cbxAanvraagVoornaam->setEditText(QStringLiteral("Jan"));
    f.txtPlaats->setText(QStringLiteral("'s-Hertogenbosch"));
    f.txtStraatLetter->setText(QStringLiteral("'a"));
  });
  EXPECT_EQ(Text(QStringLiteral("select contactpersoon || '|' || plaats from subject where subjectid = %1").arg(subject)),
            QStringLiteral("de heer van D'Hondt|'s-Hertogenbosch"));
  EXPECT_EQ(Text(QStringLiteral("select achternaam from persoon")), QStringLiteral("D'Hondt"));
  EXPECT_EQ(Text(QStringLiteral("select straatletter from bedrijf")), QStringLiteral("'a"));
}

TEST_F(AanvraagTest, SlijterijGetsEnterpriseFormTwoAndTheDistrictsDepartmentIsLinked) {
  // The kinds of business have to be in the table before the form opens, because the list is
  // searched for this one below.
  Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (5, 'Slijterij')"));
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (11, 1, 'Noord')"));
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (12, 1, 'Zuid')"));
  const int subject = NieuwBedrijf([](TfrmAanvraag& f) {
    f.cbxSubjectSoort->setCurrentIndex(f.cbxSubjectSoort->findText(QStringLiteral("Slijterij")));
    // The district is compared with the region without regard to case: "noord" finds department
    // 11, "Noord". Department 12 is there to show that the right one is chosen.
    f.Wijk = QStringLiteral("noord");
  });
  EXPECT_EQ(Text(QStringLiteral("select ondernemingsvormnr from bedrijf")), QStringLiteral("2"));
  // The subject keeps the number of the kind as well as its text, and both have to match.
  EXPECT_EQ(Text(QStringLiteral("select subjectsoortnr || '|' || subjectsoort from subject where subjectid = %1").arg(subject)),
            QStringLiteral("5|Slijterij"));
  EXPECT_EQ(Text(QStringLiteral("select instantienr || '|' || typeinst from bedrijf_inst")), QStringLiteral("11|1"));
  // Again, from another district: the link is updated, not doubled.
  Open(subject, false, [&](TfrmAanvraag& f) {
    f.Wijk = QStringLiteral("ZUID");
    f.cmdOKClick();
  });
  // A second link would show up here as two numbers with a comma between them.
  EXPECT_EQ(Text(QStringLiteral("select list(instantienr) from bedrijf_inst")), QStringLiteral("12"));
  EXPECT_EQ(Text(QStringLiteral("select ondernemingsvormnr from bedrijf")), QStringLiteral("2"));
}

// The look-up by address could pick the neighbour at the same address; the
// loaded (and locked) subject's own company wins.
TEST_F(AanvraagTest, TheLoadedCompanyWinsOverItsNeighbourAtTheSameAddress) {
  // The neighbour is created first, so a look-up that takes the first company at "Markt 1" would
  // probably find that one.
  int buurBedrijf = -1, eigenBedrijf = -1;
  const int buur = BestaandBedrijf(QStringLiteral("Buurman"), QStringLiteral("Markt"), 1, QString(), buurBedrijf);
  const int eigen = BestaandBedrijf(QStringLiteral("Eigen zaak"), QStringLiteral("Markt"), 1, QString(), eigenBedrijf);
  Open(eigen, false, [&](TfrmAanvraag& f) {
    f.chkDH->setChecked(true);
    f.cbxAanvraagAchternaam->setEditText(QStringLiteral("Dijk"));
    // The telephone number is the mark by which the company that was written can be told from the
    // other.
    f.txtTelefoon->setText(QStringLiteral("0555"));
    f.cmdOKClick();
  });
  EXPECT_EQ(FForm->SubjectId, eigen);
  EXPECT_EQ(Text(QStringLiteral("select telefoonnummer from bedrijf where bedrijfid = %1").arg(eigenBedrijf)),
            QStringLiteral("0555"));
  // The process has to go to the loaded subject as well: none for the neighbour, one for its own.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1").arg(buur)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 1").arg(eigen)), 1);
}

// Loading joins first name, prefix and surname; writing that back into the
// surname made the name grow at every intake.
TEST_F(AanvraagTest, APersonSubjectKeepsItsOwnNameUnlessTheNameWasChanged) {
  const int subject = AddSubject(QStringLiteral("Jan van Dijk"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, tussenvoegsel, achternaam, straatnaam, "
                      "straatnummer) values (8, %1, 'Jan', 'van', 'Dijk', 'Dorpsweg', 4)")
           .arg(subject));
  // Done twice, because the second round loads what the first one wrote. A surname that takes in
  // the joined name would become "Jan van Dijk" and then grow again.
  for (int keer = 0; keer < 2; ++keer)
    Open(subject, false, [&](TfrmAanvraag& f) {
      ASSERT_TRUE(f.rbPersoon->isChecked());
      f.chkEvenementen->setChecked(true);
      // This is the surname of the applicant, not the name of the subject, which is left as it was
      // loaded.
      f.cbxAanvraagAchternaam->setEditText(QStringLiteral("Dijk"));
      f.cmdOKClick();
    });
  EXPECT_EQ(FForm->SubjectId, subject);
  EXPECT_EQ(Text(QStringLiteral("select voornaam || '|' || tussenvoegsel || '|' || achternaam from subpersoon")),
            QStringLiteral("Jan|van|Dijk"));
  // The joined name stays in subject, while the parts stay apart in subpersoon.
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || subjecttype || '|' || subjecttypenr || '|' || subjectsoort from "
                                "subject where subjectid = %1")
                     .arg(subject)),
            QStringLiteral("Jan van Dijk|Persoon|5|persoon"));
  Open(subject, false, [&](TfrmAanvraag& f) {
    // Now the name differs from the loaded one, so it is written, and the whole text goes into the
    // surname.
    f.txtHandelsNaam->setText(QStringLiteral("Jansen"));
    f.chkEvenementen->setChecked(true);
    f.cmdOKClick();
  });
  EXPECT_EQ(Text(QStringLiteral("select achternaam from subpersoon")), QStringLiteral("Jansen"));
}

// The counter used to commit step by step and close after an error: a later
// commit then kept restarted processes without the subject's data.
TEST_F(AanvraagTest, AFailedOkKeepsNothingAndLeavesTheFormOpenWithItsInput) {
  int bedrijf = -1;
  const int subject = BestaandBedrijf(QStringLiteral("Cafe De Kroon"), QStringLiteral("Markt"), 3, QString(), bedrijf);
  // The other connection can lock the company only if it can see it, so the row has to be
  // committed first.
  ZavDatabase->CommitRetaining();
  auto ander = FDb->Connect(QStringLiteral("ander"));
  // Changes nothing in the data, but as long as this transaction is open it holds the row, and the
  // form's own update of the company runs into it.
  ander->ExecuteSQLStatement(QStringLiteral("update bedrijf set naam = naam where bedrijfid = %1").arg(bedrijf));
  // Shown, because the test has to see whether the form stays open.
  const int resultaat = Open(subject, true, [&](TfrmAanvraag& f) {
    f.chkDH->setChecked(true);
    // Two products, so more than one process is started and has to be undone together.
    f.chkExploitatie->setChecked(true);
    f.cbxAanvraagAchternaam->setEditText(QStringLiteral("Dijk"));
    // Goes through the button, so the click also proves that the input is complete.
    f.cmdOK->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.cmdOK->isEnabled());
    EXPECT_EQ(f.SubjectId, subject);
    ASSERT_FALSE(FNotes->Messages.isEmpty());
    EXPECT_EQ(FNotes->Messages.last().Type, mtError);
    // These tables belong to the steps around the company record. Finding none of their rows shows
    // that the unit as a whole was undone and not just the statement that failed.
    for (const char* tabel : {"proces", "zaak", "rolpersoon"})
      EXPECT_EQ(Count(QStringLiteral("select count(*) from %1 where subjectnr = %2").arg(QLatin1String(tabel)).arg(subject)), 0)
          << tabel;
    EXPECT_EQ(Count(QStringLiteral("select count(*) from signal")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 0);
    // No rollback can take back a letter, so none may have been asked for before the data is
    // certain.
    EXPECT_TRUE(FBrief.Calls.isEmpty());
    // Once the row is free again the same input goes through.
    ander->RollbackRetaining();
    f.cmdOK->click();
    EXPECT_FALSE(f.isVisible());
  });
  ander->DisConnect();
  EXPECT_EQ(resultaat, int(QDialog::Accepted));
  // One process for each of the two ticked products. The first attempt left none behind, or there
  // would be more than two.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr in (1, 3)").arg(subject)),
            2);
  // The person, too, was entered once and not once per attempt.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 1);
}
