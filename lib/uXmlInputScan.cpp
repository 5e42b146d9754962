#include "uXmlInputScan.h"

#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QHash>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "uXmlDom.h"

namespace {

// The first decoded bytes kept to read the XML declaration from; a longer
// declaration is refused.
constexpr qsizetype kHeadMax = 64 * 1024;
// More encoding declarations than this in one XML declaration are refused.
constexpr int kMostEncodingNames = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsUtf8Name(const QByteArray& Name) {
  return Name.compare("UTF-8", Qt::CaseInsensitive) == 0 || Name.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// The names the parser keeps its UTF-16 decoding for, or ignores.
bool KeepsDecoding(const QByteArray& Name) {
  return IsUtf8Name(Name) || Name.compare("UTF-16", Qt::CaseInsensitive) == 0 ||
         Name.compare("UTF16", Qt::CaseInsensitive) == 0;
}

// Keeps the library's complaints about bytes it cannot decode out of the
// error of the parse that follows: the parser reports them itself.
class TQuietErrors {
 public:
  TQuietErrors() : FHandler(xmlStructuredError), FContext(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(nullptr, &Ignore);
  }
  ~TQuietErrors() { xmlSetStructuredErrorFunc(FContext, FHandler); }
  TQuietErrors(const TQuietErrors&) = delete;
  TQuietErrors& operator=(const TQuietErrors&) = delete;

 private:
  static void Ignore(void*, xmlErrorPtr) {}
  xmlStructuredErrorFunc FHandler;
  void* FContext;
};

// The encoding names of an XML declaration: every `encoding = "name"`, with
// the offset just after its closing quote, where the parser would switch.
struct TEncodingName {
  QByteArray Name;
  qsizetype End;
};

std::vector<TEncodingName> EncodingNames(const QByteArray& Text, qsizetype From, qsizetype To) {
  std::vector<TEncodingName> names;
  static const QByteArray keyword = "encoding";
  for (qsizetype at = Text.indexOf(keyword, From); at >= 0 && at < To; at = Text.indexOf(keyword, at + 1)) {
    qsizetype p = at + keyword.size();
    while (p < To && IsBlank(Text[p])) ++p;
    if (p >= To || Text[p] != '=') continue;
    ++p;
    while (p < To && IsBlank(Text[p])) ++p;
    if (p >= To || (Text[p] != '"' && Text[p] != '\'')) continue;
    const char quote = Text[p++];
    const qsizetype start = p;
    while (p < To && (std::isalnum(uchar(Text[p])) || Text[p] == '.' || Text[p] == '_' || Text[p] == '-')) ++p;
    if (p >= To || Text[p] != quote || p == start) continue;
    names.push_back({Text.mid(start, p - start), p + 1});
  }
  return names;
}

}  // namespace

// ---------------------------------------------------------------------------
// The markup of one decoded text

namespace {

class TMarkupScan {
 public:
  bool Refused() const { return FRefused; }
  int Line() const { return FLine; }
  int Column() const { return int(std::min<qint64>(FPosition - FLineStart + 1, INT_MAX)); }

  void Feed(const char* Data, qsizetype Size) {
    const char* p = Data;
    const char* const end = Data + Size;
    while (p < end && !FRefused) {
      if (FState == TState::Text) {
        // Text between tags is skipped whole, counting only its lines.
        const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        const char* stop = lt ? lt : end;
        Pass(p, stop);
        p = stop;
        if (!lt) break;
      }
      const char c = *p;
      Step(c);
      if (c == '\n') {
        ++FLine;
        FLineStart = FPosition + 1;
      }
      ++FPosition;
      ++p;
    }
  }

 private:
  enum class TState { Text, Open, Declaration, Tag, AttributeList };

  void Pass(const char* From, const char* To) {
    const qsizetype lines = std::count(From, To, '\n');
    if (lines > 0) {
      FLine += int(std::min<qsizetype>(lines, INT_MAX - FLine));
      const void* last = memrchr(From, '\n', size_t(To - From));
      FLineStart = FPosition + (static_cast<const char*>(last) - From) + 1;
    }
    FPosition += To - From;
  }

