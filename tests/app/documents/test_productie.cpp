// Letter production on the embedded database with plain-text templates: the
// registered row and its number, the links, the rescue data file, series,
// the user picker and the external production program.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <memory>

#include "AppDbTest.h"
#include "DocxTestFiles.h"
#include "DbWorkMonitor.h"
#include "TestSupport.h"
#include "uCommitUitkomst.h"
#include "uLetterDocument.h"
#include "dmProcesControl.h"
#include "uOpener.h"
#include "uProductieBestand.h"
#include "uTekstProduktie.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace {

class TTestProduktie : public TTekstProduktie {
 public:
  int GebruikerVragen = 0;
  int Documentnummer = 0;
  int DocumentnummerVragen = 0;

 protected:
  int VraagGebruiker() override {
    ++GebruikerVragen;
    return 1;
  }
  int VraagDocumentnummer() override {
    ++DocumentnummerVragen;
    return Documentnummer;
  }
};

class ProductieTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    QDir().mkpath(Bron());
    QDir().mkpath(Doel());
    SetSetting(QStringLiteral("bronbestanden"), Bron());
    SetSetting(QStringLiteral("doelbestanden"), Doel());
    SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"));
    SetSetting(QStringLiteral("documentnummer"), QStringLiteral("DH-"));
    Template(QStringLiteral("brief.txt"), QStringLiteral("Naam: <bedrijf.naam>\n"));
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FBedrijf = AddBedrijf(FSubject, QStringLiteral("Cafe 't Hoekje"));
    FZaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    FProces = AddProces(FSubject, 1, 0, FZaak);
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 1)")
             .arg(FZaak)
             .arg(FSubject)
             .arg(FProces));
    Exec(QStringLiteral("update proces set documentvlgnr = 4 where procesid = %1").arg(FProces));
    Exec(QStringLiteral("insert into documentbeschrijving (naam, beschrijving) values ('brief', 'Brief van ''t Hoekje')"));
    FProd.SetSubjectID(FSubject);
    FProd.SetBedrijfID(FBedrijf);
    FProd.SetProcesID(FProces);
    FProd.SetGebruikerID(1);
    FProd.SetStartedMRUFilename(QStringLiteral("model"));
    FParent->SetGebruikernummer(1);
  }
  QString Bron() const { return FDir.filePath(QStringLiteral("bron")); }
  QString Doel() const { return FDir.filePath(QStringLiteral("doel")); }
  QString Letter(const QString& name) const {
    return FDir.filePath(QStringLiteral("doel/%1/%2").arg(FSubject).arg(name));
  }
  void Template(const QString& name, const QString& text) {
    QFile f(QDir(Bron()).filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
  }
  static QString Read(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
  }
  int Volgnummer() { return Int(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(FProces)); }

  QTemporaryDir FDir;
  TTestProduktie FProd;
  TOpenerRecorder FOpener;
  int FSubject = 0, FBedrijf = 0, FProces = 0, FZaak = 0;
};

TEST_F(ProductieTest, ALetterIsWrittenOpenedRegisteredAndNumbered) {
  FProd.GenerateDocument(QStringLiteral("brief"));
  ASSERT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  const QString letter = Letter(QStringLiteral("brief_20240315.txt"));
  EXPECT_EQ(Read(letter), QStringLiteral("Naam: Cafe 't Hoekje\n"));
  EXPECT_EQ(FOpener.Opened, QStringList{letter});
  EXPECT_EQ(Text(QStringLiteral("select documentnummer || '|' || beschrijving || '|' || pad || '|' || naam || '|' || "
                                "zaaknr || '|' || procesnr || '|' || stapnr || '|' || coalesce(produkttypenr, -1) "
                                "from document")),
            QStringLiteral("DH-4|Brief van 't Hoekje|brief_20240315.txt|brief|%1|%2|1|-1").arg(FZaak).arg(FProces));
  EXPECT_EQ(Volgnummer(), 5);
  // The rescue file went with the success.
  EXPECT_FALSE(QFileInfo::exists(ProductieBestandNaam(Doel(), FProces, QStringLiteral("brief"))));
  EXPECT_EQ(FProd.GebruikerVragen, 0);

  // The same day again, the name given with an extension: a free name.
  FProd.GenerateDocument(QStringLiteral("brief.doc"));
  EXPECT_TRUE(QFileInfo::exists(Letter(QStringLiteral("brief_20240315 (1).txt"))));
  EXPECT_EQ(Volgnummer(), 6);
}

