/*
 * Exchanges cases and documents with a ZS-DMS in StUF messages that are built as text. Three
 * exchanges recur: a Di02 message asks for a new identification, an Lk01 message reports a change
 * and must be acknowledged by a Bv03 with the same reference, and an Lv01 question is answered by
 * an La01. Creating a case or a document first fetches its identification and then sends the Lk01
 * that uses it. Files stream both ways: an upload is encoded while it is sent, and
 * TDocumentAnswerReader decodes a download while it arrives. Addresses, status texts and the
 * supplier come from settings read once, in the constructor.
 */
#include "uZsDmsClient.h"

#include <libxml/parser.h>

#include <QFileInfo>
#include <QSaveFile>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "dmDataParent.h"
#include "dmInstance.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvxmllib.h"
#include "uLog.h"
#include "uQvSoapClient.h"
#include "uStUFbgLib.h"
#include "uXmlBerichtLaden.h"
#include "uXmlInputScan.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"
#include "uZavXmlLib.h"

const QString ZsDmsServiceName = QStringLiteral("ZS-DMS");

namespace {

// Case type descriptions and object descriptions the ZS-DMS takes.
constexpr int kOmschrijving = 80;
// The StUF reason for an element without content: it is known to have no value. The rechtsvorm of
// a legal person uses "waardeOnbekend" instead, for a value that exists but is not known here.
const QString kGeenWaarde = QStringLiteral("geenWaarde");

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

QString Datum(TDateTime Value) { return DatumNaarStUF(false, Value); }

// The envelope's start and the opening tag of the message element,
// declaring the prefixes in order. Messages are built whole, envelope
// included: an upload carries a file and is not copied again.
QString Bericht(const QString& Element, std::initializer_list<const char*> Prefixes) {
  // The result ends just after the opening tag of the message element, so the caller goes straight
  // on with the content and ends with Slot for the same Element.
  QString xml = QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"%1\"><soapenv:Header/><soapenv:Body><")
                    .arg(SoapEnvelopeNamespace) +
                Element;
  for (const char* prefix : Prefixes) {
    const QLatin1String p(prefix);
    // The last branch catches whatever is not named above it, so a prefix outside these five would
    // silently get the xmime namespace. A new prefix needs its own branch here.
    const QString& uri = p == QLatin1String("xsi")    ? XsiNamespace
                         : p == QLatin1String("StUF") ? StUFNamespace
                         : p == QLatin1String("ZKN")  ? ZknNamespace
                         : p == QLatin1String("BG")   ? BgNamespace
                                                      : XmimeNamespace;
    xml += QStringLiteral(" xmlns:%1=\"%2\"").arg(p, uri);
  }
  return xml + QLatin1Char('>');
}

// The closing tag of the message element and the envelope's end.
QString Slot(const QString& Element) {
  // Closes only what Bericht opened. The ZKN:object element belongs to the caller and must be
  // closed before this.
  return QStringLiteral("</") + Element + QStringLiteral("></soapenv:Body></soapenv:Envelope>");
}

// In a question's scope an empty element asks for that field to be returned, so these lists decide
// which fields the answer can hold. A field that an answer reader wants must be named in the
// matching list.
QString Nils(std::initializer_list<const char*> Names) {
  QString xml;
  for (const char* name : Names) xml += GetStufNilElement(QStringLiteral("ZKN:") + QLatin1String(name));
  return xml;
}

// The callers pass "T" where something is added (a case, a status, a document) and "W" where an
// existing case is changed.
QString Parameters(const QString& Mutatiesoort) {
  return QStringLiteral("<ZKN:parameters><StUF:mutatiesoort>%1</StUF:mutatiesoort>"
                        "<StUF:indicatorOvername>V</StUF:indicatorOvername></ZKN:parameters>")
      .arg(Mutatiesoort);
}

// The maximum works together with the indicatorVervolgvraag of the answer. With a maximum of 1, an
// answer that says there is more means that the identification was not unique; with 25 it means
// that the list is cut off.
QString VraagParameters(int MaximumAantal) {
  return QStringLiteral("<ZKN:parameters><StUF:sortering>0</StUF:sortering><StUF:indicatorVervolgvraag>false"
                        "</StUF:indicatorVervolgvraag><StUF:maximumAantal>%1</StUF:maximumAantal></ZKN:parameters>")
      .arg(MaximumAantal);
}

// Selects by equality on the identification. For a case, CheckZaakObject later compares the object
// that came back with the same value.
QString Gelijk(const QString& Entiteittype, const QString& Identificatie) {
  return QStringLiteral("<ZKN:gelijk StUF:entiteittype=\"%1\">").arg(Entiteittype) +
         GetTextElement(QStringLiteral("ZKN:identificatie"), Identificatie) + QStringLiteral("</ZKN:gelijk>");
}

// --- answers ---------------------------------------------------------------------

// A damaged answer (a DTD, nesting too deep) raises naming the service.
TXmlDocument LoadAnswer(const QString& Response, bool LargeText = false) {
  return LaadAntwoord(ZsDmsServiceName, Response, LargeText);
}

// The text starts empty, so a missing element compares like a wrong value: callers that require a
// code refuse the answer without a separate test for absence.
QString ChildText(const TXmlNode& Doc, const QString& Parent, const QString& Name) {
  QString text;
  GetNodeText(Doc, Parent, Name, text);
  return text;
}

// Quotes only the answer's start: it may be many megabytes.
[[noreturn]] void Unreadable(const QString& Response) {
  throw EAssertionFailed(Fmt(QStringLiteral("Cannot parse response: %s"), TextExcerpt(Response)));
}

// The first antwoord of a La01 answer.
TXmlNode La01Antwoord(const TXmlDocument& Doc, const QString& Response) {
  // The message code is tested before the content, so a fault or another kind of message is
  // reported with its own text and not as an answer without objects.
  if (ChildText(Doc, QStringLiteral("stuurgegevens"), QStringLiteral("berichtcode")) != QLatin1String("La01"))
    Unreadable(Response);
  const TXmlNode antwoord = Doc.selectSingleNode(QStringLiteral("//*[local-name()='antwoord']"));
  if (antwoord.isNull()) Unreadable(Response);
  return antwoord;
}

// Checks that the first object of the answer is the case asked for.
void CheckZaakObject(const TXmlNode& Antwoord, const QString& Response, const QString& ExternZaaknummer) {
  const TXmlNode object = Antwoord.selectSingleNode(QStringLiteral(".//*[local-name()='object']"));
  if (object.isNull()) Unreadable(Response);
  // Looks at direct children only. The case object can contain documents with an identificatie of
  // their own, and a search at any depth could compare the wrong one.
  if (XmlNodeText(object.selectSingleNode(QStringLiteral("*[local-name()='identificatie']"))) != ExternZaaknummer)
    throw EAssertionFailed(Fmt(QStringLiteral("Received object with id other than %s."), ExternZaaknummer));
}

// Reads a direct child, for a name that also occurs deeper in the node; FirstBelow takes the first
// match at any depth.
QString ChildOf(const TXmlNode& Node, const QString& Name) {
  return XmlNodeText(Node.selectSingleNode(QStringLiteral("*[local-name()='%1']").arg(Name)));
}

QString FirstBelow(const TXmlNode& Node, const QString& Name) {
  return XmlNodeText(Node.selectSingleNode(QStringLiteral(".//*[local-name()='%1']").arg(Name)));
}

// --- a document answer read while it arrives --------------------------------------

// Reads a geefZaakdocumentLezen answer as it arrives (libxml2's push parser
// with a SAX handler, no tree): the few texts that the checks and the record
// need, and the document's content, decoded from base64 straight into a
// temporary file beside the target that is put in place only when the
// answer passed its checks. The document is never held in memory.
//
// The texts are those a tree would give: the first berichtcode child of a
// stuurgegevens, the first indicatorVervolgvraag child of a parameters, and
// within the first object of the first antwoord the first element of each
// name (trimmed). The answer is read under the rules of every coupling's
// answer: each piece passes the scan of start tags before the parser sees
// it, and an answer with a DOCTYPE (SOAP forbids one), nested too deep or in
// bytes its encoding does not allow raises EDamagedAnswer.
class TDocumentAnswerReader : public TSoapAnswerSink {
 public:
  // The order matters: OnStart walks from Identificatie to Link in step with its list of element
  // names, and AantalVelden is the size of FVelden. A new field in that range needs its name at
  // the same place in the list.
  enum TVeld { Berichtcode, Vervolgvraag, Identificatie, Titel, Beschrijving, Vertrouwelijkheid, Auteur, Link,
               ZaakIdentificatie, AantalVelden };

  // Sets up the callbacks and opens nothing: the parser and the file are made by Restart. The
  // magic value makes libxml2 use the namespace-aware element callbacks. CDATA goes to the same
  // handler as plain text, so content sent either way is read alike.
  explicit TDocumentAnswerReader(const QString& FileName) : FFileName(FileName) {
    std::memset(&FHandler, 0, sizeof FHandler);
    FHandler.initialized = XML_SAX2_MAGIC;
    FHandler.startElementNs = &StartElement;
    FHandler.endElementNs = &EndElement;
    FHandler.characters = &Characters;
    FHandler.cdataBlock = &Characters;
    FHandler.internalSubset = &Doctype;
    // The answer's faults are reported as an unreadable or damaged answer,
    // not on the console.
    FHandler.serror = &Errors;
  }
  // A QSaveFile that was not committed discards its temporary file when it is destroyed, so after
  // an exception the target is still as it was.
  ~TDocumentAnswerReader() override { FreeParser(); }
  // A copy would free the same parser twice, and its callbacks would still point at the first
  // reader.
  TDocumentAnswerReader(const TDocumentAnswerReader&) = delete;
  TDocumentAnswerReader& operator=(const TDocumentAnswerReader&) = delete;

