// The case registry client against a loopback registry: registering,
// updating and closing cases, the existence check, new case numbers, the
// answers' checks and the transport's failures, and the client behind the
// data layer's seam.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "CouplingDbTest.h"
#include "HostileAnswers.h"
#include "RaisedMessage.h"
#include "TZakenmagazijnStub.h"
#include "TestSupport.h"
#include "dmData.h"
#include "uCouplingRegistration.h"
#include "uCouplingServices.h"
#include "uQvSoapClient.h"
#include "uZakenmagazijnClient.h"
#include "uZavDatabase.h"

using namespace couplingtest;

namespace {

// Both names key the stub's log of requests. Registering, updating and closing all arrive as this
// one operation, so tests tell them apart by the body and not by the operation name.
const QString kMultiple = QStringLiteral("multiplerequest");
const QString kDetail = QStringLiteral("zaakdetail");
const QString kNummer = QStringLiteral("nieuwZaaknummer");

// Runs a fresh loopback stub per test and points the area's address setting at it. A test sets up
// what the stub knows, calls the client, then reads back the operations and bodies the stub
// received. The client looks the address up at each call, so a test may change the setting after
// constructing the client.
class ZakenmagazijnTest : public CouplingDbTest {
 protected:
  void SetUp() override {
    // The base goes first because the setting below is written through it; the stub must exist
    // before that line, as its URL is the value.
    CouplingDbTest::SetUp();
    FStub = std::make_unique<TZakenmagazijnStub>();
    SetSetting(QStringLiteral("zakenmagazijn_server_adres_base"), FStub->BaseUrl());
  }
  void TearDown() override {
    // Reverse order of SetUp: the stub goes before the base takes down what it set up.
    FStub.reset();
    CouplingDbTest::TearDown();
  }

  // A case of a subject of area 1 with the registry number.
  static int AddZaak(const QString& Sleutel) {
    // This fills the local database only; FStub->AddZaak is what makes the registry know a number.
    // A test that needs both sides calls both, and one that leaves out the stub's gets a case the
    // registry does not know.
    const int subject = AddSubject(QStringLiteral("Cafe"));
    // The id is drawn before the process is added because the process row already refers to the
    // case.
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = AddProces(subject, 1, 0, zaak);
    // The case starts with externezaakgesloten 0, so a test can see closing turn it to 1. The free
    // text is filled in last: a percent sign with a digit in it can then not be taken for a
    // placeholder by a later arg.
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, externezaaksleutel, "
                        "externezaakgesloten) values (%1, %2, %3, 1, %4, 0)")
             .arg(zaak)
             .arg(subject)
             .arg(proces)
             .arg(apptest::Lit(Sleutel)));
    return zaak;
  }

  // Compares a sent body (lines ended by CR LF) with its golden file;
  // CALVANE_UPDATE_GOLDEN=1 writes it.
  static void ExpectGolden(const QString& Body, const QString& Name) {
    const QString path = testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/zakenmagazijn/golden/")) +
                         Name + QStringLiteral(".xml");
    // A failed ASSERT leaves only this helper and not the calling test, which goes on with its
    // next line.
    ASSERT_TRUE(Body.endsWith(QLatin1String("\r\n")));
    QString text = Body;
    // Golden files hold LF only. After the replacement a remaining CR can only be one that was not
    // followed by LF, which the next check refuses.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ASSERT_FALSE(text.contains(QLatin1Char('\r')));
    // Only the presence of the variable counts, not its value. In this mode the helper returns
    // after writing, so nothing is compared in that run.
    if (qEnvironmentVariableIsSet("CALVANE_UPDATE_GOLDEN")) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(text.toUtf8());
      return;
    }
    QFile file(path);
    // Opened without text translation: the file's bytes are compared as they are, so a golden file
    // saved with CR LF line ends fails.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Name.toStdString();
    EXPECT_EQ(text, QString::fromUtf8(file.readAll())) << Name.toStdString();
  }

  std::unique_ptr<TZakenmagazijnStub> FStub;
};

