/*
 * Drives a compiled model in a window: buttons, keys and list clicks become engine commands, and
 * after each one the lists, inspector and focus are brought up to date from the engine's state.
 * Start creates the engine; until then the navigation handlers return at once. Next, Prior and
 * JumpTo run through Navigate, which locks the buttons, catches exceptions and leaves the outcome
 * in FLastError. The handlers that can reach the end then ask HasNext and call EndRun, which
 * collects the report before it stops the engine and closes the window.
 */
#include "uModelView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <cstdio>

#include "dmInterfacesUserInput.h"
#include "uCaseReport.h"
#include "uControlsX.h"
#include "uDataCase.h"
#include "uDataInspector.h"
#include "uExceptions.h"
#include "uInformationSource.h"
#include "uLog.h"
#include "uNotify.h"
#include "uPathList.h"
#include "uQvEngine.h"
#include "uValue.h"

TfrmModelView::TfrmModelView(const QString& ModelFile, const QString& Environment, bool SaveOnExit, QWidget* parent)
    : QMainWindow(parent), FModelFile(ModelFile), FEnvironment(Environment), FSaveOnExit(SaveOnExit) {
  setObjectName(QStringLiteral("frmModelView"));
  setWindowTitle(QFileInfo(ModelFile).completeBaseName());
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  auto* splitter = new QSplitter(central);
  boxMotorScreen = new QScrollArea(splitter);
  boxMotorScreen->setObjectName(QStringLiteral("boxMotorScreen"));
  boxMotorScreen->setWidgetResizable(true);
  auto* lists = new QSplitter(Qt::Vertical, splitter);
  lbxJumpList = new QListWidget(lists);
  lbxJumpList->setObjectName(QStringLiteral("lbxJumpList"));
  lbxInfoSources = new QListWidget(lists);
  lbxInfoSources->setObjectName(QStringLiteral("lbxInfoSources"));
  lists->addWidget(lbxJumpList);
  lists->addWidget(lbxInfoSources);
  splitter->addWidget(boxMotorScreen);
  splitter->addWidget(lists);
  splitter->setStretchFactor(0, 4);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({700, 200});
  layout->addWidget(splitter, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdVorige = new QPushButton(QStringLiteral("Vorige"), central);
  cmdVolgende = new QPushButton(QStringLiteral("Volgende"), central);
  cmdStop = new QPushButton(QStringLiteral("Stop"), central);
  cmdVorige->setObjectName(QStringLiteral("cmdVorige"));
  cmdVolgende->setObjectName(QStringLiteral("cmdVolgende"));
  cmdStop->setObjectName(QStringLiteral("cmdStop"));
  cmdDebug = new QPushButton(QStringLiteral("debug"), central);
  cmdDebug->setObjectName(QStringLiteral("cmdDebug"));
  // Goes in before the stretch, so this button sits at the left edge and the other three at the
  // right.
  buttons->insertWidget(0, cmdDebug);
  for (QPushButton* button : {cmdVorige, cmdVolgende, cmdStop}) buttons->addWidget(button);
  layout->addLayout(buttons);
  setCentralWidget(central);
  resize(900, 600);

  connect(cmdVolgende, &QPushButton::clicked, this, &TfrmModelView::cmdVolgendeClick);
  connect(cmdVorige, &QPushButton::clicked, this, &TfrmModelView::cmdVorigeClick);
  connect(cmdStop, &QPushButton::clicked, this, &TfrmModelView::cmdStopClick);
  connect(lbxJumpList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { lbxJumpListClick(lbxJumpList->row(item)); });
  connect(lbxInfoSources, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { lbxInfoSourcesClick(lbxInfoSources->row(item)); });
  connect(cmdDebug, &QPushButton::clicked, this, &TfrmModelView::cmdDebugClick);
  FValue = std::make_unique<TfrmValue>();
  FInspector = std::make_unique<TfrmDataInspector>();
  FInspector->SetValueWindow(FValue.get());
  // Installed on the application because key presses go to the focused control inside the screen,
  // not to this window.
  qApp->installEventFilter(this);
  EnableNavigation(false);
}

TfrmModelView::~TfrmModelView() {
  qApp->removeEventFilter(this);
  // The inspector must let go of the case before the engine that holds it is destroyed.
  FInspector->SetDataCase(nullptr);
  // The engine's generators go before the screen they build on.
  FEngine.reset();
}

// Returns true as well for a model that asks nothing: the run has then already been ended and
// reported, and Finished() tells the caller not to show the window. On false the reason is in
// FLastError.
bool TfrmModelView::Start() {
  const QFileInfo model(FModelFile);
  FModel.SetDirectory(model.absolutePath());
  FModel.SetModelName(model.completeBaseName());
  FModel.SetEnvironment(FEnvironment);
  FEngine = std::make_unique<TQvEngine>();
  RegisterWin32Generators(FEngine->InterfacesTypeGenerators(), boxMotorScreen);
  // The program's own automatic sources are not here: their items pass.
  FEngine->modInterfaces()->SetIsWin32(true);
  TQvEngine::AddMethods(FEngine->modEngine());
  FEngine->SetSaveOnExit(FSaveOnExit);
  // The links beside the screens: a set of its own for every run.
  auto informationSource = std::make_unique<TQvInformationSource>();
  // Only the last extension is dropped: "/m/loan.v2.mdl" gives "/m/loan.v2".
  informationSource->Initialize(model.absolutePath() + QLatin1Char('/') + model.completeBaseName());
  FEngine->modInterfaces()->SetInfoSource(std::move(informationSource));
  if (!FEngine->Start(&FModel, QString(), QString(), 96, false, false)) {
    FLastError = FEngine->LastError();
    return false;
  }
  FInspector->SetShowSource(true);
  FInspector->SetDataCase(FEngine->DataCase());
  FInspector->SetSource(FEngine->Source());
  if (!FEngine->HasNext()) {
    EndRun(true);
    return true;
  }
  EnableNavigation(true);
  return true;
}

// FBusy turns away a second command while one is running, for instance when the engine's work lets
// events through. FLastError is overwritten on each run, so an empty text afterwards means this
// command succeeded. Navigation is enabled again after a failure too, so the user can correct an
// answer and go on.
void TfrmModelView::Navigate(const std::function<void()>& Command) {
  if (!FEngine || FBusy) return;
  FBusy = true;
  EnableNavigation(false);
  try {
    Command();
    // Trimmed, so that an error text of nothing but line breaks counts as no error.
    FLastError = FEngine->LastError().trimmed();
  } catch (const std::exception& e) {
    FLastError = ExceptionMessage(e);
  }
  FBusy = false;
  if (!FLastError.isEmpty()) ShowError(FLastError);
  EnableNavigation(true);
}

void TfrmModelView::cmdVolgendeClick() {
  // The event filter calls this directly, past the button, so the enabled state has to be tested
  // here as well.
  if (!FEngine || !cmdVolgende->isEnabled()) return;
  Navigate([this] { FEngine->Next(); });
  if (FEngine && FLastError.isEmpty() && !FEngine->HasNext()) EndRun(true);
}

void TfrmModelView::cmdVorigeClick() {
  if (!FEngine || !cmdVorige->isEnabled()) return;
  Navigate([this] { FEngine->Prior(); });
}

void TfrmModelView::cmdStopClick() {
  if (!FEngine) return;
  EndRun(false);
}

void TfrmModelView::lbxJumpListClick(int Row) {
  if (!FEngine || Row < 0 || Row >= FJumpItems.size()) return;
  // Fetched before the command runs, because Navigate ends by rebuilding FJumpItems and the rows
  // may then mean other items.
  TJumpListItem* target = FJumpItems.at(Row);
  Navigate([this, target] { FEngine->JumpTo(*target); });
  if (FEngine && FLastError.isEmpty() && !FEngine->HasNext()) EndRun(true);
}

void TfrmModelView::lbxInfoSourcesClick(int Row) {
  TQvInformationSource* source = FEngine ? FEngine->modInterfaces()->InfoSource() : nullptr;
  if (!source) return;
  try {
    // Row is also the link's index, since UpdateInfoSources adds every link in order. A link that
    // fails is only shown; FLastError and the run stay untouched.
    source->ExecuteLink(source->GetRunLink(Row));
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
  lbxInfoSources->clearSelection();
}

void TfrmModelView::cmdDebugClick() {
  if (FInspector->isVisible()) {
    FInspector->hide();
    return;
  }
  FInspector->show();
  RefreshInspector();
}

// With false only the buttons change and the lists keep their rows; with true everything beside
// the screen is refreshed too. The running test comes first, so the engine is asked for its
// position only while there is a case.
void TfrmModelView::EnableNavigation(bool Enable) {
  const bool running = FEngine && FEngine->DataCase();
  cmdVorige->setEnabled(Enable && running && FEngine->HasPrevious());
  cmdVolgende->setEnabled(Enable && running && FEngine->HasNext());
  cmdStop->setEnabled(Enable && running);
  if (!Enable) return;
  UpdateJumpList();
  UpdateInfoSources();
  RefreshInspector();
  FocusFirstControl();
}

void TfrmModelView::UpdateInfoSources() {
  lbxInfoSources->clear();
  const TQvInformationSource* source = FEngine ? FEngine->modInterfaces()->InfoSource() : nullptr;
  for (int i = 0; source && i < source->RunLinkCount(); ++i) lbxInfoSources->addItem(source->GetRunLink(i)->Description());
}

void TfrmModelView::RefreshInspector() {
  TDataCase* dataCase = FEngine ? FEngine->DataCase() : nullptr;
  TGraph* graph = dataCase ? dataCase->CurrentGraph() : nullptr;
  try {
    FInspector->Refresh(graph ? graph->CurrentNode() : nullptr);
  } catch (...) {
    // Logged and not passed on: this also runs outside Navigate's try block, and a failing
    // inspector should not break off the interview.
    GlobalLog->HandleException(std::current_exception());
  }
}

void TfrmModelView::UpdateJumpList() {
  lbxJumpList->clear();
  FJumpItems.clear();
  TJumpList* list = FEngine ? FEngine->JumpList() : nullptr;
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i) {
    TJumpListItem* item = list->Objects(i);
    // Groups kept out of the menu, and entries without a text.
    if ((item->Group() && item->Group()->MenuIndent() == -1) || list->Strings(i).isEmpty()) continue;
    lbxJumpList->addItem(list->Strings(i));
    // Kept in step with the visible rows, which skip entries: if entry 1 of 0 to 3 has no text,
    // row 1 stands for entry 2.
    FJumpItems << item;
  }
}

void TfrmModelView::FocusFirstControl() {
  QWidget* content = InterviewContent(boxMotorScreen);
  if (!content) return;
  for (QObject* child : content->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control || !control->isEnabled()) continue;
    if (auto* group = dynamic_cast<TRadioGroupX*>(control)) {
      if (group->Items().isEmpty()) continue;
      // An index of -1, nothing chosen yet, becomes 0 and focuses the first button; index 2
      // focuses the third.
      QRadioButton* button = group->Button(qMax(0, group->ItemIndex()));
      button->setFocus(Qt::TabFocusReason);
      return;
    }
    if (control->objectName().startsWith(QLatin1String("label")) || !(control->focusPolicy() & Qt::TabFocus))
      continue;
    // The tab reason makes Qt treat this as keyboard entry, so a line edit selects its text and
    // typing replaces it.
    control->setFocus(Qt::TabFocusReason);
    return;
  }
}

