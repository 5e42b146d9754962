#pragma once
// The static archive: the subjects moved out of the work lists, shown one at
// a time read-only, put back or deleted for good.
#include <QDialog>

class QPushButton;
class TSubjectListView;
struct TListRow;

enum TOrderType { otNaam, otStraat, otPlaats };

class TfrmPrullenbak : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPrullenbak(QWidget* parent = nullptr);

  void FormShow();
  // Lists every subject whose DELETED is 1 or NULL with its company's place,
  // else its person's.
  void VulLijst();
  // Put back and delete follow the user's rights and "alleen_vegen_adm".
  void UpdateButtons();
  // Whether the user may delete for good now, read from the database.
  bool MagVerwijderen() const;
  void lstvLijstColumnClick(int Column);
  int lstvLijstCompare(const TListRow& Item1, const TListRow& Item2) const;
  // Shows the selected subject read-only.
  void lstvLijstDblClick();
  void lstvLijstResize();
  // Deletes the selected subject with its processes, after asking; raises
  // when another user holds it.
  void cmdVerwijderClick();
  // Puts the selected subject back in the work lists, after asking.
  void cmdTerugzettenClick();

  TOrderType OrderType() const { return FOrderType; }

  TSubjectListView* lstvLijst;
  QPushButton* cmdTerugzetten;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdSluiten;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const TListRow* SelectedRow() const;

  TOrderType FOrderType = otNaam;
};
