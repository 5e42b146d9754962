#pragma once
// The login dialog, and for the rest of the run the logged-in user: who it
// is, whether it is an administrator or a view-only user, its department and
// its settings string.
#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TmodInstance;

// The three instances of the data-module chain that receive the logged-in
// user: modInstance, modDataParent and modData (those that exist).
QList<TmodInstance*> LoginStateInstances();

class TfrmInlog : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmInlog(QWidget* parent = nullptr);

  // Shows the dialog modally: mrOk when a user was found, mrCancel when the
  // user gave up, mrRetry when name or password did not match.
  int ShowModal();

  // Loads the user's rights and settings string and copies user, department
  // and view-only specification into the data modules. A user id without a
  // row changes nothing.
  void CheckRights();

  // GEBRUIKERID of the user; -1 until a user is found.
  int ID() const { return FID; }
  void SetID(int Value) { FID = Value; }
  const QString& Naam() const { return FNaam; }
  bool GebruikWachtwoord() const { return FGebruikWachtwoord; }
  // How often the dialog was shown since the caller last set it.
  int Poging() const { return FPoging; }
  void SetPoging(int Value) { FPoging = Value; }
  bool IsAdmin() const { return FIsAdmin; }
  // After the user's row was read again where an action needed it.
  void SetIsAdmin(bool Value) { FIsAdmin = Value; }
  bool IsInkijk() const { return FIsInkijk; }
  void SetIsInkijk(bool Value) { FIsInkijk = Value; }
  const QString& SpecInkijk() const { return FSpecInkijk; }
  int AfdelingID() const { return FAfdelingID; }
  void SetAfdelingID(int Value) { FAfdelingID = Value; }
  const QString& UserInstellingen() const { return FUserInstellingen; }
  // After the user's own settings string was stored by someone else.
  void SetUserInstellingen(const QString& Value) { FUserInstellingen = Value; }

  // The program's command line the proposed login name is read from
  // (name=value pairs after the program); the application's by default.
  void SetCommandLine(const QStringList& Arguments) { FCommandLine = Arguments; }

  QComboBox* txtNaam;
  QLineEdit* txtWachtwoord;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  // Escape and the window's close box: Cancel, as the cancel button (a
  // plain reject would give 0, read as a failed try).
  void reject() override;

 private:
  void FormShow();
  void cmdOKClick();
  // A password still kept in clear is replaced by its hash at the user's
  // login, and committed; a failure is logged and the login goes on.
  void HashStoredPassword(int GebruikerID, const QString& Stored);

  QLabel* lblWachtwoord;
  QWidget* pnlControl;
  QStringList FCommandLine;
  int FID = -1;
  QString FNaam;
  bool FGebruikWachtwoord = false;
  int FPoging = 0;
  bool FIsAdmin = false;
  bool FIsInkijk = false;
  QString FSpecInkijk;
  int FAfdelingID = 0;
  QString FUserInstellingen;
};

// The login dialog and logged-in user of the run; set by the main block,
// which owns it.
extern TfrmInlog* frmInlog;
