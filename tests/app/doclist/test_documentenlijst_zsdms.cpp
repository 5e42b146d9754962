// The documents the ZS-DMS announced, filled in by the documents list: a
// long fill goes on in steps from the event loop.
#include <QLabel>
#include <QTreeWidget>

#include "DocumentenLijstTest.h"
#include "TZsDmsStub.h"
#include "TestSupport.h"
#include "AppModules.h"
#include "fmBedrijfInvoer.h"
#include "uEditBedrijf.h"
#include "uCouplingRegistration.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace {

class DocumentenLijstZsDmsTest : public doclisttest::DocumentenLijstTest {
 protected:
  void SetUp() override {
    doclisttest::DocumentenLijstTest::SetUp();
    RegisterCouplings();
    SetSetting(QStringLiteral("zsdms_service_aan"), QStringLiteral("ja"));
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, externezaaksleutel) values (%1, "
                        "%2, %3, 1, 'ZK-1')")
             .arg(zaak)
             .arg(FSubject)
             .arg(FProces));
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FProces));
  }
  void TearDown() override {
    UnregisterCouplings();
    doclisttest::DocumentenLijstTest::TearDown();
  }
  void Meldingen(int Aantal) {
    couplingtest::TZsDmsStub dms(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/zsdms")));
    dms.MeldBrieven(Aantal);
    ZavDatabase->CommitRetaining();
  }
  int Opgeslagen() { return CommittedInt(QStringLiteral("select count(*) from document")); }
};

// A refresh stores a bounded number of the 45 announced documents and says
// how far the fill is; the window answers meanwhile, and the steps go on
// from the event loop until every document stands in the list.
TEST_F(DocumentenLijstZsDmsTest, ALongFillGoesOnInStepsWhileTheWindowAnswers) {
  FFrame->UpdateValues(FSubject, 1, 12, -1, true, false);
  FFrame->SetSubjectID(FSubject);
  Meldingen(45);
  FFrame->UpdateDocumentList();
  EXPECT_EQ(Opgeslagen(), 20);
  EXPECT_FALSE(FFrame->lblZsDmsVoortgang->isHidden());
  EXPECT_EQ(FFrame->lblZsDmsVoortgang->text(), QStringLiteral("Documenten uit het DMS ophalen: 20 van 45 verwerkt."));
  EXPECT_EQ(FFrame->lstvDocumenten->topLevelItemCount(), 20);

  testsupport::RunEventsUntil([this] { return FFrame->lblZsDmsVoortgang->isHidden(); });
  EXPECT_EQ(Opgeslagen(), 45);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  EXPECT_EQ(FFrame->lstvDocumenten->topLevelItemCount(), 45);

  // A short fill is done within the refresh.
  Meldingen(3);
  FFrame->UpdateDocumentList();
  EXPECT_EQ(Opgeslagen(), 48);
  EXPECT_TRUE(FFrame->lblZsDmsVoortgang->isHidden());
  EXPECT_EQ(FFrame->lstvDocumenten->topLevelItemCount(), 48);
}

// What happened during a fill, in its order: "bericht" as each message's
// unit begins, "toont <text>" as the progress label paints.
QStringList* Verloop = nullptr;
TFixedClock* Klok = nullptr;

class TToont : public QObject {
 public:
  explicit TToont(QLabel* Label) : FLabel(Label) { Label->installEventFilter(this); }
  ~TToont() override { FLabel->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    const QString regel = QStringLiteral("toont ") + FLabel->text();
    if (Event->type() == QEvent::Paint && Verloop->value(Verloop->size() - 1) != regel) Verloop->append(regel);
    return false;
  }

 private:
  QLabel* FLabel;
};

