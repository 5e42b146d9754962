// The ZS-DMS client's document operations against a loopback ZS-DMS:
// uploading, listing and reading documents, their links and checksums, and
// the reader of a document object.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "HostileAnswers.h"
#include "RaisedMessage.h"
#include "ZsDmsTest.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "uZavAssert.h"
#include "uZsDmsClient.h"

using namespace couplingtest;

namespace {

const QString kUpload = QStringLiteral("voegZaakdocumentToe_Lk01");
const QString kDocID = QStringLiteral("genereerDocumentIdentificatie_Di02");
const QString kLijst = QStringLiteral("geefLijstZaakdocumenten_Lv01");
const QString kLezen = QStringLiteral("geefZaakdocumentLezen_Lv01");

// Bytes that are no text: every value 0..255, repeated to Size.
QByteArray Bytes(qsizetype Size) {
  QByteArray bytes(Size, Qt::Uninitialized);
  for (qsizetype i = 0; i < Size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
  return bytes;
}

class ZsDmsDocumentenTest : public ZsDmsTest {
 protected:
  QString WriteFile(const QString& Name, const QByteArray& Bytes) { return WriteTestFile(FDir.filePath(Name), Bytes); }
  static QByteArray ReadFile(const QString& Path) { return ReadTestFile(Path); }
  // The stub's document "DOC-7" of case ZK-0100.
  TZsDmsStubDocument Document(const QString& Id = QStringLiteral("DOC-7"), const QByteArray& Inhoud = "%PDF-1.4 inhoud") {
    TZsDmsStubDocument d;
    d.Identificatie = Id;
    d.ZaakIdentificatie = QStringLiteral("ZK-0100");
    d.Titel = QStringLiteral("Besluit");
    d.Beschrijving = QStringLiteral("Besluit op de aanvraag");
    d.Auteur = QStringLiteral("J. de Vries");
    d.Link = QStringLiteral("https://dms.invalid/doc/") + Id;
    d.Vertrouwelijkheid = QStringLiteral("VERTROUWELIJK");
    d.Bestandsnaam = Id + QStringLiteral(".pdf");
    d.Inhoud = Inhoud;
    return d;
  }
};

TEST_F(ZsDmsDocumentenTest, AnUploadAsksAnIdentificationAndSendsTheFileWithItsMetadata) {
  const QByteArray inhoud = Bytes(3000);
  const QString file = WriteFile(QStringLiteral("brief & bijlage.pdf"), inhoud);
  TZsDmsClient client(kGebied);
  QString id;
  EXPECT_TRUE(client.AddDocument(id, QStringLiteral("ZK-0100"), file, QStringLiteral("Brief \"verleend\""),
                                 QStringLiteral("J. de Vries"), QString(), QStringLiteral("Besluit (uitgaand)"),
                                 EncodeDate(2024, 3, 1)));
  EXPECT_EQ(id, QStringLiteral("DOC-0001"));
  EXPECT_EQ(FStub->Operations(), (QStringList{kDocID, kUpload}));
  ExpectGolden(FStub->Body(kDocID), QStringLiteral("genereerDocumentIdentificatie"));
  // The golden holds a placeholder for the file's base64.
  QString body = FStub->Body(kUpload);
  const QString base64 = QString::fromLatin1(inhoud.toBase64());
  ASSERT_TRUE(body.contains(base64));
  ExpectGolden(body.replace(base64, QStringLiteral("BASE64")), QStringLiteral("voegZaakdocumentToe"));

  // The kind of the document store is not sent.
  client.AddDocument(id, QStringLiteral("ZK-0100"), file, QString(), QString(), QString(), dtBesluit, 0);
  EXPECT_TRUE(FStub->Body(kUpload, 1).contains(QLatin1String("<ZKN:dct.omschrijving>Overige</ZKN:dct.omschrijving>")));
}

TEST_F(ZsDmsDocumentenTest, AMissingFileIsNeverUploadedAndALargeOneIs) {
  TZsDmsClient client(kGebied);
  QString id;
  EXPECT_TRUE(RaisedMessage([&] {
                client.AddDocument(id, QStringLiteral("ZK-0100"), FDir.filePath(QStringLiteral("weg.pdf")), QString(),
                                   QString(), QString(), QStringLiteral("x"), 0);
              }).startsWith(QLatin1String("Cannot open file")));
  EXPECT_EQ(FStub->Operations(), QStringList{kDocID});

  // Its base64 is one text node of more than 10 MB.
  AllowLargeMessages();
  const QByteArray groot = Bytes(8 * 1024 * 1024);
  EXPECT_TRUE(client.AddDocument(id, QStringLiteral("ZK-0100"), WriteFile(QStringLiteral("groot.bin"), groot), QString(),
                                 QString(), QString(), QStringLiteral("x"), 0));
  EXPECT_TRUE(FStub->Body(kUpload).contains(QString::fromLatin1(groot.toBase64())));
}

TEST_F(ZsDmsDocumentenTest, AListAsksOnceAndReadsEachDocument) {
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  TZsDmsStubDocument eerste = Document(QStringLiteral("DOC-7"));
  eerste.Registratiedatum = QStringLiteral("20240229");
  TZsDmsStubDocument tweede = Document(QStringLiteral("DOC-8"));
  tweede.Bestandsnaam = QStringLiteral("notitie.txt");
  tweede.ContentType = QStringLiteral("text/plain");
  tweede.Registratiedatum = QString();
  FStub->AddDocument(eerste);
  FStub->AddDocument(tweede);
  TZsDmsStubDocument ander = Document(QStringLiteral("DOC-9"));
  ander.ZaakIdentificatie = QStringLiteral("ZK-ANDER");
  FStub->AddDocument(ander);

  const TExternDocumentList documenten = TZsDmsClient(kGebied).GetAllDocuments(zaak);
  EXPECT_EQ(FStub->Operations(), (QStringList{kLijst, kLezen, kLezen}));
  ExpectGolden(FStub->Body(kLijst), QStringLiteral("geefLijstZaakdocumenten"));
  ExpectGolden(FStub->Body(kLezen), QStringLiteral("geefZaakdocumentLezen"));
  ASSERT_EQ(documenten.size(), 2u);
  const TExternDocument& d = *documenten[0];
  EXPECT_EQ(d.Identificatie, QStringLiteral("DOC-7"));
  EXPECT_EQ(d.Titel, QStringLiteral("Besluit"));
  EXPECT_EQ(d.Omschrijving, QStringLiteral("Besluit op de aanvraag"));
  EXPECT_EQ(d.Auteur, QStringLiteral("J. de Vries"));
  EXPECT_EQ(d.Link, QStringLiteral("https://dms.invalid/doc/DOC-7"));
  EXPECT_EQ(d.Vertrouwelijkheid, QStringLiteral("VERTROUWELIJK"));
  EXPECT_EQ(d.Bestandsnaam, QStringLiteral("DOC-7.pdf"));
  EXPECT_EQ(d.ContentType, QStringLiteral("application/pdf"));
  EXPECT_EQ(d.ZaakIdentificatie, QStringLiteral("ZK-0100"));
  EXPECT_EQ(d.RegistratieDatum, EncodeDate(2024, 2, 29));
  EXPECT_FALSE(d.LokaalOpslaan);
  EXPECT_EQ(documenten[1]->Bestandsnaam, QStringLiteral("notitie.txt"));
  EXPECT_EQ(documenten[1]->ContentType, QStringLiteral("text/plain"));
  EXPECT_EQ(documenten[1]->RegistratieDatum, 0);
}

TEST_F(ZsDmsDocumentenTest, AListFailsOnAnUnreadableDateOrAnswerAndNeedsAKey) {
  const int subject = AddSubject(QStringLiteral("Leeg"), kGebied);
  EXPECT_TRUE(TZsDmsClient(kGebied).GetAllDocuments(AddZaak(subject, QStringLiteral("DHW"), QString())).empty());
  EXPECT_EQ(FStub->RequestCount(), 0);

  const int zaak = AddZaak(subject);
  TZsDmsStubDocument d = Document();
  const QList<QPair<QString, QString>> datums{{QStringLiteral("2024031"), QStringLiteral("Tijdstip in ongeldig formaat.")},
                                              {QStringLiteral("2024-3-1"), QStringLiteral("Tijdstip is geen nummer.")}};
  for (const auto& [datum, tekst] : datums) {
    d.Registratiedatum = datum;
    FStub->AddDocument(d);
    EXPECT_EQ(RaisedMessage([&] { TZsDmsClient(kGebied).GetAllDocuments(zaak); }), tekst);
  }
  FStub->SetFout(kLijst, TZsDmsFout::AnderObject);
  EXPECT_EQ(RaisedMessage([&] { TZsDmsClient(kGebied).GetAllDocuments(zaak); }),
            QStringLiteral("Received object with id other than ZK-0100."));
  FStub->SetFout(kLijst, TZsDmsFout::GeenAntwoord);
  EXPECT_TRUE(RaisedMessage([&] { TZsDmsClient(kGebied).GetAllDocuments(zaak); })
                  .startsWith(QLatin1String("Cannot parse response: ")));
  // Of a large answer only the start is quoted.
  d.Registratiedatum = QStringLiteral("20240301");
  d.Titel = QString(3 * 1000 * 1000, QLatin1Char('T'));
  FStub->AddDocument(d);
  FStub->SetFout(kLijst, TZsDmsFout::Berichtcode);
  const QString groot = RaisedMessage([&] { TZsDmsClient(kGebied).GetAllDocuments(zaak); });
  EXPECT_TRUE(groot.startsWith(QLatin1String("Cannot parse response: <"))) << groot.left(200).toStdString();
  EXPECT_LT(groot.size(), 1000);
}

TEST_F(ZsDmsDocumentenTest, ReadingADocumentStoresItsChecksumInTheRowAskedFor) {
  FStub->AddDocument(Document());
  Exec(QStringLiteral("insert into document (documentid, subjectnr) values (7, 1)"));
  Exec(QStringLiteral("insert into ges_document (ges_documentid) values (7)"));
  ZavDatabase->CommitRetaining();
  const QString file = FDir.filePath(QStringLiteral("doc7.pdf"));
  TZsDmsClient client(kGebied);

  EXPECT_TRUE(client.GetDocument(7, QStringLiteral("DOC-7"), file, nullptr, false, false));
  EXPECT_EQ(ReadFile(file), QByteArray("%PDF-1.4 inhoud"));
  const QString md5 = modDataParent->GetMD5(file);
  EXPECT_EQ(md5.size(), 32);
  EXPECT_EQ(Text(QStringLiteral("select md5checksum from document where documentid = 7")), md5);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where md5checksum is not null")), 0);

  EXPECT_TRUE(client.GetDocument(7, QStringLiteral("DOC-7"), file, nullptr, true, true));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ges_document where md5checksum = '%1'").arg(md5)), 1);

  // No row, no file.
  Exec(QStringLiteral("update document set md5checksum = null"));
  EXPECT_TRUE(client.GetDocument(-1, QStringLiteral("DOC-7"), file, nullptr, false, true));
  TExternDocument d;
  EXPECT_TRUE(client.GetDocument(7, QStringLiteral("DOC-7"), QString(), &d, false, true));
  EXPECT_EQ(d.Bestandsnaam, QStringLiteral("DOC-7.pdf"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where md5checksum <> ''")), 0);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc7.pdf")});
}

TEST_F(ZsDmsDocumentenTest, AReadMustNameOneDocument) {
  FStub->AddDocument(Document());
  TZsDmsClient client(kGebied);
  FStub->SetFout(kLezen, TZsDmsFout::Vervolgvraag);
  EXPECT_EQ(RaisedMessage([&] { client.GetDocument(-1, QStringLiteral("DOC-7"), QString(), nullptr, false, true); }),
            QStringLiteral("Request for single document receives multiple."));
  for (const TZsDmsFout fout : {TZsDmsFout::Berichtcode, TZsDmsFout::GeenAntwoord, TZsDmsFout::GeenObject}) {
    FStub->SetFout(kLezen, fout);
    EXPECT_TRUE(RaisedMessage([&] { client.GetDocument(-1, QStringLiteral("DOC-7"), QString(), nullptr, false, true); })
                    .startsWith(QLatin1String("Cannot parse response: ")));
  }
}

TEST_F(ZsDmsDocumentenTest, ALargeDocumentReadsBackByteForByte) {
  AllowLargeMessages();
  const QByteArray inhoud = Bytes(20 * 1024 * 1024);
  FStub->AddDocument(Document(QStringLiteral("DOC-7"), inhoud));
  const QString file = FDir.filePath(QStringLiteral("groot.pdf"));
  EXPECT_TRUE(TZsDmsClient(kGebied).GetDocument(-1, QStringLiteral("DOC-7"), file, nullptr, false, true));
  EXPECT_EQ(QCryptographicHash::hash(ReadFile(file), QCryptographicHash::Sha256),
            QCryptographicHash::hash(inhoud, QCryptographicHash::Sha256));
}

TEST_F(ZsDmsDocumentenTest, LinksTypesAndUpdates) {
  TZsDmsStubDocument zonderLink = Document(QStringLiteral("DOC-8"));
  zonderLink.Link.clear();
  FStub->AddDocument(Document());
  FStub->AddDocument(zonderLink);
  TZsDmsClient client(kGebied);
  EXPECT_EQ(client.GetDocumentLink(QStringLiteral("DOC-7")), QStringLiteral("https://dms.invalid/doc/DOC-7"));
  EXPECT_EQ(client.GetDocumentLink(QStringLiteral("DOC-8")), QString());
  FStub->SetFout(kLezen, TZsDmsFout::StufFout);
  EXPECT_TRUE(RaisedMessage([&] { client.GetDocumentLink(QStringLiteral("DOC-7")); })
                  .contains(QLatin1String("Zaak onbekend in het DMS")));

  EXPECT_EQ(RaisedMessage([&] { client.UpdateDocument(QStringLiteral("a.pdf"), QStringLiteral("DOC-7")); }),
            QStringLiteral("Not implemented: TZsDmsClient.UpdateDocument"));
  QStringList types{QStringLiteral("oud")};
  client.GetDocumenttypes(types);
  EXPECT_EQ(types, (QStringList{QStringLiteral("Advies (inkomend)"), QStringLiteral("Advies (uitgaand)"),
                                QStringLiteral("Besluit (uitgaand)"), QStringLiteral("E-mail (inkomend)"),
                                QStringLiteral("E-mail (intern)"), QStringLiteral("Mededeling (inkomend)"),
                                QStringLiteral("Mededeling (uitgaand)")}));
}

TEST_F(ZsDmsDocumentenTest, TheReaderKeepsAnOutsideFileNameInsideItsFolder) {
  // With the extension flag the path takes the extension of the name's last
  // part only.
  TZsDmsStubDocument d = Document();
  const struct {
    QString Bestandsnaam;
    QString Pad;
  } cases[] = {{QStringLiteral("brief.docx"), QStringLiteral("tmp.docx")},
               {QStringLiteral("..\\..\\x.pdf"), QStringLiteral("tmp.pdf")},
               {QStringLiteral("map.v2/leesmij"), QStringLiteral("tmp")},
               {QStringLiteral("a.b/../c.txt"), QStringLiteral("tmp.txt")}};
  for (const auto& c : cases) {
    d.Bestandsnaam = c.Bestandsnaam;
    TXmlDocument doc = TXmlDocument::create();
    ASSERT_TRUE(doc.loadBytes(FStub->La01(QStringLiteral("edcLa01"), QStringLiteral("EDC"), QStringLiteral("r"),
                                          "<ZKN:antwoord>" + FStub->DocumentObject(d) + "</ZKN:antwoord>")));
    TExternDocument record;
    EXPECT_TRUE(ZsDmsObjectToExternDocument(doc, FDir.filePath(QStringLiteral("tmp.tmpf")), &record, true));
    EXPECT_EQ(record.TempFilePath, FDir.filePath(c.Pad)) << c.Bestandsnaam.toStdString();
    EXPECT_EQ(ReadFile(record.TempFilePath), d.Inhoud);
    EXPECT_EQ(record.Bestandsnaam, c.Bestandsnaam);
    QFile::remove(record.TempFilePath);
  }
  TXmlDocument leeg = TXmlDocument::create();
  leeg.loadXML(QStringLiteral("<bericht><stuurgegevens/></bericht>"));
  EXPECT_TRUE(RaisedMessage([&] { ZsDmsObjectToExternDocument(leeg, QString(), nullptr, false); })
                  .startsWith(QLatin1String("Cannot parse response: <bericht><stuurgegevens/></bericht>")));
}

TEST_F(ZsDmsDocumentenTest, ADocumentOf20MBGoesUpAndComesBackTheSame) {
  AllowLargeMessages();
  const QByteArray inhoud = Bytes(20 * 1024 * 1024 + 1);
  const QString bron = WriteFile(QStringLiteral("groot.pdf"), inhoud);
  TZsDmsClient client(kGebied);
  QString id;
  ASSERT_TRUE(client.AddDocument(id, QStringLiteral("ZK-0100"), bron, QString(), QString(), QString(),
                                 QStringLiteral("x"), 0));
  // The content went out as one base64 text, as a whole file would give it.
  const QString body = FStub->Body(kUpload);
  const qsizetype start = body.indexOf(QLatin1Char('>'), body.indexOf(QLatin1String("<ZKN:inhoud "))) + 1;
  const qsizetype end = body.indexOf(QLatin1String("</ZKN:inhoud>"));
  ASSERT_GT(start, 0);
  ASSERT_GT(end, start);
  const QByteArray base64 = body.mid(start, end - start).toLatin1();
  EXPECT_EQ(base64, inhoud.toBase64());

  // The ZS-DMS keeps what it received and gives it back.
  FStub->AddDocument(Document(id, QByteArray::fromBase64(base64)));
  const QString terug = FDir.filePath(QStringLiteral("terug.pdf"));
  TExternDocument record;
  ASSERT_TRUE(client.GetDocument(-1, id, terug, &record, false, true));
  EXPECT_EQ(QCryptographicHash::hash(ReadFile(terug), QCryptographicHash::Sha256),
            QCryptographicHash::hash(inhoud, QCryptographicHash::Sha256));
  EXPECT_EQ(record.Identificatie, id);
  EXPECT_EQ(record.Bestandsnaam, id + QStringLiteral(".pdf"));
  EXPECT_EQ(record.ZaakIdentificatie, QStringLiteral("ZK-0100"));
}

TEST_F(ZsDmsDocumentenTest, AnUnreadableDocumentAnswerLeavesTheTargetAsItWas) {
  const QByteArray goed = FStub->La01(QStringLiteral("edcLa01"), QStringLiteral("EDC"), QString(),
                                      "<ZKN:antwoord>" + FStub->DocumentObject(Document()) + "</ZKN:antwoord>");
  const qsizetype inhoud = goed.indexOf("</ZKN:inhoud>");
  ASSERT_GT(inhoud, 0);
  struct Case {
    const char* Name;
    QByteArray Answer;
  };
  const Case cases[] = {
      {"cut off inside the content", goed.left(inhoud - 2)},
      {"not closed", goed.left(goed.lastIndexOf('<'))},
      {"no XML", "geen xml"},
  };
  const QString target = WriteFile(QStringLiteral("doel.pdf"), "oud");
  TZsDmsClient client(kGebied);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FStub->Queue(TStubAnswer::Xml(c.Answer));
    EXPECT_TRUE(RaisedMessage([&] { client.GetDocument(-1, QStringLiteral("DOC-7"), target, nullptr, false, true); })
                    .startsWith(QLatin1String("Cannot parse response: ")));
    EXPECT_EQ(ReadFile(target), QByteArray("oud"));
  }
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doel.pdf")});

