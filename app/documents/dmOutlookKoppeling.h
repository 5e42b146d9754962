#pragma once
// Replies to advice requests: searches the advice mailbox of the area's
// IMAP account for mails about a case and fills in the reply dates of the
// status mails that are still missing one. Every matching reply is opened
// for the user.
//
// The account comes from the area's settings "imap-server" (the scheme,
// imap:// or imaps://, chooses TLS), "imap-gebruiker" and "imap-wachtwoord";
// the folder from "inbox_adviesaanvragen": names from the top of the
// account, separated by commas or blanks, a name with blanks between double
// quotes.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

#include "uCompat.h"

class TImapClient;
class TStatusMailList;
class TStatusMailObject;

class TmodOutlookKoppeling {
 public:
  // The list being updated (not owned) and the area whose settings apply;
  // the caller sets both before UpdateStatusMailList.
  TStatusMailList* StatusMailList() const { return FStatusMailList; }
  void SetStatusMailList(TStatusMailList* Value) { FStatusMailList = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }

  // The number of status mails whose reply date it filled in. 0 without
  // contacting the server when "inbox_adviesaanvragen" is empty. Any failure
  // is logged and shown ("Controle e-mail is mislukt.") and gives 0.
  int UpdateStatusMailList(const QString& RegistratieNr);

  // The sender of a mail as the mail's text form shows it: the last line
  // before the "Verzonden:" line that holds the address of a status mail;
  // empty (after a warning) when none does.
  QString FindSender(const QStringList& MailText);
  // The first address in the line that is the address of a status mail;
  // empty when none is.
  QString FindKnownAddress(const QString& Line) const;
  // The first status mail whose address equals the address exactly; null
  // when none does, and always for an empty address.
  TStatusMailObject* FindStatusMailByAddress(const QString& Address) const;
  // Sets the reply date of the sender's status mail when it has none yet:
  // 1 when set, else 0. An existing date is never overwritten.
  int SetReplyDate(const QString& Address, TDateTime Received);

 private:
  struct TFolder {
    QString Name;
    QByteArray FullName;
    QList<TFolder> Children;
  };

  // The mailbox named by the path (its full name on the server); empty when
  // the path names none. Raises when a name cannot be found.
  QByteArray GetFolderAdviesaanvragen(TImapClient& Client, const QString& Path);
  void ListFolders(const QList<TFolder>& Folders, const QString& Indent);
  int ProcessFolder(TImapClient& Client, const QByteArray& Folder, const QString& RegistratieNr);
  int ProcessStatusMail(TImapClient& Client, const QByteArray& Folder, qint64 Uid,
                        const QList<QPair<QByteArray, QByteArray>>& Headers);
  // The lines with which the text form of a mail begins.
  static QStringList MailAsText(const QList<QPair<QByteArray, QByteArray>>& Headers, TDateTime Received);
  void DisplayMail(TImapClient& Client, const QByteArray& Folder, qint64 Uid);

  TStatusMailList* FStatusMailList = nullptr;
  int FHuidigGebied = 1;
};

// The mailbox reader of the run; set by the main block, which owns it.
extern TmodOutlookKoppeling* modOutlookKoppeling;
