/*
 * Builds the common frame of a dossier, with a tree on the left, a stack of pages on the right,
 * and the loading and changing of fees, penalty orders, history, persons and remarks. A chosen
 * node is matched by its text to a registered page, which is shown without signals and then
 * refreshed. Loading asks for the user's right under the prefix plus the page's tag and falls back
 * to the no-access page. Actions that change data read the right again when pressed, since buttons
 * show it as last read. Lists carry record ids in hidden columns, so columns, rows and SubItem
 * indexes must stay in step.
 */
#include "fmDigDossierParent.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "fmBestuurlijkeMaatregel.h"
#include "fmBezwaarBeroep.h"
#include "fmDocumentenLijst.h"
#include "fmExtraInfoDigDossier.h"
#include "fmOntheffingen.h"
#include "fmVergunningenLijst.h"
#include "fmZaakOverzicht.h"
#include "qvdblib.h"
#include "uExceptions.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uInlog.h"
#include "uLeges.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uShowPersoon.h"
#include "uStringObjectList.h"
#include "uSubjectPersonen.h"
#include "uVergunningenLijstFrame.h"
#include "uZavDatabase.h"

namespace dossierui {

// Plain text keeps a stored value with "<" or "&" from being read as markup. The minimum height of
// one text line keeps the row from collapsing while the value is empty.
QLabel* Waarde(QWidget* parent, const QString& Naam) {
  auto* label = new QLabel(parent);
  label->setObjectName(Naam);
  label->setTextFormat(Qt::PlainText);
  label->setMinimumHeight(label->fontMetrics().height());
  return label;
}

TToegang Recht(const char* Code) { return ToegangVan(modDataParent->GebruikerHasCode(QString::fromLatin1(Code))); }

// The comparison is exact: a setting counts as on when it reads "ja" in lower case, so "Ja", "1"
// and an empty value are off.
bool Aan(const QString& Instelling, int Gebied) {
  return TmodZavIniFile::InstellingByName(Instelling, Gebied) == QLatin1String("ja");
}

}  // namespace dossierui


namespace {

// Keeps a list from repainting while it is filled, also when filling fails.
class TUpdateSuspension {
 public:
  explicit TUpdateSuspension(QWidget* Widget) : FWidget(Widget) { FWidget->setUpdatesEnabled(false); }
  // Repainting is switched on unconditionally, not put back to its former state, so of two nested
  // suspensions on one widget the inner one already ends the pause.
  ~TUpdateSuspension() { FWidget->setUpdatesEnabled(true); }
  TUpdateSuspension(const TUpdateSuspension&) = delete;
  TUpdateSuspension& operator=(const TUpdateSuspension&) = delete;

 private:
  QWidget* FWidget;
};

// "id=name" lines as a look-up by id.
QHash<int, QString> IdNames(const TStringObjectList& List) {
  QHash<int, QString> names;
  for (const TStringObjectList::TItem& item : List) {
    // Splits at the first "=", so "7=a=b" gives id 7 with name "a=b". Lines without "=" or
    // starting with it are skipped, an id that is no number becomes 0, and a repeated id keeps its
    // last name.
    const qsizetype equals = item.Text.indexOf(QLatin1Char('='));
    if (equals > 0) names.insert(item.Text.left(equals).toInt(), item.Text.mid(equals + 1));
  }
  return names;
}

// Months count from 1 and the list from 0. A month outside the list gives an empty string instead
// of an out-of-range access.
QString MonthName(int Month) {
  static const QStringList names = DutchFormatSettings().LongMonthNames;
  return names.value(Month - 1);
}

QString DateOrOnbekend(const TField& Field) {
  return Field.IsNull() ? QStringLiteral("onbekend") : FormatDateTime(QStringLiteral("dd-mm-yyyy"), Field.AsDateTime());
}

// Hundredths of a stored amount with at most two decimals, "0" when empty.
QString TrimmedHundredths(const TField& Field) {
  return Field.IsNull() ? QStringLiteral("0") : FloatToTrimmedStr(2, Field.AsFloat() / 100.0);
}

// Turns an amount into whole cents so that later sums are done in integers. Rounding is needed
// because a product such as 1.15 * 100 comes out just under 115 in floating point, and cutting it
// off would lose a cent.
qint64 Cents(const QString& Amount) { return qRound64(StrToFloatAnySeparator(Amount) * 100.0); }

}  // namespace

// --- TDossierListView -----------------------------------------------------------------

TDossierListView::TDossierListView(QWidget* parent) : QTreeWidget(parent) {
  // A tree widget starts with one column. AddColumn uses the current count as the index of the
  // next column, so the count has to begin at 0.
  setColumnCount(0);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(false);
}

// Columns get their index from the order of the calls. A width of 1 or less hides the column,
// which is how the lists carry record ids in a row without showing them.
void TDossierListView::AddColumn(const QString& Caption, int Width) {
  const int column = columnCount();
  setColumnCount(column + 1);
  headerItem()->setText(column, Caption);
  if (Width <= 1)
    setColumnHidden(column, true);
  else
    setColumnWidth(column, Width);
}

// Rows get their colour when AddItem makes them, and this call does not recolour existing ones, so
// set the colour before filling. FontColor also serves as the mark that tells a live list from a
// snapshot.
void TDossierListView::SetFontColor(const QColor& Value) {
  FFontColor = Value;
  QPalette p = palette();
  p.setColor(QPalette::Text, Value);
  setPalette(p);
}

// Caption goes in column 0 and SubItems[n] in column n + 1. The tree owns the new item, so the
// returned pointer lasts until the list is cleared.
QTreeWidgetItem* TDossierListView::AddItem(const QString& Caption, const QStringList& SubItems) {
  QStringList texts{Caption};
  texts += SubItems;
  auto* item = new QTreeWidgetItem(texts);
  for (int column = 0; column < texts.size(); ++column) item->setForeground(column, FFontColor);
  addTopLevelItem(item);
  return item;
}

void TDossierListView::AlphaSort() {
  std::vector<QTreeWidgetItem*> items;
  // Sorts outside the widget: the rows are taken out, ordered and put back, which leaves their
  // texts and colours as they were. The stable sort keeps rows that compare equal in the order in
  // which they were added.
  items.reserve(size_t(topLevelItemCount()));
  while (topLevelItemCount() > 0) items.push_back(takeTopLevelItem(0));
  if (OnCompare)
    std::stable_sort(items.begin(), items.end(),
                     [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return OnCompare(a, b) < 0; });
  else
    std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
      // Without OnCompare the first column decides, ignoring case. OnCompare, when set, must
      // return a negative number if the first row belongs before the second.
      return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
  for (QTreeWidgetItem* item : items) addTopLevelItem(item);
}

// --- TsfmDigDossierParent ----------------------------------------------------------------

const QColor TsfmDigDossierParent::kSnapshotColor = QColor(0, 128, 128);
// The two colours are compared as well as shown: the delete button for penalty orders works when
// the list has this one.
const QColor TsfmDigDossierParent::kLiveColor = QColor(0, 0, 0);

// --- the page model -------------------------------------------------------------------------

int TabOfNode(const TDossierPaginas& Paginas, const QString& Text) {
  // PruneNode may have renamed the "Extra info" node to "Evenementen" while the page stays
  // registered under its first name, so the new text is mapped back before the search.
  const QString tekst = Text == QLatin1String("Evenementen") ? QStringLiteral("Extra info") : Text;
  // The match is exact and case-sensitive, and the first page found wins. Pages registered without
  // a tree text are skipped, so a node with an empty text cannot land on one. A node that has no
  // page gives -1.
  for (int i = 0; i < Paginas.size(); ++i)
    if (!Paginas[i].BoomTekst.isEmpty() && Paginas[i].BoomTekst == tekst) return i;
  return -1;
}

