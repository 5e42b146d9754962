#pragma once
// The settings screen's page "Bescheiden": per establishment type and area a
// check list of the catalogue's documents, checked = required. The list is
// written back when the type changes, the catalogue opens or the screen
// saves.
#include <QWidget>

class QListWidget;
class QPushButton;

class TsfmBescheidenLijst : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmBescheidenLijst(QWidget* parent = nullptr);

  // Fills the establishment types and shows the first one's documents.
  void Initialize();
  // Shows the documents of the type and area; a pair missing some
  // document's row gets one (not required), the others keep theirs.
  void UpdateList();
  // Writes the check list for the type shown. Without any establishment
  // type nothing is written; with types but none selected it raises
  // "interne fout: geen type geselecteerd". No commit.
  void WriteCurrentList();
  void Finalize() {}
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }

  void lbxBedrijfTypeClick();
  void cmdManageClick();

  QListWidget* lbxBedrijfType;
  QListWidget* clbxBescheiden;
  QPushButton* cmdManage;

 private:
  int FMyBedrijfTypeID = -1;
  int FHuidigGebied = 1;
};