// The letter is made and kept whether or not the desktop can show it; when
// it cannot, the user is told which file it could not open.
TEST_F(ProductieTest, ALetterTheDesktopCannotOpenIsSaidAndStillRegistered) {
  FOpener.Succeed = false;
  Template(QStringLiteral("lijst.txt"), QStringLiteral("<loop://regels><loop:regels/naam></loop://regels>\n"));
  TXmlDocument doc = TXmlDocument::create();
  doc.loadXML(QStringLiteral("<prints><regels><r><naam>N1</naam></r><r><naam>N2</naam></r></regels></prints>"));
  const auto melding = [this](const QString& naam) {
    return QStringLiteral("Het bestand '%1' kon niet geopend worden.").arg(Letter(naam));
  };
  FProd.GenerateDocument(QStringLiteral("brief"));
  FProd.SetXMLInfo(doc.selectSingleNode(QStringLiteral("//prints")));
  FProd.AddDocMultiple(QStringLiteral("lijst:regels"));
  FProd.GenerateDocument(QStringLiteral("lijst"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(FNotes->Texts(), (QStringList{melding(QStringLiteral("brief_20240315.txt")),
                                          melding(QStringLiteral("lijst_20240315.txt")),
                                          melding(QStringLiteral("lijst_20240315 (1).txt"))}));
  EXPECT_EQ(FOpener.Opened.size(), 3);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 3);
}

// A series of ten letters on a slow desktop: each letter is handed to the
// desktop and registered without waiting for its opener, so the ten openers
// all still run when the series is done (a slow desktop makes the series no
// slower); their failures are said when they end.
TEST_F(ProductieTest, ASeriesNeverWaitsForTheDesktopAndSaysItsFailuresWhenTheyCome) {
  using testsupport::TStubDesktopOpener;
  SetOpener(nullptr);
  TStubDesktopOpener xdg(TStubDesktopOpener::Held, QStringLiteral("exit 3"));
  Template(QStringLiteral("lijst.txt"), QStringLiteral("<loop://regels><loop:regels/naam></loop://regels>\n"));
  QString regels;
  for (int i = 1; i <= 10; ++i) regels += QStringLiteral("<r><naam>N%1</naam></r>").arg(i);
  TXmlDocument doc = TXmlDocument::create();
  doc.loadXML(QStringLiteral("<prints><regels>%1</regels></prints>").arg(regels));
  FProd.SetXMLInfo(doc.selectSingleNode(QStringLiteral("//prints")));
  FProd.AddDocMultiple(QStringLiteral("lijst:regels"));
  EXPECT_FALSE(testsupport::EventLoopRanWithin([this] { FProd.GenerateDocument(QStringLiteral("lijst")); }));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 10);
  xdg.WaitForCalls(10);
  for (const qint64 pid : xdg.Pids()) EXPECT_TRUE(TStubDesktopOpener::ProcessRuns(pid)) << pid;
  EXPECT_TRUE(xdg.Finished().isEmpty());
  EXPECT_EQ(FNotes->Texts(),
            QStringList(2, QStringLiteral("Druk op OK om verder te gaan met het produceren van de resterende teksten")));

  FNotes->Clear();
  xdg.Release();
  const QList<qint64> pids = xdg.Pids();
  testsupport::RunEventsUntil([&pids] {
    return std::none_of(pids.begin(), pids.end(), [](qint64 pid) { return TStubDesktopOpener::ProcessExists(pid); });
  });
  QCoreApplication::sendPostedEvents();
  QStringList expected;
  for (int i = 0; i < 10; ++i) {
    const QString naam = i == 0 ? QStringLiteral("lijst_20240315.txt") : QStringLiteral("lijst_20240315 (%1).txt").arg(i);
    expected << QStringLiteral("Het bestand '%1' kon niet geopend worden.").arg(Letter(naam));
  }
  QStringList shown = FNotes->Texts();
  shown.sort();
  expected.sort();
  EXPECT_EQ(shown, expected);
}

TEST_F(ProductieTest, ALetterOutsideAModelLeavesTheSequenceAndGetsAStatusDescription) {
  FProd.SetStartedMRUFilename(QString());
  FProd.SetGebruikerID(0);
  FProd.GenerateDocument(QStringLiteral("brief"));
  EXPECT_EQ(FProd.GebruikerVragen, 1);
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from document")), QStringLiteral("Status van 15 maart 2024"));
  EXPECT_EQ(Volgnummer(), 4);

  // A subject without process: the letter, no row.
  const int ander = AddSubject(QStringLiteral("Zonder proces"));
  FProd.SetSubjectID(ander);
  FProd.SetProcesID(-1);
  FProd.GenerateDocument(QStringLiteral("brief"));
  EXPECT_TRUE(QFileInfo::exists(FDir.filePath(QStringLiteral("doel/%1/brief_20240315.txt").arg(ander))));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 1);
}

