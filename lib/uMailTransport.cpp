/*
 * Sends message files over SMTP and reads IMAP mailboxes with libcurl's easy interface. An
 * operation gets a handle from NewHandle, sets the URL and a data callback, and runs in Perform,
 * which turns a curl failure into EMailTransportError. Sending makes a new handle for each
 * message, while an IMAP client keeps one in its state and sets the options that differ again for
 * each request. Searches, folder lists and dates are then picked out of the server's answer text.
 * The modified UTF-7 functions at the end need no connection.
 */
#include "uMailTransport.h"

#include <curl/curl.h>

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

#include "uCompat.h"
#include "uCurlGlobal.h"
#include "uMailMessage.h"

namespace {

// Cleaning up the handle also closes the connection it keeps, so the owner's lifetime is the
// connection's lifetime.
struct TCurlDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using TCurlPtr = std::unique_ptr<CURL, TCurlDeleter>;

struct TSListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using TSListPtr = std::unique_ptr<curl_slist, TSListDeleter>;

QString gCaBundle;

// libcurl keeps the pointer to the error buffer, so the buffer must live as long as the handle.
// Both callers declare the buffer before the handle, which is therefore destroyed first.
TCurlPtr NewHandle(const TMailTimeouts& timeouts, char* errorBuffer) {
  CurlGlobalInit();
  TCurlPtr h(curl_easy_init());
  if (!h) throw EMailTransportError(QStringLiteral("libcurl kan niet gestart worden"), false);
  errorBuffer[0] = 0;
  curl_easy_setopt(h.get(), CURLOPT_ERRORBUFFER, errorBuffer);
  // Without this libcurl may use signals to time out name lookups, which does not go together with
  // threads.
  curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h.get(), CURLOPT_CONNECTTIMEOUT, timeouts.ConnectTimeoutSecs);
  // These two work as a pair: an average below 1 byte per second during StallSecs ends the
  // transfer as a timeout.
  curl_easy_setopt(h.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h.get(), CURLOPT_LOW_SPEED_TIME, timeouts.StallSecs);
  // Mail goes straight to its server, never through a proxy from the
  // environment.
  curl_easy_setopt(h.get(), CURLOPT_PROXY, "");
  // libcurl copies string options, so the temporary encoded path may vanish after the call.
  if (!gCaBundle.isEmpty()) curl_easy_setopt(h.get(), CURLOPT_CAINFO, QFile::encodeName(gCaBundle).constData());
  return h;
}

// True when the failure came before any connection with the server.
bool BeforeConnection(CURL* h, CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return true;
    // A timeout can strike while connecting or later; a connect time still at 0 is taken as never
    // having connected.
    case CURLE_OPERATION_TIMEDOUT: {
      curl_off_t connectTime = 0;
      curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectTime);
      return connectTime == 0;
    }
    default:
      return false;
  }
}

// Expects the buffer that was registered on this handle. Returns only on success; every other
// result raises.
void Perform(CURL* h, const char* errorBuffer) {
  const CURLcode code = curl_easy_perform(h);
  if (code == CURLE_OK) return;
  // Arises when TImapClient demands STARTTLS and the server lacks it. The server did answer by
  // then, so the error counts as connected.
  if (code == CURLE_USE_SSL_FAILED)
    throw EMailTransportError(QStringLiteral("De mailserver biedt geen beveiligde verbinding (STARTTLS) aan; het "
                                             "wachtwoord wordt niet onbeveiligd verstuurd. Gebruik een adres dat met "
                                             "imaps:// begint, of een server die STARTTLS ondersteunt."),
                              true);
  // libcurl does not fill the buffer for every failure; an empty one falls back to the general
  // text of the code.
  const QString text = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
  throw EMailTransportError(text, !BeforeConnection(h, code));
}

// "host:port" for a URL, an IPv6 address between brackets.
QByteArray HostPort(const QString& host, int port) {
  // A colon is taken as the mark of an IPv6 address, so the host must come without a port:
  // "mail:25" would be bracketed whole.
  QByteArray h = host.trimmed().toUtf8();
  if (h.contains(':') && !h.startsWith('[')) h = "[" + h + "]";
  return h + ":" + QByteArray::number(port);
}

// libcurl takes the returned number as bytes and 0 as the end of the upload, which is what fread
// gives at the end of the file.
size_t ReadFromFile(char* buffer, size_t size, size_t count, void* userData) {
  return std::fread(buffer, size, count, static_cast<std::FILE*>(userData));
}

// Runs inside libcurl: a failure to grow ends the transfer instead of
// raising through C code.
size_t AppendToBytes(char* data, size_t size, size_t count, void* userData) noexcept {
  try {
    static_cast<QByteArray*>(userData)->append(data, qsizetype(size * count));
  } catch (...) {
    return 0;
  }
  return size * count;
}

