/*
 * Shows the steps a company's products and processes allow as clickable labels in group boxes, and
 * holds the page on which a chosen step is worked through. FLijst supplies the groups with their
 * labels, terms and positions; the widget redraws the groups reported as changed and then places
 * all boxes anew. The subject and company must be set before Initialize, which hands them to
 * FLijst and FVerwerker; UpdateUI then builds the list, and Finalize stops a running engine,
 * writes the subject's summary and halts the timers. Menu actions and several mouse actions pass
 * through RunHandler, so that their errors do not unwind through Qt.
 */
#include "fmBedrijfStappen.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmXmlMotorImportExport.h"
#include "uQvEngine.h"
#include "uShellServices.h"
#include "dmZAVIniFile.h"
#include "uLog.h"
#include "uSchrijfPoort.h"
#include "uZavDatabase.h"
#include "uZoeken.h"
#include "qvlib.h"
#include "uControlsX.h"
#include "dmInterfacesUserInput.h"
#include <QKeyEvent>

namespace {

// The search screen's colours are used, so an alarm phase looks the same in both places.
QColor AlarmKleur(int AlarmFase) { return TfrmZoeken::GetAlarmFaseColor(static_cast<TAlarmFase>(AlarmFase)); }

// The palette is copied, changed in one role and set again, because a widget hands out its palette
// read-only. WindowText is the role in which a QLabel draws its text.
void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

}  // namespace

// --- TLabelExtra ---------------------------------------------------------------------------

TLabelExtra::TLabelExtra(const TStapLabel& AInfo, QWidget* parent) : QLabel(parent), Info(AInfo) {
  setObjectName(QStringLiteral("stap%1").arg(Info.EdgeID));
  setText(Info.Caption);
  setToolTip(Info.HintTekst);
  setEnabled(Info.Enabled());
  // The label inherits the bold font of its group box, so bold is switched off here. An available
  // step is underlined like a link, while a struck-out one gets the line through it instead.
  QFont f = font();
  f.setBold(false);
  f.setUnderline(!Info.StruckOut());
  f.setStrikeOut(Info.StruckOut());
  setFont(f);
  SetTextColor(this, Info.Kleur);
  setCursor(Info.StruckOut() ? Qt::CrossCursor : Qt::PointingHandCursor);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  // Rows are 20 pixels apart below a 20 pixel heading: row 0 stands at 20, row 3 at 80.
  // RenderGroep places the terms by the same sum, so a term lines up with the step of its row.
  move(16, Info.Row * 20 + 20);
  adjustSize();
  // adjustSize has fitted the width to the caption, and only the height is fixed. The deadline
  // label is placed from this width.
  resize(width(), 24);
}

void TLabelExtra::PlaceDeadline2Label(int TabOverzichtWidth) {
  if (!Deadline2Label) return;
  // The deadline starts 15 pixels after the caption and stops 30 before the edge of the list. A
  // label at 16 with width 120 gives left 151, and in a list of 600 a width of 419. In a list too
  // narrow for it the width becomes 0 instead of negative.
  const int left = x() + width() + 15;
  Deadline2Label->setGeometry(left, y(), qMax(0, TabOverzichtWidth - left - 30), height());
}

void TLabelExtra::mousePressEvent(QMouseEvent* event) {
  // A step struck out for the department's role is tried too: the role may
  // have been given back since the list was made, and the click reads it.
  if (event->button() == Qt::LeftButton && Info.Enabled()) {
    emit Clicked(this);
    return;
  }
  // A plain QLabel ignores the press, so it travels on to the group box, where the event filter
  // selects the product.
  QLabel::mousePressEvent(event);
}

// --- TsfmBedrijfStappen -------------------------------------------------------------------------

TsfmBedrijfStappen::TsfmBedrijfStappen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmBedrijfStappen1"));
  BuildForm();
}

TsfmBedrijfStappen::~TsfmBedrijfStappen() {
  // Like "Stop", without a follow-up model.
  FDestroying = true;
  if (FEngine) {
    // An exception leaving a destructor would end the program, so a failure while stopping is only
    // logged.
    try {
      StopEngine();
    } catch (...) {
      GlobalLog->HandleException(std::current_exception());
    }
  }
}

