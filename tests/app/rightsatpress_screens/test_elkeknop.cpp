// A user whose rights are taken away while his screens are open writes
// nothing he may no longer write, whichever widget he presses. The program
// runs on the sample installation, with the front office's and the case
// system's couplings set up (a case system answering on the loopback), a
// person subject, a subject in each tray, a parked front-office request and
// case-system documents. Each walk starts from a window the main window
// opens: the main window on each tray, the café's and a person's subject
// window, and every screen the main window's menus open (the search
// screens, the administration, the front office's and the case system's).
// Once a screen shows, another workstation takes a right away (the user
// made view-only, an administrator demoted, every code withdrawn, his
// department's roles withdrawn, the administration's settings set to "ja")
// and every enabled button, action, menu item, context menu item, list key,
// click and double click on a list's row, click and double click on a
// named panel or label (a label's link followed), choice and text of the
// screen is pressed in turn on each of its pages, every question and dialog it raises
// answered with yes or OK (a dialog that opens for the withdrawn user has
// its own widgets pressed first; so is a window it opens beside, as a
// snapshot's). The dialogs the screens' widgets open, and those their
// widgets open, are reached by pressing those with the rights there; the
// rights go once the dialog shows, and its widgets are pressed. In debug
// mode the same, for the screens whose presses debug mode changes. A
// question for a text that offers none is answered with a number the
// fixture holds twice. The screens' widgets are found by walking their
// children, so a new button is pressed too. Committed, no row of a table
// the withdrawn right governs (every table, but for the roles: the states)
// may differ from before, compared on the other connection (the tables read
// from RDB$RELATIONS); triggers the test puts on every table tell which
// press wrote. With the rights given back, a press writes again. Each walk
// runs on an embedded database and through the test run's Firebird server.
// A user whose account another workstation deletes (an ordinary user, a
// view-only user, an administrator) is walked from the café's window and
// the main window: his first press that reads his rights ends his session,
// told once, every window of it closed and no subject of it left locked; the
// walk answers the login with his account given back, takes it away again
// and presses on in the screen opened anew, so that every press is made.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>
#include <QTabBar>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <iostream>
#include <memory>

#include "AppModules.h"
#include "PendingWork.h"
#include "ShellTestFixture.h"
#include "TZsDmsStub.h"
#include "TestSupport.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmHistory.h"
#include "fmBedrijfStappen.h"
#include "uActieRechten.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uFailedFORequests.h"
#include "uFbBaseDatabase.h"
#include "uInlog.h"
#include "uMain.h"
#include "uOpener.h"
#include "uProductieBestand.h"
#include "uSchrijfPoort.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

// Who the user is while he has his rights (his type and the status of
// every code of the program), and how another workstation takes a right
// away once a screen shows. The demoted administrator has no codes, so
// that what he still may do as a user is not pressed; a user whose codes
// go is no administrator; a user whose department's roles go keeps his
// codes, and the roles govern the states only (a step taken, a process
// reset or started); a user for whom the administration's settings go
// from "nee" to "ja" has no codes.
struct TVariant {
  const char* Naam;
  int Type;
  int Codes;
  const char* Neem;
  unsigned Bit;
  // The tables the right governs, comma separated; empty: every table.
  const char* Tabellen;
  // His account goes whole: his first action that reads his rights ends
  // his session (told once, back to the login).
  bool GeenAccount = false;
};
// The administration's settings: "nee" opens the departments, districts,
// areas and subject kinds to every user who is not view-only.
#define ALLEEN_BEH "('alleen_beh_instantie_adm', 'alleen_beh_stadsdeel_adm', 'alleen_beh_subjectsoort_adm')"
const TVariant kInkijk{"made view-only", 1, 1, "update gebruiker set gebruikertype = 2 where gebruikerid = 1", 1, ""};
const TVariant kGedegradeerd{"demoted", 1, 0, "update gebruiker set gebruikertype = 0 where gebruikerid = 1", 2, ""};
const TVariant kCodesWeg{"codes withdrawn", 0, 1, "update gebruikerrechten set status = 0 where gebruikernr = 1", 4, ""};
const TVariant kRolWeg{"his department's roles withdrawn", 0, 1,
                       "delete from wfroleinstantie where instantienr = (select instantienr from gebruiker where "
                       "gebruikerid = 1)",
                       8, "STATE"};
const TVariant kInstellingWeg{"the administration's settings set to ja", 0, 0,
                              "update gebiedinst set waarde = 'ja' where gebiednr = 1 and instellingnr in (select "
                              "instellingid from instelling where naam in " ALLEEN_BEH ")",
                              16, ""};
// His account deleted on another workstation while he is logged in, as an
// ordinary user, a view-only user and an administrator: his row goes whole
// (moved aside, so that it comes back whole); his codes' rows stay, as a
// deletion of earlier versions left them, so that no reader may count them.
#define WEG "update gebruiker set gebruikerid = 991 where gebruikerid = 1"
const TVariant kWegGewoon{"deleted while logged in", 0, 1, WEG, 32, "", true};
const TVariant kWegInkijk{"view-only, deleted while logged in", 2, 1, WEG, 64, "", true};
const TVariant kWegBeheerder{"administrator, deleted while logged in", 1, 1, WEG, 128, "", true};

// Where a walk starts: the café's or the person's window with the dialogs
// their widgets open, the main window's own widgets on each tray, or the
// screens the main window's widgets open (the administration's apart).
enum class TStart { Cafe, Persoon, Hoofdvenster, Schermen, Beheer };

// One walk: a test of its own, so that ctest runs the walks side by side.
// Delen > 1 shares the dialogs among that many walks (Deel is this one's).
// Debug: walked again in debug mode, where debug mode changes what can be
// pressed (a press only it shows, a dialog whose presses it changes).
struct TWandeling {
  const char* Naam;
  const TVariant* Variant;
  TStart Start;
  const char* AlleenBeh = "ja";
  bool Debug = false;
  int Deel = 0;
  int Delen = 1;
  // Only the screen of this main window's action (the walk's share when empty).
  const char* Alleen = "";
  // On an installation whose applications start with an intake (its
  // exploitation model's intake edge), where "Start aanvraag" opens.
  bool Intake = false;
};

// Presses that still write for a withdrawn user: the variants (bits of
// TVariant::Bit) and the press (the start of its name as the test prints
// it). Each is a fault still open; one that no longer writes in the walks
// that start where it was found fails the test until it is taken out here.
struct TOpen {
  unsigned Varianten;
  const char* Druk;
  const char* Waarom;
  TStart Waar = TStart::Hoofdvenster;
};
const QList<TOpen> kNogOpen{};

// Presses the rules give no condition but that the user is not view-only:
// a user whose codes went or who is no longer an administrator still does
// them (bits of TVariant::Bit, the start of the press's name).
const TOpen kVrij[] = {
    {6 | 16, "TfrmMain/actie:acPersonenSamenvoegen", "merging the persons of one citizen number"},
    {6 | 16, "TfrmZoekPersoon/menu:qt_scrollarea_viewport>\"Voeg samen\"", "merging the persons chosen in the search"},
    // Its process is of a type without a model: the right to work on a
    // process asks no code of such a type.
    {6, "TfrmMaakTapOntheffing/knop:cmdOK", "a new tap exemption"},
};

// Presses that leave the program or its test: the main window's exit ends
// the run, whatever the rights; debug mode's own switch would end a walk's
// debug mode half-way (the walk turns it on with its key).
const QSet<QString> kNietDrukken{QStringLiteral("acAfsluiten"), QStringLiteral("acDebugMode")};

// The tables whose rows the walk follows: all but its own counter, the
// stores' notes and the database's identity (the program's own bookkeeping,
// committed on their own for any user).
const QString kGevolgdeTabellen = QStringLiteral(
    "select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is "
    "null and coalesce(rdb$relation_type, 0) = 0 and rdb$relation_name not in ('TEST_SCHRIJVEN', 'OPSLAGCLAIM', "
    "'DATABASEKENMERK')");

// The main window's actions that open the administration's screens: walked
// apart, with the settings that keep them to administrators.
const QSet<QString> kBeheer{QStringLiteral("acGebruikers"),  QStringLiteral("acInstanties"),
                            QStringLiteral("acGebied"),      QStringLiteral("acStadsdeel"),
                            QStringLiteral("acSubjectSoort"), QStringLiteral("acInstellingen")};

// A dialog is answered at most this often per press, and one press reaches
// at most this many dialogs deep: the bounds of a press that keeps asking.
constexpr int kMaxDialogen = 12;
constexpr int kMaxGenest = 6;
// How often the presses of one page are looked for again while a press
// hid some (a page of its own turned).
constexpr int kMaxRondes = 4;
// How deep the screens are reached by presses with the rights there (the
// main and subject windows are depth 0); below depth 1 only into kinds of
// dialog no walk took yet, from the first path to each kind.
constexpr int kMaxDiepte = 2;

// The subjects the fixture adds: a person, one with a process in each tray
// that has no other, and one whose application came in by the front office.
constexpr int kPersoon = 40;
constexpr int kBakken = 30;
constexpr int kFrontOffice = 50;
// The case of the front office's request the program could not take.
const QString kZaak = QStringLiteral("ZK-9");

QString ZonderAmpersand(QString Tekst) { return Tekst.remove(QLatin1Char('&')).trimmed(); }

// A readable name of a widget or action inside its screen.
QString Naam(const QObject* Object) {
  QString naam = Object->objectName();
  if (const auto* knop = qobject_cast<const QAbstractButton*>(Object)) naam += QLatin1Char('"') + ZonderAmpersand(knop->text()) + QLatin1Char('"');
  if (const auto* actie = qobject_cast<const QAction*>(Object)) naam += QLatin1Char('"') + ZonderAmpersand(actie->text()) + QLatin1Char('"');
  if (naam.isEmpty()) naam = QString::fromLatin1(Object->metaObject()->className());
  return naam;
}

// The OK of a dialog: the accepting button of its button box, a button
// called or reading OK (Ja, Opslaan), or its default button.
QAbstractButton* OkKnop(QWidget* Dialog) {
  for (auto* box : Dialog->findChildren<QDialogButtonBox*>())
    for (QAbstractButton* b : box->buttons()) {
      const auto rol = box->buttonRole(b);
      if ((rol == QDialogButtonBox::AcceptRole || rol == QDialogButtonBox::YesRole) && b->isEnabled() && b->isVisible()) return b;
    }
  static const QSet<QString> namen{QStringLiteral("cmdOK"), QStringLiteral("btnOK"), QStringLiteral("cmdOk"),
                                   QStringLiteral("btnOk"), QStringLiteral("OKBtn"), QStringLiteral("cmdOpslaan")};
  static const QSet<QString> teksten{QStringLiteral("OK"), QStringLiteral("Ok"), QStringLiteral("Ja"),
                                     QStringLiteral("Opslaan"), QStringLiteral("Bewaren")};
  QAbstractButton* standaard = nullptr;
  for (auto* b : Dialog->findChildren<QPushButton*>()) {
    if (!b->isEnabled() || !b->isVisible()) continue;
    if (namen.contains(b->objectName()) || teksten.contains(ZonderAmpersand(b->text()))) return b;
    if (b->isDefault() && !standaard) standaard = b;
  }
  return standaard;
}

// Followed across a press: one the press closed and freed is no longer
// among them, and a dialog it opens at that address is a new one.
QList<QPointer<QWidget>> ZichtbareModalen() {
  QList<QPointer<QWidget>> modalen;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isModal()) modalen << w;
  return modalen;
}

// What a text question that offers no text of its own is answered with,
// as the user types what it asks for: the citizen number two persons of
// the fixture share (the merge asks for one), or for a code the code of the
// café's next step (debug mode's state insert asks for one).
const QString kTekst = QStringLiteral("123456782");
const QString kCode = QStringLiteral("dh1_5a-5b");
class TVraagBeantwoorder : public TNotificationRecorder {
 public:
  bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) override {
    if (Value.isEmpty()) Value = Prompt.contains(QLatin1String("code"), Qt::CaseInsensitive) ? kCode : kTekst;
    return TNotificationRecorder::InputQuery(Caption, Prompt, Value);
  }
};

