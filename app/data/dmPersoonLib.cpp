/*
 * Words the roles of a person as one Dutch phrase. The public functions settle the person, product
 * type and attorney number and choose between rolpersoon and ges_rolpersoon; RolesText runs the
 * query and TranslateRol turns the role numbers into text. A snapshot without rows in
 * ges_rolpersoon takes another path and is worded from the flags in GES_PERSOON. The naming
 * switches are cached per area, and ZavDatabase and GlobalLog must be set before a text is asked
 * for.
 */
#include "dmPersoonLib.h"

#include <QSet>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uZavDatabase.h"

TmodPersoonLib* modPersoonLib = nullptr;

namespace {

TFbBaseDatabase& Db() { return *ZavDatabase; }

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

const QString kGeenDirecteRol = QStringLiteral("Geen directe rol");
const QString kOndernemer = QStringLiteral("Ondernemer");
const QString kBestuurderLeidinggevend = QStringLiteral("Bestuurder, leidinggevend");
const QString kLeidinggevendeNietOndernemer = QStringLiteral("Leidinggevende, niet zijnde ondernemer of bestuurslid");
const QString kStilleVennoot = QStringLiteral("Bestuurder, stille vennoot");
const QString kExploitantBeheerder = QStringLiteral("Exploitant, beheerder");
const QString kOrganisator = QStringLiteral("Organisator");

bool In(int value, std::initializer_list<int> values) {
  for (const int v : values)
    if (v == value) return true;
  return false;
}

}  // namespace

TmodPersoonLib::TmodPersoonLib() = default;

TmodPersoonLib::~TmodPersoonLib() = default;

// After this the next text for an area reads its switches again; until then a setting changed
// during the run goes unnoticed.
void TmodPersoonLib::DataModuleCreate(QObject*) { FOudeNaamgeving.clear(); }

TmodDataParent& TmodPersoonLib::Data() { return DataParentOrOwn(FOwnData); }

const TmodPersoonLib::TOudeNaamgeving& TmodPersoonLib::OudeNaamgeving(int GebiedID) {
  // Area -1 reads area 1, so both share one entry.
  const int gebied = GebiedID == -1 ? 1 : GebiedID;
  // The returned reference points into the hash, so a caller should take what it needs before
  // another area is added. TranslateRol copies its switch at once.
  auto found = FOudeNaamgeving.constFind(gebied);
  if (found != FOudeNaamgeving.constEnd()) return found.value();
  TOudeNaamgeving naamgeving;
  naamgeving.Exploitatie = TmodZavIniFile::InstellingIsJa(QStringLiteral("oude_naamgeving_ex"), gebied);
  naamgeving.APV = TmodZavIniFile::InstellingIsJa(QStringLiteral("oude_naamgeving_apv"), gebied);
  naamgeving.Aanwezigheid = TmodZavIniFile::InstellingIsJa(QStringLiteral("oude_naamgeving_aw"), gebied);
  return FOudeNaamgeving.insert(gebied, naamgeving).value();
}

