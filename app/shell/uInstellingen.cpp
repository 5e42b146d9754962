/*
 * Presents the application's settings as a tree for one area (gebied) at a time and edits the
 * selected one, either in a typed editor or on a page of its own. BuildTree makes nodes from the
 * database and adds the fixed page nodes; a selection change first stores the open editor's value
 * in its node and then shows the new one. Values stay in the nodes, marked Changed, until SaveAll
 * writes them along with the edits held by the page frames. What the screen writes falls under the
 * savepoint FEigenWerk, which is kept by a commit and rolled back when the screen is cancelled or
 * hidden. Switching area writes pending edits first, because each node belongs to the area it was
 * loaded for.
 */
#include "uInstellingen.h"

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QMultiHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "fmBescheidenLijst.h"
#include "fmBeschrijvingDocumentLijst.h"
#include "fmExtraInfo.h"
#include "fmLeges.h"
#include "fmManageProces.h"
#include "fmSturenDocumenten.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibWindows.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uEigenWerk.h"
#include "uLog.h"
#include "uNotify.h"
#include "uNumEdit.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uOpslagNotitie.h"
#include "uZavFirstStart.h"
#include "uZavUtil.h"

TfrmInstellingen* frmInstellingen = nullptr;

namespace {

// A tree item owning its node.
class TInstellingItem : public QTreeWidgetItem {
 public:
  // The item owns the node, so clearing the tree deletes the nodes as well. A TInstellingNode
  // pointer taken from the tree, FEditNode included, is not valid after BuildTree.
  explicit TInstellingItem(std::unique_ptr<TInstellingNode> node) : Node(std::move(node)) {
    setText(0, Node->Naam);
  }
  std::unique_ptr<TInstellingNode> Node;
};

// Gives nullptr for a null item too, so callers can pass currentItem() without checking it.
TInstellingNode* NodeOf(QTreeWidgetItem* item) {
  auto* own = dynamic_cast<TInstellingItem*>(item);
  return own ? own->Node.get() : nullptr;
}

// The module endings cut from a setting's name, tested in this order.
const QStringList& ModuleEndings() {
  // Built once and tested from front to back by InstellingDisplayName. Matching is on the end of
  // the name including the underscore, so "_pcom" is not mistaken for "_com".
  static const QStringList endings = {
      QStringLiteral("_com"), QStringLiteral("_pcom"), QStringLiteral("_paracom"), QStringLiteral("_dh"),
      QStringLiteral("_bb"),  QStringLiteral("_ex"),   QStringLiteral("_vt"),      QStringLiteral("_gs"),
      QStringLiteral("_aw"),  QStringLiteral("_bz"),   QStringLiteral("_exp"),     QStringLiteral("_esh"),
      QStringLiteral("_a35"), QStringLiteral("_apv"),  QStringLiteral("_evn"),     QStringLiteral("_si"),
      QStringLiteral("_os"),  QStringLiteral("_alp"),  QStringLiteral("_hh"),      QStringLiteral("_cv"),
      QStringLiteral("_vv")};
  return endings;
}

// A page node: where it goes and what it opens.
struct TPageNode {
  // Identifies the page, since several nodes share a name such as "Aanvullende voorschriften". It
  // must be unique in the table and must not equal a setting's INSTELLINGID, because FindPageNode
  // decides by this number whether a node opens a page.
  int ID;
  const char* Naam;
  const char* Beschrijving;  // nullptr: as Naam
  const char* Onder;         // group name; nullptr: top level
  const char* OnderAnders;   // second group name tried
  // Used directly as the index in pgcMain, so it relies on the order in which BuildPages adds the
  // pages.
  int Page;
  // Read for the tabVoorwaarden and tabSturenDocumenten pages only; the other rows hold 0.
  int ProduktType;
  // Cast to TSendType for tabSturenDocumenten, where it separates nodes that share a product type,
  // such as -115 and -116.
  int SendType;
};

// In the order they are added to the tree.
const TPageNode kPageNodes[] = {
    {-112, "Leges", "Leges waarden", nullptr, nullptr, TfrmInstellingen::tabLeges, 0, 0},
    {-121, "Extra info", "Extra informatie", nullptr, nullptr, TfrmInstellingen::tabExtraInfo, 0, 0},
    {-113, "Handhaving", "Instellingen handhaving", nullptr, nullptr, TfrmInstellingen::tabHandhaving, 0, 0},
    {-114, "Bescheiden", "Instellingen bescheiden", nullptr, nullptr, TfrmInstellingen::tabBescheiden, 0, 0},
    {-117, "Aanvullende voorschriften", "Aanvullende voorschriften exploitatie", "instelling exploitatie", nullptr,
     TfrmInstellingen::tabVoorwaarden, 3, 0},
    {-123, "Aanvullende voorschriften", "Aanvullende voorschriften terras", "instelling terras", nullptr,
     TfrmInstellingen::tabVoorwaarden, 4, 0},
    {-124, "Aanvullende voorschriften", "Aanvullende voorschriften evenementen", "instelling evenementen",
     "instelling evenement", TfrmInstellingen::tabVoorwaarden, 22, 0},
    {-128, "Aanvullende voorschriften", "Aanvullende voorschriften tapontheffing", "instelling artikel 35 dhw", nullptr,
     TfrmInstellingen::tabVoorwaarden, 9, 0},
    {-130, "Aanvullende voorschriften", "Aanvullende voorschriften seksinrichting", "instelling seksinrichting",
     nullptr, TfrmInstellingen::tabVoorwaarden, 24, 0},
    {-132, "Aanvullende voorschriften", "Aanvullende voorschriften ontheffing sluitingstijden",
     "instelling ontheffing sluitingstijden", nullptr, TfrmInstellingen::tabVoorwaarden, 27, 0},
    {-137, "Aanvullende voorschriften", "Aanvullende voorschriften growshop", "instelling growshop", nullptr,
     TfrmInstellingen::tabVoorwaarden, 30, 0},
    {-140, "Aanvullende voorschriften", "Aanvullende voorschriften speelautomatenhal", "instelling speelautomatenhal",
     nullptr, TfrmInstellingen::tabVoorwaarden, 26, 0},
    {-141, "Aanvullende voorschriften", "Aanvullende voorschriften coffeeshop", "instelling coffeeshop", nullptr,
     TfrmInstellingen::tabVoorwaarden, 32, 0},
    {-142, "Aanvullende voorschriften", "Aanvullende voorschriften voorlopige vergunning",
     "instelling voorlopige vergunning", nullptr, TfrmInstellingen::tabVoorwaarden, 23, 0},
    {-144, "Aanvullende voorschriften", "Aanvullende voorschriften aanwezigheidsvergunning", "instelling aanwezigheid",
     nullptr, TfrmInstellingen::tabVoorwaarden, 5, 0},
    {-150, "Aanvullende voorschriften", "Aanvullende voorschriften drank en horeca", "instelling drank en horeca",
     nullptr, TfrmInstellingen::tabVoorwaarden, 1, 0},
    {-115, "Sturen informatie afdelingen", nullptr, "instelling exploitatie", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 3, 1},
    {-116, "Sturen kopie vergunning", nullptr, "instelling exploitatie", nullptr, TfrmInstellingen::tabSturenDocumenten,
     3, 2},
    {-118, "Sturen kopie vergunning", nullptr, "instelling drank en horeca", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 1, 2},
    {-129, "Informatie afdelingen festiviteiten", "Sturen informatie naar afdelingen mbt festiviteiten",
     "instelling drank en horeca", nullptr, TfrmInstellingen::tabSturenDocumenten, 1, 1},
    {-119, "Sturen kopie vergunning", nullptr, "instelling aanwezigheid", nullptr, TfrmInstellingen::tabSturenDocumenten,
     5, 2},
    {-143, "Sturen informatie afdelingen", nullptr, "instelling aanwezigheid", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 5, 1},
    {-120, "Sturen kopie ontheffing", nullptr, "instelling artikel 35 dhw", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 9, 2},
    {-145, "Sturen informatie afdelingen", nullptr, "instelling artikel 35 dhw", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 9, 1},
    {-125, "Sturen kopie vergunning", nullptr, "instelling terras", nullptr, TfrmInstellingen::tabSturenDocumenten, 4,
     2},
    {-149, "Sturen informatie afdelingen", nullptr, "instelling terras", nullptr, TfrmInstellingen::tabSturenDocumenten,
     4, 1},
    {-126, "Sturen kopie vergunning", nullptr, "instelling evenementen", "instelling evenement",
     TfrmInstellingen::tabSturenDocumenten, 22, 2},
    {-131, "Sturen kopie vergunning", nullptr, "instelling seksinrichting", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 24, 2},
    {-134, "Sturen informatie afdelingen", nullptr, "instelling seksinrichting", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 24, 1},
    {-133, "Sturen kopie ontheffing", nullptr, "instelling ontheffing sluitingstijden", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 27, 2},
    {-148, "Sturen informatie afdelingen", nullptr, "instelling ontheffing sluitingstijden", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 27, 1},
    {-135, "Sturen kopie vergunning", nullptr, "instelling growshop", nullptr, TfrmInstellingen::tabSturenDocumenten, 30,
     2},
    {-136, "Sturen informatie afdelingen", nullptr, "instelling growshop", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 30, 1},
    {-138, "Sturen kopie vergunning", nullptr, "instelling speelautomatenhal", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 26, 2},
    {-139, "Sturen informatie afdelingen", nullptr, "instelling speelautomatenhal", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 26, 1},
    {-151, "Sturen kopie vergunning", nullptr, "instelling voorlopige vergunning", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 23, 2},
    {-152, "Sturen informatie afdelingen", nullptr, "instelling voorlopige vergunning", nullptr,
     TfrmInstellingen::tabSturenDocumenten, 23, 1},
    {-122, "Processen", "Manage processen", nullptr, nullptr, TfrmInstellingen::tabManageProces, 0, 0},
    {-127, "Beschrijving documenten", nullptr, nullptr, nullptr, TfrmInstellingen::tabBeschrijvingDocumenten, 0, 0},
};

// Also serves as the test whether a node is a page node: nullptr means an ordinary setting.
const TPageNode* FindPageNode(int id) {
  for (const TPageNode& p : kPageNodes)
    if (p.ID == id) return &p;
  return nullptr;
}

// The deadline settings and the edges they set.
struct TTermijnRegel {
  // The setting's name with underscores and without module ending, the form PasTermijnenAan
  // rebuilds from the display name.
  const char* Naam;
  // True when the setting counts weeks. The value is then multiplied by 7 before it is stored.
  bool Weken;
  // Values of EDGE.CODE whose DEADLINE follows the setting. An edge that is not listed keeps its
  // deadline.
  QStringList Edges;
};

const QList<TTermijnRegel>& TermijnRegels() {
  static const QList<TTermijnRegel> regels = {
      {"aanvulling_aanvraag_termijn", false,
       {QStringLiteral("dh1_5b-5c"), QStringLiteral("dh1_10a1-5b1"), QStringLiteral("dh3_1a-1b")}},
      {"aanpassen_inrichting_termijn", true,
       {QStringLiteral("dh3_8b-8d"), QStringLiteral("dh3_8c-8d"), QStringLiteral("dh1_8b-8d")}},
      {"omzetting_model_termijn", false, {QStringLiteral("dh1_5b-5c")}},
      {"bekendmaking_vergunning_termijn", false, {QStringLiteral("dh1_10c1-10c2"), QStringLiteral("dh13_10c1-10c2")}},
      {"zienswijzen_termijn", true,
       {QStringLiteral("dh1_11c-12c1"), QStringLiteral("dh1_11b-12b1"), QStringLiteral("dh1_11a-12a1"),
        QStringLiteral("dh3_11a-12a1"), QStringLiteral("dh3_11c-12c1"), QStringLiteral("dh13_11b-12b1"),
        QStringLiteral("dh10i_11a-12a1")}},
  };
  return regels;
}

QString Lit(const QString& text, int max = 0) { return SqlEscape(text, max); }

}  // namespace