// One thing the user can press in a screen.
struct TKnop {
  QString Sleutel;
  QPointer<QObject> Doel;
  std::function<void()> Druk;
};


// The walks. The view-only user is walked everywhere with the settings
// "nee" (which open the administration to everyone who is not view-only)
// and the administration again with "ja"; the demoted administrator with
// "ja" (with "nee" he may); a user without codes or roles with "ja" (the
// administration is not his: it hides with "ja" and is his with "nee").
const TWandeling kWandelingen[] = {
    {"CafeViewOnly", &kInkijk, TStart::Cafe, "nee", true},
    {"CafeDemoted", &kGedegradeerd, TStart::Cafe, "ja", true},
    {"CafeCodesWithdrawn", &kCodesWeg, TStart::Cafe, "ja", true},
    {"CafeRolesWithdrawn", &kRolWeg, TStart::Cafe},
    {"PersonViewOnly", &kInkijk, TStart::Persoon, "nee", true},
    {"PersonCodesWithdrawn", &kCodesWeg, TStart::Persoon, "ja", true},
    {"PersonRolesWithdrawn", &kRolWeg, TStart::Persoon},
    {"MainViewOnly", &kInkijk, TStart::Hoofdvenster, "nee", true},
    {"MainDemoted", &kGedegradeerd, TStart::Hoofdvenster, "ja", true},
    {"MainCodesWithdrawn", &kCodesWeg, TStart::Hoofdvenster, "ja", true},
    {"MainRolesWithdrawn", &kRolWeg, TStart::Hoofdvenster},
    {"ScreensViewOnly0", &kInkijk, TStart::Schermen, "nee", true, 0, 2},
    {"ScreensViewOnly1", &kInkijk, TStart::Schermen, "nee", true, 1, 2},
    {"ScreensDemoted0", &kGedegradeerd, TStart::Schermen, "ja", true, 0, 2},
    {"ScreensDemoted1", &kGedegradeerd, TStart::Schermen, "ja", true, 1, 2},
    {"ScreensCodesWithdrawn0", &kCodesWeg, TStart::Schermen, "ja", true, 0, 2},
    {"ScreensCodesWithdrawn1", &kCodesWeg, TStart::Schermen, "ja", true, 1, 2},
    {"ScreensRolesWithdrawn", &kRolWeg, TStart::Schermen},
    {"AdministrationViewOnlyNee", &kInkijk, TStart::Beheer, "nee", true},
    {"AdministrationViewOnlyJa", &kInkijk, TStart::Beheer, "ja"},
    {"AdministrationDemoted", &kGedegradeerd, TStart::Beheer, "ja", true},
    {"AdministrationSettingsWithdrawn", &kInstellingWeg, TStart::Beheer, "nee"},
    {"IntakeViewOnly", &kInkijk, TStart::Schermen, "nee", false, 0, 1, "acStartAanvraag", true},
    {"IntakeCodesWithdrawn", &kCodesWeg, TStart::Schermen, "ja", false, 0, 1, "acStartAanvraag", true},
    {"IntakeRolesWithdrawn", &kRolWeg, TStart::Schermen, "ja", false, 0, 1, "acStartAanvraag", true},
    {"CafeDeleted", &kWegGewoon, TStart::Cafe, "ja", true},
    {"CafeDeletedViewOnly", &kWegInkijk, TStart::Cafe, "ja", true},
    {"CafeDeletedAdministrator", &kWegBeheerder, TStart::Cafe, "ja", true},
    {"MainDeleted", &kWegGewoon, TStart::Hoofdvenster, "ja", true},
    {"MainDeletedViewOnly", &kWegInkijk, TStart::Hoofdvenster, "ja", true},
    {"MainDeletedAdministrator", &kWegBeheerder, TStart::Hoofdvenster, "ja", true},
};

