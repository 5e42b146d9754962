#include "uActieRechten.h"

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "uCompat.h"
#include "uExceptions.h"

QString WeigeringInstelling(const QString& Instelling) {
  return Fmt(QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling %s)."), Instelling);
}

QString WeigeringRol() {
  return QStringLiteral("U bent niet bevoegd deze actie uit te voeren (afdeling heeft verkeerde rol).");
}

QString WeigeringOnderdeel() {
  return QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel).");
}

void ControleerRol(int Rol) {
  if (!modDataParent->AfdelingHeeftRolNu(Rol)) throw Exception(WeigeringRol());
}

void ControleerAlleenAdm(const QString& Instelling, int Gebied, bool IsAdmin) {
  if (!IsAdmin && TmodZavIniFile::InstellingIsJa(Instelling, Gebied)) throw Exception(WeigeringInstelling(Instelling));
}
