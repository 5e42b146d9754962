#include "uZoekPersoon.h"

#include "dmDataParent.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"

QString ZoekPersoonSql(const TZoekPersoonCriteria& Criteria) {
  QString where;
  if (!Criteria.OokRechtspersonen) where += QStringLiteral("and (isrechtspersoon<>1 or isrechtspersoon is null) ");
  // The surname is lower-cased as typed: a blank in it is part of the search.
  if (!Criteria.Achternaam.trimmed().isEmpty())
    where += QStringLiteral("and lower(achternaam) like '%") + SqlEscape(Criteria.Achternaam.toLower()) +
             QStringLiteral("%' ");
  if (!Criteria.BSN.trimmed().isEmpty())
    where += QStringLiteral("and sofinummer like '%") + SqlEscape(Criteria.BSN) + QStringLiteral("%' ");
  if (Criteria.AlleenZonderSubject)
    where += QStringLiteral("and persoonid not in (select persoonnr from rolpersoon) ");
  if (!where.isEmpty()) where = QStringLiteral(" where ") + where.mid(4).trimmed();
  return QStringLiteral("select persoonid from persoon%1 order by lower(coalesce(achternaam, '') || coalesce(naam, ''))")
      .arg(where);
}

QList<int> ZoekPersonen(const TZoekPersoonCriteria& Criteria) {
  QList<int> ids;
  TDataSetPtr q = ZavDatabase->OpenQuery(ZoekPersoonSql(Criteria));
  for (; !q->Eof(); q->Next()) ids.append(FieldIntDef(*q, QStringLiteral("persoonid"), -1));
  return ids;
}

QList<int> DubbelePersonen(int HoofdPersoonID, const QList<int>& Geselecteerd) {
  QList<int> dubbelen;
  for (const int id : Geselecteerd)
    if (id != HoofdPersoonID && !dubbelen.contains(id)) dubbelen.append(id);
  return dubbelen;
}

void VoegPersonenSamen(int HoofdPersoonID, const QList<int>& Dubbelen) {
  TSavepointGuard guard(*ZavDatabase);
  for (const int dubbel : Dubbelen) modDataParent->VeegDubbelPersoon(HoofdPersoonID, dubbel);
  guard.Release();
}