TEST_F(ProductieTest, FailuresAreShownAndKeepTheRescueFileWithoutARow) {
  const QString rescue = ProductieBestandNaam(Doel(), FProces, QStringLiteral("ontbreekt"));
  FProd.GenerateDocument(QStringLiteral("ontbreekt"));
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_EQ(FNotes->Texts()[0], QStringLiteral("genereren document niet gelukt, de foutmelding is : \rKan brondocument '") +
                                    Bron() + QStringLiteral("/ontbreekt.txt' niet vinden!"));
  EXPECT_TRUE(QFileInfo::exists(rescue));

  // A final save that fails: no row, the rescue file stays.
  FNotes->Clear();
  QFile blocker(FDir.filePath(QStringLiteral("doel/%1").arg(FSubject)));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  FProd.GenerateDocument(QStringLiteral("brief"));
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_TRUE(FNotes->Texts()[0].startsWith(QStringLiteral("genereren document niet gelukt"))) << FNotes->Texts()[0].toStdString();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
  EXPECT_EQ(Volgnummer(), 4);
  EXPECT_TRUE(QFileInfo::exists(ProductieBestandNaam(Doel(), FProces, QStringLiteral("brief"))));
}

// A letter whose commit had no answer keeps its file, with a note: when
// the commit stood, the next letter keeps the file with its row; when it
// did not (the transaction rolled back), the next letter removes it. Either
// way one file per row, and no note left.
bool gNaDeCommit = false;

TEST_F(ProductieTest, ALetterWhoseCommitHadNoAnswerIsDecidedByTheNextOne) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  ZavDatabase->CommitRetaining();
  const QDir brieven(FDir.filePath(QStringLiteral("doel/%1").arg(FSubject)));
  for (const bool vastgelegd : {true, false}) {
    SCOPED_TRACE(vastgelegd ? "committed" : "rolled back");
    const int rijen = CommittedInt(QStringLiteral("select count(*) from document"));
    const QStringList voor = brieven.entryList(QDir::Files);
    gNaDeCommit = false;
    if (vastgelegd)
      TestPointHook = [](const char* Point) {
        if (qstrcmp(Point, "CommitAsOneUnit.Commit") == 0) gNaDeCommit = true;
        if (qstrcmp(Point, "CommitRetaining.NaCommit") == 0 && gNaDeCommit) throw Exception(QStringLiteral("weg"));
      };
    else
      TestPointHook = [](const char* Point) {
        if (qstrcmp(Point, "CommitAsOneUnit.Commit") == 0)
          throw ECommitUitkomstOnbekend(QStringLiteral("het antwoord is verloren"));
      };
    FProd.GenerateDocument(QStringLiteral("brief"));
    TestPointHook = nullptr;
    QStringList eerste = brieven.entryList(QDir::Files);
    for (const QString& b : voor) eerste.removeAll(b);
    ASSERT_EQ(eerste.size(), 1);
    EXPECT_EQ(OpslagNotities().size(), 1);
    if (!vastgelegd) ZavDatabase->RollbackRetaining();
    FNotes->Clear();

    FProd.GenerateDocument(QStringLiteral("brief"));
    EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(brieven.exists(eerste.first()), vastgelegd);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), rijen + (vastgelegd ? 2 : 1));
    EXPECT_EQ(brieven.entryList(QDir::Files).size(), CommittedInt(QStringLiteral("select count(*) from document")));
    EXPECT_EQ(OpslagNotities(), QStringList());
  }
  qunsetenv("XDG_DATA_HOME");
}

