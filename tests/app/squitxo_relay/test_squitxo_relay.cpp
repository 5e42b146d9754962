// The Squit XO coupling's requests through a loopback DoraDez relay: the
// settings document, one exchange as the relay sees it, an unreachable
// relay, every request as sent (golden texts), requests refused before
// anything is sent, reading the answers, the login-name check and the
// waiting window around the requests that show it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "CouplingDbTest.h"
#include "DbWorkMonitor.h"
#include "HostileAnswers.h"
#include "RaisedMessage.h"
#include "TDoraDezStub.h"
#include "TTestCa.h"
#include "dmSquitXOClientKoppeling.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "qvxmllib.h"
#include "uCallQvSoapService.h"
#include "uQvSoapClient.h"
#include "uXmlDom.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

using namespace couplingtest;

namespace {

// The coupling with its waiting window recorded instead of shown.
class TKoppeling : public TmodSquitXOClientKoppeling {
 public:
  void ShowWaiting(const QString& Text) override { Venster << QStringLiteral("Show(%1)").arg(Text); }
  void SetWaitingMessage(const QString& Text) override { Venster << QStringLiteral("Message(%1)").arg(Text); }
  void CloseWaiting() override { Venster << QStringLiteral("Close()"); }
  QStringList Venster;
};

const QString kDossierAdres =
    QStringLiteral("<adres><straat>Markt</straat><huisnummer>12</huisnummer><huisletter>A</huisletter>"
                   "<postcode>1234AB</postcode><plaatsnaam>Utrecht</plaatsnaam></adres>");

class SquitXORelayTest : public CouplingDbTest {
 protected:
  void SetUp() override {
    CouplingDbTest::SetUp();
    Exec(QStringLiteral("ALTER SEQUENCE GEN_STUFSXOID RESTART WITH 41"));
    SetSetting(QStringLiteral("gemeentepostcode"), QStringLiteral("1234 AB"));
    FStub = std::make_unique<TDoraDezStub>();
    SetSetting(QStringLiteral("squit_doradezservice_address"), FStub->Url(QStringLiteral("/relay/doradez")));
    FCustom = std::make_unique<TmodSquitXOCustomClientKoppeling>();
    modSquitXOCustomClientKoppeling = FCustom.get();
    FKoppeling = std::make_unique<TKoppeling>();
    FParent->SetGebruikernummer(1);
  }
  void TearDown() override {
    FKoppeling.reset();
    modSquitXOCustomClientKoppeling = nullptr;
    FCustom.reset();
    FStub.reset();
    CouplingDbTest::TearDown();
  }

  // The messages the case system received.
  QStringList Berichten() const { return FStub->Berichten(); }
  QString LaatsteBericht() const {
    const QStringList berichten = Berichten();
    return berichten.isEmpty() ? QString() : berichten.back();
  }

  // A company subject with a location-dossier id (empty: none).
  int Bedrijfssubject(const QString& Dossier, const QString& Naam = QStringLiteral("Cafe")) {
    const int subject = AddSubject(Naam);
    if (!Dossier.isEmpty())
      Exec(QStringLiteral("update subject set sxolocdsleutel = %1 where subjectid = %2").arg(apptest::Lit(Dossier)).arg(subject));
    FBedrijf = AddBedrijf(subject, Naam);
    return subject;
  }
  // A process of the subject with a case of that type and case-system key.
  int ProcesMetZaak(int Subject, const QString& Zaaktype, const QString& Sleutel = QString()) {
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = AddProces(Subject, 1, 0, zaak);
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer, zaaktype, "
                        "sxozaaksleutel) values (%1, %2, %3, 1, 'Z-2024-1', %4, %5)")
             .arg(zaak)
             .arg(Subject)
             .arg(proces)
             .arg(apptest::Lit(Zaaktype))
             .arg(Sleutel.isEmpty() ? QStringLiteral("NULL") : apptest::Lit(Sleutel)));
    return proces;
  }
  static void Persoon(int ID, const QString& Kolommen, const QString& Waarden) {
    Exec(QStringLiteral("insert into persoon (persoonid, %1) values (%2, %3)").arg(Kolommen).arg(ID).arg(Waarden));
  }
  static void Rol(int Persoon, int Subject, int RolNr) {
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 1, %3)")
             .arg(Persoon)
             .arg(Subject)
             .arg(RolNr));
  }
  QString Bestand(const QString& Naam, const QByteArray& Inhoud) {
    return WriteTestFile(FDir.filePath(Naam), Inhoud);
  }

  std::unique_ptr<TDoraDezStub> FStub;
  std::unique_ptr<TmodSquitXOCustomClientKoppeling> FCustom;
  std::unique_ptr<TKoppeling> FKoppeling;
  QTemporaryDir FDir;
  int FBedrijf = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// The settings document

TEST_F(SquitXORelayTest, TheSettingsDocumentCarriesApplicationLogSwitchAndReferenceNumber) {
  FLog.reset();
  FLog = std::make_unique<TLogCapture>(TLogTypes{ltStandard, ltError});
  EXPECT_EQ(FCustom->GetSettings(1, sxoBeantwoordVraag),
            QStringLiteral("<settings><sendingapplication>ZAV</sendingapplication><dolog>false</dolog>"
                           "<refnumber>1234AB20240503140709120000000042</refnumber></settings>"));
  FLog.reset();
  FLog = std::make_unique<TLogCapture>(TLogTypes{ltStandard, ltError, ltDebug});
  // Two documents of one moment differ by their generator value.
  EXPECT_EQ(FCustom->GetSettings(1, sxoDocument),
            QStringLiteral("<settings><sendingapplication>ZAV</sendingapplication><dolog>true</dolog>"
                           "<refnumber>1234AB20240503140709120000000043</refnumber></settings>"));
  FCustom->SetDraaitInWebserver(true);
  EXPECT_TRUE(FCustom->GetSettings(1, sxoDocument)
                  .startsWith(QStringLiteral("<settings><sendingapplication>ZavSxoServer</sendingapplication>")));
}

