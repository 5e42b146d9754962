#pragma once
// The permits of a subject with their annexes (or those held in one dossier
// snapshot), with adding a permit or an annex, changing, deleting and
// opening a permit's document. Hosts set the properties, then call
// Initialize once, UpdateUI whenever the subject or the view changes and
// Finalize when they close. Nothing is committed unless IsDigDossier.
#include <QIcon>
#include <QWidget>
#include <memory>

#include "QvIntlist.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;
class TStringObjectList;

class TsfmVergunningenLijst : public QWidget {
  Q_OBJECT

 public:
  // The list's columns.
  enum {
    colVergunning = 0,
    colRegistratienummer,
    colGeldigVanaf,
    colGeldigTot,
    colDatumWijziging,
    colRedenAanvraag,
    colAanvraagDatum,
    colDocument,
    colID,
    colProduktTypeNr,
    kKolommen
  };

  explicit TsfmVergunningenLijst(QWidget* parent = nullptr);
  ~TsfmVergunningenLijst() override;

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  int Ges_BedrijfID() const { return FGes_BedrijfID; }
  void SetGes_BedrijfID(int Value) { FGes_BedrijfID = Value; }
  bool ChangeVergunningen() const { return FChangeVergunningen; }
  void SetChangeVergunningen(bool Value) { FChangeVergunningen = Value; }
  bool DeleteVergunningen() const { return FDeleteVergunningen; }
  void SetDeleteVergunningen(bool Value) { FDeleteVergunningen = Value; }
  bool IsDigDossier() const { return FIsDigDossier; }
  void SetIsDigDossier(bool Value) { FIsDigDossier = Value; }
  bool IsInkijk() const { return FIsInkijk; }
  void SetIsInkijk(bool Value) { FIsInkijk = Value; }
  void SetRechtCode(const QString& Value) { FRechtCode = Value; }
  bool StatischArchief() const { return FStatischArchief; }
  void SetStatischArchief(bool Value) { FStatischArchief = Value; }
  bool FromHistory() const { return FFromHistory; }

  // Creates the lists, resets the columns, hides the buttons for the static
  // archive.
  void Initialize();
  // Refills the list: the current permits (then the still valid event
  // permits of earlier snapshots), or with FromHistory those of the
  // snapshot Ges_BedrijfID.
  void UpdateUI(bool FromHistory);
  void ResetColumns();
  // The product type occurs among the listed current permits and the first
  // permit of that type is still valid.
  bool IsErVergunning(int ProduktTypeNr) const;
  void Finalize();

  void cmdToevoegenVergunningClick();
  void cmdToevoegenAanhangselClick();
  void cmdVerwijderenClick();
  void cmdAanpassenClick();
  void lstvVergunningenClick();
  void lstvVergunningenDblClick();
  void lstvVergunningenResize();

  // A row's kind: a permit row has nine sub-items, an annex row eight; a
  // row taken from a snapshot is never changed or deleted.
  static int SubItems(const QTreeWidgetItem* Item);
  static bool IsSnapshotRij(const QTreeWidgetItem* Item);

  QTreeWidget* lstvVergunningen;
  QWidget* pnlKnoppen;
  QPushButton* cmdToevoegenVergunning;
  QPushButton* cmdToevoegenAanhangsel;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdAanpassen;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The live permits' case numbers and annexes, read at once per fill.
  struct TLijstCache;
  void VoegVergunningToe(const TDataSet& Rij, bool Snapshot, const TStringObjectList& Typen,
                         const TStringObjectList& Modules, const TLijstCache* Cache);
  void VoegAanhangselRij(const QString& ID, const QString& Nummer, const QString& Datum, const QString& Pad,
                         bool Snapshot);
  bool MagWijzigen() const { return !FIsInkijk && !FFromHistory; }
  // Each reads a right again when its action is pressed or confirmed, for
  // another workstation may have changed it since the window opened; each
  // raises the refusal. The user's code:
  void ControleerRecht() const;
  // The code and the setting "alleen_vrg_vegen_adm":
  void ControleerVerwijderen();
  // The code and, in the dossier, the setting "aanpassen_vergunning_digdos":
  void ControleerAanpassen() const;
  // Opens the permit's document of the row.
  void OpenDocument(const QTreeWidgetItem* Item);

  int FSubjectID = -1;
  int FHuidigGebied = 1;
  int FGes_BedrijfID = -1;
  bool FChangeVergunningen = false;
  bool FDeleteVergunningen = false;
  bool FIsDigDossier = false;
  bool FIsInkijk = false;
  QString FRechtCode;
  bool FStatischArchief = false;
  bool FFromHistory = false;
  std::unique_ptr<TIntegerList> FProduktTypeList;
  std::unique_ptr<TIntegerList> FDateOkay;
  QIcon FIconVergunning;
  QIcon FIconAanhangsel;
};
