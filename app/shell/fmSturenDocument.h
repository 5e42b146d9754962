#pragma once
// One line of the sent-documents page: a department and the document it
// receives, edited straight into the row it shows.
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;

// What a department is sent; stored as its number in SENDDOC.SENDTYPE.
enum TSendType { stNone = 0, stExpSendInfo = 1, stExpCopyVergunning = 2 };

// One SENDDOC row held in memory.
struct TSendDoc {
  QString AfdelingNaam;
  QString DocumentNaam;
  int ProduktTypeNR = 0;
  // -1 for a row not yet stored.
  int SendDocID = -1;
  TSendType SendType = stNone;
  // Shown or made since the rows were loaded: written at the next save.
  bool PossibleChange = false;
  int HuidigGebied = 1;
};

class TsfmSturenDocument : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmSturenDocument(QWidget* parent = nullptr);

  TSendDoc* SendDoc() const { return FSendDoc; }
  // Shows the row's two texts (without writing them back).
  void SetSendDoc(TSendDoc* Value);
  // Raised when the focus arrives at any control of the line.
  std::function<void(TsfmSturenDocument*)> OnSelected;
  void SetColor(const QColor& AColor);
  void FrameEnter();

  QLineEdit* txtAfdelingNaam;
  QLineEdit* txtDocumentnaam;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TSendDoc* FSendDoc = nullptr;
};
