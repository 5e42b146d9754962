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

void ControleerCode(const QString& Code) {
  if (modDataParent->GebruikerHasCode(Code) != 1) throw Exception(WeigeringOnderdeel());
}

void ControleerPaginaCodes(const QString& Prefix, const QList<int>& Getoond) {
  QList<int> nu(Getoond.size(), -1);
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select lower(onderdeelnr) as code, status from gebruikerrechten where gebruikernr = %d and "
                         "lower(onderdeelnr) starting with '%s'"),
          modDataParent->Gebruikernummer(), Prefix.toLower()));
  for (; !q->Eof(); q->Next()) {
    bool getal = false;
    const int pagina = FieldText(*q, QStringLiteral("CODE")).mid(Prefix.size()).toInt(&getal);
    if (getal && pagina >= 0 && pagina < nu.size()) nu[pagina] = FieldIntDef(*q, QStringLiteral("STATUS"), 0);
  }
  for (int i = 0; i < nu.size(); ++i)
    if (Getoond[i] > 0 && nu[i] <= 0) throw Exception(WeigeringOnderdeel());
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
