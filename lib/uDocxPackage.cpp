/*
 * Reads the file entries of a zip archive into an ordered list of named byte arrays, works on that
 * list in memory and writes it out as a new archive. Both loaders hand an open archive to Load,
 * which releases it before returning; both writers fill theirs through AddParts. FParts holds
 * names and bytes in order, and FIndex maps a normalized name to its position, so the two must
 * change together. The content type helpers parse the XML afresh on each call and store changes
 * with SetPart, so no parsed document lives between calls. SetPart itself declares no content
 * type: a caller adding a new kind of part must do that separately.
 */
#include "uDocxPackage.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>

#include "qvlibFiles.h"
#include "uCompat.h"
#include "uXmlDom.h"

namespace {

const QString kContentTypes = QStringLiteral("[Content_Types].xml");
const QString kCtNamespace = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
const QString kOfficeDocument =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");

// The text belongs to the zip_error_t, so it is copied into a QString before the caller runs
// zip_error_fini.
QString ZipError(zip_error_t* error) { return QString::fromUtf8(zip_error_strerror(error)); }

// Gives the spelling FIndex uses as its key: "\word\a.xml" and "/word/a.xml" both become
// "word/a.xml". Letter case is kept and ".." is not resolved, so part lookups are case-sensitive.
QString Normalized(QString name) {
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
  return name;
}

// Empty input, as Part returns for a missing part, gives a document without a root element;
// callers test for that with isNull.
TXmlDocument ParseOrEmpty(const QByteArray& bytes) {
  TXmlDocument doc = TXmlDocument::create();
  // Set before loading so that it holds for the parse. Whitespace may then show up as child nodes,
  // which is why the loops over children check for ntElement first.
  doc.setPreserveWhiteSpace(true);
  if (!bytes.isEmpty()) doc.loadBytes(bytes);
  return doc;
}

}  // namespace

// zip_open reports failure as a bare code, which has to be turned into a zip_error_t to get a
// text. On success Load takes over the archive and releases it, also when it raises.
TDocxPackage TDocxPackage::FromFile(const QString& FileName) {
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(FileName).constData(), ZIP_RDONLY, &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString reason = ZipError(&error);
    zip_error_fini(&error);
    throw EDocxError(Fmt("Kan document '%s' niet openen: %s", FileName, reason));
  }
  TDocxPackage package;
  package.Load(archive, FileName);
  return package;
}

TDocxPackage TDocxPackage::FromBytes(const QByteArray& Bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 means libzip neither copies nor frees the bytes, so they must stay valid while the
  // archive is open. They do, because Load discards the archive before this function returns.
  zip_source_t* source = zip_source_buffer_create(Bytes.constData(), Bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    // A successful open takes ownership of the source; after a failed one it still belongs to this
    // function.
    if (source) zip_source_free(source);
    const QString reason = ZipError(&error);
    zip_error_fini(&error);
    throw EDocxError(Fmt("Kan document '%s' niet openen: %s", QStringLiteral("(geheugen)"), reason));
  }
  zip_error_fini(&error);
  TDocxPackage package;
  package.Load(archive, QStringLiteral("(geheugen)"));
  return package;
}

// Owns the archive from here on: each way out discards it. Discarding suits a read-only archive,
// as there are no changes to write back.
void TDocxPackage::Load(zip* archive, const QString& Origin) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, i, 0, &st) != 0) continue;
    const QString name = QString::fromUtf8(st.name);
    if (name.endsWith(QLatin1Char('/'))) continue;  // a folder entry
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    if (!file) {
      // The message lives in the archive, so it is copied before zip_discard frees it.
      const QString reason = QString::fromUtf8(zip_strerror(archive));
      zip_discard(archive);
      throw EDocxError(Fmt("Kan document '%s' niet openen: %s", Origin, reason));
    }
    QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    // A short or failed read (-1) rejects the whole document instead of keeping a damaged part. An
    // entry of size 0 passes, since 0 bytes are expected and read.
    if (read != static_cast<zip_int64_t>(st.size)) {
      zip_discard(archive);
      throw EDocxError(Fmt("Kan document '%s' niet openen: %s", Origin, QStringLiteral("onvolledig deel ") + name));
    }
    // Two entries whose names normalize alike become one part, with the position of the first and
    // the bytes of the last.
    SetPart(name, bytes);
  }
  zip_discard(archive);
  // Tells AddParts to keep the order as loaded.
  FFromArchive = true;
}

QStringList TDocxPackage::PartNames() const {
  QStringList names;
  for (const auto& p : FParts) names.append(p.first);
  return names;
}

bool TDocxPackage::HasPart(const QString& Name) const { return FIndex.contains(Normalized(Name)); }

