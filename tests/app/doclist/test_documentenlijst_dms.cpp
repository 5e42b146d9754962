// The documents list with its document systems: the documents of the store
// registered on each rebuild, fetched for opening and uploaded, with the
// ZS-DMS's checks and type choice, and Corsa and Verseon through fakes of
// their seams.
#include <QDir>
#include <utility>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

#include "DocumentenLijstTest.h"
#include "QvIntlist.h"
#include "RaisedMessage.h"
#include "TEDocsStub.h"
#include "TZsDmsStub.h"
#include "TestSupport.h"
#include "uCouplingServices.h"
#include "uDocumentenLijstDms.h"
#include "uKiesItem.h"
#include "uQvSoapClient.h"
#include "uZavDatabase.h"
#include "uZavDocument.h"
#include "ueDocsClient.h"

using apptest::Lit;
using couplingtest::TEDocsStub;
using doclisttest::DocumentenLijstTest;
using doclisttest::TModalDriver;

namespace {

// Corsa as the list sees it: a folder's ids, the documents it registers and
// stores, each call recorded.
class TFakeCorsa : public ICorsaDocumenten {
 public:
  // The fixture's factory makes a new fake for each request, so the log is a reference to a list
  // the fixture owns; the calls stay readable after the fake itself is gone.
  explicit TFakeCorsa(QStringList& calls) : FCalls(calls) {}
  void GetFileList(int SubjectID, int ZaakID, QStringList& Ids) override {
    FCalls.append(QStringLiteral("GetFileList(%1, %2)").arg(SubjectID).arg(ZaakID));
    // The blank id between C1 and C2 is there on purpose: the list has to pass over it, so with C2
    // already known the expected follow-up calls are for C1 and C3 alone.
    Ids = {QStringLiteral("C1"), QString(), QStringLiteral("C2"), QStringLiteral("C3")};
  }
  void GetNewFile(int SubjectID, int ZaakID, const QString& CorsaID) override {
    FCalls.append(QStringLiteral("GetNewFile(%1, %2, %3)").arg(SubjectID).arg(ZaakID).arg(CorsaID));
  }
  // Really writes the target file, because the caller goes on to use the path as a fetched
  // document. The log keeps the bare file name, as the folder differs per run.
  void GetFile(int DocID, const QString& ExternID, const QString& TargetFile) override {
    FCalls.append(QStringLiteral("GetFile(%1, %2, %3)").arg(DocID).arg(ExternID, QFileInfo(TargetFile).fileName()));
    QFile file(TargetFile);
    if (file.open(QIODevice::WriteOnly)) file.write("uit corsa");
  }
  // Two numbers fill %1 and %2 and seven strings fill %3 to %9; reference and user share the last
  // one, joined by a bar. With an empty relation the metadata part reads "; |Uw
  // aanvraag|Besluit|04-03-2024|REG-7|Jan)".
  QString AddToCorsa(int SubjectID, int ZaakID, const QString& FileName, const QString& ExternID,
                     const TCorsaMetadata& M) override {
    FCalls.append(QStringLiteral("AddToCorsa(%1, %2, %3, %4; %5|%6|%7|%8|%9)")
                      .arg(SubjectID)
                      .arg(ZaakID)
                      .arg(QFileInfo(FileName).fileName(), ExternID, M.ZavRelatie, M.ZavOnderwerp, M.ZavInhoud, M.ZavDatum,
                           M.ZavKenmerk + QLatin1Char('|') + M.ZavUser));
    // The same id comes back for a new document and for one that already had an id, so after
    // either upload the row is expected to hold C9.
    return QStringLiteral("C9");
  }

 private:
  QStringList& FCalls;
};

// Verseon as the list sees it.
class TFakeVerseon : public IVerseonDocumenten {
 public:
  // Area and subject are recorded like the other calls, so a test that compares the whole log also
  // proves they were set before the file list was asked for.
  void SetHuidigGebied(int Gebied) override { Calls.append(QStringLiteral("SetHuidigGebied(%1)").arg(Gebied)); }
  void SetSubjectID(int SubjectID) override { Calls.append(QStringLiteral("SetSubjectID(%1)").arg(SubjectID)); }
  void GetFileList(int ZaakID, QStringList& Ids, QStringList& FileNames) override {
    Calls.append(QStringLiteral("GetFileList(%1)").arg(ZaakID));
    // Two parallel lists: the id at an index belongs to the file name at that index. A caller that
    // skips a known id has to skip its name as well.
    Ids = {QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3")};
    FileNames = {QStringLiteral("een.pdf"), QStringLiteral("twee.pdf"), QStringLiteral("drie.pdf")};
  }
  bool GetNewFile(const QString& ExternID, const QString& FileName, int ProduktTypeNr) override {
    Calls.append(QStringLiteral("GetNewFile(%1, %2, %3)").arg(ExternID, FileName).arg(ProduktTypeNr));
    return true;
  }
  // ExternID is written on success only. On failure it keeps what the caller passed in, so a test
  // can tell a refused upload from a stored one by the id on the row.
  bool AddDocument(QString& ExternID, const QString& FileName, int ZaakID) override {
    Calls.append(QStringLiteral("AddDocument(%1, %2)").arg(QFileInfo(FileName).fileName()).arg(ZaakID));
    if (Slaagt) ExternID = QStringLiteral("V9");
    return Slaagt;
  }
  bool UpdateDocument(const QString& ExternID, const QString& FileName) override {
    Calls.append(QStringLiteral("UpdateDocument(%1, %2)").arg(ExternID, QFileInfo(FileName).fileName()));
    return Slaagt;
  }
  QStringList Calls;
  // Steers the result of AddDocument and UpdateDocument; GetNewFile succeeds regardless of it.
  bool Slaagt = true;
};

// Puts the list on top of three replaceable systems: an eDocs stub server reached through its
// address setting, and fakes for Corsa and Verseon reached through their registrations. Which one
// the list talks to is chosen per test with Koppel.
class DocumentenLijstDmsTest : public DocumentenLijstTest {
 protected:
  void SetUp() override {
    DocumentenLijstTest::SetUp();
    // The SOAP defaults are shared by the whole process, so they are reset here and again in
    // TearDown; settings left by one test would otherwise reach the next.
    TQvSoapClient::SetDefaults(TSoapDefaults());
    RegisterDossierDocumentSysteem([](TDocumentSysteem Systeem, int GebiedID) {
      return std::make_unique<TDocumentenLijstDms>(Systeem, GebiedID);
    });
    // The factory captures this fixture, and the line below hands out the address of a member.
    // Both must be withdrawn in TearDown before the fixture is destroyed.
    RegisterCorsaFactory([this](int) { return std::make_unique<TFakeCorsa>(FCorsaCalls); });
    RegisterVerseonDocumenten(&FVerseon);
    FStub = std::make_unique<TEDocsStub>();
    // The address is known once the stub exists, so the stub is made first. The setting has to be
    // in place before a test calls Show with eDocs switched on.
    SetSetting(QStringLiteral("edocs_server_adres"), FStub->Adres());
    // This name comes back in the uploads: as the author of an eDocs document and as the user at
    // the end of Corsa's metadata.
    Exec(QStringLiteral("update gebruiker set naam = 'Jan' where gebruikerid = 1"));
  }
  void TearDown() override {
    // Registrations are cleared before the base class tears down, so nothing reached during that
    // step can still call into this fixture's log or its Verseon fake.
    RegisterCorsaFactory(nullptr);
    RegisterVerseonDocumenten(nullptr);
    FStub.reset();
    TQvSoapClient::SetDefaults(TSoapDefaults());
    DocumentenLijstTest::TearDown();
  }

