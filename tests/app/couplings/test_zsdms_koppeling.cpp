// The ZS-DMS behind the data layer's seam: the registered client, closing a
// subject's cases, and the documents the ZS-DMS reported for its cases
// becoming local copies in their dossiers.
#include <gtest/gtest.h>

#include <libxml/xmlmemory.h>
#include <string.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <array>
#include <thread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "DbFixture.h"
#include "DbWorkMonitor.h"
#include "HostileAnswers.h"
#include "OnbeslisteWerkplek.h"
#include "RaisedMessage.h"
#include "VolleSchijf.h"
#include "ZsDmsTest.h"
#include "dmData.h"
#include "qvlibFiles.h"
#include "uCouplingRegistration.h"
#include "uCommitUitkomst.h"
#include "uCouplingServices.h"
#include "uOpslagNotitie.h"
#include "VerbindingVerloren.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uOpener.h"
#include "uTekstProduktie.h"
#include "uTestPoint.h"
#include "uXmlDom.h"

using namespace couplingtest;

namespace {

// Under the sanitizers every byte costs several times as much: the large
// message is a tenth of its size there, its pages still many times what a
// fill of an empty table fetches.
#if defined(__SANITIZE_ADDRESS__)
constexpr qsizetype kGrootBericht = 178 * 1000 * 1000 / 10;
#else
constexpr qsizetype kGrootBericht = 178 * 1000 * 1000;
#endif

// The couplings registered for one test.
struct TRegistered {
  TRegistered() { RegisterCouplings(); }
  ~TRegistered() { UnregisterCouplings(); }
};

class ZsDmsKoppelingTest : public ZsDmsTest {
 protected:
  // A document the ZS-DMS reported for a case, as the receiver stores it.
  // ObjectZaak: the case the document object itself names (the message's
  // own when empty).
  void AddMelding(const QString& Zaak, const QString& Document, const QString& Bestandsnaam, const QByteArray& Inhoud,
                  const QString& ObjectZaak = QString()) {
    TZsDmsStubDocument d;
    d.Identificatie = Document;
    d.ZaakIdentificatie = ObjectZaak.isEmpty() ? Zaak : ObjectZaak;
    d.Beschrijving = QStringLiteral("Gemeld ") + Document;
    d.Bestandsnaam = Bestandsnaam;
    d.Inhoud = Inhoud;
    AddBericht(Zaak, Document,
               FStub->La01(QStringLiteral("edcLk01"), QStringLiteral("EDC"), QString(), FStub->DocumentObject(d)));
  }
  static void AddBericht(const QString& Zaak, const QString& Document, const QByteArray& Bericht) {
    ZavDatabase->UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                           "toegevoegddd, bericht) values (%1, %2, '2024-03-04 08:15:00', :BERICHT)")
                                .arg(apptest::Lit(Zaak), apptest::Lit(Document)),
                            QStringLiteral("BERICHT"), QString::fromUtf8(Bericht));
  }

  // A subject with the case "ZK-1" and the message of its document
  // "brief.pdf", committed; the documents' counter of the case's process.
  struct TBrief {
    int Subject;
    QString Teller;
  };
  TBrief BriefKlaar() {
    const int subject = AddSubject(QStringLiteral("Een"), kGebied);
    const int zaak = AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
    AddMelding(QStringLiteral("ZK-1"), QStringLiteral("DOC-1"), QStringLiteral("brief.pdf"), "inhoud");
    ZavDatabase->CommitRetaining();
    return {subject, QStringLiteral("select coalesce(documentvlgnr, 0) from proces where procesid = (select procesnr "
                                    "from zaak where zaakid = %1)")
                         .arg(zaak)};
  }
  // Every file below the documents folder (hidden ones too), relative to
  // it, but for the notes of unfinished stores (OpslagNotities).
  QStringList Bestanden() const {
    QStringList files;
    for (QDirIterator it(FDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
      const QString file = it.next();
      if (!InOpslagNotities(file)) files << QDir(FDir.path()).relativeFilePath(file);
    }
    files.sort();
    return files;
  }
  // What stands committed after a run that did not finish: all as before.
  void ExpectNietsVeranderd(const TBrief& Brief) {
    EXPECT_EQ(CommittedInt(Brief.Teller), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 1);
    EXPECT_EQ(Bestanden(), QStringList());
  }
  // The next run stores the document once, with the first number.
  void ExpectEenmaalVerwerkt(const TBrief& Brief) {
    FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
    EXPECT_EQ(CommittedInt(Brief.Teller), 1);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
    EXPECT_EQ(Text(QStringLiteral("select list(documentnummer) from document")),
              FParent->GetDocumentvolgnummer(1, 0, kGebied));
    EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/brief.pdf").arg(Brief.Subject)));
  }
  // A store whose commit lost its answer on another workstation, ended
  // there by Einde ("commit" or "rollback") after a fill here.
  void OnbeslisteOpslag(const QByteArray& Einde) {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const TBrief brief = BriefKlaar();
    TOnbeslisteWerkplek ander(FDb->FilePath(), QStringLiteral("CommitAsOneUnit.Commit"),
                              {QStringLiteral("zsdms"), QString::number(kGebied)});
    ASSERT_TRUE(ander.Onbeslist());
    const QStringList kopie{QStringLiteral("%1/brief.pdf").arg(brief.Subject)};
    ASSERT_EQ(Bestanden().filter(QStringLiteral("brief")), kopie);

    FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
    EXPECT_EQ(Bestanden().filter(QStringLiteral("brief")), kopie);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 0);
    // The record of the undecided store, and its note.
    EXPECT_EQ(QDir(data.path() + QStringLiteral("/zavedocs")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(OpslagNotities().size(), 1);

    ASSERT_TRUE(ander.Beeindig(Einde));
    ExpectEenmaalVerwerkt(brief);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 1);
    EXPECT_EQ(QDir(data.path() + QStringLiteral("/zavedocs")).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(OpslagNotities(), QStringList());
    qunsetenv("XDG_DATA_HOME");
  }
};

TEST_F(ZsDmsKoppelingTest, TheRegisteredClientServesTheSeamUntilItIsTakenAway) {
  const int zaak = AddZaak(AddSubject(QStringLiteral("Leeg"), kGebied));
  FStub->AddDocument(TZsDmsStubDocument{QStringLiteral("DOC-7"), QStringLiteral("ZK-0100"), {}, {}, {},
                                        QStringLiteral("https://dms.invalid/7"), {}, QStringLiteral("a.pdf"), {}, {},
                                        "inhoud"});
  {
    TRegistered registered;
    std::unique_ptr<IZsDmsZaakClient> client = NewZsDmsClient(kGebied);
    QString nummer;
    client->CreeerZaak(zaak, nummer);
    EXPECT_EQ(nummer, QStringLiteral("ZK-0001"));
    client->ZaakOpschorten(zaak, 1, QStringLiteral("wacht op stukken"), 0);
    client->UpdateZaak(zaak, QStringLiteral("<ZKN:toelichting>t</ZKN:toelichting>"));
    const QString file = FDir.filePath(QStringLiteral("a.pdf"));
    EXPECT_TRUE(client->GetDocument(QStringLiteral("DOC-7"), file));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(client->GetDocumentLink(QStringLiteral("DOC-7")), QStringLiteral("https://dms.invalid/7"));
    EXPECT_EQ(FStub->Operations(),
              (QStringList{QStringLiteral("genereerZaakIdentificatie_Di02"), QStringLiteral("creeerZaak_Lk01"),
                           QStringLiteral("updateZaak_Lk01"), QStringLiteral("actualiseerZaakstatus_Lk01"),
                           QStringLiteral("updateZaak_Lk01"), QStringLiteral("geefZaakdocumentLezen_Lv01"),
                           QStringLiteral("geefZaakdocumentLezen_Lv01")}));
    EXPECT_TRUE(FStub->Body(QStringLiteral("updateZaak_Lk01")).contains(QLatin1String("<ZKN:reden>wacht op stukken</ZKN:reden>")));
  }
  EXPECT_THROW(NewZsDmsClient(kGebied), ECouplingUnavailable);
  EXPECT_THROW(ExternDocumenten(), ECouplingUnavailable);
}

TEST_F(ZsDmsKoppelingTest, TheRecorderStandsInForTheClient) {
  TCouplingRecorder recorder;
  std::unique_ptr<IZsDmsZaakClient> client = NewZsDmsClient(kGebied);
  QString nummer;
  client->CreeerZaak(7, nummer);
  client->ZaakOpschorten(7, 0, QString(), 0);
  const QString file = FDir.filePath(QStringLiteral("b.pdf"));
  EXPECT_TRUE(client->GetDocument(QStringLiteral("DOC-7"), file));
  EXPECT_EQ(client->GetDocumentLink(QStringLiteral("DOC-7")), recorder.DocumentLink);
  EXPECT_EQ(nummer, QStringLiteral("ZK-1"));
  EXPECT_EQ(recorder.Calls, (QStringList{QStringLiteral("ZsDms(2).CreeerZaak(7)"), QStringLiteral("ZsDms(2).ZaakOpschorten(7, 0, )"),
                                         QStringLiteral("ZsDms(2).GetDocument(-1, DOC-7, %1)").arg(file),
                                         QStringLiteral("ZsDms(2).GetDocumentLink(DOC-7)")}));
  QFile fetched(file);
  ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
  EXPECT_EQ(fetched.readAll(), recorder.FetchedContent);
}

TEST_F(ZsDmsKoppelingTest, ClosingASubjectsCasesReportsTheStatusAndTheResult) {
  TRegistered registered;
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"), kGebied);
  const int subject = AddSubject(QStringLiteral("Cafe"), kGebied);
  const int zaak = AddZaak(subject);
  Exec(QStringLiteral("update zaak set besluit = 'Verleen vergunning', besluitdd = '2024-03-04' where zaakid = %1").arg(zaak));
  FData->SluitExterneZaken(subject);
  EXPECT_EQ(FStub->Operations(),
            (QStringList{QStringLiteral("actualiseerZaakstatus_Lk01"), QStringLiteral("updateZaak_Lk01")}));
  EXPECT_TRUE(FStub->Body(QStringLiteral("actualiseerZaakstatus_Lk01"))
                  .contains(QLatin1String("<ZKN:omschrijving>Afgehandeld</ZKN:omschrijving>")));
  EXPECT_TRUE(FStub->Body(QStringLiteral("updateZaak_Lk01"))
                  .contains(QLatin1String("<ZKN:resultaat><ZKN:omschrijving>Verleend</ZKN:omschrijving></ZKN:resultaat>"
                                          "<ZKN:einddatum>20240304</ZKN:einddatum>")));
  EXPECT_EQ(Int(QStringLiteral("select externezaakgesloten from zaak where zaakid = %1").arg(zaak)), 1);
}

TEST_F(ZsDmsKoppelingTest, ReportedDocumentsBecomeLocalCopiesAndAFailedOneWaits) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  AllowLargeMessages();
  const int eerste = AddSubject(QStringLiteral("Een"), kGebied);
  const int tweede = AddSubject(QStringLiteral("Twee"), kGebied);
  const int derde = AddSubject(QStringLiteral("Drie"), kGebied);
  AddZaak(eerste, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
  AddZaak(tweede, QStringLiteral("DHW"), QStringLiteral("ZK-2"));
  AddZaak(derde, QStringLiteral("DHW"), QStringLiteral("ZK-3"));
  // The second subject's folder cannot be made: a file stands in its place.
  QDir().mkpath(FDir.path());
  QFile blok(FDir.filePath(QString::number(tweede)));
  ASSERT_TRUE(blok.open(QIODevice::WriteOnly));
  blok.close();
  // The third carries more than 10 MB of base64.
  const QByteArray groot(8 * 1024 * 1024, 'g');
  AddMelding(QStringLiteral("ZK-1"), QStringLiteral("DOC-1"), QStringLiteral("../een.pdf"), "een");
  AddMelding(QStringLiteral("ZK-2"), QStringLiteral("DOC-2"), QStringLiteral("twee.pdf"), "twee");
  AddMelding(QStringLiteral("ZK-3"), QStringLiteral("DOC-3"), QStringLiteral("drie.bin"), groot);

  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);

  EXPECT_EQ(Text(QStringLiteral("select list(externedocsleutel) from zsdmszaakhasdoc")), QStringLiteral("DOC-2"));
  EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document DOC-2 to ZAV. Error: Could not create path")), 1);
  const QString een = FDir.filePath(QStringLiteral("%1/een.pdf").arg(eerste));
  const QString drie = FDir.filePath(QStringLiteral("%1/drie.bin").arg(derde));
  EXPECT_EQ(Text(QStringLiteral("select list(pad, '|') from (select pad from document order by documentid)")),
            een + QLatin1Char('|') + drie);
  EXPECT_EQ(Text(QStringLiteral("select list(naam || ':' || beschrijving || ':' || subjectnr || ':' || "
                                "cast(datum as varchar(30)), '|') from (select * from document order by documentid)")),
            QStringLiteral("../een.pdf:Gemeld DOC-1:%1:2024-03-04 08:15:00.0000|drie.bin:Gemeld DOC-3:%2:2024-03-04 "
                           "08:15:00.0000")
                .arg(eerste)
                .arg(derde));
  QFile grootFile(drie);
  ASSERT_TRUE(grootFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(grootFile.size(), groot.size());
  // No temporary copy stays, not even of the document that waits.
  EXPECT_EQ(QDir(data.path() + QStringLiteral("/zavedocs")).entryList(QDir::Files | QDir::Hidden), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

// Names that are no file of their own become a plain, visible name in the
// subject's folder, numbered as any other name; no temporary copy stays.
TEST_F(ZsDmsKoppelingTest, ADocumentNamedDotDotDotOrNothingIsStoredUnderAPlainName) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const int subject = AddSubject(QStringLiteral("Een"), kGebied);
  AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
  const QStringList namen{QStringLiteral("."),       QStringLiteral(".."),   QString(),
                          QStringLiteral("map\\.."), QStringLiteral(" ... "), QStringLiteral(". .")};
  for (int i = 0; i < namen.size(); ++i)
    AddMelding(QStringLiteral("ZK-1"), QStringLiteral("D%1").arg(i + 1), namen[i], "inhoud");

  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);

  EXPECT_EQ(Count(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  const QString map = QString::number(subject) + QStringLiteral("/document");
  EXPECT_EQ(Bestanden(), (QStringList{map, map + QStringLiteral(" (1)"), map + QStringLiteral(" (2)"),
                                      map + QStringLiteral(" (3)"), map + QStringLiteral(" (4)"),
                                      map + QStringLiteral(" (5)")}));
  EXPECT_EQ(QDir(FDir.filePath(QString::number(subject))).entryList(QDir::Files | QDir::Hidden).size(), namen.size());
  for (const QString& pad : Text(QStringLiteral("select list(pad, '|') from document")).split(QLatin1Char('|'))) {
    QFile file(pad);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "inhoud") << pad.toStdString();
  }
  EXPECT_EQ(QDir(data.path() + QStringLiteral("/zavedocs")).entryList(QDir::Files | QDir::Hidden), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(ZsDmsKoppelingTest, AHostileStoredMessageIsLoggedAndStaysAndTheNextOneIsStored) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const int subject = AddSubject(QStringLiteral("Een"), kGebied);
  AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
  const auto store = [](const QString& Document, const QByteArray& Bericht) {
    ZavDatabase->UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                           "toegevoegddd, bericht) values ('ZK-1', %1, '2024-03-04 08:15:00', :BERICHT)")
                                .arg(apptest::Lit(Document)),
                            QStringLiteral("BERICHT"), QString::fromUtf8(Bericht));
  };
  // A 638-byte message of this shape once took 153 s and 3.2 GB; the deep
  // one crashed the program at every fill of a documents list.
  QByteArray attribuut = "<!DOCTYPE o [<!ENTITY a0 \"" + QByteArray(60, 'a') + "\">";
  for (int i = 1; i <= 6; ++i)
    attribuut += "<!ENTITY a" + QByteArray::number(i) + " \"" +
                 QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
  attribuut += "]><object bestandsnaam=\"&a6;\"/>";
  const QByteArray broken = "<edc><inhoud>" + QByteArray(3 * 1000 * 1000, 'Z');
  struct TCase {
    const char* Document;
    QByteArray Bericht;
    QString Reason;
  };
  const QList<TCase> cases = {
      {"DIEP", QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000),
       QStringLiteral("reason: Elements are nested deeper than 256 levels, doc: <a><a>")},
      {"ATTRIBUUT", attribuut, QStringLiteral("reason: A document type declaration (DOCTYPE) is not allowed here")},
      {"EXTERN",
       "<!DOCTYPE o [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><object><identificatie>&x;</identificatie></object>",
       QStringLiteral("reason: A document type declaration (DOCTYPE) is not allowed here")},
      {"KAPOT", broken,
       QStringLiteral("doc: <edc><inhoud>") + QString(187, QLatin1Char('Z')) +
           QStringLiteral("... (%1 characters)").arg(broken.size())},
      {"GEENOBJECT", QByteArray("<b>").repeated(200) + QByteArray("</b>").repeated(200),
       QStringLiteral("Cannot parse response: <b><b>")},
      // What the parser calls an empty document, though not empty.
      {"VERKLARING", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", QStringLiteral("Error parsing XML. Line: ")},
      {"COMMENTAAR", "<!-- " + QByteArray(5000, 'c') + " -->", QStringLiteral("Error parsing XML. Line: ")},
      {"TEKSTVOOR", "inhoud volgt <edc/>", QStringLiteral("Error parsing XML. Line: ")},
      // Hidden from the count of attributes by what came before the tag.
      {"VERBORGEN", HiddenAttributes(),
       QStringLiteral("reason: An element has more than 256 attributes, doc: <?x > <!-- ?><a a0=''")},
  };
  for (const TCase& c : cases) store(QString::fromLatin1(c.Document), c.Bericht);
  AddMelding(QStringLiteral("ZK-1"), QStringLiteral("GOED"), QStringLiteral("goed.pdf"), "goed");

  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);

  // Every hostile row stays, logged once with its reason; the good one after
  // them is stored.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Document);
    const QString prefix = QStringLiteral("Failed to add external document %1 to ZAV. Error: ").arg(c.Document);
    const QStringList lines = FLog->Lines().filter(prefix);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(c.Reason)) << lines[0].left(1000).toStdString();
    EXPECT_LT(lines[0].size(), 1000);
  }
  EXPECT_EQ(Text(QStringLiteral("select list(externedocsleutel) from (select externedocsleutel from zsdmszaakhasdoc "
                                "order by 1)")),
            QStringLiteral("ATTRIBUUT,COMMENTAAR,DIEP,EXTERN,GEENOBJECT,KAPOT,TEKSTVOOR,VERBORGEN,VERKLARING"));
  EXPECT_EQ(Text(QStringLiteral("select list(naam) from document")), QStringLiteral("goed.pdf"));

  // Each is set aside with its reason and not read at the next fill: what
  // the parser refused, and the message that held no document.
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Document);
    EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document %1 to ZAV. Error: ").arg(c.Document)), 1);
    const QString reden = Text(QStringLiteral("select coalesce(weigerreden, '') from zsdmszaakhasdoc where "
                                              "externedocsleutel = '%1'")
                                   .arg(c.Document));
    EXPECT_TRUE(reden.contains(c.Reason)) << reden.toStdString();
    if (qstrcmp(c.Document, "GEENOBJECT") != 0)
      EXPECT_TRUE(reden.startsWith(QStringLiteral("Error parsing XML."))) << reden.toStdString();
  }
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc where weigerreden is not null")),
            int(cases.size()));
  qunsetenv("XDG_DATA_HOME");
}

