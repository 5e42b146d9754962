// Every road that copies a file into a document folder before its row (a
// person's document, a permit's file, a document fetched from Corsa or from
// Verseon) stores it as one decided unit: a commit whose answer is lost
// keeps the copy and its note, and the next store keeps the copy with its
// row; a commit the database refuses leaves neither row nor copy.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <functional>

#include "AppModules.h"
#include "DbFixture.h"
#include "QvEditPlus.h"
#include "TCorsaStub.h"
#include "VerseonTest.h"
#include "dmCorsaKoppeling.h"
#include "dmDataParent.h"
#include "fmVergunning.h"
#include "uCommitUitkomst.h"
#include "uOpslagNotitie.h"
#include "uSavepointGuard.h"
#include "uShowPersoon.h"
#include "uTestPoint.h"

namespace {

// The commit of the road's unit loses its answer after the server
// committed; earlier commits (a folder's name noted) go through.
bool gBijCommit = false;
void VerliesAntwoord(const char* Point) {
  if (qstrcmp(Point, "CommitAsOneUnit.Commit") == 0) gBijCommit = true;
  if (qstrcmp(Point, "CommitRetaining.NaCommit") == 0 && gBijCommit) {
    gBijCommit = false;
    throw Exception(QStringLiteral("verbinding weg"));
  }
}

struct TWeg {
  const char* Naam;
  // Stores the file Bron as the road does.
  std::function<void(const QString& Bron)> SlaOp;
  // The road's rows.
  QString Rijen;
};

class KopieOpslagTest : public VerseonTest {
 protected:
  void SetUp() override {
    VerseonTest::SetUp();
    ASSERT_TRUE(FData.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(FData.path()));
    modDataParent->SetGebruikernummer(1);
    modData->SetGebruikernummer(1);
    FModules = std::make_unique<TAppModules>(TAppModules::amXmlMotorHelper);
    for (const auto& [naam, waarde] :
         {std::pair{"corsa_url", FCorsa.Adres()}, {"corsa_user", QStringLiteral("zav")},
          {"corsa_password", QStringLiteral("geheim")}, {"corsa_docobjecttype", QStringLiteral("DOC")},
          {"corsa_folderobjecttype", QStringLiteral("MAP")}, {"corsa_doctype", QStringLiteral("POSTSTUK")},
          {"corsa_foldertype", QStringLiteral("DOSSIER")}, {"corsa_folderrubricid", QStringLiteral("R7")},
          {"corsa_folderdocrelation", QStringLiteral("IN_MAP")}})
      SetSetting(QString::fromLatin1(naam), waarde);
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FEigenProces = AddProces(FSubject, 1);
    FForm->SetSubjectID(FSubject);
    FCorsaModule.SetHuidigGebied(1);
    FPersoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam) values (%1, 'Dijk', 'Jan')").arg(FPersoon));
    // A commit with a row naming a file "weiger" is refused by the database.
    Exec(QStringLiteral("create exception geweigerd 'vastleggen geweigerd'"));
    ZavDatabase->CommitRetaining();
    Exec(QStringLiteral(
        "create trigger weiger_commit on transaction commit as begin if (exists(select 1 from document where pad "
        "containing 'weiger') or exists(select 1 from documentp where pad containing 'weiger') or exists(select 1 from "
        "vergunning where pad containing 'weiger')) then exception geweigerd; end"));
    ZavDatabase->CommitRetaining();
    ASSERT_TRUE(QDir().mkpath(FDir.filePath(QStringLiteral("bron"))));
  }
  void TearDown() override {
    TestPointHook = nullptr;
    FModules.reset();
    VerseonTest::TearDown();
    qunsetenv("XDG_DATA_HOME");
  }