// libcurl aborts when the result differs from the size offered. A failed write gives -1, which as
// size_t becomes a huge number, so a full disk ends the transfer.
size_t WriteToFile(char* data, size_t size, size_t count, void* userData) {
  return size_t(static_cast<QFile*>(userData)->write(data, qint64(size * count)));
}

}  // namespace

// --- SMTP ---------------------------------------------------------------------

TSmtpClient::TSmtpClient(const QString& Host, int Port, TMailTimeouts Timeouts)
    : FHost(Host), FPort(Port), FTimeouts(Timeouts) {}

// Takes the envelope from the arguments alone; the file is streamed as it stands and its headers
// are not looked at. Everything local is prepared first, so those failures report that no
// connection was made.
void TSmtpClient::Send(const QString& From, const QStringList& Recipients, const QString& MessageFile) {
  char errorBuffer[CURL_ERROR_SIZE];
  TCurlPtr h = NewHandle(FTimeouts, errorBuffer);
  const QByteArray url = "smtp://" + HostPort(FHost, FPort);
  // An empty sender gives "<>", the null sender of SMTP.
  const QByteArray from = "<" + From.toUtf8() + ">";
  curl_slist* list = nullptr;
  for (const QString& r : Recipients) {
    // On failure the append returns null and leaves the old list alone, so the result needs its
    // own variable: assigned straight to list, it would lose the entries still to be freed.
    curl_slist* longer = curl_slist_append(list, ("<" + r.toUtf8() + ">").constData());
    if (!longer) {
      curl_slist_free_all(list);
      throw EMailTransportError(QStringLiteral("Geen geheugen voor de ontvangers"), false);
    }
    list = longer;
  }
  // Owned only from here, because the first append changes the head from null. libcurl does not
  // copy this list, so it must live until Perform is done.
  const TSListPtr recipients(list);
  std::FILE* file = std::fopen(QFile::encodeName(MessageFile).constData(), "rb");
  if (!file) throw EMailTransportError(Fmt("Bericht %s kan niet gelezen worden", MessageFile), false);
  // Closes the file on every way out, also when Perform raises.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);

  curl_easy_setopt(h.get(), CURLOPT_URL, url.constData());
  curl_easy_setopt(h.get(), CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(h.get(), CURLOPT_MAIL_RCPT, recipients.get());
  // Makes libcurl send a message, drawing its data from the read callback below.
  curl_easy_setopt(h.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h.get(), CURLOPT_READFUNCTION, &ReadFromFile);
  curl_easy_setopt(h.get(), CURLOPT_READDATA, file);
  Perform(h.get(), errorBuffer);
}

// --- IMAP ---------------------------------------------------------------------

struct TImapClient::TState {
  TMailTimeouts Timeouts;
  QByteArray BaseUrl;
  QByteArray User;
  QByteArray Password;
  // Registered with the handle by address, so the state must not move; it is held on the heap and
  // the client cannot be copied.
  char ErrorBuffer[CURL_ERROR_SIZE];
  // Null until the first request, so making a client contacts nobody. Declared after the buffer so
  // that it is destroyed before it.
  TCurlPtr Handle;

  // One request on the shared connection; the answer's data goes to the
  // bytes, or to the file when one is given.
  void Request(const QByteArray& path, const QByteArray& custom, QByteArray* bytes, QFile* file = nullptr) {
    if (!Handle) {
      // A password never goes over the line in clear: imaps, or STARTTLS
      // demanded on imap (the call fails when the server does not offer it).
      const QByteArray scheme = BaseUrl.left(BaseUrl.indexOf("://")).toLower();
      // With an empty password neither the scheme test nor the STARTTLS demand applies.
      const bool withPassword = !Password.isEmpty();
      if (withPassword && scheme != "imaps" && scheme != "imap")
        throw EMailTransportError(QStringLiteral("Het adres van de mailserver moet met imaps:// of imap:// beginnen; "
                                                 "het wachtwoord wordt alleen over een beveiligde verbinding verstuurd."),
                                  false);
      Handle = NewHandle(Timeouts, ErrorBuffer);
      curl_easy_setopt(Handle.get(), CURLOPT_USERNAME, User.constData());
      curl_easy_setopt(Handle.get(), CURLOPT_PASSWORD, Password.constData());
      if (withPassword && scheme == "imap") curl_easy_setopt(Handle.get(), CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    }
    CURL* h = Handle.get();
    // The handle is reused, and text left by an earlier failure would otherwise be reported for
    // this one.
    ErrorBuffer[0] = 0;
    const QByteArray url = BaseUrl + path;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Options stay on the handle: null takes away the command of an earlier search, so that a
    // fetch goes by its URL again.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, custom.isEmpty() ? nullptr : custom.constData());
    // The destination is set for each request, since the previous one was usually a local of a
    // caller that has returned. Without a file, bytes must not be null.
    if (file) {
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteToFile);
      curl_easy_setopt(h, CURLOPT_WRITEDATA, file);
    } else {
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendToBytes);
      curl_easy_setopt(h, CURLOPT_WRITEDATA, bytes);
    }
    Perform(h, ErrorBuffer);
  }
};