TEST_F(ZakenmagazijnTest, ANewCaseIsRegisteredWithItsRequestCaseAndFirstStatus) {
  TZakenmagazijnClient client(1);
  // A company's BIN wins over a BSN; texts are escaped.
  EXPECT_TRUE(client.CreeerZaak(QStringLiteral("ZAV.2024.001"), QStringLiteral("12345678"),
                                QStringLiteral("123456782"), QStringLiteral("Drank & horeca"), EncodeDate(2024, 6, 30)));
  EXPECT_EQ(FStub->Operations(), QStringList{kMultiple});
  // The path is checked as well because case operations and new numbers go to two different
  // services under the same base address.
  EXPECT_EQ(FStub->LastRequest().Path, QStringLiteral("/zm/ZakenmagazijnService"));
  ExpectGolden(FStub->Body(kMultiple), QStringLiteral("creeerZaak"));

  // A person, no planned end date.
  client.CreeerZaak(QStringLiteral("EVN.1"), QString(), QStringLiteral("123456782"), QStringLiteral("Evenement"), 0);
  // Requests are counted from zero, so 1 is the second registration of this test.
  const QString body = FStub->Body(kMultiple, 1);
  EXPECT_TRUE(body.contains(QLatin1String("<Subject_natuurlijk>\r\n            <Bsn>123456782</Bsn>")));
  EXPECT_FALSE(body.contains(QLatin1String("Einddatumgepland")));
  EXPECT_FALSE(body.contains(QLatin1String("Bin")));
  // The case type code is not an argument: it is taken from the front of the number, here EVN from
  // EVN.1.
  EXPECT_TRUE(body.contains(QLatin1String("<Zaaktypecode>EVN</Zaaktypecode>")));
}

TEST_F(ZakenmagazijnTest, ANumberWithoutCaseTypeCodeIsRefusedBeforeSending) {
  // ZA.1 shows that a dot alone is not enough: with two characters before it no code is found. An
  // empty expected code also means that the function must return False.
  const QList<QPair<QString, QString>> table{{QStringLiteral("ZAV.2024.001"), QStringLiteral("ZAV")},
                                             {QStringLiteral("ZA-1"), QString()},
                                             {QStringLiteral("ZA.1"), QString()},
                                             {QString(), QString()}};
  for (const auto& [nummer, code] : table) {
    // The filled start value proves that a refusal clears the result, and does not merely leave it
    // alone.
    QString result = QStringLiteral("onveranderd");
    EXPECT_EQ(TZakenmagazijnClient::GetZaaktypeCode(nummer, result), !code.isEmpty()) << nummer.toStdString();
    EXPECT_EQ(result, code);
  }
  EXPECT_EQ(RaisedMessage([] {
              TZakenmagazijnClient(1).CreeerZaak(QStringLiteral("ZA-1"), QString(), QString(), QString(), 0);
            }),
            QStringLiteral("Zaakidentificatie (ZA-1) heeft onverwacht formaat."));
  EXPECT_EQ(FStub->RequestCount(), 0);
}

TEST_F(ZakenmagazijnTest, AnUpdateAsksWhetherTheCaseExistsThenSendsDateAndStatus) {
  FStub->AddZaak(QStringLiteral("ZAV.2024.001"));
  const int zaak = AddZaak(QStringLiteral("ZAV.2024.001"));
  TZakenmagazijnClient client(1);
  // This overload takes the local case id and finds the registry number through the database; the
  // one in the loop below takes the number itself.
  EXPECT_TRUE(client.UpdateZaak(zaak, QStringLiteral("ACC"), EncodeDate(2024, 6, 30)));
  EXPECT_EQ(FStub->Operations(), (QStringList{kDetail, kMultiple}));
  ExpectGolden(FStub->Body(kDetail), QStringLiteral("zaakdetail"));
  ExpectGolden(FStub->Body(kMultiple), QStringLiteral("updateZaak-acc"));

  // The status decides the date's element and the status's content.
  const struct {
    const char* Status;
    const char* Datum;
    const char* Inhoud;
  } cases[] = {
      {"ON", "<Einddatumgepland>2024-06-30T00:00:00+00:00</Einddatumgepland>",
       "<Statuscode>ON</Statuscode>\r\n        <Statusomschrijving>Ontvangen</Statusomschrijving>"},
      {"AF", "<Einddatum>2024-06-30T00:00:00+00:00</Einddatum>",
       "<Statuscode>AF</Statuscode>\r\n        <Statusomschrijving>Afgehandeld</Statusomschrijving>"},
      {"", "<Einddatumgepland>2024-06-30T00:00:00+00:00</Einddatumgepland>",
       "<Zaakidentificatie>ZAV.2024.001</Zaakidentificatie>\r\n        <Oge_id>0</Oge_id>"},
      {"XX", "<Einddatumgepland>2024-06-30T00:00:00+00:00</Einddatumgepland>",
       "<Zaakidentificatie>ZAV.2024.001</Zaakidentificatie>\r\n        <Oge_id>0</Oge_id>"},
  };
  for (const auto& c : cases) {
    // Without clearing, the log would still hold the requests of the update above and of earlier
    // rows.
    FStub->ClearRequests();
    EXPECT_TRUE(client.UpdateZaak(QStringLiteral("ZAV.2024.001"), QLatin1String(c.Status), EncodeDate(2024, 6, 30)));
    const QString body = FStub->Body(kMultiple);
    // The closing bracket in the expected tag matters: <Einddatum> does not match inside
    // <Einddatumgepland>.
    EXPECT_TRUE(body.contains(QLatin1String(c.Datum))) << c.Status;
    EXPECT_TRUE(body.contains(QLatin1String(c.Inhoud))) << c.Status;
  }
}

