// The document store client against a loopback store: cases registered and
// closed, documents uploaded as MTOM and read back, versions added only for
// changed files, lists and content fetched inline or as an attachment, the
// answers' checks and the transport's failures, and the client behind the
// data layer's seam.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "CouplingDbTest.h"
#include "HostileAnswers.h"
#include "RaisedMessage.h"
#include "TEDocsStub.h"
#include "TTestCa.h"
#include "dmDataParent.h"
#include "uCouplingRegistration.h"
#include "uCouplingServices.h"
#include "uQvSoapClient.h"
#include "uZavDatabase.h"
#include "ueDocsClient.h"
#include "ueDocsNoContentException.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

// Runs TeDocsClient against a store stub that records each request and keeps documents with their
// versions. The fixture points the settings of area 1 to the stub; a test builds a client for an
// area, calls it, and compares the recorded operations, the stored documents, the saved files and
// the log. A failing request is tried three times by the client, and within each try the transport
// makes up to three attempts when the connection fails, which explains the request counts. An
// upload is followed by reading the document back. The last test goes through the registered
// functions instead of a client. Credentials hold XML characters to show they are escaped.
const QString kWachtwoord = QStringLiteral("a&b<");

// Bytes that look like line ends, a NUL and bytes above 127.
QByteArray Binary() {
  // The NUL is appended separately because a QByteArray made from a plain literal ends at the
  // first NUL. The line --uu resembles the start of a MIME boundary, so a reader that splits on
  // less than the full marker would cut the content there.
  QByteArray bytes("%PDF-1.4\r\n\r\n--uu\r\n");
  bytes.append('\0');
  bytes.append("\xff\xfe\r\n\x80 einde\r\n", 12);
  return bytes;
}

// The stub is held by pointer so that TearDown can stop it while the base fixture is still whole.
class EDocsTest : public CouplingDbTest {
 protected:
  void SetUp() override {
    CouplingDbTest::SetUp();
    ASSERT_TRUE(FDir.isValid());
    // The client puts fetched copies in a folder zavedocs below this data folder. The variable
    // holds for the whole process, so it is set before a client is made and removed in TearDown.
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("share"))));
    FStub = std::make_unique<TEDocsStub>();
    SetSetting(QStringLiteral("edocs_server_adres"), FStub->Adres());
    SetSetting(QStringLiteral("edocs_gebruiker"), QStringLiteral("zav<1>"));
    SetSetting(QStringLiteral("edocs_wachtwoord"), kWachtwoord);
    // The doubled quote is SQL for one quote, so the name is D'Hondt. An upload sends it as the
    // author.
    Exec(QStringLiteral("update gebruiker set naam = 'D''Hondt' where gebruikerid = 1"));
    // Makes this user the current one; the author's name is looked up from it.
    FParent->SetGebruikernummer(1);
  }
  // Undoes SetUp in reverse order: the stub, the variable, then the base.
  void TearDown() override {
    FStub.reset();
    qunsetenv("XDG_DATA_HOME");
    CouplingDbTest::TearDown();
  }

  // Writing the same name again replaces the content, which the version test uses to change a file
  // in place.
  QString File(const QString& Name, const QByteArray& Content) { return WriteTestFile(FDir.filePath(Name), Content); }
  static QByteArray Read(const QString& Path) { return ReadTestFile(Path); }
  // A document of the store with one version.
  void StoreDocument(const QString& Id, const QByteArray& Bytes, const QString& ContentType = QStringLiteral(".pdf"),
                     const QString& Zaak = QStringLiteral("ZAV.2024.001")) {
    // The file name is vergunning.pdf whatever the content type, so a test that passes image/png
    // gets a type that differs from the name's extension.
    TEDocsStub::TDocument d;
    d.Id = Id;
    d.Zaak = Zaak;
    d.Omschrijving = QStringLiteral("Vergunning");
    d.Versies.append({Bytes, ContentType, QStringLiteral("vergunning.pdf")});
    FStub->AddDocument(d);
  }
  // A case of a subject of area 1 with the registry number.
  static int AddZaak(const QString& Sleutel) {
    const int subject = AddSubject(QStringLiteral("Cafe"));
    // The case number is drawn first because the process is made with it, while the case row in
    // turn needs the process number.
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = AddProces(subject, 1, 0, zaak);
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, externezaaksleutel) values (%1, "
                        "%2, %3, 1, %4)")
             .arg(zaak)
             .arg(subject)
             .arg(proces)
             .arg(Lit(Sleutel)));
    return zaak;
  }

  QTemporaryDir FDir;
  std::unique_ptr<TEDocsStub> FStub;
};

