#include "uSchrijfPoort.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <atomic>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uSavepointGuard.h"
#include "uSqlTekst.h"
#include "uZavDatabase.h"

namespace {

// --- Reading a statement -------------------------------------------------------

struct TToken {
  enum Soort { Woord, Naam, Teken } Soort;
  QString Tekst;  // a word upper-case, a quoted name as written, a sign itself
};

// The words, quoted names and signs of a statement; literals, numbers,
// parameters and comments left out.
QList<TToken> Tokens(const QString& Sql) {
  QList<TToken> tokens;
  for (const TSqlDeel& deel : SqlDelen(Sql)) {
    switch (deel.Soort) {
      case TSqlDeel::Woord:
        tokens.append({TToken::Woord, deel.Tekst(Sql).toUpper()});
        break;
      case TSqlDeel::Naam:
        tokens.append({TToken::Naam, SqlWaarde(Sql, deel)});
        break;
      case TSqlDeel::Teken:
        tokens.append({TToken::Teken, deel.Tekst(Sql)});
        break;
      default:
        break;
    }
  }
  return tokens;
}

// The first word of a statement, upper-case, read without taking the
// statement apart: most statements are selects.
QString EersteWoord(const QString& Sql) { return SqlEersteWoord(Sql); }

bool LeestAlleen(const QString& EersteWoord) {
  return EersteWoord == QLatin1String("SELECT") || EersteWoord == QLatin1String("WITH") ||
         EersteWoord == QLatin1String("SAVEPOINT") || EersteWoord == QLatin1String("RELEASE") ||
         EersteWoord == QLatin1String("ROLLBACK") || EersteWoord == QLatin1String("COMMIT");
}

class TLezer {
 public:
  explicit TLezer(const QString& Sql) : FTokens(Tokens(Sql)) {}

  QList<TSchrijfDoel> Doelen() {
    QList<TSchrijfDoel> doelen;
    if (FTokens.isEmpty()) return doelen;
    const QString eerste = Woord(0);
    if (LeestAlleen(eerste)) return doelen;
    if (eerste == QLatin1String("SET") && Woord(1) == QLatin1String("TRANSACTION")) return doelen;
    static const QStringList kSchema{QStringLiteral("CREATE"), QStringLiteral("ALTER"),  QStringLiteral("DROP"),
                                     QStringLiteral("RECREATE"), QStringLiteral("COMMENT"), QStringLiteral("GRANT"),
                                     QStringLiteral("REVOKE"), QStringLiteral("DECLARE"), QStringLiteral("SET")};
    if (kSchema.contains(eerste)) {
      doelen.append({TSchrijfSoort::Schema, SchemaObject(), {}});
      return doelen;
    }
    for (int i = 0; i < FTokens.size(); ++i) {
      if (Is(i, "UPDATE") && Is(i + 1, "OR") && Is(i + 2, "INSERT") && Is(i + 3, "INTO")) {
        doelen.append({TSchrijfSoort::Samenvoegen, Naam(i + 4), KolomLijst(i + 5)});
        i += 4;
      } else if (Is(i, "INSERT") && Is(i + 1, "INTO")) {
        doelen.append({TSchrijfSoort::Invoegen, Naam(i + 2), KolomLijst(i + 3)});
        i += 2;
      } else if (Is(i, "MERGE") && Is(i + 1, "INTO")) {
        doelen.append({TSchrijfSoort::Samenvoegen, Naam(i + 2), {}});
        i += 2;
      } else if (Is(i, "DELETE") && Is(i + 1, "FROM")) {
        doelen.append({TSchrijfSoort::Verwijderen, Naam(i + 2), {}});
        i += 2;
      } else if (Is(i, "EXECUTE") && Is(i + 1, "PROCEDURE")) {
        doelen.append({TSchrijfSoort::Procedure, Naam(i + 2), {}});
        i += 2;
      } else if (Is(i, "EXECUTE") && Is(i + 1, "STATEMENT")) {
        // Its statement is a text made at run time: what it writes cannot
        // be seen.
        doelen.append({TSchrijfSoort::Onbekend, QString(), {}});
        i += 1;
      } else if (Is(i, "UPDATE") && IsNaam(i + 1)) {
        // UPDATE t SET, UPDATE t a SET, UPDATE t AS a SET
        int set = i + 2;
        if (Is(set, "AS")) set += 2;
        else if (!Is(set, "SET") && IsNaam(set)) ++set;
        if (!Is(set, "SET")) continue;
        doelen.append({TSchrijfSoort::Wijzigen, Naam(i + 1), SetKolommen(set + 1)});
        i = set;
      }
    }
    if (doelen.isEmpty() && !(eerste == QLatin1String("EXECUTE") && Is(1, "BLOCK")))
      doelen.append({TSchrijfSoort::Onbekend, QString(), {}});
    return doelen;
  }