// ---------------------------------------------------------------------------
// One exchange

TEST_F(SquitXORelayTest, AnExchangeGoesToTheAreasRelayAsCallMessageInUtf8AndIsLogged) {
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Noord')"));
  SetSetting(QStringLiteral("squit_doradezservice_address"), FStub->Url(QStringLiteral("/relay/noord")), 2);
  FStub->Antwoorden[QStringLiteral("getLocatieDossierLijst")] = QStringLiteral("<lijst>ge\u00EFnitieerd</lijst>");
  QString antwoord;
  EXPECT_TRUE(FKoppeling->GetLocatieDossierLijst(2, sxoLocDStatusA, antwoord));
  EXPECT_EQ(antwoord, QStringLiteral("<lijst>ge\u00EFnitieerd</lijst>"));

  const QString request = QStringLiteral("<iets>ge\u00EFnitieerd &amp; meer</iets>");
  QString reply, error;
  EXPECT_TRUE(FCustom->CallClient(1, QStringLiteral("<settings/>"), request, reply, error));
  EXPECT_EQ(error, QString());

  const auto calls = FStub->Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Request.Path, QStringLiteral("/relay/noord"));
  EXPECT_EQ(calls[1].Request.Path, QStringLiteral("/relay/doradez"));
  for (const TRelayCall& call : calls) {
    EXPECT_EQ(call.MessageName, QStringLiteral("CallMessage"));
    EXPECT_EQ(call.MessageNameSpace, DoraDezBaseUri + QStringLiteral("/DoraDez"));
    EXPECT_EQ(call.Request.SoapAction(), DoraDezBaseUri + QStringLiteral("/Call"));
    EXPECT_FALSE(call.HasAction);
  }
  EXPECT_TRUE(calls[0].Settings.startsWith(QStringLiteral("<settings><sendingapplication>ZAV</sendingapplication>")));
  EXPECT_EQ(calls[1].Message, request);
  EXPECT_EQ(calls[1].Settings, QStringLiteral("<settings/>"));

  EXPECT_EQ(FLog->Count(QStringLiteral("Vraag: ") + request), 1) << FLog->All().toStdString();
  EXPECT_EQ(FLog->Count(QStringLiteral("Settings: <settings/>")), 1);
  EXPECT_GE(FLog->Count(QStringLiteral("Antwoord:")), 2);

  // The in-out form hands the reply back in place of the request.
  QString io = QStringLiteral("<getReferentieTabellen/>");
  FStub->Antwoorden[QStringLiteral("getReferentieTabellen")] = QStringLiteral("<tabellen/>");
  EXPECT_TRUE(FCustom->CallClient(1, io, QStringLiteral("<settings/>")));
  EXPECT_EQ(io, QStringLiteral("<tabellen/>"));
}

TEST_F(SquitXORelayTest, ARelayFaultRaisesItsMessage) {
  FStub->Queue(TRelayStub::Fault(QStringLiteral("Zaak 4711 is niet bekend")));
  QString zaak;
  EXPECT_EQ(RaisedMessage([&] { FKoppeling->GetZaak(QStringLiteral("4711"), zaak); }),
            QStringLiteral("Zaak 4711 is niet bekend"));
}

TEST_F(SquitXORelayTest, AnUnreachableRelayIsNamedWithItsAreaAndAddressAndTheWindowCloses) {
  LimitStalls();
  const int subject = Bedrijfssubject(QStringLiteral("8120"));
  const int proces = ProcesMetZaak(subject, QStringLiteral("DHW-EXPL"), QStringLiteral("4711"));
  TSoapStub silent;
  silent.AnswerDefault(TStubAnswer::Silence());
  const QStringList addresses{QStringLiteral("http://127.0.0.1:%1/relay").arg(TSoapStub::ClosedPort()), silent.Url()};
  for (const QString& address : addresses) {
    SCOPED_TRACE(address.toStdString());
    SetSetting(QStringLiteral("squit_doradezservice_address"), address);
    FKoppeling->Venster.clear();
    try {
      FKoppeling->SluitZaak(proces);
      ADD_FAILURE() << "no error";
    } catch (const ESoapTransportError& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Squit XO (gebied 1, %1): Geen verbinding: ").arg(address)))
          << e.Message().toStdString();
    }
    EXPECT_EQ(FKoppeling->Venster,
              QStringList({QStringLiteral("Show(Afsluiten zaak...)"), QStringLiteral("Close()")}));
  }
  // Three attempts each.
  EXPECT_EQ(silent.RequestCount(), 3);
  SetSetting(QStringLiteral("squit_doradezservice_address"), QString());
  FKoppeling->Venster.clear();
  EXPECT_EQ(RaisedMessage([&] { FKoppeling->SluitZaak(proces); }),
            QStringLiteral("Squit XO (gebied 1): ServerAddress not set."));
  EXPECT_EQ(FKoppeling->Venster.back(), QStringLiteral("Close()"));
}