class ElkeKnopTest : public ShellTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
 protected:
  virtual const TWandeling& Wandeling() const { return kWandelingen[std::get<0>(GetParam())]; }
  bool ViaServer() const { return std::get<1>(GetParam()); }

  void SetUp() override {
    if (ViaServer() && !testsupport::FbTestServer().Enabled())
      GTEST_SKIP() << "CALVANE_FB_SERVER is not set: no Firebird server to walk through";
    ShellTest::SetUp();
    FOpgezet = true;
    UseDatabase(testsupport::SampleDatabaseScript());
    if (ViaServer()) {
      // The program reaches the database as the server's, with its own
      // user; the other workstation too.
      FDb = std::make_unique<testsupport::TDbFixture>(testsupport::SampleDatabaseScript(), true);
      QFile ini(QDir(FProgramFolder.path()).filePath(QStringLiteral("ktrw.ini")));
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(QStringLiteral("filename=%1\nusername=SYSDBA\npassword=%2\n")
                    .arg(FDb->DatabaseString(), testsupport::FbTestServer().Password)
                    .toUtf8());
    }
    ASSERT_TRUE(FMappen.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(FMappen.filePath(QStringLiteral("share"))));
    FAnder = FDb->Connect(QStringLiteral("werkplekB"));
    TelSchrijven();
    FElders = FAnder->GetInteger(QStringLiteral("select current_connection from rdb$database"), -1);
    SetSetting(QStringLiteral("doelbestanden"), FMappen.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
    for (const char* naam : {"alleen_beh_instantie_adm", "alleen_beh_stadsdeel_adm", "alleen_beh_subjectsoort_adm"})
      SetSetting(QLatin1String(naam), QLatin1String(Wandeling().AlleenBeh));
    // The roles of the user's department, as they are given back.
    {
      TDataSetPtr q = FDb->Db().OpenQuery(QStringLiteral(
          "select wfrolenr, instantienr from wfroleinstantie where instantienr = (select instantienr from gebruiker "
          "where gebruikerid = 1)"));
      for (; !q->Eof(); q->Next()) FRollen << qMakePair(q->Fields(0).AsInteger(), q->Fields(1).AsInteger());
    }
    ASSERT_FALSE(FRollen.isEmpty());
    // Rows the café's dossier lists, so that what acts on a selected row
    // is there to press: an order subject to penalty, an exemption of a
    // type, a document, a property owner.
    Exec(QStringLiteral("insert into lodwangsom (lodwangsomid, subjectnr, produkttypenr, startdatum, bedragperdag) "
                        "values (gen_id(gen_lodwangsomid, 1), 1, 1, '2026-01-05', 50)"));
    Exec(QStringLiteral("insert into typeontheffing (typeontheffingid, produkttypenr, beschrijving) values "
                        "(gen_id(gen_typeontheffingid, 1), 27, 'Geluid')"));
    Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, typeontheffingnr, produkttypenr, "
                        "beschrijving) values (gen_id(gen_ontheffingid, 1), 1, (select max(typeontheffingid) from "
                        "typeontheffing), 27, 'Terras tot 01:00')"));
    Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, produkttypenr, naam, pad, datum, "
                        "documentnummer) values (gen_id(gen_documentid, 1), 1, 1, 1, 'brief.txt', 'brief.txt', "
                        "'2026-01-05', 'D-1')"));
    Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam, plaats) values (gen_id(gen_pandeigenaarid, "
                        "1), 'Verhuur BV', 'Dorp')"));
    Exec(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values ((select bedrijfid from "
                        "bedrijf where subjectnr = 1), (select max(pandeigenaarid) from pandeigenaar))"));
    // The café's manager entered twice under one citizen number, the
    // number a question that offers no answer is given.
    Exec(QStringLiteral("update persoon set sofinummer = '%1' where persoonid = 1").arg(kTekst));
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, naam, isrechtspersoon, sofinummer) values "
                        "(gen_id(gen_persoonid, 1), 'Hek', 'Anna', 'Anna Hek', 0, '%1')")
             .arg(kTekst));
    // The citizen number is subscribed to at the person register, so that
    // the person search's register list (debug mode) shows the two persons.
    Exec(QStringLiteral("insert into stufbgpersoon (sleutelzav, sleutelgba, nieuw, gesynchroniseerd, "
                        "abonnementbevestigd, gebiednr) values ('%1', '%1', 0, 1, 1, 1)")
             .arg(kTekst));
    // A person subject with an event on its start edge.
    AddPersoon(kPersoon, QStringLiteral("Piet Jansen"));
    Exec(QStringLiteral("update subpersoon set voornaam = 'Piet', achternaam = 'Jansen', bsnummer = '111222333' "
                        "where subpersoonid = %1")
             .arg(kPersoon));
    Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort, eigenaar = 'Beheerder', "
                        "melding = '' where subjectid = %1")
             .arg(kPersoon));
    AddProces(kPersoon, kPersoon, 22);
    Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity, set_ts) values (gen_id(gen_stateid, 1), "
                        "%1, 22001, %1, current_timestamp)")
             .arg(kPersoon));
    // An earlier tap exemption of the café, which a new one copies.
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, gebruikernr, registratienummer, aanvraagdd, "
                        "starttermijn, eindtermijn) values (90, 1, 9, 1, 'T-1', current_date - 30, current_date - 30, "
                        "current_date + 30)"));
    Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, zaaknr, produkttypenr, beschrijving, "
                        "datumverlening, geldigheidsdatumeinde, locatie) values (gen_id(gen_ontheffingid, 1), 1, 90, 9, "
                        "'Tapontheffing braderie', current_date - 20, current_date + 30, 'Markt')"));
    Exec(QStringLiteral("insert into tapontheffing (zaaknr, registratienummer, prnfile) values (90, 'T-1', '<prints/>')"));
    // A letter of the café whose production failed, with a signal it sets.
    QDir().mkpath(FMappen.filePath(QStringLiteral("docs")));
    SchrijfProductieBestand(FMappen.filePath(QStringLiteral("docs/1 brief.docx.prn")),
                            {QStringLiteral("Brief"), QString(), QStringLiteral("1"), QStringLiteral("1"),
                             QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("model.mdl"),
                             QStringLiteral("brief.docx"), QString(), QStringLiteral("<prints/>"),
                             QStringLiteral("signals:"), QStringLiteral("horeca")});
    if (Wandeling().Intake) {
      Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code) values (3000, 3, null, "
                          "301, 'edge_iaex1_0')"));
      Exec(QStringLiteral("insert into edgewfrole (edgenr, wfrolenr) values (3000, 1)"));
    }
    VulBakken();
    Koppelingen();
    FNotes.reset();
    FNotes = std::make_unique<TVraagBeantwoorder>();
  }
  void TearDown() override {
    if (!FOpgezet) return;
    if (FAnder) FAnder->DisConnect();
    qunsetenv("XDG_DATA_HOME");
    ShellTest::TearDown();
    FZsDms.reset();
  }

  // A subject with a process in each tray of the models' edges that no
  // subject of the sample shows, each of its own product type (the other
  // trays hold nothing on the sample installation).
  void VulBakken() {
    AddBedrijf(kBakken, QStringLiteral("Snackbar De Hoek"));
    Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort, eigenaar = 'Beheerder' "
                        "where subjectid = %1")
             .arg(kBakken));
    QList<int> typen;
    for (int bak = 1; bak <= 13; ++bak) {
      if (Int(QStringLiteral("select count(*) from state s join edgestatelist l on l.edgenr = s.edgenr where "
                             "l.statelistnr = %1")
                  .arg(bak)) > 0)
        continue;
      TDataSetPtr q = FDb->Db().OpenQuery(QStringLiteral("select e.edgeid, e.procestypenr from edge e join edgestatelist "
                                                         "l on l.edgenr = e.edgeid where l.statelistnr = %1 order by 1")
                                              .arg(bak));
      for (; !q->Eof(); q->Next()) {
        const int edge = q->Fields(0).AsInteger(), type = q->Fields(1).AsInteger();
        if (typen.contains(type)) continue;
        typen << type;
        const int proces = kBakken * 100 + bak;
        AddProces(proces, kBakken, type);
        AddState(proces, proces, edge, kBakken, bak);
        break;
      }
    }
  }

  // The front office and the case system: their settings (the case system
  // answering on the loopback), the service user the front office's
  // requests come in by, a subject whose application came in that way, a
  // request it could not take, of a case not known here (the case system
  // announces its documents when the program runs).
  void Koppelingen() {
    FZsDms = std::make_unique<couplingtest::TZsDmsStub>(
        testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/zsdms")));
    SetSetting(QStringLiteral("front_office_koppeling"), QStringLiteral("ja"));
    SetSetting(QStringLiteral("zsdms_service_aan"), QStringLiteral("ja"));
    for (const auto& [naam, waarde] : FZsDms->Instellingen()) SetSetting(naam, waarde);
    AddUser(7, QStringLiteral("Front Office"), QStringLiteral("frontoffice"), QString(), 0);
    AddBedrijf(kFrontOffice, QStringLiteral("Brasserie Het Plein"));
    Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort, isinaanvraag = 1, "
                        "eigenaar = 'Beheerder', melding = '' where subjectid = %1")
             .arg(kFrontOffice));
    AddProces(kFrontOffice, kFrontOffice, 1, 7);
    AddState(kFrontOffice, kFrontOffice, 1002, kFrontOffice, 7);
    Exec(QStringLiteral("insert into fobericht (foberichtid, bericht) values (gen_id(gen_foberichtid, 1), "
                        "'<aanvraag><zaak>%1</zaak></aanvraag>')")
             .arg(kZaak));
    Exec(QStringLiteral("insert into fofoutbericht (fofoutberichtid, foberichtnr, externezaaksleutel, datum) values "
                        "(gen_id(gen_fofoutberichtid, 1), (select max(foberichtid) from fobericht), '%1', "
                        "current_timestamp)")
             .arg(kZaak));
    Exec(QStringLiteral("insert into fofoutreden (fofoutredenid, fofoutberichtnr, fofoutredencatnr, melding) values "
                        "(gen_id(gen_fofoutredenid, 1), (select max(fofoutberichtid) from fofoutbericht), 1, "
                        "'Onbekend subject')"));
  }

  // --- the other workstation ---------------------------------------------------------------
  void Elders(const QString& Sql) const {
    FAnder->ExecuteSQLStatement(Sql);
    FAnder->CommitRetaining();
  }
  // What the user has while he has his rights, in one statement: his type
  // and codes, his department's roles and the administration's settings as
  // the walk has them. Only what differs is written.
  void GeefRechten() const {
    FWeg = false;
    QString sql = QStringLiteral(
                      "execute block as begin %5update gebruikerrechten set status = %1 where gebruikernr = 1 and status "
                      "is distinct from %1; update gebruiker set gebruikertype = %2 where gebruikerid = 1 and "
                      "gebruikertype is distinct from %2; update gebiedinst set waarde = '%3' where gebiednr = 1 and "
                      "waarde is distinct from '%3' and instellingnr in (select instellingid from instelling where naam "
                      "in %4);")
                      .arg(FVariant->Codes)
                      .arg(FVariant->Type)
                      .arg(QLatin1String(FWandeling->AlleenBeh), QLatin1String(ALLEEN_BEH),
                           FVariant->GeenAccount
                               ? QStringLiteral("update gebruiker set gebruikerid = 1 where gebruikerid = 991; ")
                               : QString());
    for (const auto& [rol, afdeling] : FRollen)
      sql += QStringLiteral(" if (not exists(select 1 from wfroleinstantie where wfrolenr = %1 and instantienr = %2)) "
                            "then insert into wfroleinstantie (wfrolenr, instantienr) values (%1, %2);")
                 .arg(rol)
                 .arg(afdeling);
    Elders(sql + QStringLiteral(" end"));
  }
  void NeemRechten() const {
    FWeg = true;
    Elders(QString::fromLatin1(FVariant->Neem));
  }

  // Every row of every table of the database, as the other workstation
  // sees them committed, per table.
  // Of the tables named (empty: every table of the database, as
  // RDB$RELATIONS lists them).
  QMap<QString, QStringList> Rijen(QStringList Tabellen = {}) const {
    FAnder->Refresh();
    if (Tabellen.isEmpty()) {
      TDataSetPtr t = FAnder->OpenQuery(kGevolgdeTabellen + QStringLiteral(" order by 1"));
      for (; !t->Eof(); t->Next()) Tabellen << t->Fields(0).AsString();
    }
    QMap<QString, QStringList> rijen;
    for (const QString& tabel : Tabellen) {
      QStringList& lijst = rijen[tabel];
      TDataSetPtr q = FAnder->OpenQuery(QStringLiteral("select * from \"%1\"").arg(tabel));
      for (; !q->Eof(); q->Next()) {
        QStringList cellen;
        for (int i = 0; i < q->FieldCount(); ++i) {
          // A process's lock is the dossier's, taken and let go by opening
          // and closing it, which a user who may only look does too; so are
          // his own settings (his lists and trays), stored as he leaves them.
          const QString veld = q->Fields(i).FieldName();
          if (veld.startsWith(QLatin1String("LOCKED_"), Qt::CaseInsensitive)) continue;
          if (tabel == QLatin1String("GEBRUIKER") && veld.compare(QLatin1String("INSTELLING"), Qt::CaseInsensitive) == 0)
            continue;
          cellen << (q->Fields(i).IsNull() ? QStringLiteral("<null>") : q->Fields(i).AsString());
        }
        lijst << cellen.join(QLatin1Char('|'));
      }
      lijst.sort();
    }
    return rijen;
  }
  static QStringList Verschil(const QMap<QString, QStringList>& Voor, const QMap<QString, QStringList>& Na) {
    QStringList verschil;
    for (auto it = Na.begin(); it != Na.end(); ++it) {
      const QStringList voor = Voor.value(it.key());
      if (voor == it.value()) continue;
      const QSet<QString> oud(voor.begin(), voor.end()), nieuw(it.value().begin(), it.value().end());
      QStringList regels;
      for (const QString& r : voor)
        if (!nieuw.contains(r)) regels << QStringLiteral("  - ") + r.left(160);
      for (const QString& r : it.value())
        if (!oud.contains(r)) regels << QStringLiteral("  + ") + r.left(160);
      verschil << it.key() + QLatin1Char('\n') + regels.mid(0, 6).join(QLatin1Char('\n'));
    }
    return verschil;
  }

  // The rows the program inserted, updated or deleted so far, per table,
  // as the triggers the test puts on every table count them (in the
  // program's transaction: its pending work included).
  QMap<QString, qint64> Schrijfwerk() const {
    QMap<QString, qint64> werk;
    TDataSetPtr q = ZavDatabase->OpenQuery(
        QStringLiteral("select tabel, count(*) from test_schrijven where verbinding <> %1 group by tabel").arg(FElders));
    for (; !q->Eof(); q->Next()) werk[q->Fields(0).AsString()] = q->Fields(1).AsInteger();
    return werk;
  }
  // Puts the counting trigger on each table.
  void TelSchrijven() {
    Exec(QStringLiteral("create table test_schrijven (tabel varchar(63), verbinding integer)"));
    QStringList tabellen;
    {
      TFbBaseDatabase& db = FDb->Db();
      db.Refresh();
      TDataSetPtr t = db.OpenQuery(kGevolgdeTabellen);
      for (; !t->Eof(); t->Next()) tabellen << t->Fields(0).AsString();
    }
    for (int i = 0; i < tabellen.size(); ++i)
      Exec(QStringLiteral("create trigger test_schrijf_%1 for \"%2\" active after insert or update or delete position "
                          "32767 as begin insert into test_schrijven (tabel, verbinding) values ('%2', current_connection); end")
               .arg(i)
               .arg(tabellen[i]));
  }
  static QStringList Geschreven(const QMap<QString, qint64>& Voor, const QMap<QString, qint64>& Na) {
    QStringList tabellen;
    for (auto it = Na.begin(); it != Na.end(); ++it)
      if (it.value() != Voor.value(it.key())) tabellen << it.key();
    return tabellen;
  }
  // --- the end of the session of a deleted account -----------------------------------------
  // The login the end of his session shows is the walk's to answer, not a
  // dialog of a press.
  bool IsEindeLogin(const QWidget* W) const {
    return FVariant && FVariant->GeenAccount && W == frmInlog && frmMain->SessieEindigt();
  }
  // How often he was told that his account no longer exists since his
  // session last ended. Debug mode shows each error line of the log as it
  // is written, that of the refusal too: a line of the log, not telling.
  int Verteld() const {
    int n = 0;
    const QString tekst = WeigeringGeenAccount();
    for (qsizetype i = FVerteldTot; i < FNotes->Messages.size(); ++i) {
      const QString& melding = FNotes->Messages[i].Text;
      n += melding.contains(tekst) && !melding.contains(QLatin1String("| Exception raised: '"));
    }
    return n;
  }
  // What he was told since his session last ended.
  std::string Meldingen() const {
    QStringList teksten;
    for (qsizetype i = FVerteldTot; i < FNotes->Messages.size(); ++i) teksten << FNotes->Messages[i].Text;
    return teksten.join(QLatin1Char('\n')).toStdString();
  }
  // At the login the end shows: told once, every window of his session
  // closed. His account is given back, as his administrator would, and he
  // logs in again; it goes again before the next press.
  void BijLogin() {
    if (!frmInlog || !frmInlog->isVisible() || !frmMain->SessieEindigt() || FInLogin) return;
    FInLogin = true;
    ++FEinden;
    Spoor(QStringLiteral("session ended after ") + FLaatsteDruk);
    const std::string druk = FLaatsteDruk.toStdString();
    EXPECT_EQ(Verteld(), 1) << "told at the end of the session after " << druk << ":\n" << Meldingen();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != frmMain && w != frmInlog && !qobject_cast<QMenu*>(w))
        ADD_FAILURE() << w->metaObject()->className() << " still open at the login after " << druk;
    // No subject stays locked by the session that ended.
    FAnder->Refresh();
    EXPECT_EQ(FAnder->GetInteger(QStringLiteral("select count(*) from proces where locked_by > 0 and mod(locked_by, "
                                                "1000) = 1"),
                                 -1),
              0)
        << "a subject stays locked after the session ended at " << druk;
    FVerteldTot = FNotes->Messages.size();
    FNeemWeer = FNeemWeer || FWeg;
    GeefRechten();
    frmInlog->txtNaam->setEditText(QStringLiteral("beheer"));
    frmInlog->txtWachtwoord->clear();
    frmInlog->cmdOK->click();
    FInLogin = false;
  }
  // What a press left queued runs before the next press, as it does before
  // the user's next click; when it ends his session, the walk waits for the
  // login to be answered. Inside a dialog a press opened the end waits for
  // that dialog to return, and so does the walk.
  void WachtOpEinde() {
    if (!FVariant->GeenAccount) return;
    QCoreApplication::processEvents();
    if (QThread::currentThread()->loopLevel() > 1) return;
    QElapsedTimer klok;
    klok.start();
    while (frmMain->SessieEindigt() && klok.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(frmMain->SessieEindigt()) << "the session does not end after " << FLaatsteDruk.toStdString();
  }
  // After a press in Scherm: a session that ended was ended at that press
  // (told, and the login answered). Where Scherm outlived the end (the main
  // window) it shows again as it was and the account goes again before its
  // next press; a screen that closed is opened again by the walk, which
  // takes the account away again then.
  void NaDruk(const QPointer<QWidget>& Scherm) {
    if (!FVariant->GeenAccount) return;
    WachtOpEinde();
    if (QThread::currentThread()->loopLevel() > 1) return;
    if (FNeemWeer && Scherm && Scherm->isVisible()) {
      FNeemWeer = false;
      if (FHeropen && Scherm == FScherm) FHeropen();
      NeemRechten();
    }
    if (const int n = Verteld()) {
      ADD_FAILURE() << "told " << n << " times without his session ending, at " << FLaatsteDruk.toStdString() << ":\n"
                    << Meldingen();
      FVerteldTot = FNotes->Messages.size();
    }
  }
  // How often a screen or dialog is opened again to press what is left: a
  // deleted account's session ends at most presses.
  int Keren() const { return FVariant->GeenAccount ? 100000 : 8; }

  // --- pressing ----------------------------------------------------------------------------
  // What happens to a modal dialog that shows during a press: by default it
  // is answered with OK; a catcher may take it instead (returns true).
  using TVanger = std::function<bool(QWidget* Dialog)>;

  // Presses, answering what it asks: questions through the program's
  // notifications (the fixture's recorder says yes or OK), modal dialogs
  // with their OK, menus it runs closed. Windows it opens beside are
  // closed after it. Bounded: a dialog that stays after OK is cancelled.
  void Druk(const std::function<void()>& Actie, const TVanger& Vanger = nullptr) {
    if (FGenest >= kMaxGenest) return;
    ++FGenest;
    const QList<QPointer<QWidget>> modalen = ZichtbareModalen();
    QList<QPointer<QWidget>> ramen;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) ramen << w;
    QList<QPointer<QWidget>> gezien;
    int dialogen = 0;
    // A dialog is taken once per showing; one the program keeps and shows
    // again is taken again.
    const auto behandel = [&](QWidget* dialog) {
      gezien << dialog;
      FDialogKlassen.insert(QString::fromLatin1(dialog->metaObject()->className()));
      QPointer<QWidget> d(dialog);
      if (++dialogen > kMaxDialogen)
        Sluit(d);
      else if (Vanger && Vanger(d) && d)
        Sluit(d);
      else if (d)
        Beantwoord(d);
      gezien.removeAll(d);
    };
    QTimer wachter;
    wachter.setInterval(5);
    QObject::connect(&wachter, &QTimer::timeout, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        if (!FMenuOpen) popup->close();
        return;
      }
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || !dialog->isVisible() || modalen.contains(dialog) || gezien.contains(dialog)) return;
      if (IsEindeLogin(dialog)) return;
      behandel(dialog);
    });
    wachter.start();
    try {
      Actie();
    } catch (const std::exception& e) {
      FUitzonderingen << ExceptionMessage(e);
    }
    wachter.stop();
    // Dialogs opened without waiting for them, and menus.
    for (int i = 0; i < kMaxDialogen; ++i) {
      for (int j = 0; j < 5 && QApplication::activePopupWidget(); ++j) QApplication::activePopupWidget()->close();
      QWidget* over = nullptr;
      for (const QPointer<QWidget>& m : ZichtbareModalen())
        if (m && !modalen.contains(m) && !gezien.contains(m) && !IsEindeLogin(m)) over = m;
      if (!over) break;
      behandel(over);
    }
    // Windows opened beside the screen: the catcher may take one first, as
    // it takes a dialog (one of a kind walked as a screen of its own is
    // not taken again), then closed.
    QList<QPointer<QWidget>> naast;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !w->isModal() && !ramen.contains(w) && !qobject_cast<QMenu*>(w)) naast << w;
    for (const QPointer<QWidget>& w : naast) {
      if (w && w->isVisible() && Vanger && !FSchermen.contains(QString::fromLatin1(w->metaObject()->className()))) {
        FDialogKlassen.insert(QString::fromLatin1(w->metaObject()->className()));
        Vanger(w);
      }
      if (w && w->isVisible()) w->close();
    }
    --FGenest;
  }

  // OK; when the dialog stays (refused, or nothing to confirm), cancelled.
  void Beantwoord(QWidget* Dialog) {
    QPointer<QWidget> dialog(Dialog);
    if (QAbstractButton* ok = OkKnop(Dialog)) {
      QPointer<QAbstractButton> knop(ok);
      Druk([knop] {
        if (knop) knop->click();
      });
    } else if (auto* d = qobject_cast<QDialog*>(Dialog)) {
      d->accept();
    }
    if (dialog) Sluit(dialog);
  }
  static void Sluit(QWidget* Dialog) {
    QPointer<QWidget> dialog(Dialog);
    if (dialog && dialog->isVisible()) {
      if (auto* d = qobject_cast<QDialog*>(dialog.data()))
        d->reject();
      else
        dialog->close();
    }
    if (dialog && dialog->isVisible()) dialog->hide();
  }

  // A control whose presses are its own (above).
  static bool IsBediening(const QWidget* W) {
    return qobject_cast<const QAbstractButton*>(W) || qobject_cast<const QAbstractItemView*>(W) ||
           qobject_cast<const QLineEdit*>(W) || qobject_cast<const QPlainTextEdit*>(W) ||
           qobject_cast<const QTextEdit*>(W) || qobject_cast<const QComboBox*>(W) ||
           qobject_cast<const QAbstractSpinBox*>(W) || qobject_cast<const QAbstractSlider*>(W) ||
           qobject_cast<const QTabBar*>(W) || qobject_cast<const QMenuBar*>(W) || qobject_cast<const QToolBar*>(W) ||
           qobject_cast<const QHeaderView*>(W) || qobject_cast<const TLabelExtra*>(W);
  }

  // A double click as the user makes it, each event only while the widget
  // is still there and shown (a click may rebuild what it was on); then a
  // label's links.
  static void Klik(const QPointer<QWidget>& P) {
    const QPointF punt(1, 1);
    for (const QEvent::Type soort : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                     QEvent::MouseButtonRelease}) {
      if (!P || !P->isVisible()) return;
      const Qt::MouseButtons knoppen = soort == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent klik(soort, punt, P->mapToGlobal(punt), Qt::LeftButton, knoppen, Qt::NoModifier);
      QApplication::sendEvent(P, &klik);
    }
    auto* label = qobject_cast<QLabel*>(P.data());
    if (!label) return;
    static const QRegularExpression kLink(QStringLiteral("href\\s*=\\s*[\"']([^\"']*)[\"']"));
    QStringList links;
    for (auto it = kLink.globalMatch(label->text()); it.hasNext();) links << it.next().captured(1);
    QPointer<QLabel> l(label);
    for (const QString& link : links)
      if (l && l->isVisible()) emit l->linkActivated(link);
  }

  // What the user can press in the screen as it shows now: buttons,
  // actions of its menus and tool bars and of the widgets they belong to,
  // choices of its lists, keys and double clicks on its lists, texts typed
  // and left, clickable labels, double clicks on its panels, and the items
  // of the context menus its widgets open. Looked for in the children of the screen, not in a list.
  QList<TKnop> Knoppen(QWidget* Scherm, bool MetMenus = true) {
    QList<TKnop> knoppen;
    const QString scherm = QString::fromLatin1(Scherm->metaObject()->className());
    const auto sleutel = [&](const QObject* o, const QString& soort) {
      return scherm + QLatin1Char('/') + soort + QLatin1Char(':') + Naam(o);
    };
    for (QAbstractButton* b : Scherm->findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || !b->isEnabled() || b->window() != Scherm) continue;
      QPointer<QAbstractButton> p(b);
      knoppen.append({sleutel(b, QStringLiteral("knop")), b, [p] {
                        if (p && p->isEnabled()) p->click();
                      }});
    }
    // Actions a user reaches: in the menu bar's menus, on tool bars, or
    // keys of a visible widget. Context menus come below.
    // The menu bar's menus show with the rights there and the rights go
    // while they show, as for context menus: an action is pressed as its
    // menu enabled it, its menu shown again before the press.
    // A menu's aboutToShow runs the program's code, which may make a menu's
    // actions anew: the ones gone are left out.
    QSet<QAction*> acties;
    QHash<QAction*, QPointer<QMenu>> inMenu;
    const bool weg = FWeg;
    if (weg) GeefRechten();
    for (QMenuBar* balk : Scherm->findChildren<QMenuBar*>()) {
      std::function<void(QMenu*)> menu = [&](QMenu* m) {
        const QPointer<QMenu> pm(m);
        emit m->aboutToShow();
        if (!pm) return;
        QList<QPointer<QAction>> items;
        for (QAction* a : m->actions()) items << a;
        for (const QPointer<QAction>& a : items) {
          if (!a || !pm) continue;
          if (a->menu())
            menu(a->menu());
          else {
            acties.insert(a);
            inMenu.insert(a, pm);
          }
        }
      };
      QList<QPointer<QAction>> balkActies;
      for (QAction* a : balk->actions()) balkActies << a;
      for (const QPointer<QAction>& a : balkActies)
        if (a && a->menu()) menu(a->menu());
    }
    for (QAction* a : Scherm->findChildren<QAction*>()) {
      for (QObject* o : a->associatedObjects()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !qobject_cast<QMenu*>(w) && w->isVisible() && w->window() == Scherm) acties.insert(a);
      }
    }
    for (QAction* a : Scherm->findChildren<QAction*>()) {
      if (!acties.contains(a) || a->isSeparator() || a->menu() || !a->isEnabled() || !a->isVisible()) continue;
      if (kNietDrukken.contains(a->objectName())) continue;
      QPointer<QAction> p(a);
      QPointer<QMenu> m = inMenu.value(a);
      knoppen.append({sleutel(a, QStringLiteral("actie")), a, [this, p, m] {
                        if (m && FWeg) {
                          GeefRechten();
                          emit m->aboutToShow();
                          NeemRechten();
                        }
                        if (p && p->isEnabled()) p->trigger();
                      }});
    }
    for (QComboBox* c : Scherm->findChildren<QComboBox*>()) {
      if (!c->isVisible() || !c->isEnabled() || c->count() < 2 || c->window() != Scherm) continue;
      QPointer<QComboBox> p(c);
      knoppen.append({sleutel(c, QStringLiteral("keuze")), c, [p] {
                        if (!p) return;
                        const int nieuw = (p->currentIndex() + 1) % p->count();
                        p->setCurrentIndex(nieuw);
                        if (p) emit p->activated(nieuw);
                        if (p) emit p->textActivated(p->itemText(nieuw));
                      }});
    }
    for (QAbstractItemView* v : Scherm->findChildren<QAbstractItemView*>()) {
      if (!v->isVisible() || !v->isEnabled() || !v->model() || v->model()->rowCount() == 0 || v->window() != Scherm) continue;
      if (qobject_cast<QComboBox*>(v->parentWidget()) || v->inherits("QComboBoxListView")) continue;
      QPointer<QAbstractItemView> p(v);
      const auto kies = [p] {
        if (p && !p->currentIndex().isValid()) p->setCurrentIndex(p->model()->index(0, 0));
        return p && p->currentIndex().isValid();
      };
      knoppen.append({sleutel(v, QStringLiteral("dubbelklik")), v, [p, kies] {
                        if (!kies()) return;
                        // What the view does on a double click on its row,
                        // which a click precedes as the user's does (the
                        // offscreen platform makes no double click of two
                        // synthesized presses): a list may act on either.
                        emit p->clicked(p->currentIndex());
                        if (kies()) emit p->doubleClicked(p->currentIndex());
                      }});
      for (const Qt::Key toets : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_Insert}) {
        knoppen.append({sleutel(v, QStringLiteral("toets%1").arg(int(toets), 0, 16)), v, [p, kies, toets] {
                          // The release only to a view the press left.
                          if (!kies()) return;
                          QTest::keyPress(p.data(), toets);
                          if (p) QTest::keyRelease(p.data(), toets);
                        }});
      }
    }
    for (QWidget* t : Scherm->findChildren<QWidget*>()) {
      if (!t->isVisible() || !t->isEnabled() || t->window() != Scherm) continue;
      auto* regel = qobject_cast<QLineEdit*>(t);
      auto* memo = qobject_cast<QPlainTextEdit*>(t);
      auto* tekst = qobject_cast<QTextEdit*>(t);
      if (!regel && !memo && !tekst) continue;
      if (regel && qobject_cast<QComboBox*>(regel->parentWidget())) continue;
      QPointer<QWidget> p(t);
      knoppen.append({sleutel(t, QStringLiteral("tekst")), t, [p] {
                        if (!p) return;
                        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                        QApplication::sendEvent(p, &in);
                        auto* regel = qobject_cast<QLineEdit*>(p.data());
                        const QString oud = regel ? regel->text() : QString();
                        if (regel && !regel->isReadOnly()) regel->setText(oud + QStringLiteral("x"));
                        if (auto* m = qobject_cast<QPlainTextEdit*>(p.data()); m && !m->isReadOnly()) m->insertPlainText(QStringLiteral("x"));
                        if (auto* m = qobject_cast<QTextEdit*>(p.data()); m && !m->isReadOnly()) m->insertPlainText(QStringLiteral("x"));
                        if (!p) return;
                        QFocusEvent uit(QEvent::FocusOut, Qt::TabFocusReason);
                        QApplication::sendEvent(p, &uit);
                        if (auto* r = qobject_cast<QLineEdit*>(p.data())) {
                          emit r->editingFinished();
                          if (p) emit r->returnPressed();
                          // Put back quietly, so that what the presses after
                          // find (a search's rows) is not what "x" finds.
                          if (p && !r->isReadOnly()) {
                            const QSignalBlocker stil(r);
                            r->setText(oud);
                          }
                        }
                      }});
    }
    // Panels and labels the program named, double clicked as the user
    // does (press, release, double click, release): a window may act on a
    // click or a double click on a panel or label of its own (through an
    // event filter or a handler of its own, as the step list's term line).
    // A label's link is followed. The controls' clicks are above. Before
    // the step labels and the context menus, whose presses may rebuild or
    // collapse the list such a label is in.
    for (QWidget* w : Scherm->findChildren<QWidget*>()) {
      if (!w->isVisible() || !w->isEnabled() || w->window() != Scherm || w->objectName().isEmpty() ||
          w->objectName().startsWith(QLatin1String("qt_")) || IsBediening(w))
        continue;
      QPointer<QWidget> p(w);
      knoppen.append({sleutel(w, QString::fromLatin1(qobject_cast<QLabel*>(w) ? "label" : "paneel")), w, [p] { Klik(p); }});
    }
    for (TLabelExtra* l : Scherm->findChildren<TLabelExtra*>()) {
      if (!l->isVisible() || !l->isEnabled() || l->window() != Scherm) continue;
      QPointer<TLabelExtra> p(l);
      knoppen.append({sleutel(l, QStringLiteral("label")) + ZonderAmpersand(l->text()).left(30), l, [p] {
                        if (p) QTest::mousePress(p.data(), Qt::LeftButton);
                        if (p) QTest::mouseRelease(p.data(), Qt::LeftButton);
                      }});
    }
    // Context menus: each widget asked for one with the rights there; every
    // enabled item of the menu it shows is a press (the menu asked again
    // before each, as it may read its state when it shows).
    QList<QPointer<QMenu>> menus;
    // Asking for a menu runs the program's code, which may make a screen's
    // widgets anew (the step frame's labels): the ones gone are left out.
    QList<QPointer<QWidget>> metMenu;
    for (QWidget* w : Scherm->findChildren<QWidget*>()) metMenu << w;
    for (const QPointer<QWidget>& pw : metMenu) {
      if (!MetMenus) break;
      QWidget* w = pw.data();
      if (!w) continue;
      if (!w->isVisible() || w->window() != Scherm || w->contextMenuPolicy() == Qt::NoContextMenu) continue;
      // Qt's own menus of its controls (scroll bars, edits) act on the
      // control only.
      if (qobject_cast<QComboBox*>(w) || qobject_cast<QComboBox*>(w->parentWidget())) continue;
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QScrollBar*>(w) ||
          qobject_cast<QTabBar*>(w) || qobject_cast<QHeaderView*>(w))
        continue;
      if (qobject_cast<QPlainTextEdit*>(w->parentWidget()) || qobject_cast<QTextEdit*>(w->parentWidget())) continue;
      if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) continue;
      QPointer<QMenu> menu;
      const QStringList items = Contextmenu(w, QString(), &menu);
      if (items.isEmpty() || !pw) continue;
      const bool perItem = qobject_cast<TLabelExtra*>(w) || qobject_cast<QGroupBox*>(w);
      if (!perItem && menu && menus.contains(menu)) continue;
      menus << menu;
      QPointer<QWidget> p(w);
      for (int i = 0; i < items.size(); ++i)
        knoppen.append({sleutel(w, QStringLiteral("menu")) + QLatin1Char('>') + items[i], w, [this, p, item = items[i]] {
                          if (p) Contextmenu(p, item);
                        }});
    }
    if (weg) NeemRechten();
    return knoppen;
  }

  // Asks the widget for its context menu, as a right click does, and
  // chooses its item named Item (empty: none); the names of its enabled
  // items. A menu the program runs itself is handled while it runs.
  QStringList Contextmenu(QWidget* W, const QString& Item, QPointer<QMenu>* Menu = nullptr) {
    QStringList namen;
    bool klaar = false;
    QWidget* vooraf = QApplication::activePopupWidget();
    const auto behandel = [&](QMenu* m) {
      klaar = true;
      if (Menu) *Menu = m;
      QList<QPointer<QAction>> items;
      std::function<void(QMenu*)> verzamel = [&](QMenu* sub) {
        for (QAction* a : sub->actions())
          if (a->menu())
            verzamel(a->menu());
          else if (!a->isSeparator() && a->isEnabled() && a->isVisible()) {
            items << a;
            namen << Naam(a);
          }
      };
      verzamel(m);
      QPointer<QMenu> menu(m);
      // The rights go while the menu shows, read as it showed.
      const qsizetype gekozen = Item.isEmpty() ? -1 : namen.indexOf(Item);
      if (!Item.isEmpty() && FBijMenu) FBijMenu();
      // The item's handler may free the menu (with the window it belongs
      // to) and the menu's closing its items.
      if (gekozen >= 0 && items[gekozen]) {
        const QPointer<QAction>& a = items[gekozen];
        if (m->actions().contains(a)) {
          m->setActiveAction(a);
          QTest::keyPress(m, Qt::Key_Return);
          if (menu) QTest::keyRelease(menu.data(), Qt::Key_Return);
        } else {
          m->close();
          if (a) a->trigger();
        }
      }
      if (menu && menu->isVisible()) menu->close();
    };
    ++FMenuOpen;
    QTimer wachter;
    wachter.setInterval(5);
    QObject::connect(&wachter, &QTimer::timeout, [&] {
      auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (m && m != vooraf && !klaar) behandel(m);
    });
    wachter.start();
    const QPoint midden = W->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, midden, W->mapToGlobal(midden));
    QApplication::sendEvent(W, &e);
    wachter.stop();
    if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget()); m && m != vooraf && !klaar) behandel(m);
    --FMenuOpen;
    return namen;
  }

  // The screen's tab pages in turn, the presses of each that were not
  // pressed yet on an earlier page. Per press: what Voor does first (the
  // press itself when it returns false), and whether to go on.
  // A button that ends the dialog it is in: its OK, or one that cancels
  // or closes it.
  static bool IsSluiter(QWidget* Scherm, const TKnop& Knop) {
    auto* knop = qobject_cast<QAbstractButton*>(Knop.Doel.data());
    if (!knop || !qobject_cast<QDialog*>(Scherm)) return false;
    if (knop == OkKnop(Scherm)) return true;
    if (auto* box = qobject_cast<QDialogButtonBox*>(knop->parentWidget()))
      if (box->buttonRole(knop) == QDialogButtonBox::RejectRole) return true;
    static const QSet<QString> teksten{QStringLiteral("Annuleren"), QStringLiteral("Sluiten"), QStringLiteral("Cancel"),
                                       QStringLiteral("Afsluiten")};
    return teksten.contains(ZonderAmpersand(knop->text()));
  }

  // Alles: each list that lets several rows be chosen has all of them
  // chosen, as a user does who acts on several at once.
  void ElkeKnop(QWidget* Scherm, QSet<QString>& Gedaan, const std::function<bool(const TKnop&)>& Per,
                bool MetMenus = true, bool Alles = false) {
    QPointer<QWidget> scherm(Scherm);
    const auto ronde = [&]() -> bool {
      // A widget an earlier press hid (its page turned, as a list's add
      // turns to its entry page) waits for a round that shows it, and a
      // list a press filled has its rows' presses then: the round goes
      // again while one waits or a press was made.
      for (int keer = 0; keer < kMaxRondes; ++keer) {
        if (!scherm || !scherm->isVisible()) return false;
        // A row chosen in each list, as the user does before pressing what
        // acts on it.
        // Choosing runs the program's code, which may close the screen.
        QList<QPointer<QAbstractItemView>> lijsten;
        for (QAbstractItemView* v : scherm->findChildren<QAbstractItemView*>()) lijsten << v;
        for (const QPointer<QAbstractItemView>& v : lijsten) {
          if (!v || !v->isVisible() || !v->model() || v->model()->rowCount() == 0 || v->inherits("QComboBoxListView")) continue;
          if (!v->currentIndex().isValid()) v->setCurrentIndex(v->model()->index(0, 0));
          if (Alles && v && (v->selectionMode() == QAbstractItemView::ExtendedSelection ||
                        v->selectionMode() == QAbstractItemView::MultiSelection))
            v->selectAll();
        }
        if (!scherm || !scherm->isVisible()) return false;
        bool wacht = false, gedrukt = false, sluiter = false;
        const QList<TKnop> knoppen = Knoppen(scherm, MetMenus);
        // A dialog's closing buttons last, once nothing else is left.
        for (const bool sluiten : {false, true}) {
          if (sluiten && (!sluiter || ((wacht || gedrukt) && keer + 1 < kMaxRondes))) break;
          for (const TKnop& k : knoppen) {
            if (Gedaan.contains(k.Sleutel)) continue;
            if (!scherm || !scherm->isVisible()) return false;
            if (auto* w = qobject_cast<QWidget*>(k.Doel.data()); w && !w->isVisible()) {
              wacht = true;
              continue;
            }
            if (IsSluiter(scherm, k) != sluiten) {
              sluiter = true;
              continue;
            }
            Gedaan.insert(k.Sleutel);
            if (!k.Doel) continue;
            gedrukt = true;
            if (!Per(k)) return false;
          }
        }
        if (!wacht && !gedrukt) break;
      }
      return scherm && scherm->isVisible();
    };
    if (!ronde()) return;
    // Each page of the tab and page controls (a page control is shown by
    // its tree; its page's change does what the tree's would).
    QList<QPointer<QTabWidget>> tabs;
    for (QTabWidget* t : scherm->findChildren<QTabWidget*>()) tabs << t;
    for (const QPointer<QTabWidget>& t : tabs)
      for (int i = 0; t && i < t->count(); ++i) {
        if (!t->isTabEnabled(i) || !t->isTabVisible(i)) continue;
        t->setCurrentIndex(i);
        QApplication::processEvents();
        if (!ronde()) return;
      }
    QList<QPointer<QStackedWidget>> paginas;
    for (QStackedWidget* p : scherm->findChildren<QStackedWidget*>())
      if (!qobject_cast<QTabWidget*>(p->parentWidget())) paginas << p;
    for (const QPointer<QStackedWidget>& p : paginas)
      for (int i = 0; p && i < p->count(); ++i) {
        if (!p->isVisible()) break;
        p->setCurrentIndex(i);
        QApplication::processEvents();
        if (!ronde()) return;
      }
  }


  // Presses with the rights taken away: one by one, each recorded with the
  // tables it wrote. Alleen chooses among the screen's own presses (all
  // when empty); a dialog a press opens has all of its own pressed.
  using TKeuze = std::function<bool(const QString& Sleutel)>;
  void DrukAlles(QWidget* Scherm, QSet<QString>& Gedaan, const TKeuze& Alleen = nullptr) {
    const QPointer<QWidget> scherm(Scherm);
    ElkeKnop(
        Scherm, Gedaan, [&](const TKnop& k) {
      if (Alleen && !Alleen(k.Sleutel)) return true;
      ++FGedrukt;
      FGedrukteSleutels.insert(k.Sleutel);
      FLaatsteDruk = k.Sleutel;

      Spoor(k.Sleutel);
      const auto voor = Schrijfwerk();
      // A menu asked with the rights there, taken away while it shows.
      const bool menu = k.Sleutel.contains(QLatin1String("/menu:"));
      if (menu) {
        GeefRechten();
        FBijMenu = [this] { NeemRechten(); };
      }
      // A dialog the press opens for the withdrawn user has its own
      // widgets pressed too (once per kind of dialog), before its OK.
      Druk(k.Druk, [this](QWidget* Dialog) {
        const QString soort = QString::fromLatin1(Dialog->metaObject()->className());
        if (FVerkend.contains(soort) || FGenest >= kMaxGenest - 2) return false;
        FVerkend.insert(soort);
        QSet<QString> gedaan;
        DrukAlles(Dialog, gedaan);
        return false;
      });
      if (menu) {
        FBijMenu = nullptr;
        NeemRechten();
      }
      NaDruk(scherm);
      const QStringList tabellen = Geschreven(voor, Schrijfwerk());
      if (!tabellen.isEmpty()) FSchrijvers << k.Sleutel + QStringLiteral(" -> ") + tabellen.join(QLatin1Char(','));
      return true;
        },
        true, true);
  }

  // With CALVANE_TRACE_PRESSES set, each press and its time on stderr.
  void Spoor(const QString& Wat) {
    static const bool aan = qEnvironmentVariableIsSet("CALVANE_TRACE_PRESSES");
    if (!aan) return;
    if (!FKlok.isValid()) FKlok.start();
    std::cerr << FKlok.elapsed() << " " << Wat.toStdString() << std::endl;
  }

  // The rows as committed now, read again only when the program wrote
  // since they were last read (the rights as given).
  const QMap<QString, QStringList>& Basis() {
    ZavDatabase->CommitRetaining();
    const auto werk = Schrijfwerk();
    if (!FHeeftBasis) {
      Spoor(QStringLiteral("dump"));
      FBasis = Rijen();
      FHeeftBasis = true;
    } else if (const QStringList tabellen = Geschreven(FBasisWerk, werk); !tabellen.isEmpty()) {
      const auto nu = Rijen(tabellen);
      for (auto it = nu.begin(); it != nu.end(); ++it) FBasis[it.key()] = it.value();
    }
    FBasisWerk = werk;
    return FBasis;
  }


  // Of the tables named, those the withdrawn right governs.
  QStringList Beheerst(QStringList Tabellen) const {
    if (!*FVariant->Tabellen) return Tabellen;
    const QStringList eigen = QString::fromLatin1(FVariant->Tabellen).split(QLatin1Char(','));
    Tabellen.removeIf([&eigen](const QString& t) { return !eigen.contains(t); });
    return Tabellen;
  }

  // One run: the rows as committed before, the rights taken away once the
  // screen shows (the caller), the program's work committed after (as the
  // next action's commit would), and then not one row of the tables it
  // wrote that the right governs may differ (every such table is compared
  // at the end).
  // Opener: in a dialog's run, the press that opened it, which answers for
  // what no single press can be told to have written (a write another
  // connection of the program makes shows at its commit only).
  void Vergelijk(const QString& Wat, const QString& Opener = QString()) {
    ZavDatabase->CommitRetaining();
    const QStringList tabellen = Beheerst(Geschreven(FBasisWerk, Schrijfwerk()));
    if (tabellen.isEmpty()) return;
    QMap<QString, QStringList> voor;
    for (const QString& t : tabellen) voor[t] = FBasis.value(t);
    const QMap<QString, QStringList> na = Rijen(tabellen);
    FVergeleken += int(tabellen.size());
    const QStringList verschil = Verschil(voor, na);
    Basis();
    if (verschil.isEmpty()) return;
    // A table changed by a press still open (kNogOpen) that wrote it is
    // reported, not failed; every other changed table fails.
    bool bekend = true;
    for (const QString& tabel : tabellen) {
      if (voor.value(tabel) == na.value(tabel)) continue;
      bool verklaard = false;
      QStringList schrijvers = FSchrijvers;
      if (!Opener.isEmpty()) schrijvers << Opener + QStringLiteral(" -> ") + tabel;
      for (const QString& schrijver : schrijvers) {
        const QStringList delen = schrijver.split(QStringLiteral(" -> "));
        if (delen.size() != 2 || !delen[1].split(QLatin1Char(',')).contains(tabel)) continue;
        for (const TOpen& o : kNogOpen)
          if ((o.Varianten & FVariant->Bit) && delen[0].startsWith(QLatin1String(o.Druk))) {
            FBekendGezien.insert(QLatin1String(o.Druk));
            verklaard = true;
          }
        for (const TOpen& o : kVrij)
          if ((o.Varianten & FVariant->Bit) && delen[0].startsWith(QLatin1String(o.Druk))) verklaard = true;
      }
      bekend = bekend && verklaard;
    }
    if (bekend) {
      std::cout << "written as the lists allow: " << FVariant->Naam << ": " << FSchrijvers.join(QStringLiteral("; ")).toStdString() << '\n';
      return;
    }
    const QString fout = QString::fromLatin1(FVariant->Naam) + QStringLiteral(": ") + Wat + QStringLiteral(" changed rows\n") +
                         verschil.join(QLatin1Char('\n')) + QStringLiteral("\nwritten by the presses:\n") +
                         FSchrijvers.join(QLatin1Char('\n'));
    if (FVerzamel)
      *FVerzamel << fout;
    else
      ADD_FAILURE() << fout.toStdString();
  }

  // A screen of depth 0 (reopened by Open when a press closed it): the
  // presses Eigen chooses (none when empty), and the dialogs the widgets
  // Dialogen chooses open when pressed with the rights there, to
  // kMaxDiepte deep.
  using TOpener = std::function<QWidget*()>;
  void Verken(const QString& Wat, const TOpener& Open, const TKeuze& Eigen, const TKeuze& Dialogen) {
    SCOPED_TRACE(Wat.toStdString());
    Spoor(Wat);
    // The screen's own widgets, with the rights taken away after it showed.
    QSet<QString> gedaan;
    for (int keer = 0; Eigen && keer < Keren(); ++keer) {
      GeefRechten();
      // A press that ends the session closes the screen, and a subject's
      // window is then freed.
      const QPointer<QWidget> scherm(Open());
      if (!scherm) {
        ADD_FAILURE() << Wat.toStdString() << " does not open";
        return;
      }
      FSchermen.insert(QString::fromLatin1(scherm->metaObject()->className()));
      Basis();
      FSchrijvers.clear();
      NeemRechten();
      const int eerder = int(gedaan.size());
      FHeropen = Open;
      FScherm = scherm;
      DrukAlles(scherm, gedaan, Eigen);
      FHeropen = nullptr;
      WachtOpEinde();
      FNeemWeer = false;
      GeefRechten();
      Vergelijk(Wat);
      if (scherm && scherm->isVisible()) break;
      if (int(gedaan.size()) == eerder) break;
    }
    GeefRechten();
    if (!Dialogen) return;
    // The dialogs, each reached by a path of presses with the rights there.
    for (const QString& s : Sleutels(Open))
      if (Opener(s) && Dialogen(s)) VerkenDialoog(Wat, Open, {s});
  }

  // The keys of the screen as it shows with the rights there.
  QStringList Sleutels(const TOpener& Open) {
    QStringList sleutels;
    GeefRechten();
    QWidget* scherm = Open();
    if (!scherm) return sleutels;
    QSet<QString> geen;
    ElkeKnop(scherm, geen, [&](const TKnop& k) {
      sleutels << k.Sleutel;
      return true;
    });
    return sleutels;
  }

  // Whether a press may open a dialog: not a text typed or a choice.
  static bool Opener(const QString& Sleutel) {
    for (const char* soort : {"/knop:", "/actie:", "/menu:", "/dubbelklik:"})
      if (Sleutel.contains(QLatin1String(soort))) return true;
    return false;
  }

  // Opens the screen and presses the path's widgets with the rights there;
  // the dialog that the last one opens gets its presses with the rights
  // taken away, and then the dialogs its own widgets open, to kMaxDiepte.
  void VerkenDialoog(const QString& Wat, const TOpener& Open, const QStringList& Pad) {
    QSet<QString> gedaan;
    QStringList sleutels;
    QString dialoogNaam;
    Spoor(QStringLiteral("path ") + Pad.join(QStringLiteral(" > ")));
    for (const QString& stap : Pad) FGedrukteSleutels.insert(stap);
    for (int keer = 0; keer < Keren(); ++keer) {
      GeefRechten();
      QWidget* scherm = Open();
      if (!scherm) return;
      Basis();
      FSchrijvers.clear();
      bool bereikt = false;
      QMap<QString, qint64> werkBijDialoog;
      QMap<QString, qint64> werkNaDialoog;
      const int eerder = int(gedaan.size());
      // Presses the path's key in the screen; at its end, the dialog.
      std::function<void(QWidget*, int)> volg = [&](QWidget* w, int stap) {
        bool gevonden = false;
        QSet<QString> geen;
        const bool menu = Pad[stap].contains(QLatin1String("/menu:"));
        ElkeKnop(w, geen, [&](const TKnop& k) {
          if (k.Sleutel != Pad[stap]) return true;
          gevonden = true;
          Druk(k.Druk, [&](QWidget* dialog) {
            if (stap + 1 < Pad.size()) {
              volg(dialog, stap + 1);
              return true;
            }
            const QString soort = QString::fromLatin1(dialog->metaObject()->className());
            // Deeper than one dialog, only a kind of dialog no walk took yet.
            if (Pad.size() > 1 && dialoogNaam.isEmpty() && (FVerkend.contains(soort) || FPadSoorten.contains(soort)))
              return true;
            bereikt = true;
            dialoogNaam = soort;
            const QPointer<QWidget> getoond(dialog);
            if (sleutels.isEmpty()) {
              QSet<QString> alle;
              ElkeKnop(dialog, alle, [&](const TKnop& d) {
                sleutels << d.Sleutel;
                return true;
              });
            }
            werkBijDialoog = Schrijfwerk();
            if (!getoond) return true;
            NeemRechten();
            // A window beside it goes with the session it belongs to.
            DrukAlles(dialog, gedaan);
            const auto naOk = qScopeGuard([&] { werkNaDialoog = Schrijfwerk(); });
            if (getoond && dialog->isVisible()) {
              const auto voor = Schrijfwerk();
              const QString ok = dialoogNaam + QStringLiteral("/OK");
              Spoor(ok);
              FLaatsteDruk = ok;
              Beantwoord(dialog);
              NaDruk(getoond);
              const QStringList tabellen = Geschreven(voor, Schrijfwerk());
              if (!tabellen.isEmpty()) FSchrijvers << ok + QStringLiteral(" -> ") + tabellen.join(QLatin1Char(','));
            }
            return true;
          });
          return false;
        }, menu);
        (void)gevonden;
      };
      volg(scherm, 0);
      WachtOpEinde();
      FNeemWeer = false;
      // What the opening press wrote once its dialog was done.
      if (bereikt)
        if (const QStringList tabellen = Geschreven(werkNaDialoog, Schrijfwerk()); !tabellen.isEmpty())
          FSchrijvers << Pad.join(QStringLiteral(" > ")) + QStringLiteral(" after ") + dialoogNaam + QStringLiteral(" -> ") +
                             tabellen.join(QLatin1Char(','));
      GeefRechten();
      if (!bereikt) return;
      // What the path wrote with the rights there is the user's own work.
      if (Schrijfwerk() == werkBijDialoog) Basis();
      else Vergelijk(Wat + QStringLiteral(" > ") + Pad.join(QStringLiteral(" > ")) + QStringLiteral(" (") + dialoogNaam +
                QLatin1Char(')'),
                     Pad.first());
      if (int(gedaan.size()) == eerder || gedaan.size() >= sleutels.size()) break;
    }
    FPadSoorten.insert(dialoogNaam);
    // Deeper from the first path that reached a kind of dialog only.
    if (Pad.size() >= kMaxDiepte || FDieper.contains(dialoogNaam)) return;
    FDieper.insert(dialoogNaam);
    for (const QString& s : Ontdek(Open, Pad)) VerkenDialoog(Wat, Open, Pad + QStringList{s});
  }

  // The keys of the dialog the path reaches whose press with the rights
  // there opens a dialog or window of a kind no walk took yet, the first
  // per kind: pressed in one showing of the dialog (shown again while a
  // press closes it), what they open cancelled.
  QStringList Ontdek(const TOpener& Open, const QStringList& Pad) {
    QStringList sleutels;
    QSet<QString> soorten;
    QSet<QString> gedaan;
    Spoor(QStringLiteral("below ") + Pad.join(QStringLiteral(" > ")));
    for (int keer = 0; keer < 8; ++keer) {
      GeefRechten();
      QWidget* scherm = Open();
      if (!scherm) break;
      bool bereikt = false;
      const int eerder = int(gedaan.size());
      VolgPad(scherm, Pad, [&](QWidget* dialog) {
        bereikt = true;
        ElkeKnop(dialog, gedaan, [&](const TKnop& d) {
          if (!Opener(d.Sleutel)) return true;
          Druk(d.Druk, [&](QWidget* nieuw) {
            const QString soort = QString::fromLatin1(nieuw->metaObject()->className());
            if (!FVerkend.contains(soort) && !FPadSoorten.contains(soort) && !FSchermen.contains(soort) &&
                !soorten.contains(soort)) {
              soorten.insert(soort);
              sleutels << d.Sleutel;
            }
            return true;
          });
          return true;
        });
      });
      if (!bereikt || int(gedaan.size()) == eerder) break;
    }
    GeefRechten();
    return sleutels;
  }


  // --- the screens -------------------------------------------------------------------------
  static QList<ISubjectWindow*> Vensters(int Subject) {
    QList<ISubjectWindow*> vensters;
    for (int i = 0; i < frmMain->SubjectFormCount(); ++i) {
      ISubjectWindow* w = frmMain->SubjectForm(i);
      if (w->SubjectID() == Subject && !w->OfficiallyDead() && w->Widget()->isVisible()) vensters << w;
    }
    return vensters;
  }
  static void LaatLopen() { apptest::LetPendingWorkRun(); }
  // The subject's window, opened as from a search; one only.
  TOpener SubjectVenster(int Subject) {
    return [Subject]() -> QWidget* {
      QList<ISubjectWindow*> open = Vensters(Subject);
      if (open.isEmpty()) {
        frmMain->OpenSubject(Subject, -1, QString());
        LaatLopen();
        open = Vensters(Subject);
      }
      return open.isEmpty() ? nullptr : open.first()->Widget();
    };
  }
  // The main window on the tray, the café selected where it shows, else
  // the first subject.
  static TOpener Hoofdvenster(int Bak = 1) {
    return [Bak]() -> QWidget* {
      for (int i = 0; i < frmMain->SubjectFormCount(); ++i)
        if (!frmMain->SubjectForm(i)->OfficiallyDead()) frmMain->SubjectForm(i)->Widget()->close();
      if (!frmMain->isVisible() || !frmMain->TrayButton(Bak)) return nullptr;
      frmMain->TrayButton(Bak)->click();
      int rij = frmMain->lstvBak->Count() > 0 ? 0 : -1;
      for (int i = 0; i < frmMain->lstvBak->Count(); ++i)
        if (frmMain->lstvBak->Item(i).SubItem(4) == QLatin1String("1")) rij = i;
      if (rij >= 0) frmMain->lstvBak->SetSelected(rij);
      return frmMain;
    };
  }

  // The name of the main window's action a key presses; empty for another
  // kind of press.
  static QString Actie(const QString& Sleutel) {
    const qsizetype begin = Sleutel.indexOf(QLatin1String("/actie:"));
    if (begin < 0) return QString();
    return Sleutel.mid(begin + 7).section(QLatin1Char('"'), 0, 0);
  }

  // The main window's presses on the tray that act on its selected row:
  // the list's own, and those a selection makes available. Empty for an
  // empty tray.
  QSet<QString> RijSleutels(int Bak) {
    GeefRechten();
    QWidget* scherm = Hoofdvenster(Bak)();
    QSet<QString> rij;
    if (!scherm || frmMain->lstvBak->Count() == 0) return rij;
    QStringList met;
    for (const TKnop& k : Knoppen(scherm)) met << k.Sleutel;
    frmMain->lstvBak->ClearSelection();
    QSet<QString> zonder;
    for (const TKnop& k : Knoppen(scherm)) zonder << k.Sleutel;
    for (const QString& s : met)
      if (!zonder.contains(s) || s.contains(QLatin1String(":lstvBak"))) rij << s;
    return rij;
  }

  // The keys of the dialog the path reaches when pressed with the rights
  // there, the dialog then cancelled; empty when it reaches none.
  QSet<QString> DialoogSleutels(const TOpener& Open, const QStringList& Pad) {
    QSet<QString> sleutels;
    GeefRechten();
    QWidget* scherm = Open();
    if (!scherm) return sleutels;
    VolgPad(scherm, Pad, [&](QWidget* dialog) {
      QSet<QString> alle;
      ElkeKnop(dialog, alle, [&](const TKnop& d) {
        sleutels << d.Sleutel;
        return true;
      });
    });
    return sleutels;
  }

  // Presses the path's keys from the screen down, each in the dialog the
  // one before opened, and hands the last dialog to AanHetEinde while it
  // shows (each dialog is cancelled after).
  void VolgPad(QWidget* Scherm, const QStringList& Pad, const std::function<void(QWidget*)>& AanHetEinde) {
    std::function<void(QWidget*, int)> volg = [&](QWidget* w, int stap) {
      QSet<QString> geen;
      ElkeKnop(w, geen, [&](const TKnop& k) {
        if (k.Sleutel != Pad[stap]) return true;
        Druk(k.Druk, [&](QWidget* dialog) {
          if (stap + 1 < Pad.size())
            volg(dialog, stap + 1);
          else
            AanHetEinde(dialog);
          return true;
        });
        return false;
      }, Pad[stap].contains(QLatin1String("/menu:")));
    };
    volg(Scherm, 0);
  }

  // Debug mode turned on or off with its key, as the user does.
  void ZetDebug(bool Aan) {
    if (modData->DebugMode() == Aan) return;
    frmMain->show();
    QApplication::setActiveWindow(frmMain);
    QTest::keyClick(frmMain, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    LaatLopen();
    ASSERT_EQ(modData->DebugMode(), Aan);
  }

  // In debug mode: the screen's presses that only debug mode shows.
  TKeuze AlleenInDebug(const TOpener& Open) {
    ZetDebug(false);
    const QStringList zonder = Sleutels(Open);
    ZetDebug(true);
    auto extra = std::make_shared<QSet<QString>>();
    for (const QString& s : Sleutels(Open))
      if (!zonder.contains(s)) extra->insert(s);
    Spoor(QStringLiteral("only in debug mode: ") + QStringList(extra->begin(), extra->end()).join(QLatin1Char(' ')));
    return [extra](const QString& Sleutel) { return extra->contains(Sleutel); };
  }

  // In debug mode: of the keys of the screen that Keuze chooses, those that
  // open a dialog whose presses differ from those without debug mode.
  TKeuze AndersInDebug(const TOpener& Open, const TKeuze& Keuze) {
    QStringList openers;
    for (const QString& s : Sleutels(Open))
      if (Opener(s) && Keuze(s)) openers << s;
    QHash<QString, QSet<QString>> inDebug;
    for (const QString& s : openers) inDebug.insert(s, DialoogSleutels(Open, {s}));
    ZetDebug(false);
    auto anders = std::make_shared<QSet<QString>>();
    for (const QString& s : openers)
      if (DialoogSleutels(Open, {s}) != inDebug.value(s)) anders->insert(s);
    ZetDebug(true);
    Spoor(QStringLiteral("in debug mode other dialogs: ") + QStringList(anders->begin(), anders->end()).join(QLatin1Char(' ')));
    return [anders](const QString& Sleutel) { return anders->contains(Sleutel); };
  }

  // Of the main window's presses that may open a screen, those of this
  // walk: the administration's, or this walk's share of the others.
  TKeuze HoofdSchermen(bool Beheer) {
    QStringList eigen;
    for (const QString& s : Sleutels(Hoofdvenster()))
      if (Opener(s) && kBeheer.contains(Actie(s)) == Beheer) eigen << s;
    const TWandeling& w = *FWandeling;
    auto deel = std::make_shared<QSet<QString>>();
    for (int i = 0; i < eigen.size(); ++i)
      if (*w.Alleen ? Actie(eigen[i]) == QLatin1String(w.Alleen) : i % w.Delen == w.Deel) deel->insert(eigen[i]);
    return [deel](const QString& Sleutel) { return deel->contains(Sleutel); };
  }

  // With the rights given back, a press writes: the café's snapshot.
  void SchrijftWeer() {
    Elders(QStringLiteral("update gebruikerrechten set status = 1 where gebruikernr = 1"));
    Elders(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 1"));
    for (ISubjectWindow* w : Vensters(1)) w->Widget()->close();
    LaatLopen();
    QWidget* cafe = SubjectVenster(1)();
    ASSERT_NE(cafe, nullptr);
    QPointer<QPushButton> maak;
    for (QPushButton* b : cafe->findChildren<QPushButton*>())
      if (ZonderAmpersand(b->text()) == QLatin1String("Maak momentopname")) maak = b;
    ASSERT_TRUE(maak);
    for (QWidget* w = maak; w && w != cafe; w = w->parentWidget())
      if (auto* pagina = qobject_cast<QStackedWidget*>(w->parentWidget())) pagina->setCurrentWidget(w);
    const QString momentopnamen = QStringLiteral("select count(*) from ges_bedrijf");
    const int voor = FAnder->GetInteger(momentopnamen, -1);
    ASSERT_TRUE(maak && maak->isEnabled());
    Druk([maak] {
      if (maak) maak->click();
    });
    ZavDatabase->CommitRetaining();
    FAnder->Refresh();
    EXPECT_EQ(FAnder->GetInteger(momentopnamen, -1), voor + 1);
    GeefRechten();
    FHeeftBasis = false;
  }

  // What a test does once the program started, before the walk.
  virtual void NaStart() {}

  void Loop() {
    FWandeling = &Wandeling();
    FVariant = FWandeling->Variant;
    const TWandeling& w = *FWandeling;
    if (FVariant->GeenAccount && QThread::currentThread()->loopLevel() == 0) {
      // Pressed from inside an event loop, as the user's clicks are: the
      // end of his session waits for the loops of the handlers only.
      QEventLoop lus;
      QTimer::singleShot(0, &lus, [&] {
        Loop();
        lus.quit();
      });
      lus.exec();
      return;
    }
    QElapsedTimer klok;
    klok.start();
    TOpenerRecorder geopend;
    GeefRechten();
    StartProgram();
    frmMain->show();
    ASSERT_EQ(modData->Gebruikernummer(), 1);
    if (FVariant->GeenAccount) {
      // The walk answers the login of each end of his session.
      FLogin.reset();
      FVerteldTot = FNotes->Messages.size();
      FLoginWachter.setInterval(5);
      QObject::connect(&FLoginWachter, &QTimer::timeout, [this] { BijLogin(); });
      FLoginWachter.start();
    }
    // The document's file, a snapshot of the café, and the documents the
    // case system announced for the front office's request.
    const QString map = modDataParent->GetSubjectPath(1);
    QDir().mkpath(map);
    QFile brief(QDir(map).filePath(QStringLiteral("brief.txt")));
    ASSERT_TRUE(brief.open(QIODevice::WriteOnly));
    brief.write("Geachte heer,");
    brief.close();
    apptest::BuitenDePoort([] {
      modHistory->SaveToHistory(1, -1);
      ZavDatabase->CommitRetaining();
    });
    for (const char* document : {"DOC-1", "DOC-2"}) {
      couplingtest::TZsDmsStubDocument d;
      d.Identificatie = QLatin1String(document);
      d.ZaakIdentificatie = kZaak;
      d.Bestandsnaam = QStringLiteral("aanvraag.pdf");
      d.Inhoud = "aanvraag";
      FDb->Db().UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                          "toegevoegddd, bericht) values ('%1', '%2', current_timestamp, :B)")
                               .arg(kZaak, d.Identificatie),
                           QStringLiteral("B"),
                           QString::fromUtf8(FZsDms->La01(QStringLiteral("edcLk01"), QStringLiteral("EDC"), QString(),
                                                          FZsDms->DocumentObject(d))));
    }
    FDb->Db().CommitRetaining();
    NaStart();
    // The subject windows and the main window are walked as screens of
    // their own (by the walks that start there): a press that opens one
    // beside leaves it to them. Each subject was opened once before, with
    // the rights there; the subject of the trays has no notice, as an
    // import leaves it.
    FSchermen << QString::fromLatin1(TfrmMain::staticMetaObject.className());
    for (const int subject : {1, kPersoon, kBakken, kFrontOffice}) {
      QWidget* venster = SubjectVenster(subject)();
      ASSERT_NE(venster, nullptr) << subject;
      FSchermen << QString::fromLatin1(venster->metaObject()->className());
      venster->close();
      LaatLopen();
    }
    Exec(QStringLiteral("update subject set melding = null where subjectid = %1").arg(kBakken));
    // The walk, and in debug mode again where debug mode changes what
    // can be pressed. A subject window's dialogs are not asked again in
    // debug mode (asking each of them twice would double the walk): what
    // debug mode shows there is the window's own, and the dialogs its own
    // debug presses open are walked with them.
    const TKeuze alle = [](const QString&) { return true; };
    const auto loop = [&](bool InDebug) {
      const QString debug = InDebug ? QStringLiteral(" in debug mode") : QString();
      const auto verken = [&](const QString& Wat, const TOpener& Open, bool Eigen, const TKeuze& Dialogen) {
        const TKeuze eigen = !Eigen ? TKeuze() : InDebug ? AlleenInDebug(Open) : alle;
        const TKeuze dialogen = !Dialogen ? TKeuze() : InDebug ? AndersInDebug(Open, Dialogen) : Dialogen;
        Verken(Wat + debug, Open, eigen, dialogen);
      };
      switch (w.Start) {
        case TStart::Cafe:
          verken(QStringLiteral("the café's window"), SubjectVenster(1), true, InDebug ? nullptr : alle);
          break;
        case TStart::Persoon:
          verken(QStringLiteral("the person's window"), SubjectVenster(kPersoon), true, InDebug ? nullptr : alle);
          break;
        case TStart::Hoofdvenster:
          verken(QStringLiteral("the main window"), Hoofdvenster(), true, nullptr);
          for (int bak = 2; bak <= 13 && !InDebug; ++bak) {
            const QSet<QString> rij = RijSleutels(bak);
            if (rij.isEmpty()) continue;
            ++FBakken;
            Verken(QStringLiteral("the main window on tray %1").arg(bak), Hoofdvenster(bak),
                   [rij](const QString& s) { return rij.contains(s); }, nullptr);
          }
          break;
        case TStart::Schermen:
        case TStart::Beheer:
          verken(QStringLiteral("the main window's screens"), Hoofdvenster(), false,
                 HoofdSchermen(w.Start == TStart::Beheer));
          break;
      }
    };
    loop(false);
    if (w.Start == TStart::Cafe || FVariant->GeenAccount) SchrijftWeer();
    if (FVariant->GeenAccount) {
      EXPECT_GT(FEinden, 0) << "no press ended the session";
      EXPECT_EQ(Verteld(), 0) << "told without his session ending";
    }
    if (w.Debug) {
      ZetDebug(true);
      loop(true);
    }
    // A press still listed as open writes in the walks that start where
    // it was found and press it.
    for (const TOpen& o : kNogOpen) {
      if (!(o.Varianten & FVariant->Bit) || o.Waar != w.Start || FBekendGezien.contains(QLatin1String(o.Druk))) continue;
      for (const QString& k : FGedrukteSleutels)
        if (k.startsWith(QLatin1String(o.Druk))) {
          ADD_FAILURE() << "no longer writes for a user " << FVariant->Naam << " (take it out of kNogOpen): " << o.Druk;
          break;
        }
    }
    // Every table the right governs, also those no counted write touched.
    GeefRechten();
    const QMap<QString, QStringList> basis = Basis();
    const QMap<QString, QStringList> nu = Rijen();
    const QStringList tabellen = Beheerst(nu.keys());
    QMap<QString, QStringList> verwacht, na;
    for (const QString& t : tabellen) {
      verwacht[t] = basis.value(t);
      na[t] = nu.value(t);
    }
    EXPECT_EQ(Verschil(verwacht, na), QStringList());
    FVergeleken += int(tabellen.size());
    std::cout << w.Naam << (ViaServer() ? " through the server" : " embedded") << ": " << FGedrukt << " presses in "
              << FSchermen.size() + FDialogKlassen.size() << " windows and dialogs (" << FBakken + 1
              << " trays), " << FVergeleken << " tables compared, "
              << (FVariant->GeenAccount ? std::to_string(FEinden) + " sessions ended, " : std::string())
              << klok.elapsed() / 1000 << " s; dialogs reached: "
              << QStringList(FDialogKlassen.begin(), FDialogKlassen.end()).join(QLatin1Char(' ')).toStdString() << '\n';
  }

  bool FOpgezet = false;
  // When set, what the walk finds is told here instead of failing.
  QStringList* FVerzamel = nullptr;
  const TWandeling* FWandeling = nullptr;
  const TVariant* FVariant = nullptr;
  QList<QPair<int, int>> FRollen;
  std::unique_ptr<couplingtest::TZsDmsStub> FZsDms;
  QTemporaryDir FMappen;
  std::unique_ptr<TFbBaseDatabase> FAnder;
  QStringList FSchrijvers;
  QStringList FUitzonderingen;
  int FElders = -1;
  // The rows as committed when the program's connections had written what
  // the counting triggers said then.
  QMap<QString, QStringList> FBasis;
  QMap<QString, qint64> FBasisWerk;
  bool FHeeftBasis = false;
  QSet<QString> FDialogKlassen;
  QSet<QString> FVerkend;
  // The kinds of the screens walked as screens (depth 0), of the dialogs
  // walked at the end of a path, and of those walked deeper from.
  QSet<QString> FSchermen;
  QSet<QString> FPadSoorten;
  QSet<QString> FDieper;
  QSet<QString> FBekendGezien;
  // Every press this walk made, with the rights taken away or on a path.
  QSet<QString> FGedrukteSleutels;

  int FGenest = 0;
  int FMenuOpen = 0;
  QElapsedTimer FKlok;
  std::function<void()> FBijMenu;
  int FGedrukt = 0;
  int FVergeleken = 0;
  int FBakken = 0;
  // Whether the rights are taken away now.
  mutable bool FWeg = false;
  // A deleted account's sessions: the login answered after each end, how
  // often it ended, the messages up to its last end, whether the account
  // goes again after the login, the press made last, and the screen walked
  // as it shows again after an end (when the end left it open).
  QTimer FLoginWachter;
  bool FInLogin = false;
  int FEinden = 0;
  qsizetype FVerteldTot = 0;
  bool FNeemWeer = false;
  QString FLaatsteDruk;
  TOpener FHeropen;
  QPointer<QWidget> FScherm;
};

