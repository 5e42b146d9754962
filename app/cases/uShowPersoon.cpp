/*
 * Shows one person in a modal window with pages for details, children, APV data, documents and
 * history, and stores, opens and deletes the person's documents. The caller sets the ids and then
 * calls ShowModal or ShowAlleenKinderen; the show event runs FormShow, which fills the details and
 * history, decides which tabs are visible and picks the first page. Every page change goes through
 * SetPagina, which reloads the children, APV or documents page from the database. The document
 * actions share the list's hidden id column and refill the list afterwards. Two free functions do
 * the file work: one finds what to open, the other copies and registers a new file.
 */
#include "uShowPersoon.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "fmAPVInfo.h"
#include "fmKindLijst.h"
#include "fmPersoonHistorie.h"
#include "fmPersoonInfo.h"
#include "uActieRechten.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uBestandNaEenheid.h"
#include "uCouplingServices.h"
#include "uInlog.h"
#include "uNotify.h"
#include "uOpenPreviewDialog.h"
#include "uOpslagNotitie.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

TfrmShowPersoon* frmShowPersoon = nullptr;

namespace {

// The image of a document's line, by the path's extension; -1 for none.
constexpr int kImage = Qt::UserRole;

bool SettingIsJa(const QString& Naam, int Gebied) { return TmodZavIniFile::InstellingIsJa(Naam, Gebied); }

// A stored path with "\" read as a folder separator.
QString NativePath(const QString& Pad) {
  QString native = Pad;
  native.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return native;
}

// Converts the separators first, because outside Windows QFileInfo takes "\" as part of the name:
// "C:\docs\a.pdf" must give "a.pdf", not the whole path.
QString FilePart(const QString& Pad) { return QFileInfo(NativePath(Pad)).fileName(); }

// The numbers returned here are the cases of IconVoor, so change both together. The last extension
// counts, in either case: "brief.pdf.DOCX" gives 0.
int ImageVoor(const QString& Pad) {
  const QString extensie = QFileInfo(NativePath(Pad)).suffix().toLower();
  if (extensie == QLatin1String("pdf")) return 2;
  if (extensie == QLatin1String("docx") || extensie == QLatin1String("doc") || extensie == QLatin1String("rtf"))
    return 0;
  return -1;
}

QIcon IconVoor(int Image) {
  switch (Image) {
    case 0:
      return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    case 2:
      return QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView);
    default:
      return QIcon();
  }
}

// The layout makes the page the parent of the content; the page itself has no parent until the
// caller adds it to the stack.
QWidget* PaginaMet(QWidget* Inhoud) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Inhoud, 1);
  return page;
}

}  // namespace

// Looks in three places, each tried when the previous one has no file: the stored path, the same
// file name in the person's own folder, and the external document store. The result is a file path
// or, from the store, possibly a link. Raises when none of them yields something to open.
QString PersoonDocumentDoel(int GebiedID, int PersoonID, int SubjectID, int DocumentPID, const QString& Pad) {
  if (Pad.isEmpty())
    throw Exception(QStringLiteral("Het bestand is niet gevonden! \rEr staat geen bestandsnaam in de database."));
  const QString bestand = FilePart(Pad);
  QString doel = NativePath(Pad);
  if (!QFileInfo::exists(doel)) {
    // The file name is glued straight onto the folder, so GetPersoonMap has to end in a separator.
    // A stored "X:\oud\brief.pdf" that is gone is looked for here as "brief.pdf".
    const QString inMap = modDataParent->GetPersoonMap(GebiedID, PersoonID) + bestand;
    if (QFileInfo::exists(inMap)) doel = inMap;
  }
  bool link = false;
  if (!QFileInfo::exists(doel)) {
    const QString externID = ZavDatabase->GetTextFmt(
        QStringLiteral("select externid from documentp where documentpid = %d"), {DocumentPID});
    const bool eDocs = SettingIsJa(QStringLiteral("edocs_koppeling"), GebiedID);
    if (!externID.isEmpty() && (eDocs || SettingIsJa(QStringLiteral("zsdms_externe_service_aan"), GebiedID))) {
      // The subject number in front keeps equal names of different subjects apart: subject 12 with
      // "brief.pdf" is fetched as "12_brief.pdf".
      doel = UserAppDataFolder(QStringLiteral("zavedocs")) + QString::number(SubjectID) + QLatin1Char('_') + bestand;
      // With both couplings switched on, eDocs goes first and the other store is not asked.
      if (eDocs) {
        // No DOCUMENT row stands behind a person's document.
        NewEDocsDocumentClient(GebiedID, QStringLiteral("ZAV"))->GetDocument(-1, externID, doel);
      } else if (SettingIsJa(QStringLiteral("zsdms_externe_document_alleen_link"), GebiedID)) {
        doel = NewZsDmsClient(GebiedID)->GetDocumentLink(externID);
        // An empty link does not count as a link, so the check at the end raises instead of
        // passing an empty target on.
        link = !doel.isEmpty();
      } else {
        NewZsDmsClient(GebiedID)->GetDocument(externID, doel);
      }
    }
  }
  // Only a link that was given, or a file that is there, is opened: a
  // missing path shows nothing when handed to the desktop.
  if (!link && !QFileInfo::exists(doel))
    throw Exception(QStringLiteral("Het bestand '") + bestand + QStringLiteral("' is niet gevonden!\rHet pad is '") + doel +
                    QStringLiteral("'"));
  return doel;
}

