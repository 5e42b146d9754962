#include "uQvSoapClient.h"

#include <functional>

#include <curl/curl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <mutex>

#include "qvlib.h"
#include "qvlibWindows.h"
#include "qvxmllib.h"
#include "uCompat.h"
#include "uCurlGlobal.h"
#include "dmZAVIniFile.h"
#include "uLog.h"
#include "uZavDatabase.h"

const QString MtomRootContentId = QStringLiteral("<rootpart@calvane.nl>");
const QString SoapMaxAntwoordMbSetting = QStringLiteral("koppeling_max_antwoord_mb");
const QString SoapMaxDuurSecondenSetting = QStringLiteral("koppeling_max_duur_seconden");

namespace {

constexpr unsigned long kPauseMs = 250;
// Of an error answer only this much is read: the callers parse a fault from
// it, and a fault is far shorter; messages quote only its start.
constexpr qint64 kErrorContentBytes = 1024 * 1024;
// Enough for a whole StUF fault envelope, whose reason sits deep inside it.
constexpr qsizetype kQuoteChars = 2000;
constexpr qint64 kClockSlackMs = 100;
const QString kCrLf = QStringLiteral("\r\n");

std::mutex gDefaultsLock;
TSoapDefaults gDefaults;

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }
bool DebugLogged() { return GlobalLog->LogTypes().Contains(ltDebug); }

// The request text as lines, each ended by CR LF: a break is CR LF, a lone
// LF or a lone CR; a final break adds no empty line.
QString WithCrLfLines(const QString& Text) {
  // Lines already ended by CR LF are taken as they are, shared and not
  // copied: a message may hold a whole file.
  const qsizetype n = Text.size();
  bool asIs = Text.isEmpty() || Text.endsWith(kCrLf);
  for (qsizetype i = 0; asIs && i < n; ++i) {
    const QChar c = Text.at(i);
    if (c == QLatin1Char('\n')) asIs = false;
    if (c != QLatin1Char('\r')) continue;
    if (i + 1 < n && Text.at(i + 1) == QLatin1Char('\n'))
      ++i;
    else
      asIs = false;
  }
  if (asIs) return Text;
  QString result;
  result.reserve(Text.size() + Text.size() / 32 + 2);
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = Text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    result.append(QStringView(Text).mid(start, i - start));
    result.append(kCrLf);
    if (c == QLatin1Char('\r') && i + 1 < n && Text.at(i + 1) == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < n) {
    result.append(QStringView(Text).mid(start));
    result.append(kCrLf);
  }
  return result;
}

// The charset parameter of a Content-Type value; empty when none.
QString CharsetOf(const QString& ContentType) {
  static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(ContentType);
  return m.hasMatch() ? m.captured(1) : QString();
}