TEST_P(ElkeKnopTest, AUserWhoseRightGoesWritesNothingItGoverns) { Loop(); }

// The walk fails when the gate lets one handler's write through: a button
// the parked front-office requests' window did not have, whose handler
// deletes their reasons without reading a right (a handler that forgot),
// its write let through for a user made view-only.
const TWandeling kEenDeur{"OneWriteLetThrough", &kInkijk, TStart::Schermen, "ja", false, 0, 1, "acFailedFoRequests"};
class EenDeurOpenTest : public ElkeKnopTest {
 protected:
  const TWandeling& Wandeling() const override { return kEenDeur; }
  void NaStart() override {
    auto* vergeten = new QPushButton(QStringLiteral("Opschonen"), frmFailedFORequests);
    vergeten->setObjectName(QStringLiteral("cmdOpschonen"));
    frmFailedFORequests->layout()->addWidget(vergeten);
    QObject::connect(vergeten, &QPushButton::clicked, [] {
      RunHandler([] {
        ZavDatabase->ExecuteSQLStatement(QStringLiteral("delete from fofoutreden"));
        ZavDatabase->CommitRetaining();
      });
    });
  }
};

TEST_P(EenDeurOpenTest, AWriteTheGateLetsThroughFailsTheWalk) {
  const auto vorige = schrijfpoort::TestDoorlaten([](const QString& Sql) {
    return Sql.compare(QLatin1String("delete from fofoutreden"), Qt::CaseInsensitive) == 0;
  });
  const auto terug = qScopeGuard([&vorige] { schrijfpoort::TestDoorlaten(vorige); });
  QStringList gevonden;
  FVerzamel = &gevonden;
  Loop();
  ASSERT_EQ(gevonden.size(), 1) << gevonden.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(gevonden[0].contains(QLatin1String("\nFOFOUTREDEN\n"))) << gevonden[0].toStdString();
  EXPECT_TRUE(gevonden[0].contains(QLatin1String("TfrmFailedFORequests/knop:cmdOpschonen\"Opschonen\" -> FOFOUTREDEN")))
      << gevonden[0].toStdString();
}
INSTANTIATE_TEST_SUITE_P(Gate, EenDeurOpenTest, ::testing::Values(std::make_tuple(0, false)));

