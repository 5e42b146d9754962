#pragma once
// TURLLabel: an underlined label with the hand pointer that opens a web
// address or a file when clicked with the left button.
#include <QLabel>

#include "QvControlEvents.h"

// Opens an address with the desktop's program, without waiting for it. A URL
// that does not begin with "http" names a file in DefaultDir when that file
// exists ("\" in the URL is read as "/"); otherwise the URL is opened as it is.
// Returns what was handed to the opener.
QString OpenURL(const QString& URL, const QString& DefaultDir);

class TURLLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TURLLabel(QWidget* parent = nullptr);

  QString URL() const { return FURL; }
  void SetURL(const QString& url) { FURL = url; }
  QString DefaultDir() const { return FDefaultDir; }
  void SetDefaultDir(const QString& dir) { FDefaultDir = dir; }

  // When assigned, a left click raises only this event instead of opening.
  TNotifyEvent OnLeftMouseClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString FURL;
  QString FDefaultDir;
};
