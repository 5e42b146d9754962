#pragma once
// The digital dossier of a company subject, in the upper half of the
// company window. A tree names the parts of the dossier; each part's page
// is loaded when it is chosen, when the user has the part's right ("bt" and
// the page's tag), else "Geen Toegang" shows. While the company is in an
// application, two check boxes switch every page between the data as used
// in the application (live, black) and the situation the application
// started from (the snapshot, teal).
#include <QList>

#include "fmDigDossierParent.h"
#include "uSubjectFrames.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QTabWidget;
class QTableWidget;
class TsfmHandhaving;
class TsfmPandeigenaar;
class TsfmToezicht;
class TsfmMeldingen;

class TsfmBedrijfOverzicht : public TsfmDigDossierParent, public IBedrijfOverzichtFrame {
  Q_OBJECT

 public:
  explicit TsfmBedrijfOverzicht(QWidget* parent = nullptr);
  ~TsfmBedrijfOverzicht() override;

  // --- the window's interface ------------------------------------------------------------
  QWidget* Widget() override { return this; }
  void SetStatischArchief(bool Value) override { FStatischArchief = Value; }
  void SetProcesID(int Value) override { FProcesID = Value; }
  void SetSubjectID(int Value) override { FSubjectID = Value; }
  void SetHuidigGebied(int Value) override { FHuidigGebied = Value; }
  void SetBedrijfID(int Value) override { FBedrijfID = Value; }
  void Initialize() override;
  // Stores the ids, hands the subject to the lists and loads the active page.
  void UpdateUI(int SubjectID, int BedrijfID) override;
  // The same with the frame's ids, then the remarks as stored.
  void UpdateUI() override;
  void Finalize() override;
  // Re-reads the application's snapshot and sets the check boxes.
  void CheckToonVraagInfo() override;
  void CheckDebugMode() override;
  int OverviewHeight() const override;

  int BedrijfID() const { return FBedrijfID; }
  // The index of the active address page.
  int PrefAdres() const;
  // The current snapshot of the application, -1 without one.
  int Ges_BedrijfID() const { return FGes_BedrijfID; }
  // Shows the snapshot (a value of 0 or more) or the live data.
  void SetGes_BedrijfID(int Value);
  // The check box ticked (or hidden): the live tables.
  bool Live() const;

  // --- page loaders ----------------------------------------------------------------------
  void UpdateUIOverzicht();
  void UpdateUIOverzichtVergunning();
  void UpdateUIBedrijf();
  void UpdateUIBeschrijving();
  void UpdateUILokaliteiten();
  void UpdateUITerrassen();
  void UpdateUIAutomaten();
  void UpdateUIOpeningstijden();
  void UpdateUISchenktijden();
  void UpdateUIPolitieteam();
  void UpdateUIBibob();
  void UpdateUIGeschiedenis();
  void UpdateUIPandeigenaar();
  void UpdateUIWerknemers();
  void UpdateUILeges();
  void UpdateUILOD();

  // --- actions ---------------------------------------------------------------------------
  void chkToonAanvraagInfoClick(QCheckBox* Sender);
  void mnuPrefAdresClick();
  void memBijzonderhedenExit() { BijzonderhedenOpslaan(); }
  void sgrdOppervlakteDblClick(int Row);
  void lstvTerrassenDblClick();
  void sgrdBibobDblClick(int Row);
  void cmdMakeFotoClick();
  void cmdDeleteFotoClick();
  void lbxFotosClick();
  void lbxFotosDblClick();
  void lstvWerknemersDblClick() { WerknemersDblClick(QStringLiteral("bt4")); }
  void lstvLegesClick() { LegesKlik(QStringLiteral("bt15")); }
  void cmdAddLegesClick() { LegesToevoegen(QStringLiteral("bt15")); }
  void cmdChangeLegesClick() { LegesWijzigen(QStringLiteral("bt15")); }
  void cmdDeleteLegesClick() { LegesVerwijderen(QStringLiteral("bt15")); }
  void cmdLODVerwijderenClick() { LODVerwijderen(); }
  void cmdLeesSXOBerichtClick();
  // The layout rules of the lists and grids that have columns.
  void PageControlResize();

  // The figure of hundredths with up to five decimals, trailing zeros and
  // separator removed.
  static QString Honderdsten(int Value);
  // The frame's page model, its tree as designed and the tags whose nodes
  // always stay.
  static QList<TBoomKnoop> Boom();
  static const QList<int>& AltijdTags();

