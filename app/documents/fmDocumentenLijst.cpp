/*
 * Shows the documents of one dossier in a list and carries out the work on them: adding, removing,
 * locking or uploading, releasing, mailing and restoring. UpdateValues sets the dossier and the
 * couplings; UpdateUI then fills the boxes and has UpdateDocumentList sync with the coupled
 * system, read the rows and work out each status. That status text steers the buttons and the way
 * GetFileName finds a file. Lines refer to FDocuments by index, so a rebuild ends the use of
 * earlier document pointers. Handlers check rights again at the press and commit what they
 * changed.
 */
#include "fmDocumentenLijst.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QDir>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmOutlookKoppeling.h"
#include "dmZAVIniFile.h"
#include "fmEditStatusMail.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uActieRechten.h"
#include "uBestandNaEenheid.h"
#include "uDossierDocumentSysteem.h"
#include "uInlog.h"
#include "uKiesItem.h"
#include "uLog.h"
#include "uNotify.h"
#include "uOpslagNotitie.h"
#include "uTestPoint.h"
#include "uKeyValue.h"
#include "uOpenPreviewDialog.h"
#include "qvlibWindows.h"
#include "uPDFCreator.h"
#include "uSavepointGuard.h"
#include "uStatusMail.h"
#include "uStringObjectList.h"
#include "uZsDmsVulling.h"
#include "uZAVMail.h"
#include "uZavDatabase.h"
#include "uZavDocument.h"

namespace {

// The reply dates of a status-mail list: each record's term and its date.
QList<QPair<int, TDateTime>> Antwoorden(const TStatusMailList& List) {
  // Records without a reply are left out, so writing the result can set an end date but not clear
  // one. The term is the one the record holds at this moment, which ProcessMsg has moved to the
  // highest reminder of the department. The pairs are copies, so they can be written after the
  // list itself is gone.
  QList<QPair<int, TDateTime>> result;
  for (int i = 0; i < List.Count(); ++i) {
    const TStatusMailObject* record = List.Objects(i);
    if (record->DateReply > 0) result.append({record->TermijnID.toInt(), record->DateReply});
  }
  return result;
}

// Runs one update per pair and commits nothing itself. DoUpdateStatusMailList commits right after
// it, while ProcessMsg hands it to RunOutsideUnits.
void SchrijfAntwoorden(const QList<QPair<int, TDateTime>>& Antwoorden) {
  for (const auto& [termijn, datum] : Antwoorden)
    ZavDatabase->ExecuteSQLStatement(
        Fmt("UPDATE TERMIJN SET EINDDD=%s WHERE TERMIJNID=%d", SqlDateTimeLiteral(dtInterbase, datum), termijn));
}

const QString kClassName = QStringLiteral("TsfmDocumentenLijst");
const QString kIdMinEen = QStringLiteral("ID van document lijkt -1, dat kan niet...");
// Both roles are kept on the colNummer cell of a line. The first holds the index of the document
// in FDocuments, the second the number from IconIndex, where -1 stands for no icon.
constexpr int kDocumentRole = Qt::UserRole;
constexpr int kIconRole = Qt::UserRole + 1;

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

QString Setting(const QString& name, int gebied) { return TmodZavIniFile::InstellingByName(name, gebied); }
bool SettingIsJa(const QString& name, int gebied) { return TmodZavIniFile::InstellingIsJa(name, gebied); }

QString ErrorIn(const QString& method, const QString& text) {
  return Fmt(QStringLiteral("Error in %s.%s: %s"), kClassName, method, text);
}

// The name's file part, a stored "\" read as a folder separator.
QString FilePart(const QString& name) {
  // The separator is replaced first because QFileInfo takes a backslash as a separator on Windows
  // only. Stored as "C:\docs\brief.docx" the result is "brief.docx" on each platform; a name that
  // ends in a separator gives an empty text.
  QString native = name;
  native.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QFileInfo(native).fileName();
}

QString NativePath(const QString& name) {
  QString native = name;
  native.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return native;
}

// The name with its extension (the part after the last dot of the file
// part) replaced.
QString ChangeFileExt(const QString& name, const QString& extension) {
  // The dot is looked for in the file part only, so a dot in a folder name is left alone. For
  // "C:\a.b\brief.docx" the file part has 10 characters with its dot at 5, so the last 5 of the 17
  // characters go and "C:\a.b\brief" gets the new extension. Without a dot the extension is simply
  // added.
  const QString file = FilePart(name);
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  const QString base = dot < 0 ? name : name.left(name.size() - (file.size() - dot));
  return base + extension;
}

// --- An upload's note -------------------------------------------------------------------
//
// An upload notes what it sends (the row, the file's name and checksum)
// beside the documents before it sends it: when the row's id is never
// committed (a kill after the system's answer, a commit without answer),
// the next list build finds the system's copy of it, which it registered
// as a new row, and joins it to the row it came from.

const QByteArray kUploadKop = QByteArrayLiteral("calvane-uploadnotitie 1");
// The leading dot hides the note on systems that go by it, which is why VoegOnbeslisteUploadsSamen
// asks for hidden files as well. That method finds the notes by this prefix, so notes already on
// disk would be missed if it changed.
const QString kUploadNotitie = QStringLiteral(".~upload-");

// What one upload is about to send. Md5 is the checksum of the content at that moment and is the
// main way to recognise the system's copy; Naam serves only when that copy has no local file.
struct TUploadNotitie {
  QString Pad;
  int DocumentID = -1;
  int SubjectID = -1;
  QString Naam;
  QString Md5;
};

// The note of the document's upload, in the notes' folder of its subject's
// documents.
QString UploadNotitiePad(const QString& SubjectMap, int DocumentID) {
  // The name ends in the row's id, so there is one note per document and a second upload of the
  // same document replaces it. VoegOnbeslisteUploadsSamen passes 0 as the id because it needs only
  // the folder from the result.
  return OpslagNotitieMap(WithTrailingBackslash(SubjectMap) + QStringLiteral("x")) + kUploadNotitie +
         QString::number(DocumentID);
}

// Writes the note, on the disk before it returns; raises in Dutch when it
// cannot, and then nothing is to be sent.
void SchrijfUploadNotitie(const TUploadNotitie& N) {
  // Five lines in a fixed order: heading, document id, subject id, name and checksum.
  // LeesUploadNotitie reads them by position, so both must change together, and the heading with
  // them when the layout does.
  const QByteArray inhoud = kUploadKop + '\n' + QByteArray::number(N.DocumentID) + '\n' +
                            QByteArray::number(N.SubjectID) + '\n' + N.Naam.toUtf8() + '\n' + N.Md5.toLatin1() + '\n';
  // QSaveFile writes to a temporary file and puts it under the final name only at commit. A reader
  // therefore finds a whole note or none, and an earlier note survives a write that fails.
  QSaveFile file(N.Pad);
  if (!file.open(QIODevice::WriteOnly) || file.write(inhoud) != inhoud.size() || !file.flush() || !file.commit())
    throw Exception(Fmt("Het document '%s' is niet ge\u00fcpload: wat er verstuurd wordt kon niet vastgelegd worden "
                        "in '%s': %s",
                        N.Naam, N.Pad, SchrijfReden(N.Pad, file)));
}

// False means there is no usable note: the file cannot be opened, has too few lines or another
// heading, or lacks a positive id or a checksum. An id that is no number reads as 0 and is refused
// that way. N may be partly filled then, so its fields count only after true.
bool LeesUploadNotitie(const QString& Pad, TUploadNotitie& N) {
  QFile file(Pad);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> regels = file.readAll().split('\n');
  // A whole note splits into six parts, since the newline after the checksum leaves an empty last
  // one. Five is the least that makes the indexes 1 to 4 below valid.
  if (regels.size() < 5 || regels[0] != kUploadKop) return false;
  N.Pad = Pad;
  N.DocumentID = regels[1].toInt();
  N.SubjectID = regels[2].toInt();
  N.Naam = QString::fromUtf8(regels[3]);
  N.Md5 = QString::fromLatin1(regels[4]);
  return N.DocumentID > 0 && !N.Md5.isEmpty();
}

// The file's extension with its dot, as written.
QString ExtractFileExt(const QString& name) {
  // The case is kept, so a caller that wants to compare without it lowers the result itself, as
  // lstvDocumentenDblClick does. The dot comes along: "brief.docx" gives ".docx", and a name
  // without a dot gives an empty text.
  const QString file = FilePart(name);
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : file.mid(dot);
}

// Locking clears all four bits, so that no one can write the file. Releasing in GeefDocumentVrij
// gives back only those of the owner and the user.
constexpr QFile::Permissions kWriteBits =
    QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;

// Reads a term's FREETEXT: the department id, a full stop and the reminder
// number, both whole numbers.
bool ReadFreeText(const QString& freeText, int& instantie, int& rappel) {
  // "12.3" gives department 12 and reminder 3. A text without a full stop is read as both numbers,
  // so "12" gives 12 and 12. The text is split at the first stop only: in "12.3.4" the second part
  // is "3.4", which is no whole number, and the result is false.
  const qsizetype dot = freeText.indexOf(QLatin1Char('.'));
  const QString first = (dot < 0 ? freeText : freeText.left(dot)).trimmed();
  const QString second = (dot < 0 ? freeText : freeText.mid(dot + 1)).trimmed();
  bool okInstantie = false, okRappel = false;
  instantie = first.toInt(&okInstantie);
  rappel = second.toInt(&okRappel);
  return okInstantie && okRappel;
}

}  // namespace

