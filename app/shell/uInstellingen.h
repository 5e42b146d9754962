#pragma once
// The settings screen. At start-up it reads the ini file, hands the
// connection to the database object and checks and completes the settings
// tables; shown from the main window it edits the settings of one area at a
// time as a tree, hosts the editor pages (fees, required documents, sent
// documents, permit conditions, extra information, processes, letter
// templates, enforcement) and carries an area's settings to a file, from a
// file and to the other areas. At shutdown it releases what it holds.
#include <QDialog>
#include <QList>
#include <QMultiHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "uSavepointGuard.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;
class TQvNumEdit;
class TsfmExtraInfo;
class TsfmManageProces;
class TsfmBeschrijvingDocumentLijst;
class TsfmSturenDocumenten;
class TsfmLeges;
class TsfmBescheidenLijst;
class TsfmVoorwaarden;
class QComboBox;
class QScrollArea;
class TXmlDocument;

// The object behind one node of the settings tree; the tree item owns it.
struct TInstellingNode {
  // Parent setting; -1 for top-level rows and page nodes.
  int PapaID = -1;
  // INSTELLINGID; negative for a page node.
  int ID = 0;
  QString Beschrijving;
  // The name shown (see InstellingDisplayName).
  QString Naam;
  QString Waarde;
  // "hoofd" for a group, "leeghoofd" for a group without children, "string"
  // for page nodes.
  QString TypeWaarde;
  // Edited since the node was built.
  bool Changed = false;
  // The area whose value Waarde is.
  int GebiedID = 1;
};

// The name a setting is shown by: in debug mode the stored name; otherwise
// the module endings are cut (each tested once, in a fixed order) and every
// "_" becomes a blank. A top-level name holding "_apv" keeps its endings.
QString InstellingDisplayName(const QString& Naam, bool DebugMode, bool TopLevel = false);

class TfrmInstellingen : public QDialog {
  Q_OBJECT

 public:
  // The pages of pgcMain, in order.
  enum TPage {
    tabInstelling = 0,
    tabLeges,
    tabHandhaving,
    tabBescheiden,
    tabSturenDocumenten,
    tabVoorwaarden,
    tabExtraInfo,
    tabManageProces,
    tabBeschrijvingDocumenten,
    PageCount
  };
  // The editor pages of pgcInstelling, in order.
  enum TEditorPage { edString = 0, edJaNee, edFolder, edFileName, edInteger, edFloat, edDate, edTime, edCheckbox, edLeeg };

  explicit TfrmInstellingen(QWidget* parent = nullptr);
  ~TfrmInstellingen() override;

  // Loads the ini file of the program folder.
  void ReadIni();
  // Fills the program's database object from the ini values (no connect).
  void SetDatabaseProperties();
  // After connecting: area 1 must exist (raises EAssertionFailed "Er is geen
  // gebied met id 1." otherwise); a negative or missing patch number becomes
  // 0 (committed; a failure is reported and rolled back, and the start goes
  // on); every setting without any area value gets one per area from its
  // default; the pages are prepared and the area list is filled. Clears the
  // unsaved-changes flag.
  void Initialize();
  // Releases the editor pages at shutdown.
  void Finalize();
  // Refills the area list and selects its first area, which becomes the
  // current area of the screen and its pages without reloading them.
  void ResetGebied();

  int HuidigGebied() const { return FHuidigGebied; }
  // Makes the area current and reloads every page for it.
  void SetHuidigGebied(int Value);
  // The column the employee list of a company is sorted on; kept for the
  // run and in the user's settings string.
  int WerknemerSortering() const { return FWerknemerSortering; }
  void SetWerknemerSortering(int Value) { FWerknemerSortering = Value; }
  // The areas listed (descriptions with their ids), in order.
  QList<QPair<int, QString>> Gebieden() const { return FGebieden; }

  // After the screen closed with OK and the re-inspection setting of area 1
  // changed: asks whether every company's signal goes on ("ja") or off; Yes
  // sets it on all companies, No puts the setting back in INSTELLING and
  // area 1. No commit.
  void VoerSignaleringHercontroleDoor(const QString& AValue);

