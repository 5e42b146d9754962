// Every road that takes back its own work when it fails, run inside another
// screen's unit with a change pending: the failure takes back the road's
// own work only, the screen's change and unit stay (its OK stores the
// change), and the road says what failed. A road whose work cannot be told
// apart from the screen's refuses to start there, and says so.
//
// The roads are found by a search of app/ (comment lines left out): every
// rollback of the whole transaction and every road's own work (kTerug). A
// file holding one needs its road in Wegen() or a reason in Elders().
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <functional>

#include "AppModules.h"
#include "CouplingDbTest.h"
#include "LetterRecorder.h"
#include "TestSupport.h"
#include "dmDataParent.h"
#include "dmSquitXOClientKoppeling.h"
#include "dmStUFbgKoppeling.h"
#include "uBeheerBescheiden.h"
#include "uInstellingen.h"
#include "uOpslagNotitie.h"
#include "uPrintDocument.h"
#include "uSavepointGuard.h"
#include "uStapResultaten.h"
#include "uVraagBescheid.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"
#include "uZavFirstStart.h"
#include "uZsDmsRequest.h"

namespace {

const QRegularExpression kTerug(QStringLiteral(
    R"(\bRollbackRetaining\(|\bRunOwnWork\(|(ZavDatabase->|Db\(\)\.|\bdb\.|\bDb\.|Database\.)Rollback\(\))"));

// The files of app/ holding a hit of the search, comment lines left out.
QStringList Zoek() {
  QStringList result;
  QDirIterator it(testsupport::SourceDir() + QStringLiteral("/app"), {QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString pad = it.next();
    QFile file(pad);
    if (!file.open(QIODevice::ReadOnly)) continue;
    for (QString regel : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
      regel = regel.trimmed();
      if (regel.startsWith(QLatin1String("//"))) continue;
      if (regel.contains(kTerug)) {
        result << pad.mid(testsupport::SourceDir().size() + 1);
        break;
      }
    }
  }
  result.sort();
  return result;
}

// Roads the search finds that no run here drives, and why.
const QMap<QString, const char*>& Elders() {
  static const QMap<QString, const char*> lijst{
      {"app/data/uSchrijfPoort.cpp",
       "a write refused by the rights as they stand: the acting user's pending work is taken back with it"},
      {"app/shell/uMain.cpp",
       "the program's end after a signal cut a dialog off: that dialog's unsaved work goes as on a cancel, and no "
       "screen is left to keep a unit"},
      {"app/shell/uMainSessie.cpp",
       "a session that ended: every window of it closed as on a cancel, what it left pending goes, so that no commit "
       "of the next session stores it"},
      {"app/shell/uSignalClose.cpp",
       "the program's end on a signal: the open unit's unsaved work goes as on a cancel before the locks are let go"},
  };
  return lijst;
}

class EigenWerkTest : public CouplingDbTest {
 protected:
  struct TWeg {
    const char* Naam;
    // The source file of app/ that holds the road.
    const char* Bestand;
    // The table whose writes fail while the road runs; empty: none.
    const char* Weiger;
    // Makes what the road needs (committed) and returns the road.
    std::function<std::function<void()>()> Maak;
    // What the road says of its failure.
    QString Zegt;
    // Counts the road's own work; it is taken back: 0 after the run.
    QString Eigen;
  };

  void SetUp() override {
    CouplingDbTest::SetUp();
    // Only what the roads report as errors.
    FLog.reset();
    FLog = std::make_unique<couplingtest::TLogCapture>(TLogTypes{ltError});
    modDataParent->SetGebruikernummer(1);
    modData->SetGebruikernummer(1);
    FModules = std::make_unique<TAppModules>(TAppModules::amXmlMotorHelper);
    SetPrintTekstProduktie(&FBrieven);
    FVraag = std::make_unique<TfrmVraagBescheid>();
    frmVraagBescheid = FVraag.get();
    FBeheer = std::make_unique<TfrmBeheerBescheiden>();
    frmBeheerBescheiden = FBeheer.get();
    Exec(QStringLiteral("create exception weiger 'geweigerd door de database'"));
    ZavDatabase->CommitRetaining();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FProces = AddProces(FSubject, 1);
    ZavDatabase->CommitRetaining();
  }
  void TearDown() override {
    frmBeheerBescheiden = nullptr;
    FBeheer.reset();
    frmVraagBescheid = nullptr;
    FVraag.reset();
    SetPrintTekstProduktie(nullptr);
    FModules.reset();
    CouplingDbTest::TearDown();
  }

  // The table's writes fail while it is refused (Weiger); a trigger takes
  // effect once committed, so it is made before any unit opens.
  static void Weigerbaar(const QString& Tabel) {
    if (Tabel.isEmpty()) return;
    Exec(QStringLiteral("create or alter trigger weiger_%1 for %1 active before insert or update or delete position 0 "
                        "as begin if (rdb$get_context('USER_SESSION', 'WEIGER') = '%1') then exception weiger; end")
             .arg(Tabel));
    ZavDatabase->CommitRetaining();
  }
  // From now on every write to the table fails (none: nothing fails).
  static void Weiger(const QString& Tabel) {
    ZavDatabase->GetText(QStringLiteral("select rdb$set_context('USER_SESSION', 'WEIGER', %1) from rdb$database")
                             .arg(Tabel.isEmpty() ? QStringLiteral("null") : apptest::Lit(Tabel)));
  }

  std::vector<TWeg> Wegen() {
    const QString geweigerd = QStringLiteral("geweigerd door de database");
    return {
        {"de uitkomst van een stap", "app/dossier/uStapResultaten.cpp", "STATE",
         [this] {
           Exec(QStringLiteral("update subject set melding = 'oud' where subjectid = %1").arg(FSubject));
           Exec(QStringLiteral("insert into step (stepid, code, description) values (10, 'st10', 'Stap')"));
           Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, condition, "
                               "deadline, groep) values (101, 1, 10, 11, 'e101', 'JA', 0, 0)"));
           return std::function<void()>([this] {
             TStapVerwerker verwerker;
             verwerker.SubjectID = FSubject;
             verwerker.ProcesID = FProces;
             verwerker.ProduktTypeNr = 1;
             verwerker.Gebied = 1;
             TStapUitkomst u;
             u.WorkFlowResult = QStringLiteral("ja");
             u.StepID = 10;
             u.ProcesId = FProces;
             verwerker.ApplyStepResults(u);
           });
         },
         geweigerd, QStringLiteral("select count(*) from subject where subjectid = %1 and melding is null").arg(FSubject)},
        {"een brief afdrukken", "app/shell/uPrintDocument.cpp", "",
         [this] {
           FBrieven.During = [](const TLetterRecorder::TCall&) {
             Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (801, 1, 'afdrukken')"));
           };
           FBrieven.Fail = QStringLiteral("de brief is mislukt");
           return std::function<void()>([this] {
             TPrintDocument job;
             job.SubjectID = FSubject;
             job.ProcesID = FProces;
             job.Document = QStringLiteral("brief");
             job.Generate();
           });
         },
         QStringLiteral("de brief is mislukt"), QStringLiteral("select count(*) from instantie where instantieid = 801")},
        {"de bijzonderheden", "app/data/dmDataParent.cpp", "AANTEKENING",
         [this] {
           return std::function<void()>(
               [this] { modDataParent->SaveBijzonderheden(FSubject, QStringLiteral("nieuw")); });
         },
         QStringLiteral("niet opgeslagen"), QStringLiteral("select count(*) from aantekening")},
        {"personen vergeten", "app/data/dmDataVerwijderen.cpp", "GES_ROLPERSOON",
         [] {
           Exec(QStringLiteral("insert into persoon (persoonid, achternaam) values (901, 'Oud')"));
           Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, rolnr, startdd, einddd) values (901, 0, "
                               "'2001-01-01', '2002-01-01')"));
           return std::function<void()>([] { modData->ForgetPersonen(5); });
         },
         geweigerd, QString()},
        {"een aanvraag verwerken", "app/couplings/uExternAanvraagRequest.cpp", "",
         [] {
           SetSetting(QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Halvern"));
           return std::function<void()>([] {
             TZsDmsRequest aanvraag(1);
             aanvraag.SetIsService(false);
             aanvraag.VerwerkAanvraag(TXmlDocument::create(), QStringLiteral("<bericht/>"), Now());
           });
         },
         QStringLiteral("De aanvraag is niet verwerkt: een ander venster heeft wijzigingen"),
         QStringLiteral("select count(*) from fobericht")},
        {"voorloopnullen herstellen", "app/couplings/dmStUFbgKoppeling.cpp", "STUFBGPERSOON",
         [] {
           for (const char* sleutel : {"12345678", "012345678"})
             Exec(QStringLiteral("insert into stufbgpersoon (sleutelzav, sleutelgba, nieuw, gesynchroniseerd, "
                                 "abonnementopzeggen, abonnementbevestigd, gebiednr, uitgbav, functieadresgbav) values "
                                 "('%1', 'G', 0, 1, 0, 1, 1, 0, 'W')")
                      .arg(QLatin1String(sleutel)));
           return std::function<void()>([] {
             TmodStUFbgKoppeling koppeling;
             koppeling.FixVoorloopnulDubbelingen();
           });
         },
         geweigerd, QStringLiteral("select count(*) from stufbgpersoon where abonnementopzeggen = 1")},
        {"een zaak uit Squit XO", "app/couplings/dmSquitXOSynchronisatie.cpp", "",
         [] {
           return std::function<void()>([] {
             TmodSquitXOClientKoppeling koppeling;
             koppeling.Verzoeken.GetZaak = [](const QString&, QString&) {
               Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (802, 1, 'squit')"));
               return false;
             };
             koppeling.UpdateSquitSubjectFromSquit(-1, 5, QString(), QString());
           });
         },
         QStringLiteral("Zaak ophalen faalt."), QStringLiteral("select count(*) from instantie where instantieid = 802")},
        {"de instellingen openen", "app/shell/uInstellingen.cpp", "DHVERSIE",
         [] {
           Exec(QStringLiteral("update dhversie set patchnummer = -1"));
           return std::function<void()>([] {
             TfrmInstellingen instellingen;
             instellingen.Initialize();
           });
         },
         geweigerd, QString()},
        {"ontbrekende instellingen van de gebieden", "app/data/uZavFirstStart.cpp", "GEBIEDINST",
         [] {
           Exec(QStringLiteral("insert into instelling (instellingid, naam, waarde) values (9901, 'nieuw', 'x')"));
           return std::function<void()>([] { MaakOntbrekendeGebiedInstellingen(*ZavDatabase); });
         },
         geweigerd, QStringLiteral("select count(*) from gebiedinst where instellingnr = 9901")},
        // The test's database grants the notes' tables to no user yet.
        {"de tabellen van de notities", "app/data/uOpslagNotitie.cpp", "DHVERSIE",
         [] { return std::function<void()>([] { MaakNotitieTabellen(*ZavDatabase); }); }, geweigerd,
         QStringLiteral("select count(*) from rdb$user_privileges where rdb$user = 'PUBLIC' and rdb$relation_name in "
                        "('OPSLAGCLAIM', 'DATABASEKENMERK')")},
    };
  }

  std::unique_ptr<TAppModules> FModules;
  std::unique_ptr<TfrmVraagBescheid> FVraag;
  std::unique_ptr<TfrmBeheerBescheiden> FBeheer;
  TLetterRecorder FBrieven;
  int FSubject = -1;
  int FProces = -1;
};