// Builds the widgets and connects them, but reads no dossier. The handlers go through Run or catch
// for themselves, because an exception may not leave a Qt slot.
TsfmDocumentenLijst::TsfmDocumentenLijst(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmDocumentenLijst"));

  lblProduktType = new QLabel(QStringLiteral("Documenten gezien vanuit "), this);
  cbxDocumentProduktType = new QComboBox(this);
  cbxDocumentProduktType->setObjectName(QStringLiteral("cbxDocumentProduktType"));
  lblProces = new QLabel(QStringLiteral("en specifiek proces"), this);
  cbxDocumentProces = new QComboBox(this);
  cbxDocumentProces->setObjectName(QStringLiteral("cbxDocumentProces"));
  auto* top = new QHBoxLayout;
  top->addWidget(lblProduktType);
  top->addWidget(cbxDocumentProduktType, 1);
  top->addWidget(lblProces);
  top->addWidget(cbxDocumentProces, 1);

  lstvDocumenten = new QTreeWidget(this);
  lstvDocumenten->setObjectName(QStringLiteral("lstvDocumenten"));
  lstvDocumenten->setRootIsDecorated(false);
  lstvDocumenten->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstvDocumenten->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvDocumenten->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvDocumenten->setToolTip(QStringLiteral("Dubbelklik op het document om te openen"));
  // The order of the lines comes from the query. A click on a header changes FDocumentSortering
  // and reads the list again, so the widget must not sort by itself as well.
  lstvDocumenten->setSortingEnabled(false);
  lstvDocumenten->setContextMenuPolicy(Qt::CustomContextMenu);
  lstvDocumenten->setHeaderLabels({QStringLiteral("Nummer"), QStringLiteral("Naam"), QStringLiteral("Beschrijving"),
                                   QStringLiteral("Datum"), QStringLiteral("Status"), QStringLiteral("Pad"),
                                   QStringLiteral("Nr Font Office")});
  // In the order of the header labels above. The width of the path column is only a start, as
  // FrameResize gives that column whatever the others leave.
  const int widths[colCount] = {60, 180, 200, 70, 100, 300, 100};
  for (int c = 0; c < colCount; ++c) lstvDocumenten->setColumnWidth(c, widths[c]);
  lstvDocumenten->header()->setSectionsClickable(true);
  lstvDocumenten->header()->setStretchLastSection(false);

  pnlDocumenten = new QWidget(this);
  pnlDocumenten->setObjectName(QStringLiteral("pnlDocumenten"));
  auto* buttons = new QHBoxLayout(pnlDocumenten);
  buttons->setContentsMargins(0, 0, 0, 0);
  auto makeButton = [&](const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, pnlDocumenten);
    button->setObjectName(QLatin1String(name));
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter would then
    // press one of these.
    button->setAutoDefault(false);
    buttons->addWidget(button);
    return button;
  };
  cmdAddDocument = makeButton("cmdAddDocument", QStringLiteral("Toevoegen"));
  cmdRemoveDocument = makeButton("cmdRemoveDocument", QStringLiteral("Verwijderen"));
  cmdDocVergrendelen = makeButton("cmdDocVergrendelen", QStringLiteral("Vergrendelen"));
  cmdDocVrijgeven = makeButton("cmdDocVrijgeven", QStringLiteral("Vrijgeven"));
  cmdStatusMail = makeButton("cmdStatusMail", QStringLiteral("Status Mail"));
  cmdSendMail = makeButton("cmdSendMail", QStringLiteral("Stuur mail"));
  cmdOpenZaak = makeButton("cmdOpenZaak", QStringLiteral("Open zaak"));
  cmd2Pdf = makeButton("cmd2Pdf", QStringLiteral("2 pdf"));
  buttons->addStretch(1);
  // A disabled button shows no hint; the label over it does.
  lblHintForCmdOpenZaak = new QLabel(pnlDocumenten);
  lblHintForCmdOpenZaak->setObjectName(QStringLiteral("lblHintForCmdOpenZaak"));
  lblHintForCmdOpenZaak->setToolTip(QStringLiteral("Zaak ..."));
  lblHintForCmdOpenZaak->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  lblHintForCmdOpenZaak->hide();
  cmdOpenZaak->hide();
  // eventFilter uses the button's own events to keep the hint label exactly over it.
  cmdOpenZaak->installEventFilter(this);

  pmnuDocSource = new QMenu(this);
  pmnuFolder = pmnuDocSource->addAction(QStringLiteral("Open Windowsmap"));
  pmnuFolder->setToolTip(QStringLiteral("Openen van de windows verkenner op de plek waar de documenten staan"));
  pmnuDocTerugzetten = new QMenu(this);
  pmnuDitDocTerugzetten = pmnuDocTerugzetten->addAction(QStringLiteral("Document terugzetten"));

  lblZsDmsVoortgang = new QLabel(this);
  lblZsDmsVoortgang->setObjectName(QStringLiteral("lblZsDmsVoortgang"));
  lblZsDmsVoortgang->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(lstvDocumenten, 1);
  layout->addWidget(lblZsDmsVoortgang);
  layout->addWidget(pnlDocumenten);

  connect(cbxDocumentProduktType, &QComboBox::currentIndexChanged, this, [this] { Run(&TsfmDocumentenLijst::UpdateUI); });
  // The signal activated comes only from a choice by the user. FillProcessen changes the index of
  // this box during each UpdateUI, and with currentIndexChanged every such change would build the
  // list once more.
  connect(cbxDocumentProces, &QComboBox::activated, this, [this] { Run(&TsfmDocumentenLijst::UpdateDocumentList); });
  connect(lstvDocumenten, &QTreeWidget::itemSelectionChanged, this, [this] { Run(&TsfmDocumentenLijst::UpdateButtons); });
  connect(lstvDocumenten, &QTreeWidget::itemDoubleClicked, this,
          [this] { Run(&TsfmDocumentenLijst::lstvDocumentenDblClick); });
  // This handler needs the column, which Run cannot pass on, so it repeats Run's catch.
  connect(lstvDocumenten->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    try {
      lstvDocumentenColumnClick(column);
    } catch (...) {
      GlobalLog->HandleException(std::current_exception());
    }
  });
  // The file manager's own menu of a file has no counterpart here: a right
  // click shows the list's menu.
  connect(lstvDocumenten, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Type 3 gets the restore menu, whose action moves rows from GES_DOCUMENT to DOCUMENT. The
    // other types get the menu that opens the folder.
    QMenu* menu = FDocListType == 3 ? pmnuDocTerugzetten : pmnuDocSource;
    // Read at the menu's showing: a user made administrator since login
    // finds it without a restart.
    if (menu == pmnuDocSource) pmnuFolder->setEnabled(IsBeheerderNu());
    if (menu == pmnuDocTerugzetten) pmnuDitDocTerugzetten->setEnabled(MagTerugzetten());
    menu->popup(lstvDocumenten->viewport()->mapToGlobal(at));
  });
  connect(cmdAddDocument, &QPushButton::clicked, this, [this] { Run(&TsfmDocumentenLijst::cmdAddDocumentClick); });
  connect(cmdRemoveDocument, &QPushButton::clicked, this, [this] { Run(&TsfmDocumentenLijst::cmdRemoveDocumentClick); });
  connect(cmdDocVergrendelen, &QPushButton::clicked, this,
          [this] { Run(&TsfmDocumentenLijst::cmdDocVergrendelenClick); });
  connect(cmdDocVrijgeven, &QPushButton::clicked, this, [this] { Run(&TsfmDocumentenLijst::cmdDocVrijgevenClick); });
  connect(cmdStatusMail, &QPushButton::clicked, this, [this] { Run(&TsfmDocumentenLijst::cmdStatusMailClick); });
  connect(cmdSendMail, &QPushButton::clicked, this, [this] { Run(&TsfmDocumentenLijst::cmdSendMailClick); });
  connect(cmdOpenZaak, &QPushButton::clicked, this, [this] { Run(&TsfmDocumentenLijst::cmdOpenZaakClick); });
  connect(cmd2Pdf, &QPushButton::clicked, this, [this] { Run(&TsfmDocumentenLijst::cmd2PdfClick); });
  connect(pmnuFolder, &QAction::triggered, this, [this] { Run(&TsfmDocumentenLijst::pmnuFolderClick); });
  connect(pmnuDitDocTerugzetten, &QAction::triggered, this,
          [this] { Run(&TsfmDocumentenLijst::pmnuDitDocTerugzettenClick); });
}

TsfmDocumentenLijst::~TsfmDocumentenLijst() = default;

void TsfmDocumentenLijst::Run(void (TsfmDocumentenLijst::*Handler)()) {
  // The one place where the errors of the handlers end: whatever a handler throws is handed to the
  // log. Code below can therefore stop an action by raising, without catching it first. Work that
  // is started later from the event loop goes through here too.
  try {
    (this->*Handler)();
  } catch (...) {
    GlobalLog->HandleException(std::current_exception());
  }
}

// --- The view ------------------------------------------------------------------------

void TsfmDocumentenLijst::SetSubjectID(int Value) {
  // The area must be known before the settings are read, since each of them is asked for that
  // area. The flags are read once here, so a changed setting takes effect at the next call. File
  // names are put straight behind FLocalDir, so that path has to end in a separator.
  // FZsDmsKoppeling makes the DMS the document system of the dossier; FZsDmsVhsAan is separate and
  // only starts the fill of VulZsDms.
  FSubjectID = Value;
  FHuidigGebied = modDataParent->GetGebiedID(Value);
  FLocalDir = modDataParent->GetSubjectPath(Value);
  FCorsaKoppeling = SettingIsJa(QStringLiteral("corsa_koppeling"), FHuidigGebied);
  FVerseonKoppeling = SettingIsJa(QStringLiteral("verseon_koppeling"), FHuidigGebied);
  FeDocsKoppeling = SettingIsJa(QStringLiteral("edocs_koppeling"), FHuidigGebied);
  FZsDmsKoppeling = SettingIsJa(QStringLiteral("zsdms_externe_service_aan"), FHuidigGebied);
  FZsDmsVhsAan = SettingIsJa(QStringLiteral("zsdms_service_aan"), FHuidigGebied);
}

void TsfmDocumentenLijst::SetDocListType(int Value) {
  FDocListType = Value;
  // The prefix and the number of the part together form the right's code: with part 7 that is
  // "pt7" for type 2 and "bt7" for other types.
  FRechtPrefix = Value == 2 ? QStringLiteral("pt") : QStringLiteral("bt");
}

void TsfmDocumentenLijst::Initialize() {
  FListOfStatusMailLists.clear();
  FInitialized = true;
}

void TsfmDocumentenLijst::UpdateValues(int ASubjectID, int ADocListType, int AOnderdeelcode, int AGes_BedrijfID,
                                       bool AToonAanvraagInfo, bool AStatischArchief) {
  // The subject comes first because the captions below depend on the coupling flags it reads. The
  // list itself is not built here: FillProduktTypes blocks its signal, so the caller has to run
  // UpdateUI afterwards to show the new dossier.
  SetSubjectID(ASubjectID);
  SetDocListType(ADocListType);
  FOnderdeelcode = AOnderdeelcode;
  FGes_BedrijfID = AGes_BedrijfID;
  FToonAanvraagInfo = AToonAanvraagInfo;
  FStatischArchief = AStatischArchief;
  pnlDocumenten->setVisible(FDocListType != 3);
  cmdOpenZaak->hide();
  cmdOpenZaak->setEnabled(false);
  // The connection belongs to the coupling and area of the previous dossier. DocumentSysteem makes
  // a new one at its first use.
  FDocumentSysteem.reset();

  QString vergrendelen = QStringLiteral("Vergrendelen");
  QString vrijgeven = QStringLiteral("Vrijgeven");
  bool verwijderen = true;
  // With more than one coupling on, the first in this chain wins: Corsa, eDocs, DMS, Verseon.
  // DocumentSysteem chooses in the same order, so the caption names the system that the upload
  // goes to.
  if (FCorsaKoppeling) {
    vergrendelen = QStringLiteral("Upload Corsa");
    verwijderen = false;
  } else if (FeDocsKoppeling) {
    vergrendelen = QStringLiteral("Upload eDocs");
  } else if (FZsDmsKoppeling) {
    vergrendelen = QStringLiteral("Upload DMS");
    // Only the one supplier offers its case page through an address.
    const bool decos = Setting(QStringLiteral("zsdms_externe_leverancier"), FHuidigGebied) == QLatin1String("Decos");
    cmdOpenZaak->setVisible(decos && FDocListType != 3);
    cmdOpenZaak->setEnabled(decos && FToonAanvraagInfo);
  } else if (FVerseonKoppeling) {
    vergrendelen = QStringLiteral("Upload Verseon");
  }
  if (AnyCoupling()) vrijgeven = QStringLiteral("Lokaal verw.");
  cmdDocVergrendelen->setText(vergrendelen);
  cmdDocVrijgeven->setText(vrijgeven);
  cmdRemoveDocument->setVisible(verwijderen);
  FillProduktTypes();
}