// A stored message of 178 MB that the parser refuses (cut off before its
// end) costs its refusal once: the first fill reads it, logs it and sets it
// aside with its reason; the next fill fetches no more pages than a fill of
// an empty table and logs nothing. A message that failed for a passing
// reason (its folder cannot be made) is tried again at every fill.
TEST_F(ZsDmsKoppelingTest, ARefusedStoredMessageIsSetAsideOnceAndNotReadAgain) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const int subject = AddSubject(QStringLiteral("Een"), kGebied);
  AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
  ZavDatabase->CommitRetaining();
  testsupport::TDbWorkMonitor monitor(*FDb);
  const auto fill = [&] {
    const testsupport::TDbWorkMonitor::TWork before = monitor.Work();
    FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
    return monitor.Work().Fetches - before.Fetches;
  };
  fill();  // the statements' first preparation
  const qint64 leeg = fill();

  {
    const QByteArray bericht = "<edc><inhoud>" + QByteArray(kGrootBericht, 'Q');
    ZavDatabase->UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                           "toegevoegddd, bericht) values ('ZK-1', 'GROOT', '2024-03-04 08:15:00', "
                                           ":BERICHT)"),
                            QStringLiteral("BERICHT"), QString::fromLatin1(bericht));
  }
  ZavDatabase->CommitRetaining();
  const QString melding = QStringLiteral("Failed to add external document GROOT to ZAV. Error: Error parsing XML.");
  const qint64 eerste = fill();
  EXPECT_EQ(FLog->Count(melding), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc where externedocsleutel = 'GROOT' "
                                        "and weigerreden starting with 'Error parsing XML.' and "
                                        "weigerreden containing '(%1 characters)'")
                             .arg(kGrootBericht + 13)),
            1);
  const qint64 tweede = fill();
  EXPECT_EQ(FLog->Count(melding), 1);
  // Reading the message fetched its pages (some 22,000 at 178 MB); the next
  // fill fetches what an empty one does, give or take the row's own pages.
  EXPECT_GT(eerste - leeg, 1000);
  EXPECT_LE(tweede, leeg + 50) << "leeg " << leeg << ", eerste " << eerste;

  // A file in place of the subject's folder: a passing failure.
  const int tweedeSubject = AddSubject(QStringLiteral("Twee"), kGebied);
  AddZaak(tweedeSubject, QStringLiteral("DHW"), QStringLiteral("ZK-2"));
  QDir().mkpath(FDir.path());
  QFile blok(FDir.filePath(QString::number(tweedeSubject)));
  ASSERT_TRUE(blok.open(QIODevice::WriteOnly));
  blok.close();
  AddMelding(QStringLiteral("ZK-2"), QStringLiteral("DOC-2"), QStringLiteral("twee.pdf"), "twee");
  fill();
  fill();
  EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document DOC-2 to ZAV. Error: Could not create path")), 2);
  EXPECT_EQ(FLog->Count(melding), 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from zsdmszaakhasdoc where weigerreden is null")), 1);
  qunsetenv("XDG_DATA_HOME");
}

// A database made by an earlier version has no column for the reason: its
// refused messages are read again at every fill, as they were, and the
// documents after them are stored.
TEST_F(ZsDmsKoppelingTest, ADatabaseWithoutTheReasonColumnReadsARefusedMessageAgain) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  Exec(QStringLiteral("alter table zsdmszaakhasdoc drop weigerreden"));
  ZavDatabase->CommitRetaining();
  ZavDatabase->DisConnect();
  ZavDatabase->Connect();
  const int subject = AddSubject(QStringLiteral("Een"), kGebied);
  AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
  ZavDatabase->UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                         "toegevoegddd, bericht) values ('ZK-1', 'KAPOT', '2024-03-04 08:15:00', "
                                         ":BERICHT)"),
                          QStringLiteral("BERICHT"), QStringLiteral("<edc><inhoud>QQQ"));
  AddMelding(QStringLiteral("ZK-1"), QStringLiteral("GOED"), QStringLiteral("goed.pdf"), "goed");
  ZavDatabase->CommitRetaining();

  const QString melding = QStringLiteral("Failed to add external document KAPOT to ZAV. Error: Error parsing XML.");
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  EXPECT_EQ(FLog->Count(melding), 2);
  EXPECT_EQ(FLog->Count(QStringLiteral("Could not set external document")), 0);
  EXPECT_EQ(Text(QStringLiteral("select list(naam) from document")), QStringLiteral("goed.pdf"));
  EXPECT_EQ(Text(QStringLiteral("select list(externedocsleutel) from zsdmszaakhasdoc")), QStringLiteral("KAPOT"));
  qunsetenv("XDG_DATA_HOME");
}