// Builds two levels, a node and its children. Passing the parent to the constructor both appends
// the item and hands over its ownership.
void BouwBoom(QTreeWidget* Tree, const QList<TBoomKnoop>& Knopen) {
  for (const TBoomKnoop& knoop : Knopen) {
    auto* item = new QTreeWidgetItem(Tree, QStringList{knoop.Tekst});
    for (const QString& kind : knoop.Kinderen) new QTreeWidgetItem(item, QStringList{kind});
  }
}

namespace {

// Examines Item's children, then Item; true when Item was deleted.
bool PruneNode(QTreeWidgetItem* Item, const TDossierPaginas& Paginas, const TPruneRegels& Regels) {
  // Deleting a child moves the next one into its place, so the index advances only past a child
  // that stayed. With A, B, C and B deleted at index 1, C is at index 1 next.
  for (int i = 0; i < Item->childCount();) {
    // The next child is the one that takes this place when this one goes.
    if (!PruneNode(Item->child(i), Paginas, Regels)) ++i;
  }
  // The rename comes before the page lookup, which works because TabOfNode accepts both texts.
  if (Regels.Evenementen && Item->text(0).compare(QStringLiteral("extra info"), Qt::CaseInsensitive) == 0)
    Item->setText(0, QStringLiteral("Evenementen"));
  // The optional Verwijder rule decides first. A node it spares is then tested on its page's
  // right, unless the page's tag is in AltijdTags. A node without a page, such as a heading, stays
  // whatever the rights are.
  bool weg = Regels.Verwijder && Regels.Verwijder(Item);
  if (!weg) {
    const int pagina = TabOfNode(Paginas, Item->text(0));
    if (pagina >= 0 && !Regels.AltijdTags.contains(Paginas[pagina].Tag))
      weg = ToegangVan(Regels.HasCode(Regels.Prefix + QString::number(Paginas[pagina].Tag))) == TToegang::Geen;
  }
  // The destructor takes the item out of its parent and deletes the children it still has. The
  // caller may not touch the item after a true result.
  if (weg) delete Item;
  return weg;
}

// The page control asks only its current page for room, so that a small
// page does not scroll for the sake of a large one.
class TPaginaStapel : public QStackedWidget {
 public:
  explicit TPaginaStapel(QWidget* parent) : QStackedWidget(parent) {
    // The stack's layout would otherwise force the minimum size of the largest page on the widget,
    // and the two overrides below would have no effect.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
  }
  QSize sizeHint() const override { return currentWidget() ? currentWidget()->sizeHint() : QSize(); }
  QSize minimumSizeHint() const override {
    return currentWidget() ? currentWidget()->minimumSizeHint() : QSize();
  }
};

// The program's permits list under the dossiers' interface.
class TVergunningenLijstAdapter : public TsfmVergunningenLijst, public IVergunningenLijst {
 public:
  explicit TVergunningenLijstAdapter(QWidget* parent) : TsfmVergunningenLijst(parent) {}
  // The interface itself is no widget, so the frame's constructor needs this to place the list in
  // a layout.
  QWidget* Widget() override { return this; }
  // The class name in front is essential, here and in the calls below: without it the call would
  // find this override again and recurse without end.
  void SetStatischArchief(bool Value) override { TsfmVergunningenLijst::SetStatischArchief(Value); }
  void SetChangeVergunningen(bool Value) override { TsfmVergunningenLijst::SetChangeVergunningen(Value); }
  void SetIsDigDossier(bool Value) override { TsfmVergunningenLijst::SetIsDigDossier(Value); }
  void SetDeleteVergunningen(bool Value) override { TsfmVergunningenLijst::SetDeleteVergunningen(Value); }
  void SetIsInkijk(bool Value) override { TsfmVergunningenLijst::SetIsInkijk(Value); }
  void SetRechtCode(const QString& Value) override { TsfmVergunningenLijst::SetRechtCode(Value); }
  void SetSubjectID(int Value) override { TsfmVergunningenLijst::SetSubjectID(Value); }
  void SetHuidigGebied(int Value) override { TsfmVergunningenLijst::SetHuidigGebied(Value); }
  void SetGes_BedrijfID(int Value) override { TsfmVergunningenLijst::SetGes_BedrijfID(Value); }
  void SetButtonPanelVisible(bool Value) override { pnlKnoppen->setVisible(Value); }
  void Initialize() override { TsfmVergunningenLijst::Initialize(); }
  void ResetColumns() override { TsfmVergunningenLijst::ResetColumns(); }
  void UpdateUI(bool History) override { TsfmVergunningenLijst::UpdateUI(History); }
  void Finalize() override { TsfmVergunningenLijst::Finalize(); }
};

// Hands back two things: the panel through the reference and its row as the result. With the
// buttons inside one panel, a single setVisible shows or hides the whole row.
QHBoxLayout* KnoppenRij(QWidget*& Panel, QWidget* Parent) {
  Panel = new QWidget(Parent);
  auto* rij = new QHBoxLayout(Panel);
  rij->setContentsMargins(0, 0, 0, 0);
  return rij;
}

}  // namespace

// Does for the top-level nodes what PruneNode does for children: the index stays put after a
// deletion.
void PruneTree(QTreeWidget* Tree, const TDossierPaginas& Paginas, const TPruneRegels& Regels) {
  for (int i = 0; i < Tree->topLevelItemCount();) {
    if (!PruneNode(Tree->topLevelItem(i), Paginas, Regels)) ++i;
  }
}

// Returns a reference to one program-wide slot, so assigning to the result installs a different
// maker. The frame's constructor calls it, so a maker set later has no effect on frames that exist
// by then.
TVergunningenLijstMaker& VergunningenLijstMaker() {
  static TVergunningenLijstMaker maker;
  return maker;
}

IVergunningenLijst* NewVergunningenLijst(QWidget* Parent) {
  if (VergunningenLijstMaker()) return VergunningenLijstMaker()(Parent);
  return new TVergunningenLijstAdapter(Parent);
}

// A slot like VergunningenLijstMaker, but read at the moment a fee is added or changed. Its
// Toevoegen and Wijzigen are tested separately, and an empty one means that TfrmLeges is shown.
TLegesDialoog& LegesDialoog() {
  static TLegesDialoog dialoog;
  return dialoog;
}

// --- the frame ------------------------------------------------------------------------------

