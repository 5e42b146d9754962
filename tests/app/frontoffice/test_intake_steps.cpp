// The steps of the front-office intake that every kind shares: payment,
// applicant numbers, persons from the register, the case in the registry,
// the hidden intake form with address, district and contact data, the
// product checks against running applications, the reason of the
// application and the managers' processes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "FrontOfficeTest.h"
#include "IntakeStappen.h"
#include "RaisedMessage.h"
#include "TSoapStub.h"
#include "TStufBgStub.h"
#include "TestSupport.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

// Replaces every occurrence of Oud in the copy it was given, so the caller's text stays as it was.
// The expectation fails when Oud is absent; otherwise a changed fixture would let a test run on an
// unaltered message without anyone noticing.
QString Vervang(QString Tekst, const QString& Oud, const QString& Nieuw) {
  EXPECT_TRUE(Tekst.contains(Oud)) << Oud.toStdString();
  return Tekst.replace(Oud, Nieuw);
}



}  // namespace

TEST_F(FrontOfficeTest, ThePaymentDataSayWhetherTheRequestIsPaid) {
  // Betaal is the XML put inside the betaalgegevens element; Bedrag and Betaald are the values
  // expected after the step has run.
  struct TGeval {
    const char* Betaal;
    int Bedrag;
    bool Betaald;
  };
  // An amount of 0 counts as paid even though the flag says false. An empty amount gives -1 and
  // leaves the decision to the flag. An unreadable amount such as "veel" also gives -1, and
  // without a flag the request is unpaid.
  const TGeval gevallen[] = {
      {"<bedrag>350</bedrag><betaald>true</betaald>", 350, true},
      {"<bedrag>350</bedrag><betaald>false</betaald>", 350, false},
      {"<bedrag>0</bedrag><betaald>false</betaald>", 0, true},
      {"<bedrag/><betaald>true</betaald>", -1, true},
      {"<bedrag>veel</bedrag>", -1, false},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Betaal);
    // A fresh request for each row keeps the amount and flag of one case from leaking into the
    // next.
    TOstvFoRequest request;
    TOstvFoRequestTest stap(request, Doc(QStringLiteral("<r><betaalgegevens>%1</betaalgegevens></r>").arg(QLatin1String(g.Betaal))),
                            TOstvFoRequestTest::Horeca);
    stap.VerwerkElementBetaalgegevens();
    EXPECT_EQ(stap.Bedrag(), g.Bedrag);
    EXPECT_EQ(stap.Betaald(), g.Betaald);
  }
  // A message without the element is an error, unlike an element that is present with an empty
  // amount, which the table above accepts.
  TOstvFoRequest request;
  TOstvFoRequestTest stap(request, Doc(QStringLiteral("<r/>")), TOstvFoRequestTest::Horeca);
  EXPECT_EQ(RaisedMessage([&] { stap.VerwerkElementBetaalgegevens(); }),
            QStringLiteral("Element 'betaalgegevens' ontbreekt in het bericht."));
}

TEST_F(FrontOfficeTest, EitherAKvkNumberOrABsnComesWithTheRequest) {
  // A null Uitkomst marks a row that must raise the error; otherwise it holds the three resulting
  // fields joined by bars, with an empty part for a field that stays empty.
  struct TGeval {
    const char* Naam;
    TOstvFoRequestTest::TSoort Soort;
    QString Bericht;
    const char* Uitkomst;  // BSN|KvK|branch, or the error
  };
  // One text serves both violations: neither number present, as in the second row, and both
  // present, as in the last.
  const QString fout = QStringLiteral("GetBsnOfKvkEnVestigingsnummer: KvK nummer of BSN moet geleverd worden, maar niet allebei.");
  // The hospitality row has a KvK number of 13 digits and a branch number of 21, which come out
  // cut to 12 and 20. Its bsn 111 stands outside the case element and is ignored, so it does not
  // count as a second number. Events read both numbers from the aanvrager element instead.
  const TGeval gevallen[] = {
      {"hospitality: from the case, cut", TOstvFoRequestTest::Horeca,
       QStringLiteral("<r><zaak><kvk>1234567890123</kvk><vestigingsNummer>123456789012345678901</vestigingsNummer></zaak>"
                      "<bsn>111</bsn></r>"),
       "|123456789012|12345678901234567890"},
      {"hospitality without kvk", TOstvFoRequestTest::Horeca, QStringLiteral("<r><zaak><kvk/></zaak></r>"), nullptr},
      {"an event by a person", TOstvFoRequestTest::Evenement,
       QStringLiteral("<r><aanvrager><bsn>123456782</bsn></aanvrager></r>"), "123456782||"},
      {"an event by a company", TOstvFoRequestTest::Evenement,
       QStringLiteral("<r><aanvrager><kvk><kvknummer>87654321</kvknummer><vestigingsnummer>0001</vestigingsnummer></kvk>"
                      "</aanvrager></r>"),
       "|87654321|0001"},
      {"an event with both", TOstvFoRequestTest::Evenement,
       QStringLiteral("<r><aanvrager><bsn>1</bsn><kvk><kvknummer>8</kvknummer></kvk></aanvrager></r>"), nullptr},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    TOstvFoRequest request;
    TOstvFoRequestTest stap(request, Doc(g.Bericht), g.Soort);
    const QString melding = RaisedMessage([&] { stap.GetBsnOfKvkEnVestigingsnummer(); });
    // Rows with an outcome compare the fields the step filled in; rows without one compare the
    // raised text.
    if (g.Uitkomst)
      EXPECT_EQ(stap.Bsn() + QLatin1Char('|') + stap.Kvk() + QLatin1Char('|') + stap.Vestigingsnummer(),
                QString::fromUtf8(g.Uitkomst));
    else
      EXPECT_EQ(melding, fout);
  }
}