// Makes the name the tree shows: module endings cut off and underscores turned into spaces. In
// debug mode the stored name comes back unchanged, which is why FindGroup tries two spellings.
QString InstellingDisplayName(const QString& Naam, bool DebugMode, bool TopLevel) {
  if (DebugMode) return Naam;
  QString naam = Naam;
  // The loop goes on after a cut, so a name can lose more than one ending, but only in list order.
  // "x_ex_dh" loses "_dh" and then "_ex"; "x_dh_ex" loses "_ex" and keeps "_dh", as that was
  // already tested. A top-level name containing "_apv" keeps its endings.
  if (!(TopLevel && naam.contains(QLatin1String("_apv")))) {
    for (const QString& ending : ModuleEndings())
      if (naam.endsWith(ending)) naam.chop(ending.size());
  }
  return naam.replace(QLatin1Char('_'), QLatin1Char(' '));
}

// --- construction ---------------------------------------------------------------

TfrmInstellingen::TfrmInstellingen(QWidget* parent)
    : QDialog(parent), FGebiedenGroup(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("frmInstellingen"));
  setWindowTitle(QStringLiteral("Instellingen"));
  resize(1000, 700);

  auto* main = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  main->addWidget(splitter, 1);

  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  rgGebieden = new QGroupBox(QStringLiteral("Gebieden"), left);
  rgGebieden->setObjectName(QStringLiteral("rgGebieden"));
  FGebiedenLayout = new QVBoxLayout(rgGebieden);
  leftLayout->addWidget(rgGebieden);
  tvInstellingen = new QTreeWidget(left);
  tvInstellingen->setObjectName(QStringLiteral("tvInstellingen"));
  tvInstellingen->setHeaderHidden(true);
  tvInstellingen->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvInstellingen->setContextMenuPolicy(Qt::CustomContextMenu);
  leftLayout->addWidget(tvInstellingen, 1);

  pmnuImportExport = new QMenu(this);
  mnuExport = pmnuImportExport->addAction(QStringLiteral("Exporteer instellingen"));
  mnuImport = pmnuImportExport->addAction(QStringLiteral("Importeer instellingen"));
  connect(mnuExport, &QAction::triggered, this, [this] { RunHandler([this] { mnuExportClick(); }); });
  connect(mnuImport, &QAction::triggered, this, [this] { RunHandler([this] { mnuImportClick(); }); });
  connect(tvInstellingen, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pmnuImportExport->popup(tvInstellingen->viewport()->mapToGlobal(pos)); });

  pmnuKopieerInstelling = new QMenu(this);
  mnuKopieerInstelling = pmnuKopieerInstelling->addAction(QStringLiteral("Kopieer naar alle gebieden"));
  connect(mnuKopieerInstelling, &QAction::triggered, this,
          [this] { RunHandler([this] { mnuKopieerInstellingClick(); }); });
  // Decided at the moment the menu opens, because whether something can be copied depends on what
  // is showing then.
  connect(pmnuKopieerInstelling, &QMenu::aboutToShow, this,
          [this] { mnuKopieerInstelling->setEnabled(KopieerInstellingEnabled()); });

  pgcMain = new QStackedWidget(splitter);
  pgcMain->setObjectName(QStringLiteral("pgcMain"));
  splitter->addWidget(left);
  splitter->addWidget(pgcMain);
  splitter->setStretchFactor(1, 1);
  BuildPages();

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  buttons->addStretch(1);
  cmdOK = new QPushButton(QStringLiteral("&Opslaan"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdSluiten = new QPushButton(QStringLiteral("Opslaan && &Sluiten"), this);
  cmdSluiten->setObjectName(QStringLiteral("cmdSluiten"));
  cmdCancel = new QPushButton(QStringLiteral("Sl&uiten"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  for (QPushButton* b : {cmdOK, cmdSluiten, cmdCancel}) {
    // Push buttons in a QDialog are auto-default, so Enter in an editor would press one of them
    // and save or close the screen.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  main->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(false); }); });
  connect(cmdSluiten, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(true); }); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdCancelClick(); }); });
  // Application-wide, because the screen has to notice focus entering or leaving its pages
  // whichever widget is involved. FocusChanged does the sorting out.
  connect(qApp, &QApplication::focusChanged, this, &TfrmInstellingen::FocusChanged);
}

