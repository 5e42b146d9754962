#pragma once
// The documents list of a dossier: every document of a subject (or of one
// dossier snapshot) with its number, name, description, date, state, file
// and external case number, and the actions on them: add, remove, lock and
// release (or upload and clear the local copy when a document system is
// coupled), open, send a dossier mail, follow mailed advice requests, open
// the external case, convert to PDF and restore from a snapshot.
//
// Hosts: the company dossier (list type 1), the person dossier (2) and the
// snapshot window (3). They call Initialize, then UpdateValues and UpdateUI
// whenever the subject or the view changes, and Finalize when they close.
#include <QString>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "uCompat.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class IDossierDocumentSysteem;
class TStatusMailList;
class TZavDocument;
class TZsDmsVulling;

class TsfmDocumentenLijst : public QWidget {
  Q_OBJECT

 public:
  // Columns of the list.
  enum { colNummer, colNaam, colBeschrijving, colDatum, colStatus, colPad, colExtern, colCount };

  explicit TsfmDocumentenLijst(QWidget* parent = nullptr);
  ~TsfmDocumentenLijst() override;

  // --- The view -------------------------------------------------------------------
  int SubjectID() const { return FSubjectID; }
  // Also reads the subject's area, its folder and the coupling switches.
  void SetSubjectID(int Value);
  int DocListType() const { return FDocListType; }
  // Also sets the rights prefix: "pt" for 2, "bt" otherwise.
  void SetDocListType(int Value);
  int Onderdeelcode() const { return FOnderdeelcode; }
  void SetOnderdeelcode(int Value) { FOnderdeelcode = Value; }
  int Ges_BedrijfID() const { return FGes_BedrijfID; }
  void SetGes_BedrijfID(int Value) { FGes_BedrijfID = Value; }
  bool ToonAanvraagInfo() const { return FToonAanvraagInfo; }
  void SetToonAanvraagInfo(bool Value) { FToonAanvraagInfo = Value; }
  bool StatischArchief() const { return FStatischArchief; }
  void SetStatischArchief(bool Value) { FStatischArchief = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  const QString& LocalDir() const { return FLocalDir; }
  // The milliseconds waited before each rebuild (for a document system that
  // still writes); 2000 unless set.
  int RebuildWaitMs = 2000;

  void Initialize();
  void UpdateValues(int ASubjectID, int ADocListType, int AOnderdeelcode, int AGes_BedrijfID,
                    bool AToonAanvraagInfo, bool AStatischArchief);
  // Sets the buttons and the extern column, then rebuilds the list.
  void UpdateUI();
  // Frees the clients and the status-mail lists, clears the list and, with
  // Corsa or Verseon coupled, removes unchanged local copies.
  void Finalize();

  // --- The list ---------------------------------------------------------------------
  void UpdateDocumentList();
  // The state of a document that is not an advice-request mail.
  QString GetStatus(const QString& FileName, const QString& MD5);
  // The state of a saved mail of the live dossier: "niet verzonden", the
  // answered/asked count of the process's advice requests, "Zie boven" for
  // a later reminder of the same process, else its file state.
  QString ProcessMsg(const QString& FileName, int ProcesNr, const QString& MD5);
  // Whether the saved mail has an unsent mail file beside it.
  bool IsNietVerzondenEmail(const QString& FileName);
  // Shows the status-mail dialog of the process; OK stores the dates.
  void DoUpdateStatusMailList(int ProcesNr, const QString& FileName);
  // Writes the reply dates of the list to the terms; no commit.
  void SaveStatusMailReplies(const TStatusMailList& List);
  // The status-mail list of the process from the last rebuild; null when
  // none.
  TStatusMailList* StatusMailList(int ProcesNr) const;
  // Enables the buttons for the selected line.
  void UpdateButtons();
  int GetSelectedProduktTypeNr() const;
  // The ORDER BY list for a column's caption; empty for the default order.
  static QString SortOrderForCaption(const QString& Caption);
  const QString& DocumentSortering() const { return FDocumentSortering; }
  // The document of a line (owned by the frame); null for none.
  TZavDocument* Document(const QTreeWidgetItem* Item) const;
  // The lines' documents, in list order.
  QList<TZavDocument*> Documents() const;
  // The icon of a line: 0 word processing, 1 mail, 2 PDF, 3 unsent mail,
  // -1 none.
  static int IconIndex(const TZavDocument& Document);
  int LineIcon(int Line) const;

  // --- Files and actions ------------------------------------------------------------
  // The document's file; with ZoekExtern fetched from the coupled system
  // when the rules ask for it. Raises when there is none.
  QString GetFileName(TZavDocument& Document, bool ZoekExtern);
  // Locked, or with a coupling uploaded: the row records the checksum and
  // the system's id; the local copy goes once that row is committed.
  void VergrendelDocument(TZavDocument& Document);
  void GeefDocumentVrij(int DocumentID, const QString& FileName);
  void UpdateOpenZaakButton();
  const QString& ExternZaakNr() const { return FExternZaakNr; }

  void cmdAddDocumentClick();
  void cmdRemoveDocumentClick();
  void cmdDocVergrendelenClick();
  void cmdDocVrijgevenClick();
  void cmdStatusMailClick();
  void cmdSendMailClick();
  void cmdOpenZaakClick();
  void cmd2PdfClick();
  void lstvDocumentenDblClick();
  void pmnuFolderClick();
  void pmnuDitDocTerugzettenClick();
  void lstvDocumentenColumnClick(int Column);
  void FrameResize();

  QLabel* lblProduktType;
  QComboBox* cbxDocumentProduktType;
  QLabel* lblProces;
  QComboBox* cbxDocumentProces;
  QTreeWidget* lstvDocumenten;
  QWidget* pnlDocumenten;
  QPushButton* cmdAddDocument;
  QPushButton* cmdRemoveDocument;
  QPushButton* cmdDocVergrendelen;
  QPushButton* cmdDocVrijgeven;
  QPushButton* cmdStatusMail;
  QPushButton* cmdSendMail;
  QPushButton* cmdOpenZaak;
  QPushButton* cmd2Pdf;
  QLabel* lblHintForCmdOpenZaak;
  // Shown while a fill of the DMS's documents runs in steps.
  QLabel* lblZsDmsVoortgang;
  QMenu* pmnuDocSource;
  QAction* pmnuFolder;
  QMenu* pmnuDocTerugzetten;
  QAction* pmnuDitDocTerugzetten;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Keeps the hint label of "Open zaak" with its button.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void FillProduktTypes();
  void FillProcessen();
  void ClearList();
  bool HasRight() const;
  bool CanRemoveDocuments() const;
  // Each reads the rights of an action again when it is pressed or
  // confirmed, for another workstation may have withdrawn them since the
  // list or the selection was read; each raises the refusal. The user's
  // code:
  void ControleerRecht() const;
  // Raises the refusal unless the user may put a snapshot's document back.
  void ControleerTerugzetten() const;
  bool MagTerugzetten() const;
  // The code, and "doc_toevoegen_in_aanvraag" with the subject's running
  // application:
  void ControleerToevoegen() const;
  // The code, administrator status with the document store coupled, and
  // for the release of a locked document the rule of removal:
  void ControleerVergrendelen(bool Vrijgeven) const;
  // The code and the rule of removal ("alleen_doc_vegen_adm", view-only):
  void ControleerVerwijderen() const;
  void ControleerMagVerwijderen() const;
  bool IsAdmin() const;
  // The client of the first coupled document system, made on first use.
  IDossierDocumentSysteem& DocumentSysteem();
  bool AnyCoupling() const { return FCorsaKoppeling || FeDocsKoppeling || FZsDmsKoppeling || FVerseonKoppeling; }
  void SyncDocumentSystems();
  // Joins to its row the system's copy of an upload whose id was never
  // committed (noted before it was sent), which the build registered as a
  // row of its own: one document, one row, with the system's id.
  void VoegOnbeslisteUploadsSamen();
  // The fill of the documents the DMS announced: a long one goes on in
  // steps from the event loop, with a progress line, and the list is
  // refreshed when it ends.
  void VulZsDms();
  void VolgendeZsDmsStap();
  // When a unit is open: queues Stap for when none is, and says so.
  bool WachtOpEenheid(void (TsfmDocumentenLijst::*Stap)());
  void ToonZsDmsVoortgang();
  void DeleteUnchangedLocalCopies();
  // Takes the document's row for this transaction before an upload; raises
  // in Dutch when another workstation holds it or it is gone.
  void HoudRijVast(const TZavDocument& Document);
  void PlaatsHintOpenZaak();
  QList<QTreeWidgetItem*> SelectedLines() const;
  // Runs an event handler: an error goes to the program's handler.
  void Run(void (TsfmDocumentenLijst::*Handler)());

  int FSubjectID = 0;
  int FDocListType = 1;
  QString FRechtPrefix = QStringLiteral("bt");
  int FOnderdeelcode = 0;
  int FGes_BedrijfID = -1;
  bool FToonAanvraagInfo = true;
  bool FStatischArchief = false;
  int FHuidigGebied = 1;
  QString FLocalDir;
  bool FCorsaKoppeling = false;
  bool FVerseonKoppeling = false;
  bool FeDocsKoppeling = false;
  bool FZsDmsKoppeling = false;
  bool FZsDmsVhsAan = false;
  std::unique_ptr<IDossierDocumentSysteem> FDocumentSysteem;
  std::unique_ptr<TZsDmsVulling> FZsDmsVulling;
  // The refresh that ends a fill in steps starts no new one.
  bool FZsDmsNetGevuld = false;
  QString FDocumentSortering;
  QString FZaaksysteem;
  bool FToonExtern = false;
  QString FExternZaakNr;
  bool FInitialized = false;
  std::vector<std::pair<int, std::unique_ptr<TStatusMailList>>> FListOfStatusMailLists;
  std::vector<std::unique_ptr<TZavDocument>> FDocuments;
};
