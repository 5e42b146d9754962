#pragma once
// The exemptions of a subject on its dossier: the current ones, or those of
// a dossier snapshot, with adding, changing, removing and opening the
// exemption's document. The host sets the properties, then calls UpdateUI.
#include <QWidget>

class QPushButton;
class TfrmAddOntheffing;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Opens the document of an exemption: PAD (the subject's folder's copy when
// there is one, or the document system's when the area couples it and the
// row has an external id). Raises when there is no path or no file.
// ExternIDSql reads the row's external id.
void OpenOntheffingDocument(int SubjectID, int Gebied, const QString& Pad, const QString& ExternIDSql);

class TsfmOntheffingen : public QWidget {
  Q_OBJECT

 public:
  // The list's hidden columns.
  enum { colID = 5, colTypeID = 6, colPad = 7 };

  explicit TsfmOntheffingen(QWidget* parent = nullptr);

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  int Ges_BedrijfID() const { return FGes_BedrijfID; }
  void SetGes_BedrijfID(int Value) { FGes_BedrijfID = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  bool StatischArchief() const { return FStatischArchief; }
  void SetStatischArchief(bool Value) { FStatischArchief = Value; }
  bool IsInkijk() const { return FIsInkijk; }
  void SetIsInkijk(bool Value) { FIsInkijk = Value; }
  // The user's code that gives the right to change the list (empty: none
  // is asked); read again when a delete is confirmed, for another
  // workstation may have withdrawn it since the list was shown.
  const QString& RechtCode() const { return FRechtCode; }
  void SetRechtCode(const QString& Value) { FRechtCode = Value; }
  bool IsDigDossier() const { return FIsDigDossier; }
  void SetIsDigDossier(bool Value) { FIsDigDossier = Value; }

  // Refills the list: the current exemptions, or with FromHistory those of
  // the snapshot Ges_BedrijfID.
  void UpdateUI(bool FromHistory);

  void cmdToevoegenClick();
  void cmdAanpassenClick();
  void cmdVerwijderenClick();
  void lstvOntheffingenDblClick();

  QTreeWidget* lstvOntheffingen;
  QWidget* pnlKnoppen;
  QPushButton* cmdToevoegen;
  QPushButton* cmdAanpassen;
  QPushButton* cmdVerwijderen;

 private:
  void ZetKnoppen();
  bool MagWijzigen() const { return !FIsInkijk && !FFromHistory; }
  // Raises WeigeringOnderdeel() unless the user's code, as stored now, lets
  // the user change exemptions.
  void ControleerRecht() const;
  void Schrijf(TfrmAddOntheffing& Dialog);

  bool FFromHistory = false;
  int FSubjectID = -1;
  int FGes_BedrijfID = -1;
  bool FStatischArchief = false;
  bool FIsInkijk = false;
  QString FRechtCode;
  bool FIsDigDossier = false;
  int FHuidigGebied = 1;
};
