/*
 * Manages the program's users on two stacked pages: a list with the details of the selected user,
 * and an edit page with the user's fields and rights. FormShow loads the departments and users,
 * VulLijst and ToonGebruiker refresh the first page, and the add and change handlers fill the
 * second one and open a savepoint. cmdOKClick writes the user and the rights as one unit and
 * returns to the list; cancelling or closing the window during an edit rolls the savepoint back.
 * The combo and the user list each have a parallel list of numbers, filled in the same loop, so a
 * row in one is an index in the other.
 */
#include "uGebruiker.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uCouplingServices.h"
#include "uDataSet.h"
#include "uEigenWerk.h"
#include "uExceptions.h"
#include "uInlog.h"
#include "uLog.h"
#include "uNotify.h"
#include "uPasswordHash.h"
#include "uSavepointGuard.h"
#include "uSelecteerGebruiker.h"
#include "uShellServices.h"
#include "uXmlBerichtLaden.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

TfrmGebruikers* frmGebruikers = nullptr;

namespace {

// A group of rights on the edit page: Patroon is the SQL LIKE pattern that picks its keys from
// ONDERDEEL, Kop the heading, whose leading spaces SetRechtenOpen trims.
struct TLijst {
  const char* Patroon;
  const char* Kop;
};
// The position in this table is the index into FGroepen, FKoppen and FRechten, so the order and
// the number of entries must agree with kLijsten and kBedrijf. Saving deletes a user's rights and
// writes back what the lists hold: a key has to match a pattern here to be kept, and one that
// matched two patterns would be inserted twice.
const TLijst kRechtenLijsten[] = {
    {"ba%", "   Bedrijf aanpassen"}, {"bt%", "   Bedrijf tonen"},  {"pa%", "   Persoon aanpassen"},
    {"pt%", "   Persoon tonen"},     {"%.mdlwf", "   Processen"},
};

// The stand-in the password edit shows for a stored password (masked, as
// dots): characters of the private use area, which nobody types.
const QString kPaswoordOngewijzigd(8, QChar(0xE000));
// The longest password the edit takes.
constexpr int kPaswoordLengte = 20;

// Characters of the per-user settings string that hold the work fields.
constexpr int kEvenementen = 53;
constexpr int kHoreca = 54;

// Ignores case, so "Admin" and "ADMIN" count as well. This login cannot be deleted, and most of
// its fields are locked on the edit page.
bool IsAdminLogin(const QString& InlogNaam) { return InlogNaam.toLower() == QLatin1String("admin"); }

// Turns a stored status into a tick: 1 is a full right, 0 is view only, and -1 or another number
// is no right. StatusOfState is the way back, so a status of 5 would be shown unticked and saved
// as -1.
Qt::CheckState StateOfStatus(int Status) {
  return Status == 1 ? Qt::Checked : Status == 0 ? Qt::PartiallyChecked : Qt::Unchecked;
}

int StatusOfState(Qt::CheckState State) {
  return State == Qt::Checked ? 1 : State == Qt::PartiallyChecked ? 0 : -1;
}

// A right's item: its description shown, its key kept with it.
void AddRecht(QListWidget* Lijst, const QString& Beschrijving, const QString& OnderdeelID, Qt::CheckState State) {
  auto* item = new QListWidgetItem(Beschrijving, Lijst);
  // Without the tristate flag a click would switch between ticked and unticked, and the user could
  // not choose view only.
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
  item->setData(Qt::UserRole, OnderdeelID);
  item->setCheckState(State);
}

// Sets one character of a settings string, counting positions from 1. A string that is too short
// is first filled up with zeros: "1" with position 3 switched on becomes "100" and then "101".
QString PutChar(QString Value, int Position, bool On) {
  while (Value.size() < Position) Value += QLatin1Char('0');
  Value[Position - 1] = On ? QLatin1Char('1') : QLatin1Char('0');
  return Value;
}

}  // namespace