// Each message takes 100 ms of the program's clock, as through a busy
// server: a step ends within 300 ms, after fewer messages than its count,
// and the steps go on from the event loop until every document is stored.
// The window has its turn after every step: it shows how far the fill is
// before the next step begins.
TEST_F(DocumentenLijstZsDmsTest, ASlowFillsStepsEndWithin300MsAndTheWindowHasItsTurnAfterEach) {
  FFrame->UpdateValues(FSubject, 1, 12, -1, true, false);
  FFrame->SetSubjectID(FSubject);
  FFrame->show();
  QCoreApplication::processEvents();
  Meldingen(12);
  QStringList verloop;
  Verloop = &verloop;
  Klok = FClock.get();
  TestPointHook = [](const char* Point) {
    if (qstrcmp(Point, "ProcessTabelZsDmsZaakHasDoc.Neem") != 0) return;
    Klok->AdvanceMSecs(100);
    Verloop->append(QStringLiteral("bericht"));
  };
  TToont toont(FFrame->lblZsDmsVoortgang);
  FFrame->UpdateDocumentList();
  testsupport::RunEventsUntil([this] { return FFrame->lblZsDmsVoortgang->isHidden(); });
  TestPointHook = nullptr;
  // Two messages a step: the second ends past 150 ms.
  QStringList verwacht;
  for (int gedaan = 2; gedaan <= 12; gedaan += 2) {
    verwacht << QStringLiteral("bericht") << QStringLiteral("bericht");
    if (gedaan < 12) verwacht << QStringLiteral("toont Documenten uit het DMS ophalen: %1 van 12 verwerkt.").arg(gedaan);
  }
  EXPECT_EQ(verloop, verwacht);
  EXPECT_EQ(Opgeslagen(), 12);
  EXPECT_EQ(FFrame->lstvDocumenten->topLevelItemCount(), 12);
}

// The fill goes on while a company dialog is open, but commits nothing
// while the dialog's unit holds its pending change: the steps wait for the
// dialog to close. Cancelled, the dialog's change is not stored, and every
// announced document is stored once when the fill resumes.
TEST_F(DocumentenLijstZsDmsTest, AFillWaitsForTheOpenCompanyDialogAndItsCancelStoresNothing) {
  TAppModules modules(TAppModules::amIniFile | TAppModules::amPersoonLib);
  for (int i = 0; i < 14; ++i)
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (1, 'ba%1', 1)").arg(i));
  const int bedrijf = AddBedrijf(FSubject);
  ZavDatabase->CommitRetaining();
  FFrame->UpdateValues(FSubject, 1, 12, -1, true, false);
  FFrame->SetSubjectID(FSubject);
  Meldingen(45);
  FFrame->UpdateDocumentList();
  ASSERT_EQ(Opgeslagen(), 20);

  const QString telefoon = QStringLiteral("select count(*) from bedrijf where telefoonnummer = 'eigen'");
  TfrmEditBedrijf dialoog;
  dialoog.SetSubjectID(FSubject);
  dialoog.SetBedrijfID(bedrijf);
  dialoog.SetProcesID(FProces);
  dialoog.SetGebruikerID(1);
  int rondes = 0;
  std::function<void()> ronde = [&] {
    if (rondes++ == 0)
      // Stands for what the dialog's pages write before the save.
      Exec(QStringLiteral("update bedrijf set telefoonnummer = 'eigen' where bedrijfid = %1").arg(bedrijf));
    // The event loop runs between the rounds: the fill's steps get their
    // turns while the dialog is open.
    if (rondes < 40) {
      QTimer::singleShot(0, &dialoog, ronde);
      return;
    }
    EXPECT_EQ(Opgeslagen(), 20);
    EXPECT_EQ(CommittedInt(telefoon), 0);
    dialoog.cmdCancelClick();
  };
  QTimer::singleShot(0, &dialoog, ronde);
  EXPECT_EQ(dialoog.Edit(), int(mrCancel));
  EXPECT_EQ(rondes, 40);
  EXPECT_EQ(Count(telefoon), 0);

  testsupport::RunEventsUntil([this] { return FFrame->lblZsDmsVoortgang->isHidden(); });
  EXPECT_EQ(Opgeslagen(), 45);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  EXPECT_EQ(CommittedInt(telefoon), 0);
}

}  // namespace