void TsfmBedrijfStappen::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl = new QStackedWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(PageControl);

  tabOverzicht = new QWidget(PageControl);
  tabOverzicht->setObjectName(QStringLiteral("tabOverzicht"));
  auto* overzichtLayout = new QVBoxLayout(tabOverzicht);
  overzichtLayout->setContentsMargins(0, 0, 0, 0);
  sbxOverzicht = new QScrollArea(tabOverzicht);
  sbxOverzicht->setObjectName(QStringLiteral("sbxOverzicht"));
  // The content is sized by hand in ApplyLayout and DoResize, so the scroll area must not stretch
  // it to its own size.
  sbxOverzicht->setWidgetResizable(false);
  sbxOverzicht->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The boxes follow the width of the list.
  sbxOverzicht->viewport()->installEventFilter(this);
  // Made without a parent because setWidget takes ownership of it.
  FOverzichtContent = new QWidget;
  FOverzichtContent->setAutoFillBackground(true);
  sbxOverzicht->setWidget(FOverzichtContent);
  overzichtLayout->addWidget(sbxOverzicht, 1);
  PageControl->addWidget(tabOverzicht);

  // The boxes are made once, in the order of FLijst.Groepen(). ApplyLayout pairs box i with group
  // i, so the two orders must stay equal. The Tag property serves as the key wherever a single
  // group or box is looked up. A box stays hidden until ApplyLayout finds its group visible.
  for (const TStapGroep& groep : FLijst.Groepen()) {
    auto* box = new QGroupBox(groep.BaseCaption, FOverzichtContent);
    box->setObjectName(groep.Name);
    box->setProperty("Tag", groep.Tag);
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, Qt::white);
    box->setPalette(palette);
    // The filter gives the box its click, which selects the product, and its context menu.
    box->installEventFilter(this);
    box->hide();
    FBoxes << box;
  }

  tabMotor = new QWidget(PageControl);
  tabMotor->setObjectName(QStringLiteral("tabMotor"));
  auto* motorLayout = new QVBoxLayout(tabMotor);
  motorLayout->setContentsMargins(0, 0, 0, 0);
  auto* middle = new QHBoxLayout;
  boxMotorScreen = new QScrollArea(tabMotor);
  boxMotorScreen->setObjectName(QStringLiteral("boxMotorScreen"));
  middle->addWidget(boxMotorScreen, 1);
  auto* right = new QVBoxLayout;
  lbxJumpList = new QListWidget(tabMotor);
  lbxJumpList->setObjectName(QStringLiteral("lbxJumpList"));
  lbxInfoSource = new QListWidget(tabMotor);
  lbxInfoSource->setObjectName(QStringLiteral("lbxInfoSource"));
  right->addWidget(lbxJumpList, 3);
  right->addWidget(lbxInfoSource, 1);
  middle->addLayout(right);
  motorLayout->addLayout(middle, 1);
  auto* bottom = new QHBoxLayout;
  pnlMotor = new QLabel(tabMotor);
  pnlMotor->setObjectName(QStringLiteral("pnlMotor"));
  bottom->addWidget(pnlMotor);
  pnlError = new QLabel(tabMotor);
  pnlError->setObjectName(QStringLiteral("pnlError"));
  SetTextColor(pnlError, Qt::red);
  bottom->addWidget(pnlError, 1);
  auto button = [this, bottom](const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, tabMotor);
    b->setObjectName(name);
    bottom->addWidget(b);
    return b;
  };
  cmdDebug = button(QStringLiteral("cmdDebug"), QStringLiteral("debug"));
  cmdReload = button(QStringLiteral("cmdReload"), QStringLiteral("Reload"));
  cmdVorige = button(QStringLiteral("cmdVorige"), QStringLiteral("Vorige"));
  cmdVolgende = button(QStringLiteral("cmdVolgende"), QStringLiteral("Volgende"));
  cmdStop = button(QStringLiteral("cmdStop"), QStringLiteral("Stop"));
  motorLayout->addLayout(bottom);
  PageControl->addWidget(tabMotor);

  tabEmpty = new QWidget(PageControl);
  tabEmpty->setObjectName(QStringLiteral("tabEmpty"));
  auto* emptyLayout = new QVBoxLayout(tabEmpty);
  auto* wait = new QLabel(QStringLiteral("moment a.u.b."), tabEmpty);
  wait->setAlignment(Qt::AlignCenter);
  emptyLayout->addWidget(wait);
  PageControl->addWidget(tabEmpty);

  // Timers are made single-shot and not started; the error timer is set to repeat below, because
  // its fade takes many ticks.
  auto timer = [this](const QString& name, int interval) {
    auto* t = new QTimer(this);
    t->setObjectName(name);
    t->setInterval(interval);
    t->setSingleShot(true);
    return t;
  };
  TimerStartMRU = timer(QStringLiteral("TimerStartMRU"), 10);
  tmrCreateList = timer(QStringLiteral("tmrCreateList"), 10);
  tmrFoutmelding = timer(QStringLiteral("tmrFoutmelding"), 100);
  tmrFoutmelding->setSingleShot(false);
  connect(tmrCreateList, &QTimer::timeout, this, [this] {
    tmrCreateList->stop();
    CreateListOfPossibleSteps();
  });
  connect(TimerStartMRU, &QTimer::timeout, this, &TsfmBedrijfStappen::TimerStartMRUTimer);
  connect(tmrFoutmelding, &QTimer::timeout, this, [this] {
    // From the 20th tick on the error fades into the panel.
    if (++FWaitError < 20) return;
    // At 100 ms a tick the text keeps its full colour for about two seconds. Each later tick
    // brings it one step nearer to the panel's background, and the timer stops once the two are
    // equal and the text can no longer be seen. The masks cut off the alpha byte, leaving only
    // red, green and blue for the fade.
    const QColor target = pnlMotor->palette().color(QPalette::Window);
    const QColor now = pnlError->palette().color(QPalette::WindowText);
    const QColor next = QColor::fromRgb(FadeColorTowards(now.rgb() & 0xFFFFFF, target.rgb() & 0xFFFFFF));
    SetTextColor(pnlError, next);
    if (next.rgb() == target.rgb()) tmrFoutmelding->stop();
  });
  connect(cmdVolgende, &QPushButton::clicked, this, &TsfmBedrijfStappen::cmdVolgendeClick);
  connect(cmdVorige, &QPushButton::clicked, this, &TsfmBedrijfStappen::cmdVorigeClick);
  connect(cmdStop, &QPushButton::clicked, this, &TsfmBedrijfStappen::cmdStopClick);
  connect(cmdDebug, &QPushButton::clicked, this, &TsfmBedrijfStappen::cmdDebugClick);
  connect(cmdReload, &QPushButton::clicked, this, &TsfmBedrijfStappen::cmdReloadClick);
  connect(lbxJumpList, &QListWidget::itemClicked, this, [this] { lbxJumpListClick(); });
  connect(lbxInfoSource, &QListWidget::itemClicked, this, [this] { lbxInfoSourceClick(); });

  // A menu item's refusal or error goes to the program's error handler: an
  // exception unwinding through the toolkit's menu code would skip its
  // clean-up (the guards it keeps on the menu and the item would leak).
  const auto verbind = [this](QAction* Actie, void (TsfmBedrijfStappen::*Handler)()) {
    connect(Actie, &QAction::triggered, this, [this, Handler] { RunHandler([this, Handler] { (this->*Handler)(); }); });
  };
  popup = new QMenu(this);
  popup->setObjectName(QStringLiteral("popup"));
  mnuVerder = popup->addAction(QStringLiteral("Verder"));
  verbind(mnuVerder, &TsfmBedrijfStappen::mnuVerderClick);
  mnuVerder->setShortcut(QKeySequence(Qt::Key_Return));
  mnuTerug = popup->addAction(QStringLiteral("Terug"));
  verbind(mnuTerug, &TsfmBedrijfStappen::cmdVorigeClick);
  mnuTerug->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));
  mnuStop = popup->addAction(QStringLiteral("Stop"));
  verbind(mnuStop, &TsfmBedrijfStappen::cmdStopClick);
  mnuStop->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
  boxMotorScreen->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(boxMotorScreen, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The entries take over the state of the buttons at the moment the menu opens, and are all off
    // when another page is showing.
    const bool motor = PageControl->currentWidget() == tabMotor;
    mnuVerder->setEnabled(motor && cmdVolgende->isEnabled());
    mnuTerug->setEnabled(motor && cmdVorige->isEnabled());
    mnuStop->setEnabled(motor && cmdStop->isEnabled());
    popup->popup(boxMotorScreen->mapToGlobal(at));
  });

  produktmenu = new QMenu(this);
  produktmenu->setObjectName(QStringLiteral("produktmenu"));
  mnuResetProdukt = produktmenu->addAction(QStringLiteral("Reset produkt"));
  mnuRestartProdukt = produktmenu->addAction(QStringLiteral("Herstart produkt"));
  mnuRestartProdukt->setVisible(false);
  mnuRestartProdukt->setEnabled(false);
  mnuWzgBehAmbtnrProdukt = produktmenu->addAction(QStringLiteral("Wijzig behandelend ambtenaar produkt"));
  mnuForceeraanvraag = produktmenu->addAction(QStringLiteral("Forceer aanvraag"));
  // CheckDebugMode shows this entry in debug mode, while SetStartAanvraagEnabled decides whether
  // it can be chosen.
  mnuForceeraanvraag->setVisible(false);
  mnuInUitklappen = produktmenu->addAction(QStringLiteral("Ingeklapt"));
  mnuInUitklappen->setCheckable(true);
  procesmenu = new QMenu(this);
  procesmenu->setObjectName(QStringLiteral("procesmenu"));
  mnuResetProces = procesmenu->addAction(QStringLiteral("Reset proces"));
  mnuRestartProces = procesmenu->addAction(QStringLiteral("Herstart proces"));
  mnuWzgBehAmbtnrProces = procesmenu->addAction(QStringLiteral("Wijzig behandelend ambtenaar proces"));
  mnuGeefBeschrijvingProces = procesmenu->addAction(QStringLiteral("Geef beschrijving proces"));
  verbind(mnuResetProdukt, &TsfmBedrijfStappen::mnuResetProduktClick);
  verbind(mnuWzgBehAmbtnrProdukt, &TsfmBedrijfStappen::mnuWzgBehAmbtnrProduktClick);
  verbind(mnuForceeraanvraag, &TsfmBedrijfStappen::mnuForceeraanvraagClick);
  verbind(mnuInUitklappen, &TsfmBedrijfStappen::mnuInUitklappenClick);
  verbind(mnuResetProces, &TsfmBedrijfStappen::mnuResetProcesClick);
  verbind(mnuRestartProces, &TsfmBedrijfStappen::mnuRestartProcesClick);
  verbind(mnuWzgBehAmbtnrProces, &TsfmBedrijfStappen::mnuWzgBehAmbtnrProcesClick);
  verbind(mnuGeefBeschrijvingProces, &TsfmBedrijfStappen::mnuGeefBeschrijvingProcesClick);

  PageControl->setCurrentWidget(tabOverzicht);
}