// A stored message whose processing fails after the document's number (the
// row, the copy, the message's removal, or the commit itself) leaves no
// number used, no row and no file; the message stays and the next run
// stores it once.
TEST_F(ZsDmsKoppelingTest, AStoredMessageThatFailsHalfWayLeavesNothingAndIsStoredOnceLater) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TBrief brief = BriefKlaar();
  int runs = 0;
  for (const char* point : {"TExternDocument.AddToDb.NaVolgnummer", "TExternDocument.AddToDb.NaNaam",
                            "ProcessTabelZsDmsZaakHasDoc.VoorCommit", "CommitAsOneUnit.Commit"}) {
    SCOPED_TRACE(point);
    static const char* stopAt = nullptr;
    stopAt = point;
    TestPointHook = [](const char* Point) {
      if (qstrcmp(Point, stopAt) == 0) throw Exception(QStringLiteral("onderbroken"));
    };
    FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
    TestPointHook = nullptr;
    EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document DOC-1 to ZAV. Error: onderbroken")), ++runs);
    EXPECT_EQ(Int(brief.Teller), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
    ExpectNietsVeranderd(brief);
    EXPECT_EQ(QDir(data.path() + QStringLiteral("/zavedocs")).entryList(QDir::Files | QDir::Hidden), QStringList());
  }
  ExpectEenmaalVerwerkt(brief);
  qunsetenv("XDG_DATA_HOME");
}

// Another workstation (a user folder of its own) processes the stored
// message and is stopped dead: right after the document's number (before
// any file), with its claim noted before that note's row is committed or
// before the name exists, once the name exists, or after the store with its
// file on the disk, before the commit.
// Where the folder takes no unnamed file (a network share), the claim names
// an empty file before its note. The database is as before, and the next
// run on this workstation, or on the stopped one, stores the document once,
// in one file: what the stopped store left beside the documents is
// recognised and removed.
TEST_F(ZsDmsKoppelingTest, AStoredMessageKilledBeforeItsCommitIsStoredOnceInOneFileByTheNextRun) {
  TRegistered registered;
  QTemporaryDir data;
  QTemporaryDir elders;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TBrief brief = BriefKlaar();
  const struct {
    const char* Punt;
    bool Bestand;
    bool Notitie;
    // The next run on the stopped workstation, not on this one.
    bool Daar;
    // The stopped one's document folder takes no unnamed file (a network
    // share): its claim names an empty file at once.
    bool ZonderTmpfile;
  } gevallen[] = {{"TExternDocument.AddToDb.NaVolgnummer", false, false, false, false},
                  {"OpslagNotitie.VoorClaim", false, true, false, false},
                  {"OpslagNotitie.VoorClaim", false, true, true, false},
                  {"OpslagNotitie.VoorClaim", true, true, false, true},
                  {"ClaimMetNotitie.VoorNaam", false, true, false, false},
                  {"TExternDocument.AddToDb.NaNaam", true, true, false, false},
                  {"ProcessTabelZsDmsZaakHasDoc.VoorCommit", true, true, false, false}};
  const QString kopie = QStringLiteral("%1/brief.pdf").arg(brief.Subject);
  for (const auto& geval : gevallen) {
    SCOPED_TRACE(std::string(geval.Punt) + (geval.Daar ? ", next run there" : "") +
                 (geval.ZonderTmpfile ? ", without unnamed files" : ""));
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment omgeving = QProcessEnvironment::systemEnvironment();
    omgeving.insert(QStringLiteral("XDG_DATA_HOME"), elders.path());
    if (geval.ZonderTmpfile) {
      omgeving.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CALVANE_ZONDER_TMPFILE));
      // Under AddressSanitizer its runtime would have to come first.
      omgeving.insert(QStringLiteral("ASAN_OPTIONS"),
                      omgeving.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    }
    peer.setProcessEnvironment(omgeving);
    peer.start(QStringLiteral(CALVANE_WRITE_PEER), {testsupport::FirebirdDataFolder(), FDb->FilePath(),
                                                    QString::fromLatin1(geval.Punt), QStringLiteral("zsdms"),
                                                    QString::number(kGebied)});
    ASSERT_TRUE(peer.waitForFinished(120000));
    EXPECT_EQ(peer.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(CommittedInt(brief.Teller), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 1);
    EXPECT_EQ(Bestanden(), geval.Bestand ? QStringList(kopie) : QStringList());
    EXPECT_EQ(OpslagNotities().size(), geval.Notitie ? 1 : 0);

    qputenv("XDG_DATA_HOME", QFile::encodeName(geval.Daar ? elders.path() : data.path()));
    ExpectEenmaalVerwerkt(brief);
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    EXPECT_EQ(OpslagNotities(), QStringList());
    // The same message again, for the next stop.
    Exec(QStringLiteral("delete from document"));
    Exec(QStringLiteral("update proces set documentvlgnr = 0"));
    ASSERT_TRUE(QFile::remove(FDir.filePath(kopie)));
    AddMelding(QStringLiteral("ZK-1"), QStringLiteral("DOC-1"), QStringLiteral("brief.pdf"), "inhoud");
    ZavDatabase->CommitRetaining();
  }
  qunsetenv("XDG_DATA_HOME");
}

// Another workstation stores a document of the same name just after this
// one chose its name: each file keeps its own content, none is replaced.
TEST_F(ZsDmsKoppelingTest, AFileThatAppearsUnderTheChosenNameIsNeverReplaced) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TBrief brief = BriefKlaar();
  static QString anderBron;
  static QString doel;
  static QString anderBestand;
  anderBron = data.filePath(QStringLiteral("ander.pdf"));
  doel = FDir.filePath(QStringLiteral("%1/brief.pdf").arg(brief.Subject));
  anderBestand.clear();
  {
    QFile ander(anderBron);
    ASSERT_TRUE(ander.open(QIODevice::WriteOnly));
    ander.write("van de ander");
  }
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "TExternDocument.AddToDb.NaNaam") != 0) return;
    QString error;
    anderBestand = CopyFileToFreeName(anderBron, doel, error);
  };
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  TestPointHook = nullptr;

  const auto lees = [](const QString& Pad) {
    QFile file(Pad);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  EXPECT_EQ(Bestanden(), (QStringList{QStringLiteral("%1/brief (1).pdf").arg(brief.Subject),
                                      QStringLiteral("%1/brief.pdf").arg(brief.Subject)}));
  const QString pad = Text(QStringLiteral("select pad from document"));
  EXPECT_NE(pad, anderBestand);
  EXPECT_EQ(lees(pad), "inhoud");
  EXPECT_EQ(lees(anderBestand), "van de ander");
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  qunsetenv("XDG_DATA_HOME");
}

// A message that holds no content of its document (no "inhoud", or an
// empty one) is set aside with that reason at once: no row, no file, and it
// is not read again; the message after it is stored.
TEST_F(ZsDmsKoppelingTest, AMessageWithoutContentIsSetAsideWithItsReasonAndLeavesNoDocument) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const int subject = AddSubject(QStringLiteral("Een"), kGebied);
  AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
  AddMelding(QStringLiteral("ZK-1"), QStringLiteral("LEEG"), QStringLiteral("leeg.pdf"), QByteArray());
  TZsDmsStubDocument d;
  d.Identificatie = QStringLiteral("ZONDER");
  d.ZaakIdentificatie = QStringLiteral("ZK-1");
  d.Bestandsnaam = QStringLiteral("zonder.pdf");
  d.Inhoud = "weg";
  QByteArray zonder = FStub->DocumentObject(d);
  const qsizetype begin = zonder.indexOf("<ZKN:inhoud");
  const qsizetype end = zonder.indexOf("</ZKN:inhoud>");
  ASSERT_TRUE(begin > 0 && end > begin);
  zonder.remove(begin, end + qsizetype(qstrlen("</ZKN:inhoud>")) - begin);
  AddBericht(QStringLiteral("ZK-1"), QStringLiteral("ZONDER"),
             FStub->La01(QStringLiteral("edcLk01"), QStringLiteral("EDC"), QString(), zonder));
  AddMelding(QStringLiteral("ZK-1"), QStringLiteral("GOED"), QStringLiteral("goed.pdf"), "goed");
  ZavDatabase->CommitRetaining();

  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);

  const QString reden = QStringLiteral("Het bericht bevat geen inhoud van het document");
  for (const char* document : {"LEEG", "ZONDER"}) {
    SCOPED_TRACE(document);
    EXPECT_TRUE(Text(QStringLiteral("select weigerreden from zsdmszaakhasdoc where externedocsleutel = '%1'")
                         .arg(QLatin1String(document)))
                    .startsWith(reden));
    EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document %1 to ZAV. Error: %2")
                              .arg(QLatin1String(document), reden)),
              1);
  }
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 2);
  EXPECT_EQ(Text(QStringLiteral("select list(naam) from document")), QStringLiteral("goed.pdf"));
  EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/goed.pdf").arg(subject)));
  EXPECT_EQ(QDir(data.path() + QStringLiteral("/zavedocs")).entryList(QDir::Files | QDir::Hidden), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

// A full disk, where the content is written first (the per-user folder) or
// where the document goes (the documents folder, a page left for the note of
// the claim): every message stays, no row, no file; with room again the
// next fill stores each once.
TEST_F(ZsDmsKoppelingTest, AFullDiskLeavesEveryMessageNoRowAndNoFile) {
  TRegistered registered;
  for (const bool documentenMap : {false, true}) {
    SCOPED_TRACE(documentenMap ? "documents folder" : "per-user folder");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const int subject = AddSubject(QStringLiteral("Een"), kGebied);
    const QString zaak = QStringLiteral("ZK-%1").arg(subject);
    AddZaak(subject, QStringLiteral("DHW"), zaak);
    QByteArray inhoud(64 * 1024, '\0');
    for (qsizetype i = 0; i < inhoud.size(); ++i) inhoud[i] = char(i * 7919 % 251);
    for (int i = 1; i <= 3; ++i)
      AddMelding(zaak, QStringLiteral("DOC-%1").arg(i), QStringLiteral("brief.pdf"), inhoud);
    ZavDatabase->CommitRetaining();
    const QString map = documentenMap ? FDir.path() : data.path() + QStringLiteral("/zavedocs");
    {
      testsupport::TVolleSchijf vol(map, documentenMap ? 4096 : 0);
      if (!vol.Gekoppeld()) GTEST_SKIP() << "no tmpfs can be mounted here";
      FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 3);
      EXPECT_EQ(Count(QStringLiteral("select count(*) from document")), 0);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 0);
      EXPECT_EQ(testsupport::TVolleSchijf::Bestanden(map), QStringList());
      EXPECT_EQ(testsupport::TVolleSchijf::Bestanden(FDir.path()), QStringList());
    }
    FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 3);
    const QStringList paden = Text(QStringLiteral("select list(pad, '|') from document")).split(QLatin1Char('|'));
    for (const QString& pad : paden) {
      QFile file(pad);
      EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == inhoud) << pad.toStdString();
    }
    Exec(QStringLiteral("delete from document"));
    ZavDatabase->CommitRetaining();
    QDir(FDir.filePath(QString::number(subject))).removeRecursively();
    qunsetenv("XDG_DATA_HOME");
  }
}