  // Must run before the first Write, which uses the parser and the scan made here. It clears all
  // reading state, so an answer that begins again is read as if nothing came before: half-read
  // texts, open depths and left-over base64 bits would otherwise mix into the new one.
  void Restart() override {
    FreeParser();
    for (TCapture& c : FVelden) c = TCapture();
    FInhoud = TCapture();
    FBestandsnaam.clear();
    FContentType.clear();
    FDepth = 0;
    FStack.clear();
    FDeclared.clear();
    FInScope = 0;
    FAntwoord = FObject = FRelevant = TScope();
    FBits = 0;
    FBitCount = 0;
    FBegin.clear();
    FTotal = 0;
    FFailed = false;
    FRefusal.clear();
    FScan = std::make_unique<TXmlInputScan>();
    FFileError.clear();
    // Dropping the old QSaveFile discards what an earlier attempt had written; the new one starts
    // empty.
    FFile.reset();
    // Without a file name the texts are still read, but the content is skipped. GetDocumentLink
    // and the documents list use it that way.
    if (!FFileName.isEmpty()) {
      FFile = std::make_unique<QSaveFile>(FFileName);
      if (!FFile->open(QIODevice::WriteOnly))
        throw Exception(Fmt(QStringLiteral("Cannot create file \"%s\". %s"), FFileName, FFile->errorString()));
    }
    FParser = xmlCreatePushParserCtxt(&FHandler, this, nullptr, 0, nullptr);
    if (!FParser) throw Exception(QStringLiteral("Geen XML-parser beschikbaar."));
    // Keeps the parser from fetching anything over the network.
    xmlCtxtUseOptions(FParser, XML_PARSE_NONET);
  }

  void Write(const char* Data, qsizetype Size) override {
    // The count runs over the whole answer while FBegin stops at 64 KB, 65536 bytes. After two
    // pieces of 40000 bytes FBegin holds 40000 + 25536 bytes and FTotal is 80000, so Begin adds
    // "... (80000 bytes)". Both are updated before the checks, so that a message about a bad
    // answer can quote the piece that broke it.
    FTotal += Size;
    if (FBegin.size() < kBegin) FBegin.append(Data, std::min<qsizetype>(Size, kBegin - FBegin.size()));
    if (FFailed) {
      // The start of an unreadable answer is kept for the message; the rest
      // is not worth waiting for.
      if (FBegin.size() >= kBegin) Unreadable(Begin());
      return;
    }
    // The library checks a tag's attributes against each other before any
    // callback sees them: the scan refuses a tag with too many first.
    if (!FScan->Feed(Data, Size)) throw EDamagedAnswer(ZsDmsServiceName, FScan->Reason());
    // A syntax error only sets FFailed, because the caller words the message for an unreadable
    // answer. CheckRefusal comes after the parser has returned: it raises what the callbacks could
    // only store.
    if (xmlParseChunk(FParser, Data, int(Size), 0) != 0 || !FParser->wellFormed) FFailed = true;
    CheckRefusal();
  }

  // Ends the parse: false when the answer was no well-formed XML.
  bool Finish() {
    // Call it once, after the last piece and before the texts are used. Without a parser no answer
    // was ever started, which counts as unreadable.
    if (!FParser) return false;
    if (!FFailed && !FScan->Finish()) throw EDamagedAnswer(ZsDmsServiceName, FScan->Reason());
    // The closing call tells the parser that no more data comes. An answer that was cut off
    // halfway can be correct up to its last piece and shows its fault only here.
    if (!FFailed && (xmlParseChunk(FParser, nullptr, 0, 1) != 0 || !FParser->wellFormed)) FFailed = true;
    CheckRefusal();
    return !FFailed;
  }

  // The answer's text for a message: its start when it is long.
  QString Begin() const {
    QString text = QString::fromUtf8(FBegin);
    if (FTotal > FBegin.size()) text += Fmt(QStringLiteral("... (%d bytes)"), FTotal);
    return text;
  }

  // Empty both for an element that was not in the answer and for one without text.
  QString Veld(TVeld Veld) const { return TrimXml(FVelden[Veld].Text); }
  bool HeeftAntwoord() const { return FAntwoord.Seen; }
  bool HeeftObject() const { return FObject.Seen; }
  QString Bestandsnaam() const { return TrimXml(FBestandsnaam); }
  QString ContentType() const { return TrimXml(FContentType); }

  // Puts the decoded file in place; true when it exists afterwards.
  bool CommitFile() {
    // Call it only when the answer has passed its checks, because a commit replaces an existing
    // target. Without a wanted file there is nothing to place and the result is true. FFile is
    // released whether the commit worked or not.
    if (!FFile) return true;
    const bool written = FFile->commit();
    FFile.reset();
    return written && QFile::exists(FFileName);
  }

 private:
  static constexpr qsizetype kBegin = 64 * 1024;

  // A capture goes one way: not started (Depth 0, not Done), being read (Depth above 0), finished
  // (Done). Begin accepts only the first state, so the first element of a name wins and later ones
  // are ignored.
  struct TCapture {
    QByteArray Text;
    int Depth = 0;  // the element's depth while it is read
    bool Done = false;
  };
  // Seen stays true after the element has closed, which keeps a second antwoord, object or
  // isRelevantVoor from being opened.
  struct TScope {
    int Depth = 0;  // open at this depth
    bool Seen = false;
    bool Open() const { return Depth > 0; }
  };

  static QString TrimXml(const QByteArray& Text) { return QString::fromUtf8(Text).trimmed(); }

  // Runs outside the parser's callbacks, where raising is allowed. A refusal goes before a file
  // error, since a refused answer makes the state of the file irrelevant.
  void CheckRefusal() {
    if (!FRefusal.isEmpty()) throw EDamagedAnswer(ZsDmsServiceName, FRefusal);
    if (!FFileError.isEmpty()) throw Exception(FFileError);
  }

  // Clearing the pointer lets Restart and the destructor both call this, whichever comes first.
  void FreeParser() {
    if (!FParser) return;
    xmlFreeParserCtxt(FParser);
    FParser = nullptr;
  }

  // The parser hands its user data, the reader, to every callback.
  static TDocumentAnswerReader* Self(void* Context) { return static_cast<TDocumentAnswerReader*>(Context); }

  // OnStart has already raised FDepth, so the capture remembers the depth of its own element and
  // OnEnd can tell which end tag finishes it.
  void Begin(TCapture& C) {
    if (C.Done || C.Depth > 0) return;
    C.Depth = FDepth;
  }

  // Keeps the position in the tree that no longer exists as a tree. With Envelope at depth 1, Body
  // at 2, the message at 3, antwoord at 4 and object at 5, a titel directly in the object starts
  // its capture at depth 6 and stops at the end tag of depth 6. The parent must be read before the
  // new name is put on the stack.
  void OnStart(const QByteArray& Name, int Namespaces, const xmlChar** Attributes, int AttributeCount) {
    const QByteArray parent = FStack.isEmpty() ? QByteArray() : FStack.last();
    // Tested before the element is counted: with the maximum number of elements open, one more is
    // refused. The refusal also stops the parser, so leaving the stacks unchanged does no harm.
    if (FDepth >= kXmlMaxElementDepth) {
      Refuse(QStringLiteral("Elements are nested deeper than %1 levels").arg(kXmlMaxElementDepth));
      return;
    }
    // The parser looks every name up through the declarations in scope.
    if (FInScope + Namespaces > kXmlMaxNamespaces) {
      Refuse(XmlNamespacesReason());
      return;
    }
    // An entry is added even when an element declares nothing, so that OnEnd can take one off per
    // end tag. FInScope is the sum: an envelope with 2 declarations and a message with 3 make 5,
    // and the end of the message brings it back to 2.
    FDeclared.append(Namespaces);
    FInScope += Namespaces;
    ++FDepth;
    FStack.append(Name);
    // These two stand outside the object and are recognised by their parent, because the check of
    // the message needs them even when there is no object.
    if (parent == "stuurgegevens" && Name == "berichtcode") Begin(FVelden[Berichtcode]);
    if (parent == "parameters" && Name == "indicatorVervolgvraag") Begin(FVelden[Vervolgvraag]);
    if (Name == "antwoord" && !FAntwoord.Seen) FAntwoord = {FDepth, true};
    if (FAntwoord.Open() && Name == "object" && !FObject.Seen) FObject = {FDepth, true};
    // The rest concerns descendants of the first object; the object element itself has nothing to
    // read.
    if (!FObject.Open() || FDepth == FObject.Depth) return;
    static const QByteArray names[] = {"identificatie", "titel", "beschrijving", "vertrouwelijkheidAanduiding",
                                       "auteur", "link"};
    for (int v = Identificatie; v <= Link; ++v)
      if (Name == names[v - Identificatie]) Begin(FVelden[v]);
    // The scope must be opened before the next line uses it. Take a document D1 linked to case Z9:
    // the identificatie D1 fills Identificatie, and the later one below isRelevantVoor finds that
    // capture done and fills ZaakIdentificatie with Z9.
    if (Name == "isRelevantVoor" && !FRelevant.Seen) FRelevant = {FDepth, true};
    if (FRelevant.Open() && Name == "identificatie") Begin(FVelden[ZaakIdentificatie]);
    // Only the first inhoud of the object counts. A second one would add its bytes to the same
    // file.
    if (Name == "inhoud" && !FInhoud.Done && FInhoud.Depth == 0) {
      FInhoud.Depth = FDepth;
      // Five pointers an attribute: local name, prefix, URI, value, end.
      for (int i = 0; i < AttributeCount; ++i) {
        const xmlChar** a = Attributes + 5 * i;
        const QByteArray local(reinterpret_cast<const char*>(a[0]));
        const QString uri = a[2] ? QString::fromUtf8(reinterpret_cast<const char*>(a[2])) : QString();
        // The parser gives a value as a start and an end pointer into its buffer, without a
        // closing zero, so the length must come from their difference.
        const QByteArray value(reinterpret_cast<const char*>(a[3]), int(a[4] - a[3]));
        // Compared by namespace and not by prefix, because the sender is free to choose its
        // prefixes.
        if (local == "bestandsnaam" && uri == StUFNamespace) FBestandsnaam = value;
        if (local == "contentType" && uri == XmimeNamespace) FContentType = value;
      }
    }
  }