  // The name of a tag or of the element type an attribute list declares
  // for ends at a blank, a quote, "/", ">", "<" or "=".
  bool NameEnds(char c) const {
    return IsBlank(c) || c == '"' || c == '\'' || c == '/' || c == '>' || c == '<' || c == '=';
  }

  // The defaults that count toward a tag of the type: those declared for
  // it, and those of a list whose type a parameter entity names.
  qsizetype DefaultsOf(const QByteArray& Name) const {
    if (FDefaults.isEmpty()) return 0;
    return FDefaults.value(Name) + FDefaults.value(QByteArray());
  }

  void Step(char c) {
    static const char kAttlist[] = "!ATTLIST";
    switch (FState) {
      case TState::Text:
        if (c == '<') FState = TState::Open;
        break;
      case TState::Open:
        if (c == '<') break;
        if (c == '!') {
          FState = TState::Declaration;
          FMatched = 1;
        } else if (c == '?' || c == '/' || c == '>' || IsBlank(c)) {
          FState = TState::Text;
        } else {
          FState = TState::Tag;
          FQuote = 0;
          FCount = 0;
          FName.clear();
          // A tag's name is read only once some type has defaults: before
          // that no tag needs it.
          FInName = !FDefaults.isEmpty();
          FTagDefaults = 0;
          if (FInName) FName.append(c);
        }
        break;
      case TState::Declaration:
        if (c == kAttlist[FMatched]) {
          if (++FMatched == int(sizeof kAttlist) - 1) {
            FState = TState::AttributeList;
            FQuote = 0;
            FName.clear();
            FInName = false;
            FNameRead = false;
          }
        } else {
          FState = c == '<' ? TState::Open : TState::Text;
        }
        break;
      case TState::Tag:
      case TState::AttributeList:
        if (FInName) {
          if (!NameEnds(c)) {
            FName.append(c);
            break;
          }
          FInName = false;
          EndName();
        } else if (FState == TState::AttributeList && !FNameRead && !FQuote && c != '<' && c != '>' &&
                   c != '"' && c != '\'') {
          // The element type's name follows the keyword after blanks.
          if (!IsBlank(c)) {
            FInName = true;
            FName.append(c);
          }
          break;
        }
        // No attribute value holds a "<": the tag ends there at the latest.
        if (c == '<') {
          FState = TState::Open;
        } else if (FQuote) {
          if (c == FQuote) FQuote = 0;
        } else if (c == '"' || c == '\'') {
          FQuote = c;
          // Each default an attribute list declares is one quoted value,
          // counted for the element type it declares them for.
          if (FState == TState::AttributeList && ++FDefaults[FName] > kXmlMaxAttributes) FRefused = true;
        } else if (c == '=' && FState == TState::Tag) {
          if (++FCount + FTagDefaults > kXmlMaxAttributes) FRefused = true;
        } else if (c == '>') {
          FState = TState::Text;
        }
        break;
    }
  }

  void EndName() {
    if (FState == TState::Tag) {
      FTagDefaults = DefaultsOf(FName);
    } else {
      FNameRead = true;
      // A name that a parameter entity gives is not known here: its
      // defaults count toward every type.
      if (FName.startsWith('%')) FName.clear();
    }
  }

