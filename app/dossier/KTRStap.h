#pragma once
// One step box of the process overview and the canvas under the boxes. A box
// paints its outline, its fill and up to three centred text lines; the
// canvas paints the lines from each box's parents to the box underneath all
// boxes, so a line never covers a box.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class TKTRStap : public QWidget {
  Q_OBJECT

 public:
  // The colours every box of the overview uses.
  static const QColor kAanColor;
  static const QColor kUitColor;
  static const QColor kOutlineColor;

  explicit TKTRStap(QWidget* parent = nullptr);

  // The step was reached; a change repaints the box and its lines.
  bool Aan() const { return FAan; }
  void SetAan(bool Value);
  QColor AanColor() const { return FAanColor; }
  void SetAanColor(const QColor& Value);
  QColor UitColor() const { return FUitColor; }
  void SetUitColor(const QColor& Value);
  QString Tekst1() const { return FTekst[0]; }
  QString Tekst2() const { return FTekst[1]; }
  QString Tekst3() const { return FTekst[2]; }
  void SetTekst1(const QString& Value) { SetTekst(0, Value); }
  void SetTekst2(const QString& Value) { SetTekst(1, Value); }
  void SetTekst3(const QString& Value) { SetTekst(2, Value); }
  // Parents 1 to 3 (preceding steps); a parent that was destroyed reads as
  // none.
  TKTRStap* Papa(int Index) const;
  void SetPapa(int Index, TKTRStap* Value);
  TKTRStap* Papa1() const { return Papa(1); }
  TKTRStap* Papa2() const { return Papa(2); }
  TKTRStap* Papa3() const { return Papa(3); }
  // The canvas the lines go on and whose font the texts use; none: no lines.
  QWidget* ParentPaintBox() const { return FParentPaintBox; }
  void SetParentPaintBox(QWidget* Value) { FParentPaintBox = Value; }
  // The step code (STEP.CODE) the box stands for; may be empty.
  QString Code() const { return FCode; }
  void SetCode(const QString& Value) { FCode = Value; }

  // The on colour when the box is on and it has no parent or an on parent;
  // the off colour otherwise.
  QColor FillColor() const;
  // The colour of the line from a parent: on only when both boxes are on.
  QColor LineColor(const TKTRStap* Parent) const;
  // The parent's bottom centre and the box's top centre, in the parent
  // widget's coordinates.
  QLine ParentLine(const TKTRStap* Parent) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetTekst(int Index, const QString& Value);
  void RepaintWithLines();

  bool FAan = false;
  QColor FAanColor = kAanColor;
  QColor FUitColor = kUitColor;
  QString FTekst[3];
  QPointer<TKTRStap> FPapa[3];
  QPointer<QWidget> FParentPaintBox;
  QString FCode;
};

// The paint box of one overview page: holds the step boxes as children and
// draws every parent line, solid and 2 pixels wide, under them.
class TKTRCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit TKTRCanvas(QWidget* parent = nullptr);

  // The step boxes on this canvas, in creation order.
  QList<TKTRStap*> Stappen() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
