/*
 * Joins the desktop program to the Verseon web service. Exported case files are read from a folder
 * and shown in a dialog, and on OK become a subject, company, process and case in the database.
 * Documents and case states travel as SOAP messages. The calls run from Envelope through
 * SendSoapRequest or SendDocumentRequest into Post, which keeps one client and its cookies, and
 * most answers are then read through LoadAnswer. FHuidigGebied picks the settings, the server
 * address among them, and FSubjectID names the subject that documents belong to, so both must be
 * right before a document call.
 */
#include "uVerseon.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "qvxmllib.h"
#include "uDataSet.h"
#include "uExternDocument.h"
#include "uLog.h"
#include "uNotify.h"
#include "uOpslagNotitie.h"
#include "uPdfPreview.h"
#include "uQvSoapClient.h"
#include "uSavepointGuard.h"
#include "uSubjectListView.h"
#include "uXmlBerichtLaden.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

TfrmVerseon* frmVerseon = nullptr;

const QString VerseonNamespace = QStringLiteral("http://www.calvane.nl/verseonws");

namespace {

const QString kServiceName = QStringLiteral("Verseon");
// Attempts of a call; the transport pauses 250 ms after each failure.
constexpr int kAttempts = 2;

// The prefixes soapenv and ns in these paths are bound by SetPrefixes, so a document must come
// from NewDocument or LoadAnswer before it is queried with them. Matching goes by namespace
// address: a file that writes other prefixes for the same namespaces is still found.
const QString kNaw = QStringLiteral(
    "//soapenv:Envelope/soapenv:Body/ns:OpvragenZaakResponse/ns:OpvragenZaakResult/ns:RolNamens/ns:NAW");
const QString kEdmsIdentificatie = QStringLiteral("//ns:OpvragenZaakResponse/ns:OpvragenZaakResult/ns:EDMSIdentificatie");
const QString kProductDatum = QStringLiteral("//ns:OpvragenZaakResponse/ns:OpvragenZaakResult/ns:ProductDatum_product");

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }
// The form's internal rules.
void Assert(bool Holds, const QString& Text) {
  // Throws in release builds too, unlike the C macro of nearly the same name, so the steps after a
  // call may rely on the condition.
  if (!Holds) throw EAssertionFailed(Text + QStringLiteral(" (uVerseon)"));
}
bool DebugLogged() { return GlobalLog->LogTypes().Contains(ltDebug); }

// Escapes the value but not the name, so names must be fixed text. Both are filled in by one arg
// call with two arguments, which leaves a "%1" inside the value as it is; two chained calls would
// replace it.
QString Element(const QString& Name, const QString& Value) {
  return QStringLiteral("<ns:%1>%2</ns:%1>").arg(Name, XmlEscape(Value));
}

// A null node gives an empty text, so callers can read the fields of an absent NAW without
// checking first. Name is a path relative to the node and needs its ns: prefix.
QString ChildText(const TXmlNode& Node, const QString& Name) {
  return Node.isNull() ? QString() : XmlNodeText(Node.selectSingleNode(Name));
}

QString Text(const TXmlDocument& Doc, const QString& Path) { return XmlNodeText(Doc.selectSingleNode(Path)); }

// "1"-"9999..." as a number; Default when empty or no number.
int HuisNummer(const QString& Text, int Default) { return StrToIntDef(Text.trimmed(), Default); }

// Writes the bytes to the file through a temporary file beside it, so a
// failed write keeps the old file; a read-only old file is replaced.
bool WriteWhole(const QString& Target, const QByteArray& Bytes) {
  // Beside the target, so the rename stays on one volume and needs no copying. The fresh GUID
  // keeps two writers of the same file apart: "brief.pdf" is first written as "brief.pdf.verseon-"
  // and the hex digits.
  const QString temp = Target + QStringLiteral(".verseon-") + NewGuidHex();
  QFile file(temp);
  bool result = false;
  // A short write, as on a full disk, counts as a failure. The flush brings buffered write errors
  // out here, while the old file is still untouched.
  if (file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size() && file.flush()) {
    // Windows does not rename a file that is still open, so the handle goes first.
    file.close();
    // Windows refuses to delete a read-only file; the write permission is added to the ones it
    // has, just before the removal.
    if (QFileInfo::exists(Target))
      QFile::setPermissions(Target, QFile::permissions(Target) | QFile::WriteOwner | QFile::WriteUser);
    // QFile::rename does not overwrite, so the old file has to be gone before the new one can take
    // its name.
    QFile::remove(Target);
    result = QFile::rename(temp, Target);
  }
  // Serves the failure paths: a half-written temporary file is closed and removed. After a
  // successful rename the file is closed already and nothing is left under the temporary name, so
  // both calls do nothing.
  file.close();
  QFile::remove(temp);
  return result;
}

// One row of the mail room, in the subject list's layout.
TListRow ListItem(const TXmlDocument& Doc, const QString& Path) {
  const TXmlNode naw = Doc.selectSingleNode(kNaw);
  TListRow row;
  row.Caption = ChildText(naw, QStringLiteral("ns:NAWVolledigeNaam"));
  row.ImageIndex = 18;
  const QString adres = FormatStraatHuisnummer(ChildText(naw, QStringLiteral("ns:NAWToeStraat")),
                                               HuisNummer(ChildText(naw, QStringLiteral("ns:NAWToeHuisnummer")), -1),
                                               ChildText(naw, QStringLiteral("ns:NAWToeHuisletter")), false);
  // The main window reads the subject (-1), the file and the kind from
  // sub-items 4, 5 and 6.
  row.SubItems = {adres,
                  QString(),
                  QString(),
                  QString(),
                  QStringLiteral("-1"),
                  Path,
                  QStringLiteral("Uit Verseon"),
                  QStringLiteral("Uit Verseon"),
                  QString(),
                  QStringLiteral("0")};
  return row;
}

}  // namespace

// --- the transport ----------------------------------------------------------------------------

namespace {

// Why an HTTP error answer failed the attempt: its status and, when it is a
// SOAP fault, the fault's text (a damaged answer says that instead).
QString HttpErrorReason(int Status, const QByteArray& Content) {
  // The status is the part that is there in each case; the text follows after a colon when there
  // is one. A 500 without a fault text gives just "HTTP-fout 500".
  QString reason = Fmt(QStringLiteral("HTTP-fout %d"), Status);
  QString text;
  try {
    const TXmlDocument fault = LaadAntwoord(kServiceName, Content);
    // Searched by local name, because this document has not been through SetPrefixes and SOAP 1.1
    // writes faultstring without a namespace.
    text = XmlNodeText(fault.selectSingleNode(QStringLiteral("//*[local-name()='faultstring']")));
  } catch (const EDamagedAnswer& e) {
    text = e.Message();
  }
  if (!text.isEmpty()) reason += QStringLiteral(": ") + QuoteErrorContent(text, text.toUtf8().size());
  return reason;
}

}  // namespace

