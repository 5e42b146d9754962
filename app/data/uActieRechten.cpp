#include "uActieRechten.h"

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

int GebruikerTypeNu() {
  return ZavDatabase->GetInteger(
      Fmt(QStringLiteral("select gebruikertype from gebruiker where gebruikerid = %d"), modDataParent->Gebruikernummer()),
      0);
}

bool IsBeheerderNu() { return GebruikerTypeNu() == 1; }

void ControleerBeheerder() {
  if (!IsBeheerderNu()) throw Exception(WeigeringBeheerder());
}

void ControleerNietInkijk() {
  if (GebruikerTypeNu() == 2) throw Exception(WeigeringInkijk());
}

void ControleerRol(int Rol) {
  if (!modDataParent->AfdelingHeeftRolNu(Rol)) throw Exception(WeigeringRol());
}

bool HoudtBijBeheerder(const QString& Waarde, TAlleenAdm Wijze) {
  return Wijze == TAlleenAdm::AlsJa ? Waarde == QLatin1String("ja") : Waarde != QLatin1String("nee");
}

void ControleerAlleenAdm(const QString& Instelling, int Gebied, TAlleenAdm Wijze) {
  if (HoudtBijBeheerder(TmodZavIniFile::InstellingByName(Instelling, Gebied), Wijze) && !IsBeheerderNu())
    throw Exception(WeigeringInstelling(Instelling));
}

TToegang ToegangVan(int Status, int GebruikerType) {
  if (Status < 0) return TToegang::Geen;
  if (Status == 0 || GebruikerType == 2) return TToegang::Zien;
  return Status == 1 ? TToegang::Wijzigen : TToegang::Invoer;
}

TCodeNu CodeNu(const QString& Code) {
  TCodeNu nu;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select (select gebruikertype from gebruiker where gebruikerid = %d) as gebruikertype, "
                         "(select first 1 coalesce(status, 0) from gebruikerrechten where gebruikernr = %d and "
                         "lower(onderdeelnr) = lower('%s')) as status from rdb$database"),
          modDataParent->Gebruikernummer(), modDataParent->Gebruikernummer(), SqlEscape(Code)));
  if (q->Eof()) return nu;
  nu.Type = FieldIntDef(*q, QStringLiteral("GEBRUIKERTYPE"), 0);
  nu.Status = FieldIntDef(*q, QStringLiteral("STATUS"), -1);
  return nu;
}

QString Weigering(const TCodeNu& Code) {
  if (Code.MagWijzigen()) return QString();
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
  Type = 0;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select lower(onderdeelnr) as code, status from gebruikerrechten where gebruikernr = %d and "
                         "lower(onderdeelnr) starting with '%s' union all select '', gebruikertype from gebruiker "
                         "where gebruikerid = %d"),
          modDataParent->Gebruikernummer(), SqlEscape(Prefix.toLower()), modDataParent->Gebruikernummer()));
  for (; !q->Eof(); q->Next()) {
    if (FieldText(*q, QStringLiteral("CODE")).isEmpty()) {
      Type = FieldIntDef(*q, QStringLiteral("STATUS"), 0);
      continue;
    }
    bool getal = false;
    const int pagina = FieldText(*q, QStringLiteral("CODE")).mid(Prefix.size()).toInt(&getal);
    if (getal && pagina >= 0 && pagina < nu.size()) nu[pagina] = FieldIntDef(*q, QStringLiteral("STATUS"), 0);
  }
  return nu;
}

}  // namespace

void ControleerPaginaCodes(const QString& Prefix, const QList<TToegang>& Getoond) {
  int type = 0;
  const QList<int> nu = PaginaCodesNu(Prefix, Getoond.size(), type);
  for (int i = 0; i < nu.size(); ++i) {
    const TToegang getoond = Getoond[i];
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
  ControleerToegang(code);
}

void ControleerCodeOfInkijk(const QString& Code, bool Inkijk) {
  if (!Code.isEmpty()) {
    ControleerCode(Code);
    return;
  }
  if (Inkijk) throw Exception(WeigeringOnderdeel());
  // The window's flag may be older than a demotion to view-only.
  ControleerNietInkijk();
}