  // --- overview ----------------------------------------------------------------------------
  QLabel* txtHandelsnaam;
  QLabel* txtStraat;
  QLabel* txtPlaats;
  QLabel* lblRechtspersoon;
  QLabel* txtRechtspersoon;
  QLabel* txtContactpersoon;
  QLabel* txtNummer;
  QLabel* txtSoort;
  QLabel* lblAantalBetrokkenen;
  QLabel* txtAantalBetrokkenen;
  QLabel* txtAantalDocumenten;
  QLabel* txtStatus;
  QLabel* txtTerras;
  // "Opschorting tot" and the date while the process is suspended.
  QLabel* txtOverzichtOpschorting;
  QCheckBox* chkToonAanvraagInfo;

  QWidget* tabOverzichtVergunning;
  QCheckBox* chkToonAanvraagInfoVergunning;
  QWidget* pnlAanvraag;
  QLabel* lblAanvraagNaam;
  QLabel* lblAanvraagStraat;
  TDossierListView* lstvVergunningen;
  QLabel* lblVergundNaam;
  QLabel* lblVergundStraat;
  IVergunningenLijst* sfmVergunningenLijst2;

  // --- company -----------------------------------------------------------------------------
  QWidget* tabBedrijf;
  QLabel* lblHandelsnaam;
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
  QPushButton* cmdAanpassenSubject;
  QPushButton* cmdLeesSXOBericht;
  QWidget* tabBeschrijving;
  QPlainTextEdit* memBeschrijving;
  QPlainTextEdit* memDoelstelling;
  QWidget* tabLokaliteiten;
  QTableWidget* sgrdOppervlakte;
  QWidget* tabTerrassen;
  TDossierListView* lstvTerrassen;
  QWidget* tabAutomaten;
  TDossierListView* lstvAutomaten;
  QWidget* tabOpeningstijden;
  QTableWidget* sgrdOpeningstijden;
  QLabel* lblKoopzondag;
  QWidget* tabSchenkTijden;
  QTableWidget* sgrdSchenktijden;
  QLabel* lblSchenktijden;
  QWidget* tabPolitieteam;
  // Region, contact, street, postcode, place, telephone, fax, e-mail.
  QLabel* lblPolitie[8];
  QWidget* tabBibob;
  QTableWidget* sgrdBibob;
  QListWidget* lbxFotos;
  QPushButton* cmdMakeFoto;
  QPushButton* cmdDeleteFoto;
  QWidget* tabPandeigenaar;
  TsfmPandeigenaar* sfmPandeigenaar1;
  QWidget* tabHandhaving;
  TsfmHandhaving* sfmHandhaving1;
  QWidget* tabToezicht;
  TsfmToezicht* sfmToezicht1;
  TsfmMeldingen* sfmMeldingen1;
  QWidget* tabMeldingen;

 protected:
  void UpdateUIActive() override { UpdateUI(FSubjectID, FBedrijfID); }
  bool KeyDown(int Key) override { return OnKeyDown && OnKeyDown(Key); }
  QString Klasse() const override { return QStringLiteral("TsfmBedrijfOverzicht"); }
  bool BijzonderhedenMagNu() const override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildPaginas();
  // Black for live data, teal for a snapshot.
  QColor PaginaKleur() const;
  void Kleur(QWidget* Widget, const QColor& Color) const;
  void Kleur(QWidget* Widget) const { Kleur(Widget, PaginaKleur()); }
  void VulTijdenRaster(QTableWidget* Raster, const QString& Sql, bool TweePerioden);
  void UpdateFotoKnoppen();
  void ClearOverzichtLabels();
  void UpdateUIVergunningen();
  void UpdateUIOntheffingen();
  void UpdateUIHandhaving();
  void UpdateUIToezicht();
  void UpdateUIMeldingen();
  void UpdateUIZaak();
  void UpdateUIExtraInfo();
  void UpdateUIDocumenten();

  int FBedrijfID = -1;
  int FGes_BedrijfID = -1;
  int FPrefAdres = 0;
  int FWerknemerSort = 0;
  QList<int> FGeschiedenisIDLijst;
  QTreeWidgetItem* FBedrijfKnoop = nullptr;
};