TfrmGebruikers::TfrmGebruikers(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGebruikers"));
  setWindowTitle(QStringLiteral("Gebruikers"));
  auto* layout = new QVBoxLayout(this);
  // The current page doubles as the edit state: closeEvent and done look at it to decide whether
  // there is an edit to cancel.
  pgcGebruikers = new QStackedWidget(this);
  layout->addWidget(pgcGebruikers);

  // Overview page.
  tsOverzicht = new QWidget(pgcGebruikers);
  auto* overzicht = new QVBoxLayout(tsOverzicht);
  auto* boven = new QHBoxLayout;
  lbxOverzicht = new QListWidget(tsOverzicht);
  lbxOverzicht->setObjectName(QStringLiteral("lbxOverzicht"));
  boven->addWidget(lbxOverzicht, 3);
  auto* details = new QWidget(tsOverzicht);
  auto* detailForm = new QFormLayout(details);
  auto* naamRegel = new QHBoxLayout;
  imgSquitXO = new QLabel(details);
  imgSquitXO->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(16, 16));
  imgZAV = new QLabel(details);
  imgZAV->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16));
  lblNaam = new QLabel(details);
  naamRegel->addWidget(imgSquitXO);
  naamRegel->addWidget(imgZAV);
  naamRegel->addWidget(lblNaam, 1);
  detailForm->addRow(QStringLiteral("Naam"), naamRegel);
  // Takes the pointer by reference, because it fills in the member itself.
  auto label = [&](QLabel*& l, const QString& caption) {
    l = new QLabel(details);
    // Stored text is shown literally; with Qt's automatic format a value that looks like markup
    // would be rendered.
    l->setTextFormat(Qt::PlainText);
    detailForm->addRow(caption, l);
  };
  label(lblInlogNaam, QStringLiteral("InlogNaam"));
  label(lblType, QStringLiteral("Type gebruiker"));
  label(lblGeslacht, QStringLiteral("Geslacht"));
  label(lblInitialen, QStringLiteral("Initialen"));
  label(lblTelefoon, QStringLiteral("Telefoonnummer"));
  label(lblEmail, QStringLiteral("Email adres"));
  label(lblAfdeling, QStringLiteral("Afdeling"));
  label(lblFax, QStringLiteral("Fax nummer"));
  label(lblKantooruren, QStringLiteral("Kantoor uren "));
  boven->addWidget(details, 7);
  overzicht->addLayout(boven, 1);
  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch(1);
  cmdToevoegen = new QPushButton(QStringLiteral("&Toevoegen"), tsOverzicht);
  cmdAanpassen = new QPushButton(QStringLiteral("&Aanpassen"), tsOverzicht);
  cmdVerwijderen = new QPushButton(QStringLiteral("&Verwijderen"), tsOverzicht);
  cmdSluiten = new QPushButton(QStringLiteral("&Sluiten"), tsOverzicht);
  for (QPushButton* b : {cmdToevoegen, cmdAanpassen, cmdVerwijderen, cmdSluiten}) knoppen->addWidget(b);
  knoppen->setSpacing(10);
  overzicht->addLayout(knoppen);
  pgcGebruikers->addWidget(tsOverzicht);

  // Edit page.
  tsEdit = new QWidget(pgcGebruikers);
  auto* edit = new QHBoxLayout(tsEdit);
  auto* links = new QVBoxLayout;
  auto* velden = new QFormLayout;
  txtNaam = new QLineEdit(tsEdit);
  txtInlogNaam = new QLineEdit(tsEdit);
  txtPaswoord = new QLineEdit(tsEdit);
  txtPaswoord->setEchoMode(QLineEdit::Password);
  txtPaswoord->setMaxLength(kPaswoordLengte);
  txtInitialen = new QLineEdit(tsEdit);
  cbxGeslacht = new QComboBox(tsEdit);
  // The order is relied on: cmdAanpassenClick selects by index, 1 for "M" and 0 otherwise, while
  // cmdOKClick compares the text "Vrouw". A change to these items has to be made in all three
  // places.
  cbxGeslacht->addItems({QStringLiteral("Vrouw"), QStringLiteral("Man")});
  chkBeheerder = new QCheckBox(QStringLiteral("Beheerder"), tsEdit);
  cbxAfdeling = new QComboBox(tsEdit);
  txtTelefoon = new QLineEdit(tsEdit);
  // The same length that cmdOKClick passes to SqlEscape for this field; the fax number below
  // follows the same rule.
  txtTelefoon->setMaxLength(15);
  txtFax = new QLineEdit(tsEdit);
  txtFax->setMaxLength(15);
  txtEmail = new QLineEdit(tsEdit);
  txtKantooruren = new QLineEdit(tsEdit);
  chkHoreca = new QCheckBox(QStringLiteral("Horeca"), tsEdit);
  chkEvenementen = new QCheckBox(QStringLiteral("Evenementen"), tsEdit);
  velden->addRow(QStringLiteral("Naam"), txtNaam);
  velden->addRow(QStringLiteral("InlogNaam"), txtInlogNaam);
  velden->addRow(QStringLiteral("Wachtwoord"), txtPaswoord);
  velden->addRow(QStringLiteral("Initialen"), txtInitialen);
  auto* geslacht = new QHBoxLayout;
  geslacht->addWidget(cbxGeslacht);
  geslacht->addSpacing(8);
  geslacht->addWidget(chkBeheerder);
  geslacht->addStretch(1);
  velden->addRow(QStringLiteral("Geslacht"), geslacht);
  velden->addRow(QStringLiteral("Afdeling"), cbxAfdeling);
  velden->addRow(QStringLiteral("Telefoonnummer"), txtTelefoon);
  velden->addRow(QStringLiteral("Fax nummer"), txtFax);
  velden->addRow(QStringLiteral("Email adres"), txtEmail);
  velden->addRow(QStringLiteral("Kantoor uren"), txtKantooruren);
  auto* werk = new QHBoxLayout;
  werk->addWidget(chkHoreca);
  werk->addWidget(chkEvenementen);
  werk->addStretch(1);
  velden->addRow(QString(), werk);
  links->addLayout(velden);
  links->addStretch(1);
  auto* editKnoppen = new QHBoxLayout;
  editKnoppen->addStretch(1);
  cmdOK = new QPushButton(QStringLiteral("&OK"), tsEdit);
  cmdAnnuleren = new QPushButton(QStringLiteral("&Annuleren"), tsEdit);
  editKnoppen->addWidget(cmdOK);
  editKnoppen->addWidget(cmdAnnuleren);
  links->addLayout(editKnoppen);
  edit->addLayout(links, 1);

  auto* scroll = new QScrollArea(tsEdit);
  scroll->setWidgetResizable(true);
  auto* rechten = new QWidget(scroll);
  auto* rechtenLayout = new QVBoxLayout(rechten);
  // One menu serves all the rights lists; FCurrentCheckListBox tells its handlers which list they
  // work on.
  pmnRechten = new QMenu(this);
  for (int i = 0; i < kLijsten; ++i) {
    FGroepen[i] = new QGroupBox(rechten);
    auto* groep = new QVBoxLayout(FGroepen[i]);
    FKoppen[i] = new QToolButton(FGroepen[i]);
    FKoppen[i]->setText(QString::fromLatin1(kRechtenLijsten[i].Kop));
    FKoppen[i]->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FKoppen[i]->setAutoRaise(true);
    groep->addWidget(FKoppen[i]);
    FRechten[i] = new QListWidget(FGroepen[i]);
    FRechten[i]->setContextMenuPolicy(Qt::CustomContextMenu);
    groep->addWidget(FRechten[i]);
    rechtenLayout->addWidget(FGroepen[i]);
    connect(FKoppen[i], &QToolButton::clicked, this, [this, i] { ToggleRechten(i); });
    connect(FRechten[i], &QListWidget::customContextMenuRequested, this, [this, i](const QPoint& pos) {
      // Set before the menu opens, because popup returns at once and the handlers run later.
      FCurrentCheckListBox = FRechten[i];
      // A scrolling view reports the position relative to its viewport, not to its own frame, so
      // the viewport does the conversion.
      pmnRechten->popup(FRechten[i]->viewport()->mapToGlobal(pos));
    });
    SetRechtenOpen(i, false);
  }
  rechtenLayout->addStretch(1);
  scroll->setWidget(rechten);
  edit->addWidget(scroll, 1);
  pgcGebruikers->addWidget(tsEdit);

  // Adds a menu line. The handler is copied into the slot, since the parameter is gone by the time
  // the user picks the line.
  auto menu = [this](const QString& caption, std::function<void()> handler) {
    connect(pmnRechten->addAction(caption), &QAction::triggered, this, [handler] { RunHandler(handler); });
  };
  menu(QStringLiteral("Niets geselecteerd"), [this] { mnuNietsGeselecteerdClick(); });
  menu(QStringLiteral("Alles inkijk"), [this] { mnuAllesInkijkClick(); });
  menu(QStringLiteral("Alles geselecteerd"), [this] { mnuAllesGeleselecteerdClick(); });
  pmnRechten->addSeparator();
  // Captions with the ONDERDEEL column that holds the preset. Preset puts the column name into its
  // SQL text as it is, so these names must remain constants and never come from input.
  const QList<QPair<QString, QString>> presets = {
      {QStringLiteral("Horeca"), QStringLiteral("HORECA")},
      {QStringLiteral("Evenementen"), QStringLiteral("EVENEMENTEN")},
      {QStringLiteral("Bibob restcategorie"), QStringLiteral("BIBOB")},
      {QStringLiteral("Bestuurlijk: illegale prostitutie "), QStringLiteral("PROSTITUTIE")},
      {QStringLiteral("Bestuurlijk: woonoverlast "), QStringLiteral("WOONOVERLAST")},
      {QStringLiteral("Bestuurlijk: personen"), QStringLiteral("PERSONEN")},
      {QStringLiteral("Bestuurlijk niet vergunning-plichtige panden"), QStringLiteral("PANDEN")}};
  // The capture makes a named copy, because a structured binding cannot be captured directly
  // before C++20, and the slot outlives the loop.
  for (const auto& [caption, kolom] : presets) menu(caption, [this, kolom = kolom] { Preset(kolom); });

  // Follows the current row, so the arrow keys update the details too. Changes made by code fire
  // this signal as well, which is why the methods below block it while they refill the list or set
  // its row.
  connect(lbxOverzicht, &QListWidget::currentRowChanged, this, [this] { RunHandler([this] { lbxOverzichtClick(); }); });
  connect(cmdToevoegen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdToevoegenClick(); }); });
  connect(cmdAanpassen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAanpassenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderenClick(); }); });
  connect(cmdSluiten, &QPushButton::clicked, this, &QDialog::accept);
  // Any change to the stand-in starts a new password typed in full: what
  // the user typed or pasted stays, the stand-in's characters go, so they
  // never become part of a password nobody can type at the login.
  connect(txtPaswoord, &QLineEdit::textChanged, this, [this](const QString& Text) {
    if (Text == kPaswoordOngewijzigd) return;
    const QString getypt = QString(Text).remove(kPaswoordOngewijzigd.at(0));
    // Ordinary typing ends here. The limit is tested too, because clearing the whole edit leaves
    // nothing to strip while the wider limit still stands.
    if (getypt == Text && txtPaswoord->maxLength() == kPaswoordLengte) return;
    // Setting the text would otherwise call this slot again from within itself.
    const QSignalBlocker stil(txtPaswoord);
    txtPaswoord->setMaxLength(kPaswoordLengte);
    txtPaswoord->setText(getypt);
  });
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAnnulerenClick(); }); });

  // Asks for another user in a modal dialog and returns the number chosen there;
  // cmdVerwijderenClick takes -1 as no choice.
  KiesNieuweEigenaar = [this](const QString& Bericht) {
    TfrmSelecteerGebruiker kies(this);
    kies.lblBericht1->setText(Bericht);
    kies.exec();
    kies.lblBericht1->setText(QStringLiteral("Er is geen gebruiker geselecteerd!"));
    return kies.GebruikerID();
  };
  resize(900, 560);
}

