/*
 * Exports the data of one subject from the database as XML elements below a node the caller
 * supplies. SetSubjectID has to run first, because the writers build their queries from the ids it
 * stores; the history of a single process also depends on FProcesID. A writer opens a row set,
 * adds a list element and then one record per row, or per weekday for opening hours. Plain columns
 * pass through WriteElements, ElementValue and AppendTextElement, driven by tables of element
 * specs, while computed elements are added between those tables. The format settings made at
 * construction decide how dates, times and hundredths read in the output.
 */
#include "dmXmlMotorHelper.h"

#include <bitset>

#include "dmDataParent.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uProduktType.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"
#include "uSubjectPersonen.h"

// Starts out null, so it must be assigned before anything is called through it.
TmodXmlMotorHelper* modXmlMotorHelper = nullptr;

namespace {

// Dereferences the global on each call, so ZavDatabase must be set before any method here runs a
// query.
TFbBaseDatabase& Db() { return *ZavDatabase; }

bool DebugOn() { return GlobalLog->LogTypes().Contains(ltDebug); }

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

// The row set of a query, closed when it goes out of scope.
TDataSetPtr Open(const QString& sql) { return Db().OpenQuery(sql); }

// Role numbers a person writer selects; numbers above 15 never match.
using TRolSet = std::bitset<16>;

// Drops numbers outside 0 to 15 instead of failing. An empty list gives an empty set, which
// XmlCustomWritePersonen treats as no restriction on roles.
TRolSet RolSet(const QList<int>& Rollen) {
  TRolSet set;
  for (int rol : Rollen)
    if (rol >= 0 && rol <= 15) set.set(static_cast<size_t>(rol));
  return set;
}

// The range check has to come before the cast: the role -1 that GetPersoonRolNr returns for "none"
// would become a huge size_t, and std::bitset::test throws on a position out of range.
bool InRolSet(const TRolSet& set, int rol) { return rol >= 0 && rol <= 15 && set.test(static_cast<size_t>(rol)); }

}  // namespace

// Returns the new child so that callers can fill it or nest further elements. The parent is copied
// because it arrives as const and appendChild changes it; this relies on the copy referring to the
// same node in the document. A null parent throws at once, with the name of the element that could
// not be placed.
TXmlNode AppendElement(const TXmlNode& Parent, const QString& Name) {
  if (Parent.isNull()) throw EXmlError(QStringLiteral("AppendElement: no node to add '%1' to").arg(Name));
  TXmlNode parent = Parent;
  return parent.appendChild(parent.ownerDocument().createElement(Name));
}

// The element is added even when the text is empty, so a record keeps the same elements whether or
// not its columns hold data. Only the setText call is skipped.
void AppendTextElement(const TXmlNode& Parent, const QString& Name, const QString& Text) {
  TXmlNode element = AppendElement(Parent, Name);
  if (!Text.isEmpty()) element.setText(Text);
}

// ---------------------------------------------------------------------------
// Lifecycle and context

TmodXmlMotorHelper::TmodXmlMotorHelper() { DataModuleCreate(nullptr); }

// Defaulted here, where dmPersoonLib.h is included, because destroying the owned TmodPersoonLib
// needs its complete type.
TmodXmlMotorHelper::~TmodXmlMotorHelper() = default;

// Takes the Dutch settings as a base and fixes the parts the export depends on, so a value reads
// the same whatever that base holds. The decimal separator is a dot here.
void TmodXmlMotorHelper::DataModuleCreate(QObject*) {
  TFormatSettings fs = DutchFormatSettings();
  fs.CurrencyFormat = 2;
  fs.NegCurrFormat = 11;
  fs.ThousandSeparator = QLatin1Char(',');
  fs.DecimalSeparator = QLatin1Char('.');
  fs.CurrencyDecimals = 2;
  fs.DateSeparator = QLatin1Char('-');
  fs.TimeSeparator = QLatin1Char(':');
  fs.ListSeparator = QLatin1Char(';');
  // Day and month carry no leading zero: 5 March 2024 becomes 5-3-2024.
  fs.ShortDateFormat = QStringLiteral("d-M-yyyy");
  fs.LongDateFormat = QStringLiteral("DDDDD d mmmm yyyy");
  fs.TimeAMString.clear();
  fs.TimePMString.clear();
  // Short and long time share one pattern without seconds, so 09:05:30 is written as 9:05.
  fs.ShortTimeFormat = QStringLiteral("h:mm");
  fs.LongTimeFormat = QStringLiteral("h:mm");
  FFormatSettings = fs;
}