// Covers in turn a new case, a known one, another fault, a malformed number and closing. The fault
// set with AnswerAction stays in force for zaakRegistreren, so registrations that must succeed
// come before it.
TEST_F(EDocsTest, ACaseIsRegisteredWithEscapedCredentialsAndAnExistingOneIsAccepted) {
  TeDocsClient client(1, QStringLiteral("ZAV"));
  client.RegistreerZaak(QStringLiteral("ZAV.2024.001"));
  EXPECT_EQ(FStub->Operations(), QStringList{QStringLiteral("zaakRegistreren")});
  // The whole body is compared, with its indentation and CR LF line ends. The user zav<1> appears
  // as zav&lt;1&gt;, and the second constructor argument appears as the subject.
  EXPECT_EQ(FStub->Body(QStringLiteral("zaakRegistreren")),
            QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
                           "  <s:Header />\r\n"
                           "  <s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
                           "    <zaakRegistrerenRequest xmlns=\"%1\">\r\n"
                           "      <vraagGegevens>\r\n"
                           "        <gebruiker>zav&lt;1&gt;</gebruiker>\r\n"
                           "        <wachtwoord>a&amp;b&lt;</wachtwoord>\r\n"
                           "        <subject>ZAV</subject>\r\n"
                           "      </vraagGegevens>\r\n"
                           "      <zaakIdentificatie>ZAV.2024.001</zaakIdentificatie>\r\n"
                           "      <zaakTypeIdentificatie>ZAV</zaakTypeIdentificatie>\r\n"
                           "    </zaakRegistrerenRequest>\r\n"
                           "  </s:Body>\r\n"
                           "</s:Envelope>\r\n")
                .arg(EDocsNamespace));
  // The action is built on the WSDL namespace, which is a different constant from the namespace of
  // the message body.
  EXPECT_EQ(FStub->LastRequest().SoapAction(), EDocsWsdlNamespace + QStringLiteral("zaakRegistreren"));

  // Known already: the store's fault, three tries, then a normal end.
  client.RegistreerZaak(QStringLiteral("ZAV.2024.001"));
  // One request for the new case and three for the known one: the fault is retried like any other
  // before it is taken to mean that the case exists.
  EXPECT_EQ(FStub->RequestCount(), 4);
  EXPECT_EQ(FLog->Count(QStringLiteral("eDocs: zaak ZAV.2024.001 bestaat al.")), 1);
  for (const QString& line : FLog->Lines())
    EXPECT_FALSE(line.contains(kWachtwoord) || line.contains(QLatin1String("a&amp;b&lt;"))) << line.toStdString();

  // Another fault is raised; a number without case type code is refused
  // before sending.
  FStub->AnswerAction(EDocsWsdlNamespace + QStringLiteral("zaakRegistreren"),
                      TStubAnswer::Xml("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                       "<s:Fault><detail><foutCode>GEEN RECHT</foutCode></detail></s:Fault></s:Body>"
                                       "</s:Envelope>",
                                       500));
  EXPECT_TRUE(RaisedMessage([&] { client.RegistreerZaak(QStringLiteral("ZAV.2024.002")); })
                  .contains(QLatin1String("GEEN RECHT")));
  // Emptied so that the zero below proves that the malformed number was refused without a request.
  FStub->ClearRequests();
  // ZA-1 lacks the dotted form; numbers such as ZAV.2024.001 and ZAV.1 are accepted in these
  // tests.
  EXPECT_EQ(RaisedMessage([&] { client.RegistreerZaak(QStringLiteral("ZA-1")); }),
            QStringLiteral("Zaakidentificatie (ZA-1) heeft onverwacht formaat."));
  EXPECT_EQ(FStub->RequestCount(), 0);

  // The date is sent year first, so 5 March 2024 becomes 2024-03-05.
  client.SluitZaak(QStringLiteral("ZAV.2024.001"), EncodeDate(2024, 3, 5));
  EXPECT_TRUE(FStub->Body(QStringLiteral("zaakSluiten")).contains(QLatin1String("<einddatum>2024-03-05</einddatum>")));
}

// A fault longer than an error message quotes is read from the error
// content all the same.
TEST_F(EDocsTest, AnExistingCaseIsRecognisedAlsoInALongFault) {
  // The 3000 characters stand before the fault code, so a text cut to a shorter length would no
  // longer hold BESTAANDE ZAAK, and the call would raise instead of returning.
  const QByteArray fault = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                           "<faultstring>" + QByteArray(3000, 'z') + "</faultstring><detail><eDocsFout xmlns=\"" +
                           EDocsNamespace.toUtf8() + "\"><foutCode>BESTAANDE ZAAK</foutCode></eDocsFout></detail>"
                           "</s:Fault></s:Body></s:Envelope>";
  FStub->AnswerAction(EDocsWsdlNamespace + QStringLiteral("zaakRegistreren"), TStubAnswer::Xml(fault, 500));
  TeDocsClient client(1, QStringLiteral("ZAV"));
  client.RegistreerZaak(QStringLiteral("ZAV.2024.001"));
  EXPECT_EQ(FLog->Count(QStringLiteral("eDocs: zaak ZAV.2024.001 bestaat al.")), 1);
}