// The encoding named by an XML declaration at the start of the bytes.
QString DeclaredEncoding(const QByteArray& Bytes) {
  QByteArray head = Bytes.left(256);
  if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
  static const QRegularExpression re(QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
  const auto m = re.match(QString::fromLatin1(head));
  return m.hasMatch() ? m.captured(1) : QString();
}

// Invalid, when given, is set to why the bytes are no text in the charset.
QString DecodeAs(const QByteArray& Bytes, const QString& Charset, QString* Invalid = nullptr) {
  const QString name = Charset.trimmed().toLower();
  if (name == QLatin1String("iso-8859-1") || name == QLatin1String("iso8859-1") ||
      name == QLatin1String("iso_8859-1") || name == QLatin1String("latin1") || name == QLatin1String("latin-1"))
    return QString::fromLatin1(Bytes);
  if (name == QLatin1String("windows-1252") || name == QLatin1String("cp1252")) return DecodeWin1252(Bytes);
  if (!name.isEmpty() && name != QLatin1String("utf-8") && name != QLatin1String("utf8")) {
    QStringDecoder decoder(name.toLatin1().constData());
    if (decoder.isValid()) {
      QString text = decoder.decode(Bytes);
      if (Invalid && decoder.hasError()) *Invalid = Fmt(QStringLiteral("de tekst is geen geldige %s"), Charset.trimmed());
      return text;
    }
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(Bytes);
  if (Invalid && utf8.hasError()) *Invalid = QStringLiteral("de tekst is geen geldige UTF-8");
  return text;
}

// An answer's text: by the HTTP charset, else the XML declaration's
// encoding, else UTF-8.
QString DecodeAnswer(const QByteArray& Bytes, const QString& ContentType, QString* Invalid = nullptr) {
  QString charset = CharsetOf(ContentType);
  if (charset.isEmpty()) charset = DeclaredEncoding(Bytes);
  return DecodeAs(Bytes, charset, Invalid);
}

struct TCurlList {
  curl_slist* List = nullptr;
  ~TCurlList() { curl_slist_free_all(List); }
  void Add(const QString& Line) { List = curl_slist_append(List, Line.toUtf8().constData()); }
};

// What one attempt receives. The callbacks below run inside libcurl's C
// code: they never let an exception out, they end the transfer and leave
// the reason here.
struct TAnswer {
  QByteArray StatusLine;
  int Status = 0;
  // The answer when no sink takes it (an error answer always).
  QByteArray Body;
  TSoapAnswerSink* Sink = nullptr;
  qint64 Max = 0;
  qint64 Received = 0;
  // The Content-Length of the answer; -1 when not announced.
  qint64 Announced = -1;
  bool TooLarge = false;
  // Reading stopped at the error content's limit.
  bool Cut = false;
  std::exception_ptr Error;

  void Restart() {
    StatusLine.clear();
    Status = 0;
    Body.clear();
    Received = 0;
    Announced = -1;
    TooLarge = false;
    Cut = false;
    Error = nullptr;
  }
  bool Success() const { return Status >= 200 && Status < 300; }
  bool ToSink() const { return Sink && Success(); }
};

size_t TakeAnswerBytes(char* Data, size_t Size, size_t Count, void* Target) noexcept {
  auto* answer = static_cast<TAnswer*>(Target);
  const size_t n = Size * Count;
  answer->Received += qint64(n);
  if (answer->Received > answer->Max) {
    answer->TooLarge = true;
    return 0;
  }
  try {
    if (answer->ToSink()) {
      answer->Sink->Write(Data, qsizetype(n));
    } else if (!answer->Success() && answer->Received > kErrorContentBytes) {
      // The rest of an error answer is not read.
      answer->Body.append(Data, qsizetype(qint64(n) - (answer->Received - kErrorContentBytes)));
      answer->Cut = true;
      return 0;
    } else {
      answer->Body.append(Data, qsizetype(n));
    }
  } catch (...) {
    answer->Error = std::current_exception();
    return 0;
  }
  return n;
}

size_t ReadHeaderLine(char* Data, size_t Size, size_t Count, void* Target) noexcept {
  auto* answer = static_cast<TAnswer*>(Target);
  try {
    const QByteArray line = QByteArray(Data, qsizetype(Size * Count)).trimmed();
    if (line.startsWith("HTTP/")) {
      // Each answer of a redirect has its own head.
      answer->StatusLine = line;
      answer->Status = line.split(' ').value(1).toInt();
      answer->Announced = -1;
    } else if (line.toLower().startsWith("content-length:")) {
      bool ok = false;
      const qint64 length = line.mid(15).trimmed().toLongLong(&ok);
      if (ok && length > answer->Max) {
        answer->TooLarge = true;
        return 0;
      }
      if (ok) answer->Announced = length;
      // Room for the whole answer at once, so a large one is not copied
      // while it grows; of an error answer only what is read.
      if (ok && length > 0 && !answer->ToSink())
        answer->Body.reserve(qsizetype(answer->Success() ? length : std::min(length, kErrorContentBytes)));
    }
  } catch (...) {
    answer->Error = std::current_exception();
    return 0;
  }
  return Size * Count;
}

int IdleProgress(void* Watch, curl_off_t, curl_off_t Received, curl_off_t, curl_off_t Sent) noexcept {
  return static_cast<TCurlIdleWatch*>(Watch)->Progress(qint64(Received + Sent)) ? 0 : 1;
}

qint64 MonotonicMs() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
}

}  // namespace

bool FindElementText(const QByteArray& Answer, const QByteArray& LocalName, qsizetype& Start, qsizetype& End) {
  for (qsizetype at = Answer.indexOf(LocalName); at > 0; at = Answer.indexOf(LocalName, at + 1)) {
    const qsizetype after = at + LocalName.size();
    const char before = Answer.at(at - 1);
    const char next = after < Answer.size() ? Answer.at(after) : '\0';
    if ((before != '<' && before != ':') || (next != '>' && next != '/' && !std::isspace(uchar(next)))) continue;
    // A closing tag of that name has "/" before it: not a start.
    if (before == ':') {
      const qsizetype lt = Answer.lastIndexOf('<', at);
      if (lt < 0 || Answer.at(lt + 1) == '/') continue;
    }
    const qsizetype gt = Answer.indexOf('>', after);
    if (gt < 0) return false;
    Start = gt + 1;
    End = Answer.at(gt - 1) == '/' ? Start : Answer.indexOf('<', Start);
    return End >= Start;
  }
  return false;
}

// --- the idle watch ---------------------------------------------------------------

void TCurlIdleWatch::Start() {
  FMoved = -1;
  FSinceMs = MonotonicMs();
  FFired = false;
}

bool TCurlIdleWatch::Progress(qint64 Moved) {
  const qint64 now = MonotonicMs();
  if (Moved != FMoved) {
    FMoved = Moved;
    FSinceMs = now;
    return true;
  }
  if (now - FSinceMs >= qint64(FIdleSecs) * 1000) FFired = true;
  return !FFired;
}

QString TCurlIdleWatch::Reason() const {
  return Fmt(QStringLiteral("Operation too slow. Less than 1 bytes/sec transferred the last %d seconds"), FIdleSecs);
}

// --- errors -----------------------------------------------------------------------

ESoapTransportError::ESoapTransportError(const QString& Address, const QString& Reason)
    : ESoapTransportError(Address + QStringLiteral(": ") + Reason, Address, Reason) {}

ESoapTransportError::ESoapTransportError(const QString& Message, const QString& Address, const QString& Reason)
    : Exception(Message), FAddress(Address), FReason(Reason) {}

QString QuoteErrorContent(const QString& Content, qint64 Size) {
  if (Size >= 0 && Content.size() <= kQuoteChars) return Content;
  qsizetype n = std::min(kQuoteChars, Content.size());
  // A character outside the basic plane is not split.
  if (n > 0 && n < Content.size() && Content.at(n - 1).isHighSurrogate()) --n;
  const QString size = Size >= 0 ? Fmt(QStringLiteral("%d bytes"), Size)
                                 : Fmt(QStringLiteral("meer dan %d bytes"), kErrorContentBytes);
  return Content.left(n) + Fmt(QStringLiteral("... (foutantwoord van %s, ingekort)"), size);
}