TfrmInstellingen::~TfrmInstellingen() {
  // The editors below are destroyed after this body and move the focus as
  // they go: the screen must not hear of it any more.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  // The tree is destroyed after this body as well. A change of its current item at that point
  // would run the handler on a partly destroyed screen.
  AttachTreeChange(false);
}

// The loop runs over the page numbers in order, so a page's index in pgcMain equals its tab
// constant. The setCurrentIndex and widget calls elsewhere depend on that.
void TfrmInstellingen::BuildPages() {
  for (int page = 0; page < PageCount; ++page) {
    QWidget* widget = nullptr;
    switch (page) {
      case tabInstelling:
        widget = BuildInstellingPage();
        break;
      case tabLeges:
        sfmLeges1 = new TsfmLeges(pgcMain);
        widget = sfmLeges1;
        break;
      case tabHandhaving:
        widget = BuildHandhavingPage();
        break;
      case tabBescheiden:
        sfmBescheidenLijst1 = new TsfmBescheidenLijst(pgcMain);
        widget = sfmBescheidenLijst1;
        break;
      case tabSturenDocumenten:
        sfmSturenDocumenten1 = new TsfmSturenDocumenten(pgcMain);
        widget = sfmSturenDocumenten1;
        break;
      case tabVoorwaarden:
        widget = BuildVoorwaardenPage();
        break;
      case tabExtraInfo:
        sfmExtraInfo1 = new TsfmExtraInfo(pgcMain);
        widget = sfmExtraInfo1;
        break;
      case tabManageProces:
        sfmManageProces1 = new TsfmManageProces(pgcMain);
        widget = sfmManageProces1;
        break;
      // Takes the remaining page, the document descriptions. A new page constant needs a case of
      // its own, or it would land here and replace the pointer to the first frame.
      default:
        sfmBeschrijvingDocumentLijst1 = new TsfmBeschrijvingDocumentLijst(pgcMain);
        widget = sfmBeschrijvingDocumentLijst1;
        break;
    }
    // The pages whose contents can be copied to every area.
    if (page == tabLeges || page == tabBescheiden || page == tabSturenDocumenten || page == tabVoorwaarden) {
      widget->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(widget, &QWidget::customContextMenuRequested, this,
              [this, widget](const QPoint& pos) { pmnuKopieerInstelling->popup(widget->mapToGlobal(pos)); });
    }
    pgcMain->addWidget(widget);
  }
}

// Builds the page for ordinary settings: name and description on top, and below them a stack with
// one editor per value type, of which ShowNode picks one.
QWidget* TfrmInstellingen::BuildInstellingPage() {
  auto* page = new QWidget(pgcMain);
  page->setObjectName(QStringLiteral("tabInstelling"));
  auto* layout = new QVBoxLayout(page);
  grpInstelling = new QGroupBox(page);
  grpInstelling->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grpInstelling, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pmnuKopieerInstelling->popup(grpInstelling->mapToGlobal(pos)); });
  layout->addWidget(grpInstelling);
  auto* form = new QFormLayout(grpInstelling);
  txtNaam = new QLineEdit(grpInstelling);
  txtNaam->setReadOnly(true);
  txtInstID = new QLineEdit(grpInstelling);
  txtInstID->setReadOnly(true);
  txtInstID->setVisible(false);
  memOmschrijving = new QPlainTextEdit(grpInstelling);
  memOmschrijving->setReadOnly(true);
  form->addRow(QStringLiteral("Naam"), txtNaam);
  form->addRow(QString(), txtInstID);
  form->addRow(QStringLiteral("Omschrijving"), memOmschrijving);

  pgcInstelling = new QStackedWidget(grpInstelling);
  // Gives an editor its own stack page with a stretch below it, so it keeps its natural height.
  // The layout also gives the editor, created without a parent, its owner. A null editor yields an
  // empty page.
  auto wrap = [this](QWidget* editor) {
    auto* holder = new QWidget(pgcInstelling);
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    if (editor) l->addWidget(editor);
    l->addStretch(1);
    pgcInstelling->addWidget(holder);
  };
  txtWaarde = new QLineEdit;
  txtWaarde->setObjectName(QStringLiteral("txtWaarde"));
  txtWaarde->setMaxLength(32767);
  lbxWaarde = new QListWidget;
  lbxWaarde->setObjectName(QStringLiteral("lbxWaarde"));
  // The order counts: row 0 is "ja" and row 1 is "nee" in both ShowNode and StoreEditorValue.
  lbxWaarde->addItems({QStringLiteral("Ja"), QStringLiteral("Nee")});
  lbxWaarde->setMaximumHeight(60);
  txtFolder = new QLineEdit;
  txtFolder->setObjectName(QStringLiteral("txtFolder"));
  txtFileName = new QLineEdit;
  txtFileName->setObjectName(QStringLiteral("txtFileName"));
  numWaarde = new QSpinBox;
  numWaarde->setObjectName(QStringLiteral("numWaarde"));
  // The full int range, so a stored value that toInt accepts is not clamped when it is shown.
  numWaarde->setRange(INT_MIN, INT_MAX);
  QvFloat = new TQvNumEdit;
  QvFloat->setObjectName(QStringLiteral("QvFloat"));
  QvFloat->SetPrecision(2);
  dtpWaarde = new QDateEdit;
  dtpWaarde->setObjectName(QStringLiteral("dtpWaarde"));
  dtpWaarde->setMinimumDate(QDate(100, 1, 1));
  dtpWaarde->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtpTijd = new QTimeEdit;
  dtpTijd->setObjectName(QStringLiteral("dtpTijd"));
  dtpTijd->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  chkWaarde = new QCheckBox(QStringLiteral("Waarde"));
  chkWaarde->setObjectName(QStringLiteral("chkWaarde"));
  // The order must follow the ed... constants, which are used as indexes into pgcInstelling. The
  // closing nullptr makes the empty page for edLeeg.
  for (QWidget* editor : std::initializer_list<QWidget*>{txtWaarde, lbxWaarde, txtFolder, txtFileName, numWaarde,
                                                         QvFloat, dtpWaarde, dtpTijd, chkWaarde, nullptr})
    wrap(editor);
  // Only a user's change of the yes/no controls may rewrite a value that is
  // neither "ja" nor "nee".
  connect(lbxWaarde, &QListWidget::currentRowChanged, this, [this] { FJaNeeTouched = true; });
  // clicked is not sent by setChecked, so showing a value does not count as a change by the user.
  connect(chkWaarde, &QCheckBox::clicked, this, [this] { FJaNeeTouched = true; });
  form->addRow(QStringLiteral("Waarde"), pgcInstelling);
  layout->addStretch(1);
  return page;
}