TsfmDigDossierParent::TsfmDigDossierParent(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setFocusPolicy(Qt::TabFocus);

  // Each slot connected below is wrapped in RunHandler. Qt does not support exceptions leaving a
  // slot, and handlers here refuse an action by throwing. The handler is captured by value because
  // the connection outlives this constructor.
  auto guarded = [](std::function<void()> handler) { return [handler] { RunHandler(handler); }; };
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter);
  tvMain = new QTreeWidget(splitter);
  tvMain->setObjectName(QStringLiteral("tvMain"));
  tvMain->setHeaderHidden(true);
  tvMain->setFrameShape(QFrame::NoFrame);
  tvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* scroll = new QScrollArea(splitter);
  scroll->setFrameShape(QFrame::NoFrame);
  // The page fills the visible area when there is room, and scroll bars appear when its minimum
  // size no longer fits.
  scroll->setWidgetResizable(true);
  PageControl = new TPaginaStapel(scroll);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  scroll->setWidget(PageControl);
  splitter->addWidget(tvMain);
  splitter->addWidget(scroll);
  // Extra width goes to the pages, so the tree keeps its width when the window grows.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({159, 600});

  // The first page added to an empty stack becomes its current one, so the frame starts by showing
  // the no-access text until something chooses another page.
  tabGeenToegang = NieuwePagina(QStringLiteral("tabGeenToegang"));
  {
    auto* l = new QVBoxLayout(tabGeenToegang);
    l->addWidget(new QLabel(QStringLiteral("U heeft geen toegang tot deze informatie"), tabGeenToegang));
    l->addStretch();
  }
  tabOverzicht = NieuwePagina(QStringLiteral("tabOverzicht"));
  cbxGebruiker = new QComboBox(tabOverzicht);
  cbxGebruiker->setObjectName(QStringLiteral("cbxGebruiker"));

  tabWerknemers = NieuwePagina(QStringLiteral("tabWerknemers"));
  {
    auto* l = new QVBoxLayout(tabWerknemers);
    auto* rij = new QHBoxLayout;
    rij->addWidget(new QLabel(QStringLiteral("Rollen gezien vanuit "), tabWerknemers));
    cbxProduktlijst = new QComboBox(tabWerknemers);
    cbxProduktlijst->setObjectName(QStringLiteral("cbxProduktlijst"));
    rij->addWidget(cbxProduktlijst, 1);
    l->addLayout(rij);
    lstvWerknemers = new TDossierListView(tabWerknemers);
    lstvWerknemers->setObjectName(QStringLiteral("lstvWerknemers"));
    AddPersonenColumns(lstvWerknemers);
    l->addWidget(lstvWerknemers);
  }
  tabLOD = NieuwePagina(QStringLiteral("tabLOD"));
  {
    auto* l = new QVBoxLayout(tabLOD);
    lstvLOD = new TDossierListView(tabLOD);
    lstvLOD->setObjectName(QStringLiteral("lstvLOD"));
    AddLODColumns(lstvLOD);
    l->addWidget(lstvLOD);
    QHBoxLayout* rij = KnoppenRij(pnlLOD, tabLOD);
    cmdLODVerwijderen = new QPushButton(QStringLiteral("LOD verwijderen"), pnlLOD);
    rij->addWidget(cmdLODVerwijderen);
    rij->addStretch();
    l->addWidget(pnlLOD);
  }
  tabLeges = NieuwePagina(QStringLiteral("tabLeges"));
  {
    auto* l = new QVBoxLayout(tabLeges);
    lstvLeges = new TDossierListView(tabLeges);
    lstvLeges->setObjectName(QStringLiteral("lstvLeges"));
    AddLegesColumns(lstvLeges);
    l->addWidget(lstvLeges);
    QHBoxLayout* rij = KnoppenRij(pnlLeges, tabLeges);
    cmdAddLeges = new QPushButton(QStringLiteral("&Toevoegen"), pnlLeges);
    cmdChangeLeges = new QPushButton(QStringLiteral("&Wijzigen"), pnlLeges);
    cmdDeleteLeges = new QPushButton(QStringLiteral("&Verwijderen"), pnlLeges);
    rij->addWidget(cmdAddLeges);
    rij->addWidget(cmdChangeLeges);
    rij->addWidget(cmdDeleteLeges);
    rij->addStretch();
    l->addWidget(pnlLeges);
  }
  tabBijzonderheden = NieuwePagina(QStringLiteral("tabBijzonderheden"));
  {
    auto* l = new QVBoxLayout(tabBijzonderheden);
    memBijzonderheden = new QPlainTextEdit(tabBijzonderheden);
    memBijzonderheden->setObjectName(QStringLiteral("memBijzonderheden"));
    l->addWidget(memBijzonderheden);
  }
  tabGeschiedenis = NieuwePagina(QStringLiteral("tabGeschiedenis"));
  {
    auto* l = new QHBoxLayout(tabGeschiedenis);
    lbxHistorie = new QListWidget(tabGeschiedenis);
    lbxHistorie->setObjectName(QStringLiteral("lbxHistorie"));
    l->addWidget(lbxHistorie, 2);
  }
  // Makes a page holding one sub-frame. The type to construct is deduced from the member pointer
  // passed as sub, and both members are assigned through the references.
  auto frame = [this](QWidget*& tab, const char* naam, auto*& sub) {
    tab = NieuwePagina(QString::fromLatin1(naam));
    auto* l = new QVBoxLayout(tab);
    l->setContentsMargins(0, 0, 0, 0);
    sub = new std::remove_reference_t<decltype(*sub)>(tab);
    l->addWidget(sub);
  };
  // Not made with the helper above, because the member is an interface pointer whose object comes
  // from NewVergunningenLijst.
  tabVergunningen = NieuwePagina(QStringLiteral("tabVergunningen"));
  {
    auto* l = new QVBoxLayout(tabVergunningen);
    l->setContentsMargins(0, 0, 0, 0);
    sfmVergunningenLijst1 = NewVergunningenLijst(tabVergunningen);
    l->addWidget(sfmVergunningenLijst1->Widget());
  }
  frame(tabOntheffingen, "tabOntheffingen", sfmOntheffingen1);
  frame(tabZaak, "tabZaak", sfmZaakOverzicht1);
  frame(tabExtraInfo, "tabExtraInfo", sfmExtraInfoDigDossier1);
  frame(tabDocumenten, "tabDocumenten", sfmDocumentenLijst1);
  frame(tabBezwaarBeroep, "tabBezwaarBeroep", sfmBezwaarBeroep1);
  frame(tabBestuurlijkeMaatregelen, "tabBestuurlijkeMaatregelen", sfmBestuurlijkeMaatregel1);

  // The signals are connected after the pages are built, so adding pages above does not start a
  // refresh on a half-made frame.
  connect(tvMain, &QTreeWidget::currentItemChanged, this, guarded([this] { tvMainChange(); }));
  connect(PageControl, &QStackedWidget::currentChanged, this, guarded([this] { UpdateUIActive(); }));
  // Activated, not the index change: filling the boxes asks nothing.
  connect(cbxGebruiker, &QComboBox::activated, this, guarded([this] { cbxGebruikerChange(); }));
  connect(cbxProduktlijst, &QComboBox::activated, this, guarded([this] {
            if (ActivePagina() == tabWerknemers) UpdateUIActive();
          }));
  connect(lstvWerknemers, &QTreeWidget::itemDoubleClicked, this, guarded([this] { WerknemersDblClick(FWerknemersInkijkCode); }));
  // Deleting is offered when a row is chosen, the list shows live data and the code, read at this
  // moment, allows changes.
  connect(lstvLOD, &QTreeWidget::itemSelectionChanged, this, guarded([this] {
    cmdLODVerwijderen->setEnabled(lstvLOD->currentItem() && lstvLOD->FontColor() == kLiveColor &&
                                  CodeNu(PaginaCode(tabLOD)).MagWijzigen());
  }));
  connect(cmdLODVerwijderen, &QPushButton::clicked, this, guarded([this] { LODVerwijderen(); }));
}

TsfmDigDossierParent::~TsfmDigDossierParent() = default;

QWidget* TsfmDigDossierParent::NieuwePagina(const QString& Naam) {
  auto* tab = new QWidget(PageControl);
  tab->setObjectName(Naam);
  PageControl->addWidget(tab);
  return tab;
}

// Ties a page to its tag, tree text and loader. A page left out here cannot be reached from the
// tree, has an empty PaginaCode and is replaced by the no-access page when loaded.
void TsfmDigDossierParent::AddPagina(QWidget* Tab, const QString& Caption, int Tag, const QString& BoomTekst,
                                     std::function<void()> Loader) {
  FPaginas.append(TDossierPagina{Tab, Caption, Tag, BoomTekst, std::move(Loader)});
}