// A missing part and a part of zero bytes both give an empty array; HasPart tells them apart.
QByteArray TDocxPackage::Part(const QString& Name) const {
  const auto it = FIndex.constFind(Normalized(Name));
  return it == FIndex.constEnd() ? QByteArray() : FParts[*it].second;
}

void TDocxPackage::SetPart(const QString& Name, const QByteArray& Bytes) {
  const QString name = Normalized(Name);
  const auto it = FIndex.constFind(name);
  if (it != FIndex.constEnd()) {
    // Replacing in place keeps the part's position, and with it the order in the saved archive.
    FParts[*it].second = Bytes;
    return;
  }
  // The index is taken before the append, when the size equals the position the new part will get.
  FIndex.insert(name, static_cast<int>(FParts.size()));
  FParts.append({name, Bytes});
}

void TDocxPackage::RemovePart(const QString& Name) {
  const auto it = FIndex.constFind(Normalized(Name));
  if (it == FIndex.constEnd()) return;
  FParts.removeAt(*it);
  // Parts behind the removed one move down a place, so their stored positions no longer hold:
  // after removing 1 from 0, 1, 2 the last part sits at 1. The index is therefore rebuilt.
  FIndex.clear();
  for (int i = 0; i < FParts.size(); ++i) FIndex.insert(FParts[i].first, i);
}

void TDocxPackage::SaveToFile(const QString& FileName) const {
  const QFileInfo info(FileName);
  if (!QDir().mkpath(info.absolutePath()))
    throw EDocxError(Fmt("Kan document '%s' niet opslaan: %s", FileName, SchrijfReden(FileName, ENOENT)));
  // libzip writes beside the target and renames on close.
  const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp");
  // Clears what an interrupted earlier save may have left under this name.
  QFile::remove(temp);
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString reason = ZipError(&error);
    zip_error_fini(&error);
    throw EDocxError(Fmt("Kan document '%s' niet opslaan: %s", FileName, reason));
  }
  const QString added = AddParts(archive);
  if (!added.isEmpty()) {
    // Discarding drops the entries added so far without writing them; the target has not been
    // touched yet.
    zip_discard(archive);
    QFile::remove(temp);
    throw EDocxError(Fmt("Kan document '%s' niet opslaan: %s", FileName, added));
  }
  if (zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open, so its error can still be read here and the
    // archive must then be discarded.
    const int system = zip_error_code_system(zip_get_error(archive));
    // A folder it cannot write in (read-only, no rights) shows here: libzip
    // makes its own file beside the target on close.
    const QString reason = zip_error_system_type(zip_get_error(archive)) == ZIP_ET_SYS && SchrijfRedenBekend(system)
                               ? SchrijfReden(FileName, system)
                               : QString::fromUtf8(zip_strerror(archive));
    zip_discard(archive);
    QFile::remove(temp);
    throw EDocxError(Fmt("Kan document '%s' niet opslaan: %s", FileName, reason));
  }
  // One rename replaces the old document: at no moment is neither there.
  if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(FileName).constData()) != 0) {
    // Saved at once, because removing the temporary file can overwrite errno.
    const int error = errno;
    QFile::remove(temp);
    throw EDocxError(Fmt("Kan document '%s' niet opslaan: %s", FileName, VervangReden(FileName, error)));
  }
}

QString TDocxPackage::AddParts(struct zip* Archive) const {
  // A package built here gets its content types first, as readers expect;
  // one read from an archive keeps that archive's order.
  QList<int> order;
  // For parts document, content types, styles in a package built here, the order becomes 1, 0, 2.
  for (int i = 0; i < FParts.size(); ++i)
    if (FParts[i].first == kContentTypes && !FFromArchive) order.prepend(i);
    else order.append(i);
  // Returns a reason instead of raising, so that the callers can first release their own archive,
  // source or temporary file.
  for (int i : order) {
    // A reference into FParts, not a local copy: libzip keeps the pointer and reads the bytes when
    // the archive closes, so the parts must stay unchanged until then.
    const QByteArray& data = FParts[i].second;
    zip_source_t* source = zip_source_buffer(Archive, data.constData(), data.size(), 0);
    if (!source) return QString::fromUtf8(zip_strerror(Archive));
    const QByteArray name = FParts[i].first.toUtf8();
    const zip_int64_t index = zip_file_add(Archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // The archive takes over the source only when the add succeeds.
      zip_source_free(source);
      return QString::fromUtf8(zip_strerror(Archive));
    }
    zip_set_file_compression(Archive, index, ZIP_CM_DEFLATE, 6);
  }
  return QString();
}

