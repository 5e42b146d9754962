// The mail room in the main window: tray 13 lists the communication
// folder, and an opened message shows its subject's window with the chosen
// step started before the message is deleted; a cancelled one stays. The
// program's form serves the step frame and the documents list while the
// program lives.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "ShellTestFixture.h"
#include "uCouplingServices.h"
#include "uDossierDocumentSysteem.h"
#include "uMain.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uVerseon.h"

namespace {

// A subject window that only records the step it is asked to start, and
// whether the message was still there at that moment.
class TStapVenster : public ISubjectWindow {
 public:
  // Log is held by reference, so the list must outlive the window; the tests pass the fixture's
  // own list.
  TStapVenster(int Subject, QStringList& Log, const QString& Bericht)
      : FSubject(Subject), FLog(Log), FBericht(Bericht) {}
  QWidget* Widget() override { return &FWidget; }
  int SubjectID() const override { return FSubject; }
  bool PleaseEditMe() const override { return false; }
  bool OfficiallyDead() const override { return false; }
  void CheckDebugMode() override {}
  void SetOnClose(std::function<void(ISubjectWindow*)>) override {}
  // The file is looked up at the moment of the call, so the entry fixes the order of start and
  // delete: "bericht er" while the message file still exists, "bericht weg" once it is gone.
  void StartKennisSysteem(int StartEdgeID, int ZaakID) override {
    FLog << QStringLiteral("start %1, zaak %2, bericht %3")
                .arg(StartEdgeID)
                .arg(ZaakID)
                .arg(QFileInfo::exists(FBericht) ? QStringLiteral("er") : QStringLiteral("weg"));
  }

 private:
  int FSubject;
  QStringList& FLog;
  QString FBericht;
  QWidget FWidget;
};

// One arg call replaces every %1, so a single number makes a message distinct throughout: 2 gives
// case VZ-2, relation REL-2, name Postkamer 2 and house number 2.
const char* kBericht =
    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:ns=\"http://www.calvane.nl/verseonws\"><soapenv:Body><ns:OpvragenZaakResponse><ns:OpvragenZaakResult>"
    "<ns:EDMSIdentificatie>VZ-%1</ns:EDMSIdentificatie><ns:ProductDatum_product>2024-02-27T10:15:00"
    "</ns:ProductDatum_product><ns:RolNamens><ns:NAW><ns:NAWSleutel2>REL-%1</ns:NAWSleutel2>"
    "<ns:NAWVolledigeNaam>Postkamer %1</ns:NAWVolledigeNaam><ns:NAWPostcode>1234AB</ns:NAWPostcode>"
    "<ns:NAWToeStraat>Markt</ns:NAWToeStraat><ns:NAWToeHuisnummer>%1</ns:NAWToeHuisnummer>"
    "<ns:NAWPlaats>Dorp</ns:NAWPlaats></ns:NAW></ns:RolNamens></ns:OpvragenZaakResult></ns:OpvragenZaakResponse>"
    "</soapenv:Body></soapenv:Envelope>";

class VerseonHoofdschermTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(FMap.isValid());
    SetSetting(QStringLiteral("verseon_koppeling"), QStringLiteral("ja"));
    SetSetting(QStringLiteral("verseon_comm_folder"), FMap.path());
    // Edge 801 has no start step and ends in step 901; its id is the one the first test expects in
    // "start 801".
    Exec(QStringLiteral("insert into step (stepid, code, description) values (901, 's1', 'Aanvraag')"));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, dlmessage, groep, "
                        "copyproc) values (801, 1, NULL, 901, 'edge_dh_start', 'Nieuwe aanvraag', 0, 0)"));
  }
  // The number goes into both the file name and the content. The file is closed when the function
  // returns, so the whole message is on disk before the list is filled.
  QString Bericht(int Nummer) {
    const QString pad = QDir(FMap.path()).filePath(QStringLiteral("bericht%1.xml").arg(Nummer));
    QFile file(pad);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString::fromLatin1(kBericht).arg(Nummer).toUtf8());
    return pad;
  }
  // Opens the list's row for the message; OK with the first process, or
  // Cancel.
  void Open(const QString& Pad, bool Ok) {
    frmMain->VulLijst(13);
    // Stays -1 when no row carries the path. The assertion then ends only this helper, not the
    // calling test.
    int rij = -1;
    for (int i = 0; i < frmMain->lstvBak->Count(); ++i)
      if (frmMain->lstvBak->Item(i).SubItem(5) == Pad) rij = i;
    ASSERT_GE(rij, 0);
    frmMain->lstvBak->SetSelected(rij);
    // Queued before the double click, because a zero timer fires only once an event loop runs,
    // here while the form is open. Without it nobody would press a button.
    QTimer::singleShot(0, frmVerseon, [Ok] {
      if (Ok) {
        frmVerseon->lbxProcesses->setCurrentRow(0);
        frmVerseon->cmdOK->click();
      }
      // Also reached after OK: a form that OK left open is cancelled, so the test fails on its
      // expectations instead of waiting forever.
      if (frmVerseon->isVisible()) frmVerseon->cmdAnnuleren->click();
    });
    frmMain->lstvBakDblClick();
  }

  QTemporaryDir FMap;
  QStringList FStappen;
};

