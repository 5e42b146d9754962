/*
 * Manages the letter templates of one area: rows of DOCUMENTBESCHRIJVING that stand for files in
 * the area's source folder. Initialize fills the product box, registers files that have no row yet
 * and shows the chosen product's letters. Selecting a letter copies its texts into the two edit
 * fields, and leaving a field writes it to the row straight away. FLastItemIndex ties the fields
 * to the row they were filled from. The changes stay in the surrounding transaction, so after a
 * rollback AfterRollback has to run to bring the page back in line.
 */
#include "fmBeschrijvingDocumentLijst.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibWindows.h"
#include "uBestandNaEenheid.h"
#include "uCompat.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// The numbers follow the order of the header labels, and UpdateDocumentLijst uses the same numbers
// to choose its sort column.
enum { colNaam = 0, colBeschrijving = 1, colOnderwerp = 2 };

// The name with its extension replaced (added when it has none).
QString ChangeExt(const QString& Name, const QString& Ext) {
  // A dot in first position does not count as the start of an extension: "brief.rtf" with ".doc"
  // becomes "brief.doc", but ".brief" becomes ".brief.doc".
  const int dot = Name.lastIndexOf(QLatin1Char('.'));
  return (dot > 0 ? Name.left(dot) : Name) + Ext;
}

// Assigns a product and a subject to a letter whose lower-case name starts with Prefix, so Prefix
// must itself be in lower case.
struct TSortRegel {
  const char* Prefix;
  int ProduktType;
  const char* Onderwerp;
};

// The first match wins, so a longer prefix must stand before a shorter one it begins with.
// "extra.doc" meets "ext" and gets product 0, while "exploitatie.doc" falls through to "ex" and
// gets 3; with "ex" in front, both would get 3. The -1 of header and footer keeps them out of the
// list of letters without a product, which asks for 0.
const TSortRegel kSortRegels[] = {
    {"extl", 0, "Informatie"}, {"ext", 0, "Informatie"},   {"inf", 0, "Informatie"},
    {"ex", 3, "Exploitatievergunning"}, {"bb", 17, "BIBOB"}, {"vt", 4, "Terrasvergunning"},
    {"apv", 20, "APV"},        {"aw", 5, "Aanwezigheidsvergunning"}, {"bz", 28, "Bijzonderheid"},
    {"iaex", 3, "Exploitatie"}, {"header", -1, ""},        {"footer", -1, ""},
};

}  // namespace