  void OnEnd() {
    // Runs before FDepth is lowered, as the captures hold the depth of their own element. One end
    // tag can finish more than one capture. FDepth is at least 1 here, so a capture at rest, with
    // Depth 0, cannot match.
    for (TCapture& c : FVelden)
      if (c.Depth == FDepth) {
        c.Depth = 0;
        c.Done = true;
      }
    if (FInhoud.Depth == FDepth) {
      FInhoud.Depth = 0;
      FInhoud.Done = true;
    }
    // Closes a scope but leaves Seen as it is, for HeeftAntwoord, HeeftObject and the
    // first-one-only rule.
    for (TScope* scope : {&FAntwoord, &FObject, &FRelevant})
      if (scope->Depth == FDepth) scope->Depth = 0;
    --FDepth;
    FStack.removeLast();
    FInScope -= FDeclared.takeLast();
  }

  // The parser may deliver one text in several pieces, so they are appended. A capture also takes
  // in the text of elements nested in its own. The document's content is decoded at once and not
  // kept, and is skipped when no file is wanted.
  void OnText(const char* Text, int Length) {
    for (TCapture& c : FVelden)
      if (c.Depth > 0) c.Text.append(Text, Length);
    if (FInhoud.Depth > 0 && FFile) Decode(Text, Length);
  }

  // Base64 as Qt reads it: every character outside the alphabet skipped.
  void Decode(const char* Text, int Length) {
    // Turns groups of six bits into bytes and carries the rest over in FBits and FBitCount,
    // because a piece of text may end in the middle of a group. For "TWFu" the values are 19, 22,
    // 5 and 46. After the second, 19 * 64 + 22 = 1238 holds 12 bits: 1238 >> 4 gives 77, "M", and
    // 6 remains in 4 bits. The third gives 97, "a", and the fourth 110, "n", with no bits left.
    char out[3 * 4096];
    int n = 0;
    for (int i = 0; i < Length; ++i) {
      const int d = Base64Value(uchar(Text[i]));
      if (d < 0) continue;
      FBits = (FBits << 6) | uint(d);
      FBitCount += 6;
      if (FBitCount >= 8) {
        FBitCount -= 8;
        out[n++] = char(FBits >> FBitCount);
        // Drops the bits just written. What stays is fewer than eight bits, so FBits does not grow
        // however long the file is.
        FBits &= (1u << FBitCount) - 1;
        // The buffer holds 12288 bytes, the yield of 16384 base64 characters, and a piece of text
        // can be longer, so it is emptied whenever it is full.
        if (n == int(sizeof out)) {
          WriteOut(out, n);
          n = 0;
        }
      }
    }
    // Writes the bytes of this piece. Bits that do not yet make a byte wait for the next piece;
    // after the last one they are the filling of the final group and are dropped.
    WriteOut(out, n);
  }

  // A write error cannot be raised from here, inside a parser callback. The first one is kept for
  // CheckRefusal and stops further writing, so a later error does not replace its text.
  void WriteOut(const char* Data, int Size) {
    if (Size > 0 && FFileError.isEmpty() && FFile->write(Data, Size) != Size)
      FFileError = Fmt(QStringLiteral("Cannot write file \"%s\". %s"), FFileName, FFile->errorString());
  }

  // A to Z are 0 to 25, a to z 26 to 51 and the digits 52 to 61. Line breaks and the padding sign
  // give -1, which Decode passes over.
  static int Base64Value(uchar C) {
    if (C >= 'A' && C <= 'Z') return C - 'A';
    if (C >= 'a' && C <= 'z') return C - 'a' + 26;
    if (C >= '0' && C <= '9') return C - '0' + 52;
    if (C == '+') return 62;
    if (C == '/') return 63;
    return -1;
  }

  // libxml2 calls these from C: nothing may raise through it.
  static void StartElement(void* Context, const xmlChar* LocalName, const xmlChar*, const xmlChar*, int Namespaces,
                           const xmlChar**, int AttributeCount, int, const xmlChar** Attributes) noexcept {
    TDocumentAnswerReader* self = Self(Context);
    try {
      self->OnStart(QByteArray(reinterpret_cast<const char*>(LocalName)), Namespaces, Attributes, AttributeCount);
    } catch (...) {
      // Leaves FRefusal empty: a failure inside the callback makes the answer unreadable, not
      // damaged.
      self->Stop();
    }
  }
  static void EndElement(void* Context, const xmlChar*, const xmlChar*, const xmlChar*) noexcept {
    TDocumentAnswerReader* self = Self(Context);
    try {
      self->OnEnd();
    } catch (...) {
      self->Stop();
    }
  }
  static void Characters(void* Context, const xmlChar* Text, int Length) noexcept {
    TDocumentAnswerReader* self = Self(Context);
    try {
      self->OnText(reinterpret_cast<const char*>(Text), Length);
    } catch (...) {
      self->Stop();
    }
  }
  // Bytes the declared encoding does not allow make the answer damaged;
  // other faults merely unreadable. The parser hands the reader here too.
  static void Errors(void* Context, xmlErrorPtr Error) noexcept {
    // Warnings do not affect the answer.
    if (!Error || Error->level < XML_ERR_ERROR) return;
    const int code = Error->code;
    if (code != XML_ERR_INVALID_CHAR && code != XML_ERR_INVALID_ENCODING && code != XML_ERR_UNSUPPORTED_ENCODING &&
        code != XML_ERR_UNKNOWN_ENCODING)
      return;
    TDocumentAnswerReader* self = Self(Context);
    try {
      // Keeps the first reason, since later errors tend to follow from it. The parser's text is
      // trimmed because it ends in a line break.
      if (self->FRefusal.isEmpty())
        self->FRefusal = QString::fromUtf8(Error->message ? Error->message : "").trimmed();
    } catch (...) {
    }
  }
  static void Doctype(void* Context, const xmlChar*, const xmlChar*, const xmlChar*) noexcept {
    TDocumentAnswerReader* self = Self(Context);
    try {
      self->Refuse(QStringLiteral("A document type declaration (DOCTYPE) is not allowed here"));
    } catch (...) {
      self->Stop();
    }
  }
  // The first refusal is the one reported. It is stored and raised by CheckRefusal once the parser
  // has returned.
  void Refuse(const QString& Reason) {
    if (FRefusal.isEmpty()) FRefusal = Reason;
    Stop();
  }
  // Sets FFailed as well as stopping the parser, so that Write and Finish give it no further data.
  void Stop() {
    FFailed = true;
    if (FParser) xmlStopParser(FParser);
  }