// So it does when the write let through is a click target's: a label with
// a click handler of its own and a list whose row acts on a click, each
// added to the parked requests' window with a handler that deletes their
// reasons without reading a right.
class TBijKlik : public QObject {
 public:
  TBijKlik(QObject* Ouder, std::function<void()> Doe) : QObject(Ouder), FDoe(std::move(Doe)) {}

 protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(Object, Event);
    RunHandler(FDoe);
    return true;
  }

 private:
  std::function<void()> FDoe;
};
const char* const kKlikDoelen[] = {"TfrmFailedFORequests/label:lblOpschonen",
                                   "TfrmFailedFORequests/dubbelklik:lbxOpschonen"};
class EenKlikOpenTest : public EenDeurOpenTest {
 protected:
  void NaStart() override {
    const auto opschonen = [] {
      ZavDatabase->ExecuteSQLStatement(QStringLiteral("delete from fofoutreden"));
      ZavDatabase->CommitRetaining();
    };
    if (std::get<0>(GetParam()) == 0) {
      auto* label = new QLabel(QStringLiteral("Opschonen"), frmFailedFORequests);
      label->setObjectName(QStringLiteral("lblOpschonen"));
      label->installEventFilter(new TBijKlik(label, opschonen));
      frmFailedFORequests->layout()->addWidget(label);
    } else {
      auto* lijst = new QListWidget(frmFailedFORequests);
      lijst->setObjectName(QStringLiteral("lbxOpschonen"));
      lijst->addItem(QStringLiteral("Opschonen"));
      QObject::connect(lijst, &QListWidget::itemClicked, [opschonen] { RunHandler(opschonen); });
      frmFailedFORequests->layout()->addWidget(lijst);
    }
  }
};

