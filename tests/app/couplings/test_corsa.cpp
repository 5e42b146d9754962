// The Corsa coupling against a loopback Corsa: folders of cases and
// subjects asked once and kept, documents stored with their metadata and
// their own type, lists read from the diffgram, files fetched whole or not
// at all, new documents registered only when they arrived, and the
// service's failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "CouplingDbTest.h"
#include "HostileAnswers.h"
#include "PeerPaths.h"
#include "RaisedMessage.h"
#include "TCorsaStub.h"
#include "dmCorsaKoppeling.h"
#include "dmDataParent.h"
#include "uCorsaKoppeling.h"
#include "uCouplingRegistration.h"
#include "uDocumentenLijstDms.h"
#include "uQvSoapClient.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

// Runs TmodCorsaKoppeling against a Corsa stub in the same process. The fixture writes the stub's
// address and the object types as settings, makes one subject with a process and a case, and each
// test then compares three places: the requests the stub recorded, the rows in the database and
// the files in a temporary folder. The stub numbers what it creates in order (F-1, F-2 for
// folders, D-1 for documents), so the expected ids depend on the order of calls within a test. The
// password holds characters that XML must escape, and it is also what the log is searched for.
const QString kWachtwoord = QStringLiteral("ge&heim<");

// The stub and the module are plain members, so they exist before SetUp runs. They are destroyed
// in reverse order of declaration: the module first, then the stub it talks to, then the folder.
class CorsaTest : public CouplingDbTest {
 protected:
  // The base SetUp comes first because the settings and rows below are written to its database. A
  // failed ASSERT here keeps the test body from running.
  void SetUp() override {
    CouplingDbTest::SetUp();
    ASSERT_TRUE(FDir.isValid());
    // The document root is a folder of its own below FDir. Files written with File() land beside
    // it, so sources and targets of a test do not mix with what the module stores for a subject.
    SetSetting(QStringLiteral("doelbestanden"), FDir.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
    SetSetting(QStringLiteral("corsa_url"), FStub.Adres());
    SetSetting(QStringLiteral("corsa_user"), QStringLiteral("zav"));
    SetSetting(QStringLiteral("corsa_password"), kWachtwoord);
    SetSetting(QStringLiteral("corsa_docobjecttype"), QStringLiteral("DOC"));
    SetSetting(QStringLiteral("corsa_folderobjecttype"), QStringLiteral("MAP"));
    SetSetting(QStringLiteral("corsa_doctype"), QStringLiteral("POSTSTUK"));
    SetSetting(QStringLiteral("corsa_foldertype"), QStringLiteral("DOSSIER"));
    SetSetting(QStringLiteral("corsa_folderrubricid"), QStringLiteral("R7"));
    SetSetting(QStringLiteral("corsa_folderdocrelation"), QStringLiteral("IN_MAP"));
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FProces = AddProces(FSubject, 1);
    // The case row refers to both the subject and the process, so these are made first.
    FZaak = Zaak(FSubject, FProces);
    FModule.SetHuidigGebied(1);
  }

  // Inserts a case with the next generator number and returns that number. An empty Sleutel is
  // stored as NULL, which stands for a case without a Corsa folder. The key is filled in by the
  // last arg(), so a percent marker inside it would not be replaced by a later value.
  static int Zaak(int Subject, int Proces, const QString& Sleutel = QString()) {
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, sxozaaksleutel) values (%1, %2, "
                        "%3, 1, %4)")
             .arg(zaak)
             .arg(Subject)
             .arg(Proces)
             .arg(Sleutel.isEmpty() ? QStringLiteral("NULL") : Lit(Sleutel)));
    return zaak;
  }
  QString File(const QString& Name, const QByteArray& Content) { return WriteTestFile(FDir.filePath(Name), Content); }
  static QByteArray Read(const QString& Path) { return ReadTestFile(Path); }
  // The tests append a file name directly, so the path must end with a separator.
  QString SubjectMap() const { return FParent->GetSubjectPath(FSubject); }

  QTemporaryDir FDir;
  TCorsaStub FStub;
  TmodCorsaKoppeling FModule;
  int FSubject = 0;
  int FProces = 0;
  int FZaak = 0;
};

