// The fees of a message's cost calculation and the persons it names, with
// their roles on the subject.
#include <gtest/gtest.h>

#include "DbWorkMonitor.h"
#include "FoLezersTest.h"
#include "RaisedMessage.h"
#include "uPersonDocument.h"
#include "uZavDatabase.h"

using couplingtest::RaisedMessage;

namespace {

// Elementen goes in as raw XML, so a caller must pass well-formed elements with the fo: prefix.
// Both texts go into one arg call, which fills the markers in a single pass: a %1 inside Elementen
// would stay as it is. Soort fills both the opening and the closing tag.
QString Msg(const QString& Soort, const QString& Elementen) {
  return QStringLiteral("<fo:%1 xmlns:fo=\"urn:ostvoorn:frontoffice:1\">%2</fo:%1>").arg(Soort, Elementen);
}

// Bedrag is passed as text in whole units, the way the message carries it; the conversion to cents
// is left to the code under test.
QString Kosten(const QString& Post, const QString& Bedrag) {
  return QStringLiteral("<fo:kostCalculatie><fo:kostRegel><fo:kostenPost>%1</fo:kostenPost><fo:bedrag>%2</fo:bedrag>"
                        "</fo:kostRegel></fo:kostCalculatie>")
      .arg(Post, Bedrag);
}

// Builds the register's answer for one person as XML. A test hands it to Betrokkene, so that a
// person who is not yet in the table persoon can be created from it.
QString Register(const QString& Bsn, const QString& Achternaam) {
  TPersonDocument doc;
  doc.Add(QStringLiteral("sofinummer"), Bsn);
  doc.Add(QStringLiteral("geslachtsnaam"), Achternaam);
  doc.Add(QStringLiteral("geslacht"), QStringLiteral("V"));
  return doc.Xml();
}

}  // namespace

// SaveLeges runs twice on the same message and each run adds its own row: the first unpaid, the
// second paid after Betaald(true). The amount 350 must be stored as 35000.
TEST_F(FoLezersTest, FeesAreWrittenInCentsForTheRunningCaseAndPaidOnlyWhenPaid) {
  const int proces = AddLopendProces(26);
  // The case number is read back from the process, because the fee row must carry the case that
  // belongs to that process.
  const int zaak = Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(proces));
  FFo->Bericht(Msg(QStringLiteral("horecaAanvraagRequest"), Kosten(QStringLiteral("SPEL_HAL"), QStringLiteral("350"))));
  FFo->SaveLeges();
  FFo->Betaald(true);
  FFo->SaveLeges();
  // The inner select sorts by legesid, so the unpaid row comes before the paid one. The unpaid row
  // has no payment date, and in SQL a null would make the whole concatenated text null, hence the
  // coalesce to '-'.
  EXPECT_EQ(Text(QStringLiteral("select list(produkttypenr || ':' || betaald || ':' || subjectnr || ':' || zaaknr || ':' || "
                                "waarde || ':' || cast(periodestart as date) || ':' || coalesce(cast(betalingdd as date), "
                                "'-'), '|') from (select * from leges order by legesid)")),
            QStringLiteral("26:0:%1:%2:35000:2024-03-14:-|26:1:%1:%2:35000:2024-03-14:2024-03-14").arg(FSubject).arg(zaak));
}

// Walks through the three stages at which a fee can fail: a cost item without a known product, a
// product without a process, and a product whose process has no running case.
TEST_F(FoLezersTest, AFeeWithoutProcessOrRunningCaseFails) {
  // This process takes AANWEZIGHEID_1 past the check on the process, so that it stops at the next
  // check, the one on a running case. DRANK_1 has no process and stops earlier.
  AddProces(FSubject, 5);
  // One cost item with the exact error expected for it. For ONBEKEND_1 no product name is found,
  // which leaves the gap before the comma in the message.
  struct TGeval {
    const char* Post;
    QString Fout;
  };
  const TGeval gevallen[] = {
      {"ONBEKEND_1", QStringLiteral("VerwerkElementBetaalgegevens voor product , maar nog geen procesid.")},
      {"DRANK_1", QStringLiteral("VerwerkElementBetaalgegevens voor product Drank en Horeca, maar nog geen procesid.")},
      {"AANWEZIGHEID_1",
       QStringLiteral("VerwerkElementBetaalgegevens voor product Aanwezigheidsvergunning, maar nog geen lopende zaak.")},
  };
  for (const TGeval& g : gevallen) {
    // The same FFo gets each message in turn, so the error must name the product of the newest
    // message and not one left over from the round before.
    FFo->Bericht(Msg(QStringLiteral("horecaAanvraagRequest"), Kosten(QString::fromUtf8(g.Post), QStringLiteral("1"))));
    EXPECT_EQ(RaisedMessage([&] { FFo->SaveLeges(); }), g.Fout) << g.Post;
  }
  // A failed fee must leave nothing behind, also not a row written before the error was raised.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from leges")), 0);
}