void TsfmDocumentenLijst::FillProduktTypes() {
  // Clearing the box and adding the first item both change its index, and each change would run
  // UpdateUI on a half-filled box.
  const QSignalBlocker block(cbxDocumentProduktType);
  const int remembered = cbxDocumentProduktType->count() > 0 ? GetSelectedProduktTypeNr() : -1;
  cbxDocumentProduktType->clear();
  TStringObjectList types;
  modDataParent->GetProduktTypeListForSubject(types, FSubjectID, true);
  for (const auto& type : types) cbxDocumentProduktType->addItem(type.Text, type.Object);
  if (types.IsEmpty()) cbxDocumentProduktType->addItem(QStringLiteral("Geen toonbare producten"));
  // The earlier product type stays chosen when the new dossier has it too. Otherwise findData
  // gives -1 and nothing is chosen, which also undoes the automatic choice of the first item
  // added; GetSelectedProduktTypeNr then falls back on its default.
  cbxDocumentProduktType->setCurrentIndex(cbxDocumentProduktType->findData(remembered));
  FillProcessen();
}

void TsfmDocumentenLijst::FillProcessen() {
  cbxDocumentProces->setCurrentIndex(-1);
  cbxDocumentProces->clear();
  TStringObjectList processen;
  modDataParent->GetProcessesWithDescriptions(FSubjectID, GetSelectedProduktTypeNr(), processen, true);
  for (const auto& proces : processen) cbxDocumentProces->addItem(proces.Text, proces.Object);
  // Adding the first item selected it. No choice is a state of its own here: UpdateDocumentList
  // then shows the documents of the whole product type. As UpdateUI comes through this method,
  // each refresh of that kind also drops the process the user had chosen.
  cbxDocumentProces->setCurrentIndex(-1);
  const bool several = processen.Count() >= 2;
  for (QWidget* w : {static_cast<QWidget*>(cbxDocumentProces), static_cast<QWidget*>(lblProces)}) {
    w->setEnabled(several);
    w->setVisible(several);
  }
}

int TsfmDocumentenLijst::GetSelectedProduktTypeNr() const {
  // The chosen item goes first, then the default number when the box offers it, then the first
  // item. An empty box gives the default. When the box holds only the line "Geen toonbare
  // producten", which carries no number, the result is 0.
  int result = modDataParent->DitIsOstvoorn() ? 3 : 1;
  if (cbxDocumentProduktType->count() == 0) return result;
  if (cbxDocumentProduktType->findData(result) < 0) result = cbxDocumentProduktType->itemData(0).toInt();
  if (cbxDocumentProduktType->currentIndex() >= 0) result = cbxDocumentProduktType->currentData().toInt();
  return result;
}

// Decides only whether the buttons are enabled. ControleerRecht tests the same code at the press
// and raises when it is missing, so a change to how the code is built belongs in both.
bool TsfmDocumentenLijst::HasRight() const { return CodeNu(FRechtPrefix + QString::number(FOnderdeelcode)).MagWijzigen(); }

bool TsfmDocumentenLijst::IsAdmin() const { return frmInlog && frmInlog->IsAdmin(); }

// Works with the user as known at login and serves UpdateButtons. The removal itself is decided by
// ControleerMagVerwijderen, which applies the same two rules to the user's current row.
bool TsfmDocumentenLijst::CanRemoveDocuments() const {
  if (SettingIsJa(QStringLiteral("alleen_doc_vegen_adm"), FHuidigGebied)) return IsAdmin();
  return !(frmInlog && frmInlog->IsInkijk());
}

void TsfmDocumentenLijst::ControleerRecht() const {
  // The buttons stay as the selection read it: given back, the next press
  // goes through.
  ControleerCode(FRechtPrefix + QString::number(FOnderdeelcode));
}

void TsfmDocumentenLijst::ControleerTerugzetten() const {
  // A snapshot's document goes back into the live dossier: the snapshots'
  // right and the documents' right, as they are now.
  ControleerCode(FRechtPrefix + QStringLiteral("20"));
  ControleerCode(FRechtPrefix + QStringLiteral("12"));
}

// Holds the same condition that enables cmdAddDocument in UpdateUI, but raises with the reason.
// The setting demands a running process for the chosen product type, so the outcome can change
// with the box as well as with the rights.
void TsfmDocumentenLijst::ControleerToevoegen() const {
  ControleerRecht();
  if (SettingIsJa(QStringLiteral("doc_toevoegen_in_aanvraag"), FHuidigGebied) &&
      !modData->SubjectHeeftLopendProces(FSubjectID, GetSelectedProduktTypeNr()))
    throw Exception(WeigeringInstelling(QStringLiteral("doc_toevoegen_in_aanvraag")));
}

void TsfmDocumentenLijst::ControleerVergrendelen(bool Vrijgeven) const {
  ControleerRecht();
  // With the document store coupled both are an administrator's.
  if (FeDocsKoppeling) ControleerBeheerder();
  if (!Vrijgeven) return;
  // Releasing a locked document is removing its lock: the rule of removal.
  for (QTreeWidgetItem* line : SelectedLines())
    if (const TZavDocument* doc = Document(line); doc && doc->Status == QLatin1String("afgesloten")) {
      ControleerMagVerwijderen();
      return;
    }
}

void TsfmDocumentenLijst::ControleerVerwijderen() const {
  ControleerRecht();
  ControleerMagVerwijderen();
}

void TsfmDocumentenLijst::ControleerMagVerwijderen() const {
  // The user's row as it is now, as CanRemoveDocuments reads it at login.
  const bool alleenAdm = SettingIsJa(QStringLiteral("alleen_doc_vegen_adm"), FHuidigGebied);
  // A user who no longer exists is refused first, whatever the setting. With the setting on only
  // type 1 passes; with it off only type 2 is refused.
  const int type = GebruikerTypeNu();
  if (type == kGeenGebruiker) throw Exception(WeigeringGeenAccount());
  if (alleenAdm && type != 1) throw Exception(WeigeringInstelling(QStringLiteral("alleen_doc_vegen_adm")));
  if (!alleenAdm && type == 2) throw Exception(WeigeringInkijk());
}

void TsfmDocumentenLijst::UpdateUI() {
  // The order below matters. FToonExtern and FZaaksysteem must be set and the process box filled
  // before UpdateDocumentList, which uses all three. The buttons that depend on a selection go off
  // because the rebuild leaves no line selected; UpdateButtons turns them on again.
  cmdAddDocument->setEnabled(HasRight() &&
                             (!SettingIsJa(QStringLiteral("doc_toevoegen_in_aanvraag"), FHuidigGebied) ||
                              modData->SubjectHeeftLopendProces(FSubjectID, GetSelectedProduktTypeNr())));
  for (QPushButton* b : {cmdRemoveDocument, cmdDocVergrendelen, cmdDocVrijgeven, cmdStatusMail}) b->setEnabled(false);
  cmd2Pdf->setVisible(modData->DebugMode());
  cmd2Pdf->setEnabled(modData->DebugMode());
  PlaatsHintOpenZaak();
  pnlDocumenten->setVisible(FToonAanvraagInfo && !FStatischArchief);
  FToonExtern = modDataParent->HeeftExternZaaksysteem(FHuidigGebied, FZaaksysteem);
  lstvDocumenten->setColumnHidden(colExtern, !FToonExtern);
  if (FToonExtern) lstvDocumenten->setColumnWidth(colExtern, 100);
  FillProcessen();
  UpdateDocumentList();
}

void TsfmDocumentenLijst::Finalize() {
  FDocumentSysteem.reset();
  FListOfStatusMailLists.clear();
  ClearList();
  if (FCorsaKoppeling || FVerseonKoppeling) DeleteUnchangedLocalCopies();
  FInitialized = false;
}

void TsfmDocumentenLijst::DeleteUnchangedLocalCopies() {
  // Goes through all rows of the subject instead of the lines shown: a chosen process may have
  // hidden some, and Finalize has emptied the list by now. FSubjectID and FLocalDir must still be
  // those of the dossier being closed.
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt("SELECT * FROM DOCUMENT WHERE SUBJECTNR = %d", FSubjectID));
  for (; !q->Eof(); q->Next()) {
    // Found as the list finds it: in the subject's folder first.
    const QString pad = FieldText(*q, QStringLiteral("PAD"));
    const QString local = FLocalDir + FilePart(pad);
    const QString file = QFileInfo::exists(local) ? local : NativePath(pad);
    const QString md5 = FieldText(*q, QStringLiteral("MD5CHECKSUM"));
    // Unchanged is not enough: only a copy of what the system holds goes.
    if (!md5.isEmpty() && QFileInfo::exists(file) && modDataParent->GetMD5(file).compare(md5, Qt::CaseInsensitive) == 0)
      BestandNaEenheid(TBestandEffect::Gehouden, file, TNaEenheid::NaEigenCommit,
                       {QStringLiteral("DOCUMENT"), FieldIntDef(*q, QStringLiteral("DOCUMENTID"), -1)});
  }
}

IDossierDocumentSysteem& TsfmDocumentenLijst::DocumentSysteem() {
  // Made at the first use and kept until UpdateValues or Finalize drops it. Without a coupling the
  // choice would end at Verseon, so callers first make sure that there is one.
  if (!FDocumentSysteem) {
    const TDocumentSysteem systeem = FCorsaKoppeling   ? TDocumentSysteem::Corsa
                                     : FeDocsKoppeling ? TDocumentSysteem::EDocs
                                     : FZsDmsKoppeling ? TDocumentSysteem::ZsDms
                                                       : TDocumentSysteem::Verseon;
    FDocumentSysteem = NewDossierDocumentSysteem(systeem, FHuidigGebied);
  }
  return *FDocumentSysteem;
}

// --- The list ----------------------------------------------------------------------------

void TsfmDocumentenLijst::ClearList() {
  // After this each TZavDocument pointer taken from Document or Documents is invalid. A handler
  // that walks over selected lines therefore refreshes the list only when its loop is done.
  lstvDocumenten->clear();
  FDocuments.clear();
}

TZavDocument* TsfmDocumentenLijst::Document(const QTreeWidgetItem* Item) const {
  if (!Item) return nullptr;
  // A line stores an index rather than a pointer. An index outside FDocuments gives null, just as
  // a null item does.
  const int index = Item->data(colNummer, kDocumentRole).toInt();
  return index >= 0 && size_t(index) < FDocuments.size() ? FDocuments[size_t(index)].get() : nullptr;
}

QList<TZavDocument*> TsfmDocumentenLijst::Documents() const {
  QList<TZavDocument*> result;
  for (int i = 0; i < lstvDocumenten->topLevelItemCount(); ++i) result.append(Document(lstvDocumenten->topLevelItem(i)));
  return result;
}

// The number is an index into the icon table in UpdateDocumentList, so the two must keep the same
// order. The status has to be known first: an unsent message gives 3, the warning icon, and any
// other message gives 1.
int TsfmDocumentenLijst::IconIndex(const TZavDocument& Document) {
  if (Document.Extension == QLatin1String(".pdf")) return 2;
  if (Document.IsMsg) return Document.Status == QLatin1String("niet verzonden") ? 3 : 1;
  if (Document.Extension == QLatin1String(".docx") || Document.Extension == QLatin1String(".doc") ||
      Document.Extension == QLatin1String(".rtf"))
    return 0;
  return -1;
}