// Follows the folder id from the stub's answer into the database, and counts CreateMetaFolder to
// see when the module asks again.
TEST_F(CorsaTest, AFolderIsAskedOnceKeptAndStoredForEachCaseAndSubject) {
  QStringList ids;
  FModule.GetFileList(FSubject, FZaak, ids);
  // The case has no key yet, so the name sent is built from its number: case 12 would be sent as
  // ZAVZAAK12. The stub answers F-1, and that answer is what the row keeps.
  EXPECT_TRUE(FStub.Body(QStringLiteral("CreateMetaFolder")).contains(QStringLiteral("<ObjectID>ZAVZAAK%1</ObjectID>").arg(FZaak)));
  EXPECT_TRUE(FStub.Body(QStringLiteral("CreateMetaFolder")).contains(QLatin1String("<ObjectKind>DOSSIER</ObjectKind>")));
  EXPECT_EQ(Text(QStringLiteral("select sxozaaksleutel from zaak where zaakid = %1").arg(FZaak)), QStringLiteral("F-1"));
  EXPECT_EQ(FLog->Count(QStringLiteral("Nieuwe nummer wordt uitgedeeld '' naar 'F-1'")), 1);
  // Committed: another connection sees it.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where sxozaaksleutel = 'F-1'")), 1);
  // The same case again, with no other in between: the count stays at one.
  FModule.GetFileList(FSubject, FZaak, ids);
  EXPECT_EQ(FStub.Operations().count(QStringLiteral("CreateMetaFolder")), 1);

  // The subject's level, and another case: asked again.
  FModule.GetFileList(FSubject, ids);
  // The index counts the requests of this operation from zero, so 1 is the second
  // CreateMetaFolder.
  EXPECT_TRUE(FStub.Body(QStringLiteral("CreateMetaFolder"), 1).contains(QStringLiteral("<ObjectID>ZAVSUBJECT%1<").arg(FSubject)));
  EXPECT_EQ(Text(QStringLiteral("select externid from subject where subjectid = %1").arg(FSubject)), QStringLiteral("F-2"));
  // A key that is already in the row does not spare the request here. It is sent as the ObjectID,
  // where a case without a key sends ZAVZAAK and its number. This is the third request, index 2.
  const int ander = Zaak(FSubject, FProces, QStringLiteral("BESTAAND"));
  FModule.GetFileList(FSubject, ander, ids);
  EXPECT_TRUE(FStub.Body(QStringLiteral("CreateMetaFolder"), 2).contains(QLatin1String("<ObjectID>BESTAAND<")));
  EXPECT_EQ(FStub.Operations().count(QStringLiteral("CreateMetaFolder")), 3);

  // No case has this number, so the query finds no row and the call raises before a folder can be
  // asked.
  EXPECT_EQ(RaisedMessage([&] { FModule.GetFileList(FSubject, 999999, ids); }),
            QStringLiteral("CheckDossierName: internal : query zaak 999999 is niet 1"));
  // The connection object does not outlive a call, also when that call raised.
  EXPECT_EQ(FModule.CorsaKoppeling(), nullptr);
}