void TfrmGebruikers::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

// Closing the window during an edit counts as cancelling it. The cancel switches to the list page,
// so done, which QDialog calls next, finds no edit and does not cancel a second time.
void TfrmGebruikers::closeEvent(QCloseEvent* event) {
  if (pgcGebruikers->currentWidget() == tsEdit) RunHandler([this] { cmdAnnulerenClick(); });
  QDialog::closeEvent(event);
}

// Covers the ways out that bring no close event, such as Escape.
void TfrmGebruikers::done(int Result) {
  if (pgcGebruikers->currentWidget() == tsEdit) RunHandler([this] { cmdAnnulerenClick(); });
  QDialog::done(Result);
}

void TfrmGebruikers::BeginEigenWerk() {
  // The old savepoint has to end before the new one begins; a plain assignment would do it the
  // other way round.
  FEigenWerk.reset();
  FEigenWerk = std::make_unique<TSavepointGuard>(*ZavDatabase);
}

// Undoes the edit's statements, or does nothing when no edit is open. The guard leaves the member
// before the rollback, so FEigenWerk is empty even if that throws.
void TfrmGebruikers::EigenWerkOngedaan() {
  std::unique_ptr<TSavepointGuard> guard = std::move(FEigenWerk);
  if (guard) guard->Rollback();
}

