/*
 * Lets a user log in against the GEBRUIKER table and then holds who that user is for the rest of
 * the program. Each time the dialog is shown, it proposes a login name and decides whether a
 * password is asked for. OK compares the input with the table rows; a match sets the user id first
 * and then loads the rights, which are read by that id and copied to the data modules. The dialog
 * closes after every attempt, so trying again is up to the caller, who learns the outcome from the
 * modal result.
 */
#include "uInlog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibWindows.h"
#include "uLog.h"
#include "uNotify.h"
#include "uPasswordHash.h"
#include "uSavepointGuard.h"
#include "uSchrijfPoort.h"
#include "uZavDatabase.h"

TfrmInlog* frmInlog = nullptr;

// The three pointers may refer to the same object or still be null. Duplicates and nulls are
// dropped, so each existing instance is updated once; with all three equal the list has one entry.
QList<TmodInstance*> LoginStateInstances() {
  QList<TmodInstance*> list;
  for (TmodInstance* instance :
       {modInstance, static_cast<TmodInstance*>(modDataParent), static_cast<TmodInstance*>(modData)})
    if (instance && !list.contains(instance)) list.append(instance);
  return list;
}

TfrmInlog::TfrmInlog(QWidget* parent)
    : QDialog(parent, Qt::Tool), txtNaam(new QComboBox(this)), txtWachtwoord(new QLineEdit(this)),
      cmdOK(new QPushButton(QStringLiteral("&OK"))), cmdCancel(new QPushButton(QStringLiteral("&Annuleren"))),
      lblWachtwoord(new QLabel(QStringLiteral("Wachtwoord"), this)), pnlControl(new QWidget(this)),
      FCommandLine(QCoreApplication::arguments()) {
  setObjectName(QStringLiteral("frmInlog"));
  setWindowTitle(QStringLiteral("Inlogscherm"));
  setModal(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);

  txtNaam->setObjectName(QStringLiteral("txtNaam"));
  txtNaam->setEditable(true);
  // Typed text is only compared at OK; without this policy Enter would add it to the list as a new
  // entry.
  txtNaam->setInsertPolicy(QComboBox::NoInsert);
  txtWachtwoord->setObjectName(QStringLiteral("txtWachtwoord"));
  txtWachtwoord->setEchoMode(QLineEdit::Password);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Gebruiker"), this), 0, 0);
  fields->addWidget(txtNaam, 0, 1);
  fields->addWidget(lblWachtwoord, 1, 0);
  fields->addWidget(txtWachtwoord, 1, 1);
  fields->setColumnStretch(1, 1);

  // The two buttons are created without a parent. Adding them to this layout makes them children
  // of pnlControl, which then owns and deletes them.
  auto* buttons = new QHBoxLayout(pnlControl);
  buttons->setContentsMargins(10, 6, 10, 6);
  buttons->setSpacing(10);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(pnlControl);
  resize(320, layout->sizeHint().height());

  connect(cmdOK, &QPushButton::clicked, this, &TfrmInlog::cmdOKClick);
  // An editable combo box keeps the Enter key from the default button.
  connect(txtNaam->lineEdit(), &QLineEdit::returnPressed, cmdOK, &QPushButton::click);
  connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TfrmInlog::ShowModal() { return exec(); }

void TfrmInlog::reject() { done(mrCancel); }

void TfrmInlog::showEvent(QShowEvent* event) {
  // Escape and the close box give Cancel, as the cancel button does.
  setResult(mrCancel);
  FormShow();
  QDialog::showEvent(event);
  // For timing the start: with CALVANE_QUIT_AT_LOGIN set the login is given
  // up as soon as the window is up, and the program ends as on Cancel.
  if (!qEnvironmentVariableIsEmpty("CALVANE_QUIT_AT_LOGIN")) QTimer::singleShot(0, this, [this] { done(mrCancel); });
}

// Runs at every show, so also before a repeated attempt. FID may hold the id of the proposed user
// afterwards, before anyone has logged in; mrOk is what tells that a login succeeded.
void TfrmInlog::FormShow() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Getting inlognaam from windows"));
  // The look-up gives 0 for an unknown login name; no user has that id, so
  // it counts as not found like -1.
  const QString gebruikersnaam = CommandLineValue(QStringLiteral("gebruikersnaam"), FCommandLine);
  // A name on the command line goes first and is looked up again at each show. If it is absent, an
  // id kept from an earlier show stays in use.
  if (!gebruikersnaam.isEmpty()) {
    FID = modDataParent->GetInlogNaamID(gebruikersnaam);
    if (FID <= 0) FID = -1;
  }
  // The Windows name is the fallback: an unknown command line name gives 0, becomes -1 above and
  // so leads here.
  if (FID == -1) {
    FID = modDataParent->GetInlogNaamID(WindowsUserName());
    if (FID <= 0) FID = -1;
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("got inlognaam"));

  txtWachtwoord->clear();

  TDataSetPtr gebruikers = ZavDatabase->OpenTable(QStringLiteral("GEBRUIKER"));
  // Filled once per dialog object; later shows reuse the list, while the table itself is read
  // again below.
  if (txtNaam->count() == 0) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("making list inlog"));
    for (gebruikers->First(); !gebruikers->Eof(); gebruikers->Next()) {
      const TField& inlognaam = gebruikers->FieldByName(QStringLiteral("INLOGNAAM"));
      if (!inlognaam.IsNull()) txtNaam->addItem(inlognaam.AsString());
    }
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("list made"));

  GlobalLog->AddLog(ltDebug, QStringLiteral("Finding last inlogname"));
  bool found = false;
  // The break leaves the cursor on the matching row, whose INLOGNAAM is read below.
  for (gebruikers->First(); !gebruikers->Eof(); gebruikers->Next())
    if (gebruikers->FieldByName(QStringLiteral("GEBRUIKERID")).AsInteger() == FID) {
      found = true;
      break;
    }
  const QString first = txtNaam->count() > 0 ? txtNaam->itemText(0) : QString();
  if (found) {
    const int position = txtNaam->findText(gebruikers->FieldByName(QStringLiteral("INLOGNAAM")).AsString(),
                                           Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A name that is not in the list (-1) and one at position 0 both select the first entry; an
    // empty list selects nothing.
    txtNaam->setCurrentIndex(position > 0 ? position : (txtNaam->count() > 0 ? 0 : -1));
  } else {
    txtNaam->setCurrentIndex(txtNaam->count() > 0 ? 0 : -1);
    FID = -1;
  }
  if (txtNaam->currentIndex() >= 0) txtNaam->setEditText(txtNaam->currentText());
  gebruikers.reset();
  GlobalLog->AddLog(ltDebug, QStringLiteral("inlogname searching done"));
  txtNaam->setFocus();

  // Only "ja", in any letter case, turns the password on. The flag hides or shows the field and
  // also decides whether cmdOKClick compares passwords.
  FGebruikWachtwoord =
      TmodZavIniFile::InstellingByName(QStringLiteral("wachtwoord"), 1).toLower() == QLatin1String("ja");
  lblWachtwoord->setVisible(FGebruikWachtwoord);
  txtWachtwoord->setVisible(FGebruikWachtwoord);

  // Counts shows, not failed attempts: starting from 0, the first show is titled "Inlogscherm,
  // poging 1".
  ++FPoging;
  setWindowTitle(FGebruikWachtwoord ? QStringLiteral("Inlogscherm, poging ") + QString::number(FPoging)
                                    : QStringLiteral("ZAV Inlogscherm"));
  GlobalLog->AddLog(ltDebug, QStringLiteral("show inlogform done"));
}