void TsfmBedrijfStappen::SetSubjectID(int Value) {
  FSubjectID = Value;
  // The area follows from the subject and is 0 without the data module. Initialize passes it to
  // FVerwerker and reads the settings for it, so the subject has to be set first.
  FHuidigGebied = modDataParent ? modDataParent->GetGebiedID(Value) : 0;
}

void TsfmBedrijfStappen::SetStartAanvraagEnabled(bool Value) {
  // Restarting a product stays disabled whatever Value is; only the forced request follows it.
  mnuRestartProdukt->setEnabled(false);
  mnuForceeraanvraag->setEnabled(Value);
}

void TsfmBedrijfStappen::Initialize() {
  FStepID = -1;
  FUpdating = false;
  FSaveOnExit = false;
  FXmlMotor = std::make_unique<TmodXmlMotorImportExport>();
  FLijst.Initialize(FSubjectID, FBedrijfID);
  FVerwerker.SubjectID = FSubjectID;
  FVerwerker.BedrijfID = FBedrijfID;
  FVerwerker.Gebied = FHuidigGebied;
  // The host's handler is looked up at the moment of the call, so it may be set or replaced after
  // Initialize.
  FVerwerker.OnCheckToonVraagInfo = [this] {
    if (OnCheckToonVraagInfo) OnCheckToonVraagInfo();
  };
  DoResize();
  PageControl->setCurrentWidget(tabOverzicht);
  FStratenTabel = TmodZavIniFile::InstellingIsJa(QStringLiteral("koppeling_stratentabel"), FHuidigGebied);
  FGBA = TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_koppeling_aan"), FHuidigGebied);
  // Set last, so that Finalize does its work only after an Initialize that ran to its end.
  FInitialized = true;
}

