// Documents: opening, the access check, checksums, registering files in a
// subject's folder, importing announced documents and closing external
// cases.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "ListsFixture.h"
#include "TestSupport.h"
#include "uCouplingServices.h"
#include "uOpener.h"
#include "uZavDatabase.h"

namespace {

class DocumentenTest : public ListsTest {
 protected:
  // Ends in "/" so that file names can be added directly: subject 12 gives "docs/12/" below the
  // temporary folder.
  QString SubjectFolder(int subject) const { return DocRoot() + QString::number(subject) + QLatin1Char('/'); }
};

// Holds a lock on a file through a descriptor of its own, as another
// program would.
class TFileLock {
 public:
  // Record is a lock through fcntl, Whole one through flock. On a local Linux disk the two do not
  // see each other, so a check for a file in use has to try both kinds.
  enum Kind { Record, Whole };
  TFileLock(const QString& file, Kind kind) : FKind(kind) {
    // The file must exist already, as O_CREAT is not given. Write access is needed because fcntl
    // refuses a write lock on a descriptor that is opened for reading alone.
    FFd = ::open(QFile::encodeName(file).constData(), O_RDWR);
    EXPECT_GE(FFd, 0);
    if (kind == Record) {
      struct flock lock;
      // The zeros matter: start 0 with length 0 means the whole file however long it grows, and
      // the OFD commands require l_pid to be 0.
      std::memset(&lock, 0, sizeof lock);
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      // An OFD lock belongs to this open of the file, not to the process. A plain F_SETLK lock
      // would not conflict with a check made in the same process, and it would be lost as soon as
      // that check closed its own descriptor of the file.
      EXPECT_EQ(::fcntl(FFd, F_OFD_SETLK, &lock), 0);
    } else {
      // LOCK_NB makes a lock that is already taken fail the test at once instead of hanging it.
      // Like the OFD lock, flock is tied to this open of the file, so it also works against the
      // process itself.
      EXPECT_EQ(::flock(FFd, LOCK_EX | LOCK_NB), 0);
    }
  }
  ~TFileLock() { Release(); }
  // Closing the descriptor drops either kind of lock. The -1 makes a second call harmless, which
  // happens when a test releases early and the destructor follows.
  void Release() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
  }

 private:
  Kind FKind;
  int FFd = -1;
};

// Answers the first prompt with Retry after the other program has let go.
class TReleasingNotifier : public TNotificationRecorder {
 public:
  // Keeps a reference, so the lock must outlive the notifier; declare the lock first.
  explicit TReleasingNotifier(TFileLock& lock) : FLock(lock) {}
  // The base class is called to record the message, but its answer is dropped. The lock is
  // released before mrRetry is returned, so the next attempt already finds the file free.
  int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, const QString& caption) override {
    TNotificationRecorder::MessageDlg(text, type, buttons, caption);
    FLock.Release();
    return mrRetry;
  }

 private:
  TFileLock& FLock;
};

}  // namespace

// ---------------------------------------------------------------------------
// Opening, access check and checksums

