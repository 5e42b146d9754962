// The published description of the text, case, dataset and interface
// functions and their places in every engine's registry.
#include "MethodsTestSupport.h"
#include "uQvEMDataset.h"
#include "uQvEMInterface.h"
#include "uQvEMStandard.h"
#include "uQvEngine.h"

namespace {

// In the engine's registration order (the text-production functions of the
// table stand between them).
const TMethodRow kRows[] = {
    {QvMethodClass<TQvEMCopyString>(), "copystring", 1, {3}, {vtVariable, vtValue, vtValue}, "Text|Index|Count"},
    {QvMethodClass<TQvEMTrim>(), "trim", 20, {1}, {vtVariable}, "Text"},
    {QvMethodClass<TQvEMUppercase>(), "uppercase", 2, {1}, {vtVariable}, "Text"},
    {QvMethodClass<TQvEMTitleCase>(), "titlecase", 19, {1}, {vtVariable}, "Text"},
    {QvMethodClass<TQvEMLowercase>(), "lowercase", 3, {1}, {vtVariable}, "Text"},
    {QvMethodClass<TQvEMVT_graphtodataset>(), "graphtodataset", 503, {1, 2}, {vtVariable, vtValue}, "DataSet"},
    {QvMethodClass<TQvEMVT_getvaluefromcallingnode>(), "getvaluefromcallingnode", 504, {1}, {vtValue}, "Value"},
    {QvMethodClass<TQvEMVT_DeleteRow>(), "deleterow", 505, {2}, {vtVariable, vtValue}, "Dataset|Index"},
    {QvMethodClass<TQvEMVT_count>(), "count", 501, {1}, {vtVariable}, "DataSet"},
    {QvMethodClass<TQvEMVT_Sort>(), "sort", 506, {2}, {vtVariable, vtValue}, "Dataset|Field"},
    {QvMethodClass<TQvEMVT_RenameDataset>(), "renamedataset", 507, {2}, {vtVariable, vtValue}, "Dataset|New name"},
    {QvMethodClass<TQvEMVT_ResetDataset>(), "resetdataset", 508, {1}, {vtVariable}, "Dataset"},
    {QvMethodClass<TQvEMGetUserName>(), "getusername", 4, {0}, {}, ""},
    {QvMethodClass<TQvEMGetFullName>(), "getfullname", 21, {0}, {}, ""},
    {QvMethodClass<TQvEMGetCaseIndex>(), "getcaseindex", 5, {0}, {}, ""},
    {QvMethodClass<TQvEMGetCaseName>(), "getcasename", 14, {0}, {}, ""},
    {QvMethodClass<TQvEMSetCaseName>(), "setcasename", 15, {1}, {vtValue}, "New casename"},
    {QvMethodClass<TQvEMPos>(), "pos", 6, {2}, {vtValue, vtVariable}, "SearchText|Text"},
    {QvMethodClass<TQvEMRegExMatch>(), "regexmatch", 22, {2}, {vtVariable, vtValue}, "Text|Regex"},
    {QvMethodClass<TQvEMRegExAllMatches>(), "regexallmatches", 23, {2}, {vtVariable, vtValue}, "Text|Regex"},
    {QvMethodClass<TQvEMCountGraph>(), "graphcount", 24, {1}, {vtValue}, "Graphname"},
    {QvMethodClass<TQvEMLatestIteration>(), "latestiteration", 26, {1}, {vtValue}, "Graphname"},
    {QvMethodClass<TQvEMLength>(), "length", 7, {1}, {vtVariable}, "Text"},
    {QvMethodClass<TQvEMInitVar>(), "initvar", 8, {2}, {vtVariable, vtValue}, "Dataname|Value"},
    {QvMethodClass<TQvEMIUseEditedValue>(), "editedvalue", 601, {1}, {vtValue}, "dataname"},
    {QvMethodClass<TQvEMNodeInPath>(), "nodeinpath", 10, {1}, {vtValue}, "Nodename"},
    {QvMethodClass<TQvEMElevenTest>(), "eleventest", 11, {1}, {vtVariable}, "Value"},
    {QvMethodClass<TQvEMReplaceString>(),
     "replacestring",
     9,
     {3},
     {vtVariable, vtValue, vtValue},
     "Dataname|Substr_pre|Substr_post"},
    {QvMethodClass<TQvEMRunExternalProcess>(),
     "runprocess",
     16,
     {2},
     {vtValue, vtValue},
     "Path,name,arguments|false = do not wait"},
    {QvMethodClass<TQvEMNumToFormattedstring>(),
     "numtostring",
     12,
     {2},
     {vtVariable, vtValue},
     "Numeric value|Formatstring"},
    {QvMethodClass<TQvEMGetParamByName>(), "getparambyname", 18, {1}, {vtValue}, "Name of parameter"},
    {QvMethodClass<TQvEMSequence>(), "sequence", 17, {1}, {vtValue}, "Sequence name"},
    {QvMethodClass<TQvEMPower>(), "power", 13, {2}, {vtVariable, vtVariable}, "Base|Exponent"},
    {QvMethodClass<TQvEMCreateGuid>(), "createguid", 27, {0}, {}, ""},
};

// Describes each class on its own, without an engine. Parameter order differs between functions
// and is part of the description: pos takes the search text first, regexmatch takes the text
// first.
TEST(TextMethodTable, EveryClassDescribesItself) {
  for (const TMethodRow& row : kRows) ExpectDescription(row);
  // This function stands outside the table because the next test requires that the engine does not
  // register it. Its id, 601, is also that of editedvalue, so an id alone does not identify a
  // function across both sets.
  ExpectDescription({QvMethodClass<TQvZAV_MakeUniqueRegistrationNumber>(), "checkregistrationnumber", 601, {1},
                     {vtVariable}, "registration"});
}

// Checks relative order only, since other functions stand between these rows. One fixed position
// is tested, that of copystring, and the rest is compared after filtering out the names that are
// not in the table.
TEST(TextMethodTable, TheyFollowTheDateAndFinancialFunctionsInTheTablesOrder) {
  TQvEngine engine;
  TQvEngine::AddMethods(engine.modEngine());
  const QStringList names = engine.modEngine()->ExternalMethods().Names();
  QStringList expected;
  for (const TMethodRow& row : kRows) expected << QString::fromLatin1(row.Name);
  // Fatal because at(33) on the next line needs that index to exist. The index counts from zero,
  // so it is the first place after the 33 date and financial functions.
  ASSERT_GT(names.size(), 33);
  EXPECT_EQ(names.at(33), "copystring");
  // Filtering the registry, and not the table, keeps the engine's own order in the result. A name
  // missing from the registry makes this list shorter than the expected one and a name registered
  // twice makes it longer, so both fail the comparison along with a wrong order.
  QStringList ours;
  for (const QString& name : names)
    if (expected.contains(name)) ours << name;
  // A function added to the engine but not to the table passes unnoticed here, because the filter
  // removes it. It needs a row above to be covered.
  EXPECT_EQ(ours, expected);
  // The host's own function is not the engine's.
  EXPECT_FALSE(names.contains("checkregistrationnumber"));
}

// These texts are compared character by character, including blanks before a line break and
// doubled blanks inside a sentence. Tidying the wording or spacing of a help text therefore means
// changing it here as well.
TEST(TextMethodTable, PublishedTexts) {
  EXPECT_EQ(TQvEMCopyString::HelpText(),
            "Returns a partial text string of a text. \r\nReturns the part of TEXT that starts at the position "
            "indicated by\r\nINDEX and is COUNT characters long.\r\nThe index of the first character in TEXT is 1.");
  EXPECT_EQ(TQvEMElevenTest::HelpText(),
            "Test whether VALUE passes the so-called 'eleventest' that is used in the Netherlands for, inter  alia, "
            "the BSN (= social security number). Returns a truth of false value.");
  // The line breaks are carriage return plus line feed, and the blanks that indent the goto lines
  // are part of the text.
  EXPECT_EQ(TQvEMElevenTest::Example(), "if eleventest(bsn) then\r\n   goto nextnode \r\nelse \r\n   goto errornode");
  EXPECT_EQ(TQvEMUppercase::HelpText(),
            "Returns a copy of TEXT with all characters set in uppercase.\r\n\r\nSyntax: uppercase(TEXT)");
  // The syntax line names the argument DATASETNAME, whereas the parameter list in the table above
  // calls it DataSet. The two are separate strings and are checked separately.
  EXPECT_EQ(TQvEMVT_count::HelpText(),
            "Counts the number of iterations in a dataset.\r\nIf you want to know how long a piece of text is, use "
            "LENGTH() instead.\r\n\r\nSyntax: count(DATASETNAME)");
  // Where no text is published the base's empty one stands.
  for (const QString& text : {TQvEMRunExternalProcess::HelpText(), TQvEMRunExternalProcess::Example(),
                              TQvEMGetUserName::Example(), TQvEMGetFullName::Example(), TQvEMVT_count::Example(),
                              TQvZAV_MakeUniqueRegistrationNumber::HelpText(),
                              TQvZAV_MakeUniqueRegistrationNumber::Example()})
    EXPECT_EQ(text, QString());
  // Only the number of line breaks is fixed for this longer example: seven breaks make eight
  // lines, whatever the lines say.
  EXPECT_EQ(TQvEMSequence::Example().count("\r\n"), 7);
}

}  // namespace