// Checks the two halves of the message, the envelope and the attachment, and the link between
// them. Then it checks what the stub made of them.
TEST_F(EDocsTest, AnUploadIsAnMtomMessageWithTheFileAsAttachmentAndIsReadBack) {
  const QString file = File(QStringLiteral("besluit.pdf"), Binary());
  TeDocsClient client(1, QStringLiteral("ZAV"));
  QString id;
  // The id comes back through the first argument, and the result tells that the read-back
  // succeeded.
  EXPECT_TRUE(client.AddDocument(id, QStringLiteral("ZAV.2024.001"), file, dtBijlage, QStringLiteral("Besluit & bijlage"),
                                 rvVertrouwelijk));
  EXPECT_EQ(id, QStringLiteral("DOC-1"));
  // The two requests after the upload are the read-back: the metadata, then the content of the
  // version.
  EXPECT_EQ(FStub->Operations(), (QStringList{QStringLiteral("documentRegistreren"), QStringLiteral("documentOpvragen"),
                                              QStringLiteral("documentVersieOpvragen")}));
  const TEDocsStub::TUpload upload = FStub->LastUpload();
  // Compared as a list, so the order of the root part's headers counts as well as their values.
  EXPECT_EQ(upload.RootHeaders,
            (QList<QPair<QString, QString>>{
                {QStringLiteral("Content-Type"), QStringLiteral("application/xop+xml; charset=UTF-8; type=\"text/xml\"")},
                {QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("8bit")},
                {QStringLiteral("Content-ID"), MtomRootContentId}}));
  // The headers are read by position below: 0 is the content type, 1 the transfer encoding and 2
  // the content id.
  ASSERT_EQ(upload.AttachmentHeaders.size(), 3);
  EXPECT_EQ(upload.AttachmentHeaders[0].second, QStringLiteral("application/octetstream"));
  EXPECT_EQ(upload.AttachmentHeaders[1].second, QStringLiteral("binary"));
  const QString contentId = upload.AttachmentHeaders[2].second;
  ASSERT_TRUE(contentId.startsWith(QLatin1Char('<')) && contentId.endsWith(QLatin1Char('>')));
  EXPECT_TRUE(contentId.startsWith(QLatin1Char('<') + EDocsAttachmentPrefix));
  // The header holds the id in angle brackets and the reference holds it without. For <a@1>, five
  // characters long, mid(1, 3) gives a@1.
  EXPECT_TRUE(upload.Envelope.contains(QStringLiteral("href=\"cid:%1\"").arg(contentId.mid(1, contentId.size() - 2))));
  // Line ends, the NUL and the boundary-like line must arrive unchanged, which is why the part is
  // sent as binary.
  EXPECT_EQ(upload.Bytes, Binary());
  const TEDocsStub::TDocument stored = FStub->Document(id);
  // The enum values are sent as the store's own words, the type in lower case and the
  // confidentiality in capitals.
  EXPECT_EQ(stored.Type, QStringLiteral("bijlage"));
  EXPECT_EQ(stored.Vertrouwelijkheid, QStringLiteral("VERTROUWELIJK"));
  EXPECT_EQ(stored.Omschrijving, QStringLiteral("Besluit & bijlage"));
  EXPECT_EQ(stored.Auteur, QStringLiteral("D'Hondt"));
  EXPECT_EQ(stored.Zaak, QStringLiteral("ZAV.2024.001"));
  // The store's content type is here the file's extension with its dot, not a MIME type.
  EXPECT_EQ(stored.Versies.value(0).ContentType, QStringLiteral(".pdf"));
  EXPECT_EQ(stored.Versies.value(0).Bestandsnaam, QStringLiteral("besluit.pdf"));
  EXPECT_EQ(FStub->LastRequest().SoapAction(), EDocsWsdlNamespace + QStringLiteral("documentVersieOpvragen"));
  EXPECT_FALSE(FLog->All().contains(kWachtwoord));
}

// The stub counts down the empty read-backs, so the number set here decides on which upload the
// content holds.
TEST_F(EDocsTest, AnUploadThatComesBackEmptyIsMadeAgainThreeTimesAtMost) {
  const QString file = File(QStringLiteral("brief.docx"), "brief");
  TeDocsClient client(1, QStringLiteral("ZAV"));
  QString id;
  // Two empty read-backs: the third upload holds.
  FStub->SetLegeInhoud(2);
  EXPECT_TRUE(client.AddDocument(id, QStringLiteral("ZAV.1"), file, dtBijlage, QString(), rvOpenbaar));
  // Each try is a complete new upload with an id of its own. DOC-1 and DOC-2 came back empty, so
  // the id returned is that of the third.
  EXPECT_EQ(id, QStringLiteral("DOC-3"));
  EXPECT_EQ(FStub->Operations().count(QStringLiteral("documentRegistreren")), 3);

  // Three: given up, with the last emptiness inside.
  FStub->ClearRequests();
  FStub->SetLegeInhoud(3);
  try {
    client.AddDocument(id, QStringLiteral("ZAV.1"), file, dtBijlage, QString(), rvOpenbaar);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Uploaden document %1 naar eDocs mislukt: 3 maal geprobeerd zonder inhoud "
                                          "terug te ontvangen.")
                               .arg(file));
    // The message raised is general; the emptiness that caused it is kept as the inner exception.
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), TeDocsNoContentException);
  }
  QStringList boundaries;
  // The boundary is part of the Content-Type header, so three different headers mean that every
  // try made a new boundary.
  for (const TStubRequest& r : FStub->Requests())
    if (r.SoapAction().endsWith(QLatin1String("documentRegistreren"))) boundaries.append(r.Header(QStringLiteral("Content-Type")));
  ASSERT_EQ(boundaries.size(), 3);
  EXPECT_EQ(QSet<QString>(boundaries.begin(), boundaries.end()).size(), 3);
  // Two failed tries in the first half and three in the second.
  EXPECT_EQ(FLog->Count(QStringLiteral("TeDocsNoContentException raised on attempt")), 5);

  // An answer without an id.
  FStub->SetZonderId(true);
  try {
    client.AddDocument(id, QStringLiteral("ZAV.1"), file, dtBijlage, QString(), rvOpenbaar);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Onverwachte fout in TeDocsClient.SendEDocsRequest."));
    // The parse error itself, which quotes the answer, is found one level deeper than the message
    // of the call.
    EXPECT_TRUE(RaisedMessage([&] { std::rethrow_exception(e.InnerException()); })
                    .startsWith(QLatin1String("Cannot parse response: <s:Envelope")));
  }
}