TmodDataParent& TmodXmlMotorHelper::Data() { return DataParentOrOwn(FOwnData); }

// Prefers the shared module and looks for it again on each call. Only when there is none does it
// create a private one, once, which this helper owns and reuses. DataModuleCreate is called by
// hand on that new instance before it is handed out.
TmodPersoonLib& TmodXmlMotorHelper::PersoonLib() {
  if (modPersoonLib) return *modPersoonLib;
  if (!FOwnPersoonLib) {
    FOwnPersoonLib = std::make_unique<TmodPersoonLib>();
    FOwnPersoonLib->DataModuleCreate(nullptr);
  }
  return *FOwnPersoonLib;
}

// Stores the subject together with the ids derived from it, so that they cannot drift apart. The
// company id selects rows for premises, terraces and opening hours; the area id selects settings
// and the person status. FProcesID is not touched here.
void TmodXmlMotorHelper::SetSubjectID(int Value) {
  FSubjectID = Value;
  FBedrijfID = Data().GetBedrijfIDFromSubjectID(Value);
  FHuidigGebied = Data().GetGebiedID(Value);
  FSubPersoonID = Data().GetSubPersoonIDFromSubjectID(Value);
}

// ---------------------------------------------------------------------------
// Conversions

QString TmodXmlMotorHelper::FieldValue(const TDataSet& ADataSet, const QString& FieldName) const {
  // Read once, so both log lines of a call appear or stay away together, and their text is not
  // built when debug logging is off.
  const bool debug = DebugOn();
  if (debug) LogDebug(QStringLiteral("DataToMotor; reading value ") + FieldName);
  const TField& field = ADataSet.FieldByName(FieldName);
  QString result;
  // A null field gives an empty string, whatever its type.
  if (!field.IsNull()) {
    switch (field.DataType()) {
      case ftDate:
      // A date-time column is written as a date only and loses its time part. Use ForceTimeValue,
      // through TElementKind::Time, where the time is what counts.
      case ftDateTime:
        result = DateToStr(field.AsDateTime(), FFormatSettings);
        break;
      case ftTime:
        result = TimeToStr(field.AsDateTime(), FFormatSettings);
        break;
      default:
        result = field.AsString();
    }
  }
  if (debug) LogDebug(QStringLiteral("DataToMotor; read value ") + FieldName + QStringLiteral(" = ") + result);
  return result;
}

// For columns that store hundredths as whole numbers. Dividing by 100.0 rather than 100 keeps the
// fraction: 1250 goes to the formatter as 12.5, where integer division would give 12.
QString TmodXmlMotorHelper::FieldIntegerValueDiv100(const TDataSet& ADataSet, const QString& FieldName) const {
  const int hundredths = FieldIntDef(ADataSet, FieldName, 0);
  return FloatToTrimmedStrFmt(2, FFormatSettings, hundredths / 100.0);
}

// The counterpart of FieldValue for time columns: a date-time value yields its time of day instead
// of its date. Columns of other types, such as times kept as text, are passed on unchanged.
QString TmodXmlMotorHelper::ForceTimeValue(const TDataSet& ADataSet, const QString& FieldName) const {
  if (DebugOn()) LogDebug(QStringLiteral("DataToMotor; ForceTimeValue reading value ") + FieldName);
  const TField& field = ADataSet.FieldByName(FieldName);
  if (field.IsNull()) return QString();
  if (field.DataType() == ftTime || field.DataType() == ftDateTime)
    return TimeToStr(field.AsDateTime(), FFormatSettings);
  return field.AsString();
}

