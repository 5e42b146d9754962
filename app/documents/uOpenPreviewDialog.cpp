/*
 * Builds the picker and keeps its three columns in step. Choosing a drive or a tree node ends in
 * FolderChanged, which refills the file list, and a change in that list ends in RefreshPreview,
 * which fills the description and the preview page. FShownFolder and FCurrentFileName remember
 * what is on screen, so repeated signals for the same folder or file do not load it twice. The PDF
 * viewer is made and destroyed per file; OK, cancel and the destructor each call ClosePreview to
 * release it.
 */
#include "uOpenPreviewDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include "uNotify.h"
#include "uPdfPreview.h"

namespace {

// These values are both the positions given to insertWidget and the numbers PreviewPage returns,
// so the pages must be added in this order.
enum { pgImage, pgPdf, pgNone };

// DocType returns these texts as they stand, so changing one changes what callers receive. The
// empty entry at index 7 is a separator that a handler in the constructor steps over.
const QStringList kDocTypes = {
    QStringLiteral("Aanvraag"),       QStringLiteral("Bijlage"),
    QStringLiteral("Advies"),         QStringLiteral("Besluit"),
    QStringLiteral("Aanhangsel"),     QStringLiteral("Brief"),
    QStringLiteral("BIBOB"),          QString(),
    QStringLiteral("Toezicht"),       QStringLiteral("Bezwaarschrift"),
    QStringLiteral("Beroepschrift"),  QStringLiteral("Rapportage"),
    QStringLiteral("Zienswijzen"),    QStringLiteral("Aanvullende stukken"),
    QStringLiteral("Uitspraak"),      QStringLiteral("Verzoekschrift vovo"),
    QStringLiteral("Verweerschrift"), QStringLiteral("Pleitnotitie"),
};

// Written in lower case with the dot, because RefreshPreview compares them with a dot plus the
// lower-cased suffix. Being listed only means that a read is tried; an image the reader cannot
// decode shows the empty page.
const QStringList kImageExtensions = {QStringLiteral(".gif"), QStringLiteral(".cur"), QStringLiteral(".pcx"),
                                      QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".bmp"),
                                      QStringLiteral(".emf"), QStringLiteral(".wmf"), QStringLiteral(".png")};

// The list shows the bare file name; the full path is kept under this role, where SelectedPaths
// and RefreshPreview read it back.
constexpr int kPathRole = Qt::UserRole;

}  // namespace

