#pragma once
// The digital dossier of a company subject, in the upper half of the
// company window: an overview, the company's registration data and
// addresses with its remarks, description, rooms, terraces, opening and
// serving hours, police team, Bibob records, the flag history with the
// dossier snapshots and the property owners, beside the shared pages of
// persons, penalty-payment orders, fees, extra information and documents.
// Each page is loaded when it becomes active, from the live tables or, with
// a snapshot chosen, from the snapshot (shown in teal). It never asks to
// edit the company itself.
#include <QList>

#include "fmDigDossierStandIn.h"

class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TsfmPandeigenaar;

class TsfmBedrijfOverzicht : public TDigDossierStandInFrame<IBedrijfOverzichtFrame> {
 public:
  explicit TsfmBedrijfOverzicht(QWidget* parent = nullptr);

  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) override { FBedrijfID = Value; }
  void UpdateUI(int SubjectID, int BedrijfID) override;
  using TDigDossierStandInFrame::UpdateUI;
  void CheckToonVraagInfo() override {}
  void CheckDebugMode() override {}
  int OverviewHeight() const override { return OverviewHeightTo(txtOverzichtOpschorting); }
  // The snapshot shown; -1 shows the live data.
  int Ges_BedrijfID() const { return FGes_BedrijfID; }
  void SetGes_BedrijfID(int Value) { FGes_BedrijfID = Value; }
  bool Live() const { return FGes_BedrijfID < 0; }
  // Makes the page holding Tab active (which loads it).
  void SetActivePagina(QWidget* Tab);

  // --- page loaders ----------------------------------------------------------------------
  void UpdateUIBedrijf();
  void UpdateUIBeschrijving();
  void UpdateUILokaliteiten();
  void UpdateUITerrassen();
  void UpdateUIOpeningstijden();
  void UpdateUISchenktijden();
  void UpdateUIPolitieteam();
  void UpdateUIBibob();
  void UpdateUIGeschiedenis();
  void UpdateUIPandeigenaar();

  // --- actions ---------------------------------------------------------------------------
  void mnuPrefAdresClick();
  void memBijzonderhedenExit();
  void lstvTerrassenDblClick();
  void sgrdBibobDblClick(int Row);
  void cmdMakeFotoClick();
  void cmdDeleteFotoClick();
  void lbxFotosClick();
  void lbxFotosDblClick();

  // The figure of hundredths with up to five decimals, trailing zeros and
  // separator removed.
  static QString Honderdsten(int Value);

  QLabel* txtHandelsnaam;
  QLabel* txtStraat;
  QLabel* txtPlaats;
  // "Opschorting tot" and the date while the process is suspended.
  QLabel* txtOverzichtOpschorting;

  QWidget* tabBedrijf;
  QTabWidget* pgcAdres;
  QMenu* mnuPrefAdres;
  // Business address, postal address and post box: street or post box,
  // postcode, place.
  QLabel* lblAdres[3][3];
  QLabel* lblKadaster;
  QLabel* lblFax;
  QLabel* lblEmail;
  QLabel* lblWebPagina;
  QLabel* lblKvkNummer;
  QLabel* lblKvkDatum;
  QLabel* lblRechtsvorm;
  QLabel* lblOndernemingsvorm;
  QLabel* lblOndernemingstype;
  QPlainTextEdit* memBijzonderheden;
  QWidget* tabBeschrijving;
  QPlainTextEdit* memBeschrijving;
  QPlainTextEdit* memDoelstelling;
  QWidget* tabLokaliteiten;
  QTableWidget* sgrdOppervlakte;
  QWidget* tabTerrassen;
  TDossierListView* lstvTerrassen;
  QWidget* tabOpeningstijden;
  QTableWidget* sgrdOpeningstijden;
  QLabel* lblKoopzondag;
  QWidget* tabSchenktijden;
  QTableWidget* sgrdSchenktijden;
  QLabel* lblSchenktijden;
  QWidget* tabPolitieteam;
  // Region, contact, street, postcode, place, telephone, fax, e-mail.
  QLabel* lblPolitie[8];
  QWidget* tabBibob;
  QTableWidget* sgrdBibob;
  QWidget* tabGeschiedenis;
  QListWidget* lbxHistorie;
  QListWidget* lbxFotos;
  QPushButton* cmdMakeFoto;
  QPushButton* cmdDeleteFoto;
  QWidget* tabPandeigenaar;
  TsfmPandeigenaar* sfmPandeigenaar1;

 protected:
  void UpdateUIOverzicht() override;
  void UpdateUIPagina(QWidget* Page) override;
  // Keys go to OnKeyDown first; a handled key goes no further.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPaginas();
  // Black for live data, teal for a snapshot.
  QColor PaginaKleur() const;
  void Kleur(QWidget* Widget) const;
  void VulTijdenRaster(QTableWidget* Raster, const QString& Sql, bool TweePerioden);
  void UpdateFotoKnoppen();

  int FBedrijfID = -1;
  int FGes_BedrijfID = -1;
  int FPrefAdres = 0;
  // The remarks are read once until the frame closes.
  bool FBijzonderhedenGeUpdate = false;
  QList<int> FGeschiedenisIDLijst;
};