QString TmodXmlMotorHelper::IntToDag(int Dag) {
  static const char* const names[] = {"zondag",    "maandag", "dinsdag", "woensdag",
                                      "donderdag", "vrijdag", "zaterdag"};
  // Days count from 1 for Sunday to 7 for Saturday, so 2 reads names[1], "maandag". Any other
  // number gives an empty string instead of reading past the table.
  if (Dag < 1 || Dag > 7) return QString();
  return QString::fromLatin1(names[Dag - 1]);
}

// Finds the person's role within the subject for the current product type, or -1 if there is none.
// Roles 0, 1 and 2 are left out of the search; XmlCustomWritePersonen reports those through
// separate flags.
int TmodXmlMotorHelper::GetPersoonRolNr(int PersoonID, int SubjectID) {
  const int current = Data().CurrentProduktTypeID();
  int rol = Db().GetInteger(Fmt(QStringLiteral("select rolnr from rolpersoon where persoonnr = %d  and subjectnr = %d and "
                                               "produkttypenr = %d and rolnr <> 2 and rolnr <> 1 and rolnr <> 0"),
                                PersoonID, SubjectID, current),
                            -1);
  // If the subject's roles are the same for all product types, a role recorded under another type
  // counts as well. The ordering makes the lowest product type come first.
  if (rol == -1 && Data().AllRolesEqual(SubjectID))
    rol = Db().GetInteger(Fmt(QStringLiteral("select rolnr from rolpersoon where persoonnr = %d  and subjectnr = %d and "
                                             "rolnr <> 2 and rolnr <> 1 and rolnr <> 0 order by produkttypenr"),
                              PersoonID, SubjectID),
                          -1);
  return rol;
}

// Turns one spec into text. A spec without a column name uses its element name in upper case, so
// "straatnaam" reads STRAATNAAM; a column named differently must be given in the spec. The kind
// then picks the conversion.
QString TmodXmlMotorHelper::ElementValue(const TDataSet& ADataSet, const TElementSpec& Spec) {
  const QString column = Spec.Column.isEmpty() ? Spec.Element.toUpper() : Spec.Column;
  switch (Spec.Kind) {
    case TElementKind::Value:
      return FieldValue(ADataSet, column);
    case TElementKind::Int:
      return QString::number(FieldIntDef(ADataSet, column, 0));
    case TElementKind::Text:
      return FieldText(ADataSet, column);
    case TElementKind::Div100:
      return FieldIntegerValueDiv100(ADataSet, column);
    case TElementKind::Time:
      return ForceTimeValue(ADataSet, column);
    case TElementKind::RegistratieNummer:
      return Data().GetRegistratieNummer(FieldIntDef(ADataSet, column, 0));
  }
  return QString();
}

// Writes the current row without moving the data set. The order of the specs is the order of the
// elements in the record, so reordering a table changes the output.
void TmodXmlMotorHelper::WriteElements(const TXmlNode& ARecord, const TDataSet& ADataSet, const TElementSpecs& Specs) {
  for (const TElementSpec& spec : Specs) AppendTextElement(ARecord, spec.Element, ElementValue(ADataSet, spec));
}

// ---------------------------------------------------------------------------
// Writers

void TmodXmlMotorHelper::WriteAPVFieldValues(const TXmlNode& ANode, const QString& Shadow, int RelevantID) {
  // The shadow name fills in the table and column names. With PERSOON and id 7 the query takes
  // names from SH_PERSOON and values from SHV_PERSOON, joined on SH_PERSOONNR, where PERSOONNR is
  // 7. Each stored name, in lower case, becomes an element name.
  TDataSetPtr q = Open(Fmt(QStringLiteral("SELECT SH_%s.NAAM, SHV_%s.WAARDE FROM SH_%s, SHV_%s WHERE SHV_%s.SH_%sNR = "
                                          "SH_%s.SH_%sID AND SHV_%s.%sNR = %d"),
                           Shadow, Shadow, Shadow, Shadow, Shadow, Shadow, Shadow, Shadow, Shadow, Shadow, RelevantID));
  for (; !q->Eof(); q->Next())
    AppendTextElement(ANode, FieldText(*q, QStringLiteral("NAAM")).toLower(), FieldText(*q, QStringLiteral("WAARDE")));
}