TEST_F(SquitXORelayTest, AnExchangeOverHttpsTrustsTheConfiguredAuthority) {
  TTestCa ca;
  TTestSoapLimits limits(ca.BundleFile());
  TDoraDezStub secure(QString(), &ca);
  SetSetting(QStringLiteral("squit_doradezservice_address"), secure.Url(QStringLiteral("/relay/doradez")));
  QString antwoord;
  EXPECT_TRUE(FKoppeling->GetReferentieTabel(1, QStringLiteral("Actor"), antwoord));
  EXPECT_TRUE(antwoord.contains(QStringLiteral("<code>o'neill</code>"))) << antwoord.toStdString();
  EXPECT_EQ(secure.RequestCount(), 1);
}

// ---------------------------------------------------------------------------
// The requests as sent

TEST_F(SquitXORelayTest, TheQuestionsAreSentAsTheCaseSystemExpectsThem) {
  struct Geval {
    const char* Naam;
    std::function<bool(QString&)> Vraag;
    QString Bericht;
  };
  const std::vector<Geval> gevallen = {
      {"GetZaak", [&](QString& a) { return FKoppeling->GetZaak(QStringLiteral("4711"), a); },
       QStringLiteral("<getZakenLijst><maximumAantal>1</maximumAantal><sxoSleutel>4711</sxoSleutel><zaaksoort/>"
                      "<startdatum/><einddatum/></getZakenLijst>")},
      {"GetZakenLijst", [&](QString& a) { return FKoppeling->GetZakenLijst(a); },
       QStringLiteral("<getZakenLijst><maximumAantal>100</maximumAantal><sxoSleutel/><zaaksoort>ZAV</zaaksoort>"
                      "<startdatum/><einddatum/></getZakenLijst>")},
      {"GetZakenLijst dates",
       [&](QString& a) {
         return FKoppeling->GetZakenLijst(EncodeDate(2024, 3, 1) + 0.75, EncodeDate(2024, 3, 4) + 0.25, a);
       },
       QStringLiteral("<getZakenLijst><maximumAantal>100</maximumAantal><sxoSleutel/><zaaksoort/>"
                      "<startdatum>20240301</startdatum><einddatum>20240304</einddatum></getZakenLijst>")},
      {"GetLocatieDossier", [&](QString& a) { return FKoppeling->GetLocatieDossier(1, 8120, a); },
       QStringLiteral("<getLocatieDossier><locatieDossierNr>8120</locatieDossierNr></getLocatieDossier>")},
      {"GetLocatieDossierLijst A", [&](QString& a) { return FKoppeling->GetLocatieDossierLijst(1, sxoLocDStatusA, a); },
       QStringLiteral("<getLocatieDossierLijst><filter>A</filter></getLocatieDossierLijst>")},
      {"GetLocatieDossierLijst V", [&](QString& a) { return FKoppeling->GetLocatieDossierLijst(1, sxoLocDStatusV, a); },
       QStringLiteral("<getLocatieDossierLijst><filter>V</filter></getLocatieDossierLijst>")},
      {"GetReferentieTabel", [&](QString& a) { return FKoppeling->GetReferentieTabel(1, QStringLiteral("Actor"), a); },
       QStringLiteral("<getReferentieTabel><tabelnaam>Actor</tabelnaam></getReferentieTabel>")},
      {"GetReferentieTabellen", [&](QString& a) { return FKoppeling->GetReferentieTabellen(1, a); },
       QStringLiteral("<getReferentieTabellen/>")},
      {"PutBeoordelingen",
       [&](QString& a) {
         return FKoppeling->PutBeoordelingen(QStringLiteral("<beoordelingen><tekst>Bar &amp; Grill</tekst></beoordelingen>"),
                                             a);
       },
       QStringLiteral("<beoordelingen><tekst>Bar &amp; Grill</tekst></beoordelingen>")},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    QString antwoord;
    EXPECT_TRUE(g.Vraag(antwoord));
    EXPECT_EQ(LaatsteBericht(), g.Bericht);
  }
  // What the questions got back, read from the fixture answers.
  QString zaak;
  FKoppeling->GetZaak(QStringLiteral("4711"), zaak);
  EXPECT_TRUE(zaak.contains(QStringLiteral("<sxoSleutel>4711</sxoSleutel>")));
}

TEST_F(SquitXORelayTest, ClosingACaseSendsItsKeyWithStatusClosed) {
  const int subject = Bedrijfssubject(QStringLiteral("8120"));
  const int proces = ProcesMetZaak(subject, QStringLiteral("DHW-EXPL"), QStringLiteral("4711"));
  EXPECT_TRUE(FKoppeling->SluitZaak(proces));
  EXPECT_EQ(LaatsteBericht(),
            QStringLiteral("<wijzigStatus><sxoSleutel>4711</sxoSleutel><status>gesloten</status></wijzigStatus>"));
}