void TsfmBedrijfStappen::UpdateUI(int ProcesID) {
  FUpdating = true;
  // The destructor clears FUpdating even when building the list throws; otherwise the flag would
  // stay on after the error.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FUpdating};
  FProcesID = ProcesID;
  PageControl->setCurrentWidget(tabOverzicht);
  CreateListOfPossibleSteps();
}

void TsfmBedrijfStappen::CreateListOfPossibleSteps() {
  const auto render = [this] {
    // Only groups in the dirty set get new labels. ApplyLayout still runs over all of them,
    // because one group that grows or disappears shifts those below it.
    const QSet<int> dirty = FLijst.TakeDirty();
    for (QGroupBox* box : FBoxes) {
      const int tag = box->property("Tag").toInt();
      if (dirty.contains(tag)) RenderGroep(box, *FLijst.Groep(tag));
    }
    ApplyLayout();
  };
  try {
    FLijst.CreateListOfPossibleSteps();
  } catch (...) {
    // What was built so far is drawn; the error goes on to the handler.
    render();
    throw;
  }
  render();
}

void TsfmBedrijfStappen::RenderGroep(QGroupBox* Box, const TStapGroep& Groep) {
  for (QObject* child : Box->children())
    if (child->isWidgetType()) delete child;
  const int width = OverzichtWidth();
  for (const TStapLabel& info : Groep.Labels) {
    auto* label = new TLabelExtra(info, Box);
    connect(label, &TLabelExtra::Clicked, this, &TsfmBedrijfStappen::StepLabelClick);
    label->installEventFilter(this);
    // Only a step with a second date gets this extra label, reading "first (second)" in the colour
    // of its alarm phase. Without it Deadline2Label stays unset and PlaceDeadline2Label does
    // nothing.
    if (!info.Datum2.isEmpty()) {
      auto* deadline = new QLabel(info.Datum1 + QStringLiteral(" (") + info.Datum2 + QLatin1Char(')'), Box);
      deadline->setObjectName(QStringLiteral("deadline%1").arg(info.EdgeID));
      QFont f = deadline->font();
      f.setBold(false);
      deadline->setFont(f);
      SetTextColor(deadline, AlarmKleur(info.AlarmFase));
      deadline->installEventFilter(this);
      label->Deadline2Label = deadline;
      label->PlaceDeadline2Label(width);
      deadline->show();
    }
    // A child added to a box that is already visible stays hidden until it is shown explicitly.
    label->show();
  }
  for (const TTermijnRegel& regel : Groep.Termijnen) {
    auto* label = new QLabel(regel.Text, Box);
    label->setObjectName(regel.Name);
    label->setProperty("Tag", regel.ProcesID);
    // This mark tells terms from the deadline labels, which are plain QLabels too. DoResize uses
    // it to find what must stay at the right edge, and the event filter to find what can be
    // clicked.
    label->setProperty("Termijn", true);
    label->setProperty("StepID", regel.StepID);
    label->setProperty("EdgeID", regel.EdgeID);
    QFont f = label->font();
    f.setBold(false);
    label->setFont(f);
    SetTextColor(label, AlarmKleur(regel.AlarmFase));
    label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
    // The term is aligned to the right: in a box of 500 a label of 90 starts at 410. Its size must
    // therefore be fitted first, and DoResize repeats the sum when the width changes.
    label->move(Box->width() - label->width(), regel.Row * 20 + 20);
    label->installEventFilter(this);
    label->show();
  }
}