// Covers four ways to name a person: by a known number, by name, by a number that only the
// register knows, and as a removal of somebody unknown. Each person who stays gets one role row
// for each of the two requested products.
TEST_F(FoLezersTest, EmployeesGetTheirRolesAndEveryOtherPersonLeavesTheSubject) {
  FFo->Kind(true, false, false);
  FFo->VraagAan(cpDrankHoreca);
  FFo->VraagAan(cpExploitatie);
  const int bekend = AddPersoon(QStringLiteral("D'Hondt"), QStringLiteral("111222333"));
  // Has no number, so the message below can only reach this person through the surname and first
  // name.
  const int opNaam = AddPersoon(QStringLiteral("Jansen"), QString(), QStringLiteral("Piet"));
  const int ander = AddPersoon(QStringLiteral("Vorige"), QStringLiteral("999888777"));
  // An event's organisation is stored with an empty BSN.
  const int organisatie = AddPersoon(QStringLiteral("Stichting Feest"), QStringLiteral(""));
  // Both start with a role on the subject. The message names bekend, whose old role is replaced,
  // but not ander, whose role must disappear.
  for (const int p : {bekend, ander}) modDataParent->AddRolPersoon(5, p, 1, FSubject, Now());
  // Nobody in persoon has this number yet. The message gives no name for it either, so the surname
  // can only come from this document.
  FFo->Betrokkene(QStringLiteral("444555666"), Register(QStringLiteral("444555666"), QStringLiteral("'s-Jacobs")));
  // The apostrophes in the e-mail address and the birthplace must survive the trip through SQL.
  // The last person is to be removed but matches nobody, which must pass without an error or a new
  // row.
  FFo->Bericht(Msg(
      QStringLiteral("horecaAanvraagRequest"),
      QStringLiteral("<fo:medewerker><fo:soort>EXPLOITANT</fo:soort><fo:bsn>111222333</fo:bsn><fo:email>nieuw@d'hondt.nl"
                     "</fo:email><fo:telefoonNummer>0612345678901234</fo:telefoonNummer></fo:medewerker>"
                     "<fo:medewerker><fo:soort>MEDEWERKER</fo:soort><fo:achternaam>Jansen</fo:achternaam>"
                     "<fo:voornaam>Piet</fo:voornaam><fo:geboortedatum>1970-01-02</fo:geboortedatum>"
                     "<fo:geboorteplaats>'s-Gravenhage</fo:geboorteplaats></fo:medewerker>"
                     "<fo:medewerker><fo:soort>STAGIAIR</fo:soort><fo:bsn>444555666</fo:bsn></fo:medewerker>"
                     "<fo:medewerker><fo:toevoegenverwijderen>VERWIJDEREN</fo:toevoegenverwijderen>"
                     "<fo:achternaam>Niemand</fo:achternaam></fo:medewerker>")));
  FFo->VerwerkElementenMedewerker();
  // Can only be looked up now, since the call above creates the person.
  const int nieuw = Int(QStringLiteral("select persoonid from persoon where sofinummer = '444555666'"));
  // EXPLOITANT gives role 4 and MEDEWERKER role 5. STAGIAIR is a kind without a role of its own
  // and gets -1, so the person is still linked to the subject. The expected order relies on keys
  // that rise in the order in which the persons were added.
  EXPECT_EQ(Text(QStringLiteral("select list(persoonnr || ':' || rolnr || ':' || produkttypenr, ' ') from (select * from "
                                "rolpersoon where subjectnr = %1 order by persoonnr, produkttypenr)")
                     .arg(FSubject)),
            QStringLiteral("%1:4:1 %1:4:3 %2:5:1 %2:5:3 %3:-1:1 %3:-1:3").arg(bekend).arg(opNaam).arg(nieuw));
  // The telephone number in the message has 16 digits and is cut to the first 15.
  EXPECT_EQ(Text(QStringLiteral("select emailadres || '|' || telefoonnummer from persoon where persoonid = %1").arg(bekend)),
            QStringLiteral("nieuw@d'hondt.nl|061234567890123"));
  EXPECT_EQ(Text(QStringLiteral("select achternaam from persoon where persoonid = %1").arg(nieuw)), QStringLiteral("'s-Jacobs"));
  // The person without BSN is never taken for the one named without BSN.
  EXPECT_EQ(Text(QStringLiteral("select emailadres from persoon where persoonid = %1").arg(organisatie)),
            QStringLiteral("oud@x.nl"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(ander)), 0);
}