QByteArray TDocxPackage::ToBytes() const {
  // Made in memory: no file is written anywhere on the way.
  const auto fail = [](const QString& reason) {
    // Raises, so nothing after a call to it runs; what has to be freed is freed before the call.
    throw EDocxError(Fmt("Kan document niet samenstellen: %s", reason));
  };
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) {
    const QString reason = ZipError(&error);
    zip_error_fini(&error);
    fail(reason);
  }
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) {
    const QString reason = ZipError(&error);
    zip_error_fini(&error);
    zip_source_free(buffer);
    fail(reason);
  }
  zip_error_fini(&error);
  // Kept past the archive's close, which writes the package into it.
  zip_source_keep(buffer);
  QString reason = AddParts(archive);
  // A successful zip_close frees the archive, so the pointer is cleared. A pointer still set below
  // means that adding or closing failed and the archive must be discarded.
  if (reason.isEmpty() && zip_close(archive) != 0) reason = QString::fromUtf8(zip_strerror(archive));
  else if (reason.isEmpty()) archive = nullptr;
  if (archive) {
    zip_discard(archive);
    zip_source_free(buffer);
    fail(reason);
  }
  QByteArray bytes;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(qsizetype(st.size));
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    // A partial read is turned into an empty result, which below counts as failure, so a truncated
    // package is not returned.
    if (read != zip_int64_t(st.size)) bytes.clear();
  }
  // Fetched before the source that holds the error is freed.
  if (bytes.isEmpty()) reason = QString::fromUtf8(zip_error_strerror(zip_source_error(buffer)));
  zip_source_free(buffer);
  if (bytes.isEmpty()) fail(reason);
  return bytes;
}

