/*
 * Runs the main window from start-up and login to shutdown. A choice of tray, list, filter or
 * column goes through VulLijst, which keeps the code of the list in FLastStatus and fills it with
 * the SQL from LijstSql; the first list after the login is read by a worker thread instead. An
 * opened subject is locked and gets a window that FBedrijfFormList owns, with an entry in the list
 * of open subjects. ActieBeschikbaarheid computes from a TActieStaat what may be used;
 * UpdateActions shows it, and ControleerActie checks it again when an action runs.
 */
#include "uMain.h"

#include <QScopeGuard>

#include "uSignalClose.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "uAbout.h"
#include "uActieRechten.h"
#include "uSchrijfPoort.h"
#include "uClock.h"
#include "uCouplingServices.h"
#include "uInlog.h"
#include "uInstellingen.h"
#include "uLog.h"
#include "uNotify.h"
#include "uPrintStatus.h"
#include "uPrullenbak.h"
#include "uSavepointGuard.h"
#include "uScreenFit.h"
#include "uShellServices.h"
#include "uSplashScreen.h"
#include "uStUFbgMeldingWijziging.h"
#include "uStringObjectList.h"
#include "uSubjectListView.h"
#include "uVerseon.h"
#include "uWijzigInterneBetrokkenen.h"
#include "uZavDatabase.h"
#include "uZavFirstStart.h"
#include "uZavUtil.h"
#include "uZaak.h"
#include "fmPersoonHistorie.h"
#include "uShowPersoon.h"
#include "uEditBedrijf.h"
#include "fmOpeningsTijden.h"
#include "fmBedrijfInvoer.h"

TfrmMain* frmMain = nullptr;

namespace {

// "Debug mode": its own key combination.
const QKeySequence kDebugModeKey(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_D);

// The order of the subject list by sub-item Kolom (the caption when below 0).
int CompareOnKolom(int Kolom, const TListRow& Item1, const TListRow& Item2) {
  // Both sides are put in lower case, so the order ignores case. Sub-items count from 0 after the
  // caption, so list column 1 is sub-item 0. The column comes in as an argument, not from the
  // window, because the worker thread that reads the first list uses this function too.
  const QString a = (Kolom < 0 ? Item1.Caption : Item1.SubItem(Kolom)).toLower();
  const QString b = (Kolom < 0 ? Item2.Caption : Item2.SubItem(Kolom)).toLower();
  // The text comparison takes "" as the beginning of every text, so equal
  // to all of them: no order. Empty cells go together, before the rest.
  if (a.isEmpty() || b.isEmpty()) return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
  return CompareTextValues(a, b, FormatSettings());
}

// Tag is the status that BakjeClick hands to VulLijst, and the key by which the tray's number in
// the database is matched. Caption stands under the button, Header above the list. The trays are
// not in the order of their tags: 12 stands between 8 and 9.
struct TTrayDef {
  const char* Name;
  int Tag;
  const char* Caption;
  const char* Header;
  const char* Hint;
};

// The trays, top to bottom.
const TTrayDef Trays[] = {
    {"cmdAanvraag", 1, "Aanvraag", "Aanvraag", "Selecteer om alle lopende aanvragen te tonen"},
    {"cmdControle", 2, "Controle", "Controle", "Selecteer om alle lopende controles te tonen"},
    {"cmdHercontrole", 3, "Hercontrole", "Hercontrole", "Selecteer om alle lopende hercontroles te tonen"},
    {"cmdOpgevraagdAdvies", 4, "Opgevraagd advies", "Opgevraagd advies",
     "Selecteer om alle lopende opgevraagde adviezen te tonen"},
    {"cmdRappel", 5, "Rappel", "Rappel", "Selecteer om alle lopende rappels te tonen"},
    {"cmdVoornemenWeigeren", 6, "Voornemen weigeren", "Voornemen weigeren van vergunning",
     "Selecteer om alle lopende voornemens tot weigeren te tonen"},
    {"cmdVoornemenIntrekken", 7, "Voornemen intrekken", "Voornemen intrekken van vergunning",
     "Selecteer om alle lopende voornemens tot intrekken te tonen"},
    {"cmdVoornemenLOD", 8, "Voornemen LOD", "Voornemen last onder dwangsom",
     "Selecteer om alle lopende voornemens tot last onder dwangsom te tonen"},
    {"cmdOvertreding", 12, "Toezicht", "Overtreding", "Selecteer om alle lopende overtredingen te tonen"},
    {"cmdWeigeren", 9, "Weigeren", "Weigeren van vergunning", "Selecteer om alle lopende weigeringen te tonen"},
    {"cmdIntrekken", 10, "Intrekken", "Intrekken van vergunning",
     "Selecteer om alle lopende intrekkingen te tonen"},
    {"cmdLOD", 11, "Last onder dwangsom", "Last onder dwangsom",
     "Selecteer om alle lopende lasten onder dwangsom te tonen"},
    {"cmdPostKamer", 13, "Postkamer", "Postkamer",
     "Selecteer om alle in de postkamer aangekomen stukken te laten zien"},
};

// The icon base of a tray: three pictures per tray kind.
int TrayBase(int Tag) {
  // Gives the picture of an empty tray; UpdateBakken adds 0, 1 or 2 to it. Tag 7 gives 9, so that
  // tray uses the pictures 9, 10 and 11.
  if (Tag == 1) return 0;
  if (Tag >= 2 && Tag <= 4) return 3;
  if (Tag == 5) return 6;
  if (Tag >= 6 && Tag <= 8) return 9;
  if (Tag >= 9 && Tag <= 12) return 12;
  if (Tag == 13) return 15;
  return 0;
}

// These codes share FLastStatus with the tray tags, so they lie far above the highest tag, 13. The
// four list actions pass the same codes to ShowList.
struct TListDef {
  int Code;
  const char* Header;
};

const TListDef Lists[] = {
    {991, "Subjecten zonder vergunning"},
    {992, "Subjecten met vergunning"},
    {993, "Lopende zaken"},
    {994, "Frontoffice"},
};

// Tag is a product type: it becomes the data of the action, and FilterTypes casts it back. An
// entry's place in the table decides its group and bit in the stored settings string, so moving
// one changes what strings already stored mean.
struct TFilterDef {
  const char* Name;
  const char* Caption;
  QKeyCombination Key;
  int Tag;
};

// The filter actions in the order of the settings string: three groups of
// six, bit 1, 2, 4, 8, 16, 32 within each group.
const TFilterDef Filters[] = {
    {"acDrankEnHoreca", "Drank en Horeca", Qt::ALT | Qt::Key_1, cpDrankHoreca},
    {"acArt35", "Art 35", Qt::ALT | Qt::Key_2, cpTapOntheffing},
    {"acBibob", "Bibob", Qt::ALT | Qt::Key_3, cpBibob},
    {"acExploitatie", "Exploitatie", Qt::ALT | Qt::Key_4, cpExploitatie},
    {"acAanwezigheidsvergunning", "Aanwezigheidsvergunning", Qt::ALT | Qt::Key_5, cpAanwezigheid},
    {"acHandhaving", "Handhaving", Qt::ALT | Qt::Key_9, cpHandhaving},
    {"acAPV", "APV", Qt::ALT | Qt::Key_0, cpAPV},
    {"acEvenementen", "Evenementen", Qt::ALT | Qt::Key_6, cpEvenementen},
    {"acVoorlopigeVergunning", "Voorlopige vergunning", Qt::ALT | Qt::Key_7, cpVoorlopigeVergunning},
    {"acNachtontheffing", "Nachtontheffing", Qt::ALT | Qt::Key_8, cpNachtOntheffing},
    {"acTerras", "Terrasvergunning", Qt::CTRL | Qt::ALT | Qt::Key_1, cpTerrasVergunning},
    {"acSexInrichtingen", "Sex inrichtingen", Qt::CTRL | Qt::ALT | Qt::Key_2, cpSeksInrichting},
    {"acExploitatieGrowshop", "Exploitatie growshop", Qt::CTRL | Qt::ALT | Qt::Key_3, cpExploitatieGrowshop},
    {"acVoetbalvergunning", "Voetbalvergunning", Qt::CTRL | Qt::ALT | Qt::Key_4, cpVoetbalVergunning},
    {"acExploitatieCoffeeshop", "Exploitatie coffeeshop", Qt::CTRL | Qt::ALT | Qt::Key_5, cpExploitatieCoffeeshop},
    {"acBezwaarEnBeroep", "Bezwaar en beroep", Qt::CTRL | Qt::ALT | Qt::Key_6, cpBezwaarEnBeroep},
    {"acExploitatieSpeelautohallen", "Expl. speelautohal", Qt::CTRL | Qt::ALT | Qt::Key_7, cpSpeelautomaten},
    {"acExploitatieEscort", "Escort", Qt::CTRL | Qt::ALT | Qt::Key_8, cpEscort},
};

// The fast filter's entries after "Snelfilter uit", in this fixed order.
const QPair<const char*, int> FastFilterItems[] = {
    {"Aanwezigheidsvergunning", 5}, {"Bezwaar en beroep", 33}, {"Bibob", 17},
    {"Bijzonderheid", 28},          {"Drank en Horeca", 1},    {"Escortbedrijf", 25},
    {"Evenementen", 22},            {"Exploitatie", 3},        {"Exploitatie coffeeshop", 32},
    {"Exploitatie growshop", 30},   {"Module handhaving", 19}, {"Module APV", 20},
    {"Nachtontheffing", 27},        {"Overige vergunningen", 29}, {"Seksinrichting", 24},
    {"Speelautomatenhal", 26},      {"Tapontheffing", 9},      {"Terrasvergunning", 4},
    {"Voetbalvergunning", 31},      {"Voorlopige vergunning", 23},
};

// The list columns whose widths the settings string keeps, in its order.
const int StoredColumns[] = {0, 1, 2, 3, 4, 7, 8, 9, 10};

// The letters of the sort orders in the settings string.
const char SortLetters[] = "NSPTCOMEDL";

// The product types a filter action stands for.
TCurrentProduktTypes FilterTypes(const QAction* action) {
  const int tag = action->data().toInt();
  // The APV filter stands for two product types, so ProcesChange adds or removes both at once.
  if (tag == cpAPV) return {cpAPV, cpOverigeVergunningen};
  // A tag of 40 or higher is not cast to a product type; it yields the empty set and the filter
  // then changes nothing.
  if (tag < 40) return {TCurrentProduktType(tag)};
  return {};
}

QIcon TrayImage(int index) {
  // A picture is drawn once and then kept, since UpdateBakken may ask for one whenever the window
  // becomes active. QPixmap belongs to the user-interface thread, so this function does too.
  static QHash<int, QIcon> cache;
  auto it = cache.find(index);
  if (it != cache.end()) return it.value();
  static const QColor kinds[] = {QColor(60, 120, 200), QColor(70, 150, 90),  QColor(200, 140, 40),
                                 QColor(150, 90, 170), QColor(190, 60, 60), QColor(110, 110, 110)};
  // Three successive numbers share a colour: 9, 10 and 11 all divide to 3, the fourth kind.
  const QColor color = kinds[(index / 3) % 6];
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color.darker(150), 1.5));
  painter.setBrush(color.lighter(150));
  // An open tray.
  QPolygonF tray;
  tray << QPointF(3, 14) << QPointF(9, 24) << QPointF(23, 24) << QPointF(29, 14) << QPointF(21, 14)
       << QPointF(19, 18) << QPointF(13, 18) << QPointF(11, 14);
  painter.drawPolygon(tray);
  // Papers in it when the tray holds work: red when everything is overdue,
  // green when something is not yet due.
  if (index % 3 != 0) {
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawRect(QRectF(10, 4, 12, 12));
    // The remainder carries the state: picture 10 gives 1 and a red dot, picture 11 gives 2 and a
    // green one. Remainder 0, the empty tray, does not get here.
    painter.setBrush(index % 3 == 1 ? QColor(220, 30, 30) : QColor(40, 170, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(20, 2, 10, 10));
  }
  it = cache.insert(index, QIcon(pixmap));
  return it.value();
}

// Empties the user's folder of eDocs documents when the eDocs coupling is on.
void ClearEDocsFolder() {
  // Runs at the start and again at shutdown, so documents that remain after a session that did not
  // end normally go at the next start. With the coupling off the folder is left as it is.
  if (!TmodZavIniFile::InstellingIsJa(QStringLiteral("edocs_koppeling"), 1)) return;
  const QString folder = UserAppDataFolder(QStringLiteral("zavedocs"));
  if (QDir(folder).exists()) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Clearing eDocs folder %s"), {folder});
    DeleteFilesRecursive(folder, QStringLiteral("*.*"), false);
  } else {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("no eDocs folder %s yet"), {folder});
  }
}

// A menu's actions, those of its submenus too.
QList<QAction*> MenuActies(const QMenu* Menu) {
  // The action that opens a submenu is in the result itself, followed by what is in that submenu.
  // Separators come along as well; callers look actions up by object name, which a separator
  // lacks.
  QList<QAction*> acties;
  for (QAction* a : Menu->actions()) {
    acties << a;
    if (const QMenu* sub = a->menu()) acties << MenuActies(sub);
  }
  return acties;
}

}  // namespace

// --- tray buttons -----------------------------------------------------------------

TTrayButton::TTrayButton(int Tag, const QString& Caption, const QString& Hint, QWidget* parent)
    : QToolButton(parent), FTag(Tag) {
  setText(Caption);
  setToolTip(Hint);
  setStatusTip(Hint);
  // The check mark shows which tray fills the list. A click toggles it, but SelectBakje then sets
  // it for the whole column, so a second click on the same tray leaves it checked.
  setCheckable(true);
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setIconSize(QSize(24, 24));
  setAutoRaise(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  SetImageIndex(TrayBase(Tag));
}

void TTrayButton::SetImageIndex(int Value) {
  // UpdateBakken sets the picture for each tray, changed or not; leaving early spares the button a
  // new icon and a repaint.
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  setIcon(TrayImage(Value));
}

// --- construction -------------------------------------------------------------------

TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent), cbxFastFilter(new QComboBox), cbxGebruiker(new QComboBox),
      tmrDoClose(new QTimer(this)), tmrFreeBedrijfForm(new QTimer(this)),
      FCommandLine(QCoreApplication::arguments()) {
  // Building the window reads nothing from the database. That waits for FormShow, which runs after
  // the first show; until then the lists are empty and the trays hidden.
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Calvane"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  FitToScreen(this, QSize(1100, 700));

  // Comes before the wiring of the list further down, which needs mnuStartAanvraag and
  // mnuListViewBak. The handlers made here mention the list and the trays too, but use them when
  // they run, and by then those exist.
  CreateActions();

  auto* top = new QWidget;
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(4, 2, 4, 2);
  cbxFastFilter->setObjectName(QStringLiteral("cbxFastFilter"));
  cbxFastFilter->setToolTip(QStringLiteral("Selecteer een produkttype"));
  cbxFastFilter->setMinimumWidth(200);
  cbxGebruiker->setObjectName(QStringLiteral("cbxGebruiker"));
  cbxGebruiker->setToolTip(QStringLiteral("Kies een gebruiker"));
  cbxGebruiker->setMinimumWidth(180);
  topLayout->addWidget(cbxFastFilter);
  topLayout->addStretch(1);
  topLayout->addWidget(cbxGebruiker);

  // CreateTrays and CreateListArea each add one half to this splitter, so it has to exist first
  // and they have to run in this order: the trays are index 0, the list is index 1, the half that
  // stretches.
  SplitterWerkbakken = new QSplitter(Qt::Horizontal);
  SplitterWerkbakken->setObjectName(QStringLiteral("SplitterWerkbakken"));
  CreateTrays();
  CreateListArea();

  auto* central = new QWidget;
  auto* centralLayout = new QVBoxLayout(central);
  centralLayout->setContentsMargins(0, 0, 0, 0);
  centralLayout->setSpacing(0);
  centralLayout->addWidget(top);
  centralLayout->addWidget(SplitterWerkbakken, 1);
  setCentralWidget(central);
  CreateStatusBar();

  // currentIndexChanged is also emitted when code sets the index. Where the fast filter is set
  // from code, a QSignalBlocker therefore keeps this handler, and the refill it does, from
  // running. The user box uses activated, which comes from the user's choice alone.
  connect(cbxFastFilter, &QComboBox::currentIndexChanged, this,
          [this](int index) { RunHandler([&] { cbxFastFilterChange(index); }); });
  connect(cbxGebruiker, &QComboBox::activated, this, [this](int) { RunHandler([this] { cbxGebruikerCloseUp(); }); });

  tmrDoClose->setObjectName(QStringLiteral("tmrDoClose"));
  // The short delay moves the close to the event loop, after the code that asked for it has
  // returned.
  tmrDoClose->setInterval(10);
  tmrDoClose->setSingleShot(true);
  connect(tmrDoClose, &QTimer::timeout, this, &TfrmMain::tmrDoCloseTimer);
  tmrFreeBedrijfForm->setObjectName(QStringLiteral("tmrFreeBedrijfForm"));
  // Every ten seconds the windows that have closed are freed and the count of unprocessed front
  // office messages is read again.
  tmrFreeBedrijfForm->setInterval(10000);
  connect(tmrFreeBedrijfForm, &QTimer::timeout, this, [this] { RunHandler([this] { tmrFreeBedrijfFormTimer(); }); });
  tmrFreeBedrijfForm->start();

  // The availability of the actions follows every change it depends on at
  // once: the selection here, the list, the user, the debug mode and the
  // kept settings where they change. Nothing polls.
  connect(lstvBak->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { RunHandler([this] { UpdateActions(); }); });
  lstvBak->setContextMenuPolicy(Qt::CustomContextMenu);
  // HerleesVoor returns false when it found no reason to read a right again; the actions are then
  // still brought in line with the selected row. Both happen before the popup, so the menu opens
  // with the right items enabled.
  connect(lstvBak, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    RunHandler([this] {
      if (!HerleesVoor(MenuActies(mnuListViewBak))) UpdateActions();
    });
    mnuListViewBak->popup(lstvBak->viewport()->mapToGlobal(pos));
  });
  // F2 starts an application from the list, as its pop-up item says.
  mnuStartAanvraag->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  lstvBak->addAction(mnuStartAanvraag);

  // The column stays hidden until ReadUserSettings knows what the user had.
  ShowWerkbakken(false);
  FLijstLader = new TLijstLader(this);
  // The callback holds this window, which is why the destructor takes it back. The error hook of
  // the log, set in acLoggingExecute, is cleared there for the same reason.
  SetBijGeenAccount([this] { GeenAccount(); });
}

TfrmMain::~TfrmMain() {
  // The worker ends before the window it reports to.
  StopFirstList();
  if (GlobalLog->OnError()) GlobalLog->SetOnError(nullptr);
  SetBijGeenAccount({});
}

namespace {

// The menu bar claims Alt with the letter of each title ("B&estand": Alt+E).
// An action whose own key is such a combination ("&Aanpassen...", Alt+E)
// makes the key ambiguous, and the toolkit then runs neither. On the
// platform the design came from the action's key comes first: an available
// action with the key runs; while it is not available the key opens the menu.
class TActionKeysFirst : public QObject {
 public:
  // The list of actions is a copy made at construction, so an action created afterwards, such as
  // mnuStartAanvraag, does not take part.
  TActionKeysFirst(QMenuBar* Bar, QList<QAction*> Actions)
      : QObject(Bar), FBar(Bar), FActions(std::move(Actions)) {
    // The toolkit hands an ambiguous key to one of its claimants, the menu bar or an action, so
    // both kinds are watched.
    Bar->installEventFilter(this);
    for (QAction* a : FActions) a->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*Watched*/, QEvent* Event) override {
    if (Event->type() != QEvent::Shortcut) return false;
    const auto* shortcut = static_cast<const QShortcutEvent*>(Event);
    // A key that has one claimant, or that no menu title claims, is left to the toolkit.
    if (!shortcut->isAmbiguous() || !IsMenuKey(shortcut->key())) return false;
    for (QAction* a : FActions)
      if (a->isEnabled() && a->isVisible() && a->shortcuts().contains(shortcut->key())) {
        a->trigger();
        // True ends the event here; without it the toolkit would go on with the same key and might
        // open the menu over the action's dialog.
        return true;
      }
    return false;
  }

