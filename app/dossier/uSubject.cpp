/*
 * Carries a subject window from its first showing to its close. The first show event runs the
 * derived FormShow, whose StartResize starts a one-shot timer that fits the split; from then on a
 * resize of the dossier is stored as the user's preference. Each activation hands the subject to
 * the shared motor again, since several windows can take turns with it. Closing goes through
 * FormClose, which leaves the window hidden and marked dead. The registration functions at the end
 * plug the window makers into the shell.
 */
#include "uSubject.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmXmlMotorImportExport.h"
#include "fmBedrijfStappen.h"
#include "fmDigDossier.h"
#include "fmDigDossierP.h"
#include "fmBedrijfInvoer.h"
#include "fmPersoon.h"
#include "uBedrijf.h"
#include "uEditBedrijf.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSubPersoon.h"

namespace {

// The dossier's height as the window is first shown, before the resize
// timer fits it to the overview.
constexpr int kDossierHeight = 307;

}  // namespace

TfrmSubject::TfrmSubject(QWidget* Owner, IDigDossierFrame* Dossier, IBedrijfStappenFrame* Stappen)
    : QWidget(Owner, Qt::Window), sfmBedrijfStappen1(Stappen), FDossier(Dossier) {
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  resize(882, 650);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(3);
  Splitter1->setChildrenCollapsible(false);
  layout->addWidget(Splitter1);
  QWidget* dossier = FDossier->Widget();
  dossier->setToolTip(QStringLiteral("Het digitale dossier"));
  Splitter1->addWidget(dossier);
  Splitter1->addWidget(sfmBedrijfStappen1->Widget());
  // Factor 0 for the dossier and 1 for the steps: when the window grows or shrinks, the step frame
  // takes the difference and the dossier keeps its height.
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({kDossierHeight, height() - kDossierHeight});
  dossier->installEventFilter(this);

  tmrResize = new QTimer(this);
  tmrResize->setInterval(100);
  tmrResize->setSingleShot(true);
  connect(tmrResize, &QTimer::timeout, this, [this] { RunHandler([this] { tmrResizeTimer(); }); });
}

TfrmSubject::~TfrmSubject() = default;

bool TfrmSubject::ToontMelding() const {
  return !FMelding.isEmpty() && FMelding.compare(QStringLiteral("ok"), Qt::CaseInsensitive) != 0;
}

void TfrmSubject::SetMotorContext() {
  modXmlMotorImportExport->SetSubjectID(FSubjectID);
  modXmlMotorImportExport->SetGebruikerID(modData->Gebruikernummer());
}

void TfrmSubject::FormActivate() {
  // An activation that arrives before the first showing or after the close must not claim the
  // motor for this subject.
  if (!IsActiveContext()) return;
  SetMotorContext();
}