// The same bytes are fetched in each of the three ways the stub can send content, and the file and
// the digest in the row are compared every time.
TEST_F(EDocsTest, ContentIsSavedByteForByteInlineOrAsAnAttachment) {
  StoreDocument(QStringLiteral("D1"), Binary());
  const int docID = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  Exec(QStringLiteral("insert into document (documentid, subjectnr, naam, pad) values (%1, %2, 'v.pdf', 'v.pdf')")
           .arg(docID)
           .arg(subject));
  TeDocsClient client(1, QStringLiteral("ZAV"));
  for (const auto inhoud : {TEDocsStub::TInhoud::Inline, TEDocsStub::TInhoud::Attachment,
                            TEDocsStub::TInhoud::AttachmentMetHeader}) {
    SCOPED_TRACE(int(inhoud));
    FStub->SetInhoud(inhoud);
    // The folder sub does not exist in the first round, so the fetch has to create it. In the
    // later rounds the file is already there and must be replaced.
    const QString target = FDir.filePath(QStringLiteral("sub/uit.pdf"));
    EXPECT_TRUE(client.GetDocument(docID, QStringLiteral("D1"), target, false, false));
    EXPECT_EQ(Read(target), Binary());
    // Lower-cased because the digest may be stored in capitals, while toHex() gives small letters.
    EXPECT_EQ(Text(QStringLiteral("select md5checksum from document where documentid = %1").arg(docID)).toLower(),
              QString::fromLatin1(QCryptographicHash::hash(Binary(), QCryptographicHash::Md5).toHex()));
    // Clears the digest, so the next round cannot pass on the value of the one before.
    Exec(QStringLiteral("update document set md5checksum = null"));
  }
  // A large file inline. Producing and reading 11 MB of base64 can stall for
  // more than the fixture's 1-second idle limit on a loaded machine.
  TSoapDefaults ruim = TQvSoapClient::Defaults();
  ruim.IdleTimeoutSecs = 60;
  TQvSoapClient::SetDefaults(ruim);
  QByteArray groot(8 * 1024 * 1024, 'x');
  // A NUL near the start: text handling that stops there would leave five bytes of the eight
  // megabytes.
  groot[5] = '\0';
  StoreDocument(QStringLiteral("D8"), groot);
  // The loop left the stub sending attachments, so inline is set again.
  FStub->SetInhoud(TEDocsStub::TInhoud::Inline);
  // The id -1 stands for no document row, so only the file is checked.
  EXPECT_TRUE(client.GetDocument(-1, QStringLiteral("D8"), FDir.filePath(QStringLiteral("groot.pdf")), false, true));
  EXPECT_EQ(Read(FDir.filePath(QStringLiteral("groot.pdf"))), groot);

  // Without a path only the metadata and the version are read.
  FStub->ClearRequests();
  // False here says that no file was saved; it is not a failure, which would raise.
  EXPECT_FALSE(client.GetDocument(-1, QStringLiteral("D1"), QString(), false, true));
  EXPECT_EQ(FStub->Operations(), (QStringList{QStringLiteral("documentOpvragen"), QStringLiteral("documentVersieOpvragen")}));
}