 private:
  bool IsMenuKey(const QKeySequence& Key) const {
    // A title's text gives its key: "B&estand" yields Alt+E. A hidden title claims nothing.
    for (const QAction* title : FBar->actions())
      if (title->isVisible() && QKeySequence::mnemonic(title->text()) == Key) return true;
    return false;
  }

  QMenuBar* FBar;
  QList<QAction*> FActions;
};

// A key pressed in the main window may be an action's shortcut: before it
// is matched, the actions are brought up to date when their settings and
// role may be out of date, for a disabled action's key does nothing. Menus,
// the list's pop-up and the selection update them by themselves.
class TActionKeysCurrent : public QObject {
 public:
  // The filter sits on the application, so it sees the events of all windows; eventFilter
  // therefore tests the type first and then whether the widget is in the main window.
  explicit TActionKeysCurrent(TfrmMain* Window) : QObject(Window), FWindow(Window) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // ShortcutOverride reaches the focused widget before the toolkit matches a key to an action,
    // which is the last moment at which enabling that action still helps. Keys typed in a dialog
    // or a subject window are not for this window and pass.
    if (Event->type() != QEvent::ShortcutOverride || !Watched->isWidgetType() ||
        static_cast<QWidget*>(Watched)->window() != FWindow)
      return false;
    // With settings that are out of date everything is computed anew. Otherwise just the actions
    // with this key are looked at, and HerleesVoor goes to the database for them when a changed
    // right could make one available.
    if (FWindow->ActieInstellingenVerouderd()) {
      RunHandler([this] { FWindow->UpdateActions(); });
    } else {
      // Only a key of an action, so that typing reads nothing.
      const QList<QAction*> acties =
          FWindow->ActiesMetToets(QKeySequence(static_cast<QKeyEvent*>(Event)->keyCombination()));
      if (!acties.isEmpty()) RunHandler([this, &acties] { FWindow->HerleesVoor(acties); });
    }
    // The key itself is not consumed; the toolkit still matches it, now against actions that are
    // up to date.
    return false;
  }

 private:
  TfrmMain* FWindow;
};

}  // namespace

void TfrmMain::CreateActions() {
  // Every action runs its handler through RunHandler, so an error reaches the
  // error dialog instead of the toolkit.
  auto action = [this](const char* name, const QString& caption, QKeySequence key = QKeySequence(),
                       std::function<void()> handler = nullptr) {
    // Makes an action, registers it under its name and adds it to the window. An action made
    // without a handler, such as a filter or a window entry, is connected separately by its maker
    // and so does not pass ControleerActie here.
    auto* a = new QAction(caption, this);
    // The name is also the key in ActieBeschikbaarheid. UpdateActions looks up each name from
    // there in FActionsByName and uses the pointer without a test, so a rule needs an action with
    // exactly that name.
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setShortcut(key);
    // A right withdrawn elsewhere counts at the next use.
    if (handler)
      connect(a, &QAction::triggered, this, [this, a, handler] {
        // ControleerActie throws when the action is refused. The handler is then skipped and
        // RunHandler shows the reason.
        RunHandler([&] {
          ControleerActie(a);
          handler();
        });
      });
    // An action that belongs to the window reacts to its key also when no menu or tool bar holds
    // it.
    addAction(a);
    FActionsByName.insert(a->objectName(), a);
    return a;
  };
  auto screen = [](TShellScreen which) { return [which] { ShellScreen(which); }; };

  // --- Bestand
  acOpenMapBronbestanden = action("acOpenMapBronbestanden", QStringLiteral("&Open map bronbestanden"),
                                  Qt::CTRL | Qt::Key_B, [this] { acOpenMapBronbestandenExecute(); });
  acMIS = action("acMIS", QStringLiteral("&Management Informatie..."), Qt::Key_F6, [this] { acMISExecute(); });
  acDocumentGenerator = action("acDocumentGenerator", QStringLiteral("&Documentgenerator..."), Qt::Key_F7,
                               [this] { acDocumentGeneratorExecute(); });
  acFailedFoRequests = action("acFailedFoRequests", QStringLiteral("Nie&t verwerkte aanvragen FO..."), {},
                              [this] { acFailedFoRequestsExecute(); });
  acGebruikers = action("acGebruikers", QStringLiteral("&Gebruikers..."), {}, [this] { acGebruikersExecute(); });
  acInstanties = action("acInstanties", QStringLiteral("In&stanties..."), {}, [this] { acInstantiesExecute(); });
  acGebied = action("acGebied", QStringLiteral("&Gebied..."), {}, [this] { acGebiedExecute(); });
  acStadsdeel = action("acStadsdeel", QStringLiteral("S&tadsdeel..."), {}, [this] { acStadsdeelExecute(); });
  acSubjectSoort = action("acSubjectSoort", QStringLiteral("&Subjectsoort..."), {}, [this] { acSubjectSoortExecute(); });
  acInstellingen = action("acInstellingen", QStringLiteral("&Instellingen..."), Qt::CTRL | Qt::ALT | Qt::Key_I,
                          [this] { acInstellingenExecute(); });
  acWerkbakken = action("acWerkbakken", QStringLiteral("&Werkbakken"));
  acWerkbakken->setCheckable(true);
  // Connected by hand because the handler needs the new check state. The trays are shown first;
  // UpdateBakken then reads their pictures, and does nothing when the mark has just been taken
  // away.
  connect(acWerkbakken, &QAction::triggered, this, [this](bool checked) {
    RunHandler([&] {
      ShowWerkbakken(checked);
      UpdateBakken();
    });
  });
  acAfdrukkenDocument =
      action("acAfdrukkenDocument", QStringLiteral("O&pnieuw afdrukken..."), {}, screen(TShellScreen::FailedDocs));
  acLogging = action("acLogging", QStringLiteral("&Log bijhouden"), {}, [this] { acLoggingExecute(); });
  acLogging->setCheckable(true);
  acLogging->setStatusTip(QStringLiteral("Optie zorgt voor debug info in het bestand ktrlog.txt"));
  acExporteerXML = action("acExporteerXML", QStringLiteral("E&xporteer XML"), {}, screen(TShellScreen::ExportXML));
  acVerversen = action("acVerversen", QStringLiteral("&Verversen"), Qt::Key_F5, [this] { acVerversenExecute(); });
  acAfsluiten = action("acAfsluiten", QStringLiteral("A&fsluiten"), Qt::ALT | Qt::Key_F4);
  // Closing goes directly to the window, and from there through closeEvent to Finalize, which
  // reports its own errors.
  connect(acAfsluiten, &QAction::triggered, this, &QWidget::close);
  acInsertState = action("acInsertState", QStringLiteral("Inse&rt state"), {}, [this] { acInsertStateExecute(); });
  acDebugMode = action("acDebugMode", QStringLiteral("D&ebug mode"), kDebugModeKey, [this] { ToggleDebugMode(); });
  acDebugMode->setCheckable(true);
  acDoStUFbgUpdate =
      action("acDoStUFbgUpdate", QStringLiteral("GBA &update"), {}, [this] { acDoStUFbgUpdateExecute(); });

  QMenu* bestand = menuBar()->addMenu(QStringLiteral("B&estand"));
  bestand->setObjectName(QStringLiteral("mnuBestand"));
  bestand->addActions({acOpenMapBronbestanden, acMIS, acDocumentGenerator, acFailedFoRequests});
  bestand->addSeparator();
  bestand->addActions({acGebruikers, acInstanties});
  QMenu* lijsten = bestand->addMenu(QStringLiteral("Li&jsten"));
  lijsten->setObjectName(QStringLiteral("mnuLijsten"));
  lijsten->addActions({acGebied, acStadsdeel, acSubjectSoort});
  bestand->addActions({acInstellingen, acWerkbakken, acAfdrukkenDocument});
  bestand->addSeparator();
  bestand->addActions({acLogging, acExporteerXML, acVerversen});
  bestand->addSeparator();
  bestand->addActions({acAfsluiten, acInsertState, acDebugMode, acDoStUFbgUpdate});

  // --- Lijst
  auto listAction = [&](const char* name, const QString& caption, QKeyCombination key, int code) {
    // The click toggles the action's own check mark; ShowList afterwards sets the marks of the
    // four list actions from the code, so clicking the current list again does not uncheck it.
    QAction* a = action(name, caption, key, [this, code] { ShowList(code); });
    a->setCheckable(true);
    return a;
  };
  acBedrijvenZonderVergunning =
      listAction("acBedrijvenZonderVergunning", QStringLiteral("&Subjecten zonder vergunning"), Qt::CTRL | Qt::Key_1, 991);
  acBedrijvenMetVergunning =
      listAction("acBedrijvenMetVergunning", QStringLiteral("S&ubjecten met vergunning"), Qt::CTRL | Qt::Key_2, 992);
  acWerkbak = listAction("acWerkbak", QStringLiteral("&Werkbak"), Qt::CTRL | Qt::Key_3, 993);
  acExterneBinnenkomst = listAction("acExterneBinnenkomst", QStringLiteral("&Front office"), Qt::CTRL | Qt::Key_4, 994);
  acAfdrukkenHuidigeLijst = action("acAfdrukkenHuidigeLijst", QStringLiteral("&Afdrukken huidige lijst"),
                                   Qt::ALT | Qt::Key_L, [this] { TfrmZoeken::PrintHuidigeLijst(*lstvBak); });
  acSynchronizeSquitXO = action("acSynchronizeSquitXO", QStringLiteral("S&ynchroniseren met Squit XO..."), {},
                                [this] { acSynchronizeSquitXOExecute(); });
  acShowAlleBedrijven = action("acShowAlleBedrijven", QStringLiteral("&Toon alle subjecten"), Qt::Key_F8);
  acShowAlleBedrijven->setCheckable(true);
  connect(acShowAlleBedrijven, &QAction::triggered, this, [this](bool checked) {
    RunHandler([&] {
      // Showing fewer subjects needs no right; a refused turn stays off.
      if (checked) {
        const QString weigering = ActieWeigering(acShowAlleBedrijven);
        if (!weigering.isEmpty()) {
          // setChecked does not emit triggered, so this handler is not entered again. The mark has
          // to go before the throw, or the menu would show a state that was refused.
          acShowAlleBedrijven->setChecked(false);
          throw Exception(weigering);
        }
      }
      // The data module has to know the choice before VulLijst asks it for the SQL of the current
      // list.
      modData->SetShowAllBedrijven(checked);
      VulLijst(FLastStatus);
    });
  });
  QMenu* lijst = menuBar()->addMenu(QStringLiteral("&Lijst"));
  lijst->setObjectName(QStringLiteral("mnuLijst"));
  lijst->addActions({acBedrijvenZonderVergunning, acBedrijvenMetVergunning, acWerkbak, acExterneBinnenkomst});
  lijst->addSeparator();
  lijst->addActions({acAfdrukkenHuidigeLijst, acSynchronizeSquitXO, acShowAlleBedrijven});

  // --- Subject
  acBedrijfOpen = action("acBedrijfOpen", QStringLiteral("&Openen..."), Qt::ALT | Qt::Key_O, [this] { lstvBakDblClick(); });
  acToevoegen =
      action("acToevoegen", QStringLiteral("&Toevoegen bedrijf..."), Qt::ALT | Qt::Key_T, [this] { acToevoegenExecute(); });
  acToevoegenPersoon = action("acToevoegenPersoon", QStringLiteral("To&evoegen persoon..."), {},
                              [this] { acToevoegenPersoonExecute(); });
  acAanpassen = action("acAanpassen", QStringLiteral("&Aanpassen..."), Qt::ALT | Qt::Key_E, [this] { acAanpassenExecute(); });
  acVerwijderen =
      action("acVerwijderen", QStringLiteral("&Verwijderen..."), Qt::ALT | Qt::Key_D, [this] { acVerwijderenExecute(); });
  acVerplaatsNaarPrullenbak = action("acVerplaatsNaarPrullenbak", QStringLiteral("Ve&rplaats naar statisch archief"),
                                     Qt::ALT | Qt::Key_V, [this] { acVerplaatsNaarPrullenbakExecute(); });
  acUnlock = action("acUnlock", QStringLiteral("Vr&ijgeven"), {}, [this] { acUnlockExecute(); });
  acAanvraagInformatieBevestigen =
      action("acAanvraagInformatieBevestigen", QStringLiteral("Aa&nvraag informatie bevestigen"), {},
             [this] { acAanvraagInformatieBevestigenExecute(); });
  acAanvraagInformatieVerwijderen =
      action("acAanvraagInformatieVerwijderen", QStringLiteral("Aanvraa&g informatie verwijderen"), {},
             [this] { acAanvraagInformatieVerwijderenExecute(); });
  acReset = action("acReset", QStringLiteral("Re&set proces"), Qt::ALT | Qt::Key_R, [this] { acResetExecute(); });
  acWijzigInterneBetrokkenen = action("acWijzigInterneBetrokkenen", QStringLiteral("&Wijzig interne betrokkenen"), {},
                                      [this] { acWijzigInterneBetrokkenenExecute(); });
  QMenu* subject = menuBar()->addMenu(QStringLiteral("&Subject"));
  subject->setObjectName(QStringLiteral("mnuSubject"));
  subject->addActions({acBedrijfOpen, acToevoegen, acToevoegenPersoon, acAanpassen});
  subject->addSeparator();
  subject->addActions({acVerwijderen, acVerplaatsNaarPrullenbak, acUnlock});
  subject->addSeparator();
  subject->addActions(
      {acAanvraagInformatieBevestigen, acAanvraagInformatieVerwijderen, acReset, acWijzigInterneBetrokkenen});

  // --- Opties
  acStartAanvraag =
      action("acStartAanvraag", QStringLiteral("&Start aanvraag"), {}, [this] { acStartAanvraagExecute(); });
  acZoeken = action("acZoeken", QStringLiteral("&Zoeken"), Qt::Key_F3, [this] { acZoekenExecute(); });
  acOverzicht = action("acOverzicht", QStringLiteral("&Overzicht"), Qt::Key_F4, [this] { acOverzichtExecute(); });
  acPrullenbak = action("acPrullenbak", QStringLiteral("S&tatisch archief"), {}, [this] { acPrullenbakExecute(); });
  AcAfdrukkenStatus = action("AcAfdrukkenStatus", QStringLiteral("&Afdrukken status..."), Qt::ALT | Qt::Key_P,
                             [this] { AcAfdrukkenStatusExecute(); });
  acInformatieAfdrukken = action("acInformatieAfdrukken", QStringLiteral("&Formulieren afdrukken"),
                                 Qt::ALT | Qt::Key_I, [this] { acInformatieAfdrukkenExecute(); });
  acEvenementenKalender = action("acEvenementenKalender", QStringLiteral("&Evenementenkalender..."), {},
                                 screen(TShellScreen::EvenementLijst));
  acUpgradeAanwVerg = action("acUpgradeAanwVerg", QStringLiteral("&Nieuwe aanwezigheidsvergunningen..."), {},
                             [this] { acUpgradeAanwVergExecute(); });
  acAanmakenTapOntheffing = action("acAanmakenTapOntheffing", QStringLiteral("N&ieuwe tapontheffing..."),
                                   Qt::ALT | Qt::Key_A, [this] { acAanmakenTapOntheffingExecute(); });
  acRekenhulp = action("acRekenhulp", QStringLiteral("&Rekenhulp luchtverversing..."), {},
                       screen(TShellScreen::RekenHulpLuchtVerversing));
  acPersonenSamenvoegen = action("acPersonenSamenvoegen", QStringLiteral("&Personen samenvoegen"), {},
                                 [this] { acPersonenSamenvoegenExecute(); });
  acZoekPersonen = action("acZoekPersonen", QStringLiteral("Zoe&k personen"), {}, [this] { acZoekPersonenExecute(); });
  QMenu* opties = menuBar()->addMenu(QStringLiteral("&Opties"));
  opties->setObjectName(QStringLiteral("mnuOpties"));
  opties->addAction(acStartAanvraag);
  opties->addSeparator();
  opties->addActions({acZoeken, acOverzicht, acPrullenbak, AcAfdrukkenStatus, acInformatieAfdrukken});
  opties->addSeparator();
  opties->addActions({acEvenementenKalender, acUpgradeAanwVerg, acAanmakenTapOntheffing, acRekenhulp,
                      acPersonenSamenvoegen, acZoekPersonen});

  // --- Filter
  QMenu* filter = menuBar()->addMenu(QStringLiteral("&Filter"));
  filter->setObjectName(QStringLiteral("mnuFilter"));
  // Matches Filters by position: entry i of the table fills the member that target i points to.
  // The two lists and the loop's 18 have to change together.
  QAction** targets[] = {&acDrankEnHoreca,         &acArt35,           &acBibob,
                       &acExploitatie,           &acAanwezigheidsvergunning, &acHandhaving,
                       &acAPV,                   &acEvenementen,     &acVoorlopigeVergunning,
                       &acNachtontheffing,       &acTerras,          &acSexInrichtingen,
                       &acExploitatieGrowshop,   &acVoetbalvergunning, &acExploitatieCoffeeshop,
                       &acBezwaarEnBeroep,       &acExploitatieSpeelautohallen, &acExploitatieEscort};
  for (int i = 0; i < 18; ++i) {
    QAction* a = action(Filters[i].Name, QString::fromUtf8(Filters[i].Caption), Filters[i].Key);
    a->setCheckable(true);
    a->setData(Filters[i].Tag);
    connect(a, &QAction::triggered, this, [this, a] { RunHandler([&] { ProcesChange(a); }); });
    *targets[i] = a;
    // FFilterActions keeps the order of the table, on which ReadUserSettings and WriteUserSettings
    // base their bits. The menu below has an order of its own and may be rearranged freely.
    FFilterActions.append(a);
  }
  // The menu shows them in the order of their keys.
  for (const char* name : {"acDrankEnHoreca", "acArt35", "acBibob", "acExploitatie", "acAanwezigheidsvergunning",
                           "acEvenementen", "acVoorlopigeVergunning", "acNachtontheffing", "acHandhaving", "acAPV",
                           "acTerras", "acSexInrichtingen", "acExploitatieGrowshop", "acVoetbalvergunning",
                           "acExploitatieCoffeeshop", "acBezwaarEnBeroep", "acExploitatieSpeelautohallen",
                           "acExploitatieEscort"})
    filter->addAction(FActionsByName.value(QLatin1String(name)));

  // --- Venster
  FVensterMenu = menuBar()->addMenu(QStringLiteral("&Venster"));
  FVensterMenu->setObjectName(QStringLiteral("mnuVenster"));
  // Five fixed entries are made in advance, hidden and with -1 for "no subject". AddOpenSubject
  // takes the first hidden one and FreeVensterAction gives it back. A sixth open subject finds
  // none free and then appears in the list of open subjects alone.
  for (int i = 1; i <= 5; ++i) {
    QAction* a = action(QStringLiteral("acVenster%1").arg(i).toLatin1().constData(), QString());
    a->setData(-1);
    a->setVisible(false);
    connect(a, &QAction::triggered, this, [this, a] {
      // Every window of the subject comes to the front.
      const int subject = a->data().toInt();
      for (const auto& window : FBedrijfFormList)
        if (window->SubjectID() == subject) BringToFront(window->Widget());
    });
    FVensterMenu->addAction(a);
    FBedrijfActionList.append(a);
  }

  // --- Help
  acHelp = action("acHelp", QStringLiteral("&Help..."), Qt::ALT | Qt::Key_F1, [this] { acHelpExecute(); });
  acWebsite = action("acWebsite", QStringLiteral("&Website..."), {}, [] { ShellOpen(ZavExtern::WebsiteInfo); });
  acDHInformatieBank = action("acDHInformatieBank", QStringLiteral("&ZAV Informatie..."), {},
                              [] { ShellOpen(ZavExtern::WebsiteProduct); });
  cmdUpdates = action("cmdUpdates", QStringLiteral("&Updates..."), {}, [] { ShellOpen(ZavExtern::WebsiteDownload); });
  acInfo = action("acInfo", QStringLiteral("&Info..."), Qt::CTRL | Qt::ALT | Qt::Key_O, [this] { acInfoExecute(); });
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  help->addAction(acHelp);
  help->addSeparator();
  help->addActions({acWebsite, acDHInformatieBank, cmdUpdates});
  help->addSeparator();
  help->addAction(acInfo);

  // Every menu shows the actions as they stand when it opens.
  for (QMenu* menu : {bestand, lijst, subject, opties})
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      // HerleesVoor updates the actions itself when it returns true. When it returns false the
      // selection or the user may still have changed, so UpdateActions runs then.
      RunHandler([this, menu] {
        if (!HerleesVoor(MenuActies(menu))) UpdateActions();
      });
    });

  // Comes after the last call of the helper above, so that FActionsByName is complete when it is
  // copied.
  new TActionKeysFirst(menuBar(), FActionsByName.values());
  new TActionKeysCurrent(this);

  // F1 asks for the help the way the application's help request does.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this, nullptr, nullptr, Qt::ApplicationShortcut);
  // F1 works in any window of the program and takes the help copy that is already there, while the
  // Help menu copies it afresh.
  connect(f1, &QShortcut::activated, this, [this] { RunHandler([this] { ApplicationEvents1Help(); }); });
  // A hidden action does not fire its key: while "Debug mode" is hidden its
  // key has a shortcut of its own.
  FDebugShortcut = new QShortcut(kDebugModeKey, this);
  // UpdateActions enables this shortcut just while the action is hidden. With both active the key
  // would have two claimants, and the toolkit would run neither.
  connect(FDebugShortcut, &QShortcut::activated, this, [this] { RunHandler([this] { ToggleDebugMode(); }); });

  // --- Tool bar: icons, the captions as tool tips.
  ActionToolBar1 = addToolBar(QStringLiteral("ActionToolBar1"));
  ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
  ActionToolBar1->setMovable(false);
  ActionToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // A null action marks a separator; the picture beside it is not used.
  const QPair<QAction*, QStyle::StandardPixmap> tools[] = {
      {acBedrijvenZonderVergunning, QStyle::SP_FileDialogListView},
      {acBedrijvenMetVergunning, QStyle::SP_FileDialogDetailedView},
      {acWerkbak, QStyle::SP_DirOpenIcon},
      {acExterneBinnenkomst, QStyle::SP_DriveNetIcon},
      {nullptr, QStyle::SP_CustomBase},
      {acZoeken, QStyle::SP_FileDialogContentsView},
      {acOverzicht, QStyle::SP_FileDialogInfoView},
      {acInformatieAfdrukken, QStyle::SP_FileIcon},
      {AcAfdrukkenStatus, QStyle::SP_DialogSaveButton},
  };
  for (const auto& tool : tools) {
    if (!tool.first) {
      ActionToolBar1->addSeparator();
      continue;
    }
    tool.first->setIcon(style()->standardIcon(tool.second));
    tool.first->setToolTip(tool.first->text().remove(QLatin1Char('&')));
    ActionToolBar1->addAction(tool.first);
  }

  // --- The subject list's pop-up menu.
  mnuStartAanvraag = new QAction(QStringLiteral("Start aanvraag"), this);
  mnuStartAanvraag->setObjectName(QStringLiteral("mnuStartAanvraag"));
  // The pop-up has an action of its own so that F2 can be limited to the list, which the
  // constructor does with the shortcut context. UpdateActions copies the enabled state from
  // acStartAanvraag.
  mnuStartAanvraag->setShortcut(Qt::Key_F2);
  connect(mnuStartAanvraag, &QAction::triggered, this, [this] { RunHandler([this] { acStartAanvraagExecute(); }); });
  mnuListViewBak = new QMenu(this);
  mnuListViewBak->setObjectName(QStringLiteral("mnuListViewBak"));
  // Apart from mnuStartAanvraag these are the same action objects as in the Subject menu, so one
  // update serves both.
  mnuListViewBak->addActions({acBedrijfOpen, acAanpassen});
  mnuListViewBak->addSeparator();
  mnuListViewBak->addActions({mnuStartAanvraag, acAanvraagInformatieBevestigen, acAanvraagInformatieVerwijderen,
                              acUnlock, acWijzigInterneBetrokkenen});
}

