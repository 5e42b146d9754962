/*
 * Connects the program's persons to the population register: it looks up one person, keeps the
 * subscription table StUFbgPersoon in step with the register, and applies incoming
 * StUFbgKennisgeving rows to Persoon and SubPersoon. DoStUFbgUpdate is the batch: changes and
 * additions first, deaths second, queued subscriptions last, because the earlier steps can queue
 * work for the last. Gesynchroniseerd = 0 is that queue; VerwerkAbonnement empties it through one
 * of two clients, chosen per area. KennisgevingVerwerkt holds the result code of a notification,
 * with 1 meaning done. Applied changes are reported per subject in StUFbgWijziging, where they
 * stay open until Geaccordeerd is filled.
 */
#include "dmStUFbgKoppeling.h"

#include <QSet>
#include <QStringList>

#include "dmDataParent.h"
#include "dmInstance.h"
#include "dmStUFbgVSKoppeling.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibWindows.h"
#include "uCompat.h"
#include "uGbaClient.h"
#include "uGbaVClient.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

TmodStUFbgKoppeling* modStUFbgKoppeling = nullptr;

namespace {

// GetPersoon compares the answer with this text literally, so another spelling of an empty element
// counts as a person found.
const QString kEmptyPerson = QStringLiteral("<person/>");

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }
void LogStandard(const QString& Text) { GlobalLog->AddLog(ltStandard, Text); }

// Dereferences the global at each call, so ZavDatabase must be set before a method here touches
// the database.
TFbBaseDatabase& Db() { return *ZavDatabase; }

// Adds the quotes and nothing else; the argument must have been through SqlEscape already, or a
// quote in the text would end the literal early.
QString Quoted(const QString& Escaped) { return QLatin1Char('\'') + Escaped + QLatin1Char('\''); }

// The supplier is a setting per area, so two subscriptions in one batch can go through different
// clients.
bool IsCentric(int Gebied) {
  return TmodZavIniFile::InstellingByName(QStringLiteral("gba_leverancier_brs"), Gebied) == QLatin1String("Centric");
}

bool FieldIsNull(const TDataSet& Row, const QString& Name) { return Row.FieldByName(Name).IsNull(); }
// Only the value 1 is true; a field that yields the default 0 counts as false, and so does a 2.
bool Flag(const TDataSet& Row, const QString& Name) { return FieldIntDef(Row, Name, 0) == 1; }
QString TrueFalse(bool Value) { return BooleanToTrueFalse(Value); }

// A date-time column as a statement value: the literal, or NULL.
QString DateValue(const TDataSet& Row, const QString& Name) {
  // NULL goes into the statement without quotes. It also makes two empty columns compare as equal
  // in PasWijzigingToe.
  if (FieldIsNull(Row, Name)) return QStringLiteral("NULL");
  return SqlDateTimeLiteral(dtInterbase, FieldDateTime(Row, Name));
}

// A whole-number column as a statement value: the number, or NULL.
QString IntValue(const TDataSet& Row, const QString& Name) {
  if (FieldIsNull(Row, Name)) return QStringLiteral("NULL");
  return QString::number(Row.FieldByName(Name).AsInteger());
}

// A text column as a statement value, cut to Length (0: no limit) and
// escaped; none is the empty text.
QString TextValue(const TDataSet& Row, const QString& Name, int Length = 0) {
  return Quoted(SqlEscape(FieldText(Row, Name), Length));
}

// The log text of a notification's result status.
QString StatusText(int Status) {
  // These are the codes that the Process methods and VerwerkOverlijden return and SetStatus
  // stores. Code 0, not yet processed, falls to the default and is logged as a dash.
  switch (Status) {
    case 1:
      return QStringLiteral("is verwerkt.");
    case 2:
      return QStringLiteral("matcht niet met 1 persoon in StUFbgPersoon.");
    case 3:
      return QStringLiteral("heeft een niet ondersteunde mutatiesoort.");
    case 4:
      return QStringLiteral("bevat geen SleutelZAV of geen SleutelGBA.");
    case 5:
      return QStringLiteral("BSN matcht meerdere (sub)personen.");
    case 6:
      return QStringLiteral("is incompatible met match in StUFbgPersoon.");
    case 7:
      return QStringLiteral("persoon niet gevonden als persoon of subpersoon.");
    default:
      return QStringLiteral("-");
  }
}

void LogKennisgeving(const TDataSet& Row, int Status) {
  LogStandard(Fmt(QStringLiteral("Bericht met referentienummer %s (Id: %d; SleutelGBA: %s; SleutelZAV: %s; "
                                 "Mutatiesoort: %s; TijdstipBericht: %s) "),
                  FieldText(Row, QStringLiteral("REFERENTIENUMMER")),
                  FieldIntDef(Row, QStringLiteral("STUFBGKENNISGEVINGID"), -1),
                  FieldText(Row, QStringLiteral("SLEUTELVERZENDEND")),
                  FieldText(Row, QStringLiteral("SLEUTELONTVANGEND")), FieldText(Row, QStringLiteral("MUTATIESOORT")),
                  FieldText(Row, QStringLiteral("TIJDSTIPBERICHT"))) +
              StatusText(Status));
}

void LogAbonnement(const TDataSet& Row) {
  LogStandard(Fmt(QStringLiteral(" - sleutelZAV: %s; sleutelGBA: %s; opzeggen: %d; nieuw: %d; gesynchroniseerd: %d; "
                                 "bevestigd: %d; gebiednr: %d; uitGbaV: %d; functieAdresGbaV: %s"),
                  FieldText(Row, QStringLiteral("SLEUTELZAV")), FieldText(Row, QStringLiteral("SLEUTELGBA")),
                  FieldIntDef(Row, QStringLiteral("ABONNEMENTOPZEGGEN"), 0), FieldIntDef(Row, QStringLiteral("NIEUW"), 0),
                  FieldIntDef(Row, QStringLiteral("GESYNCHRONISEERD"), 0),
                  FieldIntDef(Row, QStringLiteral("ABONNEMENTBEVESTIGD"), 0),
                  FieldIntDef(Row, QStringLiteral("GEBIEDNR"), 0), FieldIntDef(Row, QStringLiteral("UITGBAV"), 0),
                  FieldText(Row, QStringLiteral("FUNCTIEADRESGBAV"))));
}

// The keys of a notification: the register's, and the program's (the
// padded BSN when the notification has none).
void LeesSleutels(const TDataSet& Row, QString& SleutelGBA, QString& SleutelZAV) {
  // A program key from the notification is used as it came; only the BSN fallback is padded, so
  // "12345678" becomes "012345678". When both are empty SleutelZAV stays empty, and the callers
  // answer with status 4.
  SleutelGBA = FieldText(Row, QStringLiteral("SLEUTELVERZENDEND"));
  SleutelZAV = FieldText(Row, QStringLiteral("SLEUTELONTVANGEND"));
  const QString bsn = FieldText(Row, QStringLiteral("BSNUMMER"));
  if (SleutelZAV.isEmpty()) {
    LogDebug(QStringLiteral("Gebruik BSN als SleutelZAV."));
    if (!bsn.isEmpty()) SleutelZAV = BsnMetVoorloopnullen(bsn);
  }
  LogDebug(QStringLiteral("sleutelGBA: ") + SleutelGBA);
  LogDebug(QStringLiteral("sleutelZAV: ") + SleutelZAV);
  LogDebug(QStringLiteral("BSN: ") + bsn);
}