  std::vector<TWeg> Wegen() {
    return {
        {"persoon",
         [this](const QString& Bron) {
           VoegPersoonDocumentToe(1, FPersoon, Bron, QStringLiteral("Brief"));
         },
         QStringLiteral("select count(*) from documentp where persoonnr = %1").arg(FPersoon)},
        {"vergunning",
         [this](const QString& Bron) {
           TsfmVergunning frame;
           frame.SetSubjectID(FSubject);
           frame.SetHuidigGebied(1);
           frame.SetEditState(esNewVergunning);
           frame.Initialize();
           frame.cbxVergunning->setCurrentIndex(frame.cbxVergunning->findText(QStringLiteral("Drank en Horeca")));
           frame.cbxVergunningChange();
           frame.txtRegistratienummer->setText(QStringLiteral("DH-1"));
           frame.txtPad->SetText(Bron);
           ASSERT_TRUE(frame.Check());
           // As the permits list commits what the frame wrote.
           CommitAsOneUnit(*ZavDatabase, [&] { frame.SchrijfVergunning(); });
           frame.Finalize();
         },
         QStringLiteral("select count(*) from vergunning where subjectnr = %1").arg(FSubject)},
        {"toevoegen",
         [this](const QString& Bron) {
           modData->AddDocumentQuery(FSubject, 1, FEigenProces, Bron, QStringLiteral("Brief"));
         },
         QStringLiteral("select count(*) from document where subjectnr = %1 and externid is null").arg(FSubject)},
        {"corsa",
         [this](const QString& Bron) {
           const QString id = QStringLiteral("C-%1").arg(++FVolgend);
           FCorsa.AddDocument(id, {QStringLiteral("F-1"), QFileInfo(Bron).fileName(), QStringLiteral("pdf"),
                                   ReadTestFile(Bron), {}});
           FCorsaModule.GetNewFile(FSubject, id);
         },
         QStringLiteral("select count(*) from document where externid starting 'C-'")},
        {"verseon",
         [this](const QString& Bron) {
           const QString id = QStringLiteral("V-%1").arg(++FVolgend);
           FStub.AddDocument(id, {QStringLiteral("VZ-7"), QFileInfo(Bron).fileName(), ReadTestFile(Bron)});
           FForm->GetNewFile(id, QFileInfo(Bron).fileName(), 1);
         },
         QStringLiteral("select count(*) from document where externid starting 'V-'")},
    };
  }