int TsfmDocumentenLijst::LineIcon(int Line) const {
  const QTreeWidgetItem* item = lstvDocumenten->topLevelItem(Line);
  return item ? item->data(colNummer, kIconRole).toInt() : -1;
}

TStatusMailList* TsfmDocumentenLijst::StatusMailList(int ProcesNr) const {
  // A missing entry has a meaning of its own: ProcessMsg takes it as the sign that it has the
  // first message of the process. UpdateDocumentList and Finalize clear the entries, which ends
  // the use of a pointer returned here.
  for (const auto& entry : FListOfStatusMailLists)
    if (entry.first == ProcesNr) return entry.second.get();
  return nullptr;
}

void TsfmDocumentenLijst::VoegOnbeslisteUploadsSamen() {
  // Settles the notes of uploads whose id never reached the database. Suppose document 40 was sent
  // but its id was not stored, and the system's copy came back as row 57: row 40 then takes over
  // the id of 57, row 57 is deleted and the note goes. A note without a matching row stays for the
  // next build. This must run after GetFileList, which registers such copies; the caller commits.
  const QDir map(QFileInfo(UploadNotitiePad(FLocalDir, 0)).absolutePath());
  for (const QString& naam : map.entryList({kUploadNotitie + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
    TUploadNotitie n;
    if (!LeesUploadNotitie(map.filePath(naam), n) || n.SubjectID != FSubjectID) continue;
    TDataSetPtr eigen = ZavDatabase->OpenQuery(
        Fmt("SELECT EXTERNID FROM DOCUMENT WHERE DOCUMENTID = %d AND SUBJECTNR = %d", n.DocumentID, FSubjectID));
    // Gone, or its id committed after all: nothing to join.
    if (eigen->Eof() || !FieldText(*eigen, QStringLiteral("EXTERNID")).trimmed().isEmpty()) {
      eigen.reset();
      BestandNaEenheid(TBestandEffect::Weg, n.Pad, TNaEenheid::MetDeCommit);
      continue;
    }
    eigen.reset();
    // The system's copy: a row registered after it from the system, whose
    // file holds what was sent, or, with no local file, of the name sent.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt("SELECT DOCUMENTID, NAAM, PAD, EXTERNID FROM DOCUMENT WHERE SUBJECTNR = %d AND DOCUMENTID > %d AND "
            "EXTERNID IS NOT NULL AND EXTERNID <> '' ORDER BY DOCUMENTID",
            FSubjectID, n.DocumentID));
    // The rows come in order of id and the loop stops at the first match, so the oldest newer copy
    // is taken. A copy with a local file is compared by checksum alone; the name counts only when
    // there is no file to read.
    int kopie = -1;
    QString externID;
    QString kopieBestand;
    for (; !q->Eof() && kopie < 0; q->Next()) {
      const QString pad = FieldText(*q, QStringLiteral("PAD"));
      const QString lokaal = FLocalDir + FilePart(pad);
      const QString bestand = QFileInfo::exists(lokaal) ? lokaal : NativePath(pad);
      const bool gelijk = QFileInfo(bestand).isFile()
                              ? modDataParent->GetMD5(bestand).compare(n.Md5, Qt::CaseInsensitive) == 0
                              : FieldText(*q, QStringLiteral("NAAM")).compare(n.Naam, Qt::CaseInsensitive) == 0;
      if (!gelijk) continue;
      kopie = FieldIntDef(*q, QStringLiteral("DOCUMENTID"), -1);
      externID = FieldText(*q, QStringLiteral("EXTERNID"));
      kopieBestand = QFileInfo(bestand).isFile() ? bestand : QString();
    }
    q.reset();
    if (kopie < 0) continue;
    LogDebug(Fmt("Document %d: its upload as %s (registered as document %d) is joined to it.", n.DocumentID, externID,
                 kopie));
    // The checksum stored is that of the content sent, not of the file as it is now. When the user
    // has changed the file since the upload, GetStatus sees the difference and shows "Lokaal"
    // instead of taking it as stored in the system.
    ZavDatabase->ExecuteSQLStatement(Fmt("UPDATE DOCUMENT SET EXTERNID = '%s', MD5CHECKSUM = '%s' WHERE DOCUMENTID = %d",
                                         SqlEscape(externID), SqlEscape(n.Md5), n.DocumentID));
    modDataParent->VerwijderRijenMetZaken(QStringLiteral("DOCUMENT"), Fmt("DOCUMENTID=%d", kopie));
    // The copy the registration fetched goes, unless a row still names it.
    if (!kopieBestand.isEmpty()) BestandNaEenheid(TBestandEffect::Vervallen, kopieBestand, TNaEenheid::MetDeCommit);
    BestandNaEenheid(TBestandEffect::Weg, n.Pad, TNaEenheid::MetDeCommit);
  }
}

void TsfmDocumentenLijst::SyncDocumentSystems() {
  if (!FCorsaKoppeling) LogDebug(QStringLiteral("Geen Corsa"));
  if (!FVerseonKoppeling) LogDebug(QStringLiteral("Geen Verseon"));
  if (!FeDocsKoppeling && !FZsDmsKoppeling) LogDebug(QStringLiteral("Geen eDocs of ZsDms"));
  // The names below follow the order of DocumentSysteem, so that the message names the system that
  // was really asked. A failure is only logged and shown; UpdateDocumentList goes on with the rows
  // that the database has.
  if (FCorsaKoppeling || FVerseonKoppeling || FeDocsKoppeling || FZsDmsKoppeling) {
    const QString naam = FCorsaKoppeling ? QStringLiteral("Corsa")
                         : FeDocsKoppeling ? QStringLiteral("eDocs")
                         : FZsDmsKoppeling ? QStringLiteral("ZsDms")
                                           : QStringLiteral("Verseon");
    // The dossier's own documents are listed also when the system fails.
    try {
      const int proces = modDataParent->GetProcesID(FSubjectID, GetSelectedProduktTypeNr(), 0, false);
      DocumentSysteem().GetFileList(FSubjectID, modDataParent->GetLopendZaakID(proces), GetSelectedProduktTypeNr());
      VoegOnbeslisteUploadsSamen();
      // Stores the joins before UpdateDocumentList reads the rows. Deleting the notes and the
      // fetched copies was tied to this commit.
      ZavDatabase->CommitRetaining();
    } catch (...) {
      const QString text = Fmt("Ophalen lijst documenten uit %s is mislukt. Oorspronkelijke melding: %s", naam,
                               ExceptionMessage(std::current_exception()));
      GlobalLog->AddLog(ltError, text);
      ShowError(text);
    }
  }
  if (FZsDmsVhsAan) VulZsDms();
}

// How many announcements one step of a fill stores before the window
// answers again, and for how long at most it starts new ones: through a
// server an announcement costs tens of milliseconds, more under load, and
// the window answers within 300 ms.
constexpr int kZsDmsStap = 20;
constexpr qint64 kZsDmsStapMs = 150;

namespace {

// Runs its work once, when its event comes, unless Context went first.
class TNaBeurt : public QObject {
 public:
  TNaBeurt(QObject* Context, std::function<void()> Work) : FContext(Context), FWork(std::move(Work)) {}
  bool event(QEvent* Event) override {
    if (Event->type() != QEvent::User) return QObject::event(Event);
    // The object has no owner and removes itself. Asked for before the work, the deletion also
    // takes place when the work throws, and it waits for the event loop, so FWork stays alive
    // while it runs.
    deleteLater();
    if (FContext) FWork();
    return true;
  }

 private:
  QPointer<QObject> FContext;
  std::function<void()> FWork;
};

// Runs Work once the window has had its turn: after its paints and what
// else waits in the event loop. A queued call would run before the paint
// the step asked for (paints wait with a low priority), so the window would
// show itself only after every second step.
void NaBeurtVanHetVenster(QObject* Context, std::function<void()> Work) {
  // postEvent takes over the event. Qt::LowEventPriority is -1, so this one waits at -2, behind
  // the paints.
  QCoreApplication::postEvent(new TNaBeurt(Context, std::move(Work)), new QEvent(QEvent::User),
                              Qt::LowEventPriority - 1);
}

}  // namespace

void TsfmDocumentenLijst::VulZsDms() {
  // A fill in steps is still going on: it refreshes the list when it ends.
  if (FZsDmsVulling) return;
  // The fill is no screen's work: its commits wait until no unit is open.
  if (WachtOpEenheid(&TsfmDocumentenLijst::VulZsDms)) return;
  // VolgendeZsDmsStap sets this flag just before it refreshes the list after the last step. That
  // refresh comes through here as well and would start the next fill, whose end would refresh
  // again, without end. The flag skips one fill and is then used up.
  if (FZsDmsNetGevuld) {
    FZsDmsNetGevuld = false;
    return;
  }
  auto vulling = std::make_unique<TZsDmsVulling>();
  // False means that nothing is left to do, so the local object may go.
  if (!vulling->Stap(kZsDmsStap, kZsDmsStapMs)) return;
  FZsDmsVulling = std::move(vulling);
  ToonZsDmsVoortgang();
  NaBeurtVanHetVenster(this, [this] { Run(&TsfmDocumentenLijst::VolgendeZsDmsStap); });
}

// True means the step has been put off and the caller must return at once; the same method is
// called again when no unit is open. By then the list may be destroyed, which the guarded pointer
// notices. The call goes through Run because no slot is around it to catch an exception.
bool TsfmDocumentenLijst::WachtOpEenheid(void (TsfmDocumentenLijst::*Stap)()) {
  if (!UnitOpen(*ZavDatabase)) return false;
  QPointer<TsfmDocumentenLijst> self(this);
  RunOutsideUnits(*ZavDatabase, [self, Stap] {
    if (self) self->Run(Stap);
  });
  return true;
}

void TsfmDocumentenLijst::VolgendeZsDmsStap() {
  if (!FZsDmsVulling) return;
  if (WachtOpEenheid(&TsfmDocumentenLijst::VolgendeZsDmsStap)) return;
  bool verder = false;
  try {
    verder = FZsDmsVulling->Stap(kZsDmsStap, kZsDmsStapMs);
  } catch (...) {
    // The broken fill must go before the error travels on. Left in place it would make VulZsDms
    // return at its first line, and no later list build could start a fill.
    FZsDmsVulling.reset();
    lblZsDmsVoortgang->hide();
    throw;
  }
  if (verder) {
    ToonZsDmsVoortgang();
    NaBeurtVanHetVenster(this, [this] { Run(&TsfmDocumentenLijst::VolgendeZsDmsStap); });
    return;
  }
  // Dropped before the refresh for the same test in VulZsDms: with the fill still present that
  // method would return before it used up FZsDmsNetGevuld, and the flag would then skip a later
  // fill.
  FZsDmsVulling.reset();
  lblZsDmsVoortgang->hide();
  FZsDmsNetGevuld = true;
  UpdateDocumentList();
}

void TsfmDocumentenLijst::ToonZsDmsVoortgang() {
  lblZsDmsVoortgang->setText(Fmt("Documenten uit het DMS ophalen: %d van %d verwerkt.", FZsDmsVulling->Gedaan(),
                                 FZsDmsVulling->Totaal()));
  lblZsDmsVoortgang->show();
}