  QString FFileName;
  xmlSAXHandler FHandler;
  xmlParserCtxtPtr FParser = nullptr;
  TCapture FVelden[AantalVelden];
  TCapture FInhoud;
  QByteArray FBestandsnaam;
  QByteArray FContentType;
  // The number of open elements, 1 for the root while it is open. Captures and scopes compare
  // their own depth with it, so it must change in OnStart and OnEnd alone, apart from the reset.
  int FDepth = 0;
  QList<QByteArray> FStack;
  // The namespace declarations of each open element, and their sum.
  QList<int> FDeclared;
  int FInScope = 0;
  TScope FAntwoord;
  TScope FObject;
  TScope FRelevant;
  // Base64 bits read but not yet written, and how many there are: 0, 2, 4 or 6 between two
  // characters.
  uint FBits = 0;
  int FBitCount = 0;
  QByteArray FBegin;
  qint64 FTotal = 0;
  bool FFailed = false;
  // Why the answer is refused as damaged or hostile.
  QString FRefusal;
  std::unique_ptr<TXmlInputScan> FScan;
  QString FFileError;
  // Null when no file is wanted and after CommitFile; as long as it is set, the target has not
  // been touched.
  std::unique_ptr<QSaveFile> FFile;
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction and the message frame

TZsDmsClient::TZsDmsClient(int GebiedID) : FHuidigGebied(GebiedID) {
  // A changed setting reaches only clients made after the change, as the values are kept in
  // fields. The confidentiality mark of a document is the exception: AddDocument reads it per
  // upload.
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.Create(GebiedID: %d)"), GebiedID));
  const QString p = QStringLiteral("zsdms_externe_");
  const QStringList names = {
      p + QStringLiteral("adres_beantwoordvraag"),     p + QStringLiteral("adres_ontvangasynchroon"),
      p + QStringLiteral("adres_vrijeberichten"),      p + QStringLiteral("zender_organisatie"),
      p + QStringLiteral("zender_applicatie"),         p + QStringLiteral("zender_administratie"),
      p + QStringLiteral("zender_gebruiker"),          p + QStringLiteral("ontvanger_organisatie"),
      p + QStringLiteral("ontvanger_applicatie"),      p + QStringLiteral("ontvanger_administratie"),
      p + QStringLiteral("ontvanger_gebruiker"),       p + QStringLiteral("zaakstatus_ontvangen"),
      p + QStringLiteral("zaakstatus_ontvangen_vnr"),  p + QStringLiteral("zaakstatus_behandeling"),
      p + QStringLiteral("zaakstatus_behandeling_vnr"), p + QStringLiteral("zaakstatus_opgeschort"),
      p + QStringLiteral("zaakstatus_opgeschort_vnr"), p + QStringLiteral("zaakstatus_afgehandeld"),
      p + QStringLiteral("zaakstatus_afgehandeld_vnr")};
  // All names are asked in one call, so a new setting must be added to the list above as well as
  // read below. A name missing from the list gives an empty text here, without an error.
  const QHash<QString, QString> s = TmodZavIniFile::InstellingenByName(names, GebiedID);
  auto v = [&](const char* Name) { return s.value(p + QLatin1String(Name)); };
  FServerAddressBeantwoordVraag = v("adres_beantwoordvraag");
  FServerAddressOntvangAsynchroon = v("adres_ontvangasynchroon");
  FServerAddressVrijeBerichten = v("adres_vrijeberichten");
  FZender = {v("zender_organisatie"), v("zender_applicatie"), v("zender_administratie"), v("zender_gebruiker")};
  FOntvanger = {v("ontvanger_organisatie"), v("ontvanger_applicatie"), v("ontvanger_administratie"),
                v("ontvanger_gebruiker")};
  FStatusOntvangen = v("zaakstatus_ontvangen");
  FStatusOntvangenVolgnummer = v("zaakstatus_ontvangen_vnr");
  FStatusInBehandeling = v("zaakstatus_behandeling");
  FStatusInBehandelingVolgnummer = v("zaakstatus_behandeling_vnr");
  FStatusOpgeschort = v("zaakstatus_opgeschort");
  FStatusOpgeschortVolgnummer = v("zaakstatus_opgeschort_vnr");
  FStatusAfgehandeld = v("zaakstatus_afgehandeld");
  FStatusAfgehandeldVolgnummer = v("zaakstatus_afgehandeld_vnr");
  // The supplier decides small differences in the messages: PerfectView gets the case type in more
  // places and an extra empty start date, and Decos gets another case description.
  FLeverancier = GetLeverancierZsDms(GebiedID);
}

// Referentienummer is a result: the caller must keep it to check the Bv03 that acknowledges this
// same message. The questions receive it too but do not use it.
QString TZsDmsClient::Stuurgegevens(const QString& Berichtcode, const QString& Functie, const QString& Entiteittype,
                                    QString& Referentienummer) const {
  return GetStuurgegevens(Berichtcode, QString(), Functie, FZender, FOntvanger, Entiteittype, Referentienummer);
}

// The service knows an operation by the ZKN namespace, a slash and its name, for instance the one
// ending in /updateZaak_Lk01. Callers pass the bare name.
QString TZsDmsClient::Send(const QString& Address, const QString& Operation, const QString& Message) const {
  return CallSoapService(ZsDmsServiceName, FHuidigGebied, [&] {
    return TQvSoapClient::SimplySendRequest(Address, ZknNamespace + QLatin1Char('/') + Operation, Message);
  });
}

// Returns only when the change has been acknowledged; otherwise it raises. AddDocument follows the
// same two steps by itself, because its message is not one text but a file between two parts.
void TZsDmsClient::SendLk01(const QString& Operation, const QString& Message, const QString& Referentienummer) const {
  CheckBv03Response(Send(FServerAddressOntvangAsynchroon, Operation, Message), Referentienummer);
}

// A Bv03 confirms that the message was received, not that the change was carried out. The cross
// reference shows that the confirmation belongs to this message. An answer that is no XML gives an
// empty document and ends in the first error.
void TZsDmsClient::CheckBv03Response(const QString& response, const QString& Referentienummer) {
  const TXmlDocument doc = LoadAnswer(response);
  if (ChildText(doc, QStringLiteral("stuurgegevens"), QStringLiteral("berichtcode")) != QLatin1String("Bv03"))
    throw EAssertionFailed(QStringLiteral("Response is not a Bv03-message."));
  if (ChildText(doc, QStringLiteral("stuurgegevens"), QStringLiteral("crossRefnummer")) != Referentienummer)
    throw EAssertionFailed(QStringLiteral("CrossRefnummer differs from Referentienummer."));
}

// Shared by both kinds of identification. The message consists of the message frame alone, because
// the function name in it says what is wanted. The caller can count on an identification that is
// not empty, as an answer without one raises.
QString TZsDmsClient::Genereer(const QString& Operation, const QString& Functie) {
  const QString element = QStringLiteral("ZKN:") + Operation;
  QString referentie;
  const QString message = Bericht(element, {"xsi", "StUF", "ZKN"}) +
                          Stuurgegevens(QStringLiteral("Di02"), Functie, QString(), referentie) + Slot(element);
  const QString response = Send(FServerAddressVrijeBerichten, Operation, message);
  QString id;
  GetNodeText(LoadAnswer(response), QStringLiteral("identificatie"), id);
  if (id.isEmpty()) throw Exception(Fmt(QStringLiteral("No ID found in response: %s"), TextExcerpt(response)));
  return id;
}

QString TZsDmsClient::GenereerZaakID() {
  LogDebug(QStringLiteral("TZsDmsClient.GenereerZaakID"));
  // The operation name and the function name differ in their capitals and are not interchangeable:
  // the first names the element and the operation, the second goes into the message frame.
  return Genereer(QStringLiteral("genereerZaakIdentificatie_Di02"), QStringLiteral("genereerZaakidentificatie"));
}

QString TZsDmsClient::GenereerDocumentID() {
  LogDebug(QStringLiteral("TZsDmsClient.GenereerDocumentID"));
  return Genereer(QStringLiteral("genereerDocumentIdentificatie_Di02"), QStringLiteral("genereerDocumentidentificatie"));
}

QString TZsDmsClient::ZaakTypeBeschrijving(const QString& Code) const {
  return TruncatedString(modDataParent->GetZaakTypeBeschrijving(Code), kOmschrijving);
}

// Tells to which case type the case belongs. PerfectView also gets an explicitly empty
// ingangsdatumObject, which the others do not receive.
QString TZsDmsClient::GetIsVanElement(const QString& Code, const QString& Beschrijving) const {
  return QStringLiteral("<ZKN:isVan StUF:entiteittype=\"ZAKZKT\" StUF:verwerkingssoort=\"T\">"
                        "<ZKN:gerelateerde StUF:verwerkingssoort=\"I\">") +
         GetStufElement(QStringLiteral("ZKN:omschrijving"), Beschrijving, kGeenWaarde) +
         GetTextElement(QStringLiteral("ZKN:code"), Code) +
         (FLeverancier == lvPerfectView ? GetStufNilElement(QStringLiteral("ZKN:ingangsdatumObject"), kGeenWaarde)
                                        : QString()) +
         QStringLiteral("</ZKN:gerelateerde></ZKN:isVan>");
}

// Returns a message that is still open: the ZKN:object element has begun, and the caller adds its
// changes, closes the object and then calls Slot. The key occurs twice, as an attribute and as the
// identificatie. In the attribute it is escaped here, as it is put straight into the text.
QString TZsDmsClient::ZaakWijziging(const QString& Mutatiesoort, const QString& Sleutel, const QString& Beschrijving,
                                   QString& Referentienummer) const {
  QString xml = Bericht(QStringLiteral("ZKN:zakLk01"), {"xsi", "StUF", "ZKN"});
  xml += Stuurgegevens(QStringLiteral("Lk01"), QString(), QStringLiteral("ZAK"), Referentienummer);
  xml += Parameters(Mutatiesoort);
  xml += QStringLiteral("<ZKN:object StUF:entiteittype=\"ZAK\" StUF:sleutelOntvangend=\"%1\" StUF:verwerkingssoort=\"T\">")
             .arg(XmlEscape(Sleutel));
  xml += GetTextElement(QStringLiteral("ZKN:identificatie"), Sleutel);
  xml += GetStufElement(QStringLiteral("ZKN:omschrijving"), Beschrijving, kGeenWaarde);
  return xml;
}

// ---------------------------------------------------------------------------
// Cases

void TZsDmsClient::CreeerZaak(int ZaakID, QString& ExternZaaknummer) {
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.CreeerZaak(ZaakID: %d)"), ZaakID));
  // Cleared first and filled only after the acknowledgement, so a caller that sees a number knows
  // that the case was accepted. It stays empty for a case type without a link and after an
  // exception.
  ExternZaaknummer.clear();
  QString code;
  if (!modDataParent->ZaaktypeIsGekoppeld(ZaakID, code)) return;
  // The number must exist before the message is built, because the ZS-DMS gives it out and the
  // message carries it as the new case's identificatie.
  const QString identificatie = GenereerZaakID();
  QString referentie;
  const QString message = GetCreeerZaakRequest(ZaakID, code, identificatie, referentie);
  SendLk01(QStringLiteral("creeerZaak_Lk01"), message, referentie);
  ExternZaaknummer = identificatie;
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.CreeerZaak(ZaakID: %d): %s"), ZaakID, ExternZaaknummer));
}

QString TZsDmsClient::GetCreeerZaakRequest(int ZaakID, const QString& Code, const QString& Identificatie,
                                           QString& Referentienummer) {
  TZavDatabase& db = *ZavDatabase;
  const int subject = modDataParent->GetSubjectIDByZaakID(ZaakID);
  const int bedrijf = modDataParent->GetBedrijfIDFromSubjectID(subject);
  const int subPersoon = modDataParent->GetSubPersoonIDFromSubjectID(subject);
  // Gives -1 when the case has no row, which matches no product type below.
  const int produktType = db.GetInteger(Fmt(QStringLiteral("select produkttypenr from zaak where zaakid = %d"), ZaakID), -1);

  // The values read from a row, blanks removed.
  struct TRij {
    // A name that was not read, or a row that was not found, gives an empty text, so the code
    // below can use a TRij without testing whether the query returned anything.
    QHash<QString, QString> Waarden;
    TDateTime Geboortedatum = 0;
    QString operator[](const char* Name) const { return Waarden.value(QLatin1String(Name)); }
  };
  auto lees = [&](const QString& Sql, std::initializer_list<const char*> Names) {
    TRij rij;
    // Reads the first row only. The birth date is kept as a date because Datum needs one, and is
    // looked up only where the query has that column; the address query has not.
    TDataSetPtr q = db.OpenQuery(Sql);
    if (q->Eof()) return rij;
    for (const char* name : Names) rij.Waarden.insert(QLatin1String(name), FieldText(*q, QLatin1String(name)).trimmed());
    if (q->FindField(QStringLiteral("GEBOORTEDATUM"))) rij.Geboortedatum = FieldDateTime(*q, QStringLiteral("GEBOORTEDATUM"));
    return rij;
  };

  TRij adres;
  // Both lookups are optional. A subject without a company or person leaves the row empty, and the
  // initiator below falls back accordingly.
  if (bedrijf > 0)
    adres = lees(Fmt(QStringLiteral("select straatnaam, straatletter, straatnummer, plaats, postcode from bedrijf where "
                                    "bedrijfid = %d"),
                     bedrijf),
                 {"STRAATNAAM", "STRAATLETTER", "STRAATNUMMER", "PLAATS", "POSTCODE"});
  TRij subpersoon;
  if (subPersoon > 0)
    subpersoon = lees(Fmt(QStringLiteral("select * from subpersoon where subpersoonid = %d"), subPersoon),
                      {"BSNUMMER", "ACHTERNAAM", "TUSSENVOEGSEL", "VOORLETTERS", "VOORNAAM", "GESLACHT", "PLAATS",
                       "STRAATNAAM", "STRAATNUMMER", "STRAATLETTER", "POSTCODE"});

  QString omschrijving;
  // For Decos the description tells cases apart by name or address instead of repeating the case
  // type. Product type 22 takes the name from hoofdevent; other types take an address.
  if (FLeverancier == lvDecos) {
    if (produktType == 22) {
      omschrijving = db.GetText(Fmt(QStringLiteral("select naam from hoofdevent where zaaknr = %d"), ZaakID));
    } else {
      // The person's address is used as soon as one of street, place and postcode is filled; with
      // all three empty the company's is taken. A house number alone does not count as an address.
      const TRij& a = subPersoon > 0 && !(subpersoon["STRAATNAAM"] + subpersoon["PLAATS"] + subpersoon["POSTCODE"]).isEmpty()
                          ? subpersoon
                          : adres;
      FormatAdresRegels(a["POSTCODE"], a["STRAATNUMMER"], a["STRAATLETTER"], a["STRAATNAAM"], a["PLAATS"],
                        omschrijving);
    }
  } else {
    omschrijving = modDataParent->GetZaakTypeBeschrijving(Code);
  }
  // Cut after the choice, so the limit of 80 holds for an address and an event name as well as for
  // a case type.
  omschrijving = TruncatedString(omschrijving, kOmschrijving);

  // Taken once, so that start date and registration date are equal even around midnight.
  const QString today = Datum(Now());
  auto e = [](const char* Name, const QString& Value) { return GetStufElement(QLatin1String(Name), Value); };

  QString xml = Bericht(QStringLiteral("ZKN:zakLk01"), {"xsi", "StUF", "ZKN", "BG"});
  xml += Stuurgegevens(QStringLiteral("Lk01"), QString(), QStringLiteral("ZAK"), Referentienummer);
  xml += Parameters(QStringLiteral("T"));
  xml += QStringLiteral("<ZKN:object StUF:entiteittype=\"ZAK\" StUF:verwerkingssoort=\"T\">");
  xml += GetTextElement(QStringLiteral("ZKN:identificatie"), Identificatie);
  if (!omschrijving.isEmpty()) xml += GetTextElement(QStringLiteral("ZKN:omschrijving"), omschrijving);
  xml += GetTextElement(QStringLiteral("ZKN:startdatum"), today);
  xml += GetTextElement(QStringLiteral("ZKN:registratiedatum"), today);
  xml += QStringLiteral("<ZKN:zaakniveau>1</ZKN:zaakniveau><ZKN:deelzakenIndicatie>N</ZKN:deelzakenIndicatie>");
  xml += GetIsVanElement(Code, ZaakTypeBeschrijving(Code));

  // Only a company's case gets an address as its object. A person's address travels with the
  // initiator instead.
  if (bedrijf > 0) {
    xml += QStringLiteral("<ZKN:heeftBetrekkingOp StUF:entiteittype=\"ZAKOBJ\" StUF:verwerkingssoort=\"T\">"
                          "<ZKN:gerelateerde StUF:verwerkingssoort=\"T\">"
                          "<ZKN:adres StUF:entiteittype=\"AOA\" StUF:verwerkingssoort=\"T\">");
    xml += e("BG:wpl.woonplaatsNaam", adres["PLAATS"]) + e("BG:gor.openbareRuimteNaam", adres["STRAATNAAM"]) +
           e("BG:huisnummer", adres["STRAATNUMMER"]) + e("BG:huisletter", adres["STRAATLETTER"]) +
           GetStufNilElement(QStringLiteral("BG:huisnummertoevoeging"), kGeenWaarde) + e("BG:postcode", adres["POSTCODE"]);
    xml += QStringLiteral("</ZKN:adres></ZKN:gerelateerde></ZKN:heeftBetrekkingOp>");
  }

  // The initiator: a company's applicant, a person subject's own person, or
  // an unknown person.
  auto natuurlijkPersoon = [&](const TRij& p, bool Bekend) {
    // The unknown person has an empty row with birth date 0, which must not be sent as if it were
    // a date; an empty text goes to the element instead.
    const QString geboortedatum = Bekend ? Datum(p.Geboortedatum) : QString();
    return QStringLiteral("<ZKN:natuurlijkPersoon StUF:entiteittype=\"NPS\" StUF:verwerkingssoort=\"T\">") +
           e("BG:inp.bsn", p["BSN"]) + e("BG:geslachtsnaam", p["ACHTERNAAM"]) +
           e("BG:voorvoegselGeslachtsnaam", p["TUSSENVOEGSEL"]) + e("BG:voorletters", p["VOORLETTERS"]) +
           e("BG:voornamen", p["VOORNAAM"]) + e("BG:geslachtsaanduiding", p["GESLACHT"]) +
           e("BG:geboortedatum", geboortedatum) + QStringLiteral("<BG:verblijfsadres>") +
           e("BG:wpl.woonplaatsNaam", p["PLAATS"]) + e("BG:gor.straatnaam", p["STRAATNAAM"]) +
           e("BG:aoa.postcode", p["POSTCODE"]) + e("BG:aoa.huisnummer", p["STRAATNUMMER"]) +
           GetStufNilElement(QStringLiteral("BG:aoa.huisletter"), kGeenWaarde) +
           e("BG:aoa.huisnummertoevoeging", p["STRAATLETTER"]) +
           QStringLiteral("</BG:verblijfsadres></ZKN:natuurlijkPersoon>");
  };
  QString initiator;
  if (bedrijf > 0) {
    // The initiator of a company's case is its applicant and not the company. Without one the
    // message cannot be built; this raises before the case is sent, though its identification has
    // already been asked for.
    const int aanvrager = modDataParent->GetAanvrager(ZaakID);
    if (aanvrager <= 0)
      throw EAssertionFailed(
          QStringLiteral("TZsDmsClient.GetCreeerZaakRequest heeft een aanvrager onder de betrokkenen nodig."));
    TRij persoon = lees(Fmt(QStringLiteral("select * from persoon where persoonid = %d"), aanvrager),
                        {"ISRECHTSPERSOON", "NAAM", "SOFINUMMER", "ACHTERNAAM", "TUSSENVOEGSEL", "VOORLETTERS",
                         "VOORNAAM", "GESLACHT", "PLAATS", "STRAATNAAM", "POSTCODE", "STRAATNUMMER", "STRAATLETTER"});
    // A legal person is sent with its name alone. The other branch describes a natural person with
    // address and birth date.
    if (persoon["ISRECHTSPERSOON"] == QLatin1String("1")) {
      initiator = QStringLiteral("<ZKN:nietNatuurlijkPersoon StUF:entiteittype=\"NNP\" StUF:verwerkingssoort=\"T\">") +
                  e("BG:statutaireNaam", persoon["NAAM"]) +
                  GetStufNilElement(QStringLiteral("BG:inn.rechtsvorm"), QStringLiteral("waardeOnbekend")) +
                  QStringLiteral("</ZKN:nietNatuurlijkPersoon>");
    } else {
      // The two tables name the citizen number differently, SOFINUMMER here and BSNUMMER for a
      // subpersoon. Both are copied to BSN, the name natuurlijkPersoon reads; without the copy the
      // number would go out empty.
      persoon.Waarden.insert(QStringLiteral("BSN"), persoon["SOFINUMMER"]);
      initiator = natuurlijkPersoon(persoon, true);
    }
  } else if (subPersoon > 0) {
    subpersoon.Waarden.insert(QStringLiteral("BSN"), subpersoon["BSNUMMER"]);
    initiator = natuurlijkPersoon(subpersoon, true);
  } else {
    // With neither company nor person an initiator is still sent, built from an empty row.
    initiator = natuurlijkPersoon(TRij(), false);
  }
  xml += QStringLiteral("<ZKN:heeftAlsInitiator StUF:entiteittype=\"ZAKBTRINI\" StUF:verwerkingssoort=\"T\">"
                        "<ZKN:gerelateerde StUF:verwerkingssoort=\"T\">") +
         initiator + QStringLiteral("</ZKN:gerelateerde></ZKN:heeftAlsInitiator>");

  // The new case starts with the "ontvangen" status text of the settings, so ActualiseerZaakstatus
  // is not needed for it.
  xml += QStringLiteral("<ZKN:heeft StUF:entiteittype=\"ZAKSTT\" StUF:verwerkingssoort=\"W\">"
                        "<ZKN:gerelateerde StUF:entiteittype=\"STT\" StUF:verwerkingssoort=\"I\">") +
         GetTextElement(QStringLiteral("ZKN:omschrijving"), FStatusOntvangen) +
         (FLeverancier == lvPerfectView ? GetStufNilElement(QStringLiteral("ZKN:ingangsdatumObject"), kGeenWaarde)
                                        : QString()) +
         QStringLiteral("</ZKN:gerelateerde></ZKN:heeft>");
  return xml + QStringLiteral("</ZKN:object>") + Slot(QStringLiteral("ZKN:zakLk01"));
}

void TZsDmsClient::UpdateZaak(int ZaakID, const QString& UpdateXML) {
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.UpdateZaak(ZaakID: %d; UpdateXML: %s)"), ZaakID, UpdateXML));
  QString code;
  // A case type without a link, or a case without an external number, is not known on the other
  // side. Both end quietly, so callers need not test for them.
  if (!modDataParent->ZaaktypeIsGekoppeld(ZaakID, code)) return;
  const QString sleutel = modDataParent->GetExternZaakIDByZaakID(ZaakID);
  if (sleutel.isEmpty()) return;
  const QString beschrijving = ZaakTypeBeschrijving(code);
  QString referentie;
  QString xml = ZaakWijziging(QStringLiteral("W"), sleutel, beschrijving, referentie);
  // UpdateXML goes in as it is: it must be well-formed, have its values escaped and use no
  // prefixes beyond the xsi, StUF and ZKN declared by ZaakWijziging.
  xml += UpdateXML;
  if (FLeverancier == lvPerfectView) xml += GetIsVanElement(code, beschrijving);
  xml += QStringLiteral("</ZKN:object>") + Slot(QStringLiteral("ZKN:zakLk01"));
  SendLk01(QStringLiteral("updateZaak_Lk01"), xml, referentie);
}

// Leaves out what is not given: an empty result or a date of 0 writes no element, so that value is
// not mentioned in the update. With nothing given the text is empty, and UpdateZaak sends the case
// with its number and description only.
QString TZsDmsClient::GetResultaatXml(const QString& Resultaat, TDateTime EindTermijn, TDateTime Einddatum) const {
  QString xml;
  if (!Resultaat.isEmpty())
    xml += QStringLiteral("<ZKN:resultaat>") +
           GetTextElement(QStringLiteral("ZKN:omschrijving"), BesluitNaarResultaat(Resultaat)) +
           QStringLiteral("</ZKN:resultaat>");
  if (EindTermijn > 0) xml += GetTextElement(QStringLiteral("ZKN:uiterlijkeEinddatum"), Datum(EindTermijn));
  if (Einddatum > 0) xml += GetTextElement(QStringLiteral("ZKN:einddatum"), Datum(Einddatum));
  return xml;
}

void TZsDmsClient::UpdateZaak(int ZaakID, const QString& Resultaat, TDateTime EindTermijn, TDateTime Einddatum) {
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.UpdateZaak(ZaakID: %d; Resultaat: %s)"), ZaakID, Resultaat));
  UpdateZaak(ZaakID, GetResultaatXml(Resultaat, EindTermijn, Einddatum));
}

QString TZsDmsClient::GetOpschortingXml(int NieuweOpschortstatus, const QString& RedenOpschorting,
                                        TDateTime EindTermijn) const {
  // Status 1 empties the final date, sets the indication to J and gives the reason, "Onbekend"
  // when there is none. Status 0 sends EindTermijn as the final date, sets N and empties the
  // reason. So EindTermijn is ignored when suspending and RedenOpschorting when resuming.
  const bool opschorten = NieuweOpschortstatus == 1;
  const QString reden = RedenOpschorting.isEmpty() ? QStringLiteral("Onbekend") : RedenOpschorting;
  return (opschorten ? GetStufNilElement(QStringLiteral("ZKN:uiterlijkeEinddatum"), kGeenWaarde)
                     : GetTextElement(QStringLiteral("ZKN:uiterlijkeEinddatum"), Datum(EindTermijn))) +
         QStringLiteral("<ZKN:opschorting>") +
         GetTextElement(QStringLiteral("ZKN:indicatie"), opschorten ? QStringLiteral("J") : QStringLiteral("N")) +
         (opschorten ? GetTextElement(QStringLiteral("ZKN:reden"), reden)
                     : GetStufNilElement(QStringLiteral("ZKN:reden"), kGeenWaarde)) +
         QStringLiteral("</ZKN:opschorting>");
}

void TZsDmsClient::ZaakOpschorten(int ZaakID, int NieuweOpschortstatus, const QString& RedenOpschorting,
                                  TDateTime EindTermijn) {
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.ZaakOpschorten(ZaakID: %d; NieuweOpschortstatus: %d; RedenOpschorting: %s)"),
               ZaakID, NieuweOpschortstatus, RedenOpschorting));
  // Checked before the first message, because GetOpschortingXml would treat any value other than 1
  // as a resumption.
  if (NieuweOpschortstatus != 0 && NieuweOpschortstatus != 1)
    throw EAssertionFailed(
        Fmt(QStringLiteral("Onbekende status opschorting meegegeven: %d."), NieuweOpschortstatus));
  // Two separate messages: first the suspension data, then the status, OP or ACC. If the second
  // fails, the first has already been accepted and is not taken back.
  UpdateZaak(ZaakID, GetOpschortingXml(NieuweOpschortstatus, RedenOpschorting, EindTermijn));
  const int medewerker = modInstance ? modInstance->Gebruikernummer() : 0;
  ActualiseerZaakstatus(ZaakID, NieuweOpschortstatus == 1 ? QStringLiteral("OP") : QStringLiteral("ACC"),
                        QString::number(medewerker));
}