// The extension of the target, the type in the answer and the version number are each put at odds
// in turn. The stub's settings carry over from one step to the next.
TEST_F(EDocsTest, TheReceivedTypeDecidesTheFileAndVersionsAndContentAreChecked) {
  TeDocsClient client(1, QStringLiteral("ZAV"));
  // An unsent mail asked for as ".txt" lands as ".qvmail".
  StoreDocument(QStringLiteral("M1"), "mail", QStringLiteral(".qvmail"));
  QString saved;
  // The saved name can differ from the one asked, so a caller has to use the name returned in the
  // last argument.
  EXPECT_TRUE(client.GetDocument(-1, QStringLiteral("M1"), FDir.filePath(QStringLiteral("mail.txt")), false, true, &saved));
  EXPECT_EQ(saved, FDir.filePath(QStringLiteral("mail.qvmail")));
  EXPECT_EQ(Read(saved), QByteArray("mail"));
  EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("mail.txt"))));

  StoreDocument(QStringLiteral("P1"), "png", QStringLiteral("image/png"));
  // image/png counts as .png and the target ends in .pdf. Apart from the mail type above, a
  // difference is refused and not renamed.
  EXPECT_EQ(RaisedMessage([&] { client.GetDocument(-1, QStringLiteral("P1"), FDir.filePath(QStringLiteral("x.pdf")), false, true); }),
            QStringLiteral("Content type mismatch. Expected: .pdf, received: .png."));

  FStub->SetInhoud(TEDocsStub::TInhoud::Geen);
  // On a direct fetch the exception reaches the caller as it is. An upload catches it, tries again
  // and wraps the last one.
  EXPECT_THROW(client.GetDocument(-1, QStringLiteral("P1"), FDir.filePath(QStringLiteral("x.png")), false, true),
               TeDocsNoContentException);
  FStub->SetInhoud(TEDocsStub::TInhoud::Inline);

  // The highest version is asked; a text that is no number counts for none.
  TEDocsStub::TDocument d = FStub->Document(QStringLiteral("P1"));
  d.Versies = {{"1", QStringLiteral("image/png"), QString()}, {"2", QStringLiteral("image/png"), QString()},
               {"3", QStringLiteral("image/png"), QStringLiteral("k<l>ad:1.png")}};
  FStub->AddDocument(d);
  // Out of order and with a text in between, so that 3 can only come from comparing numbers: the
  // last entry is 2 and there are four entries.
  FStub->SetVersieTeksten(QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("x"), QStringLiteral("2")});
  int laatste = 0;
  const std::unique_ptr<TExternDocument> info = client.GetDocumentInfo(QStringLiteral("P1"), laatste, true);
  EXPECT_EQ(laatste, 3);
  // Here the type has no dot, unlike the .png in the mismatch message above.
  EXPECT_EQ(info->ContentType, QStringLiteral("png"));
  // The characters <, > and : cannot stand in a Windows file name, and each becomes an underscore.
  EXPECT_EQ(info->Bestandsnaam, QStringLiteral("k_l_ad_1.png"));
  EXPECT_TRUE(FStub->LastRequest().Text().contains(QLatin1String("<documentVersieIdentificatie>3<")));
  // A document without a single version number cannot be asked for, and is reported as an answer
  // that cannot be parsed.
  FStub->SetVersieTeksten(QStringList{});
  EXPECT_TRUE(RaisedMessage([&] { client.GetDocumentInfo(QStringLiteral("P1"), laatste, false); })
                  .startsWith(QLatin1String("Cannot parse response: <s:Envelope")));
  // An empty id is refused by name, before the store is asked.
  EXPECT_EQ(RaisedMessage([&] { client.GetDocumentInfo(QString(), laatste, false); }),
            QStringLiteral("GetDocumentInfo: geen eDocsID om een document mee op te halen"));
}