 private:
  QString Woord(int i) const {
    return i < FTokens.size() && FTokens.at(i).Soort == TToken::Woord ? FTokens.at(i).Tekst : QString();
  }
  bool Is(int i, const char* Woord) const { return this->Woord(i) == QLatin1String(Woord); }
  bool IsTeken(int i, char Teken) const {
    return i < FTokens.size() && FTokens.at(i).Soort == TToken::Teken && FTokens.at(i).Tekst == QLatin1Char(Teken);
  }
  bool IsNaam(int i) const {
    if (i >= FTokens.size()) return false;
    const TToken& t = FTokens.at(i);
    return t.Soort == TToken::Naam || (t.Soort == TToken::Woord && t.Tekst != QLatin1String("SET") &&
                                       t.Tekst != QLatin1String("OR") && t.Tekst != QLatin1String("OF"));
  }
  QString Naam(int i) const { return IsNaam(i) ? FTokens.at(i).Tekst : QString(); }

  // "(a, b, c)" from index i; empty when no list stands there.
  QStringList KolomLijst(int i) const {
    QStringList kolommen;
    if (!IsTeken(i, '(')) return kolommen;
    for (int j = i + 1; j < FTokens.size() && !IsTeken(j, ')'); ++j)
      if (IsNaam(j)) kolommen << FTokens.at(j).Tekst;
    return kolommen;
  }

  // The columns of "a = ..., t.b = ..." from index i up to the end of the
  // list (WHERE, RETURNING, ... or the end of the statement, outside
  // brackets).
  QStringList SetKolommen(int i) const {
    QStringList kolommen;
    int diepte = 0;
    bool gevonden = false;  // this item's column was taken
    for (int j = i; j < FTokens.size(); ++j) {
      if (IsTeken(j, '(')) {
        ++diepte;
      } else if (IsTeken(j, ')')) {
        if (--diepte < 0) break;
      } else if (diepte == 0) {
        if (IsTeken(j, ';') || Is(j, "WHERE") || Is(j, "RETURNING") || Is(j, "PLAN") || Is(j, "ORDER") ||
            Is(j, "ROWS"))
          break;
        if (IsTeken(j, ',')) {
          gevonden = false;
        } else if (IsTeken(j, '=') && !gevonden && j > i && IsNaam(j - 1)) {
          kolommen << FTokens.at(j - 1).Tekst;
          gevonden = true;
        }
      }
    }
    return kolommen;
  }

  // The object a schema statement names: the word after its kind.
  QString SchemaObject() const {
    static const QStringList kSoorten{QStringLiteral("TABLE"),     QStringLiteral("INDEX"),
                                      QStringLiteral("VIEW"),      QStringLiteral("PROCEDURE"),
                                      QStringLiteral("TRIGGER"),   QStringLiteral("GENERATOR"),
                                      QStringLiteral("SEQUENCE"),  QStringLiteral("DOMAIN"),
                                      QStringLiteral("EXCEPTION"), QStringLiteral("FUNCTION")};
    for (int i = 0; i + 1 < FTokens.size(); ++i)
      if (kSoorten.contains(Woord(i)) && IsNaam(i + 1)) return FTokens.at(i + 1).Tekst;
    return QString();
  }

