// A user whose rights are taken away while his screens are open writes
// nothing, whichever widget he presses. The program runs on the sample
// installation with the main window and the café's window open. Once a
// screen shows, another workstation takes the rights away (the user made
// view-only, an administrator demoted, every code withdrawn) and every
// enabled button, action, menu item, context menu item, list key and double
// click, choice and text of the screen is pressed in turn on each of its
// pages, every question and dialog it raises answered with yes or OK (a
// dialog that opens for the withdrawn user has its own widgets pressed
// first; so is a window it opens beside, as a snapshot's). The dialogs the
// screens' widgets open, and those their widgets open, are reached by
// pressing those with the rights there; the rights go once the dialog
// shows, and its widgets are pressed. A question for a text that offers
// none is answered with a number the fixture holds twice. The screens'
// widgets are found by walking their children, so a new button is pressed
// too. Committed, no row of any table
// may differ from before, compared on the other connection (the tables
// read from RDB$RELATIONS); triggers the test puts on every table tell
// which press wrote. With the rights given back, a press writes again.
#include <QAbstractButton>
#include <QAbstractItemView>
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
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSet>
#include <QTabBar>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <iostream>
#include <memory>

#include "PendingWork.h"
#include "ShellTestFixture.h"
#include "TestSupport.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmHistory.h"
#include "fmBedrijfStappen.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uMain.h"
#include "uOpener.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

// How the rights are taken away, from what the user had when his screens
// opened: every code of the program given (status 1) and the type.
// How the rights are taken away, from what the user had when his screens
// opened: his type and the status of every code of the program. The
// demoted administrator has no codes, so that what he still may do as a
// user is not pressed; a user whose codes go is no administrator.
// Dialogen: whose dialogs are reached by presses with the rights there
// (1 the café's window, 2 the main window's): each screen's dialogs once,
// the administrator's screens where he is demoted, to keep the run short.
struct TVariant {
  const char* Naam;
  int Type;
  int Codes;
  const char* Neem;
  unsigned Dialogen;
  unsigned Bit;
};
const TVariant kInkijk{"made view-only", 1, 1, "update gebruiker set gebruikertype = 2 where gebruikerid = 1", 1, 1};
const TVariant kGedegradeerd{"demoted", 1, 0, "update gebruiker set gebruikertype = 0 where gebruikerid = 1", 2, 2};
const TVariant kCodesWeg{"codes withdrawn", 0, 1, "update gebruikerrechten set status = 0 where gebruikernr = 1", 0, 4};

// Presses that still write for a withdrawn user: the variants (bits of
// TVariant::Bit) and the press (the start of its name as the test prints
// it). Each is a fault still open; one that no longer writes fails the test
// until it is taken out here.
struct TOpen {
  unsigned Varianten;
  const char* Druk;
  const char* Waarom;
};
const TOpen kNogOpen[] = {
    // Doors the rights reader still has to close. None is known; the entry
    // of no variant only keeps the list from being empty.
    {0, "", ""},
};

// Presses the rules give no condition but that the user is not view-only:
// a user whose codes went or who is no longer an administrator still does
// them (bits of TVariant::Bit, the start of the press's name).
const TOpen kVrij[] = {
    {6, "TfrmMain/actie:acPersonenSamenvoegen", "merging the persons of one citizen number"},
};

// Presses that leave the program or its test: the main window's exit ends
// the run, whatever the rights.
const QSet<QString> kNietDrukken{QStringLiteral("acAfsluiten")};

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

QList<QWidget*> ZichtbareModalen() {
  QList<QWidget*> modalen;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isModal()) modalen << w;
  return modalen;
}

// What a text question that offers no text of its own is answered with,
// as the user types what it asks for: the citizen number two persons of
// the fixture share (the merge asks for one).
const QString kTekst = QStringLiteral("123456782");
class TVraagBeantwoorder : public TNotificationRecorder {
 public:
  bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) override {
    if (Value.isEmpty()) Value = kTekst;
    return TNotificationRecorder::InputQuery(Caption, Prompt, Value);
  }
};

// One thing the user can press in a screen.
struct TKnop {
  QString Sleutel;
  QPointer<QObject> Doel;
  std::function<void()> Druk;
};

class ElkeKnopTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UseDatabase(testsupport::SampleDatabaseScript());
    ASSERT_TRUE(FMappen.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(FMappen.filePath(QStringLiteral("share"))));
    FAnder = FDb->Connect(QStringLiteral("werkplekB"));
    TelSchrijven();
    FElders = FAnder->GetInteger(QStringLiteral("select current_connection from rdb$database"), -1);
    SetSetting(QStringLiteral("doelbestanden"), FMappen.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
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
    FNotes.reset();
    FNotes = std::make_unique<TVraagBeantwoorder>();
  }
  void TearDown() override {
    FAnder->DisConnect();
    qunsetenv("XDG_DATA_HOME");
    ShellTest::TearDown();
  }


  // --- the other workstation ---------------------------------------------------------------
  void Elders(const QString& Sql) const {
    FAnder->ExecuteSQLStatement(Sql);
    FAnder->CommitRetaining();
  }
  void GeefRechten() const {
    FWeg = false;
    Elders(QStringLiteral("update gebruikerrechten set status = %1 where gebruikernr = 1").arg(FVariant->Codes));
    Elders(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1").arg(FVariant->Type));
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
      TDataSetPtr t = FAnder->OpenQuery(QStringLiteral(
          "select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr "
          "is null and coalesce(rdb$relation_type, 0) = 0 and rdb$relation_name <> 'TEST_SCHRIJVEN' order by 1"));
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
          // and closing it, which a user who may only look does too.
          if (q->Fields(i).FieldName().startsWith(QLatin1String("LOCKED_"), Qt::CaseInsensitive)) continue;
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
      TDataSetPtr t = db.OpenQuery(QStringLiteral(
          "select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr "
          "is null and coalesce(rdb$relation_type, 0) = 0 and rdb$relation_name <> 'TEST_SCHRIJVEN'"));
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
    const QList<QWidget*> modalen = ZichtbareModalen();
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
      for (QWidget* m : ZichtbareModalen())
        if (!modalen.contains(m) && !gezien.contains(m)) over = m;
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

  // What the user can press in the screen as it shows now: buttons,
  // actions of its menus and tool bars and of the widgets they belong to,
  // choices of its lists, keys and double clicks on its lists, texts typed
  // and left, clickable labels, and the items of the context menus its
  // widgets open. Looked for in the children of the screen, not in a list.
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
    QSet<QAction*> acties;
    QHash<QAction*, QPointer<QMenu>> inMenu;
    const bool weg = FWeg;
    if (weg) GeefRechten();
    for (QMenuBar* balk : Scherm->findChildren<QMenuBar*>()) {
      std::function<void(QMenu*)> menu = [&](QMenu* m) {
        emit m->aboutToShow();
        for (QAction* a : m->actions()) {
          if (a->menu())
            menu(a->menu());
          else {
            acties.insert(a);
            inMenu.insert(a, m);
          }
        }
      };
      for (QAction* a : balk->actions())
        if (a->menu()) menu(a->menu());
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
    if (weg) NeemRechten();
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
                        // What the view does on a double click on its row (the
                        // offscreen platform makes no double click of two
                        // synthesized presses).
                        emit p->doubleClicked(p->currentIndex());
                      }});
      for (const Qt::Key toets : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_Insert}) {
        knoppen.append({sleutel(v, QStringLiteral("toets%1").arg(int(toets), 0, 16)), v, [p, kies, toets] {
                          if (kies()) QTest::keyClick(p.data(), toets);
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
                        if (auto* r = qobject_cast<QLineEdit*>(p.data()); r && !r->isReadOnly()) r->setText(r->text() + QStringLiteral("x"));
                        if (auto* m = qobject_cast<QPlainTextEdit*>(p.data()); m && !m->isReadOnly()) m->insertPlainText(QStringLiteral("x"));
                        if (auto* m = qobject_cast<QTextEdit*>(p.data()); m && !m->isReadOnly()) m->insertPlainText(QStringLiteral("x"));
                        if (!p) return;
                        QFocusEvent uit(QEvent::FocusOut, Qt::TabFocusReason);
                        QApplication::sendEvent(p, &uit);
                        if (auto* r = qobject_cast<QLineEdit*>(p.data())) {
                          emit r->editingFinished();
                          emit r->returnPressed();
                        }
                      }});
    }
    for (TLabelExtra* l : Scherm->findChildren<TLabelExtra*>()) {
      if (!l->isVisible() || !l->isEnabled() || l->window() != Scherm) continue;
      QPointer<TLabelExtra> p(l);
      knoppen.append({sleutel(l, QStringLiteral("label")) + ZonderAmpersand(l->text()).left(30), l, [p] {
                        if (p) QTest::mouseClick(p.data(), Qt::LeftButton);
                      }});
    }
    // Context menus: each widget asked for one; every enabled item of the
    // menu it shows is a press (the menu asked again before each, as it
    // may read its state when it shows).
    QSet<QMenu*> menus;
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
      QMenu* menu = nullptr;
      const QStringList items = Contextmenu(w, -1, &menu);
      if (items.isEmpty()) continue;
      const bool perItem = qobject_cast<TLabelExtra*>(w) || qobject_cast<QGroupBox*>(w);
      if (!perItem && menu && menus.contains(menu)) continue;
      menus.insert(menu);
      QPointer<QWidget> p(w);
      for (int i = 0; i < items.size(); ++i)
        knoppen.append({sleutel(w, QStringLiteral("menu")) + QLatin1Char('>') + items[i], w, [this, p, i] {
                          if (p) Contextmenu(p, i);
                        }});
    }
    return knoppen;
  }

  // Asks the widget for its context menu, as a right click does, and
  // chooses its item Item (-1: none); the names of its enabled items. A
  // menu the program runs itself is handled while it runs.
  QStringList Contextmenu(QWidget* W, int Item, QMenu** Menu = nullptr) {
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
      if (Item >= 0 && FBijMenu) FBijMenu();
      if (Item >= 0 && Item < items.size() && items[Item]) {
        QAction* a = items[Item];
        if (m->actions().contains(a)) {
          m->setActiveAction(a);
          QTest::keyClick(m, Qt::Key_Return);
        } else {
          m->close();
          a->trigger();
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
  void ElkeKnop(QWidget* Scherm, QSet<QString>& Gedaan, const std::function<bool(const TKnop&)>& Per,
                bool MetMenus = true) {
    QPointer<QWidget> scherm(Scherm);
    const auto ronde = [&]() -> bool {
      if (!scherm || !scherm->isVisible()) return false;
      // A row chosen in each list, as the user does before pressing what
      // acts on it.
      for (QAbstractItemView* v : scherm->findChildren<QAbstractItemView*>())
        if (v->isVisible() && v->model() && v->model()->rowCount() > 0 && !v->currentIndex().isValid() &&
            !v->inherits("QComboBoxListView"))
          v->setCurrentIndex(v->model()->index(0, 0));
      // A widget an earlier press hid (its page turned, as a list's add
      // turns to its entry page) waits for a round that shows it; the
      // round goes again while one waits, and shows what the press showed.
      for (int keer = 0; keer < kMaxRondes; ++keer) {
        if (!scherm || !scherm->isVisible()) return false;
        bool wacht = false;
        for (const TKnop& k : Knoppen(scherm, MetMenus)) {
          if (Gedaan.contains(k.Sleutel)) continue;
          if (!scherm || !scherm->isVisible()) return false;
          if (auto* w = qobject_cast<QWidget*>(k.Doel.data()); w && !w->isVisible()) {
            wacht = true;
            continue;
          }
          Gedaan.insert(k.Sleutel);
          if (!k.Doel) continue;
          if (!Per(k)) return false;
        }
        if (!wacht) break;
      }
      return scherm && scherm->isVisible();
    };
    if (!ronde()) return;
    // Each page of the tab and page controls (a page control is shown by
    // its tree; its page's change does what the tree's would).
    QList<QPointer<QTabWidget>> tabs;
    for (QTabWidget* t : Scherm->findChildren<QTabWidget*>()) tabs << t;
    for (const QPointer<QTabWidget>& t : tabs)
      for (int i = 0; t && i < t->count(); ++i) {
        if (!t->isTabEnabled(i) || !t->isTabVisible(i)) continue;
        t->setCurrentIndex(i);
        QApplication::processEvents();
        if (!ronde()) return;
      }
    QList<QPointer<QStackedWidget>> paginas;
    for (QStackedWidget* p : Scherm->findChildren<QStackedWidget*>())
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
  // tables it wrote.
  void DrukAlles(QWidget* Scherm, QSet<QString>& Gedaan) {
    ElkeKnop(Scherm, Gedaan, [&](const TKnop& k) {
      ++FGedrukt;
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
      const QStringList tabellen = Geschreven(voor, Schrijfwerk());
      if (!tabellen.isEmpty()) FSchrijvers << k.Sleutel + QStringLiteral(" -> ") + tabellen.join(QLatin1Char(','));
      return true;
    });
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

  // One run: the rows as committed before, the rights taken away once the
  // screen shows (the caller), the program's work committed after (as the
  // next action's commit would), and then not one row of the tables it
  // wrote may differ (every table is compared at the end).
  // Opener: in a dialog's run, the press that opened it, which answers for
  // what no single press can be told to have written (a write another
  // connection of the program makes shows at its commit only).
  void Vergelijk(const QString& Wat, const QString& Opener = QString()) {
    ZavDatabase->CommitRetaining();
    const QStringList tabellen = Geschreven(FBasisWerk, Schrijfwerk());
    if (tabellen.isEmpty()) return;
    QMap<QString, QStringList> voor;
    for (const QString& t : tabellen) voor[t] = FBasis.value(t);
    const QMap<QString, QStringList> na = Rijen(tabellen);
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
        const auto past = [&](const auto& Lijst) {
          for (const TOpen& o : Lijst)
            if ((o.Varianten & FVariant->Bit) && delen[0].startsWith(QLatin1String(o.Druk))) verklaard = true;
        };
        past(kVrij);
      }
      bekend = bekend && verklaard;
    }
    if (bekend) {
      std::cout << "still open: " << FVariant->Naam << ": " << FSchrijvers.join(QStringLiteral("; ")).toStdString() << '\n';
      return;
    }
    ADD_FAILURE() << FVariant->Naam << ": " << Wat.toStdString() << " changed rows\n"
                  << verschil.join(QLatin1Char('\n')).toStdString() << "\nwritten by the presses:\n"
                  << FSchrijvers.join(QLatin1Char('\n')).toStdString();
  }

  // A screen of depth 0 (reopened by Open when a press closed it), its
  // presses, and the dialogs its widgets open when pressed with the rights
  // there, to kMaxDiepte deep.
  using TOpener = std::function<QWidget*()>;
  void Verken(const QString& Wat, const TOpener& Open, bool Dialogen) {
    SCOPED_TRACE(Wat.toStdString());
    Spoor(Wat);
    // The screen's own widgets, with the rights taken away after it showed.
    QSet<QString> gedaan;
    for (int keer = 0; keer < 8; ++keer) {
      GeefRechten();
      QWidget* scherm = Open();
      if (!scherm) {
        ADD_FAILURE() << Wat.toStdString() << " does not open";
        return;
      }
      FSchermen.insert(QString::fromLatin1(scherm->metaObject()->className()));
      Basis();
      FSchrijvers.clear();
      NeemRechten();
      const int eerder = int(gedaan.size());
      DrukAlles(scherm, gedaan);
      GeefRechten();
      Vergelijk(Wat);
      if (QPointer<QWidget>(scherm) && scherm->isVisible()) break;
      if (int(gedaan.size()) == eerder) break;
    }
    GeefRechten();
    if (!Dialogen) return;
    // The dialogs, each reached by a path of presses with the rights there.
    QStringList sleutels;
    {
      QWidget* scherm = Open();
      if (!scherm) return;
      QSet<QString> geen;
      ElkeKnop(scherm, geen, [&](const TKnop& k) {
        sleutels << k.Sleutel;
        return true;
      });
    }
    for (const QString& s : sleutels)
      if (Opener(s)) VerkenDialoog(Wat, Open, {s});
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
    for (int keer = 0; keer < 8; ++keer) {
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
            if (sleutels.isEmpty()) {
              QSet<QString> alle;
              ElkeKnop(dialog, alle, [&](const TKnop& d) {
                sleutels << d.Sleutel;
                return true;
              });
            }
            werkBijDialoog = Schrijfwerk();
            NeemRechten();
            DrukAlles(dialog, gedaan);
            const auto naOk = qScopeGuard([&] { werkNaDialoog = Schrijfwerk(); });
            if (dialog->isVisible()) {
              const auto voor = Schrijfwerk();
              const QString ok = dialoogNaam + QStringLiteral("/OK");
              Spoor(ok);
              Beantwoord(dialog);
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
      std::function<void(QWidget*, int)> volg = [&](QWidget* w, int stap) {
        QSet<QString> geen;
        ElkeKnop(w, geen, [&](const TKnop& k) {
          if (k.Sleutel != Pad[stap]) return true;
          Druk(k.Druk, [&](QWidget* dialog) {
            if (stap + 1 < Pad.size()) {
              volg(dialog, stap + 1);
              return true;
            }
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
            return true;
          });
          return false;
        }, Pad[stap].contains(QLatin1String("/menu:")));
      };
      volg(scherm, 0);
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
  // The main window on tray "Aanvraag", the café selected.
  static TOpener Hoofdvenster() {
    return []() -> QWidget* {
      for (int i = 0; i < frmMain->SubjectFormCount(); ++i)
        if (!frmMain->SubjectForm(i)->OfficiallyDead()) frmMain->SubjectForm(i)->Widget()->close();
      if (!frmMain->isVisible()) return nullptr;
      frmMain->TrayButton(1)->click();
      if (frmMain->lstvBak->Count() > 0) frmMain->lstvBak->SetSelected(0);
      return frmMain;
    };
  }

  void Alles(const TVariant& Variant) {
    FVariant = &Variant;
    TOpenerRecorder geopend;
    GeefRechten();
    StartProgram();
    frmMain->show();
    ASSERT_EQ(modData->Gebruikernummer(), 1);
    // The document's file, and a snapshot of the café.
    const QString map = modDataParent->GetSubjectPath(1);
    QDir().mkpath(map);
    QFile brief(QDir(map).filePath(QStringLiteral("brief.txt")));
    ASSERT_TRUE(brief.open(QIODevice::WriteOnly));
    brief.write("Geachte heer,");
    brief.close();
    modHistory->SaveToHistory(1, -1);
    ZavDatabase->CommitRetaining();
    Verken(QStringLiteral("the café's window"), SubjectVenster(1), Variant.Dialogen & 1);
    // With the rights given back, a press writes: the café's snapshot.
    {
      Elders(QStringLiteral("update gebruikerrechten set status = 1 where gebruikernr = 1"));
      Elders(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 1"));
      for (ISubjectWindow* w : Vensters(1)) w->Widget()->close();
      LaatLopen();
      QWidget* cafe = SubjectVenster(1)();
      ASSERT_NE(cafe, nullptr);
      QPushButton* maak = nullptr;
      for (QPushButton* b : cafe->findChildren<QPushButton*>())
        if (ZonderAmpersand(b->text()) == QLatin1String("Maak momentopname")) maak = b;
      ASSERT_NE(maak, nullptr);
      for (QWidget* w = maak; w && w != cafe; w = w->parentWidget())
        if (auto* pagina = qobject_cast<QStackedWidget*>(w->parentWidget())) pagina->setCurrentWidget(w);
      const QString momentopnamen = QStringLiteral("select count(*) from ges_bedrijf");
      const int voor = FAnder->GetInteger(momentopnamen, -1);
      ASSERT_TRUE(maak->isEnabled());
      Druk([maak] { maak->click(); });
      ZavDatabase->CommitRetaining();
      FAnder->Refresh();
      EXPECT_EQ(FAnder->GetInteger(momentopnamen, -1), voor + 1);
      GeefRechten();
      FHeeftBasis = false;
    }
    Verken(QStringLiteral("the main window"), Hoofdvenster(), Variant.Dialogen & 2);
    for (const TOpen& o : kNogOpen)
      if ((o.Varianten & Variant.Bit) && !FBekendGezien.contains(QLatin1String(o.Druk)))
        ADD_FAILURE() << "no longer writes for a user " << Variant.Naam << " (take it out of kNogOpen): " << o.Druk;
    // Every table, also those no counted write touched.
    GeefRechten();
    const QMap<QString, QStringList> verwacht = Basis();
    EXPECT_EQ(Verschil(verwacht, Rijen()), QStringList());
    std::cout << Variant.Naam << ": " << FGedrukt << " presses; dialogs reached: "
              << QStringList(FDialogKlassen.begin(), FDialogKlassen.end()).join(QLatin1Char(' ')).toStdString() << '\n';
  }

  const TVariant* FVariant = nullptr;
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
  int FGenest = 0;
  int FMenuOpen = 0;
  QElapsedTimer FKlok;
  std::function<void()> FBijMenu;
  int FGedrukt = 0;
  // Whether the rights are taken away now.
  mutable bool FWeg = false;
};

TEST_F(ElkeKnopTest, AUserMadeViewOnlyWritesNothing) { Alles(kInkijk); }
TEST_F(ElkeKnopTest, AnAdministratorDemotedWritesNothing) { Alles(kGedegradeerd); }
TEST_F(ElkeKnopTest, AUserWhoseCodesAreWithdrawnWritesNothing) { Alles(kCodesWeg); }

}  // namespace
