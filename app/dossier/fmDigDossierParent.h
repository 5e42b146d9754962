#pragma once
// The base of the two digital-dossier frames (company and person subject):
// the subject and its area, the virtual start and end of a dossier, the tree
// of parts beside the pages it selects with the rights that prune it, the
// pages both dossiers have, the three list fillers (the persons of the
// subject with their roles, the fees with their periods and amounts, the
// penalty-payment orders) and the actions both dossiers share.
#include <QColor>
#include <QList>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <functional>

#include "uActieRechten.h"
#include "uCompat.h"

class QLabel;
class QWidget;
// Small helpers both dossiers build their pages with.
namespace dossierui {
// A value label: plain text, so an "&" in a name shows as itself.
QLabel* Waarde(QWidget* parent, const QString& Naam = QString());
// What the user's code allows (GebruikerHasCode, by the one rule).
TToegang Recht(const char* Code);
// A yes/no setting of an area that is "ja".
bool Aan(const QString& Instelling, int Gebied);
}  // namespace dossierui

class QComboBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class IVergunningenLijst;
class TsfmBestuurlijkeMaatregel;
class TsfmBezwaarBeroep;
class TsfmDocumentenLijst;
class TsfmExtraInfoDigDossier;
class TsfmOntheffingen;
class TsfmZaakOverzicht;

// A dossier list: one row per record, the caption in the first column and
// the sub-items in the following ones; keys stand in hidden columns.
class TDossierListView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TDossierListView(QWidget* parent = nullptr);

  // Appends a column; a width of 1 or less makes it a hidden key column.
  void AddColumn(const QString& Caption, int Width);
  // The colour of the rows added from now on (and of the list's text).
  QColor FontColor() const { return FFontColor; }
  void SetFontColor(const QColor& Value);
  // Appends a row in the font colour.
  QTreeWidgetItem* AddItem(const QString& Caption, const QStringList& SubItems);
  // Sub-item n of a row is column n + 1.
  static QString SubItem(const QTreeWidgetItem* Item, int Index) { return Item->text(Index + 1); }
  // Sorts the rows by OnCompare when it is set (negative: the first comes
  // first), else by caption regardless of case; equal rows keep their order.
  void AlphaSort();
  std::function<int(const QTreeWidgetItem*, const QTreeWidgetItem*)> OnCompare;

 private:
  QColor FFontColor = Qt::black;
};

// One page of a dossier: the page, its caption, its tag (the page's right
// is the dossier's prefix followed by the tag), the tree text that selects
// it (empty: none) and its loader (none: the page "Geen toegang" shows).
struct TDossierPagina {
  QWidget* Tab = nullptr;
  QString Caption;
  int Tag = 0;
  QString BoomTekst;
  std::function<void()> Loader;
};
using TDossierPaginas = QList<TDossierPagina>;

// A root node of a dossier's tree with the texts of its children.
struct TBoomKnoop {
  QString Tekst;
  QStringList Kinderen;
};

// What PruneTree keeps.
struct TPruneRegels {
  // "bt" or "pt".
  QString Prefix;
  // Nodes of pages with these tags always stay.
  QList<int> AltijdTags;
  // The user's preference: "Extra info" reads "Evenementen".
  bool Evenementen = false;
  // A further rule: true deletes the node (it is asked before the rights).
  std::function<bool(const QTreeWidgetItem*)> Verwijder;
  // The user's status for a right code: -1 without a row.
  std::function<int(const QString&)> HasCode;
};

// The page of a tree text (exact); "Evenementen" is the page of "Extra
// info". -1 when the text names no page.
int TabOfNode(const TDossierPaginas& Paginas, const QString& Text);
// Fills the tree with the nodes.
void BouwBoom(QTreeWidget* Tree, const QList<TBoomKnoop>& Knopen);
// Deletes the nodes the user may not see: the children of a node are
// examined before the node, a deleted node's children go with it.
void PruneTree(QTreeWidget* Tree, const TDossierPaginas& Paginas, const TPruneRegels& Regels);

class TsfmDigDossierParent : public QWidget {
  Q_OBJECT

 public:
  // Snapshot data (the GES_ tables) is shown in teal, live data in black.
  static const QColor kSnapshotColor;
  static const QColor kLiveColor;

  explicit TsfmDigDossierParent(QWidget* parent = nullptr);
  ~TsfmDigDossierParent() override;

