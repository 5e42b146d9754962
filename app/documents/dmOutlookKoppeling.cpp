/*
 * Looks in an IMAP folder for replies about one registration number and records when each
 * addressed department answered. UpdateStatusMailList connects, has the configured folder path
 * resolved to the server's own folder name, and lets ProcessFolder go through the mails whose
 * subject holds the number. For each mail the sender's address is matched against FStatusMailList,
 * the matching entry gets its reply date, and the mail is opened for the user. The number returned
 * counts the entries that received a date in this run. Errors from the connection, folder or
 * search end up in one handler that logs them, shows a dialog and returns 0.
 */
#include "dmOutlookKoppeling.h"

#include <QRegularExpression>

#include "dmZAVIniFile.h"
#include "fmEditStatusMail.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "uLog.h"
#include "uTextRules.h"
#include "uMailMessage.h"
#include "uMailTransport.h"
#include "uNotify.h"

TmodOutlookKoppeling* modOutlookKoppeling = nullptr;

namespace {

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

QString Setting(const QString& name, int gebied) { return TmodZavIniFile::InstellingByName(name, gebied); }

// The folder at the path of names in the tree, made (with the levels above
// it) when missing; it gets the server's full name.
template <typename TFolder>
TFolder& FolderAt(QList<TFolder>& folders, const QStringList& names, const QByteArray& fullName, char delimiter) {
  // Names must hold at least one entry, because folder is dereferenced at the end. The pointers
  // stay usable because only the list at the current level grows, and folder is taken again after
  // the append. A returned reference lasts only until its list grows.
  QList<TFolder>* level = &folders;
  TFolder* folder = nullptr;
  QByteArray path;
  for (const QString& name : names) {
    if (!path.isEmpty()) path += delimiter;
    path += ImapUtf7Encode(name);
    folder = nullptr;
    for (TFolder& f : *level)
      if (f.Name == name) folder = &f;
    if (!folder) {
      // A level made on the way gets a full name composed from the encoded names so far. If the
      // server lists "A/B" before "A", then "A" is made here as "A" and gets the server's own
      // spelling when its turn comes.
      level->append(TFolder{name, path, {}});
      folder = &level->last();
    }
    level = &folder->Children;
  }
  folder->FullName = fullName;
  return *folder;
}

}  // namespace

int TmodOutlookKoppeling::UpdateStatusMailList(const QString& RegistratieNr) {
  int result = 0;
  const QString path = Setting(QStringLiteral("inbox_adviesaanvragen"), FHuidigGebied);
  // Without a configured folder the check is off for this area: no connection and no message.
  if (path.isEmpty()) return 0;
  std::unique_ptr<TImapClient> client;
  try {
    LogDebug(QStringLiteral("Connecting to outlook."));
    const QString server = Setting(QStringLiteral("imap-server"), FHuidigGebied).trimmed();
    if (server.isEmpty())
      throw Exception(QStringLiteral("De instelling imap-server is leeg; vul het adres van de mailserver in."));
    client = std::make_unique<TImapClient>(server, Setting(QStringLiteral("imap-gebruiker"), FHuidigGebied),
                                           Setting(QStringLiteral("imap-wachtwoord"), FHuidigGebied));
    const QByteArray folder = GetFolderAdviesaanvragen(*client, path);
    // The name is empty only when the setting splits into no folder names at all.
    if (!folder.isEmpty()) result = ProcessFolder(*client, folder, RegistratieNr);
    LogDebug(QStringLiteral("Disconnecting from outlook."));
    client.reset();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    QString className = QStringLiteral("Exception");
    try {
      // Rethrown only to learn the class name; errors of other types keep "Exception" in the log.
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      className = e.ClassName();
    } catch (...) {
    }
    const QString message = ExceptionMessage(error);
    GlobalLog->AddLog(ltError, QStringLiteral("UpdateStatusMailList failed."));
    GlobalLog->AddLog(ltError, QStringLiteral("  Errortype: ") + className);
    GlobalLog->AddLog(ltError, QStringLiteral("  Message: ") + message);
    ShowError(QStringLiteral("Controle e-mail is mislukt.\nOriginele melding: \n") + message);
    LogDebug(QStringLiteral("Disconnecting from outlook."));
    client.reset();
    // Dates that were set before the error stay in FStatusMailList, so 0 does not mean that the
    // list is unchanged.
    return 0;
  }
  return result;
}