// Traces one store from file and metadata to what the stub holds, then stores again under an
// existing id with empty metadata.
TEST_F(CorsaTest, ADocumentIsStoredWithItsMetadataItsOwnTypeAndItsFolder) {
  // The length is given because the content holds a NUL: without it the array would end after the
  // four bytes of %PDF instead of holding all seven.
  const QString file = File(QStringLiteral("besluit.pdf"), QByteArray("%PDF\0\r\n", 7));
  TDocumentMetadata metadata;
  // The ampersand has to be escaped on the way out and must read back as one character in the
  // stored field.
  metadata.SetZavOnderwerp(QStringLiteral("Uw aanvraag & meer"));
  metadata.SetZavDatum(QStringLiteral("04-03-2024"));
  metadata.SetZavUser(QStringLiteral("Jan"));
  const QString id = FModule.AddToCorsa(FSubject, FZaak, file, QString(), metadata);
  EXPECT_EQ(id, QStringLiteral("D-1"));
  // Two sessions, each from Connect to Disconnect: the first obtains the folder F-1, the second
  // stores the document, its file and its relation to the folder. LastErrorMessage follows Connect
  // in both, and is asked once more before each Disconnect.
  EXPECT_EQ(FStub.Operations(),
            (QStringList{QStringLiteral("Connect"), QStringLiteral("LastErrorMessage"), QStringLiteral("CreateMetaFolder"),
                         QStringLiteral("LastErrorMessage"), QStringLiteral("Disconnect"), QStringLiteral("Connect"),
                         QStringLiteral("LastErrorMessage"), QStringLiteral("CreateMetaDocument"),
                         QStringLiteral("CreateFileVersion"), QStringLiteral("ModObjectRelation"),
                         QStringLiteral("LastErrorMessage"), QStringLiteral("Disconnect")}));
  const TCorsaStub::TDocument stored = FStub.Document(id);
  // Nine fields are sent although three were set, and the checks below go by position: the subject
  // at index 2, the date at index 6. A field added or moved shifts these.
  EXPECT_EQ(stored.Fields.size(), 9);
  EXPECT_EQ(stored.Fields.value(2), (QPair<QString, QString>{QStringLiteral("poststuk.onderwerp"), QStringLiteral("Uw aanvraag & meer")}));
  EXPECT_EQ(stored.Fields.value(6), (QPair<QString, QString>{QStringLiteral("poststuk.dat_poststuk"), QStringLiteral("04-03-2024")}));
  EXPECT_EQ(stored.Extension, QStringLiteral("pdf"));
  EXPECT_EQ(stored.Name, QStringLiteral("besluit.pdf"));
  EXPECT_EQ(stored.Bytes, QByteArray("%PDF\0\r\n", 7));
  EXPECT_EQ(stored.Folder, QStringLiteral("F-1"));
  // Index 8 is the ninth operation in the list above, CreateFileVersion.
  const TStubRequest version = FStub.Requests()[8];
  // The header value includes its double quotes, so they are part of the comparison.
  EXPECT_EQ(version.Header(QStringLiteral("SOAPAction")), QLatin1Char('"') + CorsaNamespace + QStringLiteral("/CreateFileVersion\""));
  EXPECT_TRUE(version.Text().contains(QLatin1String("<Action><DSAction>acPDF</DSAction><DSAction>acOCR</DSAction><DSAction>acFTI</DSAction></Action>")));
  // The session of Connect travels back with every later request.
  const QStringList cookies = FStub.Cookies();
  ASSERT_GE(cookies.size(), 9);
  // Starts at 1 because the very first request is the Connect that obtains the session. The
  // Connect of the second session comes later and is expected to carry the cookie too.
  for (int i = 1; i < cookies.size(); ++i) EXPECT_EQ(cookies[i], QStringLiteral("CorsaSessie=s1")) << i;
  for (const QString& line : FLog->Lines()) EXPECT_FALSE(line.contains(kWachtwoord)) << line.toStdString();

  // Metadata never set: no field values.
  FModule.AddToCorsa(FSubject, FZaak, file, QStringLiteral("D-1"), TDocumentMetadata());
  // The id passed in goes out as the ObjectID; index 1 is this second store.
  EXPECT_TRUE(FStub.Body(QStringLiteral("CreateMetaDocument"), 1).contains(QLatin1String("<ObjectID>D-1</ObjectID>")));
  EXPECT_TRUE(FStub.Body(QStringLiteral("CreateMetaDocument"), 1).contains(QLatin1String("<FieldValues></FieldValues>")));
}