// A letter's production on another workstation (a user folder of its own)
// killed once its note is written and before that note's row is committed,
// just before or just after its name is claimed, once the letter is
// made and before it is written, or once it is written and before its
// registration, leaves at most its claimed file (no copy of the letter
// beside it) and its note beside the documents; the next letter of this
// workstation decides them (the killed program's transaction ended with
// it): one file per row, and no note.
TEST_F(ProductieTest, ALetterKilledAroundItsClaimLeavesNoFileAfterTheNext) {
  QTemporaryDir data;
  QTemporaryDir elders;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  testsupport::WriteDocx(QDir(Bron()).filePath(QStringLiteral("brief.docx")), testsupport::Para(QStringLiteral("Brief")));
  ZavDatabase->CommitRetaining();
  const QDir brieven(Letter(QString()));
  const QString rijen = QStringLiteral("select count(*) from document where subjectnr = %1").arg(FSubject);
  for (const char* punt : {"OpslagNotitie.VoorClaim", "ClaimMetNotitie.VoorNaam", "TPapaTekstProd.NaClaim",
                           "TPapaTekstProd.VoorSchrijven", "TPapaTekstProd.Geschreven"}) {
    SCOPED_TRACE(punt);
    QProcess werkplek;
    werkplek.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment omgeving = QProcessEnvironment::systemEnvironment();
    omgeving.insert(QStringLiteral("XDG_DATA_HOME"), elders.path());
    werkplek.setProcessEnvironment(omgeving);
    werkplek.start(QStringLiteral(CALVANE_WRITE_PEER),
                   {testsupport::FirebirdDataFolder(), FDb->DatabaseString(), QString::fromLatin1(punt),
                    QStringLiteral("brief"), QString::number(FSubject), QString::number(FProces), QStringLiteral("1")});
    ASSERT_TRUE(werkplek.waitForFinished(120000));
    EXPECT_EQ(werkplek.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(OpslagNotities().size(), 1);
    const int voor = CommittedInt(rijen);
    // Only a claim that was made left its file: empty, or the whole letter.
    EXPECT_EQ(brieven.entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
              voor + (QByteArray(punt).startsWith("OpslagNotitie.") || qstrcmp(punt, "ClaimMetNotitie.VoorNaam") == 0
                          ? 0
                          : 1));
    FNotes->Clear();

    FProd.GenerateDocument(QStringLiteral("brief"));
    EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CommittedInt(rijen), voor + 1);
    EXPECT_EQ(brieven.entryList(QDir::Files | QDir::Hidden | QDir::System).size(), CommittedInt(rijen));
    EXPECT_EQ(OpslagNotities(), QStringList());
  }
  qunsetenv("XDG_DATA_HOME");
}

// Another workstation holds the process's document counter (its own
// registration not yet committed): the letter waits for it a bounded time
// with the database's lock timeout, never by trying again and again, then
// gives up, says so and removes its file; no row, no number used, and the
// rescue file stays. Once the counter is free the next letter takes the
// number and the name.
TEST_F(ProductieTest, AHeldCounterIsWaitedForABoundedTimeThenTheLetterGoes) {
  ZavDatabase->CommitRetaining();
  std::unique_ptr<TFbBaseDatabase> ander = FDb->Connect(QStringLiteral("werkplekB"));
  ander->ExecuteSQLStatement(QStringLiteral("update proces set documentvlgnr = 9 where procesid = %1").arg(FProces));
  {
    // Tried a few times, each after a wait in the database: the pages the
    // letter fetches stay those of one letter (its name looked up once in
    // the rows of its dossier), where trying again and again for the time
    // it waits would fetch thousands more.
    testsupport::TDbWorkMonitor monitor(*FDb);
    const qint64 before = monitor.Work().Fetches;
    FProd.GenerateDocument(QStringLiteral("brief"));
    EXPECT_LT(monitor.Work().Fetches - before, 4500);
  }
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral(
                                 "genereren document niet gelukt, de foutmelding is : \rHet document "
                                 "'brief_20240315.txt' is niet toegevoegd: het documentnummer van dit dossier wordt op "
                                 "een andere werkplek bijgewerkt. Probeer het zo nog eens.")});
  EXPECT_EQ(QDir(Letter(QString())).entryList(QDir::Files | QDir::System), QStringList());
  EXPECT_TRUE(FOpener.Opened.isEmpty());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
  EXPECT_EQ(Volgnummer(), 4);
  EXPECT_TRUE(QFileInfo::exists(ProductieBestandNaam(Doel(), FProces, QStringLiteral("brief"))));

  ander->RollbackRetaining();
  ander->DisConnect();
  FNotes->Clear();
  FProd.GenerateDocument(QStringLiteral("brief"));
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where documentnummer = 'DH-4' and pad = "
                                        "'brief_20240315.txt'")),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(FProces)), 5);
}

// Two workstations (two copies of the program; through the test server and
// in-process on one file) make 100 letters each on one process at the same
// moment: each waits its turn at the document counter, and the 200 letters
// stand in 200 rows and files with 200 distinct numbers.
class BrievenTweeWerkplekkenTest : public EmbeddedEnServer<ProductieTest> {};

