// The end of the session of a user whose account is deleted on another
// workstation while a screen of his holds a unit of work: at the login that
// follows, no window of his is open, nothing of what he had pending is
// stored or waits for a later commit, no subject is locked, and the next
// session's commit is seen by another connection at once. Embedded and
// through the test server.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QTest>
#include <QHash>
#include <QTimer>
#include <functional>
#include <memory>

#include "DbFixture.h"
#include "ShellTestFixture.h"
#include "TestSupport.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "fmBedrijfStappen.h"
#include "uActieRechten.h"
#include "uControlsX.h"
#include "uEditBedrijf.h"
#include "uEditSubPersoon.h"
#include "uExceptions.h"
#include "uGebieden.h"
#include "uGebruiker.h"
#include "uInlog.h"
#include "uInstellingen.h"
#include "uMain.h"
#include "uQtNotification.h"
#include "uSavepointGuard.h"
#include "fmZoekScherm.h"
#include "uZoeken.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

// His row moved aside, so that it comes back whole.
const QString kWeg = QStringLiteral("update gebruiker set gebruikerid = 991 where gebruikerid = 1");
const QString kTerug = QStringLiteral("update gebruiker set gebruikerid = 1 where gebruikerid = 991");
// What he typed: a statement inside the screen's unit.
const QString kGetypt = QStringLiteral("update subject set melding = 'Getypt' where subjectid = 1");
const QString kTelGetypt = QStringLiteral("select count(*) from subject where melding = 'Getypt'");
constexpr int kPersoon = 500;
// The café's application as another workstation reads it: its process's
// state, rows and results, its case's decision, the processes there are.
const QString kCafeAanvraag = QStringLiteral(
    "select coalesce((select list(edgenr || ':' || coalesce(lastresult, '')) from state where procesnr = 1), '') "
    "|| '|' || (select count(*) from proces) || '|' || (select count(*) from vlaghistorie where procesnr = 1) "
    "|| '|' || (select coalesce(opmerking, '') || coalesce(cast(controledatum as varchar(24)), '') from proces "
    "where procesid = 1) "
    "|| '|' || (select coalesce(besluit, '') || coalesce(cast(besluitdd as varchar(24)), '') from zaak where "
    "procesnr = 1) from rdb$database");

