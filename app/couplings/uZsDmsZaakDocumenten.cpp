/*
 * Shows the documents that the case system delivered and that still wait in zsdmszaakhasdoc, for
 * all cases or for one. Loading reads each row, writes the document's content to a local file and
 * adds a line to the list; opening a line starts that local file. Every line carries an index into
 * two parallel lists, one with the documents and one with the keys of their database rows, so
 * these three are filled and emptied together. Deleting removes the row behind the selected line,
 * commits, and loads the list again with the same selection of cases.
 */
#include "uZsDmsZaakDocumenten.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "uActieRechten.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uXmlBerichtLaden.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"
#include "uZsDmsLib.h"

namespace {

TFbBaseDatabase& Db() { return *ZavDatabase; }

// The extension (with its point) of the file-name part of a document's name;
// empty when it has none.
QString Extensie(const QString& Bestandsnaam) {
  const QString part = ExternBestandsnaam(Bestandsnaam);
  // The last point counts: "brief.v2.pdf" gives ".pdf".
  const qsizetype dot = part.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 ? part.mid(dot) : QString();
}

}  // namespace

TfrmZsDmsZaakDocumenten::TfrmZsDmsZaakDocumenten(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmZsDmsZaakDocumenten"));
  setWindowTitle(QStringLiteral("Documenten uit het zaaksysteem"));
  auto* layout = new QVBoxLayout(this);
  lstvDocumenten = new QTreeWidget(this);
  lstvDocumenten->setObjectName(QStringLiteral("lstvDocumenten"));
  lstvDocumenten->setRootIsDecorated(false);
  lstvDocumenten->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvDocumenten->setHeaderLabels({QStringLiteral("Zaak"), QStringLiteral("Datum"), QStringLiteral("Bestandsnaam"),
                                   QStringLiteral("Omschrijving")});
  layout->addWidget(lstvDocumenten, 1);
  pnlControl = new QWidget(this);
  pnlControl->setObjectName(QStringLiteral("pnlControl"));
  auto* buttons = new QHBoxLayout(pnlControl);
  buttons->setContentsMargins(0, 0, 0, 0);
  cmdOpenen = new QPushButton(QStringLiteral("Openen"), pnlControl);
  cmdOpenen->setObjectName(QStringLiteral("cmdOpenen"));
  cmdVerwijderen = new QPushButton(QStringLiteral("Verwijderen"), pnlControl);
  cmdVerwijderen->setObjectName(QStringLiteral("cmdVerwijderen"));
  cmdSluiten = new QPushButton(QStringLiteral("Sluiten"), pnlControl);
  cmdSluiten->setObjectName(QStringLiteral("cmdSluiten"));
  buttons->addWidget(cmdOpenen);
  buttons->addWidget(cmdVerwijderen);
  buttons->addStretch(1);
  buttons->addWidget(cmdSluiten);
  layout->addWidget(pnlControl);
  // The handlers run through RunHandler, as they reach the database or the shell and may raise;
  // closing does neither and is connected directly.
  connect(cmdOpenen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOpenenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderenClick(); }); });
  connect(cmdSluiten, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(lstvDocumenten, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunHandler([this] { lstvDocumentenDblClick(); }); });
  // QDialog emits finished for every result code, so the list is emptied whichever way the dialog
  // is ended.
  connect(this, &QDialog::finished, this, [this] { FormClose(); });
  resize(640, 360);
}

TfrmZsDmsZaakDocumenten::~TfrmZsDmsZaakDocumenten() = default;

// An empty key means no restriction to a case. It has to be cleared, or a key from an earlier
// LoadZaak would still limit the list.
void TfrmZsDmsZaakDocumenten::LoadAll() {
  FExterneZaaksleutel.clear();
  LaadDocumenten();
}

// The key is kept because the reload after a deletion uses it again. An empty key loads
// everything, just as LoadAll does.
void TfrmZsDmsZaakDocumenten::LoadZaak(const QString& ExterneZaaksleutel) {
  FExterneZaaksleutel = ExterneZaaksleutel;
  LaadDocumenten();
}

void TfrmZsDmsZaakDocumenten::FormClose() { LeegLijst(); }

// The index stored in each line points into both FDocumenten and FRijen. Emptying only some of the
// three would leave lines that point to nothing or to another document.
void TfrmZsDmsZaakDocumenten::LeegLijst() {
  lstvDocumenten->clear();
  FDocumenten.clear();
  FRijen.clear();
}

// Goes from the line to the document through the index stored in the line, not through the line
// number itself. A line that does not exist or an index outside the list gives null.
const TExternDocument* TfrmZsDmsZaakDocumenten::Document(int Line) const {
  const QTreeWidgetItem* item = lstvDocumenten->topLevelItem(Line);
  if (!item) return nullptr;
  const int index = item->data(0, Qt::UserRole).toInt();
  return index >= 0 && index < int(FDocumenten.size()) ? FDocumenten[size_t(index)].get() : nullptr;
}

const TExternDocument* TfrmZsDmsZaakDocumenten::Geselecteerd() const {
  const QTreeWidgetItem* item = lstvDocumenten->currentItem();
  // The cast is needed because indexOfTopLevelItem takes a non-const pointer; the item is not
  // changed.
  return item ? Document(lstvDocumenten->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item))) : nullptr;
}

