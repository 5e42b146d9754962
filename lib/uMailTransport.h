#pragma once
// Mail transport through libcurl: sending a message file to an SMTP server,
// and reading a mailbox of an IMAP account (folders, searches, dates,
// headers and whole messages).
//
// Neither client waits for ever: a connection must be made within
// ConnectTimeoutSecs, and a transfer that moves no byte for StallSecs is
// given up. There is no limit on the total time, so a large message on a
// slow line still goes.
#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "uExceptions.h"

// A failure of the transport, with libcurl's text as its message.
// Connected tells whether a connection with the server had been made.
class EMailTransportError : public Exception {
 public:
  EMailTransportError(QString message, bool connected) : Exception(std::move(message)), FConnected(connected) {}
  bool Connected() const { return FConnected; }
  QString ClassName() const override { return QStringLiteral("EMailTransportError"); }

 private:
  bool FConnected;
};

struct TMailTimeouts {
  long ConnectTimeoutSecs = 30;
  long StallSecs = 60;
};

class TSmtpClient {
 public:
  // The server, without authentication and without TLS.
  TSmtpClient(const QString& Host, int Port, TMailTimeouts Timeouts = {});

  // Sends the message file (an Internet message with CR LF line ends) from
  // the sender to every recipient; the envelope alone decides who gets it.
  // A recipient the server refuses stops the whole send before the data
  // goes. Raises EMailTransportError.
  void Send(const QString& From, const QStringList& Recipients, const QString& MessageFile);

 private:
  QString FHost;
  int FPort;
  TMailTimeouts FTimeouts;
};

// One IMAP account; requests on one client share its connection, which
// closes when the client is destroyed. Mailbox names are given as the
// server writes them (modified UTF-7, levels joined by its delimiter).
class TImapClient {
 public:
  struct TMailbox {
    QByteArray Name;
    // The hierarchy delimiter; null when the server has none.
    QChar Delimiter;
  };

  // ServerUrl: "imaps://host[:port]" (TLS from the start) or
  // "imap://host[:port]". With a password the connection must be protected:
  // on imap:// STARTTLS is demanded, and a server that does not offer it is
  // refused (EMailTransportError with a Dutch text) before the password
  // goes; another scheme is refused before connecting. The server's
  // certificate is always checked.
  TImapClient(const QString& ServerUrl, const QString& User, const QString& Password, TMailTimeouts Timeouts = {});
  ~TImapClient();
  TImapClient(const TImapClient&) = delete;
  TImapClient& operator=(const TImapClient&) = delete;

  // Every mailbox of the account (LIST "" *).
  QList<TMailbox> ListMailboxes();
  // The UIDs, ascending, of the messages in the mailbox whose subject holds
  // the text as the server compares (without regard to case). A text that
  // is not ASCII cannot be sent in a plain search: then every UID.
  QList<qint64> SearchSubject(const QByteArray& Mailbox, const QString& Text);
  // The date the server received the message, in local time.
  QDateTime InternalDate(const QByteArray& Mailbox, qint64 Uid);
  // The header block of the message.
  QByteArray FetchHeader(const QByteArray& Mailbox, qint64 Uid);
  // The whole message, written to the file (replaced).
  void FetchMessage(const QByteArray& Mailbox, qint64 Uid, const QString& FileName);

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// The CA certificates (a PEM file) the mail clients check a TLS server
// against; empty (the default): the system's. Set before the clients are
// made; not for use while a client works in another thread.
void SetMailCaBundle(const QString& FileName);

// IMAP's modified UTF-7 for mailbox names (RFC 3501 5.1.3).
QByteArray ImapUtf7Encode(const QString& Name);
QString ImapUtf7Decode(const QByteArray& Name);