TEST_F(ZakenmagazijnTest, ACaseTheRegistryDoesNotKnowIsNeitherUpdatedNorClosed) {
  const int zaak = AddZaak(QStringLiteral("ZAV.2024.009"));
  TZakenmagazijnClient client(1);
  // Closing a case the registry lacks counts as success. Only the existence question goes out, and
  // no change request follows it.
  EXPECT_TRUE(client.SluitZaak(zaak, EncodeDate(2024, 3, 5)));
  EXPECT_EQ(FStub->Operations(), QStringList{kDetail});
  EXPECT_FALSE(client.ZaakBestaat(QStringLiteral("ZAV.2024.009")));

  FStub->AddZaak(QStringLiteral("ZAV.2024.009"));
  EXPECT_TRUE(client.ZaakBestaat(QStringLiteral("ZAV.2024.009")));
  // Another fault text, also one naming another case.
  for (const QString& fout : {QStringLiteral("Interne fout"), QStringLiteral("Zaak met identificatie X niet gevonden")}) {
    FStub->SetDetailFout(fout);
    const QString message = RaisedMessage([&] { client.ZaakBestaat(QStringLiteral("ZAV.2024.009")); });
    EXPECT_TRUE(message.startsWith(
        QLatin1String("ZakenMagazijn retourneert onverwachte foutmelding in ZaakBestaat(ZAV.2024.009): <s:Envelope")))
        << message.toStdString();
    // The message quotes the whole answer, so the registry's own fault text has to be found in it.
    EXPECT_TRUE(message.contains(fout));
  }
}

TEST_F(ZakenmagazijnTest, TheOperationStatusDecidesSuccess) {
  FStub->AddZaak(QStringLiteral("ZAV.2024.001"));
  TZakenmagazijnClient client(1);
  // A status of nullopt and an empty status are different cases: the first makes both calls raise
  // with the answer quoted, the second makes the update return False. With a fault text the
  // message is the status, then ", foutmelding: " and the fault; without one it is the status
  // alone.
  const struct {
    std::optional<QString> Status;
    std::optional<QString> Fout;
    // The word false is a marker for a return value of False; any other filled text is the start
    // of the expected message.
    QString Update;  // empty: True
    QString Creeer;
  } cases[] = {
      {QStringLiteral("operatie succesvol"), std::nullopt, QString(), QString()},
      {QStringLiteral("operatie mislukt"), QStringLiteral("Zaak is gesloten"),
       QStringLiteral("operatie mislukt, foutmelding: Zaak is gesloten"),
       QStringLiteral("operatie mislukt, foutmelding: Zaak is gesloten")},
      {QStringLiteral("operatie mislukt"), std::nullopt, QStringLiteral("operatie mislukt"),
       QStringLiteral("operatie mislukt")},
      {std::nullopt, std::nullopt, QStringLiteral("Foutmelding: <s:Envelope"), QStringLiteral("Foutmelding: <s:Envelope")},
      // An empty status: the update reports False, the registration raises.
      {QString(), std::nullopt, QStringLiteral("false"),
       QStringLiteral("Registratie zaak ZAV.2024.001 in zakenmagazijn is niet gelukt.")},
  };
  for (const auto& c : cases) {
    FStub->SetOperatiestatus(c.Status, c.Fout);
    SCOPED_TRACE(c.Status.value_or(QStringLiteral("(geen)")).toStdString());
    // An empty Update stands for success of both calls, and the continue skips Creeer. A new row
    // where only the registration fails therefore needs a filled Update.
    if (c.Update.isEmpty()) {
      EXPECT_TRUE(client.UpdateZaak(QStringLiteral("ZAV.2024.001"), QStringLiteral("ACC"), 0));
      EXPECT_TRUE(client.CreeerZaak(QStringLiteral("ZAV.2024.001"), QString(), QString(), QString(), 0));
      continue;
    }
    if (c.Update == QLatin1String("false")) {
      EXPECT_FALSE(client.UpdateZaak(QStringLiteral("ZAV.2024.001"), QStringLiteral("ACC"), 0));
    } else {
      EXPECT_TRUE(RaisedMessage([&] { client.UpdateZaak(QStringLiteral("ZAV.2024.001"), QStringLiteral("ACC"), 0); })
                      .startsWith(c.Update));
    }
    // Only the start is compared, because some messages continue with the full answer.
    EXPECT_TRUE(RaisedMessage([&] {
                  client.CreeerZaak(QStringLiteral("ZAV.2024.001"), QString(), QString(), QString(), 0);
                }).startsWith(c.Creeer));
  }
}