QByteArray TmodOutlookKoppeling::GetFolderAdviesaanvragen(TImapClient& Client, const QString& Path) {
  LogDebug(QStringLiteral("Get Folder Adviesaanvragen."));
  QList<TFolder> top;
  for (const TImapClient::TMailbox& box : Client.ListMailboxes()) {
    const QString decoded = ImapUtf7Decode(box.Name);
    // A mailbox without a delimiter has no hierarchy, so its whole name is one level. Splitting
    // comes after decoding, so the tree holds readable names while box.Name keeps the form the
    // server expects back.
    const QStringList names =
        box.Delimiter.isNull() ? QStringList{decoded} : decoded.split(box.Delimiter);
    FolderAt(top, names, box.Name, box.Delimiter.isNull() ? '/' : char(box.Delimiter.unicode()));
  }
  ListFolders(top, QString());

  // The setting separates levels by commas, whatever delimiter the server uses: "INBOX,Advies"
  // means Advies inside INBOX.
  const QStringList names = SplitCommaText(Path);
  if (!names.isEmpty()) LogDebug(QStringLiteral("  Going in."));
  const QList<TFolder>* level = &top;
  const TFolder* selected = nullptr;
  for (const QString& name : names) {
    LogDebug(QStringLiteral("  Selecting ") + name);
    // Folder names are found as the mail program finds them: without
    // regard to case.
    selected = nullptr;
    // If two folders differ only in case, the first one listed is taken.
    for (const TFolder& f : *level)
      if (f.Name.compare(name, Qt::CaseInsensitive) == 0) {
        selected = &f;
        break;
      }
    if (!selected) throw Exception(Fmt("De opgegeven mailbox (%s) kan niet gevonden worden.", name));
    level = &selected->Children;
  }
  return selected ? selected->FullName : QByteArray();
}

// Only writes to the log, each level indented two blanks deeper, so that a wrong folder setting
// can be compared with what the server offers.
void TmodOutlookKoppeling::ListFolders(const QList<TFolder>& Folders, const QString& Indent) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%sNr of boxes: %d"), {Indent, int(Folders.size())});
  for (int i = 0; i < Folders.size(); ++i) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%sBox %d: %s"), {Indent, i + 1, Folders[i].Name});
    ListFolders(Folders[i].Children, Indent + QStringLiteral("  "));
  }
}

int TmodOutlookKoppeling::ProcessFolder(TImapClient& Client, const QByteArray& Folder,
                                        const QString& RegistratieNr) {
  // The server narrows the search; the case-sensitive test below decides.
  const QList<qint64> uids = Client.SearchSubject(Folder, RegistratieNr);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Looping through %d emails."), {int(uids.size())});
  int result = 0;
  for (const qint64 uid : uids) {
    const auto headers = ParseMailHeaders(Client.FetchHeader(Folder, uid));
    const QString subject = DecodeHeaderText(MailHeaderValue(headers, "Subject"));
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Subject: %s"), {subject});
    // IMAP subject searches ignore case, so a search for "AB12" can also return a mail about
    // "ab12"; that one is skipped here.
    if (!subject.contains(RegistratieNr, Qt::CaseSensitive)) continue;
    result += ProcessStatusMail(Client, Folder, uid, headers);
    // Shown even when no date was recorded, for instance because the sender is unknown or had
    // already replied.
    DisplayMail(Client, Folder, uid);
  }
  return result;
}