TEST_F(SquitXORelayTest, ADocumentTravelsAsBase64WithEveryByteOrAsItsPath) {
  QByteArray bytes;
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  const QString pad = Bestand(QStringLiteral("brief & bijlage.pdf"), bytes);

  SetSetting(QStringLiteral("squit_use_doradezservice"), QStringLiteral("ja"));
  EXPECT_TRUE(FCustom->PutDocument(1, pad, QStringLiteral("jansen"), QStringLiteral("K-1"),
                                   QStringLiteral("Besluit"), QStringLiteral("4711")));
  TXmlDocument doc = TXmlDocument::create();
  ASSERT_TRUE(doc.loadXML(LaatsteBericht()));
  EXPECT_EQ(QByteArray::fromBase64(doc.selectSingleNode(QStringLiteral("/putDocument/document")).text().toLatin1()),
            bytes);
  EXPECT_EQ(FLog->Count(QStringLiteral("Base64Encoding file ") + pad + QLatin1Char('.')), 1);

  SetSetting(QStringLiteral("squit_use_doradezservice"), QStringLiteral("nee"));
  EXPECT_TRUE(FCustom->PutDocument(1, pad, QStringLiteral("jansen"), QStringLiteral("K-1"),
                                   QStringLiteral("Besluit"), QStringLiteral("4711")));
  const QString padXml = XmlEscape(pad);
  EXPECT_EQ(LaatsteBericht(), QStringLiteral("<putDocument><document>%1</document><bestandsnaam>%1</bestandsnaam>"
                                             "<kenmerk>K-1</kenmerk><omschrijving>Besluit</omschrijving>"
                                             "<gebruikerNaam>jansen</gebruikerNaam><zaaknummer>4711</zaaknummer>"
                                             "</putDocument>")
                                  .arg(padXml));
  EXPECT_TRUE(Berichten().first().contains(QStringLiteral("<bestandsnaam>%1</bestandsnaam>").arg(padXml)));
}

TEST_F(SquitXORelayTest, AFragmentSendsItsLinesEscaped) {
  const QString pad = Bestand(QStringLiteral("besluit.rtf"), QByteArray("{\\rtf1 Bar & <Grill>}\r\nregel \"2\"\n"));
  QList<TSxoDocument> fragmenten;
  fragmenten << TSxoDocument(pad, QStringLiteral("Jansen"), QStringLiteral("K-1"), QStringLiteral("Besluit"),
                             QStringLiteral("4711"), QStringLiteral("besluit"), 3);
  fragmenten.back().SetSxoGebruikercode(QStringLiteral("jansen"));
  EXPECT_FALSE(FKoppeling->PutFragmenten(fragmenten));
  EXPECT_EQ(LaatsteBericht(),
            QStringLiteral("<putFragment><fragmentnaam>besluit</fragmentnaam><volgnummer>3</volgnummer>"
                           "<data>{\\rtf1 Bar &amp; &lt;Grill&gt;}&#xa;regel &quot;2&quot;&#xa;</data>"
                           "<bronsysteem>Halvern Publisher</bronsysteem><gebruikercode>jansen</gebruikercode>"
                           "<zaaknummer>4711</zaaknummer></putFragment>"));
}

TEST_F(SquitXORelayTest, ANewCaseNamesItsApplicantOnceAndEveryOtherPartyOnce) {
  const int subject = Bedrijfssubject(QStringLiteral("8120"));
  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving) values (1, 'DHW-EXPL', "
                      "'Drank- en horecavergunning')"));
  const int proces = ProcesMetZaak(subject, QStringLiteral("DHW-EXPL"));
  // The applicant without birth date, also in another role.
  Persoon(503, QStringLiteral("isrechtspersoon, sofinummer, achternaam, tussenvoegsel, voorletters, voornaam, geslacht, "
                              "telefoonnummer, emailadres, straatnaam, straatnummer, straatletter, postcode, plaats"),
          QStringLiteral("0, '123456782', 'Smit', 'de', 'A.', 'Anna', 'V', '010-1234567', 'anna@example.nl', 'Markt', "
                         "12, 'A', '1234AB', 'Utrecht'"));
  Rol(503, subject, 0);
  Rol(503, subject, 3);
  // A legal person in two roles, without house number.
  Persoon(501, QStringLiteral("isrechtspersoon, achternaam, telefoonnummer, straatnaam, postcode, plaats"),
          QStringLiteral("1, 'Bar & <Grill> B.V.', '030-7654321', 'Kerkstraat', '5211AA', '''s-Hertogenbosch'"));
  Rol(501, subject, 2);
  Rol(501, subject, 4);
  Persoon(502, QStringLiteral("achternaam, voornaam, geboortedatum"),
          QStringLiteral("'D''Hondt', 'Piet', '1975-07-04 00:00:00'"));
  Rol(502, subject, 1);

  QString sleutel;
  EXPECT_TRUE(FKoppeling->PutZaak(proces, sleutel));
  EXPECT_EQ(sleutel, QStringLiteral("4711"));
  const QString adresRp = QStringLiteral(
      "<adres><straat>Kerkstraat</straat><huisnummer>0</huisnummer><huisletter></huisletter><postcode>5211AA</postcode>"
      "<plaatsnaam>&apos;s-Hertogenbosch</plaatsnaam></adres>");
  const QString verwacht =
      QStringLiteral("<putZaak><locatiedossierNr>8120</locatiedossierNr><sleutelZAV>Z-2024-1</sleutelZAV>"
                     "<gebruikerNaam>beheer</gebruikerNaam><zaakType>DHW-EXPL</zaakType><startdatum>20240305</startdatum>"
                     "<omschrijving>Drank- en horecavergunning (in ZAV ge\u00EFnitieerd)</omschrijving>"
                     "<aanvrager><bsnummer>123456782</bsnummer><geboortedatum>18991230000000000</geboortedatum>"
                     "<achternaam>Smit</achternaam><voorvoegselAchternaam>de</voorvoegselAchternaam>"
                     "<voorletters>A.</voorletters><roepnaam>Anna</roepnaam><geslachtsaanduiding>V</geslachtsaanduiding>"
                     "<telefoonnummer>010-1234567</telefoonnummer><emailadres>anna@example.nl</emailadres>") +
      kDossierAdres +
      QStringLiteral("</aanvrager><overigeBetrokkenen><betrokkene><rechtspersoon><correspondentieadres>") + adresRp +
      QStringLiteral("</correspondentieadres><bezoekadres>") + adresRp +
      QStringLiteral("</bezoekadres><statutaireNaam>Bar &amp; &lt;Grill&gt; B.V.</statutaireNaam><rechtsvorm></rechtsvorm>"
                     "<telefoonnummer>030-7654321</telefoonnummer><faxnummer></faxnummer>"
                     "<handelsnaam>Bar &amp; &lt;Grill&gt; B.V.</handelsnaam><handelsRegisternummer></handelsRegisternummer>"
                     "<zaakNaam>Bar &amp; &lt;Grill&gt; B.V.</zaakNaam></rechtspersoon></betrokkene>"
                     "<betrokkene><bsnummer></bsnummer><geboortedatum>19750704000000000</geboortedatum>"
                     "<achternaam>D&apos;Hondt</achternaam><voorvoegselAchternaam></voorvoegselAchternaam>"
                     "<voorletters></voorletters><roepnaam>Piet</roepnaam><geslachtsaanduiding></geslachtsaanduiding>"
                     "<telefoonnummer></telefoonnummer><emailadres></emailadres><adres><straat></straat>"
                     "<huisnummer>0</huisnummer><huisletter></huisletter><postcode></postcode><plaatsnaam></plaatsnaam>"
                     "</adres></betrokkene></overigeBetrokkenen></putZaak>");
  EXPECT_EQ(LaatsteBericht(), verwacht);
  EXPECT_EQ(FLog->Count(QStringLiteral("De zaak:")), 1);

  // Without persons: no applicant, an empty list of the others.
  Exec(QStringLiteral("delete from rolpersoon"));
  EXPECT_TRUE(FKoppeling->PutZaak(proces, sleutel));
  EXPECT_FALSE(LaatsteBericht().contains(QStringLiteral("<aanvrager>")));
  EXPECT_TRUE(LaatsteBericht().endsWith(
      QStringLiteral("</omschrijving><overigeBetrokkenen></overigeBetrokkenen></putZaak>")));
}

