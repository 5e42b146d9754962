// The end of the session of a user whose account went while he was logged
// in: every window of his closed as on its cancel, every unit of his undone
// and every lock let go, then told once why, then back to the login.
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "dmData.h"
#include "uActieRechten.h"
#include "uExceptions.h"
#include "uInlog.h"
#include "uLog.h"
#include "uMain.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

// How long the end waits for the handlers of the windows it closed to
// return, in steps of kWachtStap ms. The login never shows inside a handler
// of the ended session: one that does not return in time ends the program.
constexpr int kWachtStap = 20;
constexpr int kMaxWachten = 1500;

}  // namespace

void TfrmMain::GeenAccount() {
  if (FSessieEindigt || FFinalized || Closing() || modDataParent->Gebruikernummer() <= 0) return;
  FSessieEindigt = true;
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Gebruiker %d bestaat niet meer: sessie wordt beëindigd"),
                       {modDataParent->Gebruikernummer()});
  // From here nobody answers for him: the refusal of the handler that found
  // it, the other refusals on its way out and the questions of the windows
  // that close (close without saving?) are left out, each question
  // answered as its cancel. The reason is told once, by the end itself,
  // when no window of the session is left to take its box along.
  FStilGezet = !ProgramEnding();
  if (FStilGezet) SetProgramEnding(true);
  SetActionsSuspended(true);
  QTimer::singleShot(0, this, [this] { EindigSessie(0); });
}

void TfrmMain::SluitSessieVensters() {
  // Each window is asked once: a second close while its first is still
  // running (a handler waiting inside it) would close it twice.
  const auto gevraagd = [this](QWidget* w) {
    for (const QPointer<QWidget>& g : FSessieGesloten)
      if (g == w) return true;
    FSessieGesloten << w;
    return false;
  };
  for (int i = 0; i < SubjectFormCount(); ++i) {
    ISubjectWindow* window = SubjectForm(i);
    if (window->OfficiallyDead() || gevraagd(window->Widget())) continue;
    QPointer<QWidget> w = window->Widget();
    RunHandler([w] {
      if (w) w->close();
    });
  }
  QList<QPointer<QWidget>> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && !w->inherits("QMenu")) open << w;
  for (const QPointer<QWidget>& w : open) {
    if (!w || !w->isVisible() || gevraagd(w)) continue;
    RunHandler([w] {
      if (w) w->close();
    });
    if (!w || !w->isVisible()) continue;
    // A window that keeps itself open (a question it could not ask, a
    // refusal of its own) ends as it stands: what it holds is not stored,
    // for its unit is rolled back with the rest of the session.
    GlobalLog->AddLog(ltStandard, QStringLiteral("Het venster %1 sluit zonder opslaan.").arg(w->windowTitle()));
    if (auto* dialog = qobject_cast<QDialog*>(w.data()))
      dialog->QDialog::done(QDialog::Rejected);
    else
      w->hide();
  }
}

void TfrmMain::EindigSessie(int Wachten) {
  if (FFinalized) return;
  // Each round again: a handler on its way out may open another window.
  SluitSessieVensters();
  const bool bezig = QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1;
  if (bezig && Wachten < kMaxWachten) {
    QTimer::singleShot(kWachtStap, this, [this, Wachten] { EindigSessie(Wachten + 1); });
    return;
  }
  if (bezig) {
    // A login inside a handler of the ended session would let the next user
    // go on with what that handler holds: the program ends instead.
    GlobalLog->AddLog(ltError, QStringLiteral("Het einde van de sessie wacht te lang op een venster: het programma "
                                              "sluit af"));
    RequestClose();
    return;
  }
  // Whatever the session left pending, in a unit of a window or in none, is
  // his and goes: no commit of the next session may store it or join it.
  try {
    if (ZavDatabase->Connected()) ZavDatabase->RollbackRetaining();
  } catch (...) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("Werk van de sessie niet teruggedraaid: %s"),
                         {ExceptionMessage(std::current_exception())});
  }
  // His windows let go of their subjects as they closed, but a release
  // inside a unit went with its rollback: as at the program's end, every
  // lock he holds is let go.
  try {
    if (ZavDatabase->Connected() && modData) modData->ReleaseOwnLocks();
  } catch (...) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("Locks na het einde van de sessie niet vrijgegeven: %s"),
                         {ExceptionMessage(std::current_exception())});
  }
  FSessieGesloten.clear();
  if (FStilGezet) SetProgramEnding(false);
  FStilGezet = false;
  // Told once, before the login, in a box nothing else closes.
  WatchMessage(QString());
  ShowWarning(WeigeringGeenAccount());
  // His settings were his: nothing of them is stored for a row that is gone.
  FUserSettingsOK = false;
  frmInlog->SetPoging(0);
  bool ingelogd = false;
  for (;;) {
    const int result = frmInlog->ShowModal();
    if (result == mrOk) {
      RunHandler([this] { ApplyLogin(); });
      ingelogd = true;
      break;
    }
    if (result == mrCancel || frmInlog->Poging() >= 3) break;
  }
  FSessieEindigt = false;
  if (!ingelogd) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("Geen nieuwe login na het einde van de sessie"));
    RequestClose();
    return;
  }
  SetActionsSuspended(false);
  FFirstListPending = false;
  RunHandler([this] {
    VulLijst(FLastStatus);
    UpdateBakken();
    RefreshActions();
  });
}
