/*
 * Turns a message text with command lines at its top into one outgoing mail, lets the user adjust
 * it and pick documents, and sends it by SMTP. PrepMail must run first: it fills the fields, the
 * attachment list, the server settings and the sender. SendMessage then sends directly or opens
 * the screen, and both ways lead to SendNow, which has the files collected, the mail checked and
 * the message delivered. Ticked documents are kept as signed ids in FSelectedAttachments, apart
 * from the list that shows them. Errors from the buttons are handled here, while those of a direct
 * send reach the caller.
 */
#include "uZAVMail.h"

#include <cerrno>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uCompat.h"
#include "uCouplingServices.h"
#include "uLog.h"
#include "uSubjectPersonen.h"
#include "uTextRules.h"
#include "uMailMessage.h"
#include "uMailTransport.h"
#include "uNotify.h"
#include "uZavDatabase.h"

TfrmZAVMail* frmZAVMail = nullptr;

namespace {

const QString kNoConnection = QStringLiteral("Het is niet gelukt verbinding met de mailserver te maken.");
const QString kNotSent = QStringLiteral("Het is niet gelukt de mail (geheel) te versturen. (melding: %1)");
const QString kOutlookUnavailable = QStringLiteral(
    "Verzenden via Outlook is op dit systeem niet mogelijk. Zet de instelling usesmtp op ja en vul smtp-host in.");

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

QString Setting(const QString& name, int gebied) { return TmodZavIniFile::InstellingByName(name, gebied); }

// The line with the first occurrence of the text (any case) removed, trimmed.
QString RemoveFirst(const QString& line, const QString& text) {
  QString result = line;
  const qsizetype at = result.indexOf(text, 0, Qt::CaseInsensitive);
  if (at >= 0) result.remove(at, text.size());
  return result.trimmed();
}

// The lines of a text as the original's string lists split one: at CR LF,
// CR or LF, a final line break giving no empty last line.
QStringList TextLines(const QString& text) {
  if (text.isEmpty()) return {};
  QString normalised = text;
  // CR LF is folded first, because replacing a lone CR first would turn it into two breaks.
  // "a\r\n\r\nb\n" becomes "a\n\nb\n", splits into four parts and loses the empty last one,
  // leaving "a", "" and "b".
  normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = normalised.split(QLatin1Char('\n'));
  if (normalised.endsWith(QLatin1Char('\n'))) lines.removeLast();
  return lines;
}

// The addresses of a field for the envelope and headers.
QStringList Addresses(const QString& field) {
  QStringList result;
  for (const QString& part : StripAddressTail(field).split(QLatin1Char(',')))
    if (!part.trimmed().isEmpty()) result.append(part.trimmed());
  return result;
}

// Runs an event handler of the screen: an error it raises goes to the
// program's error handler (logged and shown) and the screen stays.
void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    GlobalLog->HandleException(std::current_exception());
  }
}

}  // namespace

// --- The message text -----------------------------------------------------------

TZAVMailConfimation SetConfirmation(const QString& Line) {
  const QString lower = Line.toLower();
  // Tested first, since "noconfirm=zav" also contains "confirm=" and would otherwise end up as
  // vmcBoth.
  if (lower.contains(QLatin1String("noconfirm"))) return vmcNone;
  if (!lower.contains(QLatin1String("confirm="))) return vmcBoth;
  const QString value = RemoveFirst(Line, QStringLiteral("confirm=")).toLower();
  if (value == QLatin1String("outlook")) return vmcOutlook;
  if (value == QLatin1String("zav")) return vmcZAV;
  if (value == QLatin1String("none")) return vmcNone;
  return vmcBoth;
}

QString CleanAddressList(const QString& Value) {
  if (!Value.contains(QLatin1Char('@')) && !Value.contains(QLatin1String("[NONE]"))) return QString();
  // The marker is removed together with its comma first, then where no comma follows. Duplicates
  // keep their first spelling: "P@, p@,Q@" gives "P@,Q@". A value of only "[NONE]" gives an empty
  // text.
  QString text = ReplaceAllTextEx(Value, QStringLiteral("[NONE],"), QString(), true);
  text = ReplaceAllTextEx(text, QStringLiteral("[NONE]"), QString(), true);
  text.remove(QLatin1Char(' '));
  QStringList kept;
  for (const QString& address : text.split(QLatin1Char(','))) {
    if (address.isEmpty()) continue;
    if (!kept.contains(address, Qt::CaseInsensitive)) kept.append(address);
  }
  return kept.join(QLatin1Char(','));
}