void TfrmMain::CreateTrays() {
  // Builds the left column from the table Trays. A button keeps the tag of its entry, and later
  // code finds it by that tag through TrayButton, so the table can be reordered without other
  // changes.
  ScrollBoxWerkbakken = new QScrollArea;
  ScrollBoxWerkbakken->setObjectName(QStringLiteral("ScrollBoxWerkbakken"));
  ScrollBoxWerkbakken->setWidgetResizable(true);
  ScrollBoxWerkbakken->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBoxWerkbakken->setMinimumWidth(170);
  auto* pnlOutlook = new QWidget;
  pnlOutlook->setObjectName(QStringLiteral("pnlOutlook"));
  auto* layout = new QVBoxLayout(pnlOutlook);
  layout->setSpacing(2);
  auto* header = new QLabel(QStringLiteral("Proces"));
  header->setAlignment(Qt::AlignCenter);
  header->setStyleSheet(QStringLiteral("QLabel { background: #3a5f8f; color: white; font-weight: bold; padding: 4px; }"));
  layout->addWidget(header);
  for (const TTrayDef& def : Trays) {
    auto* button = new TTrayButton(def.Tag, QString::fromUtf8(def.Caption), QString::fromUtf8(def.Hint), pnlOutlook);
    button->setObjectName(QLatin1String(def.Name));
    connect(button, &QToolButton::clicked, this, [this, button] { RunHandler([&] { BakjeClick(button); }); });
    layout->addWidget(button);
    FTrayButtons.append(button);
  }
  // The stretch takes the space left over, so the buttons stay together at the top of a high
  // window.
  layout->addStretch(1);
  ScrollBoxWerkbakken->setWidget(pnlOutlook);
  SplitterWerkbakken->addWidget(ScrollBoxWerkbakken);
}

void TfrmMain::CreateListArea() {
  auto* pnlXP = new QWidget;
  pnlXP->setObjectName(QStringLiteral("pnlXP"));
  auto* layout = new QVBoxLayout(pnlXP);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnlBakjeTitel = new QLabel;
  pnlBakjeTitel->setObjectName(QStringLiteral("pnlBakjeTitel"));
  pnlBakjeTitel->setStyleSheet(
      QStringLiteral("QLabel { background: #3a5f8f; color: white; font-weight: bold; padding: 4px; }"));
  // A label has no click signal. The filter lets eventFilter see the mouse button, and a click on
  // the title then clears the selection of the list.
  pnlBakjeTitel->installEventFilter(this);
  layout->addWidget(pnlBakjeTitel);

  lstvBak = new TSubjectListView;
  lstvBak->setObjectName(QStringLiteral("lstvBak"));
  lstvBak->setToolTip(QStringLiteral("De lijst van subjecten"));
  // The first column is the caption of a row and sub-items count from the second, so sub-item 4 is
  // "ID", 5 is "P", 6 is "Soort", 9 is "Melding" and 11 is "IsAanvraag". The handlers read rows by
  // these numbers; inserting a column shifts them, and also StoredColumns. The columns of width 1
  // carry values for the program, not for the reader.
  lstvBak->SetColumns({QStringLiteral("Naam"), QStringLiteral("Straat"), QStringLiteral("Plaats"),
                       QStringLiteral("Telefoonnummer"), QStringLiteral("Contactpersoon"), QStringLiteral("ID"),
                       QStringLiteral("P"), QStringLiteral("Soort"), QStringLiteral("Deadline stap"),
                       QStringLiteral("Deadline einde"), QStringLiteral("Melding"), QStringLiteral("Beh. ambtenaar"),
                       QStringLiteral("IsAanvraag"), QStringLiteral("zav"), QStringLiteral("zav"),
                       QStringLiteral("alarmfase")},
                      {100, 120, 100, 95, 105, 1, 1, 102, 90, 90, 200, 112, 1, 1, 1, 1});
  lstvBak->SetImages(&TfrmZoeken::Image);
  lstvBak->SetRowColor(&TfrmZoeken::RowColor);
  lstvBak->SetSortType(TSubjectListView::stText);
  // Reads FKolom at the moment of comparing, so a click on a column needs no new callback. The
  // worker gets a copy of the column instead, in FillFirstList.
  lstvBak->OnCompare = [this](const TListRow& a, const TListRow& b) { return lstvBakCompare(a, b); };
  connect(lstvBak, &TSubjectListView::ColumnClick, this,
          [this](int column) { RunHandler([&] { lstvBakColumnClick(column); }); });
  connect(lstvBak, &TSubjectListView::ItemDoubleClicked, this, [this](int) { RunHandler([this] { lstvBakDblClick(); }); });
  connect(lstvBak, &TSubjectListView::ReturnPressed, this, [this] { RunHandler([this] { lstvBakDblClick(); }); });
  layout->addWidget(lstvBak, 1);

  gbxOpenCases = new QGroupBox(QStringLiteral("Openstaande subjecten"));
  gbxOpenCases->setObjectName(QStringLiteral("gbxOpenCases"));
  auto* casesLayout = new QVBoxLayout(gbxOpenCases);
  lstvOpenCases = new QListWidget;
  lstvOpenCases->setObjectName(QStringLiteral("lstvOpenCases"));
  lstvOpenCases->setToolTip(
      QStringLiteral("De subjecten die al geopend zijn, druk op een subject om te openen"));
  lstvOpenCases->setViewMode(QListView::ListMode);
  lstvOpenCases->setFlow(QListView::LeftToRight);
  lstvOpenCases->setIconSize(QSize(16, 16));
  lstvOpenCases->setMaximumHeight(48);
  lstvOpenCases->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lstvOpenCases, &QListWidget::itemClicked, this, [this] { lstvOpenCasesClick(); });
  connect(lstvOpenCases, &QListWidget::itemDoubleClicked, this, [this] { lstvOpenCasesClick(); });
  // The menu runs an event loop of its own, in which the list of open subjects can change. That is
  // why the current item is tested again after a choice was made.
  connect(lstvOpenCases, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu menu;
    QAction* openen = menu.addAction(QStringLiteral("Openen"));
    QAction* sluiten = menu.addAction(QStringLiteral("Sluiten"));
    const bool selected = lstvOpenCases->currentItem() != nullptr;
    openen->setEnabled(selected);
    sluiten->setEnabled(selected);
    QAction* chosen = menu.exec(lstvOpenCases->mapToGlobal(pos));
    if (!chosen || !lstvOpenCases->currentItem()) return;
    // The item carries the subject number in Qt::UserRole; AddOpenSubject put it there.
    const int subject = lstvOpenCases->currentItem()->data(Qt::UserRole).toInt();
    for (const auto& window : FBedrijfFormList)
      if (window->SubjectID() == subject && !window->OfficiallyDead()) {
        if (chosen == openen)
          BringToFront(window->Widget());
        else
          window->Widget()->close();
        // Closing a window can reopen its subject through SubjectFormClose, which adds to
        // FBedrijfFormList and may move its elements. Leaving the loop at once means that the
        // iterator is not used after that.
        break;
      }
  });
  casesLayout->addWidget(lstvOpenCases);
  layout->addWidget(gbxOpenCases);
  SplitterWerkbakken->addWidget(pnlXP);
  SplitterWerkbakken->setStretchFactor(1, 1);
  SplitterWerkbakken->setSizes({170, 900});
}

void TfrmMain::CreateStatusBar() {
  // The first panel holds the number of subjects, the second the unprocessed front office messages
  // in red, the third the hint of what the mouse is on. The third takes the remaining width.
  const int widths[] = {100, 120, 450};
  for (int i = 0; i < 3; ++i) {
    FStatusPanels[i] = new QLabel;
    FStatusPanels[i]->setMinimumWidth(widths[i]);
    statusBar()->addWidget(FStatusPanels[i], i == 2 ? 1 : 0);
  }
  FStatusPanels[1]->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
  // The hints of the controls double as status tips for the last panel.
  for (QWidget* widget : {static_cast<QWidget*>(cbxFastFilter), static_cast<QWidget*>(cbxGebruiker),
                          static_cast<QWidget*>(lstvBak), static_cast<QWidget*>(lstvOpenCases)})
    widget->setStatusTip(widget->toolTip());
}

bool TfrmMain::event(QEvent* event) {
  // The hint of what the mouse is on goes into the last panel; the other
  // panels stay in view.
  if (event->type() == QEvent::StatusTip) {
    // Returning true keeps QMainWindow from showing the tip as a temporary message, which would
    // cover the first two panels.
    FStatusPanels[2]->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void TfrmMain::SetActionsSuspended(bool Suspended) {
  // While this is set UpdateActions and HerleesVoor return at once, so the start can change the
  // selection and the settings before there is a user. Lifting it computes the state once, for
  // everything that changed meanwhile.
  FActionsSuspended = Suspended;
  menuBar()->setEnabled(!Suspended);
  ActionToolBar1->setEnabled(!Suspended);
  if (!Suspended) UpdateActions();
}

// The timer counts as well, because a failed start or login starts it directly without setting
// FCloseRequested.
bool TfrmMain::Closing() const { return FCloseRequested || tmrDoClose->isActive(); }

void TfrmMain::RequestClose() {
  FCloseRequested = true;
  // Closing in the middle of the start would pull the database away from
  // under it; the start sequence closes when it ends.
  if (!FInFormShow) tmrDoClose->start();
}

QString TfrmMain::StatusText(int Panel) const {
  return Panel >= 0 && Panel < 3 ? FStatusPanels[Panel]->text() : QString();
}

TTrayButton* TfrmMain::TrayButton(int Tag) const {
  // Returns null for an unknown tag. A hidden button is found too, which Initialize needs to show
  // or hide the mail room.
  for (TTrayButton* button : FTrayButtons)
    if (button->Tag() == Tag) return button;
  return nullptr;
}

// --- start-up ----------------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The toolkit sends a show event again after the window was hidden or minimised; the start
  // sequence may run once.
  if (FShown) return;
  FShown = true;
  // The start sequence runs as soon as the window is on screen, outside the
  // show itself, so its dialogs have a painted window behind them.
  QTimer::singleShot(0, this, &TfrmMain::FormShow);
}

void TfrmMain::FormShow() {
  FShown = true;
  FInFormShow = true;
  // Runs however this method ends. A close that was asked for during the start found FInFormShow
  // set and was put off; it gets its timer here.
  const auto formShowEnded = qScopeGuard([this] {
    FInFormShow = false;
    if (FCloseRequested) tmrDoClose->start();
  });
  for (TmodInstance* instance : LoginStateInstances()) instance->SetDebugConfig(false);
  // Stays false until ReadUserSettings has come to its end. Until then neither Finalize nor a
  // change of user stores settings, so the defaults of a half-started window do not replace the
  // user's own.
  FUserSettingsOK = false;
  // Asks for the current exception, so it has to be called from within a catch block. It shows and
  // logs the error, sets the exit code and starts the closing timer, which makes Closing() true
  // for the steps that follow.
  auto startFailed = [this] {
    const QString message = QStringLiteral("ZAV opstarten mislukt. Originele foutmelding:") + QChar(13) +
                            ExceptionMessage(std::current_exception());
    ShowError(message);
    GlobalLog->AddLog(ltDebug, message + QStringLiteral("\n\r") + QStringLiteral("Going into exception..."));
    FExitCode = 1;
    tmrDoClose->start();
  };
  try {
    Initialize();
  } catch (...) {
    startFailed();
  }
  // The checks and the login read the database as well; a failure there
  // ends the start the same way, rather than leaving a window without user.
  try {
    // Also called after a failed Initialize. The running timer makes Closing() true, so it logs,
    // sets the exit code and returns without a login.
    CheckAndLogin();
  } catch (...) {
    // When the window is already closing the user has been told why, so a second failure adds no
    // dialog.
    if (!Closing()) startFailed();
  }

  if (!Closing())
    SetActionsSuspended(false);
  else
    showMinimized();

  // While closing, the setting is not asked for, since there may be no connection to read it from.
  bool toonPlaats = true;
  try {
    toonPlaats = Closing() || TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_plaats_overzicht"), 1);
  } catch (...) {
    startFailed();
  }
  // Comes after ReadUserSettings has set the stored widths, and replaces the one of the place
  // column: 100 when the place is shown, 0 to hide it.
  lstvBak->SetColumnWidth(2, toonPlaats ? 100 : 0);
  if (!Closing()) {
    try {
      FillFirstList();
    } catch (...) {
      ShowError(ExceptionMessage(std::current_exception()));
    }
  }
}

void TfrmMain::FillFirstList() {
  // VulLijst sets the flag when it is called during the login and only notes its list in
  // FLastStatus. A list chosen since then has cleared the flag, and there is nothing left to do.
  if (!FFirstListPending) return;
  FFirstListPending = false;
  // The window is on screen, with its menus, before the list is filled.
  repaint();
  const int status = FLastStatus;
  bool doeOrg = false;
  const QString sql = LijstSql(status, doeOrg);
  // The mail room list, status 13, has no SQL. It cannot be read by the worker and is filled here
  // in the ordinary way.
  if (sql.isEmpty()) {
    VulLijst(status);
    return;
  }
  // A long list takes seconds to read: it is read in the background while
  // the window takes input, and shown when it is complete.
  TLijstLader::TVerzoek verzoek;
  verzoek.SQL = sql;
  // The worker opens a connection of its own and may not touch ZavDatabase, so what it needs is
  // copied on this thread before it starts.
  verzoek.DatabaseString = ZavDatabase->DatabaseString();
  verzoek.UserName = ZavDatabase->UserName();
  verzoek.Password = ZavDatabase->Password();
  verzoek.UseInterbase6 = ZavDatabase->UseInterbase6();
  verzoek.Opties = TfrmZoeken::BedrijfRijOpties(doeOrg);
  verzoek.SortType = lstvBak->SortType();
  // The column as it is now; a click on a column stops the reading.
  verzoek.Compare = [kolom = FKolom](const TListRow& a, const TListRow& b) { return CompareOnKolom(kolom, a, b); };
  GlobalLog->AddLog(ltDebug, QStringLiteral("Eerste lijst lezen op de achtergrond: ") + sql);
  lstvBak->setCursor(Qt::BusyCursor);
  // The callback runs on this thread, from the event loop or from WaitForFirstList. It keeps the
  // status as it is now, so that a retry in FirstListRead reads the same list.
  FLijstLader->Start(verzoek, [this, status, opties = verzoek.Opties](TLijstLader::TResultaat& resultaat) {
    RunHandler([&] { FirstListRead(status, opties, resultaat); });
  });
}

bool TfrmMain::FirstListLoading() const { return FLijstLader->Bezig(); }

// Blocks until the worker is done and has shown its rows through the callback; false means that no
// reading was under way.
bool TfrmMain::WaitForFirstList() { return FLijstLader->Wacht(); }

void TfrmMain::StopFirstList() {
  // VulLijst calls this for every list, so finding nothing to stop is the usual case. The loader
  // is tested for null because it is made last in the constructor.
  if (!FLijstLader || !FLijstLader->Bezig()) return;
  // Waits for the worker to end and drops its callback, so FirstListRead cannot later put old rows
  // over a newer list. The cursor is reset here because that callback would have done it.
  FLijstLader->Stop();
  lstvBak->unsetCursor();
  GlobalLog->AddLog(ltDebug, QStringLiteral("Eerste lijst: lezen gestopt"));
}

void TfrmMain::FirstListRead(int Status, const TfrmZoeken::TBedrijfRijOpties& Opties,
                             TLijstLader::TResultaat& Resultaat) {
  lstvBak->unsetCursor();
  if (Resultaat.Fout) {
    // A second connection may be refused where the program's own works.
    GlobalLog->AddLog(ltDebug, QStringLiteral("Eerste lijst: lezen op de achtergrond mislukt, opnieuw: ") +
                                   ExceptionMessage(Resultaat.Fout));
    // Reads the list again on the program's own connection. VulLijst calls StopFirstList first,
    // which finds nothing running, for the loader lets go of its callback before calling it.
    VulLijst(Status);
    return;
  }
  TfrmZoeken::TBedrijfRijen& rijen = Resultaat.Rijen;
  if (!rijen.PlaatsNummers.empty()) {
    // Place names that still have to be looked up are filled in here, on the user-interface
    // thread. The worker left such rows unordered, because an order by place needs the names, so
    // the ordering follows now.
    TfrmZoeken::ZetPlaatsNamen(rijen, Opties);
    Resultaat.Geordend = TSubjectListView::OrderRows(std::move(rijen.Rows), lstvBak->SortType(), lstvBak->OnCompare);
  }
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Eerste lijst: %d rijen"), {int(Resultaat.Geordend.Rows.size())});
  // The selected subject is asked for before the new rows go in, so that the same subject can be
  // selected among them.
  TfrmZoeken::ToonBedrijfRijen(*lstvBak, std::move(Resultaat.Geordend), Opties, TfrmZoeken::SelectedSubject(*lstvBak));
  LijstGevuld();
}

void TfrmMain::CheckAndLogin() {
  // Three conditions are met in turn: a connection, a database version that suits the program, and
  // a login. Failing one sets the exit code to 1 and starts the closing timer; the caller then
  // sees Closing().
  if (Closing() || !ZavDatabase->Connected()) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("not connected..."));
    // Without a connection nothing below can work.
    FExitCode = 1;
    if (!Closing()) tmrDoClose->start();
  } else if (modDataParent->CheckVersie()) {
    frmInlog->SetPoging(0);
    GlobalLog->AddLog(ltDebug, QStringLiteral("Starting login"));
    bool loggedIn = false;
    // The dialog keeps the number of failed attempts itself. The loop shows it again after any
    // other result until it returns OK, is cancelled or has counted three attempts.
    for (;;) {
      const int result = frmInlog->ShowModal();
      if (result == mrOk) {
        ApplyLogin();
        loggedIn = true;
        break;
      }
      if (result == mrCancel || frmInlog->Poging() >= 3) break;
    }
    if (!loggedIn) {
      FExitCode = 1;
      tmrDoClose->start();
    }
    GlobalLog->AddLog(ltDebug, QStringLiteral("Login done"));
  } else {
    FExitCode = 1;
    tmrDoClose->start();
  }

  if (!Closing()) {
    // The check is a service that need not be filled in; without it there is no update to report
    // and the document version is compared below.
    const bool hasDocUpdate = ShellServices().HasDocUpdate && ShellServices().HasDocUpdate();
    if (!hasDocUpdate) {
      if (!CheckDocVersie()) {
        FExitCode = 1;
        tmrDoClose->start();
      }
    } else if (frmInlog->IsAdmin()) {
      // Pending document updates do not end the start. An administrator gets the update program,
      // another user a warning, and both go on to the main window.
      ShowWarning(QStringLiteral("Er zijn updates voor de brondocumenten beschikbaar, DocumentUpdate wordt gestart."));
      ShellExecuteAndWait(TmodZavIniFile::ProgramFolder() + QStringLiteral("/DocumentUpdate"), QStringList(), false);
    } else {
      ShowWarning(QStringLiteral("Er zijn updates voor de brondocumenten beschikbaar, laat een adminstrator inloggen "
                                 "om de update uit te voeren."));
    }
  }
}