// Fills the widgets first and connects the signals last, so that filling the boxes here triggers
// none of the handlers.
TfrmOpenPreviewDialog::TfrmOpenPreviewDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Open file"));
  resize(1000, 600);

  // Left: the volumes and the home folder above the folder tree.
  cbxDrives = new QComboBox(this);
  cbxDrives->setObjectName(QStringLiteral("cbxDrives"));
  cbxDrives->addItem(QDir::homePath(), QDir::homePath());
  // The findData test keeps a root from being offered twice, for example when the home folder is
  // itself a mounted volume.
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady() && cbxDrives->findData(volume.rootPath()) < 0)
      cbxDrives->addItem(volume.rootPath(), volume.rootPath());
  FFolders = new QFileSystemModel(this);
  FFolders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  FFolders->setRootPath(QString());
  tvFolders = new QTreeView(this);
  tvFolders->setObjectName(QStringLiteral("tvFolders"));
  tvFolders->setModel(FFolders);
  // Leaves only the name column; size, type and date would take the room of the narrow tree.
  for (int c = 1; c < FFolders->columnCount(); ++c) tvFolders->hideColumn(c);
  tvFolders->setHeaderHidden(true);
  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(cbxDrives);
  leftLayout->addWidget(tvFolders, 1);

  // Middle: the files of the folder, several may be chosen.
  lvFiles = new QListWidget(this);
  lvFiles->setObjectName(QStringLiteral("lvFiles"));
  lvFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);

  // Right: type, process, description and the preview.
  cbxDocTypes = new QComboBox(this);
  cbxDocTypes->setObjectName(QStringLiteral("cbxDocTypes"));
  cbxDocTypes->addItems(kDocTypes);
  cbxProceslijst = new QComboBox(this);
  cbxProceslijst->setObjectName(QStringLiteral("cbxProceslijst"));
  txtAltName = new QLineEdit(this);
  txtAltName->setObjectName(QStringLiteral("txtAltName"));
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Documenttype"), cbxDocTypes);
  fields->addRow(QStringLiteral("Proces"), cbxProceslijst);
  fields->addRow(QStringLiteral("Beschrijving"), txtAltName);

  // The PDF page is only a panel with an empty layout; RefreshPreview puts a viewer in it when a
  // PDF is chosen.
  pgPreview = new QStackedWidget(this);
  imgPreview = new QLabel(pgPreview);
  imgPreview->setAlignment(Qt::AlignCenter);
  pnlPdf = new QWidget(pgPreview);
  auto* pdfLayout = new QVBoxLayout(pnlPdf);
  pdfLayout->setContentsMargins(0, 0, 0, 0);
  lblGeenVoorbeeld = new QLabel(QStringLiteral("Geen voorbeeld"), pgPreview);
  lblGeenVoorbeeld->setAlignment(Qt::AlignCenter);
  pgPreview->insertWidget(pgImage, imgPreview);
  pgPreview->insertWidget(pgPdf, pnlPdf);
  pgPreview->insertWidget(pgNone, lblGeenVoorbeeld);
  pgPreview->setCurrentIndex(pgNone);
  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addLayout(fields);
  rightLayout->addWidget(pgPreview, 1);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(left);
  splitter->addWidget(lvFiles);
  splitter->addWidget(right);
  splitter->setStretchFactor(2, 1);

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnAnnuleren = new QPushButton(QStringLiteral("Annuleren"), this);
  btnAnnuleren->setObjectName(QStringLiteral("btnAnnuleren"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnAnnuleren);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  // The activated signal comes from a user's choice only, so code that changes the box does not
  // move the folder.
  connect(cbxDrives, &QComboBox::activated, this, [this] { SetStartDirectory(cbxDrives->currentData().toString()); });
  // The selection model comes into being with setModel, so this connection must follow it; setting
  // another model later would leave the handler off the tree's new selection.
  connect(tvFolders->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { FolderChanged(FFolders->filePath(index)); });
  // One click can raise both signals. The second call finds the same file name and skips the
  // loading.
  connect(lvFiles, &QListWidget::itemSelectionChanged, this, &TfrmOpenPreviewDialog::RefreshPreview);
  connect(lvFiles, &QListWidget::currentItemChanged, this, &TfrmOpenPreviewDialog::RefreshPreview);
  // The empty type separates the groups; choosing it takes the next one.
  connect(cbxDocTypes, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Setting the index fires this handler again: 7 leads to 8, whose text is not empty, and there
    // it ends. The count check keeps an empty last entry from asking for an index past the end.
    if (index >= 0 && cbxDocTypes->itemText(index).isEmpty() && index + 1 < cbxDocTypes->count())
      cbxDocTypes->setCurrentIndex(index + 1);
  });
  connect(btnOK, &QPushButton::clicked, this, &TfrmOpenPreviewDialog::OKClick);
  connect(btnAnnuleren, &QPushButton::clicked, this, &TfrmOpenPreviewDialog::reject);
}

// The child widgets still exist at this point, because QDialog's own destructor deletes them
// later.
TfrmOpenPreviewDialog::~TfrmOpenPreviewDialog() { ClosePreview(); }

// Moving the tree already calls FolderChanged through currentChanged. The explicit call at the end
// serves a path the tree does not know or already stands on; when the folder is shown by then, it
// returns at once.
void TfrmOpenPreviewDialog::SetStartDirectory(const QString& Value) {
  FStartDirectory = Value;
  const QModelIndex index = FFolders->index(Value);
  if (index.isValid()) {
    tvFolders->setCurrentIndex(index);
    tvFolders->scrollTo(index);
  }
  FolderChanged(Value);
}