// Each stub switch is turned off again before the next is set, so every message can be tied to one
// failure. The source file is never rewritten in between, which lets the last line speak for all
// the attempts.
TEST_F(CorsaTest, AStoreThatFailedIsRaisedSoTheFileStays) {
  const QString file = File(QStringLiteral("brief.docx"), "brief");
  FStub.SetNoDocument(true);
  EXPECT_EQ(RaisedMessage([&] { FModule.AddToCorsa(FSubject, FZaak, file, QString(), TDocumentMetadata()); }),
            QStringLiteral("Gebruiker niet gevonden!"));
  FStub.SetNoDocument(false);
  // Here the document itself is created and only the transfer of its file fails, yet the whole
  // store must raise.
  FStub.SetVersionFails(true);
  EXPECT_EQ(RaisedMessage([&] { FModule.AddToCorsa(FSubject, FZaak, file, QString(), TDocumentMetadata()); }),
            QStringLiteral("Schijf vol"));
  FStub.SetVersionFails(false);
  // A refused connection with the folder known.
  FStub.SetRefuseConnect(true);
  // The calls before have already obtained the folder, so the refusal meets the session that
  // stores the document, not the one that asks for a folder.
  EXPECT_EQ(RaisedMessage([&] { FModule.AddToCorsa(FSubject, FZaak, file, QString(), TDocumentMetadata()); }),
            QStringLiteral("Onbekende gebruiker"));
  FStub.SetRefuseConnect(false);
  // A failed relation: logged, the document stored.
  FStub.SetRelationFails(true);
  // The returned id is the sign of success: a relation that fails does not undo the stored
  // document.
  EXPECT_FALSE(FModule.AddToCorsa(FSubject, FZaak, file, QString(), TDocumentMetadata()).isEmpty());
  EXPECT_EQ(FLog->Count(QStringLiteral("Relatie geweigerd")), 1);
  // Neither the failed stores nor the last, successful one may remove the source file.
  EXPECT_TRUE(QFileInfo::exists(file));
}

