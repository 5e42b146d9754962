/*
 * Shows a picture in a label that fills a frame and turns a left click on it into opening an
 * address. One event filter serves both the frame and the label: it reports presses and releases
 * to the mouse events, then pairs a press with a release on the label and calls Click. Click
 * raises OnLeftMouseClick if assigned, else calls OpenURL.
 */
#include "uURLImage.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "uURLLabel.h"

TURLImage::TURLImage(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  FImage = new QLabel(this);
  FImage->setObjectName(QStringLiteral("Image"));
  FImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FImage);
  installEventFilter(this);
  FImage->installEventFilter(this);
}

QPixmap TURLImage::Picture() const { return FImage->pixmap(); }

void TURLImage::SetPicture(const QPixmap& picture) { FImage->setPixmap(picture); }

void TURLImage::SetURL(const QString& url) {
  FURL = url;
  if (FURL.trimmed().isEmpty())
    unsetCursor();
  else
    setCursor(Qt::PointingHandCursor);
}

void TURLImage::SetDrawBorder(bool value) {
  FDrawBorder = value;
  setFrameStyle(value ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
}

void TURLImage::Click() {
  if (FURL.trimmed().isEmpty()) return;
  if (OnLeftMouseClick)
    OnLeftMouseClick(this);
  else
    OpenURL(FURL, FDefaultDir);
}

bool TURLImage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != this && watched != FImage) return QFrame::eventFilter(watched, event);
  const bool press = event->type() == QEvent::MouseButtonPress;
  if (!press && event->type() != QEvent::MouseButtonRelease)
    return QFrame::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (press && OnMyMouseDown) OnMyMouseDown(watched, mouse);
  if (!press && OnMyMouseUp) OnMyMouseUp(watched, mouse);
  // The frame itself reports its mouse events but does not start a click.
  if (watched != FImage) return QFrame::eventFilter(watched, event);
  // A click: pressed and released with the left button over the image.
  if (mouse->button() == Qt::LeftButton) {
    if (press) {
      FPressed = true;
    } else if (FPressed) {
      // The press is forgotten even when the release falls outside the image, so dragging off
      // cancels the click.
      FPressed = false;
      if (FImage->rect().contains(mouse->position().toPoint())) Click();
    }
  }
  // Handled here, so the panel does not see the same press once more.
  event->accept();
  return true;
}