void TfrmInlog::cmdOKClick() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Ok clicked"));
  bool success = false;
  // Every row is looked at: when several match, the last one decides.
  TDataSetPtr gebruikers = ZavDatabase->OpenTable(QStringLiteral("GEBRUIKER"));
  // Matches are gathered first and handled after the table is closed, because handling them
  // updates and queries that same table.
  QList<QPair<int, QString>> matches;
  for (gebruikers->First(); !gebruikers->Eof(); gebruikers->Next()) {
    const TField& inlognaam = gebruikers->FieldByName(QStringLiteral("INLOGNAAM"));
    // Letter case is ignored, so "JAN" finds "jan"; rows without a login name never match.
    if (inlognaam.IsNull() || QString::compare(inlognaam.AsString(), txtNaam->currentText(), Qt::CaseInsensitive) != 0)
      continue;
    const QString wachtwoord = gebruikers->FieldByName(QStringLiteral("PASWOORD")).AsString();
    if (FGebruikWachtwoord && !PasswordMatches(wachtwoord, txtWachtwoord->text())) continue;
    matches.append({gebruikers->FieldByName(QStringLiteral("GEBRUIKERID")).AsInteger(), wachtwoord});
  }
  gebruikers.reset();
  for (const auto& [id, wachtwoord] : matches) {
    success = true;
    HashStoredPassword(id, wachtwoord);
    // Must precede CheckRights, which selects the row by FID.
    FID = id;
    CheckRights();
  }
  done(success ? mrOk : mrRetry);
}