// False means that the copy failed and the user has already seen why, so the caller need not
// report it again.
bool VoegPersoonDocumentToe(int GebiedID, int PersoonID, const QString& Bestand, const QString& Beschrijving) {
  const QString map = modDataParent->GetPersoonMap(GebiedID, PersoonID);
  // A copy that failed registers nothing and keeps its source; the new file
  // never replaces one that is there or appears meanwhile, and is decided
  // with its row as every store's copy.
  QString fout;
  // The row is inserted from within the copy action. It takes its path and date from Kopie, the
  // path the copy really got, and not from the name asked for here.
  const QString doel = BewaarKopie(Bestand, map + QFileInfo(Bestand).fileName(), [&](const QString& Kopie) {
    CommitAsOneUnit(*ZavDatabase, [&] {
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO DOCUMENTP (DOCUMENTPID,PERSOONNR,PAD,NAAM,DATUM) VALUES (%s, %d, '%s', '%s', %s)"),
              SqlNextIdExpr(QStringLiteral("GEN_DOCUMENTPID"), 1, dtInterbase), PersoonID, SqlEscape(Kopie, 1024),
              SqlEscape(Beschrijving, 255),
              SqlDateTimeLiteral(dtInterbase, QDateTimeToDateTime(QFileInfo(Kopie).lastModified()))));
    });
  }, fout);
  if (doel.isEmpty()) {
    ShowError(fout);
    return false;
  }
  // Cut: the source goes with the row's commit, and stays when a screen's
  // unit the row joined is undone.
  if (SettingIsJa(QStringLiteral("knip_externe_documenten"), GebiedID))
    BestandNaEenheid(TBestandEffect::Knip, Bestand, TNaEenheid::NaEigenCommit);
  return true;
}