TEST_F(SquitXORelayTest, ALocationDossierSendsTheCompanyWithRoundedMeasures) {
  const int subject = Bedrijfssubject(QStringLiteral("8120"), QStringLiteral("Bar & <Grill>"));
  Exec(QStringLiteral("update subject set subjectsoort = 'Horeca' where subjectid = %1").arg(subject));
  Exec(QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (90, 'alcholovrij')"));
  Exec(QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (91, 'alcoholvrij')"));
  Exec(QStringLiteral("insert into ondernemingstype (ondernemingstypeid, beschrijving) values (4, 'Cafe')"));
  Exec(QStringLiteral("insert into rechtsvorm (rechtsvormid, beschrijving) values (1, 'Eenmanszaak')"));
  Exec(QStringLiteral("update bedrijf set naam = 'Bar & <Grill>', straatnaam = 'Markt', straatnummer = 12, "
                      "straatletter = 'A', postcode = '1234AB', plaats = 'Utrecht', ondernemingsvormnr = 90, "
                      "ondernemingstypenr = 4, rechtsvormnr = 1 where bedrijfid = %1")
           .arg(FBedrijf));
  const QString kop =
      QStringLiteral("<putLocatieDossier><id>8120</id><naam>Bar &amp; &lt;Grill&gt;</naam>"
                     "<statusVolgnummer>10</statusVolgnummer><bedrijftype><ondernemingstype>Cafe</ondernemingstype>"
                     "<ondernemingsvorm>%1</ondernemingsvorm><rechtsvorm>Eenmanszaak</rechtsvorm><soort>Horeca</soort>"
                     "</bedrijftype>") +
      kDossierAdres;

  // No premises, no terraces: the blocks stay, empty.
  EXPECT_TRUE(FKoppeling->PutLocatieDossier(subject));
  EXPECT_EQ(LaatsteBericht(), kop.arg(QStringLiteral("alcholovrij")) +
                                  QStringLiteral("<alcohol>false</alcohol><behendigheidsautomaten>0"
                                                 "</behendigheidsautomaten><kansspelautomaten>0</kansspelautomaten>"
                                                 "<lokaliteiten></lokaliteiten><terrassen></terrassen>"
                                                 "</putLocatieDossier>"));
  EXPECT_EQ(FKoppeling->Venster, QStringList({QStringLiteral("Message(Locatiedossier versturen...)"),
                                              QStringLiteral("Message(Locatiedossier verstuuurd.)")}));
  TXmlDocument doc = TXmlDocument::create();
  ASSERT_TRUE(doc.loadXML(LaatsteBericht()));
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//naam")).text(), QStringLiteral("Bar & <Grill>"));

  Exec(QStringLiteral("update bedrijf set ondernemingsvormnr = 91 where bedrijfid = %1").arg(FBedrijf));
  int id = 700;
  for (const auto& [hoogte, oppervlakte] : {std::pair{275, 250}, std::pair{300, 350}, std::pair{0, 0}})
    Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, beschrijving, hoogte, oppervlakte) "
                        "values (%1, %2, 'Zaal %1', %3, %4)")
             .arg(++id)
             .arg(FBedrijf)
             .arg(hoogte)
             .arg(oppervlakte));
  Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, beschrijving, breedte, lengte, ligging, oppervlakte) "
                      "values (801, %1, 'Voor', 250, 249, 'Markt & plein', 1250)")
           .arg(FBedrijf));
  for (int type : {1, 2, 2})
    Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr) values (%1, %2, %3)")
             .arg(++id)
             .arg(FBedrijf)
             .arg(type));
  EXPECT_TRUE(FKoppeling->PutLocatieDossier(subject));
  EXPECT_EQ(LaatsteBericht(),
            kop.arg(QStringLiteral("alcoholvrij")) +
                QStringLiteral("<alcohol>true</alcohol><behendigheidsautomaten>2</behendigheidsautomaten>"
                               "<kansspelautomaten>1</kansspelautomaten><lokaliteiten>"
                               "<lokaliteit><beschrijving>Zaal 701</beschrijving><hoogte>2.75</hoogte>"
                               "<oppervlakte>2</oppervlakte></lokaliteit>"
                               "<lokaliteit><beschrijving>Zaal 702</beschrijving><hoogte>3</hoogte>"
                               "<oppervlakte>4</oppervlakte></lokaliteit>"
                               "<lokaliteit><beschrijving>Zaal 703</beschrijving><hoogte>0</hoogte>"
                               "<oppervlakte>0</oppervlakte></lokaliteit></lokaliteiten>"
                               "<terrassen><terras><beschrijving>Voor</beschrijving><breedte>3</breedte>"
                               "<lengte>2</lengte><ligging>Markt &amp; plein</ligging><oppervlakte>13</oppervlakte>"
                               "</terras></terrassen></putLocatieDossier>"));
}