// One message row is one document, in the dossier of the row's case: a
// document related to two cases (the same key, the object naming the first
// case in both messages) reaches both dossiers, a second version of a
// document is stored beside the first, and a document whose object names a
// case not known here is stored for the message's own case.
TEST_F(ZsDmsKoppelingTest, EachMessageRowBecomesItsDocumentInItsCasesDossier) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const int een = AddSubject(QStringLiteral("Een"), kGebied);
  const int twee = AddSubject(QStringLiteral("Twee"), kGebied);
  AddZaak(een, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
  AddZaak(twee, QStringLiteral("DHW"), QStringLiteral("ZK-2"));
  AddMelding(QStringLiteral("ZK-1"), QStringLiteral("DOC-1"), QStringLiteral("gedeeld.pdf"), "gedeeld");
  AddMelding(QStringLiteral("ZK-2"), QStringLiteral("DOC-1"), QStringLiteral("gedeeld.pdf"), "gedeeld",
             QStringLiteral("ZK-1"));
  AddMelding(QStringLiteral("ZK-1"), QStringLiteral("DOC-2"), QStringLiteral("versie.pdf"), "versie 1");
  AddMelding(QStringLiteral("ZK-1"), QStringLiteral("DOC-2"), QStringLiteral("versie.pdf"), "versie 2");
  // The object names a case not known here; the message's own case is.
  AddMelding(QStringLiteral("ZK-2"), QStringLiteral("DOC-3"), QStringLiteral("elders.pdf"), "elders",
             QStringLiteral("ZK-ELDERS"));
  ZavDatabase->CommitRetaining();

  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);

  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 5);
  EXPECT_EQ(Bestanden(), (QStringList{QStringLiteral("%1/gedeeld.pdf").arg(een),
                                      QStringLiteral("%1/versie (1).pdf").arg(een),
                                      QStringLiteral("%1/versie.pdf").arg(een),
                                      QStringLiteral("%1/elders.pdf").arg(twee),
                                      QStringLiteral("%1/gedeeld.pdf").arg(twee)}));
  const auto lees = [this](const QString& Naam) {
    QFile file(FDir.filePath(Naam));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  EXPECT_EQ(lees(QStringLiteral("%1/gedeeld.pdf").arg(twee)), "gedeeld");
  EXPECT_EQ(QSet<QByteArray>({lees(QStringLiteral("%1/versie.pdf").arg(een)),
                              lees(QStringLiteral("%1/versie (1).pdf").arg(een))}),
            QSet<QByteArray>({"versie 1", "versie 2"}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from document where subjectnr = %1").arg(twee)), 2);
  qunsetenv("XDG_DATA_HOME");
}

// Another workstation holds the case's document counter (its store not yet
// committed): a fill tries the message a limited number of times, without
// waiting, and leaves it with nothing stored; the next fill after the other
// commits stores it once.
TEST_F(ZsDmsKoppelingTest, AMessageWhoseCounterIsHeldElsewhereIsTriedAFewTimesAndWaitsForTheNextFill) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TBrief brief = BriefKlaar();
  auto ander = FDb->Connect(QStringLiteral("andereWerkplek"));
  ander->ExecuteSQLStatement(QStringLiteral("update proces set documentvlgnr = 0 where procesid = (select procesnr "
                                            "from zaak where externezaaksleutel = 'ZK-1')"));
  static int pogingen = 0;
  pogingen = 0;
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "ProcessTabelZsDmsZaakHasDoc.Neem") != 0) return;
    // A fill that would never stop is stopped here.
    if (++pogingen > 1000) throw Exception(QStringLiteral("te vaak"));
  };
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  TestPointHook = nullptr;
  EXPECT_EQ(pogingen, 3);
  ExpectNietsVeranderd(brief);
  ander->RollbackRetaining();
  ander->DisConnect();
  ExpectEenmaalVerwerkt(brief);
  qunsetenv("XDG_DATA_HOME");
}

// A store undone after its name was claimed removes the file it claimed,
// never the file of the name it wanted, which is another document's.
TEST_F(ZsDmsKoppelingTest, AnUndoneStoreRemovesItsOwnClaimedFileNotAnothersUnderTheWantedName) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TBrief brief = BriefKlaar();
  const QString ander = FDir.filePath(QStringLiteral("%1/brief.pdf").arg(brief.Subject));
  QDir().mkpath(QFileInfo(ander).absolutePath());
  {
    QFile file(ander);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("van een ander");
  }
  for (const char* point : {"TExternDocument.AddToDb.NaNaam", "ProcessTabelZsDmsZaakHasDoc.VoorCommit"}) {
    SCOPED_TRACE(point);
    static const char* stopAt = nullptr;
    stopAt = point;
    TestPointHook = [](const char* Point) {
      if (qstrcmp(Point, stopAt) == 0) throw Exception(QStringLiteral("onderbroken"));
    };
    FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
    TestPointHook = nullptr;
    EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/brief.pdf").arg(brief.Subject)));
    QFile file(ander);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "van een ander");
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 1);
  }
  qunsetenv("XDG_DATA_HOME");
}

// The commit of a store reached the server, but its answer was lost (the
// connection went, here a stop right after the server committed): the
// file, its row and the message's removal stand, so the file stays. The
// next fill neither stores the document again nor leaves a row without its
// file, and clears the note once the database says the row stands, with
// the temporary files of stores that did not finish.
TEST_F(ZsDmsKoppelingTest, AStoreWhoseCommitAnswerIsLostKeepsItsFileAndIsNotStoredAgain) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TBrief brief = BriefKlaar();
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "CommitRetaining.NaCommit") == 0) throw Exception(QStringLiteral("verbinding weg"));
  };
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  TestPointHook = nullptr;
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  const QString pad = Text(QStringLiteral("select pad from document"));
  QFile file(pad);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "inhoud") << pad.toStdString();
  file.close();
  // What a killed store left in the user's folder goes at the next fill's
  // start too.
  QFile achtergelaten(data.path() + QStringLiteral("/zavedocs/~DOC-9.tmpf"));
  ASSERT_TRUE(achtergelaten.open(QIODevice::WriteOnly));
  achtergelaten.close();

  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 1);
  EXPECT_EQ(CommittedInt(brief.Teller), 1);
  EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/brief.pdf").arg(brief.Subject)));
  EXPECT_TRUE(QFileInfo(pad).isFile());
  EXPECT_EQ(QDir(data.path() + QStringLiteral("/zavedocs")).entryList(QDir::Files | QDir::Hidden), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

// The connection lost after a store's commit, at the refresh that follows
// it: the stored document keeps its file, and nothing is stored again.
TEST_F(ZsDmsKoppelingTest, ARefreshThatFailsAfterTheCommitKeepsTheStoredFile) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TBrief brief = BriefKlaar();
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "Refresh.Commit") == 0) throw Exception(QStringLiteral("verbinding weg"));
  };
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  TestPointHook = nullptr;
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  EXPECT_TRUE(QFileInfo::exists(Text(QStringLiteral("select pad from document"))));
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  EXPECT_EQ(CommittedInt(brief.Teller), 1);
  EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/brief.pdf").arg(brief.Subject)));
  qunsetenv("XDG_DATA_HOME");
}

// A store whose commit lost its answer while the server had not yet ended
// its transaction: a fill on another workstation meanwhile neither removes
// its file nor stores the message again; once the transaction ended, the
// next fill decides it once: committed, the file stays with its row;
// rolled back, the file goes and the message is stored. Either way one row
// and one file, and no note or record left.
TEST_F(ZsDmsKoppelingTest, AStoreWhoseCommitMayStillRunIsDecidedOnlyOnceItCommitted) {
  TRegistered registered;
  OnbeslisteOpslag("commit");
}

TEST_F(ZsDmsKoppelingTest, AStoreWhoseCommitMayStillRunIsDecidedOnlyOnceItRolledBack) {
  TRegistered registered;
  OnbeslisteOpslag("rollback");
}

// The note of a stored message's claim in the folder, its mark as anyone
// who can read the table can work it out.
QString Claimnotitie(const QString& Map) {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("select rdb$db_key as rij, externezaaksleutel, externedocsleutel from zsdmszaakhasdoc"));
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(q->FieldByName(QStringLiteral("RIJ")).AsBytes().toHex());
  hash.addData(QByteArrayView("\n"));
  hash.addData(FieldText(*q, QStringLiteral("EXTERNEZAAKSLEUTEL")).toUtf8());
  hash.addData(QByteArrayView("\n"));
  hash.addData(FieldText(*q, QStringLiteral("EXTERNEDOCSLEUTEL")).toUtf8());
  return WithTrailingBackslash(Map) + QStringLiteral(".~claim-") + QString::fromLatin1(hash.result().toHex().left(32));
}

// A note as a forger writes it, naming the file with its true device, inode
// and size, this database as it stands and a transaction long ended.
QByteArray VervalsteNotitie(const QString& Doel) {
  QTemporaryDir map;
  const QString echt = map.filePath(QStringLiteral("echt"));
  SchrijfOpslagNotitie(echt, Doel, QFileInfo(Doel).size());
  QFile file(echt);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QList<QByteArray> regels = file.readAll().split('\n');
  regels[regels.size() - 2] = "eenheid 1 1 SYSDBA";
  return regels.join('\n');
}

// Forged notes, beside the documents (as the claim's and as the add's) and
// in the subject's folder, naming a file with its
// true identity: a permit's file; a document's named by its bare name, by a
// path with "/./" or ".."; files named only by an enforcement's or a BIBOB
// check's row; a file outside the document folders; a link; and, through
// the subject's folder, an unregistered file of a user. All are left as
// they are; the message is stored as always.
TEST_F(ZsDmsKoppelingTest, AForgedNoteRemovesNothing) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TBrief brief = BriefKlaar();
  const QString map = FDir.filePath(QString::number(brief.Subject));
  ASSERT_TRUE(QDir().mkpath(map));
  const QString notitieMap = OpslagNotitieMap(map + QStringLiteral("/brief.pdf"));
  const auto schrijf = [](const QString& Pad, const QByteArray& Inhoud) {
    QFile file(Pad);
    return file.open(QIODevice::WriteOnly) && file.write(Inhoud) == Inhoud.size();
  };
  const int bedrijf = AddBedrijf(brief.Subject);
  ASSERT_TRUE(schrijf(data.filePath(QStringLiteral("eigen.pdf")), "van de gebruiker"));
  // The file in the note (in the subject's folder unless a path), the row
  // that names it, and where the note is planted.
  struct TGeval {
    QString Naam;
    QString Rij;
    bool Gedeeld = false;
  };
  const QList<TGeval> gevallen{
      {QStringLiteral("vergunning.pdf"),
       QStringLiteral("insert into vergunning (vergunningid, subjectnr, pad) values (gen_id(gen_vergunningid, 1), %1, "
                      "'%2/vergunning.pdf')")},
      {QStringLiteral("kaal.pdf"),
       QStringLiteral("insert into document (documentid, subjectnr, pad, naam) values (gen_id(gen_documentid, 1), %1, "
                      "'kaal.pdf', 'kaal.pdf')")},
      {QStringLiteral("punt.pdf"),
       QStringLiteral("insert into document (documentid, subjectnr, pad, naam) values (gen_id(gen_documentid, 1), %1, "
                      "'%2/./punt.pdf', 'punt.pdf')")},
      {QStringLiteral("terug.pdf"),
       QStringLiteral("insert into document (documentid, subjectnr, pad, naam) values (gen_id(gen_documentid, 1), %1, "
                      "'%2/../%1/terug.pdf', 'terug.pdf')")},
      {QStringLiteral("handhaving.pdf"),
       QStringLiteral("insert into handhaving (handhavingid, bedrijfnr, document) values (gen_id(gen_handhavingid, 1), "
                      "%3, '%2/handhaving.pdf')")},
      {QStringLiteral("bibob.pdf"),
       QStringLiteral("insert into bibob (bibobid, bedrijfnr, document) values (gen_id(gen_bibobid, 1), %3, "
                      "'bibob.pdf')")},
      {data.filePath(QStringLiteral("buiten.pdf")), QString()},
      {QStringLiteral("link.pdf"), QString()},
      {QStringLiteral("gebruiker.pdf"), QString(), true}};
  for (const TGeval& geval : gevallen) {
    SCOPED_TRACE(geval.Naam.toStdString());
    const bool link = geval.Naam == QLatin1String("link.pdf");
    const QString doel = QDir::isAbsolutePath(geval.Naam) ? geval.Naam : map + QLatin1Char('/') + geval.Naam;
    if (link) {
      ASSERT_TRUE(QFile::link(data.filePath(QStringLiteral("eigen.pdf")), doel));
    } else {
      ASSERT_TRUE(schrijf(doel, "van een ander"));
      if (!geval.Rij.isEmpty())
        Exec(QString(geval.Rij)
                 .replace(QStringLiteral("%1"), QString::number(brief.Subject))
                 .replace(QStringLiteral("%2"), map)
                 .replace(QStringLiteral("%3"), QString::number(bedrijf)));
    }
    ZavDatabase->CommitRetaining();
    const QStringList notities =
        geval.Gedeeld ? QStringList{Claimnotitie(map)}
                      : QStringList{Claimnotitie(notitieMap), notitieMap + QStringLiteral(".~toevoeging-vervalst")};
    for (const QString& notitie : notities) ASSERT_TRUE(schrijf(notitie, VervalsteNotitie(doel)));
    FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
    EXPECT_TRUE(QFileInfo(doel).exists() || QFileInfo(doel).isSymLink());
    QFile file(doel);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) &&
                file.readAll() == (link ? QByteArray("van de gebruiker") : QByteArray("van een ander")));
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
    if (!geval.Gedeeld)
      for (const QString& notitie : notities) EXPECT_FALSE(QFileInfo::exists(notitie)) << notitie.toStdString();
    if (geval.Gedeeld) QFile::remove(notities.first());
    // The same message again, for the next forged note.
    Exec(QStringLiteral("delete from document where beschrijving = 'Gemeld DOC-1'"));
    AddMelding(QStringLiteral("ZK-1"), QStringLiteral("DOC-1"), QStringLiteral("brief.pdf"), "inhoud");
    ZavDatabase->CommitRetaining();
  }
  qunsetenv("XDG_DATA_HOME");
}

