#pragma once
// The splash screen shown while the program starts: the product name and
// picture above one panel whose text names the phase the start-up is in.
#include <QPixmap>
#include <QWidget>

class QLabel;
class QStackedWidget;

// The product picture: a stylised dossier folder (also in the About box).
QPixmap ProductPicture();

// The phases of the start-up, one page each.
enum TFase { fsStart, fsDatabase, fsInit, fsKlaar };

class TfrmSplashScreen : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmSplashScreen(QWidget* parent = nullptr);

  // Shows the page of the phase and repaints at once (the start-up does not
  // let the event loop run between its phases).
  void SetFase(TFase Fase);
  TFase Fase() const { return FFase; }
  // The phase text on the page shown.
  QString FaseText() const;

  // Opens the splash screen on its first phase.
  void FormShow();

 signals:
  void FaseChanged(TFase Fase);

 private:
  QStackedWidget* pgcFases;
  QLabel* FPanels[4];
  TFase FFase = fsStart;
};

// The splash screen of the start; the main window frees it when the start-up
// is done (then nullptr).
extern TfrmSplashScreen* frmSplashScreen;