// The buttons carry the area's ID as their group ID. An unknown ID gives nullptr.
QWidget* TfrmInstellingen::GebiedButton(int GebiedID) const { return FGebiedenGroup->button(GebiedID); }

// --- start-up and shutdown ------------------------------------------------------------

void TfrmInstellingen::ReadIni() { modZavIniFile->LoadIni(); }

void TfrmInstellingen::SetDatabaseProperties() { modZavIniFile->SetDatabaseProperties(ZavDatabase.Get(), GlobalLog.Get()); }

// Prepares the screen before its first use: checks area 1, repairs the patch number, loads the
// areas and then initializes the frames, which by that time have been given the current area. It
// can run again after Finalize.
void TfrmInstellingen::Initialize() {
  TZavDatabase& db = *ZavDatabase;
  GlobalLog->AddLog(ltDebug, QStringLiteral("TfrmInstellingen.Initialize"));
  // Area 1 has to exist because its values double as the defaults: SaveAll copies them into
  // INSTELLING. Without it, start-up stops with this exception.
  if (db.CountRecord(QStringLiteral("select count(gebiedid) from gebied where gebiedid = 1"), ltDebug) != 1)
    throw EAssertionFailed(QStringLiteral("Er is geen gebied met id 1."));

  try {
    db.CommitRetaining();
    // A failure takes back this repair only: what a screen has pending stays.
    RunOwnWork(db, [&] {
      // The default -1 makes a missing value look like a negative one, so both are set to 0. A
      // patch number of 0 or higher is left alone.
      if (db.GetInteger(QStringLiteral("select patchnummer from dhversie"), -1) < 0) {
        db.ExecuteSQLStatement(QStringLiteral("update dhversie set patchnummer=0"));
        db.CommitRetaining();
      }
    });
  } catch (...) {
    // A failed repair is logged and shown, but the rest of the initialization still goes on.
    const QString report = ExceptionReportText(QStringLiteral("TfrmInstellingen.Initialize"), std::current_exception());
    GlobalLog->AddLog(ltError, report);
    ShowError(report);
  }
  FUnsavedChanges = false;

  MaakNotitieTabellen(db);
  MaakOntbrekendeGebiedInstellingen(db);

  pgcMain->setCurrentIndex(tabInstelling);
  txtNaam->setText(QStringLiteral("-"));
  memOmschrijving->setPlainText(QStringLiteral("-"));
  pgcInstelling->setCurrentIndex(edLeeg);

  ResetGebied();
  // The next free sequence number: a highest VOLGNUMMER of 41 gives 42, and the default 0 gives 1.
  FVolgnummer = db.GetInteger(QStringLiteral("select max(volgnummer) from voorwaarde"), 0) + 1;
  ClearVoorwaardeFrames();
  sfmLeges1->Initialize();
  sfmBescheidenLijst1->Initialize();
  sfmSturenDocumenten1->Initialize();
  // Guards against a second connection when Initialize runs twice, which would handle one click on
  // an area two times.
  if (!FAttached) {
    connect(FGebiedenGroup, &QButtonGroup::idClicked, this,
            [this](int id) { RunHandler([this, id] { rgGebiedenClick(id); }); });
    FAttached = true;
  }
}

// Rebuilds the radio buttons from the list of areas and makes the first one current. Without
// areas, FHuidigGebied keeps its value and no button is made.
void TfrmInstellingen::ResetGebied() {
  TStringObjectList list;
  modDataParent->GetGebieden(list, false);
  // buttons() returns a list by value, so the buttons can be removed and deleted while the loop
  // runs over it.
  for (QAbstractButton* button : FGebiedenGroup->buttons()) {
    FGebiedenGroup->removeButton(button);
    delete button;
  }
  FGebieden.clear();
  for (const TStringObjectList::TItem& item : list) {
    const int id = item.Object.toInt();
    FGebieden.append({id, item.Text});
    auto* button = new QRadioButton(item.Text, rgGebieden);
    FGebiedenGroup->addButton(button, id);
    FGebiedenLayout->addWidget(button);
  }
  if (!FGebieden.isEmpty()) {
    // setChecked does not send idClicked, so this selection does not start rgGebiedenClick and its
    // saving.
    FGebiedenGroup->button(FGebieden.first().first)->setChecked(true);
    FHuidigGebied = FGebieden.first().first;
  }
  // Passes on the area number without the reloads that SetHuidigGebied adds.
  sfmSturenDocumenten1->SetHuidigGebied(FHuidigGebied);
  sfmLeges1->SetHuidigGebied(FHuidigGebied);
  sfmBescheidenLijst1->SetHuidigGebied(FHuidigGebied);
  sfmExtraInfo1->SetHuidigGebied(FHuidigGebied);
  sfmBeschrijvingDocumentLijst1->SetHuidigGebied(FHuidigGebied);
  sfmManageProces1->SetHuidigGebied(FHuidigGebied);
}

// The counterpart of Initialize. Clearing FAttached lets a later Initialize connect the area
// buttons again.
void TfrmInstellingen::Finalize() {
  if (FAttached) {
    FGebiedenGroup->disconnect(this);
    FAttached = false;
  }
  sfmBescheidenLijst1->Finalize();
  ClearVoorwaardeFrames();
  sfmLeges1->Finalize();
  sfmSturenDocumenten1->Finalize();
  sfmManageProces1->Finalize();
  sfmBeschrijvingDocumentLijst1->Finalize();
}

// Moves the screen and its frames to another area. Each frame gets the new number before it is
// told to refresh, or it would read the old area again. Nothing is saved here, so pending edits
// must be written beforehand, as rgGebiedenClick does. The tree is not rebuilt either; the caller
// does that.
void TfrmInstellingen::SetHuidigGebied(int Value) {
  FHuidigGebied = Value;
  sfmSturenDocumenten1->SetHuidigGebied(Value);
  // Repeats the product type and send type already on show, so that only the area changes.
  sfmSturenDocumenten1->UpdateUI(sfmSturenDocumenten1->ProduktTypeNR(), sfmSturenDocumenten1->SendType());
  sfmLeges1->SetHuidigGebied(Value);
  sfmLeges1->GetValuesFromProduktType();
  sfmBescheidenLijst1->SetHuidigGebied(Value);
  sfmBescheidenLijst1->UpdateList();
  LoadVoorwaarden(FVoorwaardeProduktType);
  sfmExtraInfo1->SetHuidigGebied(Value);
  sfmExtraInfo1->UpdateUI();
  sfmBeschrijvingDocumentLijst1->SetHuidigGebied(Value);
  sfmBeschrijvingDocumentLijst1->UpdateDocumentLijst();
  sfmManageProces1->SetHuidigGebied(Value);
  ShowHandhavingDef();
}

// --- the tree -----------------------------------------------------------------------

void TfrmInstellingen::AttachTreeChange(bool attach) {
  // Makes the call repeatable: attaching twice would otherwise run the handler twice for each
  // selection. The connection object itself serves as the state, as it converts to false once
  // disconnected.
  if (attach == bool(FTreeConnection)) return;
  if (attach)
    FTreeConnection = connect(tvInstellingen, &QTreeWidget::currentItemChanged, this,
                              [this] { RunHandler([this] { tvInstellingenChange(); }); });
  else
    disconnect(FTreeConnection);
}