int GebiedVan(const TDataSet& Row) {
  const int gebied = FieldIntDef(Row, QStringLiteral("GEBIEDNR"), 0);
  // A missing, zero or negative area becomes area 1, so the settings are never asked for an area
  // below 1 on behalf of a table row.
  return gebied > 0 ? gebied : 1;
}

void SetStatus(int KennisgevingID, int Status) {
  // Overwrites the previous code, so a retry that succeeds turns for instance a 7 into a 1 and
  // takes the row out of later runs.
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("Update StUFbgKennisgeving Set KennisgevingVerwerkt = %d Where StUFbgKennisgevingID = %d"),
          Status, KennisgevingID));
}

// The single items a change carries, with the length a text is cut to (0:
// none) and the kind of value.
enum class TSoort { Tekst, Getal, Datum };
// One row of the table below: a source column, its target column and how to write the value.
// PasWijzigingToe also reads Kolom with "_ORG" added, so a new entry needs that second column in
// the notification as well.
struct TEnkelItem {
  const char* Kolom;  // in the notification
  const char* Doel;   // in the person's table
  int Lengte;
  TSoort Soort;
};
// Doel must exist under the same name in both Persoon and SubPersoon, as one loop serves both
// tables. A column whose name differs between them, like the BSN, has to be handled outside this
// list.
const TEnkelItem kEnkeleItems[] = {
    {"TELEFOONNUMMER", "Telefoonnummer", 15, TSoort::Tekst},
    {"FAXNUMMER", "Faxnummer", 15, TSoort::Tekst},
    {"EMAILADRES", "Emailadres", 40, TSoort::Tekst},
    {"DATUMVERTREKUITNEDERLAND", "DatumVertrekUitNederland", 0, TSoort::Datum},
    {"LANDEMIGRATIE", "Land", 50, TSoort::Tekst},
    {"INDICATIEGEHEIM", "IndicatieGeheim", 0, TSoort::Getal},
    {"AANDUIDINGNAAMGEBRUIK", "AanduidingNaamgebruik", 0, TSoort::Tekst},
    {"ADRESINONDERZOEK", "AdresInOnderzoek", 0, TSoort::Getal},
    {"DATUMOVERLIJDEN", "DatumOverlijden", 0, TSoort::Datum},
    {"INDICATIECURATELESTELLING", "IndicatieCuratelestelling", 0, TSoort::Getal},
    {"VERBLIJFSTITEL", "Verblijfstitel", 0, TSoort::Getal},
    {"GESLACHTSNAAMPARTNER", "GeslachtsnaamPartner", 50, TSoort::Tekst},
    {"VRVGSLGESLACHTSNAAMPARTNER", "VrvgslGeslachtsnaamPartner", 20, TSoort::Tekst},
};

// Kolom is passed apart from Item so that the same rules can format the old "_ORG" column. Old and
// new values are then cut and escaped alike and can be compared as text.
QString ItemValue(const TDataSet& Row, const QString& Kolom, const TEnkelItem& Item) {
  switch (Item.Soort) {
    case TSoort::Datum:
      return DateValue(Row, Kolom);
    case TSoort::Getal:
      return IntValue(Row, Kolom);
    case TSoort::Tekst:
      break;
  }
  return TextValue(Row, Kolom, Item.Lengte);
}

// The address a change had before, as the postal address is compared with
// it.
QString OudAdres(const TDataSet& Row) {
  // The parts are joined without separators, as in "1234AB" + "12" + "a" = "1234AB12a".
  // PasWijzigingToe builds the postal address in the same order; changing one side alone would
  // stop the match.
  return FieldText(Row, QStringLiteral("POSTCODE_ORG")) + FieldText(Row, QStringLiteral("STRAATNUMMER_ORG")) +
         FieldText(Row, QStringLiteral("STRAATLETTER_ORG"));
}

}  // namespace

// In service mode the text is not shown, so callers also write it to the log.
void TmodStUFbgKoppeling::ShowErrorUnlessQuiet(const QString& Text) {
  if (!FServiceMode) ShowError(Text);
}

// --- look-up ----------------------------------------------------------------------

bool TmodStUFbgKoppeling::GetPersoon(const QString& BSN, int Gebied, QString& Persoon, QString& Error) {
  Error.clear();
  // Subscriptions are stored under the padded key, so the same form is used for the request and
  // for the subscription check below.
  const QString sleutel = BsnMetVoorloopnullen(BSN);
  // Persoon carries the request in and the answer out: the client overwrites it. The request is
  // therefore logged before the call.
  Persoon = MaakPersoonXml(sleutel, QString());
  LogDebug(QStringLiteral("Verzoek: ") + Persoon);
  // A look-up waits for its answer and asks for "synchroon"; VerwerkAbonnement uses "asynchroon"
  // for its registrations.
  const QString settings = MaakSettingsXml(Gebied, QStringLiteral("synchroon"), FServiceMode);
  LogDebug(QStringLiteral("Settings: ") + settings);
  QString fout;
  if (IsCentric(Gebied)) {
    TGbaClient client(Gebied);
    client.GetPersoon(sleutel, Persoon, fout);
  } else {
    modStUFbgVSKoppeling->GetPersonInformation(Gebied, Persoon, settings, fout);
  }
  // An error text from the client decides the failure, whatever Persoon holds at that moment.
  if (!fout.isEmpty()) {
    Error = Fmt(QStringLiteral("De GBA koppeling geeft een foutmelding: '%s'"), fout);
    LogDebug(QStringLiteral("Foutmelding: ") + Error);
    return false;
  }
  LogDebug(QStringLiteral("Antwoord: ") + Persoon);
  // Only the exact empty element means nobody.
  if (Persoon != kEmptyPerson) return true;
  // Without the GBA-V setting for this area an unknown person is still a success: the method
  // returns true with "<person/>", and the caller has to recognise that.
  if (!TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_koppeling_gba-v"), Gebied)) return true;
  bool bevestigd = false;
  // Only a confirmed subscription blocks the GBA-V request. One that is still waiting for
  // confirmation lets it through.
  if (HeeftAbonnement(sleutel, bevestigd) && bevestigd) {
    Error = QStringLiteral("Persoon moet uit GBA-V opgehaald worden, maar heeft al een afnemerindicatie.");
    return false;
  }
  TGbaVClient gbaV(Gebied);
  // Persoon still holds "<person/>" here. The error text of this client reaches the caller without
  // the prefix used above.
  return gbaV.GetPersoon(sleutel, Persoon, Error);
}

// --- subscriptions ----------------------------------------------------------------

bool TmodStUFbgKoppeling::HeeftAbonnement(const QString& BSN, bool& Bevestigd) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("Select * From StUFbgPersoon Where SleutelZAV = '%s'"),
                                     SqlEscape(BsnMetVoorloopnullen(BSN))));
  // Exactly one row counts as a subscription. With two rows for one key the answer is false, and
  // Bevestigd is false too.
  const bool result = q->RecordCount() == 1;
  Bevestigd = result && FieldIntDef(*q, QStringLiteral("ABONNEMENTBEVESTIGD"), 0) == 1;
  return result;
}