QString StripAddressTail(const QString& Value) {
  QString text = Value;
  while (!text.isEmpty() && QStringLiteral(" ,.;").contains(text.back())) text.chop(1);
  return text;
}

// Takes lines off the top until one does not match, then joins the rest as the body. The lines
// "email:P@", "confirm=none", "" and "Hallo" give To "P@", Confirmation vmcNone and Body
// "\nHallo": the empty line ends the commands and stays part of the body.
TZAVMailFields ParseMessage(const QString& AMessage) {
  static const QRegularExpression command(QStringLiteral("^(noconfirm|confirm|from|email|onderwerp|cc|bcc)[:=]?"),
                                          QRegularExpression::CaseInsensitiveOption);
  TZAVMailFields fields;
  QStringList lines = TextLines(AMessage);
  while (!lines.isEmpty()) {
    const QString line = lines.first();
    const QRegularExpressionMatch m = command.match(line);
    if (!m.hasMatch()) break;
    const QString keyword = m.captured(1).toLower();
    if (keyword == QLatin1String("onderwerp")) {
      fields.Subject = RemoveFirst(line, QStringLiteral("onderwerp:"));
    } else if (keyword == QLatin1String("email")) {
      fields.To = CleanAddressList(RemoveFirst(line, QStringLiteral("email:")));
    } else if (keyword == QLatin1String("cc")) {
      fields.Cc = CleanAddressList(RemoveFirst(line, QStringLiteral("cc:")));
    } else if (keyword == QLatin1String("bcc")) {
      fields.Bcc = CleanAddressList(RemoveFirst(line, QStringLiteral("bcc:")));
    } else if (keyword == QLatin1String("from")) {
      // A "from" line without "@" is consumed as well but sets nothing, which leaves the choice of
      // sender to DetermineSender.
      if (line.contains(QLatin1Char('@'))) fields.From = RemoveFirst(line, QStringLiteral("from:"));
    } else {
      fields.Confirmation = SetConfirmation(line);
    }
    lines.removeFirst();
  }
  fields.Body = lines.join(QLatin1Char('\n'));
  return fields;
}

int SmtpOutcome(const QString& To, const QString& Subject, const QString& Body,
                const QStringList& AttachmentProblems, QStringList& Messages) {
  int outcome = 1;
  if (!To.contains(QLatin1Char('@'))) {
    Messages.append(QStringLiteral("Fatale fout: 'Naar:'-adres is geen geldig e-mail adres."));
    outcome = 0;
  }
  auto warn = [&](const QString& text) {
    Messages.append(text);
    // A warning must not lift a fatal outcome: an invalid To with an empty subject yields both
    // texts and still 0.
    if (outcome != 0) outcome = 2;
  };
  if (Subject.isEmpty()) warn(QStringLiteral("Waarschuwing: 'Onderwerp:' is leeg."));
  if (Body.isEmpty()) warn(QStringLiteral("Waarschuwing: E-mail bevat geen inhoud."));
  for (const QString& problem : AttachmentProblems) warn(problem);
  return outcome;
}

// --- Attachments ------------------------------------------------------------------