// Moves the dataset's cursor to the end. The role numbers go into a set, so row order and
// duplicates have no effect, and a row without a ROLNR becomes -1, which matches no role.
QString TmodPersoonLib::TranslateRol(TDataSet& ADataSet, int GebiedID, int ProduktTypeNR, int VolmachtNR) {
  LogDebug(Fmt(QStringLiteral("TmodPersoonLib.TranslateRol(ADataSet; GebiedID: %d; ProduktTypeNR: %d; VolmachtNR: %d)"),
               GebiedID, ProduktTypeNR, VolmachtNR));
  const bool oud = OudeNaamgeving(GebiedID).Exploitatie;
  QSet<int> roles;
  for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next()) roles.insert(FieldIntDef(ADataSet, QStringLiteral("ROLNR"), -1));

  const int pt = ProduktTypeNR;
  QString result = kGeenDirecteRol;
  // The function roles in this order; the last one present wins.
  for (const int role : {6, 3, 4, 5, 7, 11, 8, 9}) {
    // With roles 3, 8 and 0, role 3 first gives "Ondernemer", role 8 then replaces it, and the
    // result is "Bestuurder, stille vennoot, aanvrager".
    if (!roles.contains(role)) continue;
    switch (role) {
      case 6:
        result = pt == 9 ? QStringLiteral("Leidinggevende") : QStringLiteral("Bedrijfsleider");
        break;
      case 3:
        // The older naming changes nothing for product types 1 and 5. With it on, type 22 gives
        // "Organisator" and type 9 "Exploitant, beheerder"; with it off both give "Ondernemer".
        result = !oud || In(pt, {1, 5}) ? kOndernemer : In(pt, {20, 22}) ? kOrganisator : kExploitantBeheerder;
        break;
      case 4:
        result = !oud || In(pt, {1, 5}) ? kBestuurderLeidinggevend : kExploitantBeheerder;
        break;
      case 5:
        // Only product type 1 is exempt from the older naming here; type 5 becomes "Beheerder",
        // unlike in roles 3, 4 and 7.
        result = !oud || pt == 1 ? kLeidinggevendeNietOndernemer : QStringLiteral("Beheerder");
        break;
      case 7:
        result = !oud || In(pt, {1, 5})  ? QStringLiteral("Bestuurder, geen leidinggevende")
                 : In(pt, {9, 22}) ? kOrganisator
                                   : QStringLiteral("Exploitant, geen beheerder");
        break;
      case 11:
        result = QStringLiteral("Niet operationeel leidinggevende");
        break;
      case 8:
        result = kStilleVennoot;
        break;
      case 9:
        result = QStringLiteral("Bestuurder, heeft gevolmachtigd");
        // Without an attorney number the phrase ends at "gevolmachtigd", and no name is looked up.
        if (VolmachtNR != -1) result += QStringLiteral(" aan ") + Data().GetPersoonNaam(VolmachtNR, QString(), false);
        break;
    }
  }
  // These three are added to whatever function role was found, so an applicant without one reads
  // "Geen directe rol, aanvrager".
  if (roles.contains(0)) result += QStringLiteral(", aanvrager");
  if (roles.contains(1)) result += QStringLiteral(", contactpersoon");
  if (roles.contains(2)) result += QStringLiteral(", houder");
  return result;
}

QString TmodPersoonLib::RolesText(const QString& sql, int GebiedID, int ProduktTypeNR, int VolmachtNR) {
  // The dataset is opened here for TranslateRol alone, so walking it never moves a caller's
  // cursor.
  TDataSetPtr q = Db().OpenQuery(sql);
  return TranslateRol(*q, GebiedID, ProduktTypeNR, VolmachtNR);
}

QString TmodPersoonLib::GetPersoonBeschrijving(int PersoonNR, int SubjectNR, int GebiedID, int ProduktTypeNR,
                                               int VolmachtNr, int Ges_Bedrijfnr) {
  LogDebug(Fmt(QStringLiteral("TmodPersoonLib.GetPersoonBeschrijving(PersoonNR: %d; SubjectNR: %d; GebiedID: %d; "
                              "ProduktTypeNR: %d; VolmachtNr: %d; Ges_Bedrijfnr: %d): String;"),
               PersoonNR, SubjectNR, GebiedID, ProduktTypeNR, VolmachtNr, Ges_Bedrijfnr));
  // The two tables differ in their key: live roles hang on the subject, snapshot roles on the
  // snapshot number, and SubjectNR is then left out of the query.
  const QString sql =
      Ges_Bedrijfnr == -1
          ? Fmt(QStringLiteral("select rolnr from rolpersoon where persoonnr = %d and subjectnr = %d and produkttypenr = %d"),
                PersoonNR, SubjectNR, ProduktTypeNR)
          : Fmt(QStringLiteral("select rolnr from ges_rolpersoon where persoonnr = %d and ges_bedrijfnr = %d and "
                               "produkttypenr = %d"),
                PersoonNR, Ges_Bedrijfnr, ProduktTypeNR);
  return RolesText(sql, GebiedID, ProduktTypeNR, VolmachtNr);
}

QString TmodPersoonLib::GetPersoonBeschrijving(const TDataSet& ADataSet, int SubjectNR, int GebiedID, int ProduktTypeNR,
                                               int Ges_Bedrijfnr) {
  return GetPersoonBeschrijving(FieldIntDef(ADataSet, QStringLiteral("PERSOONID"), -1), SubjectNR, GebiedID, ProduktTypeNR,
                                FieldIntDef(ADataSet, QStringLiteral("VOLMACHTNR"), -1), Ges_Bedrijfnr);
}