void TmodStUFbgKoppeling::NieuwAbonnement(const QString& SleutelZAV, const QString& SleutelGBA, int Gebied,
                                          bool UitGbaV, const QString& FunctieAdresGbaV) {
  // A new row starts as not cancelled, new, not sent and not confirmed (0, 1, 0, 0), which puts it
  // in the queue. An empty SleutelGBA is stored as "NB", the text that VerwerkAbonnement and
  // ProcessToevoeging test for. SleutelZAV is stored as given, so the caller pads it first.
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("Insert Into StUFbgPersoon (SleutelZAV, SleutelGBA, AbonnementOpzeggen, Nieuw, "
                         "Gesynchroniseerd, AbonnementBevestigd, GebiedNr, UitGbaV, FunctieAdresGbaV) Values ('%s', "
                         "'%s', %d, %d, %d, %d, %d, %s, '%s')"),
          SqlEscape(SleutelZAV), SqlEscape(SleutelGBA.isEmpty() ? QStringLiteral("NB") : SleutelGBA), 0, 1, 0, 0,
          Gebied, UitGbaV ? QStringLiteral("1") : QStringLiteral("0"), SqlEscape(FunctieAdresGbaV)));
}

// Makes sure a subscription exists or is on its way. The other arguments are used only to insert a
// new row: an existing row keeps its own SleutelGBA, area and GBA-V data, and at most its queue
// flags change.
void TmodStUFbgKoppeling::CheckAndUpdatePersoonAbonnement(const QString& SleutelZAV, const QString& SleutelGBA,
                                                          int Gebied, bool UitGbaV, const QString& FunctieAdresGbaV) {
  LogDebug(Fmt(QStringLiteral("CheckAndUpdatePersoonAbonnement(SleutelZAV: %s; SleutelGBA: %s; Gebied: %d; UitGbaV: "
                              "%s; FunctieAdresGbaV: %s)"),
               SleutelZAV, SleutelGBA, Gebied, TrueFalse(UitGbaV), FunctieAdresGbaV));
  const QString sleutel = BsnMetVoorloopnullen(SleutelZAV);
  // Without a register key there is nothing to subscribe to, unless the person comes from GBA-V,
  // where the key may follow later with the confirmation.
  if (SleutelGBA.isEmpty() && !UitGbaV) {
    LogDebug(QStringLiteral("Geen SleutelGBA, niet uit GBA-V, dus geen abonnement."));
    return;
  }
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("Select * From StUFbgPersoon Where SleutelZAV = '%s'"), SqlEscape(sleutel)));
  if (q->Eof()) {
    q.reset();
    NieuwAbonnement(sleutel, SleutelGBA, Gebied, UitGbaV, FunctieAdresGbaV);
    return;
  }
  LogAbonnement(*q);
  const bool opzeggen = Flag(*q, QStringLiteral("ABONNEMENTOPZEGGEN"));
  const bool bevestigd = Flag(*q, QStringLiteral("ABONNEMENTBEVESTIGD"));
  const bool verstuurd = Flag(*q, QStringLiteral("GESYNCHRONISEERD"));
  q.reset();
  // A pending cancellation is withdrawn first, whether or not the row was confirmed. Of the other
  // rows, a confirmed one needs nothing, and one not yet sent is still in the queue.
  if (opzeggen) {
    OpzeggingPersoonAbonnementAnnuleren(sleutel);
  } else if (!bevestigd && verstuurd) {
    // Sent but never confirmed: send it again.
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("Update StUFbgPersoon Set Gesynchroniseerd = 0 where SleutelZAV = '%s'"),
                                 SqlEscape(sleutel)));
  }
}

// Does not contact the register itself: it queues the cancellation, and VerwerkAbonnement sends it
// and then deletes the row. Nothing happens when HeeftAbonnement does not find exactly one row.
void TmodStUFbgKoppeling::PersoonAbonnementOpzeggen(const QString& BSN) {
  const QString sleutel = BsnMetVoorloopnullen(BSN);
  bool bevestigd = false;
  if (!HeeftAbonnement(sleutel, bevestigd)) return;
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("Update StUFbgPersoon Set Gesynchroniseerd = 0, AbonnementOpzeggen = 1 Where SleutelZAV = '%s'"),
          SqlEscape(sleutel)));
}

// Uses the key as given, so the caller pads it. Nieuw is left alone; in both cases the next
// sending is an Add, because AbonnementOpzeggen is 0 again.
void TmodStUFbgKoppeling::OpzeggingPersoonAbonnementAnnuleren(const QString& SleutelZAV) {
  // Quoted: a number compared with the text column would also match the
  // key without its leading zero, and fail on any key that is no number.
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("Update StUFbgPersoon set Gesynchroniseerd = 0, AbonnementOpzeggen = 0 Where SleutelZAV = '%s'"),
          SqlEscape(SleutelZAV)));
}

// Sends one queued row and then records the outcome in the table. The two flags choose the action:
// new and not cancelled gives Add, neither flag gives Add again, cancelled but not new gives
// Remove, and both flags give a local delete without a message.
void TmodStUFbgKoppeling::VerwerkAbonnement(const TDataSet& Row) {
  const QString sleutelZAV = FieldText(Row, QStringLiteral("SLEUTELZAV"));
  const QString sleutelGBA = FieldText(Row, QStringLiteral("SLEUTELGBA"));
  const bool nieuw = Flag(Row, QStringLiteral("NIEUW"));
  const bool opzeggen = Flag(Row, QStringLiteral("ABONNEMENTOPZEGGEN"));
  const bool uitGbaV = Flag(Row, QStringLiteral("UITGBAV"));
  const int gebied = GebiedVan(Row);
  LogDebug(QStringLiteral("Process abonnement."));
  LogDebug(Fmt(QStringLiteral("sleutelZAV: %s; sleutelGBA: %s; nieuw: %s; opzeggen: %s; gebiednr: %d; uit GBA-V: %s"),
               sleutelZAV, sleutelGBA, TrueFalse(nieuw), TrueFalse(opzeggen), gebied, TrueFalse(uitGbaV)));
  // The condition selects by key, so it would touch each row that has this SleutelZAV.
  const QString waar = Fmt(QStringLiteral(" Where SleutelZAV = '%s'"), SqlEscape(sleutelZAV));
  if (nieuw && opzeggen) {
    // Never sent and already cancelled: the register never heard of it.
    Db().ExecuteSQLStatement(QStringLiteral("Delete From StUFbgPersoon") + waar);
    return;
  }
  // As the case with both flags has returned already, this comes down to "not cancelled".
  const bool add = nieuw || !opzeggen;
  const QString actie = add ? QStringLiteral("Add") : QStringLiteral("Remove");
  const QString persoon = MaakPersoonXml(sleutelZAV, sleutelGBA);
  const QString settings = MaakSettingsXml(gebied, QStringLiteral("asynchroon"), FServiceMode);
  LogDebug(QStringLiteral("settings: ") + settings);
  LogDebug(QStringLiteral("personXML: ") + persoon);
  LogDebug(QStringLiteral("action: ") + actie);
  if (!IsCentric(gebied)) {
    modStUFbgVSKoppeling->UpdatePersonRegistration(gebied, persoon, settings, actie);
  } else {
    TGbaClient client(gebied);
    QString fout;
    // A GBA-V addition needs only the program's key, so it works while SleutelGBA is still "NB".
    // The other registrations need the register's key; a removal without one is skipped here and
    // the row is just deleted below.
    if (uitGbaV && add)
      client.PlaatsAfnemerindicatieNavGbaV(sleutelZAV, fout);
    else if (sleutelGBA != QLatin1String("NB"))
      client.UpdatePersoonRegistratie(sleutelZAV, sleutelGBA, add ? gbaAdd : gbaRemove, fout);
    else
      LogDebug(Fmt(QStringLiteral("SleutelGba (%s) niet bekend, alleen lokaal wissen. SleutelZAV: %s"), sleutelGBA,
                   sleutelZAV));
  }
  // After an Add the row stays, sent but unconfirmed, until ProcessToevoeging sees the
  // confirmation. Nieuw must become 0 here, or a later cancellation would be taken for a row that
  // was never sent and no Remove would go out.
  if (add)
    Db().ExecuteSQLStatement(QStringLiteral("Update StUFbgPersoon Set Gesynchroniseerd = 1, Nieuw = 0") + waar);
  else
    Db().ExecuteSQLStatement(QStringLiteral("Delete From StUFbgPersoon") + waar);
}