QByteArray TfrmVerseon::SendSoapRequest(const QString& Envelope, const QString& Operation) {
  // Encoded once, outside the callback, so that repeated attempts send the same bytes.
  const QByteArray body = Envelope.toUtf8() + "\r\n";
  return Post(Operation, [&](TQvSoapClient& Client, QByteArray& Answer, int& Code, QString& Error) {
    Client.SendRequestUtf8(body, Answer, Code, Error);
  });
}

QByteArray TfrmVerseon::SendDocumentRequest(const QString& Operation, const QString& KenmerkElement,
                                            const QString& Kenmerk, const QString& FileName) {
  GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Loading file %s into soapxml"), FileName));
  // The message is built with a bar where the file's content belongs and then cut there, so head
  // and tail together form one well-formed envelope around the content.
  const QString whole = Envelope(Operation, QStringLiteral("<ns:doc>") + Element(KenmerkElement, Kenmerk) +
                                                QStringLiteral("<ns:ProductBestand><ns:FileData>|</ns:FileData>"
                                                               "</ns:ProductBestand></ns:doc>"));
  // The last bar is the placeholder, since just fixed closing tags follow it. A reference such as
  // "A|B" stands earlier in the message, so searching from the front would cut inside the
  // reference instead.
  const qsizetype bar = whole.lastIndexOf(QLatin1Char('|'));
  const QString head = whole.left(bar);
  const QString tail = whole.mid(bar + 1);
  // The file goes into the message as base64 made while it is sent, never
  // held whole, and is not logged.
  return Post(Operation, [&](TQvSoapClient& Client, QByteArray& Answer, int& Code, QString& Error) {
    Client.SendRequestWithBase64File(head, FileName, tail, Answer, Code, Error);
  });
}

// The one way to the service for both kinds of request: Send does the actual sending, the rest is
// shared. The address is read at each call, so a change of FHuidigGebied or of the settings takes
// effect at the next call without a new client.
QByteArray TfrmVerseon::Post(const QString& Operation,
                             const std::function<void(TQvSoapClient&, QByteArray&, int&, QString&)>& Send) {
  return CallSoapService(kServiceName, FHuidigGebied, [&] {
    const QString address = Setting(QStringLiteral("verseon_serveradres"));
    GlobalLog->AddLog(ltStandard,
                      Fmt(QStringLiteral("Stuur SOAP bericht naar %s"), TQvSoapClient::MaskAddressPassword(address)));
    if (address.isEmpty()) throw EAssertionFailed(QStringLiteral("ServerAddress not set."));
    // Made at the first call and reused after that. The options are set once here; limits, address
    // and action follow below for each call, because they can differ between calls.
    if (!FClient) {
      FClient = std::make_unique<TQvSoapClient>();
      // The session's cookie is kept as long as the form lives.
      FClient->SetKeepCookies(true);
      TSoapOptions options;
      options.Attempts = kAttempts;
      options.FollowRedirects = true;
      options.HttpErrorReason = &HttpErrorReason;
      FClient->SetOptions(options);
    }
    // The settings' cap and overall time-out as they are now.
    FClient->SetLimits(TQvSoapClient::CurrentLimits());
    FClient->SetServerAddress(address);
    // The action is the namespace, a slash and the operation, for example one ending in
    // "/OpvragenZaak". It must be the same operation as the element that Envelope put in the body,
    // which is why callers pass the name twice.
    FClient->SetSoapAction(VerseonNamespace + QLatin1Char('/') + Operation);
    QByteArray answer;
    int code = 0;
    QString error;
    Send(*FClient, answer, code, error);
    // An answer may hold a whole file: it is made text only for a log that
    // takes it.
    if (DebugLogged()) LogDebug(QStringLiteral("Answer:") + QString::fromUtf8(answer));
    return answer;
  });
}

namespace {

// Needed on each document before the paths above can be used: XPath knows no prefixes of its own,
// not even those declared in the document.
void SetPrefixes(TXmlDocument& Doc) {
  Doc.setProperty(QStringLiteral("SelectionNamespaces"),
                  QStringLiteral("xmlns:soapenv='%1' xmlns:ns='%2'").arg(SoapEnvelopeNamespace, VerseonNamespace));
}

}  // namespace

// For answers of the service; LaadAntwoord does the parsing and can throw EDamagedAnswer, as
// HttpErrorReason shows. Files from disk go through NewDocument and load instead, where the caller
// tests the result.
TXmlDocument TfrmVerseon::LoadAnswer(const QByteArray& Answer) {
  TXmlDocument doc = LaadAntwoord(kServiceName, Answer);
  SetPrefixes(doc);
  return doc;
}

TXmlDocument TfrmVerseon::NewDocument() {
  TXmlDocument doc = TXmlDocument::create();
  doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  SetPrefixes(doc);
  return doc;
}

// Content goes in unescaped, as it is XML already: values must have passed through Element. The
// four parts are filled in by a single arg call, so a "%1" in a document name or address stays
// text and is not taken for a place to fill.
QString TfrmVerseon::Envelope(const QString& Operation, const QString& Content) {
  return QStringLiteral(
             "<soapenv:Envelope xmlns:soapenv=\"%1\" xmlns:ns=\"%2\"><soapenv:Header/><soapenv:Body><ns:%3>%4</ns:%3>"
             "</soapenv:Body></soapenv:Envelope>")
      .arg(SoapEnvelopeNamespace, VerseonNamespace, Operation, Content);
}

QString TfrmVerseon::Setting(const QString& Name) const { return TmodZavIniFile::InstellingByName(Name, FHuidigGebied); }

// Empty both when the case does not exist and when it has no key. GetFileList takes an empty key
// to mean that there is nothing to ask the service.
QString TfrmVerseon::VerseonZaakSleutel(int ZaakID) {
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("select verseonzaaksleutel from zaak where zaakid = %d"), ZaakID));
  return q->Eof() ? QString() : FieldText(*q, QStringLiteral("VERSEONZAAKSLEUTEL"));
}

// --- the form ----------------------------------------------------------------------------------

