/*
 * Decides, from rights read from the database at the moment of an action, whether the user may go
 * on, and words the refusal when he may not. Readers such as GebruikerTypeNu, CodeNu and RechtenNu
 * pass what they find through GelezenType, which turns a missing user row into kGeenGebruiker and
 * reports it to the handler set with SetBijGeenAccount. Rules such as ToegangVan and
 * WeigeringBeheer turn the values into an access level or a refusal text, where an empty text
 * means allowed. The Controleer functions throw that text as an Exception, so they belong before
 * the change they guard.
 */
#include "uActieRechten.h"

#include "QvIntlist.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "uZavDatabase.h"

QString WeigeringInstelling(const QString& Instelling) {
  return Fmt(QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling %s)."), Instelling);
}

QString WeigeringRol() {
  return QStringLiteral("U bent niet bevoegd deze actie uit te voeren (afdeling heeft verkeerde rol).");
}

QString WeigeringOnderdeel() {
  return QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel).");
}

QString WeigeringBeheerder() {
  return QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder).");
}

QString WeigeringInkijk() {
  return QStringLiteral("U bent niet bevoegd deze actie uit te voeren (alleen inkijken).");
}

QString WeigeringGeenAccount() {
  return QStringLiteral("Uw account bestaat niet meer: u kunt niets meer wijzigen en wordt afgemeld. Wat al was "
                        "opgeslagen, blijft bewaard.");
}

namespace {

// Returned by reference so that SetBijGeenAccount can swap the stored handler; the local static is
// built on first use, whatever the start-up order of other statics.
std::function<void()>& BijGeenAccount() {
  static std::function<void()> bij;
  return bij;
}

// The type read for Gebruiker: kGeenGebruiker when his row is gone, told
// when he is the logged-in user. Before the login (0) nobody acts.
int GelezenType(int Gebruiker, bool RijGevonden, int Type) {
  if (Gebruiker <= 0) return 0;
  if (RijGevonden) return GebruikerTypeVan(Type);
  // Rights can also be asked for another user through RechtenNu(int); his missing row must not set
  // off the handler meant for the session's own account.
  if (Gebruiker == modDataParent->Gebruikernummer()) GeenAccountGezien();
  return kGeenGebruiker;
}

}  // namespace

void GeenAccountGezien() {
  // Calls a copy, so a handler that replaces itself through SetBijGeenAccount while it runs does
  // not destroy the function being executed.
  if (const std::function<void()> bij = BijGeenAccount()) bij();
}

std::function<void()> SetBijGeenAccount(std::function<void()> Bij) {
  // After the swap Bij holds the previous handler, which the caller gets back and can restore
  // later.
  std::swap(BijGeenAccount(), Bij);
  return Bij;
}

int GebruikerTypeNu() {
  const int gebruiker = modDataParent->Gebruikernummer();
  if (gebruiker <= 0) return 0;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select coalesce(gebruikertype, 0) from gebruiker where gebruikerid = %d"), gebruiker));
  return GelezenType(gebruiker, !q->Eof(), q->Eof() ? 0 : q->Fields(0).AsInteger());
}

bool IsBeheerderNu() { return GebruikerTypeNu() == 1; }

void ControleerBeheerder() {
  const int type = GebruikerTypeNu();
  if (type == kGeenGebruiker) throw Exception(WeigeringGeenAccount());
  if (type != 1) throw Exception(WeigeringBeheerder());
}

void ControleerNietInkijk() {
  const int type = GebruikerTypeNu();
  // Needs its own test: kGeenGebruiker is not 2, so without this line a user whose row is gone
  // would pass as one who may change.
  if (type == kGeenGebruiker) throw Exception(WeigeringGeenAccount());
  if (type == 2) throw Exception(WeigeringInkijk());
}

void ControleerRol(int Rol) {
  if (!modDataParent->AfdelingHeeftRolNu(Rol)) throw Exception(WeigeringRol());
}

bool HoudtBijBeheerder(const QString& Waarde, TAlleenAdm Wijze) {
  // The two ways differ for a missing or odd value: "" gives false under AlsJa (open to all) but
  // true under TenzijNee (administrators only). The comparison is case-sensitive, so "Nee" does
  // not open anything under TenzijNee.
  return Wijze == TAlleenAdm::AlsJa ? Waarde == QLatin1String("ja") : Waarde != QLatin1String("nee");
}

