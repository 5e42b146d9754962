/*
 * Draws a step chart in two layers: box widgets paint themselves, and the canvas beneath them
 * paints the connecting lines. Both layers derive their colours from the same on/off state and
 * parent pointers, so a change to these refreshes the box and its canvas together. Boxes must be
 * direct children of the canvas and also have it set as ParentPaintBox, or their lines are not
 * drawn.
 */
#include "KTRStap.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

const QColor TKTRStap::kAanColor = QColor(128, 255, 128);
const QColor TKTRStap::kUitColor = QColor(205, 226, 247);
const QColor TKTRStap::kOutlineColor = QColor(128, 128, 128);

TKTRStap::TKTRStap(QWidget* parent) : QWidget(parent) {}

void TKTRStap::SetAan(bool Value) {
  if (FAan == Value) return;
  FAan = Value;
  RepaintWithLines();
}

void TKTRStap::SetAanColor(const QColor& Value) {
  FAanColor = Value;
  RepaintWithLines();
}

void TKTRStap::SetUitColor(const QColor& Value) {
  FUitColor = Value;
  RepaintWithLines();
}

void TKTRStap::SetTekst(int Index, const QString& Value) {
  FTekst[Index] = Value;
  update();
}

TKTRStap* TKTRStap::Papa(int Index) const {
  if (Index < 1 || Index > 3) return nullptr;
  return FPapa[Index - 1].data();
}

void TKTRStap::SetPapa(int Index, TKTRStap* Value) {
  if (Index < 1 || Index > 3) return;
  FPapa[Index - 1] = Value;
  RepaintWithLines();
}

// The canvas update also redraws the boxes lying on it, which matters because a child's fill
// depends on whether its parents are on.
void TKTRStap::RepaintWithLines() {
  update();
  // The lines of this box and of its children lie on the canvas.
  if (FParentPaintBox) FParentPaintBox->update();
}

QColor TKTRStap::FillColor() const {
  if (!FAan) return FUitColor;
  bool heeftOuder = false;
  for (const QPointer<TKTRStap>& papa : FPapa) {
    if (!papa) continue;
    heeftOuder = true;
    if (papa->Aan()) return FAanColor;
  }
  return heeftOuder ? FUitColor : FAanColor;
}

QColor TKTRStap::LineColor(const TKTRStap* Parent) const {
  return FAan && Parent && Parent->Aan() ? FAanColor : FUitColor;
}

QLine TKTRStap::ParentLine(const TKTRStap* Parent) const {
  const QRect p = Parent->geometry();
  const QRect b = geometry();
  // Top plus height is used since QRect::bottom() lies one pixel higher. A parent at (10, 20) of
  // 80 by 30 starts the line at (50, 50).
  return QLine(p.left() + p.width() / 2, p.top() + p.height(), b.left() + b.width() / 2, b.top());
}

void TKTRStap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), FillColor());
  painter.setPen(QPen(kOutlineColor, 1));
  painter.setBrush(Qt::NoBrush);
  // A 1-pixel pen draws the right and bottom edges at x + width and y + height, so the rectangle
  // shrinks by 1 to keep them inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QFont font = FParentPaintBox ? FParentPaintBox->font() : this->font();
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QFontMetrics fm(font);
  // An empty text has no height, so later lines move up: with a font height of 13 the tops are 3,
  // 17 and 31, or 3, 4 and 18 without the first text.
  auto hoogte = [&fm](const QString& tekst) { return tekst.isEmpty() ? 0 : fm.height(); };
  // Line 2 sits under line 1 plus 4 pixels, line 3 under both plus 5.
  const int tops[3] = {3, hoogte(FTekst[0]) + 4, hoogte(FTekst[0]) + hoogte(FTekst[1]) + 5};
  for (int i = 0; i < 3; ++i) {
    if (FTekst[i].isEmpty()) continue;
    const int left = (width() - fm.horizontalAdvance(FTekst[i])) / 2;
    painter.drawText(left, tops[i] + fm.ascent(), FTekst[i]);
  }
}

TKTRCanvas::TKTRCanvas(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
}

QList<TKTRStap*> TKTRCanvas::Stappen() const { return findChildren<TKTRStap*>(Qt::FindDirectChildrenOnly); }

void TKTRCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (const TKTRStap* stap : Stappen()) {
    if (stap->ParentPaintBox() != this) continue;
    for (int i = 1; i <= 3; ++i) {
      const TKTRStap* papa = stap->Papa(i);
      if (!papa) continue;
      painter.setPen(QPen(stap->LineColor(papa), 2, Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(stap->ParentLine(papa));
    }
  }
}
