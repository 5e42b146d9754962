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
  connect(cmdOpenen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOpenenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderenClick(); }); });
  connect(cmdSluiten, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(lstvDocumenten, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunHandler([this] { lstvDocumentenDblClick(); }); });
  connect(this, &QDialog::finished, this, [this] { FormClose(); });
  resize(640, 360);
}

TfrmZsDmsZaakDocumenten::~TfrmZsDmsZaakDocumenten() = default;

void TfrmZsDmsZaakDocumenten::LoadAll() {
  FExterneZaaksleutel.clear();
  LaadDocumenten();
}

void TfrmZsDmsZaakDocumenten::LoadZaak(const QString& ExterneZaaksleutel) {
  FExterneZaaksleutel = ExterneZaaksleutel;
  LaadDocumenten();
}

void TfrmZsDmsZaakDocumenten::FormClose() { LeegLijst(); }

void TfrmZsDmsZaakDocumenten::LeegLijst() {
  lstvDocumenten->clear();
  FDocumenten.clear();
}

const TExternDocument* TfrmZsDmsZaakDocumenten::Document(int Line) const {
  const QTreeWidgetItem* item = lstvDocumenten->topLevelItem(Line);
  if (!item) return nullptr;
  const int index = item->data(0, Qt::UserRole).toInt();
  return index >= 0 && index < int(FDocumenten.size()) ? FDocumenten[size_t(index)].get() : nullptr;
}

const TExternDocument* TfrmZsDmsZaakDocumenten::Geselecteerd() const {
  const QTreeWidgetItem* item = lstvDocumenten->currentItem();
  return item ? Document(lstvDocumenten->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item))) : nullptr;
}

void TfrmZsDmsZaakDocumenten::LaadDocumenten() {
  LeegLijst();
  // A message set aside as refused is not read again.
  QStringList voorwaarden;
  if (TmodData::ZsDmsWeigerredenBestaat()) voorwaarden << QStringLiteral("weigerreden is null");
  if (!FExterneZaaksleutel.isEmpty())
    voorwaarden << Fmt(QStringLiteral("lower(externezaaksleutel) = lower('%s')"), SqlEscape(FExterneZaaksleutel));
  QString sql = QStringLiteral("select externezaaksleutel, externedocsleutel, toegevoegddd, bericht from zsdmszaakhasdoc");
  if (!voorwaarden.isEmpty()) sql += QStringLiteral(" where ") + voorwaarden.join(QStringLiteral(" and "));
  const QString datumformaat = TmodZavIniFile::InstellingByName(QStringLiteral("datumformaat"), 1);
  TDataSetPtr q = Db().OpenQuery(sql);
  for (; !q->Eof(); q->Next()) {
    const QString zaakSleutel = FieldText(*q, QStringLiteral("EXTERNEZAAKSLEUTEL"));
    const QString docSleutel = FieldText(*q, QStringLiteral("EXTERNEDOCSLEUTEL"));
    try {
      const QString file = UniqueFileName(
          UserAppDataFolder(QStringLiteral("zavedocs")) +
          MaskInvalidFileNameChars(Fmt(QStringLiteral("%s - %s.tmpf"), zaakSleutel, docSleutel)));
      const QString bericht = FieldText(*q, QStringLiteral("BERICHT"));
      // The message holds the document's content in base64.
      TXmlDocument doc = LaadXmlBericht(bericht, true);
      auto document = std::make_unique<TExternDocument>();
      ZsDmsObjectToExternDocument(doc, file, document.get(), true);
      const TDateTime toegevoegd = FieldDateTime(*q, QStringLiteral("TOEGEVOEGDDD"));
      const QString datum = toegevoegd <= 0 ? QStringLiteral("onbekend") : FormatDateTime(datumformaat, toegevoegd);
      auto* item = new QTreeWidgetItem(lstvDocumenten, {document->ZaakIdentificatie, datum, document->Bestandsnaam,
                                                        document->Omschrijving});
      item->setData(0, Qt::UserRole, int(FDocumenten.size()));
      GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("| Zaak: %s |"), document->ZaakIdentificatie) +
                                     Fmt(QStringLiteral(" Datum: %s |"), datum) +
                                     Fmt(QStringLiteral(" Bestandsnaam: %s |"), document->Bestandsnaam) +
                                     Fmt(QStringLiteral(" Omschrijving: %s |"), document->Omschrijving));
      FDocumenten.push_back(std::move(document));
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Failed to add external document %s to ZAV. Error: %s"),
                                     docSleutel, ExceptionChainText(e)));
    }
  }
  for (int i = 0; i < lstvDocumenten->columnCount(); ++i) lstvDocumenten->resizeColumnToContents(i);
}

void TfrmZsDmsZaakDocumenten::OpenGeselecteerdDocument() {
  if (const TExternDocument* document = Geselecteerd()) ShellOpen(document->TempFilePath);
}

void TfrmZsDmsZaakDocumenten::cmdOpenenClick() { OpenGeselecteerdDocument(); }

void TfrmZsDmsZaakDocumenten::cmdVerwijderenClick() {
  const TExternDocument* document = Geselecteerd();
  if (!document) return;
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from zsdmszaakhasdoc where lower(externezaaksleutel) = "
                                              "lower('%s') and lower(externedocsleutel) = lower('%s')"),
                               SqlEscape(document->ZaakIdentificatie), SqlEscape(document->Identificatie)));
  // Committed at once: the window has no other work to end with.
  Db().CommitRetaining();
  LaadDocumenten();
}