// Shared by the person writers below, which differ in element names, roles and whether the
// selection is forced. Roles, status and flags are looked up for each person, so the number of
// calls grows with the number of persons.
void TmodXmlMotorHelper::XmlCustomWritePersonen(const TXmlNode& ANode, const QString& Namen, const QString& Naam,
                                                const QList<int>& Rollen, bool ForceSelection) {
  LogDebug(QStringLiteral("Writing personen"));
  const TRolSet rollen = RolSet(Rollen);
  const int produktType = Data().CurrentProduktTypeID();
  // Only the exact value "ja" for the current area turns this on. Otherwise aanschrijfnaam and its
  // prefix stay empty, though both elements are still written.
  const bool gba = TmodZavIniFile::InstellingByName(QStringLiteral("gba_koppeling_aan"), FHuidigGebied) ==
                   QLatin1String("ja");
  // The subject's persons through a join rather than "PERSOONID IN (SELECT
  // ...)": Firebird 3 tests such a sub-query against every PERSOON row, which
  // made exporting many companies grow with the whole persons table. Equal
  // names keep the order of their ids.
  TDataSetPtr q = Open(QStringLiteral("SELECT P.* FROM ") + SubjectPersonenBron(FSubjectID) +
                       QStringLiteral(" ORDER BY P.ACHTERNAAM, P.VOORNAAM, P.PERSOONID"));
  // Reuses a list of the same name if the node already has one, so a second call adds to it
  // instead of starting another.
  TXmlNode list = ANode.selectSingleNode(Namen);
  if (list.isNull()) list = AppendElement(ANode, Namen);

  // The columns are split into groups because computed elements, such as the postcode parts, must
  // land between them in a fixed order.
  static const TElementSpecs adres = {"straatnaam", "straatnummer", "straatletter", "straat"};
  static const TElementSpecs contact = {"geslacht", "plaats",    "land",      "telefoonnummer",
                                        "mobiel",   "faxnummer", "emailadres", "geboortedatum",
                                        "geboorteplaats", "geboorteland", "sofinummer"};
  static const TElementSpecs checks = {"checkart8",     "checkdatum",     "check_oudmacht", "check_voogdij",
                                       "check_curatele", "check_politie",  "check_justitie", "prob_leeftijd",
                                       "prob_voogdij",  "prob_svh",       "prob_politie",   "opm_politie",
                                       "prob_justitie", "opm_justitie",   "doecontrole",    "prob_oud_macht",
                                       "prob_curatele", "prob_bescheiden", "vergverleend"};

  int counter = 0;
  // The counter also advances for persons the filter skips. volgnr is therefore the position among
  // all the subject's persons and can have gaps: if only the first and third are written, they get
  // 1 and 3.
  for (; !q->Eof(); q->Next(), ++counter) {
    const int persoon = FieldIntDef(*q, QStringLiteral("PERSOONID"), 0);
    const int rol = GetPersoonRolNr(persoon, FSubjectID);
    // Roles restrict the output only when ForceSelection is set and at least one valid role was
    // given; otherwise each person is written. A person with role -1 fails a forced selection.
    if (rollen.any() && ForceSelection && !InRolSet(rollen, rol)) continue;

    TXmlNode record = AppendElement(list, Naam);
    record.setAttribute(QStringLiteral("volgnr"), QString::number(counter + 1));
    const QString tussenvoegsel = FieldText(*q, QStringLiteral("TUSSENVOEGSEL"));
    QString achternaam = FieldValue(*q, QStringLiteral("ACHTERNAAM"));
    // With the option on, "van" and "Dijk" become "van Dijk" in achternaam. The separate
    // tussenvoegsel element is written either way.
    if (FConcatTussenVoegsel && !tussenvoegsel.isEmpty())
      achternaam = tussenvoegsel + QLatin1Char(' ') + FieldText(*q, QStringLiteral("ACHTERNAAM"));
    QString naam = FieldValue(*q, QStringLiteral("NAAM"));
    // Falls back to first name plus the surname as built above when NAAM is empty. Trimming
    // removes the leading space left by a missing first name.
    if (naam.isEmpty()) naam = (FieldText(*q, QStringLiteral("VOORNAAM")) + QLatin1Char(' ') + achternaam).trimmed();
    QString aanschrijfnaam, aanschrijfVoorvoegsel;
    if (gba)
      GetNaamVolgensNaamgebruik(FieldText(*q, QStringLiteral("ACHTERNAAM")), tussenvoegsel,
                                FieldText(*q, QStringLiteral("GESLACHTSNAAMPARTNER")),
                                FieldText(*q, QStringLiteral("VRVGSLGESLACHTSNAAMPARTNER")),
                                FieldText(*q, QStringLiteral("AANDUIDINGNAAMGEBRUIK")), aanschrijfnaam,
                                aanschrijfVoorvoegsel);
    QString cijfers, letters, postcode;
    NormalizePostcodeString(FieldText(*q, QStringLiteral("POSTCODE")), cijfers, letters, postcode, true, false);
    // Kept as raw text because it serves as the key for the sleutelgba lookup further down.
    const QString sofinummer = FieldText(*q, QStringLiteral("SOFINUMMER"));

    AppendTextElement(record, QStringLiteral("persoonid"), QString::number(persoon));
    AppendTextElement(record, QStringLiteral("updatestatus"), QString());
    WriteElements(record, *q, {"anummer", "voornaam", "tussenvoegsel"});
    AppendTextElement(record, QStringLiteral("achternaam"), achternaam);
    WriteElements(record, *q, {"voorletters"});
    AppendTextElement(record, QStringLiteral("naam"), naam);
    AppendTextElement(record, QStringLiteral("aanschrijfnaam"), aanschrijfnaam);
    AppendTextElement(record, QStringLiteral("tussenvoegselaanschrijfnaam"), aanschrijfVoorvoegsel);
    WriteElements(record, *q, adres);
    AppendTextElement(record, QStringLiteral("postcode"), postcode);
    AppendTextElement(record, QStringLiteral("postcodecijfer"), cijfers);
    AppendTextElement(record, QStringLiteral("postcodeletter"), letters);
    WriteElements(record, *q, contact);
    // The number is placed between quotes in the SQL text, so it is escaped first. This runs one
    // extra query for each person written.
    AppendTextElement(
        record, QStringLiteral("sleutelgba"),
        Db().GetText(Fmt(QStringLiteral("SELECT SLEUTELGBA FROM STUFBGPERSOON WHERE SLEUTELZAV='%s'"), SqlEscape(sofinummer))));
    WriteElements(record, *q, {"volmachtnr"});
    // Only the text "1" counts as yes; an empty or different value is written as 0.
    AppendTextElement(record, QStringLiteral("isrechtspersoon"),
                      FieldText(*q, QStringLiteral("ISRECHTSPERSOON")) == QLatin1String("1") ? QStringLiteral("1")
                                                                                                : QStringLiteral("0"));
    AppendTextElement(record, QStringLiteral("status"),
                      PersoonLib().GetPersoonBeschrijving(*q, FSubjectID, FHuidigGebied, produktType, -1));
    WriteElements(record, *q, checks);
    AppendTextElement(record, QStringLiteral("heeftbibobindicatie"),
                      BooleanToOneZero(Data().PersoonHeeftBibobIndicatie(persoon)));
    WriteElements(record, *q, {"reden", "temptxt"});
    AppendTextElement(record, QStringLiteral("rol"), QString::number(rol));
    // Roles 1, 0 and 2 are tested one by one because GetPersoonRolNr ignores them. Someone who
    // holds only role 1 therefore has rol -1.
    AppendTextElement(record, QStringLiteral("iscontactpersoon"),
                      BooleanToOneZero(Data().HeeftPersoonRol(persoon, FSubjectID, 1)));
    AppendTextElement(record, QStringLiteral("isaanvrager"), BooleanToOneZero(Data().HeeftPersoonRol(persoon, FSubjectID, 0)));
    AppendTextElement(record, QStringLiteral("ishouder"), BooleanToOneZero(Data().HeeftPersoonRol(persoon, FSubjectID, 2)));
    WriteAPVFieldValues(record, QStringLiteral("PERSOON"), persoon);
  }
}