void TfrmInlog::HashStoredPassword(int GebruikerID, const QString& Stored) {
  const QString hash = PasswordToStore(Stored);
  // An unchanged value needs no replacement, so nothing is written.
  if (hash == Stored) return;
  // The login goes on when this fails (another workstation changing the
  // user at the same moment): the value stays in clear until the next one.
  try {
    const schrijfpoort::TEigenWerkScope eigen(TEigenWerk::WachtwoordBijInloggen);
    CommitAsOneUnit(*ZavDatabase, [&] {
      // The old value in the WHERE clause guards against overwriting: if the password was changed
      // in the meantime, no row matches and the newer one stays. Escaping keeps a quote in the
      // stored value from ending the SQL string.
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE GEBRUIKER SET PASWOORD = '%s' WHERE GEBRUIKERID = %d AND PASWOORD = '%s'"),
              SqlEscape(hash), GebruikerID, SqlEscape(Stored)));
    });
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Wachtwoord van gebruiker %d niet versleuteld opgeslagen: %s"),
                                   GebruikerID, ExceptionMessage(e)));
  }
}

void TfrmInlog::CheckRights() {
  TDataSetPtr gebruiker =
      ZavDatabase->OpenQueryFmt(QStringLiteral("select * from gebruiker where gebruikerid = %d"), {FID});
  if (gebruiker->Eof()) return;
  const int type = gebruiker->FieldByName(QStringLiteral("GEBRUIKERTYPE")).AsInteger();
  // Type 1 sets only the administrator flag and type 2 only the view-only flag; any other value,
  // such as 3, clears both.
  FIsAdmin = type == 1;
  FIsInkijk = type == 2;
  FSpecInkijk = gebruiker->FieldByName(QStringLiteral("INKIJKSPEC")).AsString();
  FAfdelingID = gebruiker->FieldByName(QStringLiteral("INSTANTIENR")).AsInteger();
  const TField& naam = gebruiker->FieldByName(QStringLiteral("NAAM"));
  if (!naam.IsNull()) FNaam = naam.AsString();
  gebruiker.reset();
  FUserInstellingen = TmodZavIniFile::GetInstellingByUserID(FID);
  // The administrator and view-only flags are not copied here; they are kept in this dialog and
  // read through IsAdmin and IsInkijk.
  for (TmodInstance* instance : LoginStateInstances()) {
    instance->SetGebruikernummer(FID);
    instance->SetAfdelingNR(FAfdelingID);
    instance->SetSpecInkijk(FSpecInkijk);
  }
}
