// The Verseon web service as the documents list and the step frame use it:
// the envelope on the wire, two attempts for any failure, redirects and the
// session cookie, the case's document list, fetching a new document,
// storing documents and closing the case.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>


#include "TFloodStub.h"
#include "TTestCa.h"
#include "TestSupport.h"
#include "VerseonTest.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "uQvSoapClient.h"
#include "uZavDatabase.h"
#include "HostileAnswers.h"
#include "PeerPaths.h"

using namespace couplingtest;

namespace {

class VerseonServiceTest : public VerseonTest {
 protected:
  void SetUp() override {
    VerseonTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FProces = AddProces(FSubject, 1);
    FForm->SetSubjectID(FSubject);
  }
  QString SubjectMap() const { return FParent->GetSubjectPath(FSubject); }

  int FSubject = 0;
  int FProces = 0;
};

TEST_F(VerseonServiceTest, TheEnvelopeIsOneLineWithItsNamespacesAndAnEmptyHeader) {
  const int zaak = Zaak(FSubject, FProces, QStringLiteral("VZ-7"));
  QStringList ids;
  QStringList namen;
  FForm->GetFileList(zaak, ids, namen);
  ASSERT_EQ(FStub.RequestCount(), 1);
  const TStubRequest request = FStub.LastRequest();
  EXPECT_EQ(request.Body, Fixture(QStringLiteral("opvragenzaak-verzoek.xml")));
  EXPECT_FALSE(request.Body.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(request.Header(QStringLiteral("SOAPAction")), QLatin1Char('"') + VerseonNamespace + QStringLiteral("/OpvragenZaak\""));
  EXPECT_EQ(request.Header(QStringLiteral("Content-Type")), QStringLiteral("text/xml; charset=UTF-8"));
  EXPECT_EQ(request.Method, QStringLiteral("POST"));
  EXPECT_EQ(FLog->Count(QStringLiteral("Stuur SOAP bericht naar %1").arg(FStub.Adres())), 1);
}

TEST_F(VerseonServiceTest, AFailureIsTriedOnceMoreAndTheSecondRaisesWithAreaAndAddress) {
  const int zaak = Zaak(FSubject, FProces, QStringLiteral("VZ-7"));
  FStub.AddDocument(QStringLiteral("VD-1"), {QStringLiteral("VZ-7"), QStringLiteral("a.pdf"), "a"});
  QStringList ids;
  QStringList namen;
  // 500, then an answer: the second is taken.
  FStub.Queue(TStubAnswer::Xml("<fout/>", 500));
  FForm->GetFileList(zaak, ids, namen);
  EXPECT_EQ(ids, QStringList{QStringLiteral("VD-1")});
  EXPECT_EQ(FStub.RequestCount(), 2);
  EXPECT_EQ(FLog->Count(QStringLiteral("Exception: HTTP-fout 500")), 1);
  const auto requests = FStub.Requests();
  EXPECT_GE(requests[1].Time - requests[0].Time, std::chrono::milliseconds(240));

  // Two failures: raised after two lines, with the fault's text.
  FStub.ClearRequests();
  const TStubAnswer fout = TStubAnswer::Xml(
      "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><soapenv:Fault>"
      "<faultstring>Zaak op slot</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>",
      503);
  FStub.Queue(fout);
  FStub.Queue(fout);
  EXPECT_EQ(RaisedMessage([&] { FForm->GetFileList(zaak, ids, namen); }),
            QStringLiteral("Verseon (gebied 1, %1): HTTP-fout 503: Zaak op slot").arg(FStub.Adres()));
  EXPECT_EQ(FStub.RequestCount(), 2);
  EXPECT_EQ(FLog->Count(QStringLiteral("Exception: HTTP-fout 503: Zaak op slot")), 2);

  // A redirect is followed with the same message; the session's cookie goes
  // back on later requests.
  FStub.ClearRequests();
  TStubAnswer verhuisd = TStubAnswer::Empty(302);
  verhuisd.Headers.append({QStringLiteral("Location"), FStub.Adres()});
  FStub.Queue(verhuisd);
  ids.clear();
  FForm->GetFileList(zaak, ids, namen);
  EXPECT_EQ(ids, QStringList{QStringLiteral("VD-1")});
  ASSERT_EQ(FStub.RequestCount(), 2);
  EXPECT_EQ(FStub.Requests()[1].Body, FStub.Requests()[0].Body);
  EXPECT_EQ(FStub.Requests()[1].Method, QStringLiteral("POST"));
  FForm->GetFileList(zaak, ids, namen);
  EXPECT_EQ(FStub.Cookies().last(), QStringLiteral("VerseonSessie=v1"));
}

TEST_F(VerseonServiceTest, AServiceThatCannotBeReachedIsReportedWithinTheTimeOuts) {
  LimitStalls();
  const int zaak = Zaak(FSubject, FProces, QStringLiteral("VZ-7"));
  QStringList ids;
  QStringList namen;
  SetSetting(QStringLiteral("verseon_serveradres"), QString());
  EXPECT_EQ(RaisedMessage([&] { FForm->GetFileList(zaak, ids, namen); }),
            QStringLiteral("Verseon (gebied 1): ServerAddress not set."));
  EXPECT_EQ(FStub.RequestCount(), 0);

  const QString refused = QStringLiteral("http://127.0.0.1:%1/verseon").arg(TSoapStub::ClosedPort());
  SetSetting(QStringLiteral("verseon_serveradres"), refused);
  const QString message = RaisedMessage([&] { FForm->GetFileList(zaak, ids, namen); });
  EXPECT_TRUE(message.startsWith(QStringLiteral("Verseon (gebied 1, %1): Geen verbinding: ").arg(refused)))
      << message.toStdString();
  EXPECT_EQ(FLog->Count(QStringLiteral("Exception: Geen verbinding: ")), 2);

  // Silent: the idle limit ends each attempt.
  SetSetting(QStringLiteral("verseon_serveradres"), FStub.Adres());
  FStub.Queue(TStubAnswer::Silence());
  FStub.Queue(TStubAnswer::Silence());
  {
    const testsupport::TTestDeadline deadline(60, QStringLiteral("a silent service"));
    const QString stil = RaisedMessage([&] { FForm->GetFileList(zaak, ids, namen); });
    EXPECT_TRUE(stil.startsWith(QStringLiteral("Verseon (gebied 1, %1): ").arg(FStub.Adres()))) << stil.toStdString();
  }

  // A document that cannot be fetched is reported, and no row is added.
  SetSetting(QStringLiteral("verseon_serveradres"), refused);
  EXPECT_FALSE(FForm->GetNewFile(QStringLiteral("VD-1"), QStringLiteral("a.pdf"), 1));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  EXPECT_TRUE(FNotes->Messages.last().Text.startsWith(QStringLiteral("Verseon (gebied 1, %1)").arg(refused)));
}

TEST_F(VerseonServiceTest, OnlyATrustedCertificateIsAccepted) {
  const int zaak = Zaak(FSubject, FProces, QStringLiteral("VZ-7"));
  QStringList ids;
  QStringList namen;
  TTestCa ca;
  TTestCa vreemd(QStringLiteral("Another CA"));
  TTestSoapLimits limits(ca.BundleFile());
  {
    TSoapStub tls(&ca);
    SetSetting(QStringLiteral("verseon_serveradres"), tls.Url());
    FForm->GetFileList(zaak, ids, namen);
    EXPECT_EQ(tls.RequestCount(), 1);
  }
  TSoapStub tls(&vreemd);
  SetSetting(QStringLiteral("verseon_serveradres"), tls.Url());
  const QString message = RaisedMessage([&] { FForm->GetFileList(zaak, ids, namen); });
  EXPECT_TRUE(message.startsWith(QStringLiteral("Verseon (gebied 1, %1): Geen verbinding: ").arg(tls.Url())))
      << message.toStdString();
  EXPECT_EQ(tls.RequestCount(), 0);
}

// Redirects are followed, but an https address only to another https
// address: the message never goes on in clear.
TEST_F(VerseonServiceTest, AnHttpsAddressIsRedirectedOnlyToHttps) {
  const int zaak = Zaak(FSubject, FProces, QStringLiteral("VZ-7"));
  FStub.AddDocument(QStringLiteral("VD-1"), {QStringLiteral("VZ-7"), QStringLiteral("a.pdf"), "a"});
  QStringList ids;
  QStringList namen;
  TTestCa ca;
  TTestSoapLimits limits(ca.BundleFile());
  TSoapStub tls(&ca);
  SetSetting(QStringLiteral("verseon_serveradres"), tls.Url());
  TStubAnswer naarHttp = TStubAnswer::Empty(302);
  naarHttp.Headers.append({QStringLiteral("Location"), FStub.Adres()});
  tls.Queue(naarHttp);
  tls.Queue(naarHttp);
  EXPECT_EQ(RaisedMessage([&] { FForm->GetFileList(zaak, ids, namen); }),
            QStringLiteral("Verseon (gebied 1, %1): Geen verbinding: doorverwijzing van een https-adres naar een "
                           "onbeveiligd adres geweigerd")
                .arg(tls.Url()));
  EXPECT_EQ(tls.RequestCount(), 2);
  EXPECT_EQ(FStub.RequestCount(), 0);

  // From https to https the same message goes to the new address.
  TStubAnswer verhuisd = TStubAnswer::Empty(301);
  verhuisd.Headers.append({QStringLiteral("Location"), tls.Url(QStringLiteral("/nieuw"))});
  tls.ClearRequests();
  tls.Queue(verhuisd);
  FForm->GetFileList(zaak, ids, namen);
  ASSERT_EQ(tls.RequestCount(), 2);
  EXPECT_EQ(tls.Requests()[1].Path, QStringLiteral("/nieuw"));
  EXPECT_EQ(tls.Requests()[1].Method, QStringLiteral("POST"));
  EXPECT_EQ(tls.Requests()[1].Body, tls.Requests()[0].Body);
}

TEST_F(VerseonServiceTest, TheCasesDocumentsComeInPairedLists) {
  const int zaak = Zaak(FSubject, FProces, QStringLiteral("VZ-7"));
  for (const QString& id : {QStringLiteral("VD-3"), QStringLiteral("VD-1"), QStringLiteral("VD-2")})
    FStub.AddDocument(id, {QStringLiteral("VZ-7"), id.toLower() + QStringLiteral(".pdf"), id.toUtf8()});
  FStub.AddDocument(QStringLiteral("VD-9"), {QStringLiteral("VZ-8"), QStringLiteral("ander.pdf"), "x"});
  QStringList ids{QStringLiteral("oud")};
  QStringList namen{QStringLiteral("oud")};
  FForm->GetFileList(zaak, ids, namen);
  EXPECT_EQ(ids, (QStringList{QStringLiteral("VD-3"), QStringLiteral("VD-1"), QStringLiteral("VD-2")}));
  EXPECT_EQ(namen, (QStringList{QStringLiteral("vd-3.pdf"), QStringLiteral("vd-1.pdf"), QStringLiteral("vd-2.pdf")}));

  // A case Verseon answers without documents: both lists empty.
  const int leeg = Zaak(FSubject, FProces, QStringLiteral("VZ-ONBEKEND"));
  FForm->GetFileList(leeg, ids, namen);
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_TRUE(namen.isEmpty());

  // Without a Verseon case id nothing is sent and the lists stay.
  FStub.ClearRequests();
  ids = QStringList{QStringLiteral("oud")};
  FForm->GetFileList(Zaak(FSubject, FProces), ids, namen);
  EXPECT_EQ(FStub.RequestCount(), 0);
  EXPECT_EQ(ids, QStringList{QStringLiteral("oud")});
}

// A document's name from Verseon given as a parent, an absolute path, a
// Windows parent or a drive lands in the subject's folder under its last
// part.
TEST_F(VerseonServiceTest, ANameFromVerseonLandsInTheSubjectsFolderWhateverItHolds) {
  QStringList mappen{FDir.filePath(QStringLiteral("temp")), FDir.filePath(QStringLiteral("postkamer"))};
  for (int i = 0; i < couplingtest::PadenNaarBuiten().size(); ++i) {
    const QString naam = couplingtest::PadenNaarBuiten()[i];
    SCOPED_TRACE(naam.toStdString());
    const int subject = AddSubject(QStringLiteral("Cafe %1").arg(i));
    AddProces(subject, 1);
    FForm->SetSubjectID(subject);
    mappen << FParent->GetSubjectPath(subject);
    const QString id = QStringLiteral("VP-%1").arg(i);
    FStub.AddDocument(id, {QStringLiteral("VZ-7"), naam, "inhoud " + id.toUtf8()});
    EXPECT_TRUE(FForm->GetNewFile(id, naam, 1));
    EXPECT_EQ(ReadTestFile(mappen.last() + QStringLiteral("x")), "inhoud " + id.toUtf8());
  }
  EXPECT_EQ(couplingtest::FilesOutside(FDir.path(), mappen), QStringList());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs")));
}

// What stands under the name, also what no look-up sees (a link to
// nowhere, as a file another workstation creates in the same moment), is
// left as it is: the document takes the next name.
TEST_F(VerseonServiceTest, ANewDocumentNeverReplacesWhatStandsUnderItsName) {
  FStub.AddDocument(QStringLiteral("VD-1"), {QStringLiteral("VZ-7"), QStringLiteral("brief.pdf"), "inhoud 1"});
  ASSERT_TRUE(QDir().mkpath(SubjectMap()));
  ASSERT_TRUE(QFile::link(SubjectMap() + QStringLiteral("elders.pdf"), SubjectMap() + QStringLiteral("brief.pdf")));
  EXPECT_TRUE(FForm->GetNewFile(QStringLiteral("VD-1"), QStringLiteral("brief.pdf"), 1));
  EXPECT_EQ(QFileInfo(SubjectMap() + QStringLiteral("brief.pdf")).symLinkTarget(),
            SubjectMap() + QStringLiteral("elders.pdf"));
  EXPECT_FALSE(QFileInfo::exists(SubjectMap() + QStringLiteral("elders.pdf")));
  EXPECT_EQ(ReadTestFile(SubjectMap() + QStringLiteral("brief (1).pdf")), QByteArray("inhoud 1"));
  EXPECT_EQ(Text(QStringLiteral("select naam from document where externid = 'VD-1'")), QStringLiteral("brief (1).pdf"));
}

TEST_F(VerseonServiceTest, ANewDocumentIsRegisteredOnlyWhenItArrived) {
  FStub.AddDocument(QStringLiteral("VD-1"), {QStringLiteral("VZ-7"), QStringLiteral("brief.pdf"), "inhoud 1"});
  FStub.AddDocument(QStringLiteral("VD-2"), {QStringLiteral("VZ-7"), QStringLiteral("brief.pdf"), "inhoud 2"});
  FStub.AddDocument(QStringLiteral("VD-3"), {QStringLiteral("VZ-7"), QString(), "inhoud 3"});
  FStub.AddDocument(QStringLiteral("VD-4"), {QStringLiteral("VZ-7"), QStringLiteral("leeg.pdf"), QByteArray()});

  EXPECT_TRUE(FForm->GetNewFile(QStringLiteral("VD-1"), QStringLiteral("brief.pdf"), 1));
  EXPECT_EQ(ReadTestFile(SubjectMap() + QStringLiteral("brief.pdf")), QByteArray("inhoud 1"));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving || '|' || naam || '|' || procesnr || '|' || md5checksum || '|' || "
                                "stapnr from document where externid = 'VD-1'")),
            QStringLiteral("ingevoerd in Verseon|brief.pdf|%1|%2|1").arg(FProces).arg(FParent->GetMD5(SubjectMap() + "brief.pdf")));
  // A taken name is numbered; a name from outside stays in the folder.
  EXPECT_TRUE(FForm->GetNewFile(QStringLiteral("VD-2"), QStringLiteral("brief.pdf"), 1));
  EXPECT_EQ(ReadTestFile(SubjectMap() + QStringLiteral("brief (1).pdf")), QByteArray("inhoud 2"));
  EXPECT_TRUE(FForm->GetNewFile(QStringLiteral("VD-3"), QStringLiteral("..\\..\\x.pdf"), 1));
  EXPECT_EQ(ReadTestFile(SubjectMap() + QStringLiteral("x.pdf")), QByteArray("inhoud 3"));
  EXPECT_EQ(Text(QStringLiteral("select pad from document where externid = 'VD-3'")), SubjectMap() + QStringLiteral("x.pdf"));
  // A name that would be hidden, or that a Windows name cannot hold, gets
  // the name any document from outside gets.
  FStub.AddDocument(QStringLiteral("VD-6"), {QStringLiteral("VZ-7"), QStringLiteral(".verborgen:1.pdf"), "inhoud 6"});
  EXPECT_TRUE(FForm->GetNewFile(QStringLiteral("VD-6"), QStringLiteral(".verborgen:1.pdf"), 1));
  EXPECT_EQ(ReadTestFile(SubjectMap() + QStringLiteral("_verborgen_1.pdf")), QByteArray("inhoud 6"));

  // No process of the product type: registered, but False.
  FStub.AddDocument(QStringLiteral("VD-5"), {QStringLiteral("VZ-7"), QStringLiteral("v.pdf"), "inhoud 5"});
  EXPECT_FALSE(FForm->GetNewFile(QStringLiteral("VD-5"), QStringLiteral("v.pdf"), 22));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where externid = 'VD-5'")), 1);

  // Nothing fetched (no content, or no usable name): no file, no row.
  EXPECT_FALSE(FForm->GetNewFile(QStringLiteral("VD-4"), QStringLiteral("leeg.pdf"), 1));
  EXPECT_FALSE(FForm->GetNewFile(QStringLiteral("VD-1"), QStringLiteral("map/.."), 1));
  EXPECT_FALSE(QFileInfo::exists(SubjectMap() + QStringLiteral("leeg.pdf")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where externid in ('VD-4')")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 5);
}

TEST_F(VerseonServiceTest, ADamagedOrHostileAnswerFailsTheFetchNamingTheServiceAndNothingIsStored) {
  const auto answer = [](const QByteArray& Dtd, const QByteArray& Omschrijving) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + Dtd + "<soapenv:Envelope xmlns:soapenv=\"" +
           SoapEnvelopeNamespace.toUtf8() + "\" xmlns:ns=\"" + VerseonNamespace.toUtf8() +
           "\"><soapenv:Body><ns:OpvragenDocumentResponse><ns:OpvragenDocumentResult><ns:ProductBestand>"
           "<ns:ProductOmschrijving>" + Omschrijving + "</ns:ProductOmschrijving><ns:FileData>aW5ob3Vk</ns:FileData>"
           "</ns:ProductBestand></ns:OpvragenDocumentResult></ns:OpvragenDocumentResponse></soapenv:Body>"
           "</soapenv:Envelope>";
  };
  const QString verseon = QStringLiteral("Verseon");
  QList<THostileAnswer> cases = {
      // Each of the first two once saved the file with a row.
      {"internal entity", answer(InternalEntity("brief"), "&n;"), DtdRefused(verseon)},
      {"external entity", answer(ExternalEntity(), "&n;"), DtdRefused(verseon)},
      {"invalid UTF-8", answer(QByteArray(), "caf\xE9"), QStringLiteral("Ongeldig antwoord van Verseon: Input is not proper UTF-8")},
      {"100,000-deep nesting", DeepNesting(), NestedTooDeep(verseon)},
  };
  cases += LimitRows(verseon);
  for (const THostileAnswer& c : cases) {
    SCOPED_TRACE(c.Name);
    FStub.Queue(TStubAnswer::Xml(c.Answer));
    FNotes->Messages.clear();
    EXPECT_FALSE(FForm->GetNewFile(QStringLiteral("VD-1"), QStringLiteral("brief.pdf"), 1));
    ASSERT_EQ(FNotes->Messages.size(), 1);
    EXPECT_TRUE(FNotes->Messages[0].Text.startsWith(c.Raised)) << FNotes->Messages[0].Text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(SubjectMap() + QStringLiteral("brief.pdf")));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
  }
}

