/*
 * Holds the expected text of each engine error and compares it with what the formatter produces,
 * then checks how errors are raised and how messages to the user are recorded. The table is the
 * reference: the first test walks through it, formats each error with the listed arguments and
 * compares text and number. The last test covers the recorder that stands in for the user
 * interface, which is installed for as long as its object lives and gives way to the earlier one
 * afterwards.
 */
#include <gtest/gtest.h>

#include "uEngineErrors.h"
#include "uEngineUI.h"

namespace {

using E = TEngineError;

// One row of the table: the error, the arguments that fill its text and the full result. The
// arguments must stand in the order the formatter expects. Error 1041, for example, takes lowest
// index, asked index and highest index, so 0, 5 and 3 give "0<5<3". Several numbers, such as 1021
// and 1027, belong to two errors with different texts, so a row names the enumerator and not just
// the number.
struct TCase {
  TEngineError Error;
  QVariantList Args;
  const char* Expected;
};

// Every catalogue text with its number, formatted as the engine raises it.
const TCase kCatalogue[] = {
    {E::E1001, {"graph g, node n"}, "Error 1001; graph g, node n, oneindige loop gedetecteerd!"},
    {E::E1002, {"graph g"}, "Error 1002; graph g; Oneindige herhaling gedetecteerd!"},
    {E::E1003, {"loc", 12}, "Error 1003; loc; Goto is mislukt (er is geen node gevonden bij index 12)"},
    {E::E1004, {"loc", 3}, "Error 1004; loc; Aanroep naar graph faalt op statementindex 3"},
    {E::E1005, {"loc", 4, 2},
     "Error 1005; loc; Aanroep naar graph faalt, want geen graph gevonden voor graphindex 4, iteratie 2"},
    {E::E1006, {"loc", 7}, "Error 1006; loc; variabele vertaling faalt in statementindex 7"},
    {E::E1007, {"loc", 9, "x", "g", "n"}, "Error 1007; loc; sourceindex 9, variable\\naam x van node g.n niet gevonden"},
    {E::E1008, {"loc", "ds"},
     "Error 1008; loc; Toevoegen van een regel aan een dataset faalt, want er is geen dataset in variabele ds"},
    {E::E1009, {"loc", "ds", "n", "d"},
     "Error 1009; loc; Waarde aanpassen in de dataset ds is niet gelukt, want node n en data d zijn niet gevonden"},
    {E::E1010, {"loc", "g", "n", "d", "fout"}, "Error 1010; loc; Dataset manipulatie faalt, g.n.d. De foutmelding is fout"},
    {E::E1011, {"loc", 5, "g", "n"}, "Error 1011; loc; sourceindex 5, de variabele van de node g.n is niet gevonden"},
    {E::E1012, {"loc", "ds", "t"},
     "Error 1012; loc; Dataset ds is van het type t, maar die graph is niet gedefinieerd in het model, daarom kan "
     "geen rij worden toegevoegd"},
    {E::E1013, {"loc", "ds"},
     "Error 1013; loc; De dataset ds blijkt helemaal geen dataset te zijn, daarom kan geen rij worden toegevoegd"},
    {E::E1014, {}, "Error 1014; TQvEngine.GetCasusID is nil"},
    {E::E1015, {"loc"}, "Error 1015; loc Een fout is opgetreden tijdens het verwerken van de gebruikersdata; "},
    {E::E1017, {}, "Error 1017; interne fout; padlijst is leeg."},
    {E::E1018, {}, "Error 1018; interne fout; Jumpback vindt de eerste groep niet (waarschijnlijk logische padfout)."},
    {E::E1019, {}, "Error 1019; interne fout; padlijst is leeg."},
    {E::E1020, {8, "datalijst"}, "Error 1020; De gevraagde index 8 van de lijst datalijst valt buiten de grenzen"},
    {E::E1021MethodMissing, {}, "Error 1021; De methode die wordt toegevoegd bestaat niet"},
    {E::E1021JumpForwardLoop, {"loc"}, "Error 1021; loc, jumpforward: oneindige loop gedetecteerd!"},
    {E::E1022, {}, "Error 1022; Datacase is niet aangeboden"},
    {E::E1023, {"loc", "adres"}, "Error 1023; loc; Graph 'adres' niet gevonden"},
    {E::E1025, {}, "Error 1025; Er is geen ouder-node"},
    {E::E1026, {3, "childlist"}, "Error 1026; De gevraagde index 3 van de lijst childlist valt buiten de grenzen"},
    {E::E1027MoveMissingNode, {}, "Error 1027; verplaatsen van een niet bestaande node is niet mogelijk"},
    {E::E1027DataIndex, {}, "Error 1027: dataindex -1"},
    {E::E1028InsertMode, {}, "Error 1028; naInsert is niet geimplementeerd"},
    {E::E1028CaseFileMissing, {"c.cas"}, "Error 1028; Kan het casusbestand 'c.cas' niet vinden"},
    {E::E1029MoveToMissingNode, {}, "Error 1029; verplaatsen naar een niet bestaande node is niet mogelijk"},
    {E::E1029CaseVersion, {"c", "1.8", "1.9"},
     "Error 1029; Bij het laden van de casus c: Deze heeft als technische versie 1.8, terwijl het versie 1.9 zou "
     "moeten zijn"},
    {E::E1030, {"1.8", "1.9"},
     "Error 1030; Bij het lezen van de datastroom: Deze heeft als technische versie 1.8, terwijl het versie 1.9 zou "
     "moeten zijn"},
    {E::E1031, {"1.8", "1.9"},
     "Error 1031; Bij het lezen van de omgeving van de datastroom: Deze heeft als technische versie 1.8, terwijl het "
     "versie 1.9 zou moeten zijn"},
    {E::E1032, {"1.8", "1.9"},
     "Error 1032; Bij het lezen van interfacegroupen van de datastroom: Deze heeft als technische versie 1.8, terwijl "
     "het versie 1.9 zou moeten zijn"},
    {E::E1033, {"m.cas"}, "Error 1033; Kan het bestand 'm.cas' niet vinden"},
    {E::E1034, {"m", "1.8", "1.9"},
     "Error 1034;  Bij het lezen van metastroom van m: Deze heeft als technische versie 1.8, terwijl het versie 1.9 "
     "zou moeten zijn"},
    {E::E1035, {"m.mdl"}, "Error 1035; Kan het bestand 'm.mdl' niet vinden"},
    {E::E1036, {"m"}, "Error 1036; kan model 'm' niet vinden"},
    {E::E1037, {"m", "1.8", "1.9"},
     "Error 1037; Bij het laden van model m: Deze heeft als technische versie 1.8, terwijl het versie 1.9 zou moeten "
     "zijn"},
    {E::E1038, {"1.8", "1.9"},
     "Error 1038; Bij het laden van broncode: Deze heeft als technische versie 1.8, terwijl het versie 1.9 zou "
     "moeten zijn"},
    {E::E1039, {"p", "a=1", "q"}, "Error 1039; element p (met de attributen a=1) eindigt met q"},
    {E::E1040, {}, "Error 1040; TGroup.MoveInterfaceSet: kan de interface niet verplaatsen naar positie -1"},
    {E::E1041, {0, 5, 3}, "Error 1041; TEnumeration.GetValue: index valt buiten de minimale en maximale waarde 0<5<3"},
    {E::E1042, {17}, "Error 1042; Kan geen geldige node met sourceindex 17 niet vinden"},
    {E::E1050, {}, "Error 1050; interface faalt"},
    {E::E2001, {-1, "TmodGroups.GetGroup"},
     "Error 2001; De gevraagde index -1 van de lijst TmodGroups.GetGroup valt buiten de grenzen"},
    {E::E2002, {"loc", "naam", 4}, "Error 2002; loc; data naam (index 4) levert geen interfacegroup op"},
    {E::E2003, {"loc", "win32", "edit"}, "Error 2003; loc; Kan type interface niet vinden... (win32, edit)"},
    {E::E2004, {"loc", 2, "g.n"}, "Error 2004; loc; de 2e interface van de group g.n blijkt niet te bestaan?"},
    {E::E2005, {"loc"}, "Error 2005; loc; modInterfaces.GetDataAfterWait; geen interfacegroep gevonden"},
    {E::E2006, {"loc"}, "Error 2006; loc; modInterfaces.GetDataAfterWait; geen datanode gevonden"},
    {E::E2007, {}, "Error 2007; er zijn geen interfaces gedefinieerd"},
    {E::E2008, {}, "Error 2008; model is gestopt zonder dat er interfaces zijn gebruikt."},
};

TEST(EngineErrors, EveryCatalogueTextFormatsWithItsNumber) {
  // An error added to the catalogue without a row here makes the sizes differ and stops the test
  // before the comparison. The cast gives both sides the same unsigned type.
  ASSERT_EQ(std::size(kCatalogue), size_t(AllEngineErrors().size()));
  for (const TCase& c : kCatalogue) {
    // Numbers and strings travel together in one QVariantList, so the formatter has to turn each
    // into text: for error 1003, "loc" and 12 become the location and the node index.
    const QString text = FormatEngineError(c.Error, c.Args);
    // The check that follows looks at "Error" and the number only, because the character after the
    // number varies: error 1027 for a data index has a colon where the others have a semicolon.
    EXPECT_EQ(text, QString::fromUtf8(c.Expected));
    // The number in the text is the error's code.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error %1").arg(EngineErrorCode(c.Error)))) << text.toStdString();
  }
}

TEST(EngineErrors, RaiseThrowsTheEngineExceptionWithTheFormattedText) {
  try {
    // Arguments are passed one by one here instead of as a list. The result must be the same text
    // the formatter gives, carried by EEngineError so that callers can catch engine errors by
    // type.
    RaiseEngineError(TEngineError::E1020, 4, QStringLiteral("datalijst"));
    FAIL();
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Message(), "Error 1020; De gevraagde index 4 van de lijst datalijst valt buiten de grenzen");
  }
}

TEST(EngineUI, RecorderKeepsMessagesAndRestoresThePreviousOne) {
  {
    // Constructing a recorder is enough to make EngineUI() deliver to it; nothing has to be
    // registered by hand.
    TEngineUIRecorder outer;
    {
      // The inner recorder takes over while its block lasts. The braces matter, since its
      // destructor is what puts the outer one back.
      TEngineUIRecorder inner;
      EngineUI().ShowError("fout");
      // Several lines count as one message: they are joined with line feeds, so two calls give two
      // texts and not four.
      EngineUI().ShowMessageLines("Information", {"a", "b", "c"});
      EXPECT_EQ(inner.Texts(), (QStringList{"fout", "a\nb\nc"}));
      // Errors() picks out what came through ShowError, while Texts() gives all messages in the
      // order they were shown.
      EXPECT_EQ(inner.Errors(), QStringList{"fout"});
      EXPECT_EQ(inner.Messages[1].Caption, "Information");
    }
    EngineUI().ShowInformation("info");
    // Only "info" is expected: what was shown while the inner recorder was active must not reach
    // the outer one, and what is shown after it has gone must.
    EXPECT_EQ(outer.Texts(), QStringList{"info"});
  }
}

}  // namespace