  QList<TToken> FTokens;
};

// --- What the data is --------------------------------------------------------

const QList<TSchrijfSoort> kAlles{TSchrijfSoort::Invoegen,    TSchrijfSoort::Wijzigen,  TSchrijfSoort::Verwijderen,
                                  TSchrijfSoort::Samenvoegen, TSchrijfSoort::Procedure, TSchrijfSoort::Schema,
                                  TSchrijfSoort::Onbekend};

struct TBeheerTabel {
  const char* Tabel;
  QList<TSchrijfSoort> Soorten;
  TBeheer Soort;
};

const QList<TBeheerTabel>& BeheerTabellen() {
  static const QList<TBeheerTabel> tabellen{
      {"GEBRUIKER", kAlles, TBeheer::Gebruikers},
      {"GEBRUIKERRECHTEN", kAlles, TBeheer::Gebruikers},
      {"ONDERDEEL", kAlles, TBeheer::Gebruikers},
      {"INSTANTIE", kAlles, TBeheer::Afdelingen},
      {"INSTANTIESD", kAlles, TBeheer::Afdelingen},
      {"WFROLEINSTANTIE", kAlles, TBeheer::Afdelingen},
      {"TYPEINST", kAlles, TBeheer::Afdelingen},
      {"STADSDEEL", kAlles, TBeheer::Stadsdelen},
      {"GEBIED", kAlles, TBeheer::Gebieden},
      // A new area gets a row for every setting, a deleted one loses them;
      // a value changed is a setting changed.
      {"GEBIEDINST", {TSchrijfSoort::Invoegen, TSchrijfSoort::Verwijderen}, TBeheer::Gebieden},
      {"GEBIEDINST", kAlles, TBeheer::Instellingen},
      {"INSTELLING", kAlles, TBeheer::Instellingen},
      {"DHVERSIE", kAlles, TBeheer::Instellingen},
      {"SUBJECTSOORT", kAlles, TBeheer::SubjectSoorten},
      {"STEP", kAlles, TBeheer::ProcesModellen},
      {"EDGE", kAlles, TBeheer::ProcesModellen},
      {"STATELIST", kAlles, TBeheer::ProcesModellen},
      {"EDGESTATELIST", kAlles, TBeheer::ProcesModellen},
      {"WFROLE", kAlles, TBeheer::ProcesModellen},
      {"EDGEWFROLE", kAlles, TBeheer::ProcesModellen},
  };
  return tabellen;
}

QString BeheerOmschrijving(TBeheer Soort) {
  switch (Soort) {
    case TBeheer::Gebruikers:
      return QStringLiteral("de gebruikers");
    case TBeheer::Afdelingen:
      return QStringLiteral("de afdelingen");
    case TBeheer::Stadsdelen:
      return QStringLiteral("de stadsdelen");
    case TBeheer::Gebieden:
      return QStringLiteral("de gebieden");
    case TBeheer::SubjectSoorten:
      return QStringLiteral("de subjectsoorten");
    case TBeheer::Instellingen:
      return QStringLiteral("de instellingen");
    case TBeheer::ProcesModellen:
      return QStringLiteral("de procesmodellen");
    case TBeheer::Schema:
      return QStringLiteral("de opbouw van de database");
  }
  return QString();
}

QString Wat(const TSchrijfDoel& Doel) {
  switch (Doel.Soort) {
    case TSchrijfSoort::Invoegen:
      return Fmt(QStringLiteral("toevoegen aan %s"), Doel.Tabel);
    case TSchrijfSoort::Wijzigen:
      return Fmt(QStringLiteral("wijzigen van %s"), Doel.Tabel);
    case TSchrijfSoort::Verwijderen:
      return Fmt(QStringLiteral("verwijderen uit %s"), Doel.Tabel);
    case TSchrijfSoort::Samenvoegen:
      return Fmt(QStringLiteral("bijwerken van %s"), Doel.Tabel);
    case TSchrijfSoort::Procedure:
      return Fmt(QStringLiteral("uitvoeren van %s"), Doel.Tabel);
    case TSchrijfSoort::Schema:
      return Fmt(QStringLiteral("wijzigen van %s"), Doel.Tabel.isEmpty() ? QStringLiteral("de database") : Doel.Tabel);
    case TSchrijfSoort::Onbekend:
      break;
  }
  return QStringLiteral("een wijziging van de database");
}

// --- The state of the gate ------------------------------------------------------

std::atomic<quint64> gActie{1};
bool gNamensActief = false;
int gNamens = 0;
int gEigenWerk = 0;
std::function<bool(const QString&)> gDoorlaten;

// The rights as read at an action of the user, on a connection.
struct TGelezen {
  bool Geldig = false;
  quint64 Actie = 0;
  quint64 Verbinding = 0;
  int Gebruiker = 0;
  TRechtenNu Rechten;
} gGelezen;

// The writes judged since the transaction's work last ended: its commit
// judges them again with the rights as they stand then. A rollback to a
// savepoint takes back those judged after it.
struct TOpen {
  const TFbBaseDatabase* Database = nullptr;
  quint64 Einden = 0;
  QList<TSchrijfDoel> Doelen;
  QList<QPair<QString, qsizetype>> Savepoints;  // name, the writes judged before it
} gOpen;

class TActieVolger : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::Drop:
      case QEvent::TouchBegin:
        schrijfpoort::NieuweActie();
        break;
      default:
        break;
    }
    return QObject::eventFilter(Object, Event);
  }
};

