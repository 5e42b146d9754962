#pragma once
// The digital dossier of a person subject, in the upper half of the person
// window: a tree of parts beside their pages, each page shown when the user
// has its right ("pt" and the page's tag), else "Geen toegang". The overview
// shows the person with the favourite address; the other pages are the
// person's permits, exemptions, penalty orders, fees, persons, remarks,
// history, documents, cases, extra information, objections and measures.
#include "fmDigDossierParent.h"
#include "uSubjectFrames.h"

class QLabel;
class QListWidget;
class QMenu;
class QTabWidget;

class TsfmDigDossierP : public TsfmDigDossierParent, public IDigDossierPFrame {
  Q_OBJECT

 public:
  explicit TsfmDigDossierP(QWidget* parent = nullptr);
  ~TsfmDigDossierP() override;

  QWidget* Widget() override { return this; }
  void SetStatischArchief(bool Value) override { FStatischArchief = Value; }
  void SetProcesID(int Value) override { FProcesID = Value; }
  void SetSubjectID(int Value) override { FSubjectID = Value; }
  void SetHuidigGebied(int Value) override { FHuidigGebied = Value; }
  void SetSubPersoonID(int Value) override { FSubPersoonID = Value; }
  int SubPersoonID() const { return FSubPersoonID; }
  void Initialize() override;
  void UpdateUI(int SubjectID, int SubPersoonID) override;
  void UpdateUI() override { UpdateUI(FSubjectID, FSubPersoonID); }
  void Finalize() override;
  int OverviewHeight() const override;

  // The tree as designed.
  static QList<TBoomKnoop> Boom();

  void UpdateUIOverzicht();
  // Makes the active address page the favourite.
  void mnuPrefAdresClick();
  void memBijzonderhedenExit() { BijzonderhedenOpslaan(); }
  void lstvWerknemersDblClick() { WerknemersDblClick(QStringLiteral("pt3")); }
  void lstvLegesClick() { LegesKlik(QStringLiteral("pt8")); }
  void cmdAddLegesClick() { LegesToevoegen(QStringLiteral("pt8")); }
  void cmdChangeLegesClick() { LegesWijzigen(QStringLiteral("pt8")); }
  void cmdDeleteLegesClick() { LegesVerwijderen(QStringLiteral("pt8")); }
  void cmdLODVerwijderenClick() { LODVerwijderen(); }

  QLabel* txtNaam;
  QLabel* txtFax;
  QLabel* txtEmail;
  QLabel* txtAantalDocumenten;
  QLabel* txtTelefoon;
  QLabel* txtStatus;
  QLabel* txtMobiel;
  QLabel* txtAantalBetrokkenen;
  QLabel* txtRegistratienummer;
  QLabel* txtGeboortedatum;
  QLabel* lblDossiersoort;
  QLabel* txtDossiersoort;
  QLabel* txtGeboortePlaats;
  // Address, postal address, post box and the addresses the person was
  // found at.
  QTabWidget* pgcAdres;
  QMenu* mnuPrefAdres;
  QLabel* lblAdres[3][3];
  // The street and place of the address.
  QLabel* txtStraat;
  QLabel* txtPlaats;
  QWidget* tabAangetroffenOp;
  QListWidget* lbxAangetroffenOp;

 protected:
  void UpdateUIActive() override { UpdateUI(FSubjectID, FSubPersoonID); }
  QString Klasse() const override { return QStringLiteral("TsfmDigDossierP"); }
  QString BehandelaarCode() const override { return QStringLiteral("pt0"); }
  bool BijzonderhedenMagNu() const override;

 private:
  int FSubPersoonID = -1;
};