QString GetDocumentPath(int ADocID, int SubjectID, int Gebied) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TfrmZAVMail.GetDocumentPath(ADocID: %d)"), {ADocID});
  // The sign picks the table, which keeps equal numbers apart: 15 reads DOCUMENTID 15 and -15
  // reads DOCUMENTPID 15. No checksum is read for a person document, so md5 stays empty there.
  const bool person = ADocID < 0;
  QString externID, pad, md5, prefix;
  if (person) {
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt("select * from documentp where documentpid = %d", -ADocID));
    externID = FieldText(*q, QStringLiteral("EXTERNID"));
    pad = FieldText(*q, QStringLiteral("PAD"));
    prefix = QStringLiteral("p%1%2").arg(FieldIntDef(*q, QStringLiteral("PERSOONNR"), 0)).arg(SubjectID);
  } else {
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt("select * from document where documentid = %d", ADocID));
    externID = FieldText(*q, QStringLiteral("EXTERNID"));
    pad = FieldText(*q, QStringLiteral("PAD"));
    md5 = FieldText(*q, QStringLiteral("MD5CHECKSUM"));
    prefix = QString::number(SubjectID);
  }
  // Stored paths may hold backslashes; where "/" is the only separator, QFileInfo would take such
  // a path as one long file name.
  pad.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString fileName = QFileInfo(pad).fileName();
  QString path = pad;
  if (!QFileInfo(path).isFile()) path = modDataParent->GetSubjectPath(SubjectID) + fileName;

  const bool edocs = TmodZavIniFile::InstellingIsJa(QStringLiteral("edocs_koppeling"), Gebied);
  if (edocs || TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_externe_service_aan"), Gebied)) {
    // The staged name starts with the subject number, so equal file names of two subjects stay
    // apart: brief.pdf of subject 7 becomes 7_brief.pdf.
    const QString temp = UserAppDataFolder(QStringLiteral("zavedocs")) + prefix + QLatin1Char('_') + fileName;
    auto fetch = [&](int docID) {
      if (edocs)
        NewEDocsDocumentClient(Gebied, QStringLiteral("ZAV"))->GetDocument(docID, externID, temp);
      else
        NewZsDmsClient(Gebied)->GetDocument(docID, externID, temp, false, true);
    };
    auto copy = [&] {
      QString error;
      if (!CopyFileChecked(path, temp, error)) LogDebug(error);
    };
    if (QFileInfo(path).isFile()) {
      // A person document has no checksum to compare and a document without EXTERNID cannot be
      // fetched, so both use the local copy. Any other document does so only when its MD5 matches,
      // and is fetched otherwise.
      if (person || externID.isEmpty() ||
          modDataParent->GetMD5(path).compare(md5, Qt::CaseInsensitive) == 0)
        copy();
      else
        fetch(ADocID);
    } else if (externID.isEmpty()) {
      GlobalLog->AddLogFmt(ltDebug, QStringLiteral("File %s bestaat niet, en er is geen externid."), {path});
    } else {
      fetch(person ? -1 : ADocID);
    }
    // The staged path is returned even when the copy failed or there was nothing to fetch;
    // AddAttachments tests whether the file is there.
    path = temp;
  }
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TfrmZAVMail.GetDocumentPath(ADocID: %d): %s"), {ADocID, path});
  return path;
}

// --- Unsent mail ------------------------------------------------------------------

QString UnsentMailFileName(const QString& DoelDocument) {
  const QFileInfo info(DoelDocument);
  const QString suffix = info.suffix();
  // Only the part after the last dot of the file name is replaced: "map.1/brief.v2.eml" becomes
  // "map.1/brief.v2.qvmail", and "brief" becomes "brief.qvmail".
  const QString base = suffix.isEmpty() ? DoelDocument : DoelDocument.left(DoelDocument.size() - suffix.size() - 1);
  return base + QStringLiteral(".qvmail");
}

void WriteUnsentMail(const QString& FileName, const QString& Message) {
  if (FitsWin1252(Message))
    SaveStringToFile(FileName, Message);
  else
    SaveStringToUtf8File(FileName, Message);
}

QString ReadUnsentMail(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt("Kan bestand %s niet lezen: %s", FileName, file.errorString()));
  return DecodeUtf8OrWin1252(file.readAll());
}

// --- The screen -------------------------------------------------------------------