TEST_F(FrontOfficeTest, EveryBsnOfTheMessageIsAskedOfTheRegisterOnce) {
  TStufBgStub register_(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/stufbg")));
  // Supplier and address are settings, so they have to point at the stub before the step sends its
  // question.
  SetSetting(QStringLiteral("gba_leverancier_brs"), QStringLiteral("Centric"));
  SetSetting(QStringLiteral("gba_server_adres_synchroon"), register_.Url(QStringLiteral("/brp/vraag")));
  // The same bsn occurs under an employee and under a manager, and a second employee has an empty
  // one. Of these three elements one person and one question must remain: the duplicate is merged
  // and the empty one skipped.
  const QString bericht = QStringLiteral(
      "<r><medewerker><bsn>123456782</bsn></medewerker><medewerker><bsn/></medewerker><beheerder><bsn>123456782</bsn>"
      "</beheerder></r>");
  TOstvFoRequest request;
  TOstvFoRequestTest stap(request, Doc(bericht), TOstvFoRequestTest::Horeca);
  stap.HaalPersonenOpUitGBA();
  EXPECT_EQ(stap.Betrokkenen(), QStringList{QStringLiteral("123456782")});
  EXPECT_EQ(register_.RequestCount(), 1);

  // Nothing listens on the closed port, so the connection fails. A new request object is used,
  // since the first one already holds this person.
  SetSetting(QStringLiteral("gba_server_adres_synchroon"),
             QStringLiteral("http://127.0.0.1:%1/brp").arg(TSoapStub::ClosedPort()));
  TOstvFoRequest neer;
  TOstvFoRequestTest stap2(neer, Doc(bericht), TOstvFoRequestTest::Horeca);
  // Only the start is compared, because the rest of the text is the underlying connection error.
  // The bsn in it tells which person failed.
  EXPECT_TRUE(RaisedMessage([&] { stap2.HaalPersonenOpUitGBA(); })
                  .startsWith(QStringLiteral("Ophalen persoon met bsn 123456782 uit GBA faalt. Originele foutmelding: ")));
  // The failure reaches the caller as an exception and leaves no message behind in FNotes.
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

TEST_F(FrontOfficeTest, TheCaseIsRegisteredWithItsDescriptionAndPlannedEnd) {
  // Omschrijving is the expected case description and Eind the expected planned end date, written
  // as it appears in the request body without its time.
  struct TGeval {
    const char* Naam;
    TOstvFoRequestTest::TSoort Soort;
    QList<TCurrentProduktType> Producten;
    const char* TypeEvenement;
    bool Betaald;
    const char* Omschrijving;
    const char* Eind;
  };
  // Speelautomaten is asked for first but has no part in the expected description. The other
  // names, joined by "; ", exceed the limit, so the text is cut at 80 characters, in the middle of
  // "Seksinrichting", leaving "Se".
  const QList<TCurrentProduktType> horeca = {cpSpeelautomaten, cpDrankHoreca, cpExploitatie, cpAanwezigheid,
                                             cpVoorlopigeVergunning, cpSeksInrichting};
  // The planned end depends on more than the kind of request: the unpaid hospitality case ends on
  // 24 May and the paid one on 10 May, fourteen days earlier. The managers' case is unpaid as
  // well, yet ends on 10 May. Events share one description whatever their type, but their end
  // dates differ.
  const TGeval gevallen[] = {
      {"hospitality, unpaid", TOstvFoRequestTest::Horeca, horeca, "", false,
       "Drank en Horeca; Exploitatie; Aanwezigheidsvergunning; Voorlopige vergunning; Se", "2024-05-24"},
      {"hospitality, paid", TOstvFoRequestTest::Horeca, {cpAanwezigheid}, "", true, "Aanwezigheidsvergunning",
       "2024-05-10"},
      {"a small event", TOstvFoRequestTest::Evenement, {cpEvenementen}, "NUL_EVENT", false,
       "Aanvraag evenementenvergunning", "2024-03-20"},
      {"public ground", TOstvFoRequestTest::Evenement, {cpOverigeVergunningen}, "GROND", true,
       "Aanvraag evenementenvergunning", "2024-04-12"},
      {"another event", TOstvFoRequestTest::Evenement, {cpEvenementen}, "A_EVENT", false,
       "Aanvraag evenementenvergunning", "2024-04-26"},
      {"managers", TOstvFoRequestTest::Beheerders, {cpDrankHoreca}, "", false, "Aan- of afmelden beheerders",
       "2024-05-10"},
  };
  // Counts the registrations sent so far. It serves as the index of the body that belongs to the
  // current case, and after the loop as the total that may not grow any further.
  int aanvraag = 0;
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    TOstvFoRequest request;
    TOstvFoRequestTest stap(request, Doc(QStringLiteral("<r/>")), g.Soort);
    for (const TCurrentProduktType p : g.Producten) stap.VraagAan(p);
    // The accessors return references, so the test can set directly what the reading steps would
    // otherwise take from the message, which is empty here.
    stap.TypeEvenement() = QString::fromUtf8(g.TypeEvenement);
    stap.Betaald() = g.Betaald;
    stap.Kvk() = QStringLiteral("12345678");
    stap.Vestigingsnummer() = QStringLiteral("000012345678");
    EXPECT_EQ(stap.GetZaakOmschrijving(), QString::fromUtf8(g.Omschrijving));
    stap.RegistreerZaak();
    const QString body = FZm->Body(QStringLiteral("multiplerequest"), aanvraag++);
    EXPECT_TRUE(body.contains(QStringLiteral("HOR.2024.0001"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QString::fromUtf8(g.Eind) + QStringLiteral("T00:00:00"))) << body.toStdString();
    // The BIN is computed from the same KvK and branch number that were set on the step, so this
    // shows that both reach the registry.
    EXPECT_TRUE(body.contains(modDataParent->GetBIN(QStringLiteral("12345678"), QStringLiteral("000012345678"))));
  }
  // A case the registry knows already is not registered again.
  FZm->AddZaak(QStringLiteral("HOR.2024.0001"));
  TOstvFoRequest request;
  TOstvFoRequestTest stap(request, Doc(QStringLiteral("<r/>")), TOstvFoRequestTest::Horeca);
  stap.VraagAan(cpDrankHoreca);
  stap.RegistreerZaak();
  // The count is still that of the loop: the known case caused no further registration request.
  EXPECT_EQ(FZm->Operations().count(QStringLiteral("multiplerequest")), aanvraag);
}

TEST_F(FrontOfficeTest, TheHiddenFormGetsTheAddressDistrictAndContactData) {
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (1, 'Noord', 'N')"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (2, 'Centrum', 'C')"));
  // The district column holds a code and a name, "C: Centrum", matching the second district above.
  // The form is expected to keep only "Centrum".
  Exec(QStringLiteral("insert into brs_adres_object (adrs_id, str_naam_offi, str_naam_zoek, hsnr, post_cd, wijk, buurt) "
                      "values (1, 'Lange Voorhout', 'LANGE VOORHOUT', 12, '2514EA', 'C: Centrum', 'Voorhout')"));
  // Commits the rows while keeping the transaction context open, so that steps reading through
  // another transaction can see them too.
  ZavDatabase->CommitRetaining();
  TOstvFoRequest request;
  TOstvFoRequestTest stap(request, Doc(Bericht(QStringLiteral("horeca.xml"))), TOstvFoRequestTest::Horeca);
  stap.VraagAan(cpAanwezigheid);
  stap.Kvk() = QStringLiteral("12345678");
  // The form is prepared first; the address and contact steps then write into that same form,
  // which is read back through Form() below.
  stap.PrepFrmAanvraag();
  stap.VulFrmAanvraagAdres();
  stap.VerwerkContactGegevens();
  TfrmAanvraag& f = stap.Form();
  EXPECT_EQ(stap.Adres(), QStringLiteral("Lange Voorhout 12 a"));
  // The postcode is split over two fields: 2514EA becomes 2514 and EA. House number and house
  // letter are kept apart in the same way, although Adres() joins them to the street.
  EXPECT_EQ(QStringList({f.txtStraatNaam->text(), f.txtStraatNummer->text(), f.txtStraatLetter->text(),
                         f.txtBedrijfPostcodeCijfer->text(), f.txtBedrijfPostcodeLetter->text(), f.txtPlaats->text()})
                .join(QLatin1Char('|')),
            QStringLiteral("Lange Voorhout|12|a|2514|EA|'s-Gravenhage"));
  // The index counts from zero, so two entries stand before Centrum in the list.
  EXPECT_EQ(f.cbxStadsdeel->currentIndex(), 2);
  EXPECT_EQ(f.Wijk, QStringLiteral("Centrum"));
  EXPECT_EQ(f.OstvZaaksleutel, QStringLiteral("HOR.2024.0001"));
  EXPECT_TRUE(f.NavRequestFrontOffice);
  EXPECT_EQ(f.cbxGeslacht->currentText(), QStringLiteral("Onbekend"));
  EXPECT_FALSE(f.chkKeepInfo->isChecked());
  // The contact person heads the letters, escaped for the form's SQL; the
  // postal address is preferred.
  EXPECT_EQ(f.Briefhoofd, QStringLiteral("J. D''Hondt"));
  EXPECT_EQ(f.Briefaanhef, QStringLiteral("J. D''Hondt"));
  EXPECT_EQ(f.PrefAdres, 1);
  EXPECT_EQ(QStringList({f.txtTelefoon->text(), f.txtEmail->text(), f.txtPostStraatNaam->text(),
                         f.txtPostStraatNummer->text(), f.txtPostStraatLetter->text(), f.txtPostPostcodeCijfer->text(),
                         f.txtPostPostcodeLetter->text(), f.txtPostPlaats->text()})
                .join(QLatin1Char('|')),
            QStringLiteral("0612345678|info@dhondt.example|Postweg|7|b|2500|AA|'s-Gravenhage"));
  // The trade name keeps its single quote, unlike the letter heading, where the quote is doubled
  // for SQL.
  EXPECT_EQ(stap.Handelsnaam(), QStringLiteral("D'Hondt & Co"));
  // An address the street table does not know selects no district.
  TOstvFoRequest onbekend;
  // Only the street differs from the first message, so the outcome below can be put down to the
  // unknown address alone.
  TOstvFoRequestTest stap2(onbekend, Doc(Vervang(Bericht(QStringLiteral("horeca.xml")), QStringLiteral("Lange Voorhout"),
                                                 QStringLiteral("Nergensweg"))),
                           TOstvFoRequestTest::Horeca);
  stap2.VraagAan(cpAanwezigheid);
  stap2.PrepFrmAanvraag();
  // For a combo box -1 means that nothing is selected. SubjectID uses the same value for a company
  // that was not found.
  EXPECT_EQ(stap2.Form().cbxStadsdeel->currentIndex(), -1);
  EXPECT_EQ(stap2.SubjectID(), -1);
}