TEST_F(EDocsTest, ADamagedAnswerFailsTheCallNamingTheStoreAndNothingIsSaved) {
  StoreDocument(QStringLiteral("D1"), "inhoud");
  TeDocsClient client(1, QStringLiteral("ZAV"));
  const QString target = FDir.filePath(QStringLiteral("uit.pdf"));
  const QString versie = EDocsWsdlNamespace + QStringLiteral("documentVersieOpvragen");
  // The byte E9 opens a three-byte sequence in UTF-8, and the full stop after it cannot continue
  // one, so the parser has to reject the attribute.
  const QByteArray envelope =
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><documentVersieOpvragenResponse "
      "xmlns=\"" + EDocsNamespace.toUtf8() + "\"><documentInhoud xmlns:xmime=\"" + EDocsXmlMimeNamespace.toUtf8() +
      "\" xmime:contentType=\".pdf\" bestandnaam=\"uit\xE9.pdf\">aW5ob3Vk</documentInhoud>"
      "</documentVersieOpvragenResponse></s:Body></s:Envelope>";
  struct TCase {
    const char* Name;
    QString Action;
    QByteArray Answer;
    QString Raised;
  };
  const QList<TCase> cases = {
      // A Latin-1 byte in an answer read as UTF-8 bytes.
      {"invalid UTF-8 in the content's answer", versie, envelope,
       QStringLiteral("Ongeldig antwoord van eDocs: Input is not proper UTF-8")},
      {"100,000-deep nesting", versie,
       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">" + DeepNesting() + "</s:Envelope>",
       NestedTooDeep(QStringLiteral("eDocs"))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Only the request for the content gets the damaged answer; the metadata before it is still
    // served normally.
    FStub->AnswerAction(c.Action, TStubAnswer::Xml(c.Answer));
    const QString raised = RaisedMessage([&] { client.GetDocument(-1, QStringLiteral("D1"), target, false, true); });
    EXPECT_TRUE(raised.startsWith(c.Raised)) << raised.toStdString();
    // Checked after every case, since the target is shared and a file left by one case would hide
    // what the next does.
    EXPECT_FALSE(QFile::exists(target));
  }
}

// The message is cut off at a later point in each row, so each step in finding the attachment has
// its own error.
TEST_F(EDocsTest, AnAttachmentThatCannotBeFoundIsReportedNotSaved) {
  StoreDocument(QStringLiteral("D1"), "inhoud");
  TeDocsClient client(1, QStringLiteral("ZAV"));
  // The reference is percent-encoded: cid:a%401 stands for the id a@1, which must be decoded
  // before it can match <a@1> in the part's header.
  const QByteArray envelope =
      (QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><documentInhoud "
                      "xmlns:m=\"") +
       EDocsXmlMimeNamespace +
       QStringLiteral("\" m:contentType=\"application/pdf\"><xop:Include href=\"cid:a%401\" xmlns:xop=\"") +
       EDocsXopNamespace + QStringLiteral("\"/></documentInhoud></s:Body></s:Envelope>"))
          .toUtf8();
  // In order: no part with the id, no Content-Type after the id, no blank line after the headers,
  // and content whose closing line starts with another marker than --uuid.
  const QList<QPair<QByteArray, QString>> table{
      {envelope + "\r\n--uuid:1\r\nContent-ID: <b@1>\r\n\r\nx\r\n--uuid:1--", QStringLiteral("ContentID (a@1) not found as attachment.")},
      {envelope + "\r\n--uuid:1\r\nContent-ID: <a@1>\r\n\r\nx", QStringLiteral("Content-type not found after start of attachment")},
      {envelope + "\r\n--uuid:1\r\nContent-ID: <a@1>\r\nContent-Type: x", QStringLiteral("No enters found after Content-type of attachment")},
      {envelope + "\r\n--uuid:1\r\nContent-ID: <a@1>\r\nContent-Type: x\r\n\r\ninhoud\r\n--boundary--",
       QStringLiteral("\"--uuid\" not found after start of attachment")}};
  for (const auto& [answer, message] : table) {
    SCOPED_TRACE(message.toStdString());
    FStub->AnswerAction(EDocsWsdlNamespace + QStringLiteral("documentVersieOpvragen"), TStubAnswer::Xml(answer));
    const QString target = FDir.filePath(QStringLiteral("a.pdf"));
    EXPECT_EQ(RaisedMessage([&] { client.GetDocument(-1, QStringLiteral("D1"), target, false, true); }), message);
    EXPECT_FALSE(QFileInfo::exists(target));
  }
}

// The client fetches the store's latest version and compares it with the file; only a difference
// leads to documentVersieToevoegen.
TEST_F(EDocsTest, ANewVersionIsSentOnlyForAChangedFile) {
  StoreDocument(QStringLiteral("D1"), Binary());
  TeDocsClient client(1, QStringLiteral("ZAV"));
  const QString file = File(QStringLiteral("vergunning.pdf"), Binary());
  client.UpdateDocument(file, QStringLiteral("D1"));
  EXPECT_FALSE(FStub->Operations().contains(QStringLiteral("documentVersieToevoegen")));

  // Changed only after the NUL byte.
  QByteArray changed = Binary();
  // This byte lies after the NUL, so a comparison that stops at the NUL would find the files equal
  // and send nothing.
  changed[changed.size() - 2] = 'X';
  File(QStringLiteral("vergunning.pdf"), changed);
  client.UpdateDocument(file, QStringLiteral("D1"));
  const TEDocsStub::TDocument d = FStub->Document(QStringLiteral("D1"));
  // The first version stays and the changed file is added after it.
  ASSERT_EQ(d.Versies.size(), 2);
  EXPECT_EQ(d.Versies[1].Bytes, changed);
  EXPECT_EQ(d.Versies[1].ContentType, QStringLiteral(".pdf"));
  EXPECT_EQ(d.Versies[1].Bestandsnaam, QStringLiteral("vergunning.pdf"));
  EXPECT_EQ(RaisedMessage([&] { client.UpdateDocument(file, QString()); }),
            QStringLiteral("UpdateDocument: geen eDocsID om een document mee te updaten"));
}

