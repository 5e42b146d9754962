#pragma once
// The base of the subject windows: a top-level window owned by the main
// window with the subject's dossier frame on top and the step frame below,
// split by a splitter. It hands its subject to the application-wide data
// motor whenever it is shown or activated, passes the interview keys to the
// step frame, sizes the dossier after it is laid out and, on closing,
// finalizes both frames, releases the subject and marks itself dead for the
// main window to free.
#include <QString>
#include <QWidget>
#include <functional>

#include "uShellServices.h"
#include "uSubjectFrames.h"

class QSplitter;
class QTimer;

class TfrmSubject : public QWidget, public ISubjectWindow {
  Q_OBJECT

 public:
  ~TfrmSubject() override;

  // --- ISubjectWindow ---------------------------------------------------------------
  QWidget* Widget() override { return this; }
  int SubjectID() const override { return FSubjectID; }
  bool PleaseEditMe() const override { return FPleaseEditMe; }
  bool OfficiallyDead() const override { return FOfficiallyDead; }
  void CheckDebugMode() override {}
  void SetOnClose(std::function<void(ISubjectWindow*)> OnClose) override { FOnClose = std::move(OnClose); }
  void StartKennisSysteem(int StartEdgeID, int ZaakID) override {
    sfmBedrijfStappen1->StartKennisSysteem(StartEdgeID, ZaakID);
  }

  void SetSubjectID(int Value) { FSubjectID = Value; }
  // -1: any process of the subject (resolved on showing).
  int ProcesID() const { return FProcesID; }
  void SetProcesID(int Value) { FProcesID = Value; }
  // A notice for the caption; empty or "ok" means none.
  const QString& Melding() const { return FMelding; }
  void SetMelding(const QString& Value) { FMelding = Value; }
  // A notice other than empty or "ok" (in any case) shows in the caption.
  bool ToontMelding() const;

  // Sets up the frames (run once, by the first showing). Raises the
  // assertion failures of a missing id before anything is set up.
  virtual void FormShow() = 0;
  // Hides the window, finalizes both frames, releases the subject, raises
  // OnClose and marks the window dead. Every step runs whatever failed
  // before it; the first failure is raised at the end. A second call does
  // nothing.
  void FormClose();
  // Makes this window the data motor's context.
  virtual void FormActivate();
  // Sizes the dossier (the resize timer's work).
  void tmrResizeTimer();

  IDigDossierFrame* DossierFrame() const { return FDossier; }
  IBedrijfStappenFrame* StappenFrame() const { return sfmBedrijfStappen1; }

  QSplitter* Splitter1;
  IBedrijfStappenFrame* sfmBedrijfStappen1;
  QTimer* tmrResize;

 protected:
  // Places both frames (the window owns them from then on).
  TfrmSubject(QWidget* Owner, IDigDossierFrame* Dossier, IBedrijfStappenFrame* Stappen);

  // Hands the subject and the user to the data motor.
  virtual void SetMotorContext();
  // The company window releases its subject before OnClose, the person
  // window after it.
  virtual bool UnlockBeforeOnClose() const = 0;
  // The dossier-height preference and the maximized flag of this kind.
  virtual int PreferenceHeight() const = 0;
  virtual void StorePreference(int Height, bool Maximized) = 0;
  virtual bool PreferenceMaximized() const = 0;

  // The last steps of showing: the dossier's resize no longer stored, the
  // window maximized by preference, the resize timer started.
  void StartResize();
  // Both frames are being set up: from here on closing finalizes them.
  void MarkDossierStarted() { FDossierStarted = true; }
  void MarkStappenStarted() { FStappenStarted = true; }
  // The window's width one pixel wider and back, to repaint the interview.
  void ForceRepaint();
  // Shown and not yet closed: activating hands the context on.
  bool IsActiveContext() const { return FShown && !FOfficiallyDead; }
  // Enter, Page Up and Page Down; the key is passed to the step frame.
  static bool IsMotorKey(int Key);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  IDigDossierFrame* FDossier;
  int FSubjectID = -1;
  int FProcesID = -1;
  QString FMelding;
  bool FPleaseEditMe = false;

 private:
  bool FOfficiallyDead = false;
  bool FClosing = false;
  bool FShown = false;
  bool FDossierStarted = false;
  bool FStappenStarted = false;
  // Resizes of the dossier are stored as the preference.
  bool FStoreDossierHeight = false;
  std::function<void(ISubjectWindow*)> FOnClose;
};

// Registers the company and person windows with their program frames as the
// main window's subject windows; Unregister takes them back.
void RegisterSubjectWindows();
void UnregisterSubjectWindows();