void TsfmDocumentenLijst::UpdateDocumentList() {
  const THourglass hourglass;
  // The status lists are cleared together with the lines, so that each process is counted afresh.
  // The sync has to come before the query, because rows that it adds or joins must be in the
  // result.
  ClearList();
  FListOfStatusMailLists.clear();
  LogDebug(QStringLiteral("Updating documentlist"));
  if (RebuildWaitMs > 0) QThread::msleep(ulong(RebuildWaitMs));
  SyncDocumentSystems();

  // Without a chosen process the documents of the product type are shown, together with those that
  // carry no type (0 or null). The filter contains OR, so the queries below put it between
  // brackets; without them it would let in documents of other dossiers.
  const QString filter = cbxDocumentProces->currentIndex() < 0
                             ? Fmt("PRODUKTTYPENR = %d OR PRODUKTTYPENR = 0 OR PRODUKTTYPENR IS NULL",
                                   GetSelectedProduktTypeNr())
                             : Fmt("PROCESNR = %d", cbxDocumentProces->currentData().toInt());
  // This text goes into the query as it is, so it must remain one of the fixed orders of
  // SortOrderForCaption. An empty one, from a header that has no order, becomes the default here.
  if (FDocumentSortering.isEmpty()) FDocumentSortering = QStringLiteral("DATUM, NAAM");
  const QColor color = FToonAanvraagInfo ? QColor(Qt::black) : QColor(0, 128, 128);
  TDataSetPtr q = ZavDatabase->OpenQuery(
      FToonAanvraagInfo
          ? Fmt("SELECT * FROM DOCUMENT WHERE SUBJECTNR = %d AND (%s) ORDER BY %s", FSubjectID, filter, FDocumentSortering)
          : Fmt("SELECT * FROM GES_DOCUMENT WHERE GES_BEDRIJFNR = %d AND (%s) ORDER BY %s", FGes_BedrijfID, filter,
                FDocumentSortering));
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d documenten in database."), {q->RecordCount()});
  if (FToonExtern && !SettingIsJa(QStringLiteral("zakenmagazijn_koppeling"), FHuidigGebied))
    lstvDocumenten->headerItem()->setText(colExtern, QStringLiteral("Extern zaaknummer"));

  for (; !q->Eof(); q->Next()) {
    auto document = std::make_unique<TZavDocument>(FSubjectID, *q, !FToonAanvraagInfo);
    TZavDocument& doc = *document;
    // Only messages of the live dossier get a reply count. ProcessMsg gives it to the first
    // message of a process, so which line shows "1/3" depends on the order of the query.
    doc.Status = FToonAanvraagInfo && doc.IsMsg ? ProcessMsg(doc.Pad, doc.ProcesNr, doc.Md5Checksum)
                                                : GetStatus(doc.Pad, doc.Md5Checksum);
    QStringList texts = {doc.Documentnummer,
                         doc.Naam,
                         doc.Beschrijving,
                         doc.Datum == 0 ? QStringLiteral("onbekend") : FormatDateTime(QStringLiteral("dd-mm-yyyy"), doc.Datum),
                         doc.Status,
                         doc.Pad,
                         QString()};
    if (FToonExtern) {
      doc.FindExternZaakID(FZaaksysteem);
      texts[colExtern] = doc.ExternZaakID();
    }
    auto* item = new QTreeWidgetItem(lstvDocumenten, texts);
    // The document is added to FDocuments at the end of this loop, so the present size is the
    // index it will get. Nothing in between may add another one.
    item->setData(colNummer, kDocumentRole, int(FDocuments.size()));
    const int icon = IconIndex(doc);
    item->setData(colNummer, kIconRole, icon);
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon, QStyle::SP_DialogYesButton,
                                                   QStyle::SP_FileDialogDetailedView, QStyle::SP_MessageBoxWarning};
    if (icon >= 0) item->setIcon(colNummer, style()->standardIcon(icons[icon]));
    for (int c = 0; c < colCount; ++c) item->setForeground(c, color);
    // From here on -1 marks a document without status mails; UpdateButtons and
    // lstvDocumentenDblClick test for it. Only a count such as "2/3" or the text "Zie boven" keeps
    // the number. It must come after ProcessMsg, which needs the real process.
    if (!doc.Status.contains(QLatin1Char('/')) && doc.Status != QLatin1String("Zie boven")) doc.ProcesNr = -1;
    FDocuments.push_back(std::move(document));
  }
  q.reset();
  LogDebug(QStringLiteral("Documents list done"));
  FrameResize();
  if (lstvDocumenten->topLevelItemCount() > 0)
    lstvDocumenten->scrollToItem(lstvDocumenten->topLevelItem(lstvDocumenten->topLevelItemCount() - 1));
  UpdateOpenZaakButton();
}

QString TsfmDocumentenLijst::GetStatus(const QString& FileName, const QString& MD5) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TsfmDigDossierParent.GetStatus(FileName: %s; MD5: %s)"), {FileName, MD5});
  // A file in the subject's own folder goes before the stored path. The texts returned are
  // compared literally in UpdateButtons, GetFileName, IconIndex and ControleerVergrendelen, so a
  // new wording has to be carried through there.
  const QString local = FLocalDir + FilePart(FileName);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("FLocalDir + ExtractFileName(FileName): %s"), {local});
  const QString f = QFileInfo::exists(local) ? local : NativePath(FileName);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("f: %s"), {f});
  const bool exists = QFileInfo::exists(f);
  // A lambda, so that the file is read for its checksum only in the cases that need it, and only
  // when it exists.
  auto sameAsStored = [&] { return modDataParent->GetMD5(f).compare(MD5, Qt::CaseInsensitive) == 0; };
  QString result;
  if (IsNietVerzondenEmail(FileName)) {
    result = QStringLiteral("niet verzonden");
  } else if (AnyCoupling()) {
    result = FCorsaKoppeling     ? QStringLiteral("In Corsa")
             : FVerseonKoppeling ? QStringLiteral("In Verseon")
             : FeDocsKoppeling   ? QStringLiteral("In eDocs")
                                 : QStringLiteral("In DMS");
    // With a coupling, no checksum means never uploaded, and a differing one means changed since.
    // A file that is missing while its checksum is known keeps "In ...", because the system still
    // holds it.
    if (MD5.isEmpty() || (exists && !sameAsStored())) result = QStringLiteral("Lokaal");
  } else if (!exists) {
    result = QStringLiteral("verwijderd");
  } else if (MD5.isEmpty()) {
    result = QStringLiteral("OK");
  } else {
    // Without a coupling a stored checksum is the lock itself: the same content reads
    // "afgesloten", changed content "NIET OK".
    result = sameAsStored() ? QStringLiteral("afgesloten") : QStringLiteral("NIET OK");
  }
  // Never uploaded and not on disk either: there is nothing left to upload, so the document counts
  // as removed.
  if (result == QLatin1String("Lokaal") && !exists) result = QStringLiteral("verwijderd");
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TsfmDigDossierParent.GetStatus(FileName: %s; ...): %s"), {FileName, result});
  return result;
}

bool TsfmDocumentenLijst::IsNietVerzondenEmail(const QString& FileName) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TsfmDigDossierParent.IsNietVerzondenEmail(FileName: %s)"), {FileName});
  bool result = false;
  const QString ext = ExtractFileExt(FileName);
  if (ext == QLatin1String(".txt") || ext == QLatin1String(".msg")) {
    // An unsent mail is recognised by a second file in the subject's folder: for "brief.msg" that
    // is "brief.qvmail". Once that file is gone the mail no longer counts as unsent.
    const QString unsent = FLocalDir + ChangeFileExt(FilePart(FileName), QStringLiteral(".qvmail"));
    result = QFileInfo::exists(unsent);
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Check existence %s: %s"), {unsent, BooleanToTrueFalse(result)});
  }
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TsfmDigDossierParent.IsNietVerzondenEmail(FileName: %s): %s"),
                       {FileName, BooleanToTrueFalse(result)});
  return result;
}

QString TsfmDocumentenLijst::ProcessMsg(const QString& FileName, int ProcesNr, const QString& MD5) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TsfmDigDossierParent.ProcessMsg(FileName: %s; ProcesNr: %d)"),
                       {FileName, ProcesNr});
  LogDebug(QStringLiteral("Status e-mail bepalen."));
  QString status;
  // An unsent mail is handled before the list of the process is made. It therefore does not use up
  // the place of the first message, and the next mail of the process still gets the count.
  if (IsNietVerzondenEmail(FileName)) {
    status = QStringLiteral("niet verzonden");
  } else if (!StatusMailList(ProcesNr)) {
    // The list is registered before it is filled and stays when it turns out empty. Later messages
    // of the process then skip the queries and the mailbox: those with "rappel" in the file name
    // get "Zie boven", the others the status of an ordinary file.
    FListOfStatusMailLists.emplace_back(ProcesNr, std::make_unique<TStatusMailList>());
    TStatusMailList& list = *FListOfStatusMailLists.back().second;
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt("SELECT TERMIJNID, FREETEXT, EINDDD FROM TERMIJN WHERE PROCESNR = %d AND (TERMIJNSOORTNR = 5 OR "
            "TERMIJNSOORTNR = 6)",
            ProcesNr));
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d termijnen gevonden in database bij dit document."),
                         {q->RecordCount()});
    for (; !q->Eof(); q->Next()) {
      const QString termijnID = FieldText(*q, QStringLiteral("TERMIJNID"));
      const QString freeText = FieldText(*q, QStringLiteral("FREETEXT"));
      const TDateTime eind = FieldDateTime(*q, QStringLiteral("EINDDD"));
      const qsizetype dot = freeText.indexOf(QLatin1Char('.'));
      GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Termijn: id %s; instantie %s, rappel %s (%s); einddd %s"),
                           {termijnID, dot < 0 ? freeText : freeText.left(dot), dot < 0 ? freeText : freeText.mid(dot + 1),
                            freeText, DateTimeToStr(eind)});
      if (freeText.contains(QLatin1String("oude adviesaanvraag"))) {
        LogDebug(QStringLiteral("Skipping oude adviesaanvraag."));
        continue;
      }
      // A term whose text does not name a department and a reminder is
      // left out; the rest of the dossier still shows.
      int instantie = 0, rappel = 0;
      if (!ReadFreeText(freeText, instantie, rappel)) {
        GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Termijn %s overgeslagen: geen instantie en rappel in '%s'."),
                             {termijnID, freeText});
        continue;
      }
      const QString key = QString::number(instantie);
      // One record per department, with its id as the key. The terms of later reminders of the
      // same department end up in the record made for the first one.
      TStatusMailObject* record = list.IndexOf(key) >= 0 ? list.Objects(list.IndexOf(key)) : nullptr;
      if (!record) {
        LogDebug(QStringLiteral("  Nieuwe instantie: toevoegen."));
        record = list.Add(key);
        record->TermijnID = termijnID;
        record->RappelNr = rappel;
        TDataSetPtr inst =
            ZavDatabase->OpenQuery(Fmt("SELECT REGIO, EMAILADRES FROM INSTANTIE WHERE INSTANTIEID=%d", instantie));
        if (!inst->Eof()) {
          record->Name = FieldText(*inst, QStringLiteral("REGIO"));
          record->EmailAdres = FieldText(*inst, QStringLiteral("EMAILADRES"));
        }
      }
      // The query sets no order, so the highest reminder is kept whatever the order of the rows.
      // With "12.0", "12.2" and "12.1" the record ends on the term of "12.2", and that is the term
      // a reply is written to.
      if (rappel >= record->RappelNr) {
        LogDebug(QStringLiteral("  Laatste rappel tot nu toe, termijnID en rappelNr aanpassen."));
        record->TermijnID = termijnID;
        record->RappelNr = rappel;
      }
      // A reply to any of the department's terms counts for the department, not only one to the
      // last reminder. When several terms carry a date, the row read last decides.
      if (eind > 0) record->DateReply = eind;
    }
    q.reset();
    // A department counts once: as answered when its record has a reply.
    const int asked = list.Count();
    int answered = 0;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Objects(i)->DateReply > 0) ++answered;
    if (asked > 0) {
      // The mailbox is searched only while a reply is missing and the setting asks for it. With
      // three departments asked and all three answered the server is left alone.
      if (answered != asked && SettingIsJa(QStringLiteral("inbox_adviesaanvragen_doorzoeken"), FHuidigGebied)) {
        const QString registratie = modDataParent->GetRegistratieNummerFromProces(ProcesNr);
        GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Registratienummer: %s"), {registratie});
        if (!registratie.isEmpty() && modOutlookKoppeling) {
          modOutlookKoppeling->SetHuidigGebied(FHuidigGebied);
          modOutlookKoppeling->SetStatusMailList(&list);
          // Fills in dates in the list itself and returns how many, so adding that number to
          // answered is enough: 1 of 3 with one reply found becomes "2/3". A failure counts as 0.
          // The dates are copied for the delayed write, because the list may have been cleared by
          // the time it runs.
          const int found = modOutlookKoppeling->UpdateStatusMailList(registratie);
          // What the mailbox says is no screen's work: written once no unit
          // is open, so that no screen's cancel takes it along.
          RunOutsideUnits(*ZavDatabase, [antwoorden = Antwoorden(list)] { SchrijfAntwoorden(antwoorden); });
          answered += found;
        }
      }
      status = QStringLiteral("%1/%2").arg(answered).arg(asked);
    }
  } else if (FilePart(FileName).toLower().contains(QLatin1String("rappel"))) {
    status = QStringLiteral("Zie boven");
  }
  // Empty when no usable term was found, or for a later message that is no reminder. The mail is
  // then judged as an ordinary file.
  if (status.isEmpty()) status = GetStatus(FileName, MD5);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TsfmDigDossierParent.ProcessMsg(FileName: %s; ProcesNr: %d): %s"),
                       {FileName, ProcesNr, status});
  return status;
}