void TmodXmlMotorHelper::XmlWritePersonen(const TXmlNode& ANode) {
  XmlCustomWritePersonen(ANode, QStringLiteral("personen"), QStringLiteral("persoon"), {}, false);
}

// Takes role 7 on top of the roles in XmlWriteBestuurders and uses the same element names. Calling
// both on one node fills a single list, in which a person with role 4 appears twice.
void TmodXmlMotorHelper::XmlWriteAlleBestuurders(const TXmlNode& ANode, bool ForceSelection) {
  XmlCustomWritePersonen(ANode, QStringLiteral("bestuurders"), QStringLiteral("bestuurder"), {4, 7, 8, 9}, ForceSelection);
}

void TmodXmlMotorHelper::XmlWriteBestuurders(const TXmlNode& ANode, bool ForceSelection) {
  XmlCustomWritePersonen(ANode, QStringLiteral("bestuurders"), QStringLiteral("bestuurder"), {4, 8, 9}, ForceSelection);
}

void TmodXmlMotorHelper::XmlWriteBestuurdersNietLeidinggevende(const TXmlNode& ANode) {
  XmlCustomWritePersonen(ANode, QStringLiteral("bestuurders"), QStringLiteral("bestuurder"), {7}, false);
}

void TmodXmlMotorHelper::XmlWriteLeidinggevenden(const TXmlNode& ANode, bool ForceSelection) {
  XmlCustomWritePersonen(ANode, QStringLiteral("leidinggevenden"), QStringLiteral("leidinggevende"), {5}, ForceSelection);
}