TEST_F(FrontOfficeTest, AnExistingCompanyIsFoundByItsAddress) {
  int bedrijf = -1;
  // The address equals the one in horeca.xml, while the name "Cafe" differs from the trade name
  // D'Hondt & Co that the previous test reads from that message. A match can therefore not rest on
  // the name. The company's own id comes back through the last argument.
  const int subject = BestaandBedrijf(QStringLiteral("Cafe"), QStringLiteral("Lange Voorhout"), 12, QStringLiteral("a"), bedrijf);
  ZavDatabase->CommitRetaining();
  TOstvFoRequest request;
  TOstvFoRequestTest stap(request, Doc(Bericht(QStringLiteral("horeca.xml"))), TOstvFoRequestTest::Horeca);
  stap.VraagAan(cpAanwezigheid);
  stap.PrepFrmAanvraag();
  EXPECT_EQ(stap.SubjectID(), subject);
  EXPECT_EQ(stap.BedrijfID(), bedrijf);
  // The form must carry the same subject as the step, since both are used later on.
  EXPECT_EQ(stap.Form().SubjectId, subject);
}

TEST_F(FrontOfficeTest, RequestedProductsAreCheckedAgainstRunningApplications) {
  // Aangevraagd holds the products of the new request, Lopend the product type numbers of
  // applications already running, and Redenen the refusals expected from the check.
  struct TGeval {
    const char* Naam;
    QList<TCurrentProduktType> Aangevraagd;
    QList<int> Lopend;
    QStringList Redenen;
    bool AlleenAanwezigheid;
  };
  // Two situations give a refusal: the same product is already running, as with type 1 for Drank
  // en Horeca, or the pair excludes each other, as a coffee shop and the running type 24.
  // AlleenAanwezigheid holds only when presence is the sole product requested.
  const TGeval gevallen[] = {
      {"presence alone", {cpAanwezigheid}, {}, {}, true},
      {"presence with hospitality", {cpAanwezigheid, cpDrankHoreca}, {}, {}, false},
      {"a running application of a requested product", {cpDrankHoreca}, {1},
       {QStringLiteral("1:Heeft al een lopende aanvraag 'Drank en Horeca'.")}, false},
      {"a coffee shop against a running sex establishment", {cpExploitatieCoffeeshop}, {24},
       {QStringLiteral("1:Nieuwe aanvraag voor 'Exploitatie coffeeshop' in conflict met lopende aanvraag voor "
                       "'Seksinrichting'.")},
       false},
      {"a running application of another product is no conflict", {cpDrankHoreca}, {9}, {}, false},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    int bedrijf = -1;
    // Every case needs its own company: the last row expects no refusal for Drank en Horeca, which
    // would fail if the running application of the third row belonged to the same subject.
    const int subject = BestaandBedrijf(QStringLiteral("Cafe"), QStringLiteral("Markt"), 1, QString(), bedrijf);
    for (const int p : g.Lopend) ZetLopend(AddProces(subject, p), p);
    TOstvFoRequest request;
    TOstvFoRequestTest stap(request, Doc(QStringLiteral("<r/>")), TOstvFoRequestTest::Horeca);
    for (const TCurrentProduktType p : g.Aangevraagd) stap.VraagAan(p);
    // These lines take the place of PrepFrmAanvraag, which would look the company up by the
    // address in the message. Step and form each hold the subject, so both are set before the
    // check runs.
    stap.SubjectID() = subject;
    stap.Form().NavRequestFrontOffice = true;
    stap.Form().SubjectId = subject;
    stap.Form().Initialize();
    stap.CheckProductenHoreca();
    EXPECT_EQ(stap.Redenen(), g.Redenen);
    EXPECT_EQ(stap.Form().AlleenAanwezigheid, g.AlleenAanwezigheid);
    // A refused product is still ticked on the form; the refusal shows only in Redenen.
    for (const TCurrentProduktType p : g.Aangevraagd) EXPECT_TRUE(stap.Form().ProduktBox(p)->isChecked());
  }
}