TfrmVerseon::TfrmVerseon(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Verseon"));
  setModal(true);
  resize(900, 600);

  auto* links = new QWidget(this);
  auto* linksLayout = new QVBoxLayout(links);
  pnlBedrijfsnaam = new QLabel(links);
  pnlBedrijfsnaam->setObjectName(QStringLiteral("pnlBedrijfsnaam"));
  QFont vet = pnlBedrijfsnaam->font();
  vet.setBold(true);
  pnlBedrijfsnaam->setFont(vet);
  pnlAdres = new QLabel(links);
  pnlAdres->setObjectName(QStringLiteral("pnlAdres"));
  lbxProcesses = new QListWidget(links);
  lbxProcesses->setObjectName(QStringLiteral("lbxProcesses"));
  linksLayout->addWidget(pnlBedrijfsnaam);
  linksLayout->addWidget(pnlAdres);
  linksLayout->addWidget(lbxProcesses, 1);

  gbxGeselecteerdDocument = new QGroupBox(QStringLiteral("Geselecteerd document"), this);
  auto* rechtsLayout = new QVBoxLayout(gbxGeselecteerdDocument);
  cbxGeselecteerdDocument = new QComboBox(gbxGeselecteerdDocument);
  cbxGeselecteerdDocument->setObjectName(QStringLiteral("cbxGeselecteerdDocument"));
  pgcPreview = new QStackedWidget(gbxGeselecteerdDocument);
  tabPicture = new QLabel(pgcPreview);
  tabPicture->setObjectName(QStringLiteral("tabPicture"));
  tabPicture->setAlignment(Qt::AlignCenter);
  tabPDF = new QWidget(pgcPreview);
  tabPDF->setObjectName(QStringLiteral("tabPDF"));
  // ShowPreview adds the PDF viewer through tabPDF->layout(), so the page needs its layout from
  // the start. The margins are zero to give the viewer the whole page.
  auto* pdfLayout = new QVBoxLayout(tabPDF);
  pdfLayout->setContentsMargins(0, 0, 0, 0);
  tabEmpty = new QLabel(QStringLiteral("Geen voorbeeld"), pgcPreview);
  tabEmpty->setObjectName(QStringLiteral("tabEmpty"));
  tabEmpty->setAlignment(Qt::AlignCenter);
  pgcPreview->addWidget(tabPicture);
  pgcPreview->addWidget(tabPDF);
  pgcPreview->addWidget(tabEmpty);
  rechtsLayout->addWidget(cbxGeselecteerdDocument);
  rechtsLayout->addWidget(pgcPreview, 1);

  auto* midden = new QHBoxLayout;
  midden->addWidget(links, 1);
  midden->addWidget(gbxGeselecteerdDocument, 2);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setDefault(true);
  cmdAnnuleren = new QPushButton(QStringLiteral("Annuleren"), this);
  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch(1);
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdAnnuleren);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(midden, 1);
  layout->addLayout(knoppen);

  // Follows the selection rather than clicks, so moving through the list with the keyboard updates
  // the OK button too.
  connect(lbxProcesses, &QListWidget::itemSelectionChanged, this, [this] { lbxProcessesClick(); });
  // ShowPreview throws when the folder setting is not right, and Qt does not support exceptions
  // leaving a slot; hence the wrapper.
  connect(cbxGeselecteerdDocument, &QComboBox::currentIndexChanged, this,
          [this] { RunHandlerInForm([this] { cbxGeselecteerdDocumentChange(); }); });
  // The dialog closes with Accepted just when the database work succeeded. After a failure it
  // stays open with the selection intact, so the user can try again or cancel.
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    if (cmdOKClick()) accept();
  });
  connect(cmdAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
  // Last, as it uses widgets made above.
  FormCreate();
}

// The viewer is closed while the form is still whole, before Qt deletes the child widgets.
TfrmVerseon::~TfrmVerseon() { ClosePdf(); }

// For handlers that may throw while Qt is calling them: the exception ends here and is handed to
// the log's own handler. OpenZaak uses it too, so that a failing preview does not stop a case from
// being opened.
void TfrmVerseon::RunHandlerInForm(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (...) {
    GlobalLog->HandleException(std::current_exception());
  }
}

void TfrmVerseon::FormCreate() {
  FRegistratieCodeLijst.clear();
  pgcPreview->setCurrentWidget(tabEmpty);
}

QWidget* TfrmVerseon::CurrentPreviewPage() const { return pgcPreview->currentWidget(); }

// Null when no row is selected. The pointer belongs to the list and ends with FillProcessList's
// clear, so it should not be kept.
QListWidgetItem* TfrmVerseon::SelectedProcess() const {
  const QList<QListWidgetItem*> selected = lbxProcesses->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

void TfrmVerseon::UpdateOKButton() { cmdOK->setEnabled(SelectedProcess() != nullptr); }

void TfrmVerseon::lbxProcessesClick() { UpdateOKButton(); }

void TfrmVerseon::cbxGeselecteerdDocumentChange() { ShowPreview(); }

// --- the mail room ---------------------------------------------------------------------------

void TfrmVerseon::VulLijst(TSubjectListView& AList, int GebiedID) {
  // The area comes from the parameter, not from FHuidigGebied, so filling the list leaves the
  // form's own area alone. The list is emptied first and stays empty when the folder is missing.
  LogDebug(Fmt(QStringLiteral("TfrmVerseon.VulLijst(AList, GebiedID: %d)"), GebiedID));
  AList.Clear();
  const QString folder =
      WithTrailingBackslash(TmodZavIniFile::InstellingByName(QStringLiteral("verseon_comm_folder"), GebiedID));
  if (folder.isEmpty() || !QDir(folder).exists()) {
    ShowError(Fmt(QStringLiteral("De Verseon Communicatie Folder is niet gevonden ('%s')"), folder));
    return;
  }
  std::vector<TListRow> rows;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Unsorted)) {
    const QString path = dir.filePath(name);
    TXmlDocument doc = NewDocument();
    // One unreadable file is logged and skipped, so it does not keep the others out of the list.
    // The same goes for a file without a NAW below, which would give a row without name or
    // address.
    if (!doc.load(path)) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Verseon: bestand %s kan niet gelezen worden: %s"), path,
                                     doc.parseError().reason));
      continue;
    }
    if (doc.selectSingleNode(kNaw).isNull()) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Verseon: bestand %s heeft geen NAW"), path));
      continue;
    }
    rows.push_back(ListItem(doc, path));
  }
  // Added in one go after the folder has been read. The rows keep the order in which the directory
  // gave the files, as no sorting is asked for.
  AList.AddRows(std::move(rows));
}