void TZsDmsClient::ActualiseerZaakstatus(int ZaakID, const QString& Statuscode, const QString& MedewerkerID) {
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.ActualiseerZaakstatus(ZaakID: %d; Statuscode: %s; MedewerkerID: %s)"),
               ZaakID, Statuscode, MedewerkerID));
  // The branches set both pointers or raise, so they are not null further on. An unknown code
  // raises even for a case that would not be sent, since the linked type is looked up afterwards.
  const QString* tekst = nullptr;
  const QString* volgnummer = nullptr;
  if (Statuscode == QLatin1String("ACC")) {
    tekst = &FStatusInBehandeling;
    volgnummer = &FStatusInBehandelingVolgnummer;
  } else if (Statuscode == QLatin1String("AF")) {
    tekst = &FStatusAfgehandeld;
    volgnummer = &FStatusAfgehandeldVolgnummer;
  } else if (Statuscode == QLatin1String("ON")) {
    tekst = &FStatusOntvangen;
    volgnummer = &FStatusOntvangenVolgnummer;
  } else if (Statuscode == QLatin1String("OP")) {
    tekst = &FStatusOpgeschort;
    volgnummer = &FStatusOpgeschortVolgnummer;
  } else {
    throw Exception(Fmt(QStringLiteral("Onbekende zaakstatus: %s"), Statuscode));
  }
  QString code;
  // The same quiet ends as in UpdateZaak: nothing is sent for a case that the other side does not
  // know.
  if (!modDataParent->ZaaktypeIsGekoppeld(ZaakID, code)) return;
  const QString sleutel = modDataParent->GetExternZaakIDByZaakID(ZaakID);
  if (sleutel.isEmpty()) return;
  const QString beschrijving = ZaakTypeBeschrijving(code);
  QString referentie;
  QString xml = ZaakWijziging(QStringLiteral("T"), sleutel, beschrijving, referentie);
  if (FLeverancier == lvPerfectView) xml += GetIsVanElement(code, beschrijving);
  xml += QStringLiteral("<ZKN:heeft StUF:entiteittype=\"ZAKSTT\" StUF:verwerkingssoort=\"T\">"
                        "<ZKN:gerelateerde StUF:entiteittype=\"STT\" StUF:verwerkingssoort=\"T\">");
  xml += GetStufElement(QStringLiteral("ZKN:volgnummer"), *volgnummer, kGeenWaarde);
  xml += GetTextElement(QStringLiteral("ZKN:omschrijving"), *tekst);
  xml += GetStufNilElement(QStringLiteral("ZKN:ingangsdatumObject"), kGeenWaarde);
  xml += QStringLiteral("</ZKN:gerelateerde>");
  xml += GetTextElement(QStringLiteral("ZKN:datumStatusGezet"), DatumNaarStUF(true, Now()));
  xml += QStringLiteral("<ZKN:isGezetDoor StUF:entiteittype=\"ZAKSTT\" StUF:verwerkingssoort=\"T\"><ZKN:gerelateerde>"
                        "<ZKN:medewerker StUF:entiteittype=\"MDW\" StUF:verwerkingssoort=\"T\">") +
         GetStufNilElement(QStringLiteral("ZKN:identificatie"), kGeenWaarde) +
         QStringLiteral("</ZKN:medewerker></ZKN:gerelateerde></ZKN:isGezetDoor>");
  xml += QStringLiteral("</ZKN:heeft></ZKN:object>") + Slot(QStringLiteral("ZKN:zakLk01"));
  SendLk01(QStringLiteral("actualiseerZaakstatus_Lk01"), xml, referentie);
}

