// The end of the session of a user whose account went while he was logged
// in: told once, his windows closed, back to the login.
#include <QApplication>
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

// How long the end waits for the dialogs it closed to return, in steps of
// kWachtStap ms: a dialog that will not close does not keep the session.
constexpr int kWachtStap = 20;
constexpr int kMaxWachten = 250;

}  // namespace

void TfrmMain::GeenAccount() {
  if (FSessieEindigt || FFinalized || Closing() || modDataParent->Gebruikernummer() <= 0) return;
  FSessieEindigt = true;
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Gebruiker %d bestaat niet meer: sessie wordt beëindigd"),
                       {modDataParent->Gebruikernummer()});
  // A refusal shown by the handler that found it tells him already.
  WatchMessage(WeigeringGeenAccount());
  QTimer::singleShot(0, this, [this] { EindigSessie(0); });
}

void TfrmMain::EindigSessie(int Wachten) {
  if (FFinalized) return;
  // The windows and dialogs close first; the login shows once the
  // handlers that opened them have returned, so that none goes on for the
  // next user.
  if (Wachten == 0) {
    for (int i = 0; i < SubjectFormCount(); ++i) {
      ISubjectWindow* window = SubjectForm(i);
      if (!window->OfficiallyDead()) RunHandler([window] { window->Widget()->close(); });
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != this && w->isVisible() && !w->inherits("QMenu")) RunHandler([w] { w->close(); });
  }
  const bool bezig = QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1;
  if (bezig && Wachten < kMaxWachten) {
    QTimer::singleShot(kWachtStap, this, [this, Wachten] { EindigSessie(Wachten + 1); });
    return;
  }
  if (WatchedMessageShown() == 0) ShowWarning(WeigeringGeenAccount());
  WatchMessage(QString());
  // His windows let go of their subjects as they closed, but a handler's
  // unit that was still open took that release back with it when it was
  // rolled back: as at the program's end, every lock it holds is let go.
  try {
    if (ZavDatabase->Connected() && modData) modData->ReleaseOwnLocks();
  } catch (...) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("Locks na het einde van de sessie niet vrijgegeven: %s"),
                         {ExceptionMessage(std::current_exception())});
  }
  // His settings were his: nothing of them is stored for a row that is gone.
  FUserSettingsOK = false;
  SetActionsSuspended(true);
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