bool Wacht(const std::function<bool()>& Klaar, int Ms = 60000) {
  QElapsedTimer klok;
  klok.start();
  while (!Klaar() && klok.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return Klaar();
}

// The subject window that lives (a closed one stays listed until a sweep).
QWidget* SubjectVenster() {
  for (int i = 0; i < frmMain->SubjectFormCount(); ++i)
    if (!frmMain->SubjectForm(i)->OfficiallyDead()) return frmMain->SubjectForm(i)->Widget();
  return nullptr;
}

template <class T>
T* Zichtbaar() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// What the login after the end found.
struct TBijLogin {
  int Keer = 0;
  QStringList Open;
  bool UnitOpen = false;
  int Locks = -1;
  int Getypt = -1;
  QStringList Gezegd;
};

// The refusal a screen's press raised, and whether a unit the press began
// was open just after it.
struct TWeigering {
  QString Tekst;
  bool NieuweUnit = true;
};

class SessieEindeTest : public ShellTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !testsupport::FbTestServer().Enabled())
      GTEST_SKIP() << "CALVANE_FB_SERVER is not set: no Firebird server to work through";
    ShellTest::SetUp();
    FOpgezet = true;
    UseDatabase(testsupport::SampleDatabaseScript());
    if (GetParam()) {
      FDb = std::make_unique<testsupport::TDbFixture>(testsupport::SampleDatabaseScript(), true);
      QFile ini(QDir(FProgramFolder.path()).filePath(QStringLiteral("ktrw.ini")));
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(QStringLiteral("filename=%1\nusername=SYSDBA\npassword=%2\n")
                    .arg(FDb->DatabaseString(), testsupport::FbTestServer().Password)
                    .toUtf8());
    }
    FAnder = FDb->Connect(QStringLiteral("werkplekB"));
    AddPersoon(kPersoon, QStringLiteral("Piet Jansen"));
    StartProgram();
    frmMain->show();
    ASSERT_EQ(modData->Gebruikernummer(), 1);
    // The logins of the ends are the test's to answer.
    FLogin.reset();
    FWachter.setInterval(5);
    QObject::connect(&FWachter, &QTimer::timeout, [this] { BijLogin(); });
    FWachter.start();
  }
  void TearDown() override {
    if (!FOpgezet) return;
    FWachter.stop();
    FAnder.reset();
    ShellTest::TearDown();
  }

  void Elders(const QString& Sql) const {
    FAnder->ExecuteSQLStatement(Sql);
    FAnder->CommitRetaining();
  }
  // The café locked by him, as another workstation sees it.
  static inline const QString kCafeSloten =
      QStringLiteral("select count(*) from proces where subjectnr = 1 and locked_by > 0");
  void VergrendelCafe() {
    RunHandler([] {
      QString andere;
      ASSERT_TRUE(modData->LockSubject(1, andere));
    });
    ASSERT_EQ(AnderZiet(kCafeSloten), 1);
  }
  int AnderZiet(const QString& Sql) const {
    FAnder->Refresh();
    return FAnder->GetInteger(Sql, -1);
  }
  QString AnderLeest(const QString& Sql) const {
    FAnder->Refresh();
    return FAnder->GetText(Sql);
  }

  // Presses as the screen's button does, noting its refusal.
  void Weiger(const std::function<void()>& Druk) {
    const quint64 vooraf = LastUnitNumber();
    try {
      Druk();
    } catch (...) {
      FWeigering = {ExceptionMessage(std::current_exception()), UnitOpenSince(*ZavDatabase, vooraf)};
      throw;
    }
  }

  // At the login the end shows: what is left of his session, then his
  // account given back and he logs in again.
  void BijLogin() {
    if (!frmInlog || !frmInlog->isVisible() || FInLogin) return;
    FInLogin = true;
    TBijLogin& b = FBijLogin;
    ++b.Keer;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != frmMain && w != frmInlog && !qobject_cast<QMenu*>(w))
        b.Open << QString::fromLatin1(w->metaObject()->className());
    b.UnitOpen = UnitOpen(*ZavDatabase);
    b.Locks = AnderZiet(QStringLiteral("select count(*) from proces where locked_by > 0"));
    b.Getypt = ZavDatabase->GetInteger(kTelGetypt, -1);
    b.Gezegd = FNotes->Texts();
    Elders(kTerug);
    frmInlog->txtNaam->setEditText(QStringLiteral("beheer"));
    frmInlog->txtWachtwoord->clear();
    frmInlog->cmdOK->click();
    FInLogin = false;
  }

  // Opens a screen as the user does (from inside the window's event loop)
  // and, once it shows, runs Doe in it; waits until the session has ended
  // and the login was answered.
  void InScherm(const std::function<void()>& Open, const std::function<QWidget*()>& Scherm,
                const std::function<void()>& Doe) {
    QEventLoop lus;
    bool gedaan = false;
    QTimer poll;
    poll.setInterval(10);
    QElapsedTimer klok;
    klok.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (klok.elapsed() > 60000) {
        // Bounded: a screen that stays is closed, so that the test ends.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->QDialog::done(QDialog::Rejected);
        lus.quit();
        return;
      }
      if (gedaan) {
        if (FBijLogin.Keer > 0 && !frmMain->SessieEindigt()) lus.quit();
        return;
      }
      QWidget* s = Scherm();
      if (!s || !s->isVisible()) return;
      gedaan = true;
      RunHandler(Doe);
    });
    poll.start();
    QTimer::singleShot(0, &lus, [&] { RunHandler(Open); });
    lus.exec();
    poll.stop();
    ASSERT_TRUE(gedaan) << "the screen never showed";
    ASSERT_TRUE(FBijLogin.Keer > 0 && !frmMain->SessieEindigt()) << "no login after the end";
  }

  // What each end leaves must be nothing.
  void NietsOver(const QStringList& Vooraf) {
    const TBijLogin& b = FBijLogin;
    EXPECT_EQ(b.Open.join(QLatin1Char(',')).toStdString(), "") << "windows of the ended session at the login";
    EXPECT_FALSE(b.UnitOpen) << "a unit of the ended session is open at the login";
    EXPECT_EQ(b.Locks, 0) << "a subject stays locked while the login shows";
    EXPECT_EQ(b.Getypt, 0) << "his typing waits for the next commit";
    // Told once, and nothing before it.
    EXPECT_EQ(b.Gezegd.join(QLatin1Char('|')).toStdString(),
              (Vooraf + QStringList{WeigeringGeenAccount()}).join(QLatin1Char('|')).toStdString());
    ASSERT_EQ(modData->Gebruikernummer(), 1);
    // No window of his comes back after the login either.
    Wacht([] { return false; }, 200);
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(w->isVisible() && w != frmMain && !qobject_cast<QMenu*>(w))
          << w->metaObject()->className() << " open after the login";
    // The next session's commit is a commit: another workstation sees it
    // at once, and nothing of the ended session with it.
    RunHandler([] {
      ZavDatabase->ExecuteSQLStatement(
          QStringLiteral("update subject set melding = 'Volgende sessie' where subjectid = %1").arg(kPersoon));
      ZavDatabase->CommitRetaining();
    });
    EXPECT_EQ(AnderZiet(QStringLiteral("select count(*) from subject where melding = 'Volgende sessie'")), 1);
    EXPECT_EQ(AnderZiet(kTelGetypt), 0);
  }

  std::unique_ptr<TFbBaseDatabase> FAnder;
  QTimer FWachter;
  TBijLogin FBijLogin;
  TWeigering FWeigering;
  bool FInLogin = false;
  bool FOpgezet = false;
};