TsfmBeschrijvingDocumentLijst::TsfmBeschrijvingDocumentLijst(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmBeschrijvingDocumentLijst1"));
  auto* layout = new QVBoxLayout(this);
  auto* product = new QGroupBox(QStringLiteral("Product"), this);
  auto* pl = new QVBoxLayout(product);
  cbxProduktType = new QComboBox(product);
  pl->addWidget(cbxProduktType);
  layout->addWidget(product);

  auto* brieven = new QGroupBox(QStringLiteral("Bronbrieven"), this);
  auto* bl = new QVBoxLayout(brieven);
  lstvDocumenten = new QTreeWidget(brieven);
  lstvDocumenten->setRootIsDecorated(false);
  lstvDocumenten->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvDocumenten->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvDocumenten->setHeaderLabels({QStringLiteral("documentnaam"), QStringLiteral("beschrijving"), QStringLiteral("onderwerp")});
  for (int c = 0; c < 3; ++c) lstvDocumenten->setColumnWidth(c, 250);
  lstvDocumenten->header()->setSectionsClickable(true);
  lstvDocumenten->setContextMenuPolicy(Qt::CustomContextMenu);
  bl->addWidget(lstvDocumenten);
  layout->addWidget(brieven, 1);

  auto* geselecteerd = new QGroupBox(QStringLiteral("Geselecteerde brief"), this);
  auto* form = new QFormLayout(geselecteerd);
  lblDocument = new QLabel(geselecteerd);
  txtBeschrijving = new QLineEdit(geselecteerd);
  txtBeschrijving->setMaxLength(100);
  txtOnderwerp = new QLineEdit(geselecteerd);
  txtOnderwerp->setMaxLength(255);
  form->addRow(lblDocument);
  form->addRow(QStringLiteral("Beschrijving"), txtBeschrijving);
  form->addRow(QStringLiteral("Onderwerp"), txtOnderwerp);
  layout->addWidget(geselecteerd);

  pMenu = new QMenu(this);
  mnuDeleteDocument = pMenu->addAction(QStringLiteral("Delete document"));
  mnuOpenDocument = pMenu->addAction(QStringLiteral("Open document"));
  // Enabled state is settled each time the menu opens, since the selection may have changed or the
  // list may be empty.
  connect(pMenu, &QMenu::aboutToShow, this, [this] {
    const bool selected = lstvDocumenten->currentItem() != nullptr;
    mnuDeleteDocument->setEnabled(selected);
    mnuOpenDocument->setEnabled(selected);
  });
  // The position arrives in the coordinates of the tree's viewport, not of the tree with its
  // header, so it is mapped from there.
  connect(lstvDocumenten, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pMenu->popup(lstvDocumenten->viewport()->mapToGlobal(pos)); });
  connect(mnuDeleteDocument, &QAction::triggered, this, [this] { RunHandler([this] { mnuDeleteDocumentClick(); }); });
  connect(mnuOpenDocument, &QAction::triggered, this, [this] { RunHandler([this] { mnuOpenDocumentClick(); }); });
  connect(lstvDocumenten, &QTreeWidget::itemDoubleClicked, this, [this] { RunHandler([this] { mnuOpenDocumentClick(); }); });
  connect(lstvDocumenten, &QTreeWidget::currentItemChanged, this, [this] { RunHandler([this] { ShowSelection(); }); });
  connect(lstvDocumenten->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { RunHandler([this, column] { lstvDocumentenColumnClick(column); }); });
  // The filter lets the page see the fields lose focus, which is the moment their text is written.
  txtBeschrijving->installEventFilter(this);
  txtOnderwerp->installEventFilter(this);
  // Puts the edit fields in their disabled state, as no letter is listed yet.
  ShowSelection();
}

// Only watches: the event is passed on, so the line edit still does its own focus handling.
bool TsfmBeschrijvingDocumentLijst::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == txtBeschrijving) RunHandler([this] { txtBeschrijvingExit(); });
    if (watched == txtOnderwerp) RunHandler([this] { txtOnderwerpExit(); });
  }
  return QWidget::eventFilter(watched, event);
}

// The folder is a setting per area. Backslashes become slashes so that QDir can read a path
// entered in Windows style, and the closing separator lets callers append a file name directly.
QString TsfmBeschrijvingDocumentLijst::Folder() const {
  QString folder = TmodZavIniFile::InstellingByName(QStringLiteral("bronbestanden"), FHuidigGebied);
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return WithTrailingBackslash(folder);
}

void TsfmBeschrijvingDocumentLijst::Initialize() {
  // Filled once; later calls keep the chosen product and sort column and only refresh the list.
  if (!FInitialized) {
    FSortKolom = 0;
    FInitialized = true;
    {
      const QSignalBlocker blocker(cbxProduktType);
      cbxProduktType->clear();
      // Value 0 is no key from PRODUKTTYPE but the number that RegistreerBestanden stores for
      // letters without a product.
      cbxProduktType->addItem(QStringLiteral("Brieven zonder product"), 0);
      TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT * FROM PRODUKTTYPE"));
      for (; !q->Eof(); q->Next())
        cbxProduktType->addItem(FieldText(*q, QStringLiteral("BESCHRIJVING")),
                                FieldIntDef(*q, QStringLiteral("PRODUKTTYPEID"), 0));
      // Starts on the first real product if there is one, otherwise on the entry without product.
      cbxProduktType->setCurrentIndex(cbxProduktType->count() > 1 ? 1 : 0);
    }
    // Connected only after the box is filled, and once, so that an index change refreshes the list
    // a single time.
    connect(cbxProduktType, &QComboBox::currentIndexChanged, this,
            [this] { RunHandler([this] { UpdateDocumentLijst(); }); });
  }
  // Kept apart from FInitialized because a rollback undoes the registered rows but not the filled
  // product box.
  if (!FGeregistreerd) {
    RegistreerBestanden();
    FGeregistreerd = true;
  }
  UpdateDocumentLijst();
}