void TfrmMain::ApplyLogin() {
  // Looks for the name without regard to case. The index stays -1 when the name is not in the
  // list, and the box then shows no user.
  int index = -1;
  for (int i = 0; i < cbxGebruiker->count(); ++i)
    if (QString::compare(cbxGebruiker->itemText(i), frmInlog->Naam(), Qt::CaseInsensitive) == 0) index = i;
  // Setting the index from code does not emit activated, so the handler for a change of user does
  // not run here.
  cbxGebruiker->setCurrentIndex(index);
  // Both data modules keep the user and the department, and later code asks the one or the other,
  // so they have to be set together.
  for (TmodInstance* instance : {static_cast<TmodInstance*>(modData), static_cast<TmodInstance*>(modDataParent)}) {
    instance->SetGebruikernummer(frmInlog->ID());
    instance->SetAfdelingNR(frmInlog->AfdelingID());
  }
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("User info: Name: %s; ID: %d; AfdelingID: %d"),
                       {modDataParent->GetGebruikerNaam(frmInlog->ID()), frmInlog->ID(), frmInlog->AfdelingID()});
  GlobalLog->AddLog(ltDebug, QStringLiteral("Updating admin rights"));
  GlobalLog->AddLog(ltDebug, QStringLiteral("verwerken usersettings"));
  // The first list is filled once the window is up (FillFirstList).
  FDeferList = true;
  // ReadUserSettings ends by choosing a list, which calls VulLijst. With FDeferList set that call
  // notes the list and returns. The guard resets the flag also when reading the settings fails;
  // left on, it would keep every later list empty.
  const auto deferred = qScopeGuard([this] { FDeferList = false; });
  ReadUserSettings(frmInlog->UserInstellingen());
  GlobalLog->AddLog(ltDebug, QStringLiteral("verwerken usersettings done"));
  // The actions are still suspended here. What is read now is used when FormShow lifts that and
  // UpdateActions runs.
  ReadActieInstellingen();
  // The window's activation after the dialog recomputes the tray icons;
  // done here as well, so that it does not hang on the window system giving
  // the focus back.
  UpdateBakken();
}

void TfrmMain::Initialize() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Starting initialize"));
  // Menus and tool bar stay off until FormShow turns them on, since their handlers need the
  // database and a user, and the processEvents call below lets input through.
  SetActionsSuspended(true);

  const QString help = QDir(TmodZavIniFile::ProgramFolder()).filePath(ZavExtern::HelpFileBeside);
  if (QFileInfo(help).isFile()) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("Application.HelpFile := ") + help);
    FHelpFile = help;
  }

  // Gives back the window entries and forgets the windows, so the start begins without open
  // subjects.
  for (QAction* a : FBedrijfActionList) {
    a->setVisible(false);
    a->setData(-1);
  }
  FBedrijfFormList.clear();

  GlobalLog->AddLog(ltDebug, QStringLiteral("Reading ini"));
  // A new workstation (no ini file) gets an embedded database made from the
  // program's schema and then the ini file naming it; a database an existing
  // ini file names is never made anew.
  MakeFirstStartFiles();
  // The steps from here to Connect depend on each other: reading the ini file, testing that it
  // names a database, checking that database, and handing its properties to the connection. A
  // failure in one throws, and FormShow ends the start.
  frmInstellingen->ReadIni();
  // An empty, damaged or UTF-16 file has no readable database line: say so,
  // rather than leaving the database client to fail on an empty name.
  if (modZavIniFile->IniByName(QStringLiteral("filename")).trimmed().isEmpty())
    throw Exception(Fmt(QStringLiteral("In het bestand %s ontbreekt de regel \"filename=\" met de database, of die "
                                       "regel is niet te lezen (het bestand moet platte tekst zijn in UTF-8 of "
                                       "Windows-1252)."),
                        modZavIniFile->IniFileName()));
  CheckConfiguredDatabase(*modZavIniFile);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Finished reading ini"));
  frmInstellingen->SetDatabaseProperties();

  if (frmSplashScreen) frmSplashScreen->SetFase(fsDatabase);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Connecting to database"));
  ZavDatabase->Connect();
  TSignalClose::TakeSignals();
  GlobalLog->AddLog(ltDebug, QStringLiteral("Connected to database"));
  if (frmSplashScreen) frmSplashScreen->SetFase(fsInit);

  // The log can be switched on from the command line with DoLog set to true. trigger, unlike
  // setChecked, both sets the mark and runs acLoggingExecute. It comes after the connection
  // because the log folder is a setting in the database.
  if (FCommandLine.size() > 1 && CommandLineValue(QStringLiteral("DoLog"), FCommandLine) == QLatin1String("true") &&
      !acLogging->isChecked())
    acLogging->trigger();

  GlobalLog->AddLog(ltDebug, QStringLiteral("Initializing instellingen"));
  frmInstellingen->Initialize();
  modZavIniFile->ResetOntvangtExterneAanvragen();

  GlobalLog->AddLog(ltDebug, QStringLiteral("StUF check"));
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_service_aan"), 1)) DoStUFbgCheck();

  GlobalLog->AddLog(ltDebug, QStringLiteral("Handhaving check"));
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("mohis_koppeling_aan"), 1)) {
    if (ShellServices().DoHandhavingUpdate)
      ShellServices().DoHandhavingUpdate(1);
    else
      GlobalLog->AddLog(ltDebug, QStringLiteral("Handhaving: geen koppeling beschikbaar"));
  }

  // The setting is in the database, so it can be applied no earlier than after the connect.
  ZavDatabase->SetUseInterbase6(TmodZavIniFile::InstellingIsJa(QStringLiteral("interbase6_compatible"), 1));

  // Off until the user's own settings string turns it on in ReadUserSettings, and there only when
  // the setting read below permits it.
  modData->SetShowAllBedrijven(false);
  const bool toonAlle = TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_alle_bedrijven"), 1);
  acShowAlleBedrijven->setVisible(toonAlle);
  acShowAlleBedrijven->setEnabled(toonAlle);
  acExterneBinnenkomst->setVisible(modZavIniFile->OntvangtExterneAanvragen());

  // The search screen, the case screen and the history frame open a subject through the main
  // window, so that the lock, the window list and the menu entry are handled in one place. These
  // screens may be absent, hence the tests.
  if (frmZoeken) frmZoeken->OnOpenBedrijf = [this](TfrmZoeken* Sender) { OpenSubjectFromZoeken(Sender); };
  if (frmZaak) frmZaak->OnOpenBedrijf = [this](TfrmZaak* Sender) { OpenSubjectFromZaak(Sender); };
  if (frmShowPersoon)
    frmShowPersoon->sfmPersoonHistorie1->OnOpenSubject = [this](QObject* Sender, const QString& AText, int ANumber) {
      OpenSubjectFromHistorie(Sender, AText, ANumber);
    };

  // Has to come before ReadUserSettings, which selects the stored position in this list.
  FillFastFilter();

  GlobalLog->AddLog(ltDebug, QStringLiteral("Making userlist"));
  TStringObjectList gebruikers;
  modData->GetGebruikersList(gebruikers);
  cbxGebruiker->clear();
  cbxGebruiker->addItems(gebruikers.Texts());
  // addItems selects the first name by itself. Nobody has logged in yet, so the choice is taken
  // away again; ApplyLogin sets it.
  cbxGebruiker->setCurrentIndex(-1);

  FLastStatus = 0;
  modDataParent->SetCurrentProduktTypeID(1);
  if (modSquitXOCustomClientKoppeling) modSquitXOCustomClientKoppeling->SetDraaitInWebserver(false);
  // Just the answer "nee" turns the filter off; a missing setting leaves it on.
  // acInstellingenExecute applies the same rule after the settings screen.
  modData->SetFilterInStatusBak(TmodZavIniFile::InstellingByName(QStringLiteral("filter_in_statusbak"), 1) !=
                                QLatin1String("nee"));

  GlobalLog->AddLog(ltDebug, QStringLiteral("Updating bakken"));
  UpdateBakken();

  GlobalLog->AddLog(ltDebug, QStringLiteral("Openingstijden 00:00 format"));
  // The company dialog lives for the whole run: its hour frames start as empty days.
  if (frmEditBedrijf && frmEditBedrijf->sfmBedrijfInvoer1) {
    for (TsfmOpeningsTijden* dag : frmEditBedrijf->sfmBedrijfInvoer1->sfmOpeningsTijden) {
      if (!dag) continue;
      dag->SetChecked(false);
      dag->SetAlleenOpZondag(false);
      dag->Initialize(true);
    }
  }

  GlobalLog->AddLog(ltDebug, QStringLiteral("Controleren aanvraagscherm"));
  // Kept for the whole run, because ActieStaatMet uses it at each update of the actions.
  FDitIsOstvoorn = modDataParent->DitIsOstvoorn();
  acStartAanvraag->setEnabled(FDitIsOstvoorn);
  mnuStartAanvraag->setEnabled(FDitIsOstvoorn);
  if (frmZoeken) frmZoeken->mnuStartaanvraag->setEnabled(FDitIsOstvoorn);

  GlobalLog->AddLog(ltDebug, QStringLiteral("Aanpassing titelbalk"));
  UpdateTitel();

  UpdateStartDeadlines();

  acSynchronizeSquitXO->setVisible(TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_koppeling_aan"), 1));
  if (TTrayButton* postkamer = TrayButton(13))
    postkamer->setVisible(TmodZavIniFile::InstellingIsJa(QStringLiteral("verseon_koppeling"), 1));

  ClearEDocsFolder();

  UpdateFOCount();

  if (frmSplashScreen) frmSplashScreen->SetFase(fsKlaar);
  // Lets the splash screen paint its last phase before it is closed.
  QCoreApplication::processEvents();
  GlobalLog->AddLog(ltDebug, QStringLiteral("Closing splashscreen"));
  // Looked for once; the menu item does not appear when the program is installed while this one
  // runs.
  FHeeftDocumentGenerator =
      QFileInfo(QDir(TmodZavIniFile::ProgramFolder()).filePath(ZavExtern::DocumentGeneratorProgram)).isFile();
  acDocumentGenerator->setVisible(FHeeftDocumentGenerator);
  if (frmSplashScreen) {
    frmSplashScreen->close();
    delete frmSplashScreen;
    // Other code tests this pointer before using it, so it may not keep the address of the freed
    // window.
    frmSplashScreen = nullptr;
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("Initialize done"));
}

void TfrmMain::UpdateStartDeadlines() {
  try {
    ZavDatabase->ExecuteSQLStatement(TmodProcesControl::StartDeadlinesSQL(Now()));
  } catch (const EDatabaseRecordInUse&) {
    // Another workstation starting at the same moment writes the same
    // deadlines and has not committed yet (or a process is being changed):
    // the server has undone this statement, and the rows are left to the
    // other one. Waiting would hold up this start for nothing.
    GlobalLog->AddLog(ltDebug, QStringLiteral("Deadlines van wachtende startstatussen niet bijgewerkt: ") +
                                   RecordInUseText());
  }
  // Committed at once, so that the changed rows do not stay locked for other workstations during
  // this session. After the skipped statement above there is nothing of it to commit.
  ZavDatabase->CommitRetaining();
}

bool TfrmMain::CheckDocVersie() {
  TDataSetPtr versie = ZavDatabase->OpenQuery(QStringLiteral("select * from dhversie"));
  const QString versienummer = versie->FieldByName(QStringLiteral("versienummer")).AsString();
  // FindField returns null where FieldByName would fail: a database without the column counts as
  // having no document version, which then does not match.
  const TField* docversie = versie->FindField(QStringLiteral("docversie"));
  const QString documenten = docversie ? docversie->AsString() : QString();
  // The values have been copied and the query is closed before the error dialog below may wait for
  // the user. docversie points into the query and cannot be used after this.
  versie.reset();
  if (versienummer == documenten) return true;
  ShowError(Fmt(QStringLiteral("De documenten voor deze versie (%s) zijn nog niet bijgewerkt! Voer eerst de update "
                               "uit."),
                versienummer));
  return false;
}

void TfrmMain::DoStUFbgCheck() {
  const int gebruiker = modData->GetGebruikerIDByNaam(cbxGebruiker->currentText());
  PersoonAbonnementen().DoStUFbgUpdate(true, false);
  ToonStUFbgOverledenen(gebruiker);
}

void TfrmMain::UpdateTitel() {
  QString version = modInstance->QvVersionInfo().FileVersion();
  const int last = version.lastIndexOf(QLatin1Char('.'));
  if (last >= 0) version = version.left(last);
  QString caption = Fmt(QStringLiteral("Calvane %s"), version);
  const QString extra = TmodZavIniFile::InstellingByName(QStringLiteral("aanpassing_titelbalk"), 1);
  if (!extra.isEmpty()) caption = Fmt(QStringLiteral("%s - %s"), caption, extra);
  setWindowTitle(caption);
}

// --- shutdown -----------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* event) {
  // The flag goes up before Finalize, for the subject windows closed from there report back to
  // SubjectFormClose, which then refills nothing and opens nothing. A second close event skips the
  // whole shutdown.
  if (!FFinalized) {
    FFinalized = true;
    hide();
    Finalize();
  }
  event->accept();
  QMainWindow::closeEvent(event);
  emit Closed();
}

void TfrmMain::Finalize() {
  // A step that fails (a connection that went away) must not stop the
  // steps after it: each is logged, the first one is shown, and the
  // shutdown goes on.
  bool reported = false;
  auto guarded = [&reported](const std::function<void()>& step) {
    try {
      step();
    } catch (...) {
      const QString text = ExceptionMessage(std::current_exception());
      GlobalLog->AddLog(ltError, text);
      if (!reported) ShowError(text);
      reported = true;
    }
  };

  // Stopped first, so that no tick frees windows or queries the database while the steps below
  // show an error.
  tmrFreeBedrijfForm->stop();
  StopFirstList();
  // Each window releases its subject as it closes.
  for (size_t i = 0; i < FBedrijfFormList.size(); ++i) {
    ISubjectWindow* window = FBedrijfFormList[i].get();
    if (!window->OfficiallyDead()) guarded([window] { window->Widget()->close(); });
  }
  // True also takes windows that did not report themselves closed. Inside a dialog's loop they are
  // set aside instead of freed.
  FreeClosedSubjectForms(true);
  if (frmZoeken && frmZoeken->isVisible()) frmZoeken->close();
  // A dialog that the end cut off (a signal while it was open) leaves its
  // unit open: its unsaved work is not stored, as on a cancel, and the
  // commits below store what they write, not that work.
  guarded([] {
    if (ZavDatabase->Connected() && UnitOpen(*ZavDatabase)) {
      GlobalLog->AddLog(ltImportant, QStringLiteral("Het programma sluit af: niet opgeslagen werk wordt niet bewaard."));
      ZavDatabase->Rollback();
    }
  });

  if (FUserSettingsOK)
    guarded([this] {
      // Reached when FUserSettingsOK is set, so a start that failed before the settings were read
      // does not overwrite the stored string. It comes after the rollback, which would otherwise
      // undo it.
      QString settings;
      WriteUserSettings(settings);
      TmodZavIniFile::SetInstellingByUserID(frmInlog->ID(), settings);
    });

  guarded([] {
    if (ZavDatabase->Connected()) ClearEDocsFolder();
  });

  guarded([] { frmInstellingen->Finalize(); });

  // Whatever road took a lock and whatever still had it (a dialog cut off
  // by a signal), the program lets go of every lock it holds.
  guarded([] {
    if (ZavDatabase->Connected() && modData) modData->ReleaseOwnLocks();
  });

  if (ZavDatabase->Connected()) {
    // Last, because the settings, the coupling's folder and the locks above all need the
    // connection.
    try {
      ZavDatabase->DisConnect();
    } catch (...) {
      // The program ends anyway; a failing disconnect has nothing to save.
    }
  }
}

void TfrmMain::tmrDoCloseTimer() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("tmrDoCloseTimer gaat af"));
  tmrDoClose->stop();
  try {
    close();
  } catch (...) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("tmrDoCloseTimer veroorzaakt exception: %s"),
                         {ExceptionMessage(std::current_exception())});
    // The second attempt gets through: closeEvent has already marked the window as finalized and
    // now just accepts.
    close();
  }
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // When the window gets the focus back the tray pictures are read again, for work may have been
  // done meanwhile in a subject window or elsewhere. The tests keep this out of the start and the
  // shutdown, where there is no user or no connection.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && FUserSettingsOK && !Closing() &&
      ZavDatabase->Connected())
    UpdateBakken();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // The press is looked at, not consumed; the base class still decides what happens to it.
  if (watched == pnlBakjeTitel && event->type() == QEvent::MouseButtonPress) lstvBak->ClearSelection();
  return QMainWindow::eventFilter(watched, event);
}

// --- trays and lists --------------------------------------------------------------------

void TfrmMain::BakjeClick(TTrayButton* Button) {
  SetBakjeTitel(Button->Tag());
  SelectBakje(Button);
  VulLijst(Button->Tag());
}

void TfrmMain::SetBakjeTitel(int Status) {
  // Trays are searched before lists. A status in neither table, such as the 0 set at start-up,
  // leaves the title as it is.
  for (const TTrayDef& def : Trays)
    if (def.Tag == Status) {
      pnlBakjeTitel->setText(QString::fromUtf8(def.Header));
      return;
    }
  for (const TListDef& def : Lists)
    if (def.Code == Status) {
      pnlBakjeTitel->setText(QString::fromUtf8(def.Header));
      return;
    }
}

void TfrmMain::SelectBakje(TTrayButton* Button) {
  // A null button unchecks the whole column, which is how ShowList uses it.
  for (TTrayButton* button : FTrayButtons) button->setChecked(button == Button);
  acBedrijvenZonderVergunning->setChecked(false);
  acBedrijvenMetVergunning->setChecked(false);
}