QPointer<TActieVolger> gVolger;

TRechtenNu VerseRechten(const TFbBaseDatabase& Database, int Gebruiker) {
  try {
    gGelezen.Rechten = RechtenNu(Gebruiker);
  } catch (const EDatabaseError& e) {
    // The database cannot tell who he is: no right is assumed.
    GlobalLog->AddLog(ltStandard, QStringLiteral("Rechten niet te lezen: ") + e.Message());
    gGelezen.Rechten = TRechtenNu();
    gGelezen.Rechten.Onleesbaar = true;
  }
  gGelezen.Actie = gActie.load();
  gGelezen.Verbinding = Database.ConnectionSerial();
  gGelezen.Gebruiker = Gebruiker;
  gGelezen.Geldig = true;
  return gGelezen.Rechten;
}

TRechtenNu RechtenVanActie(const TFbBaseDatabase& Database, int Gebruiker) {
  if (gGelezen.Geldig && gGelezen.Actie == gActie.load() && gGelezen.Verbinding == Database.ConnectionSerial() &&
      gGelezen.Gebruiker == Gebruiker)
    return gGelezen.Rechten;
  return VerseRechten(Database, Gebruiker);
}

QString EersteWeigering(const QList<TSchrijfDoel>& Doelen, const TRechtenNu& Rechten) {
  for (const TSchrijfDoel& doel : Doelen)
    if (const QString weigering = SchrijfWeigering(doel, Rechten); !weigering.isEmpty()) return weigering;
  return QString();
}

void BijwerkenOpen(const TFbBaseDatabase& Database) {
  if (gOpen.Database != &Database || gOpen.Einden != Database.TransactionEndCount()) {
    gOpen.Database = &Database;
    gOpen.Einden = Database.TransactionEndCount();
    gOpen.Doelen.clear();
    gOpen.Savepoints.clear();
  }
}

// Follows the savepoints of the transaction: SAVEPOINT, RELEASE SAVEPOINT
// and ROLLBACK TO SAVEPOINT (a rollback of the transaction ends it).
void VolgSavepoint(const TFbBaseDatabase& Database, const QString& Sql) {
  BijwerkenOpen(Database);
  const QList<TToken> tokens = Tokens(Sql);
  QString naam;
  for (const TToken& t : tokens)
    if (t.Soort != TToken::Teken) naam = t.Tekst;  // the last word names it
  const QString eerste = tokens.isEmpty() ? QString() : tokens.first().Tekst;
  if (eerste == QLatin1String("SAVEPOINT")) {
    gOpen.Savepoints.append({naam, gOpen.Doelen.size()});
    return;
  }
  bool naar = false;
  for (const TToken& t : tokens) naar = naar || t.Tekst == QLatin1String("TO");
  if (eerste == QLatin1String("ROLLBACK") && !naar) return;
  if (eerste == QLatin1String("RELEASE") && naam == QLatin1String("ONLY") && tokens.size() > 1)
    naam = tokens.at(tokens.size() - 2).Tekst;
  for (qsizetype i = gOpen.Savepoints.size() - 1; i >= 0; --i) {
    if (gOpen.Savepoints.at(i).first != naam) continue;
    if (eerste == QLatin1String("ROLLBACK")) {
      gOpen.Doelen.resize(gOpen.Savepoints.at(i).second);
      gOpen.Savepoints.resize(i + 1);
    } else {
      gOpen.Savepoints.resize(i);
    }
    return;
  }
}

