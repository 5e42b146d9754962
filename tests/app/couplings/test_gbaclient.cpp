// The StUF-bg 0204 client against a loopback register: the messages as sent,
// the answers read into the person document, and an unreachable register.
#include <gtest/gtest.h>

#include <QFile>

#include "CouplingDbTest.h"
#include "HostileAnswers.h"
#include "RaisedMessage.h"
#include "TStufBgStub.h"
#include "TestSupport.h"
#include "dmZAVIniFile.h"
#include "uGbaClient.h"
#include "uPersonDocument.h"
#include "uQvSoapClient.h"

using namespace couplingtest;

namespace {

// The stub's answer fixture is filed under this number as kBsn.xml, and SetAnswer calls file their
// replacements under it too. Changing it means renaming that fixture.
const QString kBsn = QStringLiteral("123456782");

QString FixtureFolder() { return testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/stufbg")); }

// A test arranges the stub's answer or the settings, makes a TGbaClient, and then looks at what
// the stub received or what the client handed back. Clients are made after SetUp, because a client
// keeps the settings it has read.
class GbaClientTest : public CouplingDbTest {
 protected:
  // The order matters: the base comes first because the settings are stored through it, and the
  // stub comes before the list because its address is part of two of the settings.
  void SetUp() override {
    CouplingDbTest::SetUp();
    FStub = std::make_unique<TStufBgStub>(FixtureFolder());
    // Questions and notifications get different paths on the same stub, so request.Path tells
    // which address a message used. Sender and receiver differ in every value for the same reason:
    // a swap would show in the message.
    const QList<QPair<QString, QString>> settings{
        {QStringLiteral("gba_server_adres_synchroon"), FStub->Url(QStringLiteral("/brp/vraag"))},
        {QStringLiteral("gba_server_adres_asynchroon"), FStub->Url(QStringLiteral("/brp/kennisgeving"))},
        {QStringLiteral("gba_zender_organisatie"), QStringLiteral("Gemeente")},
        {QStringLiteral("gba_zender_applicatie"), QStringLiteral("CALVANE")},
        {QStringLiteral("gba_zender_administratie"), QStringLiteral("Z")},
        {QStringLiteral("gba_zender_gebruiker"), QStringLiteral("zav")},
        {QStringLiteral("gba_ontvanger_organisatie"), QStringLiteral("Burgerzaak")},
        {QStringLiteral("gba_ontvanger_applicatie"), QStringLiteral("BRP")},
        {QStringLiteral("gba_ontvanger_applicatie_asynchroon"), QStringLiteral("BRP-ASYNC")},
        {QStringLiteral("gba_ontvanger_administratie"), QStringLiteral("O")},
        {QStringLiteral("gba_ontvanger_gebruiker"), QStringLiteral("brp")},
        {QStringLiteral("gemeentepostcode"), QStringLiteral("12 34")},
    };
    for (const auto& [name, value] : settings) SetSetting(name, value);
  }
  // Reverse order of SetUp: the stub goes while the base's surroundings still stand.
  void TearDown() override {
    FStub.reset();
    CouplingDbTest::TearDown();
  }

  // Returns the raw bytes, so comparisons with a sent body also cover encoding and line ends. An
  // unreadable file is reported with EXPECT, since ASSERT cannot be used in a function that
  // returns a value; the caller then compares with an empty array.
  static QByteArray Golden(const QString& Name) {
    QFile file(FixtureFolder() + QLatin1Char('/') + Name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name.toStdString();
    return file.readAll();
  }

  // The person document of the register's answer for kBsn.
  TPersonDocument Ask(QString* Error = nullptr) {
    // Each call makes a new client, so settings changed between two calls take effect. An error
    // text is dropped unless the caller passes Error, while an exception passes straight through
    // to the caller.
    QString persoon, error;
    TGbaClient(1).GetPersoon(kBsn, persoon, error);
    if (Error) *Error = error;
    return TPersonDocument::FromXml(persoon);
  }

  // The fixture answer with one text replaced.
  QByteArray Variant(const QString& From, const QString& To) {
    // Starts from the untouched fixture on every call, so changes do not pile up between cases.
    // From is matched against the raw XML, escapes and indentation included, and all its
    // occurrences are replaced. The check catches a fixture that no longer holds the text, which
    // would otherwise turn the variant into the ordinary answer. The result still has to be given
    // to SetAnswer.
    QString text = QString::fromUtf8(FStub->Fixture(kBsn + QStringLiteral(".xml")));
    EXPECT_TRUE(text.contains(From)) << From.toStdString();
    return text.replace(From, To).toUtf8();
  }

  // A pointer, so that SetUp can build the stub after the base is ready and TearDown can drop it
  // before the base goes.
  std::unique_ptr<TStufBgStub> FStub;
};

}  // namespace

// The question is about a BSN with a leading zero, which must survive into the message. What comes
// back is ignored here; only the request counts.
TEST_F(GbaClientTest, TheQuestionIsSentAsWritten) {
  QString persoon, error;
  TGbaClient(1).GetPersoon(QStringLiteral("012345678"), persoon, error);
  const TStubRequest request = FStub->LastRequest();
  EXPECT_EQ(request.Path, QStringLiteral("/brp/vraag"));
  EXPECT_EQ(request.SoapAction(), QStringLiteral("http://www.egem.nl/StUF"));
  EXPECT_EQ(request.Body, Golden(QStringLiteral("vraagbericht.xml")));
}

TEST_F(GbaClientTest, NotificationsCarryTheStoredPersonOrOnlyTheKeys) {
  // Stored with eight digits: found under the padded key all the same.
  Exec(QStringLiteral("insert into vert_plaats (plaats, plaatscode) values ('Amsterdam', '0363')"));
  // The person row below stores place and country by name; this table and the one above pair those
  // names with their codes, 6030 for Nederland and 0363 for Amsterdam.
  Exec(QStringLiteral("insert into vert_land (land, landcode) values ('Nederland', '6030')"));
  // The surname holds an ampersand, which XML can carry only in escaped form. The house letter "a
  // by" is a letter and an indication in one column, the form that SplitsHuisletter takes apart
  // into "a" and "by".
  Exec(QStringLiteral(
      "insert into persoon (persoonid, anummer, sofinummer, voornaam, tussenvoegsel, achternaam, geboorteplaats, "
      "geboorteland, geslacht, indicatiegeheim, straatnaam, straatnummer, straatletter, postcode, plaats) values "
      "(7, '1234567890', '12345678', 'Jan', 'van', 'Dijk & Zn', 'Amsterdam', 'Nederland', 'M', 0, 'Dorpsstraat', 12, "
      "'a by', '1234AB', 'Amsterdam')"));
  // This key has nine digits while the person row has eight, so both spellings of one BSN take
  // part in a single message.
  Exec(QStringLiteral("insert into stufbgpersoon (sleutelzav, sleutelgba, functieadresgbav) values ('012345678', 'NB', 'B')"));

  // Send hides which of the two client methods makes the message, so that one loop can check them
  // all in the same way.
  struct Case {
    const char* Name;
    std::function<void(TGbaClient&, QString&)> Send;
    QString Golden;
  };
  // The cases "add" and "none" share a golden file: gbaNone must send the same message as gbaAdd,
  // and gbaRemove has one of its own. The ampersand in the key "GBA&77" makes the golden files
  // cover escaping there as well.
  const Case cases[] = {
      {"T/V", [](TGbaClient& c, QString& e) { c.PlaatsAfnemerindicatieNavGbaV(QStringLiteral("012345678"), e); },
       QStringLiteral("kennisgeving-t-v.xml")},
      {"add", [](TGbaClient& c, QString& e) { c.UpdatePersoonRegistratie(QStringLiteral("012345678"), QStringLiteral("GBA&77"), gbaAdd, e); },
       QStringLiteral("kennisgeving-t-i.xml")},
      {"none", [](TGbaClient& c, QString& e) { c.UpdatePersoonRegistratie(QStringLiteral("012345678"), QStringLiteral("GBA&77"), gbaNone, e); },
       QStringLiteral("kennisgeving-t-i.xml")},
      {"remove", [](TGbaClient& c, QString& e) { c.UpdatePersoonRegistratie(QStringLiteral("012345678"), QStringLiteral("GBA&77"), gbaRemove, e); },
       QStringLiteral("kennisgeving-v-i.xml")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every message draws its own reference number; the golden files hold 42.
    Exec(QStringLiteral("ALTER SEQUENCE GEN_STUFBGID RESTART WITH 41"));
    TGbaClient client(1);
    // Starts with old text, so the empty result expected below proves that the client clears the
    // error itself.
    QString error = QStringLiteral("oud");
    c.Send(client, error);
    EXPECT_EQ(error, QString());
    // Notifications go to the asynchronous address, unlike the question of GetPersoon, which goes
    // to /brp/vraag.
    EXPECT_EQ(FStub->LastRequest().Path, QStringLiteral("/brp/kennisgeving"));
    EXPECT_EQ(FStub->LastRequest().Body, Golden(c.Golden));
  }
}

// Guards the choice between duplicate rows: it must depend on the id, not on the order of
// insertion or on which spelling of the BSN was asked for.
TEST_F(GbaClientTest, ANotificationCarriesThePersonWithTheLowestIdOfItsBsn) {
  // The same BSN stored with and without its leading zero; the higher id
  // comes first in the table.
  Exec(QStringLiteral("insert into persoon (persoonid, sofinummer, achternaam) values (9, '012345678', 'Hoog')"));
  Exec(QStringLiteral("insert into persoon (persoonid, sofinummer, achternaam) values (4, '12345678', 'Laag')"));
  // Both spellings are asked, and both must end at id 4. A look-up that preferred the row spelled
  // exactly as asked would return "Hoog" for the first one.
  for (const QString& bsn : {QStringLiteral("012345678"), QStringLiteral("12345678")}) {
    SCOPED_TRACE(bsn.toStdString());
    QString error;
    TGbaClient(1).PlaatsAfnemerindicatieNavGbaV(bsn, error);
    EXPECT_EQ(error, QString());
    const QByteArray body = FStub->LastRequest().Body;
    EXPECT_TRUE(body.contains("<geslachtsnaam>Laag</geslachtsnaam>")) << body.toStdString();
    // The name of the other row may not turn up anywhere in the message, so the two rows are not
    // mixed.
    EXPECT_FALSE(body.contains("Hoog"));
  }
}

TEST_F(GbaClientTest, AClientReadsItsSettingsOnceUntilSettingsAreSaved) {
  // One client for three messages, because the remembered settings under test belong to the client
  // object.
  TGbaClient client(1);
  // Sends one notification and returns the text the stub received. Every call draws a reference
  // number, so a caller that checks two things about one message keeps the result instead of
  // calling again.
  auto send = [&] {
    QString error;
    client.UpdatePersoonRegistratie(QStringLiteral("012345678"), QStringLiteral("GBA1"), gbaAdd, error);
    return FStub->LastRequest().Text();
  };
  // Only the value tells sender from receiver in this pattern, which works because SetUp gives the
  // two different organisations.
  const QString sender = QStringLiteral("<StUF:organisatie>%1</StUF:organisatie>");
  EXPECT_TRUE(send().contains(sender.arg(QStringLiteral("Gemeente"))));
  // Changed behind the client's back: the next message keeps what was read,
  // but draws a reference number of its own.
  SetSetting(QStringLiteral("gba_zender_organisatie"), QStringLiteral("Elders"));
  // The reference number rises by one for each message, here 123443 and below 123444, while the
  // organisation still comes from the first reading. The number is therefore not part of what the
  // client remembers.
  const QString tweede = send();
  EXPECT_TRUE(tweede.contains(sender.arg(QStringLiteral("Gemeente"))));
  EXPECT_TRUE(tweede.contains(QLatin1String("<StUF:referentienummer>123443</StUF:referentienummer>")));
  // Saved in the settings screen: read again.
  TmodZavIniFile::InstellingenGewijzigd();
  const QString derde = send();
  EXPECT_TRUE(derde.contains(sender.arg(QStringLiteral("Elders"))));
  EXPECT_TRUE(derde.contains(QLatin1String("<StUF:referentienummer>123444</StUF:referentienummer>")));
  // A new client reads them for itself.
  SetSetting(QStringLiteral("gba_zender_organisatie"), QStringLiteral("Nieuw"));
  // No InstellingenGewijzigd call precedes this one: a new client has nothing remembered, so it
  // finds "Nieuw" without being told of the change.
  QString error;
  TGbaClient(1).UpdatePersoonRegistratie(QStringLiteral("012345678"), QStringLiteral("GBA1"), gbaAdd, error);
  EXPECT_TRUE(FStub->LastRequest().Text().contains(sender.arg(QStringLiteral("Nieuw"))));
}

TEST_F(GbaClientTest, AnAnswerBecomesThePersonDocument) {
  const TPersonDocument person = Ask();
  // Dates are day numbers counted from 30 December 1899, so 19700101 becomes 25569, and 0 stands
  // for no date. The country stays a code. The fixture also holds a residence address in the
  // Dorpsstraat, so the Postbus values show that the correspondence address goes first.
  const QList<QPair<QString, QString>> expected{
      {QStringLiteral("uitgbav"), QStringLiteral("false")},
      {QStringLiteral("sofinummer"), kBsn},
      {QStringLiteral("voornamen"), QStringLiteral("Fr\u00E9d\u00E9rique Anna")},
      {QStringLiteral("voorletters"), QStringLiteral("F.A.")},
      {QStringLiteral("tussenvoegsel"), QStringLiteral("van")},
      {QStringLiteral("geslachtsnaam"), QStringLiteral("Dijk & Zn")},
      {QStringLiteral("geboortedatum"), QStringLiteral("25569")},
      {QStringLiteral("geboorteplaats"), QStringLiteral("Amsterdam")},
      {QStringLiteral("geboorteland"), QStringLiteral("6030")},
      {QStringLiteral("geslacht"), QStringLiteral("V")},
      {QStringLiteral("datumOverlijden"), QStringLiteral("0")},
      {QStringLiteral("indicatieGeheim"), QStringLiteral("0")},
      {QStringLiteral("datumvertrekuitnederland"), QStringLiteral("0")},
      // The correspondence address.
      {QStringLiteral("straatnaam"), QStringLiteral("Postbus")},
      {QStringLiteral("huisnummer"), QStringLiteral("100")},
      {QStringLiteral("huisletter"), QString()},
      {QStringLiteral("postcode"), QStringLiteral("9999ZZ")},
      {QStringLiteral("woonplaatsnaam"), QStringLiteral("Utrecht")},
      {QStringLiteral("sleutelVerzendend"), QStringLiteral("GBA-77")},
      {QStringLiteral("sleutelOntvangend"), QString()},
  };
  // An empty QString compares equal to a null one, so the items expected as QString() pass for an
  // empty text of either kind.
  for (const auto& [name, value] : expected) EXPECT_EQ(person.Item(name), value) << name.toStdString();
  EXPECT_TRUE(person.Gevonden());
  // Follows from datumOverlijden being 0: without a date of death the person counts as living.
  EXPECT_FALSE(person.Overleden());
}

TEST_F(GbaClientTest, TheResidenceAddressStandsInForAMissingOrNilCorrespondenceAddress) {
  const QString corStart = QStringLiteral("<BG:PRSADRCOR soortEntiteit=\"R\">");
  // The postcode is part of the pattern because the start tag alone does not single out the
  // correspondence address. The line break and the blanks must match the fixture's layout, so
  // reindenting that file makes Variant report a missing text.
  const QString corAdr = QStringLiteral("<BG:ADR soortEntiteit=\"F\">\n              <BG:postcode>9999ZZ");
  struct Case {
    const char* Name;
    QString From;
    QString To;
  };
  // In the two nil cases the old address, 9999ZZ included, is still inside the element. The client
  // must therefore heed xsi:nil and not merely look whether there is content.
  const Case cases[] = {
      {"nil address", corAdr,
       QStringLiteral("<BG:ADR soortEntiteit=\"F\" xsi:nil=\"true\" StUF:noValue=\"geenWaarde\">\n              <BG:postcode>9999ZZ")},
      {"nil relation", corStart, QStringLiteral("<BG:PRSADRCOR soortEntiteit=\"R\" xsi:nil=\"true\">")},
      {"no relation", corStart, QStringLiteral("<BG:PRSADRXXX soortEntiteit=\"R\">")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray answer = Variant(c.From, c.To);
    // Variant renamed the start tag only. Without the same change to the end tag the answer would
    // not be well-formed, and the case would test a parse error instead of a missing relation.
    if (c.To.contains(QStringLiteral("XXX"))) answer.replace("</BG:PRSADRCOR>", "</BG:PRSADRXXX>");
    FStub->SetAnswer(kBsn, answer);
    const TPersonDocument person = Ask();
    EXPECT_EQ(person.Item(QStringLiteral("straatnaam")), QStringLiteral("Dorpsstraat"));
    EXPECT_EQ(person.Item(QStringLiteral("postcode")), QStringLiteral("1234AB"));
    // Letter and addition joined by one blank.
    EXPECT_EQ(person.Item(QStringLiteral("huisletter")), QStringLiteral("a 2"));
  }
}

TEST_F(GbaClientTest, DatesAndKeysOfTheAnswerAreRead) {
  const QString birth = QStringLiteral("<BG:geboortedatum>19700101</BG:geboortedatum>");
  struct Case {
    QString Birth;
    QString Expected;  // the date item, or the error raised
  };
  // Worked example: 19700500 has a month but no day and is read as 1 May 1970, which is 25569 + 31
  // + 28 + 31 + 30 = 25689. All zeros mean no date, not an incomplete one. Seven characters fail
  // on the format, and eight with a letter among them fail on the number.
  const Case cases[] = {
      {QStringLiteral("<BG:geboortedatum xsi:nil=\"true\"/>"), QStringLiteral("0")},
      // An incomplete date: its first day.
      {QStringLiteral("<BG:geboortedatum>19700000</BG:geboortedatum>"), QStringLiteral("25569")},
      {QStringLiteral("<BG:geboortedatum>19700500</BG:geboortedatum>"), QStringLiteral("25689")},
      {QStringLiteral("<BG:geboortedatum>00000000</BG:geboortedatum>"), QStringLiteral("0")},
      {QStringLiteral("<BG:geboortedatum>1970010</BG:geboortedatum>"), QStringLiteral("Tijdstip in ongeldig formaat.")},
      {QStringLiteral("<BG:geboortedatum>1970A101</BG:geboortedatum>"), QStringLiteral("Tijdstip is geen nummer.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Birth.toStdString());
    FStub->SetAnswer(kBsn, Variant(birth, c.Birth));
    QString item;
    // The item is read inside the lambda, so that an exception from the look-up is caught and its
    // message returned. An empty message means nothing was raised, and then the item is compared.
    const QString raised = RaisedMessage([&] { item = Ask().Item(QStringLiteral("geboortedatum")); });
    EXPECT_EQ(raised.isEmpty() ? item : raised, c.Expected);
  }
  // An incomplete date is accepted but leaves a trace in the log, once for the one answer that
  // held it.
  EXPECT_EQ(FLog->Count(QStringLiteral("Onvolledige StUF-datum 19700000")), 1);

  // Puts an attribute with the same local name but no namespace in front of the real one. The key
  // must come from the StUF attribute, not from the first that looks like it.
  FStub->SetAnswer(kBsn, Variant(QStringLiteral("StUF:sleutelVerzendend=\"GBA-77\""),
                                 QStringLiteral("sleutelVerzendend=\"zonder\" StUF:sleutelVerzendend=\"GBA-88\"")));
  EXPECT_EQ(Ask().Item(QStringLiteral("sleutelVerzendend")), QStringLiteral("GBA-88"));
}

TEST_F(GbaClientTest, TheAnswerIsStrictUtf8WithoutByteOrderMark) {
  // These three bytes are the UTF-8 byte order mark. It may precede the XML declaration without
  // ending up in the text or stopping the parser.
  FStub->SetAnswer(kBsn, "\xEF\xBB\xBF" + FStub->Fixture(kBsn + QStringLiteral(".xml")));
  EXPECT_EQ(Ask().Item(QStringLiteral("voornamen")), QStringLiteral("Fr\u00E9d\u00E9rique Anna"));
  // The bad byte is put in after Variant has made bytes of the text, since a QString cannot hold
  // it. 0xFF occurs nowhere in valid UTF-8, so the look-up must raise rather than put a
  // replacement character in the name.
  FStub->SetAnswer(kBsn, Variant(QStringLiteral("Anna"), QStringLiteral("Ann")).replace("Ann", "An\xFF"));
  EXPECT_FALSE(RaisedMessage([&] { Ask(); }).isEmpty());
}

TEST_F(GbaClientTest, ADamagedOrHostileAnswerFailsTheLookUpNamingTheRegister) {
  // Declarations go between the XML declaration and the envelope.
  const auto metDtd = [&](const QByteArray& Dtd, const QString& Naam) {
    QByteArray text = Variant(QStringLiteral("Dijk &amp; Zn"), Naam);
    return text.insert(text.indexOf("?>") + 2, Dtd);
  };
  const QString register_ = QStringLiteral("Persoonsregister StUF-bg");
  // In the UTF-8 case the surname is first cut to "Dijk", so that "Dijk<" matches at its end tag.
  // 0xEF opens a sequence of three bytes, and the "j" after it cannot continue one.
  QList<THostileAnswer> cases = {
      // Once read as the person's surname.
      {"internal entity in the surname", metDtd(InternalEntity("Boos"), QStringLiteral("&n;")), DtdRefused(register_)},
      {"external entity in the surname", metDtd(ExternalEntity(), QStringLiteral("&n;")), DtdRefused(register_)},
      {"invalid UTF-8", Variant(QStringLiteral("Dijk &amp; Zn"), QStringLiteral("Dijk")).replace("Dijk<", "D\xEFjk<"),
       QStringLiteral("Het antwoord van het persoonsregister is geen geldige UTF-8-tekst.")},
      {"100,000-deep nesting", DeepNesting(), NestedTooDeep(register_)},
  };
  cases += LimitRows(register_);
  for (const THostileAnswer& c : cases) {
    SCOPED_TRACE(c.Name);
    FStub->SetAnswer(kBsn, c.Answer);
    // A recognisable text, to show that a failed look-up leaves the caller's document as it was.
    // The failure comes as an exception, so error stays empty too.
    QString persoon = QStringLiteral("onaangeroerd");
    QString error;
    EXPECT_EQ(RaisedMessage([&] { TGbaClient(1).GetPersoon(kBsn, persoon, error); }), c.Raised);
    EXPECT_EQ(persoon, QStringLiteral("onaangeroerd"));
    EXPECT_TRUE(error.isEmpty());
  }
}

TEST_F(GbaClientTest, AnAnswerWithoutPersonIsNobodyOrAFaultWithoutBody) {
  struct Case {
    const char* Name;
    QByteArray Answer;
    QString Error;
  };
  // The difference lies in the error: a StUF body without a person is a normal answer, nobody
  // found, while an answer without that body is a fault. Text that does not even parse, such as
  // the unclosed paragraph, is reported in the same way and does not raise.
  const Case cases[] = {
      {"StUF body", TStufBgStub::SynchroonAntwoord(QString()), QString()},
      {"SOAP Body only",
       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body/></soap:Envelope>",
       QStringLiteral("Antwoord bevat geen body.")},
      {"broken html", "<html><body><p>Service Unavailable</body></html>", QStringLiteral("Antwoord bevat geen body.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FStub->SetAnswer(kBsn, c.Answer);
    QString persoon, error;
    TGbaClient(1).GetPersoon(kBsn, persoon, error);
    // Nobody is still a document, an empty person element, so callers can hand it to FromXml
    // without a special case.
    EXPECT_EQ(persoon, QStringLiteral("<person/>"));
    EXPECT_EQ(error, c.Error);
    EXPECT_FALSE(TPersonDocument::FromXml(persoon).Gevonden());
  }
  // A fault comes out as the exception's message.
  const QByteArray fault = "<soap:Envelope><soap:Body><soap:Fault>nee</soap:Fault></soap:Body></soap:Envelope>";
  // Queued as a complete answer because the status 500 matters here as well as the text. The
  // message expected is the whole body, envelope included, not just the "nee" inside the fault.
  FStub->Queue(TStubAnswer::Xml(fault, 500));
  EXPECT_EQ(RaisedMessage([&] { Ask(); }), QString::fromUtf8(fault));
}

TEST_F(GbaClientTest, AnUnreachableRegisterIsNamedWithItsAreaAndAddress) {
  LimitStalls();
  TSoapStub silent;
  silent.AnswerDefault(TStubAnswer::Silence());
  // The first address has nothing listening and the second has a stub that keeps silent. Both must
  // give the same kind of exception and the same opening words.
  for (const QString& address :
       {QStringLiteral("http://127.0.0.1:%1/brp").arg(TSoapStub::ClosedPort()), silent.Url()}) {
    SetSetting(QStringLiteral("gba_server_adres_synchroon"), address);
    // Caught by type instead of through RaisedMessage, because ESoapTransportError is part of what
    // is promised; another exception would escape and fail the test.
    try {
      Ask();
      ADD_FAILURE() << "no error";
    } catch (const ESoapTransportError& e) {
      // Only the start is compared, since the reason after "Geen verbinding: " comes from the
      // failed connection and differs between the two cases.
      EXPECT_TRUE(
          e.Message().startsWith(QStringLiteral("Persoonsregister StUF-bg (gebied 1, %1): Geen verbinding: ").arg(address)))
          << e.Message().toStdString();
    }
  }
  // Without an address there is none to name, so the brackets hold just the area.
  SetSetting(QStringLiteral("gba_server_adres_synchroon"), QString());
  EXPECT_EQ(RaisedMessage([&] { Ask(); }), QStringLiteral("Persoonsregister StUF-bg (gebied 1): ServerAddress not set."));
}

TEST_F(GbaClientTest, WithDebugOffALookUpLogsNoBsn) {
  // The old capture is destroyed before the new one is built. A plain assignment would build the
  // new one first, and the two would exist side by side for a moment.
  FLog.reset();
  FLog = std::make_unique<TLogCapture>(TLogTypes{ltStandard, ltError, ltImportant});
  // The look-up must succeed, or the missing BSN in the log would prove nothing.
  EXPECT_TRUE(Ask().Gevonden());
  EXPECT_FALSE(FLog->All().contains(kBsn));
}

TEST(SplitsHuisletterTest, LetterAdditionAndIndicationAreTakenApart) {
  struct Case {
    QString Text, Letter, Addition, Indication;
  };
  // A single letter at the start, alone or before a blank, is the letter. What follows is an
  // indication if it is "by" or "to", and otherwise an addition. "ab" has no blank after its first
  // letter, so it is an addition as a whole.
  const Case cases[] = {
      {QStringLiteral("a by"), QStringLiteral("a"), QString(), QStringLiteral("by")},
      {QStringLiteral("B to"), QStringLiteral("B"), QString(), QStringLiteral("to")},
      {QStringLiteral("a 12"), QStringLiteral("a"), QStringLiteral("12"), QString()},
      {QStringLiteral("a"), QStringLiteral("a"), QString(), QString()},
      {QStringLiteral("12"), QString(), QStringLiteral("12"), QString()},
      {QString(), QString(), QString(), QString()},
      {QStringLiteral("ab"), QString(), QStringLiteral("ab"), QString()},
  };
  for (const Case& c : cases) {
    QString letter, addition, indication;
    SplitsHuisletter(c.Text, letter, addition, indication);
    EXPECT_EQ(letter, c.Letter) << c.Text.toStdString();
    EXPECT_EQ(addition, c.Addition) << c.Text.toStdString();
    EXPECT_EQ(indication, c.Indication) << c.Text.toStdString();
  }
}