void ControleerAlleenAdm(const QString& Instelling, int Gebied, TAlleenAdm Wijze) {
  if (!HoudtBijBeheerder(TmodZavIniFile::InstellingByName(Instelling, Gebied), Wijze)) return;
  const int type = GebruikerTypeNu();
  if (type == kGeenGebruiker) throw Exception(WeigeringGeenAccount());
  if (type != 1) throw Exception(WeigeringInstelling(Instelling));
}

QString BeheerInstelling(TBeheer Soort) {
  switch (Soort) {
    case TBeheer::Afdelingen:
      return QStringLiteral("alleen_beh_instantie_adm");
    case TBeheer::Stadsdelen:
    case TBeheer::Gebieden:
      return QStringLiteral("alleen_beh_stadsdeel_adm");
    case TBeheer::SubjectSoorten:
      return QStringLiteral("alleen_beh_subjectsoort_adm");
    // The kinds without a setting end here; WeigeringBeheer reads the empty name as administrators
    // only, so a kind added without a case starts out closed.
    default:
      return QString();
  }
}

const QStringList& BeheerInstellingen() {
  // The order fixes the columns of RechtenNu and the positions TRechtenNu::Instelling looks up. A
  // setting added to BeheerInstelling must be added here too, or its value reads as empty and
  // stays closed.
  static const QStringList namen{QStringLiteral("alleen_beh_instantie_adm"), QStringLiteral("alleen_beh_stadsdeel_adm"),
                                 QStringLiteral("alleen_beh_subjectsoort_adm")};
  return namen;
}

QString TRechtenNu::Instelling(const QString& Naam) const {
  const qsizetype i = BeheerInstellingen().indexOf(Naam);
  // An unknown name, or a list not filled because nothing was read, gives an empty value, which
  // TenzijNee treats as closed.
  return i >= 0 && i < Instellingen.size() ? Instellingen.at(i) : QString();
}

TRechtenNu RechtenNu(int Gebruiker) {
  QString kolommen;
  // Adds one scalar subquery per setting, so a setting without a row yields NULL in its own column
  // instead of shifting the others.
  for (const QString& naam : BeheerInstellingen())
    kolommen += Fmt(QStringLiteral(", (select first 1 gi.waarde from instelling i join gebiedinst gi on "
                                   "gi.instellingnr = i.instellingid + 0 and gi.gebiednr = 1 where lower(i.naam) = "
                                   "'%s')"),
                    naam);
  // The one row of rdb$database with a left join keeps the settings coming when the user is gone;
  // a NULL gebruikerid then marks the missing row, which the coalesced type could not show.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select g.gebruikerid, coalesce(g.gebruikertype, 0)%s from rdb$database left join gebruiker g "
                         "on g.gebruikerid = %d"),
          kolommen, Gebruiker));
  TRechtenNu rechten;
  if (q->Eof()) return rechten;
  rechten.Type = GelezenType(Gebruiker, !q->Fields(0).IsNull(), q->Fields(1).AsInteger());
  for (int i = 2; i < q->FieldCount(); ++i) rechten.Instellingen << q->Fields(i).AsString();
  return rechten;
}

TRechtenNu RechtenNu() { return RechtenNu(modDataParent->Gebruikernummer()); }

QString WeigeringBeheer(TBeheer Soort, const TRechtenNu& Rechten) {
  // The type goes before the settings: a setting of "nee" opens the data to ordinary users, not to
  // view-only ones. For type 0 and Stadsdelen, "nee" gives an empty text, while "ja" or "" gives
  // the refusal naming alleen_beh_stadsdeel_adm.
  if (Rechten.IsGeenGebruiker()) return WeigeringGeenAccount();
  if (Rechten.IsInkijk()) return WeigeringInkijk();
  if (Rechten.IsBeheerder()) return QString();
  const QString instelling = BeheerInstelling(Soort);
  if (instelling.isEmpty()) return WeigeringBeheerder();
  return HoudtBijBeheerder(Rechten.Instelling(instelling), TAlleenAdm::TenzijNee) ? WeigeringInstelling(instelling)
                                                                                 : QString();
}

void ControleerBeheer(TBeheer Soort) {
  if (const QString weigering = WeigeringBeheer(Soort, RechtenNu()); !weigering.isEmpty()) throw Exception(weigering);
}

bool MagBeherenNu(TBeheer Soort) { return WeigeringBeheer(Soort, RechtenNu()).isEmpty(); }