// A refused statement inside a unit of work (a screen's open dialog, a
// road's own savepoint) is just not done: the unit's owner decides what
// its pending work becomes, a road's savepoint taking back its own part.
// Outside any unit, and at the commit, all that is pending goes.
[[noreturn]] void Weiger(TFbBaseDatabase& Database, const QString& Weigering, bool BijCommit) {
  GlobalLog->AddLog(ltStandard, QStringLiteral("Schrijven geweigerd: ") + Weigering);
  if (!BijCommit && UnitOpen(Database)) throw ESchrijfWeigering(Weigering);
  gOpen.Doelen.clear();
  if (Database.InTransaction()) {
    try {
      Database.RollbackRetaining();
    } catch (...) {
      GlobalLog->AddLog(ltError, QStringLiteral("Terugdraaien na een geweigerde schrijfopdracht mislukt: ") +
                                     ExceptionMessage(std::current_exception()));
    }
  }
  throw ESchrijfWeigering(Weigering);
}

}  // namespace

QList<TSchrijfDoel> SchrijfDoelen(const QString& Sql) {
  if (LeestAlleen(EersteWoord(Sql))) return {};
  return TLezer(Sql).Doelen();
}

const QList<TBoekhouding>& Boekhouding() {
  static const QList<TBoekhouding> lijst{
      {"FOBERICHT", {TSchrijfSoort::Invoegen}, {}, "a received request kept as it came"},
      {"FOFOUTBERICHT", {TSchrijfSoort::Invoegen}, {}, "a request parked, also by its own retry"},
      {"FOFOUTREDEN", {TSchrijfSoort::Invoegen}, {}, "the reasons a request was parked"},
      {"TMP_IDLIJST", kAlles, {}, "the id lists the program's own queries read"},
      {"OPSLAGCLAIM", {TSchrijfSoort::Invoegen, TSchrijfSoort::Verwijderen}, {},
       "the row a store's note is committed with, and its removal once the note is decided"},
      {"DATABASEKENMERK", {TSchrijfSoort::Invoegen, TSchrijfSoort::Verwijderen}, {},
       "the database's own identity, made once, that the stores' notes name"},
  };
  return lijst;
}

const TBoekhouding* BoekhoudingVan(const TSchrijfDoel& Doel) {
  for (const TBoekhouding& b : Boekhouding()) {
    if (Doel.Tabel != QLatin1String(b.Tabel) || !b.Soorten.contains(Doel.Soort)) continue;
    if (!b.Kolommen.isEmpty()) {
      if (Doel.Kolommen.isEmpty()) continue;
      bool binnen = true;
      for (const QString& kolom : Doel.Kolommen) binnen = binnen && b.Kolommen.contains(kolom);
      if (!binnen) continue;
    }
    return &b;
  }
  return nullptr;
}

bool IsBeheerData(const TSchrijfDoel& Doel, TBeheer& Soort) {
  if (Doel.Soort == TSchrijfSoort::Schema) {
    Soort = TBeheer::Schema;
    return true;
  }
  for (const TBeheerTabel& t : BeheerTabellen())
    if (Doel.Tabel == QLatin1String(t.Tabel) && t.Soorten.contains(Doel.Soort)) {
      Soort = t.Soort;
      return true;
    }
  return false;
}