  int SubjectID() const { return FSubjectID; }
  virtual void SetSubjectID(int Value) { FSubjectID = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  virtual void SetHuidigGebied(int Value) { FHuidigGebied = Value; }

  // Empty here; a dossier calls the base first in its Initialize and last in
  // its Finalize.
  virtual void Initialize() {}
  virtual void Finalize() {}

  // The persons of the subject (Live) or of the snapshot Ges_BedrijfID with
  // their role text for the product type, sorted; snapshot rows in teal.
  void UpdateUIPersonenList(int ProduktType, TDossierListView* View, int Ges_BedrijfID, bool Live);
  // The fees of the subject ordered by period start, scrolled to the last.
  void UpdateUILegesList(TDossierListView* View);
  // The penalty-payment orders of the statement Sql, keyed by its column
  // KeyColumn (the field-not-found error when the rows lack it). The host
  // sets the list's colour first.
  static void UpdateUILODList(TDossierListView* View, const QString& Sql, const QString& KeyColumn);

  // The day names of the opening-hours grids, Monday first, each padded
  // with blanks to nine characters ("Maandag  ").
  static const QStringList& DagNamen();

  // The columns of the three lists, as both dossiers define them.
  static void AddPersonenColumns(TDossierListView* View);
  static void AddLegesColumns(TDossierListView* View);
  static void AddLODColumns(TDossierListView* View);

  // --- the fee arithmetic --------------------------------------------------------------
  // The period of a fee as the fee list reads it ("Het jaar 2018", "maart t/m
  // mei van het jaar 2018", "3 maart 2017", ...); Eind 0 is no end date.
  static QString LegesPeriode(TDateTime Start, TDateTime Eind);
  // The year factor in hundredths: whole days (the end day included) x 100
  // div 365; 100 without an end date.
  static int LegesJaarFactor(TDateTime Start, TDateTime Eind);
  // The computed fee in cents: (units x unit amount + base) x factor,
  // truncated to the cent. Counted in whole cents so that no binary error
  // ever costs a cent.
  static qint64 LegesBedragCenten(int Aantal, qint64 EenheidCenten, qint64 BasisCenten, int JaarFactor);

 // --- the tree and the pages ------------------------------------------------------------
  bool StatischArchief() const { return FStatischArchief; }
  int ProcesID() const { return FProcesID; }
  const TDossierPaginas& Paginas() const { return FPaginas; }
  // The page model entry of a page, or nullptr.
  const TDossierPagina* PaginaVan(const QWidget* Tab) const;
  // The rights code of a page: the prefix and the page's tag.
  QString PaginaCode(const QWidget* Tab) const;
  QWidget* ActivePagina() const;
  // Makes the page active, which loads it.
  void SetActivePagina(QWidget* Tab);
  // Makes the page active without loading it.
  void ZetPagina(QWidget* Tab);
  // Checks the right of the active page and runs its loader; without the
  // right or a loader the page "Geen toegang" shows.
  void LoadActivePage();
  // A node chosen: its page becomes active and is loaded.
  void tvMainChange();
  // The node with the text (any level), or nullptr.
  QTreeWidgetItem* FindNode(const QString& Text) const;

  QTreeWidget* tvMain;
  QStackedWidget* PageControl;
  QWidget* tabGeenToegang;
  QWidget* tabOverzicht;
  QComboBox* cbxGebruiker;
  QWidget* tabWerknemers;
  QComboBox* cbxProduktlijst;
  TDossierListView* lstvWerknemers;
  QWidget* tabLOD;
  TDossierListView* lstvLOD;
  QWidget* pnlLOD;
  QPushButton* cmdLODVerwijderen;
  QWidget* tabLeges;
  TDossierListView* lstvLeges;
  QWidget* pnlLeges;
  QPushButton* cmdAddLeges;
  QPushButton* cmdChangeLeges;
  QPushButton* cmdDeleteLeges;
  QWidget* tabBijzonderheden;
  QPlainTextEdit* memBijzonderheden;
  QWidget* tabGeschiedenis;
  QListWidget* lbxHistorie;
  QWidget* tabVergunningen;
  IVergunningenLijst* sfmVergunningenLijst1;
  QWidget* tabOntheffingen;
  TsfmOntheffingen* sfmOntheffingen1;
  QWidget* tabZaak;
  TsfmZaakOverzicht* sfmZaakOverzicht1;
  QWidget* tabExtraInfo;
  TsfmExtraInfoDigDossier* sfmExtraInfoDigDossier1;
  QWidget* tabDocumenten;
  TsfmDocumentenLijst* sfmDocumentenLijst1;
  QWidget* tabBezwaarBeroep;
  TsfmBezwaarBeroep* sfmBezwaarBeroep1;
  QWidget* tabBestuurlijkeMaatregelen;
  TsfmBestuurlijkeMaatregel* sfmBestuurlijkeMaatregel1;

  // The product type of the persons page's combo box, 1 when none.
  int GekozenProduktType() const;
  // The handling official chosen: hands every process of the subject over
  // after the user confirms, else puts the previous name back.
  void cbxGebruikerChange();
  int OldGebruikerItemIndex() const { return FOldGebruikerItemIndex; }

 protected:
  // --- building ----------------------------------------------------------------------------
  // A new page in the page control: a scrolling page that keeps the
  // dossier's height.
  QWidget* NieuwePagina(const QString& Naam);
  void AddPagina(QWidget* Tab, const QString& Caption, int Tag, const QString& BoomTekst,
                 std::function<void()> Loader);
  // Key presses of the frame's controls go to KeyDown first, except those
  // of text editors; a handled key goes no further.
  void InstallKeyFilter();
  virtual bool KeyDown(int Key) {
    Q_UNUSED(Key);
    return false;
  }
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The rules of the tree; the dossier fills them.
  TPruneRegels PruneRegels(const QList<int>& AltijdTags) const;
  // Loads the overview (the right of the active page was checked).
  virtual void UpdateUIActive() { LoadActivePage(); }

  // --- the actions both dossiers share -----------------------------------------------------
  // Fills the combo box with every user and selects the process's official.
  void VulGebruikers(bool Enabled, int GebruikerNr);
  // The product types of the subject in the persons page's combo box.
  void VulProduktlijst();
  // The fees page: Code is the fee right ("bt15", "pt8").
  void LegesLaden(const QString& Code);
  void LegesKlik(const QString& Code);
  void LegesToevoegen(const QString& Code);
  void LegesWijzigen(const QString& Code);
  // Deletes the selected fee after the question, the fee right read again
  // when it is confirmed, and commits the delete at once.
  void LegesVerwijderen(const QString& Code);
  // The penalty-order page (live: LODWANGSOM, else the snapshot).
  void LODLaden(bool Live, int Ges_BedrijfID);
  void LODVerwijderen();
  // The persons page.
  void WerknemersLaden(int Ges_BedrijfID, bool Live);
  // Shows the selected person; InkijkCode set: view-only unless that
  // right's status is 1.
  void WerknemersDblClick(const QString& InkijkCode);
  // The flag history of the window's process.
  void HistorieLaden();
  // " (area)", nothing for "standaard", " (geen gebied)" without an area.
  QString GebiedAchtervoegsel() const;
  // Shows the subject's remarks as stored, each doubled apostrophe as one,
  // and remembers them as loaded.
  void BijzonderhedenLaden();
  // Saves the remarks memo when it is editable: when the user changed it,
  // or, unchanged, while the stored remarks are still those it loaded (a
  // rewrite that repairs doubled apostrophes), never over another
  // workstation's newer text. The right is read at the save; refused, it
  // raises the program's text and writes nothing.
  void BijzonderhedenOpslaan();
  // Finalize's save: a refusal or failure is reported, the closing goes on.
  void BijzonderhedenOpslaanBijSluiten();
  // Whether the user's right lets the memo be saved, as stored now.
  virtual bool BijzonderhedenMagNu() const { return true; }
  // The code that lets the user hand all processes over.
  virtual QString BehandelaarCode() const { return FPrefix + QStringLiteral("1"); }
  // Raises its refusal, the box put back, unless the code lets him now.
  void ControleerBehandelaar();
  // The height that shows the overview page's form (its lowest label at
  // the bottom) plus 10, as the form lays out at its preferred size.
  int OverzichtHoogte() const;
  // The class name in error texts.
  virtual QString Klasse() const { return QStringLiteral("TsfmDigDossierParent"); }

  int FSubjectID = -1;
  int FHuidigGebied = 1;
  int FProcesID = -1;
  bool FStatischArchief = false;
  int FOldGebruikerItemIndex = -1;
  // The remarks were loaded and are saved by Finalize.
  bool FBijzonderhedenGeUpdate = false;
  // The remarks as stored when the memo was last loaded or saved.
  QString FBijzonderhedenGeladen;
  QString FPrefix = QStringLiteral("bt");
  // The right whose status 1 lets the person window edit.
  QString FWerknemersInkijkCode;
  TDossierPaginas FPaginas;
  // The overview's captions and values; the dossier fills it.
  QFormLayout* FOverzichtForm = nullptr;
};