TImapClient::TImapClient(const QString& ServerUrl, const QString& User, const QString& Password,
                         TMailTimeouts Timeouts)
    : FState(std::make_unique<TState>()) {
  FState->Timeouts = Timeouts;
  // Request appends paths that start with a slash, so trailing ones are cut: "host/" and "/INBOX"
  // would give two.
  QByteArray base = ServerUrl.trimmed().toUtf8();
  while (base.endsWith('/')) base.chop(1);
  FState->BaseUrl = base;
  FState->User = User.toUtf8();
  FState->Password = Password.toUtf8();
}

// Defined here because the unique_ptr can only delete TState where that type is complete.
TImapClient::~TImapClient() = default;

namespace {

// The mailbox as a URL path; libcurl decodes it back before sending.
QByteArray MailboxPath(const QByteArray& mailbox) { return "/" + mailbox.toPercentEncoding(); }

// Mailbox "A/B" with UID 42 gives "/A%2FB/;UID=42": the slash within the name is encoded and does
// not split the path.
QByteArray UidPath(const QByteArray& mailbox, qint64 uid) {
  return MailboxPath(mailbox) + "/;UID=" + QByteArray::number(uid);
}

// The lines without their line ends, empty ones dropped.
QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) lines.append(line);
  }
  return lines;
}

}  // namespace

QList<TImapClient::TMailbox> TImapClient::ListMailboxes() {
  QByteArray answer;
  FState->Request("/", "LIST \"\" *", &answer);
  // Group 1 is the delimiter inside its quotes, empty for NIL; group 2 is the rest of the line, a
  // quoted or a bare name. Other lines of the answer do not match and are skipped.
  static const QRegularExpression listLine(
      QStringLiteral(R"re(^\* LIST \([^)]*\) (?:NIL|"((?:[^"\\]|\\.)*)") (.*)$)re"),
      QRegularExpression::CaseInsensitiveOption);
  QList<TMailbox> result;
  for (const QByteArray& line : Lines(answer)) {
    // Latin-1 maps each byte to one character and back, so the name's bytes survive the trip
    // through QString.
    const QRegularExpressionMatch m = listLine.match(QString::fromLatin1(line));
    if (!m.hasMatch()) continue;
    TMailbox box;
    const QString delimiter = m.captured(1).remove(QLatin1Char('\\'));
    if (!delimiter.isEmpty()) box.Delimiter = delimiter.at(0);
    QString name = m.captured(2).trimmed();
    // The length test keeps a lone quote from counting as both ends. Inside the quotes a backslash
    // pair becomes its second character.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
      name = name.mid(1, name.size() - 2);
      static const QRegularExpression escaped(QStringLiteral(R"(\\(.))"));
      name.replace(escaped, QStringLiteral("\\1"));
    }
    box.Name = name.toLatin1();
    result.append(box);
  }
  return result;
}

QList<qint64> TImapClient::SearchSubject(const QByteArray& Mailbox, const QString& Text) {
  bool ascii = true;
  // The range also shuts out CR and LF, which would end the command early.
  for (const QChar c : Text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) ascii = false;
  const QByteArray criteria = ascii ? "SUBJECT " + QuotedString(Text.toLatin1()) : QByteArray("ALL");
  QByteArray answer;
  FState->Request(MailboxPath(Mailbox), "UID SEARCH " + criteria, &answer);
  QList<qint64> uids;
  for (const QByteArray& line : Lines(answer)) {
    if (!line.toUpper().startsWith("* SEARCH")) continue;
    // Skips the 8 characters of "* SEARCH": " 7 3 12" gives 7, 3 and 12. With no hits one empty
    // part remains, which is no number, so the list stays empty.
    for (const QByteArray& part : line.mid(8).simplified().split(' ')) {
      bool ok = false;
      const qint64 uid = part.toLongLong(&ok);
      if (ok) uids.append(uid);
    }
  }
  // The server may list the UIDs in any order.
  std::sort(uids.begin(), uids.end());
  return uids;
}

QDateTime TImapClient::InternalDate(const QByteArray& Mailbox, qint64 Uid) {
  QByteArray answer;
  FState->Request(MailboxPath(Mailbox), "UID FETCH " + QByteArray::number(Uid) + " (INTERNALDATE)", &answer);
  static const QRegularExpression date(
      QStringLiteral(R"re(INTERNALDATE "\s?(\d{1,2})-([A-Za-z]{3})-(\d{4}) (\d\d):(\d\d):(\d\d) ([+-])(\d\d)(\d\d)")re"),
      QRegularExpression::CaseInsensitiveOption);
  static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};
  const QRegularExpressionMatch m = date.match(QString::fromLatin1(answer));
  // An answer without a date and an unknown month name both end as 0, since indexOf gives -1 for
  // the latter.
  const int month = m.hasMatch() ? int(months.indexOf(m.captured(2).toLower())) + 1 : 0;
  if (month == 0)
    throw EMailTransportError(Fmt("Geen ontvangstdatum van bericht %d: %s", Uid, QString::fromLatin1(answer)), true);
  const QDate d(m.captured(3).toInt(), month, m.captured(1).toInt());
  const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  // Seconds east of UTC: "-0530" gives (5 * 60 + 30) * 60 * -1 = -19800.
  const int offset = (m.captured(8).toInt() * 60 + m.captured(9).toInt()) * 60 * (m.captured(7) == QLatin1String("-") ? -1 : 1);
  return QDateTime(d, t, Qt::OffsetFromUTC, offset).toLocalTime();
}