// Builds the tree in three steps: the top-level settings, their descendants, then the page nodes,
// which look for their groups among the first two. The old nodes are deleted without being saved,
// so callers store or write changes first.
void TfrmInstellingen::BuildTree() {
  // Remembered so that the handler is put back only if it was connected. A caller that detached it
  // itself, such as FormShow, finds it still detached.
  const bool attached = bool(FTreeConnection);
  AttachTreeChange(false);
  tvInstellingen->setUpdatesEnabled(false);
  tvInstellingen->clear();
  // The node it pointed to was deleted by the clear above; the next StoreEditorValue would
  // otherwise write to freed memory.
  FEditNode = nullptr;
  TZavDatabase& db = *ZavDatabase;
  const bool debug = modData && modData->DebugMode();

  // A top-level setting shows the area's own value, as saving writes it.
  QHash<int, QString> gebiedWaarden;
  {
    TDataSetPtr q = db.OpenQueryFmt(QStringLiteral("select instellingnr, waarde from gebiedinst where gebiednr = %d and "
                                                   "instellingnr in (select instellingid from instelling where papaid = "
                                                   "-1)"),
                                    {FHuidigGebied});
    for (; !q->Eof(); q->Next())
      gebiedWaarden.insert(FieldIntDef(*q, QStringLiteral("INSTELLINGNR"), 0), FieldText(*q, QStringLiteral("WAARDE")));
  }
  {
    TDataSetPtr q = db.OpenQuery(QStringLiteral("SELECT * FROM INSTELLING WHERE PAPAID= -1 ORDER BY NAAM"));
    for (; !q->Eof(); q->Next()) {
      auto node = std::make_unique<TInstellingNode>();
      node->ID = FieldIntDef(*q, QStringLiteral("INSTELLINGID"), 0);
      node->PapaID = FieldIntDef(*q, QStringLiteral("PAPAID"), -1);
      node->Beschrijving = FieldText(*q, QStringLiteral("BESCHRIJVING"));
      // The area's value wins over the default: with "nee" in INSTELLING and "ja" in GEBIEDINST
      // the node holds "ja". The default serves only when the area has no row.
      node->Waarde = gebiedWaarden.contains(node->ID) ? gebiedWaarden.value(node->ID)
                                                      : FieldText(*q, QStringLiteral("WAARDE"));
      node->TypeWaarde = FieldText(*q, QStringLiteral("TYPEWAARDE"));
      node->GebiedID = FHuidigGebied;
      node->Naam = InstellingDisplayName(FieldText(*q, QStringLiteral("NAAM")), debug, true);
      tvInstellingen->addTopLevelItem(new TInstellingItem(std::move(node)));
    }
  }
  // The settings below the groups of the area, read at once and placed
  // group by group.
  QMultiHash<int, TInstellingNode> children;
  {
    // The inner join leaves out a setting that has no GEBIEDINST row for this area; there is no
    // fallback to the default as at the top level.
    TDataSetPtr q = db.OpenQueryFmt(
        QStringLiteral("select instelling.waarde as orgwaarde, instellingid, naam, beschrijving, typewaarde, papaid, "
                       "gebiedinst.waarde as waarde from instelling join gebiedinst on instellingid = instellingnr "
                       "where gebiedinst.gebiednr = %d and papaid <> -1 order by naam"),
        {FHuidigGebied});
    for (; !q->Eof(); q->Next()) {
      TInstellingNode child;
      child.ID = FieldIntDef(*q, QStringLiteral("INSTELLINGID"), 0);
      child.PapaID = FieldIntDef(*q, QStringLiteral("PAPAID"), -1);
      child.Beschrijving = FieldText(*q, QStringLiteral("BESCHRIJVING"));
      child.Waarde = FieldText(*q, QStringLiteral("WAARDE"));
      child.TypeWaarde = FieldText(*q, QStringLiteral("TYPEWAARDE"));
      child.GebiedID = FHuidigGebied;
      child.Naam = InstellingDisplayName(FieldText(*q, QStringLiteral("NAAM")), debug);
      children.insert(child.PapaID, child);
    }
  }
  // Starts at the top-level items; AddChildren goes deeper by itself.
  for (int i = 0; i < tvInstellingen->topLevelItemCount(); ++i) AddChildren(tvInstellingen->topLevelItem(i), children);
  AddPageNodes();
  tvInstellingen->setUpdatesEnabled(true);
  AttachTreeChange(attached);
}

void TfrmInstellingen::AddChildren(QTreeWidgetItem* Item, const QMultiHash<int, TInstellingNode>& Children) {
  // Fills a group from the prepared hash and then its children in turn, without further queries.
  // The hash key is the parent's ID.
  TInstellingNode* node = NodeOf(Item);
  // Only the type "hoofd" can have children. The childCount test keeps a group from being filled
  // twice.
  if (!node || node->TypeWaarde != QLatin1String("hoofd") || Item->childCount() > 0) return;
  // QMultiHash hands back the rows of a key newest first: reversed, they are
  // in name order again.
  const QList<TInstellingNode> children = Children.values(node->ID);
  for (auto it = children.crbegin(); it != children.crend(); ++it)
    Item->addChild(new TInstellingItem(std::make_unique<TInstellingNode>(*it)));
  if (Item->childCount() == 0) {
    // No editor matches this type, so ShowNode shows the empty page and StoreEditorValue leaves
    // the node alone. AddPageNodes can still hang a page under it, since FindGroup looks at names
    // and not at types.
    node->TypeWaarde = QStringLiteral("leeghoofd");
    return;
  }
  for (int i = 0; i < Item->childCount(); ++i) AddChildren(Item->child(i), Children);
}

QTreeWidgetItem* TfrmInstellingen::FindGroup(const QString& Naam) {
  // The whole tree is searched with spaces first, then with underscores for debug mode, where
  // "instelling exploitatie" is kept as "instelling_exploitatie". The comparison is exact,
  // capitals included, and the first match wins.
  for (const QString& naam : {Naam, QString(Naam).replace(QLatin1Char(' '), QLatin1Char('_'))}) {
    for (QTreeWidgetItemIterator it(tvInstellingen); *it; ++it) {
      TInstellingNode* node = NodeOf(*it);
      if (node && node->Naam == naam) return *it;
    }
  }
  return nullptr;
}

// Must run after the settings are in the tree, because the groups are found by name. A page whose
// group is missing still gets a place at the top level, so it stays reachable; debug mode reports
// it as well.
void TfrmInstellingen::AddPageNodes() {
  const bool debug = modData && modData->DebugMode();
  for (const TPageNode& p : kPageNodes) {
    auto node = std::make_unique<TInstellingNode>();
    node->ID = p.ID;
    node->Naam = QString::fromUtf8(p.Naam);
    node->Beschrijving = QString::fromUtf8(p.Beschrijving ? p.Beschrijving : p.Naam);
    // Not used to pick an editor: tvInstellingenChange recognizes the ID first and opens the page
    // instead.
    node->TypeWaarde = QStringLiteral("string");
    node->PapaID = -1;
    node->GebiedID = FHuidigGebied;
    QTreeWidgetItem* group = nullptr;
    if (p.Onder) {
      group = FindGroup(QString::fromUtf8(p.Onder));
      if (!group && p.OnderAnders) group = FindGroup(QString::fromUtf8(p.OnderAnders));
      if (!group && debug) ShowError(QStringLiteral("Rootnode ") + QString::fromUtf8(p.Onder) + QStringLiteral(" niet gevonden"));
    }
    auto* item = new TInstellingItem(std::move(node));
    if (group)
      group->addChild(item);
    else
      tvInstellingen->addTopLevelItem(item);
  }
}

// Lists the nodes in tree order, parents before their children. The tree keeps ownership, so the
// pointers last until the next BuildTree.
QList<TInstellingNode*> TfrmInstellingen::Nodes() const {
  QList<TInstellingNode*> nodes;
  for (QTreeWidgetItemIterator it(tvInstellingen); *it; ++it)
    if (TInstellingNode* node = NodeOf(*it)) nodes.append(node);
  return nodes;
}

