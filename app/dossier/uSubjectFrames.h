#pragma once
// The two frames of a subject window as the window drives them: the dossier
// frame on top and the step frame below. The windows know their frames only
// through these interfaces, so the program gives them its own frames and
// tests give them frames that record what the window asked.
#include <QString>
#include <functional>

class QObject;
class QWidget;

// The dossier frame of either subject window.
class IDigDossierFrame {
 public:
  virtual ~IDigDossierFrame() = default;
  // The frame itself; the window places it and owns it from then on.
  virtual QWidget* Widget() = 0;
  // Read-only archive view; the subject windows set it False.
  virtual void SetStatischArchief(bool Value) = 0;
  virtual void SetProcesID(int Value) = 0;
  virtual void SetSubjectID(int Value) = 0;
  virtual void SetHuidigGebied(int Value) = 0;
  // Starts the dossier after the properties were set.
  virtual void Initialize() = 0;
  // Stores the subject and the company or person-subject id and loads the
  // active page.
  virtual void UpdateUI(int SubjectID, int ID) = 0;
  // The same with the frame's own ids (the step frame's refresh).
  virtual void UpdateUI() = 0;
  // Ends the dossier (stores what the user changed).
  virtual void Finalize() = 0;
  // The height that shows the overview page down to its lowest label plus
  // a margin: the top of the first page, the bottom of that label, 10.
  virtual int OverviewHeight() const = 0;
};

// The company dossier.
class IBedrijfOverzichtFrame : public IDigDossierFrame {
 public:
  virtual void SetBedrijfID(int Value) = 0;
  // Re-reads whether the company is in an application.
  virtual void CheckToonVraagInfo() = 0;
  // Re-applies the debug mode (its debug node).
  virtual void CheckDebugMode() = 0;

  // The user asked to edit the company.
  std::function<void()> OnChangeRequest;
  // Offered every key the dossier receives before it handles the key
  // itself; true means handled.
  std::function<bool(int Key)> OnKeyDown;
};

// The person-subject dossier.
class IDigDossierPFrame : public IDigDossierFrame {
 public:
  virtual void SetSubPersoonID(int Value) = 0;
};

// The process-step frame: the open steps of the subject's processes and the
// interview of the step being run.
class IBedrijfStappenFrame {
 public:
  virtual ~IBedrijfStappenFrame() = default;
  virtual QWidget* Widget() = 0;

  virtual int ProcesID() const = 0;
  virtual void SetProcesID(int Value) = 0;
  virtual void SetBedrijfID(int Value) = 0;
  virtual void SetSubPersoonID(int Value) = 0;
  virtual void SetSubjectID(int Value) = 0;
  virtual void SetRechtsVormNr(int Value) = 0;
  // The product type of the current process.
  virtual int ProduktTypeNr() const = 0;
  // The model running now and the node it stands on.
  virtual QString RunningFileName() const = 0;
  virtual QString NodeName() const = 0;
  // The restart and forced-application menu items.
  virtual void SetStartAanvraagEnabled(bool Value) = 0;

  virtual void Initialize() = 0;
  // Builds the step list, with the process to show first.
  virtual void UpdateUI(int ProcesID) = 0;
  // Resets stuck processes; true when nothing had to be reset.
  virtual bool CheckProcessAlive() = 0;
  virtual void CheckDebugMode() = 0;
  // Fits the frame's contents after the window changed the split.
  virtual void DoResize() = 0;
  // Enter, Page Up and Page Down move the running interview.
  virtual void MotorKeyDown(QObject* Sender, int Key) = 0;
  // Ends the frame (stores the subject's notice).
  virtual void Finalize() = 0;
  // Starts the step of the start edge for the case; nothing when the frame
  // does not list that step.
  virtual void StartKennisSysteem(int /*StartEdgeID*/, int /*ZaakID*/) {}

  // Raised by the frame; the window assigns them.
  std::function<void()> OnUpdateUI;
  std::function<void()> OnCheckToonVraagInfo;
  std::function<void()> OnStartingAsc;
  std::function<void()> OnProcesChanged;
  std::function<void()> OnNext;
  std::function<void()> OnPrevious;
  std::function<void()> RequestRepaint;
};