TEST_F(ZakenmagazijnTest, ADamagedOrHostileAnswerFailsTheCallNamingTheRegistry) {
  FStub->AddZaak(QStringLiteral("ZAV.2024.001"));
  TZakenmagazijnClient client(1);
  // The DTD goes between the XML declaration and the root element, the only place where XML allows
  // one.
  const auto envelope = [](const QByteArray& Dtd, const QByteArray& Body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + Dtd +
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + Body +
           "</s:Body></s:Envelope>";
  };
  const QString registry = QStringLiteral("Zakenmagazijn");
  const QString dtd = DtdRefused(registry);
  const std::function<void()> creeer = [&] {
    client.CreeerZaak(QStringLiteral("ZAV.2024.001"), QString(), QString(), QString(), 0);
  };
  const std::function<void()> nummer = [&] { client.NieuwZaaknummer(QStringLiteral("ZAV"), 2024, 3); };
  // Each row pairs a call with the raw answer it will get, and Raised is the complete message, not
  // just its start.
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    QByteArray Answer;
    QString Raised;
  };
  // The entity rows expect the refusal of the DTD itself, whether the entity is internal or
  // external, so no entity value reaches the result. In the UTF-8 row, byte E9 announces two
  // continuation bytes but is followed by the "<" of the end tag, which makes the text invalid.
  const QList<TCase> cases = {
      // Once counted as registered: the status came from the entity.
      {"internal entity in the operation status", creeer,
       envelope(InternalEntity("operatie succesvol"), "<Operatiestatus>&n;</Operatiestatus>"), dtd},
      // Once handed out as the new case number.
      {"internal entity in the new number", nummer,
       envelope(InternalEntity("ZAV.2024.666"), "<zaaknummerResponse>&n;</zaaknummerResponse>"), dtd},
      {"external entity", nummer, envelope(ExternalEntity(), "<zaaknummerResponse>&n;</zaaknummerResponse>"), dtd},
      {"invalid UTF-8", nummer, envelope(QByteArray(), "<zaaknummerResponse>ZAV.2024.\xE9</zaaknummerResponse>"),
       QStringLiteral("Zakenmagazijn (gebied 1, %1/ZaaknummerService): Ongeldig antwoord: de tekst is geen geldige UTF-8")
           .arg(FStub->BaseUrl())},
      {"100,000-deep nesting", creeer, DeepNesting(), NestedTooDeep(registry)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The queued answer must be in place before the call and serves that one request; after the
    // loop the stub gives its own answers again.
    FStub->Queue(TStubAnswer::Xml(c.Answer));
    EXPECT_EQ(RaisedMessage(c.Call), c.Raised);
  }
  // The registry's own answers are read again afterwards.
  EXPECT_EQ(client.NieuwZaaknummer(QStringLiteral("ZAV"), 2024, 3), QStringLiteral("ZAV.2024.001"));
}

