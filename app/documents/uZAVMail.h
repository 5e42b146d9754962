#pragma once
// The mail screen "Calvane Mail": composes one outgoing mail from a message
// text whose first lines may be commands (recipients, subject, sender, who
// confirms), lets the user check it and pick attachments from the dossier's
// documents, and sends it through the area's SMTP server. The message sent
// is saved, byte for byte, in the file the caller names; a mail the user
// cancels is kept beside it as an unsent mail (".qvmail").
//
// Mail goes through SMTP only: there is no mail program to hand it to on
// this platform.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TIntegerList;

// Who confirms a mail before it goes (spelt as the design has it).
enum TZAVMailConfimation { vmcBoth, vmcOutlook, vmcZAV, vmcNone };

// What a message text sets: the command lines' values and the body.
struct TZAVMailFields {
  QString To;
  QString Cc;
  QString Bcc;
  QString Subject;
  // Empty unless a "from" line with "@" set it.
  QString From;
  TZAVMailConfimation Confirmation = vmcBoth;
  // The lines after the commands, joined with "\n".
  QString Body;
};

// Reads the command lines at the top of a message: while the first line
// begins with noconfirm, confirm, from, email, onderwerp, cc or bcc (any
// case, a ":" or "=" may follow) it is a command; the first other line,
// even an empty one, starts the body. A later command overwrites an earlier
// one of the same keyword.
TZAVMailFields ParseMessage(const QString& AMessage);
// The confirmation a "confirm" or "noconfirm" line asks for.
TZAVMailConfimation SetConfirmation(const QString& Line);
// Empty unless the value holds "@" or "[NONE]"; otherwise the addresses
// without "[NONE]" and blanks, each once (compared without regard to case),
// joined by commas in their first order.
QString CleanAddressList(const QString& Value);
// The value without trailing blanks, commas, full stops and semicolons.
QString StripAddressTail(const QString& Value);
// The checks before an SMTP send, their texts collected in Messages: 0 when
// the To address is invalid (fatal), 2 when the subject or body is empty or
// AttachmentProblems holds any text (warnings), else 1.
int SmtpOutcome(const QString& To, const QString& Subject, const QString& Body,
                const QStringList& AttachmentProblems, QStringList& Messages);

// The local file of an attachment: a positive id is a DOCUMENTID, a
// negative one a person document's DOCUMENTPID negated. When the area
// couples a document system ("edocs_koppeling" or
// "zsdms_externe_service_aan"), the file is staged in the user's folder
// "zavedocs", fetched from the system when the local copy is missing or
// differs from its checksum. The path returned may not exist.
QString GetDocumentPath(int ADocID, int SubjectID, int Gebied);

// The unsent mail file of a target: its extension replaced by ".qvmail".
QString UnsentMailFileName(const QString& DoelDocument);
// Writes the message text exactly, no line break added: in Windows-1252
// when every character has a byte there, else in UTF-8. Raises Exception
// when the file cannot be written.
void WriteUnsentMail(const QString& FileName, const QString& Message);
// The text of an unsent mail file: UTF-8 when valid, else Windows-1252.
// Raises Exception when the file cannot be read.
QString ReadUnsentMail(const QString& FileName);

class TfrmZAVMail : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmZAVMail(QWidget* parent = nullptr);
  ~TfrmZAVMail() override;

  // Prepares the screen for a new mail of the subject (and case, when
  // ZaakID > 0) from the message text; NietVerzonden marks a mail saved
  // earlier without sending. Set HuidigGebied first. Raises the setting's
  // error when "smtp-port" is neither empty (25) nor a whole number.
  void PrepMail(int SubjectID, int ZaakID, const QString& AMessage, bool NietVerzonden);
  // Sends the mail and saves it as DoelDocument: at once when the message
  // asked for no confirmation by the screen or DontOpen is set, otherwise
  // after the user presses "Versturen" on the screen, shown modally. The
  // caller learns the outcome from whether the file exists afterwards. A
  // failed direct send raises the transport's error text.
  void SendMessage(const QString& DoelDocument);

  // The subject field, or "Geen onderwerp" when it is empty.
  QString SubjectLine() const;
  bool DontOpen() const { return FDontOpen; }
  void SetDontOpen(bool Value) { FDontOpen = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  TZAVMailConfimation Confirmation() const { return FConfirmation; }
  // The SMTP server's port as PrepMail read it.
  int SmtpPort() const { return FSmtpPort; }
  const QString& From() const { return FFrom; }
  const TIntegerList& SelectedAttachments() const { return *FSelectedAttachments; }

  QLineEdit* txtTo;
  QLineEdit* txtCc;
  QLineEdit* txtBcc;
  QLineEdit* txtSubject;
  QLabel* lblNietVerzonden;
  QPlainTextEdit* memBody;
  QTreeWidget* lstvAttachments;
  QCheckBox* chkCurrentZaakOnly;
  QPushButton* btnOK;
  QPushButton* cmdAnnuleren;

 protected:
  // Escape runs "Annuleren" with its question.
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ClearFields();
  void FillAttachmentList();
  // The local files of the selected attachments, in selection order; a
  // missing one adds "Attachment %s niet gevonden." and gives false.
  bool AddAttachments(QStringList& Messages, QStringList& Paths);
  void DetermineSender();
  void SendNow();
  bool SendWithOutlook();
  int SendWithSmtp();
  void DeliverSmtp(const QStringList& AttachmentPaths);
  void SaveUnsentMail();

  void btnOKClick();
  void cmdAnnulerenClick();
  void chkCurrentZaakOnlyClick();
  void lstvAttachmentsItemChecked(QTreeWidgetItem* Item);

  TZAVMailConfimation FConfirmation = vmcBoth;
  QString FDoelDocument;
  bool FDontOpen = false;
  QString FFrom;
  int FHuidigGebied = 1;
  QString FOriginalMessage;
  std::unique_ptr<TIntegerList> FSelectedAttachments;
  int FSubjectID = 0;
  int FZaakID = 0;
  bool FUseSMTP = false;
  QString FSmtpHost;
  int FSmtpPort = 25;
};

// The mail screen of the run; set by the main block, which owns it.
extern TfrmZAVMail* frmZAVMail;