void TfrmMain::ShowList(int Code) {
  SetBakjeTitel(Code);
  SelectBakje(nullptr);
  VulLijst(Code);
  // The four list actions form one radio group.
  acBedrijvenZonderVergunning->setChecked(Code == 991);
  acBedrijvenMetVergunning->setChecked(Code == 992);
  acWerkbak->setChecked(Code == 993);
  acExterneBinnenkomst->setChecked(Code == 994);
}

void TfrmMain::VulLijst(int Status) {
  // Noted first, so that Herlaad, a filter or a click on a column later repeats this list, also
  // when filling it is put off below or fails.
  FLastStatus = Status;
  // The first list, still being read, gives way to this one.
  StopFirstList();
  if (FDeferList) {
    // Until then the list shows nothing and claims no count.
    FFirstListPending = true;
    lstvBak->Clear();
    FStatusPanels[0]->clear();
    return;
  }
  // A list that is really filled takes the place of the one noted during the login, so
  // FillFirstList has nothing left to do.
  FFirstListPending = false;
  THourglass hourglass;
  // The mail room shows messages that come from frmVerseon and not from a query on subjects.
  if (Status == 13) {
    if (frmVerseon)
      frmVerseon->VulLijst(*lstvBak, 1);
    else
      lstvBak->Clear();
  } else {
    bool doeOrg = false;
    // doeOrg comes back from LijstSql and goes on to the code that makes the rows; FillFirstList
    // passes the same flag to the worker through its options.
    const QString sql = LijstSql(Status, doeOrg);
    if (!sql.isEmpty()) {
      TDataSetPtr query = ZavDatabase->OpenQuery(sql);
      TfrmZoeken::VulLijstMetBedrijven(*query, *lstvBak, true, doeOrg);
    }
  }
  LijstGevuld();
}

// Gives the statement for a list code, or an empty string for one that has none: 13, the mail
// room, and negative codes. The list codes 991 to 994 are tested first, because the last test
// would take them for a process status.
QString TfrmMain::LijstSql(int Status, bool& DoeOrg) {
  DoeOrg = false;
  if (Status == 991 || Status == 992) {
    DoeOrg = true;
    return modData->ActivateSubjectLijst(Status == 992);
  }
  if (Status == 993) return modData->ActivateLopendeZakenLijst();
  if (Status == 994) return modData->ActivateExterneBron();
  if (Status >= 0 && Status != 13) return modData->ActivateBedrijfStatusList(Status);
  return QString();
}

void TfrmMain::LijstGevuld() {
  const int selected = lstvBak->Selected();
  if (selected >= 0) {
    // Brings a selected row from the lower half to the middle: at 500 pixels in a list 600 high it
    // scrolls by 200, to 300. A row in the upper half stays where it is.
    const int top = lstvBak->ItemTop(selected);
    const int half = lstvBak->ClientHeight() / 2;
    if (top > half) lstvBak->ScrollBy(top - half);
  }

  const int count = lstvBak->Count();
  if (count == 0)
    FStatusPanels[0]->setText(QStringLiteral("Geen subjecten"));
  else if (count == 1)
    FStatusPanels[0]->setText(QStringLiteral("1 Subject"));
  else
    FStatusPanels[0]->setText(Fmt(QStringLiteral("%d Subjecten"), count));
  // The selected row may be another one now, or gone without a change of
  // the selection being signalled.
  UpdateActions();
}

void TfrmMain::UpdateBakken() {
  // With the trays hidden the two queries are spared; showing them calls this method again.
  if (!acWerkbakken->isChecked()) return;
  QSet<int> met;
  QSet<int> nogNiet;
  {
    // The first query gives the trays that hold work for this user, the second those with work
    // that is not yet due. STATELISTNR is compared with the tag of the button.
    TDataSetPtr all = ZavDatabase->OpenQuery(modProcesControl->GetSQLStateList(modData->Gebruikernummer()));
    for (all->First(); !all->Eof(); all->Next()) met.insert(all->FieldByName(QStringLiteral("STATELISTNR")).AsInteger());
    TDataSetPtr due = ZavDatabase->OpenQuery(modProcesControl->GetSQLStateListDeadline(modData->Gebruikernummer()));
    for (due->First(); !due->Eof(); due->Next())
      nogNiet.insert(due->FieldByName(QStringLiteral("STATELISTNR")).AsInteger());
  }
  // Adds one for work and one more for work not yet due. Tray 6 has base 9: with everything
  // overdue it shows picture 10, with something still in time picture 11, and when empty picture
  // 9.
  for (TTrayButton* button : FTrayButtons)
    button->SetImageIndex(TrayBase(button->Tag()) + (met.contains(button->Tag()) ? 1 : 0) +
                          (nogNiet.contains(button->Tag()) ? 1 : 0));
}

void TfrmMain::lstvBakColumnClick(int Column) {
  // The caption of the column leads to a sort order, and that to the sub-item to compare. The
  // settings string stores the sort order, not the column number.
  const TSortOrder order = TfrmZoeken::CaptionToSortOrder(lstvBak->ColumnCaption(Column));
  FKolom = TfrmZoeken::SortOrderToKolom(order);
  lstvBak->SetSortType(order == soNaam ? TSubjectListView::stText : TSubjectListView::stData);
  // Reads the list again instead of reordering the rows. It also stops a first list that is still
  // being read, which has the former column built into its compare.
  VulLijst(FLastStatus);
}

int TfrmMain::lstvBakCompare(const TListRow& Item1, const TListRow& Item2) const {
  return CompareOnKolom(FKolom, Item1, Item2);
}

// --- subject windows ------------------------------------------------------------------

bool TfrmMain::ShowWindowOfSubject(int SubjectID) {
  // Goes by the entries of the window menu. A free entry holds -1, so an unreadable subject
  // number, which also reads as -1, gets true while an entry is free, and nothing is opened for
  // it.
  for (QAction* a : FBedrijfActionList)
    if (a->data().toInt() == SubjectID) {
      for (const auto& window : FBedrijfFormList)
        if (window->SubjectID() == SubjectID && !window->OfficiallyDead()) {
          BringToFront(window->Widget());
          break;
        }
      return true;
    }
  return false;
}

void TfrmMain::BringToFront(QWidget* Window) {
  Window->show();
  Window->raise();
  Window->activateWindow();
}

void TfrmMain::lstvBakDblClick() {
  const int selected = lstvBak->Selected();
  if (selected < 0) return;
  // The row belongs to the list. What is needed is copied into locals below, because opening a
  // subject can fill the list again.
  const TListRow& row = lstvBak->Item(selected);
  const int subjectID = StrToIntOrMinusOne(row.SubItem(4));
  const QString kind = row.SubItem(6).toLower();
  const QString procesText = row.SubItem(5);
  const QString melding = row.SubItem(9);
  // A row from the mail room has no subject number. Its sub-item 5 holds the name of the message
  // file instead of a process number.
  if (subjectID == -1 && kind == QLatin1String("uit verseon")) {
    if (frmVerseon) OpenPostkamerBericht(procesText, row.SubItem(6));
    return;
  }
  if (ShowWindowOfSubject(subjectID)) return;
  // Pending changes in personal data for the subject are shown before its window opens; a window
  // that is already open was brought forward above without this.
  ToonStUFbgWijzigingenSubject(subjectID, modData->GetGebruikerIDByNaam(cbxGebruiker->currentText()));
  if (kind == QLatin1String("persoon"))
    OpenSubPersoon(subjectID, StrToIntOrMinusOne(procesText));
  else
    OpenBedrijf(subjectID, StrToIntOrMinusOne(procesText), false, false, melding);
}

void TfrmMain::OpenPostkamerBericht(const QString& FileName, const QString& Melding) {
  frmVerseon->SetHuidigGebied(1);
  int subject = -1;
  int proces = -1;
  int zaak = -1;
  const int edge = frmVerseon->OpenZaak(FileName, subject, proces, zaak);
  // A negative edge means that no step was chosen for the message. It stays in the mail room, and
  // nothing has been locked yet.
  if (edge < 0) return;
  // DoNotReset is true here and false at the other calls of OpenBedrijf. When the subject is in
  // use this throws, and the message file is kept.
  ISubjectWindow* window = OpenBedrijf(subject, proces, true, false, Melding);
  if (window) window->StartKennisSysteem(edge, zaak);
  // Only a message whose step has started is done with.
  QFile::remove(FileName);
}

void TfrmMain::OpenSubjectFromZoeken(TfrmZoeken* Sender) {
  OpenSubject(Sender->SubjectID(), Sender->ProcesID(), Sender->Melding());
}

// -1 means that no particular process is asked for.
void TfrmMain::OpenSubjectFromZaak(TfrmZaak* Sender) { OpenSubject(Sender->SubjectID(), -1, QString()); }

void TfrmMain::OpenSubjectFromHistorie(QObject* /*Sender*/, const QString& /*AText*/, int ANumber) {
  OpenSubject(ANumber, -1, QString());
}

void TfrmMain::acZoekenExecute() {
  frmZoeken->SetZoeken(true);
  if (frmZoeken->isMinimized()) frmZoeken->showNormal();
  frmZoeken->show();
  frmZoeken->raise();
  frmZoeken->activateWindow();
}

void TfrmMain::AcAfdrukkenStatusExecute() {
  const int selected = lstvBak->Selected();
  if (selected < 0) return;
  const TListRow& row = lstvBak->Item(selected);
  const int subject = StrToIntOrMinusOne(row.SubItem(4));
  // The dialog object is kept and used again, so all its numbers are set each time; a leftover
  // from an earlier subject would otherwise print with this one.
  frmPrintStatus->SubjectID = subject;
  frmPrintStatus->BedrijfID = modDataParent->GetBedrijfIDFromSubjectID(subject);
  frmPrintStatus->SubPersoonID = modDataParent->GetSubPersoonIDFromSubjectID(subject);
  frmPrintStatus->ProcesID = StrToIntOrMinusOne(row.SubItem(5));
  frmPrintStatus->GebruikerID = modData->Gebruikernummer();
  if (frmPrintStatus->exec() == mrOk) frmPrintStatus->PrintIt();
}

void TfrmMain::OpenSubject(int SubjectID, int ProcesID, const QString& Melding) {
  if (ShowWindowOfSubject(SubjectID)) return;
  // A subject without a company number is a person. That decides which kind of window is made.
  if (modDataParent->GetBedrijfIDFromSubjectID(SubjectID) == -1)
    OpenSubPersoon(SubjectID, ProcesID);
  else
    OpenBedrijf(SubjectID, ProcesID, false, false, Melding);
}

ISubjectWindow* TfrmMain::OpenBedrijf(int SubjectID, int ProcesID, bool DoNotReset, bool SkipSquitUpdate,
                                      const QString& Melding) {
  THourglass hourglass;
  QString andere;
  // The lock is taken before the window is made, so that two users cannot open the same subject.
  // It is not released at the end of this method: the window has it from then on and gives it up
  // when it closes.
  if (!modData->LockSubject(SubjectID, andere))
    throw Exception(QStringLiteral("Bedrijf wordt momenteel gebruikt door een andere gebruiker! (") + andere +
                    QStringLiteral(")"));
  TSubjectWindowParams params;
  params.SubjectID = SubjectID;
  params.ProcesID = ProcesID;
  params.DoNotReset = DoNotReset;
  params.Melding = Melding;
  params.BedrijfID = modDataParent->GetBedrijfIDFromSubjectID(SubjectID);
  // The area of the subject decides which settings count, so it is looked up before the test of
  // the coupling below.
  params.HuidigGebied = modDataParent->GetGebiedID(SubjectID);
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_koppeling_aan"), params.HuidigGebied) && !SkipSquitUpdate &&
      ShellServices().UpdateSquitSubjectFromZAV) {
    try {
      ShellServices().UpdateSquitSubjectFromZAV(SubjectID);
    } catch (...) {
      // No window exists yet that could release the subject, so a failing update has to do it
      // here; otherwise the subject would stay locked.
      modData->UnLockSubject(SubjectID, false);
      throw;
    }
  }
  return ShowSubjectWindow(ShellServices().NewBedrijfWindow(this, params), SubjectID, 0);
}

ISubjectWindow* TfrmMain::OpenSubPersoon(int SubjectID, int ProcesID) {
  THourglass hourglass;
  QString andere;
  if (!modData->LockSubject(SubjectID, andere))
    throw Exception(QStringLiteral("De persoon wordt momenteel gebruikt door een andere gebruiker! (") + andere +
                    QStringLiteral(")"));
  TSubjectWindowParams params;
  params.SubjectID = SubjectID;
  params.ProcesID = ProcesID;
  // Unlike OpenBedrijf this passes no message and does not update from the Squit coupling. The 8
  // below is the picture for a person in the list of open subjects, where a company gets 0.
  params.SubPersoonID = modDataParent->GetSubPersoonIDFromSubjectID(SubjectID);
  params.HuidigGebied = modDataParent->GetGebiedID(SubjectID);
  return ShowSubjectWindow(ShellServices().NewSubPersoonWindow(this, params), SubjectID, 8);
}

ISubjectWindow* TfrmMain::ShowSubjectWindow(std::unique_ptr<ISubjectWindow> Window, int SubjectID, int ImageIndex) {
  // The close callback and the entries are in place before the window is shown. FBedrijfFormList
  // takes ownership; the returned pointer holds until FreeClosedSubjectForms frees the window, so
  // callers use it at once and do not keep it.
  Window->SetOnClose([this](ISubjectWindow* sender) { SubjectFormClose(sender); });
  AddOpenSubject(SubjectID, ImageIndex);
  ISubjectWindow* result = Window.get();
  FBedrijfFormList.push_back(std::move(Window));
  result->Widget()->show();
  return result;
}

void TfrmMain::AddOpenSubject(int SubjectID, int ImageIndex) {
  const QString naam = modDataParent->GetSubjectNaam(SubjectID);
  // Takes the first hidden entry. With all five in use the loop ends without one, and the subject
  // still gets its item in the list of open subjects below.
  for (QAction* a : FBedrijfActionList)
    if (!a->isVisible()) {
      a->setData(SubjectID);
      a->setText(naam);
      a->setVisible(true);
      break;
    }
  // The constructor adds the item to the list, which owns it from then on.
  auto* item = new QListWidgetItem(TfrmZoeken::Image(ImageIndex), naam, lstvOpenCases);
  item->setData(Qt::UserRole, SubjectID);
}

void TfrmMain::FreeVensterAction(int SubjectID) {
  for (QAction* a : FBedrijfActionList)
    if (a->isVisible() && a->data().toInt() == SubjectID) {
      a->setData(-1);
      a->setVisible(false);
      break;
    }
  for (int i = 0; i < lstvOpenCases->count(); ++i)
    if (lstvOpenCases->item(i)->data(Qt::UserRole).toInt() == SubjectID) {
      // takeItem takes the item out of the list and passes ownership to the caller, hence the
      // delete.
      delete lstvOpenCases->takeItem(i);
      break;
    }
}

void TfrmMain::SubjectFormClose(ISubjectWindow* Sender) {
  // Called by the window while it is closing, so the window is not freed here, where its own code
  // is still running. The timer frees it later, once it reports itself dead.
  const int subject = Sender->SubjectID();
  // At the session's end the window only closes: nothing opens after it.
  const bool edit = Sender->PleaseEditMe() && !FFinalized && !FSessieEindigt;
  if (edit) {
    try {
      EditClosedBedrijf(subject);
    } catch (...) {
      // The entries have to go in this case as well: the window is closed, and an entry left
      // behind would make ShowWindowOfSubject claim that the subject is still open.
      FreeVensterAction(subject);
      throw;
    }
  }
  // Comes before the reopening below, which makes new entries for the same subject.
  FreeVensterAction(subject);
  if (FFinalized || FSessieEindigt) return;
  // After an edit the subject opens again with the new data. The lists are refreshed when that
  // window closes without asking for an edit.
  if (edit) {
    OpenBedrijf(subject, -1, false, false, QStringLiteral("OK"));
  } else {
    UpdateBakken();
    VulLijst(FLastStatus);
  }
}

void TfrmMain::EditClosedBedrijf(int SubjectID) {
  // The closed window has released the subject: the edit takes it again
  // and lets go before the subject reopens.
  QString andere;
  if (!modData->LockSubject(SubjectID, andere))
    throw Exception(QStringLiteral("Bedrijf wordt momenteel gebruikt door een andere gebruiker! (") + andere +
                    QStringLiteral(")"));
  try {
    TEditBedrijfParams params;
    params.SubjectID = SubjectID;
    params.BedrijfID = modDataParent->GetBedrijfIDFromSubjectID(SubjectID);
    params.ProcesID = -1;
    params.GebruikerID = modData->Gebruikernummer();
    TfrmZoeken::EditBedrijf(params);
  } catch (...) {
    // The lock is given up on both ways out. It has to be free before SubjectFormClose reopens the
    // subject, since OpenBedrijf takes it anew.
    modData->UnLockSubject(SubjectID, false);
    throw;
  }
  modData->UnLockSubject(SubjectID, false);
}

namespace {

// Whether a handler waits in a dialog or a loop of its own: a window freed
// now would take that handler (and its dialog on the stack) with it.
bool InsideAHandler() {
  // The program's own event loop is level 1, so a higher level means that a dialog, a menu or
  // another local loop is running below this call.
  return QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1;
}

}  // namespace

void TfrmMain::FreeClosedSubjectForms(bool All) {
  // The program's close may come inside such a handler (its timer after an
  // ending signal): the window then waits for a tick outside it, or for the
  // main window's end after the loop. Not deleteLater: posted inside the
  // dialog's loop, that loop itself would free it under the handler.
  const bool later = InsideAHandler();
  // Outside a handler the windows set aside by an earlier call can go now.
  if (!later) FFreeAfterHandler.clear();
  // Runs from the last index to the first, so that erasing one does not move those still to be
  // visited. The decrement in the test gives 2, 1, 0 for three windows and does not take the
  // unsigned index below zero inside the body.
  for (size_t i = FBedrijfFormList.size(); i-- > 0;) {
    if (!All && !FBedrijfFormList[i]->OfficiallyDead()) continue;
    // The window moves to the waiting list and an empty pointer stays behind for the erase.
    // Without this step the erase itself frees the window.
    if (later) FFreeAfterHandler.push_back(std::move(FBedrijfFormList[i]));
    FBedrijfFormList.erase(FBedrijfFormList.begin() + long(i));
  }
}

void TfrmMain::lstvOpenCasesClick() {
  QListWidgetItem* item = lstvOpenCases->currentItem();
  if (!item) return;
  const int subject = item->data(Qt::UserRole).toInt();
  for (const auto& window : FBedrijfFormList)
    if (window->SubjectID() == subject && !window->OfficiallyDead()) {
      BringToFront(window->Widget());
      return;
    }
}

// --- filters, status bar and timers --------------------------------------------------

void TfrmMain::ProcesChange(QAction* Sender) {
  // The action has toggled its own check mark before this runs.
  TCurrentProduktTypes types = modDataParent->CurrentProduktType();
  if (Sender->isChecked())
    types = types + FilterTypes(Sender);
  else
    types = types - FilterTypes(Sender);
  // The data module holds the set from which the SQL of the lists is made, so it has to be up to
  // date before VulLijst runs.
  modDataParent->SetCurrentProduktType(types);
  {
    // The filter actions and the fast filter exclude each other, so the box goes back to
    // "Snelfilter uit". Without the blocker that would call cbxFastFilterChange and read the list
    // a second time.
    const QSignalBlocker blocker(cbxFastFilter);
    cbxFastFilter->setCurrentIndex(cbxFastFilter->count() > 0 ? 0 : -1);
  }
  modDataParent->SetFastFilter(-1);
  VulLijst(FLastStatus);
  UpdateBakken();
  SetBakjeTitel(FLastStatus);
}

void TfrmMain::FillFastFilter() {
  TIntegerList startTypes;
  // Product types are offered when the database has a starting step for them, that is an edge
  // without a start step.
  ZavDatabase->GetIntegerList(QStringLiteral("SELECT procestypenr FROM edge WHERE startstepnr IS NULL"), startTypes,
                              false, true, -1);
  const QSignalBlocker blocker(cbxFastFilter);
  cbxFastFilter->clear();
  cbxFastFilter->addItem(QStringLiteral("Snelfilter uit"), 0);
  for (const auto& item : FastFilterItems)
    if (startTypes.IndexOf(item.second) >= 0) cbxFastFilter->addItem(QString::fromUtf8(item.first), item.second);
  cbxFastFilter->setCurrentIndex(0);
}