TEST_F(FoLezersTest, APersonNamedWithoutBsnIsNotTheOrganisationStoredWithoutOne) {
  FFo->Kind(true, false, false);
  FFo->VraagAan(cpDrankHoreca);
  // If an absent number in the message were compared with the stored one, this row would match and
  // receive the e-mail address and the role meant for somebody else.
  const int organisatie = AddPersoon(QStringLiteral("Stichting Feest"), QStringLiteral(""));
  FFo->Bericht(Msg(QStringLiteral("horecaAanvraagRequest"),
                       QStringLiteral("<fo:medewerker><fo:soort>MEDEWERKER</fo:soort><fo:achternaam>Onbekend</fo:achternaam>"
                                      "<fo:email>x@y.nl</fo:email></fo:medewerker>")));
  // Not found by name either: the register has nobody without a number.
  EXPECT_EQ(RaisedMessage([&] { FFo->VerwerkElementenMedewerker(); }),
            QStringLiteral("Persoon met bsn  zit niet in FBetrokkenen."));
  EXPECT_EQ(Text(QStringLiteral("select emailadres from persoon where persoonid = %1").arg(organisatie)),
            QStringLiteral("oud@x.nl"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(organisatie)), 0);
}

TEST_F(FoLezersTest, RemovalsAndDuplicatesAndARequestWithoutEmployees) {
  FFo->Kind(true, false, false);
  FFo->VraagAan(cpDrankHoreca);
  const int weg = AddPersoon(QStringLiteral("Weg"), QStringLiteral("123123123"));
  const int blijft = AddPersoon(QStringLiteral("Blijft"), QStringLiteral("321321321"));
  for (const int p : {weg, blijft}) modDataParent->AddRolPersoon(5, p, 1, FSubject, Now());
  // A message without any employee element says nothing about employees, so both roles stay.
  // Treating it as an empty list would clear the subject.
  FFo->Bericht(Msg(QStringLiteral("horecaAanvraagRequest"), QStringLiteral("<fo:zaak/>")));
  FFo->VerwerkElementenMedewerker();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where subjectnr = %1").arg(FSubject)), 2);

  // The person to remove is named in the message, yet must not count as one who stays. The other
  // person is named normally and keeps a role.
  FFo->Bericht(Msg(QStringLiteral("horecaAanvraagRequest"),
                       QStringLiteral("<fo:medewerker><fo:toevoegenverwijderen>VERWIJDEREN</fo:toevoegenverwijderen>"
                                      "<fo:bsn>123123123</fo:bsn></fo:medewerker><fo:medewerker><fo:soort>MEDEWERKER"
                                      "</fo:soort><fo:bsn>321321321</fo:bsn></fo:medewerker>")));
  FFo->VerwerkElementenMedewerker();
  EXPECT_EQ(Text(QStringLiteral("select list(persoonnr) from rolpersoon where subjectnr = %1").arg(FSubject)),
            QString::number(blijft));

  // A second person with the same number makes the message that is still loaded ambiguous.
  // Processing it again must stop with an error and not pick one of the two.
  AddPersoon(QStringLiteral("Dubbel"), QStringLiteral("321321321"));
  EXPECT_EQ(RaisedMessage([&] { FFo->VerwerkElementenMedewerker(); }),
            QStringLiteral("Persoon met BSN 321321321 komt 2 keer voor in de database. Voeg deze entries samen en probeer "
                           "het nog een keer."));
}

TEST_F(FoLezersTest, ManagersAndEventSupervisorsGetTheirOwnRoles) {
  const int beheerder = AddPersoon(QStringLiteral("Beheer"), QStringLiteral("555555555"));
  // With these flags the same EXPLOITANT gives role 5, where an application request gives role 4.
  FFo->Kind(false, false, true);
  FFo->VraagAan(cpExploitatie);
  FFo->Bericht(Msg(QStringLiteral("horecaAanAfmeldenBeheerdersRequest"),
                       QStringLiteral("<fo:beheerder><fo:soort>EXPLOITANT</fo:soort><fo:bsn>555555555</fo:bsn></fo:beheerder>")));
  FFo->VerwerkElementenMedewerker();
  EXPECT_EQ(Text(QStringLiteral("select list(rolnr || ':' || produkttypenr) from rolpersoon where persoonnr = %1").arg(beheerder)),
            QStringLiteral("5:3"));

  // A separate request object, so it needs its own subject, kind and products before it can read a
  // message.
  TOstvFoRequestTest evenement;
  evenement.Subject(FSubject, FBedrijf);
  evenement.Kind(false, true, false);
  evenement.VraagAan(cpEvenementen);
  evenement.VraagAan(cpTapOntheffing);
  const int toezicht = AddPersoon(QStringLiteral("Toezicht"), QStringLiteral("666666666"));
  // The supervisor element has no kind, so the role depends on the product alone: 6 for product 9
  // and -1 for product 22.
  evenement.Bericht(Msg(QStringLiteral("evenementAanvraagRequest"),
                            QStringLiteral("<fo:leidinggevenden><fo:bsn>666666666</fo:bsn></fo:leidinggevenden>")));
  evenement.VerwerkElementenMedewerker();
  EXPECT_EQ(Text(QStringLiteral("select list(rolnr || ':' || produkttypenr, ' ') from (select * from rolpersoon where "
                                "persoonnr = %1 order by produkttypenr)")
                     .arg(toezicht)),
            QStringLiteral("6:9 -1:22"));
}