void TmodStUFbgKoppeling::VerwerkAbonnementenUpdates() {
  try {
    TDataSetPtr q = Db().OpenQuery(QStringLiteral("Select * From StUFbgPersoon Where Gesynchroniseerd = 0"));
    // Leaves before the hourglass is created, so an empty queue does not change the cursor.
    if (q->Eof()) return;
    THourglass hourglass;
    // An exception ends the loop. Rows not reached keep Gesynchroniseerd = 0 and are selected
    // again by the next call.
    for (; !q->Eof(); q->Next()) VerwerkAbonnement(*q);
  } catch (const std::exception&) {
    const QString text = Fmt(QStringLiteral("Fout bij verwerking abonnementen GBA. Originele foutmelding: %s"),
                             ExceptionChainText(std::current_exception()));
    GlobalLog->AddLog(ltError, text);
    // The exception stops here, so callers go on as usual. In debug mode the message is only
    // logged, even outside service mode.
    if (!FServiceMode && !modDataParent->DebugMode()) ShowError(text);
  }
}

// --- notifications -----------------------------------------------------------------

void TmodStUFbgKoppeling::DoStUFbgUpdate(bool RegardlessOfPriorChecks, bool RetryFailed) {
  // Limits the work to once a day unless the caller insists; the flag skips both the row check and
  // the date check.
  if (!RegardlessOfPriorChecks) {
    TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT LASTUPDATE FROM STUFBGUPDATE"));
    // The date check relies on a single row in StUFbgUpdate: the update below has no Where and
    // stamps the whole table.
    if (q->RecordCount() != 1)
      throw EAssertionFailed(QStringLiteral("RecordCount for StUFbgUpdate does not equal 1, but %1.").arg(q->RecordCount()));
    // The cast drops the time of day, so 45000.25 and 45000.90 are both day 45000 and count as the
    // same day. An empty LastUpdate means it never ran, and the work goes on.
    if (!FieldIsNull(*q, QStringLiteral("LASTUPDATE")) &&
        int(FieldDateTime(*q, QStringLiteral("LASTUPDATE"))) == int(Now()))
      return;
  }
  // The stamp is set before the work and outside the savepoints below, so a run that fails later
  // still counts as today's run. Another attempt on the same day needs RegardlessOfPriorChecks.
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("Update StUFbgUpdate Set LastUpdate = %s"), SqlDateTimeLiteral(dtInterbase, Now())));

  try {
    // One savepoint covers the whole pass: an exception in one notification keeps Release from
    // being reached for the others too. The inner block closes the dataset before the savepoint is
    // released.
    TSavepointGuard guard(Db());
    {
      TDataSetPtr q = Db().OpenQuery(QStringLiteral(
          "Select * From StUFbgKennisgeving Where KennisgevingVerwerkt != 1 And DatumOverlijden Is Null Order By "
          "StUFbgKennisgevingID"));
      // Rows with a failure code come along as well, because the query excludes only code 1;
      // VerwerkKennisgeving decides whether they are tried again.
      for (; !q->Eof(); q->Next()) VerwerkKennisgeving(*q, RetryFailed);
    }
    guard.Release();
    Db().CommitRetaining();
  } catch (const std::exception&) {
    // The error is reported but not passed on, so the deaths and the subscriptions still get their
    // turn.
    const QString message = ExceptionChainText(std::current_exception());
    GlobalLog->AddLog(ltError, QStringLiteral("Exception bij kennisgevingen: ") + message);
    ShowErrorUnlessQuiet(QStringLiteral("Het is niet gelukt om de kennisgevingen die van het GBA zijn binnengekomen te "
                                        "verwerken. De volgende fout is veroorzaakt:\r\n") +
                         message);
  }

  try {
    // Deaths have a savepoint of their own, so a failure here leaves the changes committed above
    // in place.
    TSavepointGuard guard(Db());
    {
      TDataSetPtr q = Db().OpenQuery(QStringLiteral(
          "Select * From StUFbgKennisgeving Where KennisgevingVerwerkt = 0 And DatumOverlijden Is Not Null Order By "
          "StUFbgKennisgevingID"));
      // Only code 0 is selected, so a death that ended with another code is not taken up again,
      // not even with RetryFailed.
      for (; !q->Eof(); q->Next()) {
        const int status = VerwerkOverlijden(*q);
        SetStatus(FieldIntDef(*q, QStringLiteral("STUFBGKENNISGEVINGID"), -1), status);
        LogKennisgeving(*q, status);
      }
    }
    guard.Release();
    Db().CommitRetaining();
  } catch (const std::exception&) {
    const QString message = ExceptionChainText(std::current_exception());
    GlobalLog->AddLog(ltError, QStringLiteral("Exception bij overlijdensbericht: ") + message);
    ShowErrorUnlessQuiet(QStringLiteral("Het is niet gelukt om overlijdensberichten die van het GBA zijn binnengekomen "
                                        "te verwerken. De volgende fout is veroorzaakt:\r\n") +
                         message);
  }

  // Comes last so that cancellations queued by a death or by an unknown addition go out in the
  // same run.
  VerwerkAbonnementenUpdates();
}

void TmodStUFbgKoppeling::VerwerkKennisgeving(const TDataSet& Row, bool RetryFailed) {
  int status = FieldIntDef(Row, QStringLiteral("KENNISGEVINGVERWERKT"), 0);
  // Code 0 is processed always, a code above 1 only on request. For example, a row with code 7 is
  // skipped in a normal run but gets a new attempt, and a new code, with RetryFailed.
  if (status == 0 || (status > 1 && RetryFailed)) {
    const QString soort = FieldText(Row, QStringLiteral("MUTATIESOORT"));
    // The test for empty text is needed because contains() is true for an empty string, which
    // would make a notification without a kind pass for a change.
    if (!soort.isEmpty() && QStringLiteral("WC").contains(soort))
      status = ProcessWijzigingOfCorrectie(Row);
    else if (soort == QLatin1String("T"))
      status = ProcessToevoeging(Row);
    else
      status = 3;
    SetStatus(FieldIntDef(Row, QStringLiteral("STUFBGKENNISGEVINGID"), -1), status);
  }
  // Also logs a skipped row, with its old code, so failed notifications return in the log at each
  // run.
  LogKennisgeving(Row, status);
}