void TfrmMain::cbxFastFilterChange(int Index) {
  // The data of an entry is its product type, and 0 for "Snelfilter uit". An index of -1, when
  // nothing is selected, counts as off too.
  modDataParent->SetFastFilter(Index >= 0 ? cbxFastFilter->itemData(Index).toInt() : 0);
  VulLijst(FLastStatus);
  UpdateBakken();
  SetBakjeTitel(FLastStatus);
}

void TfrmMain::UpdateFOCount() {
  if (!ZavDatabase->Connected() || !modZavIniFile->OntvangtExterneAanvragen()) return;
  // Logged under ltTest, which acLoggingExecute does not switch on: this runs at each tick of the
  // timer and would otherwise fill the log.
  const int count = ZavDatabase->CountRecord(QStringLiteral("select count(FOFOUTBERICHTID) from FOFOUTBERICHT"), ltTest);
  // Blanks instead of an empty text keep the panel's place when there is nothing to report.
  FFOPanelCaption = count <= 0 ? QString(22, QLatin1Char(' ')) : Fmt(QStringLiteral("FO onverwerkt: %d!"), count);
  FStatusPanels[1]->setText(FFOPanelCaption);
  // The log gets a line when the number changes, not at every tick.
  if (count != FFONrFout) {
    FFONrFout = count;
    FStatusPanels[1]->repaint();
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Nieuw aantal onverwerkte FO-berichten: %d."), {count});
  }
}

void TfrmMain::ShowWerkbakken(bool Value) {
  ScrollBoxWerkbakken->setVisible(Value);
  // The title bar goes with the trays, so without them the window shows the list alone.
  pnlBakjeTitel->setVisible(Value);
  // The splitter's handle goes with the column it sizes.
  if (SplitterWerkbakken->count() > 1) SplitterWerkbakken->handle(1)->setVisible(Value);
}

void TfrmMain::tmrFreeBedrijfFormTimer() {
  // The actions are left alone: their settings and role are read again when
  // they are used, so a window nobody uses reads nothing.
  // A window may close while a handler of it waits in a dialog (the end of
  // a session closes every window so): the tick comes inside that dialog's
  // loop, and the handler and its dialog on the stack would go with the
  // window. Closed windows are freed at a tick outside any handler.
  if (!InsideAHandler()) FreeClosedSubjectForms(false);
  UpdateFOCount();
}

// --- the user's settings string ------------------------------------------------------

void TfrmMain::ReadUserSettings(const QString& Settings) {
  // Reads the string that WriteUserSettings makes, 54 characters at fixed positions: 1 to 6
  // filters, 7 all subjects, 8 sort order, 9 employee order, 10 list, 11 window state, 12 to 38
  // column widths, 39 and 40 fast filter, and from 41 the flags and heights. Both methods have to
  // change together. An older string such as "0305T..." gets "00" put in before the T.
  QString s = Settings;
  // A string from before the third filter group had a letter at position 5.
  if (s.size() < 5 || !s.at(4).isDigit()) s.insert(qMin(4, int(s.size())), QStringLiteral("00"));
  // Positions count from 1, as in the layout. Beyond the end of a short string this returns an
  // empty text, and the reader of that part then falls back to its default.
  auto part = [&s](int position, int width) { return s.mid(position - 1, width); };

  modDataParent->SetCurrentProduktType({});
  TCurrentProduktTypes types;
  for (int group = 0; group < 3; ++group) {
    bool ok = false;
    // Two decimal digits hold six bits: 37 is 32 + 4 + 1, so the first, third and sixth filter of
    // the group are on. Text that is no number turns the whole group off.
    int value = part(1 + group * 2, 2).toInt(&ok);
    if (!ok) value = 0;
    for (int bit = 0; bit < 6; ++bit) FFilterActions[group * 6 + bit]->setChecked((value & (1 << bit)) != 0);
  }
  // setChecked does not emit triggered, so ProcesChange has not run for these marks. The product
  // types are collected here and set once.
  for (QAction* a : FFilterActions)
    if (a->isChecked()) types = types + FilterTypes(a);
  modDataParent->SetCurrentProduktType(types);

  const bool alle = part(7, 1) == QLatin1String("T") &&
                    TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_alle_bedrijven"), 1);
  // The stored T counts as long as the setting still permits it; the setting may have been
  // withdrawn since the string was written.
  acShowAlleBedrijven->setChecked(alle);
  modData->SetShowAllBedrijven(alle);

  const QString letter = part(8, 1);
  // The position of the letter is the value of the sort order: N is 0, S is 1, P is 2. A missing
  // or unknown letter sorts by name.
  const int sortIndex = letter.isEmpty() ? -1 : int(QByteArray(SortLetters).indexOf(letter.at(0).toLatin1()));
  FKolom = TfrmZoeken::SortOrderToKolom(sortIndex >= 0 ? TSortOrder(sortIndex) : soNaam);

  frmInstellingen->SetWerknemerSortering(StrToIntOrZero(part(9, 1)));
  const QString lijst = part(10, 1);
  if (part(11, 1) == QLatin1String("A")) setWindowState(windowState() | Qt::WindowMaximized);

  for (int i = 0; i < 9; ++i) {
    bool ok = false;
    const int width = part(12 + i * 3, 3).toInt(&ok);
    if (!ok) continue;
    // A column comes back at least 50 wide, so one that was dragged almost shut can be found
    // again. The list of the search screen gets the same widths.
    lstvBak->SetColumnWidth(StoredColumns[i], std::max(width, 50));
    if (frmZoeken) frmZoeken->lstvBak->SetColumnWidth(StoredColumns[i], std::max(width, 50));
  }

  {
    bool ok = false;
    const int index = part(39, 2).toInt(&ok);
    // Keeps cbxFastFilterChange from filling a list here; the list is chosen at the end of this
    // method, when the other settings are in place.
    const QSignalBlocker blocker(cbxFastFilter);
    // A position beyond the list selects nothing and leaves no fast filter.
    if (ok && index >= 0 && index < cbxFastFilter->count()) {
      cbxFastFilter->setCurrentIndex(index);
      modDataParent->SetFastFilter(cbxFastFilter->itemData(index).toInt());
    } else {
      cbxFastFilter->setCurrentIndex(-1);
      modDataParent->SetFastFilter(0);
    }
  }

  const QString uitgeklapt = part(41, 1);
  // A string too short to have this flag counts as expanded, while the flags after it count as
  // off.
  modData->SetDefaultBedrijfUitgeklapt(uitgeklapt.isEmpty() || TextToBoolean(uitgeklapt));
  acWerkbakken->setChecked(TextToBoolean(part(42, 1)));

  TUserSetting& setting = modZavIniFile->UserSetting();
  setting.SetBedrijfDigDosHeight(StrToIntOrZero(part(43, 4)));
  setting.SetSubPersoonDigDosHeight(StrToIntOrZero(part(47, 4)));
  setting.SetBedrijfMaximized(TextToBoolean(part(51, 1)));
  setting.SetSubPersoonMaximized(TextToBoolean(part(52, 1)));
  setting.SetEvenementen(TextToBoolean(part(53, 1)));
  setting.SetDrankEnHoreca(TextToBoolean(part(54, 1)));

  // The trays are shown or hidden before the list is chosen, because the last choice below depends
  // on them.
  ShowWerkbakken(acWerkbakken->isChecked());
  // The letters match those of WriteUserSettings. Any other letter, O among them, opens the first
  // tray when the trays are shown and the running cases when they are not.
  if (lijst == QLatin1String("M"))
    ShowList(992);
  else if (lijst == QLatin1String("Z"))
    ShowList(991);
  else if (lijst == QLatin1String("E"))
    ShowList(994);
  else if (acWerkbakken->isChecked())
    BakjeClick(TrayButton(1));
  else
    ShowList(993);
  // Set as the last step: when something above fails the flag stays false, and a half-read state
  // is not stored over the user's settings.
  FUserSettingsOK = true;
}

void TfrmMain::WriteUserSettings(QString& Settings) const {
  Settings.clear();
  for (int group = 0; group < 3; ++group) {
    int value = 0;
    for (int bit = 0; bit < 6; ++bit)
      if (FFilterActions[group * 6 + bit]->isChecked()) value += 1 << bit;
    // With six bits the highest value is 63, so two digits suffice; the leading zero keeps the
    // positions after it fixed.
    Settings += QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
  }
  Settings += acShowAlleBedrijven->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
  Settings += QLatin1Char(SortLetters[TfrmZoeken::KolomToSortorder(FKolom)]);
  // This value has one position, so it has to be a single digit for everything after it to stay in
  // place.
  Settings += QString::number(frmInstellingen->WerknemerSortering());
  if (acBedrijvenZonderVergunning->isChecked())
    Settings += QStringLiteral("Z");
  else if (acBedrijvenMetVergunning->isChecked())
    Settings += QStringLiteral("M");
  else if (acExterneBinnenkomst->isChecked())
    Settings += QStringLiteral("E");
  else
    Settings += QStringLiteral("O");
  Settings += isMaximized() ? QStringLiteral("A") : QStringLiteral("I");
  // Cut to 0 to 999, since a fourth digit would shift the rest of the string. A width of 5 is
  // written as 005.
  for (int column : StoredColumns)
    Settings += QStringLiteral("%1").arg(std::clamp(lstvBak->ColumnWidth(column), 0, 999), 3, 10, QLatin1Char('0'));
  // No selection, -1, is stored as 0, the position of "Snelfilter uit".
  Settings += QStringLiteral("%1").arg(std::max(cbxFastFilter->currentIndex(), 0), 2, 10, QLatin1Char('0'));
  Settings += BooleanFlag(modData->DefaultBedrijfUitgeklapt());
  Settings += BooleanFlag(acWerkbakken->isChecked());
  const TUserSetting& setting = modZavIniFile->UserSetting();
  Settings += QStringLiteral("%1").arg(std::clamp(setting.BedrijfDigDosHeight(), 0, 9999), 4, 10, QLatin1Char('0'));
  Settings += QStringLiteral("%1").arg(std::clamp(setting.SubPersoonDigDosHeight(), 0, 9999), 4, 10, QLatin1Char('0'));
  Settings += BooleanFlag(setting.BedrijfMaximized());
  Settings += BooleanFlag(setting.SubPersoonMaximized());
  Settings += BooleanFlag(setting.Evenementen());
  Settings += BooleanFlag(setting.DrankEnHoreca());
}

void TfrmMain::cbxGebruikerCloseUp() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Wijzig gebruiker."));
  GlobalLog->AddLog(ltDebug, QStringLiteral("misschien huidige usersettings opslaan"));
  // The dialog still has the number of the former user, so his settings are stored under it before
  // anything changes below.
  if (FUserSettingsOK) {
    QString settings;
    WriteUserSettings(settings);
    TmodZavIniFile::SetInstellingByUserID(frmInlog->ID(), settings);
  }
  frmInlog->SetPoging(0);
  bool inkijk = false;
  QString spec;
  const QString gekozen = cbxGebruiker->currentText();
  // An administrator, or anyone when passwords are not in use, changes user without logging in.
  // Otherwise the login dialog has to end with OK.
  if (!frmInlog->GebruikWachtwoord() || modData->IsAdmin(modData->Gebruikernummer(), inkijk, spec)) {
    const int id = modData->GetGebruikerIDByNaam(gekozen);
    modData->SetGebruikernummer(id);
    frmInlog->SetID(id);
    frmInlog->CheckRights();
  } else {
    frmInlog->SetID(modData->GetGebruikerIDByNaam(gekozen));
    if (frmInlog->ShowModal() == mrOk) {
      // Another name may have been used in the login dialog than the one picked in the box, so the
      // box follows the dialog.
      int index = -1;
      for (int i = 0; i < cbxGebruiker->count(); ++i)
        if (QString::compare(cbxGebruiker->itemText(i), frmInlog->Naam(), Qt::CaseInsensitive) == 0) index = i;
      cbxGebruiker->setCurrentIndex(index);
      frmInlog->CheckRights();
    } else {
      ShowWarning(QStringLiteral("Wachtwoord is verplicht"));
      // After a cancel the box and the dialog go back to the user who was working. The code below
      // then loads that user's settings again.
      frmInlog->SetID(modData->Gebruikernummer());
      cbxGebruiker->setCurrentIndex(
          cbxGebruiker->findText(modDataParent->GetGebruikerNaam(modData->Gebruikernummer()), Qt::MatchExactly));
    }
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("nieuwe usersettings laden"));
  // Taken down while the new settings are read, so that an error halfway does not lead to a mix of
  // two users being stored.
  FUserSettingsOK = false;
  ReadUserSettings(frmInlog->UserInstellingen());
  VulLijst(FLastStatus);
  UpdateBakken();
  // The new user's rights and department count at once.
  RefreshActions();
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("User info: Name: %s; ID: %d; AfdelingID: %d"),
                       {modDataParent->GetGebruikerNaam(modData->Gebruikernummer()), modData->Gebruikernummer(),
                        modData->AfdelingNR()});
  if (lstvBak->isVisible()) lstvBak->setFocus();
}

// --- logging -----------------------------------------------------------------------------

void TfrmMain::acLoggingExecute() {
  QString folder = TmodZavIniFile::InstellingByName(QStringLiteral("log_directory"), 1);
  // Without a configured folder the log goes to the program's folder in the
  // user's own data folder.
  if (folder.isEmpty()) folder = UserAppDataFolder(QStringLiteral("ZAV"));
  folder = WithTrailingBackslash(folder);
  const QString logName = QStringLiteral("ktrlog.txt");
  // The click has already toggled the mark, so an unchecked action means that logging has just
  // been turned off.
  if (!acLogging->isChecked()) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("Logging uit"));
    GlobalLog->SetLogTypes({});
    GlobalLog->SetOnError(nullptr);
    if (MessageDlg(QStringLiteral("De log wordt niet meer bijgehouden.") + QStringLiteral("\r\n") +
                       QStringLiteral("Wilt u de map waar de log staat openen?"),
                   mtInformation, MsgButtons({mbYes, mbNo})) == mrYes)
      ShellOpen(folder);
    return;
  }
  if (!QDir(folder).exists()) {
    // The mark is taken back because nothing is logged; setChecked does not call this method
    // again. The same happens below when the log file cannot be used.
    acLogging->setChecked(false);
    ShowWarning(QStringLiteral("De directory waar ZAV moet loggen is '") + folder +
                QStringLiteral("', maar deze is niet gevonden.") + QChar(13) +
                QStringLiteral("Controleer het pad, en wijzig dit desnoods in instellingen->programma->log directory"));
    return;
  }
  GlobalLog->SetPath(folder);
  GlobalLog->SetLogName(logName);
  try {
    CheckLogFile(folder, logName);
  } catch (const std::exception& e) {
    acLogging->setChecked(false);
    ShowError(Fmt(QStringLiteral("Fout bij initialiseren logfile. De log wordt niet bijgehouden. Oorspronkelijke "
                                 "melding:%s%s"),
                  QStringLiteral("\r\n"), ExceptionChainText(e)));
    return;
  }
  // Set after the file has been tested, so that logging does not begin on a file that cannot be
  // written.
  GlobalLog->SetLogTypes({ltStandard, ltError, ltDebug, ltEngine, ltImportant});
  // Errors that reach the log are also shown to the user, by LogError, while debug mode is on.
  GlobalLog->SetOnError([this](QObject*, const QString& text) { LogError(text); });
  GlobalLog->SetExpirationFilesDays(
      StrToIntOrZero(TmodZavIniFile::InstellingByName(QStringLiteral("log_verwijderen_na"), 1)));
  GlobalLog->CleanUpLogFiles();
  GlobalLog->AddLog(ltDebug, QStringLiteral("Logging aan"));
  GlobalLog->AddLog(ltDebug, QStringLiteral("Today : ") + FormatDateTime(QStringLiteral("dd-mm-yyyy"), Date()));
  GlobalLog->AddLog(ltDebug, QStringLiteral("Versie ZAV: ") + modInstance->QvVersionInfo().FileVersion());
  // The log opens with the processes and the settings, so that it can be read without access to
  // the database it came from.
  modDataParent->LogProcessen();
  TmodZavIniFile::LogInstellingen();
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_service_aan"), 1))
    PersoonAbonnementen().LogOnverwerkteKennisgevingen();
  ShowInformation(Fmt(QStringLiteral("De log wordt bijgehouden in '%s'"), folder + logName));
}

void TfrmMain::LogError(const QString& Message) {
  if (modData->DebugMode()) ShowError(Message);
}

// --- availability of the actions ----------------------------------------------------

QHash<QString, TActieBeschikbaar> ActieBeschikbaarheid(const TActieStaat& Staat) {
  // Works on its argument alone and reads neither the window nor the database. ActieWeigering and
  // HerleesVoor rely on that to ask what would hold for another user or another setting.
  const auto nee = [](const QString& Waarde) { return Waarde == QLatin1String("nee"); };
  // The comparison is exact, and a missing setting is neither "ja" nor "nee". With an empty value
  // "not nee" grants, as for the source files, while "nee" refuses, as for the institutions, which
  // then stay with the administrator.
  const auto ja = [](const QString& Waarde) { return Waarde == QLatin1String("ja"); };
  const bool admin = Staat.IsAdmin;
  const bool wijzigen = !Staat.IsInkijk;
  const bool selectie = Staat.Geselecteerd;
  // The two helpers leave the other half true: an action is greyed out or hidden, not both. The
  // pairs written out in full, such as acDocumentGenerator, set them separately.
  auto enabled = [](bool Value) { return TActieBeschikbaar{Value, true}; };
  auto visible = [](bool Value) { return TActieBeschikbaar{true, Value}; };

  QHash<QString, TActieBeschikbaar> r;
  r[QStringLiteral("acOpenMapBronbestanden")] =
      enabled(admin || (wijzigen && !nee(Staat.BronbestandenAlsGebruiker)));
  r[QStringLiteral("acMIS")] = enabled(wijzigen);
  r[QStringLiteral("acDocumentGenerator")] = {wijzigen, Staat.HeeftDocumentGenerator};
  r[QStringLiteral("acFailedFoRequests")] = visible(admin && Staat.OntvangtExterneAanvragen);
  r[QStringLiteral("acGebruikers")] = visible(admin);
  // Open to every user by their setting "nee": a view-only user changes
  // nothing there either.
  r[QStringLiteral("acInstanties")] = visible(admin || (wijzigen && nee(Staat.AlleenBehInstantieAdm)));
  r[QStringLiteral("acGebied")] = enabled(admin || (wijzigen && nee(Staat.AlleenBehStadsdeelAdm)));
  r[QStringLiteral("acStadsdeel")] = enabled(admin || (wijzigen && nee(Staat.AlleenBehStadsdeelAdm)));
  r[QStringLiteral("acSubjectSoort")] = enabled(admin || (wijzigen && nee(Staat.AlleenBehSubjectsoortAdm)));
  r[QStringLiteral("acInstellingen")] = visible(admin);
  r[QStringLiteral("acInsertState")] = visible(Staat.DebugMode);
  r[QStringLiteral("acDebugMode")] = visible(Staat.DebugMode);
  r[QStringLiteral("acDoStUFbgUpdate")] = visible(Staat.DebugMode);

  r[QStringLiteral("acExterneBinnenkomst")] = visible(Staat.OntvangtExterneAanvragen);
  r[QStringLiteral("acSynchronizeSquitXO")] = visible(ja(Staat.SquitKoppelingAan));
  r[QStringLiteral("acShowAlleBedrijven")] = {ja(Staat.ToonAlleBedrijven), ja(Staat.ToonAlleBedrijven)};

  // While the Squit coupling is on, companies and persons cannot be added here, not even by an
  // administrator.
  const bool toevoegen = wijzigen && !ja(Staat.SquitKoppelingAan);
  // Needs a selected row and a user who may change things; then the setting "nee" opens it to
  // everyone and any other value leaves it to the administrator. Deleting and archiving share this
  // rule.
  const bool verwijderen = selectie && wijzigen && (nee(Staat.AlleenVegenAdm) || admin);
  const bool aanvraag = selectie && wijzigen && Staat.AanvraagLopend;
  r[QStringLiteral("acBedrijfOpen")] = enabled(selectie);
  r[QStringLiteral("acToevoegen")] = enabled(toevoegen);
  r[QStringLiteral("acToevoegenPersoon")] = enabled(toevoegen);
  r[QStringLiteral("acAanpassen")] = enabled(selectie && wijzigen);
  r[QStringLiteral("acVerwijderen")] = enabled(verwijderen);
  r[QStringLiteral("acVerplaatsNaarPrullenbak")] = enabled(verwijderen);
  // Releasing a subject another workstation holds is the user's own act:
  // a view-only user changes nothing.
  r[QStringLiteral("acUnlock")] = enabled(selectie && wijzigen && (admin || !ja(Staat.AlleenVrijgevenAdm)));
  r[QStringLiteral("acAanvraagInformatieBevestigen")] = enabled(aanvraag);
  r[QStringLiteral("acAanvraagInformatieVerwijderen")] = enabled(aanvraag);
  r[QStringLiteral("acReset")] = enabled(selectie && wijzigen && Staat.HeeftRol9);

  r[QStringLiteral("acStartAanvraag")] = enabled(Staat.DitIsOstvoorn);
  r[QStringLiteral("acOverzicht")] = enabled(selectie);
  r[QStringLiteral("AcAfdrukkenStatus")] = enabled(selectie);
  r[QStringLiteral("acUpgradeAanwVerg")] = visible(wijzigen);
  r[QStringLiteral("acAanmakenTapOntheffing")] = enabled(selectie);
  // Without a condition of their own they write: not for a view-only user.
  r[QStringLiteral("acWijzigInterneBetrokkenen")] = enabled(wijzigen);
  r[QStringLiteral("acPersonenSamenvoegen")] = enabled(wijzigen);
  return r;
}