TEST_F(ZakenmagazijnTest, ANewCaseNumberComesFromTheNumberService) {
  TZakenmagazijnClient client(1);
  EXPECT_EQ(client.NieuwZaaknummer(QStringLiteral("ZAV"), 2024, 3), QStringLiteral("ZAV.2024.001"));
  EXPECT_EQ(FStub->LastRequest().Path, QStringLiteral("/zm/ZaaknummerService"));
  ExpectGolden(FStub->Body(kNummer), QStringLiteral("nieuwZaaknummer"));
  // An empty number from the service is returned as an empty string and does not raise, so callers
  // have to check for it.
  FStub->SetZaaknummer(QString());
  EXPECT_EQ(client.NieuwZaaknummer(QStringLiteral("ZAV"), 2024, 3), QString());
}

TEST_F(ZakenmagazijnTest, OnlyTheExactTestAddressSelectsTheTestPaths) {
  TZakenmagazijnClient client(1);
  const struct {
    QString Base;
    QString Zakenmagazijn;
    QString Zaaknummer;
  } cases[] = {
      {ZakenmagazijnTestAdres, ZakenmagazijnTestAdres + QStringLiteral("/ZakenmagazijnManager"),
       ZakenmagazijnTestAdres + QStringLiteral("/Zaaknummer")},
      {ZakenmagazijnTestAdres + QLatin1Char('/'), ZakenmagazijnTestAdres + QStringLiteral("//ZakenmagazijnService"),
       ZakenmagazijnTestAdres + QStringLiteral("//ZaaknummerService")},
      {ZakenmagazijnTestAdres.toUpper(), ZakenmagazijnTestAdres.toUpper() + QStringLiteral("/ZakenmagazijnService"),
       ZakenmagazijnTestAdres.toUpper() + QStringLiteral("/ZaaknummerService")},
      {QString(), QString(), QString()},
  };
  for (const auto& c : cases) {
    // The client was made before the loop, so this also shows that the address is not kept from
    // construction. Nothing is sent in this test.
    SetSetting(QStringLiteral("zakenmagazijn_server_adres_base"), c.Base);
    EXPECT_EQ(client.GetZakenmagazijnUrl(), c.Zakenmagazijn);
    EXPECT_EQ(client.GetZaaknummerUrl(), c.Zaaknummer);
  }
}

TEST_F(ZakenmagazijnTest, AnUnreachableRegistryIsNamedWithItsAreaAndAddress) {
  LimitStalls();
  const QString refused = QStringLiteral("http://127.0.0.1:%1/zm").arg(TSoapStub::ClosedPort());
  SetSetting(QStringLiteral("zakenmagazijn_server_adres_base"), refused);
  TZakenmagazijnClient client(1);
  QString message = RaisedMessage([&] { client.ZaakBestaat(QStringLiteral("ZAV.1")); });
  // Only the part up to the colon is fixed; the transport's own description of the refusal follows
  // it and is left open.
  EXPECT_TRUE(message.startsWith(
      QStringLiteral("Zakenmagazijn (gebied 1, %1/ZakenmagazijnService): Geen verbinding: ").arg(refused)))
      << message.toStdString();

  // A registry that never answers: three attempts.
  FStub->AnswerPath(QStringLiteral("/zm/ZaaknummerService"), TStubAnswer::Silence());
  SetSetting(QStringLiteral("zakenmagazijn_server_adres_base"), FStub->BaseUrl());
  // Written out instead of using RaisedMessage so that the exception's type is checked too. The
  // ADD_FAILURE is needed because a call that simply returned would otherwise pass.
  try {
    client.NieuwZaaknummer(QStringLiteral("ZAV"), 2024, 3);
    ADD_FAILURE() << "no error";
  } catch (const ESoapTransportError& e) {
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("Zakenmagazijn (gebied 1, %1/ZaaknummerService): Geen verbinding: ").arg(FStub->BaseUrl())))
        << e.Message().toStdString();
  }
  // The earlier refused call went to another port, so the count holds only the attempts at the
  // silent service.
  EXPECT_EQ(FStub->RequestCount(), 3);

  // With no address there is no URL to name, so the message carries the area alone.
  SetSetting(QStringLiteral("zakenmagazijn_server_adres_base"), QString());
  EXPECT_EQ(RaisedMessage([&] { client.ZaakBestaat(QStringLiteral("ZAV.1")); }),
            QStringLiteral("Zakenmagazijn (gebied 1): ServerAddress not set."));
}

