/*
 * Opens a web address or a local file through OpenURL, which the label calls on a left press
 * unless a handler is assigned.
 */
#include "uURLLabel.h"

#include <QFileInfo>
#include <QMouseEvent>

#include "qvlib.h"
#include "qvlibWindows.h"

QString OpenURL(const QString& URL, const QString& DefaultDir) {
  QString target = URL;
  // This also covers "https". With DefaultDir "/data", the URL "docs\a.pdf" becomes
  // "/data/docs/a.pdf" if that file exists; otherwise the URL keeps its backslashes.
  if (!URL.startsWith(QLatin1String("http"))) {
    const QString file = WithTrailingBackslash(DefaultDir) +
                         QString(URL).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(file).isFile()) target = file;
  }
  ShellOpen(target);
  return target;
}

TURLLabel::TURLLabel(QWidget* parent) : QLabel(parent) {
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  setCursor(Qt::PointingHandCursor);
}

void TURLLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  event->accept();
  if (OnLeftMouseClick)
    OnLeftMouseClick(this);
  else if (!FURL.trimmed().isEmpty())
    OpenURL(FURL, FDefaultDir);
}