void RaiseServiceError(const QString& Service, int Gebied, const std::exception_ptr& Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const ESoapTransportError& e) {
    throw ESoapTransportError(Fmt(QStringLiteral("%s (gebied %d, %s): %s"), Service, Gebied, e.Address(), e.Reason()),
                              e.Address(), e.Reason());
  } catch (const EAssertionFailed& e) {
    if (e.Message() == QLatin1String("ServerAddress not set."))
      throw EAssertionFailed(Fmt(QStringLiteral("%s (gebied %d): %s"), Service, Gebied, e.Message()));
  } catch (...) {
  }
}

// --- the body of a request --------------------------------------------------------

// The bytes of one request: the message text, the file (an MTOM attachment
// as it is, or base64 text inside the message; read from its file while
// sending, never held whole) and the rest. Every attempt reads it again from
// the start.
struct TQvSoapClient::TBody {
  QByteArray Head;
  QFile* File = nullptr;
  qint64 FileSize = 0;
  // The file goes out as base64 text: four characters for every three bytes.
  bool Base64 = false;
  QByteArray Tail;
  qint64 Pos = 0;
  // Base64 characters of the current group not yet handed out.
  char Pending[4] = {};
  int PendingAt = 4;
  bool ReadFailed = false;

  qint64 FilePartSize() const { return Base64 ? (FileSize + 2) / 3 * 4 : FileSize; }
  qint64 Total() const { return Head.size() + FilePartSize() + Tail.size(); }

  bool Seek(qint64 Offset) {
    if (Offset < 0 || Offset > Total()) return false;
    Pos = Offset;
    PendingAt = 4;
    if (!File) return true;
    const qint64 inFile = std::clamp<qint64>(Offset - Head.size(), 0, FilePartSize());
    if (!Base64) return File->seek(inFile);
    // Into a base64 group: its characters are made again and the ones
    // before the offset skipped.
    if (!File->seek(inFile / 4 * 3)) return false;
    if (inFile % 4 != 0) {
      if (!NextGroup()) return false;
      PendingAt = int(inFile % 4);
    }
    return true;
  }

  static void Encode3(const uchar* In, qint64 N, char* Out) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const uint v = uint(In[0]) << 16 | (N > 1 ? uint(In[1]) << 8 : 0) | (N > 2 ? uint(In[2]) : 0);
    Out[0] = alphabet[(v >> 18) & 63];
    Out[1] = alphabet[(v >> 12) & 63];
    Out[2] = N > 1 ? alphabet[(v >> 6) & 63] : '=';
    Out[3] = N > 2 ? alphabet[v & 63] : '=';
  }

  // The next group of the file into Pending.
  bool NextGroup() {
    uchar in[3];
    const qint64 want = std::min<qint64>(3, FileSize - File->pos());
    if (want <= 0 || File->read(reinterpret_cast<char*>(in), want) != want) return false;
    Encode3(in, want, Pending);
    PendingAt = 0;
    return true;
  }

  // Base64 of the file into Buffer, up to Room characters; -1 when the file
  // cannot be read as far as its size.
  qint64 ReadBase64(char* Buffer, size_t Room) {
    if (PendingAt < 4) {
      const size_t n = std::min<size_t>(Room, size_t(4 - PendingAt));
      std::memcpy(Buffer, Pending + PendingAt, n);
      PendingAt += int(n);
      return qint64(n);
    }
    if (Room < 4) {
      if (!NextGroup()) return -1;
      return ReadBase64(Buffer, Room);
    }
    // Whole groups straight into libcurl's buffer.
    constexpr qint64 kChunk = 3 * 4096;
    uchar in[kChunk];
    const qint64 want = std::min<qint64>({qint64(Room / 4 * 3), kChunk, FileSize - File->pos()});
    if (want <= 0 || File->read(reinterpret_cast<char*>(in), want) != want) return -1;
    qint64 out = 0;
    for (qint64 i = 0; i < want; i += 3, out += 4) Encode3(in + i, std::min<qint64>(3, want - i), Buffer + out);
    return out;
  }

  // CURL_READFUNC_ABORT when the file cannot be read as far as its size.
  size_t Read(char* Buffer, size_t Max) {
    size_t done = 0;
    const qint64 fileEnd = Head.size() + FilePartSize();
    while (done < Max && Pos < Total()) {
      const size_t room = Max - done;
      if (Pos < Head.size()) {
        const size_t n = std::min<size_t>(room, size_t(Head.size() - Pos));
        std::memcpy(Buffer + done, Head.constData() + Pos, n);
        done += n;
        Pos += qint64(n);
      } else if (Pos < fileEnd) {
        const qint64 got = Base64 ? ReadBase64(Buffer + done, std::min<size_t>(room, size_t(fileEnd - Pos)))
                                  : File->read(Buffer + done, std::min<qint64>(qint64(room), fileEnd - Pos));
        if (got <= 0) {
          ReadFailed = true;
          return CURL_READFUNC_ABORT;
        }
        done += size_t(got);
        Pos += got;
      } else {
        const qint64 at = Pos - fileEnd;
        const size_t n = std::min<size_t>(room, size_t(Tail.size() - at));
        std::memcpy(Buffer + done, Tail.constData() + at, n);
        done += n;
        Pos += qint64(n);
      }
    }
    return done;
  }

  static size_t ReadCallback(char* Buffer, size_t Size, size_t Count, void* Body) noexcept {
    try {
      return static_cast<TBody*>(Body)->Read(Buffer, Size * Count);
    } catch (...) {
      static_cast<TBody*>(Body)->ReadFailed = true;
      return CURL_READFUNC_ABORT;
    }
  }
  static int SeekCallback(void* Body, curl_off_t Offset, int Origin) noexcept {
    if (Origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
    try {
      return static_cast<TBody*>(Body)->Seek(Offset) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
    } catch (...) {
      return CURL_SEEKFUNC_FAIL;
    }
  }
};