// ---------------------------------------------------------------------------
// Refused before sending

TEST_F(SquitXORelayTest, IncompleteRequestsAreRefusedBeforeAnythingIsSent) {
  const int zonderDossier = Bedrijfssubject(QString());
  const int metDossier = Bedrijfssubject(QStringLiteral("8120"));
  const int procesZonderZaak = AddProces(metDossier, 1);
  const int procesZonderType = ProcesMetZaak(metDossier, QString(), QStringLiteral("4711"));
  const int procesZonderDossier = ProcesMetZaak(zonderDossier, QStringLiteral("DHW-EXPL"));
  const int procesZonderSleutel = ProcesMetZaak(metDossier, QStringLiteral("DHW-EXPL"));
  const int persoonSubject = AddSubject(QStringLiteral("Jan"));
  Exec(QStringLiteral("update subject set sxolocdsleutel = '8121' where subjectid = %1").arg(persoonSubject));
  const QString rtf = Bestand(QStringLiteral("HOOFD.RTF"), QByteArray("{\\rtf1}"));
  const QString weg = FDir.filePath(QStringLiteral("weg.rtf"));
  QString sleutel, antwoord;

  struct Geval {
    const char* Naam;
    std::function<void()> Doe;
    QString Melding;
  };
  const std::vector<Geval> gevallen = {
      {"no subject", [&] { FKoppeling->PutZaak(9999, sleutel); },
       QStringLiteral("TmodSquitXOClientKoppeling.MaakZaak: Kan subject niet terugvinden bij proces?")},
      {"no dossier id", [&] { FKoppeling->PutZaak(procesZonderDossier, sleutel); },
       QStringLiteral("TmodSquitXOClientKoppeling.MaakZaak: geen locatiedossiernr?")},
      {"no case", [&] { FKoppeling->PutZaak(procesZonderZaak, sleutel); },
       QStringLiteral("TmodSquitXOClientKoppeling.MaakZaak: Kan zaak niet terugvinden bij proces?")},
      {"no case type", [&] { FKoppeling->PutZaak(procesZonderType, sleutel); },
       QStringLiteral("TmodSquitXOClientKoppeling.MaakZaak: Proces is niet gekoppeld aan extern zaaktype van SquitXO.")},
      {"no key", [&] { FKoppeling->SluitZaak(procesZonderSleutel); },
       QStringLiteral("Zaaksleutel niet gevonden bij proces!")},
      {"dossier without id", [&] { FKoppeling->PutLocatieDossier(zonderDossier); },
       QStringLiteral("Het subject bestaat niet, of heeft geen gekoppeld Squit LocatieDossier.")},
      {"dossier of a person", [&] { FKoppeling->PutLocatieDossier(persoonSubject); },
       QStringLiteral("Het subject is geen bedrijf. Personen worden nog niet ondersteund.")},
      {"dossier key 0", [&] { FKoppeling->GetLocatieDossier(1, 0, antwoord); },
       QStringLiteral("GetLocatieDossier krijgt geen SxoSleutel mee.")},
      {"capital extension",
       [&] { FKoppeling->PutFragmenten({TSxoDocument(rtf, {}, {}, {}, QStringLiteral("4711"), QStringLiteral("f"), 1)}); },
       QStringLiteral("Document heeft een onbekende extensie: .RTF.")},
      {"missing fragment",
       [&] { FKoppeling->PutFragmenten({TSxoDocument(weg, {}, {}, {}, QStringLiteral("4711"), QStringLiteral("f"), 1)}); },
       QStringLiteral("Het document dat naar Squit XO gestuurd moet worden, \"%1\", bestaat niet. "
                      "(dmSquitXOClientKoppeling)")
           .arg(weg)},
      {"missing document", [&] { FCustom->PutDocument(1, weg, {}, {}, {}, QStringLiteral("4711")); },
       QStringLiteral("Het document dat naar Squit XO gestuurd moet worden, \"%1\", bestaat niet. "
                      "(dmSquitXOCustomClientKoppeling)")
           .arg(weg)},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    FKoppeling->Venster.clear();
    EXPECT_EQ(RaisedMessage(g.Doe), g.Melding);
    // A window that was shown is closed again.
    if (!FKoppeling->Venster.isEmpty() && FKoppeling->Venster.first().startsWith(QStringLiteral("Show("))) {
      EXPECT_EQ(FKoppeling->Venster.back(), QStringLiteral("Close()"));
    }
  }
  EXPECT_EQ(FStub->RequestCount(), 0);
}