// Rebuilds the list from the database. Each row is handled in its own try block, so a message that
// cannot be read or written is logged and left out while the others still appear.
void TfrmZsDmsZaakDocumenten::LaadDocumenten() {
  LeegLijst();
  // A message set aside as refused is not read again.
  QStringList voorwaarden;
  // The condition is added only when the column exists; naming a missing column would make the
  // whole query fail.
  if (TmodData::ZsDmsWeigerredenBestaat()) voorwaarden << QStringLiteral("weigerreden is null");
  if (!FExterneZaaksleutel.isEmpty())
    voorwaarden << Fmt(QStringLiteral("lower(externezaaksleutel) = lower('%s')"), SqlEscape(FExterneZaaksleutel));
  // The row's db_key is Firebird's own address of the record. It is fetched along so that
  // cmdVerwijderenClick can delete exactly this row.
  QString sql = QStringLiteral("select rdb$db_key as rij, externezaaksleutel, externedocsleutel, toegevoegddd, "
                               "bericht from zsdmszaakhasdoc");
  if (!voorwaarden.isEmpty()) sql += QStringLiteral(" where ") + voorwaarden.join(QStringLiteral(" and "));
  const QString datumformaat = TmodZavIniFile::InstellingByName(QStringLiteral("datumformaat"), 1);
  TDataSetPtr q = Db().OpenQuery(sql);
  for (; !q->Eof(); q->Next()) {
    const QString zaakSleutel = FieldText(*q, QStringLiteral("EXTERNEZAAKSLEUTEL"));
    const QString docSleutel = FieldText(*q, QStringLiteral("EXTERNEDOCSLEUTEL"));
    // Declared outside the try block so that the handler can see whether a file name was already
    // claimed, and remove that file.
    QString file;
    try {
      const QString bericht = FieldText(*q, QStringLiteral("BERICHT"));
      // The message holds the document's content in base64.
      TXmlDocument doc = LaadXmlBericht(bericht, true);
      auto document = std::make_unique<TExternDocument>();
      // The message is converted twice. This first pass fills only the properties, because the
      // file name needs the extension found in them; the second pass writes the content.
      ZsDmsObjectToExternDocument(doc, QString(), document.get(), false);
      // The local copy takes the extension of the document's own name; its
      // name is claimed first and the content written into that name.
      file = ClaimUniqueFileName(
          UserAppDataFolder(QStringLiteral("zavedocs")) +
          MaskInvalidFileNameChars(Fmt(QStringLiteral("%s - %s"), zaakSleutel, docSleutel) +
                                   Extensie(document->Bestandsnaam)));
      if (!ZsDmsObjectToExternDocument(doc, file, nullptr, false))
        throw Exception(Fmt(QStringLiteral("De inhoud van document %s kon niet worden geschreven naar '%s'."),
                            docSleutel, file));
      document->TempFilePath = file;
      const TDateTime toegevoegd = FieldDateTime(*q, QStringLiteral("TOEGEVOEGDDD"));
      // An empty date comes out as zero or less and would be shown as a meaningless day.
      const QString datum = toegevoegd <= 0 ? QStringLiteral("onbekend") : FormatDateTime(datumformaat, toegevoegd);
      auto* item = new QTreeWidgetItem(lstvDocumenten, {document->ZaakIdentificatie, datum, document->Bestandsnaam,
                                                        document->Omschrijving});
      // Taken before the document is added, so the current size is exactly the position at which
      // both the document and its row keys will land.
      item->setData(0, Qt::UserRole, int(FDocumenten.size()));
      GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("| Zaak: %s |"), document->ZaakIdentificatie) +
                                     Fmt(QStringLiteral(" Datum: %s |"), datum) +
                                     Fmt(QStringLiteral(" Bestandsnaam: %s |"), document->Bestandsnaam) +
                                     Fmt(QStringLiteral(" Omschrijving: %s |"), document->Omschrijving));
      FDocumenten.push_back(std::move(document));
      // The key is binary, so it is kept as hexadecimal text that fits an x'...' literal. The two
      // external keys go with it: Firebird can give a freed db_key to another record, and the
      // extra conditions keep the deletion from hitting that one.
      FRijen.push_back({q->FieldByName(QStringLiteral("RIJ")).AsBytes().toHex(), zaakSleutel, docSleutel});
    } catch (const std::exception& e) {
      // A copy that could not be written whole is no copy.
      if (!file.isEmpty()) TryDeleteFile(file);
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Failed to add external document %s to ZAV. Error: %s"),
                                     docSleutel, ExceptionChainText(e)));
    }
  }
  for (int i = 0; i < lstvDocumenten->columnCount(); ++i) lstvDocumenten->resizeColumnToContents(i);
}

void TfrmZsDmsZaakDocumenten::OpenGeselecteerdDocument() {
  // Without a selected line nothing happens.
  if (const TExternDocument* document = Geselecteerd()) ShellOpen(document->TempFilePath);
}

void TfrmZsDmsZaakDocumenten::cmdOpenenClick() { OpenGeselecteerdDocument(); }

void TfrmZsDmsZaakDocumenten::cmdVerwijderenClick() {
  const TExternDocument* document = Geselecteerd();
  // A document that was found also proves that there is a current item and that its index is
  // valid, which the next line relies on for FRijen.
  if (!document) return;
  const TRij& rij = FRijen[size_t(lstvDocumenten->currentItem()->data(0, Qt::UserRole).toInt())];
  // The window is reached from the administrator's list of unprocessed
  // requests; he may have lost the right while it was open.
  ControleerBeheerder();
  // The line's own row: another version of the document, or the same
  // document for another case, has a row of its own and stays.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from zsdmszaakhasdoc where rdb$db_key = x'%s' and "
                                              "externezaaksleutel = '%s' and coalesce(externedocsleutel, '') = '%s'"),
                               QString::fromLatin1(rij.Sleutel), SqlEscape(rij.ZaakSleutel), SqlEscape(rij.DocSleutel)));
  // Committed at once: the window has no other work to end with.
  Db().CommitRetaining();
  // Only now may the lists be rebuilt: rij refers to an element of FRijen, which the reload
  // empties.
  LaadDocumenten();
}