// Loads everything for a showing and begins on the list page. The departments come first, because
// the dialog does not go on without them, and the names from Squit XO before ToonGebruiker, which
// picks the icon by them.
void TfrmGebruikers::FormShow() {
  pgcGebruikers->setCurrentWidget(tsOverzicht);
  cbxAfdeling->clear();
  FInstantieID.Clear();
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT * FROM INSTANTIE WHERE TYPEINST = 2"));
    for (; !q->Eof(); q->Next()) {
      cbxAfdeling->addItem(FieldText(*q, QStringLiteral("REGIO")));
      // Added in step with the combo, so the combo's index leads to the department's number.
      FInstantieID.Add(FieldIntDef(*q, QStringLiteral("INSTANTIEID"), 0));
    }
  }
  // Every user is saved with a department, so without one the dialog closes at once. Past this
  // point FInstantieID has at least one entry, which AfdelingIndex relies on.
  if (cbxAfdeling->count() == 0) {
    done(mrAbort);
    return;
  }
  VulLijst();
  // A failing coupling must not leave the page empty: the exception is kept, the user is shown,
  // and then it is thrown on to RunHandler in showEvent.
  std::exception_ptr fout;
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_koppeling_aan"), 1)) {
    try {
      HaalSquitXOGebruikersOp();
    } catch (...) {
      fout = std::current_exception();
    }
  } else {
    // Hidden once here; with the coupling off ToonGebruiker leaves both icons alone.
    imgSquitXO->hide();
    imgZAV->hide();
  }
  ToonGebruiker();
  if (fout) std::rethrow_exception(fout);
}

// Reloads the users and keeps the row number, not the user: after a deletion the next user moves
// up into the selection, and after the last one is deleted nothing is selected. Callers follow
// with ToonGebruiker, which then takes the first row.
void TfrmGebruikers::VulLijst() {
  const int row = lbxOverzicht->currentRow();
  // Clearing and filling would otherwise show users while the list and FGebruikerID are out of
  // step.
  const QSignalBlocker blocker(lbxOverzicht);
  lbxOverzicht->clear();
  FGebruikerID.Clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT GEBRUIKERID, NAAM FROM GEBRUIKER ORDER BY NAAM"));
  for (; !q->Eof(); q->Next()) {
    lbxOverzicht->addItem(FieldText(*q, QStringLiteral("NAAM")));
    FGebruikerID.Add(FieldIntDef(*q, QStringLiteral("GEBRUIKERID"), 0));
  }
  if (row >= 0 && row < lbxOverzicht->count()) lbxOverzicht->setCurrentRow(row);
}

// Fetches the user names known to Squit XO, in lower case, for the comparison in ToonGebruiker.
// The list is emptied first, so after a failure no user is marked as known there.
void TfrmGebruikers::HaalSquitXOGebruikersOp() {
  FSXOGebruikersNamen.clear();
  GlobalLog->AddLog(ltDebug, QStringLiteral("Ophalen"));
  ISquitXO& squit = SquitXO();
  squit.ShowWaiting(QStringLiteral("Gebruikerslijst Squit XO ophalen..."));
  // Closes the waiting message on every way out, including an exception from the call or from
  // reading the answer.
  struct TSluiten {
    ISquitXO& Squit;
    ~TSluiten() { Squit.CloseWaiting(); }
  } sluiten{squit};
  QString antwoord;
  squit.GetReferentieTabel(1, QStringLiteral("Actor"), antwoord);
  // The relay's answer, read under the rules of every coupling's answer.
  const TXmlDocument doc = LaadAntwoord(SquitXOServiceName, antwoord);
  const TXmlNode tabel = doc.selectSingleNode(QStringLiteral("//referentieTabel"));
  if (tabel)
    for (TXmlNode kind = tabel.firstChild(); kind; kind = kind.nextSibling()) {
      // Text and comments between the elements are children too, and hold no user.
      if (kind.nodeType() != ntElement) continue;
      const TXmlNode omschrijving = kind.selectSingleNode(QStringLiteral("omschrijving"));
      FSXOGebruikersNamen.append((omschrijving ? omschrijving.text() : QString()).toLower());
    }
  GlobalLog->AddLog(ltDebug, QStringLiteral("Squit XO gebruikernamen"));
  GlobalLog->AddLog(ltDebug, FSXOGebruikersNamen.join(QStringLiteral("\r\n")));
}

// Number of the selected user, or -1 without a selection. The check against FGebruikerID keeps a
// row that has no number from being used as an index.
int TfrmGebruikers::SelectedGebruikerID() const {
  const int row = lbxOverzicht->currentRow();
  return row >= 0 && row < FGebruikerID.Count() ? FGebruikerID[row] : -1;
}

void TfrmGebruikers::lbxOverzichtClick() { ToonGebruiker(); }