TEST_F(EigenWerkTest, TheSearchFindsEveryRoadThatTakesBackItsWork) {
  QStringList bekend = Elders().keys();
  for (const TWeg& weg : Wegen()) bekend << QString::fromLatin1(weg.Bestand);
  bekend.sort();
  bekend.removeDuplicates();
  EXPECT_EQ(Zoek(), bekend);
}

TEST_F(EigenWerkTest, AFailingRoadInsideAnotherScreensUnitKeepsThatScreensChangeAndSaysWhatFailed) {
  const QString scherm = QStringLiteral("select count(*) from gebied where beschrijving = 'scherm'");
  for (const TWeg& weg : Wegen()) {
    SCOPED_TRACE(weg.Naam);
    const std::function<void()> rijden = weg.Maak();
    ZavDatabase->CommitRetaining();
    Weigerbaar(QString::fromLatin1(weg.Weiger));
    FNotes->Clear();
    const int regels = FLog->LineCount();
    QString gezegd;
    {
      TSavepointGuard eenheid(*ZavDatabase);
      Exec(QStringLiteral("update gebied set beschrijving = 'scherm' where gebiedid = 1"));
      Weiger(QString::fromLatin1(weg.Weiger));
      try {
        rijden();
      } catch (const std::exception& e) {
        gezegd = ExceptionMessage(e);
      }
      Weiger(QString());
      EXPECT_TRUE(eenheid.StillOwn());
      EXPECT_EQ(Count(scherm), 1);
      if (!weg.Eigen.isEmpty()) {
        EXPECT_EQ(Count(weg.Eigen), 0);
      }
      eenheid.Commit();
    }
    EXPECT_EQ(CommittedInt(scherm), 1);
    for (const QString& tekst : FNotes->Texts()) gezegd += QLatin1Char('\n') + tekst;
    for (int i = regels; i < FLog->LineCount(); ++i) gezegd += QLatin1Char('\n') + FLog->Lines().at(i);
    EXPECT_TRUE(gezegd.contains(weg.Zegt)) << gezegd.toStdString();
    Exec(QStringLiteral("update gebied set beschrijving = 'Gemeente' where gebiedid = 1"));
    ZavDatabase->CommitRetaining();
  }
}

}  // namespace

// The start brings a database of the previous release up to date for the
// stores' notes: their tables, and every user's rights on them, so that no
// store needs to make a table.
TEST_F(EigenWerkTest, TheStartGivesADatabaseOfThePreviousReleaseTheNotesTables) {
  ZavDatabase->CommitRetaining();
  ZavDatabase->DisConnect();
  FDb->Db().ExecuteSQLStatement(QStringLiteral("drop table databasekenmerk"));
  FDb->Db().ExecuteSQLStatement(QStringLiteral("drop table opslagclaim"));
  FDb->Db().CommitRetaining();
  ZavDatabase->Connect();
  {
    TfrmInstellingen instellingen;
    instellingen.Initialize();
  }
  const QString tabellen = QStringLiteral("('OPSLAGCLAIM', 'DATABASEKENMERK')");
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ") + tabellen), 2);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from rdb$user_privileges where rdb$user = 'PUBLIC' and "
                                        "rdb$field_name is null and rdb$privilege in ('S', 'I', 'U', 'D') and "
                                        "rdb$relation_name in ") +
                         tabellen),
            8);
}