TEST_F(DocumentenTest, OpenDocumentUsesTheForcedViewer) {
  // The viewers and the forcing of tif and msg hold for the whole test; the forcing of pdf changes
  // with each case.
  SetSetting(QStringLiteral("pdf_viewer"), QStringLiteral("pdfviewer"));
  SetSetting(QStringLiteral("tif_viewer"), QStringLiteral("tifviewer"));
  SetSetting(QStringLiteral("msg_viewer"), QStringLiteral("msgviewer"));
  SetSetting(QStringLiteral("forceer_openen_tif"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("forceer_openen_msg"), QStringLiteral("ja"));
  struct Case {
    const char* file;
    const char* forcePdf;
    const char* viewer;  // nullptr: the desktop opens it
  };
  // The extension is matched without regard to case (.PDF, .TIF) and .tiff counts as .tif, but the
  // setting must be exactly "ja": with "Ja" the pdf goes to the desktop. An rtf has no viewer of
  // its own here, so it goes to the desktop too. The first path has a space, which must stay
  // inside one argument.
  const Case cases[] = {
      {"map met spatie/brief.PDF", "ja", "pdfviewer"}, {"brief.pdf", "Ja", nullptr}, {"scan.tiff", "nee", "tifviewer"},
      {"scan.TIF", "nee", "tifviewer"},                 {"mail.msg", "nee", "msgviewer"}, {"brief.rtf", "ja", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SetSetting(QStringLiteral("forceer_openen_pdf"), QString::fromLatin1(c.forcePdf));
    // A new recorder for each case, so the counts below start at zero. It notes what would be
    // started or opened, so the files themselves need not exist.
    TOpenerRecorder opener;
    const QString file = DocRoot() + QString::fromLatin1(c.file);
    FParent->OpenDocument(1, 0, file);
    if (c.viewer) {
      // Stops the test here when nothing was started, because the next lines index the list.
      ASSERT_EQ(opener.Programs.size(), 1);
      EXPECT_EQ(opener.Programs[0].Program, QString::fromLatin1(c.viewer));
      EXPECT_EQ(opener.Programs[0].Arguments, QStringList{file});
      EXPECT_FALSE(opener.Programs[0].Wait);
      EXPECT_TRUE(opener.Opened.isEmpty());
    } else {
      EXPECT_EQ(opener.Opened, QStringList{file});
      EXPECT_TRUE(opener.Programs.isEmpty());
    }
    EXPECT_TRUE(FNotes->Messages.isEmpty());
    // A viewer that does not start, or a desktop that cannot open it, is
    // said.
    opener.Succeed = false;
    FParent->OpenDocument(1, 0, file);
    // The test runs no event loop of its own, so whatever was posted is delivered here before the
    // messages are read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(FNotes->Texts(),
              QStringList{c.viewer ? QStringLiteral("Het programma '%1' kon niet gestart worden.").arg(c.viewer)
                                   : QStringLiteral("Het bestand '%1' kon niet geopend worden.").arg(file)});
    // The next case checks that its first, successful opening gives no message, so this one's must
    // be gone.
    FNotes->Clear();
  }
}

TEST_F(DocumentenTest, AccessibleDocumentsAndMissingOnes) {
  const QString file = WriteFile(QStringLiteral("brief.pdf"), "%PDF");
  EXPECT_TRUE(FParent->DocIsAccessible(file));
  // A file that is not there is refused silently; the question to retry is for files in use.
  EXPECT_FALSE(FParent->DocIsAccessible(file + QStringLiteral(".weg")));
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

TEST_F(DocumentenTest, ADocumentInUseAsksToRetryOrCancel) {
  const QString pdf = WriteFile(QStringLiteral("brief.pdf"), "%PDF");
  const QString rtf = WriteFile(QStringLiteral("brief.rtf"), "{\\rtf1}");
  const QString txt = WriteFile(QStringLiteral("notitie.txt"), "tekst");
  struct Case {
    QString file;
    TFileLock::Kind kind;
    QString programma;
  };
  // The program named in the message follows from the extension, with a neutral wording for types
  // it does not know. The cases also mix the two kinds of lock, so each kind is met at least once.
  for (const Case& c : {Case{pdf, TFileLock::Record, QStringLiteral("Acrobat Reader")},
                        Case{rtf, TFileLock::Whole, QStringLiteral("Word")},
                        Case{txt, TFileLock::Record, QStringLiteral("het programma waarin het geopend is")}}) {
    SCOPED_TRACE(c.file.toStdString());
    FNotes->Clear();
    // Held until the end of this round, so the retry runs into the same lock again.
    TFileLock lock(c.file, c.kind);
    // Two answers for two prompts: Retry leads to a second attempt and a second message, and
    // Cancel ends it with false.
    FNotes->Answer(mrRetry);
    FNotes->Answer(mrCancel);
    EXPECT_FALSE(FParent->DocIsAccessible(c.file));
    ASSERT_EQ(FNotes->Messages.size(), 2);
    EXPECT_EQ(FNotes->Messages[0].Text,
              QStringLiteral("Het document %1 is in gebruik. Sluit %2 af en probeer het nogmaals. Vraag I&A om hulp als "
                             "u het document niet in gebruik heeft.")
                  .arg(c.file, c.programma));
    EXPECT_EQ(FNotes->Messages[0].Type, mtError);
    EXPECT_EQ(FNotes->Messages[0].Buttons, MsgButtons({mbRetry, mbCancel}));
  }

  // Retry after the other program closed the file succeeds.
  TFileLock lock(pdf, TFileLock::Record);
  // This recorder now gets the dialogs instead of FNotes. One message is expected: the first
  // attempt fails, the lock goes during the prompt, and the second attempt succeeds.
  TReleasingNotifier notifier(lock);
  EXPECT_TRUE(FParent->DocIsAccessible(pdf));
  EXPECT_EQ(notifier.Messages.size(), 1);
}

TEST_F(DocumentenTest, ChecksumsOfDocumentFiles) {
  // The expected digests are md5sum's of the bytes named in each case:
  // line ends, bytes above 127 and everything after a NUL byte count.
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* md5;
  };
  // The cases come in pairs that a careless read would make equal: CR LF against LF, two texts
  // that differ after the NUL byte, and two that differ in one byte above 127. The texts with a
  // NUL are given their length, 9 bytes, because a plain literal would end at the NUL.
  const Case cases[] = {
      {"no line end", "abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"CR LF", "abc\r\ndef\r\n", "B39F47746FBEC7076F210638E9B8BC0D"},
      {"LF", "abc\ndef\n", "F72FE788E136BA9E53518AFA8B407EAC"},
      {"NUL", QByteArray("ab\0cd\r\nef", 9), "992D795A0E42A03B718B17FBB4664EE3"},
      {"NUL, other end", QByteArray("ab\0cd\r\nxy", 9), "C7A94CC232BD38C2CD37BCD7DBA51D8E"},
      {"e acute", "caf\xE9", "961F50F6282239D09E48F812C1CA7276"},
      {"e grave", "caf\xE8", "C617A404552B9FDF5CF01EEECBF8DF8F"},
      {"empty", QByteArray(), "D41D8CD98F00B204E9800998ECF8427E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name of the case is also the file's name, so it must not contain a slash.
    EXPECT_EQ(FParent->GetMD5(WriteFile(QStringLiteral("md5/") + QString::fromLatin1(c.name), c.bytes)),
              QString::fromLatin1(c.md5));
  }
  // A missing file gives an empty text, which keeps it apart from an empty file with its own
  // digest.
  EXPECT_EQ(FParent->GetMD5(DocRoot() + QStringLiteral("weg.txt")), QString());
}

TEST_F(DocumentenTest, SubjectLineOfALetterTemplate) {
  // Adds one template row. The underscore is there because "template" is a reserved word.
  const auto template_ = [](const char* naam, const char* onderwerp) {
    Exec(QStringLiteral("insert into documentbeschrijving (produkttypenr, gebiednr, naam, onderwerp) values (1, 1, '%1', "
                        "'%2')")
             .arg(SqlEscape(QString::fromUtf8(naam)), SqlEscape(QString::fromUtf8(onderwerp))));
  };
  template_("Vergunning.docx", "Uw vergunning");
  template_("Brief 't Hoekje.docx", "Aan 't Hoekje");
  // These two names differ in case alone. The look-up ignores case, so it finds both, and with two
  // candidates it gives an empty text rather than picking one. An unknown name gives the same
  // result.
  template_("dubbel.docx", "een");
  template_("Dubbel.docx", "twee");
  EXPECT_EQ(FParent->GetOnderwerp(QStringLiteral("VERGUNNING.DOCX")), QStringLiteral("Uw vergunning"));
  EXPECT_EQ(FParent->GetOnderwerp(QStringLiteral("brief 't hoekje.docx")), QStringLiteral("Aan 't Hoekje"));
  EXPECT_EQ(FParent->GetOnderwerp(QStringLiteral("dubbel.docx")), QString());
  EXPECT_EQ(FParent->GetOnderwerp(QStringLiteral("onbekend.docx")), QString());
}

// ---------------------------------------------------------------------------
// Subject documents

TEST_F(DocumentenTest, RegisteringAFileTwiceNumbersNamesAndDocuments) {
  SetSetting(QStringLiteral("documentnummer"), QStringLiteral("DH-"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  const int zaak = AddZaak(subject, 1, proces, QStringLiteral("R-1"));
  // AddZaak stored the process in the case; this stores the case in the process as well.
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(proces));
  const QString bron = WriteFile(QStringLiteral("bron/brief van 't Hoekje.pdf"), "%PDF-1");

  FData->AddDocumentQuery(subject, 1, proces, bron, QStringLiteral("Brief van D'Hondt"));
  // The same source again: its name is taken in the subject's folder by now, so the copy gets "
  // (1)" before the extension.
  FData->AddDocumentQuery(subject, 1, proces, bron, QStringLiteral("Tweede"));

  EXPECT_TRUE(QFile::exists(SubjectFolder(subject) + QStringLiteral("brief van 't Hoekje.pdf")));
  EXPECT_TRUE(QFile::exists(SubjectFolder(subject) + QStringLiteral("brief van 't Hoekje (1).pdf")));
  EXPECT_TRUE(QFile::exists(bron));
  // The counter holds the next number to give out. The two documents took 0 and 1, so it stands at
  // 2.
  EXPECT_EQ(Int(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(proces)), 2);
  // Ordered by id, so the first call's row comes first.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("select * from document where subjectnr = %1 order by documentid").arg(subject));
  ASSERT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(FieldText(*q, QStringLiteral("DOCUMENTNUMMER")), QStringLiteral("DH-0"));
  EXPECT_EQ(FieldText(*q, QStringLiteral("BESCHRIJVING")), QStringLiteral("Brief van D'Hondt"));
  EXPECT_EQ(FieldText(*q, QStringLiteral("NAAM")), QStringLiteral("brief van 't Hoekje.pdf"));
  EXPECT_EQ(FieldText(*q, QStringLiteral("PAD")), QStringLiteral("brief van 't Hoekje.pdf"));
  EXPECT_EQ(FieldIntDef(*q, QStringLiteral("STAPNR"), 0), 1);
  EXPECT_EQ(FieldIntDef(*q, QStringLiteral("PROCESNR"), 0), proces);
  EXPECT_EQ(FieldIntDef(*q, QStringLiteral("ZAAKNR"), 0), zaak);
  EXPECT_EQ(FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0), 1);
  const QDateTime modified = QFileInfo(SubjectFolder(subject) + QStringLiteral("brief van 't Hoekje.pdf")).lastModified();
  // A TDateTime counts in days, so 1.0 / 1440 allows a difference of one minute.
  EXPECT_NEAR(FieldDateTime(*q, QStringLiteral("DATUM")), QDateTimeToDateTime(modified), 1.0 / 1440);
  q->Next();
  EXPECT_EQ(FieldText(*q, QStringLiteral("DOCUMENTNUMMER")), QStringLiteral("DH-1"));
  EXPECT_EQ(FieldText(*q, QStringLiteral("NAAM")), QStringLiteral("brief van 't Hoekje (1).pdf"));
  q.reset();
  EXPECT_EQ(FData->GetTotalDocumenten(subject), 2);
}

// What stands under the name, also what no look-up sees (a link to
// nowhere, as a file another workstation creates in the same moment), is
// left as it is: the copy takes the next name; a row that fails takes its
// copy with it.
TEST_F(DocumentenTest, RegisteringAFileNeverReplacesWhatStandsUnderItsName) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  const QString bron = WriteFile(QStringLiteral("bron/brief.pdf"), "%PDF-1");
  // Nothing has been registered for this subject yet, so the folder has to be made before the link
  // can be put in it.
  ASSERT_TRUE(QDir().mkpath(SubjectFolder(subject)));
  // The link's target is never made. QFile::exists follows links and answers false for this one,
  // so looking first is not enough; the name must be claimed in the act of creating the file.
  ASSERT_TRUE(QFile::link(SubjectFolder(subject) + QStringLiteral("elders.pdf"),
                          SubjectFolder(subject) + QStringLiteral("brief.pdf")));

  EXPECT_TRUE(FData->AddDocumentQuery(subject, 1, proces, bron, QStringLiteral("Brief")));

  // The link must still be there and point to the same place.
  EXPECT_EQ(QFileInfo(SubjectFolder(subject) + QStringLiteral("brief.pdf")).symLinkTarget(),
            SubjectFolder(subject) + QStringLiteral("elders.pdf"));
  // Had the copy been written through the link, the bytes would have ended up in this file.
  EXPECT_FALSE(QFileInfo::exists(SubjectFolder(subject) + QStringLiteral("elders.pdf")));
  EXPECT_EQ(Text(QStringLiteral("select naam from document where subjectnr = %1").arg(subject)),
            QStringLiteral("brief (1).pdf"));
  QFile copy(SubjectFolder(subject) + QStringLiteral("brief (1).pdf"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1"));

  // A description longer than its column: the row fails, and the copy made
  // for it goes.
  EXPECT_ANY_THROW(FData->AddDocumentQuery(subject, 1, proces, bron, QString(300, QLatin1Char('x'))));
  // This is the name the failed copy would have had: brief.pdf is held by the link and "brief
  // (1).pdf" by the first document.
  EXPECT_FALSE(QFileInfo::exists(SubjectFolder(subject) + QStringLiteral("brief (2).pdf")));
}

// A full dossier disk: said to be one, no row, no file, and the source
// kept even where sources are to go.
TEST_F(DocumentenTest, AFullDiskIsSaidAndRegistersNothing) {
  // With this setting a source is removed after it has been registered, so the last check shows
  // that a failed copy does not get that far.
  SetSetting(QStringLiteral("knip_externe_documenten"), QStringLiteral("ja"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  const QString bron = WriteFile(QStringLiteral("bron/brief.pdf"), QByteArray(64 * 1024, 'p'));
  ASSERT_TRUE(QDir().mkpath(SubjectFolder(subject)));
  // Mounted over the subject's folder, so that copies into it meet the full disk while the source
  // lies on another one.
  testsupport::TSmallDisk disk(SubjectFolder(subject));
  if (!disk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  disk.FillLeaving(0);

  // A full disk is reported with a message and false, not with an exception.
  EXPECT_FALSE(FData->AddDocumentQuery(subject, 1, proces, bron, QStringLiteral("Brief")));
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  // SubjectFolder() ends in "/", so the file name follows it directly; the folder named at the end
  // of the message comes from absolutePath(), which has no such slash.
  EXPECT_EQ(FNotes->Messages[0].Text,
            QStringLiteral("Kan bestand '%1' niet kopieren naar '%2brief.pdf': de schijf is vol. Maak ruimte vrij in de "
                           "map %3 en probeer het opnieuw.")
                .arg(bron, SubjectFolder(subject), QDir(SubjectFolder(subject)).absolutePath()));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where subjectnr = %1").arg(subject)), 0);
  // A copy broken off halfway would show up here.
  EXPECT_TRUE(QDir(SubjectFolder(subject)).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(QFile::exists(bron));
}

TEST_F(DocumentenTest, RegisteringWithoutProcessTypeOrSourceToKeep) {
  SetSetting(QStringLiteral("knip_externe_documenten"), QStringLiteral("ja"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int alleen = AddProces(subject, 3, 0);
  // A counter other than 0, to show that numbering goes on from what the process holds: the
  // document gets 4 and the counter becomes 5. No prefix is set, so the number stands alone.
  Exec(QStringLiteral("update proces set documentvlgnr = 4 where procesid = %1").arg(alleen));
  const QString bron = WriteFile(QStringLiteral("bron/scan.pdf"), "%PDF");

  // No process of product type 1: the subject's first process; without a
  // product type the row has none.
  FData->AddDocumentQuery(subject, 0, bron, QStringLiteral("scan"));
  // The counterpart of the full disk: here the copy succeeded and the setting makes the source go.
  EXPECT_FALSE(QFile::exists(bron));
  EXPECT_EQ(Int(QStringLiteral("select procesnr from document where subjectnr = %1").arg(subject)), alleen);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where subjectnr = %1 and produkttypenr is null")
                      .arg(subject)),
            1);
  EXPECT_EQ(Text(QStringLiteral("select documentnummer from document where subjectnr = %1").arg(subject)),
            QStringLiteral("4"));
  EXPECT_EQ(Int(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(alleen)), 5);

  // A file that cannot be copied is shown and not registered.
  FData->AddDocumentQuery(subject, 3, alleen, bron, QStringLiteral("weg"));
  EXPECT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  EXPECT_EQ(FData->GetTotalDocumenten(subject), 1);
}

TEST_F(DocumentenTest, AnnouncedDocumentsOfKnownCasesAreStored) {
  TCouplingRecorder couplings;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int zaak = AddZaak(subject, 1, 0, QStringLiteral("R-1"));
  // This key ties announcements to the case. K1 is known from here on, while K9 belongs to no
  // case.
  Exec(QStringLiteral("update zaak set externezaaksleutel = 'K1' where zaakid = %1").arg(zaak));
  // The document key is escaped because one of them has an apostrophe; the case key and the
  // message are put in as they are and must not contain one.
  const auto announce = [](const char* zaakSleutel, const char* docSleutel, const char* bericht) {
    Exec(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, toegevoegddd, bericht) "
                        "values ('%1', '%2', '2024-03-14 10:00', '%3')")
             .arg(QString::fromUtf8(zaakSleutel), SqlEscape(QString::fromUtf8(docSleutel)),
                  QString::fromUtf8(bericht)));
  };
  // A document object with its content ("inhoud" in base64).
  const char* document = "<edc><object><identificatie>D</identificatie><inhoud>aW5ob3Vk</inhoud></object></edc>";
  // Four situations: a document for a known case, one for an unknown case, a message that is
  // broken off, and a key with characters that are awkward in file names and in SQL.
  announce("K1", "D1", document);
  announce("K9", "D2", document);
  announce("K1", "D3", "<edc>niet af");
  announce("K1", "a/b'c", document);

  FData->ProcessTabelZsDmsZaakHasDoc(1);

  const QString folder = data.path() + QStringLiteral("/zavedocs/");
  // The process id is part of the temporary file's name, so two programs that import the same key
  // do not write the same file.
  const qint64 pid = QCoreApplication::applicationPid();
  // The slash in a/b'c becomes "#", otherwise it would point into a subfolder; the apostrophe may
  // stay. D2 and D3 must not reach the coupling.
  EXPECT_EQ(couplings.Calls, (QStringList{QStringLiteral("AddZsDmsDocument(%1~D1.%2.tmpf)").arg(folder).arg(pid),
                                          QStringLiteral("AddZsDmsDocument(%1~a#b'c.%2.tmpf)").arg(folder).arg(pid)}));
  // The unknown case's document waits, the unreadable one stays.
  EXPECT_EQ(Text(QStringLiteral("select list(externedocsleutel, ',') from (select externedocsleutel from zsdmszaakhasdoc "
                                "order by 1)")),
            QStringLiteral("D2,D3"));

  // A coupling that fails leaves the announcement.
  couplings.FailWith = QStringLiteral("dms onbereikbaar");
  announce("K1", "D4", document);
  FData->ProcessTabelZsDmsZaakHasDoc(1);
  // The row goes after the coupling has accepted the document, so a failure leaves it for a later
  // run.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zsdmszaakhasdoc where externedocsleutel = 'D4'")), 1);
  qunsetenv("XDG_DATA_HOME");
}

// ---------------------------------------------------------------------------
// Closing external cases

namespace {

// A case registry that fails for one case.
class TFailingRegistry : public IZakenmagazijn {
 public:
  // The call is noted before the exception, so Calls also shows the case that failed.
  bool SluitZaak(int ZaakID, TDateTime) override {
    Calls.append(ZaakID);
    if (ZaakID == FailFor) throw Exception(QStringLiteral("registry weigert"));
    return true;
  }
  QList<int> Calls;
  // Ids from the generator do not reach -1, so without a setting no case fails.
  int FailFor = -1;
};

}  // namespace

TEST_F(DocumentenTest, ClosingCasesInTheRegistrySetsTheFlagOnlyOnSuccess) {
  SetSetting(QStringLiteral("zakenmagazijn_koppeling"), QStringLiteral("ja"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int a = AddZaak(subject, 1, 0, QStringLiteral("A"));
  const int b = AddZaak(subject, 1, 0, QStringLiteral("B"));
  const int c = AddZaak(subject, 1, 0, QStringLiteral("C"));
  // B is closed already and must be passed over, which is why its id is missing from the expected
  // calls.
  Exec(QStringLiteral("update zaak set externezaakgesloten = 1 where zaakid = %1").arg(b));
  TCouplingRecorder couplings;
  TFailingRegistry registry;
  registry.FailFor = a;
  // The coupling keeps a plain pointer to this local object, so the registry must still exist when
  // the cases are closed.
  CouplingServices().Zakenmagazijn = &registry;

  FData->SluitExterneZaken(subject);

  // The refusal for A does not stop the run: C is still tried and gets its flag. A keeps 0, so it
  // can be tried again, and its error is shown with the method's name in front.
  EXPECT_EQ(registry.Calls, (QList<int>{a, c}));
  EXPECT_EQ(Int(QStringLiteral("select externezaakgesloten from zaak where zaakid = %1").arg(a)), 0);
  EXPECT_EQ(Int(QStringLiteral("select externezaakgesloten from zaak where zaakid = %1").arg(c)), 1);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("TmodData.SluitExterneZaken: registry weigert")});
}

TEST_F(DocumentenTest, ClosingCasesInTheDmsSendsStatusAndResult) {
  AddUser(7, QStringLiteral("Jan"));
  // The user number returns as the last value in the status call expected below.
  FData->SetGebruikernummer(7);
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int zaak = AddZaak(subject, 1, 0, QStringLiteral("A"));
  // The decision is what UpdateZaak is expected to send as the result.
  Exec(QStringLiteral("update zaak set besluit = 'verleend', besluitdd = '2024-03-01' where zaakid = %1").arg(zaak));
  TCouplingRecorder couplings;

  FData->BeeindigExterneZaak(subject);

  // The list is compared in order: documents are moved first, then the status is sent, then the
  // result. The flag follows once these have succeeded.
  EXPECT_EQ(couplings.Calls,
            (QStringList{QStringLiteral("MoveAllToDms(%1)").arg(subject),
                         QStringLiteral("ZsDms(1).ActualiseerZaakstatus(%1, AF, 7)").arg(zaak),
                         QStringLiteral("ZsDms(1).UpdateZaak(%1, verleend)").arg(zaak)}));
  EXPECT_EQ(Int(QStringLiteral("select externezaakgesloten from zaak where zaakid = %1").arg(zaak)), 1);
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

TEST_F(DocumentenTest, EndingTheWorkFollowsTheAreasCouplings) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  AddZaak(subject, 1, 0, QStringLiteral("A"));
  TCouplingRecorder couplings;
  // No coupling is switched on for the area yet, so the call must leave the outside world alone.
  FData->BeeindigExterneZaak(subject);
  EXPECT_TRUE(couplings.Calls.isEmpty());

  SetSetting(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
  // This coupling moves the documents and sends neither status nor result.
  FData->BeeindigExterneZaak(subject);
  EXPECT_EQ(couplings.Calls, QStringList{QStringLiteral("MoveAllToDms(%1)").arg(subject)});

  couplings.FailWith = QStringLiteral("store weg");
  // The failure is shown to the user and does not come out as an exception.
  FData->BeeindigExterneZaak(subject);
  EXPECT_EQ(FNotes->Texts(),
            QStringList{QStringLiteral("Fout bij afsluiten zaak. Originele foutmelding: store weg")});
  // Neither the successful move nor the failed one sets the flag.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where externezaakgesloten = 1")), 0);
}

TEST_F(DocumentenTest, LockingAllDocumentsStoresChecksumsAndMakesFilesReadOnly) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  // This path is the subject's folder below DocRoot(), with one subfolder.
  const QString file = WriteFile(QStringLiteral("docs/%1/sub/brief.txt").arg(subject), "abc");
  // Adds a document row straight to the table, so that its path need not match a file on disk. The
  // path counts from the subject's folder.
  const auto document = [&](const QString& pad) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
    Exec(QStringLiteral("insert into document (documentid, subjectnr, pad) values (%1, %2, '%3')").arg(id).arg(subject).arg(pad));
    return id;
  };
  // The stored path has a backslash, as written on Windows, and must still lead to sub/brief.txt.
  const int present = document(QStringLiteral("sub\\brief.txt"));
  const int missing = document(QStringLiteral("weg.txt"));

  FData->VergrendelAlleDocumenten();

  // The digest of "abc", the same as in the checksum test.
  EXPECT_EQ(Text(QStringLiteral("select md5checksum from document where documentid = %1").arg(present)),
            QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
  // A document without its file gets no checksum, not the digest of empty content.
  EXPECT_EQ(Text(QStringLiteral("select md5checksum from document where documentid = %1").arg(missing)), QString());
  const QFile::Permissions permissions = QFile::permissions(file);
  // (WriteUser says what this user may do, which for root is anything.)
  EXPECT_FALSE(permissions & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
  EXPECT_TRUE(permissions & QFile::ReadOwner);
}
