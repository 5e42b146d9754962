#pragma once
// Reads a MIME message back for the tests' checks: headers, the decoded
// content of each part and the file names of attachments.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace mailstub {

struct TMimePart {
  QList<QPair<QByteArray, QByteArray>> Headers;
  // "text/plain", "multipart/mixed", ... in lower case.
  QByteArray ContentType;
  // The content with its transfer encoding undone (not for multiparts).
  QByteArray Content;
  // The attachment's file name (RFC 2231 or 2047 decoded); empty for none.
  QString FileName;
  QList<TMimePart> Parts;

  QByteArray Header(const QByteArray& name) const;
};

TMimePart ReadMime(const QByteArray& message);

}  // namespace mailstub