// --- the client ------------------------------------------------------------------

TQvSoapClient::TQvSoapClient() : FLimits(CurrentLimits()) {
  CurlGlobalInit();
  FCurl = curl_easy_init();
  if (!FCurl) throw Exception(QStringLiteral("TQvSoapClient: libcurl kan geen verbinding aanmaken."));
}

TQvSoapClient::~TQvSoapClient() { curl_easy_cleanup(static_cast<CURL*>(FCurl)); }

void TQvSoapClient::SetDefaults(const TSoapDefaults& Value) {
  std::lock_guard l(gDefaultsLock);
  gDefaults = Value;
}

TSoapDefaults TQvSoapClient::Defaults() {
  std::lock_guard l(gDefaultsLock);
  return gDefaults;
}

namespace {

// The limit settings as last read; read again after a save in the settings
// screen and at least once a minute, so that a change made elsewhere is
// seen without a statement for every request.
struct TLimitSettings {
  std::mutex Lock;
  bool Read = false;
  int Generation = 0;
  qint64 ReadAtMs = 0;
  qint64 MaxAnswerMb = 0;  // 0: none set
  int MaxSecs = 0;
};

TLimitSettings gLimitSettings;

qint64 PositiveNumber(const QString& Text) {
  bool ok = false;
  const qint64 value = Text.trimmed().toLongLong(&ok);
  return ok && value > 0 ? value : 0;
}

}  // namespace

TSoapDefaults TQvSoapClient::CurrentLimits() {
  TSoapDefaults limits = Defaults();
  TLimitSettings& cache = gLimitSettings;
  std::lock_guard l(cache.Lock);
  // The settings live in the database of the user-interface thread.
  const bool canRead = ZavDatabase && ZavDatabase->Connected() && QCoreApplication::instance() &&
                       QThread::currentThread() == QCoreApplication::instance()->thread();
  // Without the program's database (another thread, or none connected) the
  // defaults hold; what was read from an earlier database does not.
  if (!canRead) return limits;
  const qint64 now = MonotonicMs();
  if ((!cache.Read || cache.Generation != TmodZavIniFile::InstellingenGeneratie() ||
                  now - cache.ReadAtMs >= 60000)) {
    cache.Read = true;
    cache.Generation = TmodZavIniFile::InstellingenGeneratie();
    cache.ReadAtMs = now;
    try {
      const QHash<QString, QString> values =
          TmodZavIniFile::InstellingenByName({SoapMaxAntwoordMbSetting, SoapMaxDuurSecondenSetting}, 1);
      cache.MaxAnswerMb = std::min<qint64>(PositiveNumber(values.value(SoapMaxAntwoordMbSetting)), qint64(1) << 30);
      cache.MaxSecs = int(std::min<qint64>(PositiveNumber(values.value(SoapMaxDuurSecondenSetting)), 1000000));
    } catch (const std::exception& e) {
      // Without the settings the defaults hold; the call itself goes on.
      GlobalLog->AddLog(ltError, QStringLiteral("Grenzen van de koppelingen niet gelezen: ") +
                                     QString::fromLocal8Bit(e.what()));
      cache.MaxAnswerMb = 0;
      cache.MaxSecs = 0;
    }
  }
  if (cache.MaxAnswerMb > 0) limits.MaxAnswerBytes = cache.MaxAnswerMb * 1024 * 1024;
  if (cache.MaxSecs > 0) limits.TotalTimeoutSecs = cache.MaxSecs;
  return limits;
}

void TQvSoapClient::PrepareCurlHandle(void* Curl, const TSoapDefaults& Limits, TCurlIdleWatch* Watch) {
  CURL* h = static_cast<CURL*>(Curl);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // libcurl would take http_proxy from the environment even for 127.0.0.1.
  curl_easy_setopt(h, CURLOPT_PROXY, "");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(Limits.ConnectTimeoutMs));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(Limits.IdleTimeoutSecs));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(std::max(Limits.TotalTimeoutSecs, 0)) * 1000L);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(std::max<qint64>(Limits.MaxAnswerBytes, 0)));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!Limits.CaBundle.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, Limits.CaBundle.toLocal8Bit().constData());
  if (Watch) {
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &IdleProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, Watch);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  }
}

bool TQvSoapClient::SecureHostAndDestination(const QString& Address, QString& Host, QString& Destination) {
  Host.clear();
  Destination.clear();
  static const QString scheme = QStringLiteral("https://");
  if (!Address.toLower().startsWith(scheme)) return false;
  const QString rest = Address.mid(scheme.size());
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  Destination = slash < 0 ? rest : rest.left(slash);
  const qsizetype colon = Destination.indexOf(QLatin1Char(':'));
  Host = colon < 0 ? Destination : Destination.left(colon);
  return true;
}