// The viewport is measured and not the scroll area, so a visible vertical scroll bar is already
// taken off.
int TsfmBedrijfStappen::OverzichtWidth() const { return sbxOverzicht->viewport()->width(); }

void TsfmBedrijfStappen::ApplyLayout() {
  const int width = OverzichtWidth();
  int bottom = 0;
  for (int i = 0; i < FBoxes.size(); ++i) {
    QGroupBox* box = FBoxes.at(i);
    const TStapGroep& groep = FLijst.Groepen().at(i);
    box->setTitle(groep.Caption);
    box->setGeometry(15, groep.Top, qMax(0, width - 30), groep.Height);
    box->setVisible(groep.Visible);
    // The last visible group sets the height, which counts on the groups running from top to
    // bottom. A group at 200 with height 80 gives a content height of 284, including the margin of
    // 4 below.
    if (groep.Visible) bottom = groep.Top + groep.Height;
    int index = 0;
    for (QObject* child : box->children()) {
      auto* label = qobject_cast<TLabelExtra*>(child);
      if (!label) continue;
      // The colours may change when the box's labels are all start steps.
      for (const TStapLabel& info : groep.Labels)
        if (info.EdgeID == label->Info.EdgeID && info.ProcesID == label->Info.ProcesID) {
          // The label holds its own copy of the step, so the new colour is stored there as well as
          // shown. The step is matched on edge and process together. This keeps colours right in
          // boxes that were not redrawn.
          label->Info.Kleur = info.Kleur;
          SetTextColor(label, info.Kleur);
        }
      ++index;
    }
  }
  FOverzichtContent->resize(width, bottom + 4);
}