// Each screen that holds a unit, its save pressed after the account went,
// the questions answered either way (Yes or No): none of them is asked any
// more once his session ends.
TEST_P(SessieEindeTest, EachScreenOfAnEndedSessionClosesWithNothingStored) {
  struct TScherm {
    const char* Naam;
    std::function<void()> Open;
    std::function<QWidget*()> Scherm;
    std::function<void()> Druk;
    // Done in the screen before the account goes.
    std::function<void()> Voor = {};
    // Whether Druk presses through Weiger: the press raises its refusal.
    bool Weigert = false;
    // What another workstation reads of the data the screen works on.
    QString Ongewijzigd = {};
  };
  const auto actie = [](const char* Naam) {
    return [Naam] { frmMain->findChild<QAction*>(QLatin1String(Naam))->trigger(); };
  };
  const auto bewerk = [](int Subject, const std::function<void()>& Dialoog) {
    return [Subject, Dialoog] {
      QString andere;
      if (!modData->LockSubject(Subject, andere)) throw Exception(QStringLiteral("locked by ") + andere);
      Dialoog();
    };
  };
  const TScherm schermen[] = {
      {"the settings screen's Opslaan", actie("acInstellingen"), [] { return frmInstellingen; },
       [this] {
         // The focus in its pages: it has changes to save.
         frmInstellingen->activateWindow();
         frmInstellingen->txtNaam->setFocus();
         QApplication::processEvents();
         Weiger([] { frmInstellingen->cmdOKClick(false); });
       },
       {},
       true},
      {"the company dialog's OK",
       bewerk(1,
              [] {
                TEditBedrijfParams p;
                p.SubjectID = 1;
                p.BedrijfID = modDataParent->GetBedrijfIDFromSubjectID(1);
                p.ProcesID = -1;
                p.GebruikerID = 1;
                int retry = 0;
                ShellEditBedrijf(p, retry);
              }),
       [] { return frmEditBedrijf; }, [] { frmEditBedrijf->cmdOK->click(); }},
      {"the person dialog's Opslaan",
       bewerk(kPersoon,
              [] {
                frmEditSubPersoon->SubjectID = kPersoon;
                frmEditSubPersoon->SubPersoonID = kPersoon;
                frmEditSubPersoon->GebruikerID = 1;
                frmEditSubPersoon->Edit();
              }),
       [] { return frmEditSubPersoon; }, [] { frmEditSubPersoon->cmdOpslaanClick(); }},
      {"the users screen's OK", actie("acGebruikers"), [] { return Zichtbaar<TfrmGebruikers>(); },
       [this] {
         TfrmGebruikers* s = Zichtbaar<TfrmGebruikers>();
         s->lbxOverzicht->setCurrentRow(0);
         s->cmdAanpassen->click();
         Weiger([s] { s->cmdOKClick(); });
       },
       {},
       true},
      {"the areas screen's Sluiten after a change", actie("acGebied"), [] { return Zichtbaar<TfrmGebieden>(); },
       [this] {
         TfrmGebieden* s = Zichtbaar<TfrmGebieden>();
         Weiger([s] { s->cmdCloseClick(); });
       },
       [this] {
         TfrmGebieden* s = Zichtbaar<TfrmGebieden>();
         s->lbxGebieden->setCurrentRow(0);
         FNotes->AnswerText(QStringLiteral("Hernoemd"));
         s->cmdAanpassenClick();
       },
       true, QStringLiteral("select list(beschrijving) from gebied")},
      {"the step's interview's Volgende", [] { frmMain->OpenSubject(1, -1, QString()); },
       SubjectVenster,
       [] {
         // On to its end, where the step's result would count.
         QPointer<TsfmBedrijfStappen> stap = SubjectVenster()->findChild<TsfmBedrijfStappen*>();
         for (int i = 0; stap && stap->Engine() && !frmMain->SessieEindigt() && i < 6; ++i) stap->cmdVolgendeClick();
       },
       [] {
         auto* stap = SubjectVenster()->findChild<TsfmBedrijfStappen*>();
         ASSERT_NE(stap, nullptr);
         TLabelExtra* label = stap->FindStepLabel(1002);
         ASSERT_NE(label, nullptr);
         QTest::mouseClick(label, Qt::LeftButton);
         ASSERT_TRUE(Wacht([stap] { return stap->Engine() != nullptr; })) << "the interview never started";
         for (QLineEdit* e : stap->boxMotorScreen->findChildren<QLineEdit*>())
           if (e->objectName().startsWith(QLatin1String("edit"))) e->setText(QStringLiteral("Getypt in het interview"));
         for (QCheckBox* c : stap->boxMotorScreen->findChildren<QCheckBox*>()) c->setChecked(true);
         for (TDateTimePickerX* d : stap->boxMotorScreen->findChildren<TDateTimePickerX*>())
           d->setDate(QDate::currentDate());
       },
       false, kCafeAanvraag},
  };
  for (const TScherm& s : schermen) {
    for (const int antwoord : {int(mrYes), int(mrNo)}) {
      SCOPED_TRACE(std::string(s.Naam) + (antwoord == mrYes ? ", answered yes" : ", answered no"));
      FBijLogin = TBijLogin();
      FNotes->Clear();
      for (int i = 0; i < 4; ++i) FNotes->Answer(antwoord);
      FWeigering = TWeigering();
      QString vooraf;
      InScherm(s.Open, s.Scherm, [this, &s, &vooraf] {
        if (s.Voor) s.Voor();
        if (!s.Ongewijzigd.isEmpty()) vooraf = AnderLeest(s.Ongewijzigd);
        ZavDatabase->ExecuteSQLStatement(kGetypt);
        Elders(kWeg);
        s.Druk();
      });
      NietsOver({});
      if (s.Weigert) {
        // The account's refusal, not the administrator's; and no unit of
        // the screen begun after it, for none outlives the session.
        EXPECT_EQ(FWeigering.Tekst.toStdString(), WeigeringGeenAccount().toStdString());
        EXPECT_FALSE(FWeigering.NieuweUnit) << "the screen began a unit after the refusal of an ended session";
      }
      if (!s.Ongewijzigd.isEmpty()) {
        EXPECT_FALSE(vooraf.isEmpty());
        EXPECT_EQ(AnderLeest(s.Ongewijzigd).toStdString(), vooraf.toStdString());
      }
    }
  }
}