TfrmZAVMail::TfrmZAVMail(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FSelectedAttachments(std::make_unique<TIntegerList>()) {
  setWindowTitle(QStringLiteral("Calvane Mail"));
  setModal(true);
  resize(720, 620);

  auto makeEdit = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    return edit;
  };
  txtTo = makeEdit("txtTo");
  txtCc = makeEdit("txtCc");
  txtBcc = makeEdit("txtBcc");
  txtSubject = makeEdit("txtSubject");
  auto* fields = new QGridLayout;
  const QList<QPair<QString, QLineEdit*>> rows = {{QStringLiteral("Aan:"), txtTo},
                                                  {QStringLiteral("Cc:"), txtCc},
                                                  {QStringLiteral("Bcc:"), txtBcc},
                                                  {QStringLiteral("Betreft:"), txtSubject}};
  for (int i = 0; i < rows.size(); ++i) {
    fields->addWidget(new QLabel(rows[i].first, this), i, 0);
    fields->addWidget(rows[i].second, i, 1);
  }

  lblNietVerzonden = new QLabel(QStringLiteral("Deze mail is nog niet verzonden."), this);
  lblNietVerzonden->setObjectName(QStringLiteral("lblNietVerzonden"));
  lblNietVerzonden->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
  lblNietVerzonden->hide();

  memBody = new QPlainTextEdit(this);
  memBody->setObjectName(QStringLiteral("memBody"));

  lstvAttachments = new QTreeWidget(this);
  lstvAttachments->setObjectName(QStringLiteral("lstvAttachments"));
  lstvAttachments->setRootIsDecorated(false);
  lstvAttachments->setHeaderLabels(
      {QStringLiteral("Naam"), QStringLiteral("Beschrijving"), QStringLiteral("Datum"), QStringLiteral("Vergunningsoort")});
  for (int c = 0; c < lstvAttachments->columnCount(); ++c) lstvAttachments->resizeColumnToContents(c);

  chkCurrentZaakOnly = new QCheckBox(QStringLiteral("Toon alleen documenten van de huidige zaak"), this);
  chkCurrentZaakOnly->setObjectName(QStringLiteral("chkCurrentZaakOnly"));

  btnOK = new QPushButton(QStringLiteral("Versturen"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  cmdAnnuleren = new QPushButton(QStringLiteral("Annuleren"), this);
  cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  // Enter in a field must not send the mail.
  btnOK->setAutoDefault(false);
  cmdAnnuleren->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(cmdAnnuleren);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(lblNietVerzonden);
  layout->addWidget(memBody, 3);
  layout->addWidget(chkCurrentZaakOnly);
  layout->addWidget(lstvAttachments, 2);
  layout->addLayout(buttons);

  // The clicks go through RunHandler because Qt does not support exceptions leaving a slot. After
  // a failed send the screen is still open and the user can try again.
  connect(btnOK, &QPushButton::clicked, this, [this] { RunHandler([this] { btnOKClick(); }); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAnnulerenClick(); }); });
  connect(chkCurrentZaakOnly, &QCheckBox::clicked, this, [this] { RunHandler([this] { chkCurrentZaakOnlyClick(); }); });
  connect(lstvAttachments, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item) { lstvAttachmentsItemChecked(item); });
  ClearFields();
}

// Defined here because unique_ptr needs the complete TIntegerList to delete it, and the header
// only declares that class.
TfrmZAVMail::~TfrmZAVMail() = default;

// The order matters. The old selection is emptied before FillAttachmentList ticks items from it,
// the check box is set before that method reads it, and the message's own sender is stored before
// DetermineSender, which only fills an empty one. FDoelDocument is left as it was until
// SendMessage sets it.
void TfrmZAVMail::PrepMail(int SubjectID, int ZaakID, const QString& AMessage, bool NietVerzonden) {
  // The label doubles as state: SendNow reads it to decide whether the saved unsent file must be
  // removed.
  lblNietVerzonden->setVisible(NietVerzonden);
  FOriginalMessage = AMessage;
  FSubjectID = SubjectID;
  FZaakID = ZaakID;
  FConfirmation = vmcBoth;
  FFrom.clear();
  ClearFields();
  {
    const QSignalBlocker block(chkCurrentZaakOnly);
    chkCurrentZaakOnly->setChecked(ZaakID > 0);
    chkCurrentZaakOnly->setVisible(ZaakID > 0);
    chkCurrentZaakOnly->setEnabled(ZaakID > 0);
  }

  const TZAVMailFields parsed = ParseMessage(AMessage);
  txtTo->setText(parsed.To);
  txtCc->setText(parsed.Cc);
  txtBcc->setText(parsed.Bcc);
  txtSubject->setText(parsed.Subject);
  memBody->setPlainText(parsed.Body);
  FFrom = parsed.From;
  FConfirmation = parsed.Confirmation;

  FillAttachmentList();

  // Only exactly "ja" selects SMTP; with any other value SendNow goes to SendWithOutlook, which
  // shows an error and sends nothing.
  FUseSMTP = Setting(QStringLiteral("usesmtp"), FHuidigGebied) == QLatin1String("ja");
  FSmtpHost = Setting(QStringLiteral("smtp-host"), FHuidigGebied).trimmed();
  // An empty port means the standard one; any other value must be a whole
  // number, and the setting's own error says which.
  FSmtpPort = Setting(QStringLiteral("smtp-port"), FHuidigGebied).trimmed().isEmpty()
                  ? 25
                  : TmodZavIniFile::IntInstellingByName(QStringLiteral("smtp-port"), FHuidigGebied);
  DetermineSender();
}