TEST_F(ZakenmagazijnTest, TheRegisteredClientClosesCasesAndServesEachArea) {
  // Registering sets the global client that Zakenmagazijn() and the data layer use; the client
  // made here is for area 1.
  RegisterCouplings();
  ASSERT_NE(ZakenmagazijnClient, nullptr);
  EXPECT_EQ(ZakenmagazijnClient->HuidigGebied(), 1);
  FStub->AddZaak(QStringLiteral("ZAV.2024.001"));
  SetSetting(QStringLiteral("zakenmagazijn_koppeling"), QStringLiteral("ja"));
  const int zaak = AddZaak(QStringLiteral("ZAV.2024.001"));
  const int subject = Int(QStringLiteral("select subjectnr from zaak where zaakid = %1").arg(zaak));
  // The data layer takes the subject, finds its open case, closes it at the registry and then sets
  // the local flag. No end date is passed in, so the date expected below is the one the data layer
  // itself takes as today.
  FData->SluitExterneZaken(subject);
  EXPECT_EQ(FStub->Operations(), (QStringList{kDetail, kMultiple}));
  EXPECT_TRUE(FStub->Body(kMultiple).contains(QLatin1String("<Einddatum>2024-03-05T00:00:00+00:00</Einddatum>")));
  EXPECT_EQ(Int(QStringLiteral("select externezaakgesloten from zaak where zaakid = %1").arg(zaak)), 1);

  // An area's own client reads that area's address.
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Noord')"));
  // A second stub with its own log, so that a request sent to the wrong area's address would show
  // up in the counts.
  TZakenmagazijnStub noord;
  SetSetting(QStringLiteral("zakenmagazijn_server_adres_base"), noord.BaseUrl(), 2);
  EXPECT_EQ(NewZakenmagazijnClient(2)->NieuwZaaknummer(QStringLiteral("ZAV"), 2024, 3), QStringLiteral("ZAV.2024.001"));
  EXPECT_EQ(noord.RequestCount(), 1);
  // The shared client still serves area 1 after a client for area 2 was made: this update arrives
  // at the first stub.
  Zakenmagazijn().UpdateZaak(zaak, QString(), EncodeDate(2024, 6, 30));
  // mid(2) skips the two requests of the closing above. Exactly two more shows that the number
  // request for area 2 did not come here.
  EXPECT_EQ(FStub->Operations().mid(2), (QStringList{kDetail, kMultiple}));

  // After this both ways to get a client raise ECouplingUnavailable, instead of handing out a null
  // pointer.
  UnregisterCouplings();
  EXPECT_EQ(ZakenmagazijnClient, nullptr);
  EXPECT_THROW(Zakenmagazijn(), ECouplingUnavailable);
  EXPECT_THROW(NewZakenmagazijnClient(2), ECouplingUnavailable);
}

TEST_F(ZakenmagazijnTest, TheRecorderStandsInForTheRegistry) {
  // Constructing the recorder is enough to take the client's place; RegisterCouplings is not
  // called and no stub request is expected.
  TCouplingRecorder recorder;
  EXPECT_EQ(NewZakenmagazijnClient(2)->NieuwZaaknummer(QStringLiteral("ZAV"), 2024, 3), recorder.NieuwNummer);
  NewZakenmagazijnClient(2)->UpdateZaak(7, QStringLiteral("ACC"), EncodeDate(2024, 4, 1));
  Zakenmagazijn().UpdateZaak(7, QStringLiteral("ACC"), 0);
  // From here calls raise this text. The failing call is still in the list below, so a call is
  // recorded before it fails.
  recorder.FailWith = QStringLiteral("weg");
  EXPECT_EQ(RaisedMessage([] {
              NewZakenmagazijnClient(3)->CreeerZaak(QStringLiteral("ZAV.1"), QStringLiteral("b"), QString(), QString(), 0);
            }),
            QStringLiteral("weg"));
  // A client made for an area is recorded with its number, the shared one without. Dates are
  // written day first, as 01-04-2024, and date 0 as nothing. CreeerZaak lists three values for its
  // five arguments, so this list does not check them all.
  EXPECT_EQ(recorder.Calls, (QStringList{QStringLiteral("Zakenmagazijn(2).NieuwZaaknummer(ZAV, 2024, 3)"),
                                         QStringLiteral("Zakenmagazijn(2).UpdateZaak(7, ACC, 01-04-2024)"),
                                         QStringLiteral("Zakenmagazijn.UpdateZaak(7, ACC, )"),
                                         QStringLiteral("Zakenmagazijn(3).CreeerZaak(ZAV.1, b, )")}));
}

}  // namespace
