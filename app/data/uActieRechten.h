#pragma once
// The refusals of an action whose right was withdrawn. A window shows its
// actions as it read them when it opened or its selection changed; another
// workstation may withdraw a setting, a user's code or a department's role
// at any time after, so an action that cannot be undone reads its own
// again when the user confirms or clicks, and refuses with these.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>

// "U bent niet bevoegd deze actie uit te voeren (instelling <Instelling>)."
QString WeigeringInstelling(const QString& Instelling);
// "U bent niet bevoegd deze actie uit te voeren (afdeling heeft verkeerde rol)."
QString WeigeringRol();
// The user's code for the part of the program no longer gives full rights.
QString WeigeringOnderdeel();
// The user is no longer an administrator.
QString WeigeringBeheerder();
// The user has become a view-only user.
QString WeigeringInkijk();
// The logged-in user's row is gone: "Uw account bestaat niet meer. ...".
QString WeigeringGeenAccount();

// GEBRUIKERTYPE as read for a logged-in user the database does not know
// (his row is gone, or it cannot be read): he has no right at all, not
// even to look. No row reads as it: a stored type is read as 1, 2 or, any
// other value (-1 of an older installation too), 0 (GebruikerTypeVan).
constexpr int kGeenGebruiker = std::numeric_limits<int>::min();
// The type the rules read for a stored GEBRUIKERTYPE: 1 and 2 as they are,
// anything else as an ordinary user (0).
constexpr int GebruikerTypeVan(int Opgeslagen) { return Opgeslagen == 1 || Opgeslagen == 2 ? Opgeslagen : 0; }
// Whether a user of this type changes nothing: view-only, or unknown.
inline bool ZietHoogstens(int GebruikerType) { return GebruikerType == 2 || GebruikerType == kGeenGebruiker; }
// Told by every reader of rights that finds the logged-in user's row gone;
// the program ends his session (the shell sets what it does). Without a
// function set, nothing happens beyond the refusals.
void GeenAccountGezien();
std::function<void()> SetBijGeenAccount(std::function<void()> Bij);

// The logged-in user's GEBRUIKERTYPE as stored now (one statement): 1 an
// administrator, 2 a view-only user, 0 (or NULL, any other value) an
// ordinary user; kGeenGebruiker for a user without row. Before the login
// (user 0) nobody acts: 0, as the write gate lets the program's start write.
int GebruikerTypeNu();
bool IsBeheerderNu();
// Raises WeigeringBeheerder() unless the user, as stored now, is an
// administrator (one statement); WeigeringGeenAccount() without row.
void ControleerBeheerder();
// Raises WeigeringInkijk() when the user, as stored now, is a view-only
// user (one statement); WeigeringGeenAccount() without row.
void ControleerNietInkijk();

// Raises WeigeringRol() unless the user's department, as it is now, has
// the workflow role (one statement).
void ControleerRol(int Rol);
// How an area's setting keeps an action to administrators: when it is "ja"
// ("alleen_vrijgeven_adm", "alleen_doc_vegen_adm", ...), or unless it is
// "nee" ("alleen_vegen_adm", "alleen_beh_*_adm").
enum class TAlleenAdm { AlsJa, TenzijNee };
// Whether the setting's value keeps the action to administrators.
bool HoudtBijBeheerder(const QString& Waarde, TAlleenAdm Wijze);
// Raises WeigeringInstelling() when the area's setting keeps the action to
// administrators and the user, as stored now, is none (the setting, and
// the user's row only when the setting keeps the action).
void ControleerAlleenAdm(const QString& Instelling, int Gebied, TAlleenAdm Wijze = TAlleenAdm::AlsJa);

// The administrator's data: who may change it is decided by the user's
// type and area 1's settings, by the screens' handlers and by the write
// gate alike (uSchrijfPoort).
enum class TBeheer {
  Gebruikers,      // users and their codes: administrators
  Afdelingen,      // departments, their districts and roles: "alleen_beh_instantie_adm"
  Stadsdelen,      // districts: "alleen_beh_stadsdeel_adm"
  Gebieden,        // areas, with the rows a new area copies: "alleen_beh_stadsdeel_adm"
  SubjectSoorten,  // subject kinds: "alleen_beh_subjectsoort_adm"
  Instellingen,    // settings and the database's version: administrators
  ProcesModellen,  // steps, edges, states and roles of the process models: administrators
  Schema,          // the database's tables: administrators
};
// The setting that opens the data to every user when it is "nee"; empty
// when only administrators change it.
QString BeheerInstelling(TBeheer Soort);
// The logged-in user's type and the settings that open the administrator's
// data, as read at one moment.
struct TRechtenNu {
  // GEBRUIKERTYPE: 1 administrator, 2 view-only, kGeenGebruiker without
  // row (and until read: no right is assumed).
  int Type = kGeenGebruiker;
  // The rights could not be read at all (the database cannot tell who he
  // is): no right, as without row, but no sign that the account went.
  bool Onleesbaar = false;
  QStringList Instellingen;  // area 1's values of BeheerInstellingen(), in that order
  bool IsBeheerder() const { return Type == 1; }
  bool IsInkijk() const { return Type == 2; }
  bool IsGeenGebruiker() const { return Type == kGeenGebruiker; }
  QString Instelling(const QString& Naam) const;
};
// The settings of BeheerInstelling, each once.
const QStringList& BeheerInstellingen();
// The user's rights as stored now (one statement); Type kGeenGebruiker
// without row (the logged-in user's missing row is told, GeenAccountGezien).
TRechtenNu RechtenNu(int Gebruiker);
TRechtenNu RechtenNu();
// The refusal of a change of the data by the user with these rights, empty
// when he may: a user without row and a view-only user change nothing,
// the rest as the setting or the administrator's right says.
QString WeigeringBeheer(TBeheer Soort, const TRechtenNu& Rechten);
// Raises WeigeringBeheer for the rights as stored now.
void ControleerBeheer(TBeheer Soort);
// Whether WeigeringBeheer lets the user, as stored now, change the data.
bool MagBeherenNu(TBeheer Soort);

