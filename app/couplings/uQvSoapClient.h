#pragma once
// The one SOAP transport under every coupling: posts a message the caller
// has built completely to a service address over HTTP or HTTPS (libcurl, one
// easy handle per client), makes up to three attempts, logs the exchange and
// hands back the answer as text or as raw bytes, or the HTTP error. It knows
// nothing of the message's content. Calls block the calling thread.
//
// Failures:
// - an HTTP error status never raises from SendRequest: it comes back in
//   ErrorCode and ErrorMessage (500, 400 and 404 after one attempt, any
//   other after three attempts 250 ms apart), unless the options make it a
//   failure (TSoapOptions::HttpErrorReason);
// - a missing address or action raises EAssertionFailed before anything is
//   sent; a missing attachment file raises before the first attempt;
// - a failure below HTTP (refused, name, TLS, no traffic) is tried three
//   times (TSoapOptions::Attempts) and then raises ESoapTransportError;
// - an answer larger than the cap, or a call that outlasts the overall
//   time-out, raises ESoapTransportError at once (a second attempt would
//   only repeat it).
// Of an error answer only the first megabyte is read (more than any fault
// needs); messages and the log quote it by its start and its size.
// No exception crosses a libcurl callback: a callback that fails ends the
// transfer and its exception is raised after it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "uExceptions.h"
#include "uZavAssert.h"

// The Content-ID of an MTOM message's root part; the transport names it in
// the start parameter of the content type, the callers write it on the part.
extern const QString MtomRootContentId;

// A service that could not be reached. Address has its password masked;
// Reason is "Geen verbinding: " and libcurl's error text, or "HTTP-fout %d
// zonder inhoud" for an HTTP error without content where the caller needs
// content, or "Ongeldig antwoord: " and why for a text answer whose bytes
// are not valid in its charset. Bare, the message is Address + ": " +
// Reason.
class ESoapTransportError : public Exception {
 public:
  ESoapTransportError(const QString& Address, const QString& Reason);
  ESoapTransportError(const QString& Message, const QString& Address, const QString& Reason);
  const QString& Address() const { return FAddress; }
  const QString& Reason() const { return FReason; }
  QString ClassName() const override { return QStringLiteral("ESoapTransportError"); }

 private:
  QString FAddress;
  QString FReason;
};

// Settings (area 1) that bound every coupling's exchange; a missing row, an
// empty value or one that is no positive number leaves the default.
extern const QString SoapMaxAntwoordMbSetting;     // "koppeling_max_antwoord_mb"
extern const QString SoapMaxDuurSecondenSetting;  // "koppeling_max_duur_seconden"

// The connection limits and trust store of a libcurl handle.
struct TSoapDefaults {
  // Time to set up the connection (TLS included).
  int ConnectTimeoutMs = 10000;
  // The transfer fails when it moves less than one byte a second for this
  // many seconds.
  int IdleTimeoutSecs = 30;
  // Certificate authorities in a PEM file; empty: the system store.
  QString CaBundle;
  // The whole call, every attempt and pause included.
  int TotalTimeoutSecs = 600;
  // The largest answer taken (an error answer too).
  qint64 MaxAnswerBytes = qint64(256) * 1024 * 1024;
};

// Takes a successful answer's bytes while they arrive, so that a large
// answer is never held whole.
class TSoapAnswerSink {
 public:
  virtual ~TSoapAnswerSink() = default;
  // Before each attempt: what an earlier attempt delivered is void.
  virtual void Restart() = 0;
  // The next bytes. An exception ends the transfer without a further
  // attempt and reaches the caller of the send.
  virtual void Write(const char* Data, qsizetype Size) = 0;
};

// Options of one call.
struct TSoapOptions {
  // Sends `SOAPAction: ""` instead of refusing an empty action.
  bool AllowEmptySoapAction = false;
  // Texts (passwords) logged as "***" wherever they appear, as given and
  // XML-escaped.
  QStringList LogSecrets;
  // The attempts of one call (at least one); the overall time-out counts
  // them all, with their pauses.
  int Attempts = 3;
  // Redirects are followed (at most ten; a POST is posted again with the
  // same message), from an https address only to another https address.
  bool FollowRedirects = false;
  // Set: every HTTP error status is a failed attempt like a failure below
  // HTTP: logged as "Exception: " and this reason for the status and the
  // error content read, tried again, and after the last attempt raised as
  // ESoapTransportError with that reason. Runs outside libcurl.
  std::function<QString(int Status, const QByteArray& Content)> HttpErrorReason;
};

// The one-shot calls' HTTP error. The message quotes the error content
// (QuoteErrorContent); Content holds what was read of it (a fault to
// parse). Reports name it as the plain Exception it always was.
class EHttpError : public Exception {
 public:
  EHttpError(const QString& Message, int Status, const QString& Content)
      : Exception(Message), FStatus(Status), FContent(Content) {}
  int Status() const { return FStatus; }
  const QString& Content() const { return FContent; }

 private:
  int FStatus;
  QString FContent;
};