void TfrmVerseon::FillProcessList() {
  lbxProcesses->clear();
  // A process starts at an edge without a start step; the join takes the description of the step
  // that the edge leads to. An edge whose end step does not exist drops out of the list.
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral(
      "SELECT edge.edgeid, edge.procestypenr, edge.code, edge.startstepnr, edge.endstepnr, step.description, "
      "edge.dlmessage FROM edge, step WHERE startstepnr IS NULL AND endstepnr = stepid ORDER BY edge.procestypenr, "
      "edge.edgeid"));
  for (; !q->Eof(); q->Next()) {
    // The edge's own message is preferred. When it is blank the text is made from step and product
    // type: "Intake" with type "Melding" becomes "Intake  (Melding)".
    QString text = FieldText(*q, QStringLiteral("DLMESSAGE")).trimmed();
    if (text.isEmpty())
      text = FieldText(*q, QStringLiteral("DESCRIPTION")) + QStringLiteral("  (") +
             modDataParent->GetProduktType(FieldIntDef(*q, QStringLiteral("PROCESTYPENR"), 0)) + QLatin1Char(')');
    auto* item = new QListWidgetItem(text, lbxProcesses);
    // The edge's id travels with the row: StartProcess looks the edge up by it and OpenZaak
    // returns it. A null id becomes -1.
    item->setData(Qt::UserRole, FieldIntDef(*q, QStringLiteral("EDGEID"), -1));
  }
}

void TfrmVerseon::FillDocumentList(const TXmlDocument& Doc) {
  // Adding the first item to an empty combo box makes it current and would signal that at once,
  // before its reference is in FRegistratieCodeLijst. ShowPreview would then ask the service for a
  // document with an empty reference.
  const QSignalBlocker blocker(cbxGeselecteerdDocument);
  cbxGeselecteerdDocument->clear();
  FRegistratieCodeLijst.clear();
  const TXmlNodeList documents = Doc.selectNodes(QStringLiteral("//ns:RolDocumenten/ns:Document"));
  for (int i = 0; i < documents.length(); ++i) {
    const TXmlNode document = documents.item(i);
    const TXmlNode naam = document.selectSingleNode(QStringLiteral("ns:EDMSOmschrijving"));
    const TXmlNode kenmerk = document.selectSingleNode(QStringLiteral("ns:DocKenmerkProduct"));
    // A missing name or reference is logged but the document is still added, for a skipped entry
    // in just one of the two lists would shift all later ones. ShowPreview finds the reference by
    // the box's index.
    if (naam.isNull())
      GlobalLog->AddLog(ltError, QStringLiteral("//ns:RolDocumenten/ns:Document/ns:EDMSOmschrijving niet gevonden!"));
    if (kenmerk.isNull())
      GlobalLog->AddLog(ltError, QStringLiteral("//ns:RolDocumenten/ns:Document/ns:DocKenmerkProduct niet gevonden!"));
    // The box and the id list stay paired.
    cbxGeselecteerdDocument->addItem(XmlNodeText(naam));
    FRegistratieCodeLijst.append(XmlNodeText(kenmerk));
  }
}

// Shows the dialog for one file and returns the id of the chosen start edge, or -1 on cancel. The
// three reference parameters are written only after OK; on cancel they keep the caller's values.
// An unreadable file throws before anything on the form besides the remembered file name has
// changed.
int TfrmVerseon::OpenZaak(const QString& FileName, int& SubjectID, int& ProcesID, int& ZaakID) {
  LogDebug(Fmt(QStringLiteral("TfrmVerseon.OpenZaak(FileName: %s)"), FileName));
  FCurrentXMLFileName = FileName;
  TXmlDocument doc = NewDocument();
  if (!doc.load(FileName))
    throw Exception(Fmt(QStringLiteral("Verseon: bestand %s kan niet gelezen worden: %s"), FileName,
                        doc.parseError().reason));
  // Clears what an earlier case left behind, as the form can be opened more than once.
  FSubjectID = -1;
  FProcesID = -1;
  FZaakID = -1;
  FillProcessList();
  FillDocumentList(doc);
  // The viewer may still show a document of the previous case, and ShowPreview may end without
  // putting anything in its place.
  ClosePdf();
  ShowEmpty();
  if (cbxGeselecteerdDocument->count() > 0) {
    // The signal is held back and ShowPreview is called directly, so the first document is fetched
    // once. Relying on the signal would not do: the box may stand at index 0 already, and then no
    // change is reported.
    const QSignalBlocker blocker(cbxGeselecteerdDocument);
    cbxGeselecteerdDocument->setCurrentIndex(0);
    RunHandlerInForm([this] { ShowPreview(); });
  }
  const TXmlNode naw = doc.selectSingleNode(kNaw);
  pnlBedrijfsnaam->clear();
  pnlAdres->clear();
  if (!naw.isNull()) {
    pnlBedrijfsnaam->setText(ChildText(naw, QStringLiteral("ns:NAWVolledigeNaam")));
    pnlAdres->setText(ChildText(naw, QStringLiteral("ns:NAWToeStraat")) + QLatin1Char(' ') +
                      ChildText(naw, QStringLiteral("ns:NAWToeHuisnummer")) +
                      ChildText(naw, QStringLiteral("ns:NAWToeHuisletter")));
  }
  // The list has just been refilled and nothing is selected yet, so OK starts disabled.
  UpdateOKButton();
  const int result = exec();
  // On both outcomes, so that no document stays open while the form is hidden.
  ClosePdf();
  ShowEmpty();
  if (result != QDialog::Accepted) return -1;
  SubjectID = FSubjectID;
  ProcesID = FProcesID;
  ZaakID = FZaakID;
  // Later service calls take their settings from the area of the subject just found or made.
  FHuidigGebied = modDataParent->GetGebiedID(FSubjectID);
  // There is a selection here without a test, because Accepted comes only from cmdOKClick, which
  // refuses to go on without one.
  return SelectedProcess()->data(Qt::UserRole).toInt();
}