// Handles the register's message that a subscription was added, matching it to our own row. One
// row with a fitting key is confirmed, no row leads to a cancellation, and several rows or another
// register key are reported to the user.
int TmodStUFbgKoppeling::ProcessToevoeging(const TDataSet& Row) {
  LogDebug(QStringLiteral("ProcessToevoeging"));
  QString sleutelGBA, sleutelZAV;
  LeesSleutels(Row, sleutelGBA, sleutelZAV);
  if (sleutelGBA.isEmpty() || sleutelZAV.isEmpty()) return 4;
  const QString referentie = FieldText(Row, QStringLiteral("REFERENTIENUMMER"));
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("Select * From StUFbgPersoon Where SleutelZAV = '%s'"), SqlEscape(sleutelZAV)));
  if (q->Eof()) {
    // The register subscribed a person the program does not hold: the next
    // sending cancels it.
    q.reset();
    // The row is written only to get a removal sent. The insert leaves Nieuw out: with a 1 there,
    // VerwerkAbonnement would delete the row without telling the register.
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("Insert into StUFbgPersoon (SleutelZAV, SleutelGBA, Gesynchroniseerd, "
                                                "AbonnementOpzeggen, GebiedNr) values ('%s', '%s', 0, 1, %d)"),
                                 SqlEscape(sleutelZAV), SqlEscape(sleutelGBA), GebiedVan(Row)));
    return 1;
  }
  if (q->RecordCount() > 1) {
    const QString text = Fmt(QStringLiteral("Toevoegingsbericht met referentienummer %s (SleutelGBA: %s; SleutelZAV: "
                                            "%s) matcht met %d personen. Waarschuw Halvern."),
                             referentie, sleutelGBA, sleutelZAV, q->RecordCount());
    q.reset();
    LogStandard(text);
    ShowErrorUnlessQuiet(text);
    return 5;
  }
  const QString rijGBA = FieldText(*q, QStringLiteral("SLEUTELGBA"));
  const bool uitGbaV = Flag(*q, QStringLiteral("UITGBAV"));
  q.reset();
  // A row fits when it holds the same register key, or when it came from GBA-V and still has "NB".
  // A row with "NB" that did not come from GBA-V is refused with code 6.
  if (rijGBA == sleutelGBA || (rijGBA == QLatin1String("NB") && uitGbaV)) {
    // Also stores the register's key, which replaces "NB"; from then on VerwerkAbonnement can send
    // a removal for this person.
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("Update StUFbgPersoon Set AbonnementBevestigd = 1, SleutelGBA = '%s' where SleutelZAV = '%s'"),
            SqlEscape(sleutelGBA), SqlEscape(sleutelZAV)));
    return 1;
  }
  const QString text = Fmt(QStringLiteral("Toevoegingsbericht met referentienummer %s (SleutelGBA: %s; SleutelZAV: %s) "
                                          "incompatible met StUFbgPersoon (SleutelGBA: %s; SleutelZAV: %s; UitGbaV: "
                                          "%s). Waarschuw Halvern."),
                           referentie, sleutelGBA, sleutelZAV, rijGBA, sleutelZAV, TrueFalse(uitGbaV));
  LogStandard(text);
  ShowErrorUnlessQuiet(text);
  return 6;
}

// Applies a change to the matching SubPersoon and the matching Persoon, as one BSN can occur in
// both. It reads GetIdFromBSN as an id from 0 up, -1 for nobody, and lower for several matches.
int TmodStUFbgKoppeling::ProcessWijzigingOfCorrectie(const TDataSet& Row) {
  LogDebug(QStringLiteral("ProcessWijzigingOfCorrectie"));
  // Seventy lines per notification: only formatted when they are written.
  if (GlobalLog->LogTypes().Contains(ltDebug))
    for (int i = 0; i < Row.FieldCount(); ++i)
      LogDebug(Fmt(QStringLiteral("Field %s: %s"), Row.Fields(i).FieldName(), Row.Fields(i).AsString()));
  QString sleutelGBA, sleutelZAV;
  LeesSleutels(Row, sleutelGBA, sleutelZAV);
  if (sleutelGBA.isEmpty() || sleutelZAV.isEmpty()) return 4;

  LogDebug(QStringLiteral("Subpersoon?"));
  const int subpersoon = modDataParent->GetIdFromBSN(sleutelZAV, QStringLiteral("SubPersoon"));
  if (subpersoon >= 0) {
    LogDebug(QStringLiteral("Ja."));
    PasWijzigingToe(Row, QStringLiteral("SubPersoon"), subpersoon);
  } else {
    LogDebug(QStringLiteral("Nee."));
  }
  // With several subpersons the notification stops here, and Persoon is not looked up.
  if (subpersoon < -1) return 5;

  LogDebug(QStringLiteral("Persoon?"));
  const int persoon = modDataParent->GetIdFromBSN(sleutelZAV, QStringLiteral("Persoon"));
  if (persoon >= 0) {
    LogDebug(QStringLiteral("Ja."));
    PasWijzigingToe(Row, QStringLiteral("Persoon"), persoon);
  } else {
    LogDebug(QStringLiteral("Nee."));
  }
  // A change to the subperson made above stays, although the notification gets code 5.
  if (persoon < -1) return 5;
  // One match in either table is enough for code 1; 7 means that neither table knows the person.
  return subpersoon >= 0 || persoon >= 0 ? 1 : 7;
}

// Writes the address of the notification to one row. Prefix selects the column set, empty for the
// home address and "Post_" for the postal one; it has no effect for Persoon.
void TmodStUFbgKoppeling::VulAdrGroep(const TDataSet& Row, const QString& Tabel, const QString& Prefix, int Id) {
  LogDebug(QStringLiteral("VulAdrGroep1 (4)"));
  const QString straatnaam = FieldText(Row, QStringLiteral("STRAATNAAM"));
  const QString straatletter = FieldText(Row, QStringLiteral("STRAATLETTER"));
  const QString postcode = FieldText(Row, QStringLiteral("POSTCODE"));
  // No house number (an emigration) is NULL, never an empty text.
  const QString nummer = IntValue(Row, QStringLiteral("STRAATNUMMER"));
  // The formatted street needs a number, so a missing one is passed as 0 here, while the separate
  // column gets NULL.
  const QString straat = FormatStraatHuisnummer(straatnaam, FieldIntDef(Row, QStringLiteral("STRAATNUMMER"), 0),
                                                straatletter, true);
  // Persoon is written without the split postcode columns that the other tables get.
  if (Tabel == QLatin1String("Persoon")) {
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("Update %s Set Straatnaam = '%s', Straatnummer = %s, Straatletter = "
                                                "'%s', Straat = '%s', Postcode = '%s', Plaats='%s' Where %sId = %d"),
                                 Tabel, SqlEscape(straatnaam, 50), nummer, SqlEscape(straatletter, 15), straat,
                                 SqlEscape(postcode), SqlEscape(FieldText(Row, QStringLiteral("WOONPLAATS")), 50), Tabel,
                                 Id));
    return;
  }
  QString sql = QStringLiteral(
      "Update %s Set <s>Straatnaam = '%s', <s>Straatnummer = %s, <s>Straatletter = '%s', <s>Straat = '%s', "
      "<s>Postcode = '%s', <s>Postcodecijfer = '%s', <s>Postcodeletter= '%s',  <s>Plaats='%s' Where %sId = %d");
  // The prefix is filled in before Fmt runs, so the %s places keep their order for the arguments
  // below.
  sql.replace(QStringLiteral("<s>"), Prefix);
  // The postcode is split by position: "1234AB" gives "1234" and "AB". This counts on a postcode
  // without a space; with one, the second part would start with that space.
  Db().ExecuteSQLStatement(Fmt(sql, Tabel, SqlEscape(straatnaam, 50), nummer, SqlEscape(straatletter, 15), straat,
                               SqlEscape(postcode), SqlEscape(postcode.mid(0, 4)), SqlEscape(postcode.mid(4, 2)),
                               SqlEscape(FieldText(Row, QStringLiteral("WOONPLAATS")), 50), Tabel, Id));
}