TEST_P(EenKlikOpenTest, AClickTargetsWriteTheGateLetsThroughFailsTheWalk) {
  const auto vorige = schrijfpoort::TestDoorlaten([](const QString& Sql) {
    return Sql.compare(QLatin1String("delete from fofoutreden"), Qt::CaseInsensitive) == 0;
  });
  const auto terug = qScopeGuard([&vorige] { schrijfpoort::TestDoorlaten(vorige); });
  QStringList gevonden;
  FVerzamel = &gevonden;
  Loop();
  ASSERT_EQ(gevonden.size(), 1) << gevonden.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(gevonden[0].contains(QLatin1String(kKlikDoelen[std::get<0>(GetParam())]) + QStringLiteral(" -> FOFOUTREDEN")))
      << gevonden[0].toStdString();
}
INSTANTIATE_TEST_SUITE_P(Gate, EenKlikOpenTest,
                         ::testing::Values(std::make_tuple(0, false), std::make_tuple(1, false)));

INSTANTIATE_TEST_SUITE_P(Walks, ElkeKnopTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kWandelingen))), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& Info) {
                           return std::string(kWandelingen[std::get<0>(Info.param)].Naam) +
                                  (std::get<1>(Info.param) ? "ThroughServer" : "Embedded");
                         });

}  // namespace