void TsfmDocumentenLijst::DoUpdateStatusMailList(int ProcesNr, const QString& FileName) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TsfmDigDossierParent.DoUpdateStatusMailList(ProcesNr: %d; FileName: %s)"),
                       {ProcesNr, FileName});
  // Without a list, so when ProcessMsg counted no message for this process since the last rebuild,
  // there is nothing to edit and the call does nothing.
  TStatusMailList* list = StatusMailList(ProcesNr);
  if (!list) return;
  // The shared dialog is used when there is one; otherwise a temporary one lives until the end of
  // this method. The dialog works on the list itself, not on a copy.
  std::unique_ptr<TfrmStatusMail> own;
  TfrmStatusMail* dialog = frmStatusMail;
  if (!dialog) {
    own = std::make_unique<TfrmStatusMail>(this);
    dialog = own.get();
  }
  dialog->SetHuidigGebied(FHuidigGebied);
  dialog->UpdateSbxStatusMailList(FSubjectID, FileName, *list);
  // Opened by a double click too: the dates are stored only with the right
  // as it is at OK, and committed with it, not left for whichever commit
  // comes next.
  dialog->ControleerRecht = [this] { ControleerRecht(); };
  const int antwoord = dialog->exec();
  // The function holds a pointer to this list, and the shared dialog can outlive it.
  dialog->ControleerRecht = nullptr;
  if (antwoord != mrOk) return;
  SaveStatusMailReplies(*list);
  ZavDatabase->CommitRetaining();
}

void TsfmDocumentenLijst::SaveStatusMailReplies(const TStatusMailList& List) { SchrijfAntwoorden(Antwoorden(List)); }

QList<QTreeWidgetItem*> TsfmDocumentenLijst::SelectedLines() const {
  // Gives the lines from top to bottom, whatever the order in which they were selected, so the
  // first one is the topmost.
  QList<QTreeWidgetItem*> result;
  for (int i = 0; i < lstvDocumenten->topLevelItemCount(); ++i)
    if (lstvDocumenten->topLevelItem(i)->isSelected()) result.append(lstvDocumenten->topLevelItem(i));
  return result;
}

void TsfmDocumentenLijst::UpdateButtons() {
  const QList<QTreeWidgetItem*> selected = SelectedLines();
  const TZavDocument* doc = selected.isEmpty() ? nullptr : Document(selected.first());
  // The buttons follow the topmost selected line only, while the handlers for removing, locking
  // and releasing go over the whole selection. Right is true only when there is a document, so the
  // tests below may use doc after it.
  const bool right = doc && HasRight();
  const bool canRemove = right && CanRemoveDocuments();
  const QString status = doc ? doc->Status : QString();
  cmdRemoveDocument->setEnabled(canRemove);
  cmdStatusMail->setEnabled(right && doc->Extension == QLatin1String(".msg") && doc->ProcesNr != -1);
  cmdDocVergrendelen->setEnabled(right && (status == QLatin1String("OK") || status == QLatin1String("Lokaal")));
  // Releasing a locked document gives up its lock, so that needs the right to remove as well. For
  // a document held by a coupled system only the local copy goes, and the ordinary right is
  // enough.
  cmdDocVrijgeven->setEnabled(right && ((status == QLatin1String("afgesloten") && canRemove) ||
                                        status == QLatin1String("In Corsa") || status == QLatin1String("In Verseon") ||
                                        status == QLatin1String("In eDocs")));
  if (FeDocsKoppeling && !IsAdmin()) {
    cmdDocVergrendelen->hide();
    cmdDocVrijgeven->hide();
  }
}

QString TsfmDocumentenLijst::SortOrderForCaption(const QString& Caption) {
  // Each result is a piece of an ORDER BY with column names that both DOCUMENT and GES_DOCUMENT
  // must have. The status is worked out per line and is no column, so its header gives an empty
  // text, as does any other unknown caption; the next build then sorts by date. A renamed header
  // must be renamed here too.
  const QString caption = Caption.toLower();
  if (caption == QLatin1String("nummer")) return QStringLiteral("DOCUMENTNUMMER");
  if (caption == QLatin1String("naam")) return QStringLiteral("NAAM, DATUM");
  if (caption == QLatin1String("beschrijving")) return QStringLiteral("BESCHRIJVING, DATUM");
  if (caption == QLatin1String("datum")) return QStringLiteral("DATUM, NAAM");
  if (caption == QLatin1String("pad")) return QStringLiteral("PAD, DATUM");
  return QString();
}

void TsfmDocumentenLijst::lstvDocumentenColumnClick(int Column) {
  FDocumentSortering = SortOrderForCaption(lstvDocumenten->headerItem()->text(Column));
  UpdateUI();
}

bool TsfmDocumentenLijst::eventFilter(QObject* Watched, QEvent* Event) {
  // The label is no part of the layout, so it has to be moved whenever the button moves, appears,
  // disappears or changes state. The event itself is passed on in all cases.
  if (Watched == cmdOpenZaak) {
    switch (Event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
      case QEvent::EnabledChange:
      case QEvent::ToolTipChange:
        PlaatsHintOpenZaak();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TsfmDocumentenLijst::PlaatsHintOpenZaak() {
  // Only over its own button, where that is laid out, and only while that
  // is disabled: anywhere else the label takes the clicks of other buttons,
  // over an enabled button its own.
  const bool over = cmdOpenZaak->isVisibleTo(pnlDocumenten) && !cmdOpenZaak->isEnabled();
  lblHintForCmdOpenZaak->setGeometry(cmdOpenZaak->geometry());
  lblHintForCmdOpenZaak->setVisible(over);
  if (over) lblHintForCmdOpenZaak->raise();
}

void TsfmDocumentenLijst::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FrameResize();
}

void TsfmDocumentenLijst::FrameResize() {
  // The path column takes the width that the other visible columns leave, with a minimum of 100.
  // At a width of 900 with the others at 610 and no scroll bar it becomes 900 - 610 - 6 = 284; at
  // 700 only 84 would be left, so it becomes 100.
  if (lstvDocumenten->columnCount() == 0) return;
  int others = 0;
  for (int c = 0; c < colCount; ++c)
    if (c != colPad && !lstvDocumenten->isColumnHidden(c)) others += lstvDocumenten->columnWidth(c);
  const int margin = lstvDocumenten->verticalScrollBar()->isVisible() ? 21 : 6;
  lstvDocumenten->setColumnWidth(colPad, std::max(100, width() - others - margin));
}

// --- Files -----------------------------------------------------------------------------------

QString TsfmDocumentenLijst::GetFileName(TZavDocument& Document, bool ZoekExtern) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("GetFileName: %s, %s, %d, %s; ZoekExtern: %s"),
                       {Document.Pad, Document.Status, Document.DocumentID, Document.ExternID,
                        BooleanToTrueFalse(ZoekExtern)});
  // Gives the path of a file that can be opened, or raises. An unsent mail is opened as its
  // .qvmail file instead of the name in the row. ZoekExtern false keeps to the local disk, which
  // VergrendelDocument needs: it must send the user's own file and not a copy fetched from the
  // system.
  QString name = Document.Pad;
  if (Document.Status == QLatin1String("niet verzonden")) name = ChangeFileExt(name, QStringLiteral(".qvmail"));
  if (name.isEmpty()) throw Exception(QStringLiteral("Het bestand is niet gevonden! \rEr is geen verwijzing"));
  const QString local = FLocalDir + FilePart(name);
  QString path = QFileInfo::exists(local) ? local : NativePath(name);
  const bool alleenLink = SettingIsJa(QStringLiteral("zsdms_externe_document_alleen_link"), FHuidigGebied);
  if (ZoekExtern) {
    const bool dms = FeDocsKoppeling || FZsDmsKoppeling;
    // Corsa's copy is fetched into the subject's folder, when the status says it is the current
    // one or when no file is at hand. For eDocs and the DMS the status decides first; with any
    // other status a fetch takes place only when the row has an external id and the local file is
    // missing.
    if (FCorsaKoppeling && (Document.Status == QLatin1String("In Corsa") || !QFileInfo::exists(path))) {
      path = DocumentSysteem().GetFile(Document, local);
    } else if (!dms || (Document.Status != QLatin1String("In eDocs") && Document.Status != QLatin1String("In DMS") &&
                        (Document.ExternID.isEmpty() || QFileInfo::exists(path)))) {
      GlobalLog->AddLogFmt(ltDebug,
                           QStringLiteral("Niet extern gezocht naar file (%s): extern id: %s; corsa: %s; eDocs: %s; "
                                          "ZsDms: %s; status: %s."),
                           {FilePart(name), Document.ExternID, BooleanToJaNee(FCorsaKoppeling),
                            BooleanToJaNee(FeDocsKoppeling), BooleanToJaNee(FZsDmsKoppeling), Document.Status});
    } else {
      // Fetched into a folder of the user, outside the dossier. The subject's number goes in
      // front, as in "123_brief.docx", so that files of the same name from two dossiers do not
      // overwrite each other.
      path = UserAppDataFolder(QStringLiteral("zavedocs")) + QString::number(FSubjectID) + QLatin1Char('_') +
             FilePart(name);
      path = DocumentSysteem().GetFile(Document, path);
    }
  }
  // When the DMS supplies links only, the result need not be a file on this disk, so the test for
  // its existence is passed over.
  if (alleenLink && FZsDmsKoppeling) return path;
  if (!QFileInfo::exists(path))
    throw Exception(QStringLiteral("Het bestand '") + FilePart(name) + QStringLiteral("' is niet gevonden!\rHet pad is '") +
                    path + QStringLiteral("'"));
  return path;
}

