#pragma once
// The process-step frame of a subject window: the steps the subject's
// processes may take now, one group box per product type, and the interview
// of the step being run. The list's content comes from TStapLijst, a
// finished step's results go through TStapVerwerker; this frame draws,
// runs the engine and answers the user.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "uOverschreven.h"
#include "uStapLijst.h"
#include "uStapResultaten.h"
#include "uSubjectFrames.h"

class QAction;
class QGroupBox;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class TInterfaceStringZAV;
class TInterfaceZAVComm;
class TmodXmlMotorImportExport;
class TQvEngine;
class TQvExternalMethod;
class TXmlNode;
class TXmlDocument;
class TfrmSetTermijn;
class TStringObjectList;

// The label of one offered step.
class TLabelExtra : public QLabel {
  Q_OBJECT

 public:
  TLabelExtra(const TStapLabel& Info, QWidget* parent);
  TStapLabel Info;
  QLabel* Deadline2Label = nullptr;
  // Puts the deadline label beside the step label, up to the page's width.
  void PlaceDeadline2Label(int TabOverzichtWidth);

 signals:
  void Clicked(TLabelExtra* Label);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TsfmBedrijfStappen : public QWidget, public IBedrijfStappenFrame {
  Q_OBJECT

 public:
  explicit TsfmBedrijfStappen(QWidget* parent = nullptr);
  ~TsfmBedrijfStappen() override;

  QWidget* Widget() override { return this; }
  int ProcesID() const override { return FProcesID; }
  void SetProcesID(int Value) override { FProcesID = Value; }
  void SetBedrijfID(int Value) override { FBedrijfID = Value; }
  void SetSubPersoonID(int Value) override { FSubPersoonID = Value; }
  // Also sets the area whose settings apply.
  void SetSubjectID(int Value) override;
  void SetRechtsVormNr(int Value) override { FRechtsVormNr = Value; }
  int ProduktTypeNr() const override { return FProduktTypeNr; }
  QString RunningFileName() const override { return FRunningFileName; }
  QString NodeName() const override { return FNodeName; }
  void SetStartAanvraagEnabled(bool Value) override;

  void Initialize() override;
  void UpdateUI(int ProcesID) override;
  void UpdateUI() { UpdateUI(FProcesID); }
  bool CheckProcessAlive() override;
  void CheckDebugMode() override;
  void DoResize() override;
  void MotorKeyDown(QObject* Sender, int Key) override;
  void Finalize() override;

  // Rebuilds the boxes whose open states changed.
  void CreateListOfPossibleSteps();
  TStapLijst& Lijst() { return FLijst; }
  // The step label of the edge (the last of the first box that has one).
  TLabelExtra* FindStepLabel(int EdgeID) const;
  QGroupBox* GroupBox(int ProduktTypeNr) const;
  int HuidigGebied() const { return FHuidigGebied; }
  const QString& Melding() const { return FVerwerker.Melding; }

  // Runs the step of the label; ZaakID > 0 hands in the case of a first
  // step. The first form looks the label up by its edge.
  void StartKennisSysteem(int StartEdgeID, int ZaakID) override;
  void StartKennisSysteem(TLabelExtra* Label, int ZaakID);
  // Ends the running interview; a first step that did not complete loses
  // its case (and a copy or group process).
  void StopEngine();
  void cmdVolgendeClick();
  void cmdVorigeClick();
  void cmdStopClick();
  void lbxJumpListClick();
  void lbxInfoSourceClick();
  void cmdDebugClick();
  void cmdReloadClick();
  // "Verder": a new line in a focused memo, else "Volgende".
  void mnuVerderClick();
  TQvEngine* Engine() const { return FEngine.get(); }
  // The communicator of the running step; none without engine.
  TInterfaceStringZAV* ZavCommunicator() const { return FZavCommunicator; }
  int FirstStapZaakID() const { return FVerwerker.FirstStapZaakID; }
  int StepID() const { return FStepID; }
  // The look-up buttons on the current screen (none when not placed).
  QToolButton* RegisterButton() const { return FRegisterButton; }
  QToolButton* PersonenButton() const { return FPersonenButton; }
  QToolButton* StratenButton() const { return FStratenButton; }
  // The merge of persons sharing a citizen service number: the person id to
  // use, -1 to skip the register. Unset: not available yet.
  std::function<int(const QString& BSN)> OnOpruimenDubbelePersonen;
  // Ask a text (caption, prompt, value), pick a user from the list, show
  // the term dialog; false, -1 or false when cancelled. Unset: the program's
  // dialogs.
  std::function<bool(const QString& Caption, const QString& Prompt, QString& Value)> OnInputQuery;
  std::function<int(TStringObjectList& Items)> OnKiesItem;
  std::function<bool(TfrmSetTermijn& Dialog)> OnTermijnDialog;

  // The menus: the popups prepare the items for a box or a step label.
  void produktmenuPopup(int ProduktTypeNr);
  void procesmenuPopup(TLabelExtra* Label);
  void mnuResetProduktClick();
  void mnuWzgBehAmbtnrProduktClick();
  void mnuForceeraanvraagClick();
  void mnuInUitklappenClick();
  void mnuResetProcesClick();
  void mnuRestartProcesClick();
  void mnuWzgBehAmbtnrProcesClick();
  void mnuGeefBeschrijvingProcesClick();
  void TermijnLabelClick(QLabel* Label);
  // Register button, persons-table button, street-table button.
  void OnAPVButtonClick();
  void OnPersonenTabelButtonClick();
  void OnStratenTabelButtonClick();

  // Pages and controls.
  QStackedWidget* PageControl;
  QWidget* tabOverzicht;
  QScrollArea* sbxOverzicht;
  QWidget* tabMotor;
  QWidget* tabEmpty;
  QScrollArea* boxMotorScreen;
  QListWidget* lbxJumpList;
  QListWidget* lbxInfoSource;
  QLabel* pnlMotor;
  QPushButton* cmdVorige;
  QPushButton* cmdVolgende;
  QPushButton* cmdStop;
  QPushButton* cmdDebug;
  QPushButton* cmdReload;
  QLabel* pnlError;
  QTimer* TimerStartMRU;
  QTimer* tmrCreateList;
  QTimer* tmrFoutmelding;

  QMenu* produktmenu;
  QAction* mnuResetProdukt;
  QAction* mnuRestartProdukt;
  QAction* mnuWzgBehAmbtnrProdukt;
  QAction* mnuForceeraanvraag;
  QAction* mnuInUitklappen;
  QMenu* popup;
  QAction* mnuVerder;
  QAction* mnuTerug;
  QAction* mnuStop;
  QMenu* procesmenu;
  QAction* mnuResetProces;
  QAction* mnuRestartProces;
  QAction* mnuWzgBehAmbtnrProces;
  QAction* mnuGeefBeschrijvingProces;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildForm();
  void RenderGroep(QGroupBox* Box, const TStapGroep& Groep);
  // Geometry, visibility, captions and colours of every box.
  void ApplyLayout();
  int OverzichtWidth() const;
  void StepLabelClick(TLabelExtra* Label);
  void SelectProduct(int ProduktTypeNr);

  // The engine.
  bool StartMRU(const QString& Model, int StepID, const QString& EdgeCondition, const QString& EdgeCode, int Groep,
                int EdgeID);
  void FreeEngine();
  void ApplyResults();
  void EnableNavigation(bool Enable);
  void UpdateJumpList();
  void UpdateInfoSourceList();
  void FocusFirstControl();
  void UpdateNodeName();
  void ShowWaitPage();
  void AfterNavigation();
  // One move of the interview (Move runs on the engine) with the wait page
  // shown and the navigation shut, focussing Focus first; false when the
  // frame is busy or the engine reported an error (shown, the screen stays).
  bool Navigate(QWidget* Focus, const std::function<void()>& Move);
  void RefreshInspector(bool WithNode);
  void TimerStartMRUTimer();
  void SetProcessOwner(int Gebruiker, int ProduktType);
  void ZavCommRead(const QString& Section, const QString& Elements, QString& Value);
  void ZavCommWrite(const QString& Section, const QString& Value);
  // The refusal of the running step by the user's code and the department's
  // roles as they are now; empty when allowed.
  QString StapWeigeringNu() const;
  // Ends the running step as a stop does and raises the refusal.
  [[noreturn]] void WeigerStap(QString Weigering);
  // Returns the print data it added.
  QList<TXmlNode> AddPrintInfo(const QString& Value);
  struct TStapBrief;
  // The letters the value asked for that were registered in the dossier are
  // added to Gemaakt.
  void ProduceDocuments(const QString& Value, QList<TStapBrief>& Gemaakt);
  void ProduceDocument(const TXmlNode& Node);
  void MethodCallingHome(TQvExternalMethod* Sender);
  void ShowLogError(const QString& Text);

  // Look-up buttons.
  void AddLookupButtons();
  void FreeLookupButtons();
  void ForgetLookupButtons();
  QToolButton* CreateLookupButton(const QString& DataName);
  void FillPersonFromRegister(const QHash<QString, QWidget*>& Map, const TXmlDocument& Document);
  void FillPersonFromDatabase(const QHash<QString, QWidget*>& Map, int PersoonID);

  // Menus.
  bool AskText(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength);
  int KiesGebruiker();
  void WarnPaidFees(int ProcesID);
  void RestoreSnapshotDocuments(int ProcesID);

  int FProcesID = -1;
  int FBedrijfID = -1;
  int FSubPersoonID = -1;
  int FSubjectID = -1;
  int FRechtsVormNr = 0;
  int FProduktTypeNr = 0;
  int FHuidigGebied = 0;
  int FGroep = 0;
  int FStepID = -1;
  QString FRunningFileName;
  QString FNodeName;
  bool FUpdating = false;
  bool FStratenTabel = false;
  bool FGBA = false;
  bool FInitialized = false;

  TStapLijst FLijst;
  TStapVerwerker FVerwerker;
  std::unique_ptr<TQvEngine> FEngine;
  TInterfaceStringZAV* FZavCommunicator = nullptr;
  TInterfaceZAVComm* FZAVImpExport = nullptr;
  std::unique_ptr<TmodXmlMotorImportExport> FXmlMotor;
  // What each item of the running step wrote last, by its data item: the
  // step keeps what its final walk writes. Stand is the number of screens
  // the walk had passed at the item's own write: a move back to fewer
  // screens takes it back, and only a write the model makes itself (the item
  // asked, or given a value since) brings it back; the engine writing a
  // group's items again when another of them is asked does not.
  struct TStapBrief {
    int DocumentID = -1;  // -1: the subject had no process to register it on
    QString Bestand;
    qint64 Grootte = -1;  // as made: a letter changed since is the user's
    QDateTime Gewijzigd;
  };
  struct TGeschreven {
    int Stand = 0;
    // The order of the writes: values are put back the last written first.
    int Volgorde = 0;
    QString Waarde;
    bool Teruggenomen = false;
    QList<QPair<QString, int>> Rijen;  // (table, key)
    // The values it changed on records that were there before it.
    QList<TOverschreven> Overschreven;
    // The rows it deleted, in that order, and those it added whose key is
    // no "<table>ID".
    QList<TRij> Verwijderd;
    QList<TRij> Toegevoegd;
    QList<TXmlNode> Print;
    QList<TStapBrief> Brieven;
    // For letters: what the step's other items had written when they were
    // made; written again with other values, the letters are made anew.
    QHash<const void*, QString> Bronnen;
  };
  QHash<const void*, TGeschreven> FGeschreven;
  // The interview is at its end, but the step is not ended: an answer taken
  // back could not be put back (records held by another connection).
  // "Volgende" ends it again.
  bool FEindeOpen = false;
  // The folders of persons the step's writes deleted (folder, person):
  // decided when the step ends, by whether the person is gone then.
  QList<QPair<QString, int>> FPersoonMappen;
  int FSchrijfVolgorde = 0;
  // The values the items taken back overwrote, the oldest write first.
  static QList<TOverschreven> Overschreven(const QList<TGeschreven*>& Items);
  // Their rows, the oldest write first.
  struct TRijenTerug {
    QList<QPair<QString, int>> Toegevoegd;
    QList<TRij> ToegevoegdZonder;
    QList<TRij> Verwijderd;
  };
  static TRijenTerug RijenTerug(const QList<TGeschreven*>& Items);
  // Letters made for a value the item no longer writes: they go when the
  // step ends.
  QList<TStapBrief> FBrievenVervangen;
  // The number of screens the interview has passed.
  int GepasseerdeSchermen() const;
  // Whether the write now is one the model makes itself.
  bool EigenSchrijfwerk(const void* Item) const;
  // What the step's items wrote, for a letter made now.
  QHash<const void*, QString> Bronnen() const;
  // After a move of the interview back to Stand screens: what was written
  // after them is taken back; its rows go now, the values it overwrote and
  // the rows it deleted are put back with them, its print data goes too.
  void NeemTerugNa(int Stand);
  // When the step ends: the rows and letters of items taken back, and the
  // letters made for an earlier value, go, said to the user first, and the
  // values those items overwrote and the rows they deleted are put back; a
  // letter changed since it was made stays, and is named.
  void VerwijderTeruggenomenRijen();
  const void* FSchrijfItem = nullptr;
  QString FModelNameWaiting;
  // The case file a debug reload saved.
  QString FReloadCaseFile;
  bool FSaveOnExit = false;
  bool FCreatedList = false;
  bool FBusy = false;
  // Set when the step's right was refused at one of its writes.
  QString FStapWeigering;
  bool FDestroying = false;
  int FWaitError = 0;
  QPointer<QToolButton> FRegisterButton;
  QPointer<QToolButton> FPersonenButton;
  QPointer<QToolButton> FStratenButton;
  QPointer<TLabelExtra> FPopupLabel;
  QWidget* FOverzichtContent = nullptr;
  QList<QGroupBox*> FBoxes;
};
