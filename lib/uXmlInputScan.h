#pragma once
// Watches outside XML on its way to the parser, chunk by chunk, and refuses
// it as soon as one start tag carries more than kXmlMaxAttributes
// attributes: the parser checks each attribute against all earlier ones of
// its element before any callback could count them, so such a tag costs it
// time with the square of their number.
//
// The scan sees the text the parser will see. The encoding is decided from
// the bytes as the parser decides it (byte order mark or the first four
// bytes, then the declared encoding); where the declaration could switch the
// parser to another encoding, the text is scanned both as it stands and as
// decoded from there on. UTF-16 whose declaration names an encoding the
// parser would switch to, and UCS-4 and EBCDIC, are refused.
//
// A start tag is counted from every "<" that is not followed by "!", "?",
// "/" or a blank, wherever it stands (inside a comment, a processing
// instruction or a declaration too): an attribute value can hold no "<", so
// no tag the parser reads reaches past the next one, and nothing that comes
// before a tag can hide it. The attribute defaults an internal DTD subset
// declares (ATTLIST) count toward the later tags of the element type they
// are declared for; more than kXmlMaxAttributes for one type are refused
// where they are declared.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// The reasons a guard gives for an element with too many attributes, or
// with too many namespace declarations in scope.
QString XmlAttributesReason();
QString XmlNamespacesReason();

class TXmlInputScan {
 public:
  // Encoding: the encoding the parser is told (null: it reads it from the
  // bytes); IgnoreDeclaredEncoding: the parser ignores the declaration's.
  explicit TXmlInputScan(const char* Encoding = nullptr, bool IgnoreDeclaredEncoding = false);
  ~TXmlInputScan();
  TXmlInputScan(const TXmlInputScan&) = delete;
  TXmlInputScan& operator=(const TXmlInputScan&) = delete;

  // The next bytes of the input; false once it is refused.
  bool Feed(const char* Data, qsizetype Size);
  bool Feed(const QByteArray& Data) { return Feed(Data.constData(), Data.size()); }
  // The end of the input; false when it is refused.
  bool Finish();

  bool Refused() const { return !FReason.isEmpty(); }
  // Why the input was refused, and where (line and column from 1).
  const QString& Reason() const { return FReason; }
  int Line() const { return FLine; }
  int Column() const { return FColumn; }

 private:
  struct TStream;

  void Start();
  void FeedStreams(const char* Data, qsizetype Size);
  void ResolveDeclaration(bool Final);
  void AddStream(void* Handler, qsizetype From);
  void Refuse(const QString& Reason, int Line = 1, int Column = 1);
  void TakeRefusal();

  QByteArray FEncoding;
  bool FIgnoreDeclaration;
  bool FStarted = false;
  bool FResolved = false;
  bool FFinished = false;
  // Every byte until the declaration is resolved: a stream that starts
  // after it is fed from here.
  QByteArray FRaw;
  std::vector<std::unique_ptr<TStream>> FStreams;
  QString FReason;
  int FLine = 0;
  int FColumn = 0;
};