// A lock he let go inside a screen's unit is his again once the end rolls
// that unit back: the end lets go of it, as of every lock he holds.
TEST_P(SessieEindeTest, ALockWhoseReleaseTheEndRolledBackIsLetGo) {
  const QString locks = kCafeSloten;
  ASSERT_NO_FATAL_FAILURE(VergrendelCafe());
  InScherm([] { frmMain->acInstellingen->trigger(); }, [] { return frmInstellingen; }, [this] {
    modData->UnLockSubject(1, false);
    Elders(kWeg);
    frmInstellingen->cmdOK->click();
  });
  NietsOver({});
}

// At an end the letting go of every lock, when its commit joined an open
// unit, is not yet done: undone with that unit, the lock is let go again by
// the window that held it.
TEST_P(SessieEindeTest, AnEndsReleaseUndoneWithAUnitLeavesTheWindowsReleaseToDo) {
  const QString locks = kCafeSloten;
  ASSERT_NO_FATAL_FAILURE(VergrendelCafe());
  SetProgramEnding(true);
  const auto terug = qScopeGuard([] { SetProgramEnding(false); });
  {
    TSavepointGuard eenheid(*ZavDatabase);
    modData->ReleaseOwnLocks();
    eenheid.Rollback();
  }
  ASSERT_EQ(AnderZiet(locks), 1);
  modData->UnLockSubject(1, false);
  EXPECT_EQ(AnderZiet(locks), 0);
}