namespace {

// How long the actions' settings and role count without a change in this
// program: as long as the couplings keep their limit settings, so a change
// made on another workstation counts as soon for both.
constexpr qint64 ActieInstellingenGeldigMs = 60000;

// The area-1 settings the actions depend on, in one statement.
const char* const ActieInstellingNamen[] = {"bronbestanden_als_gebruiker", "alleen_vegen_adm",
                                            "alleen_vrijgeven_adm",        "alleen_beh_instantie_adm",
                                            "alleen_beh_stadsdeel_adm",    "alleen_beh_subjectsoort_adm",
                                            "squit_koppeling_aan",         "toon_alle_bedrijven"};

}  // namespace

void TfrmMain::ReadActieInstellingen() {
  // Taken before the settings are read. A change made in between gives a newer generation, so what
  // was read then counts as out of date at the next check.
  const int generatie = TmodZavIniFile::InstellingenGeneratie();
  QStringList namen;
  for (const char* naam : ActieInstellingNamen) namen << QLatin1String(naam);
  // One query for the eight settings, since this runs again after at most a minute of use. A name
  // without a value gives an empty text.
  const QHash<QString, QString> waarden = TmodZavIniFile::InstellingenByName(namen, 1);
  const auto setting = [&waarden](const char* Naam) { return waarden.value(QLatin1String(Naam)); };
  TActieStaat gelezen;
  gelezen.BronbestandenAlsGebruiker = setting("bronbestanden_als_gebruiker");
  gelezen.AlleenVegenAdm = setting("alleen_vegen_adm");
  gelezen.AlleenVrijgevenAdm = setting("alleen_vrijgeven_adm");
  gelezen.AlleenBehInstantieAdm = setting("alleen_beh_instantie_adm");
  gelezen.AlleenBehStadsdeelAdm = setting("alleen_beh_stadsdeel_adm");
  gelezen.AlleenBehSubjectsoortAdm = setting("alleen_beh_subjectsoort_adm");
  gelezen.SquitKoppelingAan = setting("squit_koppeling_aan");
  gelezen.ToonAlleBedrijven = setting("toon_alle_bedrijven");
  gelezen.HeeftRol9 = modDataParent->AfdelingHeeftRolNu(9);
  // Assigned when everything has been read, so an error on the way leaves the former values in
  // place. The fields for the user and the selection are not filled here; ActieStaatMet adds them.
  FActieInstellingen = gelezen;
  FActieInstellingenGelezen = true;
  FActieInstellingenGeneratie = generatie;
  FActieInstellingenGelezenOp = Clock().Now().toMSecsSinceEpoch();
}

bool TfrmMain::ActieInstellingenVerouderd() const {
  // The generation covers changes made in this program, which count at once. The age below covers
  // those of other workstations, which cannot be seen from here.
  if (!FActieInstellingenGelezen || FActieInstellingenGeneratie != TmodZavIniFile::InstellingenGeneratie()) return true;
  // A clock set back counts as time gone by.
  const qint64 leeftijd = Clock().Now().toMSecsSinceEpoch() - FActieInstellingenGelezenOp;
  // Settings read at 10:00:00 are out of date from 10:01:00 on.
  return leeftijd < 0 || leeftijd >= ActieInstellingenGeldigMs;
}

void TfrmMain::RefreshActions() {
  // Reads regardless of the age of what is kept, for use after a screen that may have changed a
  // setting. UpdateActions by itself reads when the kept values are out of date.
  if (FFinalized || !ZavDatabase->Connected()) return;
  ReadActieInstellingen();
  UpdateActions();
}

TActieStaat TfrmMain::ActieStaat() {
  if (ActieInstellingenVerouderd()) ReadActieInstellingen();
  return ActieStaatMet(FActieInstellingen);
}

TActieStaat TfrmMain::ActieStaatMet(const TActieStaat& Gelezen) const {
  // Puts the present user, selection and modes over settings passed by the caller. HerleesVoor
  // uses that to try a setting at a value it does not have.
  TActieStaat staat = Gelezen;
  staat.IsAdmin = frmInlog->IsAdmin();
  staat.IsInkijk = frmInlog->IsInkijk();
  const TListRow* row = SelectedRow();
  staat.Geselecteerd = row != nullptr;
  // Sub-item 11 is the column IsAanvraag, which holds "1" for a subject with an application under
  // way.
  staat.AanvraagLopend = row && row->SubItem(11) == QLatin1String("1");
  // The role only matters for a selected row that may be changed.
  staat.HeeftRol9 = row && !staat.IsInkijk && Gelezen.HeeftRol9;
  staat.OntvangtExterneAanvragen = modZavIniFile->OntvangtExterneAanvragen();
  staat.DebugMode = modData->DebugMode();
  staat.DitIsOstvoorn = FDitIsOstvoorn;
  staat.HeeftDocumentGenerator = FHeeftDocumentGenerator;
  return staat;
}

namespace {

// The actions whose availability rests on an area-1 setting or on the
// department's role 9 (ActieBeschikbaarheid), with that setting. Another
// workstation may withdraw either at any time, so each of these reads its
// own again when it runs instead of trusting the kept one for up to a
// minute. The other rules rest on the user, the selection, the debug mode
// and what was found at start-up (the front office's settings among them),
// which this program changes itself.
struct TActieControle {
  // Waarde points to the member of TActieStaat that the setting fills, so ActieWeigering can store
  // a freshly read value without a case per setting.
  const char* Actie;
  const char* Instelling;  // nullptr: the department's role 9
  QString TActieStaat::*Waarde;
};

// Has to follow ActieBeschikbaarheid: a rule that starts to depend on a setting needs an entry
// here, or the action will run on a value up to a minute old. Several actions may share one
// setting.
const TActieControle ActieControles[] = {
    {"acOpenMapBronbestanden", "bronbestanden_als_gebruiker", &TActieStaat::BronbestandenAlsGebruiker},
    {"acInstanties", "alleen_beh_instantie_adm", &TActieStaat::AlleenBehInstantieAdm},
    {"acGebied", "alleen_beh_stadsdeel_adm", &TActieStaat::AlleenBehStadsdeelAdm},
    {"acStadsdeel", "alleen_beh_stadsdeel_adm", &TActieStaat::AlleenBehStadsdeelAdm},
    {"acSubjectSoort", "alleen_beh_subjectsoort_adm", &TActieStaat::AlleenBehSubjectsoortAdm},
    {"acToevoegen", "squit_koppeling_aan", &TActieStaat::SquitKoppelingAan},
    {"acToevoegenPersoon", "squit_koppeling_aan", &TActieStaat::SquitKoppelingAan},
    {"acSynchronizeSquitXO", "squit_koppeling_aan", &TActieStaat::SquitKoppelingAan},
    {"acShowAlleBedrijven", "toon_alle_bedrijven", &TActieStaat::ToonAlleBedrijven},
    {"acVerwijderen", "alleen_vegen_adm", &TActieStaat::AlleenVegenAdm},
    {"acVerplaatsNaarPrullenbak", "alleen_vegen_adm", &TActieStaat::AlleenVegenAdm},
    {"acUnlock", "alleen_vrijgeven_adm", &TActieStaat::AlleenVrijgevenAdm},
    {"acReset", nullptr, nullptr},
};

// The state as it would be for a user of that type: the role only counts
// for one who may change things.
TActieStaat MetGebruiker(TActieStaat Staat, bool Beheerder, bool Inkijk, bool HeeftRol9) {
  Staat.IsAdmin = Beheerder;
  Staat.IsInkijk = Inkijk;
  Staat.HeeftRol9 = Staat.Geselecteerd && !Inkijk && HeeftRol9;
  return Staat;
}

const TActieControle* ActieControle(const QString& Actie) {
  for (const TActieControle& c : ActieControles)
    if (Actie == QLatin1String(c.Actie)) return &c;
  return nullptr;
}

}  // namespace

// An empty answer means that the action may run, otherwise it is the text for the user. The
// setting is read anew first, then the user where his type matters, and the rule is applied to the
// result.
QString TfrmMain::ActieWeigering(const QAction* Actie) {
  const QString naam = Actie->objectName();
  const TActieControle* controle = ActieControle(naam);
  if (controle) {
    // The fresh value goes into the kept state, so the menus use it from then on. The time of
    // reading is left alone, since the other settings are as old as they were.
    if (controle->Instelling)
      FActieInstellingen.*(controle->Waarde) = TmodZavIniFile::InstellingByName(QLatin1String(controle->Instelling), 1);
    else
      FActieInstellingen.HeeftRol9 = modDataParent->AfdelingHeeftRolNu(9);
  }
  // Whether the user is an administrator or a view-only user counts for
  // this action with the settings as they are: then the user's row is read
  // as it is now, for the user may have been demoted, made view-only (or
  // given either back) on another workstation.
  const auto beschikbaar = [&naam](const TActieStaat& Staat) {
    // Hidden counts as refused, the same as disabled. A name without a rule gives the same default
    // for each kind of user, and the method then returns below without a refusal.
    const TActieBeschikbaar b = ActieBeschikbaarheid(Staat).value(naam);
    return b.Enabled && b.Visible;
  };
  const auto als = [this](bool Beheerder, bool Inkijk) {
    return MetGebruiker(ActieStaatMet(FActieInstellingen), Beheerder, Inkijk, FActieInstellingen.HeeftRol9);
  };
  // Compares an administrator, an ordinary user and a view-only user under the present settings.
  // Managing users differs between the first two, the management information between the last two;
  // opening a subject differs for none, so it needs no query.
  const bool doorGebruiker = beschikbaar(als(true, false)) != beschikbaar(als(false, false)) ||
                             beschikbaar(als(false, false)) != beschikbaar(als(false, true));
  if (!controle && !doorGebruiker) return QString();
  if (doorGebruiker) LeesGebruikerNu();
  // Judges with the values just read, including the user type that LeesGebruikerNu put into
  // frmInlog.
  if (beschikbaar(ActieStaatMet(FActieInstellingen))) return QString();
  // The menus and keys show it too.
  UpdateActions();
  // A user without row reads as view-only for the actions, but the reason
  // he is told is that his account went.
  if (FSessieEindigt) return WeigeringGeenAccount();
  // Being view-only is given as the reason when the user would be allowed without it. When the
  // setting would stop him anyway, one of the answers below names that.
  if (frmInlog->IsInkijk() && (beschikbaar(als(false, false)) || beschikbaar(als(true, false))))
    return WeigeringInkijk();
  // Without a setting or a role in the rule, what is missing is the administrator's right.
  if (!controle) return WeigeringBeheerder();
  if (!controle->Instelling) return WeigeringRol();
  // Without the coupling there is nothing to synchronise with.
  if (Actie == acSynchronizeSquitXO) return QStringLiteral("De koppeling met Squit XO is niet beschikbaar.");
  return WeigeringInstelling(QString::fromLatin1(controle->Instelling));
}

// Compares the user's stored type with what frmInlog holds and returns true when they differ. Type
// 1 is the administrator, and ZietHoogstens tells which types may only look. The result goes into
// frmInlog, so it counts for the whole program and not just for the action that asked.
bool TfrmMain::LeesGebruikerNu() {
  // A user without row reads as no user: he changes nothing.
  const int type = GebruikerTypeNu();
  // Leaving here when nothing changed lets HerleesVoor skip the update of the actions.
  if ((type == 1) == frmInlog->IsAdmin() && ZietHoogstens(type) == frmInlog->IsInkijk()) return false;
  frmInlog->SetIsAdmin(type == 1);
  frmInlog->SetIsInkijk(ZietHoogstens(type));
  return true;
}

void TfrmMain::ControleerActie(const QAction* Actie) {
  // Handlers that ask a question first call this again after the answer, because a dialog can stay
  // open for a long time.
  const QString weigering = ActieWeigering(Actie);
  if (!weigering.isEmpty()) throw Exception(weigering);
}

bool TfrmMain::HerleesVoor(const QList<QAction*>& Acties) {
  // Reads the database just when that can make one of these actions available. An action that is
  // available is not looked at here: if its right has gone, ControleerActie finds out when it
  // runs.
  if (FActionsSuspended || FFinalized || !frmInlog || !ZavDatabase->Connected()) return false;
  // What the action would be with its setting at either value, or with the
  // role: reads nothing.
  const auto doorRecht = [this](const QAction* a) {
    const TActieControle* controle = ActieControle(a->objectName());
    if (!controle || (a->isEnabled() && a->isVisible())) return false;
    QList<TActieStaat> gegeven;
    if (controle->Instelling) {
      // Rules want different answers: deleting asks for "nee", synchronising for "ja". With both
      // tried, an action that stays unavailable is held back by something else, such as a missing
      // selection, and its setting need not be read.
      for (const char* waarde : {"ja", "nee"}) {
        TActieStaat staat = FActieInstellingen;
        staat.*(controle->Waarde) = QLatin1String(waarde);
        gegeven << staat;
      }
    } else {
      TActieStaat staat = FActieInstellingen;
      staat.HeeftRol9 = true;
      gegeven << staat;
    }
    for (const TActieStaat& staat : gegeven) {
      const TActieBeschikbaar b = ActieBeschikbaarheid(ActieStaatMet(staat)).value(a->objectName());
      if (b.Enabled && b.Visible) return true;
    }
    return false;
  };
  // What the action would be for an administrator or a user who is not
  // view-only: reads nothing. A right given back shows at once.
  const auto doorGebruiker = [this](const QAction* a) {
    if (a->isEnabled() && a->isVisible()) return false;
    // Tried as an ordinary user and as an administrator, neither view-only. If both would be
    // refused, another type for the user changes nothing.
    for (const bool beheerder : {false, true}) {
      const TActieBeschikbaar b =
          ActieBeschikbaarheid(MetGebruiker(ActieStaatMet(FActieInstellingen), beheerder, false, FActieInstellingen.HeeftRol9))
              .value(a->objectName());
      if (b.Enabled && b.Visible) return true;
    }
    return false;
  };
  // The user is read when one of the actions could gain from it, and counts when his type turned
  // out to be different.
  const bool gebruiker =
      std::any_of(Acties.cbegin(), Acties.cend(), doorGebruiker) && LeesGebruikerNu();
  // Settings that are out of date are left to UpdateActions, which reads them by way of
  // ActieStaat; reading them here too would do it twice.
  const bool recht = !ActieInstellingenVerouderd() && std::any_of(Acties.cbegin(), Acties.cend(), doorRecht);
  if (!gebruiker && !recht) return false;
  if (recht) ReadActieInstellingen();
  UpdateActions();
  return true;
}

QList<QAction*> TfrmMain::ActiesMetToets(const QKeySequence& Toets) const {
  QList<QAction*> acties;
  // Disabled and hidden actions are included on purpose, since these are the ones that HerleesVoor
  // may have to bring back.
  for (QAction* a : FActionsByName)
    if (a->shortcuts().contains(Toets)) acties << a;
  return acties;
}

void TfrmMain::UpdateActions() {
  // Called from many places, also while the window starts or closes, when there is no user or no
  // connection to compute the state from.
  if (FActionsSuspended || FFinalized || !frmInlog || !ZavDatabase->Connected()) return;
  const QHash<QString, TActieBeschikbaar> beschikbaar = ActieBeschikbaarheid(ActieStaat());
  for (auto it = beschikbaar.cbegin(); it != beschikbaar.cend(); ++it) {
    QAction* a = FActionsByName.value(it.key());
    a->setEnabled(it.value().Enabled);
    a->setVisible(it.value().Visible);
  }
  // The data module decides, not the click that toggled the mark. setChecked does not run
  // ToggleDebugMode again.
  acDebugMode->setChecked(modData->DebugMode());
  mnuStartAanvraag->setEnabled(acStartAanvraag->isEnabled());
  // Either the action or this shortcut has the key for debug mode, not both.
  FDebugShortcut->setEnabled(!acDebugMode->isVisible());
}

const TListRow* TfrmMain::SelectedRow() const {
  // The pointer leads into the list's own row. Handlers take the number and the name out of it
  // before they fill the list again, and do not use it afterwards.
  const int selected = lstvBak->Selected();
  return selected >= 0 ? &lstvBak->Item(selected) : nullptr;
}

void TfrmMain::Herlaad() {
  VulLijst(FLastStatus);
  UpdateBakken();
}

// --- actions of the "Bestand" menu ----------------------------------------------------

void TfrmMain::ToggleDebugMode() {
  const bool debug = !modData->DebugMode();
  modData->SetDebugMode(debug);
  modDataParent->SetDebugMode(debug);
  for (const auto& window : FBedrijfFormList)
    if (!window->OfficiallyDead()) window->CheckDebugMode();
  if (!acLogging->isChecked()) {
    // setChecked does not run the action's handler, so it is called here. It can take the mark
    // away again when the log folder is missing.
    acLogging->setChecked(true);
    acLoggingExecute();
  }
  UpdateActions();
}

void TfrmMain::acOpenMapBronbestandenExecute() {
  ShellOpen(TmodZavIniFile::InstellingByName(QStringLiteral("bronbestanden"), 1));
}

void TfrmMain::StartProgramBeside(const QString& Program, const QStringList& Arguments, const QString& Missing) {
  const QString program = QDir(TmodZavIniFile::ProgramFolder()).filePath(Program);
  // The program is started when it stands beside this one; otherwise the user gets the text that
  // the caller passed.
  if (QFileInfo(program).isFile())
    ShellExecuteAndWait(program, Arguments, false);
  else
    ShowInformation(Missing);
}

void TfrmMain::acMISExecute() {
  QStringList arguments{ZavExtern::MISToken};
  if (acLogging->isChecked()) arguments << QStringLiteral("DoLog");
  StartProgramBeside(ZavExtern::MISProgram, arguments,
                     QStringLiteral("U heeft geen Management Informatie Systeem. Neem contact op met Halvern."));
}

void TfrmMain::acDocumentGeneratorExecute() {
  StartProgramBeside(ZavExtern::DocumentGeneratorProgram, {QString::number(modData->Gebruikernummer())},
                     QStringLiteral("U heeft geen Document Generator. Neem contact op met Halvern."));
}

void TfrmMain::acFailedFoRequestsExecute() {
  ShellScreen(TShellScreen::FailedFORequests);
  // The screen can deal with messages that had failed, so the red panel is counted again at once
  // instead of at the next tick.
  UpdateFOCount();
}