// Works in two passes: first a row for each new name in the folder, then a product and subject for
// every row of the area that has no product. The second pass also picks up such rows from earlier,
// and leaves none without a product, so a later run does not overwrite them.
void TsfmBeschrijvingDocumentLijst::RegistreerBestanden() {
  TZavDatabase& db = *ZavDatabase;
  const QString folder = Folder();
  QSet<QString> bekend;
  {
    TDataSetPtr q =
        db.OpenQueryFmt(QStringLiteral("select naam from documentbeschrijving where gebiednr = %d"), {FHuidigGebied});
    for (; !q->Eof(); q->Next()) bekend.insert(FieldText(*q, QStringLiteral("NAAM")).toLower());
  }
  const QStringList entries =
      QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& n : entries) {
    // Leaves out hidden names and those with a tilde, such as the "~$" lock files Word puts beside
    // an open document.
    if (n.isEmpty() || n.startsWith(QLatin1Char('.')) || n.contains(QLatin1Char('~'))) continue;
    if (bekend.contains(n.toLower())) continue;
    // Rows are registered in lower case under ".doc", whatever the real extension: "Brief.RTF"
    // becomes "brief.doc", and FindFile finds the way back. The name as it stands is checked
    // first, so a row already registered as "brief.rtf" does not get a second one.
    const QString n2 = ChangeExt(n, QStringLiteral(".doc")).toLower();
    if (bekend.contains(n2)) continue;
    db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO DOCUMENTBESCHRIJVING (NAAM, BESCHRIJVING, GEBIEDNR) VALUES "
                                              "('%s', 'nieuw', %d)"),
                               SqlEscape(n2), FHuidigGebied));
    // A later file of the same stem finds this row.
    bekend.insert(n2);
  }
  // The names are collected before any update, because the updates change the very column this
  // query selects on.
  QStringList namen;
  {
    TDataSetPtr q = db.OpenQueryFmt(
        QStringLiteral("select * from documentbeschrijving where produkttypenr is null and gebiednr = %d"), {FHuidigGebied});
    for (; !q->Eof(); q->Next()) namen.append(FieldText(*q, QStringLiteral("NAAM")));
  }
  for (const QString& naam : namen) {
    const QString lower = naam.toLower();
    // What a name gets when nothing below matches: no product, with a general subject.
    int produktType = 0;
    QString onderwerp = QStringLiteral("Calvane");
    bool found = false;
    for (const TSortRegel& regel : kSortRegels) {
      if (lower.startsWith(QLatin1String(regel.Prefix))) {
        produktType = regel.ProduktType;
        onderwerp = QString::fromUtf8(regel.Onderwerp);
        found = true;
        break;
      }
    }
    // Tried only when no prefix matched: a name such as "12brief.doc" goes to product 1 because of
    // its first digit.
    if (!found && !lower.isEmpty() && IsIntegerText(lower.left(1))) {
      produktType = 1;
      onderwerp = QStringLiteral("Drank- en Horecawet");
    }
    db.ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE DOCUMENTBESCHRIJVING SET PRODUKTTYPENR = %d, ONDERWERP='%s' WHERE "
                                              "NAAM = '%s' and gebiednr=%d"),
                               produktType, SqlEscape(onderwerp), SqlEscape(naam), FHuidigGebied));
  }
  // No commit here: the page is shown inside the settings screen's own work,
  // and a commit would store its unsaved edits. The rows go with its save.
}