// The main window's Vrijgeven, kept to administrators by its setting,
// refuses a user whose account went with that reason: he reads as no user,
// not as a view-only user or one the setting keeps out.
TEST_P(SessieEindeTest, TheReleaseRefusesAnAccountThatWentWithItsOwnReason) {
  Elders(QStringLiteral("update gebiedinst set waarde = 'ja' where gebiednr = 1 and instellingnr = (select "
                        "instellingid from instelling where naam = 'alleen_vrijgeven_adm')"));
  FNotes->Answer(mrYes);
  InScherm([] { frmMain->TrayButton(1)->click(); }, [] { return frmMain->lstvBak->Count() > 0 ? frmMain : nullptr; },
           [this] {
             frmMain->lstvBak->SetSelected(0);
             Elders(kWeg);
             Weiger([] { frmMain->acUnlockExecute(); });
           });
  EXPECT_EQ(FWeigering.Tekst.toStdString(), WeigeringGeenAccount().toStdString());
}

// The box the user is shown: the reason, once, read (closed by him) before
// the login shows, and no other refusal before it; on the step link, the
// settings screen's Opslaan and the search window's removal. In real boxes.
TEST_P(SessieEindeTest, TheReasonIsReadInABoxOfItsOwnBeforeTheLogin) {
  AddBedrijf(700, QStringLiteral("Zoekcafe"));
  Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort where subjectid = 700"));
  AddProces(700, 700, 1);
  struct TGelezen {
    QString Tekst;
    int Logins;
  };
  QList<TGelezen> gelezen;
  // A box counts as read when it stayed until the user closed it: it is
  // answered only after it showed for a while.
  QHash<QMessageBox*, int> gezien;
  QTimer lezer;
  lezer.setInterval(10);
  QObject::connect(&lezer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible() || ++gezien[box] < 5) continue;
      gezien.remove(box);
      gelezen.append({box->text(), FBijLogin.Keer});
      QAbstractButton* knop = box->buttons().value(0);
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::YesRole || box->buttonRole(b) == QMessageBox::AcceptRole) knop = b;
      if (knop) knop->click();
    }
  });
  lezer.start();
  TQtNotification boxen;
  SetUserNotification(&boxen);
  const auto terug = qScopeGuard([this] { SetUserNotification(FNotes.get()); });

  struct TWeg {
    const char* Naam;
    std::function<void()> Open;
    std::function<QWidget*()> Scherm;
    std::function<void()> Druk;
  };
  const TWeg wegen[] = {
      {"the step link", [] { frmMain->OpenSubject(1, -1, QString()); },
       [] { return frmMain->SubjectFormCount() > 0 ? frmMain->SubjectForm(0)->Widget() : nullptr; },
       [] {
         QWidget* venster = frmMain->SubjectForm(0)->Widget();
         TLabelExtra* stap = nullptr;
         for (TLabelExtra* l : venster->findChildren<TLabelExtra*>())
           if (!stap && l->isVisible() && l->isEnabled()) stap = l;
         ASSERT_NE(stap, nullptr);
         QTest::mouseClick(stap, Qt::LeftButton);
       }},
      {"the settings screen's Opslaan", [] { frmMain->acInstellingen->trigger(); }, [] { return frmInstellingen; },
       [] { frmInstellingen->cmdOK->click(); }},
      {"the search window's removal", [] { frmMain->acZoeken->trigger(); }, [] { return frmZoeken; },
       [] {
         frmZoeken->sfmZoekScherm1->txtNaam->setText(QStringLiteral("Zoekcafe"));
         frmZoeken->cmdZoek->click();
         ASSERT_EQ(frmZoeken->lstvBak->Count(), 1);
         frmZoeken->lstvBak->SetSelected(0);
         frmZoeken->mnuVerwijderenClick();
       }},
  };
  for (const TWeg& weg : wegen) {
    SCOPED_TRACE(weg.Naam);
    FBijLogin = TBijLogin();
    gelezen.clear();
    InScherm(weg.Open, weg.Scherm, [this, &weg] {
      Elders(kWeg);
      weg.Druk();
    });
    QStringList redenen;
    for (const TGelezen& g : gelezen) {
      if (g.Tekst.startsWith(QLatin1String("Weet u zeker"))) continue;
      redenen << g.Tekst;
      EXPECT_EQ(g.Logins, 0) << "read after the login: " << g.Tekst.toStdString();
    }
    EXPECT_EQ(redenen.join(QLatin1Char('|')).toStdString(), WeigeringGeenAccount().toStdString());
    EXPECT_EQ(Int(QStringLiteral("select count(*) from subject where subjectid = 700")), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SessieEindeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return Info.param ? std::string("ThroughServer") : std::string("Embedded");
                         });

}  // namespace