QString TQvSoapClient::MaskAddressPassword(const QString& Address) {
  static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://[^/@:]*:)[^/@]*@"));
  QString result = Address;
  const auto m = re.match(result);
  if (m.hasMatch()) result.replace(0, m.capturedLength(0), m.captured(1) + QStringLiteral("***@"));
  return result;
}

QString TQvSoapClient::MaskSecrets(const QString& Text, const QStringList& Secrets) {
  QString result = Text;
  for (const QString& secret : Secrets) {
    if (secret.isEmpty()) continue;
    // The escaped form first: it may hold the plain one ("a&b" in "a&amp;b").
    const QString escaped = XmlEscape(secret);
    if (escaped != secret) result.replace(escaped, QStringLiteral("***"));
    result.replace(secret, QStringLiteral("***"));
  }
  return result;
}

QString TQvSoapClient::Masked(const QString& Text) const {
  return MaskSecrets(Text, FOptions.LogSecrets);
}

QString TQvSoapClient::SendRequest(const QString& Request, int& ErrorCode, QString& ErrorMessage) {
  LogDebug(QStringLiteral("TQvSoapClient.SendRequest(Request, ErrorCode, ErrorMessage): String"));
  QString text;
  QByteArray bytes;
  TBody body;
  body.Head = WithCrLfLines(Request).toUtf8();
  Send(body, false, text, bytes, ErrorCode, ErrorMessage);
  return text;
}

void TQvSoapClient::SendRequest(const QString& Request, QByteArray& ResponseStream, int& ErrorCode,
                                QString& ErrorMessage) {
  LogDebug(QStringLiteral("TQvSoapClient.SendRequest(Request, ResponseStream, ErrorCode, ErrorMessage): String"));
  QString text;
  TBody body;
  body.Head = WithCrLfLines(Request).toUtf8();
  Send(body, true, text, ResponseStream, ErrorCode, ErrorMessage);
}

void TQvSoapClient::SendRequestUtf8(const QByteArray& Request, QByteArray& ResponseStream, int& ErrorCode,
                                    QString& ErrorMessage) {
  LogDebug(QStringLiteral("TQvSoapClient.SendRequestUtf8(Request, ResponseStream, ErrorCode, ErrorMessage)"));
  QString text;
  TBody body;
  body.Head = Request;
  Send(body, true, text, ResponseStream, ErrorCode, ErrorMessage);
}

void TQvSoapClient::SendBase64File(const QString& Head, const QString& FileName, const QString& Tail,
                                   bool ReturnStream, QString& Text, QByteArray& Bytes, int& ErrorCode,
                                   QString& ErrorMessage) {
  TBody body;
  // The message's line ends as the text form makes them: the file's base64
  // has none, so Head's last line runs on into it.
  if (!Head.isEmpty()) {
    QString head = WithCrLfLines(Head);
    if (!Head.endsWith(QLatin1Char('\n')) && !Head.endsWith(QLatin1Char('\r'))) head.chop(2);
    body.Head = head.toUtf8();
  }
  body.Tail = Tail.isEmpty() ? kCrLf.toUtf8() : WithCrLfLines(Tail).toUtf8();
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt(QStringLiteral("Cannot open file \"%s\". %s"), FileName, file.errorString()));
  body.File = &file;
  body.FileSize = file.size();
  body.Base64 = true;
  Send(body, ReturnStream, Text, Bytes, ErrorCode, ErrorMessage);
}

QString TQvSoapClient::SendRequestWithBase64File(const QString& Head, const QString& FileName, const QString& Tail,
                                                 int& ErrorCode, QString& ErrorMessage) {
  LogDebug(QStringLiteral("TQvSoapClient.SendRequestWithBase64File(Head, FileName, Tail, ErrorCode, ErrorMessage)"));
  QString text;
  QByteArray bytes;
  SendBase64File(Head, FileName, Tail, false, text, bytes, ErrorCode, ErrorMessage);
  return text;
}

void TQvSoapClient::SendRequestWithBase64File(const QString& Head, const QString& FileName, const QString& Tail,
                                              QByteArray& ResponseStream, int& ErrorCode, QString& ErrorMessage) {
  LogDebug(QStringLiteral(
      "TQvSoapClient.SendRequestWithBase64File(Head, FileName, Tail, ResponseStream, ErrorCode, ErrorMessage)"));
  QString text;
  SendBase64File(Head, FileName, Tail, true, text, ResponseStream, ErrorCode, ErrorMessage);
}