TEST_F(FrontOfficeTest, TheReasonOfTheApplicationIsTranslatedAndSelected) {
  struct TGeval {
    const char* Code;
    const char* Reden;
  };
  // Two codes, UITBREIDING and WIJZIGING_BESTAANDE_INRICHTING, lead to the same text, so the
  // translation cannot be reversed. ANDERS gives an empty text.
  const TGeval gevallen[] = {
      {"NIEUWE_VESTIGING", "nieuwe vestiging"},
      {"VERNIEUWING", "vernieuwing"},
      {"OVERNAME_ZONDER_WIJZIGING", "overname zonder wijziging"},
      {"OVERNAME_MET_WIJZIGING", "overname met wijziging, namelijk"},
      {"UITBREIDING", "uitbreiding of wijziging bestaande inrichting"},
      {"WIJZIGING_BESTAANDE_INRICHTING", "uitbreiding of wijziging bestaande inrichting"},
      {"ANDERS", ""},
  };
  for (const TGeval& g : gevallen)
    EXPECT_EQ(TOstvFoRequestTest::GetRedenAanvraagQv(QString::fromUtf8(g.Code)), QString::fromUtf8(g.Reden)) << g.Code;

  TOstvFoRequest request;
  // The message holds a reason at the top and another inside drankenhoreca, with different values
  // so that a mix-up shows. The first goes to the combo box, the second to RedenAanvraagDH.
  TOstvFoRequestTest stap(request,
                          Doc(QStringLiteral("<r><zaak/><redenaanvraag>OVERNAME_MET_WIJZIGING</redenaanvraag><drankenhoreca>"
                                             "<redenaanvraag>VERNIEUWING</redenaanvraag></drankenhoreca></r>")),
                          TOstvFoRequestTest::Horeca);
  stap.VraagAan(cpDrankHoreca);
  stap.PrepFrmAanvraag();
  stap.VerwerkElementRedenAanvraag();
  EXPECT_EQ(stap.RedenAanvraag(), QStringLiteral("overname met wijziging, namelijk"));
  EXPECT_EQ(stap.Form().cbxRedenAanvraag->currentText(), QStringLiteral("overname met wijziging, namelijk"));
  EXPECT_EQ(stap.Form().RedenAanvraagDH, QStringLiteral("vernieuwing"));
}