void TsfmDocumentenLijst::VergrendelDocument(TZavDocument& Document) {
  const THourglass hourglass;
  if (Document.DocumentID == -1) throw Exception(ErrorIn(QStringLiteral("VergrendelDocument"), kIdMinEen));
  const QString file = GetFileName(Document, false);
  // A file that is not accessible now is passed over without a message, with its row and status
  // unchanged.
  if (!modDataParent->DocIsAccessible(file)) return;
  // Taken before the upload, so that the note and the row describe the content that was sent. The
  // sequence from here is: hold the row, write the note, send, record the id. The caller commits
  // after each document.
  const QString md5 = modDataParent->GetMD5(file);
  QString externID;
  if (AnyCoupling()) {
    // The row is held before the upload: refused after it, the system's
    // copy would be recorded nowhere and come back as a second row.
    HoudRijVast(Document);
    const TUploadNotitie notitie{UploadNotitiePad(FLocalDir, Document.DocumentID), Document.DocumentID, FSubjectID,
                                 FilePart(file), md5};
    SchrijfUploadNotitie(notitie);
    // An upload that did not take place leaves the row as it was: stored
    // with its checksum it would count as safe in the system. One that
    // failed on its way may have arrived: its note stays.
    if (!DocumentSysteem().Upload(Document, file, externID)) {
      TryDeleteFile(notitie.Pad);
      return;
    }
    TestPoint("VergrendelDocument.NaUpload");
    // The note goes with the row that records the id.
    BestandNaEenheid(TBestandEffect::Weg, notitie.Pad, TNaEenheid::MetDeCommit);
  } else {
    // Without a coupling, locking means a read-only file together with its stored checksum.
    // GetStatus goes by the checksum, so a file changed in spite of the permissions shows as "NIET
    // OK".
    QFile::setPermissions(file, QFile::permissions(file) & ~kWriteBits);
  }
  // Without a coupling externID is still empty here, and the row gets an empty text instead of
  // null. VoegOnbeslisteUploadsSamen therefore counts both as no id.
  ZavDatabase->ExecuteSQLStatement(Fmt("UPDATE DOCUMENT SET EXTERNID = '%s', MD5CHECKSUM = '%s' WHERE DOCUMENTID = %d ",
                                       SqlEscape(externID), SqlEscape(md5), Document.DocumentID));
  // The local copy goes once the row recording the system's id is committed.
  if (AnyCoupling())
    BestandNaEenheid(TBestandEffect::Gehouden, file, TNaEenheid::MetDeCommit,
                     {QStringLiteral("DOCUMENT"), Document.DocumentID});
}

void TsfmDocumentenLijst::HoudRijVast(const TZavDocument& Document) {
  try {
    // Writes the value back to itself: nothing changes, but the row is held for this transaction
    // until it ends, and a row in use elsewhere is reported now instead of after the upload.
    ZavDatabase->ExecuteSQLStatement(
        Fmt("UPDATE DOCUMENT SET EXTERNID = EXTERNID WHERE DOCUMENTID = %d", Document.DocumentID));
  } catch (const EDatabaseRecordInUse&) {
    throw Exception(Fmt("Het document '%s' wordt op een andere werkplek gewijzigd; er is niets ge\u00fcpload. Probeer "
                        "het later opnieuw.",
                        Document.Naam));
  }
  // An update that matches no row is no error in SQL, so a row that has been deleted meanwhile
  // must be looked for separately.
  if (ZavDatabase->GetInteger(Fmt("SELECT COUNT(*) FROM DOCUMENT WHERE DOCUMENTID = %d", Document.DocumentID), 0) == 0)
    throw Exception(Fmt("Het document '%s' bestaat niet meer; er is niets ge\u00fcpload.", Document.Naam));
}

void TsfmDocumentenLijst::GeefDocumentVrij(int DocumentID, const QString& FileName) {
  if (DocumentID == -1) throw Exception(ErrorIn(QStringLiteral("GeefDocumentVrij"), kIdMinEen));
  if (FileName.isEmpty()) throw Exception(QStringLiteral("Het word-bestand is niet gevonden! \rEr is geen verwijzing"));
  const QString local = FLocalDir + FilePart(FileName);
  const QString file = QFileInfo::exists(local) ? local : NativePath(FileName);
  // With a coupling only the local copy goes. The row keeps its checksum and external id, so
  // GetStatus still shows the document as in the system and GetFileName can fetch it again.
  if (AnyCoupling()) {
    BestandNaEenheid(TBestandEffect::Gehouden, file, TNaEenheid::NaEigenCommit, {QStringLiteral("DOCUMENT"), DocumentID});
    return;
  }
  if (!QFileInfo::exists(file)) throw Exception(QStringLiteral("kan bestand niet vinden!"));
  // Both halves of the lock are undone: the file can be written again and the empty checksum turns
  // the status back to "OK".
  QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner | QFile::WriteUser);
  ZavDatabase->ExecuteSQLStatement(Fmt("UPDATE DOCUMENT SET MD5CHECKSUM = '' WHERE DOCUMENTID = %d ", DocumentID));
}

// --- Actions ------------------------------------------------------------------------------------

void TsfmDocumentenLijst::cmdAddDocumentClick() {
  ControleerToevoegen();
  TStringObjectList processen;
  modDataParent->GetProcesListForSubject(processen, FSubjectID);
  TfrmOpenPreviewDialog picker(window());
  QVariantList objects;
  for (const auto& proces : processen) objects.append(proces.Object);
  picker.SetProceslijst(processen.Texts(), objects);
  QString start = modData->LastSelectedDirectory();
  if (start.isEmpty()) start = Setting(QStringLiteral("toevoegen_documenten"), FHuidigGebied);
  picker.SetStartDirectory(NativePath(start));
  picker.SetForceerProdukttype(SettingIsJa(QStringLiteral("altijd_product_doc_toevoegen"), FHuidigGebied));
  picker.move(QCursor::pos());
  if (picker.exec() != mrOk) return;
  // The picker may have been open for a while, and the right or the running process may be gone
  // since the first check.
  ControleerToevoegen();
  const bool metProces = picker.ProceslijstItemIndex() >= 0;
  const TKeyValue proces = metProces ? picker.ProceslijstObject().value<TKeyValue>() : TKeyValue();
  for (int i = 0; i < picker.FileNameCount(); ++i) {
    // The document type and the description of the file are joined and trimmed, so "Brief" with no
    // description gives "Brief" without a trailing blank. Only when both are empty does the fixed
    // text take their place.
    QString beschrijving = (picker.DocType() + QLatin1Char(' ') + picker.Beschrijving(i)).trimmed();
    if (beschrijving.isEmpty()) beschrijving = QStringLiteral("Extern document");
    // Each document committed on its own, past a counter another
    // workstation is raising at the same moment.
    if (metProces)
      modData->VoegDocumentToe(FSubjectID, proces.Value(), proces.Key(), picker.FileName(i), beschrijving);
    else
      modData->VoegDocumentToe(FSubjectID, -1, picker.FileName(i), beschrijving);
  }
  modData->SetLastSelectedDirectory(picker.StartDirectory());
  ZavDatabase->CommitRetaining();
  UpdateUI();
}

void TsfmDocumentenLijst::cmdRemoveDocumentClick() {
  const QList<QTreeWidgetItem*> lines = SelectedLines();
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const TZavDocument* doc = Document(lines[i]);
    if (MessageDlg(QStringLiteral("Weet u zeker dat u het document '") + doc->Naam + QStringLiteral("' wilt verwijderen?"),
                   mtInformation, MsgButtons({mbYes, mbNo})) != mrYes)
      continue;
    // Checked after each answer, because the question can stay open for long. With the commit per
    // document, removals already confirmed stand when a later one is refused.
    ControleerVerwijderen();
    if (doc->DocumentID == -1) throw Exception(ErrorIn(QStringLiteral("cmdRemoveDocumentClick"), kIdMinEen));
    modDataParent->VerwijderRijenMetZaken(QStringLiteral("DOCUMENT"), Fmt("DOCUMENTID=%d", doc->DocumentID));
    ZavDatabase->CommitRetaining();
  }
  UpdateUI();
}

void TsfmDocumentenLijst::cmdDocVergrendelenClick() {
  ControleerVergrendelen(false);
  const QList<QTreeWidgetItem*> lines = SelectedLines();
  // Committed per document, so that an id just received from the system is on record before the
  // next upload starts. A failure halfway leaves the earlier documents finished.
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    VergrendelDocument(*Document(lines[i]));
    ZavDatabase->CommitRetaining();
  }
  UpdateUI();
}

void TsfmDocumentenLijst::cmdDocVrijgevenClick() {
  ControleerVergrendelen(true);
  const QList<QTreeWidgetItem*> lines = SelectedLines();
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const TZavDocument* doc = Document(lines[i]);
    GeefDocumentVrij(doc->DocumentID, doc->Pad);
    ZavDatabase->CommitRetaining();
  }
  UpdateUI();
}

void TsfmDocumentenLijst::cmdStatusMailClick() {
  const QList<QTreeWidgetItem*> lines = SelectedLines();
  if (lines.isEmpty()) return;
  ControleerRecht();
  TZavDocument& doc = *Document(lines.first());
  // The file is fetched from the coupled system when needed, so the dialog gets a path that exists
  // even for a mail without a local copy.
  DoUpdateStatusMailList(doc.ProcesNr, GetFileName(doc, true));
}