// A note undoes only the very file its store made: a file of no row in a
// subject's folder is left when the note's device, inode, size (a file
// larger than the copy was to be) or folder (the claim's dossier) differ
// from the file's, and goes with a note that matches it in all.
TEST_F(ZsDmsKoppelingTest, ANoteUndoesOnlyTheVeryFileItsStoreMade) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const int subject = AddSubject(QStringLiteral("Een"), kGebied);
  const int ander = AddSubject(QStringLiteral("Twee"), kGebied);
  ZavDatabase->CommitRetaining();
  const QString map = FDir.filePath(QString::number(subject));
  ASSERT_TRUE(QDir().mkpath(map) && QDir().mkpath(FDir.filePath(QString::number(ander))));
  const QString bestand = map + QStringLiteral("/kopie.pdf");
  {
    QFile file(bestand);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("kopie") == 5);
  }
  QList<QByteArray> echt = VervalsteNotitie(bestand).split('\n');
  const auto anders = [&](int Regel, const QByteArray& Waarde) {
    QList<QByteArray> regels = echt;
    regels[Regel] = Waarde;
    return regels.join('\n');
  };
  const QString notitie = UserAppDataFolder(QStringLiteral("zavedocs")) + QStringLiteral(".~claim-proef");
  const QList<std::tuple<const char*, int, QByteArray, QString>> gevallen{
      {"device", 2, QByteArray::number(echt[2].toULongLong() + 1), QString()},
      {"inode", 3, QByteArray::number(echt[3].toULongLong() + 1), QString()},
      {"size", 4, "4", QString()},
      {"folder", 0, echt[0], FDir.filePath(QString::number(ander))},
      {"all", 0, echt[0], map}};
  for (const auto& [naam, regel, waarde, inMap] : gevallen) {
    SCOPED_TRACE(naam);
    // Each note with a row of its own: a note decided takes its row along.
    echt = VervalsteNotitie(bestand).split('\n');
    const QByteArray inhoud = anders(regel, waarde);
    {
      QFile file(notitie);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(inhoud) == inhoud.size());
    }
    EXPECT_TRUE(RuimOpslagNotitieOp(notitie, inMap));
    EXPECT_FALSE(QFileInfo::exists(notitie));
    EXPECT_EQ(QFileInfo::exists(bestand), qstrcmp(naam, "all") != 0);
  }
  qunsetenv("XDG_DATA_HOME");
}

// A note is decided only through the database it was written in, as that
// database stood: one that names another database, another moment the
// database was made (a copy restored from a backup), another file of it (a
// copy, or the database it was copied from), another path, a row this
// database does not hold where the row came before (its unit named after
// it) or where this database never reached the note's transaction (a copy
// made before the note), or, where its file could not be seen, another
// server (a copy at the same path there) is left, with its file; the same
// note naming this database as it is decides the file, also where the
// note's workstation could not see the database's file, and so does a note
// whose row never came while its one transaction ended (its store stopped
// in between).
TEST_F(ZsDmsKoppelingTest, ANoteOfAnotherDatabaseOrCopyOfItIsLeftWithItsFile) {
  const int subject = AddSubject(QStringLiteral("Een"), kGebied);
  ZavDatabase->CommitRetaining();
  const QString map = FDir.filePath(QString::number(subject));
  ASSERT_TRUE(QDir().mkpath(map));
  const QString bestand = map + QStringLiteral("/kopie.pdf");
  const QString notitie = OpslagNotitieMap(bestand) + QStringLiteral(".~toevoeging-proef");
  // The note's lines changed: 5 the database, 6 the moment it was made, 7
  // the note's row, 8 its file (device and inode), 9 its server, 10 its
  // path, 11 the transaction (an ended one).
  const struct {
    const char* Naam;
    QList<std::pair<int, QByteArray>> Regels;
    bool Beslist;
  } gevallen[] = {{"another database", {{5, QByteArray(32, 'F')}}, false},
                  {"made at another moment", {{6, "2001-02-03 04:05:06.0000"}}, false},
                  {"another file", {{8, "1 2"}}, false},
                  {"another path", {{10, "/elders/calvane.fdb"}}, false},
                  {"a row it does not hold, its unit named after",
                   {{7, QByteArray(32, '0')}, {11, "eenheid 1 1 SYSDBA\neenheid 2 1 SYSDBA"}},
                   false},
                  {"a row it does not hold, of a transaction not reached",
                   {{7, QByteArray(32, '0')}, {11, "eenheid 999999999 1 SYSDBA"}},
                   false},
                  {"no row, its transaction ended", {{7, QByteArray(32, '0')}}, true},
                  {"its file unseen, through another server", {{8, "-"}, {9, "elders.example"}}, false},
                  {"its file unseen, through the same server", {{8, "-"}}, true},
                  {"this database", {}, true}};
  for (const auto& geval : gevallen) {
    SCOPED_TRACE(geval.Naam);
    if (!QFileInfo::exists(bestand)) {
      QFile file(bestand);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("kopie") == 5);
    }
    // Each note with a row of its own: a note decided takes its row along.
    QList<QByteArray> regels = VervalsteNotitie(bestand).split('\n');
    for (const auto& [regel, waarde] : geval.Regels) regels[regel] = waarde;
    {
      QFile file(notitie);
      const QByteArray inhoud = regels.join('\n');
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(inhoud) == inhoud.size());
    }
    RuimOnafgemaakteToevoegingenOp();
    EXPECT_EQ(QFileInfo::exists(notitie), !geval.Beslist);
    EXPECT_EQ(QFileInfo::exists(bestand), !geval.Beslist);
  }
}

// The note of a claim is made new, never through a link that stands at its
// name nor over a file there; a full disk is said in Dutch.
TEST_F(ZsDmsKoppelingTest, ANoteIsWrittenOnlyAsANewFile) {
  const QString bestand = FDir.filePath(QStringLiteral("brief.pdf"));
  const QString elders = FDir.filePath(QStringLiteral("elders.txt"));
  for (const QString& pad : {bestand, elders}) {
    QFile file(pad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("inhoud") == 6);
  }
  const QString notitie = FDir.filePath(QStringLiteral(".~claim-x"));
  ASSERT_TRUE(QFile::link(elders, notitie));
  EXPECT_THROW(SchrijfOpslagNotitie(notitie, bestand, 6), Exception);
  QFile file(elders);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "inhoud");
  ASSERT_TRUE(QFile::remove(notitie));
  SchrijfOpslagNotitie(notitie, bestand, 6);
  TOpslagNotitie gelezen;
  ASSERT_TRUE(LeesOpslagNotitie(notitie, gelezen));
  EXPECT_EQ(gelezen.Bestand, bestand);
  EXPECT_EQ(gelezen.Grootte, 6);
  EXPECT_THROW(SchrijfOpslagNotitie(notitie, bestand, 6), Exception);

  const QString vol = FDir.filePath(QStringLiteral("vol"));
  testsupport::TVolleSchijf schijf(vol, 0);
  if (!schijf.Gekoppeld()) GTEST_SKIP() << "no tmpfs can be mounted here";
  try {
    SchrijfOpslagNotitie(vol + QStringLiteral("/.~claim-y"), bestand, 6);
    ADD_FAILURE() << "written on a full disk";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Kan bestand '%1/.~claim-y' niet schrijven: de schijf is vol. Maak ruimte "
                                          "vrij in de map %1 en probeer het opnieuw.")
                               .arg(vol));
  }
  EXPECT_EQ(testsupport::TVolleSchijf::Bestanden(vol), QStringList());
}

// The parser's memory, failing for a moment: every allocation of a
// megabyte or more that libxml2 asks for fails while it is set.
std::atomic<bool> gGeheugenOp{false};
constexpr size_t kGrootBlok = 1024 * 1024;
void* KrapMalloc(size_t Size) { return gGeheugenOp && Size >= kGrootBlok ? nullptr : std::malloc(Size); }
void* KrapRealloc(void* Block, size_t Size) {
  return gGeheugenOp && Size >= kGrootBlok ? nullptr : std::realloc(Block, Size);
}
void VrijGeheugen(void* Block) { std::free(Block); }
char* KopieTekst(const char* Text) { return ::strdup(Text); }

// libxml2's allocator replaced for the scope (the same heap underneath, so
// that what was allocated before can be freed after).
class TKrapGeheugen {
 public:
  TKrapGeheugen() {
    xmlMemGet(&FFree, &FMalloc, &FRealloc, &FStrdup);
    xmlMemSetup(VrijGeheugen, KrapMalloc, KrapRealloc, KopieTekst);
  }
  ~TKrapGeheugen() {
    gGeheugenOp = false;
    xmlMemSetup(FFree, FMalloc, FRealloc, FStrdup);
  }

 private:
  xmlFreeFunc FFree = nullptr;
  xmlMallocFunc FMalloc = nullptr;
  xmlReallocFunc FRealloc = nullptr;
  xmlStrdupFunc FStrdup = nullptr;
};

// A load that fails for want of memory says nothing about the message: it
// stays, not set aside, and the next fill, with memory back, stores it.
TEST_F(ZsDmsKoppelingTest, AMessageTheParserHadNoMemoryForWaitsAndTheNextFillStoresIt) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const int subject = AddSubject(QStringLiteral("Een"), kGebied);
  AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
  QByteArray inhoud(3 * 1024 * 1024, '\0');
  for (qsizetype i = 0; i < inhoud.size(); ++i) inhoud[i] = char(i * 7919 % 251);
  AddMelding(QStringLiteral("ZK-1"), QStringLiteral("GROOT"), QStringLiteral("groot.pdf"), inhoud);
  ZavDatabase->CommitRetaining();
  {
    TKrapGeheugen krap;
    gGeheugenOp = true;
    FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  }
  EXPECT_EQ(FLog->Count(QStringLiteral("Failed to add external document GROOT to ZAV. Error: Error parsing XML.")), 1)
      << FLog->Lines().filter(QStringLiteral("GROOT")).join(QLatin1Char('\n')).left(2000).toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc where weigerreden is null")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 0);

  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/groot.pdf").arg(subject)));
  QFile file(FDir.filePath(QStringLiteral("%1/groot.pdf").arg(subject)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll() == inhoud);
  qunsetenv("XDG_DATA_HOME");
}

// Two workstations fill their documents lists at the same moment, each a
// process of its own (through the test server, and in-process on one
// file), over 200 messages all named "brief.pdf" for one subject with one
// or two cases, two messages to each document key: each message becomes one
// document, in one row and one file of its own, and no message is left.
class ZsDmsTweeWerkplekkenTest : public ZsDmsKoppelingTest,
                                 public ::testing::WithParamInterface<std::tuple<bool, int>> {
 protected:
  bool ThroughServer() const override { return std::get<0>(GetParam()); }
  void SetUp() override {
    if (ThroughServer() && !testsupport::FbTestServer().Enabled())
      GTEST_SKIP() << "CALVANE_FB_SERVER not set: no Firebird server to test through";
    ZsDmsKoppelingTest::SetUp();
  }
  void TearDown() override {
    if (FDb) ZsDmsKoppelingTest::TearDown();
  }
};