void TfrmZAVMail::SendMessage(const QString& DoelDocument) {
  FDoelDocument = DoelDocument;
  // vmcBoth and vmcZAV wait for the user unless FDontOpen is set. A direct send can still open the
  // screen, when a check fails or the user declines after a warning.
  if (FConfirmation == vmcOutlook || FConfirmation == vmcNone || FDontOpen)
    SendNow();
  else
    exec();
}

QString TfrmZAVMail::SubjectLine() const {
  return txtSubject->text().isEmpty() ? QStringLiteral("Geen onderwerp") : txtSubject->text();
}

void TfrmZAVMail::reject() { RunHandler([this] { cmdAnnulerenClick(); }); }

void TfrmZAVMail::closeEvent(QCloseEvent* event) {
  // Ignored so that Qt does not close the window by itself; done() closes it once the user has
  // confirmed.
  event->ignore();
  reject();
}

void TfrmZAVMail::ClearFields() {
  txtTo->clear();
  txtCc->clear();
  txtBcc->clear();
  txtSubject->clear();
  memBody->clear();
  FSelectedAttachments->Clear();
}

// Rebuilds the list from the database and restores the ticks from FSelectedAttachments. Because
// the selection is held by id and not in the items, it survives switching the filter, and a ticked
// document that the filter hides is still attached.
void TfrmZAVMail::FillAttachmentList() {
  // Without this block, setData below would emit itemChanged for an item that has no check state
  // yet. That reads as unchecked, so the handler would drop the id from the selection before its
  // tick could be restored.
  const QSignalBlocker block(lstvAttachments);
  lstvAttachments->clear();
  auto dateText = [](const TDataSet& q) {
    return q.FieldByName(QStringLiteral("DATUM")).IsNull()
               ? QStringLiteral("onbekend")
               : FormatDateTime(QStringLiteral("dd-mm-yyyy"), FieldDateTime(q, QStringLiteral("DATUM")));
  };
  auto addItem = [this](int id, const QStringList& texts) {
    auto* item = new QTreeWidgetItem(lstvAttachments, texts);
    item->setData(0, Qt::UserRole, id);
    item->setCheckState(0, FSelectedAttachments->IndexOf(id) >= 0 ? Qt::Checked : Qt::Unchecked);
  };
  const bool zaakOnly = chkCurrentZaakOnly->isChecked();
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        zaakOnly ? Fmt("select * from document where zaaknr = %d order by NAAM", FZaakID)
                 : Fmt("select * from document where subjectnr = %d order by NAAM", FSubjectID));
    for (; !q->Eof(); q->Next())
      addItem(FieldIntDef(*q, QStringLiteral("DOCUMENTID"), 0),
              {FieldText(*q, QStringLiteral("NAAM")), FieldText(*q, QStringLiteral("BESCHRIJVING")), dateText(*q),
               modDataParent->GetProduktType(FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0))});
  }
  // The person documents are looked up by subject, so a list limited to one case leaves them out.
  if (zaakOnly) return;
  // The documents of the subject's persons, found from the subject's roles
  // (see uSubjectPersonen.h).
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("select d.*, p.achternaam, p.voorletters from ") + SubjectPersonenBron(FSubjectID) +
      QStringLiteral(" join documentp d on d.persoonnr = p.persoonid order by d.documentpid"));
  for (; !q->Eof(); q->Next()) {
    const QString voorletters = FieldText(*q, QStringLiteral("VOORLETTERS"));
    addItem(-FieldIntDef(*q, QStringLiteral("DOCUMENTPID"), 0),
            {SuffixIfNotEmpty(voorletters, QStringLiteral(" ")) + FieldText(*q, QStringLiteral("ACHTERNAAM")) +
                 QStringLiteral(": ") + FieldText(*q, QStringLiteral("NAAM")),
             QString(), dateText(*q), QString()});
  }
}

