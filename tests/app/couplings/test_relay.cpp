// The relay caller and the person register's two relay messages against a
// loopback relay: the envelope as sent, decoding both ways, relay faults,
// the documents sent with the messages, and an unreachable relay.
#include <gtest/gtest.h>

#include <QFile>

#include "CouplingDbTest.h"
#include "HostileAnswers.h"
#include "RaisedMessage.h"
#include "TRelayStub.h"
#include "TestSupport.h"
#include "dmStUFbgVSKoppeling.h"
#include "uCallQvSoapService.h"
#include "uXmlDom.h"

using namespace couplingtest;

namespace {

QByteArray Golden(const QString& Name) {
  QFile file(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/relay/") + Name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name.toStdString();
  return file.readAll();
}

class RelayTest : public CouplingDbTest {
 protected:
  void SetUp() override {
    CouplingDbTest::SetUp();
    FStub = std::make_unique<TVariZidStub>(
        testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/varizid")));
    SetSetting(QStringLiteral("gba_varizidservice_address"), FStub->Url(QStringLiteral("/relay/varizid")));
  }
  void TearDown() override {
    FStub.reset();
    CouplingDbTest::TearDown();
  }

  // A caller of the test operation on the stub.
  void Prepare(TCallQvSoapService& Service) {
    Service.SetServerAddress(FStub->Url());
    Service.SetSoapAction(QStringLiteral("urn:relay/Test"));
    Service.SetMessageName(QStringLiteral("TestMessage"));
    Service.SetMessageNameSpace(QStringLiteral("urn:relay/Test"));
  }

  std::unique_ptr<TVariZidStub> FStub;
};

}  // namespace

TEST_F(RelayTest, TheEnvelopeCarriesSettingsAndMessageInBase64AndTheActionOnlyWhenGiven) {
  for (const QString& action : {QString(), QStringLiteral("Add")}) {
    TCallQvSoapService service;
    Prepare(service);
    QString reply, success;
    service.CallService(QStringLiteral("<person><sofinummer>012345678</sofinummer></person>"), action,
                        QStringLiteral("<settings><dolog>false</dolog></settings>"), reply, success);
    EXPECT_EQ(FStub->LastRequest().Body,
              Golden(action.isEmpty() ? QStringLiteral("request-without-action.xml")
                                      : QStringLiteral("request-with-action.xml")));
  }
}

TEST_F(RelayTest, TextsOutsideAsciiTravelAsUtf8BothWays) {
  const QString text = QStringLiteral("<a>\u00E9\u20AC</a>");
  FStub->OnCall = [](const TRelayCall& Call) { return TRelayStub::Reply(Call.Message + Call.Settings); };
  TCallQvSoapService service;
  Prepare(service);
  QString reply, success;
  service.CallService(text, QStringLiteral("Add & <meer>"), text, reply, success);
  const TRelayCall call = FStub->Calls().back();
  EXPECT_EQ(call.Message, text);
  EXPECT_EQ(call.Settings, text);
  // The action is escaped, so the envelope stays well-formed.
  EXPECT_EQ(call.Action, QStringLiteral("Add & <meer>"));
  EXPECT_EQ(reply, text + text);
  EXPECT_EQ(success, QString());
}

TEST_F(RelayTest, RelayFaultsAndHttpErrorsRaise) {
  const QByteArray soapFault =
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
      "<faultstring>Relay kapot</faultstring></s:Fault></s:Body></s:Envelope>";
  struct Case {
    const char* Name;
    TStubAnswer Answer;
    QString Message;
  };
  const Case cases[] = {
      {"relay fault", TRelayStub::Fault(QStringLiteral("Persoon onbekend")), QStringLiteral("Persoon onbekend")},
      {"plain text", TRelayStub::Reply(QString(), QStringLiteral("Iets ging mis")), QStringLiteral("Iets ging mis")},
      {"soap fault", TStubAnswer::Xml(soapFault, 500), QString::fromUtf8(soapFault)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FStub->Queue(c.Answer);
    TCallQvSoapService service;
    Prepare(service);
    QString reply, success;
    EXPECT_EQ(RaisedMessage([&] { service.CallService(QStringLiteral("<x/>"), QStringLiteral("<s/>"), reply, success); }),
              c.Message);
  }
  // An error without content: a refused change must not count as sent.
  for (int i = 0; i < 3; ++i) FStub->Queue(TStubAnswer::Empty(503));
  const QString message = RaisedMessage([&] {
    modStUFbgVSKoppeling->UpdatePersonRegistration(1, QStringLiteral("<person/>"), QStringLiteral("<settings/>"),
                                                   QStringLiteral("Add"));
  });
  EXPECT_TRUE(message.startsWith(QStringLiteral("VariZid-relay (gebied 1, http://127.0.0.1:")));
  EXPECT_TRUE(message.endsWith(QStringLiteral("): HTTP-fout 503 zonder inhoud"))) << message.toStdString();
}

TEST_F(RelayTest, AnAnswerWithoutResponseMessageReturnsEmpty) {
  for (const QByteArray& body : {QByteArray("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body/>"
                                            "</s:Envelope>"),
                                 QByteArray("geen xml")}) {
    FStub->Queue(TStubAnswer::Xml(body));
    TCallQvSoapService service;
    Prepare(service);
    QString reply = QStringLiteral("oud"), success = QStringLiteral("oud");
    service.CallService(QStringLiteral("<x/>"), QStringLiteral("<s/>"), reply, success);
    EXPECT_EQ(reply, QString());
    EXPECT_EQ(success, QString());
  }
}

TEST_F(RelayTest, ThePersonMessagesGoToTheAreasRelayWithTheirNamesAndActions) {
  QString person = MaakPersoonXml(QStringLiteral("123456782"), QString());
  QString success;
  modStUFbgVSKoppeling->GetPersonInformation(1, person, QStringLiteral("<settings/>"), success);
  EXPECT_TRUE(person.contains(QStringLiteral("<geslachtsnaam>Dijk</geslachtsnaam>"))) << person.toStdString();
  EXPECT_EQ(modStUFbgVSKoppeling->UpdatePersonRegistration(1, QStringLiteral("<person/>"), QStringLiteral("<settings/>"),
                                                           QStringLiteral("Remove")),
            QString());

  const auto calls = FStub->Calls();
  ASSERT_EQ(calls.size(), 2u);
  struct Expected {
    QString MessageName;
    QString Action;
    bool HasAction;
  };
  const Expected expected[] = {{QStringLiteral("GetInformationMessage"), QStringLiteral("/GetInformation"), false},
                               {QStringLiteral("UpdateRegistrationMessage"), QStringLiteral("/UpdateRegistration"), true}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(calls[i].Request.Path, QStringLiteral("/relay/varizid"));
    EXPECT_EQ(calls[i].MessageName, expected[i].MessageName);
    EXPECT_EQ(calls[i].MessageNameSpace, VariZidBaseUri + QStringLiteral("/VariZid"));
    EXPECT_EQ(calls[i].Request.SoapAction(), VariZidBaseUri + expected[i].Action);
    EXPECT_EQ(calls[i].HasAction, expected[i].HasAction);
  }
  EXPECT_EQ(calls[1].Action, QStringLiteral("Remove"));
}

TEST_F(RelayTest, ADamagedOrHostileAnswerFailsTheLookUpNamingTheRelay) {
  const auto envelope = [](const QByteArray& Dtd, const QByteArray& Message) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + Dtd +
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><RelayResponse "
           "xmlns=\"http://schemas.calvane.nl/relay\"><ResponseMessage><message>" +
           Message + "</message><succes></succes></ResponseMessage></RelayResponse></s:Body></s:Envelope>";
  };
  const QByteArray persoon = "<person><geslachtsnaam>Berg</geslachtsnaam></person>";
  const QString relay = QStringLiteral("VariZid-relay");
  QList<THostileAnswer> cases = {
      // Each once returned as the person found.
      {"internal entity carrying the message", envelope(InternalEntity(persoon.toBase64()), "&n;"), DtdRefused(relay)},
      {"external entity in the person",
       envelope(QByteArray(), (ExternalEntity() + "<person><geslachtsnaam>&n;</geslachtsnaam></person>").toBase64()),
       DtdRefused(relay)},
      {"invalid UTF-8 in the person",
       envelope(QByteArray(), QByteArray("<person><geslachtsnaam>Berg\xE9</geslachtsnaam></person>").toBase64()),
       QStringLiteral("Ongeldig antwoord van VariZid-relay: de inhoud is geen geldige UTF-8")},
      {"invalid UTF-8 in the answer", envelope(QByteArray(), persoon.toBase64()) + "<!-- \xE9 -->",
       QStringLiteral("VariZid-relay (gebied 1, %1): Ongeldig antwoord: de tekst is geen geldige UTF-8")
           .arg(FStub->Url(QStringLiteral("/relay/varizid")))},
      {"100,000-deep nesting", DeepNesting(), NestedTooDeep(relay)},
  };
  cases += LimitRows(relay);
  for (const THostileAnswer& c : cases) {
    SCOPED_TRACE(c.Name);
    FStub->Queue(TStubAnswer::Xml(c.Answer));
    QString person = QStringLiteral("<person/>");
    QString success;
    EXPECT_EQ(RaisedMessage([&] {
                modStUFbgVSKoppeling->GetPersonInformation(1, person, QStringLiteral("<settings/>"), success);
              }),
              c.Raised);
    EXPECT_EQ(person, QStringLiteral("<person/>"));
  }
}

TEST_F(RelayTest, NothingIsSentWithoutNamesOrWhenTheRelayRouteIsOff) {
  TCallQvSoapService service;
  Prepare(service);
  QString reply, success;
  service.SetMessageName(QString());
  EXPECT_EQ(RaisedMessage([&] { service.CallService(QStringLiteral("<x/>"), QStringLiteral("<s/>"), reply, success); }),
            QStringLiteral("MessageName not set."));
  service.SetMessageName(QStringLiteral("TestMessage"));
  service.SetMessageNameSpace(QString());
  EXPECT_EQ(RaisedMessage([&] { service.CallService(QStringLiteral("<x/>"), QStringLiteral("<s/>"), reply, success); }),
            QStringLiteral("MessageNameSpace not set."));
  SetSetting(QStringLiteral("gba_use_varizidservice"), QStringLiteral("nee"));
  QString person = QStringLiteral("<person/>");
  EXPECT_EQ(RaisedMessage([&] { modStUFbgVSKoppeling->GetPersonInformation(1, person, QStringLiteral("<s/>"), success); }),
            QStringLiteral("De StUFbgVSClient wordt niet meer ondersteund. Gebruik de VariZidService."));
  EXPECT_EQ(FStub->RequestCount(), 0);
}

TEST_F(RelayTest, AnUnreachableRelayIsNamedWithItsAreaAndAddress) {
  LimitStalls();
  TSoapStub silent;
  silent.AnswerDefault(TStubAnswer::Silence());
  const QStringList addresses{QStringLiteral("http://127.0.0.1:%1/relay").arg(TSoapStub::ClosedPort()), silent.Url()};
  for (const QString& address : addresses) {
    SetSetting(QStringLiteral("gba_varizidservice_address"), address);
    try {
      modStUFbgVSKoppeling->UpdatePersonRegistration(1, QStringLiteral("<person/>"), QStringLiteral("<s/>"),
                                                     QStringLiteral("Add"));
      ADD_FAILURE() << "no error";
    } catch (const ESoapTransportError& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("VariZid-relay (gebied 1, %1): Geen verbinding: ").arg(address)))
          << e.Message().toStdString();
    }
  }
  SetSetting(QStringLiteral("gba_varizidservice_address"), QString());
  EXPECT_EQ(RaisedMessage([&] {
              modStUFbgVSKoppeling->UpdatePersonRegistration(1, QStringLiteral("<person/>"), QStringLiteral("<s/>"),
                                                             QStringLiteral("Add"));
            }),
            QStringLiteral("VariZid-relay (gebied 1): ServerAddress not set."));
}