// Pages and tabs are added in the same order, which must also be that of TPagina: its values serve
// directly as index in both the bar and the stack. A page inserted in one of them alone would
// shift the tabs against their contents.
TfrmShowPersoon::TfrmShowPersoon(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmShowPersoon"));
  setWindowTitle(QStringLiteral("Persoon"));
  auto* layout = new QVBoxLayout(this);
  // A tab bar over a page stack, so that a page can show while its tab is
  // hidden (the children on their own).
  tbPaginas = new QTabBar(this);
  tbPaginas->setObjectName(QStringLiteral("tbPaginas"));
  pgcPersoon = new QStackedWidget(this);
  pgcPersoon->setObjectName(QStringLiteral("pgcPersoon"));
  layout->addWidget(tbPaginas);
  layout->addWidget(pgcPersoon, 1);

  sfmPersoonInfo1 = new TsfmPersoonInfo;
  sfmPersoonInfo1->setObjectName(QStringLiteral("sfmPersoonInfo1"));
  pgcPersoon->addWidget(PaginaMet(sfmPersoonInfo1));
  tbPaginas->addTab(QStringLiteral("Persoon"));

  auto* kinderen = new QWidget;
  auto* kinderenLayout = new QVBoxLayout(kinderen);
  lblKinderenVan = new QLabel(kinderen);
  lblKinderenVan->setObjectName(QStringLiteral("lblKinderenVan"));
  // Plain text, so that a name containing "<" or "&" is not read as markup.
  lblKinderenVan->setTextFormat(Qt::PlainText);
  sfmKindLijst1 = new TsfmKindLijst(kinderen);
  kinderenLayout->addWidget(lblKinderenVan);
  kinderenLayout->addWidget(sfmKindLijst1, 1);
  pgcPersoon->addWidget(kinderen);
  tbPaginas->addTab(QStringLiteral("Kinderen"));

  sfmAPVInfo1 = new TsfmAPVInfo;
  pgcPersoon->addWidget(PaginaMet(sfmAPVInfo1));
  tbPaginas->addTab(QStringLiteral("APV"));

  auto* documenten = new QWidget;
  auto* documentenLayout = new QVBoxLayout(documenten);
  lstvDocumenten = new QTreeWidget(documenten);
  lstvDocumenten->setObjectName(QStringLiteral("lstvDocumenten"));
  lstvDocumenten->setRootIsDecorated(false);
  lstvDocumenten->setUniformRowHeights(true);
  lstvDocumenten->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvDocumenten->setSelectionMode(QAbstractItemView::SingleSelection);
  lstvDocumenten->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvDocumenten->setAllColumnsShowFocus(true);
  lstvDocumenten->setToolTip(QStringLiteral("Dubbelklik op het document om te openen"));
  lstvDocumenten->setHeaderLabels(
      {QStringLiteral("Naam"), QStringLiteral("Datum"), QStringLiteral("Pad"), QStringLiteral("id")});
  // Allows the id column to shrink to one pixel. It stays in the list because opening and deleting
  // read the DOCUMENTPID from its text.
  lstvDocumenten->header()->setMinimumSectionSize(1);
  lstvDocumenten->header()->setStretchLastSection(false);
  // The header reports sectionClicked only for clickable sections, and sorting depends on that
  // signal.
  lstvDocumenten->header()->setSectionsClickable(true);
  lstvDocumenten->setColumnWidth(colNaam, 220);
  lstvDocumenten->setColumnWidth(colDatum, 80);
  lstvDocumenten->setColumnWidth(colPad, 360);
  lstvDocumenten->setColumnWidth(colID, 1);
  documentenLayout->addWidget(lstvDocumenten, 1);
  auto* knoppen = new QHBoxLayout;
  cmdAddDocument = new QPushButton(QStringLiteral("Toevoegen"), documenten);
  cmdAddDocument->setObjectName(QStringLiteral("cmdAddDocument"));
  cmdRemoveDocument = new QPushButton(QStringLiteral("Verwijderen"), documenten);
  cmdRemoveDocument->setObjectName(QStringLiteral("cmdRemoveDocument"));
  knoppen->addWidget(cmdAddDocument);
  knoppen->addWidget(cmdRemoveDocument);
  knoppen->addStretch();
  documentenLayout->addLayout(knoppen);
  pgcPersoon->addWidget(documenten);
  tbPaginas->addTab(QStringLiteral("Documenten"));

  sfmPersoonHistorie1 = new TsfmPersoonHistorie;
  pgcPersoon->addWidget(PaginaMet(sfmPersoonHistorie1));
  tbPaginas->addTab(QStringLiteral("Historie"));

  auto* onder = new QHBoxLayout;
  cmdSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
  cmdSluiten->setObjectName(QStringLiteral("cmdSluiten"));
  onder->addStretch();
  onder->addWidget(cmdSluiten);
  layout->addLayout(onder);
  resize(820, 520);

  // Also reacts to a click on the tab that is already current, for which currentChanged stays
  // silent; that click reloads the page. Qt passes -1 for a click beside the tabs.
  connect(tbPaginas, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0) RunHandler([this, index] { SetPagina(TPagina(index)); });
  });
  // Catches moves without a click, such as the arrow keys. When the stack already shows the page,
  // nothing is loaded a second time.
  connect(tbPaginas, &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0 && index != pgcPersoon->currentIndex()) RunHandler([this, index] { SetPagina(TPagina(index)); });
  });
  connect(lstvDocumenten->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { RunHandler([this, column] { lstvDocumentenColumnClick(column); }); });
  connect(lstvDocumenten, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunHandler([this] { lstvDocumentenDblClick(); }); });
  connect(lstvDocumenten, &QTreeWidget::itemSelectionChanged, this,
          [this] { RunHandler([this] { UpdateRemoveEnabled(); }); });
  connect(cmdAddDocument, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAddDocumentClick(); }); });
  connect(cmdRemoveDocument, &QPushButton::clicked, this,
          [this] { RunHandler([this] { cmdRemoveDocumentClick(); }); });
  connect(cmdSluiten, &QPushButton::clicked, this, [this] { done(mrOk); });
}