void TsfmDocumentenLijst::cmdSendMailClick() {
  // The mail is registered with the dossier: a document added.
  ControleerRecht();
  TStringObjectList zaken;
  modDataParent->GetLopendeZaken(FSubjectID, zaken);
  TfrmKiesItem kies(this);
  QVariantList objects;
  for (const auto& zaak : zaken) objects.append(zaak.Object);
  kies.SetItems(zaken.Texts(), objects);
  kies.SetItemType(QStringLiteral("lopende zaak"));
  kies.SetAllowCancel(true);
  // Cancelling here leaves before anything is made on disk or in the dossier.
  if (kies.ShowModal() != mrOk) return;
  const int zaak = kies.ItemObject().toInt();
  if (!frmZAVMail) throw Exception(QStringLiteral("Het mailscherm is niet beschikbaar."));
  frmZAVMail->SetHuidigGebied(FHuidigGebied);
  frmZAVMail->PrepMail(FSubjectID, zaak, QString(), true);
  const QString extension = SettingIsJa(QStringLiteral("usesmtp"), FHuidigGebied) ? QStringLiteral(".txt")
                                                                                  : QStringLiteral(".msg");
  // Each send writes its mail in a folder of its own, never under one name
  // of the subject's shared folder: two workstations mailing for one
  // subject at once each register their own mail, under a free name of the
  // subject's folder. The file's existence afterwards is the sign of a sent
  // mail.
  QTemporaryDir own(UserAppDataFolder(QStringLiteral("mail")) + QStringLiteral("doclistmail-XXXXXX"));
  if (!own.isValid())
    throw Exception(Fmt("Er kan geen map voor de mail gemaakt worden: %s", own.errorString()));
  const QString target = own.filePath(QStringLiteral("doclistmail") + extension);
  frmZAVMail->SendMessage(target);
  if (!QFileInfo::exists(target)) return;
  // A sent mail that cannot be registered is kept where it is.
  const auto keep = [&own, &target] {
    // The temporary folder normally disappears with this method. Keeping it saves the only copy of
    // a mail that has been sent already and cannot be called back.
    own.setAutoRemove(false);
    ShowWarning(Fmt("De verzonden mail is niet bij het dossier opgeslagen; hij staat in %s.", target));
  };
  // These values stand for a mail without a process or product type and are used when the case can
  // no longer be found. The mail is then registered with the subject all the same.
  int proces = -1, produktType = 0;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt("select procesnr, produkttypenr from zaak where zaakid = %d", zaak));
    if (!q->Eof()) {
      proces = FieldIntDef(*q, QStringLiteral("PROCESNR"), -1);
      produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
    }
  }
  try {
    // False and an exception are treated alike: both keep the file. On success the folder goes at
    // the end of this method, so the registration must have made its own copy by then.
    if (!modData->AddDocumentQuery(FSubjectID, produktType, proces, target, frmZAVMail->SubjectLine())) keep();
  } catch (...) {
    keep();
    throw;
  }
  UpdateUI();
}

void TsfmDocumentenLijst::lstvDocumentenDblClick() {
  LogDebug(QStringLiteral("Double click documenten"));
  TZavDocument* doc = Document(lstvDocumenten->currentItem());
  if (!doc) return;
  // For an unsent mail this is the .qvmail file, which leads to the branch that opens it for
  // sending. A sent .msg with a process opens the reply dates; a .txt, a .msg without a process
  // and other files open as documents.
  const QString file = GetFileName(*doc, true);
  const QString extension = ExtractFileExt(file).toLower();
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("filename is %s"), {file});
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("extension is %s"), {extension});
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("procesNr: %d"), {doc->ProcesNr});
  if (extension != QLatin1String(".txt") && extension != QLatin1String(".msg") && extension != QLatin1String(".qvmail")) {
    modDataParent->OpenDocument(FHuidigGebied, 0, file);
    return;
  }
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Open email %s, with extension %s, procesnr %d"),
                       {file, extension, doc->ProcesNr});
  if (extension == QLatin1String(".qvmail")) {
    if (!frmZAVMail) throw Exception(QStringLiteral("Het mailscherm is niet beschikbaar."));
    frmZAVMail->SetHuidigGebied(FHuidigGebied);
    frmZAVMail->PrepMail(FSubjectID, doc->ZaakNr, ReadUnsentMail(file), true);
    const QString extensionSent = SettingIsJa(QStringLiteral("usesmtp"), FHuidigGebied) ? QStringLiteral(".txt")
                                                                                        : QStringLiteral(".msg");
    // The sent mail is written beside the .qvmail file under the same base name, so "brief.qvmail"
    // becomes "brief.msg" or, through SMTP, "brief.txt". The rebuild after it ends the use of doc.
    frmZAVMail->SendMessage(ChangeFileExt(file, extensionSent));
    UpdateDocumentList();
  } else if (extension == QLatin1String(".txt") || doc->ProcesNr == -1) {
    modDataParent->OpenDocument(FHuidigGebied, 0, file);
  } else {
    DoUpdateStatusMailList(doc->ProcesNr, file);
  }
}

void TsfmDocumentenLijst::pmnuFolderClick() {
  // The menu was enabled at login's status: read as it is now.
  if (!IsBeheerderNu()) {
    ShowError(QStringLiteral("Alleen als u administrator rechten heeft kan de folder worden getoond."));
    return;
  }
  ShellOpen(FLocalDir);
}

bool TsfmDocumentenLijst::MagTerugzetten() const {
  // Turns the check into a yes or no for the menu, so the menu and the action cannot apply
  // different rules. Only the program's own Exception counts as a refusal; other errors travel on.
  try {
    ControleerTerugzetten();
  } catch (const Exception&) {
    return false;
  }
  return true;
}

void TsfmDocumentenLijst::pmnuDitDocTerugzettenClick() {
  ControleerTerugzetten();
  const QList<QTreeWidgetItem*> lines = SelectedLines();
  if (lines.isEmpty()) {
    ShowInformation(QStringLiteral("Selecteer eerst een document, voordat u het kunt terugzetten"));
    return;
  }
  const QString which = lines.size() == 1 ? QStringLiteral("het document '") + lines.first()->text(colNaam)
                                          : QStringLiteral("de geselecteerde documenten");
  if (MessageDlg(QStringLiteral("Weet u zeker dat u ") + which + QStringLiteral(" wilt terugzetten?"), mtConfirmation,
                 MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  // The question may have been open for a while.
  ControleerTerugzetten();
  {
    // All lines or none: a failing line leaves nothing restored and the
    // transaction usable for the user's other work.
    TSavepointGuard guard(*ZavDatabase);
    for (QTreeWidgetItem* line : lines) {
      const TZavDocument& doc = *Document(line);
      if (doc.DocumentID == -1) throw Exception(ErrorIn(QStringLiteral("pmnuDitDocTerugzettenClick"), kIdMinEen));
      // The process is looked up in the live dossier by product type, because the restored row has
      // to belong to the process of now and not to the one of the snapshot.
      const int proces = modDataParent->GetProcesID(FSubjectID, doc.ProdukttypeNr, 0, false);
      // The row gets a new number from the generator, as the id of the snapshot line belongs to
      // GES_DOCUMENT. The checksum and external id go along, so a locked or uploaded document is
      // recognised as such again.
      ZavDatabase->ExecuteSQLStatement(
          QStringLiteral("INSERT INTO DOCUMENT ") +
          "(DOCUMENTID, STAPNR, PROCESNR, SUBJECTNR, DOCUMENTNUMMER, BESCHRIJVING, ZAAKNR, PAD, NAAM, " +
          "DATUM, PRODUKTTYPENR, MD5CHECKSUM, EXTERNID) VALUES " + "(" +
          QString::number(ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"))) +
          Fmt(", %d, %d, %d, '%s', '%s', %d, '%s', '%s', %s, %d, '%s', '%s')", 1, proces, FSubjectID,
              SqlEscape(doc.Documentnummer), SqlEscape(doc.Beschrijving), doc.ZaakNr, SqlEscape(doc.Pad),
              SqlEscape(doc.Naam), SqlDateTimeOrNull(dtInterbase, doc.Datum), doc.ProdukttypeNr,
              SqlEscape(doc.Md5Checksum), SqlEscape(doc.ExternID)));
      // Together with the insert this makes a move: the document leaves the snapshot and cannot be
      // restored twice.
      ZavDatabase->ExecuteSQLStatement(Fmt("DELETE FROM GES_DOCUMENT WHERE GES_DOCUMENTID=%d", doc.DocumentID));
    }
    guard.Release();
  }
  // Placed after the block, so that the savepoint is closed before the transaction is committed.
  ZavDatabase->CommitRetaining();
  UpdateDocumentList();
}

void TsfmDocumentenLijst::cmdOpenZaakClick() {
  // UpdateOpenZaakButton sets this number at each list build and clears it when no single case
  // applies.
  if (FExternZaakNr.isEmpty()) return;
  const QString url = Setting(QStringLiteral("zsdms_externe_url_zaak"), FHuidigGebied);
  if (url.isEmpty()) {
    ShowError(QStringLiteral("Instelling zsdms_externe_url_zaak niet gevonden of is leeg."));
    return;
  }
  if (!url.contains(QLatin1String("{eZaakID}"))) {
    ShowError(QStringLiteral("Instelling zsdms_externe_url_zaak moet \"{eZaakID}\" bevaten."));
    return;
  }
  QString address = url;
  // Each occurrence of the mark in the setting is replaced by the number of the case.
  address.replace(QLatin1String("{eZaakID}"), FExternZaakNr);
  ShellOpen(address);
}

void TsfmDocumentenLijst::cmd2PdfClick() {
  if (!frmPDFCreator) throw Exception(QStringLiteral("De PDF-conversie is niet beschikbaar."));
  frmPDFCreator->ConvertRtfToPdf(FSubjectID, GetSelectedProduktTypeNr());
  UpdateDocumentList();
}

void TsfmDocumentenLijst::UpdateOpenZaakButton() {
  // Asks whether the button was hidden on purpose, as UpdateValues does when no case page is
  // offered. A test on being visible would also fail while the window is not shown yet.
  if (cmdOpenZaak->isHidden()) return;
  FExternZaakNr.clear();
  auto hint = [this](const QString& text) {
    lblHintForCmdOpenZaak->setToolTip(text);
    cmdOpenZaak->setToolTip(text);
  };
  int zaak = -1;
  if (cbxDocumentProces->currentIndex() < 0) {
    // With several processes and none chosen it is not known which case is meant, so the button
    // waits for a choice. A box with a single process is hidden and never gets a choice; that
    // dossier goes on to the search by product type.
    if (cbxDocumentProces->count() >= 2) {
      cmdOpenZaak->setEnabled(false);
      return;
    }
    TIntegerList zaken;
    ZavDatabase->GetIntegerList(Fmt("select zaakid from zaak where subjectnr = %d and produkttypenr = %d and besluitdd "
                                    "is null",
                                    FSubjectID, GetSelectedProduktTypeNr()),
                                zaken, false, true, -1);
    // A case without a decision date counts as running. Only when there is exactly one can it be
    // opened; with none or several zaak stays -1, the hint tells why and the button ends up
    // disabled.
    if (zaken.Count() == 0)
      hint(QStringLiteral("Geen lopende zaak gevonden"));
    else if (zaken.Count() == 1)
      zaak = zaken[0];
    else
      hint(QStringLiteral("Meerdere lopende zaken gevonden"));
  } else {
    zaak = ZavDatabase->GetInteger(
        Fmt("select zaaknr from proces where procesid = %d", cbxDocumentProces->currentData().toInt()), -1);
  }
  if (zaak > 0) {
    FExternZaakNr = ZavDatabase->GetText(Fmt("select externezaaksleutel from zaak where zaakid = %d", zaak));
    hint(FExternZaakNr.isEmpty() ? QStringLiteral("Geen externe zaak gevonden")
                                 : Fmt("Open zaak %s in DMS", FExternZaakNr));
  }
  cmdOpenZaak->setEnabled(!FExternZaakNr.isEmpty());
}