void TsfmBedrijfStappen::DoResize() {
  const int width = OverzichtWidth();
  if (cmdStop) cmdStop->setProperty("RightMargin", 20);
  for (QGroupBox* box : FBoxes) {
    // Only widths change here; top and height stay as ApplyLayout left them, so FLijst is not
    // needed. The box is resized before its children are visited, because the terms are aligned to
    // its new width.
    box->setGeometry(15, box->y(), qMax(0, width - 30), box->height());
    for (QObject* child : box->children()) {
      if (auto* label = qobject_cast<TLabelExtra*>(child)) label->PlaceDeadline2Label(width);
      auto* widget = qobject_cast<QLabel*>(child);
      if (widget && widget->property("Termijn").toBool()) widget->move(box->width() - widget->width(), widget->y());
    }
  }
  FOverzichtContent->resize(width, FOverzichtContent->height());
}

void TsfmBedrijfStappen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  DoResize();
}

bool TsfmBedrijfStappen::CheckProcessAlive() { return FLijst.CheckProcessAlive(); }

void TsfmBedrijfStappen::CheckDebugMode() {
  // Without the data module debug mode counts as off.
  const bool debug = modData && modData->DebugMode();
  cmdDebug->setVisible(debug);
  cmdReload->setVisible(debug);
  mnuForceeraanvraag->setVisible(debug);
}

void TsfmBedrijfStappen::Finalize() {
  // A second call, or one without Initialize, does nothing.
  if (!FInitialized) return;
  // Set before the engine stops, as in the destructor, so that no follow-up model is started.
  FDestroying = true;
  if (FEngine) StopEngine();
  try {
    modDataParent->UpdateSubjectMelding(FSubjectID, FVerwerker.Melding);
  } catch (const ESchrijfWeigering& e) {
    // A summary gone stale since another workstation's change stays as it
    // is for a user who may not write it; the window closes all the same.
    GlobalLog->AddLog(ltStandard, e.Message());
  }
  // A timer still waiting would otherwise fire after closing and build the list or start a model
  // for a subject that is done with.
  TimerStartMRU->stop();
  tmrCreateList->stop();
  FModelNameWaiting.clear();
  FInitialized = false;
}

