#pragma once
// The rooms of a company, held in memory while the company is edited: a
// list of rooms with their labels, and the edits of the selected one. A
// deleted room stays in the list, hidden, until the company's save removes
// its row; nothing is written here.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "QvControlEvents.h"

class QLineEdit;
class TQvNumEdit;

class TLokaliteit {
 public:
  int LokaliteitID = -1;
  int Nummer = 0;
  QString Beschrijving;
  // Hundredths of a square metre.
  int Oppervlakte = 0;
  // Centimetres.
  int Hoogte = 0;
  bool Deleted = false;
};

class TsfmLokaliteit : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmLokaliteit(QWidget* parent = nullptr);
  ~TsfmLokaliteit() override;

  void Initialize(int GebiedID);
  void Finalize();
  // Appends the company's stored rooms; AList gets the visible labels.
  void UpdateLokaliteitList(int BedrijfID, QStringList& AList);
  void GetLokaliteitList(QStringList& AList) const;
  void UpdateLokaliteit(int Index);
  void AddLokaliteit();
  void DeleteLokaliteit(int Index);
  int LokaliteitCount() const;
  TLokaliteit* GetLokaliteit(int Position) const;
  void Clear();

  // The room's label: number, description, area and height in metres.
  static QString LokaliteitLabel(const TLokaliteit* Lokaliteit);

  TNotifyEvent OnChangeBeschrijving;

  void txtBeschrijvingChange();
  void numOppervlakteChange();
  void numHoogteChange();
  void numHoogteExit();

  QLineEdit* txtBeschrijving;
  TQvNumEdit* numOppervlakte;
  TQvNumEdit* numHoogte;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TEntry {
    QString Label;
    TLokaliteit* Lokaliteit;
  };
  // The list position of the visible index; -1 when there is none.
  int PositionOfVisible(int Index) const;
  // Rebuilds the current room's label; Source names the raising handler.
  void RelabelCurrent(const char* Source);
  void FreeRooms();

  std::vector<TEntry>* FLokList = nullptr;
  TLokaliteit* FLokaliteit = nullptr;
  int FLokaliteitID = -1;
  int FNummer = 0;
  bool FDoeHoogteCheck = false;
  bool FLoading = false;
};