TEST_P(ZsDmsTweeWerkplekkenTest, EachMessageBecomesOneDocumentInOneFile) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  constexpr int kBerichten = 200;
  const int zaken = std::get<1>(GetParam());
  const int subject = AddSubject(QStringLiteral("Een"), kGebied);
  for (int z = 1; z <= zaken; ++z) AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-%1").arg(z));
  QSet<QByteArray> inhouden;
  for (int i = 0; i < kBerichten; ++i) {
    const QByteArray inhoud = "brief " + QByteArray::number(i);
    inhouden.insert(inhoud);
    // Two messages share each document key: across the two cases, or as two
    // versions for one.
    AddMelding(QStringLiteral("ZK-%1").arg(i % zaken + 1), QStringLiteral("DOC-%1").arg(i / 2),
               QStringLiteral("brief.pdf"), inhoud);
  }
  ZavDatabase->CommitRetaining();

  std::array<QProcess, 2> werkplekken;
  for (QProcess& werkplek : werkplekken) {
    werkplek.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A message whose case's counter the other holds waits for the next
    // fill: each fills until none waits.
    werkplek.start(QStringLiteral(CALVANE_WRITE_PEER), {testsupport::FirebirdDataFolder(), FDb->DatabaseString(),
                                                         QStringLiteral("-"), QStringLiteral("zsdms"),
                                                         QString::number(kGebied), QStringLiteral("100")});
  }
  for (QProcess& werkplek : werkplekken) {
    ASSERT_TRUE(werkplek.waitForFinished(600000));
    EXPECT_EQ(werkplek.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(werkplek.exitCode(), 0);
    EXPECT_EQ(werkplek.readAllStandardOutput().trimmed(), "done");
  }

  // Each content: the rows that point at a file holding it, and the files.
  QMap<QByteArray, int> rijen;
  QMap<QByteArray, int> bestanden;
  const auto lees = [](const QString& Pad) {
    QFile file(Pad);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(geen bestand)");
  };
  const QStringList paden =
      Text(QStringLiteral("select list(pad, '|') from document where subjectnr = %1").arg(subject))
          .split(QLatin1Char('|'), Qt::SkipEmptyParts);
  for (const QString& pad : paden) ++rijen[lees(pad)];
  for (const QString& bestand : Bestanden()) ++bestanden[lees(FDir.filePath(bestand))];
  int verloren = 0;
  int dubbel = 0;
  for (const QByteArray& inhoud : inhouden) {
    if (bestanden.value(inhoud) == 0) ++verloren;
    if (rijen.value(inhoud) > 1 || bestanden.value(inhoud) > 1) ++dubbel;
  }
  std::printf("lost %d, in more than one row or file %d, rows %d, files %d\n", verloren, dubbel, int(paden.size()),
              int(Bestanden().size()));
  EXPECT_EQ(verloren, 0);
  EXPECT_EQ(dubbel, 0);
  EXPECT_EQ(paden.size(), kBerichten);
  EXPECT_EQ(QSet<QString>(paden.begin(), paden.end()).size(), kBerichten);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from (select distinct procesnr, documentnummer from document "
                                        "where subjectnr = %1)")
                             .arg(subject)),
            kBerichten);
  EXPECT_EQ(Bestanden().size(), kBerichten);
  for (const QString& pad : paden) EXPECT_TRUE(inhouden.contains(lees(pad))) << pad.toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  qunsetenv("XDG_DATA_HOME");
}

INSTANTIATE_TEST_SUITE_P(ZsDms, ZsDmsTweeWerkplekkenTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& Info) {
                           return std::string(std::get<0>(Info.param) ? "Server" : "Embedded") +
                                  (std::get<1>(Info.param) == 1 ? "OneCase" : "TwoCases");
                         });

// The documents list's add of "brief.pdf" to a case's process, as the
// tests of the add below need it.
struct TToevoeging {
  int Subject;
  int Proces;
  QString Bron;
};

class DocumentToevoegenTest : public ZsDmsKoppelingTest {
 protected:
  TToevoeging Klaar() {
    const int subject = AddSubject(QStringLiteral("Een"), kGebied);
    const int zaak = AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
    const int proces = Int(QStringLiteral("select procesnr from zaak where zaakid = %1").arg(zaak));
    ZavDatabase->CommitRetaining();
    const QString bron = FBron.filePath(QStringLiteral("brief.pdf"));
    QFile file(bron);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("brief") == 5);
    return {subject, proces, bron};
  }
  QString Teller(const TToevoeging& T) const {
    return QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(T.Proces);
  }
  QTemporaryDir FBron;
  // A second program's add of T killed after its copy, before its commit
  // (or at another point).
  void KillAddAfterItsCopy(const TToevoeging& T, const QString& Punt = QStringLiteral("VoegDocumentToe.Registreer")) {
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(CALVANE_WRITE_PEER),
               {testsupport::FirebirdDataFolder(), FDb->FilePath(), Punt,
                QStringLiteral("add"), QString::number(T.Subject), QString::number(T.Proces), T.Bron,
                QStringLiteral("1")});
    ASSERT_TRUE(peer.waitForFinished(120000));
    EXPECT_EQ(peer.exitStatus(), QProcess::CrashExit);
  }
  // The next add of T stores one row and its one file, and leaves no note.
  void NextAddStoresOneRowAndOneFile(const TToevoeging& T, const QString& Data) {
    EXPECT_TRUE(FData->VoegDocumentToe(T.Subject, -1, T.Proces, T.Bron, QStringLiteral("Brief")));
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 1);
    EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/%2").arg(T.Subject).arg(Text(QStringLiteral("select pad from document")))));
    EXPECT_EQ(OpslagNotities(), QStringList());
  }
};

// An add killed after its copy, before its commit, leaves its copy without
// a row; the next add removes that copy and stores its own: one row, one
// file.
TEST_F(DocumentToevoegenTest, AKilledAddLeavesNoCopyAfterTheNextAdd) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  KillAddAfterItsCopy(t);
  EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/brief.pdf").arg(t.Subject)));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 0);

  NextAddStoresOneRowAndOneFile(t, data.path());
  qunsetenv("XDG_DATA_HOME");
}

// An add killed once its note is written, before that note's row is
// committed: the note names no file yet; the next add decides it (the
// killed program's transaction ended, so the row can never come) and
// stores its own.
TEST_F(DocumentToevoegenTest, AnAddKilledBeforeItsNotesRowIsDecidedByTheNextAdd) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  KillAddAfterItsCopy(t, QStringLiteral("OpslagNotitie.VoorClaim"));
  EXPECT_EQ(OpslagNotities().size(), 1);
  EXPECT_EQ(Bestanden(), QStringList());

  NextAddStoresOneRowAndOneFile(t, data.path());
  qunsetenv("XDG_DATA_HOME");
}

// A fresh note that another process holds locked (a store deciding notes
// holds one only for a moment) is waited for within the bound of every such
// wait; then the add is refused in Dutch, naming the note, and leaves no
// note and no copy.
TEST_F(DocumentToevoegenTest, AFreshNoteHeldByAnotherIsWaitedForWithinTheBound) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  const TWaitBounds grenzen = WaitBounds();
  SetWaitBounds({1, 1, 1});
  static int houder = -1;
  static QString vastgehouden;
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "OpslagNotitie.VoorSlot") != 0 || houder >= 0) return;
    const QStringList notities = OpslagNotities();
    if (notities.size() != 1) return;
    vastgehouden = notities.first();
    houder = ::open(QFile::encodeName(vastgehouden).constData(), O_RDONLY | O_CLOEXEC);
    if (houder >= 0) ::flock(houder, LOCK_EX);
  };
  EXPECT_FALSE(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")));
  TestPointHook = nullptr;
  SetWaitBounds(grenzen);
  ASSERT_GE(houder, 0);
  ::close(houder);
  houder = -1;
  const QString gezegd = FNotes->Texts().join(QLatin1Char('|'));
  EXPECT_TRUE(gezegd.contains(QStringLiteral("het document niet opslaan"))) << gezegd.toStdString();
  EXPECT_TRUE(gezegd.contains(QFileInfo(vastgehouden).fileName())) << gezegd.toStdString();
  EXPECT_EQ(OpslagNotities(), QStringList());
  EXPECT_EQ(Bestanden(), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

// An add killed in the middle of its copy leaves the copy shorter than its
// source (here: killed after the copy, which is then cut short as such a
// kill leaves it); the next add removes it and stores its own.
TEST_F(DocumentToevoegenTest, ACopyAKillCutShortGoesAtTheNextAdd) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  KillAddAfterItsCopy(t);
  const QString kopie = FDir.filePath(QStringLiteral("%1/brief.pdf").arg(t.Subject));
  ASSERT_TRUE(QFile::resize(kopie, 2));

  NextAddStoresOneRowAndOneFile(t, data.path());
  qunsetenv("XDG_DATA_HOME");
}

// An add whose dossier folder cannot be made (a file stands in its place)
// says so in Dutch, with what to do, and leaves no row and no note.
TEST_F(DocumentToevoegenTest, AFolderThatCannotBeMadeIsSaidInDutch) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  ASSERT_TRUE(QDir().mkpath(FDir.path()));
  QFile blok(FDir.filePath(QString::number(t.Subject)));
  ASSERT_TRUE(blok.open(QIODevice::WriteOnly));
  blok.close();
  EXPECT_FALSE(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")));
  ASSERT_EQ(FNotes->Texts().size(), 1);
  EXPECT_EQ(FNotes->Texts()[0],
            QStringLiteral("Kan bestand '%1/brief.pdf' niet aanmaken: de map %1 bestaat niet en kon niet gemaakt "
                           "worden. Controleer of de map bereikbaar is en of de documentenmap in de instellingen "
                           "klopt, en probeer het opnieuw.")
                .arg(blok.fileName()));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 0);
  EXPECT_EQ(OpslagNotities(), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

// An add whose commit's answer is lost keeps its copy, whose row stands;
// the next add keeps it too and stores its own.
TEST_F(DocumentToevoegenTest, AnAddWhoseCommitAnswerIsLostKeepsItsCopy) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "CommitRetaining.NaCommit") == 0) throw Exception(QStringLiteral("verbinding weg"));
  };
  EXPECT_THROW(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")), ECommitUitkomstOnbekend);
  TestPointHook = nullptr;
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 1);
  EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/brief.pdf").arg(t.Subject)));

  EXPECT_TRUE(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 2);
  EXPECT_EQ(Bestanden(), (QStringList{QStringLiteral("%1/brief (1).pdf").arg(t.Subject),
                                      QStringLiteral("%1/brief.pdf").arg(t.Subject)}));
  EXPECT_EQ(OpslagNotities(), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

// An add whose commit lost its answer while the server had not yet ended
// its transaction: an add on another workstation meanwhile removes nothing;
// once the transaction ended, the next add decides the copy once: it stays
// with its row when committed, and goes when rolled back.
TEST_F(DocumentToevoegenTest, AnAddWhoseCommitMayStillRunIsDecidedOnlyOnceItEnded) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  // The add of this workstation goes to another dossier: the first one's
  // counter is held by the open transaction.
  const int tweede = AddSubject(QStringLiteral("Twee"), kGebied);
  const int zaak = AddZaak(tweede, QStringLiteral("DHW"), QStringLiteral("ZK-2"));
  const int proces = Int(QStringLiteral("select procesnr from zaak where zaakid = %1").arg(zaak));
  ZavDatabase->CommitRetaining();
  const QString rijen = QStringLiteral("select count(*) from document where subjectnr = %1").arg(t.Subject);
  for (const QByteArray einde : {QByteArray("commit"), QByteArray("rollback")}) {
    SCOPED_TRACE(einde.toStdString());
    const int voor = CommittedInt(rijen);
    const QStringList bestanden = Bestanden();
    TOnbeslisteWerkplek ander(FDb->FilePath(), QStringLiteral("CommitAsOneUnit.Commit"),
                              {QStringLiteral("add"), QString::number(t.Subject), QString::number(t.Proces), t.Bron,
                               QStringLiteral("1")});
    ASSERT_TRUE(ander.Onbeslist());
    QStringList kopie = Bestanden();
    for (const QString& b : bestanden) kopie.removeAll(b);
    ASSERT_EQ(kopie.size(), 1);
    const QString pad = FDir.filePath(kopie.first());

    EXPECT_TRUE(FData->VoegDocumentToe(tweede, -1, proces, t.Bron, QStringLiteral("Brief")));
    EXPECT_TRUE(QFileInfo::exists(pad));
    EXPECT_EQ(OpslagNotities().size(), 1);

    ASSERT_TRUE(ander.Beeindig(einde));
    EXPECT_TRUE(FData->VoegDocumentToe(tweede, -1, proces, t.Bron, QStringLiteral("Brief")));
    const bool vastgelegd = einde == "commit";
    EXPECT_EQ(CommittedInt(rijen), voor + (vastgelegd ? 1 : 0));
    EXPECT_EQ(QFileInfo::exists(pad), vastgelegd);
    if (vastgelegd)
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where subjectnr = %1 and pad = '%2'")
                                 .arg(t.Subject)
                                 .arg(QFileInfo(pad).fileName())),
                1);
    EXPECT_EQ(OpslagNotities(), QStringList());
  }
  qunsetenv("XDG_DATA_HOME");
}