// Without a subject (-1) area 1 is used and both document buttons are off. The add button also
// depends on FIsInkijk as it is at this moment; VulDocumenten works it out again when the
// documents page opens.
void TfrmShowPersoon::SetSubjectID(int Value) {
  FSubjectID = Value;
  FHuidigGebied = Value == -1 ? 1 : modDataParent->GetGebiedID(Value);
  cmdAddDocument->setEnabled(Value != -1 && !FIsInkijk);
  cmdRemoveDocument->setEnabled(Value != -1);
}

// Undoes what an earlier ShowAlleenKinderen left behind on the same window: the flag and the
// hidden person tab. The children tab is left to FormShow, which needs to know the kind of person
// first.
int TfrmShowPersoon::ShowModal() {
  FAlleenKinderen = false;
  {
    // Hiding or showing a tab may move the bar's current tab; the page is
    // chosen when the window shows.
    const QSignalBlocker blocker(tbPaginas);
    tbPaginas->setTabVisible(pgPersoon, true);
  }
  return exec();
}

// Hides the person and children tabs and sets the flag before exec, because FormShow runs during
// exec and uses the flag to open on the children page and keep its tab hidden.
int TfrmShowPersoon::ShowAlleenKinderen() {
  {
    const QSignalBlocker blocker(tbPaginas);
    tbPaginas->setTabVisible(pgPersoon, false);
    tbPaginas->setTabVisible(pgKinderen, false);
  }
  FAlleenKinderen = true;
  return exec();
}

// Asks the stack and not the tab bar, since the bar cannot point at a page whose tab is hidden.
TfrmShowPersoon::TPagina TfrmShowPersoon::Pagina() const { return TPagina(pgcPersoon->currentIndex()); }

bool TfrmShowPersoon::TabZichtbaar(TPagina Pagina) const { return tbPaginas->isTabVisible(Pagina); }

// The stack switches first, because PaginaGewijzigd asks Pagina() which page to load. The bar
// follows with its signals blocked, so it does not report the move as a new one; for a hidden tab
// it stays where it was. Choosing the page already shown still reloads it.
void TfrmShowPersoon::SetPagina(TPagina Pagina) {
  pgcPersoon->setCurrentIndex(Pagina);
  if (tbPaginas->isTabVisible(Pagina)) {
    const QSignalBlocker blocker(tbPaginas);
    tbPaginas->setCurrentIndex(Pagina);
  }
  PaginaGewijzigd();
}

void TfrmShowPersoon::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring a minimised
  // window. Skipping them keeps the user on the page he was on.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); });
}

void TfrmShowPersoon::FormShow() {
  // Has to come first: PersonFound and IsRechtspersoon below answer for the person loaded here.
  sfmPersoonInfo1->UpdateUI(FPersoonID, FSubjectID, FProduktTypeNR);
  if (sfmPersoonInfo1->PersonFound()) {
    TDataSetPtr q =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from persoon where persoonid = %d"), FPersoonID));
    const QString tussenvoegsel = FieldText(*q, QStringLiteral("TUSSENVOEGSEL"));
    // With prefix "van", surname "Dijk" and first name "Jan" the title becomes "Persoon, van Dijk"
    // and the label "van Dijk, Jan". Without a prefix there is no leading space.
    const QString naam = (tussenvoegsel.isEmpty() ? QString() : tussenvoegsel + QLatin1Char(' ')) +
                         FieldText(*q, QStringLiteral("ACHTERNAAM"));
    setWindowTitle(QStringLiteral("Persoon, ") + naam);
    lblKinderenVan->setText(naam + QStringLiteral(", ") + FieldText(*q, QStringLiteral("VOORNAAM")));
  } else {
    setWindowTitle(QStringLiteral("Persoon"));
    lblKinderenVan->clear();
  }
  FIsRechtsPersoon = sfmPersoonInfo1->IsRechtspersoon();
  // Any access other than Geen shows the history tab; without access its data is not loaded
  // either.
  const bool historie = ToegangVan(modDataParent->GebruikerHasCode(QStringLiteral("bt21"))) != TToegang::Geen;
  {
    const QSignalBlocker blocker(tbPaginas);
    tbPaginas->setTabVisible(pgKinderen, !FIsRechtsPersoon && !FAlleenKinderen);
    tbPaginas->setTabVisible(pgAPV, !FIsRechtsPersoon);
    tbPaginas->setTabVisible(pgHistorie, historie);
  }
  if (historie) {
    sfmPersoonHistorie1->SetPersoonID(FPersoonID);
    sfmPersoonHistorie1->UpdateUI();
  }
  // Comes last, when the tab visibility is settled, because SetPagina moves the bar only to a
  // visible tab.
  SetPagina(FAlleenKinderen ? pgKinderen : pgPersoon);
}