void TmodXmlMotorHelper::XmlWriteNietOperationeleLeidinggevenden(const TXmlNode& ANode, bool ForceSelection) {
  XmlCustomWritePersonen(ANode, QStringLiteral("nietoperationeelpersonen"), QStringLiteral("nietoperationeelpersoon"),
                         {11}, ForceSelection);
}

void TmodXmlMotorHelper::XmlWriteOndernemers(const TXmlNode& ANode, bool ForceSelection) {
  XmlCustomWritePersonen(ANode, QStringLiteral("ondernemers"), QStringLiteral("ondernemer"), {3}, ForceSelection);
}

void TmodXmlMotorHelper::XmlWriteRechtspersonen(const TXmlNode& ANode, bool ForceSelection) {
  XmlCustomWritePersonen(ANode, QStringLiteral("rechtspersonen"), QStringLiteral("rechtspersoon"), {10}, ForceSelection);
}

void TmodXmlMotorHelper::XmlWriteVergunningHouders(const TXmlNode& ANode) {
  XmlCustomWritePersonen(ANode, QStringLiteral("vergunninghouders"), QStringLiteral("vergunninghouder"),
                         {2, 3, 4, 6, 7, 8, 9, 10}, false);
}

// Covers either all processes of the subject, through FSubjectID, or just the one in FProcesID.
// Both queries sort by VLAGHISTORIEID, so the actions of several processes are interleaved by that
// id and not grouped per process.
void TmodXmlMotorHelper::XmlWriteGeschiedenis(const TXmlNode& ANode, bool AllProcesses) {
  // The subject's processes as a derived table of distinct keys: joined
  // plainly, the server walks the whole history in key order.
  TDataSetPtr q =
      AllProcesses
          ? Open(Fmt(QStringLiteral("SELECT V.* FROM (SELECT DISTINCT PROCESID FROM PROCES WHERE SUBJECTNR = %d) P JOIN "
                                    "VLAGHISTORIE V ON V.PROCESNR = P.PROCESID ORDER BY V.VLAGHISTORIEID"),
                     FSubjectID))
          : Open(Fmt(QStringLiteral("SELECT * FROM VLAGHISTORIE WHERE PROCESNR = %d ORDER BY VLAGHISTORIEID"), FProcesID));
  // Added before the rows are read, so a subject without history still gets an empty list element.
  const TXmlNode list = AppendElement(ANode, QStringLiteral("geschiedenis"));
  // The last spec names its column because DATUM_TOEGEVOEGD cannot be derived from "datumklaar".
  static const TElementSpecs specs = {"code", "beschrijving", "datum", "deadline",
                                      {"datumklaar", TElementKind::Value, "DATUM_TOEGEVOEGD"}};
  for (; !q->Eof(); q->Next()) WriteElements(AppendElement(list, QStringLiteral("actie")), *q, specs);
}