TEST_P(BrievenTweeWerkplekkenTest, EveryLetterGetsANumberOfItsOwn) {
  constexpr int kPerWerkplek = 100;
  Template(QStringLiteral("brief.txt"), QStringLiteral("Brief\n"));
  ZavDatabase->CommitRetaining();
  std::array<QProcess, 2> werkplekken;
  for (QProcess& werkplek : werkplekken) {
    werkplek.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    werkplek.start(QStringLiteral(CALVANE_WRITE_PEER),
                   {testsupport::FirebirdDataFolder(), FDb->DatabaseString(), QStringLiteral("-"), QStringLiteral("brief"),
                    QString::number(FSubject), QString::number(FProces), QString::number(kPerWerkplek)});
  }
  for (QProcess& werkplek : werkplekken) {
    ASSERT_TRUE(werkplek.waitForFinished(600000));
    EXPECT_EQ(werkplek.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(werkplek.exitCode(), 0);
    EXPECT_EQ(werkplek.readAllStandardOutput().trimmed(), "done");
  }
  const auto telling = [this](const char* Wat) {
    return CommittedInt(QStringLiteral("select count(%1) from document where subjectnr = %2")
                            .arg(QString::fromLatin1(Wat))
                            .arg(FSubject));
  };
  EXPECT_EQ(telling("*"), 2 * kPerWerkplek);
  EXPECT_EQ(telling("distinct documentnummer"), 2 * kPerWerkplek);
  EXPECT_EQ(telling("distinct pad"), 2 * kPerWerkplek);
  EXPECT_EQ(CommittedInt(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(FProces)),
            4 + 2 * kPerWerkplek);
  EXPECT_EQ(QDir(Letter(QString())).entryList(QDir::Files | QDir::System).size(), 2 * kPerWerkplek);
}

INSTANTIATE_TEST_SUITE_P(Brieven, BrievenTweeWerkplekkenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "Server" : "Embedded");
                         });

TEST_F(ProductieTest, LinksOnlyOnATemplateMatchAndAMissingCaseFails) {
  Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr) values (17, %1)").arg(FZaak));
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, zaaknr, produkttypenr) values (5, %1, %2, 1)")
           .arg(FSubject)
           .arg(FZaak));
  auto link = [&](const QString& xml) {
    static TXmlDocument doc;
    doc = TXmlDocument::create();
    doc.loadXML(xml);
    FProd.SetLinkDoc(doc.documentElement().firstChild());
  };
  link(QStringLiteral("<r><d><tdocument><islinked>aanhangsel</islinked><documentname>ANDERE</documentname>"
                      "<aanhangselnr>17</aanhangselnr></tdocument></d><d><tdocumenten><islinked>vergunning"
                      "</islinked><documentname>BRIEF</documentname></tdocumenten></d></r>"));
  FProd.GenerateDocument(QStringLiteral("brief"));
  EXPECT_TRUE(FNotes->Texts().isEmpty());
  EXPECT_EQ(Text(QStringLiteral("select coalesce(pad, '-') from aanhangsel where aanhangselid = 17")), QStringLiteral("-"));
  EXPECT_EQ(Text(QStringLiteral("select pad from vergunning where vergunningid = 5")), QStringLiteral("brief_20240315.txt"));

  link(QStringLiteral("<r><d><tdocument><islinked>aanhangsel</islinked><documentname>brief</documentname>"
                      "<aanhangselnr>17</aanhangselnr></tdocument></d></r>"));
  FProd.GenerateDocument(QStringLiteral("brief"));
  EXPECT_EQ(Text(QStringLiteral("select pad from aanhangsel where aanhangselid = 17")), QStringLiteral("brief_20240315 (1).txt"));

  // No case on the process: the link's exception in the dialog, and the
  // letter's own row and number undone with it.
  Exec(QStringLiteral("update proces set zaaknr = null where procesid = %1").arg(FProces));
  link(QStringLiteral("<r><d><tdocument><islinked>ontheffing</islinked><documentname>brief</documentname></tdocument></d></r>"));
  const int rows = Count(QStringLiteral("select count(*) from document"));
  const int volgnummer = Volgnummer();
  FProd.GenerateDocument(QStringLiteral("brief"));
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_TRUE(FNotes->Texts()[0].endsWith(QStringLiteral("VerwijzingNaarOntheffing: een zaaknummer is verplicht!")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), rows);
  EXPECT_EQ(Volgnummer(), volgnummer);
}