  // Every file below the document folders, but for the notes beside them.
  int Bestanden() const {
    int n = 0;
    for (QDirIterator it(FDir.filePath(QStringLiteral("docs")), QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
      if (!InOpslagNotities(it.next())) ++n;
    return n;
  }
  static int Notities() { return int(OpslagNotities().size()); }

  QTemporaryDir FData;
  std::unique_ptr<TAppModules> FModules;
  couplingtest::TCorsaStub FCorsa;
  TmodCorsaKoppeling FCorsaModule;
  int FSubject = 0;
  int FPersoon = 0;
  int FEigenProces = 0;
  int FVolgend = 0;
};

TEST_F(KopieOpslagTest, EachRoadKeepsOneRowAndOneFileOrNone) {
  for (const TWeg& weg : Wegen()) {
    for (const bool verloren : {true, false}) {
      SCOPED_TRACE(std::string(weg.Naam) + (verloren ? " answer lost" : " commit refused"));
      const QString bron = WriteTestFile(
          FDir.filePath(QStringLiteral("bron/%1-%2.pdf").arg(QLatin1String(weg.Naam), verloren ? "verloren" : "weiger")),
          "inhoud");
      const int rijen = Count(weg.Rijen);
      const int bestanden = Bestanden();
      if (verloren) {
        TestPointHook = &VerliesAntwoord;
        EXPECT_THROW(weg.SlaOp(bron), ECommitUitkomstOnbekend);
        TestPointHook = nullptr;
        gBijCommit = false;
        // Committed after all: the copy and its note stay until decided.
        EXPECT_EQ(CommittedInt(weg.Rijen), rijen + 1);
        EXPECT_EQ(Bestanden(), bestanden + 1);
        EXPECT_EQ(Notities(), 1);
      } else {
        EXPECT_ANY_THROW(weg.SlaOp(bron));
      }
      // The next store, once the program's transaction ended; the road
      // left nothing of its own for that commit.
      try {
        ZavDatabase->CommitRetaining();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the next commit carried the road's rows: " << ExceptionMessage(e).toStdString();
        ZavDatabase->RollbackRetaining();
      }
      RuimOnafgemaakteToevoegingenOp();
      EXPECT_EQ(CommittedInt(weg.Rijen), rijen + (verloren ? 1 : 0));
      EXPECT_EQ(Bestanden(), bestanden + (verloren ? 1 : 0));
      EXPECT_EQ(Notities(), 0);
    }
  }
}

// Asked inside a screen's unit, a road's rows join that unit: its copy is
// noted until the unit commits; when the unit is undone instead, the next
// store (once the transaction ended) removes the copy.
TEST_F(KopieOpslagTest, InsideAScreensUnitEachRoadIsDecidedWithThatUnit) {
  for (const TWeg& weg : Wegen()) {
    for (const bool vastgelegd : {true, false}) {
      SCOPED_TRACE(std::string(weg.Naam) + (vastgelegd ? " unit committed" : " unit undone"));
      const QString bron = WriteTestFile(
          FDir.filePath(QStringLiteral("bron/%1-%2.pdf").arg(QLatin1String(weg.Naam), vastgelegd ? "vast" : "terug")),
          "inhoud");
      const int rijen = Count(weg.Rijen);
      const int bestanden = Bestanden();
      {
        TSavepointGuard scherm(*ZavDatabase);
        weg.SlaOp(bron);
        EXPECT_EQ(CommittedInt(weg.Rijen), rijen);
        EXPECT_EQ(Bestanden(), bestanden + 1);
        EXPECT_EQ(Notities(), 1);
        if (vastgelegd) scherm.Commit();
      }
      ZavDatabase->CommitRetaining();
      RuimOnafgemaakteToevoegingenOp();
      EXPECT_EQ(CommittedInt(weg.Rijen), rijen + (vastgelegd ? 1 : 0));
      EXPECT_EQ(Bestanden(), bestanden + (vastgelegd ? 1 : 0));
      EXPECT_EQ(Notities(), 0);
    }
  }
}

// A person's document whose store a kill stopped before its name existed,
// after its copy, or with its copy cut short leaves at most that copy and
// its note; the next store decides them (the killed program's transaction
// ended with it) and stores its own: one row and one file.
TEST_F(KopieOpslagTest, APersonsDocumentKilledMidwayLeavesNoCopyAfterTheNext) {
  const QString rijen = QStringLiteral("select count(*) from documentp where persoonnr = %1").arg(FPersoon);
  const struct {
    const char* Punt;
    bool Kopie;
    bool Ingekort;
  } gevallen[] = {{"ClaimMetNotitie.VoorNaam", false, false},
                  {"BewaarKopie.NaKopie", true, false},
                  {"BewaarKopie.NaKopie", true, true}};
  int n = 0;
  for (const auto& geval : gevallen) {
    SCOPED_TRACE(std::string(geval.Punt) + (geval.Ingekort ? " cut short" : ""));
    const QString naam = QStringLiteral("gedood-%1.pdf").arg(++n);
    const QString bron = WriteTestFile(FDir.filePath(QStringLiteral("bron/") + naam), "inhoud");
    const int voor = CommittedInt(rijen);
    const int bestanden = Bestanden();
    QProcess werkplek;
    werkplek.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    werkplek.start(QStringLiteral(CALVANE_WRITE_PEER),
                   {testsupport::FirebirdDataFolder(), FDb->FilePath(), QString::fromLatin1(geval.Punt),
                    QStringLiteral("persoon"), QString::number(FPersoon), bron});
    ASSERT_TRUE(werkplek.waitForFinished(120000));
    EXPECT_EQ(werkplek.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(Bestanden(), bestanden + (geval.Kopie ? 1 : 0));
    EXPECT_EQ(Notities(), 1);
    if (geval.Ingekort) {
      // As a kill in the middle of the copy leaves it.
      ASSERT_TRUE(QFile::resize(FParent->GetPersoonMap(1, FPersoon) + naam, 2));
    }

    VoegPersoonDocumentToe(1, FPersoon, bron, QStringLiteral("Brief"));
    EXPECT_EQ(CommittedInt(rijen), voor + 1);
    EXPECT_EQ(Bestanden(), bestanden + 1);
    EXPECT_EQ(Notities(), 0);
  }
}

}  // namespace