  // Writes every changed setting and the pages into the open transaction;
  // no commit.
  void SaveAll();
  // Rebuilds the tree for the current area (selecting nothing).
  void BuildTree();
  // Selects the first node with this id (page nodes have negative ids) and
  // shows it; false when there is none.
  bool SelectNodeByID(int ID);
  // The node of the selected item, or nullptr.
  TInstellingNode* SelectedNode() const;
  // The node being edited, or nullptr.
  TInstellingNode* EditNode() const { return FEditNode; }
  // Every node in tree order.
  QList<TInstellingNode*> Nodes() const;
  // The setting or page node's parent node (nullptr at the top level).
  TInstellingNode* ParentNode(const TInstellingNode* Node) const;
  bool UnsavedChanges() const { return FUnsavedChanges; }
  // The product type and send type of the last page node shown.
  int PageProduktType() const { return FPageProduktType; }
  int PageSendType() const { return FPageSendType; }

  // Runs after every rollback of the screen ("Sl&uiten" No or without
  // changes): pages that hold rows in memory drop or reload them.
  void AfterRollback();

  // --- export, import, copy --------------------------------------------------
  void mnuExportClick();
  void mnuImportClick();
  void mnuKopieerInstellingClick();
  // Whether "Kopieer naar alle gebieden" is enabled now.
  bool KopieerInstellingEnabled() const;
  // The lines of the settings file of the current area, without line ends.
  QStringList ExportLines();
  // Reads a loaded settings file into the current area, all of it or none
  // (raises with the record that stopped it).
  void ImportDocument(const TXmlDocument& Doc);

  // The widgets, for the tests.
  QTreeWidget* tvInstellingen;
  QGroupBox* rgGebieden;
  QStackedWidget* pgcMain;
  QStackedWidget* pgcInstelling;
  QGroupBox* grpInstelling;
  QLineEdit* txtNaam;
  QLineEdit* txtInstID;
  QPlainTextEdit* memOmschrijving;
  QLineEdit* txtWaarde;
  QListWidget* lbxWaarde;
  QLineEdit* txtFolder;
  QLineEdit* txtFileName;
  QSpinBox* numWaarde;
  TQvNumEdit* QvFloat;
  QDateEdit* dtpWaarde;
  QTimeEdit* dtpTijd;
  QCheckBox* chkWaarde;
  QPushButton* cmdOK;
  QPushButton* cmdSluiten;
  QPushButton* cmdCancel;
  QMenu* pmnuImportExport;
  QAction* mnuExport;
  QAction* mnuImport;
  QMenu* pmnuKopieerInstelling;
  QAction* mnuKopieerInstelling;
  TsfmExtraInfo* sfmExtraInfo1;
  TsfmManageProces* sfmManageProces1;
  TsfmBeschrijvingDocumentLijst* sfmBeschrijvingDocumentLijst1;
  TsfmSturenDocumenten* sfmSturenDocumenten1;
  TsfmLeges* sfmLeges1;
  TsfmBescheidenLijst* sfmBescheidenLijst1;
  // The radio button of an area.
  QWidget* GebiedButton(int GebiedID) const;

  // --- the conditions page ----------------------------------------------------
  // Writes the frames on show, then shows the conditions of the product type
  // in the area, keeping the selection.
  void LoadVoorwaarden(int ProduktTypeNR);
  // Writes every frame (an empty description deletes a stored row and drops
  // a new one), then discards the frames. No commit.
  void WriteVoorwaarden();
  void ClearVoorwaardeFrames();
  void btnNieuweVoorwaardeClick();
  void cmdVerwijderVoorschriftClick();
  void cmdVoorwaardeUpClick();
  void cmdVoorwaardeDownClick();
  void tabVoorwaardenExit();
  QList<TsfmVoorwaarden*> VoorwaardeFrames() const { return FVoorwaardeFrames; }
  TsfmVoorwaarden* SelectedVoorwaarde() const { return FSelectedVoorwaarde; }
  QScrollArea* scrollboxVoorwaarden;
  QPushButton* btnNieuweVoorwaarde;
  QPushButton* cmdVerwijderVoorschrift;
  QPushButton* cmdVoorwaardeUp;
  QPushButton* cmdVoorwaardeDown;