TEST_F(VerseonServiceTest, DocumentsAreStoredWithTheCasesVerseonCaseOrANewOne) {
  const QString file = File(QStringLiteral("besluit.pdf"), QByteArray("%PDF\0\r\n<&>", 10));
  const int gekoppeld = Zaak(FSubject, FProces, QStringLiteral("VZ-7"));
  FStub.AddZaak(QStringLiteral("VZ-7"));
  QString id;
  EXPECT_TRUE(FForm->AddDocument(id, file, gekoppeld));
  EXPECT_EQ(id, QStringLiteral("VD-1"));
  EXPECT_EQ(FStub.Document(id).Zaak, QStringLiteral("VZ-7"));
  EXPECT_EQ(FStub.Document(id).Bytes, QByteArray("%PDF\0\r\n<&>", 10));
  EXPECT_TRUE(FStub.Body(QStringLiteral("BewaarDocument")).contains(QLatin1String("<ns:doc><ns:DocKenmerkProduct>VZ-7</ns:DocKenmerkProduct><ns:ProductBestand><ns:FileData>")));
  EXPECT_EQ(FLog->Count(QStringLiteral("Loading file %1 into soapxml").arg(file)), 1);

  // A new version goes by the document id, under the element's own name.
  const QString nieuw = File(QStringLiteral("besluit2.pdf"), "versie 2");
  EXPECT_TRUE(FForm->UpdateDocument(id, nieuw));
  EXPECT_EQ(FStub.Document(id).Bytes, QByteArray("versie 2"));
  EXPECT_TRUE(FStub.Body(QStringLiteral("WijzigDocument")).contains(QLatin1String("<ns:DocKenmerkProduc>VD-1</ns:DocKenmerkProduc>")));
  // Refused by the service: shown, False.
  EXPECT_FALSE(FForm->UpdateDocument(QStringLiteral("VD-99"), nieuw));
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Verseon (gebied 1, %1): HTTP-fout 500: Onbekend document: VD-99").arg(FStub.Adres()));

  // A case without a Verseon case: every upload makes one, with the
  // company's NAW in order; none is kept.
  const int bedrijf = AddBedrijf(FSubject, QStringLiteral("Bar & Grill <Oost>"));
  Exec(QStringLiteral("update bedrijf set straatnaam = 'Dorpsstraat', straatnummer = 12, straatletter = 'b', "
                      "postcode = '1234 AB', plaats = 'Dorp' where bedrijfid = %1").arg(bedrijf));
  Exec(QStringLiteral("update subject set verseonsleutel = 'REL-1' where subjectid = %1").arg(FSubject));
  const int los = Zaak(FSubject, FProces);
  QString eerste;
  QString tweede;
  EXPECT_TRUE(FForm->AddDocument(eerste, file, los));
  EXPECT_TRUE(FForm->AddDocument(tweede, file, los));
  EXPECT_EQ(FStub.Operations().count(QStringLiteral("BewaarZaak")), 2);
  ASSERT_EQ(FStub.BewaardeZaken().size(), 2);
  EXPECT_EQ(FStub.BewaardeZaken()[0],
            (QStringList{QStringLiteral("NAWVolledigeNaam=Bar & Grill <Oost>"), QStringLiteral("NAWStraat=Dorpsstraat"),
                         QStringLiteral("NAWPostcode=1234 AB"), QStringLiteral("NAWToeHuisnummer=12"),
                         QStringLiteral("NAWToeHuisletter=b"), QStringLiteral("AdresWoonplaats=Dorp"),
                         QStringLiteral("NAWSleutel2=REL-1")}));
  EXPECT_EQ(FStub.Statussen().value(QStringLiteral("VZ-1")), QStringLiteral("In behandeling"));
  EXPECT_EQ(FStub.Document(eerste).Zaak, QStringLiteral("VZ-1"));
  EXPECT_EQ(FStub.Document(tweede).Zaak, QStringLiteral("VZ-2"));
  EXPECT_EQ(Text(QStringLiteral("select verseonzaaksleutel from zaak where zaakid = %1").arg(los)), QString());

  // A missing file: logged, nothing sent.
  FStub.ClearRequests();
  const QString weg = FDir.filePath(QStringLiteral("weg.pdf"));
  EXPECT_FALSE(FForm->AddDocument(id, weg, gekoppeld));
  EXPECT_FALSE(FForm->UpdateDocument(QStringLiteral("VD-1"), weg));
  EXPECT_EQ(FLog->Count(QStringLiteral("Probeer om bestand naar Verseon te sturen, maar bestand %1 niet gevonden").arg(weg)), 2);
  EXPECT_EQ(FStub.RequestCount(), 0);
}