// Fills the details from the database for the current row. When the list has users but no
// selection it selects the first, with signals blocked so that it is not called again from within
// itself.
void TfrmGebruikers::ToonGebruiker() {
  if (lbxOverzicht->currentRow() < 0 && lbxOverzicht->count() > 0) {
    const QSignalBlocker blocker(lbxOverzicht);
    lbxOverzicht->setCurrentRow(0);
  }
  const int id = SelectedGebruikerID();
  const bool squit = TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_koppeling_aan"), 1);
  QList<QLabel*> labels = {lblNaam,  lblInlogNaam, lblType,     lblGeslacht, lblInitialen,
                           lblTelefoon, lblEmail, lblAfdeling, lblFax,      lblKantooruren};
  // No users at all: there is nothing to delete, and the labels must not keep the details of an
  // earlier one.
  if (id < 0) {
    cmdVerwijderen->setEnabled(false);
    for (QLabel* l : labels) l->clear();
    if (squit) {
      imgSquitXO->hide();
      imgZAV->hide();
    }
    return;
  }
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM GEBRUIKER WHERE GEBRUIKERID=%d"), id));
  if (q->Eof()) return;
  const QString inlog = FieldText(*q, QStringLiteral("INLOGNAAM"));
  // Neither the admin login nor the user who is logged in now can be deleted.
  cmdVerwijderen->setEnabled(!IsAdminLogin(inlog) && !(frmInlog && frmInlog->ID() == id));
  lblNaam->setText(FieldText(*q, QStringLiteral("NAAM")));
  lblInlogNaam->setText(inlog);
  if (squit) {
    // With the coupling on, one of the two icons shows: the network icon for a login name Squit XO
    // knows, the computer icon for the rest.
    const bool bekend = FSXOGebruikersNamen.contains(inlog.toLower());
    imgSquitXO->setVisible(bekend);
    imgZAV->setVisible(!bekend);
  }
  const int type = FieldIntDef(*q, QStringLiteral("GEBRUIKERTYPE"), 0);
  if (type == 0)
    lblType->setText(QStringLiteral("Normale gebruiker"));
  else if (type == 1)
    lblType->setText(QStringLiteral("Administrator"));
  else
    ShowError(QStringLiteral("Gebruikertype is te hoog"));
  const bool evenementen = TmodZavIniFile::HasUserSetting(id, kEvenementen);
  const bool horeca = TmodZavIniFile::HasUserSetting(id, kHoreca);
  QString typeText = lblType->text();
  if (evenementen && horeca)
    typeText += QStringLiteral(" (Horeca, Evenementen)");
  else if (evenementen)
    typeText += QStringLiteral(" (Evenementen)");
  else if (horeca)
    typeText += QStringLiteral(" (Horeca)");
  lblType->setText(typeText);
  const QString geslacht = FieldText(*q, QStringLiteral("GESLACHT"));
  lblGeslacht->setText(geslacht == QLatin1String("M")   ? QStringLiteral("Man")
                       : geslacht == QLatin1String("V") ? QStringLiteral("Vrouw")
                                                         : QStringLiteral("-onbekend-"));
  lblInitialen->setText(FieldText(*q, QStringLiteral("INITIAAL")));
  lblTelefoon->setText(FieldText(*q, QStringLiteral("TELEFOONNUMMER")));
  lblEmail->setText(FieldText(*q, QStringLiteral("EMAILADRES")));
  lblFax->setText(FieldText(*q, QStringLiteral("FAXNUMMER")));
  lblKantooruren->setText(FieldText(*q, QStringLiteral("KANTOORUREN")));
  // A plain-text label shows an "&" as it is.
  lblAfdeling->setText(modDataParent->GetAfdelingNaam(FieldIntDef(*q, QStringLiteral("INSTANTIENR"), 0)));
}

// Fills the rights lists with the ticks of one user. The statuses are read once into a hash and
// looked up by key for each right; a right without a row counts as -1 and is left unticked. A
// number of -1, as when a user is added with none selected, finds no rows and gives lists without
// ticks.
void TfrmGebruikers::LaadRechten(int GebruikerID) {
  QHash<QString, int> status;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select onderdeelnr, status from gebruikerrechten where gebruikernr = %d"), GebruikerID));
    for (; !q->Eof(); q->Next())
      status.insert(FieldText(*q, QStringLiteral("onderdeelnr")), FieldIntDef(*q, QStringLiteral("status"), -1));
  }
  for (int i = 0; i < kLijsten; ++i) {
    FRechten[i]->clear();
    // The pattern goes in as an argument and not in the format text, so its % reaches the database
    // as a wildcard.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select beschrijving, onderdeelid from onderdeel where onderdeelid like '%s'"),
            QString::fromLatin1(kRechtenLijsten[i].Patroon)));
    for (; !q->Eof(); q->Next()) {
      const QString id = FieldText(*q, QStringLiteral("onderdeelid"));
      AddRecht(FRechten[i], FieldText(*q, QStringLiteral("beschrijving")), id, StateOfStatus(status.value(id, -1)));
    }
  }
}

// Opens or folds one group and records this in the group's "Tag", which ToggleRechten reads. The
// height follows from the number of rights, so the list must be filled first. With 10 rights and a
// heading 20 high an open group is 130 + 30 + 20 = 180 high, and a folded one 30 + 10 = 40.
void TfrmGebruikers::SetRechtenOpen(int Lijst, bool Open) {
  FGroepen[Lijst]->setProperty("Tag", Open ? 1 : 0);
  FRechten[Lijst]->setVisible(Open);
  FGroepen[Lijst]->setFixedHeight(Open ? 13 * FRechten[Lijst]->count() + 30 + FKoppen[Lijst]->sizeHint().height()
                                       : 30 + FKoppen[Lijst]->sizeHint().height() / 2);
  FKoppen[Lijst]->setText((Open ? QStringLiteral("- ") : QStringLiteral("+ ")) +
                          QString::fromLatin1(kRechtenLijsten[Lijst].Kop).trimmed());
}

void TfrmGebruikers::ToggleRechten(int Lijst) { SetRechtenOpen(Lijst, FGroepen[Lijst]->property("Tag").toInt() == 0); }

// Locks or unlocks the personal fields. The password, the two work fields and the rights are not
// among them, so those can be changed for the admin login too.
void TfrmGebruikers::EnableBeheerVelden(bool Enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{txtNaam, txtInlogNaam, txtInitialen, cbxGeslacht, txtTelefoon,
                                                    txtEmail, cbxAfdeling, txtKantooruren, txtFax, chkBeheerder})
    w->setEnabled(Enabled);
}