// QDialog brings the close button, Escape and accept together here, so the history is emptied
// however the window closes.
void TfrmShowPersoon::done(int Result) {
  sfmPersoonHistorie1->Clear();
  QDialog::done(Result);
}

// Reloads at each visit, so changes made elsewhere appear on returning to a page. The person and
// history pages need nothing here: FormShow has filled them.
void TfrmShowPersoon::PaginaGewijzigd() {
  switch (Pagina()) {
    case pgKinderen:
      sfmKindLijst1->UpdateUI();
      sfmKindLijst1->MaakLijst(FPersoonID);
      break;
    case pgAPV:
      sfmAPVInfo1->SetRelevantIDS(FPersoonID);
      sfmAPVInfo1->TableName = QStringLiteral("PERSOON");
      sfmAPVInfo1->FillFields();
      break;
    case pgDocumenten:
      VulDocumenten();
      break;
    default:
      break;
  }
}

void TfrmShowPersoon::VulDocumenten() {
  lstvDocumenten->setUpdatesEnabled(false);
  // Turns painting on again even when the query raises; otherwise the list would stay frozen.
  const auto restore = qScopeGuard([this] { lstvDocumenten->setUpdatesEnabled(true); });
  lstvDocumenten->clear();
  // This text goes into the query as it is, so it must remain a fixed list of column names and
  // never hold user input.
  const QString volgorde = FDocumentSortering.isEmpty() ? QStringLiteral("DATUM, NAAM") : FDocumentSortering;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM DOCUMENTP WHERE PERSOONNR = %d ORDER BY %s"), FPersoonID, volgorde));
  QList<QTreeWidgetItem*> items;
  for (; !q->Eof(); q->Next()) {
    const QString pad = FieldText(*q, QStringLiteral("PAD"));
    const TField& datum = q->FieldByName(QStringLiteral("DATUM"));
    auto* item = new QTreeWidgetItem(QStringList{
        FieldText(*q, QStringLiteral("NAAM")),
        datum.IsNull() ? QStringLiteral("onbekend") : FormatDateTime(QStringLiteral("dd-mm-yyyy"), datum.AsDateTime()),
        pad, FieldText(*q, QStringLiteral("DOCUMENTPID"))});
    // A path without a known extension gets -1 and thus an empty icon; the row itself is still
    // listed.
    const int image = ImageVoor(pad);
    item->setData(colNaam, kImage, image);
    item->setIcon(colNaam, IconVoor(image));
    items.append(item);
  }
  lstvDocumenten->addTopLevelItems(items);
  lstvDocumenten->header()->viewport()->update();
  cmdAddDocument->setEnabled(!FIsInkijk && FSubjectID != -1);
  // Clearing the list dropped the selection, so removal stays off until UpdateRemoveEnabled sees a
  // new one.
  cmdRemoveDocument->setEnabled(false);
  // In the default order by date the newest documents are at the bottom, so they come into view.
  lstvDocumenten->scrollToBottom();
}

// Each column has one fixed ascending order, with a second column to settle ties; clicking again
// does not reverse it. The id column clears the choice, which makes VulDocumenten fall back to
// date and name.
void TfrmShowPersoon::lstvDocumentenColumnClick(int Column) {
  switch (Column) {
    case colNaam:
      FDocumentSortering = QStringLiteral("NAAM, DATUM");
      break;
    case colDatum:
      FDocumentSortering = QStringLiteral("DATUM, NAAM");
      break;
    case colPad:
      FDocumentSortering = QStringLiteral("PAD, DATUM");
      break;
    default:
      FDocumentSortering.clear();
      break;
  }
  VulDocumenten();
}