TEST_F(VerseonServiceTest, ClosingSendsTheRunningCaseAsDone) {
  Zaak(FSubject, FProces, QStringLiteral("VZ-<7>&"));
  FForm->SetHuidigGebied(5);
  static_cast<IVerseon&>(*FForm).CloseZaak(1, FProces);
  EXPECT_EQ(FForm->HuidigGebied(), 1);
  // The stub reads the message as XML: it arrived well-formed and whole.
  EXPECT_EQ(FStub.Statussen().value(QStringLiteral("VZ-<7>&")), QStringLiteral("Afgehandeld"));
  EXPECT_TRUE(FStub.Body(QStringLiteral("WijzigZaak")).contains(QLatin1String("<ns:ProductStatus>Afgehandeld</ns:ProductStatus></ns:zaak></ns:WijzigZaak></soapenv:Body>")));
  // A failure reaches the step frame.
  SetSetting(QStringLiteral("verseon_serveradres"), QString());
  EXPECT_EQ(RaisedMessage([&] { FForm->CloseZaak(1, FProces); }), QStringLiteral("Verseon (gebied 1): ServerAddress not set."));
}

}  // namespace

namespace {

// The limits every coupling has, applied to Verseon: read from the settings
// and forgotten again when the test ends.
class VerseonLimitsTest : public VerseonServiceTest {
 protected:
  void SetLimit(const QString& Name, const QString& Value) {
    SetSetting(Name, Value);
    TmodZavIniFile::InstellingenGewijzigd();
  }
  void TearDown() override {
    VerseonServiceTest::TearDown();
    TmodZavIniFile::InstellingenGewijzigd();
  }
  // GetFileList of a linked case against the peer; the message it raised.
  QString FileListFrom(const TFloodStub& Peer) {
    SetSetting(QStringLiteral("verseon_serveradres"), Peer.Url());
    QStringList ids;
    QStringList namen;
    return RaisedMessage([&] { FForm->GetFileList(FZaak, ids, namen); });
  }
  void SetUp() override {
    VerseonServiceTest::SetUp();
    FZaak = Zaak(FSubject, FProces, QStringLiteral("VZ-7"));
  }