  // Base64 broken into lines reads as one text.
  QByteArray regels = goed;
  const QByteArray base64 = QByteArray("%PDF-1.4 inhoud").toBase64();
  ASSERT_TRUE(regels.contains(base64));
  regels.replace(base64, base64.left(8) + "\r\n  " + base64.mid(8));
  FStub->Queue(TStubAnswer::Xml(regels));
  EXPECT_TRUE(client.GetDocument(-1, QStringLiteral("DOC-7"), target, nullptr, false, true));
  EXPECT_EQ(ReadFile(target), QByteArray("%PDF-1.4 inhoud"));
}

TEST_F(ZsDmsDocumentenTest, AHostileDocumentAnswerIsRefusedAsDamagedWhileItArrives) {
  const QByteArray goed = FStub->La01(QStringLiteral("edcLa01"), QStringLiteral("EDC"), QString(),
                                      "<ZKN:antwoord>" + FStub->DocumentObject(Document()) + "</ZKN:antwoord>");
  const qsizetype proloog = goed.startsWith("<?xml") ? goed.indexOf("?>") + 2 : 0;
  const qsizetype inhoud = goed.indexOf("<ZKN:inhoud");
  ASSERT_GT(inhoud, 0);
  const QString zsdms = QStringLiteral("ZS-DMS");
  const QList<THostileAnswer> cases = {
      {"with a DOCTYPE", goed.left(proloog) + "<!DOCTYPE x [<!ENTITY e \"x\">]>" + goed.mid(proloog),
       DtdRefused(zsdms)},
      // 300,000 attributes once took 31 s inside one write of the transfer,
      // where its time limit cannot cut in.
      {"100,000 attributes before the content", goed.left(inhoud) + ManyAttributes(100000) + goed.mid(inhoud),
       TooManyAttributes(zsdms)},
      {"attributes behind a processing instruction", HiddenAttributes(), TooManyAttributes(zsdms)},
      {"attributes named from U+013E in UTF-16", Utf16Attributes(), TooManyAttributes(zsdms)},
      {"100,000-deep nesting", DeepNesting(), NestedTooDeep(zsdms)},
      {"invalid UTF-8", QByteArray(goed).replace("<ZKN:inhoud", "<ZKN:t\xE9st/><ZKN:inhoud"),
       QStringLiteral("Ongeldig antwoord van ZS-DMS: Input is not proper UTF-8")},
      // Only the end of the answer shows that the declaration never ends.
      {"UTF-16 that ends inside a declaration naming another encoding",
       Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"")),
       QStringLiteral("Ongeldig antwoord van ZS-DMS: The declared encoding ISO-8859-1 does not match the document's "
                      "bytes")},
  };
  const QString target = WriteFile(QStringLiteral("doel.pdf"), "oud");
  TZsDmsClient client(kGebied);
  for (const THostileAnswer& c : cases) {
    SCOPED_TRACE(c.Name);
    FStub->Queue(TStubAnswer::Xml(c.Answer));
    const QString raised =
        RaisedMessage([&] { client.GetDocument(-1, QStringLiteral("DOC-7"), target, nullptr, false, true); });
    EXPECT_TRUE(raised.startsWith(c.Raised)) << raised.left(300).toStdString();
    EXPECT_EQ(ReadFile(target), QByteArray("oud"));
  }
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doel.pdf")});
}