// A note belongs to the database it was made in: stores whose answer was
// lost on one database leave their files and notes (the later store decides
// the earlier's note there); the add and the fill connected to another
// database (here a copy made before them, which has no row for them) leave
// the note alone; back on the first, it is decided once: the files stay with
// their rows, the notes and records go.
TEST_F(DocumentToevoegenTest, ANoteIsDecidedOnlyThroughTheDatabaseItWasMadeIn) {
  TRegistered registered;
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  AddMelding(QStringLiteral("ZK-1"), QStringLiteral("DOC-1"), QStringLiteral("gamma.pdf"), "gamma");
  ZavDatabase->CommitRetaining();
  const auto verbind = [](const QString& Database) {
    ZavDatabase->DisConnect();
    ZavDatabase->SetDatabaseString(Database);
    ZavDatabase->Connect();
  };
  const QString eerste = FDb->FilePath();
  const QString tweede = QFileInfo(eerste).absolutePath() + QStringLiteral("/tweede.fdb");
  // Copied with no connection open on it.
  ZavDatabase->DisConnect();
  FDb->Db().DisConnect();
  ASSERT_TRUE(QFile::copy(eerste, tweede));
  FDb->Db().Connect();
  verbind(eerste);

  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "CommitRetaining.NaCommit") == 0) throw Exception(QStringLiteral("verbinding weg"));
  };
  // The fill first; the add's start decides the fill's note (its commit
  // stood: the file stays), and its own is left.
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  ASSERT_EQ(OpslagNotities().size(), 1);
  EXPECT_THROW(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")), ECommitUitkomstOnbekend);
  TestPointHook = nullptr;
  const QStringList opgeslagen{QStringLiteral("%1/brief.pdf").arg(t.Subject),
                               QStringLiteral("%1/gamma.pdf").arg(t.Subject)};
  ASSERT_EQ(Bestanden().filter(QRegularExpression(QStringLiteral("/[a-z]+\\.pdf$"))), opgeslagen);
  const QDir zavedocs(data.path() + QStringLiteral("/zavedocs"));
  const QStringList notities = OpslagNotities();
  ASSERT_EQ(notities.size(), 1);
  EXPECT_TRUE(notities.first().contains(QLatin1String(".~toevoeging-")));

  verbind(tweede);
  EXPECT_TRUE(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")));
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  for (const QString& b : opgeslagen) EXPECT_TRUE(QFileInfo::exists(FDir.filePath(b))) << b.toStdString();
  for (const QString& n : notities) EXPECT_TRUE(QFileInfo::exists(n)) << n.toStdString();

  verbind(eerste);
  EXPECT_TRUE(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")));
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  for (const QString& b : opgeslagen) EXPECT_TRUE(QFileInfo::exists(FDir.filePath(b))) << b.toStdString();
  EXPECT_EQ(OpslagNotities(), QStringList());
  EXPECT_EQ(zavedocs.entryList(QDir::Files | QDir::Hidden), QStringList());
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where pad = 'brief.pdf' or pad like '%/gamma.pdf'")),
            2);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  EXPECT_EQ(Bestanden().filter(QStringLiteral(".~claim")), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

// A database older than the tables of its identity and its notes gets them
// from the start, and its own identity at its first store: the add is
// stored as always. A store makes no table.
TEST_F(DocumentToevoegenTest, AnOlderDatabaseGetsItsTablesFromTheStartAndItsIdentityAtItsFirstStore) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  ZavDatabase->DisConnect();
  FDb->Db().ExecuteSQLStatement(QStringLiteral("drop table databasekenmerk"));
  FDb->Db().ExecuteSQLStatement(QStringLiteral("drop table opslagclaim"));
  FDb->Db().CommitRetaining();
  ZavDatabase->Connect();
  EXPECT_ANY_THROW(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")));
  ZavDatabase->RollbackRetaining();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ('OPSLAGCLAIM', "
                               "'DATABASEKENMERK')")),
            0);
  EXPECT_EQ(Bestanden(), QStringList());
  MaakNotitieTabellen(*ZavDatabase);
  NextAddStoresOneRowAndOneFile(t, data.path());
  EXPECT_EQ(Text(QStringLiteral("select kenmerk from databasekenmerk")), DatabaseKenmerk());
  EXPECT_EQ(DatabaseKenmerk().size(), 32);
  qunsetenv("XDG_DATA_HOME");
}

// A copy of the database put at its path (the first one moved aside) is
// another database for the notes written before: an add whose commit had no
// answer leaves its copy and note; an add on the copy decides nothing of
// them; back on the first, the next stores decide them once (the
// transaction never committed: the copy goes).
class NotitieKopieTest : public EmbeddedEnServer<DocumentToevoegenTest> {};

TEST_P(NotitieKopieTest, ACopyAtTheDatabasesPathDecidesNothingOfItsNotes) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "VoegDocumentToe.Registreer") == 0)
      throw ECommitUitkomstOnbekend(QStringLiteral("het antwoord is verloren"));
  };
  EXPECT_THROW(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")), ECommitUitkomstOnbekend);
  TestPointHook = nullptr;
  ZavDatabase->RollbackRetaining();
  const QString kopie = FDir.filePath(QStringLiteral("%1/brief.pdf").arg(t.Subject));
  ASSERT_TRUE(QFileInfo::exists(kopie));
  const QStringList notities = OpslagNotities();
  ASSERT_EQ(notities.size(), 1);

  const QString eerste = FDb->FilePath();
  const QString opzij = eerste + QStringLiteral(".eerste");
  ZavDatabase->DisConnect();
  FDb->Db().DisConnect();
  ASSERT_TRUE(QFile::rename(eerste, opzij));
  ASSERT_TRUE(QFile::copy(opzij, eerste));
  QFile::setPermissions(eerste, QFileDevice::Permissions(0x6666));
  ZavDatabase->Connect();
  EXPECT_TRUE(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")));
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  EXPECT_TRUE(QFileInfo::exists(kopie));
  EXPECT_EQ(OpslagNotities(), notities);

  ZavDatabase->DisConnect();
  ASSERT_TRUE(QFile::remove(eerste));
  ASSERT_TRUE(QFile::rename(opzij, eerste));
  ZavDatabase->Connect();
  FDb->Db().Connect();
  for (int i = 0; i < 2; ++i) RuimOnafgemaakteToevoegingenOp();
  EXPECT_FALSE(QFileInfo::exists(kopie));
  EXPECT_EQ(OpslagNotities(), QStringList());
  EXPECT_EQ(FLog->Count(QStringLiteral("Removing '%1', left by an unfinished store.").arg(kopie)), 1);
  qunsetenv("XDG_DATA_HOME");
}

// A fixture reached through the test server only.
using DocumentToevoegenServerTest = AlleenServer<DocumentToevoegenTest>;

// A copy of the database at another path on the same server, made by an
// administrator while an add's outcome is not known, shares the document
// folder. A workstation that reaches the server over the network cannot see
// the database's file: its note names the server and the path alone (made
// so here). The copy decides nothing of that note; back on the first, the
// next store decides it.
TEST_F(DocumentToevoegenServerTest, ACopyAtAnotherPathOnTheSameServerDecidesNothingOfItsNotes) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "VoegDocumentToe.Registreer") == 0)
      throw ECommitUitkomstOnbekend(QStringLiteral("het antwoord is verloren"));
  };
  EXPECT_THROW(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")), ECommitUitkomstOnbekend);
  TestPointHook = nullptr;
  ZavDatabase->RollbackRetaining();
  const QString kopie = FDir.filePath(QStringLiteral("%1/brief.pdf").arg(t.Subject));
  ASSERT_TRUE(QFileInfo::exists(kopie));
  const QStringList notities = OpslagNotities();
  ASSERT_EQ(notities.size(), 1);
  {
    QFile notitie(notities.first());
    ASSERT_TRUE(notitie.open(QIODevice::ReadWrite));
    QList<QByteArray> regels = notitie.readAll().split('\n');
    ASSERT_GT(regels.size(), 10);
    regels[8] = "-";
    notitie.resize(0);
    notitie.write(regels.join('\n'));
  }

  const QString eerste = ZavDatabase->DatabaseString();
  const QString elders = FDb->FilePath() + QStringLiteral(".kopie");
  ZavDatabase->DisConnect();
  FDb->Db().DisConnect();
  ASSERT_TRUE(QFile::copy(FDb->FilePath(), elders));
  QFile::setPermissions(elders, QFileDevice::Permissions(0x6666));
  ZavDatabase->SetDatabaseString(testsupport::FbTestServer().Host + QLatin1Char(':') + elders);
  ZavDatabase->Connect();
  EXPECT_TRUE(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief")));
  RuimOnafgemaakteToevoegingenOp();
  EXPECT_TRUE(QFileInfo::exists(kopie));
  EXPECT_EQ(OpslagNotities(), notities);

  ZavDatabase->DisConnect();
  ZavDatabase->SetDatabaseString(eerste);
  ZavDatabase->Connect();
  FDb->Db().Connect();
  RuimOnafgemaakteToevoegingenOp();
  EXPECT_FALSE(QFileInfo::exists(kopie));
  EXPECT_EQ(OpslagNotities(), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

// The connection to the server lost while the fill stores a message: the
// program says so once, in Dutch, naming the server (where the program
// ends), and none of the client library's English reaches the user; the
// message stays queued, nothing of it committed.
TEST_F(DocumentToevoegenServerTest, AFillWhoseConnectionIsLostSaysSoOnceInDutch) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  TRegistered registered;
  const TBrief brief = BriefKlaar();
  ZavDatabase->CommitRetaining();
  const testsupport::TVerbindingVerloren verloren = testsupport::MetVerbindingVerlorenBij(
      FDb->FilePath(), "TExternDocument.AddToDb.NaNaam", [this] { FData->ProcessTabelZsDmsZaakHasDoc(kGebied); });
  ASSERT_FALSE(verloren.Via.isEmpty());
  const QStringList& gezegd = verloren.Gezegd;
  // Said once; what was not stored depends on the unit the store ran in.
  EXPECT_EQ(gezegd.size(), 1);
  const QString verbroken = QStringLiteral("De verbinding met de databaseserver %1 is verbroken. Het programma stopt; "
                                           "wat vastgelegd is, blijft bewaard.")
                                .arg(verloren.Via);
  EXPECT_TRUE(!gezegd.isEmpty() && gezegd.first().startsWith(verbroken)) << gezegd.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(FNotes->Texts(), QStringList());
  EXPECT_EQ(CommittedInt(brief.Teller), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 1);
  qunsetenv("XDG_DATA_HOME");
}

// A letter of the plain-text kind, without asking anything.
class TStilleProduktie : public TTekstProduktie {
 protected:
  int VraagGebruiker() override { return 1; }
  int VraagDocumentnummer() override { return 0; }
};

// A database of the previous release (without the notes' tables), used
// through the server by a user who is not its owner, with the rights that
// release's users have: that user's start says in Dutch who can bring it up
// to date, and stores nothing meanwhile; once the owner's start did, the
// user stores a letter, an add and a fill, each once.
TEST_F(DocumentToevoegenServerTest, APreviousReleasesDatabaseStoresForAUserWhoIsNotItsOwner) {
  QTemporaryDir data;
  QTemporaryDir bron;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  TRegistered registered;
  const TBrief brief = BriefKlaar();
  const int proces = Int(QStringLiteral("select procesnr from zaak where externezaaksleutel = 'ZK-1'"));
  const int bedrijf = AddBedrijf(brief.Subject);
  SetSetting(QStringLiteral("bronbestanden"), bron.path(), kGebied);
  SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"), kGebied);
  Exec(QStringLiteral("insert into documentbeschrijving (naam, beschrijving) values ('brief', 'Brief')"));
  {
    QFile sjabloon(bron.filePath(QStringLiteral("brief.txt")));
    ASSERT_TRUE(sjabloon.open(QIODevice::WriteOnly));
    sjabloon.write("Naam: <bedrijf.naam>\n");
  }
  const QString toevoeging = bron.filePath(QStringLiteral("bijlage.pdf"));
  {
    QFile file(toevoeging);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("bijlage") == 7);
  }
  ZavDatabase->CommitRetaining();
  ZavDatabase->DisConnect();
  TFbBaseDatabase& beheer = FDb->Db();
  beheer.ExecuteSQLStatement(QStringLiteral("drop table databasekenmerk"));
  beheer.ExecuteSQLStatement(QStringLiteral("drop table opslagclaim"));
  beheer.CommitRetaining();
  const QString gast = QStringLiteral("CALVANE_GAST");
  beheer.ExecuteSQLStatement(QStringLiteral("create or alter user calvane_gast password 'gast-1234'"));
  beheer.CommitRetaining();
  const auto weg = qScopeGuard([&] {
    ZavDatabase->DisConnect();
    ZavDatabase->SetUserName(QStringLiteral("SYSDBA"));
    ZavDatabase->SetPassword(testsupport::FbTestServer().Password);
    ZavDatabase->Connect();
    beheer.ExecuteSQLStatement(QStringLiteral("drop user calvane_gast"));
    beheer.CommitRetaining();
  });
  // What an administrator gave the users of the previous release: every
  // table, generator and procedure of the program.
  beheer.ExecuteSQLStatement(QStringLiteral(
      "execute block as declare n varchar(63); begin for select trim(rdb$relation_name) from rdb$relations where "
      "coalesce(rdb$system_flag, 0) = 0 into n do execute statement 'grant all on \"' || n || '\" to user "
      "calvane_gast'; for select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0 "
      "into n do execute statement 'grant usage on generator \"' || n || '\" to user calvane_gast'; for select "
      "trim(rdb$procedure_name) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0 into n do execute "
      "statement 'grant execute on procedure \"' || n || '\" to user calvane_gast'; end"));
  beheer.CommitRetaining();
  const auto alsGast = [&] {
    ZavDatabase->DisConnect();
    ZavDatabase->SetUserName(gast);
    ZavDatabase->SetPassword(QStringLiteral("gast-1234"));
    ZavDatabase->Connect();
  };
  alsGast();
  ASSERT_EQ(Text(QStringLiteral("select current_user from rdb$database")), gast);
  try {
    MaakNotitieTabellen(*ZavDatabase);
    ADD_FAILURE() << "a user who is not the owner made the tables";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("De database is nog niet bijgewerkt voor deze versie van het programma: de "
                                          "tabellen DATABASEKENMERK en OPSLAGCLAIM, of de rechten van alle gebruikers "
                                          "daarop, ontbreken, en de gebruiker CALVANE_GAST mag die niet maken. Laat "
                                          "SYSDBA, de eigenaar van de database, het programma eenmaal starten; daarna "
                                          "kan iedere gebruiker het programma weer gebruiken."));
  }
  EXPECT_EQ(Int(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ('OPSLAGCLAIM', "
                               "'DATABASEKENMERK')")),
            0);

  MaakNotitieTabellen(beheer);
  alsGast();
  MaakNotitieTabellen(*ZavDatabase);
  TOpenerRecorder geopend;
  TStilleProduktie letter;
  letter.SetSubjectID(brief.Subject);
  letter.SetBedrijfID(bedrijf);
  letter.SetProcesID(proces);
  letter.SetGebruikerID(1);
  letter.SetStartedMRUFilename(QStringLiteral("model"));
  FParent->SetGebruikernummer(1);
  letter.GenerateDocument(QStringLiteral("brief"));
  EXPECT_TRUE(FData->VoegDocumentToe(brief.Subject, -1, proces, toevoeging, QStringLiteral("Bijlage")));
  FData->ProcessTabelZsDmsZaakHasDoc(kGebied);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where subjectnr = %1").arg(brief.Subject)), 3);
  QStringList paden;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("select pad from document where subjectnr = %1 order by documentid").arg(brief.Subject));
  for (; !q->Eof(); q->Next()) paden << QFileInfo(q->FieldByName(QStringLiteral("PAD")).AsString()).fileName();
  q.reset();
  EXPECT_EQ(paden.size(), 3);
  QStringList verwacht;
  for (const QString& pad : paden) verwacht << QStringLiteral("%1/%2").arg(brief.Subject).arg(pad);
  verwacht.sort();
  EXPECT_EQ(Bestanden(), verwacht);
  EXPECT_EQ(OpslagNotities(), QStringList());
  qunsetenv("XDG_DATA_HOME");
}

