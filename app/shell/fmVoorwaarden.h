#pragma once
// One additional permit condition of the settings screen's conditions page:
// its short description, whether it is optional or for a terrace, and its
// full wording. The page stacks one frame per condition and writes them.
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class TsfmVoorwaarden : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmVoorwaarden(QWidget* parent = nullptr);

  QString Beschrijving() const;
  void SetBeschrijving(const QString& Value);
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  bool IsOptie() const;
  void SetIsOptie(bool Value);
  bool IsTerras() const;
  void SetIsTerras(bool Value);
  int ProduktTypeNr() const { return FProduktTypeNr; }
  // "Als terras" shows only for product types 3, 23 and 27; its state is
  // kept (and written) either way.
  void SetProduktTypeNr(int Value);
  // -1 while the condition is not stored.
  int VoorwaardeID() const { return FVoorwaardeID; }
  void SetVoorwaardeID(int Value) { FVoorwaardeID = Value; }
  QString Voorwaarde() const;
  void SetVoorwaarde(const QString& Value);
  int Volgnummer() const { return FVolgnummer; }
  void SetVolgnummer(int Value) { FVolgnummer = Value; }
  // Raised when the focus arrives at any control of the frame.
  std::function<void(TsfmVoorwaarden*)> OnSelect;
  // Raises OnSelect and colours the description as selected.
  void FrameEnter();
  // The description's background: selected or white.
  void SetSelected(bool Selected);

  QLineEdit* txtBeschrijving;
  QCheckBox* chkOptie;
  QCheckBox* chkAlsTerras;
  QPlainTextEdit* memVoorwaarde;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int FHuidigGebied = 1;
  int FProduktTypeNr = 0;
  int FVoorwaardeID = -1;
  int FVolgnummer = 0;
};