  // --- the enforcement page --------------------------------------------------------
  // Shows the definition of the kind and repetition selected, in the area;
  // the editors are enabled only while both are selected. Writes nothing.
  void ShowHandhavingDef();
  // Replaces the definition by what the editors hold (apostrophes become
  // backquotes). No commit.
  void WriteHandhavingDef();
  QListWidget* lbxSoortConstatering;
  QListWidget* lbxHoeveelsteConstatering;
  QComboBox* cbxHandhavingActie;
  QPlainTextEdit* memConstatering;
  QPlainTextEdit* memGrond;
  QPlainTextEdit* memPeriode;

  // The buttons' handlers.
  void cmdOKClick(bool Sluiten);
  void cmdCancelClick();
  void rgGebiedenClick(int id);

 protected:
  void showEvent(QShowEvent* event) override;
  // No unit of the screen stays open past its window, however it closed.
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPages();
  QWidget* BuildHandhavingPage();
  QWidget* BuildVoorwaardenPage();
  void VoorwaardeSelected(TsfmVoorwaarden* Frame);
  void UpdateVoorwaardeButtons();
  TsfmVoorwaarden* AddVoorwaardeFrame();
  void MoveVoorwaarde(int Delta);
  QWidget* BuildInstellingPage();
  void FormShow();
  void AttachTreeChange(bool attach);
  void tvInstellingenChange();
  void ShowNode(TInstellingNode* Node);
  void StoreEditorValue();
  void ShowPageNode(const TInstellingNode& Node);
  void AddChildren(QTreeWidgetItem* Item, const QMultiHash<int, TInstellingNode>& Children);
  void AddPageNodes();
  QTreeWidgetItem* FindGroup(const QString& Naam);
  void PasTermijnenAan(const QString& Naam, const QString& Waarde);
  void FocusChanged(QWidget* Old, QWidget* Now);
  bool SettingPageShowing() const;
  void KopieerGroepNaarGebieden(int GroepID);
  void KopieerLegesNaarGebieden();
  void KopieerBescheidenNaarGebieden();
  void KopieerSturenDocumentenNaarGebieden();
  void KopieerVoorwaardenNaarGebieden();
  QList<int> AndereGebieden();
  void ImportInstellingen(const TXmlDocument& Doc);
  void ImportLeges(const TXmlDocument& Doc);
  void ImportBescheiden(const TXmlDocument& Doc);
  void ImportSendDocs(const TXmlDocument& Doc);
  void ImportVoorwaarden(const TXmlDocument& Doc);

  QVBoxLayout* FGebiedenLayout;
  QButtonGroup* FGebiedenGroup;
  QList<QPair<int, QString>> FGebieden;
  bool FAttached = false;
  QMetaObject::Connection FTreeConnection;
  int FHuidigGebied = 1;
  int FWerknemerSortering = 0;
  bool FUnsavedChanges = false;
  TInstellingNode* FEditNode = nullptr;
  // The user changed the yes/no control of the node being edited.
  bool FJaNeeTouched = false;
  int FPageProduktType = 0;
  int FPageSendType = 0;
  QList<TsfmVoorwaarden*> FVoorwaardeFrames;
  // The screen's own statements since it showed or last saved (its frames
  // write at once, an area switch writes the pending edits): a refused
  // save, "Nee" on closing and a close without changes undo them, so none
  // waits for a later commit.
  std::unique_ptr<TSavepointGuard> FEigenWerk;
  quint64 FEigenWerkTransactie = 0;
  void BeginEigenWerk();
  // Rolls back to the savepoint while the transaction still holds it, else
  // the whole transaction as before; then the frames read again.
  void EigenWerkOngedaan();
  // Raises WeigeringBeheerder() unless the user, as stored now, is an
  // administrator; refused, the screen's own statements are undone.
  void ControleerBeheerderOfOngedaan();
  TsfmVoorwaarden* FSelectedVoorwaarde = nullptr;
  int FVoorwaardeProduktType = 0;
  int FVolgnummer = 0;
  QWidget* FVoorwaardenLines = nullptr;
  QVBoxLayout* FVoorwaardenLayout = nullptr;
};

// The one settings screen; set by the main block, which owns it.
extern TfrmInstellingen* frmInstellingen;