QString SchrijfWeigering(const TSchrijfDoel& Doel, const TRechtenNu& Rechten) {
  if (BoekhoudingVan(Doel)) return QString();
  if (Rechten.IsGeenGebruiker())
    return Fmt(QStringLiteral("%s Niet opgeslagen: %s."),
               Rechten.Onleesbaar ? QStringLiteral("U bent niet bevoegd deze actie uit te voeren (uw rechten zijn niet "
                                                   "te lezen).")
                                  : WeigeringGeenAccount(),
               Wat(Doel));
  TBeheer soort;
  if (IsBeheerData(Doel, soort)) {
    const QString weigering = WeigeringBeheer(soort, Rechten);
    if (weigering.isEmpty()) return weigering;
    return Fmt(QStringLiteral("%s Niet opgeslagen: %s (%s)."), weigering, Wat(Doel), BeheerOmschrijving(soort));
  }
  if (!Rechten.IsInkijk()) return QString();
  return Fmt(QStringLiteral("%s Niet opgeslagen: %s."), WeigeringInkijk(), Wat(Doel));
}

namespace schrijfpoort {

void NieuweActie() { ++gActie; }

void VolgActies() {
  if (gVolger) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  gVolger = new TActieVolger(app);
  app->installEventFilter(gVolger);
}

int Gebruiker() {
  if (gNamensActief) return gNamens;
  return modDataParent ? modDataParent->Gebruikernummer() : 0;
}

void VoorStatement(TFbBaseDatabase& Database, const QString& Sql) {
  // Another database the program makes or fills (a first start's) is not
  // the one whose users and rights it reads.
  if (&Database != ZavDatabase.Get()) return;
  const QString eerste = EersteWoord(Sql);
  if (eerste == QLatin1String("SAVEPOINT") || eerste == QLatin1String("RELEASE") ||
      eerste == QLatin1String("ROLLBACK")) {
    VolgSavepoint(Database, Sql);
    return;
  }
  if (LeestAlleen(eerste)) return;
  VolgActies();
  const int gebruiker = Gebruiker();
  if (gebruiker <= 0 || gEigenWerk > 0) return;
  if (gDoorlaten && gDoorlaten(Sql)) return;
  QList<TSchrijfDoel> beoordeeld;
  for (const TSchrijfDoel& doel : SchrijfDoelen(Sql))
    if (!BoekhoudingVan(doel)) beoordeeld << doel;
  if (beoordeeld.isEmpty()) return;
  // What the rights read at this action allow goes; a refusal is never
  // given on rights read before.
  if (!EersteWeigering(beoordeeld, RechtenVanActie(Database, gebruiker)).isEmpty()) {
    const QString weigering = EersteWeigering(beoordeeld, VerseRechten(Database, gebruiker));
    if (!weigering.isEmpty()) Weiger(Database, weigering, false);
  }
  BijwerkenOpen(Database);
  gOpen.Doelen << beoordeeld;
}

void VoorCommit(TFbBaseDatabase& Database) {
  if (&Database != ZavDatabase.Get()) return;
  BijwerkenOpen(Database);
  if (gOpen.Doelen.isEmpty()) return;
  // The program's own work may commit too: what the user has pending is
  // judged all the same, his own work's writes were never noted.
  const int gebruiker = Gebruiker();
  if (gebruiker <= 0) return;
  // The rights as they stand when the work is to be kept: an action whose
  // presses the event filter did not see may have read them before they
  // were taken away.
  const QString weigering = EersteWeigering(gOpen.Doelen, VerseRechten(Database, gebruiker));
  if (!weigering.isEmpty()) Weiger(Database, weigering, true);
}

TNamens::TNamens(int Gebruiker) : FVorige(gNamens), FVorigActief(gNamensActief) {
  gNamens = Gebruiker;
  gNamensActief = true;
}

TNamens::~TNamens() {
  gNamens = FVorige;
  gNamensActief = FVorigActief;
}

TEigenWerkScope::TEigenWerkScope(TEigenWerk) { ++gEigenWerk; }
TEigenWerkScope::~TEigenWerkScope() { --gEigenWerk; }

std::function<bool(const QString&)> TestDoorlaten(std::function<bool(const QString&)> Doorlaten) {
  std::swap(gDoorlaten, Doorlaten);
  return Doorlaten;
}

}  // namespace schrijfpoort