TEST_F(ProductieTest, ASeriesMakesALetterPerRecordAndRestoresTheGroup) {
  Template(QStringLiteral("lijst.txt"), QStringLiteral("<loop://regels><loop:regels/naam></loop://regels>\n"));
  TXmlDocument doc = TXmlDocument::create();
  QString records;
  for (int i = 1; i <= 12; ++i) records += QStringLiteral("<r><naam>N%1</naam></r>").arg(i);
  doc.loadXML(QStringLiteral("<prints><regels>%1</regels></prints>").arg(records));
  FProd.SetXMLInfo(doc.selectSingleNode(QStringLiteral("//prints")));
  FProd.AddDocMultiple(QStringLiteral("lijst:regels"));
  FProd.GenerateDocument(QStringLiteral("lijst"));
  EXPECT_EQ(FNotes->Texts(), QStringList(2, QStringLiteral("Druk op OK om verder te gaan met het produceren van de "
                                                           "resterende teksten")));
  EXPECT_EQ(Read(Letter(QStringLiteral("lijst_20240315.txt"))), QStringLiteral("N1\n"));
  EXPECT_EQ(Read(Letter(QStringLiteral("lijst_20240315 (11).txt"))), QStringLiteral("N12\n"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 12);
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//regels")).xml(),
            QStringLiteral("<regels>%1</regels>").arg(records));
}

TEST_F(ProductieTest, TheExternalProgramGetsTheDataFileAndEachOptionApart) {
  SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QString());
  SetSetting(QStringLiteral("vraag_documentnummer_per_brief"), QStringLiteral("nee"));
  FProd.SetDocPrint(true);
  FProd.GenerateDocument(QStringLiteral("brief"));
  ASSERT_EQ(FOpener.Programs.size(), 1);
  const QString dataFile = ProductieBestandNaam(Doel(), FProces, QStringLiteral("brief"));
  EXPECT_TRUE(FOpener.Programs[0].Program.endsWith(QStringLiteral("/") + kExternTekstProductieProgramma));
  EXPECT_EQ(FOpener.Programs[0].Arguments,
            (QStringList{dataFile, QStringLiteral("/PATCH=NOVELL"), QStringLiteral("/SAVE"), QStringLiteral("/PRINT")}));
  EXPECT_TRUE(FOpener.Programs[0].Wait);
  EXPECT_EQ(Volgnummer(), 5);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);

  // A program that does not start raises, naming it, the data file and
  // the setting that makes the letters in-process; nothing moves.
  FOpener.Succeed = false;
  try {
    FProd.GenerateDocument(QStringLiteral("brief"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(kExternTekstProductieProgramma)) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(dataFile)) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral(
        "Met de instelling \"gebruik_nieuwe_produktiemethode\" op \"nee\" maakt het programma de brieven zelf.")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(Volgnummer(), 5);
  EXPECT_TRUE(QFileInfo::exists(dataFile));

  // Asked for a number: a cancelled question gives 0.
  FOpener.Succeed = true;
  SetSetting(QStringLiteral("vraag_documentnummer_per_brief"), QStringLiteral("ja"));
  FProd.GenerateDocument(QStringLiteral("brief"));
  EXPECT_EQ(FProd.DocumentnummerVragen, 1);
  EXPECT_EQ(Volgnummer(), 0);
}