TToegang ToegangVan(int Status, int GebruikerType) {
  // Order matters: status -1 stays Geen for a view-only user, while status 1 or 2 drops to Zien
  // for him. With type 0, status 2 gives Invoer. Type 1 has no exemption, so an administrator
  // without a row for the code gets Geen too.
  if (Status < 0 || GebruikerType == kGeenGebruiker) return TToegang::Geen;
  if (Status == 0 || GebruikerType == 2) return TToegang::Zien;
  return Status == 1 ? TToegang::Wijzigen : TToegang::Invoer;
}

TCodeNu CodeNu(const QString& Code) {
  TCodeNu nu;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select (select coalesce(gebruikertype, 0) from gebruiker where gebruikerid = %d) as "
                         "gebruikertype, "
                         "(select first 1 coalesce(status, 0) from gebruikerrechten where gebruikernr = %d and "
                         "lower(onderdeelnr) = lower('%s')) as status from rdb$database"),
          modDataParent->Gebruikernummer(), modDataParent->Gebruikernummer(), SqlEscape(Code)));
  if (q->Eof()) return nu;
  // NULL only without the user's row: a stored NULL reads as 0.
  const bool rij = !q->FieldByName(QStringLiteral("GEBRUIKERTYPE")).IsNull();
  nu.Type = GelezenType(modDataParent->Gebruikernummer(), rij, FieldIntDef(*q, QStringLiteral("GEBRUIKERTYPE"), 0));
  // A right stored with NULL was coalesced to 0 (Zien), so NULL here means there is no row for the
  // code and becomes -1 (Geen).
  nu.Status = FieldIntDef(*q, QStringLiteral("STATUS"), -1);
  return nu;
}

QString ProcesWorkflow(int ProcesID) {
  try {
    return modDataParent->GetWorkflowByEdgeID(modDataParent->GetEdgeByProcesID(ProcesID));
  } catch (const EDatabaseError&) {
    // Passed on before the general handler, so a failing database is not taken for a process
    // without state and judged by its start edge.
    throw;
  } catch (const Exception&) {
    // No state, or one on an edge or step that is gone: the process starts
    // again at its start edge.
  }
  // With several start edges the lowest edgeid decides, which keeps the answer the same on each
  // call.
  const int edge = ZavDatabase->GetInteger(
      Fmt(QStringLiteral("select first 1 edgeid from edge where startstepnr is null and procestypenr = (select "
                         "produkttypenr from proces where procesid = %d) order by edgeid"),
          ProcesID),
      -1);
  if (edge < 0) return QString();
  try {
    return modDataParent->GetWorkflowByEdgeID(edge);
  } catch (const EDatabaseError&) {
    throw;
  } catch (const Exception&) {
    return QString();
  }
}

TCodeNu ProcesRechtNu(int ProcesID) {
  const QString workflow = ProcesWorkflow(ProcesID);
  if (!workflow.isEmpty()) return CodeNu(workflow);
  // A process of a type without any model asks for no code: only the rule
  // that a view-only user changes nothing holds. A model that is there but
  // cannot be read names no code that could be asked: nobody may.
  TCodeNu zonder;
  const bool zonderModel =
      ZavDatabase->GetInteger(
          Fmt(QStringLiteral("select count(*) from proces p where p.procesid = %d and not exists (select 1 from edge "
                             "e where e.procestypenr = p.produkttypenr)"),
              ProcesID),
          0) > 0;
  // Status 1 does not free a view-only user: ToegangVan still lowers it to Zien for type 2. A
  // process whose row is gone counts 0 above and so gets -1.
  zonder.Status = zonderModel ? 1 : -1;
  zonder.Type = GebruikerTypeNu();
  return zonder;
}

namespace {

// The refusal of the first process of the subject the user may not work
// on; empty when he may work on all.
QString AlleWorkflowsWeigering(int SubjectID) {
  TIntegerList processen;
  modDataParent->GetProcesses(SubjectID, processen);
  // Stops at the first refusal, so later processes are not queried. An empty list refuses nothing.
  for (const int proces : processen)
    if (const QString weigering = Weigering(ProcesRechtNu(proces)); !weigering.isEmpty()) return weigering;
  return QString();
}

}  // namespace

bool HeeftAlleWorkflowsNu(int SubjectID) { return AlleWorkflowsWeigering(SubjectID).isEmpty(); }

void ControleerAlleWorkflows(int SubjectID) {
  if (const QString weigering = AlleWorkflowsWeigering(SubjectID); !weigering.isEmpty()) throw Exception(weigering);
}

