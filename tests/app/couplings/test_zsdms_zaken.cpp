// The ZS-DMS client's case messages against a loopback ZS-DMS: creating,
// updating, suspending and closing cases, the supplier's variants, the
// checks of the answers and the transport's failures.
#include <gtest/gtest.h>

#include "RaisedMessage.h"
#include "ZsDmsTest.h"
#include "uQvSoapClient.h"
#include "uZavAssert.h"
#include "uZsDmsClient.h"

using namespace couplingtest;

namespace {

// Operation names as the stub records them. The tests use them to pick a request's body, to
// compare the order in which requests arrived, and to have one operation answered with a fault.
const QString kCreeer = QStringLiteral("creeerZaak_Lk01");
const QString kUpdate = QStringLiteral("updateZaak_Lk01");
const QString kStatus = QStringLiteral("actualiseerZaakstatus_Lk01");
const QString kZaakID = QStringLiteral("genereerZaakIdentificatie_Di02");
const QString kDetails = QStringLiteral("geefZaakdetails_Lv01");

// The text of the first element written with that name in a body.
QString Element(const QString& Body, const QString& Name) {
  // The opening tag must match in full, without attributes, while the end is found by "</" plus
  // the name. For "<a>x</a>" and "a", the tag is 3 long at 0 and the end is at 4, so 4 - 0 - 3 = 1
  // character is taken. Entities stay escaped as they were sent.
  const QString open = QLatin1Char('<') + Name + QLatin1Char('>');
  const qsizetype start = Body.indexOf(open);
  // A text no message would carry, so that a missing element is told apart from one that is
  // written but empty.
  if (start < 0) return QStringLiteral("(geen)");
  return Body.mid(start + open.size(), Body.indexOf(QStringLiteral("</") + Name, start) - start - open.size());
}

// Adds a shortcut for creating a case to the fixture with the stub, the settings and the test
// database.
class ZsDmsZakenTest : public ZsDmsTest {
 protected:
  // Returns the number as the client left it. The starting text shows whether the client touched
  // it at all: an empty result means it was cleared, "onveranderd" that it was left alone. Each
  // call makes its own client, so a test can change a setting between two calls.
  QString Creeer(int Zaak) {
    QString nummer = QStringLiteral("onveranderd");
    TZsDmsClient(kGebied).CreeerZaak(Zaak, nummer);
    return nummer;
  }
};

// Both ways to the supplier are held to the same answer: the free function and the client, which
// takes its supplier from the setting of its area.
TEST_F(ZsDmsZakenTest, TheSupplierComesFromItsSettingWrittenExactly) {
  const QList<QPair<QString, TLeverancierZsDms>> known{{QStringLiteral("Exxellence"), lvExxellence},
                                                       {QStringLiteral("Decos"), lvDecos},
                                                       {QStringLiteral("PerfectView"), lvPerfectView},
                                                       {QStringLiteral("Halvern"), lvHalvern}};
  for (const auto& [naam, leverancier] : known) {
    SetSetting(QStringLiteral("zsdms_externe_leverancier"), naam, kGebied);
    EXPECT_EQ(GetLeverancierZsDms(kGebied), leverancier) << naam.toStdString();
    EXPECT_EQ(TZsDmsClient(kGebied).Leverancier(), leverancier);
  }
  // Letter case counts: "decos" is refused just as an empty setting is. The error already comes
  // from constructing the client, so no message can be built for an unknown supplier.
  for (const QString& naam : {QStringLiteral("decos"), QString()}) {
    SetSetting(QStringLiteral("zsdms_externe_leverancier"), naam, kGebied);
    EXPECT_EQ(RaisedMessage([] { TZsDmsClient client(kGebied); }),
              QStringLiteral("Onbekende leverancier ZsDms: '%1'.").arg(naam));
  }
}

TEST_F(ZsDmsZakenTest, TheControlBlockLeavesOutEmptySenderPartsButNeverTheApplication) {
  // With each sender part empty, just the application element remains, written empty; the receiver
  // has the four parts filled and gets them all.
  const TStufSysteem zender{QString(), QString(), QString(), QString()};
  // The ampersand shows that the parts are escaped: "O&O" must appear as "O&amp;O".
  const TStufSysteem ontvanger{QStringLiteral("O&O"), QStringLiteral("DMS"), QStringLiteral("A"), QStringLiteral("G")};
  QString referentie;
  const QString block = GetStuurgegevens(QStringLiteral("Di02"), QStringLiteral("x-1"), QStringLiteral("f"), zender,
                                         ontvanger, QString(), referentie);
  // The reference is made anew by the call and handed back through the last argument. Its length
  // is checked here, and its value is then filled into the expected block, as it can't be written
  // down beforehand.
  EXPECT_EQ(referentie.size(), 32);
  // Compared as one string, so the order of the elements counts too. The time can be a literal
  // because the fixture's clock is fixed: 2024-03-05 14:07:09, followed by two digits of the
  // fraction.
  EXPECT_EQ(block, QStringLiteral("<ZKN:stuurgegevens><StUF:berichtcode>Di02</StUF:berichtcode><StUF:zender>"
                                  "<StUF:applicatie></StUF:applicatie></StUF:zender><StUF:ontvanger><StUF:organisatie>"
                                  "O&amp;O</StUF:organisatie><StUF:applicatie>DMS</StUF:applicatie><StUF:administratie>"
                                  "A</StUF:administratie><StUF:gebruiker>G</StUF:gebruiker></StUF:ontvanger>"
                                  "<StUF:referentienummer>%1</StUF:referentienummer><StUF:tijdstipBericht>"
                                  "2024030514070912</StUF:tijdstipBericht><StUF:crossRefnummer>x-1</StUF:crossRefnummer>"
                                  "<StUF:functie>f</StUF:functie></ZKN:stuurgegevens>")
                       .arg(referentie));
}

TEST_F(ZsDmsZakenTest, CreatingACompanyCaseAsksAnIdentificationThenSendsTheCase) {
  // A legal person as applicant, the company's name with an ampersand.
  const int zaak = AddZaak(AddBedrijfSubject(QStringLiteral("Café & Co")));
  // The applicant's columns and their values are passed as SQL text, so the two lists must have
  // the same order and length.
  AddAanvrager(zaak, QStringLiteral("isrechtspersoon, naam"), QStringLiteral("1, 'Café & Co B.V.'"));
  // The number comes from the answer to the identification request, which therefore has to be sent
  // before the case itself.
  EXPECT_EQ(Creeer(zaak), QStringLiteral("ZK-0001"));
  EXPECT_EQ(FStub->Operations(), (QStringList{kZaakID, kCreeer}));
  ExpectGolden(FStub->Body(kZaakID), QStringLiteral("genereerZaakIdentificatie"));
  ExpectGolden(FStub->Body(kCreeer), QStringLiteral("creeerZaak-nnp"));
}

TEST_F(ZsDmsZakenTest, CreatingCasesForANaturalApplicantAPersonSubjectAndNeither) {
  // The applicant's street letter goes into the address addition; the
  // company's into its house letter.
  const int bedrijfZaak = AddZaak(AddBedrijfSubject());
  // The personal number is stored with a space on both sides, so the golden message also fixes
  // what the client does with them.
  AddAanvrager(bedrijfZaak,
               QStringLiteral("isrechtspersoon, sofinummer, achternaam, tussenvoegsel, voorletters, voornaam, geslacht, "
                              "geboortedatum, plaats, straatnaam, postcode, straatnummer, straatletter"),
               QStringLiteral("0, ' 123456782 ', 'Berg', 'van den', 'J.', 'Jan', 'M', '1970-05-01', 'Noorddorp', "
                              "'Kerkweg', '1234 CD', 7, 'bis'"));
  Creeer(bedrijfZaak);
  ExpectGolden(FStub->Body(kCreeer), QStringLiteral("creeerZaak-nps"));

  // A person subject: its own person, no address object; no birth date is
  // day zero.
  const int persoonSubject = AddSubject(QStringLiteral("Jansen"), kGebied);
  // Inserted by hand, without a birth date column, which is what leaves the date empty for the
  // message.
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, bsnummer, achternaam, voorletters, voornaam, "
                      "geslacht, plaats, straatnaam, straatnummer, straatletter, postcode) values (%1, %2, '987654321', "
                      "'Jansen', 'P.', 'Piet', 'M', 'Zuiddorp', 'Laan', 3, 'b', '4321 XY')")
           .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBPERSOONID")))
           .arg(persoonSubject));
  Creeer(AddZaak(persoonSubject));
  // The second argument of Body counts the requests of that operation from 0, so 1 is the second
  // case created in this test.
  ExpectGolden(FStub->Body(kCreeer, 1), QStringLiteral("creeerZaak-persoon"));

  // Neither: a natural person without any value.
  Creeer(AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied)));
  ExpectGolden(FStub->Body(kCreeer, 2), QStringLiteral("creeerZaak-onbekend"));
}