// The subject of a process is found from the process, among thousands of
// subjects: refused for want of its location dossier before anything is
// sent, having read a few rows.
TEST_F(SquitXORelayTest, TheSubjectOfACaseToBeMadeIsFoundFromItsProcess) {
  constexpr int kBulk = 2000;
  Exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin insert into subject "
                      "(subjectid, naam, gebiednr, deleted) values (1000000 + :i, 'Bulk', 1, 0); i = i + 1; end end")
           .arg(kBulk));
  const int proces = ProcesMetZaak(Bedrijfssubject(QString()), QStringLiteral("DHW-EXPL"));
  ZavDatabase->CommitRetaining();
  testsupport::TDbWorkMonitor monitor(*FDb);
  const testsupport::TDbWorkMonitor::TWork before = monitor.Work();
  QString sleutel;
  EXPECT_EQ(RaisedMessage([&] { FKoppeling->PutZaak(proces, sleutel); }),
            QStringLiteral("TmodSquitXOClientKoppeling.MaakZaak: geen locatiedossiernr?"));
  EXPECT_LT(monitor.Work().Reads - before.Reads, kBulk / 2);
  EXPECT_EQ(FStub->RequestCount(), 0);
}

// ---------------------------------------------------------------------------
// Answers

TEST_F(SquitXORelayTest, ACaseIsOnlyFoundInAZaakDetail) {
  QString zaak;
  EXPECT_TRUE(FKoppeling->GetZaak(QStringLiteral("4711"), zaak));
  EXPECT_EQ(FKoppeling->Venster, QStringList({QStringLiteral("Message(Ophalen zaak...)"),
                                              QStringLiteral("Message(Gegevens zaak ontvangen.)")}));

  FStub->Antwoorden[QStringLiteral("zaak")] = QStringLiteral("<getZakenLijstResponse><zaakDetail/></getZakenLijstResponse>");
  EXPECT_FALSE(FKoppeling->GetZaak(QStringLiteral("4711"), zaak));
  EXPECT_EQ(zaak, QStringLiteral("<getZakenLijstResponse><zaakDetail/></getZakenLijstResponse>"));
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Text, QStringLiteral("SquitXO retourneert geen zaak bij SxoSleutel 4711."));
  EXPECT_EQ(FNotes->Messages[0].Type, mtWarning);

  FCustom->SetDraaitInWebserver(true);
  EXPECT_EQ(RaisedMessage([&] { FKoppeling->GetZaak(QStringLiteral("4711"), zaak); }),
            QStringLiteral("SquitXO retourneert geen zaak bij SxoSleutel 4711."));
  EXPECT_EQ(FNotes->Messages.size(), 1);

  FStub->Antwoorden[QStringLiteral("zaak")] = QStringLiteral("<zaakDetail><zaak>");
  EXPECT_FALSE(FKoppeling->GetZaak(QStringLiteral("4711"), zaak));
  EXPECT_EQ(FLog->Count(QStringLiteral("ParseError in xml van CallClient: ")), 1) << FLog->All().toStdString();

  // A case system that answers in a namespace of its own reads the same.
  FStub->Antwoorden[QStringLiteral("zaak")] =
      QStringLiteral("<a:antwoord xmlns:a=\"urn:sxo\"><a:zaakDetail><a:zaak/></a:zaakDetail></a:antwoord>");
  EXPECT_TRUE(FKoppeling->GetZaak(QStringLiteral("4711"), zaak));
}

TEST_F(SquitXORelayTest, TheNewCaseKeyIsFoundAnywhereInTheAnswer) {
  const int subject = Bedrijfssubject(QStringLiteral("8120"));
  const int proces = ProcesMetZaak(subject, QStringLiteral("DHW-EXPL"));
  struct Geval {
    const char* Naam;
    QString Antwoord;
    QString Sleutel;
  };
  const Geval gevallen[] = {
      {"nested", QStringLiteral("<a><b><c><sxoSleutel>4712</sxoSleutel></c></b></a>"), QStringLiteral("4712")},
      {"default namespace", QStringLiteral("<antwoord xmlns=\"urn:sxo\"><zaak><sxoSleutel>99</sxoSleutel></zaak></antwoord>"),
       QStringLiteral("99")},
      {"none", QStringLiteral("<antwoord/>"), QString()},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    FStub->Antwoorden[QStringLiteral("putZaak")] = g.Antwoord;
    QString sleutel = QStringLiteral("oud");
    EXPECT_TRUE(FKoppeling->PutZaak(proces, sleutel));
    EXPECT_EQ(sleutel, g.Sleutel);
  }
  FStub->Antwoorden[QStringLiteral("putZaak")] = QStringLiteral("geen xml");
  FKoppeling->Venster.clear();
  QString sleutel;
  const QString melding = RaisedMessage([&] { FKoppeling->PutZaak(proces, sleutel); });
  EXPECT_TRUE(melding.startsWith(
      QStringLiteral("Kan antwoord op PutZaak niet verwerken. Antwoord:\r\ngeen xml\r\nFoutmelding:\r\n")))
      << melding.toStdString();
  EXPECT_GT(melding.size(), QStringLiteral("Kan antwoord op PutZaak niet verwerken. Antwoord:\r\ngeen xml\r\nFoutmelding:\r\n").size());
  EXPECT_EQ(FKoppeling->Venster, QStringList({QStringLiteral("Show(Nieuwe zaak aan Squit XO doorgeven...)"),
                                              QStringLiteral("Close()")}));
}