bool TfrmVerseon::cmdOKClick() {
  try {
    Assert(SelectedProcess() != nullptr, QStringLiteral("Er is geen proces geselecteerd"));
    // Read again from disk rather than kept from OpenZaak, so the work rests on the file as it is
    // at the moment of OK.
    TXmlDocument doc = NewDocument();
    if (!doc.load(FCurrentXMLFileName))
      throw Exception(Fmt(QStringLiteral("Verseon: bestand %s kan niet gelezen worden: %s"), FCurrentXMLFileName,
                          doc.parseError().reason));
    // Subject, company, process and case are made together or not at all.
    {
      // An exception in one of the steps leaves the block before Release, and the guard then takes
      // back what the earlier steps wrote.
      TSavepointGuard guard(*ZavDatabase);
      // The order is fixed: StartProcess needs FSubjectID, and LinkZaak needs the FProcesID that
      // StartProcess sets.
      FSubjectID = FindSubject(doc);
      if (FSubjectID == -1) FSubjectID = CreateSubject(doc);
      StartProcess(doc);
      LinkZaak(doc);
      guard.Release();
    }
    // After the guard has been released, so that the three steps reach the database as one commit.
    ZavDatabase->CommitRetaining();
    return true;
  } catch (const std::exception& e) {
    // The ids may name rows that have just been undone; -1 keeps them from being used as if they
    // existed.
    FSubjectID = -1;
    FProcesID = -1;
    FZaakID = -1;
    GlobalLog->AddLog(ltError, QStringLiteral("TfrmVerseon.cmdOKClick: ") + ExceptionMessage(e));
    ShowError(ExceptionMessage(e));
    return false;
  }
}

// Looks for the Verseon key first and turns to the address when that gives nothing: companies,
// then persons. The first hit decides, so an address shared by a company and a person gives the
// company's subject. Without a NAW or a match the result is -1, at which cmdOKClick makes a new
// subject.
int TfrmVerseon::FindSubject(const TXmlDocument& Doc) {
  int result = -1;
  const TXmlNode naw = Doc.selectSingleNode(kNaw);
  if (naw.isNull()) return result;
  // The first column of the first row, or -1 for no rows. The queries set no order, so with
  // several matches the database decides which one comes first.
  auto first = [](const QString& Sql) {
    TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
    return q->Eof() ? -1 : q->Fields(0).AsInteger();
  };
  result = first(Fmt(QStringLiteral("select subjectid from subject where VERSEONSLEUTEL = '%s'"),
                     SqlEscape(ChildText(naw, QStringLiteral("ns:NAWSleutel2")))));
  if (result != -1) return result;
  const QString postcode = SqlEscape(ChildText(naw, QStringLiteral("ns:NAWPostcode")).toUpper());
  // A missing or unreadable number becomes 0, the same value CreateSubject stores, so both sides
  // agree on what "no number" looks like.
  const int nummer = HuisNummer(ChildText(naw, QStringLiteral("ns:NAWToeHuisnummer")), 0);
  const QString letter = SqlEscape(ChildText(naw, QStringLiteral("ns:NAWToeHuisletter")).toUpper());
  for (const QString& tabel : {QStringLiteral("bedrijf"), QStringLiteral("subpersoon")}) {
    result = first(Fmt(QStringLiteral("select subjectnr from %s where UPPER(Postcode) = '%s' and straatnummer = %d and "
                                      "UPPER(straatletter) = '%s'"),
                       tabel, postcode, nummer, letter));
    if (result != -1) return result;
  }
  return result;
}

int TfrmVerseon::CreateSubject(const TXmlDocument& Doc) {
  const TXmlNode naw = Doc.selectSingleNode(kNaw);
  const QString naam = ChildText(naw, QStringLiteral("ns:NAWVolledigeNaam"));
  const QString straat = ChildText(naw, QStringLiteral("ns:NAWToeStraat"));
  const int nummer = HuisNummer(ChildText(naw, QStringLiteral("ns:NAWToeHuisnummer")), 0);
  const QString letter = ChildText(naw, QStringLiteral("ns:NAWToeHuisletter"));
  const QString plaats = ChildText(naw, QStringLiteral("ns:NAWPlaats"));
  QString cijfers;
  QString letters;
  QString postcode;
  NormalizePostcodeString(ChildText(naw, QStringLiteral("ns:NAWPostcode")), cijfers, letters, postcode, false, false);
  const QString straatTekst = FormatStraatHuisnummer(straat, nummer, letter, true);

  // The id is drawn before the insert because the company row below has to refer to it. The
  // subject goes in first for the same reason.
  const int subject = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  // VERSEONSLEUTEL is stored with the subject so that FindSubject recognises a next file with the
  // same key straight away, and CreateVerseonZaak sends it back to the service as NAWSleutel2.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("INSERT INTO SUBJECT(SUBJECTID, NAAM, STRAAT, PLAATS, SUBJECTTYPENR, SUBJECTTYPE, ROLGELIJK, "
                         "ORG_NAAM, ORG_SUBJECTSOORTNR, ORG_SUBJECTSOORT, MELDING, DELETED, EIGENAAR, VERSEONSLEUTEL) "
                         "VALUES(%d, '%s', '%s', '%s', 6, 'Overig', 1, '%s', 6, 'Overig', 'Uit Verseon', 0, '%s', '%s')"),
          subject, SqlEscape(naam), straatTekst, SqlEscape(plaats), SqlEscape(naam),
          modDataParent->GetCurrentDBGebruikerNaam(), SqlEscape(ChildText(naw, QStringLiteral("ns:NAWSleutel2")))));
  const int bedrijf = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("INSERT INTO BEDRIJF (BEDRIJFID, SUBJECTNR, NAAM, HANDELSNAAM, STRAATNAAM, STRAATNUMMER, "
                         "STRAATLETTER, STRAAT, POSTCODECIJFER, POSTCODELETTER, POSTCODE, PLAATS, ONDERNEMINGSVORMNR, "
                         "ONDERNEMINGSTYPENR, RECHTSVORMNR) VALUES (%d, %d, '%s', '%s', '%s', %d, '%s', '%s', '%s', "
                         "'%s', '%s', '%s', %d, %d, %d)"),
          bedrijf, subject, SqlEscape(naam), SqlEscape(naam), SqlEscape(straat), nummer, SqlEscape(letter), straatTekst,
          SqlEscape(cijfers), SqlEscape(letters), SqlEscape(postcode), SqlEscape(plaats), 6, 4, 1));
  return subject;
}

