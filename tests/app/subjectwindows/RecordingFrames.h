/*
 * Test doubles for the dossier and step frames of a subject window. Each setter, refresh and close
 * call appends one line to a string list owned by the test, while the queries answer from public
 * fields the test may change. The template holds what both dossiers have in common, and the two
 * classes derived from it add the calls for companies or persons. When the frames of a window get
 * the same list, the place of an entry shows when one frame was called relative to the other.
 */
#pragma once
// Frames that record every call a subject window makes, in one shared log,
// so a test sees the order across the dossier ("D.") and the step frame
// ("S.").
#include <QStringList>
#include <QWidget>

#include "uExceptions.h"
#include "uSubjectFrames.h"

// One body serves both dossier interfaces, and the class remains a real QWidget that a window can
// lay out and size. Bools pass through arg as integers, so SetStatischArchief(false) logs
// "D.StatischArchief=0".
template <class IFrame>
class TRecordingDossier : public QWidget, public IFrame {
 public:
  explicit TRecordingDossier(QStringList& Log) : FLog(Log) {}

  QWidget* Widget() override { return this; }
  void SetStatischArchief(bool Value) override { Rec(QStringLiteral("StatischArchief=%1").arg(Value)); }
  void SetProcesID(int Value) override { Rec(QStringLiteral("ProcesID=%1").arg(Value)); }
  void SetSubjectID(int Value) override { Rec(QStringLiteral("SubjectID=%1").arg(Value)); }
  void SetHuidigGebied(int Value) override { Rec(QStringLiteral("HuidigGebied=%1").arg(Value)); }
  void Initialize() override { Rec(QStringLiteral("Initialize")); }
  void UpdateUI(int SubjectID, int ID) override { Rec(QStringLiteral("UpdateUI(%1,%2)").arg(SubjectID).arg(ID)); }
  void UpdateUI() override { Rec(QStringLiteral("UpdateUI()")); }
  void Finalize() override {
    Rec(QStringLiteral("Finalize"));
    // Thrown after the entry is written, so a failing Finalize still shows in the log.
    if (FailFinalize) throw Exception(QStringLiteral("Het dossier kon niet worden afgesloten."));
  }
  int OverviewHeight() const override { return Height; }

  // Answer to OverviewHeight; the height test counts on 150 as the smallest dossier height.
  int Height = 150;
  bool FailFinalize = false;

 protected:
  void Rec(const QString& Call) { FLog << QStringLiteral("D.") + Call; }
  // Held by reference, so the list has to outlive the frame.
  QStringList& FLog;
};

class TRecordingBedrijfDossier : public TRecordingDossier<IBedrijfOverzichtFrame> {
 public:
  using TRecordingDossier::TRecordingDossier;
  void SetBedrijfID(int Value) override { Rec(QStringLiteral("BedrijfID=%1").arg(Value)); }
  void CheckToonVraagInfo() override { Rec(QStringLiteral("CheckToonVraagInfo")); }
  void CheckDebugMode() override { Rec(QStringLiteral("CheckDebugMode")); }
};

class TRecordingPersoonDossier : public TRecordingDossier<IDigDossierPFrame> {
 public:
  using TRecordingDossier::TRecordingDossier;
  void SetSubPersoonID(int Value) override { Rec(QStringLiteral("SubPersoonID=%1").arg(Value)); }
};

// The getters leave no entry, so a window may ask them as often as it likes without upsetting an
// expected list. CheckProcessAlive is the one query that is logged, because its place among the
// refreshes matters.
class TRecordingStappen : public QWidget, public IBedrijfStappenFrame {
 public:
  explicit TRecordingStappen(QStringList& Log) : FLog(Log) {}

  QWidget* Widget() override { return this; }
  int ProcesID() const override { return Proces; }
  void SetProcesID(int Value) override { Rec(QStringLiteral("ProcesID=%1").arg(Value)); }
  void SetBedrijfID(int Value) override { Rec(QStringLiteral("BedrijfID=%1").arg(Value)); }
  void SetSubPersoonID(int Value) override { Rec(QStringLiteral("SubPersoonID=%1").arg(Value)); }
  void SetSubjectID(int Value) override { Rec(QStringLiteral("SubjectID=%1").arg(Value)); }
  void SetRechtsVormNr(int Value) override { Rec(QStringLiteral("RechtsVormNr=%1").arg(Value)); }
  int ProduktTypeNr() const override { return ProduktType; }
  QString RunningFileName() const override { return Running; }
  QString NodeName() const override { return Node; }
  void SetStartAanvraagEnabled(bool Value) override { Rec(QStringLiteral("StartAanvraagEnabled=%1").arg(Value)); }
  void Initialize() override { Rec(QStringLiteral("Initialize")); }
  void UpdateUI(int ProcesID) override { Rec(QStringLiteral("UpdateUI(%1)").arg(ProcesID)); }
  bool CheckProcessAlive() override {
    Rec(QStringLiteral("CheckProcessAlive"));
    return Alive;
  }
  void CheckDebugMode() override { Rec(QStringLiteral("CheckDebugMode")); }
  void DoResize() override { Rec(QStringLiteral("DoResize")); }
  void MotorKeyDown(QObject*, int Key) override { Rec(QStringLiteral("MotorKeyDown(%1)").arg(Key)); }
  void Finalize() override { Rec(QStringLiteral("Finalize")); }

  // What the frame answers.
  int Proces = -1;
  int ProduktType = 1;
  QString Running;
  QString Node;
  // Set to false to play a process that has died.
  bool Alive = true;

 private:
  void Rec(const QString& Call) { FLog << QStringLiteral("S.") + Call; }
  QStringList& FLog;
};