// The pointer refers to an element of FPaginas, so adding a page can make it invalid. Use it at
// once and do not store it.
const TDossierPagina* TsfmDigDossierParent::PaginaVan(const QWidget* Tab) const {
  for (const TDossierPagina& pagina : FPaginas)
    if (pagina.Tab == Tab) return &pagina;
  return nullptr;
}

QWidget* TsfmDigDossierParent::ActivePagina() const { return PageControl->currentWidget(); }

// Fires currentChanged, and with it UpdateUIActive, when Tab is not yet the current page.
// ZetPagina makes the same switch silently, for callers that refresh by themselves or must not
// start a refresh.
void TsfmDigDossierParent::SetActivePagina(QWidget* Tab) { PageControl->setCurrentWidget(Tab); }

void TsfmDigDossierParent::ZetPagina(QWidget* Tab) {
  const QSignalBlocker blocker(PageControl);
  PageControl->setCurrentWidget(Tab);
}

// Reads the right at every load, so a code withdrawn in the meantime takes effect here. A page
// without registration or loader gets the same treatment as one without the right.
void TsfmDigDossierParent::LoadActivePage() {
  const TDossierPagina* pagina = PaginaVan(ActivePagina());
  if (!pagina || !pagina->Loader ||
      ToegangVan(modDataParent->GebruikerHasCode(FPrefix + QString::number(pagina->Tag))) == TToegang::Geen) {
    // Switched silently: with the signal on, showing this page would start another refresh from
    // within the current one.
    ZetPagina(tabGeenToegang);
    return;
  }
  pagina->Loader();
}

void TsfmDigDossierParent::tvMainChange() {
  QTreeWidgetItem* knoop = tvMain->currentItem();
  // There is no current node when the tree is emptied, and the page then stays as it is.
  if (!knoop) return;
  const int pagina = TabOfNode(FPaginas, knoop->text(0));
  // ZetPagina blocks the signal, so the explicit call below is the one refresh. With the signal
  // on, a change of page would be refreshed twice.
  ZetPagina(pagina >= 0 ? FPaginas[pagina].Tab : tabGeenToegang);
  UpdateUIActive();
}

// Searches all levels with an exact, case-sensitive match and returns the first hit or null. After
// pruning has renamed the node, it is found as "Evenementen" and not as "Extra info".
QTreeWidgetItem* TsfmDigDossierParent::FindNode(const QString& Text) const {
  const QList<QTreeWidgetItem*> gevonden = tvMain->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
  return gevonden.isEmpty() ? nullptr : gevonden.first();
}

// Leaves Verwijder unset, so a caller with rules of its own adds it to the result. Without a
// loaded settings module the rename to "Evenementen" is off.
TPruneRegels TsfmDigDossierParent::PruneRegels(const QList<int>& AltijdTags) const {
  TPruneRegels regels;
  regels.Prefix = FPrefix;
  regels.AltijdTags = AltijdTags;
  regels.Evenementen = modZavIniFile && modZavIniFile->UserSetting().Evenementen();
  regels.HasCode = [](const QString& Code) { return modDataParent->GebruikerHasCode(Code); };
  return regels;
}

// Reaches the widgets that exist at this moment, at every depth. Call it once the pages are
// complete; a repeated call does not filter a widget twice, because Qt moves a filter that is
// already installed.
void TsfmDigDossierParent::InstallKeyFilter() {
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

bool TsfmDigDossierParent::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the remarks box saves them. The event then goes on to the box as usual, and RunHandler
  // keeps a refusal from being thrown through Qt's event handling.
  if (watched == memBijzonderheden && event->type() == QEvent::FocusOut)
    RunHandler([this] { BijzonderhedenOpslaan(); });
  // Text editors keep their keys (Enter in the memo is a new line).
  if (event->type() == QEvent::KeyPress && !qobject_cast<QPlainTextEdit*>(watched) &&
      !qobject_cast<QLineEdit*>(watched) &&
      !(watched->parent() && qobject_cast<QPlainTextEdit*>(watched->parent())) &&
      KeyDown(static_cast<QKeyEvent*>(event)->key()))
    return true;
  return QWidget::eventFilter(watched, event);
}

// --- the shared actions ---------------------------------------------------------------------

void TsfmDigDossierParent::VulGebruikers(bool Enabled, int GebruikerNr) {
  cbxGebruiker->setEnabled(Enabled);
  TStringObjectList gebruikers;
  modData->GetGebruikersList(gebruikers);
  cbxGebruiker->clear();
  cbxGebruiker->addItems(gebruikers.Texts());
  // With -999 the user is not looked up and the remembered index stays unchanged. Otherwise a name
  // missing from the list gives index -1, which leaves the box blank. Setting the index in code
  // does not fire activated, so no transfer starts.
  if (GebruikerNr != -999) {
    cbxGebruiker->setCurrentIndex(cbxGebruiker->findText(modDataParent->GetGebruikerNaam(GebruikerNr)));
    FOldGebruikerItemIndex = cbxGebruiker->currentIndex();
  }
}

QString TsfmDigDossierParent::PaginaCode(const QWidget* Tab) const {
  const TDossierPagina* pagina = PaginaVan(Tab);
  return pagina ? FPrefix + QString::number(pagina->Tag) : QString();
}

void TsfmDigDossierParent::ControleerBehandelaar() {
  try {
    ControleerCode(BehandelaarCode());
  } catch (...) {
    // Nothing is handed over: the box shows who still has the processes.
    cbxGebruiker->setCurrentIndex(FOldGebruikerItemIndex);
    throw;
  }
}