  int FZaak = 0;
};

constexpr qint64 kMb = 1024 * 1024;

}  // namespace

// An answer without a length, endless or merely past the cap, is refused
// at the cap of the setting after one request; nothing past it is read.
TEST_F(VerseonLimitsTest, AnAnswerPastTheSettingsCapIsRefusedAfterOneRequest) {
  struct Case {
    const char* Name;
    QString CapMb;
    qint64 Size;  // -1: no end
  };
  for (const Case& c : {Case{"endless", QStringLiteral("1"), -1}, Case{"chunked 3 MB", QStringLiteral("2"), 3 * kMb}}) {
    SCOPED_TRACE(c.Name);
    SetLimit(QStringLiteral("koppeling_max_antwoord_mb"), c.CapMb);
    TFloodStub peer;
    TFloodAnswer answer;
    answer.Size = c.Size;
    peer.Queue(answer);
    EXPECT_EQ(FileListFrom(peer),
              QStringLiteral("Verseon (gebied 1, %1): Het antwoord is groter dan %2 MB (instelling "
                             "koppeling_max_antwoord_mb)")
                  .arg(peer.Url(), c.CapMb));
    ASSERT_EQ(peer.RequestCount(), 1);
    EXPECT_LT(peer.Sent()[0], 50 * kMb);
  }
}