TEST_F(ZsDmsDocumentenTest, AnAnswerPastTheSettingsCapFailsAsATransportError) {
  // The limits are read once for every client: this test's settings must
  // not outlive it.
  struct TVergeet {
    ~TVergeet() { TmodZavIniFile::InstellingenGewijzigd(); }
  } vergeet;
  AllowLargeMessages();
  FStub->AddDocument(Document(QStringLiteral("DOC-7"), Bytes(2 * 1024 * 1024)));
  const QString target = FDir.filePath(QStringLiteral("doel.pdf"));
  TZsDmsClient client(kGebied);
  SetSetting(QStringLiteral("koppeling_max_antwoord_mb"), QStringLiteral("1"));
  TmodZavIniFile::InstellingenGewijzigd();
  const QString message =
      RaisedMessage([&] { client.GetDocument(-1, QStringLiteral("DOC-7"), target, nullptr, false, true); });
  EXPECT_TRUE(message.startsWith(QLatin1String("ZS-DMS (gebied 2, ")));
  EXPECT_TRUE(message.endsWith(QLatin1String("): Het antwoord is groter dan 1 MB (instelling koppeling_max_antwoord_mb)")))
      << message.toStdString();
  EXPECT_FALSE(QFile::exists(target));

  // An empty value or no row at all: the default, which takes it.
  for (const QString& sql : {QStringLiteral("update gebiedinst set waarde = '' where instellingnr = (select instellingid "
                                            "from instelling where naam = 'koppeling_max_antwoord_mb')"),
                             QStringLiteral("delete from gebiedinst where instellingnr = (select instellingid from "
                                            "instelling where naam = 'koppeling_max_antwoord_mb')")}) {
    Exec(sql);
    TmodZavIniFile::InstellingenGewijzigd();
    QFile::remove(target);
    EXPECT_TRUE(client.GetDocument(-1, QStringLiteral("DOC-7"), target, nullptr, false, true));
    EXPECT_EQ(QFileInfo(target).size(), 2 * 1024 * 1024);
  }
}

}  // namespace
