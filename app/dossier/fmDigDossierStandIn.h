#pragma once
// What the two dossier frames show until their own pages are built: an
// overview of the subject, its persons, penalty-payment orders, fees and
// cases, and its extra information, each page loaded when it becomes active. The
// data is always the live data.
#include <QString>

#include "fmDigDossierParent.h"
#include "uSubjectFrames.h"

class QFormLayout;
class QLabel;
class QTabWidget;
class TsfmDocumentenLijst;
class TsfmExtraInfoDigDossier;
class TsfmZaakOverzicht;

class TsfmDigDossierStandIn : public TsfmDigDossierParent {
  Q_OBJECT

 public:
  bool StatischArchief() const { return FStatischArchief; }
  int ProcesID() const { return FProcesID; }

  QTabWidget* PageControl;
  QWidget* tabOverzicht;
  QWidget* tabWerknemers;
  TDossierListView* lstvWerknemers;
  QWidget* tabLOD;
  TDossierListView* lstvLOD;
  QWidget* tabLeges;
  TDossierListView* lstvLeges;
  QWidget* tabZaak;
  TsfmZaakOverzicht* sfmZaakOverzicht1;
  QWidget* tabExtraInfo;
  TsfmExtraInfoDigDossier* sfmExtraInfoDigDossier1;
  QWidget* tabDocumenten;
  TsfmDocumentenLijst* sfmDocumentenLijst1;

  // Shows the selected person in the person details window.
  void lstvWerknemersDblClick();

 protected:
  explicit TsfmDigDossierStandIn(QWidget* parent);

  // A caption and its value label on the overview page; returns the value.
  QLabel* AddOverzichtRegel(const QString& Caption, const QString& Name);
  // Loads the active page.
  void LoadActivePage();
  virtual void UpdateUIOverzicht() = 0;
  // Loads a page the frame added to the shared ones.
  virtual void UpdateUIPagina(QWidget* Page) { Q_UNUSED(Page); }
  // The top of the first page plus the bottom of the label, plus 10.
  int OverviewHeightTo(const QLabel* Lowest) const;
  void FinalizeStandIn();

  bool FStatischArchief = false;
  int FProcesID = -1;
  // The documents list's type: 1 for a company dossier, 2 for a person's.
  int FDocListType = 1;

 private:
  QFormLayout* FOverzicht;
};

// The dossier interface over the stand-in.
template <class IFrame>
class TDigDossierStandInFrame : public TsfmDigDossierStandIn, public IFrame {
 public:
  explicit TDigDossierStandInFrame(QWidget* parent) : TsfmDigDossierStandIn(parent) {}

  QWidget* Widget() override { return this; }
  void SetStatischArchief(bool Value) override { FStatischArchief = Value; }
  void SetProcesID(int Value) override { FProcesID = Value; }
  void SetSubjectID(int Value) override { TsfmDigDossierParent::SetSubjectID(Value); }
  void SetHuidigGebied(int Value) override { TsfmDigDossierParent::SetHuidigGebied(Value); }
  void Initialize() override { TsfmDigDossierParent::Initialize(); }
  void UpdateUI() override { LoadActivePage(); }
  void Finalize() override { FinalizeStandIn(); }
};
