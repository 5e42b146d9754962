#pragma once
// The settings screen's page "Extra info": the chapters of extra information
// of an area, each with the items a user ticks for a subject (some with a
// free text). Every change goes at once into the open transaction; the
// settings screen commits or rolls back.
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TsfmExtraInfo : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmExtraInfo(QWidget* parent = nullptr);

  // Renumbers chapters and items when their sequence numbers repeat, then
  // reloads the chapters of the area, selecting the first and its first item.
  void UpdateUI();
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }

  // The handlers.
  void lbxChaptersClick();
  void lbxNamesClick();
  void cmdToevoegenClick();
  void cmdAanpassenClick();
  void cmdVerwijderenClick();
  void cmdAddNameClick();
  void cmdDeleteNameClick();
  void cmdChapterUpClick();
  void cmdChapterDownClick();
  void cmdNamesUpClick();
  void cmdNamesDownClick();
  void txtNameChange();
  void txtNameExit();
  void txtCategoryExit();
  void chkWithTextClick();

  QListWidget* lbxChapters;
  QListWidget* lbxNames;
  QPushButton* cmdChapterUp;
  QPushButton* cmdChapterDown;
  QPushButton* cmdToevoegen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdAanpassen;
  QPushButton* cmdNamesUp;
  QPushButton* cmdNamesDown;
  QPushButton* cmdAddName;
  QPushButton* cmdDeleteName;
  QGroupBox* grpNaam;
  QLineEdit* txtName;
  QCheckBox* chkWithText;
  QLineEdit* txtCategory;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Renumber(const QString& Table);
  void FillChapters();
  void FillNames(int ChapterID);
  void ChapterSelected();
  void UpdateNameEdit();
  void UpdateButtons();
  int SelectedChapterID() const;
  int SelectedNameID() const;
  QString NameLine(const QString& Name, bool WithText) const;
  void Swap(const QString& Table, int IdA, int IdB);
  void MoveChapter(int Delta);
  void MoveName(int Delta);

  int FHuidigGebied = 1;
};