// Makes the process for the chosen edge and a case for it, then writes the case number into the
// process row. Both ids are left in the fields for LinkZaak and OpenZaak.
void TfrmVerseon::StartProcess(const TXmlDocument& Doc) {
  QListWidgetItem* item = SelectedProcess();
  Assert(item != nullptr, QStringLiteral("Er is geen proces geselecteerd"));
  const int edge = item->data(Qt::UserRole).toInt();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select groep, procestypenr, copyproc from edge where edgeid = %d"), edge));
  // The edge may have been removed since the list was filled. The id -1 that FillProcessList gives
  // to a row without one is expected to end here as well.
  Assert(q->RecordCount() == 1, Fmt(QStringLiteral("Startstap %d niet (eenmaal) gevonden"), edge));
  const int groep = FieldIntDef(*q, QStringLiteral("GROEP"), 0);
  const int produktType = FieldIntDef(*q, QStringLiteral("PROCESTYPENR"), 0);
  const bool copy = FieldIntDef(*q, QStringLiteral("COPYPROC"), 0) == 1;
  // The values are copied out above, so the query can be closed before the inserts begin.
  q.reset();
  QString nummer = SqlEscape(Text(Doc, kEdmsIdentificatie), 30);
  // Committed by the caller, with the subject and the case.
  FProcesID = modData->InsertProces(true, FSubjectID, modData->Gebruikernummer(), produktType, copy, groep, false);
  // Read once, so start and end rest on the same moment. A TDateTime counts in days: 1344 hours
  // divided by 24 is 56 days, the same eight weeks as in LinkZaak.
  const TDateTime nu = Now();
  FZaakID = modData->InsertZaak(FSubjectID, FProcesID, nummer, nu, nu + 1344.0 / 24.0, QString());
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("update proces set zaaknr = %d where procesid = %d"), FZaakID, FProcesID));
}

// Gives the case its Verseon key. AddDocument, GetFileList and CloseZaak later find the case at
// the service by that key.
void TfrmVerseon::LinkZaak(const TXmlDocument& Doc) {
  const TDateTime start = XmlNodeDateTime(Doc.selectSingleNode(kProductDatum));
  // Eight weeks from the product date: a start on 1 March gives 26 April. Both dates matter only
  // when the case still has to be inserted below.
  const TDateTime eind = start + 56;
  const QString id = Text(Doc, kEdmsIdentificatie);
  // Asked from the database again instead of trusting the field. Zero or less counts as no case,
  // and one is then made with the product date as its start.
  FZaakID = modDataParent->GetZaakID(FProcesID);
  if (FZaakID <= 0) {
    QString nummer = SqlEscape(id, 30);
    FZaakID = modData->InsertZaak(FSubjectID, FProcesID, nummer, start, eind, QString());
  }
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set VERSEONZAAKSLEUTEL = '%s' where zaakid = %d"),
                                       SqlEscape(id, 40), FZaakID));
}

// --- the preview -----------------------------------------------------------------------------

void TfrmVerseon::ClosePdf() {
  // Can be called at any time, also twice in a row, since the pointer is cleared after the delete.
  // Deleting the widget also takes it out of the page's layout.
  if (!FPDF) return;
  FPDF->Close();
  delete FPDF;
  FPDF = nullptr;
}

void TfrmVerseon::ShowEmpty() { pgcPreview->setCurrentWidget(tabEmpty); }

// Fetches the chosen document into the temp folder and shows it on the page that suits its
// extension. Each way out without a usable file ends on the empty page. A missing folder throws,
// so call this through RunHandlerInForm.
void TfrmVerseon::ShowPreview() {
  const int index = cbxGeselecteerdDocument->currentIndex();
  // The box reports index -1 when it has no current item; the page then stays as it is.
  if (index < 0) return;
  const QString folder = WithTrailingBackslash(Setting(QStringLiteral("verseon_temp_folder")));
  if (folder.isEmpty() || !QDir(folder).exists())
    throw Exception(Fmt(QStringLiteral("Directory %s niet gevonden, stel de juiste temp directory in bij de "
                                       "instellingen ('programma', 'temp directory'"),
                        folder));
  // The old viewer goes before the fetch, because the new document may have the same name and
  // WriteWhole must be able to replace a file the viewer was showing.
  ClosePdf();
  // A name from outside stays inside the folder.
  const QString naam = FileNamePart(cbxGeselecteerdDocument->itemText(index));
  if (naam.isEmpty() || naam == QLatin1String(".") || naam == QLatin1String("..")) {
    ShowEmpty();
    return;
  }
  const QString file = folder + naam;
  // Fetched anew at each selection, even if the file is there already. GetDocumentFile has
  // reported any exception itself, so no message is added here.
  if (!GetDocumentFile(file, FRegistratieCodeLijst.value(index))) {
    ShowEmpty();
    return;
  }
  // The part after the last dot, in lower case: "Scan.PDF" gives ".pdf" and "brief.oud.JPG" gives
  // ".jpg". A name without a dot gives ".", which matches nothing and ends on the empty page.
  const QString extension = QLatin1Char('.') + QFileInfo(naam).suffix().toLower();
  if (extension == QLatin1String(".pdf")) {
    FPDF = new TPdfPreview(tabPDF);
    tabPDF->layout()->addWidget(FPDF);
    // The viewer must be in the layout before its page is shown. If loading fails it is removed
    // again, so FPDF is set just while a document is really open.
    if (FPDF->Load(file)) {
      pgcPreview->setCurrentWidget(tabPDF);
    } else {
      ClosePdf();
      ShowEmpty();
    }
    return;
  }
  static const QStringList plaatjes = {QStringLiteral(".gif"), QStringLiteral(".cur"), QStringLiteral(".pcx"),
                                       QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".bmp"),
                                       QStringLiteral(".emf"), QStringLiteral(".wmf")};
  if (!plaatjes.contains(extension)) {
    ShowEmpty();
    return;
  }
  // Formats without a reader here (".pcx", ".emf", ".wmf") show no preview.
  QImageReader reader(file);
  const QImage image = reader.read();
  if (image.isNull()) {
    ShowEmpty();
    return;
  }
  // A stack that has no size yet would scale the picture to nothing, hence the 400 by 400. The
  // proportions are kept: a picture of 1000 by 500 becomes 400 by 200 there, and a smaller one is
  // enlarged to fit.
  const QSize room = pgcPreview->size().isEmpty() ? QSize(400, 400) : pgcPreview->size();
  tabPicture->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  pgcPreview->setCurrentWidget(tabPicture);
}

