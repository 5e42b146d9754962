#pragma once
// The process-step frame of a subject window. Until the step list and the
// interview are built here, the frame keeps the properties its window sets,
// offers no steps and says so.
#include <QWidget>

#include "uSubjectFrames.h"

class QAction;

class TsfmBedrijfStappen : public QWidget, public IBedrijfStappenFrame {
  Q_OBJECT

 public:
  explicit TsfmBedrijfStappen(QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  int ProcesID() const override { return FProcesID; }
  void SetProcesID(int Value) override { FProcesID = Value; }
  void SetBedrijfID(int Value) override { FBedrijfID = Value; }
  void SetSubPersoonID(int Value) override { FSubPersoonID = Value; }
  void SetSubjectID(int Value) override { FSubjectID = Value; }
  void SetRechtsVormNr(int Value) override { FRechtsVormNr = Value; }
  int ProduktTypeNr() const override { return FProduktTypeNr; }
  QString RunningFileName() const override { return QString(); }
  QString NodeName() const override { return QString(); }
  void SetStartAanvraagEnabled(bool Value) override;

  void Initialize() override {}
  void UpdateUI(int) override {}
  bool CheckProcessAlive() override { return true; }
  void CheckDebugMode() override {}
  void DoResize() override {}
  void MotorKeyDown(QObject*, int) override {}
  void Finalize() override {}

  QAction* mnuRestartProdukt;
  QAction* mnuForceeraanvraag;

 private:
  int FProcesID = -1;
  int FBedrijfID = -1;
  int FSubPersoonID = -1;
  int FSubjectID = -1;
  int FRechtsVormNr = 0;
  int FProduktTypeNr = 1;
};
