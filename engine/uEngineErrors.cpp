/*
 * Keeps the engine's error texts in one constant table and turns an error value into its number,
 * raw text or formatted text. The enumeration value itself is the table index, so the table and
 * TEngineError must have the same order, which a compile-time check enforces. The number and text
 * lookups go through Entry, and FormatEngineError fills in the placeholders of the text that
 * EngineErrorText returns.
 */
#include "uEngineErrors.h"

#include "uCompat.h"

namespace {

// One row of the table. The number is stored instead of computed because the numbers skip values
// and repeat: 1016 is absent and 1021 belongs to two rows.
struct TCatalogueEntry {
  // Serves the order check and AllEngineErrors; the lookup itself goes by position and does not
  // compare this field.
  TEngineError Error;
  int Code;
  // A format text whose %s and %d placeholders are filled in order, so changing their order or
  // type also affects the callers that pass the arguments.
  const char* Text;
};

using E = TEngineError;

// The texts are the system's own and stay exactly as written, including
// their odd spacing, the literal backslash of 1007 and the colon of 1027.
constexpr TCatalogueEntry kCatalogue[] = {
    {E::E1001, 1001, "Error 1001; %s, oneindige loop gedetecteerd!"},
    {E::E1002, 1002, "Error 1002; %s; Oneindige herhaling gedetecteerd!"},
    {E::E1003, 1003, "Error 1003; %s; Goto is mislukt (er is geen node gevonden bij index %d)"},
    {E::E1004, 1004, "Error 1004; %s; Aanroep naar graph faalt op statementindex %d"},
    {E::E1005, 1005,
     "Error 1005; %s; Aanroep naar graph faalt, want geen graph gevonden voor graphindex %d, iteratie %d"},
    {E::E1006, 1006, "Error 1006; %s; variabele vertaling faalt in statementindex %d"},
    {E::E1007, 1007, "Error 1007; %s; sourceindex %d, variable\\naam %s van node %s.%s niet gevonden"},
    {E::E1008, 1008,
     "Error 1008; %s; Toevoegen van een regel aan een dataset faalt, want er is geen dataset in variabele %s"},
    {E::E1009, 1009,
     "Error 1009; %s; Waarde aanpassen in de dataset %s is niet gelukt, want node %s en data %s zijn niet gevonden"},
    {E::E1010, 1010, "Error 1010; %s; Dataset manipulatie faalt, %s.%s.%s. De foutmelding is %s"},
    {E::E1011, 1011, "Error 1011; %s; sourceindex %d, de variabele van de node %s.%s is niet gevonden"},
    {E::E1012, 1012,
     "Error 1012; %s; Dataset %s is van het type %s, maar die graph is niet gedefinieerd in het model, "
     "daarom kan geen rij worden toegevoegd"},
    {E::E1013, 1013,
     "Error 1013; %s; De dataset %s blijkt helemaal geen dataset te zijn, daarom kan geen rij worden toegevoegd"},
    {E::E1014, 1014, "Error 1014; TQvEngine.GetCasusID is nil"},
    {E::E1015, 1015, "Error 1015; %s Een fout is opgetreden tijdens het verwerken van de gebruikersdata; "},
    {E::E1017, 1017, "Error 1017; interne fout; padlijst is leeg."},
    {E::E1018, 1018, "Error 1018; interne fout; Jumpback vindt de eerste groep niet (waarschijnlijk logische padfout)."},
    {E::E1019, 1019, "Error 1019; interne fout; padlijst is leeg."},
    {E::E1020, 1020, "Error 1020; De gevraagde index %d van de lijst %s valt buiten de grenzen"},
    {E::E1021MethodMissing, 1021, "Error 1021; De methode die wordt toegevoegd bestaat niet"},
    {E::E1021JumpForwardLoop, 1021, "Error 1021; %s, jumpforward: oneindige loop gedetecteerd!"},
    {E::E1022, 1022, "Error 1022; Datacase is niet aangeboden"},
    {E::E1023, 1023, "Error 1023; %s; Graph '%s' niet gevonden"},
    {E::E1025, 1025, "Error 1025; Er is geen ouder-node"},
    {E::E1026, 1026, "Error 1026; De gevraagde index %d van de lijst %s valt buiten de grenzen"},
    {E::E1027MoveMissingNode, 1027, "Error 1027; verplaatsen van een niet bestaande node is niet mogelijk"},
    {E::E1027DataIndex, 1027, "Error 1027: dataindex -1"},
    {E::E1028InsertMode, 1028, "Error 1028; naInsert is niet geimplementeerd"},
    {E::E1028CaseFileMissing, 1028, "Error 1028; Kan het casusbestand '%s' niet vinden"},
    {E::E1029MoveToMissingNode, 1029, "Error 1029; verplaatsen naar een niet bestaande node is niet mogelijk"},
    {E::E1029CaseVersion, 1029,
     "Error 1029; Bij het laden van de casus %s: Deze heeft als technische versie %s, terwijl het versie %s zou "
     "moeten zijn"},
    {E::E1030, 1030,
     "Error 1030; Bij het lezen van de datastroom: Deze heeft als technische versie %s, terwijl het versie %s zou "
     "moeten zijn"},
    {E::E1031, 1031,
     "Error 1031; Bij het lezen van de omgeving van de datastroom: Deze heeft als technische versie %s, terwijl het "
     "versie %s zou moeten zijn"},
    {E::E1032, 1032,
     "Error 1032; Bij het lezen van interfacegroupen van de datastroom: Deze heeft als technische versie %s, terwijl "
     "het versie %s zou moeten zijn"},
    {E::E1033, 1033, "Error 1033; Kan het bestand '%s' niet vinden"},
    {E::E1034, 1034,
     "Error 1034;  Bij het lezen van metastroom van %s: Deze heeft als technische versie %s, terwijl het versie %s "
     "zou moeten zijn"},
    {E::E1035, 1035, "Error 1035; Kan het bestand '%s' niet vinden"},
    {E::E1036, 1036, "Error 1036; kan model '%s' niet vinden"},
    {E::E1037, 1037,
     "Error 1037; Bij het laden van model %s: Deze heeft als technische versie %s, terwijl het versie %s zou moeten "
     "zijn"},
    {E::E1038, 1038,
     "Error 1038; Bij het laden van broncode: Deze heeft als technische versie %s, terwijl het versie %s zou moeten "
     "zijn"},
    {E::E1039, 1039, "Error 1039; element %s (met de attributen %s) eindigt met %s"},
    {E::E1040, 1040, "Error 1040; TGroup.MoveInterfaceSet: kan de interface niet verplaatsen naar positie -1"},
    {E::E1041, 1041, "Error 1041; TEnumeration.GetValue: index valt buiten de minimale en maximale waarde %d<%d<%d"},
    {E::E1042, 1042, "Error 1042; Kan geen geldige node met sourceindex %d niet vinden"},
    {E::E1050, 1050, "Error 1050; interface faalt"},
    {E::E2001, 2001, "Error 2001; De gevraagde index %d van de lijst %s valt buiten de grenzen"},
    {E::E2002, 2002, "Error 2002; %s; data %s (index %d) levert geen interfacegroup op"},
    {E::E2003, 2003, "Error 2003; %s; Kan type interface niet vinden... (%s, %s)"},
    {E::E2004, 2004, "Error 2004; %s; de %de interface van de group %s blijkt niet te bestaan?"},
    {E::E2005, 2005, "Error 2005; %s; modInterfaces.GetDataAfterWait; geen interfacegroep gevonden"},
    {E::E2006, 2006, "Error 2006; %s; modInterfaces.GetDataAfterWait; geen datanode gevonden"},
    {E::E2007, 2007, "Error 2007; er zijn geen interfaces gedefinieerd"},
    {E::E2008, 2008, "Error 2008; model is gestopt zonder dat er interfaces zijn gebruikt."},
};

// Compares each row's enumeration value with its position, counting from 0. E1015 is at 14 and
// E1017 at 15; if the rows of E1017 and E1018 were swapped, position 15 would hold value 16 and
// the result would be false.
constexpr bool CatalogueFollowsEnumeration() {
  int i = 0;
  for (const TCatalogueEntry& entry : kCatalogue)
    if (static_cast<int>(entry.Error) != i++) return false;
  // Catches rows missing at the end, which the loop alone would accept. It relies on E2008 being
  // the last enumerator: when another one is added behind it, that name must take its place here.
  return i == static_cast<int>(TEngineError::E2008) + 1;
}
// Entry depends on this check, because a row out of place would silently give an error the text
// and number of another one.
static_assert(CatalogueFollowsEnumeration(), "the catalogue must follow TEngineError's order");

// Indexes without a range check, so the argument must be a named TEngineError value. An error
// number such as 1001 cast to the enumeration is not a valid index, since E1001 itself has value
// 0.
const TCatalogueEntry& Entry(TEngineError error) {
  return kCatalogue[static_cast<int>(error)];
}

}  // namespace

const QList<TEngineError>& AllEngineErrors() {
  // The lambda fills the list once, on the first call; later calls return a reference to the same
  // list.
  static const QList<TEngineError> all = [] {
    QList<TEngineError> list;
    for (const TCatalogueEntry& entry : kCatalogue) list.append(entry.Error);
    return list;
  }();
  return all;
}

// The number cannot be turned back into one entry: both E1021MethodMissing and
// E1021JumpForwardLoop give 1021.
int EngineErrorCode(TEngineError error) { return Entry(error).Code; }

QString EngineErrorText(TEngineError error) { return QString::fromUtf8(Entry(error).Text); }

// The arguments must match the placeholders in number, order and type. E1020 with 7 and "x" gives
// "Error 1020; De gevraagde index 7 van de lijst x valt buiten de grenzen"; a text without
// placeholders, such as that of E1014, needs no arguments.
QString FormatEngineError(TEngineError error, const QVariantList& args) {
  return Format(EngineErrorText(error), args);
}