TLabelExtra* TsfmBedrijfStappen::FindStepLabel(int EdgeID) const {
  for (QGroupBox* box : FBoxes) {
    // Within one box the last label with this edge wins, as the loop does not stop at a match;
    // across boxes the first box that has one wins.
    TLabelExtra* found = nullptr;
    for (QObject* child : box->children())
      if (auto* label = qobject_cast<TLabelExtra*>(child); label && label->Info.EdgeID == EdgeID) found = label;
    if (found) return found;
  }
  return nullptr;
}

QGroupBox* TsfmBedrijfStappen::GroupBox(int ProduktTypeNr) const {
  for (QGroupBox* box : FBoxes)
    if (box->property("Tag").toInt() == ProduktTypeNr) return box;
  return nullptr;
}

void TsfmBedrijfStappen::SelectProduct(int ProduktTypeNr) {
  FLijst.SetLastActiveProduct(ProduktTypeNr);
  // Marking the active product may change the captions and sizes of the groups, so the boxes are
  // placed again; the labels in them are not rebuilt.
  FLijst.MarkActiveProduct();
  ApplyLayout();
}


bool TsfmBedrijfStappen::eventFilter(QObject* watched, QEvent* event) {
  // The viewport can change width without this widget being resized, for instance when the
  // vertical scroll bar appears, and resizeEvent would miss that.
  if (event->type() == QEvent::Resize && watched == sbxOverzicht->viewport()) DoResize();
  if (event->type() == QEvent::ContextMenu) {
    const QPoint waar = static_cast<QContextMenuEvent*>(event)->globalPos();
    if (auto* label = qobject_cast<TLabelExtra*>(watched)) {
      RunHandler([&] {
        // The menu is prepared inside the handler, so when that throws, popup is not reached and
        // the menu stays closed.
        procesmenuPopup(label);
        procesmenu->popup(waar);
      });
      // The event ends here; passed on, it could reach the group box and open the product menu as
      // well.
      return true;
    }
    if (auto* box = qobject_cast<QGroupBox*>(watched); box && FBoxes.contains(box)) {
      RunHandler([&] {
        produktmenuPopup(box->property("Tag").toInt());
        produktmenu->popup(waar);
      });
      return true;
    }
  }
  // For a watched object that is not a widget the cast gives null, and isAncestorOf answers false.
  if (event->type() == QEvent::KeyPress && boxMotorScreen->isAncestorOf(qobject_cast<QWidget*>(watched))) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter in a memo starts a new line.
    if ((enter && !dynamic_cast<TMemo*>(watched)) || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
      // Page Up and Page Down are taken from a memo too; only Enter is left to it. Returning true
      // keeps the key from the control that had the focus.
      MotorKeyDown(this, key);
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonPress) {
    if (auto* box = qobject_cast<QGroupBox*>(watched); box && FBoxes.contains(box)) {
      // The press is not consumed: after the product is selected it goes on to the box as usual.
      SelectProduct(box->property("Tag").toInt());
    } else if (auto* label = qobject_cast<QLabel*>(watched); label && !qobject_cast<TLabelExtra*>(watched)) {
      // Step labels are left out because they handle the press themselves in mousePressEvent. What
      // remains is a term, which has its own action, or a deadline, where a click counts as a
      // click on the box.
      auto* box = qobject_cast<QGroupBox*>(label->parentWidget());
      if (box && label->property("Termijn").toBool()) {
        // A refusal is shown by the handler, not unwound through the event.
        RunHandler([&] { TermijnLabelClick(label); });
        // Consumed, so that the press does not travel on to the box and select the product after
        // the term's own action.
        return true;
      }
      if (box) SelectProduct(box->property("Tag").toInt());
    }
  }
  return QWidget::eventFilter(watched, event);
}