void TmodXmlMotorHelper::XMlWriteLokaliteit(const TXmlNode& ANode) {
  TDataSetPtr q = Open(Fmt(QStringLiteral("SELECT * FROM LOKALITEIT WHERE BEDRIJFNR = %d ORDER BY NUMMER"), FBedrijfID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("lokaliteiten"));
  static const TElementSpecs first = {{"lokaliteitid", TElementKind::Int},
                                      "nummer",
                                      "beschrijving",
                                      {"oppervlakte", TElementKind::Div100},
                                      {"hoogte", TElementKind::Div100},
                                      "verandering",
                                      "art46",
                                      "vergverleend",
                                      "reden",
                                      "controledatum"};
  static const TElementSpecs last = {"toelichtingoppervlakte", "toelichtinghoogte",   "afwijkenoppervlakte",
                                     "afwijkenhoogte",         "afwijkenventilatie", "toelichtingventilatie"};
  for (; !q->Eof(); q->Next()) {
    TXmlNode record = AppendElement(list, QStringLiteral("lokaliteit"));
    // The attribute stays empty; the number itself follows as the nummer element from the first
    // group.
    record.setAttribute(QStringLiteral("nummer"), QString());
    WriteElements(record, *q, first);
    // The area is stored in hundredths, so the factor 0.0038 per stored unit equals 0.38 per whole
    // unit: a stored 5000, written as area 50, gives 19.
    const double capaciteit = FieldIntDef(*q, QStringLiteral("OPPERVLAKTE"), 0) * 0.0038;
    // This figure gets a decimal comma, unlike the area and height elements, which use the dot
    // from FFormatSettings.
    AppendTextElement(record, QStringLiteral("capaciteit"),
                      FloatToTrimmedStr(2, capaciteit).replace(QLatin1Char('.'), QLatin1Char(',')) +
                          QStringLiteral(" m\u00B3 / s"));
    WriteElements(record, *q, last);
    WriteAPVFieldValues(record, QStringLiteral("LOKALITEIT"), FieldIntDef(*q, QStringLiteral("LOKALITEITID"), 0));
  }
}

void TmodXmlMotorHelper::XmlWriteTerras(const TXmlNode& ANode) {
  TDataSetPtr q = Open(Fmt(QStringLiteral("SELECT * FROM TERRAS WHERE BEDRIJFNR = %d ORDER BY NUMMER"), FBedrijfID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("terrassen"));
  // nummer is a running count from 0; the NUMMER column only sets the order. Rows numbered 3 and 5
  // are written as 0 and 1.
  for (int nummer = 0; !q->Eof(); q->Next(), ++nummer) {
    const TXmlNode record = AppendElement(list, QStringLiteral("terras"));
    AppendTextElement(record, QStringLiteral("nummer"), QString::number(nummer));
    AppendTextElement(record, QStringLiteral("terrasid"), FieldText(*q, QStringLiteral("TERRASID")));
    XmlWriteTerrasFields(*q, record);
  }
}

// Writes the fields of the current row straight into the given node, without a record element of
// its own and without moving the data set. The data set must contain every column named by the
// specs.
void TmodXmlMotorHelper::XmlWriteTerrasFields(const TDataSet& ADataSet, const TXmlNode& ANode) {
  static const TElementSpecs specs = {
      "beschrijving",   {"breedte", TElementKind::Div100}, {"lengte", TElementKind::Div100},
      "ligging",        "openbaar",                        {"oppervlakte", TElementKind::Div100},
      "overig",         "reden",                           "vergverleend",
      "drijvendterras", "eigenterrein",                    "eilandterras",
      "inpandigterras", "luifels",                         "opentot",
      "openvan",        "parasols",                        "terrasschotten",
      "winterterras",   "verandering",                     "afmeting"};
  WriteElements(ANode, ADataSet, specs);
}

void TmodXmlMotorHelper::XmlWriteVergunningen(const TXmlNode& ANode) {
  TDataSetPtr q = Open(Fmt(QStringLiteral("SELECT * FROM VERGUNNING WHERE SUBJECTNR = %d ORDER BY VERLENINGDATUM"), FSubjectID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("vergunningen"));
  static const TElementSpecs first = {"vergunningid"};
  // registratienummer has no column of its own: it is looked up from ZAAKNR, which is also written
  // by itself as zaaknr.
  static const TElementSpecs middle = {"verleningdatum",
                                       "geldigheidsdatum",
                                       {"zaaknr", TElementKind::Int},
                                       {"registratienummer", TElementKind::RegistratieNummer, "ZAAKNR"},
                                       "koppelreg",
                                       "opschorting",
                                       "pad",
                                       "documentnummer",
                                       "produkttypenr"};
  static const TElementSpecs last = {{"vakafdelingnr", TElementKind::Value, "INSTANTIENR"},
                                     "wijzigingsdatum",
                                     "redenaanvraag",
                                     "aanvraagdatum"};
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("vergunning"));
    // Read once because it serves twice: to look up the product type's name and to decide whether
    // apvnaam applies.
    const int produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
    WriteElements(record, *q, first);
    AppendTextElement(record, QStringLiteral("updatestatus"), QStringLiteral("no_change"));
    WriteElements(record, *q, middle);
    AppendTextElement(record, QStringLiteral("produkttype"), Data().GetProduktType(produktType));
    WriteElements(record, *q, last);
    // Only permits of type cpAPV have their APVMODULENR looked up; the others get an empty apvnaam
    // element.
    AppendTextElement(record, QStringLiteral("apvnaam"),
                      produktType == cpAPV ? Data().GetAPVVergunning(FieldIntDef(*q, QStringLiteral("APVMODULENR"), 0))
                                           : QString());
  }
}

// Writes exactly seven records, Sunday to Saturday, whichever days have a row. The list's name
// comes from the caller.
void TmodXmlMotorHelper::XmlWriteOpeningstijden(const TXmlNode& ANode, const QString& ANodeName) {
  TDataSetPtr q = Open(Fmt(QStringLiteral("SELECT * FROM BEDRIJFOPTIJDEN  WHERE BEDRIJFNR = %d"), FBedrijfID));
  const TXmlNode list = AppendElement(ANode, ANodeName);
  for (int dag = 1; dag <= 7; ++dag) {
    const TXmlNode record = AppendElement(list, QStringLiteral("openingstijd"));
    bool found = false;
    // Rewinds and scans the rows again for each day, as the query has no fixed order. The break
    // leaves the data set on the matching row, which the code below reads, so nothing may move it
    // in between. If a day has two rows, the first one met is used.
    for (q->First(); !q->Eof(); q->Next())
      if (FieldIntDef(*q, QStringLiteral("DAG"), 0) == dag) {
        found = true;
        break;
      }
    if (found) {
      AppendTextElement(record, QStringLiteral("dagnr"), QString::number(dag));
      AppendTextElement(record, QStringLiteral("dag"), IntToDag(FieldIntDef(*q, QStringLiteral("DAG"), 0)));
      WriteElements(record, *q,
                    {{"van1", TElementKind::Time}, {"tot1", TElementKind::Time}, {"van2", TElementKind::Time},
                     {"tot2", TElementKind::Time}});
    } else {
      // A day without a row still gets its name and four empty times, but no dagnr element, so a
      // reader of the XML cannot count on dagnr being there.
      AppendTextElement(record, QStringLiteral("dag"), IntToDag(dag));
      for (const char* name : {"van1", "tot1", "van2", "tot2"}) AppendTextElement(record, QString::fromLatin1(name), QString());
    }
  }
}