void TfrmMain::acGebruikersExecute() {
  if (ZavDatabase->CountRecord(QStringLiteral("select count(instantieid) from instantie where typeinst = 2"), ltDebug) == 0)
    throw Exception(QStringLiteral("U kunt geen gebruikers toevoegen, als er geen afdelingen zijn") + QChar(13) +
                    QStringLiteral("Voeg eerst een of meerdere afdelingen toe via bestand -> instanties"));
  ShellScreen(TShellScreen::Gebruikers);
  // The screen may have changed the rights of the very user who is working, so these are read
  // again before the actions are.
  frmInlog->CheckRights();
  RefreshActions();
  const QString gekozen = cbxGebruiker->currentText();
  {
    const QSignalBlocker blocker(cbxGebruiker);
    // The name chosen before is chosen again, also when refilling fails.
    try {
      TStringObjectList gebruikers;
      // The names are fetched before the box is emptied, so a failing query leaves the old list in
      // it.
      modData->GetGebruikersList(gebruikers);
      cbxGebruiker->clear();
      cbxGebruiker->addItems(gebruikers.Texts());
    } catch (...) {
      cbxGebruiker->setCurrentIndex(cbxGebruiker->findText(gekozen, Qt::MatchExactly));
      throw;
    }
    cbxGebruiker->setCurrentIndex(cbxGebruiker->findText(gekozen, Qt::MatchExactly));
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("Initializing instellingen"));
  VulLijst(FLastStatus);
  UpdateBakken();
  if (lstvBak->isVisible()) lstvBak->setFocus();
}

void TfrmMain::acInstantiesExecute() {
  TShellScreenParams params;
  // Departments are institutions of type 2.
  params.Text = QStringLiteral("2");
  ShellScreen(TShellScreen::Instanties, params);
  frmInlog->CheckRights();
  RefreshActions();
}

int TfrmMain::ShowMasterDataScreen(TShellScreen Screen) {
  TSavepointGuard guard(*ZavDatabase);
  const int result = ShellScreen(Screen);
  if (result == mrOk) {
    // With an OK the savepoint is released first, so that the screen's changes belong to the
    // transaction, and then committed. The result goes to callers that have a cache to renew.
    guard.Release();
    ZavDatabase->CommitRetaining();
  } else {
    // What the screen wrote without its OK never waits for a later commit.
    guard.Rollback();
  }
  return result;
}

void TfrmMain::acGebiedExecute() {
  ShowMasterDataScreen(TShellScreen::Gebieden);
  frmInstellingen->ResetGebied();
}

void TfrmMain::acStadsdeelExecute() {
  // The cache is read again after an OK; otherwise the screen's changes were rolled back and it
  // still holds.
  if (ShowMasterDataScreen(TShellScreen::Stadsdeel) == mrOk) modDataParent->UpdateStadsdeelCacheList();
}

void TfrmMain::acSubjectSoortExecute() { ShowMasterDataScreen(TShellScreen::SubjectSoort); }

void TfrmMain::acInstellingenExecute() {
  // Kept from before the dialog, so that the recheck signalling below is carried out when the
  // answer really changed.
  const QString signaleer = TmodZavIniFile::InstellingByName(QStringLiteral("signaleer_hercontrole"), 1);
  const int result = frmInstellingen->exec();
  // Whatever the screen saved before it closed counts for the actions.
  if (result != mrOk) {
    RefreshActions();
    return;
  }
  // Comes before the settings are read again, so that what follows works with the state after the
  // dialog.
  ZavDatabase->Refresh();
  RefreshActions();
  UpdateTitel();
  const QString nieuw = TmodZavIniFile::InstellingByName(QStringLiteral("signaleer_hercontrole"), 1);
  if (nieuw != signaleer) {
    frmInstellingen->VoerSignaleringHercontroleDoor(nieuw);
    // The answer is kept, whatever a later screen rolls back.
    ZavDatabase->CommitRetaining();
  }
  modData->SetFilterInStatusBak(TmodZavIniFile::InstellingByName(QStringLiteral("filter_in_statusbak"), 1) !=
                                QLatin1String("nee"));
}

void TfrmMain::acVerversenExecute() {
  ZavDatabase->Refresh();
  // A right given back on another workstation shows in the menus.
  LeesGebruikerNu();
  RefreshActions();
  if (ShellServices().DoHandhavingUpdate) {
    // Lives until the end of this block, so it covers the update of the enforcement coupling and
    // not the reload below.
    const schrijfpoort::TEigenWerkScope eigen(TEigenWerk::Handhavingskoppeling);
    ShellServices().DoHandhavingUpdate(1);
  }
  Herlaad();
}

void TfrmMain::acDoStUFbgUpdateExecute() {
  // Shown in debug mode, which gives no right of its own.
  ControleerBeheerder();
  PersoonAbonnementen().DoStUFbgUpdate(true, false);
}

void TfrmMain::acSynchronizeSquitXOExecute() { ShellRun(ShellServices().SynchroniseerSquit); }

// --- actions of the "Opties" and "Help" menus ------------------------------------------

void TfrmMain::acToevoegenExecute() {
  // Without a user number there is nobody to record as the one who adds the company.
  if (modData->Gebruikernummer() <= 0) {
    ShowError(QStringLiteral("Alleen gebruikers mogen bedrijven toevoegen, selecteer een gebruiker"));
    return;
  }
  TShellScreenParams params;
  params.GebruikerID = modData->Gebruikernummer();
  ShellScreen(TShellScreen::AppendBedrijf, params);
  Herlaad();
}

void TfrmMain::acToevoegenPersoonExecute() {
  TShellScreenParams params;
  params.GebruikerID = modData->Gebruikernummer();
  ShellScreen(TShellScreen::AppendSubPersoon, params);
  Herlaad();
}

void TfrmMain::acOverzichtExecute() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  TShellScreenParams params;
  params.SubjectID = StrToIntOrMinusOne(row->SubItem(4));
  ShellScreen(TShellScreen::Overzicht, params);
}

void TfrmMain::acPrullenbakExecute() {
  {
    // The block ends the dialog's life before the list and the trays are read again.
    TfrmPrullenbak prullenbak(this);
    prullenbak.exec();
  }
  Herlaad();
}

void TfrmMain::acInformatieAfdrukkenExecute() {
  TShellScreenParams params;
  params.HuidigGebied = 1;
  // A selection is optional here. Without one the forms are those of area 1 and belong to no
  // subject.
  if (const TListRow* row = SelectedRow()) {
    params.SubjectID = StrToIntOrMinusOne(row->SubItem(4));
    params.HuidigGebied = modDataParent->GetGebiedID(params.SubjectID);
    params.BedrijfID = modDataParent->GetBedrijfIDFromSubjectID(params.SubjectID);
    params.ProcesID = StrToIntOrMinusOne(row->SubItem(5));
  }
  ShellScreen(TShellScreen::Informatie, params);
}

void TfrmMain::acUpgradeAanwVergExecute() {
  ShellScreen(TShellScreen::UpdateAanwVergunningen);
  ZavDatabase->Refresh();
  RefreshActions();
  Herlaad();
}

void TfrmMain::acAanmakenTapOntheffingExecute() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  TShellScreenParams params;
  params.SubjectID = StrToIntOrMinusOne(row->SubItem(4));
  ShellScreen(TShellScreen::MaakTapOntheffing, params);
}

void TfrmMain::acZoekPersonenExecute() { ShellScreen(TShellScreen::ZoekPersoonLeeg); }

void TfrmMain::OpenHelp(bool Always) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("helpfile opgevraagd"));
  // FHelpFile may name the file beside the program or the copy made at an earlier call. Just its
  // name is used, and the source is looked for in the program's folder each time.
  const QString naam = QFileInfo(FHelpFile).fileName();
  const QString bron = QDir(TmodZavIniFile::ProgramFolder()).filePath(naam);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("helpfile : %s"), {bron});
  if (!QFileInfo(bron).isFile()) throw Exception(Fmt(QStringLiteral("Kan helpfile niet vinden (%s)!"), bron));
  QString map = TmodZavIniFile::InstellingByName(QStringLiteral("temp_directory"), 1);
  if (map.isEmpty()) map = UserAppDataFolder(QStringLiteral("ZAV"));
  QDir().mkpath(map);
  const QString kopie = QDir(map).filePath(naam);
  // The Help menu replaces the copy, so a newer help file gets through; F1 is content with one
  // that is there.
  if (Always || !QFileInfo::exists(kopie)) {
    // QFile::copy does not overwrite an existing file, so the old copy has to go first.
    QFile::remove(kopie);
    if (!QFile::copy(bron, kopie)) throw Exception(Fmt(QStringLiteral("Kan helpfile niet kopieren naar %s"), kopie));
  }
  FHelpFile = kopie;
  ShellOpen(kopie);
}

void TfrmMain::acHelpExecute() { OpenHelp(true); }

void TfrmMain::ApplicationEvents1Help() { OpenHelp(false); }

void TfrmMain::acInfoExecute() { frmAbout->exec(); }

// --- subject actions ----------------------------------------------------------------------

namespace {

// Locks the subject; raises Message + the other user + ")" when another
// user holds it.
void LockOrRaise(int SubjectID, const QString& Message) {
  QString andere;
  if (!modData->LockSubject(SubjectID, andere)) throw Exception(Message + andere + QStringLiteral(")"));
}

// Releases the lock taken for an action whatever became of it; a failing
// release is logged, never raised over the action's own error.
class TLockRelease {
 public:
  // Made after the lock has been obtained, so a lock that was refused is not released here. -1
  // stands for "nothing locked", as when an application is started without a selected subject.
  explicit TLockRelease(int SubjectID) : FSubjectID(SubjectID) {}
  ~TLockRelease() {
    if (FSubjectID == -1) return;
    try {
      modData->UnLockSubject(FSubjectID, false);
    } catch (...) {
      // An exception leaving a destructor would end the program, all the more so while another one
      // is under way, so it goes to the log.
      GlobalLog->AddLog(ltError, ExceptionMessage(std::current_exception()));
    }
  }
  // A copy would release the same subject a second time.
  TLockRelease(const TLockRelease&) = delete;
  TLockRelease& operator=(const TLockRelease&) = delete;

 private:
  int FSubjectID;
};

QString AanvraagInGebruik(const QString& Naam, const QString& Andere) {
  return Fmt(QStringLiteral("Aanvraag niet mogelijk, het subject %s wordt momenteel gebruikt! (%s)"), Naam, Andere);
}

}  // namespace

void TfrmMain::acAanpassenExecute() {
  if (const TListRow* row = SelectedRow()) {
    const int subject = StrToIntOrMinusOne(row->SubItem(4));
    const QString soort = row->SubItem(6).toLower();
    // The lock stays with the user until the subject is released or a
    // window of it closes.
    LockOrRaise(subject, QStringLiteral("Het ") + soort + QStringLiteral(" is momenteel geopend door een andere gebruiker ("));
    // The kind in the list decides the dialog: a person has an editor of its own, and other kinds
    // use the one for companies.
    if (soort != QLatin1String("persoon")) {
      TEditBedrijfParams params;
      params.SubjectID = subject;
      params.BedrijfID = modDataParent->GetBedrijfIDFromSubjectID(subject);
      params.ProcesID = StrToIntOrMinusOne(row->SubItem(5));
      params.GebruikerID = modData->Gebruikernummer();
      TfrmZoeken::EditBedrijf(params);
    } else {
      ShellEditSubPersoon(subject, modDataParent->GetSubPersoonIDFromSubjectID(subject), modData->Gebruikernummer());
    }
  }
  UpdateBakken();
  VulLijst(FLastStatus);
}

void TfrmMain::acVerwijderenExecute() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  const QString soort = row->SubItem(6).toLower();
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u het %s '%s' wilt verwijderen?"), soort, row->Caption)))
    return;
  // The setting may have changed while the question was open.
  ControleerActie(acVerwijderen);
  // The second argument tells whether the subject is a person, taken from the row before the list
  // is filled again.
  TfrmZoeken::DeleteSubject(subject, soort == QLatin1String("persoon"));
  Herlaad();
}

void TfrmMain::acVerplaatsNaarPrullenbakExecute() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  const QString naam = row->Caption;
  LockOrRaise(subject, QStringLiteral("Subject wordt momenteel gebruikt door een andere gebruiker! ("));
  // The subject stays locked from before the question until the end of the method, so nobody can
  // open it while it is being archived. A "no" or an error releases it as well.
  TLockRelease release(subject);
  if (!ConfirmYesNo(
          Fmt(QStringLiteral("Weet u zeker dat u het subject %s naar het statisch archief wilt verplaatsen?"), naam)))
    return;
  ControleerActie(acVerplaatsNaarPrullenbak);
  // Archived with its history line, or not at all.
  CommitAsOneUnit(*ZavDatabase, [&] {
    // The subject is marked, not removed: its rows remain.
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SUBJECT SET DELETED=1 WHERE SUBJECTID=%d"), subject));
    modDataParent->SaveActionIntoHistory(
        modDataParent->GetAnyProcesID(subject), Now(),
        QStringLiteral("Naar statisch verplaatst! (") + modDataParent->GetCurrentGebruikerNaam() + QStringLiteral(")"),
        QString());
  });
  UpdateBakken();
  VulLijst(FLastStatus);
}

void TfrmMain::acUnlockExecute() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u subject %s wilt vrijgeven? Geef een subject alleen vrij "
                                       "wanneer u zeker weet dat niemand anders het subject in gebruik heeft."),
                        modDataParent->GetSubjectNaam(subject))))
    return;
  ControleerActie(acUnlock);
  // True here, unlike the false in the other calls, because this releases a lock that someone else
  // may hold. A false answer means that there was no lock.
  if (!modData->UnLockSubject(subject, true)) {
    const QString melding = QStringLiteral("Subject is niet gelocked en hoeft dus niet vrijgegeven te worden.");
    GlobalLog->AddLog(ltDebug, melding);
    ShowInformation(melding);
  }
  Herlaad();
}

void TfrmMain::acResetExecute() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  const QString naam = row->Caption;
  QString andere;
  if (!modData->LockSubject(subject, andere)) throw Exception(AanvraagInGebruik(naam, andere));
  // Declared before the question, so that a "no", a refusal by the checks below and a failing
  // reset all release the subject.
  TLockRelease release(subject);
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u alle processen van subject '%s' wilt resetten?"), naam)))
    return;
  // The role, the user's type or his codes may have changed while the
  // question was open.
  ControleerActie(acReset);
  ControleerReset(subject);
  // Every process is reset, or none is.
  CommitAsOneUnit(*ZavDatabase, [&] {
    TIntegerList processen;
    modDataParent->GetProcesses(subject, processen);
    for (int proces : processen) modProcesControl->ResetProces(subject, proces, true, false, false, true, false);
  });
  VulLijst(FLastStatus);
  UpdateBakken();
}

void TfrmMain::acStartAanvraagExecute() {
  int subject = -1;
  if (const TListRow* row = SelectedRow()) {
    const int gekozen = StrToIntOrMinusOne(row->SubItem(4));
    QString andere;
    if (!modData->LockSubject(gekozen, andere)) throw Exception(AanvraagInGebruik(row->Caption, andere));
    // Set after the lock has succeeded, so that the release below gets a number just when there is
    // a lock to give back.
    subject = gekozen;
  }
  TLockRelease release(subject);
  // A cancelled application changed nothing, so the list and the trays are read again after an OK
  // alone.
  if (ShellStartAanvraag(subject) == mrOk) {
    VulLijst(FLastStatus);
    UpdateBakken();
  }
}

void TfrmMain::acAanvraagInformatieBevestigenExecute() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat u de aanvraaginformatie wilt bevestigen?"))) return;
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  // Confirming and removing the application data mirror each other: this one saves to the history,
  // the other restores from it. Each runs as one unit, so a failure halfway leaves the subject as
  // it was.
  CommitAsOneUnit(*ZavDatabase, [subject] { modHistory->SaveToHistoryForReal(subject, false); });
  Herlaad();
}

void TfrmMain::acAanvraagInformatieVerwijderenExecute() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat u de aanvraaginformatie wilt verwijderen?"))) return;
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  CommitAsOneUnit(*ZavDatabase, [subject] { modHistory->RestoreHistory(subject, false); });
  Herlaad();
}

void TfrmMain::acWijzigInterneBetrokkenenExecute() {
  const TListRow* row = SelectedRow();
  if (!row) return;
  frmWijzigInterneBetrokkenen->SubjectID = StrToIntOrMinusOne(row->SubItem(4));
  frmWijzigInterneBetrokkenen->exec();
}

void TfrmMain::acPersonenSamenvoegenExecute() {
  QString bsn;
  if (!InputQuery(QStringLiteral("Personen samenvoegen"),
                  QStringLiteral("Geef een BSN dat meer dan 1 keer voorkomt in de database"), bsn) ||
      bsn.isEmpty())
    return;
  // An answer below -1 stands for a number that occurs more than once. -1 and an ordinary id both
  // lead to the message below.
  if (modDataParent->GetIdFromBSN(bsn, QStringLiteral("Persoon")) < -1) {
    TShellScreenParams params;
    params.Text = bsn;
    ShellScreen(TShellScreen::VeegDubbelePersonen, params);
    ZavDatabase->CommitRetaining();
  } else {
    ShowInformation(QStringLiteral("Dit BSN komt niet meer dan 1 keer voor in de database."));
  }
}

void TfrmMain::acInsertStateExecute() {
  const TListRow* row = SelectedRow();
  if (!row) {
    ShowInformation(QStringLiteral("Selecteer eerst een subject in het overzicht"));
    return;
  }
  const int subject = StrToIntOrMinusOne(row->SubItem(4));
  QString invoer;
  if (!InputQuery(QStringLiteral("Doe dit niet zonder Halvern"), Fmt(QStringLiteral("De code voor %s:"), row->Caption),
                  invoer))
    return;
  QList<int> edges;
  int produktType = -1;
  // Several codes can be given at once, separated by an ampersand: "A1 & B2" gives two codes, as
  // the spaces are trimmed. They are all looked up before anything is written, so one wrong code
  // leaves the process as it is.
  for (const QString& deel : invoer.split(QLatin1Char('&'))) {
    const QString code = deel.trimmed();
    TDataSetPtr edge = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select edgeid, procestypenr from edge where code = '%s'"), SqlEscape(code)));
    if (edge->Eof()) throw Exception(Fmt(QStringLiteral("De code (%s) is niet gevonden"), code));
    const int edgeID = edge->FieldByName(QStringLiteral("EDGEID")).AsInteger();
    const int type = edge->FieldByName(QStringLiteral("PROCESTYPENR")).AsInteger();
    // Steps to a second row to make sure that the code is unique, which is why both numbers are
    // read from the first one before.
    edge->Next();
    if (!edge->Eof()) throw Exception(QStringLiteral("Meerdere tupels gevonden (interne fout)"));
    edges.append(edgeID);
    // The code found last decides the product type.
    produktType = type;
  }
  if (edges.isEmpty()) return;
  // The process is the one this subject has for the product type of the last code. Without such a
  // process the method ends and nothing is written.
  const int proces = ZavDatabase->GetInteger(
      Fmt(QStringLiteral("select procesid from proces where subjectnr = %d and produkttypenr = %d"), subject,
          produktType),
      -1);
  if (proces == -1) return;
  // Debug mode shows the action; the right to rewrite a process's state is
  // the administrator's, as he is stored when he confirms the code.
  ControleerBeheerder();
  CommitAsOneUnit(*ZavDatabase, [&] {
    // Clears the states of the process except those on a starting edge, so the beginning of the
    // process is kept and the codes that were given replace what came after it.
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("delete from state where procesnr = %d and edgenr not in (select edgeid from edge where "
                           "startstepnr is null)"),
            proces));
    for (int edge : edges) {
      // The deadline and the time of setting are the same moment, so the new state is due at once.
      // ENTITY gets the number of the subject.
      const TDateTime nu = Now();
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO STATE(STATEID, EDGENR, DEADLINE, SET_TS, ENTITY, PROCESNR) VALUES (%s, %d, "
                             "%s, %s, %d, %d)"),
              SqlNextIdExpr(QStringLiteral("GEN_STATEID"), 1, dtInterbase), edge, SqlDateTimeLiteral(dtInterbase, nu),
              SqlDateTimeLiteral(dtInterbase, nu), subject, proces));
    }
  });
  Herlaad();
  ShowInformation(QStringLiteral("De code is ingevoerd."));
}