// Without a command of its own the request is built by libcurl from the URL, here
// "/INBOX/;UID=42/;SECTION=HEADER".
QByteArray TImapClient::FetchHeader(const QByteArray& Mailbox, qint64 Uid) {
  QByteArray answer;
  FState->Request(UidPath(Mailbox, Uid) + "/;SECTION=HEADER", QByteArray(), &answer);
  return answer;
}

// The data goes to the file block by block, so a large message is not held in memory. Opening
// truncates, so earlier content is lost even when the fetch fails.
void TImapClient::FetchMessage(const QByteArray& Mailbox, qint64 Uid, const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EMailTransportError(Fmt("Bestand %s kan niet geschreven worden: %s", FileName, file.errorString()), true);
  try {
    FState->Request(UidPath(Mailbox, Uid), QByteArray(), nullptr, &file);
  } catch (...) {
    // No half message may stay behind that could pass for a whole one.
    file.remove();
    throw;
  }
}

// NewHandle reads this, so an IMAP client that has made its first request keeps the earlier
// setting.
void SetMailCaBundle(const QString& FileName) { gCaBundle = FileName; }

// --- Modified UTF-7 -----------------------------------------------------------

QByteArray ImapUtf7Encode(const QString& Name) {
  QByteArray out;
  // Neighbouring characters outside printable ASCII share one encoded block, which also keeps the
  // halves of a surrogate pair together.
  QString run;
  auto flush = [&] {
    if (run.isEmpty()) return;
    QByteArray utf16;
    for (const QChar c : run) {
      // High byte first: U+00E9 gives the bytes 00 E9, in base64 "AOk", written as "&AOk-".
      utf16 += char(c.unicode() >> 8);
      utf16 += char(c.unicode() & 0xff);
    }
    // The comma stands in for the slash of base64, which is often the hierarchy delimiter.
    out += "&" + utf16.toBase64(QByteArray::OmitTrailingEquals).replace('/', ',') + "-";
    run.clear();
  };
  for (const QChar c : Name) {
    if (c.unicode() >= 0x20 && c.unicode() <= 0x7E) {
      flush();
      out += c == QLatin1Char('&') ? QByteArray("&-") : QByteArray(1, char(c.unicode()));
    } else {
      run += c;
    }
  }
  // A name ending in encoded characters still has its last run waiting.
  flush();
  return out;
}

QString ImapUtf7Decode(const QByteArray& Name) {
  QString out;
  for (qsizetype i = 0; i < Name.size(); ++i) {
    if (Name[i] != '&') {
      out += QLatin1Char(Name[i]);
      continue;
    }
    const qsizetype end = Name.indexOf('-', i + 1);
    // An ampersand that is never closed is no encoding; the rest is kept as written.
    if (end < 0) {
      out += QString::fromLatin1(Name.mid(i));
      break;
    }
    if (end == i + 1) {
      out += QLatin1Char('&');
    } else {
      QByteArray encoded = Name.mid(i + 1, end - i - 1).replace(',', '/');
      const QByteArray utf16 = QByteArray::fromBase64(encoded);
      // Pairs of bytes make UTF-16 units; an odd last byte is dropped.
      for (qsizetype k = 0; k + 1 < utf16.size(); k += 2)
        out += QChar(char16_t((uchar(utf16[k]) << 8) | uchar(utf16[k + 1])));
    }
    // Stands on the closing "-", which the loop's own step then passes.
    i = end;
  }
  return out;
}