  // Leaves at most one coupling on: the named setting becomes "ja" and the other three "nee", so a
  // test can switch systems halfway without undoing the earlier choice. A name that matches none
  // of the four switches them all off.
  void Koppel(const char* Setting) {
    for (const char* s : {"corsa_koppeling", "verseon_koppeling", "edocs_koppeling", "zsdms_externe_service_aan"})
      SetSetting(s, QLatin1String(s) == QLatin1String(Setting) ? "ja" : "nee");
  }
  // The process's running case with the external key.
  int Zaak(const QString& Sleutel, const QString& Registratie = QStringLiteral("REG-7")) {
    // The id comes from the database's own generator, so a case made here cannot collide with one
    // the test adds later in the same way.
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    // An empty Sleutel is written as NULL and not as an empty text, which gives a case without an
    // external key.
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer, "
                        "externezaaksleutel) values (%1, %2, %3, 1, %4, %5)")
             .arg(zaak)
             .arg(FSubject)
             .arg(FProces)
             .arg(Lit(Registratie), Sleutel.isEmpty() ? QStringLiteral("NULL") : Lit(Sleutel)));
    // The link runs both ways: the insert gave the case its process, and this gives the process
    // its case. It needs the case row's id, hence the order.
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FProces));
    return zaak;
  }
  // Puts a document with a single version in the stub. The file name belongs to that version and
  // differs from the description, so a test can see which of the two the list takes over. Another
  // Zaak makes it a document of a different case.
  void StoreDocument(const QString& Id, const QString& Naam, const QByteArray& Bytes,
                     const QString& Zaak = QStringLiteral("ZAV.2024.001")) {
    TEDocsStub::TDocument d;
    d.Id = Id;
    d.Zaak = Zaak;
    d.Omschrijving = QStringLiteral("Uit eDocs");
    d.Versies.append({Bytes, QStringLiteral(".pdf"), Naam});
    FStub->AddDocument(d);
  }
  // Reads one column of one row from the database, not from the list's own objects, so it shows
  // what was really stored. A column without a value compares equal to QString(), as Qt's
  // comparison treats null and empty strings alike.
  QString Field(const QString& Column, int DocumentID) {
    return Text(QStringLiteral("select %1 from document where documentid = %2").arg(Column).arg(DocumentID));
  }

  // Made anew in SetUp, so the counts of operations and the numbering of uploaded documents start
  // afresh in each test.
  std::unique_ptr<TEDocsStub> FStub;
  QStringList FCorsaCalls;
  TFakeVerseon FVerseon;
};

// --- The list --------------------------------------------------------------------------------

TEST_F(DocumentenLijstDmsTest, TheStoreDocumentsTheDossierDoesNotKnowAreRegistered) {
  Koppel("edocs_koppeling");
  Zaak(QStringLiteral("ZAV.2024.001"));
  // Of the four documents in the store only D3 may become a row: D1 is on a document of the
  // dossier, D2 in a snapshot, and X1 belongs to case ZAV.2024.009.
  StoreDocument(QStringLiteral("D1"), QStringLiteral("bekend.pdf"), "1");
  StoreDocument(QStringLiteral("D2"), QStringLiteral("snapshot.pdf"), "2");
  StoreDocument(QStringLiteral("D3"), QStringLiteral("nieuw.pdf"), "3");
  StoreDocument(QStringLiteral("X1"), QStringLiteral("ander.pdf"), "x", QStringLiteral("ZAV.2024.009"));
  const int bekend = Doc(QStringLiteral("bekend.pdf"));
  Exec(QStringLiteral("update document set externid = 'D1' where documentid = %1").arg(bekend));
  // A snapshot of the subject's company knows the second.
  const int bedrijf = AddBedrijf(FSubject);
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr) values (31, %1)").arg(bedrijf));
  Exec(QStringLiteral("insert into ges_document (ges_documentid, ges_bedrijfnr, naam, pad, externid) values (5, 31, "
                      "'snapshot.pdf', 'snapshot.pdf', 'D2')"));
  Show();
  // The name is that of the stored version, not the description "Uit eDocs" that the stub also
  // gives. The row further gets the checksum text '99' and no document number.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where externid = 'D3' and md5checksum = '99' and "
                                 "documentnummer is null and naam = 'nieuw.pdf'")),
            1);
  // Two rows are bekend.pdf and the newly registered nieuw.pdf. The snapshot lives in ges_document
  // and does not count here.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 2);
  EXPECT_EQ(StatusOf(QStringLiteral("nieuw.pdf")), QStringLiteral("In eDocs"));
  EXPECT_EQ(FStub->Operations().count(QStringLiteral("zaakDocumentenOpvragen")), 1);
  // Its metadata read with its version before it was registered.
  EXPECT_EQ(FStub->Operations().count(QStringLiteral("documentVersieOpvragen")), 1);

  // A list that fails: reported, and the own documents still listed.
  FStub->AnswerAction(EDocsWsdlNamespace + QStringLiteral("zaakDocumentenOpvragen"), couplingtest::TStubAnswer::Dropped());
  // Emptied so that the size check below counts the messages of this one rebuild.
  FNotes->Clear();
  Show();
  ASSERT_EQ(FNotes->Texts().size(), 1);
  // Only the start of the message is fixed; the text after the area number is left open.
  EXPECT_TRUE(FNotes->Texts().first().startsWith(
      QStringLiteral("Ophalen lijst documenten uit eDocs is mislukt. Oorspronkelijke melding: eDocs (gebied 1, ")));
  // The rows for bekend.pdf and nieuw.pdf come from the database, so the list still shows both
  // when the store cannot be asked.
  EXPECT_EQ(FFrame->lstvDocumenten->topLevelItemCount(), 2);
}

