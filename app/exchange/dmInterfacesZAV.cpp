#include "dmInterfacesZAV.h"

#include "qvlib.h"
#include "uCompat.h"
#include "uData.h"
#include "uNotify.h"

TmodInterfacesZAV* modInterfacesZAV = nullptr;

namespace {

// The root part of a "ZAV" element path ("//zav/") before the element name.
constexpr int kRootLength = 6;

bool IsDataset(const TData* AData) {
  return AData->Description() && AData->Description()->BaseType() == dtGraph;
}

// Marks the item answered for the rest of the step.
void MarkPassed(TData* AData) {
  AData->SetStatus(dsInterfacedPass);
  AData->SetEditedValue(AData->Value());
}

// "<root><a/><b/>...</root>"
QString EmptyTemplate(const char* Root, const char* const* Elements, int Count) {
  QString xml = QStringLiteral("<%1>").arg(QLatin1String(Root));
  for (int i = 0; i < Count; ++i) xml += QStringLiteral("<%1/>").arg(QLatin1String(Elements[i]));
  return xml + QStringLiteral("</%1>").arg(QLatin1String(Root));
}

template <int N>
QString EmptyTemplate(const char* Root, const char* const (&Elements)[N]) {
  return EmptyTemplate(Root, Elements, N);
}

}  // namespace

// ---------------------------------------------------------------------------
// "ZAV"

void TInterfaceStringZAV::Initialize() {
  FInterfaceType = itFixed;
  FInterfaceComp = QStringLiteral("ZAV");
}

QString TInterfaceStringZAV::CheckData() { return QString(); }

void TInterfaceStringZAV::GetParamList(QStringList& ParamList) { ParamList.clear(); }

QString TInterfaceStringZAV::GetTemplateXMl() {
  static const char* const elements[] = {"assignment",  "debugmode", "edgecode",    "edgecondition", "edgeid",
                                         "heeftmohis",  "inzavserver", "itemid",    "melding",       "opschorting",
                                         "procesid",    "result",    "setdeadline", "startmodel",    "startnextmodel",
                                         "stepcode",    "stepid",    "username",    "verdaging"};
  return EmptyTemplate("zav", elements);
}

TInterfaceRequest TInterfaceStringZAV::Run(TGroup*) {
  if (!FData || FData->Status() == dsInterfacedPass) return irPass;
  if (IsDataset(FData))
    RunMulti(FData);
  else
    RunSingle(FData);
  MarkPassed(FData);
  return irPass;
}

void TInterfaceStringZAV::RunMulti(TData*) {
  throw Exception(QStringLiteral("TInterfaceStringZAV.RunMulti: Not implemented"));
}

void TInterfaceStringZAV::RunSingle(TData* AData) {
  const QString element = FElements.toLower().mid(kRootLength);
  if (FRWtype == rwWrite) {
    const QString value = AData->Value();
    if (element == QLatin1String("assignment")) SetAssignment(value);
    else if (element == QLatin1String("edgecode")) EdgeCode = value;
    else if (element == QLatin1String("edgecondition")) EdgeCondition = value;
    else if (element == QLatin1String("edgeid")) EdgeID = StrToInt(value);
    else if (element == QLatin1String("itemid")) ItemId = StrToIntOrMinusOne(value);
    else if (element == QLatin1String("melding")) Melding = value;
    else if (element == QLatin1String("opschorting")) Opschorting = value;
    else if (element == QLatin1String("procesid")) ProcesId = StrToIntOrMinusOne(value);
    else if (element == QLatin1String("result")) WorkFlowResult = value;
    else if (element == QLatin1String("setdeadline")) SetDeadline = value;
    else if (element == QLatin1String("startmodel")) StartModel = value;
    else if (element == QLatin1String("startnextmodel")) StartNextModel = TextToBoolean(value);
    else if (element == QLatin1String("stepid")) StepID = StrToInt(value);
    else if (element == QLatin1String("username")) UserName = value;
    else if (element == QLatin1String("verdaging")) Verdaging = value;
    // debugmode, heeftmohis, inzavserver and stepcode belong to the host.
    return;
  }
  const bool read = FRWtype == rwRead || (FRWtype == rwReadOnce && (AData->Status() == dsNotInPath ||
                                                                     AData->Status() == dsTouched ||
                                                                     AData->Status() == dsInitialized));
  if (!read) return;
  if (element == QLatin1String("debugmode")) AData->SetValue(BooleanToOneZero(DebugMode));
  else if (element == QLatin1String("edgecode")) AData->SetValue(EdgeCode);
  else if (element == QLatin1String("edgecondition")) AData->SetValue(EdgeCondition);
  else if (element == QLatin1String("edgeid")) AData->SetValue(QString::number(EdgeID));
  else if (element == QLatin1String("heeftmohis")) AData->SetValue(BooleanToOneZero(HeeftMOHIS));
  else if (element == QLatin1String("inzavserver")) AData->SetValue(BooleanToOneZero(InZavServer));
  else if (element == QLatin1String("itemid")) AData->SetValue(QString::number(ItemId));
  else if (element == QLatin1String("procesid")) AData->SetValue(QString::number(ProcesId));
  else if (element == QLatin1String("result")) AData->SetValue(WorkFlowResult);
  else if (element == QLatin1String("stepcode")) AData->SetValue(StepCode);
  else if (element == QLatin1String("stepid")) AData->SetValue(QString::number(StepID));
  else if (element == QLatin1String("username")) AData->SetValue(UserName);
  // The model's own results are not read back.
}