// The one reader of a right on a part of the program, and the one rule for
// what its stored status allows: -1 (no row) hides, 0 only shows, 1
// changes; any other status (2) shows the part with its inputs open, as the
// company and person dialogs show such a page, without being a right to
// change: what such a page holds is saved only along with a code that
// changes. A view-only user changes nothing and has no inputs open,
// whatever his codes say. The values are in order of what they allow.
enum class TToegang { Geen, Zien, Invoer, Wijzigen };
// GebruikerType 0 where only the code decides (what a page shows); a user
// without row (kGeenGebruiker) has no access at all.
TToegang ToegangVan(int Status, int GebruikerType = 0);
struct TCodeNu {
  int Status = -1;  // GEBRUIKERRECHTEN.STATUS, -1 without row
  int Type = 0;     // GEBRUIKERTYPE, kGeenGebruiker without the user's row
  TToegang Toegang() const { return ToegangVan(Status, Type); }
  bool MagWijzigen() const { return Toegang() == TToegang::Wijzigen; }
};
// The logged-in user's status on the code and his type, as stored now (one
// statement).
TCodeNu CodeNu(const QString& Code);
// Raises the refusal unless the code, as stored now, lets the user change:
// WeigeringInkijk() for a view-only user, else WeigeringOnderdeel().
void ControleerCode(const QString& Code);
// The one rule for the right to work on a process, which every reader
// asks: the user's code on the workflow of the edge the process's state
// names, or, for a process without state (or whose state names an edge or
// step that is gone), of its product type's start edge, where it starts
// again; and his type, as stored now. A process of a type without any
// model asks for no code (Status 1); one whose model cannot be read (edges
// without a start edge, an edge or step that names no workflow) is free
// for nobody (Status -1).
QString ProcesWorkflow(int ProcesID);
TCodeNu ProcesRechtNu(int ProcesID);
// Whether the user, as stored now, may work on every process of the
// subject by that rule. ControleerAlleWorkflows raises the refusal
// (WeigeringInkijk() for a view-only user, else WeigeringOnderdeel())
// unless he may.
bool HeeftAlleWorkflowsNu(int SubjectID);
void ControleerAlleWorkflows(int SubjectID);
// The reset of every process of the subject, wherever it is offered: the
// user, as stored now, is not view-only, may work on every process of the
// subject and his department has role 9; raises the refusal unless so.
void ControleerReset(int SubjectID);
// The same for the code as read: raises its refusal unless it changes.
void ControleerToegang(const TCodeNu& Code);
// Its refusal, empty when the code as read lets the user change:
// WeigeringGeenAccount() for a user without row.
QString Weigering(const TCodeNu& Code);
// For a dialog of pages guarded by the codes Prefix + page number: raises
// WeigeringOnderdeel() when a page it showed with its inputs open (Getoond,
// by ToegangVan of its status) allows less by the codes as stored now, and
// WeigeringInkijk() when the user has become view-only (one statement).
void ControleerPaginaCodes(const QString& Prefix, const QList<TToegang>& Getoond);
// For a dialog of pages that saves only when one of its pages gives full
// right: raises the refusal (WeigeringInkijk() for a view-only user, else
// WeigeringOnderdeel()) unless one of the codes Prefix + 0 .. Prefix +
// (Aantal - 1), as stored now, lets the user change (one statement).
void ControleerEenPaginaCode(const QString& Prefix, int Aantal);
// For a window that knows the code guarding its changes, ControleerCode(Code);
// for one told only a view-only flag (Code empty), WeigeringOnderdeel() when
// the flag is set and WeigeringInkijk() when the user is view-only now.
void ControleerCodeOfInkijk(const QString& Code, bool Inkijk);
