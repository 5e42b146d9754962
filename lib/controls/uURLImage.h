#pragma once
// TURLImage: a borderless panel with a picture that opens a web address or
// a file when clicked, like TURLLabel.
#include <QFrame>
#include <QPixmap>

#include "QvControlEvents.h"

class QLabel;

class TURLImage : public QFrame {
  Q_OBJECT

 public:
  explicit TURLImage(QWidget* parent = nullptr);

  // The picture shown (a null pixmap when there is none).
  QPixmap Picture() const;
  void SetPicture(const QPixmap& picture);
  // The image filling the panel (animations are set on it directly).
  QLabel* Image() const { return FImage; }

  // Storing the address also shows the hand pointer when it is not blank.
  QString URL() const { return FURL; }
  void SetURL(const QString& url);
  QString DefaultDir() const { return FDefaultDir; }
  void SetDefaultDir(const QString& dir) { FDefaultDir = dir; }
  // True: a sunken panel border; false: none.
  bool DrawBorder() const { return FDrawBorder; }
  void SetDrawBorder(bool value);

  // A click opens the address only when it is not blank; when this event is
  // assigned it is raised instead.
  TNotifyEvent OnLeftMouseClick;
  // Mouse presses and releases on the panel and on the image.
  TMouseEvent OnMyMouseDown;
  TMouseEvent OnMyMouseUp;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Click();

  QLabel* FImage;
  QString FURL;
  QString FDefaultDir;
  bool FDrawBorder = false;
  bool FPressed = false;
};