// Asks for one document by its reference and writes it to FileName. False means that nothing
// usable came back or that writing failed; exceptions are logged and shown here, so callers need
// not report them again.
bool TfrmVerseon::GetDocumentFile(const QString& FileName, const QString& ID) {
  try {
    QByteArray answer = SendSoapRequest(
        Envelope(QStringLiteral("OpvragenDocument"), Element(QStringLiteral("registratieKenmerk"), ID)),
        QStringLiteral("OpvragenDocument"));
    // The content is decoded from the answer's bytes as they are, and the
    // rest read as XML.
    qsizetype start = 0;
    qsizetype end = 0;
    QByteArray inhoud;
    // Taking the content out first keeps it out of the XML tree. Base64 makes 4 characters of 3
    // bytes, so a file of 9 MB would add 12 million characters to the document.
    if (FindElementText(answer, "FileData", start, end)) {
      // fromRawData does not copy but points into the answer, so the decoding has to come before
      // the remove, which shifts those bytes.
      inhoud = QByteArray::fromBase64(QByteArray::fromRawData(answer.constData() + start, end - start));
      answer.remove(start, end - start);
    }
    const TXmlDocument doc = LoadAnswer(answer);
    answer = QByteArray();
    // FindElementText looks for the name alone, this path for the exact place. The test below
    // demands that the first FileData of the document is the one at that place; otherwise the
    // bytes decoded above could have come from another element.
    const TXmlNode fileData = doc.selectSingleNode(QStringLiteral(
        "//ns:OpvragenDocumentResponse/ns:OpvragenDocumentResult/ns:ProductBestand/ns:FileData"));
    // Only the content of that element counts.
    if (fileData.isNull() || fileData != doc.selectSingleNode(QStringLiteral("//*[local-name()='FileData']")) ||
        inhoud.isEmpty())
      return false;
    const QString folder = QFileInfo(FileName).absolutePath();
    QDir().mkpath(folder);
    return WriteWhole(FileName, inhoud) && QFileInfo::exists(FileName);
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltError, QStringLiteral("TfrmVerseon.GetDocumentFile: ") + ExceptionMessage(e));
    ShowError(ExceptionMessage(e));
    return false;
  }
}

// --- the documents list ----------------------------------------------------------------------

void TfrmVerseon::GetFileList(int Zaakid, QStringList& AIDList, QStringList& AFileNameList) {
  // Fills two lists that belong together by index: reference and description of each document. A
  // case without a key returns before the lists are cleared, so they then keep their contents.
  // Nothing is caught here: a failing call or damaged answer reaches the caller.
  LogDebug(Fmt(QStringLiteral("TfrmVerseon.GetFileList(Zaakid: %d)"), Zaakid));
  const QString sleutel = VerseonZaakSleutel(Zaakid);
  if (sleutel.isEmpty()) return;
  AIDList.clear();
  AFileNameList.clear();
  const TXmlDocument doc = LoadAnswer(SendSoapRequest(
      Envelope(QStringLiteral("OpvragenZaak"), Element(QStringLiteral("EDMSIdentificatie"), sleutel) +
                                                   Element(QStringLiteral("detailNiveau"), QStringLiteral("Volledig"))),
      QStringLiteral("OpvragenZaak")));
  const TXmlNode rol =
      doc.selectSingleNode(QStringLiteral("//ns:OpvragenZaakResponse/ns:OpvragenZaakResult/ns:RolDocumenten"));
  if (rol.isNull()) return;
  // Walks over all children and skips what is not an element, such as white space between the
  // tags. Both lists grow in each round, with an empty text for a missing field, so they stay
  // paired.
  for (TXmlNode document = rol.firstChild(); !document.isNull(); document = document.nextSibling()) {
    if (document.nodeType() != ntElement) continue;
    AIDList.append(ChildText(document, QStringLiteral("ns:Productkenmerk")));
    AFileNameList.append(ChildText(document, QStringLiteral("ns:ProductOmschrijving")));
  }
}

bool TfrmVerseon::GetNewFile(const QString& ExternID, const QString& FileName, int ProduktTypeNr) {
  LogDebug(Fmt(QStringLiteral("TfrmVerseon.GetNewFile(ExternID: %s; FileName: %s; ProduktTypeNR: %d)"), ExternID,
               FileName, ProduktTypeNr));
  // A name from outside stays inside the subject's folder and takes no
  // other document's place.
  const QString naam = FileNamePart(FileName);
  if (naam.isEmpty() || naam == QLatin1String(".") || naam == QLatin1String("..")) {
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Verseon: document %s heeft geen bruikbare naam ('%s')"), ExternID,
                                   FileName));
    return false;
  }
  const QString folder = modDataParent->GetSubjectPath(FSubjectID);
  // Fetched into the user's own folder first; then copied into the
  // subject's folder under a free name (kept to what a Windows name can
  // hold, never hidden: the folder is shared with workstations on either
  // system), never replacing a file, and decided with its row as every
  // store's copy.
  const QString opgehaald = UserAppDataFolder(QStringLiteral("verseon")) + QStringLiteral(".~opgehaald-") + NewGuidHex();
  // Runs on each way out, also after an exception, so the fetched copy does not stay behind in the
  // user's folder.
  const auto weg = qScopeGuard([&] { QFile::remove(opgehaald); });
  if (!GetDocumentFile(opgehaald, ExternID)) return false;
  bool result = false;
  QString fout;
  const QString pad = BewaarKopie(opgehaald, folder + ExternBestandsnaam(naam), [&](const QString& Kopie) {
    // The row is written from Kopie, the path under which the file was really stored. Its name can
    // differ from naam when that was taken, so PAD, NAAM and the checksum all come from Kopie.
    int proces = -1;
    result = modDataParent->SubjectHeeftProces(FSubjectID, ProduktTypeNr, proces);
    CommitAsOneUnit(*ZavDatabase, [&] {
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO DOCUMENT (DOCUMENTID,STAPNR,PROCESNR,SUBJECTNR,BESCHRIJVING,PAD,NAAM,MD5CHECKSUM,"
                             "EXTERNID) VALUES (%s, 1, %d, %d, '%s', '%s', '%s', '%s', '%s')"),
              SqlNextIdExpr(QStringLiteral("GEN_DOCUMENTID"), 1, dtInterbase), proces, FSubjectID,
              QStringLiteral("ingevoerd in Verseon"), SqlEscape(Kopie), SqlEscape(FileNamePart(Kopie)),
              modDataParent->GetMD5(Kopie), SqlEscape(ExternID)));
    });
  }, fout);
  // An empty path means the copy was not kept, and fout then holds the reason. Otherwise the
  // method returns what SubjectHeeftProces answered for this product type.
  if (pad.isEmpty()) {
    GlobalLog->AddLog(ltError, QStringLiteral("TfrmVerseon.GetNewFile: ") + fout);
    ShowError(fout);
    return false;
  }
  return result;
}