// Fills the tree from the database for the chosen product and area, which discards the old rows
// and the selection.
void TsfmBeschrijvingDocumentLijst::UpdateDocumentLijst() {
  if (cbxProduktType->currentIndex() < 0) return;
  QString order;
  switch (FSortKolom) {
    case 0: order = QStringLiteral(" order by NAAM"); break;
    case 1: order = QStringLiteral(" order by BESCHRIJVING"); break;
    case 2: order = QStringLiteral(" order by ONDERWERP"); break;
    // A header number outside the three columns leaves the rows unsorted.
    default: break;
  }
  {
    // Keeps clearing and selecting from calling ShowSelection on a half-filled list; it is called
    // once at the end instead, and also covers an empty result.
    const QSignalBlocker blocker(lstvDocumenten);
    lstvDocumenten->setUpdatesEnabled(false);
    lstvDocumenten->clear();
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select * from documentbeschrijving where produkttypenr = %d and gebiednr = %d %s"),
            cbxProduktType->currentData().toInt(), FHuidigGebied, order));
    for (; !q->Eof(); q->Next()) {
      auto* line = new QTreeWidgetItem(lstvDocumenten);
      line->setText(colNaam, FieldText(*q, QStringLiteral("NAAM")));
      line->setText(colBeschrijving, FieldText(*q, QStringLiteral("BESCHRIJVING")));
      line->setText(colOnderwerp, FieldText(*q, QStringLiteral("ONDERWERP")));
    }
    if (lstvDocumenten->topLevelItemCount() > 0) lstvDocumenten->setCurrentItem(lstvDocumenten->topLevelItem(0));
    lstvDocumenten->setUpdatesEnabled(true);
  }
  ShowSelection();
}

void TsfmBeschrijvingDocumentLijst::ShowSelection() {
  QTreeWidgetItem* line = lstvDocumenten->currentItem();
  const QSignalBlocker b1(txtBeschrijving), b2(txtOnderwerp);
  if (!line) {
    lblDocument->setText(QStringLiteral("- geen brief geselecteerd -"));
    txtBeschrijving->clear();
    txtOnderwerp->clear();
    txtBeschrijving->setEnabled(false);
    txtOnderwerp->setEnabled(false);
    return;
  }
  // Remembers which row the fields now show; WriteColumn writes to this row and refuses if another
  // has become current.
  FLastItemIndex = lstvDocumenten->indexOfTopLevelItem(line);
  txtBeschrijving->setEnabled(true);
  txtOnderwerp->setEnabled(true);
  lblDocument->setText(line->text(colNaam));
  txtBeschrijving->setText(line->text(colBeschrijving));
  txtOnderwerp->setText(line->text(colOnderwerp));
}

// Stores one field in the shown letter's row, even when the text is unchanged. Column goes into
// the statement as it is and must be a fixed column name; the text and the name are escaped.
void TsfmBeschrijvingDocumentLijst::WriteColumn(const QString& Column, int Index, const QString& Text) {
  QTreeWidgetItem* line = lstvDocumenten->topLevelItem(FLastItemIndex);
  if (!line) return;
  // If the selection moved without the fields being refilled, writing would put one letter's text
  // on another, so it stops here.
  if (lstvDocumenten->indexOfTopLevelItem(lstvDocumenten->currentItem()) != FLastItemIndex)
    throw EAssertionFailed(QStringLiteral("It is not clear which document is selected"));
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE DOCUMENTBESCHRIJVING SET %s = '%s' WHERE NAAM = '%s' and GEBIEDNR=%d"), Column,
          SqlEscape(Text), SqlEscape(line->text(colNaam)), FHuidigGebied));
  // Updates the visible row without a new query; a changed sort value therefore moves the row only
  // at the next refresh.
  line->setText(Index, Text);
}

void TsfmBeschrijvingDocumentLijst::txtBeschrijvingExit() {
  // A disabled field means that no letter is shown, so its empty text must not be written.
  if (txtBeschrijving->isEnabled()) WriteColumn(QStringLiteral("BESCHRIJVING"), colBeschrijving, txtBeschrijving->text());
}