TEST_F(RelayTest, WithDebugOffALookUpLogsNoBsn) {
  FLog.reset();
  FLog = std::make_unique<TLogCapture>(TLogTypes{ltStandard, ltError, ltImportant});
  QString person = MaakPersoonXml(QStringLiteral("123456782"), QString());
  QString success;
  modStUFbgVSKoppeling->GetPersonInformation(1, person, MaakSettingsXml(1, QStringLiteral("synchroon"), false), success);
  EXPECT_TRUE(person.contains(QStringLiteral("123456782")));
  EXPECT_FALSE(FLog->All().contains(QStringLiteral("123456782")));
  EXPECT_FALSE(FLog->All().contains(QStringLiteral("12345678")));
}

TEST_F(RelayTest, ThePersonRequestPadsTheBsnAndEscapesItsValues) {
  EXPECT_EQ(MaakPersoonXml(QStringLiteral("12345678"), QString()),
            QStringLiteral("<person><geboortedatum></geboortedatum><geboorteland></geboorteland><geboorteplaats>"
                           "</geboorteplaats><geslacht></geslacht><geslachtsnaam></geslachtsnaam><sofinummer>012345678"
                           "</sofinummer><telefoonnummer></telefoonnummer><voornamen></voornamen><tussenvoegsel>"
                           "</tussenvoegsel><huisletter></huisletter><huisnummer></huisnummer><straatnaam></straatnaam>"
                           "<postcode></postcode><woonplaatsnaam></woonplaatsnaam><indicatiegeheim></indicatiegeheim>"
                           "<datumvertrekuitnederland></datumvertrekuitnederland><sleutelVerzendend>12345678"
                           "</sleutelVerzendend><sleutelOntvangend></sleutelOntvangend></person>"));
  EXPECT_TRUE(MaakPersoonXml(QStringLiteral("123456782"), QStringLiteral("A & B<"))
                  .contains(QStringLiteral("<sleutelOntvangend>A &amp; B&lt;</sleutelOntvangend>")));
}