TEST_F(ZsDmsZakenTest, DecosNamesAnEventCaseAfterTheEventAndOtherCasesAfterTheAddress) {
  SetSetting(QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Decos"), kGebied);
  const int subject = AddBedrijfSubject();
  // The event case differs from the other one in two ways: it is made with 22 as its fourth
  // argument, and a hoofdevent row refers to it.
  const int evenement = AddZaak(subject, QStringLiteral("DHW"), QString(), 22);
  // The name is longer than the description may be: 26 characters of text and 80 times an x, 106
  // in all. The angle brackets test the escaping together with the cut.
  Exec(QStringLiteral("insert into hoofdevent (hoofdeventid, subjectnr, zaaknr, naam) values (1, %1, %2, %3)")
           .arg(subject)
           .arg(evenement)
           .arg(apptest::Lit(QStringLiteral("Zomerfeest <op> het plein ") + QString(80, QLatin1Char('x')))));
  const int ander = AddZaak(subject);
  // A company case can't be created without an applicant, so both cases get one.
  for (const int zaak : {evenement, ander}) AddAanvrager(zaak, QStringLiteral("isrechtspersoon, naam"), QStringLiteral("1, 'BV'"));
  Creeer(evenement);
  Creeer(ander);
  // The description is cut at 80 characters, counted before escaping: 26 of the text and 54 x's.
  // Counting "&lt;" as four characters would leave fewer x's, and cutting after escaping could
  // split an entity.
  EXPECT_EQ(Element(FStub->Body(kCreeer, 0), QStringLiteral("ZKN:omschrijving")),
            QStringLiteral("Zomerfeest &lt;op&gt; het plein ") + QString(80 - 26, QLatin1Char('x')));
  // Without an event the description is built from the address: postcode, house number with its
  // letter, street and place.
  EXPECT_EQ(Element(FStub->Body(kCreeer, 1), QStringLiteral("ZKN:omschrijving")),
            QStringLiteral("1234 AB, 12 a, Dorpsstraat, Noorddorp"));
}

TEST_F(ZsDmsZakenTest, PerfectViewCarriesTheCaseTypeBlockInEveryCaseMessage) {
  // Has to be set before the client is made, as the client takes its supplier from the setting.
  SetSetting(QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("PerfectView"), kGebied);
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  TZsDmsClient client(kGebied);
  QString nummer;
  client.CreeerZaak(zaak, nummer);
  // "verlenen" is a decision the client can translate; the zeros stand for dates that aren't
  // given.
  client.UpdateZaak(zaak, QStringLiteral("verlenen"), 0, 0);
  client.ActualiseerZaakstatus(zaak, QStringLiteral("ON"), QStringLiteral("3"));
  ExpectGolden(FStub->Body(kCreeer), QStringLiteral("creeerZaak-perfectview"));
  ExpectGolden(FStub->Body(kUpdate), QStringLiteral("updateZaak-perfectview"));
  ExpectGolden(FStub->Body(kStatus), QStringLiteral("actualiseerZaakstatus-perfectview"));
}

TEST_F(ZsDmsZakenTest, NothingIsSentForACaseThatIsNotCoupledOrHasNoKey) {
  const int subject = AddSubject(QStringLiteral("Leeg"), kGebied);
  // An empty second argument makes the case uncoupled. The next case is coupled, but has an empty
  // key.
  const int ongekoppeld = AddZaak(subject, QString());
  const int zonderSleutel = AddZaak(subject, QStringLiteral("DHW"), QString());
  // The empty result shows that the client clears the caller's number for an uncoupled case
  // instead of leaving "onveranderd" in it. The case without a key isn't created here, since
  // creating a case is what asks for an identification.
  EXPECT_EQ(Creeer(ongekoppeld), QString());
  TZsDmsClient client(kGebied);
  for (const int zaak : {ongekoppeld, zonderSleutel}) {
    // A valid decision and dates other than zero, so that the silence can't come from having
    // nothing to tell.
    client.UpdateZaak(zaak, QStringLiteral("verlenen"), 1, 1);
    client.ActualiseerZaakstatus(zaak, QStringLiteral("AF"), QString());
  }
  EXPECT_FALSE(client.GeefZaakdetails(zonderSleutel));
  // Counts requests of whatever operation, so an identification asked for in vain would show up
  // here as well.
  EXPECT_EQ(FStub->RequestCount(), 0);
}

TEST_F(ZsDmsZakenTest, ACompanyCaseWithoutApplicantFailsBeforeTheCaseIsSent) {
  const int zaak = AddZaak(AddBedrijfSubject());
  EXPECT_EQ(RaisedMessage([&] { Creeer(zaak); }),
            QStringLiteral("TZsDmsClient.GetCreeerZaakRequest heeft een aanvrager onder de betrokkenen nodig."));
  // The applicant is needed when the case message is composed, which happens after the
  // identification was obtained. So that one request has gone out by the time the error is raised.
  EXPECT_EQ(FStub->Operations(), QStringList{kZaakID});
}

TEST_F(ZsDmsZakenTest, AnUpdateCarriesOnlyWhatIsGivenAndASubCaseUsesItsMainCasesKey) {
  const int subject = AddSubject(QStringLiteral("Leeg"), kGebied);
  const int hoofdzaak = AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-0100"));
  // The sub-case has a key of its own, different from its main case's, so that the golden message
  // shows which of the two was used.
  const int deelzaak = AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-EIGEN"), 1, hoofdzaak);
  TZsDmsClient client(kGebied);
  // An empty decision is no error, unlike an unknown one: the update is still sent, with nothing
  // filled in.
  client.UpdateZaak(deelzaak, QString(), 0, 0);
  client.UpdateZaak(hoofdzaak, QStringLiteral("Verleen vergunning"), EncodeDate(2024, 6, 30), EncodeDate(2024, 3, 5));
  ExpectGolden(FStub->Body(kUpdate, 0), QStringLiteral("updateZaak-leeg"));
  ExpectGolden(FStub->Body(kUpdate, 1), QStringLiteral("updateZaak-resultaat"));
}

TEST_F(ZsDmsZakenTest, DecisionsTranslateIntoCaseResults) {
  // Decision texts and the case result each must give. Some entries differ in letter case, such as
  // "WEIGEREN" and "Stop zaak nu", and "paracommerciële" appears in two spellings; each of them
  // has to translate.
  const QList<QPair<QString, QString>> table{
      {QStringLiteral("Buiten behandeling gesteld"), QStringLiteral("Buiten behandeling gesteld")},
      {QStringLiteral("buitenbehandeling"), QStringLiteral("Buiten behandeling gesteld")},
      {QStringLiteral("geen automaten aangevraagd"), QStringLiteral("Buiten behandeling gesteld")},
      {QStringLiteral("aanvraag paracommerciële ontheffing niet akkoord"), QStringLiteral("Geweigerd")},
      {QStringLiteral("aanvraag paracommericiële ontheffing niet akkoord"), QStringLiteral("Geweigerd")},
      {QStringLiteral("melding festiviteit niet akkoord"), QStringLiteral("Geweigerd")},
      {QStringLiteral("vooraanvraag afgewezen"), QStringLiteral("Geweigerd")},
      {QStringLiteral("weiger bijschrijven leidinggevende"), QStringLiteral("Geweigerd")},
      {QStringLiteral("weiger vergunningverlening"), QStringLiteral("Geweigerd")},
      {QStringLiteral("WEIGEREN"), QStringLiteral("Geweigerd")},
      {QStringLiteral("accepteer melding"), QStringLiteral("Toegekend")},
      {QStringLiteral("melding festiviteit akkoord"), QStringLiteral("Toegekend")},
      {QStringLiteral("schrijf leidinggevende bij op aanhangsel"), QStringLiteral("Toegekend")},
      {QStringLiteral("schrijf deel leidinggevenden bij op aanhangsel"), QStringLiteral("Toegekend")},
      {QStringLiteral("aanvraag paracommericiële ontheffing akkoord"), QStringLiteral("Verleend")},
      {QStringLiteral("Aanvraag paracommerciële ontheffing akkoord"), QStringLiteral("Verleend")},
      {QStringLiteral("verleen gewijzigde vergunning"), QStringLiteral("Verleend")},
      {QStringLiteral("verleen vergunning"), QStringLiteral("Verleend")},
      {QStringLiteral("verlenen"), QStringLiteral("Verleend")},
      {QStringLiteral("behandeling gestopt"), QStringLiteral("Ingetrokken")},
      {QStringLiteral("Stop zaak nu"), QStringLiteral("Ingetrokken")},
  };
  for (const auto& [besluit, resultaat] : table) EXPECT_EQ(BesluitNaarResultaat(besluit), resultaat) << besluit.toStdString();

  // A text in no list, and one that only contains a listed text.
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  // The whole text must match: "verlenen" gives "Verleend", but "verlenen later" is refused. The
  // error names the decision as it was given.
  for (const QString& besluit : {QStringLiteral("vergunning verleend"), QStringLiteral("verlenen later")})
    EXPECT_EQ(RaisedMessage([&] { TZsDmsClient(kGebied).UpdateZaak(zaak, besluit, 0, 0); }),
              QStringLiteral("Besluit %1 kan niet vertaald worden naar een resultaat.").arg(besluit));
  // The translation comes before sending, so a refused decision leaves the other system untouched.
  EXPECT_EQ(FStub->RequestCount(), 0);
}

TEST_F(ZsDmsZakenTest, SuspendingAndResumingSendTheFragmentThenTheStatus) {
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  TZsDmsClient client(kGebied);
  // The second argument chooses the direction: 1 suspends, here with a date, and 0 resumes,
  // without one. Each call sends two messages, the update first and the status after it.
  client.ZaakOpschorten(zaak, 1, QString(), EncodeDate(2024, 6, 30));
  client.ZaakOpschorten(zaak, 0, QString(), 0);
  EXPECT_EQ(FStub->Operations(), (QStringList{kUpdate, kStatus, kUpdate, kStatus}));
  ExpectGolden(FStub->Body(kUpdate, 0), QStringLiteral("updateZaak-opschorten"));
  ExpectGolden(FStub->Body(kStatus, 0), QStringLiteral("actualiseerZaakstatus-opgeschort"));
  ExpectGolden(FStub->Body(kUpdate, 1), QStringLiteral("updateZaak-hervatten"));
  // Resuming puts the case back to the same status text that the code "ACC" gives.
  EXPECT_TRUE(FStub->Body(kStatus, 1).contains(QLatin1String("<ZKN:omschrijving>In behandeling</ZKN:omschrijving>")));

  // Empties the stub's record of the four requests above, so that the count below starts from
  // zero.
  FStub->ClearRequests();
  // A value other than 0 or 1 has to fail before the update goes out; otherwise the case would be
  // left with half of the pair.
  EXPECT_EQ(RaisedMessage([&] { client.ZaakOpschorten(zaak, 7, QStringLiteral("x"), 0); }),
            QStringLiteral("Onbekende status opschorting meegegeven: 7."));
  EXPECT_EQ(FStub->RequestCount(), 0);
}

TEST_F(ZsDmsZakenTest, EachStatusCodeSendsItsTextAndSequenceNumber) {
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  TZsDmsClient client(kGebied);
  // One status code with the sequence number element and the status text it must produce.
  struct Case {
    const char* Code;
    const char* Volgnummer;
    const char* Tekst;
  };
  // Each call below passes "3", yet the expected numbers are 2, 9 and 1: they follow from the
  // code, not from the argument. "OP" has no number, and says so with a nil element instead of
  // leaving the element out.
  const Case cases[] = {{"ACC", "<ZKN:volgnummer>2</ZKN:volgnummer>", "In behandeling"},
                        {"AF", "<ZKN:volgnummer>9</ZKN:volgnummer>", "Afgehandeld"},
                        {"ON", "<ZKN:volgnummer>1</ZKN:volgnummer>", "Ontvangen"},
                        {"OP", "<ZKN:volgnummer xsi:nil=\"true\" StUF:noValue=\"geenWaarde\"/>", "Opgeschort"}};
  for (int i = 0; i < 4; ++i) {
    client.ActualiseerZaakstatus(zaak, QLatin1String(cases[i].Code), QStringLiteral("3"));
    const QString body = FStub->Body(kStatus, i);
    // The two elements are searched for as one string, so the description must follow directly
    // after the sequence number.
    EXPECT_TRUE(body.contains(QLatin1String(cases[i].Volgnummer) + QStringLiteral("<ZKN:omschrijving>") +
                              QLatin1String(cases[i].Tekst) + QStringLiteral("</ZKN:omschrijving>")))
        << cases[i].Code;
  }
  // Index 1 is the "AF" message, the second one the loop sent.
  ExpectGolden(FStub->Body(kStatus, 1), QStringLiteral("actualiseerZaakstatus-af"));
  EXPECT_EQ(RaisedMessage([&] { client.ActualiseerZaakstatus(zaak, QStringLiteral("XX"), QString()); }),
            QStringLiteral("Onbekende zaakstatus: XX"));
  // Still the four of the loop: the unknown code raised its error without a request.
  EXPECT_EQ(FStub->RequestCount(), 4);
}

TEST_F(ZsDmsZakenTest, NoticeAnswersMustBeABv03ForTheRequest) {
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  // The exact assertion text for each fault. An empty text marks the fault that must not arrive as
  // an assertion but as an error from the transport.
  const QList<QPair<TZsDmsFout, QString>> table{
      {TZsDmsFout::Berichtcode, QStringLiteral("Response is not a Bv03-message.")},
      {TZsDmsFout::CrossRef, QStringLiteral("CrossRefnummer differs from Referentienummer.")},
      {TZsDmsFout::StufFout, QString()},
  };
  for (const auto& [fout, tekst] : table) {
    FStub->SetFout(kUpdate, fout);
    // Caught by hand because the type of the error matters here, not just its message. Handlers
    // are tried in order, so the assertion has to stand before the general exception.
    try {
      // This form of UpdateZaak takes a ready fragment of the message, so no decision needs
      // translating.
      TZsDmsClient(kGebied).UpdateZaak(zaak, QStringLiteral("<ZKN:toelichting>t</ZKN:toelichting>"));
      ADD_FAILURE() << "no error";
    } catch (const EAssertionFailed& e) {
      // Also fails when the StUF fault arrives as an assertion, as its expected text is empty.
      EXPECT_EQ(e.Message(), tekst);
    } catch (const Exception& e) {
      // The StUF fault comes as the transport gives it.
      EXPECT_TRUE(tekst.isEmpty());
      // The other system's own explanation must survive in the error the user gets to see.
      EXPECT_TRUE(e.Message().contains(QLatin1String("Zaak onbekend in het DMS"))) << e.Message().toStdString();
    }
  }
}

TEST_F(ZsDmsZakenTest, CaseDetailsNameExactlyTheCase) {
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  TZsDmsClient client(kGebied);
  // AddZaak was given no key, so the case has the helper's default, the ZK-0100 that the errors
  // below name.
  EXPECT_TRUE(client.GeefZaakdetails(zaak));
  ExpectGolden(FStub->Body(kDetails), QStringLiteral("geefZaakdetails"));

  // Beginnings of the expected errors. An answer about another case, or one hinting at further
  // cases, has a text of its own; the other three count as answers that can't be parsed.
  const QList<QPair<TZsDmsFout, QString>> table{
      {TZsDmsFout::AnderObject, QStringLiteral("Received object with id other than ZK-0100.")},
      {TZsDmsFout::Vervolgvraag, QStringLiteral("Response suggests there are more objects with id ZK-0100")},
      {TZsDmsFout::GeenAntwoord, QStringLiteral("Cannot parse response: ")},
      {TZsDmsFout::GeenObject, QStringLiteral("Cannot parse response: ")},
      {TZsDmsFout::Berichtcode, QStringLiteral("Cannot parse response: ")},
  };
  for (const auto& [fout, tekst] : table) {
    FStub->SetFout(kDetails, fout);
    const QString message = RaisedMessage([&] { client.GeefZaakdetails(zaak); });
    EXPECT_TRUE(message.startsWith(tekst)) << message.toStdString();
    // A text ending in a colon says nothing about the cause, so for those the rest of the message
    // must at least mention the expected answer, "zakLa01".
    if (tekst.endsWith(QLatin1String(": "))) {
      EXPECT_TRUE(message.contains(QLatin1String("zakLa01")));
    }
  }
}

TEST_F(ZsDmsZakenTest, AnIdentificationAnswerWithoutIdentificationFailsTheCreation) {
  FStub->SetFout(kZaakID, TZsDmsFout::GeenIdentificatie);
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  const QString message = RaisedMessage([&] { Creeer(zaak); });
  // The answer itself follows the text, starting with its XML declaration, so that the cause can
  // be read from the error.
  EXPECT_TRUE(message.startsWith(QLatin1String("No ID found in response: <?xml"))) << message.toStdString();
  // The creation stops after the first request: without an identification no case message is sent.
  EXPECT_EQ(FStub->Operations(), QStringList{kZaakID});
}

TEST_F(ZsDmsZakenTest, AnIdentificationAnswerWithADtdFailsTheCreationNamingTheSystem) {
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  // Once taken as the new case's identification.
  FStub->Queue(TStubAnswer::Xml("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY id \"ZK-666\">]><s:Envelope "
                                "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><identificatie>&id;"
                                "</identificatie></s:Body></s:Envelope>"));
  // Kept in the test rather than through Creeer, whose own variable is lost when the error is
  // raised. Here it can still be inspected afterwards.
  QString nummer = QStringLiteral("onveranderd");
  EXPECT_EQ(RaisedMessage([&] { TZsDmsClient(kGebied).CreeerZaak(zaak, nummer); }),
            QStringLiteral("Ongeldig antwoord van ZS-DMS: A document type declaration (DOCTYPE) is not allowed here"));
  EXPECT_FALSE(nummer.contains(QLatin1String("666"))) << nummer.toStdString();
  EXPECT_EQ(FStub->Operations(), QStringList{kZaakID});
}

TEST_F(ZsDmsZakenTest, AnUnreachableSystemIsNamedWithItsAreaAndAddress) {
  LimitStalls();
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  // Nothing listens; then a peer that never answers (three attempts).
  const QString refused = QStringLiteral("http://127.0.0.1:%1/vrij").arg(TSoapStub::ClosedPort());
  // Changing this one address is enough, because the identification request goes there and is the
  // first step of a creation.
  SetSetting(QStringLiteral("zsdms_externe_adres_vrijeberichten"), refused, kGebied);
  QString message = RaisedMessage([&] { Creeer(zaak); });
  EXPECT_TRUE(message.startsWith(QStringLiteral("ZS-DMS (gebied 2, %1): Geen verbinding: ").arg(refused)))
      << message.toStdString();

  // From here on the stub accepts requests on this path but doesn't answer them, which is a
  // different failure from a refused connection.
  FStub->AnswerPath(QStringLiteral("/vrijeberichten"), TStubAnswer::Silence());
  SetSetting(QStringLiteral("zsdms_externe_adres_vrijeberichten"), FStub->VrijeBerichtenUrl(), kGebied);
  // Catches the transport's own error type, so the added area and address must not turn it into a
  // general exception.
  try {
    Creeer(zaak);
    ADD_FAILURE() << "no error";
  } catch (const ESoapTransportError& e) {
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("ZS-DMS (gebied 2, %1): Geen verbinding: ").arg(FStub->VrijeBerichtenUrl())));
  }
  // The three attempts at the silent peer. The refused connection before it doesn't count, as it
  // went to another port.
  EXPECT_EQ(FStub->RequestCount(), 3);

  // Without an address there is nothing to name, so the error mentions the area alone.
  SetSetting(QStringLiteral("zsdms_externe_adres_vrijeberichten"), QString(), kGebied);
  EXPECT_EQ(RaisedMessage([&] { Creeer(zaak); }), QStringLiteral("ZS-DMS (gebied 2): ServerAddress not set."));
}

TEST_F(ZsDmsZakenTest, WithoutDebugLoggingNoPersonalNumberReachesTheLog) {
  // Releases the fixture's capture before the next line makes a new one. With the assignment
  // alone, the new capture would be constructed while the old one still existed.
  FLog.reset();
  FLog = std::make_unique<TLogCapture>(TLogTypes{ltStandard, ltError, ltImportant});
  const int zaak = AddZaak(AddBedrijfSubject());
  AddAanvrager(zaak, QStringLiteral("isrechtspersoon, sofinummer"), QStringLiteral("0, '123456782'"));
  Creeer(zaak);
  // Proves that the number really was sent. Without this, the check of the log would also pass for
  // a message that never held it.
  ASSERT_TRUE(FStub->Body(kCreeer).contains(QLatin1String("<BG:inp.bsn>123456782</BG:inp.bsn>")));
  EXPECT_FALSE(FLog->All().contains(QLatin1String("123456782")));
}

}  // namespace