void TfrmGebruikers::cmdToevoegenClick() {
  setWindowTitle(QStringLiteral("Gebruiker toevoegen"));
  // A new user starts with the rights of the user selected.
  LaadRechten(SelectedGebruikerID());
  // Marks the edit as a new user; cmdOKClick then inserts instead of updating.
  FCurrentGebruikerID = -1;
  FCurrentType = 0;
  if (cbxAfdeling->count() == 0)
    throw Exception(QStringLiteral("U kunt geen gebruikers toevoegen, als er geen afdelingen zijn") + QChar(13) +
                    QStringLiteral("Voeg eerst een of meerdere afdelingen toe"));
  for (QLineEdit* e : {txtNaam, txtInlogNaam, txtInitialen, txtTelefoon, txtEmail, txtFax, txtKantooruren, txtPaswoord})
    e->clear();
  txtPaswoord->setMaxLength(kPaswoordLengte);
  FStoredPaswoord.clear();
  chkBeheerder->setChecked(false);
  chkHoreca->setChecked(false);
  chkEvenementen->setChecked(false);
  cbxGeslacht->setCurrentIndex(0);
  cbxAfdeling->setCurrentIndex(0);
  // Opened after the check on departments, so that its exception leaves no savepoint behind.
  BeginEigenWerk();
  EnableBeheerVelden(true);
  // Comes after LaadRechten, because an open group takes its height from the filled list.
  for (int i = 0; i < kLijsten; ++i) SetRechtenOpen(i, i == kBedrijf);
  pgcGebruikers->setCurrentWidget(tsEdit);
  txtNaam->setFocus();
}

// Fills the edit page from the selected user's row. FCurrentGebruikerID makes cmdOKClick an
// update, and FCurrentType remembers a type that the checkbox alone cannot show.
void TfrmGebruikers::cmdAanpassenClick() {
  setWindowTitle(QStringLiteral("Gebruiker aanpassen"));
  const int id = SelectedGebruikerID();
  if (id < 0) {
    ShowError(QStringLiteral("Geen gebruiker geselecteerd"));
    return;
  }
  BeginEigenWerk();
  FCurrentGebruikerID = id;
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM GEBRUIKER WHERE GEBRUIKERID=%d"), id));
  txtNaam->setText(FieldText(*q, QStringLiteral("NAAM")));
  txtInlogNaam->setText(FieldText(*q, QStringLiteral("INLOGNAAM")));
  // The stored password never comes into the edit: a stand-in shows that
  // there is one, and stays unless the edit is changed.
  FStoredPaswoord = FieldText(*q, QStringLiteral("PASWOORD"));
  // Room for the stand-in besides a whole new password, so that typing or
  // pasting next to it is never cut short.
  const bool standIn = !FStoredPaswoord.isEmpty();
  txtPaswoord->setMaxLength(kPaswoordLengte + (standIn ? int(kPaswoordOngewijzigd.size()) : 0));
  txtPaswoord->setText(standIn ? kPaswoordOngewijzigd : QString());
  txtInitialen->setText(FieldText(*q, QStringLiteral("INITIAAL")));
  txtTelefoon->setText(FieldText(*q, QStringLiteral("TELEFOONNUMMER")));
  txtEmail->setText(FieldText(*q, QStringLiteral("EMAILADRES")));
  txtFax->setText(FieldText(*q, QStringLiteral("FAXNUMMER")));
  txtKantooruren->setText(FieldText(*q, QStringLiteral("KANTOORUREN")));
  FCurrentType = FieldIntDef(*q, QStringLiteral("GEBRUIKERTYPE"), 0);
  chkBeheerder->setChecked(FCurrentType == 1);
  cbxGeslacht->setCurrentIndex(FieldText(*q, QStringLiteral("GESLACHT")) == QLatin1String("M") ? 1 : 0);
  // The combo is searched by the department's name. When that is not in it, findText gives -1 and
  // the combo stays empty; cmdOKClick then takes the first department.
  cbxAfdeling->setCurrentIndex(
      cbxAfdeling->findText(modDataParent->GetAfdelingNaam(FieldIntDef(*q, QStringLiteral("INSTANTIENR"), 0)),
                            Qt::MatchExactly));
  chkEvenementen->setChecked(TmodZavIniFile::HasUserSetting(id, kEvenementen));
  chkHoreca->setChecked(TmodZavIniFile::HasUserSetting(id, kHoreca));
  LaadRechten(id);
  for (int i = 0; i < kLijsten; ++i) SetRechtenOpen(i, i == kBedrijf);
  EnableBeheerVelden(!IsAdminLogin(txtInlogNaam->text()));
  pgcGebruikers->setCurrentWidget(tsEdit);
  // A disabled field cannot take the focus, which is the case for the admin login.
  if (txtNaam->isEnabled()) txtNaam->setFocus();
}

// Index for FInstantieID: no selection counts as the first department.
int TfrmGebruikers::AfdelingIndex() const { return cbxAfdeling->currentIndex() < 0 ? 0 : cbxAfdeling->currentIndex(); }