// The store's version is fetched for the comparison into a file of its
// own: what stands under the name, also what no look-up sees (a link to
// nowhere, as a file another workstation creates in the same moment), is
// left as it is, and the fetched copy goes afterwards.
TEST_F(EDocsTest, TheVersionFetchedToCompareNeverReplacesAFileAndGoes) {
  // A data folder of this test's own, in place of the fixture's, so that the listing at the end
  // holds nothing else.
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  StoreDocument(QStringLiteral("D1"), Binary());
  TeDocsClient client(1, QStringLiteral("ZAV"));
  const QString file = File(QStringLiteral("vergunning.pdf"), Binary());
  const QString zavedocs = data.filePath(QStringLiteral("zavedocs"));
  ASSERT_TRUE(QDir().mkpath(zavedocs));
  // The link takes the name that the fetched copy would get, the document's id, an underscore and
  // the file's name, and points to a file that does not exist.
  ASSERT_TRUE(QFile::link(data.filePath(QStringLiteral("elders.pdf")),
                          zavedocs + QStringLiteral("/D1_vergunning.pdf")));
  client.UpdateDocument(file, QStringLiteral("D1"));
  // Equal content means the comparison succeeded, so the copy was fetched under some other name.
  EXPECT_FALSE(FStub->Operations().contains(QStringLiteral("documentVersieToevoegen")));
  EXPECT_EQ(QFileInfo(zavedocs + QStringLiteral("/D1_vergunning.pdf")).symLinkTarget(),
            data.filePath(QStringLiteral("elders.pdf")));
  // Opening the taken name for writing would have followed the link and created this file.
  EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("elders.pdf"))));
  // QDir::System is needed to list a link whose target is missing. Only the link may be left,
  // which shows that the fetched copy was removed.
  EXPECT_EQ(QDir(zavedocs).entryList(QDir::Files | QDir::System | QDir::Hidden),
            QStringList(QStringLiteral("D1_vergunning.pdf")));
  // The folder is deleted when the test body ends, before TearDown, so the variable must not point
  // to it any longer.
  qunsetenv("XDG_DATA_HOME");
}

// The case is given by its database number, and the client finds the registry number in the row.
TEST_F(EDocsTest, TheListOfACaseAsksTenAndReadsEachDocument) {
  const int zaak = AddZaak(QStringLiteral("ZAV.2024.001"));
  StoreDocument(QStringLiteral("D1"), "1");
  TEDocsStub::TDocument d;
  d.Id = QStringLiteral("D2");
  d.Zaak = QStringLiteral("ZAV.2024.001");
  // A type the client does not know is listed as dtBijlage; the document is not dropped and the
  // list does not fail.
  d.Type = QStringLiteral("onbekende soort");
  FStub->AddDocument(d);
  d.Id = QStringLiteral("D3");
  d.Type = QStringLiteral("advies");
  FStub->AddDocument(d);
  // This document belongs to another case, so the list must have three entries and not four.
  StoreDocument(QStringLiteral("X1"), "x", QStringLiteral(".pdf"), QStringLiteral("ZAV.2024.009"));
  TeDocsClient client(1, QStringLiteral("ZAV"));
  const TExternDocumentList list = client.GetAllDocuments(zaak);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->Identificatie, QStringLiteral("D1"));
  EXPECT_EQ(list[1]->TypeIdentificatie, dtBijlage);
  EXPECT_EQ(list[2]->TypeIdentificatie, dtAdvies);
  EXPECT_TRUE(FStub->Body(QStringLiteral("zaakDocumentenOpvragen")).contains(QLatin1String("<maximumAantal>10</maximumAantal>")));

  FStub->ClearRequests();
  // A number of the wrong form gives an empty list without a request, where registering such a
  // case raises.
  EXPECT_TRUE(client.GetAllDocuments(AddZaak(QStringLiteral("ZA-1"))).empty());
  EXPECT_EQ(FStub->RequestCount(), 0);

  TDocumentType type;
  EXPECT_TRUE(TeDocsClient::GetDocumenttypeByString(QStringLiteral("b&w agendapost"), type));
  EXPECT_EQ(type, dtBwAgendapost);
  // The look-up is sensitive to case: advies is known, as the list above shows, and Advies is not.
  EXPECT_FALSE(TeDocsClient::GetDocumenttypeByString(QStringLiteral("Advies"), type));
  TOstvoornseVertrouwelijkheid v;
  EXPECT_TRUE(TeDocsClient::GetVertrouwelijkheidByString(QStringLiteral("INTERN"), v));
  EXPECT_EQ(v, rvIntern);
}