// Carries one notification over to one row of Persoon or SubPersoon and then reports it to the
// subjects involved. Tabel also supplies the name of the key column, as in PersoonId, so it must
// be exactly one of those names.
void TmodStUFbgKoppeling::PasWijzigingToe(const TDataSet& Row, const QString& Tabel, int Id) {
  const bool isPersoon = Tabel == QLatin1String("Persoon");
  const int kennisgeving = FieldIntDef(Row, QStringLiteral("STUFBGKENNISGEVINGID"), -1);
  // Waarde goes into the statement as it is, so it must be a finished value from DateValue,
  // IntValue or TextValue.
  auto update = [&](const QString& Kolom, const QString& Waarde) {
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("Update %s Set %s = %s Where %sId = %d"), Tabel, Kolom, Waarde, Tabel, Id));
  };
  // Basic items.
  if (!FieldIsNull(Row, QStringLiteral("GEBOORTEDATUM")))
    update(QStringLiteral("Geboortedatum"), DateValue(Row, QStringLiteral("GEBOORTEDATUM")));
  if (!FieldIsNull(Row, QStringLiteral("GESLACHT")))
    update(QStringLiteral("Geslacht"), TextValue(Row, QStringLiteral("GESLACHT")));
  // The BSN column has a different name in each table, which is why it is not in kEnkeleItems.
  if (!FieldIsNull(Row, QStringLiteral("BSNUMMER")))
    update(isPersoon ? QStringLiteral("SofiNummer") : QStringLiteral("BsNummer"),
           TextValue(Row, QStringLiteral("BSNUMMER")));

  // Groups: only those flagged when the register named both keys.
  const bool beideSleutels = !FieldText(Row, QStringLiteral("SLEUTELVERZENDEND")).isEmpty() &&
                             !FieldText(Row, QStringLiteral("SLEUTELONTVANGEND")).isEmpty();
  LogDebug(beideSleutels ? QStringLiteral("Doe groepen") : QStringLiteral("Geen groepen"));
  // When one of the keys was missing the flags are not consulted and each group is written. This
  // happens, for instance, when LeesSleutels had to use the BSN as the program's key.
  auto groep = [&](const char* Vlag) { return !beideSleutels || Flag(Row, QLatin1String(Vlag)); };
  if (groep("ADRGROEP1")) {
    VulAdrGroep(Row, Tabel, QString(), Id);
    if (!isPersoon) {
      const QString straat = FormatStraatHuisnummer(FieldText(Row, QStringLiteral("STRAATNAAM")),
                                                    FieldIntDef(Row, QStringLiteral("STRAATNUMMER"), 0),
                                                    FieldText(Row, QStringLiteral("STRAATLETTER")), true);
      // The linked Subject has a street text of its own, which has to follow the subperson's
      // address.
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("Update Subject Set Straat = '%s' Where SubjectId = (select "
                                                  "SubjectNr from SubPersoon where SubPersoonId = %d)"),
                                   straat, Id));
    }
  }
  // A group is written as a whole: an empty name part in the notification clears the column. The
  // basic items above differ, as an empty one of those leaves the stored value alone.
  if (groep("PRSGROEP1"))
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("Update %s Set Voorletters = %s, Voornaam = %s, Tussenvoegsel = %s, "
                                                "Achternaam = %s Where %sId = %d"),
                                 Tabel, TextValue(Row, QStringLiteral("VOORLETTERS"), 10),
                                 TextValue(Row, QStringLiteral("VOORNAAM"), 50),
                                 TextValue(Row, QStringLiteral("TUSSENVOEGSEL"), 20),
                                 TextValue(Row, QStringLiteral("ACHTERNAAM"), 50), Tabel, Id));
  if (groep("PRSGROEP3"))
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("Update %s Set Geboorteplaats = %s, Geboorteland = %s Where %sId = %d"),
                                 Tabel, TextValue(Row, QStringLiteral("GEBOORTEPLAATS"), 50),
                                 TextValue(Row, QStringLiteral("GEBOORTELAND"), 50), Tabel, Id));

  // Single items, only where they changed.
  for (const TEnkelItem& item : kEnkeleItems) {
    const QString kolom = QLatin1String(item.Kolom);
    const QString nieuw = ItemValue(Row, kolom, item);
    // Both sides are compared as finished statement values, so a difference beyond the cut length
    // is not a change: for Telefoonnummer only the first 15 characters count. A value that became
    // empty does count, and it writes NULL or an empty text.
    if (nieuw != ItemValue(Row, kolom + QStringLiteral("_ORG"), item)) update(QLatin1String(item.Doel), nieuw);
  }

  // Reports on the subjects.
  if (!isPersoon) {
    // The ids are collected first and the dataset is closed before the reports write to the
    // database.
    QList<int> subjecten;
    {
      TDataSetPtr q = modDataParent->GetSubjectBijSubPersoon(Id);
      for (; !q->Eof(); q->Next()) subjecten.append(FieldIntDef(*q, QStringLiteral("SUBJECTID"), -1));
    }
    for (int subject : subjecten) MeldWijzigingBijSubject(subject, kennisgeving, false);
    return;
  }
  QList<int> subjecten;
  {
    TDataSetPtr q = modDataParent->GetSubjectenBijPersoon(Id);
    for (; !q->Eof(); q->Next()) subjecten.append(FieldIntDef(*q, QStringLiteral("SUBJECTID"), -1));
  }
  // Looks at the flag itself and not at groep(), so an address written only because a key was
  // missing does not move the postal address.
  const bool adresGewijzigd = Flag(Row, QStringLiteral("ADRGROEP1"));
  const QString oudAdres = OudAdres(Row);
  for (int subject : subjecten) {
    // Must come before the postal address, as the Adreswijziging update below needs the
    // StUFbgWijziging row that this call adds.
    MeldWijzigingBijSubject(subject, kennisgeving, false);
    // The postal address follows a known old address only: an empty one
    // would match every company without a postal address.
    if (!adresGewijzigd || oudAdres.isEmpty()) continue;
    // The company goes first. Its table is used when it has a row for the subject; otherwise the
    // loop moves on to SubPersoon.
    for (const QString& tabel : {QStringLiteral("Bedrijf"), QStringLiteral("SubPersoon")}) {
      TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("Select * From %s Where SubjectNr = %d"), tabel, subject));
      if (q->Eof()) continue;
      const QString postAdres = FieldText(*q, QStringLiteral("POST_POSTCODE")) +
                                FieldText(*q, QStringLiteral("POST_STRAATNUMMER")) +
                                FieldText(*q, QStringLiteral("POST_STRAATLETTER"));
      // The name of the key column follows from the table: "Bedrijf" gives "BEDRIJFID".
      const int rij = FieldIntDef(*q, tabel.toUpper() + QStringLiteral("ID"), -1);
      q.reset();
      // Only a postal address equal to the old home address moves along. With old "1234AB12a" and
      // postal "1234AB14" the postal address is a different one and stays.
      if (postAdres == oudAdres) {
        VulAdrGroep(Row, tabel, QStringLiteral("Post_"), rij);
        Db().ExecuteSQLStatement(
            Fmt(QStringLiteral("Update StUFbgWijziging Set Adreswijziging = 1 Where SubjectNr = %d"), subject));
      }
      // Reached once a row was found, also when the addresses differ, so a subject with a company
      // row is not looked up in SubPersoon.
      break;
    }
  }
}