TEST_F(FrontOfficeTest, AManagersChangeStartsProcessesOnlyForValidPermitsWithoutRunningApplications) {
  int bedrijf = -1;
  const int subject = BestaandBedrijf(QStringLiteral("Cafe"), QStringLiteral("Lange Voorhout"), 12, QStringLiteral("a"), bedrijf);
  // Both processes belong to the same company, but only the one for type 3 is set running. That
  // leaves type 1 with a process and a permit and nothing in the way.
  const int dh = AddProces(subject, 1);
  const int ex = AddProces(subject, 3);
  ZetLopend(ex, 3);
  // These permits get no geldigheidsdatum, and an empty date counts as still valid.
  for (const int p : {1, 3})
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr) values (gen_id(gen_vergunningid, 1), "
                        "%1, %2)")
             .arg(subject)
             .arg(p));
  // The permit for type 24 has an end date in the past, so the step must treat it as if there were
  // no permit at all.
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, geldigheidsdatum) values "
                      "(gen_id(gen_vergunningid, 1), %1, 24, '2024-01-01')")
           .arg(subject));
  ZavDatabase->CommitRetaining();
  TOstvFoRequest request;
  TOstvFoRequestTest stap(request, Doc(Bericht(QStringLiteral("horeca.xml"))), TOstvFoRequestTest::Beheerders);
  for (const TCurrentProduktType p : {cpDrankHoreca, cpExploitatie, cpSeksInrichting}) stap.VraagAan(p);
  stap.PrepFrmAanvraag();
  stap.VerwerkElementProducttype();
  // Each product is judged separately: Exploitatie is refused for its running application and
  // Seksinrichting for its expired permit, while Drank en Horeca gives no reason and goes ahead.
  EXPECT_EQ(stap.Redenen(), QStringList({QStringLiteral("1:Heeft al een lopende aanvraag 'Exploitatie'."),
                                         QStringLiteral("1:Heeft geen bestaande vergunning 'Seksinrichting'.")}));
  // The query selects the process made at the start of the test, so that very process must have
  // received the case and the reason. Without a link through zaaknr the join would return no row.
  EXPECT_EQ(Text(QStringLiteral("select z.externezaaksleutel || '|' || p.redenaanvraag from proces p join zaak z on "
                                "z.zaakid = p.zaaknr where p.procesid = %1")
                     .arg(dh)),
            QStringLiteral("HOR.2024.0001|wijziging beheerdersbijlage"));
  // The list joins all signal codes of the process into one text, so equality also proves that
  // there is exactly one signal.
  EXPECT_EQ(Text(QStringLiteral("select list(code) from signal where procesnr = %1").arg(dh)),
            QStringLiteral("aanvraag_via_fo"));
}

// The checks run in a fixed order, subject before product types, and stop at the first thing
// missing. Filling in one value therefore brings up the next message, until an empty text shows
// that nothing was raised.
TEST_F(FrontOfficeTest, TheRequirementsNameWhatIsMissing) {
  TOstvFoRequest request;
  TOstvFoRequestTest stap(request, Doc(QStringLiteral("<r/>")), TOstvFoRequestTest::Horeca);
  EXPECT_EQ(RaisedMessage([&] { stap.CheckRequirements(); }), QStringLiteral("SubjectID is nog niet bekend."));
  stap.SubjectID() = 1;
  EXPECT_EQ(RaisedMessage([&] { stap.CheckRequirements(); }), QStringLiteral("Produkttypes zijn nog niet bekend."));
  stap.VraagAan(cpDrankHoreca);
  EXPECT_EQ(RaisedMessage([&] { stap.CheckRequirements(); }), QString());
}