// An error answer's content as a message or the log shows it: whole when
// short, else its first 2000 characters and its size in bytes
// (Size below 0: reading stopped at the first megabyte and the peer did not
// announce more).
QString QuoteErrorContent(const QString& Content, qint64 Size);

// Ends a libcurl transfer that moved no byte in either direction for the
// idle limit. libcurl's own speed check averages over several seconds, so
// after a quick upload it would notice a silent peer only seconds late.
class TCurlIdleWatch {
 public:
  explicit TCurlIdleWatch(int IdleSecs) : FIdleSecs(IdleSecs) {}
  // Call before every transfer.
  void Start();
  // False (and Fired) once nothing moved for the limit.
  bool Progress(qint64 Moved);
  bool Fired() const { return FFired; }
  // The reason of a fired watch, in libcurl's words.
  QString Reason() const;

 private:
  int FIdleSecs;
  qint64 FMoved = -1;
  qint64 FSinceMs = 0;
  bool FFired = false;
};

class TQvSoapClient {
 public:
  // Takes the process-wide defaults (SetDefaults).
  TQvSoapClient();
  virtual ~TQvSoapClient();
  TQvSoapClient(const TQvSoapClient&) = delete;
  TQvSoapClient& operator=(const TQvSoapClient&) = delete;

  // --- properties ------------------------------------------------------------
  const QString& ServerAddress() const { return FServerAddress; }
  void SetServerAddress(const QString& Value) { FServerAddress = Value; }
  const QString& SoapAction() const { return FSoapAction; }
  void SetSoapAction(const QString& Value) { FSoapAction = Value; }
  // "soap 1.1" (the default) or "soap 1.2"; any other value is SOAP 1.1.
  const QString& SoapVersion() const { return FSoapVersion; }
  void SetSoapVersion(const QString& Value) { FSoapVersion = Value; }
  // Non-empty: the request is an MTOM message with FileName attached.
  const QString& MIMEBoundary() const { return FMIMEBoundary; }
  void SetMIMEBoundary(const QString& Value) { FMIMEBoundary = Value; }
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& Value) { FFileName = Value; }
  const TSoapOptions& Options() const { return FOptions; }
  void SetOptions(const TSoapOptions& Value) { FOptions = Value; }
  // Cookies the service sets are sent back on this client's later
  // requests (a session opened by a login call).
  bool KeepCookies() const { return FKeepCookies; }
  void SetKeepCookies(bool Value) { FKeepCookies = Value; }
  const TSoapDefaults& Limits() const { return FLimits; }
  void SetLimits(const TSoapDefaults& Value) { FLimits = Value; }
  // With a sink, a successful answer goes there instead of being returned
  // (the text and the bytes stay empty); an error answer is returned as
  // always.
  void SetAnswerSink(TSoapAnswerSink* Value) { FSink = Value; }

  // --- sending ----------------------------------------------------------------
  // Posts Request and returns the answer as text (decoded by the HTTP
  // charset, else the XML declaration's encoding, else UTF-8; bytes not
  // valid in it raise ESoapTransportError). ErrorCode is 0 on success, else
  // the HTTP status with the error content in ErrorMessage.
  QString SendRequest(const QString& Request, int& ErrorCode, QString& ErrorMessage);
  // The same with the answer's bytes unconverted and unlogged.
  void SendRequest(const QString& Request, QByteArray& ResponseStream, int& ErrorCode, QString& ErrorMessage);
  // The same with the message given as UTF-8 bytes in lines ended by CR LF,
  // sent as they are: a message that holds a whole file is not copied.
  void SendRequestUtf8(const QByteArray& Request, QByteArray& ResponseStream, int& ErrorCode, QString& ErrorMessage);
  // The message Head, the file's bytes in base64, Tail: the base64 is made
  // from the file while it is sent, never held whole. Answer as the text
  // form. A missing file raises before anything is sent.
  QString SendRequestWithBase64File(const QString& Head, const QString& FileName, const QString& Tail,
                                    int& ErrorCode, QString& ErrorMessage);
  // The same with the answer's bytes unconverted and unlogged.
  void SendRequestWithBase64File(const QString& Head, const QString& FileName, const QString& Tail,
                                 QByteArray& ResponseStream, int& ErrorCode, QString& ErrorMessage);
  // The size in bytes of the last call's error answer, whose content
  // ErrorMessage holds only up to the first megabyte; -1 when reading
  // stopped there and the peer did not announce the size.
  qint64 ErrorSize() const { return FErrorSize; }

  // One-shot calls on a client of their own. The text form first checks that
  // SoapMessage is well-formed XML; every HTTP error raises EHttpError whose
  // message quotes the error content (an empty content raises
  // ESoapTransportError "HTTP-fout %d zonder inhoud").
  static QString SimplySendRequest(const QString& ServerAddress, const QString& SoapAction,
                                   const QString& SoapMessage, const TSoapOptions& Options = TSoapOptions());
  static void SimplySendRequest(const QString& ServerAddress, const QString& SoapAction, const QString& SoapMessage,
                                QByteArray& ResponseStream, const TSoapOptions& Options = TSoapOptions());
  // The text form for a message that carries a file as base64 text between
  // Head and Tail (SendRequestWithBase64File). The well-formedness check
  // runs over Head and Tail joined: base64 is valid element text by
  // construction.
  static QString SimplySendRequestWithBase64File(const QString& ServerAddress, const QString& SoapAction,
                                                 const QString& Head, const QString& FileName, const QString& Tail,
                                                 const TSoapOptions& Options = TSoapOptions());
  // The text form with the successful answer handed to Sink while it
  // arrives (see SetAnswerSink); checks SoapMessage as the text form does.
  static void SimplySendRequestToSink(const QString& ServerAddress, const QString& SoapAction,
                                      const QString& SoapMessage, TSoapAnswerSink& Sink,
                                      const TSoapOptions& Options = TSoapOptions());
  // SoapMessage holds every part before the attachment's bytes; an HTTP
  // error raises EHttpError "Error %d: %s" with the quoted content.
  static QString SimplySendMtomRequest(const QString& ServerAddress, const QString& SoapAction,
                                       const QString& SoapMessage, const QString& MIMEBoundary,
                                       const QString& FileName, const TSoapOptions& Options = TSoapOptions());

  // --- shared with other libcurl posts ----------------------------------------
  // The limits every new client takes, before the settings.
  static void SetDefaults(const TSoapDefaults& Value);
  static TSoapDefaults Defaults();
  // Defaults() with the answer cap and the overall time-out of the settings
  // (read again after a save in the settings screen, and at least once a
  // minute); what a new client takes.
  static TSoapDefaults CurrentLimits();
  // Sets what every post of the program shares on a libcurl easy handle
  // (CURL*): no proxy (not even from the environment), no redirects, HTTP and
  // HTTPS only, HTTP/1.1, the time-outs, and TLS checking peer and host name
  // against Limits.CaBundle or the system store; answers whose announced
  // length passes the cap are refused. With Watch (owned by the caller,
  // started before each transfer) the idle limit is kept to the second.
  static void PrepareCurlHandle(void* Curl, const TSoapDefaults& Limits, TCurlIdleWatch* Watch = nullptr);
  // For an address beginning "https://" in any case: true with the host
  // (up to the first "/" or ":") and the destination (up to the first "/").
  static bool SecureHostAndDestination(const QString& Address, QString& Host, QString& Destination);
  // The address with the password of "scheme://user:password@" as "***".
  static QString MaskAddressPassword(const QString& Address);
  // The text with each secret, as given and XML-escaped, as "***".
  static QString MaskSecrets(const QString& Text, const QStringList& Secrets);

 private:
  struct TBody;
  // Body.Head: the message's UTF-8 bytes in lines ended by CR LF.
  void Send(TBody& Body, bool ReturnStream, QString& Text, QByteArray& Bytes, int& ErrorCode, QString& ErrorMessage);
  // Sends a message that carries the file as base64 between Head and Tail,
  // made while it is sent; raises when the file cannot be opened.
  void SendBase64File(const QString& Head, const QString& FileName, const QString& Tail, bool ReturnStream,
                      QString& Text, QByteArray& Bytes, int& ErrorCode, QString& ErrorMessage);
  QString Masked(const QString& Text) const;
  static QString SimplySend(const QString& ServerAddress, const QString& SoapAction, const QString& SoapMessage,
                            bool ReturnStream, QByteArray& ResponseStream, const TSoapOptions& Options);

  QString FServerAddress;
  QString FSoapAction;
  QString FSoapVersion = QStringLiteral("soap 1.1");
  QString FMIMEBoundary;
  QString FFileName;
  TSoapOptions FOptions;
  TSoapDefaults FLimits;
  bool FKeepCookies = false;
  bool FCookiesOn = false;
  qint64 FErrorSize = 0;
  TSoapAnswerSink* FSink = nullptr;
  void* FCurl = nullptr;
};

// The text of the first element with that local name (any prefix) in a raw
// answer: from Start up to End (the next "<"). False when there is none. A
// file's content in an answer is taken out this way, without parsing it.
bool FindElementText(const QByteArray& Answer, const QByteArray& LocalName, qsizetype& Start, qsizetype& End);

// --- one convention for every coupling ------------------------------------------

// Runs Call for a coupling. A transport failure comes out anew as
// ESoapTransportError "<Service> (gebied <n>, <address>): <reason>", the
// missing address as EAssertionFailed "<Service> (gebied <n>): ServerAddress
// not set."; everything else passes unchanged.
void RaiseServiceError(const QString& Service, int Gebied, const std::exception_ptr& Error);

template <typename F>
decltype(auto) CallSoapService(const QString& Service, int Gebied, F&& Call) {
  try {
    return std::forward<F>(Call)();
  } catch (const ESoapTransportError&) {
    RaiseServiceError(Service, Gebied, std::current_exception());
    throw;
  } catch (const EAssertionFailed&) {
    RaiseServiceError(Service, Gebied, std::current_exception());
    throw;
  }
}
