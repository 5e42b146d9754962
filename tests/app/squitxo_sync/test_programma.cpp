// The synchronisation's place in the program: its windows and modules are
// made with the program's instances, the module serves the Squit XO seam,
// the main window's action and the refresh before a company opens, and the
// start sequence sets it up as a desktop program.
#include <QAction>
#include <QLabel>
#include <QStringList>

#include "ShellTestFixture.h"
#include "dmSquitXOClientKoppeling.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "uBijwerkenSquitXO.h"
#include "uCouplingServices.h"
#include "uExceptions.h"
#include "uMain.h"
#include "uShellServices.h"
#include "uSquitXOWaiting.h"

class ProgrammaTest : public ShellTest {
 protected:
  void TearDown() override {
    BijwerkenSquitXOChooser() = nullptr;
    ShellTest::TearDown();
  }
};

TEST_F(ProgrammaTest, TheProgramMakesTheSquitXOWindowsAndServesTheSeamUntilFreed) {
  ASSERT_NE(frmBijwerkenSquitXO, nullptr);
  ASSERT_NE(frmSquitXOWaiting, nullptr);
  ASSERT_NE(modSquitXOClientKoppeling, nullptr);
  ASSERT_NE(modSquitXOCustomClientKoppeling, nullptr);
  EXPECT_FALSE(frmSquitXOWaiting->isVisible());
  EXPECT_EQ(&SquitXO(), static_cast<ISquitXO*>(modSquitXOClientKoppeling));

  modSquitXOCustomClientKoppeling->SetDraaitInWebserver(true);
  // The main window offers the synchronisation with the coupling on only.
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  StartProgram();
  EXPECT_FALSE(modSquitXOCustomClientKoppeling->DraaitInWebserver());

  // The seam's waiting window is the program's.
  SquitXO().ShowWaiting(QStringLiteral("Bezig..."));
  EXPECT_TRUE(frmSquitXOWaiting->isVisible());
  EXPECT_EQ(frmSquitXOWaiting->lblMessage->text(), QStringLiteral("Bezig..."));
  SquitXO().CloseWaiting();
  EXPECT_FALSE(frmSquitXOWaiting->isVisible());

  // The main window's action synchronises the chosen range.
  QStringList gevraagd;
  modSquitXOClientKoppeling->Verzoeken.GetZakenLijst = [&gevraagd](TDateTime Start, TDateTime Eind, QString& Lijst) {
    gevraagd << FormatDateTime(QStringLiteral("dd-mm-yyyy"), Start) + QLatin1Char(' ') +
                    FormatDateTime(QStringLiteral("dd-mm-yyyy"), Eind);
    Lijst = QStringLiteral("<zakenLijst/>");
    return true;
  };
  BijwerkenSquitXOChooser() = [](TfrmBijwerkenSquitXO& Dialoog) {
    Dialoog.SetStartDatum(EncodeDate(2024, 3, 1));
    Dialoog.SetEindDatum(EncodeDate(2024, 3, 4));
    return int(mrOk);
  };
  frmMain->acSynchronizeSquitXO->trigger();
  EXPECT_EQ(gevraagd, QStringList{QStringLiteral("01-03-2024 04-03-2024")});
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();

  FInstances.reset();
  EXPECT_EQ(frmBijwerkenSquitXO, nullptr);
  EXPECT_EQ(frmSquitXOWaiting, nullptr);
  EXPECT_EQ(modSquitXOClientKoppeling, nullptr);
  EXPECT_THROW(SquitXO(), ECouplingUnavailable);
  EXPECT_FALSE(ShellServices().SynchroniseerSquit);
  EXPECT_FALSE(ShellServices().UpdateSquitSubjectFromZAV);
}

// Opening a company refreshes it first; a company the case system does not
// know is refused and its lock released.
TEST_F(ProgrammaTest, OpeningACompanyWithoutDossierIsRefusedAndReleasesItsLock) {
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  AddBedrijf(100, QStringLiteral("Cafe Het Hoekje"));
  AddProces(200, 100, 1);
  StartProgram();
  try {
    frmMain->OpenBedrijf(100, -1, false, false, QString());
    ADD_FAILURE() << "the company has no location dossier";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Subject niet aan SXO gekoppeld."));
  }
  EXPECT_EQ(frmMain->SubjectFormCount(), 0);
  EXPECT_FALSE(frmSquitXOWaiting->isVisible());
  EXPECT_EQ(Int(QStringLiteral("select locked_by from proces where procesid = 200")), -1);
}