QString TmodPersoonLib::GetPersoonBeschrijvingWillekeurigProdukt(int SubjectNr, int PersoonNr,
                                                                 bool IncludeProdBeschrijving) {
  // The ordering puts the lowest product type first. Without any role the type stays -1, the
  // second query finds no rows either, and the text is "Geen directe rol".
  const int produktType = Db().GetInteger(
      Fmt(QStringLiteral("select produkttypenr from rolpersoon where subjectnr = %d and persoonnr = %d order by "
                         "produkttypenr"),
          SubjectNr, PersoonNr),
      -1);
  // No attorney number is passed, so this text never names the attorney.
  const QString text = GetPersoonBeschrijving(PersoonNr, SubjectNr, 1, produktType, -1, -1);
  if (!IncludeProdBeschrijving) return text;
  return Fmt(QStringLiteral("%s (%s)"), text, Data().GetProduktType(produktType));
}

QString TmodPersoonLib::GetHistoryPersoonBeschrijving(const TDataSet& ADataSet, int GesBedrijfNR, int GebiedID,
                                                      int ProduktTypeNR) {
  int persoon = FindFieldInt(ADataSet, QStringLiteral("GES_PERSOONID"));
  if (persoon <= 0) persoon = FieldIntDef(ADataSet, QStringLiteral("PERSOONID"), -1);
  // The count covers the whole snapshot, not this person. If others have role rows and this person
  // has none, the newer path is taken and gives "Geen directe rol".
  if (Db().CountRecord(
          Fmt(QStringLiteral("select count(persoonnr) from ges_rolpersoon where ges_bedrijfnr = %d"), GesBedrijfNR),
          ltDebug) == 0)
    return GetPersoonBeschrijvingOudeManier(GesBedrijfNR, persoon);
  // The column may be missing from the dataset; that and a NULL both count as no attorney.
  const TField* volmacht = ADataSet.FindField(QStringLiteral("VOLMACHTNR"));
  return RolesText(Fmt(QStringLiteral("select rolnr from ges_rolpersoon where persoonnr = %d and ges_bedrijfnr = %d and "
                                      "produkttypenr = %d"),
                       persoon, GesBedrijfNR, ProduktTypeNR),
                   GebiedID, ProduktTypeNR, volmacht && !volmacht->IsNull() ? volmacht->AsInteger() : -1);
}

QString TmodPersoonLib::GetPersoonBeschrijvingOudeManier(int GesBedrijfNr, int GesPersoonNr) {
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM GES_PERSOON WHERE GES_BEDRIJFNR = %d AND GES_PERSOONID = %d"), GesBedrijfNr,
          GesPersoonNr));
  if (q->Eof()) return QString();
  const auto flag = [&q](const char* field) { return FieldBoolean(*q, QString::fromLatin1(field)); };
  const int volmacht = FieldIntDef(*q, QStringLiteral("VOLMACHTNR"), -1);
  // A lambda, so the name is looked up only in the two branches that print it.
  const auto gevolmachtigde = [this, volmacht] { return Data().GetPersoonNaam(volmacht, QString(), false); };
  // The order of the tests decides when several flags are set: an ISONDERNEMER row is "Ondernemer"
  // even if ISBESTUURDER is set too.
  if (flag("ISONDERNEMER")) return kOndernemer;
  if (flag("ISALLEENLEIDING")) return kLeidinggevendeNietOndernemer;
  if (flag("ISBESTUURDER")) {
    // Here -99 marks a silent partner instead of a person. It must be tested before
    // HEEFTGEVOLMACHTIGD, or -99 would be looked up as a person's number.
    if (volmacht == -99) return kStilleVennoot;
    if (flag("HEEFTGEVOLMACHTIGD")) return QStringLiteral("Bestuurder, heeft gevolmachtigd aan ") + gevolmachtigde();
    return kBestuurderLeidinggevend;
  }
  // Reached when none of the three flags above is set; without ISBEST_GLEID as well, the person is
  // a volunteer.
  if (!flag("ISBEST_GLEID")) return QStringLiteral("Vrijwilliger");
  if (volmacht == -99) return kStilleVennoot;
  if (flag("HEEFTGEVOLMACHTIGD"))
    return QStringLiteral("Bestuurder, niet leidinggevend, heeft gevolmachtigd aan ") + gevolmachtigde();
  return QStringLiteral("Bestuurder, niet leidinggevend");
}
