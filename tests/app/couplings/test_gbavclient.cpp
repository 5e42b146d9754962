// The GBA-V client against a loopback register: the question as sent, the
// answers read into the person document, and a register out of reach.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>

#include "CouplingDbTest.h"
#include "HostileAnswers.h"
#include "RaisedMessage.h"
#include "TGbaVStub.h"
#include "TTestCa.h"
#include "TestSupport.h"
#include "uGbaVClient.h"
#include "uPersonDocument.h"
#include "uQvSoapClient.h"

using namespace couplingtest;

namespace {

// Names the answer fixture, kBsn.xml, and is the number under which the tests file their own
// answers.
const QString kBsn = QStringLiteral("123456782");

QString FixtureFolder() { return testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/gbav")); }

class GbaVClientTest : public CouplingDbTest {
 protected:
  // The base comes first because the settings are stored through it, and the stub before its
  // address can be used. The department holds an ampersand on purpose, so that the golden
  // questions also cover escaping of settings.
  void SetUp() override {
    CouplingDbTest::SetUp();
    FStub = std::make_unique<TGbaVStub>(FixtureFolder());
    SetSetting(QStringLiteral("gba_server_adres_gba-v"), FStub->Url(QStringLiteral("/gbav")));
    SetSetting(QStringLiteral("gba_gba-v_gebruiker"), QStringLiteral("zav"));
    SetSetting(QStringLiteral("gba_gba-v_afdeling"), QStringLiteral("A & B"));
    SetSetting(QStringLiteral("gba_gba-v_afnemerscode"), QStringLiteral("123"));
    SetSetting(QStringLiteral("gba_gba-v_applicatie"), QStringLiteral("Calvane"));
  }
  // The stub goes before the base, in reverse order of SetUp.
  void TearDown() override {
    FStub.reset();
    CouplingDbTest::TearDown();
  }

  // Gives the bytes as they are on disk, so a changed line end or encoding in a question shows as
  // a difference. A file that cannot be opened fails the test and yields an empty array.
  static QByteArray Golden(const QString& Name) {
    QFile file(FixtureFolder() + QLatin1Char('/') + Name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name.toStdString();
    return file.readAll();
  }

  // The fixture answer with one text replaced.
  QByteArray Variant(const QString& From, const QString& To) {
    // Works on the raw XML of the untouched fixture and replaces every occurrence of From. The
    // check reports a From that has gone from the fixture, where the variant would otherwise equal
    // the ordinary answer.
    QString text = QString::fromUtf8(FStub->Fixture(kBsn + QStringLiteral(".xml")));
    EXPECT_TRUE(text.contains(From)) << From.toStdString();
    return text.replace(From, To).toUtf8();
  }

  // The result, error and person of one question for kBsn.
  bool Ask(QString& Error, TPersonDocument& Person) {
    // A new client for each question, so settings stored just before are used. When GetPersoon
    // raises, Person keeps its old value, because the assignment is not reached.
    QString persoon;
    const bool result = TGbaVClient(1).GetPersoon(kBsn, persoon, Error);
    Person = TPersonDocument::FromXml(persoon);
    return result;
  }

  std::unique_ptr<TGbaVStub> FStub;
};

// The supplier setting decides both the layout of the question and the SOAPAction. Any value other
// than exactly "Centric", the empty one included, gets the general form.
TEST_F(GbaVClientTest, TheQuestionIsSentAsWritten) {
  struct TCase {
    QString Leverancier;
    QString Golden;
    QString SoapAction;
  };
  // "centric" is another supplier: the name is compared exactly.
  const QList<TCase> cases = {{"Centric", "vraag-centric.xml", "Vraag"},
                              {"centric", "vraag-anders.xml", ""},
                              {"", "vraag-anders.xml", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Leverancier.toStdString());
    // Stored before the client is made, so that this client reads it.
    SetSetting(QStringLiteral("gba_leverancier_brs"), c.Leverancier);
    QString persoon, error;
    TGbaVClient(1).GetPersoon(kBsn, persoon, error);
    const TStubRequest request = FStub->LastRequest();
    EXPECT_EQ(request.Path, QStringLiteral("/gbav"));
    // Checked apart from its value: for the other suppliers the header must be sent although it is
    // empty, and comparing with an empty text would not notice that it was left out.
    EXPECT_TRUE(request.HasHeader(QStringLiteral("SOAPAction")));
    EXPECT_EQ(request.SoapAction(), c.SoapAction);
    EXPECT_EQ(request.Body, Golden(c.Golden));
  }
  // A value with markup characters is escaped, never sent as markup.
  EXPECT_TRUE(TGbaVClient(1).MaakVraag(QStringLiteral("1<2&3")).contains(
      QStringLiteral("<zoekwaarde>1&lt;2&amp;3</zoekwaarde>")));
}

TEST_F(GbaVClientTest, AnAnswerThatNamesNotExactlyOnePersonIsAnError) {
  struct TCase {
    QByteArray Answer;
    QString Error;
  };
  // The cases follow the order of the checks: first the node "resultaat", then the code, then the
  // wording, then the number. An empty code is read as -1 and fails even with a good "Aantal: 1."
  // beside it. With code 0 the closing full stop is required, so "Aantal: 1" is refused although
  // its number is right.
  const QList<TCase> cases = {
      {"<?xml version=\"1.0\"?><antwoord/>", "Antwoord van GBA-V bevat geen node \"resultaat\"."},
      {"Service Unavailable", "Antwoord van GBA-V bevat geen node \"resultaat\"."},
      {TGbaVStub::Antwoord("1", "X", "Onbekende afnemer"),
       "GBA-V retourneert fout. Code: 1; letter: X; omschrijving \"Onbekende afnemer\""},
      {TGbaVStub::Antwoord("", "", "Aantal: 1."), "GBA-V retourneert fout. Code: -1; letter: ; omschrijving \"Aantal: 1.\""},
      {TGbaVStub::Antwoord("0", "", "Aantal: 1"), "Omschrijving heeft onverwachte inhoud: \"Aantal: 1\""},
      {TGbaVStub::Antwoord("0", "", "Aantal: 0."), "Aantal personen uit GBA-V ongelijk aan 1: 0"},
      {TGbaVStub::Antwoord("0", "", "Aantal: 2."), "Aantal personen uit GBA-V ongelijk aan 1: 2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Error.toStdString());
    FStub->SetAnswer(kBsn, c.Answer);
    QString error;
    TPersonDocument person;
    EXPECT_FALSE(Ask(error, person));
    EXPECT_EQ(error, c.Error);
    // Every one of these failures hands back an empty person, so no part of a doubtful answer
    // reaches the caller.
    EXPECT_EQ(person.Xml(), QStringLiteral("<person/>"));
  }
}

TEST_F(GbaVClientTest, APersonIsReadFromItsCategories) {
  QString error;
  TPersonDocument person;
  ASSERT_TRUE(Ask(error, person));
  EXPECT_EQ(error, QString());
  // The whole text is compared, so the order of the elements counts, and so do empty ones such as
  // voorletters, which are written rather than left out. The dates are day numbers from 30
  // December 1899: 25569 is 1 January 1970 and 43905 is 15 March 2020.
  EXPECT_EQ(person.Xml(),
            QStringLiteral("<person><uitgbav>true</uitgbav><anummer>1234567890</anummer><geboortedatum>25569"
                           "</geboortedatum><indicatieGeheim>0</indicatieGeheim><geboorteland>6030</geboorteland>"
                           "<geboorteplaats>Utrecht</geboorteplaats><geslachtsnaam>Berg</geslachtsnaam><sofinummer>"
                           "123456782</sofinummer><voornamen>Frédérique Anna</voornamen><voorletters/><tussenvoegsel>"
                           "van der</tussenvoegsel><datumvertrekuitnederland>0</datumvertrekuitnederland>"
                           "<datumOverlijden>43905</datumOverlijden><huisnummer>12</huisnummer><huisletter>A to"
                           "</huisletter><straatnaam>Dorpsstraat</straatnaam><postcode>1234AB</postcode>"
                           "<woonplaatsnaam>Utrecht</woonplaatsnaam><functieadres>B</functieadres><geslacht>V"
                           "</geslacht><sleutelVerzendend/><sleutelOntvangend/></person>"));
}

TEST_F(GbaVClientTest, MissingCategoriesAndElementsReadAsEmpty) {
  struct TCase {
    QString From;
    QString To;
    QString Item;
    QString Value;
  };
  // The fixture gives "A to" as house letter: letter A, an empty addition in 1140, and the
  // indication "to". With "bis" as addition the indication gives way and "A bis" remains; without
  // the letter in 1130 just "to" is left, with no blank before it. For the last row, 1 May 1970 is
  // 25569 + 120 days = 25689.
  const QList<TCase> cases = {
      // No function of the address: a residence address.
      {"<item><nummer>1010</nummer><waarde>B</waarde></item>", "", "functieadres", "W"},
      {"<categorienummer>6</categorienummer>", "<categorienummer>16</categorienummer>", "datumOverlijden", "0"},
      // Element numbers match their exact text.
      {"<nummer>240</nummer>", "<nummer>0240</nummer>", "geslachtsnaam", ""},
      {"<item><nummer>1140</nummer><waarde></waarde></item>", "<item><nummer>1140</nummer><waarde>bis</waarde></item>",
       "huisletter", "A bis"},
      {"<item><nummer>1130</nummer><waarde>A</waarde></item>", "", "huisletter", "to"},
      // An unknown day is the first day of the month known.
      {"19700101", "19700500", "geboortedatum", "25689"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.From.toStdString());
    FStub->SetAnswer(kBsn, Variant(c.From, c.To));
    QString error;
    TPersonDocument person;
    // A missing category or element is no error: the question must still succeed, and only the
    // item concerned falls back.
    ASSERT_TRUE(Ask(error, person));
    EXPECT_EQ(person.Item(c.Item), c.Value);
  }
}

TEST_F(GbaVClientTest, ADateThatIsNoStUFDateRaises) {
  // The text has eight characters, the length of a StUF date, so it is the hyphens that make it
  // fail. The failure raises instead of filling the error text.
  FStub->SetAnswer(kBsn, Variant(QStringLiteral("19700101"), QStringLiteral("1970-1-1")));
  EXPECT_EQ(RaisedMessage([&] {
              QString error;
              TPersonDocument person;
              Ask(error, person);
            }),
            QStringLiteral("Tijdstip is geen nummer."));
}

TEST_F(GbaVClientTest, AnAnswerInLatin1IsReadByItsDeclaration) {
  QString text = QString::fromUtf8(FStub->Fixture(kBsn + QStringLiteral(".xml")));
  // Declaration and bytes change together: below the text is written as Latin-1, where é is the
  // single byte 0xE9, which would be invalid in an answer declared as UTF-8.
  text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"ISO-8859-1\""));
  TStubAnswer answer = TStubAnswer::Xml(text.toLatin1());
  // Names no character set, so the XML declaration is the one place that tells how to read the
  // bytes. This is why a full answer is queued here instead of a text given to SetAnswer.
  answer.ContentType = QStringLiteral("text/xml");
  FStub->Queue(answer);
  QString error;
  TPersonDocument person;
  ASSERT_TRUE(Ask(error, person));
  EXPECT_EQ(person.Item(QStringLiteral("voornamen")), QStringLiteral("Frédérique Anna"));
}

TEST_F(GbaVClientTest, ADamagedOrHostileAnswerFailsTheCallNamingTheServiceAndTheReason) {
  const QByteArray goed = FStub->Fixture(kBsn + QStringLiteral(".xml"));
  // Declarations go between the XML declaration and the envelope.
  const auto metDtd = [&](const QByteArray& Dtd, const QByteArray& From, const QByteArray& To) {
    QByteArray text = goed;
    const qsizetype body = text.indexOf("?>") + 2;
    EXPECT_TRUE(text.contains(From));
    return text.replace(From, To).insert(body, Dtd);
  };
  // Each level names the one below it ten times, so l9 would unfold to 10 to the power 9 copies of
  // "lol", three thousand million characters. The answer must be refused at its document type,
  // before anything is unfolded.
  QByteArray laughs = "<!DOCTYPE e [<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= 9; ++i)
    laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" +
              QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
  laughs += "]>";
  const QString gbav = QStringLiteral("Persoonsregister GBA-V");
  // The first names are spelled in bytes for the UTF-8 case. 0xC3 must be followed by a
  // continuation byte and gets "(", and 0xE9 gets "r", so both sequences are broken. The literal
  // is split after \xA9 because the "d" that follows would otherwise be read as another
  // hexadecimal digit.
  QList<THostileAnswer> cases = {
      // Once read as success with every identity field empty.
      {"external entity in geslachtsnaam", metDtd(ExternalEntity(), "<waarde>Berg</waarde>", "<waarde>&n;</waarde>"),
       DtdRefused(gbav)},
      {"billion laughs", metDtd(laughs, "<waarde>Berg</waarde>", "<waarde>&l9;</waarde>"), DtdRefused(gbav)},
      {"100,000-deep nesting", DeepNesting(), NestedTooDeep(gbav)},
      // Once stored with U+FFFD in the first names.
      {"invalid UTF-8", QByteArray(goed).replace("Fr\xC3\xA9" "d\xC3\xA9rique", "Fr\xC3(d\xE9rique"),
       QStringLiteral("Persoonsregister GBA-V (gebied 1, %1): Ongeldig antwoord: de tekst is geen geldige UTF-8")
           .arg(FStub->Url(QStringLiteral("/gbav")))},
  };
  cases += LimitRows(gbav);
  for (const THostileAnswer& c : cases) {
    SCOPED_TRACE(c.Name);
    FStub->SetAnswer(kBsn, c.Answer);
    QString persoon = QStringLiteral("onaangeroerd");
    QString error;
    EXPECT_EQ(RaisedMessage([&] { TGbaVClient(1).GetPersoon(kBsn, persoon, error); }), c.Raised);
    EXPECT_TRUE(error.isEmpty());
    // The surname in the fixture may not come through by way of a document that was partly filled
    // before the failure.
    EXPECT_FALSE(persoon.contains(QLatin1String("Berg")));
  }

  // An answer that is no XML keeps its text; the parser's reason is logged.
  FStub->SetAnswer(kBsn, "Service Unavailable");
  QString error;
  TPersonDocument person;
  // Unlike the damaged answers above, this one does not raise: the caller gets false and the same
  // error as for XML without a result, and the parser's reason can be found in the log alone.
  EXPECT_FALSE(Ask(error, person));
  EXPECT_EQ(error, QStringLiteral("Antwoord van GBA-V bevat geen node \"resultaat\"."));
  EXPECT_EQ(FLog->Count(QStringLiteral("GBA-V answer is no XML. Line: 1, pos: 1, reason: Start tag expected")), 1)
      << FLog->All().right(2000).toStdString();
}

TEST_F(GbaVClientTest, ARegisterOutOfReachIsNamedWithItsArea) {
  LimitStalls();
  // With an empty address the question fails before there is anything to connect to, so the
  // message names the area without an address.
  SetSetting(QStringLiteral("gba_server_adres_gba-v"), QString(), 1);
  EXPECT_EQ(RaisedMessage([&] {
              QString error;
              TPersonDocument person;
              Ask(error, person);
            }),
            QStringLiteral("Persoonsregister GBA-V (gebied 1): ServerAddress not set."));

  const QString closed = QStringLiteral("http://127.0.0.1:%1/gbav").arg(TSoapStub::ClosedPort());
  SetSetting(QStringLiteral("gba_server_adres_gba-v"), closed, 1);
  // Only the start is compared, because the text after "Geen verbinding: " is the reason given for
  // this particular connection.
  const QString refused = RaisedMessage([&] {
    QString error;
    TPersonDocument person;
    Ask(error, person);
  });
  EXPECT_TRUE(refused.startsWith(QStringLiteral("Persoonsregister GBA-V (gebied 1, %1): Geen verbinding: ").arg(closed)))
      << refused.toStdString();

  TSoapStub silentStub;
  silentStub.AnswerDefault(TStubAnswer::Silence());
  SetSetting(QStringLiteral("gba_server_adres_gba-v"), silentStub.Url(), 1);
  // Here the check stops after the address: a silent register must be named like a refused one,
  // but the wording of the reason is left open.
  const QString silent = RaisedMessage([&] {
    QString error;
    TPersonDocument person;
    Ask(error, person);
  });
  EXPECT_TRUE(silent.startsWith(QStringLiteral("Persoonsregister GBA-V (gebied 1, %1): ").arg(silentStub.Url())))
      << silent.toStdString();
}

TEST_F(GbaVClientTest, OneQuestionOverTls) {
  // Declared first and so destroyed last, because the stub is given a pointer to it. The limits
  // get its bundle file, so that the client can accept the certificate of the stub.
  TTestCa ca;
  TGbaVStub secure(FixtureFolder(), &ca);
  TTestSoapLimits limits(ca.BundleFile());
  // Replaces the plain address stored by SetUp, so the client made in Ask goes to the TLS stub.
  SetSetting(QStringLiteral("gba_server_adres_gba-v"), secure.Url(QStringLiteral("/gbav")), 1);
  QString error;
  TPersonDocument person;
  ASSERT_TRUE(Ask(error, person));
  EXPECT_EQ(person.Item(QStringLiteral("sofinummer")), kBsn);
  // Counted at the TLS stub itself: the question arrived there and not at FStub, and it was sent
  // once.
  EXPECT_EQ(secure.RequestCount(), 1);
}

}  // namespace