// One test in sequence: list, fetch over an existing file, fetch without bytes, then new documents
// whose names collide. The later names depend on the files left by the earlier steps.
TEST_F(CorsaTest, TheFolderListAndFilesComeBackWholeOrNotAtAll) {
  QStringList ids;
  FModule.GetFileList(FSubject, FZaak, ids);
  EXPECT_TRUE(ids.isEmpty());
  // The text is matched as the module writes it, spelling included.
  EXPECT_EQ(FLog->Count(QStringLiteral("filelist is emtpy")), 1);
  EXPECT_TRUE(FStub.Body(QStringLiteral("QueryExecute")).contains(QLatin1String("<RubricID>R7</RubricID>")));
  // The ids are added unsorted so that the comparison below shows the list keeps the order of the
  // answer. All three share one file name with parent parts in front, which sets up the numbering
  // further down.
  for (const QString& id : {QStringLiteral("D-7"), QStringLiteral("D-3"), QStringLiteral("D-5")})
    FStub.AddDocument(id, {QStringLiteral("F-1"), QStringLiteral("..\\..\\x.rtf"), QStringLiteral("rtf"), "inhoud " + id.toUtf8(), {}});
  FModule.GetFileList(FSubject, FZaak, ids);
  EXPECT_EQ(ids, (QStringList{QStringLiteral("D-7"), QStringLiteral("D-3"), QStringLiteral("D-5")}));

  // A read-only target is replaced; the row gets the file's digest.
  const int doc = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
  // GetFile writes the digest to this row, so it must exist before the fetch.
  Exec(QStringLiteral("insert into document (documentid, subjectnr, naam, pad) values (%1, %2, 'a.rtf', 'a.rtf')").arg(doc).arg(FSubject));
  const QString target = File(QStringLiteral("a.rtf"), "oud");
  QFile::setPermissions(target, QFile::ReadOwner);
  EXPECT_TRUE(FModule.GetFile(doc, QStringLiteral("D-3"), target));
  EXPECT_EQ(Read(target), QByteArray("inhoud D-3"));
  EXPECT_EQ(Text(QStringLiteral("select md5checksum from document where documentid = %1").arg(doc)), FParent->GetMD5(target));
  // No bytes: False, the old file and digest kept.
  FStub.SetNoBytes(true);
  // A different target is used, so a file created in spite of the missing bytes would show as
  // leeg.rtf.
  EXPECT_FALSE(FModule.GetFile(doc, QStringLiteral("D-3"), FDir.filePath(QStringLiteral("leeg.rtf"))));
  EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("leeg.rtf"))));
  EXPECT_EQ(Text(QStringLiteral("select md5checksum from document where documentid = %1").arg(doc)), FParent->GetMD5(target));

  // A new document lands under its own name's file part, a taken one
  // numbered; a failed fetch adds no row.
  EXPECT_FALSE(FModule.GetNewFile(FSubject, FZaak, QStringLiteral("D-5")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where externid = 'D-5'")), 0);
  FStub.SetNoBytes(false);
  EXPECT_TRUE(FModule.GetNewFile(FSubject, FZaak, QStringLiteral("D-5")));
  EXPECT_TRUE(FModule.GetNewFile(FSubject, QStringLiteral("D-7")));
  // Both documents are called x.rtf after their parent parts are dropped. D-5 came first and has
  // the plain name; D-7 finds it taken and gets x (1).rtf.
  EXPECT_EQ(Read(SubjectMap() + QStringLiteral("x.rtf")), QByteArray("inhoud D-5"));
  EXPECT_EQ(Read(SubjectMap() + QStringLiteral("x (1).rtf")), QByteArray("inhoud D-7"));
  // D-7 was fetched without a case, and its row still gets the subject's process.
  EXPECT_EQ(Text(QStringLiteral("select beschrijving || '|' || naam || '|' || procesnr from document where externid = 'D-7'")),
            QStringLiteral("ingevoerd in Corsa|x (1).rtf|%1").arg(FProces));
  // A name that would be hidden, or that a Windows name cannot hold, gets
  // the name any document from outside gets.
  FStub.AddDocument(QStringLiteral("D-8"), {QStringLiteral("F-1"), QStringLiteral(".verborgen:1.rtf"), QStringLiteral("rtf"),
                                            "inhoud D-8", {}});
  EXPECT_TRUE(FModule.GetNewFile(FSubject, QStringLiteral("D-8")));
  // The leading dot and the colon each become an underscore: .verborgen:1.rtf is stored as
  // _verborgen_1.rtf.
  EXPECT_EQ(Read(SubjectMap() + QStringLiteral("_verborgen_1.rtf")), QByteArray("inhoud D-8"));
  // What stands under the next name, also what no look-up sees (a link to
  // nowhere, as a file another workstation creates in the same moment), is
  // left as it is.
  ASSERT_TRUE(QFile::link(SubjectMap() + QStringLiteral("elders.rtf"), SubjectMap() + QStringLiteral("x (2).rtf")));
  FStub.AddDocument(QStringLiteral("D-10"), {QStringLiteral("F-1"), QStringLiteral("x.rtf"), QStringLiteral("rtf"),
                                             "inhoud D-10", {}});
  // x.rtf and x (1).rtf are files and x (2).rtf is the dangling link, so the first free name is x
  // (3).rtf. An exists() test alone would call x (2).rtf free, because it follows the link to a
  // target that is not there.
  EXPECT_TRUE(FModule.GetNewFile(FSubject, QStringLiteral("D-10")));
  EXPECT_EQ(Read(SubjectMap() + QStringLiteral("x (3).rtf")), QByteArray("inhoud D-10"));
  EXPECT_EQ(QFileInfo(SubjectMap() + QStringLiteral("x (2).rtf")).symLinkTarget(),
            SubjectMap() + QStringLiteral("elders.rtf"));
  // Writing through the link would have created its target.
  EXPECT_FALSE(QFileInfo::exists(SubjectMap() + QStringLiteral("elders.rtf")));

  // The id sent as ObjectID is only a proposal: the result is the id in the answer. It is D-1
  // because documents put in with AddDocument do not use up the stub's numbers.
  EXPECT_EQ(FModule.GetNewDocID(QStringLiteral("D-9")), QStringLiteral("D-1"));
  const QString body = FStub.Body(QStringLiteral("CreateMetaDocument"));
  EXPECT_TRUE(body.contains(QLatin1String("<CreateMetaDocument xmlns=\"") + CorsaNamespace +
                            QLatin1String("\"><ObjectID>D-9</ObjectID><ObjectKind>POSTSTUK</ObjectKind></CreateMetaDocument>")))
      << body.toStdString();
}

// A document's name from Corsa given as a parent, an absolute path, a
// Windows parent or a drive lands in the subject's folder under its last
// part; a name of dots alone names no file and nothing is stored.
TEST_F(CorsaTest, ANameFromCorsaLandsInTheSubjectsFolderWhateverItHolds) {
  // Gathers the folders in which a file may land; whatever is found outside them at the end is an
  // error.
  QStringList mappen;
  for (int i = 0; i < PadenNaarBuiten().size(); ++i) {
    SCOPED_TRACE(PadenNaarBuiten()[i].toStdString());
    // Each name gets a subject of its own. Every one ends in the part x, so with a shared subject
    // the later files would be numbered and the check on x would fail.
    const int subject = AddSubject(QStringLiteral("Cafe %1").arg(i));
    AddProces(subject, 1);
    mappen << FParent->GetSubjectPath(subject);
    const QString id = QStringLiteral("P-%1").arg(i);
    FStub.AddDocument(id, {QStringLiteral("F-1"), PadenNaarBuiten()[i], QStringLiteral("rtf"), "inhoud " + id.toUtf8(), {}});
    EXPECT_TRUE(FModule.GetNewFile(subject, id));
    EXPECT_EQ(Read(mappen.last() + QStringLiteral("x")), "inhoud " + id.toUtf8());
  }
  // The last part of this name is two dots, which names a folder and not a file.
  FStub.AddDocument(QStringLiteral("P-9"), {QStringLiteral("F-1"), QStringLiteral("map\\.."), QStringLiteral("rtf"), "inhoud", {}});
  EXPECT_FALSE(FModule.GetNewFile(FSubject, QStringLiteral("P-9")));
  EXPECT_EQ(FLog->Count(QStringLiteral("Corsa: document P-9 heeft geen bruikbare naam ('..')")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where externid = 'P-9'")), 0);
  EXPECT_EQ(FilesOutside(FDir.path(), mappen), QStringList());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs")));
}

// Every case answers the same request for the same document, and each must leave no row and no
// file, so the next case starts from the same state.
TEST_F(CorsaTest, ADamagedOrHostileFileAnswerFailsTheFetchAndNothingIsStored) {
  FStub.AddDocument(QStringLiteral("D-5"), {QStringLiteral("F-1"), QStringLiteral("x.rtf"), QStringLiteral("rtf"), "inhoud", {}});
  // Builds a complete answer in which only the DTD and the document name vary, so a refusal comes
  // from one of these two.
  const auto answer = [](const QByteArray& Dtd, const QByteArray& Name) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + Dtd +
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<GetFileVersionResponse xmlns=\"" + CorsaNamespace.toUtf8() +
           "\"><GetFileVersionResult>true</GetFileVersionResult><FileBytes>aW5ob3Vk</FileBytes><VersionInfo>"
           "<DocumentName>" + Name + "</DocumentName></VersionInfo></GetFileVersionResponse></soap:Body></soap:Envelope>";
  };
  const QString corsa = QStringLiteral("Corsa");
  QList<THostileAnswer> cases = {
      // Once saved under the entity's name, with a row.
      {"internal entity in the name", answer(InternalEntity("boos.rtf"), "&n;"), DtdRefused(corsa)},
      {"external entity in the name", answer(ExternalEntity(), "&n;"), DtdRefused(corsa)},
      {"invalid UTF-8 in the name", answer(QByteArray(), "caf\xE9.rtf"),
       QStringLiteral("Ongeldig antwoord van Corsa: Input is not proper UTF-8")},
      {"100,000-deep nesting", DeepNesting(), NestedTooDeep(corsa)},
  };
  cases += LimitRows(corsa);
  cases.append({"attributes named from U+013E in UTF-16", Utf16Attributes(), TooManyAttributes(corsa)});
  for (const THostileAnswer& c : cases) {
    SCOPED_TRACE(c.Name);
    // Replaces the answer of GetFileVersion only. Connect and the other operations are still
    // served normally, so the fetch gets as far as the damaged answer.
    FStub.AnswerAction(CorsaNamespace + QStringLiteral("/GetFileVersion"), TStubAnswer::Xml(c.Answer));
    const QString raised = RaisedMessage([&] { FModule.GetNewFile(FSubject, FZaak, QStringLiteral("D-5")); });
    // Compared by its beginning, since the parser may add details after the fixed text.
    EXPECT_TRUE(raised.startsWith(c.Raised)) << raised.toStdString();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from document where externid = 'D-5'")), 0);
    EXPECT_TRUE(QDir(SubjectMap()).entryList(QDir::Files).isEmpty());
  }
}

TEST_F(CorsaTest, AServiceThatCannotBeReachedIsReportedWithItsArea) {
  // Set before the silent answer further down, which would otherwise hold the test for the full
  // waiting time.
  LimitStalls();
  const QString refused = QStringLiteral("http://127.0.0.1:%1/corsa").arg(TSoapStub::ClosedPort());
  SetSetting(QStringLiteral("corsa_url"), refused);
  QStringList ids;
  // The raised message is general; the address and the area are found in the log line.
  EXPECT_EQ(RaisedMessage([&] { FModule.GetFileList(FSubject, FZaak, ids); }),
            QStringLiteral("no folderid from corsa! corsawebservice not connected"));
  EXPECT_EQ(FLog->Count(QStringLiteral("Corsa (gebied 1, %1): Geen verbinding: ").arg(refused)), 1);

  // Silent after Connect: the transport's error with area and address.
  SetSetting(QStringLiteral("corsa_url"), FStub.Adres());
  FStub.AnswerAction(CorsaNamespace + QStringLiteral("/CreateMetaFolder"), TStubAnswer::Silence());
  // Connect succeeds here, so unlike the refused case the transport's own error reaches the
  // caller, with area and address in front.
  const QString message = RaisedMessage([&] { FModule.GetFileList(FSubject, FZaak, ids); });
  EXPECT_TRUE(message.startsWith(QStringLiteral("Corsa (gebied 1, %1): ").arg(FStub.Adres()))) << message.toStdString();
  EXPECT_EQ(FModule.CorsaKoppeling(), nullptr);
}

// The factory finds Corsa only between RegisterCouplings and UnregisterCouplings, and throws
// outside that.
TEST_F(CorsaTest, TheProgramsCorsaServesTheDocumentsList) {
  RegisterCouplings();
  const std::unique_ptr<IDossierDocumentSysteem> systeem = NewDossierDocumentSysteem(TDocumentSysteem::Corsa, 1);
  FStub.AddDocument(QStringLiteral("D-2"), {QStringLiteral("F-1"), QStringLiteral("a.pdf"), QStringLiteral("pdf"), "a", {}});
  // Through this interface, listing also registers: D-2 had no row and has one after the call.
  systeem->GetFileList(FSubject, FZaak, 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where externid = 'D-2'")), 1);
  UnregisterCouplings();
  EXPECT_THROW(NewDossierDocumentSysteem(TDocumentSysteem::Corsa, 1), ECouplingUnavailable);
}

}  // namespace