TEST_F(RelayTest, TheSettingsDocumentHoldsTheAreasSettingsInOrder) {
  const QList<QPair<QString, QString>> settings{
      {QStringLiteral("gba_server_adres_synchroon"), QStringLiteral("http://sync?a=1&b=2")},
      {QStringLiteral("gba_server_adres_asynchroon"), QStringLiteral("http://async")},
      {QStringLiteral("gba_zender_administratie"), QStringLiteral("Z")},
      {QStringLiteral("gba_zender_applicatie"), QStringLiteral("CALVANE")},
      {QStringLiteral("gba_zender_organisatie"), QStringLiteral("Gemeente")},
      {QStringLiteral("gba_zender_gebruiker"), QStringLiteral("zav")},
      {QStringLiteral("gba_ontvanger_administratie"), QStringLiteral("O")},
      {QStringLiteral("gba_ontvanger_applicatie"), QStringLiteral("BRP")},
      {QStringLiteral("gba_ontvanger_applicatie_asynchroon"), QStringLiteral("BRP-ASYNC")},
      {QStringLiteral("gba_ontvanger_organisatie"), QStringLiteral("Burgerzaken")},
      {QStringLiteral("gba_ontvanger_gebruiker"), QStringLiteral("brp")},
      {QStringLiteral("gemeentepostcode"), QStringLiteral("03 63")},
      {QStringLiteral("gba_versie_soap"), QStringLiteral("1.1")},
      {QStringLiteral("gba_versie_stufbg"), QStringLiteral("2.04")},
      {QStringLiteral("gba_gebruikt_ssl"), QStringLiteral("nee")},
      {QStringLiteral("gba_leverancier_brs"), QStringLiteral("GetronicsPinkRoccade")},
      {QStringLiteral("gba_vingerafdruk_certificaat_zav"), QStringLiteral("AB:CD")},
      {QStringLiteral("duvuvedevazud_temp"), QStringLiteral("d:\\service")},
  };
  for (const auto& [name, value] : settings) SetSetting(name, value);

  struct Case {
    QString Mode;
    bool ServiceMode;
    QString Expected;
  };
  const QString common = QStringLiteral(
      "<sendingadministration>Z</sendingadministration><sendingapplication>CALVANE</sendingapplication>"
      "<sendingorganisation>Gemeente</sendingorganisation><sendinguser>zav</sendinguser>"
      "<receivingadministration>O</receivingadministration>");
  const QString tail = QStringLiteral(
      "<soapversion>1.1</soapversion><stufbgversion>0204</stufbgversion><usessl>nee</usessl>"
      "<leverancier>GetronicsPinkRoccade</leverancier><certificateThumbprint>AB:CD</certificateThumbprint></settings>");
  const Case cases[] = {
      {QStringLiteral("synchroon"), false,
       QStringLiteral("<settings><serveraddress>http://sync?a=1&amp;b=2</serveraddress>") + common +
           QStringLiteral("<receivingapplication>BRP</receivingapplication><receivingorganisation>Burgerzaken"
                          "</receivingorganisation><receivinguser>brp</receivinguser><dolog>true</dolog>"
                          "<logpath>c:\\</logpath><refnumber>036342</refnumber>") +
           tail},
      {QStringLiteral("asynchroon"), true,
       QStringLiteral("<settings><serveraddress>http://async</serveraddress>") + common +
           QStringLiteral("<receivingapplication>BRP-ASYNC</receivingapplication><receivingorganisation>Burgerzaken"
                          "</receivingorganisation><receivinguser>brp</receivinguser><dolog>true</dolog>"
                          "<logpath>d:\\service\\</logpath><refnumber>036343</refnumber>") +
           tail},
  };
  for (const Case& c : cases) EXPECT_EQ(MaakSettingsXml(1, c.Mode, c.ServiceMode), c.Expected);

  // Another supplier asks the question's receiving application for both modes.
  SetSetting(QStringLiteral("gba_leverancier_brs"), QStringLiteral("Centric"));
  EXPECT_TRUE(MaakSettingsXml(1, QStringLiteral("asynchroon"), false)
                  .contains(QStringLiteral("<receivingapplication>BRP</receivingapplication>")));
  TXmlDocument doc = TXmlDocument::create();
  ASSERT_TRUE(doc.loadXML(MaakSettingsXml(1, QStringLiteral("synchroon"), false)));
  EXPECT_EQ(doc.documentElement().childNodes().length(), 17);
}

TEST_F(RelayTest, EachAreaSendsItsOwnSettings) {
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Noord')"));
  SetSetting(QStringLiteral("gba_zender_applicatie"), QStringLiteral("EEN"), 1);
  SetSetting(QStringLiteral("gba_zender_applicatie"), QStringLiteral("TWEE"), 2);
  EXPECT_TRUE(MaakSettingsXml(1, QStringLiteral("synchroon"), false)
                  .contains(QStringLiteral("<sendingapplication>EEN</sendingapplication>")));
  const QString noord = MaakSettingsXml(2, QStringLiteral("synchroon"), false);
  EXPECT_TRUE(noord.contains(QStringLiteral("<sendingapplication>TWEE</sendingapplication>")));
  // A setting the area has no row for reads as empty.
  EXPECT_TRUE(noord.contains(QStringLiteral("<sendinguser></sendinguser>")));
}