// The ids the dossier knows, each once: one its documents and its
// companies' snapshots both name is listed once, as is one two documents
// name.
TEST_F(DocumentenLijstDmsTest, TheKnownIdsAreListedOnceEach) {
  // E1 is named three times, by two documents and a snapshot, and E2 once, by a snapshot alone.
  // The document zonder.pdf has no id and must add nothing, not even an empty entry.
  const int een = Doc(QStringLiteral("een.pdf"));
  const int twee = Doc(QStringLiteral("twee.pdf"));
  Doc(QStringLiteral("zonder.pdf"));
  Exec(QStringLiteral("update document set externid = 'E1' where documentid in (%1, %2)").arg(een).arg(twee));
  const int bedrijf = AddBedrijf(FSubject);
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr) values (31, %1)").arg(bedrijf));
  Exec(QStringLiteral("insert into ges_document (ges_documentid, ges_bedrijfnr, naam, pad, externid) values (5, 31, "
                      "'een.pdf', 'een.pdf', 'E1')"));
  Exec(QStringLiteral("insert into ges_document (ges_documentid, ges_bedrijfnr, naam, pad, externid) values (6, 31, "
                      "'oud.pdf', 'oud.pdf', 'E2')"));
  // Compares whole lists, so besides a duplicate a changed order would fail too.
  EXPECT_EQ(TDocumentenLijstDms::BekendeIds(FSubject), (QStringList{QStringLiteral("E1"), QStringLiteral("E2")}));
}

// Compares complete call logs instead of searching in them, so a missing call, an extra one or a
// different order all fail.
TEST_F(DocumentenLijstDmsTest, CorsaIsAskedPerCaseOrSubjectAndVerseonKeepsItsPairs) {
  const int zaak = Zaak(QString());
  const int bekend = Doc(QStringLiteral("twee.pdf"));
  // The known id is the middle one of three. If its name were not dropped along with it, V3 would
  // be paired with twee.pdf instead of drie.pdf.
  Exec(QStringLiteral("update document set externid = 'V2' where documentid = %1").arg(bekend));
  Koppel("verseon_koppeling");
  Show();
  // Verseon is asked by the case's own number, which works although this case has no external key.
  // The last argument of GetNewFile is the product type 1 that Zaak gave the case.
  EXPECT_EQ(FVerseon.Calls,
            (QStringList{QStringLiteral("SetHuidigGebied(1)"), QStringLiteral("SetSubjectID(%1)").arg(FSubject),
                         QStringLiteral("GetFileList(%1)").arg(zaak), QStringLiteral("GetNewFile(V1, een.pdf, 1)"),
                         QStringLiteral("GetNewFile(V3, drie.pdf, 1)")}));

  // The same row now carries a Corsa id, so C2 is the known one. With the blank id skipped too, C1
  // and C3 remain out of the four that the fake lists.
  Exec(QStringLiteral("update document set externid = 'C2' where documentid = %1").arg(bekend));
  Koppel("corsa_koppeling");
  Show();
  // Without this setting Corsa is asked per subject and gets -1 for the case; with it the case's
  // number takes that place, in the list request as well as in the requests for new files.
  SetSetting(QStringLiteral("corsa_koppeling_op_zaak"), QStringLiteral("ja"));
  Show();
  EXPECT_EQ(FCorsaCalls,
            (QStringList{QStringLiteral("GetFileList(%1, -1)").arg(FSubject),
                         QStringLiteral("GetNewFile(%1, -1, C1)").arg(FSubject),
                         QStringLiteral("GetNewFile(%1, -1, C3)").arg(FSubject),
                         QStringLiteral("GetFileList(%1, %2)").arg(FSubject).arg(zaak),
                         QStringLiteral("GetNewFile(%1, %2, C1)").arg(FSubject).arg(zaak),
                         QStringLiteral("GetNewFile(%1, %2, C3)").arg(FSubject).arg(zaak)}));

  // Without the coupling's registration the list reports it.
  RegisterCorsaFactory(nullptr);
  // Drops earlier messages, so the single one expected below must come from the rebuild without a
  // Corsa factory.
  FNotes->Clear();
  Show();
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_TRUE(FNotes->Texts().first().contains(QLatin1String("Koppeling niet beschikbaar: Corsa")));
}

// --- Opening ---------------------------------------------------------------------------------