// A new client is made after every change of the address, each in a block of its own. The counts
// tell the client's tries from the transport's attempts.
TEST_F(EDocsTest, AStoreThatCannotBeReachedFailsAfterThreeTriesOfThreeAttempts) {
  const QString refused = QStringLiteral("http://127.0.0.1:%1/edocs").arg(TSoapStub::ClosedPort());
  SetSetting(QStringLiteral("edocs_server_adres"), refused);
  {
    TeDocsClient client(1, QStringLiteral("ZAV"));
    const QString message = RaisedMessage([&] { client.RegistreerZaak(QStringLiteral("ZAV.1")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("eDocs (gebied 1, %1): Geen verbinding: ").arg(refused)))
        << message.toStdString();
    // Three tries by the client, each with three attempts by the transport, give three lines of
    // the first kind and nine of the second.
    EXPECT_EQ(FLog->Count(QStringLiteral("Exception in TeDocsClient.SendEDocsRequest, attempt")), 3);
    EXPECT_EQ(FLog->Count(QStringLiteral("Exception: ")), 9);
  }
  // A store that drops every answer: nine requests.
  FStub->AnswerAction(EDocsWsdlNamespace + QStringLiteral("zaakSluiten"), TStubAnswer::Dropped());
  SetSetting(QStringLiteral("edocs_server_adres"), FStub->Adres());
  {
    TeDocsClient client(1, QStringLiteral("ZAV"));
    EXPECT_THROW(client.SluitZaak(QStringLiteral("ZAV.1"), 0), ESoapTransportError);
    // A dropped answer does reach the store, so each of the three times three attempts is counted
    // there.
    EXPECT_EQ(FStub->RequestCount(), 9);
  }
  // A peer whose certificate no trusted authority signed.
  TTestCa ca;
  // The limits below trust the first authority only, while the stub's certificate comes from this
  // second one.
  TTestCa stranger(QStringLiteral("Another CA"));
  TTestSoapLimits limits(ca.BundleFile());
  TSoapStub tls(&stranger);
  SetSetting(QStringLiteral("edocs_server_adres"), tls.Url());
  {
    TeDocsClient client(1, QStringLiteral("ZAV"));
    const QString message = RaisedMessage([&] { client.SluitZaak(QStringLiteral("ZAV.1"), 0); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("eDocs (gebied 1, %1): ").arg(tls.Url()))) << message.toStdString();
    // The connection ends in the TLS handshake, so no request, and with it no password, has been
    // sent.
    EXPECT_EQ(tls.RequestCount(), 0);
  }
  // With no address the message names just the area, and nothing is tried on the network.
  SetSetting(QStringLiteral("edocs_server_adres"), QString());
  TeDocsClient client(1, QStringLiteral("ZAV"));
  EXPECT_EQ(RaisedMessage([&] { client.SluitZaak(QStringLiteral("ZAV.1"), 0); }),
            QStringLiteral("eDocs (gebied 1): ServerAddress not set."));
  // An upload wraps it.
  QString id;
  const QString file = File(QStringLiteral("a.pdf"), "a");
  try {
    client.AddDocument(id, QStringLiteral("ZAV.1"), file, dtBijlage, QString(), rvVertrouwelijk);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Onverwachte fout in TeDocsClient.SendEDocsRequest."));
    // The upload puts its general message around the error, so the cause is read from the inner
    // exception.
    EXPECT_EQ(RaisedMessage([&] { std::rethrow_exception(e.InnerException()); }),
              QStringLiteral("eDocs (gebied 1): ServerAddress not set."));
  }
}

// Two stores are running, one for each area, so a request sent to the wrong area shows up in the
// other stub.
TEST_F(EDocsTest, TheRegisteredStoreServesTheSeamForEachArea) {
  RegisterCouplings();
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Noord')"));
  TEDocsStub noord;
  SetSetting(QStringLiteral("edocs_server_adres"), noord.Adres(), 2);
  TEDocsStub::TDocument d;
  d.Id = QStringLiteral("N1");
  d.Versies.append({"brief", QStringLiteral(".pdf"), QStringLiteral("brief.pdf")});
  noord.AddDocument(d);
  const int subject = AddSubject(QStringLiteral("Noord"), 2);
  // The area follows from the subject, which belongs to area 2. Of the Windows path only the last
  // part is used, with the subject's number in front.
  const QString file = EDocs().GetFile(subject, QStringLiteral("N1"), QStringLiteral("C:\\x\\brief.pdf"));
  EXPECT_EQ(file, FDir.filePath(QStringLiteral("share/zavedocs/%1_brief.pdf").arg(subject)));
  EXPECT_EQ(Read(file), QByteArray("brief"));
  // GetFile was given no name to send as the subject, so ZAV goes out; RegistreerZaak below sends
  // the name it is given.
  EXPECT_TRUE(noord.Body(QStringLiteral("documentOpvragen")).contains(QLatin1String("<subject>ZAV</subject>")));
  // Area 1's store must not have been asked for a document of area 2.
  EXPECT_EQ(FStub->RequestCount(), 0);

  EDocs().RegistreerZaak(1, QStringLiteral("Jan"), QStringLiteral("ZAV.2024.001"));
  EXPECT_TRUE(FStub->Body(QStringLiteral("zaakRegistreren")).contains(QLatin1String("<subject>Jan</subject>")));
  // Here the first argument is the area itself, not a subject.
  EXPECT_TRUE(EDocs().GetDocument(2, QStringLiteral("N1"), FDir.filePath(QStringLiteral("n.pdf"))));
  EXPECT_TRUE(NewEDocsDocumentClient(2, QStringLiteral("ZAV"))->GetDocument(-1, QStringLiteral("N1"), FDir.filePath(QStringLiteral("m.pdf"))));
  // This call needs a coupling that is not available here, also while the store is registered.
  EXPECT_THROW(EDocs().MoveAllToDms(subject), ECouplingUnavailable);

  UnregisterCouplings();
  // After unregistering, both ways to reach the store throw, so no later test can use a client
  // left from this one.
  EXPECT_THROW(EDocs(), ECouplingUnavailable);
  EXPECT_THROW(NewEDocsDocumentClient(2, QStringLiteral("ZAV")), ECouplingUnavailable);
}

}  // namespace