  TState FState = TState::Text;
  int FMatched = 0;
  char FQuote = 0;
  qsizetype FCount = 0;
  // The element type's name being read, and the defaults of the tag's type.
  QByteArray FName;
  bool FInName = false;
  bool FNameRead = false;
  qsizetype FTagDefaults = 0;
  // Attribute defaults declared so far, by element type.
  QHash<QByteArray, qsizetype> FDefaults;
  bool FRefused = false;
  int FLine = 1;
  qint64 FPosition = 0;
  qint64 FLineStart = 0;
};

}  // namespace

QString XmlAttributesReason() {
  return QStringLiteral("An element has more than %1 attributes").arg(kXmlMaxAttributes);
}

QString XmlNamespacesReason() {
  return QStringLiteral("An element has more than %1 namespace declarations in scope").arg(kXmlMaxNamespaces);
}

// ---------------------------------------------------------------------------
// One reading of the input: as it stands, or decoded from an offset on

struct TXmlInputScan::TStream {
  explicit TStream(xmlCharEncodingHandlerPtr Handler) : Handler(Handler) {
    if (Handler) {
      In = xmlBufferCreate();
      Out = xmlBufferCreate();
    }
  }
  ~TStream() {
    if (In) xmlBufferFree(In);
    if (Out) xmlBufferFree(Out);
    if (Handler) xmlCharEncCloseFunc(Handler);
  }
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  void Feed(const char* Data, qsizetype Size) {
    if (!Handler) {
      Take(Data, Size);
      return;
    }
    TQuietErrors quiet;
    constexpr qsizetype kPiece = 1024 * 1024;
    for (qsizetype at = 0; at < Size && !Dead && !Scan.Refused(); at += kPiece) {
      xmlBufferAdd(In, reinterpret_cast<const xmlChar*>(Data + at), int(std::min(kPiece, Size - at)));
      while (xmlBufferLength(In) > 0 && !Scan.Refused()) {
        const int before = xmlBufferLength(In);
        const int result = xmlCharEncInFunc(Handler, Out, In);
        Take(reinterpret_cast<const char*>(xmlBufferContent(Out)), xmlBufferLength(Out));
        xmlBufferEmpty(Out);
        // Bytes that cannot be decoded end the text the parser reads.
        if (result == -2) Dead = true;
        if (Dead || xmlBufferLength(In) == before) break;
      }
    }
  }

  void Take(const char* Data, qsizetype Size) {
    if (KeepHead && Head.size() < kHeadMax) Head.append(Data, std::min(Size, kHeadMax - Head.size()));
    Scan.Feed(Data, Size);
  }