void TfrmOpenPreviewDialog::FolderChanged(const QString& Path) {
  if (Path.isEmpty() || QDir(Path) == QDir(FShownFolder)) return;
  ClosePreview();
  FShownFolder = Path;
  FStartDirectory = Path;
  // Blocks the list's signals while it is emptied and filled; the single RefreshPreview at the end
  // then leaves OK disabled as long as no file is current.
  const QSignalBlocker block(lvFiles);
  lvFiles->clear();
  const QDir dir(Path);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QListWidgetItem(info.fileName(), lvFiles);
    item->setData(kPathRole, info.absoluteFilePath());
  }
  RefreshPreview();
}

void TfrmOpenPreviewDialog::SetProceslijst(const QStringList& Items, const QVariantList& Objects) {
  cbxProceslijst->clear();
  // The value call gives an empty variant when Objects is shorter than Items, so a missing object
  // does not go out of range.
  for (int i = 0; i < Items.size(); ++i) cbxProceslijst->addItem(Items[i], Objects.value(i));
  // A combo box selects its first line by itself when it is filled; -1 undoes that, so OKClick can
  // tell that nothing was chosen.
  cbxProceslijst->setCurrentIndex(-1);
}

QStringList TfrmOpenPreviewDialog::Proceslijst() const {
  QStringList items;
  for (int i = 0; i < cbxProceslijst->count(); ++i) items.append(cbxProceslijst->itemText(i));
  return items;
}

int TfrmOpenPreviewDialog::ProceslijstItemIndex() const { return cbxProceslijst->currentIndex(); }
QVariant TfrmOpenPreviewDialog::ProceslijstObject() const { return cbxProceslijst->currentData(); }
QString TfrmOpenPreviewDialog::CurrentBeschrijving() const { return txtAltName->text(); }
void TfrmOpenPreviewDialog::SetCurrentBeschrijving(const QString& Value) { txtAltName->setText(Value); }
QString TfrmOpenPreviewDialog::DocType() const { return cbxDocTypes->currentText(); }

// Walks the list from top to bottom, so an index means the same file in FileName and Beschrijving
// as long as the selection stays the same.
QStringList TfrmOpenPreviewDialog::SelectedPaths() const {
  QStringList paths;
  for (int i = 0; i < lvFiles->count(); ++i)
    if (lvFiles->item(i)->isSelected()) paths.append(lvFiles->item(i)->data(kPathRole).toString());
  return paths;
}

int TfrmOpenPreviewDialog::FileNameCount() const { return int(SelectedPaths().size()); }

QString TfrmOpenPreviewDialog::FileName(int Index) const { return SelectedPaths().value(Index); }

QString TfrmOpenPreviewDialog::Beschrijving(int Index) const {
  if (FileNameCount() < 2) return txtAltName->text();
  return QFileInfo(FileName(Index)).fileName();
}

void TfrmOpenPreviewDialog::SelectFiles(const QStringList& Names) {
  lvFiles->clearSelection();
  QListWidgetItem* first = nullptr;
  for (int i = 0; i < lvFiles->count(); ++i) {
    QListWidgetItem* item = lvFiles->item(i);
    // Compares with the bare names shown, case included; names that are not in the folder are
    // passed over without a message.
    if (!Names.contains(item->text())) continue;
    item->setSelected(true);
    if (!first) first = item;
  }
  // NoUpdate moves the current entry and leaves the selection made above as it is.
  if (first) lvFiles->setCurrentItem(first, QItemSelectionModel::NoUpdate);
  RefreshPreview();
}

int TfrmOpenPreviewDialog::PreviewPage() const { return pgPreview->currentIndex(); }

void TfrmOpenPreviewDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, such as a restore after minimising; the
  // choices are reset only when the program shows the dialog.
  if (event->spontaneous()) return;
  pgPreview->setCurrentIndex(pgNone);
  cbxDocTypes->setCurrentIndex(0);
  cbxProceslijst->setEnabled(cbxProceslijst->count() > 0);
}

// OK is off while a file loads and comes back only with a current entry. When the current file is
// unchanged the whole middle part is skipped, which also keeps a description the user typed while
// more files are being selected.
void TfrmOpenPreviewDialog::RefreshPreview() {
  btnOK->setEnabled(false);
  QListWidgetItem* current = lvFiles->currentItem();
  const QString file = current ? current->data(kPathRole).toString() : QString();
  if (file != FCurrentFileName) {
    FCurrentFileName = file;
    txtAltName->setText(QFileInfo(file).fileName());
    if (!file.isEmpty()) {
      // "Scan.JPG" gives ".jpg"; a name without a suffix gives a lone dot, which matches no kind
      // and shows the empty page.
      const QString extension = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
      if (extension == QLatin1String(".pdf")) {
        // A new viewer per file; the old one lets go of its file first.
        ClosePreviewPdf();
        FPdf = new TPdfPreview(pnlPdf);
        pnlPdf->layout()->addWidget(FPdf);
        if (FPdf->Load(file)) {
          pgPreview->setCurrentIndex(pgPdf);
        } else {
          ClosePreviewPdf();
          pgPreview->setCurrentIndex(pgNone);
        }
      } else if (kImageExtensions.contains(extension)) {
        ClosePreviewPdf();
        QImageReader reader(file);
        const QImage image = reader.read();
        if (image.isNull()) {
          pgPreview->setCurrentIndex(pgNone);
        } else {
          // A stack without a size yet counts as 400 by 400. Only larger images are scaled: 2000
          // by 1000 in a room of 500 by 500 becomes 500 by 250, while a small icon keeps its own
          // size.
          const QSize room = pgPreview->size().isEmpty() ? QSize(400, 400) : pgPreview->size();
          imgPreview->setPixmap(QPixmap::fromImage(image.size().width() > room.width() ||
                                                           image.size().height() > room.height()
                                                       ? image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                                       : image));
          pgPreview->setCurrentIndex(pgImage);
        }
      } else {
        ClosePreviewPdf();
        pgPreview->setCurrentIndex(pgNone);
      }
    }
  }
  btnOK->setEnabled(current != nullptr);
}

// Clearing the pointer makes a second call harmless, which matters because several paths call this
// one after another.
void TfrmOpenPreviewDialog::ClosePreviewPdf() {
  if (FPdf) FPdf->Close();
  delete FPdf;
  FPdf = nullptr;
}

void TfrmOpenPreviewDialog::ClosePreview() {
  if (lvFiles) {
    // Without the block, clearing the current entry would run RefreshPreview in the middle of the
    // closing. NoUpdate keeps the selection, so FileName and FileNameCount still answer after OK,
    // whereas CurrentFileName is empty by then.
    const QSignalBlocker block(lvFiles);
    lvFiles->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
  }
  FCurrentFileName.clear();
  ClosePreviewPdf();
  imgPreview->clear();
  pgPreview->setCurrentIndex(pgNone);
}

void TfrmOpenPreviewDialog::OKClick() {
  // The requirement applies only while the process box is not hidden. When it fails, the dialog
  // stays open with its preview and selection intact.
  if (!cbxProceslijst->isHidden() && FForceerProdukttype && cbxProceslijst->currentIndex() < 0) {
    setResult(0);
    ShowInformation(QStringLiteral("Kies een vergunningsoort."));
    return;
  }
  ClosePreview();
  accept();
}

// QDialog also sends Escape and the window's close button here, so these release the previewed
// file as well.
void TfrmOpenPreviewDialog::reject() {
  ClosePreview();
  QDialog::reject();
}