void ControleerReset(int SubjectID) {
  // Not covered by the next check: for a subject without processes, that one never reads the
  // user's type.
  ControleerNietInkijk();
  ControleerAlleWorkflows(SubjectID);
  ControleerRol(9);
}

QString Weigering(const TCodeNu& Code) {
  // From here on the user may not change; the type is tested before the status so that he hears
  // about his account or view-only role rather than about a code.
  if (Code.MagWijzigen()) return QString();
  if (Code.Type == kGeenGebruiker) return WeigeringGeenAccount();
  return Code.Type == 2 ? WeigeringInkijk() : WeigeringOnderdeel();
}

void ControleerToegang(const TCodeNu& Code) {
  if (const QString weigering = Weigering(Code); !weigering.isEmpty()) throw Exception(weigering);
}

void ControleerCode(const QString& Code) { ControleerToegang(CodeNu(Code)); }

namespace {

// The user's status on the codes Prefix + 0 .. Prefix + (Aantal - 1), -1
// without row, and his type, as stored now (one statement).
QList<int> PaginaCodesNu(const QString& Prefix, int Aantal, int& Type) {
  QList<int> nu(Aantal, -1);
  bool rij = false;
  int type = 0;
  // The union adds the user's own row under an empty code with his type in the status column. This
  // relies on a non-empty Prefix, since a right with an empty code would be read as the user's
  // row.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select lower(onderdeelnr) as code, status from gebruikerrechten where gebruikernr = %d and "
                         "lower(onderdeelnr) starting with '%s' union all select '', coalesce(gebruikertype, 0) from "
                         "gebruiker where gebruikerid = %d"),
          modDataParent->Gebruikernummer(), SqlEscape(Prefix.toLower()), modDataParent->Gebruikernummer()));
  for (; !q->Eof(); q->Next()) {
    if (FieldText(*q, QStringLiteral("CODE")).isEmpty()) {
      rij = true;
      type = FieldIntDef(*q, QStringLiteral("STATUS"), 0);
      continue;
    }
    bool getal = false;
    const int pagina = FieldText(*q, QStringLiteral("CODE")).mid(Prefix.size()).toInt(&getal);
    // The prefix search also finds longer codes: with Prefix "ab" and Aantal 5, "ab3" fills page
    // 3, while "abc1" is no number and "ab12" is out of range, so both are skipped.
    if (getal && pagina >= 0 && pagina < nu.size()) nu[pagina] = FieldIntDef(*q, QStringLiteral("STATUS"), 0);
  }
  Type = GelezenType(modDataParent->Gebruikernummer(), rij, type);
  return nu;
}

}  // namespace

void ControleerPaginaCodes(const QString& Prefix, const QList<TToegang>& Getoond) {
  int type = 0;
  const QList<int> nu = PaginaCodesNu(Prefix, Getoond.size(), type);
  if (type == kGeenGebruiker) throw Exception(WeigeringGeenAccount());
  for (int i = 0; i < nu.size(); ++i) {
    const TToegang getoond = Getoond[i];
    // Compares by code alone (type 0). A page shown as Wijzigen whose status is now 2 allows only
    // Invoer and is refused; one shown as Invoer with status 1 now passes. Pages shown as Zien or
    // Geen had no open inputs to save.
    if (getoond >= TToegang::Invoer && ToegangVan(nu[i]) < getoond) throw Exception(WeigeringOnderdeel());
  }
  if (type == 2) throw Exception(WeigeringInkijk());
}

void ControleerEenPaginaCode(const QString& Prefix, int Aantal) {
  int type = 0;
  const QList<int> nu = PaginaCodesNu(Prefix, Aantal, type);
  TCodeNu code;
  code.Type = type;
  for (const int status : nu) {
    code.Status = status;
    if (code.MagWijzigen()) return;
  }
  // Reached when no page gave full right, also when Aantal is 0, as Status then is still -1. The
  // refusal depends on the type, not on which page came last.
  ControleerToegang(code);
}

void ControleerCodeOfInkijk(const QString& Code, bool Inkijk) {
  // A known code decides alone; the Inkijk flag is then ignored.
  if (!Code.isEmpty()) {
    ControleerCode(Code);
    return;
  }
  if (Inkijk) throw Exception(WeigeringOnderdeel());
  // The window's flag may be older than a demotion to view-only.
  ControleerNietInkijk();
}