// Nodes have no link to their tree item, so the tree is searched for it. A top-level node and a
// node that is not in the tree both give nullptr.
TInstellingNode* TfrmInstellingen::ParentNode(const TInstellingNode* Node) const {
  for (QTreeWidgetItemIterator it(tvInstellingen); *it; ++it)
    if (NodeOf(*it) == Node) return (*it)->parent() ? NodeOf((*it)->parent()) : nullptr;
  return nullptr;
}

TInstellingNode* TfrmInstellingen::SelectedNode() const { return NodeOf(tvInstellingen->currentItem()); }

// Selects a setting or page by ID and shows it; false means that the ID is not in the tree and the
// selection is unchanged.
bool TfrmInstellingen::SelectNodeByID(int ID) {
  for (QTreeWidgetItemIterator it(tvInstellingen); *it; ++it) {
    TInstellingNode* node = NodeOf(*it);
    if (node && node->ID == ID) {
      const bool attached = bool(FTreeConnection);
      // Detached so that the handler runs exactly once, through the direct call below. That call
      // is also needed when the item was already current, as the tree sends no signal then.
      AttachTreeChange(false);
      tvInstellingen->setCurrentItem(*it);
      AttachTreeChange(attached);
      tvInstellingenChange();
      return true;
    }
  }
  return false;
}

bool TfrmInstellingen::SettingPageShowing() const { return pgcMain->currentIndex() == tabInstelling; }

// The one route from a selection to the right-hand side. The open editor is stored before anything
// new is shown, since ShowNode reuses the same editors. SaveAll also calls it with an unchanged
// selection, simply to get the editor's value into the node.
void TfrmInstellingen::tvInstellingenChange() {
  TInstellingNode* node = SelectedNode();
  if (!node) {
    StoreEditorValue();
    FEditNode = nullptr;
    pgcMain->setCurrentIndex(tabInstelling);
    txtNaam->setText(QStringLiteral("-"));
    memOmschrijving->setPlainText(QStringLiteral("-"));
    pgcInstelling->setCurrentIndex(edLeeg);
    return;
  }
  StoreEditorValue();
  if (FindPageNode(node->ID)) {
    // No setting is being edited while a page is open. Left in place, the old node would be given
    // the contents of its editor again at the next store.
    FEditNode = nullptr;
    ShowPageNode(*node);
    return;
  }
  ShowNode(node);
}

// Switches to the page and has its frame reload, so the page follows the current area and product
// type. Node must be a page node, because the result of FindPageNode is used unchecked.
void TfrmInstellingen::ShowPageNode(const TInstellingNode& Node) {
  const TPageNode* p = FindPageNode(Node.ID);
  pgcMain->setCurrentIndex(p->Page);
  if (p->Page == tabSturenDocumenten || p->Page == tabVoorwaarden) {
    FPageProduktType = p->ProduktType;
    if (p->Page == tabSturenDocumenten) FPageSendType = p->SendType;
  }
  switch (p->Page) {
    case tabLeges:
      sfmLeges1->GetValuesFromProduktType();
      break;
    case tabHandhaving:
      ShowHandhavingDef();
      break;
    case tabVoorwaarden:
      LoadVoorwaarden(p->ProduktType);
      break;
    case tabSturenDocumenten:
      sfmSturenDocumenten1->UpdateUI(p->ProduktType, static_cast<TSendType>(p->SendType));
      break;
    case tabExtraInfo:
      sfmExtraInfo1->UpdateUI();
      break;
    case tabManageProces:
      sfmManageProces1->Initialize();
      break;
    case tabBeschrijvingDocumenten:
      sfmBeschrijvingDocumentLijst1->Initialize();
      break;
    default:
      break;
  }
}

// Loads the value into the editor for its type and makes the node the one StoreEditorValue writes
// back to. A type without an editor gets the empty page.
void TfrmInstellingen::ShowNode(TInstellingNode* Node) {
  pgcMain->setCurrentIndex(tabInstelling);
  const bool debug = modData && modData->DebugMode();
  txtInstID->setVisible(debug);
  txtInstID->setText(QString::number(Node->ID));
  txtNaam->setText(Node->Naam);
  memOmschrijving->setPlainText(Node->Beschrijving);
  const QString& t = Node->TypeWaarde;
  const QString& w = Node->Waarde;
  // Reset before the controls are set. Together with the blocked signals this keeps loading a
  // value from counting as a change by the user.
  FJaNeeTouched = false;
  const QSignalBlocker b1(lbxWaarde), b2(chkWaarde);
  if (t == QLatin1String("string")) {
    txtWaarde->setText(w);
    pgcInstelling->setCurrentIndex(edString);
  } else if (t == QLatin1String("janee")) {
    // A value that is neither "ja" nor "nee" is displayed as "Nee". It is not stored as such
    // unless the user touches the control.
    lbxWaarde->setCurrentRow(w == QLatin1String("ja") ? 0 : 1);
    pgcInstelling->setCurrentIndex(edJaNee);
  } else if (t == QLatin1String("folder")) {
    txtFolder->setText(w);
    pgcInstelling->setCurrentIndex(edFolder);
  } else if (t == QLatin1String("filename")) {
    txtFileName->setText(w);
    pgcInstelling->setCurrentIndex(edFileName);
  } else if (t == QLatin1String("integer")) {
    bool ok = false;
    const int v = w.trimmed().toInt(&ok);
    numWaarde->setValue(ok ? v : 0);
    pgcInstelling->setCurrentIndex(edInteger);
  } else if (t == QLatin1String("float")) {
    QvFloat->SetValue(StrToFloatAnySeparator(w));
    pgcInstelling->setCurrentIndex(edFloat);
  } else if (t == QLatin1String("date")) {
    bool ok = false;
    const int day = w.trimmed().toInt(&ok);
    // The value is a day number; unreadable text counts as day 0.
    dtpWaarde->setDate(DateTimeToQDate(ok ? day : 0));
    pgcInstelling->setCurrentIndex(edDate);
  } else if (t == QLatin1String("time")) {
    // The time is a fraction of a day: 0.75 times 86400 is 64800 seconds, so 18:00:00. The double
    // modulo brings negative values into range: -0.25 gives -21600, then 64800, again 18:00:00.
    // Whole days drop out.
    const qint64 seconds = std::llround(StrToFloatAnySeparator(w) * 86400.0);
    dtpTijd->setTime(QTime(0, 0).addSecs(int(((seconds % 86400) + 86400) % 86400)));
    pgcInstelling->setCurrentIndex(edTime);
  } else if (t == QLatin1String("checkbox")) {
    chkWaarde->setChecked(w == QLatin1String("ja"));
    pgcInstelling->setCurrentIndex(edCheckbox);
  } else {
    pgcInstelling->setCurrentIndex(edLeeg);
  }
  // Set last, once the editor holds this node's value. If set earlier, a failure halfway could let
  // the previous setting's text be stored under this node.
  FEditNode = Node;
}