// Sends a file to the service as a new document and gives its reference back through ExternID. The
// return value is true just when the answer holds a reference. If an exception ends the call,
// ExternID keeps its old value.
bool TfrmVerseon::AddDocument(QString& ExternID, const QString& FileName, int ZaakID) {
  LogDebug(Fmt(QStringLiteral("TfrmVerseon.AddDocument(ExternID: %s; FileName: %s; ZaakID: %d)"), ExternID, FileName,
               ZaakID));
  if (!QFileInfo::exists(FileName)) {
    GlobalLog->AddLog(ltImportant,
                      Fmt(QStringLiteral("Probeer om bestand naar Verseon te sturen, maar bestand %s niet gevonden"),
                          FileName));
    return false;
  }
  try {
    TDataSetPtr q =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("select verseonzaaksleutel from zaak where zaakid = %d"), ZaakID));
    // Separates an unknown case, which is an error, from a known case without a key, for which a
    // case is made at the service below.
    Assert(q->RecordCount() == 1, Fmt(QStringLiteral("Zaak %d niet (eenmaal) gevonden"), ZaakID));
    QString sleutel = FieldText(*q, QStringLiteral("VERSEONZAAKSLEUTEL"));
    q.reset();
    // A case made here serves this document only.
    if (sleutel.isEmpty()) sleutel = CreateVerseonZaak(FSubjectID);
    const TXmlDocument doc = LoadAnswer(SendDocumentRequest(QStringLiteral("BewaarDocument"),
                                                            QStringLiteral("DocKenmerkProduct"), sleutel, FileName));
    ExternID = Text(doc, QStringLiteral("//ns:BewaarDocumentResponse/ns:BewaarDocumentResult/ns:Productkenmerk"));
    return !ExternID.isEmpty();
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltError, QStringLiteral("TfrmVerseon.AddDocument: ") + ExceptionMessage(e));
    ShowError(ExceptionMessage(e));
    return false;
  }
}

bool TfrmVerseon::UpdateDocument(const QString& ExternID, const QString& FileName) {
  LogDebug(Fmt(QStringLiteral("TfrmVerseon.UpdateDocument(ExternID: %s; FileName: %s)"), ExternID, FileName));
  if (!QFileInfo::exists(FileName)) {
    GlobalLog->AddLog(ltImportant,
                      Fmt(QStringLiteral("Probeer om bestand naar Verseon te sturen, maar bestand %s niet gevonden"),
                          FileName));
    return false;
  }
  try {
    // The answer is not read as XML: one that holds more than white space counts as success.
    return !SendDocumentRequest(QStringLiteral("WijzigDocument"), QStringLiteral("DocKenmerkProduc"), ExternID,
                                FileName)
                .trimmed()
                .isEmpty();
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltError, QStringLiteral("TfrmVerseon.UpdateDocument: ") + ExceptionMessage(e));
    ShowError(ExceptionMessage(e));
    return false;
  }
}

// Makes a case at the service from the subject's own data and returns the key the service gave it.
// The key is not written to the database here.
QString TfrmVerseon::CreateVerseonZaak(int ASubjectID) {
  LogDebug(Fmt(QStringLiteral("TfrmVerseon.CreateVerseonZaak(SubjectID: %d)"), ASubjectID));
  QString sleutel;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select VERSEONSLEUTEL from subject where subjectid = %d"), ASubjectID));
    if (!q->Eof()) sleutel = FieldText(*q, QStringLiteral("VERSEONSLEUTEL"));
  }
  TDataSetPtr b = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select naam, postcode, straatnaam, straatletter, straatnummer, plaats from bedrijf where "
                         "subjectnr = %d"),
          ASubjectID));
  // Without a company row each field is empty, and the elements are then sent empty rather than
  // left out. The lambda reads through b, so it must not be called after the reset below.
  auto veld = [&](const char* Naam) { return b->Eof() ? QString() : FieldText(*b, QLatin1String(Naam)); };
  const QString naw = Element(QStringLiteral("NAWVolledigeNaam"), veld("NAAM")) +
                      Element(QStringLiteral("NAWStraat"), veld("STRAATNAAM")) +
                      Element(QStringLiteral("NAWPostcode"), veld("POSTCODE")) +
                      Element(QStringLiteral("NAWToeHuisnummer"), veld("STRAATNUMMER")) +
                      Element(QStringLiteral("NAWToeHuisletter"), veld("STRAATLETTER")) +
                      Element(QStringLiteral("AdresWoonplaats"), veld("PLAATS")) +
                      Element(QStringLiteral("NAWSleutel2"), sleutel);
  // Closed before the call, so no query stays open while waiting for the service.
  b.reset();
  const TXmlDocument doc = LoadAnswer(SendSoapRequest(
      Envelope(QStringLiteral("BewaarZaak"),
               QStringLiteral("<ns:zaak>") + Element(QStringLiteral("ProductStatus"), QStringLiteral("In behandeling")) +
                   QStringLiteral("<ns:RolNamens><ns:NAW>") + naw + QStringLiteral("</ns:NAW></ns:RolNamens></ns:zaak>")),
      QStringLiteral("BewaarZaak")));
  return Text(doc, QStringLiteral("//ns:BewaarZaakResponse/ns:BewaarZaakResult/ns:EDMSIdentificatie"));
}

// --- the process-step frame ------------------------------------------------------------------

void TfrmVerseon::CloseZaak(int Gebied, int ProcesID) {
  FHuidigGebied = Gebied;
  CloseZaak(ProcesID);
}

// Reports the running case of the process as finished. The answer is not looked at, and exceptions
// from the call go on to the caller.
void TfrmVerseon::CloseZaak(int ProcesID) {
  LogDebug(Fmt(QStringLiteral("TfrmVerseon.CloseZaak(ProcesID: %d)"), ProcesID));
  const int zaak = modDataParent->GetLopendZaakID(ProcesID);
  const QString sleutel = VerseonZaakSleutel(zaak);
  SendSoapRequest(Envelope(QStringLiteral("WijzigZaak"),
                           QStringLiteral("<ns:zaak>") + Element(QStringLiteral("EDMSIdentificatie"), sleutel) +
                               Element(QStringLiteral("ProductStatus"), QStringLiteral("Afgehandeld")) +
                               QStringLiteral("</ns:zaak>")),
                  QStringLiteral("WijzigZaak"));
}