int TmodOutlookKoppeling::ProcessStatusMail(TImapClient& Client, const QByteArray& Folder, qint64 Uid,
                                            const QList<QPair<QByteArray, QByteArray>>& Headers) {
  LogDebug(QStringLiteral("  --> processing this one."));
  // The internal date is when the server received the mail, not the Date header, which the
  // sender's computer fills in.
  const TDateTime received = QDateTimeToDateTime(Client.InternalDate(Folder, Uid));
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("      Date: %s"), {DateTimeToStr(received)});
  const QString sender = FindSender(MailAsText(Headers, received));
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("      From: %s"), {sender});
  return SetReplyDate(sender, received);
}

QStringList TmodOutlookKoppeling::MailAsText(const QList<QPair<QByteArray, QByteArray>>& Headers,
                                             TDateTime Received) {
  // The order matters: FindSender reads up to the "Verzonden:" line, so the sender has to come
  // before it.
  return {QStringLiteral("Van: ") + DecodeHeaderText(MailHeaderValue(Headers, "From")),
          QStringLiteral("Verzonden: ") + FormatDateTime(QStringLiteral("dddd d mmmm yyyy h:nn"), Received)};
}

QString TmodOutlookKoppeling::FindSender(const QStringList& MailText) {
  QString sender;
  for (const QString& line : MailText) {
    if (line.toLower().contains(QLatin1String("verzonden:"))) break;
    // Each line overwrites the previous result, so the last one before "verzonden:" decides. From
    // MailAsText that is the single "Van:" line.
    sender = FindKnownAddress(line);
  }
  // The empty sender is still passed on; SetReplyDate finds no entry for it and counts 0.
  if (sender.isEmpty()) ShowWarning(QStringLiteral("Kan niet bepalen van welke instantie het bericht afkomstig is."));
  return sender;
}

QString TmodOutlookKoppeling::FindKnownAddress(const QString& Line) const {
  // Finds addresses anywhere in a line, also between angle brackets behind a display name. The
  // last part of the domain must be two to four letters long.
  static const QRegularExpression address(QStringLiteral(R"(\b[A-Z0-9._%-]+@[A-Z0-9.-]+\.[A-Z]{2,4}\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatchIterator it = address.globalMatch(Line);
  while (it.hasNext()) {
    const QString candidate = it.next().captured(0);
    // A line may hold several addresses, for example one inside the display name; the first that
    // belongs to a status mail wins and the others are passed over.
    if (FindStatusMailByAddress(candidate)) return candidate;
  }
  return QString();
}

TStatusMailObject* TmodOutlookKoppeling::FindStatusMailByAddress(const QString& Address) const {
  // A department without an address must not take the reply of a mail
  // whose sender is unknown.
  if (!FStatusMailList || Address.isEmpty()) return nullptr;
  // The comparison is exact, including case, and the first entry with the address is returned.
  for (int i = 0; i < FStatusMailList->Count(); ++i)
    if (FStatusMailList->Objects(i)->EmailAdres == Address) return FStatusMailList->Objects(i);
  return nullptr;
}

int TmodOutlookKoppeling::SetReplyDate(const QString& Address, TDateTime Received) {
  TStatusMailObject* statusMail = FindStatusMailByAddress(Address);
  // A DateReply of 0 means no reply yet. The first mail processed sets it; a later one from the
  // same address changes nothing and adds 0 to the count.
  if (!statusMail || statusMail->DateReply != 0) return 0;
  statusMail->DateReply = Received;
  return 1;
}

void TmodOutlookKoppeling::DisplayMail(TImapClient& Client, const QByteArray& Folder, qint64 Uid) {
  // Caught here so that a mail that cannot be shown does not stop the loop in ProcessFolder, which
  // would also lose the count so far.
  try {
    const QString file = UserAppDataFolder(QStringLiteral("zavedocs")) + QStringLiteral("statusmail_%1.eml").arg(Uid);
    Client.FetchMessage(Folder, Uid, file);
    ShellOpen(file);
  } catch (...) {
    ShowError(QStringLiteral("Error while trying to display message: ") + ExceptionMessage(std::current_exception()));
  }
}