void TQvSoapClient::Send(TBody& Body, bool ReturnStream, QString& Text, QByteArray& Bytes, int& ErrorCode,
                         QString& ErrorMessage) {
  const QString id = NewGuidHex();
  LogDebug(Fmt(QStringLiteral("Final TQvSoapClient.SendRequest - %s."), id));
  LogDebug(Fmt(QStringLiteral("ReturnStream: %s."), BooleanToTrueFalse(ReturnStream)));
  Text.clear();
  Bytes.clear();
  ErrorCode = 0;
  ErrorMessage.clear();
  FErrorSize = 0;

  const QString address = MaskAddressPassword(FServerAddress);
  if (FServerAddress.isEmpty()) throw EAssertionFailed(QStringLiteral("ServerAddress not set."));
  LogDebug(Masked(Fmt(QStringLiteral("Sending to ServerAddress: %s"), address)));
  if (FSoapAction.isEmpty() && !FOptions.AllowEmptySoapAction)
    throw EAssertionFailed(QStringLiteral("SoapAction not set."));
  LogDebug(Masked(Fmt(QStringLiteral("SoapAction: %s"), FSoapAction)));
  const bool mtom = !FMIMEBoundary.isEmpty();
  LogDebug(mtom ? Fmt(QStringLiteral("MIMEBoundary: %s"), FMIMEBoundary) : QStringLiteral("MIMEBoundary is empty."));

  CURL* h = static_cast<CURL*>(FCurl);
  // Nothing of an earlier request stays on the handle; its connections and
  // its cookie store do.
  curl_easy_reset(h);
  TCurlIdleWatch watch(FLimits.IdleTimeoutSecs);
  PrepareCurlHandle(h, FLimits, &watch);
  // The cookie store is made once, by handing it a cookie that has already
  // expired; the reset keeps it, and with it the session. (Switching it on
  // through an empty cookie file instead adds an entry per request to a list
  // that the reset forgets without freeing.)
  if (FKeepCookies && !FCookiesOn) {
    curl_easy_setopt(h, CURLOPT_COOKIELIST, "Set-Cookie: calvane=; Expires=Thu, 01 Jan 1970 00:00:00 GMT");
    FCookiesOn = true;
  }

  TCurlList headers;
  headers.Add(QStringLiteral("Cache-Control: no-cache"));
  headers.Add(QStringLiteral("Accept:"));
  headers.Add(QStringLiteral("Expect:"));
  const QString quotedAction = QLatin1Char('"') + FSoapAction + QLatin1Char('"');
  if (FSoapVersion == QLatin1String("soap 1.2")) {
    headers.Add(QStringLiteral("Content-Type: application/soap+xml; charset=UTF-8; action=") + quotedAction);
  } else {
    if (mtom)
      headers.Add(Fmt(QStringLiteral("Content-Type: Multipart/Related; boundary=\"%s\"; type=\"application/xop+xml\"; "
                                     "start=\"%s\"; start-info=\"text/xml\""),
                      FMIMEBoundary, MtomRootContentId));
    else
      headers.Add(QStringLiteral("Content-Type: text/xml; charset=UTF-8"));
    headers.Add(QStringLiteral("SOAPAction: ") + quotedAction);
  }

  QString host;
  QString destination;
  const bool secure = SecureHostAndDestination(FServerAddress, host, destination);
  if (FOptions.FollowRedirects) {
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // A secure address is never left for a plain one: the message (and a
    // session's cookie) would go over the line unprotected.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // A service that moved takes the same message at its new address.
    curl_easy_setopt(h, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_301 | CURL_REDIR_POST_302));
  }
  if (secure) {
    // libcurl takes host and port for TLS from the address itself.
    LogDebug(QStringLiteral("connecting IO handler"));
    LogDebug(QStringLiteral("setting host"));
    LogDebug(Masked(Fmt(QStringLiteral("setting destination %s "), MaskAddressPassword(destination))));
  }

  TBody& body = Body;
  // A message may carry a whole file: it is copied for the log only when
  // the log takes it, and a file inside it is named, not logged.
  if (DebugLogged()) {
    QString message = QString::fromUtf8(body.Head);
    if (body.Base64)
      message += Fmt(QStringLiteral("[base64 of \"%s\", %d bytes, not logged]"), body.File->fileName(), body.FileSize) +
                 QString::fromUtf8(body.Tail);
    LogDebug(Masked(Fmt(QStringLiteral("Message to send%s - %s:%s%s"),
                        mtom ? QStringLiteral(" (without attachment)") : QString(), id, kCrLf, message)));
  }
  QFile file;
  if (mtom) {
    file.setFileName(FFileName);
    if (!file.open(QIODevice::ReadOnly))
      throw Exception(Fmt(QStringLiteral("Cannot open file \"%s\". %s"), FFileName, file.errorString()));
    body.File = &file;
    body.FileSize = file.size();
    body.Base64 = false;
    LogDebug(Fmt(QStringLiteral("Attached file \"%s\". Not logging contents. Size: %d."), FFileName, body.FileSize));
    body.Tail = (kCrLf + QStringLiteral("--") + FMIMEBoundary + QStringLiteral("--") + kCrLf).toUtf8();
  }
  const QString bodyFile = body.File ? body.File->fileName() : QString();

  const QByteArray url = FServerAddress.toUtf8();
  TAnswer answer;
  answer.Sink = FSink;
  // 0 or less: no cap, no overall limit.
  answer.Max = FLimits.MaxAnswerBytes > 0 ? FLimits.MaxAnswerBytes : std::numeric_limits<qint64>::max();
  char errorBuffer[CURL_ERROR_SIZE];
  // The overall time-out counts every attempt and pause of the call.
  const qint64 budgetMs =
      FLimits.TotalTimeoutSecs > 0 ? qint64(FLimits.TotalTimeoutSecs) * 1000 : std::numeric_limits<qint64>::max() / 2;
  QElapsedTimer call;
  call.start();
  auto overTime = [&] {
    return ESoapTransportError(address, Fmt(QStringLiteral("Geen volledig antwoord binnen %d seconden (instelling %s)"),
                                            FLimits.TotalTimeoutSecs, SoapMaxDuurSecondenSetting));
  };

  const int attempts = std::max(FOptions.Attempts, 1);
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    LogDebug(Fmt(QStringLiteral("Sending request (%d) - %s"), attempt, id));
    answer.Restart();
    if (FSink) FSink->Restart();
    ErrorCode = 0;
    ErrorMessage.clear();
    watch.Start();
    errorBuffer[0] = 0;
    body.ReadFailed = false;
    if (!body.Seek(0)) throw Exception(Fmt(QStringLiteral("Cannot read file \"%s\"."), bodyFile));
    const qint64 leftMs = budgetMs - call.elapsed();
    if (leftMs <= 0) {
      GlobalLog->AddLog(ltError, Masked(QStringLiteral("Exception: ") + overTime().Reason()));
      throw overTime();
    }

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.List);
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.Total()));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &TBody::ReadCallback);
    curl_easy_setopt(h, CURLOPT_READDATA, &body);
    curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, &TBody::SeekCallback);
    curl_easy_setopt(h, CURLOPT_SEEKDATA, &body);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TakeAnswerBytes);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &ReadHeaderLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &answer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, FLimits.TotalTimeoutSecs > 0 ? long(leftMs) : 0L);
    // A failed attempt closed its connection; the next one starts afresh.
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, attempt > 1 ? 1L : 0L);

    const CURLcode code = curl_easy_perform(h);
    // What a callback could not raise inside libcurl is raised here.
    if (answer.Error) std::rethrow_exception(answer.Error);
    if (answer.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      const ESoapTransportError error(
          address, Fmt(QStringLiteral("Het antwoord is groter dan %d MB (instelling %s)"),
                       (answer.Max + 1024 * 1024 - 1) / (1024 * 1024), SoapMaxAntwoordMbSetting));
      GlobalLog->AddLog(ltError, Masked(QStringLiteral("Exception: ") + error.Reason()));
      throw error;
    }
    // libcurl may end the transfer a millisecond before our clock reaches
    // the budget.
    if (code == CURLE_OPERATION_TIMEDOUT && call.elapsed() + kClockSlackMs >= budgetMs) {
      GlobalLog->AddLog(ltError, Masked(QStringLiteral("Exception: ") + overTime().Reason()));
      throw overTime();
    }
    if (code == CURLE_ABORTED_BY_CALLBACK && body.ReadFailed)
      throw Exception(Fmt(QStringLiteral("Cannot read file \"%s\"."), bodyFile));
    // An error answer cut short is an answer all the same.
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && answer.Cut)) {
      long status = 0;
      curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
      char* contentType = nullptr;
      curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
      const QString type = contentType ? QString::fromLatin1(contentType) : QString();
      QByteArray& received = answer.Body;
      if (status >= 200 && status < 300) {
        if (FSink) {
          LogDebug(Fmt(QStringLiteral("Received stream of size %d. Not logging content."), answer.Received));
        } else if (ReturnStream) {
          Bytes = std::move(received);
          received = QByteArray();
          LogDebug(Fmt(QStringLiteral("Received stream of size %d. Not logging content."), qint64(Bytes.size())));
        } else {
          // Characters replaced while decoding would be stored as if sent.
          QString invalid;
          Text = DecodeAnswer(received, type, &invalid);
          if (!invalid.isEmpty()) throw ESoapTransportError(address, QStringLiteral("Ongeldig antwoord: ") + invalid);
          if (DebugLogged()) LogDebug(Masked(Fmt(QStringLiteral("Answer - %s:%s%s"), id, kCrLf, Text)));
        }
        return;
      }
      ErrorCode = int(status);
      ErrorMessage = DecodeAnswer(received, type);
      FErrorSize = answer.Cut ? answer.Announced : answer.Received;
      if (FOptions.HttpErrorReason) {
        const QString reason = FOptions.HttpErrorReason(ErrorCode, received);
        GlobalLog->AddLog(ltError, Masked(QStringLiteral("Exception: ") + reason));
        QThread::msleep(kPauseMs);
        if (attempt == attempts) throw ESoapTransportError(address, reason);
        continue;
      }
      GlobalLog->AddLog(ltError, Masked(Fmt(QStringLiteral("HTTP error %d: %s%s%s"), ErrorCode,
                                            QString::fromLatin1(answer.StatusLine), kCrLf,
                                            QuoteErrorContent(ErrorMessage, FErrorSize))));
      if (status == 500 || status == 400 || status == 404) return;
      QThread::msleep(kPauseMs);
      continue;
    }
    // From an https address only a redirect can bring another protocol.
    const QString reason =
        QStringLiteral("Geen verbinding: ") +
        (FOptions.FollowRedirects && secure && code == CURLE_UNSUPPORTED_PROTOCOL
             ? QStringLiteral("doorverwijzing van een https-adres naar een onbeveiligd adres geweigerd")
         : code == CURLE_ABORTED_BY_CALLBACK && watch.Fired() ? watch.Reason()
         : errorBuffer[0]                                    ? QString::fromUtf8(errorBuffer)
                                                             : QString::fromUtf8(curl_easy_strerror(code)));
    GlobalLog->AddLog(ltError, Masked(QStringLiteral("Exception: ") + reason));
    QThread::msleep(kPauseMs);
    if (attempt == attempts) throw ESoapTransportError(address, reason);
  }
}