void TfrmSubject::FormClose() {
  // FClosing stops a nested call made while a step below is running, for instance from OnClose;
  // FOfficiallyDead stops a later one.
  if (FOfficiallyDead || FClosing) return;
  FClosing = true;
  THourglass hourglass;
  hide();
  // A failing step must not keep the subject locked for everyone else nor
  // the window from being freed: every step runs, the first failure is
  // raised at the end.
  std::exception_ptr failure;
  auto guarded = [&failure](const std::function<void()>& step) {
    try {
      step();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  // A frame that FormShow did not reach, because an id was missing, is not finalized.
  if (FDossierStarted) guarded([this] { FDossier->Finalize(); });
  if (FStappenStarted) guarded([this] { sfmBedrijfStappen1->Finalize(); });
  const auto unlock = [this] { modData->UnLockSubject(FSubjectID, false); };
  const auto onClose = [this] {
    if (FOnClose) FOnClose(this);
  };
  if (UnlockBeforeOnClose()) {
    guarded(unlock);
    guarded(onClose);
  } else {
    guarded(onClose);
    guarded(unlock);
  }
  // Set before the rethrow, so the window counts as dead even when a step failed.
  FOfficiallyDead = true;
  FClosing = false;
  if (failure) std::rethrow_exception(failure);
}

void TfrmSubject::StartResize() {
  // Maximizing and the first fit also resize the dossier. Without this they would be stored as if
  // the user had dragged the splitter.
  FStoreDossierHeight = false;
  if (PreferenceMaximized()) showMaximized();
  tmrResize->start();
}

void TfrmSubject::tmrResizeTimer() {
  tmrResize->stop();
  int dossierHeight = FDossier->OverviewHeight();
  const int preference = PreferenceHeight();
  // The stored height counts only when above zero; it can enlarge the dossier but not shrink it
  // below the overview, and leaves 100 pixels of the window. At height 650 with overview 200, a
  // preference of 400 gives 400, one of 150 gives 200 and one of 700 gives 550.
  if (preference > 0) dossierHeight = qMin(qMax(dossierHeight, preference), height() - 100);
  const int total = Splitter1->height() - Splitter1->handleWidth();
  Splitter1->setSizes({dossierHeight, qMax(0, total - dossierHeight)});
  sfmBedrijfStappen1->DoResize();
  // Set after the sizes, so that the fit itself is not stored and later drags are.
  FStoreDossierHeight = true;
}

void TfrmSubject::ForceRepaint() {
  resize(width() + 1, height());
  resize(width() - 1, height());
}

bool TfrmSubject::IsMotorKey(int Key) {
  return Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_PageUp || Key == Qt::Key_PageDown;
}

void TfrmSubject::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, as when a minimized window is restored.
  // FShown is set before FormShow runs, so a failed set-up is not tried again.
  if (FShown || event->spontaneous()) return;
  FShown = true;
  // An owner of 1000 by 800 at 0,0 has its centre at 499,399; a window of 882 by 650 has 440,324,
  // so it moves to 59,75.
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
  try {
    FormShow();
  } catch (...) {
    GlobalLog->HandleException(std::current_exception());
    // A window that could not be set up is of no use, and its subject
    // would stay locked: it closes as soon as the showing has ended.
    QTimer::singleShot(0, this, [this] { close(); });
  }
}

void TfrmSubject::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  RunHandler([this] { FormClose(); });
}

bool TfrmSubject::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) RunHandler([this] { FormActivate(); });
  return QWidget::event(event);
}

void TfrmSubject::keyPressEvent(QKeyEvent* event) {
  if (IsMotorKey(event->key())) {
    const int key = event->key();
    RunHandler([this, key] { sfmBedrijfStappen1->MotorKeyDown(this, key); });
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TfrmSubject::eventFilter(QObject* watched, QEvent* event) {
  // The event is only watched: the base result is returned, so the dossier still handles its own
  // resize.
  if (watched == FDossier->Widget() && event->type() == QEvent::Resize && FStoreDossierHeight)
    StorePreference(FDossier->Widget()->height(), isMaximized());
  return QWidget::eventFilter(watched, event);
}

void RegisterSubjectWindows() {
  // Before the company dialog is made: its persons page asks for the frame.
  PersonenFrameMaker() = NewPersonenFrame;
  RegisterEditBedrijf();
  ShellServices().NewBedrijfWindow = [](QWidget* Owner, const TSubjectWindowParams& Params) {
    std::unique_ptr<ISubjectWindow> window =
        std::make_unique<TfrmBedrijf>(Owner, Params, new TsfmBedrijfOverzicht, new TsfmBedrijfStappen);
    return window;
  };
  ShellServices().NewSubPersoonWindow = [](QWidget* Owner, const TSubjectWindowParams& Params) {
    std::unique_ptr<ISubjectWindow> window =
        std::make_unique<TfrmSubPersoon>(Owner, Params, new TsfmDigDossierP, new TsfmBedrijfStappen);
    return window;
  };
}

void UnregisterSubjectWindows() {
  UnregisterEditBedrijf();
  // Calling an emptied maker would throw, so users must test it before the call.
  PersonenFrameMaker() = nullptr;
  ShellServices().NewBedrijfWindow = nullptr;
  ShellServices().NewSubPersoonWindow = nullptr;
}