bool TZsDmsClient::GeefZaakdetails(int ZaakID) {
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.GeefZaakdetails(ZaakID: %d)"), ZaakID));
  const QString sleutel = modDataParent->GetExternZaakIDByZaakID(ZaakID);
  // False means that there was nothing to ask about. Once a question is sent, the method either
  // returns true or raises.
  if (sleutel.isEmpty()) return false;
  QString referentie;
  QString xml = Bericht(QStringLiteral("ZKN:zakLv01"), {"xsi", "BG", "StUF", "ZKN"});
  xml += Stuurgegevens(QStringLiteral("Lv01"), QString(), QStringLiteral("ZAK"), referentie);
  xml += VraagParameters(1);
  xml += Gelijk(QStringLiteral("ZAK"), sleutel);
  xml += QStringLiteral("<ZKN:scope><ZKN:object StUF:entiteittype=\"ZAK\">");
  xml += Nils({"identificatie", "omschrijving", "toelichting", "startdatum", "registratiedatum", "publicatiedatum",
               "einddatumGepland", "uiterlijkeEinddatum", "einddatum", "zaakniveau", "deelzakenIndicatie"});
  xml += QStringLiteral("<ZKN:isVan StUF:entiteittype=\"ZAKZKT\"><ZKN:gerelateerde StUF:verwerkingssoort=\"I\">") +
         Nils({"omschrijving", "code"}) + QStringLiteral("</ZKN:gerelateerde></ZKN:isVan>");
  xml += QStringLiteral("</ZKN:object></ZKN:scope>") + Slot(QStringLiteral("ZKN:zakLv01"));
  // The answer is only checked, not stored: a normal return means that the ZS-DMS knows exactly
  // this case.
  ProcessGeefZaakdetailsResponse(Send(FServerAddressBeantwoordVraag, QStringLiteral("geefZaakdetails_Lv01"), xml),
                                 sleutel);
  return true;
}