// Turns the editor's contents back into the stored text form and marks the node Changed if it
// differs. Only memory is touched; SaveAll does the writing. Without a node in FEditNode, or for a
// group, nothing happens.
void TfrmInstellingen::StoreEditorValue() {
  TInstellingNode* node = FEditNode;
  if (!node || node->TypeWaarde == QLatin1String("hoofd")) return;
  const QString& t = node->TypeWaarde;
  QString text;
  if (t == QLatin1String("string")) {
    text = txtWaarde->text();
  } else if (t == QLatin1String("janee") || t == QLatin1String("checkbox")) {
    const bool ja = t == QLatin1String("janee") ? lbxWaarde->currentRow() == 0 : chkWaarde->isChecked();
    // Keeps an unusual value, an empty one for instance, as it is when the user merely looked at
    // the setting.
    if (!FJaNeeTouched && node->Waarde != QLatin1String("ja") && node->Waarde != QLatin1String("nee")) return;
    text = ja ? QStringLiteral("ja") : QStringLiteral("nee");
  } else if (t == QLatin1String("folder")) {
    text = WithTrailingBackslash(txtFolder->text());
  } else if (t == QLatin1String("filename")) {
    text = txtFileName->text();
  } else if (t == QLatin1String("integer")) {
    text = QString::number(numWaarde->value());
  } else if (t == QLatin1String("float")) {
    text = FormatFloatDot(QvFloat->Value());
  } else if (t == QLatin1String("date")) {
    text = QString::number(qint64(std::llround(QDateToDateTime(dtpWaarde->date()))));
  } else if (t == QLatin1String("time")) {
    // The integer division drops the milliseconds before the fraction is taken: 06:00:00 is
    // 21600000 ms, 21600 seconds and thus 0.25.
    text = FloatToSqlText(dtpTijd->time().msecsSinceStartOfDay() / 1000 / 86400.0);
  } else {
    return;
  }
  // The texts are compared, not their meaning, so a value that the formatting above spells
  // differently counts as changed.
  if (text != node->Waarde) {
    node->Changed = true;
    node->Waarde = text;
  }
}

// --- showing and closing ----------------------------------------------------------------

void TfrmInstellingen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimized window is
  // restored. Rebuilding the tree then would discard the edits in progress.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); });
}

void TfrmInstellingen::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Catches a hide that did not go through the buttons. After a save or cancel that closes the
  // screen FEigenWerk is already empty, so nothing is undone twice; minimizing is spontaneous and
  // leaves the work alone.
  if (!event->spontaneous() && FEigenWerk) RunHandler([this] { EigenWerkOngedaan(); });
}

void TfrmInstellingen::BeginEigenWerk() {
  // The old guard has to go before the new savepoint is set. With the assignment alone, the new
  // guard would be created while the old one still exists.
  FEigenWerk.reset();
  FEigenWerk = std::make_unique<TSavepointGuard>(*ZavDatabase);
  FEigenWerkTransactie = ZavDatabase->TransactionEndCount();
}

void TfrmInstellingen::EigenWerkOngedaan() {
  // Moved out first, so the member is empty even if Rollback throws, and the hide event does not
  // try again.
  std::unique_ptr<TSavepointGuard> guard = std::move(FEigenWerk);
  // Only the screen's own unit is undone: where it is gone (the transaction
  // ended inside it), the guard says so and other windows' work stays.
  if (guard)
    guard->Rollback();
  else
    GlobalLog->AddLog(ltImportant, QStringLiteral("Instellingen: no unit of work of this screen to undo."));
  // The database has gone back, so the frames must drop or reload what they were still showing.
  AfterRollback();
}

void TfrmInstellingen::ControleerBeheerderOfOngedaan() {
  // Hands over three steps: the administrator check, how to undo this screen's unit, and how to
  // begin a new one. A refusal leaves here as an exception, which stops the callers before
  // SaveAll.
  ControleerMetEigenWerk([] { ControleerBeheerder(); }, [this] { EigenWerkOngedaan(); },
                         [this] { BeginEigenWerk(); });
}

// Begins the unit of work before anything on the screen can write, then builds the tree for the
// current area and shows its first item.
void TfrmInstellingen::FormShow() {
  BeginEigenWerk();
  // Room for 25 pixels per button and 20 for the frame: three areas need 95.
  rgGebieden->setMinimumHeight(25 * int(FGebieden.size()) + 20);
  AttachTreeChange(false);
  BuildTree();
  sfmBescheidenLijst1->UpdateList();
  if (tvInstellingen->topLevelItemCount() > 0) tvInstellingen->setCurrentItem(tvInstellingen->topLevelItem(0));
  AttachTreeChange(true);
  // Called once by hand, because the selection above was made with the handler detached. FEditNode
  // is empty after BuildTree, so nothing is stored by this call.
  tvInstellingenChange();
}

void TfrmInstellingen::FocusChanged(QWidget* Old, QWidget* Now) {
  // Now is null when the application loses the focus. That counts neither as an edit nor as
  // leaving the voorwaarden page.
  if (!Now || !isVisible()) return;
  const bool inside = Now == pgcMain || pgcMain->isAncestorOf(Now);
  const bool wasInside = Old && (Old == pgcMain || pgcMain->isAncestorOf(Old));
  // Focus entering a page is taken as a possible edit, because the pages do not report changes
  // separately. The question on closing can therefore appear when nothing was altered, but an edit
  // does not slip past it.
  if (inside && !wasInside) FUnsavedChanges = true;
  QWidget* voorwaarden = pgcMain->widget(tabVoorwaarden);
  // Runs as soon as focus moves to a widget outside the voorwaarden page, the save buttons and the
  // tree included. Moves between the editors on that page do not trigger it.
  if (Old && voorwaarden->isAncestorOf(Old) && !voorwaarden->isAncestorOf(Now)) tabVoorwaardenExit();
}

void TfrmInstellingen::closeEvent(QCloseEvent* event) {
  // The title bar's close acts as "Sl&uiten".
  event->ignore();
  // The event was refused above, so the window stays until cmdCancelClick calls done. If the user
  // answers Cancel there, the screen simply remains open.
  RunHandler([this] { cmdCancelClick(); });
}

// Escape in a QDialog arrives here. It gets the same question as the button instead of closing at
// once.
void TfrmInstellingen::reject() { RunHandler([this] { cmdCancelClick(); }); }

// --- saving -------------------------------------------------------------------------

void TfrmInstellingen::PasTermijnenAan(const QString& Naam, const QString& Waarde) {
  // The node holds the display name, so the spaces go back to underscores before the comparison:
  // "zienswijzen termijn" becomes "zienswijzen_termijn".
  const QString naam = QString(Naam).replace(QLatin1Char(' '), QLatin1Char('_'));
  for (const TTermijnRegel& regel : TermijnRegels()) {
    if (naam != QLatin1String(regel.Naam)) continue;
    // Only a whole number of days or weeks goes into the shared edges.
    if (!IsDigitsOnly(Waarde)) {
      ShowWarning(Fmt(QStringLiteral("De waarde '%s' van instelling %s is geen geheel getal; de termijnen zijn niet "
                                     "aangepast."),
                      Waarde, naam));
      return;
    }
    const qint64 getal = Waarde.toLongLong();
    // Deadlines are stored in days: zienswijzen_termijn with value 6 is counted in weeks and gives
    // 42, while aanvulling_aanvraag_termijn with 6 stays 6.
    const QString deadline = QString::number(regel.Weken ? getal * 7 : getal);
    for (const QString& edge : regel.Edges)
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE EDGE SET DEADLINE=%s WHERE CODE='%s'"), deadline, Lit(edge)));
    return;
  }
}