// The box has already changed when this runs, so each way out without a transfer must put the old
// index back.
void TsfmDigDossierParent::cbxGebruikerChange() {
  // The box was enabled by the code as the page read it.
  ControleerBehandelaar();
  const QString naam = cbxGebruiker->currentText();
  if (MessageDlg(QStringLiteral("Weet u zeker dat u alle processen wilt overdragen aan ") + naam + QStringLiteral("?"),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes) {
    cbxGebruiker->setCurrentIndex(FOldGebruikerItemIndex);
    return;
  }
  // The question can stay open for a long time, so the right is checked again just before the
  // write.
  ControleerBehandelaar();
  try {
    modData->UpdateGebruikerOnSubject(modData->GetGebruikerIDByNaam(naam), FSubjectID);
  } catch (...) {
    // Nothing was handed over: the box shows who still has the processes.
    cbxGebruiker->setCurrentIndex(FOldGebruikerItemIndex);
    throw;
  }
  // Remembered after the update has succeeded, as this is the choice that a later refusal or "No"
  // returns to.
  FOldGebruikerItemIndex = cbxGebruiker->currentIndex();
}

void TsfmDigDossierParent::VulProduktlijst() {
  TStringObjectList typen;
  modDataParent->GetProduktTypeListForSubject(typen, FSubjectID, false);
  cbxProduktlijst->clear();
  // The product type number travels as the entry's data, and GekozenProduktType reads it from
  // there.
  for (const TStringObjectList::TItem& item : typen) cbxProduktlijst->addItem(item.Text, item.Object);
  if (cbxProduktlijst->count() > 0) cbxProduktlijst->setCurrentIndex(0);
}

int TsfmDigDossierParent::GekozenProduktType() const {
  // With no product type to choose from, 1 is used.
  if (cbxProduktlijst->currentIndex() < 0) return 1;
  return cbxProduktlijst->currentData().toInt();
}

void TsfmDigDossierParent::WerknemersLaden(int Ges_BedrijfID, bool Live) {
  UpdateUIPersonenList(GekozenProduktType(), lstvWerknemers, Ges_BedrijfID, Live);
}

void TsfmDigDossierParent::WerknemersDblClick(const QString& InkijkCode) {
  // The person form is shared, so its fields are set before ShowModal. With an empty InkijkCode
  // its read-only flag is not set here.
  const QTreeWidgetItem* item = lstvWerknemers->currentItem();
  if (!item || !frmShowPersoon) return;
  if (!InkijkCode.isEmpty()) frmShowPersoon->SetIsInkijk(!CodeNu(InkijkCode).MagWijzigen());
  frmShowPersoon->SetRechtCode(InkijkCode);
  frmShowPersoon->SetSubjectID(FSubjectID);
  // SubItem 4 is the hidden ID column, number 5 when the caption column counts as 0.
  frmShowPersoon->SetPersoonID(StrToIntOrMinusOne(TDossierListView::SubItem(item, 4)));
  frmShowPersoon->SetProduktTypeNR(GekozenProduktType());
  frmShowPersoon->ShowModal();
}

namespace {
// The rule of adding and deleting fees: with "alleen_leges_adm" "ja" an
// administrator's, else the fee right's. Empty when allowed now, else the
// refusal.
QString LegesToevoegenWeigering(const QString& Code, int Gebied) {
  if (TmodZavIniFile::InstellingByName(QStringLiteral("alleen_leges_adm"), Gebied) == QLatin1String("ja"))
    return IsBeheerderNu() ? QString() : WeigeringInstelling(QStringLiteral("alleen_leges_adm"));
  return Weigering(CodeNu(Code));
}
// One rule in two forms: this one sets the buttons, the one below throws the refusal text when the
// action runs. Both go through LegesToevoegenWeigering, so button and action cannot differ in the
// rule they apply.
bool LegesToevoegenMag(const QString& Code, int Gebied) { return LegesToevoegenWeigering(Code, Gebied).isEmpty(); }
void ControleerLegesToevoegen(const QString& Code, int Gebied) {
  if (const QString weigering = LegesToevoegenWeigering(Code, Gebied); !weigering.isEmpty()) throw Exception(weigering);
}
}  // namespace

void TsfmDigDossierParent::LegesLaden(const QString& Code) {
  // Refilling removes the rows, so nothing is selected afterwards, and changing and deleting stay
  // off until LegesKlik sees a choice.
  cmdDeleteLeges->setEnabled(false);
  cmdChangeLeges->setEnabled(false);
  UpdateUILegesList(lstvLeges);
  cmdAddLeges->setEnabled(LegesToevoegenMag(Code, FHuidigGebied));
  pnlLeges->setVisible(!FStatischArchief);
}

void TsfmDigDossierParent::LegesKlik(const QString& Code) {
  const bool mag = LegesToevoegenMag(Code, FHuidigGebied);
  const bool gekozen = lstvLeges->currentItem() != nullptr;
  // Adding and deleting share one rule, while changing follows the page's own code. With
  // "alleen_leges_adm" on "ja", a user who is no administrator but may change keeps just the
  // change button.
  cmdAddLeges->setEnabled(mag);
  cmdDeleteLeges->setEnabled(gekozen && mag);
  cmdChangeLeges->setEnabled(gekozen && CodeNu(Code).MagWijzigen());
}

void TsfmDigDossierParent::LegesToevoegen(const QString& Code) {
  // The button shows the right as the page read it: read it now, and again
  // at the dialog's OK.
  ControleerLegesToevoegen(Code, FHuidigGebied);
  bool opgeslagen = false;
  // An installed replacement does the whole job and reports whether it saved. It receives no right
  // check of its own, unlike the form below.
  if (LegesDialoog().Toevoegen) {
    opgeslagen = LegesDialoog().Toevoegen(this, FHuidigGebied, FSubjectID);
  } else {
    // Made for this fee and freed after.
    TfrmLeges dialoog(this);
    dialoog.SetHuidigGebied(FHuidigGebied);
    // Code and area are copied into the check, so that it applies to the dossier for which the
    // form was opened.
    dialoog.ControleerRecht = [Code, gebied = FHuidigGebied] { ControleerLegesToevoegen(Code, gebied); };
    if (dialoog.AddLeges(FSubjectID) == mrOk) {
      dialoog.SaveNewLeges();
      opgeslagen = true;
    }
  }
  // Reloading after a save alone leaves the list, and the row chosen in it, untouched when the
  // user cancels.
  if (opgeslagen) UpdateUILegesList(lstvLeges);
}

void TsfmDigDossierParent::LegesWijzigen(const QString& Code) {
  const QTreeWidgetItem* item = lstvLeges->currentItem();
  if (!item) return;
  if (const TCodeNu code = CodeNu(Code); !code.MagWijzigen()) {
    // Offered by the button as the selection read it, the press is refused;
    // a double click on a page that never offered it does nothing.
    if (cmdChangeLeges->isEnabled()) ControleerToegang(code);
    return;
  }
  // The id sits in the hidden column, fifth among the subitems and so index 4.
  const int id = StrToIntOrMinusOne(TDossierListView::SubItem(item, 4));
  bool opgeslagen = false;
  if (LegesDialoog().Wijzigen) {
    opgeslagen = LegesDialoog().Wijzigen(this, FHuidigGebied, FSubjectID, id);
  } else {
    TfrmLeges dialoog(this);
    dialoog.SetHuidigGebied(FHuidigGebied);
    // Checks the code alone, because "alleen_leges_adm" limits adding and deleting but not
    // changing.
    dialoog.ControleerRecht = [Code] { ControleerCode(Code); };
    if (dialoog.ChangeLeges(FSubjectID, id) == mrOk) {
      dialoog.UpdateLeges();
      opgeslagen = true;
    }
  }
  if (opgeslagen) UpdateUILegesList(lstvLeges);
}

void TsfmDigDossierParent::LegesVerwijderen(const QString& Code) {
  const QTreeWidgetItem* item = lstvLeges->currentItem();
  if (!item) {
    MessageDlg(QStringLiteral("Selecteer eerst een leges-aantekening, voordat u het kunt verwijderen"), mtInformation,
               MsgButtons({mbOK}));
    return;
  }
  if (MessageDlg(QStringLiteral("Weet u zeker dat u de leges aantekening '") + item->text(0) +
                     QStringLiteral("' wilt verwijderen?"),
                 mtInformation, MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  // The setting and the user's code may have changed on another workstation
  // since the row was chosen; given back, the next press goes through.
  ControleerLegesToevoegen(Code, FHuidigGebied);
  const int id = StrToIntOrMinusOne(TDossierListView::SubItem(item, 4));
  if (id == -1)
    throw Exception(Fmt(QStringLiteral("Error in %s.%s: %s"), Klasse(), QStringLiteral("cmdDeleteLegesClick"),
                        QStringLiteral("ID van leges lijkt -1, dat kan niet...")));
  // Committed now, in the person's dossier as in the company's: no other
  // screen's rollback or commit decides a delete the user confirmed.
  CommitAsOneUnit(*ZavDatabase, [id] {
    modDataParent->VerwijderRijenMetZaken(QStringLiteral("LEGES"), Fmt(QStringLiteral("LEGESID=%d"), id));
  });
  UpdateUILegesList(lstvLeges);
}

// Live orders and snapshot orders come from different tables with different keys. The colour is
// set before the fill because AddItem gives it to the rows, and LODVerwijderen later reads from it
// which kind is shown.
void TsfmDigDossierParent::LODLaden(bool Live, int Ges_BedrijfID) {
  cmdLODVerwijderen->setEnabled(false);
  pnlLOD->setVisible(!FStatischArchief);
  lstvLOD->SetFontColor(Live ? kLiveColor : kSnapshotColor);
  if (Live)
    UpdateUILODList(lstvLOD, Fmt(QStringLiteral("SELECT * FROM LODWANGSOM WHERE SUBJECTNR = %d"), FSubjectID),
                    QStringLiteral("LODWANGSOMID"));
  else
    UpdateUILODList(lstvLOD, Fmt(QStringLiteral("SELECT * FROM GES_LODWANGSOM WHERE GES_BEDRIJFNR = %d"), Ges_BedrijfID),
                    QStringLiteral("GES_LODWANGSOMID"));
  // Selection changes during the fill may have run the handler that sets this button, so loading
  // ends with it off.
  cmdLODVerwijderen->setEnabled(false);
}

void TsfmDigDossierParent::LODVerwijderen() {
  // Its destructor reloads the list on every way out after it is made: deleted, refused, answered
  // with "No" or failed. RunHandler is inside the destructor because an exception leaving it would
  // end the program.
  struct TReload {
    TsfmDigDossierParent* Self;
    ~TReload() {
      RunHandler([this] {
        // The colour is read again, so a list that turned into a snapshot while a dialog was open
        // is not overwritten with live orders.
        if (Self->lstvLOD->FontColor() == kLiveColor) Self->LODLaden(true, -1);
      });
    }
  };
  // The button was enabled by the code as the selection read it.
  ControleerCode(PaginaCode(tabLOD));
  const QTreeWidgetItem* item = lstvLOD->currentItem();
  // The snapshot's keys are not the live orders' keys.
  if (!item || lstvLOD->FontColor() != kLiveColor) return;
  // Made after the first checks, so a press without a usable row leaves the list alone.
  TReload reload{this};
  // Read before the question, so the delete concerns the row named in the question even if the
  // list is refilled while the dialog is open. Index 6 is the key, the last subitem.
  const int id = StrToInt(TDossierListView::SubItem(item, 6));
  if (MessageDlg(Fmt(QStringLiteral("Weet u zeker dat u de LOD-verwijzing '%s', van %s, wilt verwijderen?"),
                     item->text(0), TDossierListView::SubItem(item, 2)),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  if (id == -1)
    throw Exception(Fmt(QStringLiteral("Error in %s.%s: %s"), Klasse(), QStringLiteral("VerwijderenClick"),
                        QStringLiteral("Krijg id niet terug van grid")));
  // The second check covers the time in which the question was open.
  ControleerCode(PaginaCode(tabLOD));
  // An order that is still referred to by a row in OVERTREDING is kept. The delete runs at a count
  // of 0.
  if (ZavDatabase->CountRecord(
          Fmt(QStringLiteral("select count(overtredingid) from overtreding where lodwangsomnr = %d"), id), ltDebug) == 0) {
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM LODWANGSOM WHERE LODWANGSOMID=%d"), id));
    ZavDatabase->CommitRetaining();
  } else {
    MessageDlg(QStringLiteral("Kan de LOD niet verwijderen omdat deze bij een overtreding hoort."), mtError,
               MsgButtons({mbOK}));
  }
}

void TsfmDigDossierParent::HistorieLaden() {
  lbxHistorie->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM VLAGHISTORIE WHERE PROCESNR = %d ORDER BY VLAGHISTORIEID"), FProcesID));
  for (; !q->Eof(); q->Next()) {
    const QString tekst = FieldText(*q, QStringLiteral("BESCHRIJVING"));
    // Rows without a description are left out, even when they have a date.
    if (tekst.isEmpty()) continue;
    // "onbekend" is padded with two spaces to ten characters, the length of dd-mm-yyyy, so both
    // forms take equally many characters before the text.
    const TField& datum = q->FieldByName(QStringLiteral("DATUM"));
    lbxHistorie->addItem((datum.IsNull() ? QStringLiteral("onbekend  ")
                                         : FormatDateTime(QStringLiteral("dd-mm-yyyy"), datum.AsDateTime())) +
                         QLatin1Char(' ') + tekst);
  }
}

// Three cases: no area gives " (geen gebied)", the area "standaard" in any case gives nothing, and
// another name is put between brackets. The leading space lets the result be pasted straight
// behind a title.
QString TsfmDigDossierParent::GebiedAchtervoegsel() const {
  const QString gebied = modDataParent->GetGebiedsNaamFromSubject(FSubjectID);
  if (gebied.isEmpty()) return QStringLiteral(" (geen gebied)");
  if (gebied.compare(QStringLiteral("standaard"), Qt::CaseInsensitive) == 0) return QString();
  return QStringLiteral(" (") + gebied + QStringLiteral(")");
}

// Adds the stack's top within this frame, the page's top margin, the form's preferred height and
// 10 pixels. With a top of 0, a margin of 9 and a form of 300 that is 319. A missing layout or
// form counts as 0.
int TsfmDigDossierParent::OverzichtHoogte() const {
  const int boven = PageControl->mapTo(this, QPoint(0, 0)).y() +
                    (tabOverzicht->layout() ? tabOverzicht->layout()->contentsMargins().top() : 0);
  return boven + (FOverzichtForm ? FOverzichtForm->sizeHint().height() : 0) + 10;
}

void TsfmDigDossierParent::BijzonderhedenLaden() {
  // The text is kept exactly as stored, while the box shows it with the quotes undoubled. Saving
  // compares stored text with stored text, so the quotes do not look like a change.
  FBijzonderhedenGeladen = modDataParent->GetBijzonderheden(FSubjectID);
  memBijzonderheden->setPlainText(UndoubleQuotes(FBijzonderhedenGeladen));
  memBijzonderheden->document()->setModified(false);
}

void TsfmDigDossierParent::BijzonderhedenOpslaan() {
  if (!FBijzonderhedenGeUpdate || memBijzonderheden->isReadOnly()) return;
  const bool gewijzigd = memBijzonderheden->document()->isModified();
  // When nothing was typed and the stored text has changed since loading, someone else's newer
  // text is left alone. When it has not changed, the code goes on and rewrites it. Typed text goes
  // on in both cases.
  if (!gewijzigd && modDataParent->GetBijzonderheden(FSubjectID) != FBijzonderhedenGeladen) return;
  if (!BijzonderhedenMagNu()) {
    // Nothing typed: only the repairing rewrite is left out, no refusal.
    if (!gewijzigd) return;
    throw Exception(WeigeringOnderdeel());
  }
  modDataParent->SaveBijzonderheden(FSubjectID, memBijzonderheden->toPlainText());
  // Read back instead of copied from the box, because the stored form can differ from what was
  // typed and the next comparison needs the stored form.
  FBijzonderhedenGeladen = modDataParent->GetBijzonderheden(FSubjectID);
  memBijzonderheden->document()->setModified(false);
}

// A failure is logged and not passed on, so it does not stop the closing of the dossier.
void TsfmDigDossierParent::BijzonderhedenOpslaanBijSluiten() {
  try {
    BijzonderhedenOpslaan();
  } catch (...) {
    GlobalLog->HandleException(std::current_exception());
  }
}



// The order must match the AddItem calls in UpdateUIPersonenList. ID is column 5, and
// WerknemersDblClick reads it as SubItem 4.
void TsfmDigDossierParent::AddPersonenColumns(TDossierListView* View) {
  View->AddColumn(QStringLiteral("Achternaam"), 150);
  View->AddColumn(QStringLiteral("Voornaam"), 120);
  View->AddColumn(QStringLiteral("Telefoonnummer"), 110);
  View->AddColumn(QStringLiteral("Mobiel"), 110);
  View->AddColumn(QStringLiteral("Rol"), 250);
  View->AddColumn(QStringLiteral("ID"), 1);
  View->AddColumn(QString(), 1);
}

// The hidden id stands before the last column. LegesWijzigen and LegesVerwijderen read it as
// SubItem 4, so a column inserted before it shifts the value they use as key.
void TsfmDigDossierParent::AddLegesColumns(TDossierListView* View) {
  View->AddColumn(QStringLiteral("Vergunning"), 180);
  View->AddColumn(QStringLiteral("Soort leges"), 150);
  View->AddColumn(QStringLiteral("Periode"), 220);
  View->AddColumn(QStringLiteral("Bedrag"), 80);
  View->AddColumn(QStringLiteral("Betaald"), 60);
  View->AddColumn(QStringLiteral("id"), 1);
  View->AddColumn(QStringLiteral("Registratienummer"), 130);
}

// The key is the last column, number 7, and LODVerwijderen reads it as SubItem 6.
void TsfmDigDossierParent::AddLODColumns(TDossierListView* View) {
  View->AddColumn(QStringLiteral("Last onder dwangsom"), 220);
  View->AddColumn(QStringLiteral("Per dag"), 70);
  View->AddColumn(QStringLiteral("Maximum"), 80);
  View->AddColumn(QStringLiteral("Datum"), 80);
  View->AddColumn(QStringLiteral("Datum tot en met"), 110);
  View->AddColumn(QStringLiteral("Beg. datum"), 80);
  View->AddColumn(QStringLiteral("Beg. datum tot en met"), 130);
  View->AddColumn(QStringLiteral("ID"), 1);
}

void TsfmDigDossierParent::UpdateUIPersonenList(int ProduktType, TDossierListView* View, int Ges_BedrijfID,
                                                bool Live) {
  // Both sources below must supply these columns under the alias P. Columns not read here, such as
  // VOLMACHTNR, go along with the row that is handed to GetPersoonBeschrijving.
  QString sql = QStringLiteral(
      "SELECT P.PERSOONID, P.VOLMACHTNR, P.ISRECHTSPERSOON, P.TUSSENVOEGSEL, P.ACHTERNAAM, P.VOORNAAM, P.NAAM, "
      "P.TELEFOONNUMMER, P.MOBIEL, P.ISGEVAARLIJK FROM ");
  if (!Live) {
    sql += MomentopnamePersonenBron(Ges_BedrijfID) +
           QStringLiteral(" ORDER BY P.ACHTERNAAM, P.TUSSENVOEGSEL, P.VOORNAAM, P.PERSOONID");
    View->SetFontColor(kSnapshotColor);
  } else {
    sql += SubjectPersonenBron(FSubjectID) + QStringLiteral(" ORDER BY P.ACHTERNAAM, P.VOORNAAM, P.PERSOONID");
    View->SetFontColor(kLiveColor);
  }
  TUpdateSuspension suspension(View);
  View->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  // A snapshot number of -1 goes with live data, whatever Ges_BedrijfID the caller passed.
  const int snapshot = Live ? -1 : Ges_BedrijfID;
  for (; !q->Eof(); q->Next()) {
    const QString rol =
        modPersoonLib->GetPersoonBeschrijving(*q, FSubjectID, FHuidigGebied, ProduktType, snapshot);
    const QString id = q->FieldByName(QStringLiteral("PERSOONID")).AsString();
    // A legal person has one name and no first name, so NAAM fills the caption, the first-name
    // column says "Rechtspersoon" and the telephone columns stay empty. The id keeps its place,
    // which the double click relies on.
    if (q->FieldByName(QStringLiteral("ISRECHTSPERSOON")).AsInteger() == 1) {
      View->AddItem(q->FieldByName(QStringLiteral("NAAM")).AsString(),
                    {QStringLiteral("Rechtspersoon"), QString(), QString(), rol, id, QString()});
      continue;
    }
    // The prefix goes in front of the surname: "van" and "Dijk" become "van Dijk". The sort below
    // therefore places this person under the v when OnCompare is not set.
    QString caption = q->FieldByName(QStringLiteral("TUSSENVOEGSEL")).AsString();
    if (!caption.isEmpty()) caption += QLatin1Char(' ');
    caption += q->FieldByName(QStringLiteral("ACHTERNAAM")).AsString();
    if (q->FieldByName(QStringLiteral("ISGEVAARLIJK")).AsInteger() == 1) caption += QStringLiteral(" *");
    View->AddItem(caption, {q->FieldByName(QStringLiteral("VOORNAAM")).AsString(),
                            q->FieldByName(QStringLiteral("TELEFOONNUMMER")).AsString(),
                            q->FieldByName(QStringLiteral("MOBIEL")).AsString(), rol, id, QString()});
  }
  // Overrules the order of the query, which remains visible among rows that compare equal: persons
  // with the same caption stay sorted by first name.
  View->AlphaSort();
}

void TsfmDigDossierParent::UpdateUILegesList(TDossierListView* View) {
  TUpdateSuspension suspension(View);
  View->clear();
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM LEGES WHERE SUBJECTNR=%d ORDER BY PERIODESTART"), FSubjectID));
  TStringObjectList lines;
  modDataParent->GetProduktTypeList(lines, QString(), false);
  const QHash<int, QString> produktTypes = IdNames(lines);
  // The list is reused for the second set of names and must be emptied first, or the product types
  // would end up among the modules.
  lines.Clear();
  modDataParent->GetAPVVergunningenList(lines, false);
  const QHash<int, QString> apvModules = IdNames(lines);

  // The fee kinds' names, the base amount and the subject's area are read
  // once per fill.
  QHash<QPair<int, int>, QString> soortNamen;
  bool basisGelezen = false;
  qint64 basisCenten = 0;
  int subjectGebied = -1;
  QHash<int, QString> registratieNummers;
  // Looks up each case number once per fill, since several fees can belong to the same case.
  const auto RegistratieNummer = [&registratieNummers](int ZaakID) {
    auto found = registratieNummers.constFind(ZaakID);
    if (found == registratieNummers.constEnd())
      found = registratieNummers.insert(ZaakID, modDataParent->GetRegistratieNummer(ZaakID));
    return *found;
  };

  for (; !q->Eof(); q->Next()) {
    const TField& produktTypeField = q->FieldByName(QStringLiteral("PRODUKTTYPENR"));
    const int produktType = produktTypeField.AsInteger();
    QString caption;
    // A fee without a product type gets a general name, and type 20 takes its name from the module
    // list. An id missing from its list gives an empty caption.
    if (produktTypeField.IsNull())
      caption = QStringLiteral("vergunning");
    else if (produktType == 20)
      caption = apvModules.value(q->FieldByName(QStringLiteral("APVMODULENR")).AsInteger());
    else
      caption = produktTypes.value(produktType);

    const int soort = q->FieldByName(QStringLiteral("SOORTLEGES")).AsInteger();
    // The name of a fee kind depends on product type and kind together, so the pair is the key.
    // Its query runs at the first row with that pair, and a pair without a name is remembered as
    // "onbekend" too.
    const QPair<int, int> soortKey(produktType, soort);
    if (!soortNamen.contains(soortKey)) {
      TDataSetPtr naam = ZavDatabase->OpenQuery(
          Fmt(QStringLiteral("select naam from legesnaam where produkttypenr = %d and soortleges = %d"), produktType,
              soort));
      soortNamen.insert(soortKey, naam->Eof() ? QStringLiteral("onbekend")
                                              : naam->FieldByName(QStringLiteral("NAAM")).AsString());
    }

    const TField& eindField = q->FieldByName(QStringLiteral("PERIODEEIND"));
    const TDateTime start = q->FieldByName(QStringLiteral("PERIODESTART")).AsDateTime();
    // 0 stands for a missing end date, and both LegesPeriode and LegesJaarFactor test for it.
    const TDateTime eind = eindField.IsNull() ? 0 : eindField.AsDateTime();

    qint64 bedragCenten = q->FieldByName(QStringLiteral("WAARDE")).AsInteger();
    // A stored amount of at least one cent is shown as it is. Below that, types 5 and 11 get a
    // calculated amount, while other types show what is stored.
    if (bedragCenten < 1 && (produktType == 5 || produktType == 11)) {
      // Read at the first row that needs it, so a list without calculated amounts does without
      // these look-ups. The unit price below depends on the row's kind and start date and is
      // therefore read per row.
      if (!basisGelezen) {
        basisCenten = Cents(TmodZavIniFile::InstellingByName(QStringLiteral("basisbedrag_aw"), FHuidigGebied));
        subjectGebied = modDataParent->GetGebiedID(FSubjectID);
        basisGelezen = true;
      }
      const qint64 eenheidCenten = Cents(modDataParent->GetLegesWaarde(produktType, soort, subjectGebied, start));
      bedragCenten = LegesBedragCenten(q->FieldByName(QStringLiteral("AANTAL")).AsInteger(), eenheidCenten,
                                       basisCenten, LegesJaarFactor(start, eind));
    }

    View->AddItem(caption, {soortNamen.value(soortKey), LegesPeriode(start, eind),
                            Fmt(QStringLiteral("%8.2f"), double(bedragCenten) / 100.0),
                            q->FieldByName(QStringLiteral("BETAALD")).AsInteger() == 1 ? QStringLiteral("ja")
                                                                                      : QStringLiteral("nee"),
                            q->FieldByName(QStringLiteral("LEGESID")).AsString(),
                            RegistratieNummer(q->FieldByName(QStringLiteral("ZAAKNR")).AsInteger())});
  }
  // The latest period in view.
  View->scrollToBottom();
}

// Sql and KeyColumn belong together: the column must be the key of the table that is read, as in
// the two calls in LODLaden. It becomes the last, hidden subitem.
void TsfmDigDossierParent::UpdateUILODList(TDossierListView* View, const QString& Sql, const QString& KeyColumn) {
  TUpdateSuspension suspension(View);
  View->clear();
  TStringObjectList lines;
  modDataParent->GetProduktTypeList(lines, QString(), false);
  const QHash<int, QString> produktTypes = IdNames(lines);
  TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
  for (; !q->Eof(); q->Next()) {
    const TField& produktType = q->FieldByName(QStringLiteral("PRODUKTTYPENR"));
    const QString caption = produktType.IsNull() ? QStringLiteral("Last onder dwangsom")
                                                 : QStringLiteral("Last onder dwangsom, vanuit ") +
                                                       produktTypes.value(produktType.AsInteger());
    View->AddItem(caption, {TrimmedHundredths(q->FieldByName(QStringLiteral("BEDRAGPERDAG"))),
                            TrimmedHundredths(q->FieldByName(QStringLiteral("TOTAALBEDRAG"))),
                            DateOrOnbekend(q->FieldByName(QStringLiteral("STARTDATUM"))),
                            DateOrOnbekend(q->FieldByName(QStringLiteral("EINDDATUM"))),
                            DateOrOnbekend(q->FieldByName(QStringLiteral("BEGSTARTDATUM"))),
                            DateOrOnbekend(q->FieldByName(QStringLiteral("BEGEINDDATUM"))),
                            q->FieldByName(KeyColumn).AsString()});
  }
}

// Monday comes first, and the names are padded with spaces to the nine characters of "Donderdag",
// so that texts behind them line up in a fixed-width font.
const QStringList& TsfmDigDossierParent::DagNamen() {
  static const QStringList namen = {QStringLiteral("Maandag  "), QStringLiteral("Dinsdag  "),
                                    QStringLiteral("Woensdag "), QStringLiteral("Donderdag"),
                                    QStringLiteral("Vrijdag  "), QStringLiteral("Zaterdag "),
                                    QStringLiteral("Zondag   ")};
  return namen;
}

// --- the fee arithmetic ---------------------------------------------------------------------

QString TsfmDigDossierParent::LegesPeriode(TDateTime Start, TDateTime Eind) {
  int sy = 0, sm = 0, sd = 0;
  DecodeDate(DateOf(Start), sy, sm, sd);
  // Without an end date the text is the start day alone.
  if (Eind == 0) return Fmt(QStringLiteral("%d %s %d"), sd, MonthName(sm), sy);
  int ey = 0, em = 0, ed = 0, fy = 0, fm = 0, fd = 0;
  DecodeDate(DateOf(Eind), ey, em, ed);
  // The end may be stored as the first day after the period or as its last day. The tests
  // therefore look at the end itself (e) and at the day after it (f), so that both ways can give
  // whole months.
  DecodeDate(DateOf(Eind) + 1, fy, fm, fd);
  const QString jaar = QStringLiteral("Het jaar ") + QString::number(sy);
  // From 1 January to 1 January of the next year is the whole year. The same two first days in
  // other months give "tot", as the end month is not included: 1 March to 1 June becomes "maart
  // tot juni".
  if (ey == sy + 1 && sm == 1 && em == 1 && sd == 1 && ed == 1) return jaar;
  if (sy == ey && sd == 1 && ed == 1)
    return Fmt(QStringLiteral("%s tot %s van het jaar %d"), MonthName(sm), MonthName(em), ey);
  if (sd == 1 && ed == 1) return Fmt(QStringLiteral("%s %d tot %s %d"), MonthName(sm), sy, MonthName(em), ey);
  // Now the end is the last day: 1 January to 31 December has 1 January as its next day and is
  // again the whole year. 1 March to 30 June becomes "maart t/m juni", with the end month
  // included.
  if (fy == sy + 1 && sm == 1 && fm == 1 && sd == 1 && fd == 1) return jaar;
  if (sy == fy && sd == 1 && fd == 1)
    return Fmt(QStringLiteral("%s t/m %s van het jaar %d"), MonthName(sm), MonthName(em), sy);
  // Also catches a period within one year that ends on 31 December, because its next day falls in
  // the following year: 1 November to 31 December is written with the year at both months.
  if (sd == 1 && fd == 1) return Fmt(QStringLiteral("%s %d t/m %s %d"), MonthName(sm), sy, MonthName(em), ey);
  // A period that does not run over whole months is written out in full days, both ends included.
  return Fmt(QStringLiteral("%d %s %d t/m %d %s %d"), sd, MonthName(sm), sy, ed, MonthName(em), ey);
}

// The share of a year in whole percents, counting both end days and cutting off fractions. 365
// days give 100, and 366 also give 100 (36600 / 365 = 100.27). 181 days give 49 (18100 / 365 =
// 49.58). Without an end date it is a full year.
int TsfmDigDossierParent::LegesJaarFactor(TDateTime Start, TDateTime Eind) {
  if (Eind == 0) return 100;
  const qint64 dagen = Trunc(Eind) - Trunc(Start) + 1;
  return int(dagen * 100 / 365);
}

// The base amount is added once, not per unit, and is reduced with the rest for a part of a year.
// With 3 units of 1250, a base of 4500 and factor 49: 8250 * 49 / 100 = 4042, the half cent cut
// off. Multiplying first keeps the loss below one cent, and the 64-bit conversion comes before the
// first product so that it is not computed in int.
qint64 TsfmDigDossierParent::LegesBedragCenten(int Aantal, qint64 EenheidCenten, qint64 BasisCenten, int JaarFactor) {
  return (qint64(Aantal) * EenheidCenten + BasisCenten) * JaarFactor / 100;
}