void TfrmZAVMail::lstvAttachmentsItemChecked(QTreeWidgetItem* Item) {
  const int id = Item->data(0, Qt::UserRole).toInt();
  if (Item->checkState(0) == Qt::Checked) {
    // itemChanged can come again for an item that is already ticked, and an id added twice would
    // attach the file twice.
    if (FSelectedAttachments->IndexOf(id) < 0) FSelectedAttachments->Add(id);
  } else {
    FSelectedAttachments->Remove(id);
  }
}

void TfrmZAVMail::chkCurrentZaakOnlyClick() { FillAttachmentList(); }

bool TfrmZAVMail::AddAttachments(QStringList& Messages, QStringList& Paths) {
  bool result = true;
  for (int i = 0; i < FSelectedAttachments->Count(); ++i) {
    const QString path = GetDocumentPath(FSelectedAttachments->Integers(i), FSubjectID, FHuidigGebied);
    if (!QFileInfo(path).isFile()) {
      Messages.append(Fmt("Attachment %s niet gevonden.", QFileInfo(path).fileName()));
      result = false;
    } else {
      Paths.append(path);
    }
  }
  return result;
}

// Picks the sender in this order: the message's "from" line, "afzender" when
// "gebruik_e-mailadres_gebruiker" is "nee", the user's own address, and finally "afzender" with a
// notice when the user has no address with "@". PrepMail calls this, so the notice comes before
// the screen opens.
void TfrmZAVMail::DetermineSender() {
  if (!FFrom.isEmpty()) return;
  const QString afzender = Setting(QStringLiteral("afzender"), FHuidigGebied);
  if (Setting(QStringLiteral("gebruik_e-mailadres_gebruiker"), FHuidigGebied).toLower() == QLatin1String("nee")) {
    FFrom = afzender;
    return;
  }
  const QString own = ZavDatabase->GetText(
      Fmt("SELECT EMAILADRES FROM GEBRUIKER WHERE GEBRUIKERID=%d", modDataParent->Gebruikernummer()));
  if (own.contains(QLatin1Char('@'))) {
    FFrom = own;
    return;
  }
  ShowMessage(QStringLiteral("Let op! Er is van u geen persoonlijk e-mailadres bekend. Het algemene e-mailadres (") +
              afzender + QStringLiteral(") zal in plaats daarvan gebruikt worden als afzenderadres."));
  FFrom = afzender;
}

void TfrmZAVMail::btnOKClick() { SendNow(); }

// Shared by the direct send and the button. When the mail is not sent and no exception is raised,
// the screen stays open, or is opened after a direct attempt so that the user can correct the
// mail. The button then calls this again with the screen visible, so exec() is not nested.
void TfrmZAVMail::SendNow() {
  const bool sent = FUseSMTP ? SendWithSmtp() == 1 : SendWithOutlook();
  if (sent) {
    // done() ends the modal loop; in a direct send no loop is running, so only the result is set.
    if (isVisible())
      done(mrOk);
    else
      setResult(mrOk);
    // isHidden() tests the label's own flag. isVisible() would be false by now, since the window
    // around it is closed, and the unsent file would be left behind.
    if (!lblNietVerzonden->isHidden()) {
      const QString unsent = UnsentMailFileName(FDoelDocument);
      if (QFileInfo::exists(unsent)) QFile::remove(unsent);
    }
    return;
  }
  if (!isVisible()) exec();
}

bool TfrmZAVMail::SendWithOutlook() {
  ShowError(kOutlookUnavailable);
  return false;
}