// The overall time-out of the setting holds for both attempts together: a
// second attempt that would end within it on its own is cut off.
TEST_F(VerseonLimitsTest, TheOverallTimeOutCountsBothAttempts) {
  SetLimit(QStringLiteral("koppeling_max_duur_seconden"), QStringLiteral("2"));
  TFloodStub peer;
  // Each answer takes 1.2 s, a piece every 100 ms (inside the idle limit).
  TFloodAnswer bezet;
  bezet.Status = 503;
  bezet.Size = 12;
  bezet.TrickleMs = 100;
  peer.Queue(bezet);
  TFloodAnswer lijst;
  lijst.Head = "<soapenv:Envelope xmlns:soapenv=\"" + SoapEnvelopeNamespace.toUtf8() + "\" xmlns:ns=\"" +
               VerseonNamespace.toUtf8() +
               "\"><soapenv:Body><ns:OpvragenZaakResponse><ns:OpvragenZaakResult><ns:RolDocumenten><ns:Document>"
               "<ns:Productkenmerk>VD-1</ns:Productkenmerk><ns:ProductOmschrijving>a.pdf</ns:ProductOmschrijving>"
               "</ns:Document></ns:RolDocumenten></ns:OpvragenZaakResult></ns:OpvragenZaakResponse></soapenv:Body>"
               "</soapenv:Envelope>";
  lijst.Size = lijst.Head.size();
  lijst.TrickleMs = 100;
  lijst.PieceBytes = (lijst.Size + 11) / 12;
  peer.Queue(lijst);
  const testsupport::TTestDeadline deadline(60, QStringLiteral("a trickling service"));
  EXPECT_EQ(FileListFrom(peer), QStringLiteral("Verseon (gebied 1, %1): Geen volledig antwoord binnen 2 seconden "
                                               "(instelling koppeling_max_duur_seconden)")
                                    .arg(peer.Url()));
  EXPECT_EQ(peer.RequestCount(), 2);
}

// An error answer of 100 MB: each attempt reads only its start.
TEST_F(VerseonLimitsTest, AHugeErrorAnswerIsReadOnlyAtItsStart) {
  TFloodStub peer;
  TFloodAnswer fout;
  fout.Status = 500;
  fout.Size = 100 * kMb;
  peer.Queue(fout);
  EXPECT_EQ(FileListFrom(peer), QStringLiteral("Verseon (gebied 1, %1): HTTP-fout 500").arg(peer.Url()));
  ASSERT_EQ(peer.RequestCount(), 2);
  for (const qint64 sent : peer.Sent()) EXPECT_LT(sent, 50 * kMb);
}