// Saves the edit in a fixed order: the rights check, the required fields, the check for names in
// use, the user with his rights as one unit, then the settings string. An exception before the
// unit leaves the edit page open with what was typed.
void TfrmGebruikers::cmdOKClick() {
  // Demoted on another workstation since the screen opened, the user saves
  // nothing here: least of all an administrator's type. Refused, the edit's
  // statements go and the edit stays open.
  ControleerMetEigenWerk([] { ControleerBeheerder(); }, [this] { EigenWerkOngedaan(); },
                         [this] { BeginEigenWerk(); });
  if (txtNaam->text().trimmed().isEmpty()) throw Exception(QStringLiteral("Een naam van de gebruiker is verplicht"));
  if (txtInlogNaam->text().trimmed().isEmpty())
    throw Exception(QStringLiteral("Een inlognaam van de gebruiker is verplicht"));
  TFbBaseDatabase& db = *ZavDatabase;
  // Fixed here, because FCurrentGebruikerID changes further down.
  const bool nieuw = FCurrentGebruikerID == -1;
  if (nieuw) {
    if (modData->GetGebruikerIDByNaam(txtNaam->text()) > 0)
      throw Exception(QStringLiteral("De naam van de gebruiker komt al voor"));
    if (modDataParent->GetInlogNaamID(txtInlogNaam->text()) > 0)
      throw Exception(QStringLiteral("De inlognaam van de gebruiker komt al voor"));
  }
  for (QLabel* l : {lblNaam, lblInlogNaam, lblType, lblGeslacht, lblInitialen, lblTelefoon, lblEmail, lblAfdeling,
                    lblFax, lblKantooruren})
    l->clear();
  setWindowTitle(QStringLiteral("Gebruikers"));
  const QString naam = SqlEscape(txtNaam->text(), 50);
  const QString inlog = SqlEscape(txtInlogNaam->text(), 20);
  const QString paswoord = SqlEscape(!nieuw && txtPaswoord->text() == kPaswoordOngewijzigd
                                         ? PasswordToStore(FStoredPaswoord)
                                         : HashPassword(txtPaswoord->text()));
  const QString initiaal = SqlEscape(txtInitialen->text(), 20);
  const QString telefoon = SqlEscape(txtTelefoon->text(), 15);
  const QString fax = SqlEscape(txtFax->text(), 15);
  const QString email = SqlEscape(txtEmail->text(), 80);
  const QString kantooruren = SqlEscape(txtKantooruren->text(), 255);
  // A view-only user keeps its restriction unless it becomes an administrator.
  const QString type = chkBeheerder->isChecked() ? QStringLiteral("1")
                       : FCurrentType == 2       ? QStringLiteral("2")
                                                 : QStringLiteral("0");
  const QString geslacht = cbxGeslacht->currentText() == QLatin1String("Vrouw") ? QStringLiteral("V") : QStringLiteral("M");
  if (cbxAfdeling->currentIndex() < 0) cbxAfdeling->setCurrentIndex(0);
  const int afdeling = FInstantieID[AfdelingIndex()];
  int id = FCurrentGebruikerID;
  // The user and the rights go in together or not at all, so no user is left with the old rows
  // deleted and the new ones half written.
  CommitAsOneUnit(db, [&] {
    if (nieuw) {
      // Assigned to the outer variable, because the rights, the settings and the selection below
      // need the new number.
      id = db.GetAnyID(QStringLiteral("GEN_GEBRUIKERID"));
      db.ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO GEBRUIKER (GEBRUIKERID, NAAM, INLOGNAAM, GESLACHT, PASWOORD, INITIAAL, "
                             "INSTANTIENR, TELEFOONNUMMER, FAXNUMMER, EMAILADRES, KANTOORUREN, GEBRUIKERTYPE) VALUES "
                             "(%d, '%s', '%s', '%s', '%s', '%s', %d, '%s', '%s', '%s', '%s', %s)"),
              id, naam, inlog, geslacht, paswoord, initiaal, afdeling, telefoon, fax, email, kantooruren, type));
    } else {
      // SUBJECT keeps its owner by name, not by number, so a rename has to be carried over. The
      // old name is read before the UPDATE of GEBRUIKER overwrites it.
      const QString oud = db.GetText(Fmt(QStringLiteral("SELECT NAAM FROM GEBRUIKER WHERE GEBRUIKERID = %d"), id));
      db.ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SUBJECT SET EIGENAAR = '%s' WHERE EIGENAAR = '%s'"), naam,
                                 SqlEscape(oud)));
      db.ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE GEBRUIKER SET NAAM='%s', INLOGNAAM='%s', GESLACHT='%s', PASWOORD='%s', "
                             "INITIAAL='%s', INSTANTIENR='%s', TELEFOONNUMMER='%s', FAXNUMMER='%s', EMAILADRES='%s', "
                             "KANTOORUREN='%s', GEBRUIKERTYPE=%s WHERE GEBRUIKERID=%d"),
              naam, inlog, geslacht, paswoord, initiaal, QString::number(afdeling), telefoon, fax, email, kantooruren,
              type, id));
    }
    // Replaces all rights instead of comparing them. An unticked right gets a row as well, with
    // status -1.
    db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from gebruikerrechten where gebruikernr = %d"), id));
    for (int i = 0; i < kLijsten; ++i)
      for (int r = 0; r < FRechten[i]->count(); ++r) {
        const QListWidgetItem* item = FRechten[i]->item(r);
        db.ExecuteSQLStatement(
            Fmt(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%d, '%s', %d)"),
                id, SqlEscape(item->data(Qt::UserRole).toString()), StatusOfState(item->checkState())));
      }
  });
  // The commit ended the edit's savepoint along with its work.
  if (FEigenWerk) FEigenWerk->Committed();
  FEigenWerk.reset();
  // From here the user exists. If something below fails and the user presses OK again, this makes
  // it an update and not a second insert.
  FCurrentGebruikerID = id;
  QString instelling = TmodZavIniFile::GetInstellingByUserID(id);
  // Changes two positions of the string and leaves the other settings in it as they were.
  instelling = PutChar(instelling, kEvenementen, chkEvenementen->isChecked());
  instelling = PutChar(instelling, kHoreca, chkHoreca->isChecked());
  TmodZavIniFile::SetInstellingByUserID(id, instelling);
  // For the user who is logged in, the running program holds copies of these settings; they are
  // updated so that the change counts without a new login.
  if (frmInlog && frmInlog->ID() == id) {
    frmInlog->SetUserInstellingen(instelling);
    if (modZavIniFile) {
      modZavIniFile->UserSetting().SetEvenementen(chkEvenementen->isChecked());
      modZavIniFile->UserSetting().SetDrankEnHoreca(chkHoreca->isChecked());
    }
  }
  for (int i = 0; i < kLijsten; ++i) FRechten[i]->clear();
  // Commits what was written after the unit above and keeps the transaction open for the screen.
  db.CommitRetaining();
  VulLijst();
  {
    const QSignalBlocker blocker(lbxOverzicht);
    // A new or renamed user can sort into another place, so the row kept by VulLijst is not enough
    // and the user is looked up by number.
    const int row = FGebruikerID.IndexOf(id);
    if (row >= 0) lbxOverzicht->setCurrentRow(row);
  }
  pgcGebruikers->setCurrentWidget(tsOverzicht);
  ToonGebruiker();
}