TEST_F(ProductieTest, BlocksHoldOnAProcessSignalOrAnAreaSettingThatIsJa) {
  SetSetting(QStringLiteral("brief_ja"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("brief_nee"), QStringLiteral("nee"));
  Exec(QStringLiteral("insert into signal (signalid, procesnr, code) values (1, %1, 'akkoord')").arg(FProces));
  Template(QStringLiteral("blokken.txt"),
           QStringLiteral("<if:instelling.brief_ja>A</if:instelling.brief_ja><if:instelling.brief_nee>B"
                          "</if:instelling.brief_nee><if:Akkoord>C</if:akkoord><if:afgewezen>D</if:afgewezen>\n"));
  FProd.GenerateDocument(QStringLiteral("blokken"));
  EXPECT_EQ(Read(Letter(QStringLiteral("blokken_20240315.txt"))), QStringLiteral("AC\n"));
}

TEST_F(ProductieTest, SourceAndTargetFiles) {
  FProd.SetBronDirectory(Bron());
  FProd.SetDoelDirectory(Doel());
  for (const char* name : {"beide.doc", "beide.rtf", "alleen.docx"}) Template(QString::fromLatin1(name), QStringLiteral("x"));
  struct TCase {
    const char* Document;
    const char* Bron;
    const char* Doel;
  };
  // A name with an extension is cut to its base; .rtf before .doc before
  // .docx; a target name taken by any document extension (.pdf too) is
  // numbered; the name a determination before claimed and no letter took
  // is free again.
  QFile(QDir(Doel()).filePath(QStringLiteral("alleen_20240315.pdf"))).open(QIODevice::WriteOnly);
  const TCase cases[] = {
      {"beide.doc", "beide.rtf", "beide_20240315.rtf"},
      {"beide", "beide.rtf", "beide_20240315.rtf"},
      {"alleen.rtf", "alleen.docx", "alleen_20240315 (1).docx"},
  };
  for (const TCase& c : cases) {
    FProd.DetermineFiles(QString::fromLatin1(c.Document));
    EXPECT_EQ(FProd.BronDocument(), QDir(Bron()).filePath(QString::fromLatin1(c.Bron))) << c.Document;
    EXPECT_EQ(FProd.DoelDocument(), QDir(Doel()).filePath(QString::fromLatin1(c.Doel))) << c.Document;
  }
}

// The target's name is claimed when it is chosen: a letter of the same
// name made meanwhile (here or on another workstation) takes the next name
// instead of this one, the letter is written into the name claimed, and a
// letter that never came leaves no file.
TEST_F(ProductieTest, ALettersNameIsClaimedWhenChosenAndWrittenIntoOrReleased) {
  Template(QStringLiteral("vast.txt"), QStringLiteral("Vaste tekst\n"));
  FProd.SetBronDirectory(Bron());
  FProd.SetDoelDirectory(Letter(QString()));
  FProd.DetermineFiles(QStringLiteral("vast"));
  const QString claimed = FProd.DoelDocument();
  EXPECT_EQ(claimed, Letter(QStringLiteral("vast_20240315.txt")));
  EXPECT_TRUE(QFileInfo(claimed).isFile()) << "the name is not claimed";

  TTestProduktie other;
  other.SetBronDirectory(Bron());
  other.SetDoelDirectory(Letter(QString()));
  other.DetermineFiles(QStringLiteral("vast"));
  EXPECT_EQ(other.DoelDocument(), Letter(QStringLiteral("vast_20240315 (1).txt")));

  EXPECT_TRUE(FProd.ProduceDocument());
  EXPECT_EQ(Read(claimed), QStringLiteral("Vaste tekst\n"));
  // Chosen again without a letter: the first claim goes with the choice.
  other.DetermineFiles(QStringLiteral("vast"));
  EXPECT_EQ(other.DoelDocument(), Letter(QStringLiteral("vast_20240315 (1).txt")));
  Template(QStringLiteral("weg.txt"), QStringLiteral("x"));
  other.DetermineFiles(QStringLiteral("weg"));
  const QString weg = other.DoelDocument();
  EXPECT_FALSE(QFileInfo::exists(Letter(QStringLiteral("vast_20240315 (1).txt"))));
  EXPECT_TRUE(QFileInfo(weg).isFile());
  // A template gone before the letter is made: no letter, no file.
  ASSERT_TRUE(QFile::remove(QDir(Bron()).filePath(QStringLiteral("weg.txt"))));
  EXPECT_ANY_THROW(other.ProduceDocument());
  EXPECT_FALSE(QFileInfo::exists(weg));
  EXPECT_EQ(QDir(Letter(QString())).entryList(QDir::Files | QDir::System), QStringList{"vast_20240315.txt"});
}

TEST_F(ProductieTest, ALetterOnAWordTemplate) {
  using testsupport::Para;
  testsupport::WriteDocx(QDir(Bron()).filePath(QStringLiteral("papier.dotx")),
                         Para(QStringLiteral("Briefpapier")) + Para(QStringLiteral("doemaarhier")) + Para(QStringLiteral("Voet")));
  testsupport::WriteDocx(QDir(Bron()).filePath(QStringLiteral("leeg.dotx")), Para(QStringLiteral("Alleen papier")));
  struct TCase {
    const char* Usedot;
    const char* Letter;
    const char* Dialog;
  };
  const TCase cases[] = {
      {"papier.dotx", "Briefpapier\rAan Cafe 't Hoekje\r\rVoet\r", ""},
      // A template without the word: the template alone.
      {"leeg.dotx", "Alleen papier\r", ""},
      {"ontbreekt.dotx", "<usedot>ontbreekt.dotx</usedot>Aan Cafe 't Hoekje\r",
       "dotfile (ontbreekt.dotx) not found, ignoring"},
  };
  int n = 0;
  for (const TCase& c : cases) {
    FNotes->Clear();
    const QString name = QStringLiteral("sjabloon%1").arg(++n);
    testsupport::WriteDocx(QDir(Bron()).filePath(name + QStringLiteral(".docx")),
                           Para(QStringLiteral("<usedot>%1</usedot>Aan <bedrijf.naam>").arg(QString::fromLatin1(c.Usedot))));
    FProd.GenerateDocument(name);
    const QStringList dialogs = FNotes->Texts();
    EXPECT_EQ(dialogs.join(QLatin1Char('|')), QString::fromLatin1(c.Dialog)) << c.Usedot;
    // The missing template's markup stays and is read as two tags.
    QString expected = QString::fromUtf8(c.Letter);
    expected.replace(QStringLiteral("<usedot>ontbreekt.dotx</usedot>"),
                     QStringLiteral("onjuiste waarde gevonden in tag!ontbreekt.dotxonjuiste waarde gevonden in tag!"));
    EXPECT_EQ(TLetterDocument::Open(Letter(name + QStringLiteral("_20240315.docx")))->Text(), expected) << c.Usedot;
  }
}

TEST_F(ProductieTest, APrintedLetterGoesToLpAndAFailingLpFailsTheLetter) {
  FProd.SetDocPrint(true);
  {
    testsupport::TStubLp lp;
    FProd.GenerateDocument(QStringLiteral("brief"));
    ASSERT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(lp.Printed().size(), 1);
    EXPECT_EQ(Read(lp.Printed()[0]), QStringLiteral("Naam: Cafe 't Hoekje\n"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 1);
  }
  testsupport::TStubLp failing(true);
  FProd.GenerateDocument(QStringLiteral("brief"));
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_TRUE(FNotes->Texts()[0].endsWith(QStringLiteral("lp: Error - No default destination."))) << FNotes->Texts()[0].toStdString();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 1);
  EXPECT_TRUE(QFileInfo::exists(ProductieBestandNaam(Doel(), FProces, QStringLiteral("brief"))));
}

TEST_F(ProductieTest, DocUpdatesWaitBesideTheProgram) {
  QTemporaryDir program;
  EXPECT_FALSE(TTekstProduktie::HasDocUpdate(program.path()));
  QDir(program.path()).mkpath(QStringLiteral("docupdate"));
  EXPECT_FALSE(TTekstProduktie::HasDocUpdate(program.path()));
  QDir(program.path()).mkpath(QStringLiteral("docreplace4"));
  EXPECT_FALSE(TTekstProduktie::HasDocUpdate(program.path()));
  QFile(program.filePath(QStringLiteral("docreplace4/x.doc"))).open(QIODevice::WriteOnly);
  EXPECT_TRUE(TTekstProduktie::HasDocUpdate(program.path()));
}

// The production data file, byte for byte.
TEST_F(ProductieTest, TheDataFileMatchesItsGoldenFiles) {
  modProcesControl = nullptr;
  FProd.SetDoelDirectory(Doel());
  FProd.SetSubjectID(11);
  FProd.SetBedrijfID(22);
  FProd.SetSubPersoonID(-1);
  struct TCase {
    const char* Golden;
    std::function<void()> Prepare;
    const char* Document;
  };
  const TCase cases[] = {
      {"zonder_printinfo.prn", [&] { FProd.SetProcesID(-1); }, "onbekend"},
      {"met_extra_documenten.prn",
       [&] {
         FProd.SetProcesID(12);
         FProd.AddDocMultiple(QStringLiteral("a:x"));
         FProd.AddDocMultiple(QStringLiteral("b:y"));
         Exec(QStringLiteral("insert into documentbeschrijving (naam, beschrijving) values ('brief_vergunning', 'Café')"));
       },
       "brief_vergunning"},
  };
  for (const TCase& c : cases) {
    c.Prepare();
    const QString file = FProd.SaveLostFile(QString::fromUtf8(c.Document), 7);
    QFile written(file), golden(testsupport::FixturePath(QStringLiteral("app/documents/golden/") + QString::fromUtf8(c.Golden)));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && golden.open(QIODevice::ReadOnly)) << c.Golden;
    EXPECT_EQ(written.readAll(), golden.readAll()) << c.Golden;
    EXPECT_EQ(QFileInfo(file).fileName(),
              QString::number(FProd.ProcesID()) + QLatin1Char(' ') + QString::fromUtf8(c.Document) + QStringLiteral(".prn"));
  }
}

}  // namespace