// Looks for the pair of subject and notification, whether or not the report has been approved
// already.
bool TmodStUFbgKoppeling::WijzigingBestaat(int SubjectID, int KennisgevingID) {
  LogDebug(Fmt(QStringLiteral("WijzigingBestaat(SubjectID: %d; StUFbgKennisgevingsID: %d)"), SubjectID, KennisgevingID));
  const bool result =
      Db().GetInteger(Fmt(QStringLiteral("Select count(*) From StUFbgWijziging Where SubjectNr = %d And "
                                         "StUFbgKennisgevingNr = %d"),
                          SubjectID, KennisgevingID),
                      0) > 0;
  LogDebug(Fmt(QStringLiteral("WijzigingBestaat(SubjectID: %d; StUFbgKennisgevingsID: %d) returns %s"), SubjectID,
               KennisgevingID, TrueFalse(result)));
  return result;
}

void TmodStUFbgKoppeling::MeldWijzigingBijSubject(int SubjectID, int KennisgevingID, bool Overleden) {
  // Makes reporting repeatable: a retried notification, or a subject reached through both Persoon
  // and SubPersoon, yields one row and does not set the subject's message again.
  if (WijzigingBestaat(SubjectID, KennisgevingID)) return;
  modDataParent->UpdateSubjectMelding(SubjectID, Overleden ? QStringLiteral("Let op! GBA meldt overlijden betrokkene.")
                                                           : QStringLiteral("Let op! Gewijzigd vanuit GBA."));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("Insert Into StUFbgWijziging (SubjectNr, StUFbgKennisgevingNr) Values "
                                              "(%d, %d)"),
                               SubjectID, KennisgevingID));
  // Marks the row just inserted as a death, which is what GetOverledenen selects on.
  if (Overleden)
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("Update StUFbgWijziging Set Overleden = 1 Where SubjectNr = %d And "
                                                "StUFbgKennisgevingNr = %d"),
                                 SubjectID, KennisgevingID));
}

// Stores the date of death for the matching person and subperson, reports it to their subjects and
// queues the end of the subscription. Unlike LeesSleutels it does not fall back on the BSN.
int TmodStUFbgKoppeling::VerwerkOverlijden(const TDataSet& Row) {
  const QString sleutel = FieldText(Row, QStringLiteral("SLEUTELONTVANGEND"));
  // Without a key nobody matches: the look-up would find every person
  // stored without a BSN.
  if (sleutel.isEmpty()) return 4;
  const int kennisgeving = FieldIntDef(Row, QStringLiteral("STUFBGKENNISGEVINGID"), -1);
  const QString datum = DateValue(Row, QStringLiteral("DATUMOVERLIJDEN"));
  // Both tables are looked up before anything is written. A negative answer, nobody or several,
  // leaves that table alone.
  const int persoon = modDataParent->GetIdFromBSN(sleutel, QStringLiteral("Persoon"));
  const int subpersoon = modDataParent->GetIdFromBSN(sleutel, QStringLiteral("SubPersoon"));
  if (persoon >= 0)
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("update persoon set datumoverlijden = %s where persoonid = %d"), datum, persoon));
  if (subpersoon >= 0)
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("update subpersoon set datumoverlijden = %s where subpersoonid = %d"), datum, subpersoon));
  // A subject can enter this list twice, once through each table; MeldWijzigingBijSubject ignores
  // the second time.
  QList<int> subjecten;
  if (persoon >= 0) {
    TDataSetPtr q = modDataParent->GetSubjectenBijPersoon(persoon);
    for (; !q->Eof(); q->Next()) subjecten.append(FieldIntDef(*q, QStringLiteral("SUBJECTID"), -1));
  }
  if (subpersoon >= 0) {
    TDataSetPtr q = modDataParent->GetSubjectBijSubPersoon(subpersoon);
    for (; !q->Eof(); q->Next()) subjecten.append(FieldIntDef(*q, QStringLiteral("SUBJECTID"), -1));
  }
  for (int subject : subjecten) MeldWijzigingBijSubject(subject, kennisgeving, true);
  // Runs even when neither table had a match, since the subscription is found by key alone. The
  // removal is sent at the end of DoStUFbgUpdate.
  PersoonAbonnementOpzeggen(sleutel);
  // Reached whether or not a person was found, so a death of somebody unknown is closed as
  // processed too.
  return 1;
}

// --- open reports --------------------------------------------------------------------

TDataSetPtr TmodStUFbgKoppeling::GetOverledenen() {
  // A report is open as long as Geaccordeerd is empty; SetKennisgevingOverlijdenAkkoord closes it.
  return Db().OpenQuery(QStringLiteral("Select * From StUFbgWijziging Where Overleden = 1 And Geaccordeerd Is Null"));
}

bool TmodStUFbgKoppeling::NieuweOverledenenGemeld() { return !GetOverledenen()->Eof(); }

TDataSetPtr TmodStUFbgKoppeling::GetWijzigingenSubject(int SubjectId) {
  // Includes open deaths, because Overleden is not part of the condition.
  return Db().OpenQuery(
      Fmt(QStringLiteral("Select * From StUFbgWijziging Where SubjectNr = %d And Geaccordeerd Is Null"), SubjectId));
}

bool TmodStUFbgKoppeling::SubjectGewijzigd(int SubjectId) { return !GetWijzigingenSubject(SubjectId)->Eof(); }

// Approves by notification, so one call closes the reports of each subject that this notification
// reached. The messages on those subjects stay as they are.
void TmodStUFbgKoppeling::SetKennisgevingOverlijdenAkkoord(int KennisgevingNr, int GebruikerId) {
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("Update StUFbgWijziging Set Geaccordeerd = %s, GebruikerNr = %d Where "
                                              "StUFbgKennisgevingNr = %d"),
                               SqlDateTimeLiteral(dtInterbase, Now()), GebruikerId, KennisgevingNr));
}