void TfrmShowPersoon::UpdateRemoveEnabled() {
  // With the setting on, removal is for administrators. No login form counts as not being one, so
  // the button then stays off.
  const bool mag = !SettingIsJa(QStringLiteral("alleen_doc_vegen_adm"), FHuidigGebied) ||
                   (frmInlog && frmInlog->IsAdmin());
  cmdRemoveDocument->setEnabled(!FIsInkijk && FSubjectID != -1 && !lstvDocumenten->selectedItems().isEmpty() && mag);
}

void TfrmShowPersoon::lstvDocumentenDblClick() {
  const QTreeWidgetItem* item = lstvDocumenten->currentItem();
  if (!item) return;
  const QString doel = PersoonDocumentDoel(FHuidigGebied, FPersoonID, FSubjectID,
                                           StrToIntOrMinusOne(item->text(colID)), item->text(colPad));
  modDataParent->OpenDocument(FHuidigGebied, 0, doel);
}

// Callers ignore any outcome and simply carry on, so a refusal has to arrive as an exception.
void TfrmShowPersoon::ControleerRecht() const {
  ControleerCodeOfInkijk(FRechtCode, FIsInkijk);
}

void TfrmShowPersoon::cmdAddDocumentClick() {
  ControleerRecht();
  // Refills the list on every way out, also after an exception halfway, so that files added before
  // it are shown.
  const auto vullen = qScopeGuard([this] { VulDocumenten(); });
  TfrmOpenPreviewDialog picker(this);
  QString start = modData->LastSelectedDirectory();
  if (start.isEmpty()) start = TmodZavIniFile::InstellingByName(QStringLiteral("toevoegen_documenten"), FHuidigGebied);
  picker.SetStartDirectory(NativePath(start));
  picker.move(QCursor::pos());
  if (picker.exec() != mrOk) return;
  // Checked a second time because the right may have been withdrawn while the picker was open.
  ControleerRecht();
  for (int i = 0; i < picker.FileNameCount(); ++i) {
    // Type "Brief" without a description gives "Brief", the trim removing the loose space. With
    // both empty the fixed text below is used, so the row has a name.
    QString beschrijving = (picker.DocType() + QLatin1Char(' ') + picker.Beschrijving(i)).trimmed();
    if (beschrijving.isEmpty()) beschrijving = QStringLiteral("Extern document");
    // The result is not needed: a file that fails has shown its own message, and the loop goes on
    // with the next.
    VoegPersoonDocumentToe(FHuidigGebied, FPersoonID, picker.FileName(i), beschrijving);
  }
  modData->SetLastSelectedDirectory(picker.StartDirectory());
  ZavDatabase->CommitRetaining();
}

void TfrmShowPersoon::cmdRemoveDocumentClick() {
  const QTreeWidgetItem* item = lstvDocumenten->currentItem();
  // Qt can keep a current item that is no longer selected, so both are tested before anything is
  // deleted.
  if (!item || !item->isSelected()) {
    ShowInformation(QStringLiteral("Selecteer eerst een document, voordat u het kunt verwijderen"));
    return;
  }
  if (MessageDlg(QStringLiteral("Weet u zeker dat u het document '") + item->text(colNaam) +
                     QStringLiteral("' wilt verwijderen?"),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  // The code and the setting may have changed on another workstation since
  // the button was enabled; given back, the next press goes through.
  ControleerRecht();
  ControleerAlleenAdm(QStringLiteral("alleen_doc_vegen_adm"), FHuidigGebied);
  const int id = StrToIntOrMinusOne(item->text(colID));
  // An id text that is not a number also ends up as -1; stopping here avoids a delete that matches
  // no row yet looks successful.
  if (id == -1)
    throw Exception(Fmt(QStringLiteral("Error in %s.%s: %s"), QStringLiteral("TfrmShowPersoon"),
                        QStringLiteral("cmdRemoveDocumentClick"),
                        QStringLiteral("ID van documentp lijkt -1, dat kan niet...")));
  // Committed now: no other screen's rollback or commit decides a delete the
  // user confirmed.
  CommitAsOneUnit(*ZavDatabase, [id] {
    // Deletes the row alone; the file it points to stays on disk.
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM DOCUMENTP WHERE DOCUMENTPID=%d"), id));
  });
  VulDocumenten();
}