// Writes the changed nodes and then the pending edits of the frames, without committing. Callers
// check the administrator status first and decide about the commit: the save buttons commit right
// after it, whereas an area switch leaves the work pending in the screen's unit.
void TfrmInstellingen::SaveAll() {
  TZavDatabase& db = *ZavDatabase;
  // Only the setting page has an editor waiting. With another page open, tvInstellingenChange
  // stored the value when that page was selected.
  if (tvInstellingen->topLevelItemCount() > 0 && SettingPageShowing()) {
    // Takes the focus out of the editor, so that text still being typed in a number or date field
    // is interpreted before it is read.
    tvInstellingen->setFocus();
    tvInstellingenChange();
  }
  for (TInstellingNode* node : Nodes()) {
    if (!node->Changed) continue;
    const QString v = SqlEscape(node->Waarde, 255);
    // Area 1 also supplies the default. A change there updates both INSTELLING and GEBIEDINST; in
    // area 3 only the GEBIEDINST row below changes.
    if (node->GebiedID == 1)
      db.ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE INSTELLING SET WAARDE='%s' WHERE INSTELLINGID=%d"), v, node->ID));
    db.ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE GEBIEDINST SET WAARDE='%s' WHERE INSTELLINGNR=%d AND GEBIEDNR=%d"),
                               v, node->ID, node->GebiedID));
    // Deadlines live in EDGE and not per area, so the setting saved last determines them,
    // whichever area it came from.
    PasTermijnenAan(node->Naam, node->Waarde);
  }
  sfmBescheidenLijst1->WriteCurrentList();
  WriteVoorwaarden();
  sfmSturenDocumenten1->WriteToDatabase();
  sfmManageProces1->Write();
  modZavIniFile->ResetOntvangtExterneAanvragen();
  TmodZavIniFile::InstellingenGewijzigd();
  // Tested after the writes, with the values just saved. Having both on gives a warning only; the
  // save is not held back.
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("zakenmagazijn_koppeling"), FHuidigGebied) &&
      TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_externe_service_aan"), FHuidigGebied))
    ShowWarning(QStringLiteral("ZsDms-koppeling en zakenmagazijnkoppeling mogen niet beide aan staan."));
}

// Brings the frames back in line with the database after the unit is undone. The tree is not
// rebuilt here; FormShow does that at the next opening.
void TfrmInstellingen::AfterRollback() {
  sfmBescheidenLijst1->UpdateList();
  sfmSturenDocumenten1->Reload();
  sfmManageProces1->Clear();
  sfmBeschrijvingDocumentLijst1->AfterRollback();
}

void TfrmInstellingen::cmdOKClick(bool Sluiten) {
  // Another workstation may have taken the user's administrator status
  // while the screen was open: nothing is saved then.
  ControleerBeheerderOfOngedaan();
  // Commit follows directly, and only then is the guard told that its work was kept. If SaveAll or
  // the commit throws, the unit is still in FEigenWerk and can be rolled back.
  SaveAll();
  ZavDatabase->CommitRetaining();
  if (FEigenWerk) FEigenWerk->Committed();
  FEigenWerk.reset();
  ShowInformation(QStringLiteral("Instellingen opgeslagen"));
  // Shows the selected node or page again, so the page frames display what was saved.
  tvInstellingenChange();
  // The commit closed the previous unit of work. A screen that stays open needs a new one, or a
  // later cancel would have nothing to roll back to.
  if (Sluiten)
    done(mrOk);
  else
    BeginEigenWerk();
}

void TfrmInstellingen::cmdCancelClick() {
  if (FUnsavedChanges) {
    // When nobody answers (the program or the session ends), it closes as
    // on No: nothing is saved that nobody asked for.
    const int answer = ProgramEnding() ? int(mrNo)
                                       : MessageDlg(QStringLiteral("Wijzigingen opslaan?"), mtConfirmation,
                                                    MsgButtons({mbYes, mbNo, mbCancel}));
    if (answer == mrYes) {
      // The same sequence as cmdOKClick: check, write, commit, release the guard. A refused check
      // throws, so the screen does not close.
      ControleerBeheerderOfOngedaan();
      SaveAll();
      ZavDatabase->CommitRetaining();
      if (FEigenWerk) FEigenWerk->Committed();
      FEigenWerk.reset();
    } else if (answer == mrNo) {
      EigenWerkOngedaan();
    } else {
      // Cancel, or closing the question: the edits, the unit of work and the screen stay as they
      // were.
      return;
    }
  } else {
    // Even without noted changes the unit must end, because its savepoint would otherwise outlive
    // the visit.
    EigenWerkOngedaan();
  }
  ClearVoorwaardeFrames();
  done(mrCancel);
}

// Handles a click on an area. The button has already moved by then, while FHuidigGebied still
// holds the old area; saving must therefore come before SetHuidigGebied.
void TfrmInstellingen::rgGebiedenClick(int id) {
  THourglass hourglass;
  rgGebieden->setEnabled(false);
  // Enables the group again on every way out, an exception included. Disabling it keeps a second
  // click from coming in during the switch.
  struct TEnable {
    QWidget* W;
    ~TEnable() { W->setEnabled(true); }
  } enable{rgGebieden};
  if (FUnsavedChanges) {
    // The switch writes the pending edits: only for a user who is an
    // administrator as stored now; refused, the area stays.
    try {
      ControleerBeheerderOfOngedaan();
    } catch (...) {
      // The click has already checked the new button, so a refusal puts the mark back on the area
      // that is still current. setChecked sends no idClicked, hence no new switch.
      if (QAbstractButton* button = FGebiedenGroup->button(FHuidigGebied)) button->setChecked(true);
      throw;
    }
    // Not followed by a commit: the written values stay in the screen's unit, so answering No at
    // closing still takes them back.
    SaveAll();
  }
  SetHuidigGebied(id);
  TInstellingNode* selected = SelectedNode();
  // The ID is copied because BuildTree deletes the node. The same setting has the same ID in the
  // other area, which lets it be selected again below.
  const int selectedID = selected ? selected->ID : 0;
  const bool hadSelection = selected != nullptr;
  AttachTreeChange(false);
  BuildTree();
  if (hadSelection) {
    for (QTreeWidgetItemIterator it(tvInstellingen); *it; ++it) {
      if (NodeOf(*it) && NodeOf(*it)->ID == selectedID) {
        tvInstellingen->setCurrentItem(*it);
        break;
      }
    }
  }
  AttachTreeChange(true);
  // Shows the value for the new area. If the setting has no node there, no item is current and the
  // page shows dashes.
  tvInstellingenChange();
}

// --- the main window's follow-up --------------------------------------------------------------

void TfrmInstellingen::VoerSignaleringHercontroleDoor(const QString& AValue) {
  // Anything other than "ja" counts as switching off.
  const bool aan = AValue == QLatin1String("ja");
  const QString woord = aan ? QStringLiteral("aan") : QStringLiteral("uit");
  // The value to put back if the user declines: after "ja" that is "nee", and the other way round.
  const QString ongedaan = aan ? QStringLiteral("nee") : QStringLiteral("ja");
  TZavDatabase& db = *ZavDatabase;
  if (MessageDlg(Fmt(QStringLiteral("Weet u zeker dat u bij alle bedrijven \nde signalering %s wilt zetten?"), woord),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) == mrYes) {
    // Applies the choice to each company row in one statement. No commit is done here, so that is
    // left to the caller.
    db.ExecuteSQLStatement(aan ? QStringLiteral("update bedrijf set hercontrole=1")
                               : QStringLiteral("update bedrijf set hercontrole=0"));
    return;
  }
  // Reads go through the area's value, so area 1 is put back with the default.
  const int id =
      db.GetInteger(QStringLiteral("select instellingid from instelling where lower(naam) = 'signaleer_hercontrole'"), -1);
  // Without the setting there is nothing to put back.
  if (id < 0) return;
  db.ExecuteSQLStatement(Fmt(QStringLiteral("update instelling set waarde='%s' where instellingid=%d"), ongedaan, id));
  db.ExecuteSQLStatement(
      Fmt(QStringLiteral("update gebiedinst set waarde='%s' where instellingnr=%d and gebiednr=1"), ongedaan, id));
}