TEST_F(FoLezersTest, OnlyAnInteractiveUserInDebugModeIsAskedAndNoSkipsThePersons) {
  const int persoon = AddPersoon(QStringLiteral("Gevraagd"), QStringLiteral("777777777"));
  const QString vraag = QStringLiteral("Wilt u betrokkenen toevoegen? (Let op: gebruikt GBA!)");
  const QString bericht = Msg(QStringLiteral("horecaAanvraagRequest"),
                                  QStringLiteral("<fo:medewerker><fo:soort>MEDEWERKER</fo:soort><fo:bsn>777777777</fo:bsn>"
                                                 "</fo:medewerker>"));
  FData->SetDebugMode(true);
  FFo->Kind(true, false, false);
  FFo->VraagAan(cpDrankHoreca);
  FFo->Bericht(bericht);
  FFo->VerwerkElementenMedewerker();  // unattended: no question
  EXPECT_TRUE(FNotes->Texts().isEmpty());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(persoon)), 1);

  // Empties the table, so that the count after the refusal cannot be met by rows of the unattended
  // run.
  Exec(QStringLiteral("delete from rolpersoon"));
  // With debug mode still on, this makes the request interactive, which is the one combination
  // that leads to the question.
  FFo->Request().SetIsService(false);
  FNotes->Answer(mrNo);
  FFo->VerwerkElementenMedewerker();
  EXPECT_EQ(FNotes->Texts(), QStringList{vraag});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon")), 0);

  // Still interactive, but no longer in debug mode: the number of notes stays at one and the
  // person is added without asking.
  FData->SetDebugMode(false);
  FFo->VerwerkElementenMedewerker();
  EXPECT_EQ(FNotes->Texts().size(), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(persoon)), 1);
}

// Among thousands of other subjects' persons, the persons a request leaves
// out are found from the subject's own roles.
TEST_F(FoLezersTest, AmongThousandsOfPersonsTheOnesLeftOutAreFoundFromTheSubjectsRoles) {
  constexpr int kBulk = 2000;
  // Adds persons 1000000 to 1001999, each with a role on a subject of the same number. These
  // subjects lie far above the keys used by the test, so the last check can count them apart.
  Exec(QStringLiteral(R"(execute block as declare i integer = 0; declare k integer; begin
    while (i < %1) do begin
      k = 1000000 + i;
      insert into persoon (persoonid, achternaam) values (:k, 'Bulk');
      insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (:k, :k, 1, 5);
      i = i + 1;
    end
  end)").arg(kBulk));
  FFo->Kind(true, false, false);
  FFo->VraagAan(cpDrankHoreca);
  const int blijft = AddPersoon(QStringLiteral("Blijft"), QStringLiteral("321321321"));
  const int weg = AddPersoon(QStringLiteral("Weg"), QStringLiteral("123123123"));
  for (const int p : {weg, blijft}) modDataParent->AddRolPersoon(5, p, 1, FSubject, Now());
  FFo->Bericht(Msg(QStringLiteral("horecaAanvraagRequest"),
                   QStringLiteral("<fo:medewerker><fo:soort>MEDEWERKER</fo:soort><fo:bsn>321321321</fo:bsn>"
                                  "</fo:medewerker>")));
  ZavDatabase->CommitRetaining();
  testsupport::TDbWorkMonitor monitor(*FDb);
  // Read after all the setup, so the difference measures only the processing of the employees.
  const testsupport::TDbWorkMonitor::TWork before = monitor.Work();
  FFo->VerwerkElementenMedewerker();
  // The limit is 1000 reads. Walking through the 2000 added roles or persons even once would
  // exceed it.
  EXPECT_LT(monitor.Work().Reads - before.Reads, kBulk / 2);
  EXPECT_EQ(Text(QStringLiteral("select list(distinct persoonnr) from rolpersoon where subjectnr = %1").arg(FSubject)),
            QString::number(blijft));
  // The removal must stay within the subject: not one role of the other subjects may be lost.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where subjectnr >= 1000000")), kBulk);
}