// Leaves the edit without saving. The page is switched before the rollback, so a later done or
// closeEvent sees no edit, and the details are read after it, from the restored data.
void TfrmGebruikers::cmdAnnulerenClick() {
  for (int i = 0; i < kLijsten; ++i) FRechten[i]->clear();
  setWindowTitle(QStringLiteral("Gebruikers"));
  pgcGebruikers->setCurrentWidget(tsOverzicht);
  EigenWerkOngedaan();
  ToonGebruiker();
}

void TfrmGebruikers::cmdVerwijderenClick() {
  const int id = SelectedGebruikerID();
  if (id < 0) {
    ShowError(QStringLiteral("Geen gebruiker geselecteerd"));
    VulLijst();
    ToonGebruiker();
    return;
  }
  const QString naam = lbxOverzicht->currentItem()->text();
  // The rights are checked after this question, since they may have changed while it was open.
  if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat u de gebruiker '") + naam + QStringLiteral("' wilt verwijderen?")))
    return;
  ControleerBeheerder();
  TFbBaseDatabase& db = *ZavDatabase;
  int nieuw = -1;
  // The default of -1 stands for no process found, in which case no new owner is asked for.
  const bool heeftProcessen =
      db.GetInteger(Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE GEBRUIKERNR=%d"), id), -1) != -1;
  if (heeftProcessen) {
    nieuw = KiesNieuweEigenaar(QStringLiteral("Selecteer de nieuwe eigenaar van de bedrijven"));
    // Processes without a user would be lost to everyone.
    if (nieuw == -1 || nieuw == id) {
      ShowError(QStringLiteral("Kies een andere gebruiker als nieuwe eigenaar; de gebruiker is niet verwijderd."));
      return;
    }
    // Demoted while the chooser was open: no process moves, nobody goes.
    ControleerBeheerder();
  }
  // Processes and subjects go to the new owner before the user's own rows are deleted, and the
  // user comes last. As one unit a failure leaves the user and the processes as they were.
  CommitAsOneUnit(db, [&] {
    if (heeftProcessen) {
      db.ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE PROCES SET GEBRUIKERNR = %d WHERE GEBRUIKERNR = %d"), nieuw, id));
      db.ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SUBJECT SET EIGENAAR = '%s' WHERE EIGENAAR = '%s'"),
                                 SqlEscape(modDataParent->GetGebruikerNaam(nieuw), 50), SqlEscape(naam, 50)));
    }
    db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from internebetrokkene where gebruikernr=%d"), id));
    // His codes go with him: a user made later with his number would have
    // them, and they are nobody's rights.
    db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from gebruikerrechten where gebruikernr=%d"), id));
    db.ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM GEBRUIKER WHERE GEBRUIKERID=%d"), id));
  });
  VulLijst();
  ToonGebruiker();
}

// Acts on the list that was right-clicked, and does nothing when there has been none. Like the
// other menu actions it changes ticks on the screen; the database follows at OK.
void TfrmGebruikers::mnuNietsGeselecteerdClick() {
  if (!FCurrentCheckListBox) return;
  for (int i = 0; i < FCurrentCheckListBox->count(); ++i) FCurrentCheckListBox->item(i)->setCheckState(Qt::Unchecked);
}

// Half-ticked is saved as status 0.
void TfrmGebruikers::mnuAllesInkijkClick() {
  if (!FCurrentCheckListBox) return;
  for (int i = 0; i < FCurrentCheckListBox->count(); ++i)
    FCurrentCheckListBox->item(i)->setCheckState(Qt::PartiallyChecked);
}

void TfrmGebruikers::mnuAllesGeleselecteerdClick() {
  if (!FCurrentCheckListBox) return;
  for (int i = 0; i < FCurrentCheckListBox->count(); ++i) FCurrentCheckListBox->item(i)->setCheckState(Qt::Checked);
}

// Refills the list that was right-clicked with the rights of one preset, replacing the ticks it
// had. 1 in the preset's column becomes a full right, 0 or null view only, and another value such
// as -1 no right. This differs from LaadRechten, where a missing status means no right.
void TfrmGebruikers::Preset(const QString& Kolom) {
  if (!FCurrentCheckListBox) return;
  // The list's index is needed to find the pattern that belongs to it.
  int lijst = 0;
  while (lijst < kLijsten && FRechten[lijst] != FCurrentCheckListBox) ++lijst;
  if (lijst == kLijsten) return;
  FCurrentCheckListBox->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select beschrijving, onderdeelid, %s from onderdeel where onderdeelid like '%s'"), Kolom,
          QString::fromLatin1(kRechtenLijsten[lijst].Patroon)));
  for (; !q->Eof(); q->Next()) {
    // Fields count from 0, so this is the preset's column, third in the SELECT; moving a column
    // there changes what is read here.
    const TField& waarde = q->Fields(2);
    const Qt::CheckState state = waarde.IsNull()            ? Qt::PartiallyChecked
                                 : waarde.AsInteger() == 1 ? Qt::Checked
                                 : waarde.AsInteger() == 0 ? Qt::PartiallyChecked
                                                           : Qt::Unchecked;
    AddRecht(FCurrentCheckListBox, FieldText(*q, QStringLiteral("beschrijving")),
             FieldText(*q, QStringLiteral("onderdeelid")), state);
  }
}