void TZsDmsClient::ProcessGeefZaakdetailsResponse(const QString& Response, const QString& ExternZaaknummer) const {
  const TXmlDocument doc = LoadAnswer(Response);
  // The order gives the clearest error: first the kind of message, then the identity of the case,
  // and then whether there were more.
  CheckZaakObject(La01Antwoord(doc, Response), Response, ExternZaaknummer);
  // The question allowed one object, so a further page means that several cases share the number.
  if (ChildText(doc, QStringLiteral("parameters"), QStringLiteral("indicatorVervolgvraag")) == QLatin1String("true"))
    throw EAssertionFailed(
        Fmt(QStringLiteral("Response suggests there are more objects with id %s"), ExternZaaknummer));
}

// ---------------------------------------------------------------------------
// Documents

bool TZsDmsClient::AddDocument(QString& ExternID, const QString& ExternZaaknummer, const QString& FullFileName,
                               const QString& Beschrijving, const QString& Auteur, const QString& Titel,
                               const QString& DocumentType, TDateTime Creatiedatum) {
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.AddDocument(ExternZaaknummer: %s; FullFileName: %s; DocumentType: %s)"),
               ExternZaaknummer, FullFileName, DocumentType));
  // Filled before the upload, so a number in ExternID does not show that the document arrived;
  // only a normal return does.
  ExternID = GenereerDocumentID();
  const QString formaat = FileMimeType(FullFileName);
  QString referentie;
  // The message up to the content and from its end: the file's base64 goes
  // between them while the message is sent, never held in memory.
  QString head = Bericht(QStringLiteral("ZKN:edcLk01"), {"StUF", "ZKN", "xmime"});
  head += Stuurgegevens(QStringLiteral("Lk01"), QString(), QStringLiteral("EDC"), referentie);
  head += Parameters(QStringLiteral("T"));
  head += QStringLiteral("<ZKN:object StUF:entiteittype=\"EDC\" StUF:verwerkingssoort=\"T\">");
  head += GetTextElement(QStringLiteral("ZKN:identificatie"), ExternID);
  head += GetTextElement(QStringLiteral("ZKN:dct.omschrijving"), DocumentType);
  head += GetTextElement(QStringLiteral("ZKN:creatiedatum"), Datum(Creatiedatum));
  head += GetTextElement(QStringLiteral("ZKN:titel"), Titel);
  head += GetTextElement(QStringLiteral("ZKN:beschrijving"), Beschrijving);
  head += GetTextElement(QStringLiteral("ZKN:formaat"), formaat);
  head += GetTextElement(QStringLiteral("ZKN:taal"), QStringLiteral("Nederlands"));
  // Read per upload, so a changed setting applies to the next document without a new client.
  head += GetTextElement(QStringLiteral("ZKN:vertrouwelijkAanduiding"),
                         TmodZavIniFile::InstellingByName(QStringLiteral("zsdms_externe_vertrouwelijkaanduiding"),
                                                          FHuidigGebied));
  head += GetTextElement(QStringLiteral("ZKN:auteur"), Auteur);
  // The head must end exactly after this opening tag and the tail must start with its closing tag,
  // because the base64 text is placed between them with nothing around it. File name and type are
  // escaped here because they become attribute values.
  head += QStringLiteral("<ZKN:inhoud StUF:bestandsnaam=\"%1\" xmime:contentType=\"%2\">")
              .arg(XmlEscape(QFileInfo(FullFileName).fileName()), XmlEscape(formaat));
  QString tail = QStringLiteral("</ZKN:inhoud><ZKN:isRelevantVoor StUF:entiteittype=\"EDCZAK\" StUF:verwerkingssoort=\"T\">"
                                "<ZKN:gerelateerde StUF:entiteittype=\"ZAK\" StUF:verwerkingssoort=\"T\">");
  // The link to the case comes after the content, so the document belongs to the case from the
  // moment it is stored and no second message is needed.
  tail += GetTextElement(QStringLiteral("ZKN:identificatie"), ExternZaaknummer);
  tail += QStringLiteral("</ZKN:gerelateerde></ZKN:isRelevantVoor></ZKN:object>") + Slot(QStringLiteral("ZKN:edcLk01"));
  const QString operation = QStringLiteral("voegZaakdocumentToe_Lk01");
  const QString response = CallSoapService(ZsDmsServiceName, FHuidigGebied, [&] {
    return TQvSoapClient::SimplySendRequestWithBase64File(FServerAddressOntvangAsynchroon,
                                                          ZknNamespace + QLatin1Char('/') + operation, head,
                                                          FullFileName, tail);
  });
  // The reference was put in the head by Stuurgegevens; head and answer must therefore come from
  // the same call.
  CheckBv03Response(response, referentie);
  return true;
}

bool TZsDmsClient::AddDocument(QString& ExternID, const QString& ExternZaaknummer, const QString& FullFileName,
                               const QString& Beschrijving, const QString& Auteur, const QString& Titel,
                               TDocumentType /*DocumentType*/, TDateTime Creatiedatum) {
  // The kind of document is not passed on: whatever the caller gives, the document is stored as
  // "Overige". Call the overload with a text to choose a type.
  return AddDocument(ExternID, ExternZaaknummer, FullFileName, Beschrijving, Auteur, Titel, QStringLiteral("Overige"),
                     Creatiedatum);
}

void TZsDmsClient::GetDocumenttypes(QStringList& DocumentTypes) const {
  // Replaces what the list held with a fixed set; the ZS-DMS is not asked.
  DocumentTypes = {QStringLiteral("Advies (inkomend)"),     QStringLiteral("Advies (uitgaand)"),
                   QStringLiteral("Besluit (uitgaand)"),    QStringLiteral("E-mail (inkomend)"),
                   QStringLiteral("E-mail (intern)"),       QStringLiteral("Mededeling (inkomend)"),
                   QStringLiteral("Mededeling (uitgaand)")};
}