// An empty Part gives "_rels/.rels", the relationships of the package itself.
QString TDocxPackage::RelationshipsPartName(const QString& Part) {
  const QString part = Normalized(Part);
  const int slash = part.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash < 0 ? QString() : part.left(slash + 1);
  return folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Starts from the folder of the source part and applies the target piece by piece: from
// "word/document.xml", "../customXml/item1.xml" drops "word" and gives "customXml/item1.xml". A
// ".." above the root is ignored.
QString TDocxPackage::ResolveTarget(const QString& SourcePart, const QString& Target) {
  QString target = Target;
  target.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (target.startsWith(QLatin1Char('/'))) return Normalized(target);
  const QString source = Normalized(SourcePart);
  const int slash = source.lastIndexOf(QLatin1Char('/'));
  QStringList parts = slash < 0 ? QStringList() : source.left(slash).split(QLatin1Char('/'));
  for (const QString& piece : target.split(QLatin1Char('/'))) {
    if (piece == QStringLiteral("..")) {
      if (!parts.isEmpty()) parts.removeLast();
    } else if (!piece.isEmpty() && piece != QStringLiteral(".")) {
      parts.append(piece);
    }
  }
  return parts.join(QLatin1Char('/'));
}

// Inside the source's folder the target is relative: "word/media/a.png" from "word/document.xml"
// gives "media/a.png". Elsewhere, and for a source in the root, it is absolute, as in
// "/customXml/item1.xml", so no ".." is produced. ResolveTarget turns both forms back into the
// part name.
QString TDocxPackage::RelativeTarget(const QString& SourcePart, const QString& Part) {
  const QString source = Normalized(SourcePart);
  const int slash = source.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash < 0 ? QString() : source.left(slash + 1);
  const QString part = Normalized(Part);
  if (!folder.isEmpty() && part.startsWith(folder)) return part.mid(folder.size());
  return QLatin1Char('/') + part;
}

QString TDocxPackage::MainDocumentPart() const {
  // Targets here are resolved against the root, so "word/document.xml" and "/word/document.xml"
  // give the same name.
  TXmlDocument rels = ParseOrEmpty(Part(QStringLiteral("_rels/.rels")));
  const TXmlNode root = rels.documentElement();
  if (!root.isNull()) {
    for (const TXmlNode& r : root.childNodes()) {
      if (r.nodeType() == ntElement && r.getAttribute(QStringLiteral("Type")) == kOfficeDocument)
        return ResolveTarget(QString(), r.getAttribute(QStringLiteral("Target")));
    }
  }
  return QStringLiteral("word/document.xml");
}

QString TDocxPackage::ContentType(const QString& PartName) const {
  const QString part = Normalized(PartName);
  TXmlDocument types = ParseOrEmpty(Part(kContentTypes));
  const TXmlNode root = types.documentElement();
  if (root.isNull()) return QString();
  const QString ext = QFileInfo(part).suffix().toLower();
  QString byDefault;
  // An override returns at once, while a default is only remembered, so the override wins wherever
  // it stands in the list. Part names and extensions are compared without regard to case.
  for (const TXmlNode& n : root.childNodes()) {
    if (n.nodeType() != ntElement) continue;
    if (n.localName() == QStringLiteral("Override") &&
        Normalized(n.getAttribute(QStringLiteral("PartName"))).compare(part, Qt::CaseInsensitive) == 0)
      return n.getAttribute(QStringLiteral("ContentType"));
    if (n.localName() == QStringLiteral("Default") && n.getAttribute(QStringLiteral("Extension")).toLower() == ext)
      byDefault = n.getAttribute(QStringLiteral("ContentType"));
  }
  return byDefault;
}

void TDocxPackage::SetContentTypeOverride(const QString& PartName, const QString& Type) {
  const QString part = Normalized(PartName);
  TXmlDocument types = ParseOrEmpty(Part(kContentTypes));
  TXmlNode root = types.documentElement();
  if (root.isNull()) {
    // Without a root there is nothing to append to, so a Types element in the content types
    // namespace is started.
    types.loadXML(QStringLiteral("<Types xmlns=\"%1\"/>").arg(kCtNamespace));
    root = types.documentElement();
  }
  for (TXmlNode n : root.childNodes()) {
    if (n.nodeType() == ntElement && n.localName() == QStringLiteral("Override") &&
        Normalized(n.getAttribute(QStringLiteral("PartName"))).compare(part, Qt::CaseInsensitive) == 0) {
      // Changing the existing entry avoids a second override for the same part.
      n.setAttribute(QStringLiteral("ContentType"), Type);
      SetPart(kContentTypes, types.toBytes(TXmlDeclaration::Always, QStringLiteral("UTF-8")));
      return;
    }
  }
  TXmlNode o = types.createNode(ntElement, QStringLiteral("Override"), kCtNamespace);
  // Overrides carry the leading "/" that part names in FParts lack; Normalized strips it again
  // when comparing.
  o.setAttribute(QStringLiteral("PartName"), QLatin1Char('/') + part);
  o.setAttribute(QStringLiteral("ContentType"), Type);
  root.appendChild(o);
  SetPart(kContentTypes, types.toBytes(TXmlDeclaration::Always, QStringLiteral("UTF-8")));
}

void TDocxPackage::EnsureDefaultContentType(const QString& Extension, const QString& Type) {
  const QString ext = Extension.toLower();
  TXmlDocument types = ParseOrEmpty(Part(kContentTypes));
  TXmlNode root = types.documentElement();
  if (root.isNull()) {
    types.loadXML(QStringLiteral("<Types xmlns=\"%1\"/>").arg(kCtNamespace));
    root = types.documentElement();
  }
  // An existing default is left alone even when its type differs from Type, and the stored part is
  // then not rewritten.
  for (const TXmlNode& n : root.childNodes())
    if (n.nodeType() == ntElement && n.localName() == QStringLiteral("Default") &&
        n.getAttribute(QStringLiteral("Extension")).toLower() == ext)
      return;
  TXmlNode d = types.createNode(ntElement, QStringLiteral("Default"), kCtNamespace);
  d.setAttribute(QStringLiteral("Extension"), ext);
  d.setAttribute(QStringLiteral("ContentType"), Type);
  // Placed in front, so defaults come before the overrides.
  root.insertBefore(d, root.firstChild());
  SetPart(kContentTypes, types.toBytes(TXmlDeclaration::Always, QStringLiteral("UTF-8")));
}

QString TDocxPackage::UniquePartName(const QString& Wanted) const {
  const QString wanted = Normalized(Wanted);
  if (!HasPart(wanted)) return wanted;
  const int slash = wanted.lastIndexOf(QLatin1Char('/'));
  const int dot = wanted.lastIndexOf(QLatin1Char('.'));
  // A dot in a folder name is no extension: in "a.b/item" the dot stands before the slash.
  const bool hasExt = dot > slash;
  QString stem = hasExt ? wanted.left(dot) : wanted;
  const QString ext = hasExt ? wanted.mid(dot) : QString();
  static const QRegularExpression trailingDigits(QStringLiteral("\\d+$"));
  // Drops the old number, so a taken "word/media/image1.png" leads to "image2.png" and not
  // "image12.png". Counting restarts at 2, so a taken "image7.png" can also give "image2.png".
  stem.remove(trailingDigits);
  for (int n = 2;; ++n) {
    const QString name = stem + QString::number(n) + ext;
    // The name is only found, not reserved: until the caller adds the part, another call can
    // return the same one.
    if (!HasPart(name)) return name;
  }
}