TEST_F(DocumentenLijstDmsTest, OpeningFetchesFromTheSystemIntoItsFolder) {
  Koppel("edocs_koppeling");
  StoreDocument(QStringLiteral("D1"), QStringLiteral("besluit.pdf"), "uit de opslag");
  // The local copy has the bytes the store holds, and its checksum is put on the row. Together
  // with the id D1 that makes the status "In eDocs".
  const QString local = File(QStringLiteral("besluit.pdf"), "uit de opslag");
  const int id = Doc(QStringLiteral("besluit.pdf"), FParent->GetMD5(local));
  Exec(QStringLiteral("update document set externid = 'D1' where documentid = %1").arg(id));
  Show();
  ASSERT_EQ(StatusOf(QStringLiteral("besluit.pdf")), QStringLiteral("In eDocs"));
  TZavDocument& doc = *FFrame->Document(Line(QStringLiteral("besluit.pdf")));
  const QString path = FFrame->GetFileName(doc, true);
  // Opening goes to a folder of its own and puts the subject's number before the name: subject 12
  // would give 12_besluit.pdf. That keeps it apart from the copy in the subject's folder, which
  // exists at this point.
  EXPECT_EQ(path, FDir.filePath(QStringLiteral("share/zavedocs/%1_besluit.pdf").arg(FSubject)));
  // The count covers the rebuild and the opening together, so the version was asked for once in
  // all.
  EXPECT_EQ(FStub->Operations().count(QStringLiteral("documentVersieOpvragen")), 1);
  QFile fetched(path);
  ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
  EXPECT_EQ(fetched.readAll(), QByteArray("uit de opslag"));

  // Corsa fetches into the subject's folder.
  Koppel("corsa_koppeling");
  // With the local copy gone, a file found at that path afterwards must have been written by the
  // fetch.
  QFile::remove(local);
  Show();
  // The document is looked up again after each Show, as the rebuild may have replaced the one a
  // former line pointed to.
  TZavDocument& corsa = *FFrame->Document(Line(QStringLiteral("besluit.pdf")));
  // Unlike eDocs, the result is the plain path in the subject's folder, without a number before
  // the name.
  EXPECT_EQ(FFrame->GetFileName(corsa, true), local);
  EXPECT_TRUE(FCorsaCalls.contains(QStringLiteral("GetFile(%1, D1, besluit.pdf)").arg(id)));

  // A ZS-DMS that gives links: the link, unchecked.
  QFile::remove(local);
  Koppel("zsdms_externe_service_aan");
  SetSetting(QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Halvern"));
  SetSetting(QStringLiteral("zsdms_externe_document_alleen_link"), QStringLiteral("ja"));
  // Declared at the level of the test, so the stub keeps answering until the end, through the
  // rebuilds that follow.
  couplingtest::TZsDmsStub dms(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/zsdms")));
  SetSetting(QStringLiteral("zsdms_externe_adres_beantwoordvraag"), dms.VraagUrl());
  couplingtest::TZsDmsStubDocument gelinkt;
  gelinkt.Identificatie = QStringLiteral("D1");
  gelinkt.Bestandsnaam = QStringLiteral("besluit.pdf");
  // The top-level domain "invalid" is reserved and never resolves, so getting this text back shows
  // that the link was passed on without being followed.
  gelinkt.Link = QStringLiteral("https://dms.invalid/doc/D1");
  gelinkt.Inhoud = "pdf";
  dms.AddDocument(gelinkt);
  Show();
  TZavDocument& link = *FFrame->Document(Line(QStringLiteral("besluit.pdf")));
  EXPECT_EQ(FFrame->GetFileName(link, true), QStringLiteral("https://dms.invalid/doc/D1"));

  // Nothing to fetch: the two texts of a missing file.
  Koppel("");
  // Corsa's fetch put a file here earlier; it has to go, or the opening below would simply find
  // it.
  QFile::remove(local);
  Show();
  EXPECT_EQ(couplingtest::RaisedMessage(
                [&] { FFrame->GetFileName(*FFrame->Document(Line(QStringLiteral("besluit.pdf"))), true); }),
            QStringLiteral("Het bestand 'besluit.pdf' is niet gevonden!\rHet pad is 'besluit.pdf'"));
  // An empty path selects the second text, which has no file name or path to show and says that
  // there is no reference.
  Exec(QStringLiteral("update document set pad = '' where documentid = %1").arg(id));
  Show();
  EXPECT_EQ(couplingtest::RaisedMessage(
                [&] { FFrame->GetFileName(*FFrame->Document(Line(QStringLiteral("besluit.pdf"))), true); }),
            QStringLiteral("Het bestand is niet gevonden! \rEr is geen verwijzing"));
}

// --- Uploading -------------------------------------------------------------------------------

TEST_F(DocumentenLijstDmsTest, AFirstUploadStoresTheIdAndChecksumAndALaterOneAVersion) {
  Koppel("edocs_koppeling");
  Zaak(QStringLiteral("ZAV.2024.001"));
  const QString file = File(QStringLiteral("brief.docx"), "versie 1");
  // Taken before the upload, because the file is gone by the time the stored checksum is compared
  // with it.
  const QString md5 = FParent->GetMD5(file);
  const int id = Doc(QStringLiteral("brief.docx"));
  Show();
  ASSERT_EQ(StatusOf(QStringLiteral("brief.docx")), QStringLiteral("Lokaal"));
  Select({QStringLiteral("brief.docx")});
  // The button uploads and also commits, which is why the local file has already disappeared in
  // the checks below. A direct call of VergrendelDocument leaves that commit to the caller.
  FFrame->cmdDocVergrendelenClick();
  EXPECT_EQ(Field(QStringLiteral("externid"), id), QStringLiteral("DOC-1"));
  EXPECT_EQ(Field(QStringLiteral("md5checksum"), id), md5);
  EXPECT_FALSE(QFileInfo::exists(file));
  // The case is passed by its external key, not its number in the database, and the author is the
  // name SetUp gave the user.
  EXPECT_EQ(FStub->Document(QStringLiteral("DOC-1")).Zaak, QStringLiteral("ZAV.2024.001"));
  EXPECT_EQ(FStub->Document(QStringLiteral("DOC-1")).Auteur, QStringLiteral("Jan"));
  EXPECT_EQ(StatusOf(QStringLiteral("brief.docx")), QStringLiteral("In eDocs"));

  // Edited again: a new version of the same document.
  File(QStringLiteral("brief.docx"), "versie 2");
  // The rebuild is what notices the new local file beside the stored id; without it the list would
  // still show the state after the first upload.
  Show();
  Select({QStringLiteral("brief.docx")});
  FFrame->cmdDocVergrendelenClick();
  // The row's existing id decides this: with an id the upload adds a version, without one it
  // registers a new document. A second registration would have left DOC-1 with a single version.
  EXPECT_EQ(FStub->Document(QStringLiteral("DOC-1")).Versies.size(), 2);
  EXPECT_EQ(Field(QStringLiteral("externid"), id), QStringLiteral("DOC-1"));
  EXPECT_FALSE(QFileInfo::exists(file));
}

// Follows one document through a refused first upload, a close of the list and a later upload that
// succeeds, with Verseon's result switched in between.
TEST_F(DocumentenLijstDmsTest, AnUploadThatDidNotHappenLeavesTheDocumentLocal) {
  Koppel("verseon_koppeling");
  const int zaak = Zaak(QString());
  const QString file = File(QStringLiteral("brief.docx"), "brief");
  const int id = Doc(QStringLiteral("brief.docx"), QString(), -999, zaak);
  // From here AddDocument returns false and leaves the id untouched.
  FVerseon.Slaagt = false;
  Show();
  Select({QStringLiteral("brief.docx")});
  FFrame->cmdDocVergrendelenClick();
  // Proves the upload was tried. The empty id and checksum checked next therefore come from
  // Verseon's refusal and not from an upload that was never started.
  EXPECT_TRUE(FVerseon.Calls.contains(QStringLiteral("AddDocument(brief.docx, %1)").arg(zaak)));
  EXPECT_EQ(Field(QStringLiteral("externid"), id), QString());
  EXPECT_EQ(Field(QStringLiteral("md5checksum"), id), QString());
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(StatusOf(QStringLiteral("brief.docx")), QStringLiteral("Lokaal"));
  // "Lokaal verw." is refused for a local document, and Finalize keeps it.
  Select({QStringLiteral("brief.docx")});
  EXPECT_FALSE(FFrame->cmdDocVrijgeven->isEnabled());
  FFrame->Finalize();
  EXPECT_TRUE(QFileInfo::exists(file));

  // With an id: a new version.
  FFrame->Initialize();
  FVerseon.Slaagt = true;
  // The id is written straight into the table, so the rebuild must read it before the click; it is
  // what turns the upload into UpdateDocument instead of AddDocument.
  Exec(QStringLiteral("update document set externid = 'V5' where documentid = %1").arg(id));
  Show();
  Select({QStringLiteral("brief.docx")});
  FFrame->cmdDocVergrendelenClick();
  EXPECT_TRUE(FVerseon.Calls.contains(QStringLiteral("UpdateDocument(V5, brief.docx)")));
  EXPECT_EQ(Field(QStringLiteral("externid"), id), QStringLiteral("V5"));
  EXPECT_FALSE(QFileInfo::exists(file));
}

// Covers two answers without a usable id: one with an empty id element, which passes without an
// error, and one that lacks the element, which raises. In both the row must stay as it was and the
// local file must remain.
TEST_F(DocumentenLijstDmsTest, AStoreThatGivesNoIdForAnUploadLeavesTheDocumentLocal) {
  Koppel("edocs_koppeling");
  Zaak(QStringLiteral("ZAV.2024.001"));
  const QString file = File(QStringLiteral("brief.docx"), "brief");
  const int id = Doc(QStringLiteral("brief.docx"));
  // A well-formed answer to the registration whose id element is present but empty, so reading the
  // XML succeeds and only the value is absent.
  const QByteArray leeg = QStringLiteral(
                              "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                              "<documentRegistrerenResponse xmlns=\"%1\"><documentIdentificatie/>"
                              "</documentRegistrerenResponse></s:Body></s:Envelope>")
                              .arg(EDocsNamespace)
                              .toUtf8();
  // The line of this document.
  const auto status = [&] {
    // Searches by DocumentID and not by name, so another row with the same file name could not be
    // mistaken for this one.
    for (int i = 0; i < FFrame->lstvDocumenten->topLevelItemCount(); ++i) {
      QTreeWidgetItem* line = FFrame->lstvDocumenten->topLevelItem(i);
      if (FFrame->Document(line)->DocumentID == id) return line->text(TsfmDocumentenLijst::colStatus);
    }
    // A recognisable text instead of an empty one, so a failed comparison shows that the line was
    // missing and not that its status was blank.
    return QStringLiteral("<geen regel>");
  };
  // A store that kept the upload without naming it lists it at the next
  // build: it is joined to this document, as the upload noted it, and not
  // registered as a second one.
  struct Case {
    const char* Name;
    std::function<void()> Answer;
    // Empty when the click is expected to raise nothing.
    QString Raised;
    QString Status;
  };
  // The order matters, since both cases use the same row: the first leaves it "Lokaal", ready for
  // another upload, while the second ends with it joined to the stored document as "In eDocs".
  const Case cases[] = {
      {"empty id", [&] { FStub->Queue(couplingtest::TStubAnswer::Xml(leeg)); }, QString(), QStringLiteral("Lokaal")},
      {"no id element", [&] { FStub->SetZonderId(true); },
       QStringLiteral("Onverwachte fout in TeDocsClient.SendEDocsRequest."), QStringLiteral("In eDocs")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Show();
    Select({QStringLiteral("brief.docx")});
    // Prepared after Show, because the rebuild sends requests of its own to the store and would
    // otherwise meet this answer before the upload does.
    c.Answer();
    EXPECT_EQ(couplingtest::RaisedMessage([&] { FFrame->cmdDocVergrendelenClick(); }), c.Raised);
    // Checked before the next rebuild, so these lines show what the failed upload itself left
    // behind: the file in place and neither id nor checksum on the row.
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Field(QStringLiteral("externid"), id), QString());
    EXPECT_EQ(Field(QStringLiteral("md5checksum"), id), QString());
    Show();
    EXPECT_EQ(status(), c.Status);
    // One row after both cases: the document the store kept was matched to the existing row and
    // not added beside it.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 1);
  }
}

// Another workstation holds the document's row: nothing is uploaded, the
// local file stays, and the next build finds no copy of the store's to
// register as a second row.
TEST_F(DocumentenLijstDmsTest, AnUploadWhoseRowIsHeldElsewhereKeepsTheLocalFileAndLeavesOneRow) {
  Koppel("edocs_koppeling");
  Zaak(QStringLiteral("ZAV.2024.001"));
  const QString file = File(QStringLiteral("brief.docx"), "brief");
  const int id = Doc(QStringLiteral("brief.docx"));
  // Commits the new row first. The second connection can neither see nor change a row that is
  // still part of this connection's open transaction.
  ZavDatabase->CommitRetaining();
  Show();
  Select({QStringLiteral("brief.docx")});
  {
    // A second connection plays the other workstation. Its update is left uncommitted while the
    // button is clicked, and that open change is what holds the row.
    auto elders = FDb->Connect(QStringLiteral("otherUser"));
    elders->ExecuteSQLStatement(
        QStringLiteral("update document set beschrijving = 'elders' where documentid = %1").arg(id));
    EXPECT_EQ(couplingtest::RaisedMessage([&] { FFrame->cmdDocVergrendelenClick(); }),
              QStringLiteral("Het document 'brief.docx' wordt op een andere werkplek gewijzigd; er is niets "
                             "ge\u00fcpload. Probeer het later opnieuw."));
    // Ends the hold before the rebuild, so the checks that follow are about what the refused
    // upload left and not about a row that is still locked.
    elders->CommitRetaining();
    elders->DisConnect();
  }
  ZavDatabase->CommitRetaining();
  EXPECT_TRUE(QFileInfo::exists(file));
  Show();
  // A copy that had reached the store would be registered by the rebuild and make this two; one
  // row shows that the refusal came before anything was sent.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where subjectnr = %1").arg(FSubject)), 1);
  EXPECT_EQ(Field(QStringLiteral("externid"), id), QString());
  EXPECT_EQ(StatusOf(QStringLiteral("brief.docx")), QStringLiteral("Lokaal"));
}

// An upload's local copy goes with the commit of the row that records the
// system's id, while it is still what was sent: edited before that commit,
// it is the user's only copy of the edit and stays.
TEST_F(DocumentenLijstDmsTest, AnUploadsLocalCopyGoesWithItsCommitUnlessEditedMeanwhile) {
  Koppel("edocs_koppeling");
  Zaak(QStringLiteral("ZAV.2024.001"));
  // Both rounds run the same upload and differ only in the edit before the commit. Separate file
  // names keep the second round's row and file apart from the first's.
  for (const bool bewerkt : {false, true}) {
    SCOPED_TRACE(bewerkt ? "edited before the commit" : "as sent");
    const QString naam = bewerkt ? QStringLiteral("bewerkt.docx") : QStringLiteral("brief.docx");
    const QString file = File(naam, "brief");
    const int id = Doc(naam);
    // Settles the new row beforehand, so the commit after the upload is the one that carries the
    // id and decides about the local file.
    ZavDatabase->CommitRetaining();
    Show();
    // Called directly and not through the button, because the button commits at once. That leaves
    // a gap between upload and commit in which the file can still be edited.
    FFrame->VergrendelDocument(*FFrame->Document(Line(naam)));
    EXPECT_TRUE(QFileInfo::exists(file));
    if (bewerkt) {
      // The file object lives in this block only: leaving it closes the file, so the added text is
      // on disk before the commit looks at it.
      QFile bestand(file);
      ASSERT_TRUE(bestand.open(QIODevice::Append));
      bestand.write(" en een zin erbij");
    }
    ZavDatabase->CommitRetaining();
    EXPECT_FALSE(Field(QStringLiteral("externid"), id).isEmpty());
    // The file must remain exactly when it was edited: gone in the first round, kept in the
    // second.
    EXPECT_EQ(QFileInfo::exists(file), bewerkt);
  }
}

// Walks through the points at which a ZS-DMS upload can stop before sending: no key on the case, a
// cancelled type choice, and a document that already has an id.
TEST_F(DocumentenLijstDmsTest, TheDmsRefusesAStoredDocumentOrACaseWithoutKeyAndLetsTheTypeBeChosen) {
  Koppel("zsdms_externe_service_aan");
  SetSetting(QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Halvern"));
  const int zaak = Zaak(QString());
  File(QStringLiteral("brief.docx"), "brief");
  const int id = Doc(QStringLiteral("brief.docx"), QString(), -999, zaak);
  Show();
  TZavDocument& doc = *FFrame->Document(Line(QStringLiteral("brief.docx")));
  EXPECT_EQ(couplingtest::RaisedMessage([&] { FFrame->VergrendelDocument(doc); }),
            QStringLiteral("Geen externe zaakidentificatie gevonden."));
  EXPECT_EQ(Field(QStringLiteral("md5checksum"), id), QString());

  // The key changes in the database only, and the same document object is used again without a
  // rebuild. That the type choice now appears shows that the key is read at the moment of the
  // upload.
  Exec(QStringLiteral("update zaak set externezaaksleutel = 'ZK-1' where zaakid = %1").arg(zaak));
  // The choice of seven types, cancelled: nothing sent or stored.
  TModalDriver driver;
  QStringList types;
  // Must be set up before VergrendelDocument is called, as that call waits in the modal choice
  // until it is closed. The types are copied out here and counted once the window is gone.
  driver.Then([&](QWidget* w) {
    auto* kies = qobject_cast<TfrmKiesItem*>(w);
    ASSERT_NE(kies, nullptr);
    EXPECT_EQ(kies->windowTitle(), QStringLiteral("Kies een documenttype"));
    types = kies->Items();
    kies->reject();
  });
  FFrame->VergrendelDocument(doc);
  EXPECT_EQ(types.size(), 7);
  EXPECT_EQ(Field(QStringLiteral("md5checksum"), id), QString());
  EXPECT_EQ(Field(QStringLiteral("externid"), id), QString());
  Show();
  EXPECT_EQ(StatusOf(QStringLiteral("brief.docx")), QStringLiteral("Lokaal"));

  // Fetched anew after the rebuild. The id is then set on the object alone while the row still has
  // none, so the refusal is based on the document passed in and not on the table.
  TZavDocument& opgeslagen = *FFrame->Document(Line(QStringLiteral("brief.docx")));
  opgeslagen.ExternID = QStringLiteral("DMS-1");
  EXPECT_EQ(couplingtest::RaisedMessage([&] { FFrame->VergrendelDocument(opgeslagen); }),
            QStringLiteral("Document zit al in extern DMS."));
}

// Uploads the same document twice, first per subject and then per case, and checks that the
// metadata is equal while the case number and the id differ.
TEST_F(DocumentenLijstDmsTest, CorsaGetsTheMetadataPerCaseOrSubject) {
  Koppel("corsa_koppeling");
  const int zaak = Zaak(QString(), QStringLiteral("REG-7"));
  // The subject line comes from this row, which is tied to the document by its file name and not
  // by an id.
  Exec(QStringLiteral("insert into documentbeschrijving (naam, onderwerp) values ('brief.docx', 'Uw aanvraag')"));
  File(QStringLiteral("brief.docx"), "brief");
  const int id = Doc(QStringLiteral("brief.docx"), QString(), -999, zaak);
  // The description is sent as the content field, and the date is turned round on its way:
  // 2024-03-04 arrives as 04-03-2024.
  Exec(QStringLiteral("update document set beschrijving = 'Besluit', datum = '2024-03-04' where documentid = %1").arg(id));
  Show();
  // Drops the calls that the rebuild made, so the log starts at the upload.
  FCorsaCalls.clear();
  FFrame->VergrendelDocument(*FFrame->Document(Line(QStringLiteral("brief.docx"))));
  SetSetting(QStringLiteral("corsa_koppeling_op_zaak"), QStringLiteral("ja"));
  // New contents under the same name, so the rebuilt line has a changed local copy to upload for
  // the second time.
  File(QStringLiteral("brief.docx"), "brief 2");
  Show();
  FFrame->VergrendelDocument(*FFrame->Document(Line(QStringLiteral("brief.docx"))));
  // Starts with a bar because the relation is empty. REG-7 is the case's registration number and
  // Jan the user's name.
  const QString metadata = QStringLiteral("|Uw aanvraag|Besluit|04-03-2024|REG-7|Jan)");
  // The first call has no id after the file name, the second has C9. So the id from the first
  // upload was stored and read back by the rebuild.
  EXPECT_EQ(FCorsaCalls.filter(QStringLiteral("AddToCorsa")),
            (QStringList{QStringLiteral("AddToCorsa(%1, -1, brief.docx, ; %2").arg(FSubject).arg(metadata),
                         QStringLiteral("AddToCorsa(%1, %2, brief.docx, C9; %3").arg(FSubject).arg(zaak).arg(metadata)}));
  EXPECT_EQ(Field(QStringLiteral("externid"), id), QStringLiteral("C9"));
}

// --- Release and closing ---------------------------------------------------------------------

// A document locked before Corsa or Verseon was switched on has a checksum
// and no id of the system: neither the list's close nor "Lokaal verw."
// removes its only file, while an unchanged copy of what the system holds
// goes at the close.
TEST_F(DocumentenLijstDmsTest, ALockedDocumentWithoutAnIdKeepsItsFileThroughTheListsClose) {
  // Runs the same scenario for both systems, since the rule about files without an id must hold
  // for either.
  for (const char* koppeling : {"corsa_koppeling", "verseon_koppeling"}) {
    SCOPED_TRACE(koppeling);
    Koppel(koppeling);
    // Both files match the checksum on their row, so the checksum cannot tell them apart; what
    // differs is that only kopie.pdf gets an id. Without that id nothing shows that the system
    // holds a copy, and eigen.pdf has to stay.
    const QString eigen = File(QStringLiteral("eigen.pdf"), "alleen hier");
    const QString kopie = File(QStringLiteral("kopie.pdf"), "ook in het systeem");
    const int eigenId = Doc(QStringLiteral("eigen.pdf"), FParent->GetMD5(eigen), -1);
    const int kopieId = Doc(QStringLiteral("kopie.pdf"), FParent->GetMD5(kopie), -1);
    Exec(QStringLiteral("update document set externid = 'X1' where documentid = %1").arg(kopieId));
    ZavDatabase->CommitRetaining();
    Show();
    // The explicit release is tried before the close, so the file has to survive both ways of
    // being removed.
    FFrame->GeefDocumentVrij(eigenId, QStringLiteral("eigen.pdf"));
    EXPECT_TRUE(QFileInfo::exists(eigen));
    FFrame->Finalize();
    EXPECT_TRUE(QFileInfo::exists(eigen));
    EXPECT_FALSE(QFileInfo::exists(kopie));
    // Reopens the list for the next round, after Finalize has closed it.
    FFrame->Initialize();
    // Both rounds use the same names, so the rows are removed; otherwise the second round would
    // find the documents of the first beside its own.
    Exec(QStringLiteral("delete from document"));
    ZavDatabase->CommitRetaining();
  }
}

// Three files show the difference between releasing and closing: vrij.pdf goes through an explicit
// release, mail.txt goes at the close, and gewijzigd.txt survives the close.
TEST_F(DocumentenLijstDmsTest, ReleaseDeletesTheLocalCopyAndFinalizeTheUnchangedOnes) {
  Koppel("verseon_koppeling");
  const QString kopie = File(QStringLiteral("mail.txt"), "mail");
  const QString gewijzigd = File(QStringLiteral("gewijzigd.txt"), "nieuw");
  const QString vrij = File(QStringLiteral("vrij.pdf"), "vrij");
  // A bare PAD is found in the subject's folder, not in the working folder.
  const int mail = Doc(QStringLiteral("mail.txt"), FParent->GetMD5(kopie), -1);
  // The checksum '0123' does not match the file, so its contents count as changed. The row has no
  // id either, and the file must still be there after Finalize.
  Doc(QStringLiteral("gewijzigd.txt"), QStringLiteral("0123"), -1);
  const QString vrijMd5 = FParent->GetMD5(vrij);
  const int release = Doc(QStringLiteral("vrij.pdf"), vrijMd5, -1);
  Exec(QStringLiteral("update document set externid = 'V1' where documentid in (%1, %2)").arg(mail).arg(release));
  ZavDatabase->CommitRetaining();
  // Guards the setup: with a mail.txt in the working folder, a lookup by bare name could hit that
  // file, and the test would no longer show that the subject's folder is used.
  const QString elders = QDir::current().filePath(QStringLiteral("mail.txt"));
  ASSERT_FALSE(QFileInfo::exists(elders));
  Show();
  FFrame->GeefDocumentVrij(release, QStringLiteral("vrij.pdf"));
  EXPECT_FALSE(QFileInfo::exists(vrij));
  // Releasing removes the local copy and nothing else; checksum and id stay, so the document can
  // still be fetched from the system.
  EXPECT_EQ(Field(QStringLiteral("md5checksum"), release), vrijMd5);
  EXPECT_EQ(Field(QStringLiteral("externid"), release), QStringLiteral("V1"));
  // The close removes mail.txt because its contents still match the stored checksum and its row
  // has an id.
  FFrame->Finalize();
  EXPECT_FALSE(QFileInfo::exists(kopie));
  EXPECT_TRUE(QFileInfo::exists(gewijzigd));
}

// Shows a registered store document and a local one together in a visible window, and saves a
// picture of it besides checking the texts.
TEST_F(DocumentenLijstDmsTest, TheListWithTheStoreCoupled) {
  Koppel("edocs_koppeling");
  Zaak(QStringLiteral("ZAV.2024.001"));
  StoreDocument(QStringLiteral("D3"), QStringLiteral("vergunning.pdf"), "3");
  File(QStringLiteral("brief.docx"), "brief");
  Doc(QStringLiteral("brief.docx"));
  SetUserType(1);
  Show();
  Select({QStringLiteral("brief.docx")});
  FFrame->UpdateButtons();
  FFrame->show();
  // Lets Qt handle the pending show, layout and paint events first, so the picture taken below
  // holds the finished window.
  QApplication::processEvents();
  // The picture goes to the folder named by the environment variable. Without that variable the
  // path would start at the root, and as the save is itself checked, the folder must exist and be
  // writable.
  const QString png = QString::fromLocal8Bit(qgetenv("CALVANE_BUILD_DIR")) + QStringLiteral("/documentenlijst-edocs.png");
  EXPECT_TRUE(FFrame->grab().save(png));
  // The button's caption follows the coupling that is switched on.
  EXPECT_EQ(FFrame->cmdDocVergrendelen->text(), QStringLiteral("Upload eDocs"));
  EXPECT_EQ(StatusOf(QStringLiteral("vergunning.pdf")), QStringLiteral("In eDocs"));
  EXPECT_EQ(StatusOf(QStringLiteral("brief.docx")), QStringLiteral("Lokaal"));
}


TEST_F(DocumentenLijstDmsTest, TheDmsListsEveryRunningCaseInOrderAndTakesTheChosenType) {
  Koppel("zsdms_externe_service_aan");
  couplingtest::TZsDmsStub dms(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/zsdms")));
  SetSetting(QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Halvern"));
  SetSetting(QStringLiteral("zsdms_externe_adres_beantwoordvraag"), dms.VraagUrl());
  SetSetting(QStringLiteral("zsdms_externe_adres_ontvangasynchroon"), dms.KennisgevingUrl());
  SetSetting(QStringLiteral("zsdms_externe_adres_vrijeberichten"), dms.VrijeBerichtenUrl());
  // Two running cases of the subject.
  const int eerste = Zaak(QStringLiteral("ZK-1"));
  // The number is drawn before the case exists, because the process is made first and already
  // refers to it; the case row then refers back to the process.
  const int tweede = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  const int proces = AddProces(FSubject, 1, 0, tweede);
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, zaaktype, externezaaksleutel) "
                      "values (%1, %2, %3, 1, 'DHW', 'ZK-2')")
           .arg(tweede)
           .arg(FSubject)
           .arg(proces));
  Exec("insert into edge (edgeid, startstepnr, code) values (9901, 5, 'lopend')");
  // Each process gets a state on the edge made above. The state takes over its process's number as
  // its own id, which keeps the two ids different.
  for (const int p : {FProces, proces})
    Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr) values (%1, %1, 9901)").arg(p));
  // Added in reverse, E2 before E1. The expected result E1,E2 therefore follows the order of the
  // cases and not the order in which the stub received the documents.
  for (const auto& [id, zaak] : {std::pair{QStringLiteral("E2"), QStringLiteral("ZK-2")},
                                 std::pair{QStringLiteral("E1"), QStringLiteral("ZK-1")}}) {
    couplingtest::TZsDmsStubDocument d;
    d.Identificatie = id;
    d.ZaakIdentificatie = zaak;
    d.Bestandsnaam = id + QStringLiteral(".pdf");
    d.Inhoud = "pdf";
    dms.AddDocument(d);
  }
  Show();
  // The inner query sorts by documentid, so the joined text shows the order in which the documents
  // were registered.
  EXPECT_EQ(Text(QStringLiteral("select list(externid, ',') from (select externid from document order by documentid)")),
            QStringLiteral("E1,E2"));

  // An upload: the type chosen, the case's handler as author.
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam) values (2, 'Behandelaar')"));
  // The case now has a handler who is not the current user Jan, so finding "Behandelaar" in the
  // message shows that the author came from the case.
  Exec(QStringLiteral("update zaak set gebruikernr = 2 where zaakid = %1").arg(eerste));
  const QString file = File(QStringLiteral("brief.docx"), "brief");
  const int id = Doc(QStringLiteral("brief.docx"), QString(), -999, eerste);
  Show();
  TModalDriver driver;
  QString gekozen;
  // Picks the second type, as rows count from zero, and keeps its text before the click closes the
  // window, so the message can be searched for it afterwards.
  driver.Then([&](QWidget* w) {
    auto* kies = qobject_cast<TfrmKiesItem*>(w);
    ASSERT_NE(kies, nullptr);
    kies->lbxOverzicht->setCurrentRow(1);
    gekozen = kies->lbxOverzicht->currentItem()->text();
    kies->btnOK->click();
  });
  FFrame->VergrendelDocument(*FFrame->Document(Line(QStringLiteral("brief.docx"))));
  // The id is already on the row within the open transaction, while the local file is still there;
  // only the commit below removes it.
  EXPECT_FALSE(Field(QStringLiteral("externid"), id).isEmpty());
  // The local copy goes with the commit of the row, as the button makes it.
  EXPECT_TRUE(QFileInfo::exists(file));
  ZavDatabase->CommitRetaining();
  EXPECT_FALSE(QFileInfo::exists(file));
  // Reads the message as the stub received it, so the two checks are about what was really sent
  // and not about what the list stored.
  const QString bericht = dms.Body(QStringLiteral("voegZaakdocumentToe_Lk01"));
  EXPECT_TRUE(bericht.contains(QLatin1String("Behandelaar"))) << bericht.toStdString();
  EXPECT_TRUE(bericht.contains(gekozen)) << gekozen.toStdString();
}

}  // namespace