// Approves by subject, over all its notifications, and then clears the message that
// MeldWijzigingBijSubject put on it.
void TmodStUFbgKoppeling::SetWijzigingenSubjectAkkoord(int SubjectId, int GebruikerId) {
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("Update StUFbgWijziging Set Geaccordeerd = %s, GebruikerNr = %d Where SubjectNr = %d"),
          SqlDateTimeLiteral(dtInterbase, Now()), GebruikerId, SubjectId));
  modDataParent->UpdateSubjectMelding(SubjectId, QString());
}

// --- log lines -----------------------------------------------------------------------

void TmodStUFbgKoppeling::LogAbonnementen() {
  // The two conditions split the table without overlap: NULL is named in the first, and a
  // comparison with != 0 is not true for NULL. Each Kop must hold one %d for the number of rows.
  const struct {
    const char* Kop;
    const char* Sql;
  } delen[] = {
      {"StUFbgKoppeling: %d onbevestigde abonnementen:",
       "Select * From StUFbgPersoon Where AbonnementBevestigd = 0 Or AbonnementBevestigd Is Null"},
      {"StUFbgKoppeling: %d bevestigde abonnementen:", "Select * From StUFbgPersoon Where AbonnementBevestigd != 0"},
  };
  for (const auto& deel : delen) {
    TDataSetPtr q = Db().OpenQuery(QLatin1String(deel.Sql));
    // An empty part is left out entirely, without a heading that says 0.
    if (q->Eof()) continue;
    LogStandard(Fmt(QLatin1String(deel.Kop), q->RecordCount()));
    for (; !q->Eof(); q->Next()) LogAbonnement(*q);
  }
}

void TmodStUFbgKoppeling::LogOnverwerkteKennisgevingen() {
  // Deaths are included, as DatumOverlijden is not tested. The code shown is the stored one;
  // nothing is processed here.
  TDataSetPtr q = Db().OpenQuery(
      QStringLiteral("Select * From StUFbgKennisgeving Where KennisgevingVerwerkt != 1 Order By StUFbgKennisgevingID"));
  if (q->Eof()) return;
  LogStandard(Fmt(QStringLiteral("StUFbgKoppeling: %d onverwerkte kennisgevingen."), q->RecordCount()));
  for (; !q->Eof(); q->Next()) LogKennisgeving(*q, FieldIntDef(*q, QStringLiteral("KENNISGEVINGVERWERKT"), 0));
}

// --- repair --------------------------------------------------------------------------

void TmodStUFbgKoppeling::FixVoorloopnulDubbelingen() {
  // Repairs subscriptions stored under a key that lost its leading zero. A short key that also
  // exists in full is cancelled; one without a full version gets a new padded row before the old
  // one is cancelled. The writing starts after the whole table has been read.
  try {
    // Commits what was open before the repair starts, so it stands apart from the work that
    // follows.
    Db().CommitRetaining();
    // A failure takes back this repair only: what a screen has pending stays.
    RunOwnWork(Db(), [&] {
      QStringList shortKeys;
      QSet<QString> allKeys;
      QStringList doubleKeys;
      {
        TDataSetPtr q = Db().OpenQuery(QStringLiteral("select sleutelzav from stufbgpersoon"));
        for (; !q->Eof(); q->Next()) {
          const QString key = FieldText(*q, QStringLiteral("SLEUTELZAV"));
          LogDebug(Fmt(QStringLiteral("Found key: %s"), key));
          if (key.size() < 9) {
            shortKeys.append(key);
            LogDebug(QStringLiteral("                     + shortKeys"));
          }
          // "12345678" and "012345678" both become "012345678"; whichever of the two is read
          // second lands in doubleKeys. The order of the rows therefore does not matter.
          const QString padded = BsnMetVoorloopnullen(key);
          if (allKeys.contains(padded)) {
            doubleKeys.append(padded);
            LogDebug(QStringLiteral("                     + doubleKeys"));
          } else {
            allKeys.insert(padded);
            LogDebug(QStringLiteral("                     + allKeys"));
          }
        }
      }
      // PersoonAbonnementOpzeggen cannot be used here: it pads its key and would cancel the full
      // row instead of the short one.
      auto opzeggen = [](const QString& Key) {
        Db().ExecuteSQLStatement(Fmt(QStringLiteral("Update StUFbgPersoon Set Gesynchroniseerd = 0, AbonnementOpzeggen "
                                                    "= 1 Where SleutelZAV = '%s'"),
                                     SqlEscape(Key)));
      };
      LogDebug(QStringLiteral("Dubbelingen opzeggen"));
      for (const QString& key : doubleKeys) {
        LogDebug(Fmt(QStringLiteral(" -> %s"), key));
        // Takes off one leading character, so just one lost zero is handled. A seven-character key
        // that is double gives "001234567", then "01234567", which is not in shortKeys, and the
        // repair stops.
        const QString kort = key.mid(1);
        if (!shortKeys.contains(kort))
          throw EAssertionFailed(Fmt(QStringLiteral("%s is in doubleKeys, but %s not in shortKeys"), key, kort));
        opzeggen(kort);
        // Takes the key out so that the next loop does not create a second full row for it.
        shortKeys.removeAll(kort);
      }
      LogDebug(QStringLiteral("Korte omzetten"));
      for (const QString& key : shortKeys) {
        LogDebug(Fmt(QStringLiteral(" -> %s"), key));
        int gebied = 0;
        bool uitGbaV = false;
        QString functieAdres;
        {
          // Area and GBA-V data are read from the short row now, because that row is deleted once
          // its cancellation has been handled.
          TDataSetPtr q = Db().OpenQuery(
              Fmt(QStringLiteral("select * from stufbgpersoon where sleutelzav = '%s'"), SqlEscape(key)));
          if (q->Eof())
            throw EAssertionFailed(Fmt(QStringLiteral("%s is in shortKeys, but can't find it in stufbgpersoon"), key));
          gebied = FieldIntDef(*q, QStringLiteral("GEBIEDNR"), 0);
          uitGbaV = Flag(*q, QStringLiteral("UITGBAV"));
          functieAdres = FieldText(*q, QStringLiteral("FUNCTIEADRESGBAV"));
        }
        // The register key is not carried over: the empty argument becomes "NB", and the row is
        // sent as a new subscription. An area of 0 is stored as such and read as 1 when it is
        // sent.
        NieuwAbonnement(BsnMetVoorloopnullen(key), QString(), gebied, uitGbaV, functieAdres);
        opzeggen(key);
      }
      // Sends the new subscriptions and cancellations at once. It catches its own exceptions, so a
      // failed sending does not undo the repair; rows not handled stay in the queue.
      VerwerkAbonnementenUpdates();
      Db().CommitRetaining();
    });
  } catch (const std::exception&) {
    // Failures, including the assertions above, end up in the log and not on the screen; the
    // caller gets no result to check.
    GlobalLog->AddLog(ltError, ExceptionReportText(QStringLiteral("TmodStUFbgKoppeling.FixVoorloopnulDubbelingen"),
                                                   std::current_exception()));
  }
}