void TsfmBeschrijvingDocumentLijst::txtOnderwerpExit() {
  if (txtOnderwerp->isEnabled()) WriteColumn(QStringLiteral("ONDERWERP"), colOnderwerp, txtOnderwerp->text());
}

void TsfmBeschrijvingDocumentLijst::lstvDocumentenColumnClick(int Column) {
  // The header's section number is kept as the sort column, so it also holds when another product
  // is chosen.
  FSortKolom = Column;
  UpdateDocumentLijst();
}

// Returns the full path of the letter's file, with the name spelled as on disk. The candidates are
// tried in order, so with both "brief.rtf" and "brief.docx" present the first is taken for
// "brief.doc". Path is filled only when nothing is found, with the ".rtf" name that was expected;
// on success it stays untouched.
QString TsfmBeschrijvingDocumentLijst::FindFile(const QString& Naam, QString& Path) const {
  const QString folder = Folder();
  const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  // The registered name may differ in case from the file; a template
  // registered as ".doc" may be stored as ".rtf" or ".docx".
  for (const QString& candidate :
       {Naam, ChangeExt(Naam, QStringLiteral(".rtf")), ChangeExt(Naam, QStringLiteral(".docx"))}) {
    for (const QString& entry : entries)
      if (entry.compare(candidate, Qt::CaseInsensitive) == 0) return folder + entry;
  }
  Path = folder + ChangeExt(Naam, QStringLiteral(".rtf"));
  return QString();
}

void TsfmBeschrijvingDocumentLijst::mnuOpenDocumentClick() {
  QTreeWidgetItem* line = lstvDocumenten->currentItem();
  if (!line) return;
  QString path;
  const QString file = FindFile(line->text(colNaam), path);
  // An empty result means that FindFile has filled path, which the message needs.
  if (file.isEmpty())
    throw Exception(QStringLiteral("Het word-bestand is '") + QFileInfo(path).fileName() +
                    QStringLiteral("' niet gevonden!") + QLatin1Char('\r') + QStringLiteral("Het pad is '") + path +
                    QLatin1Char('\''));
  ShellOpen(file);
}

void TsfmBeschrijvingDocumentLijst::mnuDeleteDocumentClick() {
  QTreeWidgetItem* line = lstvDocumenten->currentItem();
  if (!line) return;
  // Copied now, because the row is deleted before the method ends.
  const QString naam = line->text(colNaam);
  QString path;
  const QString file = FindFile(naam, path);
  const QString vraag =
      Fmt(QStringLiteral("Wilt u deze verwijzing '%s' verwijderen?"), naam) + QStringLiteral("\r\n") +
      (file.isEmpty() ? QStringLiteral("Er is geen onderliggend document.")
                      : QStringLiteral("Het onderliggende document wordt ook permanent verwijderd."));
  if (MessageDlg(vraag, mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes) return;
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("delete from documentbeschrijving where naam = '%s' and gebiednr = %d"),
                                       SqlEscape(naam), FHuidigGebied));
  // Deleting the item also takes it out of the tree. This comes after the statement, so a failed
  // delete that throws leaves the row on screen.
  delete line;
  // The template's file goes with the screen's commit; its rollback brings
  // the row back, and the file stays.
  BestandNaEenheid(TBestandEffect::Weg, file.isEmpty() ? path : file, TNaEenheid::MetDeCommit);
  ShowSelection();
}

// The rows that registration added may be gone, so the next Initialize must scan the folder again.
// The list is read anew only if the product box was ever filled.
void TsfmBeschrijvingDocumentLijst::AfterRollback() {
  FGeregistreerd = false;
  if (FInitialized) UpdateDocumentLijst();
}

void TsfmBeschrijvingDocumentLijst::Finalize() {
  if (!FInitialized) return;
  // Drops the connections from the product box to this page, so a later index change no longer
  // runs a query.
  cbxProduktType->disconnect(this);
}