INSTANTIATE_TEST_SUITE_P(Notities, NotitieKopieTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "Server" : "Embedded");
                         });

// An add whose connection is lost for real while its commit runs (a
// commit trigger keeps the commit busy; the server then ends the
// attachment, here on another connection's word through the monitoring
// tables): the error's code says the outcome is not known, so the copy
// and its note stay. Connected again, the next add decides it: the server
// ended the transaction without committing, so the copy goes, and the add
// stores its own: one row, one file, no note.
TEST_F(DocumentToevoegenTest, AnAddWhoseConnectionIsLostWhileItCommitsKeepsItsCopyUntilDecided) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const TToevoeging t = Klaar();
  Exec(QStringLiteral("create generator commit_loopt"));
  ZavDatabase->CommitRetaining();
  Exec(QStringLiteral("create trigger traag_commit on transaction commit as declare i integer = 0; begin if "
                      "(exists(select 1 from document where beschrijving = 'traag')) then begin i = gen_id(commit_loopt, "
                      "1); i = 0; while (i < 200000000) do i = i + 1; end end"));
  ZavDatabase->CommitRetaining();
  auto beheerder = FDb->Connect(QStringLiteral("beheerder"));
  const int verbinding = Int(QStringLiteral("select current_connection from rdb$database"));
  bool loopt = false;
  std::thread verbreek([&] {
    // Until the trigger runs (the generator moves outside any transaction);
    // bounded by the trigger's own end.
    for (int i = 0; i < 1000000 && !loopt; ++i) {
      loopt = beheerder->GetInteger(QStringLiteral("select gen_id(commit_loopt, 0) from rdb$database"), 0) > 0;
      if (!loopt) std::this_thread::yield();
    }
    beheerder->ExecuteSQLStatement(
        QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(verbinding));
    beheerder->CommitRetaining();
  });
  EXPECT_THROW(FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("traag")), ECommitUitkomstOnbekend);
  verbreek.join();
  ASSERT_TRUE(loopt);
  EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/brief.pdf").arg(t.Subject)));
  beheerder->DisConnect();
  ZavDatabase->DisConnect();
  ZavDatabase->Connect();
  EXPECT_EQ(OpslagNotities().size(), 1);

  NextAddStoresOneRowAndOneFile(t, data.path());
  EXPECT_EQ(Text(QStringLiteral("select pad from document")), QStringLiteral("brief.pdf"));
  qunsetenv("XDG_DATA_HOME");
}

// A counter another workstation holds is waited for with the database's
// lock timeout, never tried again and again; the add is then refused in
// Dutch and leaves no copy.
TEST_F(DocumentToevoegenTest, AHeldCounterIsNotSpunOn) {
  const TToevoeging t = Klaar();
  auto ander = FDb->Connect(QStringLiteral("andereWerkplek"));
  ander->ExecuteSQLStatement(
      QStringLiteral("update proces set documentvlgnr = documentvlgnr where procesid = %1").arg(t.Proces));
  static int pogingen = 0;
  pogingen = 0;
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "VoegDocumentToe.Registreer") == 0) ++pogingen;
  };
  try {
    FData->VoegDocumentToe(t.Subject, -1, t.Proces, t.Bron, QStringLiteral("Brief"));
    ADD_FAILURE() << "added past a held counter";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Het document 'brief.pdf' is niet toegevoegd: het documentnummer van dit "
                                          "dossier wordt op een andere werkplek bijgewerkt. Probeer het zo nog eens."));
  }
  TestPointHook = nullptr;
  // Each wait lasts at least a second of lock timeout, within two seconds.
  EXPECT_GE(pogingen, 1);
  EXPECT_LE(pogingen, 3);
  EXPECT_EQ(Bestanden(), QStringList());
  ander->RollbackRetaining();
  ander->DisConnect();
}

// The registration of the mail and of the enforcement feed is a unit of
// its own too: committed when it succeeds, and a failed one leaves nothing
// pending for whatever commits next (no counter raised, no row).
TEST_F(DocumentToevoegenTest, ARegistrationCommitsItselfOrLeavesNothingPending) {
  const TToevoeging t = Klaar();
  EXPECT_TRUE(FData->AddDocumentQuery(t.Subject, 1, t.Proces, t.Bron, QStringLiteral("Mail")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 1);
  EXPECT_EQ(CommittedInt(Teller(t)), 1);
  // Too long a description for its column: the row fails.
  EXPECT_ANY_THROW(FData->AddDocumentQuery(t.Subject, 1, t.Proces, t.Bron, QString(300, QLatin1Char('x'))));
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document")), 1);
  EXPECT_EQ(CommittedInt(Teller(t)), 1);
  EXPECT_EQ(Bestanden(), QStringList(QStringLiteral("%1/brief.pdf").arg(t.Subject)));
}

// Two workstations add 100 documents each, all named "brief.pdf", to one
// dossier's process at the same moment through the documents list's add:
// every add gets past the counter the other is raising, and 200 documents
// stand in 200 rows and 200 files, numbered 0 to 199.
class DocumentenToevoegenTweeWerkplekkenTest : public EmbeddedEnServer<ZsDmsKoppelingTest> {};

TEST_P(DocumentenToevoegenTweeWerkplekkenTest, EveryAddIsStoredInItsOwnRowAndFile) {
  constexpr int kPerWerkplek = 100;
  const int subject = AddSubject(QStringLiteral("Een"), kGebied);
  const int zaak = AddZaak(subject, QStringLiteral("DHW"), QStringLiteral("ZK-1"));
  const int proces = Int(QStringLiteral("select procesnr from zaak where zaakid = %1").arg(zaak));
  ZavDatabase->CommitRetaining();
  QTemporaryDir bron;
  const QString brief = bron.filePath(QStringLiteral("brief.pdf"));
  {
    QFile file(brief);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("brief");
  }
  std::array<QProcess, 2> werkplekken;
  for (QProcess& werkplek : werkplekken) {
    werkplek.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    werkplek.start(QStringLiteral(CALVANE_WRITE_PEER),
                   {testsupport::FirebirdDataFolder(), FDb->DatabaseString(), QStringLiteral("-"), QStringLiteral("add"),
                    QString::number(subject), QString::number(proces), brief, QString::number(kPerWerkplek)});
  }
  for (QProcess& werkplek : werkplekken) {
    ASSERT_TRUE(werkplek.waitForFinished(600000));
    EXPECT_EQ(werkplek.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(werkplek.exitCode(), 0);
    EXPECT_EQ(werkplek.readAllStandardOutput().trimmed(), "done");
  }
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from document where subjectnr = %1").arg(subject)),
            2 * kPerWerkplek);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(distinct pad) from document where subjectnr = %1").arg(subject)),
            2 * kPerWerkplek);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(distinct documentnummer) from document where subjectnr = %1")
                             .arg(subject)),
            2 * kPerWerkplek);
  EXPECT_EQ(CommittedInt(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(proces)),
            2 * kPerWerkplek);
  EXPECT_EQ(Bestanden().size(), 2 * kPerWerkplek);
  EXPECT_TRUE(QFileInfo::exists(brief));
}

INSTANTIATE_TEST_SUITE_P(Documenten, DocumentenToevoegenTweeWerkplekkenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "Server" : "Embedded");
                         });

}  // namespace
