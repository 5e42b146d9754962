#pragma once
// The two files of a model's information sources, beside the model under
// its name: ".mdlis", a compressed object stream (the form the engine loads
// and saves), and ".xmlis", an XML document with the same content (a
// readable export, written and read on request only). Both are written to a
// temporary file first and then put in place, so a failed save keeps the
// old file.
#include <QString>

class QIODevice;
class TISGroup;
class TISLink;
class TQvInformationSource;
class TReader;
class TWriter;
class TXmlDocument;
class TXmlNode;

// The layout version both forms carry.
inline constexpr char kInfoSourceTechnicalVersion[] = "1.0";

// Reads a ".mdlis" file into the set. Raises "Cannot find informationsource
// file '%s'" for a missing file; otherwise as ReadInfoSourceStream.
bool LoadInfoSourceFile(const QString& FileName, TQvInformationSource* Source);
// Reads the compressed binary form. Any failure (another technical version,
// a damaged stream) is logged as "Big woops : " + its message and gives
// false; what was read before it stays in the set.
bool ReadInfoSourceStream(QIODevice& Stream, TQvInformationSource* Source);
void ReadLinkRecord(TISGroup* Group, TReader& Reader);

// Writes the set as ".mdlis" (the name's extension is replaced). A failure
// is shown in an error box and logged as "Big woops : " + its message, not
// raised; the old file then stays as it was.
void SaveInfoSourceFile(const QString& FileName, TQvInformationSource* Source);
// The compressed binary form into the stream; failures as SaveInfoSourceFile.
void WriteInfoSourceStream(QIODevice& Stream, TQvInformationSource* Source);
void WriteGroupRecord(TWriter& Writer, const TISGroup* Group);
void WriteLinkRecord(TWriter& Writer, const TISLink* Link);

// Reads an ".xmlis" file. A missing or malformed file, or one without the
// information element, gives false without a message; another technical
// version is logged and shown, and gives false.
bool LoadInfoSourceXml(const QString& FileName, TQvInformationSource* Source);
void ReadXmlLink(TISGroup* Group, const TXmlNode& Node);
// Writes the set as ".xmlis" (the name's extension is replaced). A failure
// is shown and logged as for the binary form; the old file stays.
void SaveInfoSourceXml(const QString& FileName, TQvInformationSource* Source);
void BuildInfoSourceXml(TXmlDocument& Document, TQvInformationSource* Source);
void WriteXmlGroup(TXmlDocument& Document, TXmlNode& Parent, const TISGroup* Group);
void WriteXmlLink(TXmlDocument& Document, TXmlNode& Parent, const TISLink* Link);