TEST_F(SquitXORelayTest, ADamagedOrHostileAnswerFailsTheRequestNamingTheCaseSystem) {
  const int subject = Bedrijfssubject(QStringLiteral("8120"));
  const int proces = ProcesMetZaak(subject, QStringLiteral("DHW-EXPL"));
  const auto reply = [](const QByteArray& Message) {
    return TStubAnswer::Xml(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><RelayResponse "
        "xmlns=\"http://schemas.calvane.nl/relay\"><ResponseMessage><message>" +
        Message.toBase64() + "</message><succes></succes></ResponseMessage></RelayResponse></s:Body></s:Envelope>");
  };
  const QString squitXO = QStringLiteral("Squit XO");
  const QString dtd = DtdRefused(squitXO);
  struct Geval {
    const char* Naam;
    TStubAnswer Antwoord;
    QString Melding;
  };
  const Geval gevallen[] = {
      // Once taken as the case's new key.
      {"internal entity in the key",
       reply(InternalEntity("666") + "<antwoord><sxoSleutel>&n;</sxoSleutel></antwoord>"), dtd},
      {"external entity in the key", reply(ExternalEntity() + "<antwoord><sxoSleutel>&n;</sxoSleutel></antwoord>"), dtd},
      {"invalid UTF-8 in the key", reply("<antwoord><sxoSleutel>66\xE9</sxoSleutel></antwoord>"),
       QStringLiteral("Ongeldig antwoord van Squit XO: de inhoud is geen geldige UTF-8")},
      {"100,000-deep nesting", reply(DeepNesting()), NestedTooDeep(squitXO)},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    FStub->Queue(g.Antwoord);
    QString sleutel = QStringLiteral("oud");
    EXPECT_EQ(RaisedMessage([&] { FKoppeling->PutZaak(proces, sleutel); }), g.Melding);
    EXPECT_TRUE(sleutel.isEmpty()) << sleutel.toStdString();
  }

  // A list is read the same way: the check of the login names fails.
  FStub->Queue(reply("<!DOCTYPE r [<!ENTITY c \"pietersen\">]><referentieTabel><item><code>&c;</code></item>"
                     "</referentieTabel>"));
  FKoppeling->ControleerInlogNamen(1);
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  EXPECT_EQ(FNotes->Messages.last().Type, mtError);
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Het controleren van de inlognamen van ZAV met SquitXO is mislukt!\r\n") + dtd);
}

// ---------------------------------------------------------------------------
// Login names

TEST_F(SquitXORelayTest, LoginNamesMissingFromTheActorTableAreListedByName) {
  // In the table: admin, o'neill, jansen. The administrator "beheer" is not.
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam) values (2, 'Jansen', 'jansen')"));
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam) values (3, 'O''Neill', 'o''neill')"));
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam) values (4, 'Pietersen', 'pietersen')"));
  FKoppeling->ControleerInlogNamen(1);
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Type, mtWarning);
  EXPECT_EQ(FNotes->Messages[0].Text,
            QStringLiteral("De volgende gebruikers hebben geen overeenkomstig waarde in SquitXO ; \r\nBeheerder, Pietersen"));
  EXPECT_EQ(LaatsteBericht(), QStringLiteral("<getReferentieTabel><tabelnaam>Actor</tabelnaam></getReferentieTabel>"));

  FStub->Queue(TRelayStub::Fault(QStringLiteral("Tabel onbekend")));
  FKoppeling->ControleerInlogNamen(1);
  ASSERT_EQ(FNotes->Messages.size(), 2);
  EXPECT_EQ(FNotes->Messages[1].Type, mtError);
  EXPECT_EQ(FNotes->Messages[1].Text,
            QStringLiteral("Het controleren van de inlognamen van ZAV met SquitXO is mislukt!\r\nTabel onbekend"));
}

// ---------------------------------------------------------------------------
// The waiting window

TEST_F(SquitXORelayTest, TheSendingRequestsShowTheWaitingWindowAndCloseItAlsoAfterAFault) {
  const int subject = Bedrijfssubject(QStringLiteral("8120"));
  const int proces = ProcesMetZaak(subject, QStringLiteral("DHW-EXPL"), QStringLiteral("4711"));
  QString sleutel, fout;
  struct Geval {
    const char* Naam;
    std::function<void()> Doe;
    QString Tekst;
  };
  const std::vector<Geval> gevallen = {
      {"PutZaak", [&] { FKoppeling->PutZaak(proces, sleutel); }, QStringLiteral("Nieuwe zaak aan Squit XO doorgeven...")},
      {"SluitZaak", [&] { FKoppeling->SluitZaak(proces); }, QStringLiteral("Afsluiten zaak...")},
      {"PutBeoordelingen", [&] { FKoppeling->PutBeoordelingen(QStringLiteral("<b/>"), fout); },
       QStringLiteral("Beoordelingen aan Squit XO doorgeven...")},
  };
  const QStringList verwacht{QString(), QStringLiteral("Close()")};
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(g.Naam);
    for (bool fault : {false, true}) {
      FKoppeling->Venster.clear();
      if (fault) FStub->Queue(TRelayStub::Fault(QStringLiteral("Kapot")));
      EXPECT_EQ(RaisedMessage(g.Doe), fault ? QStringLiteral("Kapot") : QString());
      EXPECT_EQ(FKoppeling->Venster,
                QStringList({QStringLiteral("Show(%1)").arg(g.Tekst), QStringLiteral("Close()")}));
    }
  }
}