  xmlCharEncodingHandlerPtr Handler;
  xmlBufferPtr In = nullptr;
  xmlBufferPtr Out = nullptr;
  bool Dead = false;
  bool KeepHead = true;
  QByteArray Head;
  TMarkupScan Scan;
};

// ---------------------------------------------------------------------------

TXmlInputScan::TXmlInputScan(const char* Encoding, bool IgnoreDeclaredEncoding)
    : FEncoding(Encoding), FIgnoreDeclaration(IgnoreDeclaredEncoding) {}

TXmlInputScan::~TXmlInputScan() = default;

bool TXmlInputScan::Feed(const char* Data, qsizetype Size) {
  if (Refused() || FFinished) return !Refused();
  // Until the declaration is read the bytes are kept, in pieces so that a
  // whole document given at once is not copied.
  constexpr qsizetype kPiece = 16 * 1024;
  qsizetype at = 0;
  while (at < Size && !FResolved && !Refused()) {
    const qsizetype n = std::min(Size - at, kPiece);
    FRaw.append(Data + at, n);
    if (FStarted) FeedStreams(Data + at, n);
    at += n;
    if (!FStarted) {
      if (FRaw.size() < 4) continue;
      Start();
    }
    ResolveDeclaration(false);
    TakeRefusal();
  }
  if (at < Size && !Refused()) FeedStreams(Data + at, Size - at);
  TakeRefusal();
  return !Refused();
}

bool TXmlInputScan::Finish() {
  if (!Refused() && !FFinished) {
    if (!FStarted) Start();
    ResolveDeclaration(true);
    TakeRefusal();
  }
  FFinished = true;
  return !Refused();
}

// Decides the encoding from the first bytes as the parser does.
void TXmlInputScan::Start() {
  FStarted = true;
  if (!FEncoding.isEmpty()) {
    // An encoding the library does not know fails the parse at once.
    AddStream(IsUtf8Name(FEncoding) ? nullptr : xmlFindCharEncodingHandler(FEncoding.constData()), 0);
    if (FIgnoreDeclaration) FResolved = true;
    return;
  }
  const xmlCharEncoding encoding =
      FRaw.size() >= 4 ? xmlDetectCharEncoding(reinterpret_cast<const uchar*>(FRaw.constData()), 4)
                       : XML_CHAR_ENCODING_NONE;
  switch (encoding) {
    case XML_CHAR_ENCODING_NONE:
    case XML_CHAR_ENCODING_UTF8:
      AddStream(nullptr, 0);
      break;
    case XML_CHAR_ENCODING_UTF16LE:
    case XML_CHAR_ENCODING_UTF16BE:
      AddStream(xmlGetCharEncodingHandler(encoding), 0);
      break;
    default:
      Refuse(QStringLiteral("The document's encoding (%1) is not accepted")
                 .arg(QString::fromLatin1(xmlGetCharEncodingName(encoding) ? xmlGetCharEncodingName(encoding)
                                                                           : "UCS-4")));
      break;
  }
}

void TXmlInputScan::AddStream(void* Handler, qsizetype From) {
  auto stream = std::make_unique<TStream>(static_cast<xmlCharEncodingHandlerPtr>(Handler));
  stream->KeepHead = FStreams.empty();
  stream->Feed(FRaw.constData() + From, FRaw.size() - From);
  FStreams.push_back(std::move(stream));
}

void TXmlInputScan::FeedStreams(const char* Data, qsizetype Size) {
  for (const auto& s : FStreams)
    if (!s->Dead && !s->Scan.Refused()) s->Feed(Data, Size);
}

// Reads the encoding the XML declaration names, once it is complete: the
// parser switches to it just after its closing quote, unless it already
// decodes UTF-16 or is told to ignore it.
void TXmlInputScan::ResolveDeclaration(bool Final) {
  if (FResolved || Refused() || FStreams.empty()) return;
  TStream& first = *FStreams.front();
  const QByteArray& head = first.Head;
  const qsizetype start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  qsizetype end = -1;
  if (head.size() - start >= 6 && head.mid(start, 5) == "<?xml" && IsBlank(head[start + 5])) {
    end = head.indexOf('>', start);
    if (end < 0) {
      if (head.size() >= kHeadMax) {
        Refuse(QStringLiteral("The XML declaration is too long"));
        return;
      }
      if (!Final) return;
      end = head.size();
    }
  } else if (head.size() - start < 6 && !Final) {
    return;
  }
  if (end >= 0 && !FIgnoreDeclaration) {
    const std::vector<TEncodingName> names = EncodingNames(head, start, end);
    if (names.size() > size_t(kMostEncodingNames)) {
      Refuse(QStringLiteral("The XML declaration is malformed"));
      return;
    }
    for (const TEncodingName& name : names) {
      if (KeepsDecoding(name.Name)) continue;
      // The parser stops at a name it does not know.
      xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name.Name.constData());
      if (!handler) continue;
      if (!first.Handler) {
        // The text as it stands and as decoded from the switch on are both
        // scanned: whether the parser switches depends on the rest of the
        // declaration.
        AddStream(handler, name.End);
      } else {
        const bool same = handler == first.Handler;
        xmlCharEncCloseFunc(handler);
        if (!same) {
          Refuse(QStringLiteral("The declared encoding %1 does not match the document's bytes")
                     .arg(QString::fromLatin1(name.Name)));
          return;
        }
      }
    }
  }
  FResolved = true;
  FRaw.clear();
  FRaw.squeeze();
  first.KeepHead = false;
  first.Head.clear();
  first.Head.squeeze();
}

void TXmlInputScan::Refuse(const QString& Reason, int Line, int Column) {
  if (!FReason.isEmpty()) return;
  FReason = Reason;
  FLine = Line;
  FColumn = Column;
}

void TXmlInputScan::TakeRefusal() {
  if (Refused()) return;
  for (const auto& s : FStreams)
    if (s->Scan.Refused()) {
      Refuse(XmlAttributesReason(), s->Scan.Line(), s->Scan.Column());
      return;
    }
}
