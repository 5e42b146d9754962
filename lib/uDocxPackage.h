#pragma once
// A word-processing package (.docx, .dotx): the zip container of XML parts,
// held whole in memory. Parts are read and replaced as bytes; the helpers
// resolve relationships and content types the way the package format lays
// them down. Writing goes through a temporary file, so a failed save leaves
// an existing file as it was.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "uExceptions.h"

CALVANE_DECLARE_EXCEPTION(EDocxError, Exception)

class TDocxPackage {
 public:
  TDocxPackage() = default;

  // Raise EDocxError "Kan document '%s' niet openen: %s" when the file is
  // missing or not a zip container.
  static TDocxPackage FromFile(const QString& FileName);
  static TDocxPackage FromBytes(const QByteArray& Bytes);

  // The part names (no leading "/") in the order they were stored or added.
  QStringList PartNames() const;
  bool HasPart(const QString& Name) const;
  // Empty when there is no such part.
  QByteArray Part(const QString& Name) const;
  // Replaces the part, or adds it at the end.
  void SetPart(const QString& Name, const QByteArray& Bytes);
  void RemovePart(const QString& Name);

  // Writes every part with Deflate: a package read from an archive in that
  // archive's order, one built here with its content types first. Raise
  // EDocxError "Kan document '%s' niet opslaan: %s".
  void SaveToFile(const QString& FileName) const;
  // The package's file, made in memory; raises EDocxError "Kan document
  // niet samenstellen: %s".
  QByteArray ToBytes() const;

  // The main document part: the target of the package's officeDocument
  // relationship; "word/document.xml" when the package names none.
  QString MainDocumentPart() const;
  // "word/_rels/document.xml.rels" for "word/document.xml".
  static QString RelationshipsPartName(const QString& Part);
  // A relationship target of a part as a part name ("media/a.png" from
  // "word/document.xml" gives "word/media/a.png"; "/x" is absolute).
  static QString ResolveTarget(const QString& SourcePart, const QString& Target);
  // The target written in a relationship of SourcePart that points at Part.
  static QString RelativeTarget(const QString& SourcePart, const QString& Part);

  // The content type of a part by its override, else by its extension's
  // default; empty when neither is declared.
  QString ContentType(const QString& Part) const;
  void SetContentTypeOverride(const QString& Part, const QString& ContentType);
  // Declares a default content type for the extension unless one exists.
  void EnsureDefaultContentType(const QString& Extension, const QString& ContentType);
  // Wanted itself when free, else "stem<n>.ext" with the first free n from 2.
  QString UniquePartName(const QString& Wanted) const;

 private:
  void Load(struct zip* archive, const QString& Origin);
  // Adds every part to the archive in its order; the reason when one
  // cannot be added, else empty.
  QString AddParts(struct zip* Archive) const;

  QList<QPair<QString, QByteArray>> FParts;
  bool FFromArchive = false;
  QHash<QString, int> FIndex;
};