// Gives 1 only after DeliverSmtp has returned, 0 for a fatal check and 2 when the user declines to
// send despite warnings; SendNow takes only 1 as sent. A failed delivery leaves by exception.
int TfrmZAVMail::SendWithSmtp() {
  QStringList problems, paths, messages;
  // The result can be ignored: a missing file has its text in problems, which SmtpOutcome turns
  // into a warning.
  AddAttachments(problems, paths);
  int outcome = SmtpOutcome(txtTo->text(), txtSubject->text(), memBody->toPlainText(), problems, messages);
  if (outcome == 0) {
    MessageDlg(messages.join(QLatin1Char('\n')), mtError, MsgButtons({mbOK}));
    return 0;
  }
  if (outcome == 2) {
    messages.append(QStringLiteral("Mail toch versturen?"));
    if (MessageDlg(messages.join(QLatin1Char('\n')), mtWarning, MsgButtons({mbYes, mbNo})) != mrYes) return 2;
    outcome = 1;
  }
  DeliverSmtp(paths);
  return outcome;
}

void TfrmZAVMail::DeliverSmtp(const QStringList& AttachmentPaths) {
  TMailMessage message;
  message.From = FFrom;
  message.To = Addresses(txtTo->text());
  if (txtCc->text().contains(QLatin1Char('@'))) message.Cc = Addresses(txtCc->text());
  message.Subject = txtSubject->text();
  message.Body = memBody->toPlainText();
  message.Attachments = AttachmentPaths;
  QStringList recipients = message.To + message.Cc;
  // Bcc goes into the envelope only, not into the message: two To, one Cc and one Bcc give four
  // recipients, of whom the message is given three.
  if (txtBcc->text().contains(QLatin1Char('@'))) recipients += Addresses(txtBcc->text());

  // The message is written once, beside the target, sent from that file
  // and then put in place: the saved copy is exactly what went, and a
  // failure leaves no target.
  const QFileInfo target(FDoelDocument);
  // It lies in the target's own folder because a rename cannot move a file between file systems.
  // That folder may not exist yet, so mkpath has to come before open(). When an exception is
  // raised, the destructor removes the file.
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  try {
    if (!QDir().mkpath(target.absolutePath()))
      throw Exception(Fmt("Bestand %s kan niet geschreven worden: %s", FDoelDocument, SchrijfReden(FDoelDocument, ENOENT)));
    if (!temp.open())
      throw Exception(Fmt("Bestand %s kan niet geschreven worden: %s", FDoelDocument, SchrijfReden(FDoelDocument, temp)));
    WriteMailMessage(message, temp);
    // Named as the user knows it: the file beside it is the program's own.
    if (!temp.flush())
      throw Exception(Fmt("Bestand %s kan niet geschreven worden: %s", FDoelDocument, SchrijfReden(FDoelDocument, temp)));
  } catch (const Exception& e) {
    throw Exception(kNotSent.arg(e.Message()));
  }
  try {
    // The client gets the file by name, so the flush above must come first, or bytes still in the
    // buffer would be missing.
    TSmtpClient(FSmtpHost, FSmtpPort).Send(FFrom, recipients, temp.fileName());
  } catch (const EMailTransportError& e) {
    GlobalLog->AddLog(ltError, QStringLiteral("SMTP: ") + e.Message());
    throw Exception(e.Connected() ? kNotSent.arg(e.Message()) : kNoConnection);
  }
  temp.close();
  if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(FDoelDocument).constData()) != 0)
    throw Exception(kNotSent.arg(Fmt("Bestand %s kan niet opgeslagen worden", FDoelDocument)));
  temp.setAutoRemove(false);
}

// Any answer but Yes keeps the screen open. What is saved is the text PrepMail received, without
// the user's edits, and an empty one leaves no file. If saving raises an error, done() is not
// reached and the screen stays.
void TfrmZAVMail::cmdAnnulerenClick() {
  const int answer = MessageDlg(QStringLiteral("Weet u zeker dat u de mail niet wilt verzenden?\n"
                                               "Het programma gaat dan gewoon door, wijzigingen worden niet opgeslagen."),
                                mtConfirmation, MsgButtons({mbYes, mbNo}));
  if (answer != mrYes) return;
  if (!FOriginalMessage.isEmpty()) SaveUnsentMail();
  done(mrCancel);
}

void TfrmZAVMail::SaveUnsentMail() { WriteUnsentMail(UnsentMailFileName(FDoelDocument), FOriginalMessage); }
