#pragma once
// The About box: product name, version, build date and the municipality the
// installation serves. While its OK button has the focus, single upper-case
// letters start maintenance functions, most of them for administrators
// only.
#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  // The letters of the maintenance functions.
  static constexpr char kDebugMode = 'D';
  static constexpr char kGbaOnderhoud = 'G';
  static constexpr char kKaartTest = 'K';
  static constexpr char kAllesVrijgeven = 'V';
  static constexpr char kOndernemingsvormen = 'O';
  static constexpr char kDocumentenVergrendelen = 'L';
  static constexpr char kVoorloopnullen = 'N';

  explicit TfrmAbout(QWidget* parent = nullptr);

  // Fills the caption and the rows.
  void FormShow();
  // Opens the maker's web site.
  void Image1Click();
  // The maintenance function of the typed character, when the user may use
  // it; a failure is raised with the box still open.
  void cmdOKKeyPress(QChar Key);

  QLabel* Image1;
  QLabel* txtProductVersion;
  QLabel* txtProductName;
  QLabel* txtDatum;
  QLabel* txtGemeente;
  QPushButton* cmdOK;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The one About box; set by the main block, which owns it.
extern TfrmAbout* frmAbout;