namespace {

// The one-shot calls' answer to an HTTP error: callers parse the content as
// a fault; without one there is nothing to report but the status.
void RaiseHttpError(const TQvSoapClient& Client, int ErrorCode, const QString& ErrorMessage) {
  if (ErrorCode <= 0) return;
  if (ErrorMessage.isEmpty())
    throw ESoapTransportError(TQvSoapClient::MaskAddressPassword(Client.ServerAddress()),
                              Fmt(QStringLiteral("HTTP-fout %d zonder inhoud"), ErrorCode));
  throw EHttpError(QuoteErrorContent(ErrorMessage, Client.ErrorSize()), ErrorCode, ErrorMessage);
}

// One request through a client of its own for the address, action and
// options; an HTTP or transport failure is raised with the address.
QString SendThroughOwnClient(const QString& ServerAddress, const QString& SoapAction, const TSoapOptions& Options,
                             const std::function<QString(TQvSoapClient&, int&, QString&)>& Send) {
  TQvSoapClient client;
  client.SetServerAddress(ServerAddress);
  client.SetSoapAction(SoapAction);
  client.SetOptions(Options);
  int errorCode = 0;
  QString errorMessage;
  const QString result = Send(client, errorCode, errorMessage);
  RaiseHttpError(client, errorCode, errorMessage);
  return result;
}

}  // namespace