void TInterfaceStringZAV::SetAssignment(const QString& Value) {
  FAssignment = Value;
  const struct {
    const char* Code;
    TZavNotifyEvent TInterfaceStringZAV::*Event;
  } codes[] = {{"mth:", &TInterfaceStringZAV::OnMakeTempHistory},
               {"sxo:", &TInterfaceStringZAV::OnMakeSquitXOZaak},
               {"rtf2pdf:", &TInterfaceStringZAV::OnConvertRtfToPdf},
               {"ael:", &TInterfaceStringZAV::OnAskEventLocations},
               {"zscreate:", &TInterfaceStringZAV::OnMakeZsDmsZaak}};
  for (const auto& code : codes) {
    const QLatin1String text(code.Code);
    const qsizetype at = FAssignment.toLower().indexOf(text);
    if (at < 0) continue;
    FAssignment.remove(at, text.size());
    if (const TZavNotifyEvent& event = this->*code.Event) event(this);
  }
}

// ---------------------------------------------------------------------------
// "zavcomm"

void TInterfaceZAVComm::Initialize() {
  FInterfaceType = itFixed;
  FInterfaceComp = QStringLiteral("zavcomm");
}

QString TInterfaceZAVComm::CheckData() { return QString(); }

void TInterfaceZAVComm::GetParamList(QStringList& ParamList) { ParamList.clear(); }

QString TInterfaceZAVComm::GetTemplateXMl() {
  static const char* const bedrijf[] = {
      "bedrijfid",   "naam",           "handelsnaam",       "straatnaam",      "straatnummer", "straatletter",
      "straat",      "postcode",       "postbusnummer",     "plaats",          "telefoonnummer", "faxnummer",
      "stadsdeel",   "stadsdeelcode",  "stadsdeelnr",       "emailadres",      "beschrijving", "webpagina",
      "kvknummer",   "kvkinschrijfdatum", "aanvraagnaam",   "kadaster",        "ondernemingsvorm", "soort",
      "ondernemingstype", "rechtsvorm", "checkbibob",       "bestregakkoord",  "bijzonderheden", "doe_integratie"};
  static const char* const proces[] = {"id",          "registratienummer", "aanvraagdatum", "aanvraagnaam",
                                       "aanvraagmodel", "contactpersoon",  "bevestigingaanvraagdatum", "zaaknr",
                                       "redenaanvraag", "stapbeschrijving", "controletijdstip"};
  static const char* const leidinggevende[] = {
      "persoonid",     "updatestatus",  "voornaam",       "tussenvoegsel",  "achternaam",     "straatnaam",
      "straatnummer",  "straatletter",  "straat",         "postcode",       "plaats",         "land",
      "telefoonnummer", "mobiel",       "faxnummer",      "emailadres",     "geboortedatum",  "geboorteplaats",
      "geboorteland",  "sofinummer",    "rol",            "isaanvrager",    "iscontactpersoon", "ishouder",
      "volmachtnr",    "isrechtspersoon", "status",       "prob_bescheiden", "doecontrole",   "checkart8",
      "checkdatum",    "check_oudmacht", "check_voogdij", "check_curatele", "check_politie",  "check_justitie",
      "vergverleend",  "reden"};
  switch (FImportType) {
    case impProces: return EmptyTemplate("proces", proces);
    case impLeidingGevenden: return EmptyTemplate("leidinggevende", leidinggevende);
    case impBedrijf: break;
  }
  return EmptyTemplate("bedrijf", bedrijf);
}

TInterfaceRequest TInterfaceZAVComm::Run(TGroup*) {
  if (!FData) {
    MessageDlg(QStringLiteral("Internal error, InterfaceZAV '") + FName + QStringLiteral("' has no data!"), mtError,
               MsgButtons({mbOK}));
    return irPass;
  }
  if (FData->Status() != dsInterfacedPass) {
    if (IsDataset(FData))
      RunMulti(FData);
    else
      RunSingle(FData);
  }
  MarkPassed(FData);
  return irPass;
}

void TInterfaceZAVComm::RunSingle(TData*) {
  MessageDlg(QStringLiteral("TInterfaceZAVComm.RunSingle : not implemented"), mtError, MsgButtons({mbOK}));
}

void TInterfaceZAVComm::RunMulti(TData* AData) {
  switch (FRWtype) {
    case rwRead:
    case rwReadOnce:
    case rwReadFirst:
      if (OnReadZavComm) {
        QString result;
        OnReadZavComm(this, FBron, FElements, result);
        AData->SetValue(result);
      }
      break;
    case rwWrite:
    case rwWriteOnStop:
    case rwWriteOnLock:
      if (OnWriteZavComm) OnWriteZavComm(this, FBron, AData->Value());
      break;
  }
}