// Finished is true when the model ran out of questions and false when the user broke off. An
// exception from Stop is shown, and the report still goes out.
void TfrmModelView::EndRun(bool Finished) {
  if (!FEngine) return;
  FFinished = Finished;
  const QStringList lines = CaseReportLines(FEngine->DataCase());
  // The case goes away with the stop.
  FInspector->SetDataCase(nullptr);
  try {
    FEngine->Stop();
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
  EnableNavigation(false);
  // The engine freed the links with the case.
  UpdateInfoSources();
  if (OnReport) {
    OnReport(lines);
  } else {
    for (const QString& line : lines) std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
  }
  // Leads to closeEvent, which finds no case after the stop and so does not end the run a second
  // time.
  close();
}

bool TfrmModelView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return QMainWindow::eventFilter(watched, event);
  auto* widget = static_cast<QWidget*>(watched);
  // Keys typed in other windows, such as the inspector, keep their normal meaning.
  if (widget->window() != this) return QMainWindow::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // Enter in a memo starts a new line.
  if ((enter && !dynamic_cast<TMemo*>(widget)) || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
    // The key is consumed even when no step is possible. Enter on a focused button therefore also
    // goes forward and does not press that button.
    cmdVolgendeClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfrmModelView::closeEvent(QCloseEvent* event) {
  // Closing the window stops a run that is still going.
  if (FEngine && FEngine->DataCase()) EndRun(false);
  QMainWindow::closeEvent(event);
}