QString TQvSoapClient::SimplySend(const QString& ServerAddress, const QString& SoapAction, const QString& SoapMessage,
                                  bool ReturnStream, QByteArray& ResponseStream, const TSoapOptions& Options) {
  LogDebug(QStringLiteral(
      "TQvSoapClient.SimplySendRequest(ServerAddress, SoapAction, SoapMessage, ReturnStream, ResponseStream): String"));
  return SendThroughOwnClient(ServerAddress, SoapAction, Options,
                              [&](TQvSoapClient& client, int& errorCode, QString& errorMessage) {
                                if (!ReturnStream) return client.SendRequest(SoapMessage, errorCode, errorMessage);
                                client.SendRequest(SoapMessage, ResponseStream, errorCode, errorMessage);
                                return QString();
                              });
}

QString TQvSoapClient::SimplySendRequestWithBase64File(const QString& ServerAddress, const QString& SoapAction,
                                                       const QString& Head, const QString& FileName,
                                                       const QString& Tail, const TSoapOptions& Options) {
  LogDebug(QStringLiteral(
      "TQvSoapClient.SimplySendRequestWithBase64File(ServerAddress, SoapAction, Head, FileName, Tail): String"));
  CheckXmlText(Head + Tail);
  return SendThroughOwnClient(ServerAddress, SoapAction, Options,
                              [&](TQvSoapClient& client, int& errorCode, QString& errorMessage) {
                                return client.SendRequestWithBase64File(Head, FileName, Tail, errorCode, errorMessage);
                              });
}

void TQvSoapClient::SimplySendRequestToSink(const QString& ServerAddress, const QString& SoapAction,
                                            const QString& SoapMessage, TSoapAnswerSink& Sink,
                                            const TSoapOptions& Options) {
  LogDebug(QStringLiteral("TQvSoapClient.SimplySendRequestToSink(ServerAddress, SoapAction, SoapMessage, Sink)"));
  CheckXmlText(SoapMessage);
  SendThroughOwnClient(ServerAddress, SoapAction, Options,
                       [&](TQvSoapClient& client, int& errorCode, QString& errorMessage) {
                         client.SetAnswerSink(&Sink);
                         return client.SendRequest(SoapMessage, errorCode, errorMessage);
                       });
}

QString TQvSoapClient::SimplySendRequest(const QString& ServerAddress, const QString& SoapAction,
                                         const QString& SoapMessage, const TSoapOptions& Options) {
  LogDebug(QStringLiteral("TQvSoapClient.SimplySendRequest(ServerAddress, SoapAction, SoapMessage): String"));
  CheckXmlText(SoapMessage);
  QByteArray unused;
  return SimplySend(ServerAddress, SoapAction, SoapMessage, false, unused, Options);
}

void TQvSoapClient::SimplySendRequest(const QString& ServerAddress, const QString& SoapAction,
                                      const QString& SoapMessage, QByteArray& ResponseStream,
                                      const TSoapOptions& Options) {
  LogDebug(QStringLiteral("TQvSoapClient.SimplySendRequest(ServerAddress, SoapAction, SoapMessage, ResponseStream)"));
  SimplySend(ServerAddress, SoapAction, SoapMessage, true, ResponseStream, Options);
}

QString TQvSoapClient::SimplySendMtomRequest(const QString& ServerAddress, const QString& SoapAction,
                                             const QString& SoapMessage, const QString& MIMEBoundary,
                                             const QString& FileName, const TSoapOptions& Options) {
  LogDebug(QStringLiteral(
      "TQvSoapClient.SimplySendMtomRequest(ServerAddress, SoapAction, SoapMessage, MIMEBoundary, FileName): String"));
  TQvSoapClient client;
  client.SetServerAddress(ServerAddress);
  client.SetSoapAction(SoapAction);
  client.SetMIMEBoundary(MIMEBoundary);
  client.SetFileName(FileName);
  client.SetOptions(Options);
  int errorCode = 0;
  QString errorMessage;
  const QString result = client.SendRequest(SoapMessage, errorCode, errorMessage);
  if (errorCode > 0)
    throw EHttpError(
        Fmt(QStringLiteral("Error %d: %s"), errorCode, QuoteErrorContent(errorMessage, client.ErrorSize())),
        errorCode, errorMessage);
  return result;
}