TEST_F(VerseonHoofdschermTest, AnOpenedMessageStartsItsStepAndThenGoes) {
  StartProgram();
  ShellServices().NewBedrijfWindow = [this](QWidget*, const TSubjectWindowParams& Params) {
    // The stub always watches bericht1.xml, whichever message is opened, so its "er" or "weg" says
    // something only about message 1.
    std::unique_ptr<ISubjectWindow> venster =
        std::make_unique<TStapVenster>(Params.SubjectID, FStappen, FMap.path() + QStringLiteral("/bericht1.xml"));
    // Logged when the window is made, hence before its "start" entry; an empty log therefore also
    // means that no window was made.
    FStappen << QStringLiteral("venster %1, %2").arg(Params.Melding).arg(Params.DoNotReset);
    return venster;
  };
  const QString een = Bericht(1);
  const QString twee = Bericht(2);
  frmMain->VulLijst(13);
  ASSERT_EQ(frmMain->lstvBak->Count(), 2);
  EXPECT_EQ(frmMain->lstvBak->Item(0).ImageIndex, 18);

  // Cancelled: nothing opens, the message stays.
  Open(twee, false);
  EXPECT_TRUE(FStappen.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(twee));

  Open(een, true);
  // The case number isn't known beforehand, so it is read back through the key VZ-1 that message 1
  // carries.
  const int zaak = Int(QStringLiteral("select zaakid from zaak where verseonzaaksleutel = 'VZ-1'"));
  EXPECT_EQ(FStappen, (QStringList{QStringLiteral("venster Uit Verseon, 1"),
                                   QStringLiteral("start 801, zaak %1, bericht er").arg(zaak)}));
  EXPECT_FALSE(QFileInfo::exists(een));
  EXPECT_TRUE(QFileInfo::exists(twee));
  // The list shows what is left.
  frmMain->VulLijst(13);
  EXPECT_EQ(frmMain->lstvBak->Count(), 1);
}

TEST_F(VerseonHoofdschermTest, TheFormServesTheStepFrameAndTheDocumentsListWhileTheProgramLives) {
  ASSERT_NE(frmVerseon, nullptr);
  // The cast compares addresses as IVerseon pointers, since a base part need not start at the
  // form's own address.
  EXPECT_EQ(&Verseon(), static_cast<IVerseon*>(frmVerseon));
  EXPECT_NO_THROW(NewDossierDocumentSysteem(TDocumentSysteem::Verseon, 1));
  // Ends the program's instances, which clears frmVerseon; from then on both ways to the coupling
  // must throw instead of using a deleted form.
  FInstances.reset();
  EXPECT_EQ(frmVerseon, nullptr);
  EXPECT_THROW(Verseon(), ECouplingUnavailable);
  EXPECT_THROW(NewDossierDocumentSysteem(TDocumentSysteem::Verseon, 1), ECouplingUnavailable);
}

}  // namespace