TExternDocumentList TZsDmsClient::GetAllDocuments(int ZaakID) {
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.GetAllDocuments(ZaakID: %d)"), ZaakID));
  const QString sleutel = modDataParent->GetExternZaakIDByZaakID(ZaakID);
  TExternDocumentList documents;
  // A case without an external number has no documents there, so the list is empty and nothing is
  // sent.
  if (sleutel.isEmpty()) return documents;
  QString referentie;
  QString xml = Bericht(QStringLiteral("ZKN:zakLv01"), {"xsi", "StUF", "ZKN", "BG"});
  xml += Stuurgegevens(QStringLiteral("Lv01"), QString(), QStringLiteral("ZAK"), referentie);
  // At most 25 documents come back. The rest is not fetched, which the processing of the answer
  // notes in the log.
  xml += VraagParameters(25);
  xml += Gelijk(QStringLiteral("ZAK"), sleutel);
  // Asks for the documents through their relation with the case. The fields of the document stand
  // in gerelateerde and those of the relation, such as registratiedatum, after it.
  xml += QStringLiteral("<ZKN:scope><ZKN:object StUF:entiteittype=\"ZAK\"><ZKN:heeftRelevant StUF:entiteittype=\"ZAKEDC\">"
                        "<ZKN:gerelateerde StUF:entiteittype=\"EDC\">");
  xml += Nils({"identificatie", "creatiedatum", "ontvangstdatum", "titel", "beschrijving", "formaat", "taal", "versie",
               "status", "verzenddatum", "vertrouwelijkheidAanduiding", "auteur", "link"});
  xml += QStringLiteral("</ZKN:gerelateerde>") + Nils({"titel", "beschrijving", "registratiedatum"});
  xml += QStringLiteral("</ZKN:heeftRelevant></ZKN:object></ZKN:scope>") + Slot(QStringLiteral("ZKN:zakLv01"));
  ProcessGeefLijstZaakdocumentenResponse(
      Send(FServerAddressBeantwoordVraag, QStringLiteral("geefLijstZaakdocumenten_Lv01"), xml), sleutel, documents);
  return documents;
}

void TZsDmsClient::ProcessGeefLijstZaakdocumentenResponse(const QString& Response, const QString& ExternZaaknummer,
                                                          TExternDocumentList& Documents) {
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.ProcessGeefLijstZaakdocumentenResponse(Response; ExternZaaknummer: %s; "
                              "Documents)"),
               ExternZaaknummer));
  const TXmlDocument doc = LoadAnswer(Response);
  CheckZaakObject(La01Antwoord(doc, Response), Response, ExternZaaknummer);

  LogDebug(Fmt(QStringLiteral("TZsDmsClient.GetDocumentList(Doc; ExternZaaknummer: %s; Documents)"), ExternZaaknummer));
  // Only the first answer's documents: a following question is not asked.
  if (ChildText(doc, QStringLiteral("parameters"), QStringLiteral("indicatorVervolgvraag")) == QLatin1String("true"))
    LogDebug(QStringLiteral("Het DMS heeft meer documenten bij de zaak dan de lijst bevat."));
  for (const TXmlNode& relevant : doc.selectNodes(QStringLiteral("//*[local-name()='heeftRelevant']"))) {
    LogDebug(QStringLiteral("TZsDmsClient.GetDocumentFromZakLa01Info"));
    // The document's own fields are read from this node, so that the titel and beschrijving of the
    // relation are not mistaken for them.
    const TXmlNode gerelateerde = relevant.selectSingleNode(QStringLiteral(".//*[local-name()='gerelateerde']"));
    if (gerelateerde.isNull()) Unreadable(Response);
    auto document = std::make_unique<TExternDocument>();
    document->Identificatie = FirstBelow(gerelateerde, QStringLiteral("identificatie"));
    LogDebug(QStringLiteral("Processing docID: ") + document->Identificatie);
    document->Titel = FirstBelow(gerelateerde, QStringLiteral("titel"));
    document->Omschrijving = FirstBelow(gerelateerde, QStringLiteral("beschrijving"));
    document->Vertrouwelijkheid = FirstBelow(gerelateerde, QStringLiteral("vertrouwelijkheidAanduiding"));
    document->Auteur = FirstBelow(gerelateerde, QStringLiteral("auteur"));
    document->Link = FirstBelow(gerelateerde, QStringLiteral("link"));
    // The registration date belongs to the relation and is read there as a direct child.
    // GetDocument below does not set it, so this value stays.
    document->RegistratieDatum = StUFNaarDatum(ChildOf(relevant, QStringLiteral("registratiedatum")));
    document->ZaakIdentificatie = ExternZaaknummer;
    // Asks for the document itself to complete the record, with no file and no local document. Its
    // answer overwrites the texts set above, the case number included, and adds file name and
    // content type. A list of 25 documents thus takes 26 calls, and a failure in one of them loses
    // the whole list.
    GetDocument(-1, document->Identificatie, QString(), document.get(), false, true);
    Documents.push_back(std::move(document));
  }
}

bool TZsDmsClient::GetDocument(int DocID, const QString& ExternID, const QString& FileName, TExternDocument* ExternDoc,
                               bool IsGesDoc, bool DoCommit) {
  // Three arguments switch parts off: a negative DocID stores no checksum, an empty FileName
  // writes no file, and a null ExternDoc returns no texts.
  LogDebug(
      Fmt(QStringLiteral("TZsDmsClient.GetDocument(DocID: %d; ExternID: %s; FileName: %s)"), DocID, ExternID, FileName));
  QString referentie;
  QString xml = Bericht(QStringLiteral("ZKN:edcLv01"), {"xsi", "StUF", "BG", "ZKN"});
  xml += Stuurgegevens(QStringLiteral("Lv01"), QString(), QStringLiteral("EDC"), referentie);
  xml += VraagParameters(1);
  xml += Gelijk(QStringLiteral("EDC"), ExternID);
  xml += QStringLiteral("<ZKN:scope><ZKN:object StUF:entiteittype=\"EDC\">");
  // Naming inhoud here is what makes the answer carry the file. It is asked for even when no file
  // is wanted, as its attributes give the file name and content type.
  xml += Nils({"identificatie", "creatiedatum", "ontvangstdatum", "titel", "beschrijving", "formaat", "taal", "versie",
               "status", "verzenddatum", "vertrouwelijkheidAanduiding", "auteur", "link", "inhoud"});
  xml += QStringLiteral("<ZKN:isRelevantVoor StUF:entiteittype=\"EDCZAK\"><ZKN:gerelateerde StUF:entiteittype=\"ZAK\">") +
         Nils({"identificatie"}) + QStringLiteral("</ZKN:gerelateerde></ZKN:isRelevantVoor>");
  xml += QStringLiteral("</ZKN:object></ZKN:scope>") + Slot(QStringLiteral("ZKN:edcLv01"));

  // The answer carries the file in base64: it is read while it arrives and
  // the file decoded into place, never held whole.
  TDocumentAnswerReader answer(FileName);
  const QString operation = QStringLiteral("geefZaakdocumentLezen_Lv01");
  CallSoapService(ZsDmsServiceName, FHuidigGebied, [&] {
    TQvSoapClient::SimplySendRequestToSink(FServerAddressBeantwoordVraag, ZknNamespace + QLatin1Char('/') + operation,
                                           xml, answer);
  });
  // Finish comes first, because the texts can be trusted to be complete only when the whole answer
  // was read and well-formed.
  const bool wellFormed = answer.Finish();
  if (!wellFormed || answer.Veld(TDocumentAnswerReader::Berichtcode) != QLatin1String("La01"))
    Unreadable(answer.Begin());
  // Stricter than for a case: the indicator must say "false", so an answer without it is refused
  // too.
  if (answer.Veld(TDocumentAnswerReader::Vervolgvraag) != QLatin1String("false"))
    throw EAssertionFailed(QStringLiteral("Request for single document receives multiple."));
  if (!answer.HeeftAntwoord() || !answer.HeeftObject()) Unreadable(answer.Begin());
  GlobalLog->AddLog(ltDebug, QStringLiteral("Processing docID: ") + answer.Veld(TDocumentAnswerReader::Identificatie));
  // Filled before the file is put in place, so the record is complete even when the result is
  // false.
  if (ExternDoc) {
    ExternDoc->Auteur = answer.Veld(TDocumentAnswerReader::Auteur);
    ExternDoc->Bestandsnaam = answer.Bestandsnaam();
    ExternDoc->ContentType = answer.ContentType();
    ExternDoc->Identificatie = answer.Veld(TDocumentAnswerReader::Identificatie);
    ExternDoc->Link = answer.Veld(TDocumentAnswerReader::Link);
    ExternDoc->Omschrijving = answer.Veld(TDocumentAnswerReader::Beschrijving);
    ExternDoc->Titel = answer.Veld(TDocumentAnswerReader::Titel);
    ExternDoc->Vertrouwelijkheid = answer.Veld(TDocumentAnswerReader::Vertrouwelijkheid);
    ExternDoc->ZaakIdentificatie = answer.Veld(TDocumentAnswerReader::ZaakIdentificatie);
  }
  // The last step on purpose: until here the data is in a temporary file, and each failed check
  // above leaves an existing target unchanged.
  const bool result = answer.CommitFile();
  // The checksum belongs to the file now in place, so it is stored only after a successful commit
  // and only for a document that is known locally.
  if (result && DocID >= 0) StoreFetchedMD5(DocID, FileName, IsGesDoc, DoCommit);
  return result;
}

QString TZsDmsClient::GetDocumentLink(const QString& ExternID) {
  LogDebug(Fmt(QStringLiteral("TZsDmsClient.GetDocumentLink(ExternID: %s)"), ExternID));
  // The link is one of the texts in the full document answer, so the whole answer is read for it,
  // with the content skipped.
  TExternDocument document;
  if (!GetDocument(-1, ExternID, QString(), &document, false, true))
    throw Exception(Fmt(QStringLiteral("Can't get link for external document %s."), ExternID));
  return document.Link;
}

bool TZsDmsClient::UpdateDocument(const QString& /*FileName*/, const QString& /*ExternID*/) {
  throw Exception(QStringLiteral("Not implemented: TZsDmsClient.UpdateDocument"));
}
