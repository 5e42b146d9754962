/*
 * Carries out the standard functions a model can call: text and regular expression work, number
 * formatting, facts about the running case, and lookups among its variables, nodes and graphs. A
 * function is one class: its text methods document it, Initialize declares its arguments, and
 * Execute writes the answer to Result. Truth values, numbers and whole datasets all travel as
 * text. Functions that depend on the running case get it from RequireDatacase, and a few let the
 * host fill a member of the function object first. Sequence counters are kept in the case, not in
 * these objects.
 */
#include "uQvEMStandard.h"

#include <QRegularExpression>
#include <cmath>

#include "qvlib.h"
#include "qvlibWindows.h"
#include "uCompat.h"
#include "uDataCase.h"
#include "uEngineLog.h"
#include "uHelperTextGenerator.h"
#include "uVarModel.h"
#include "uVarPath.h"

namespace {

// Truth values leave these functions as text; regexmatch and eleventest both answer through this
// pair.
QString OneZero(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// The iteration of the case's current graph, for trace lines.
int CurrentIteration(TDataCase& Case) {
  TGraph* graph = Case.CurrentGraph();
  // Without a current graph the number is 0, which cannot be told from a real iteration 0. That is
  // good enough for a trace line but not for a lookup.
  return graph ? graph->Iteration() : 0;
}

// A compiled expression; an invalid one is a run error with the library's
// message and where in the expression it failed.
QRegularExpression Expression(const QString& Method, const QString& Pattern) {
  QRegularExpression expression(Pattern);
  // An invalid QRegularExpression does not throw by itself and never gives a match, so without
  // this test a typing error in a model would look like an ordinary 'no match'.
  if (!expression.isValid())
    throw Exception(QStringLiteral("method %1; invalid regular expression '%2': %3 at offset %4")
                        .arg(Method, Pattern, expression.errorString())
                        .arg(expression.patternErrorOffset()));
  return expression;
}

bool IsWordBreak(QChar c) {
  // The space has a separator category and the soft hyphen (U+00AD) a format category, so the
  // switch below would miss both. Other white space, such as a tab or a no-break space, is not a
  // break here.
  if (c == QLatin1Char(' ') || c == QChar(0x00AD)) return true;
  switch (c.category()) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    // The apostrophe and the full stop belong to this group, so o'neil becomes O'Neil in
    // titlecase. Digits and symbols such as + reach the default and start no new word.
    case QChar::Punctuation_Other: return true;
    default: return false;
  }
}

}  // namespace

// --- copystring -----------------------------------------------------------------------------

QString TQvEMCopyString::Name() { return QStringLiteral("copystring"); }
QString TQvEMCopyString::HelpText() {
  return TextLines({"Returns a partial text string of a text. ",
                    "Returns the part of TEXT that starts at the position indicated by",
                    "INDEX and is COUNT characters long.", "The index of the first character in TEXT is 1."});
}
QString TQvEMCopyString::Example() {
  return TextLines({"copystring('Piet Hofstede', 1, 4)", "Result: 'Piet'", "copystring('Piet Hofstede', 6, 8)",
                    "Result: 'Hofstede'"});
}
QString TQvEMCopyString::ParameterList() { return TextLines({"Text", "Index", "Count"}); }
void TQvEMCopyString::Initialize() { Configure(1, {3}, {vtVariable, vtValue, vtValue}); }
// copystring('Piet Hofstede', 6, 8) becomes mid(5, 8) and gives 'Hofstede'. A count that runs past
// the end gives what is left of the text, because mid stops there.
void TQvEMCopyString::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const QString& text = Argument(Parameters, 0);
  // An index below 1 is raised to 1 while the count stays as given, so index -2 with count 4 gives
  // the first four characters. It also keeps index - 1 from going negative in the call to mid.
  const int index = std::max(1, StrToIntOrZero(Argument(Parameters, 1)));
  const int count = StrToIntOrZero(Argument(Parameters, 2));
  // A negative count has to stop here, because mid reads -1 as 'up to the end'. An index beyond
  // the text, which on an empty text is every index, also leaves Result as it came in.
  if (index > text.size() || count < 0) return;
  Result = text.mid(index - 1, count);
}

// --- uppercase, lowercase, titlecase, trim, length ------------------------------------------

QString TQvEMUppercase::Name() { return QStringLiteral("uppercase"); }
QString TQvEMUppercase::HelpText() {
  return TextLines({"Returns a copy of TEXT with all characters set in uppercase.", "", "Syntax: uppercase(TEXT)"});
}
QString TQvEMUppercase::Example() {
  return TextLines({"When text is 'new york'", "uppercase(text) results in: 'NEW YORK'", "",
                    "uppercase('Bakkerij Hoeven') results in: 'BAKKERIJ HOEVEN'"});
}
QString TQvEMUppercase::ParameterList() { return QStringLiteral("Text"); }
void TQvEMUppercase::Initialize() { Configure(2, {1}, {vtVariable}); }
void TQvEMUppercase::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The choice of helper matters: QString::toUpper follows Unicode, so it would raise accented
  // letters and could even lengthen the text, as ß becomes SS.
  Result = AsciiUpperCase(Argument(Parameters, 0));
}

QString TQvEMLowercase::Name() { return QStringLiteral("lowercase"); }
QString TQvEMLowercase::HelpText() {
  return TextLines({"Returns a copy of TEXT with all characters set in lowercase.", "", "Syntax: lowercase(TEXT)"});
}
QString TQvEMLowercase::Example() {
  return TextLines({"When text is 'New York'", "lowercase(text) results in: 'new york'", "",
                    "lowercase('BAKKERIJ HOEVEN') results in: 'bakkerij hoeven'"});
}
QString TQvEMLowercase::ParameterList() { return QStringLiteral("Text"); }
void TQvEMLowercase::Initialize() { Configure(3, {1}, {vtVariable}); }
void TQvEMLowercase::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // As in uppercase, a helper is used instead of the Unicode rules of QString::toLower, which
  // reach beyond the letters A to Z.
  Result = AsciiLowerCase(Argument(Parameters, 0));
}

QString TQvEMTitleCase::Name() { return QStringLiteral("titlecase"); }
QString TQvEMTitleCase::HelpText() {
  return TextLines({"Capitalize all word-initial letters in TEXT.", "", "Syntax: titlecase(TEXT)"});
}
QString TQvEMTitleCase::Example() {
  return TextLines({"titlecase('jan-piet de vries') results in: 'Jan-Piet De Vries'",
                    "titlecase('bakkerij hoeven') results in: 'Bakkerij Hoeven'"});
}
QString TQvEMTitleCase::ParameterList() { return QStringLiteral("Text"); }
void TQvEMTitleCase::Initialize() { Configure(19, {1}, {vtVariable}); }
// Letters are raised but never lowered, so 'NEW york' becomes 'NEW York'. Each position is judged
// by the character before it: 'jan-piet de vries' changes at offsets 0, 4, 9 and 12.
void TQvEMTitleCase::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  Result = Argument(Parameters, 0);
  // Working in place is possible because toUpper on a QChar swaps one unit for one unit, so
  // offsets do not shift during the loop. The test for i == 0 must come first, as nothing precedes
  // the first character.
  for (int i = 0; i < Result.size(); ++i)
    if (i == 0 || IsWordBreak(Result[i - 1])) Result[i] = Result[i].toUpper();
}

QString TQvEMTrim::Name() { return QStringLiteral("trim"); }
QString TQvEMTrim::HelpText() { return QStringLiteral("Trim whitespace from either side of TEXT."); }
QString TQvEMTrim::Example() { return TextLines({"trim(' So what   ')", "Result: 'So what'"}); }
QString TQvEMTrim::ParameterList() { return QStringLiteral("Text"); }
void TQvEMTrim::Initialize() { Configure(20, {1}, {vtVariable}); }
void TQvEMTrim::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The limit handed to the helper is the plain space. A no-break space (U+00A0), which
  // QString::trimmed would strip, lies above that limit.
  Result = TrimCharsUpTo(Argument(Parameters, 0), QChar(0x20));
}

QString TQvEMLength::Name() { return QStringLiteral("length"); }
QString TQvEMLength::HelpText() { return TextLines({"Returns the length of TEXT", "", "Syntax: length(TEXT)"}); }
QString TQvEMLength::Example() { return TextLines({"length('Bakkerij Hoeven')", "Result: 15"}); }
QString TQvEMLength::ParameterList() { return QStringLiteral("Text"); }
void TQvEMLength::Initialize() { Configure(7, {1}, {vtVariable}); }
void TQvEMLength::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // Counts UTF-16 units, as QString does, so a character outside the basic plane, such as most
  // emoji, counts as 2. The offsets of pos and copystring use the same units, so their numbers can
  // be combined.
  Result = QString::number(Argument(Parameters, 0).size());
}

// --- pos, replacestring, regular expressions ------------------------------------------------

QString TQvEMPos::Name() { return QStringLiteral("pos"); }
QString TQvEMPos::HelpText() {
  return TextLines({"Returns position of SEARCHTEXT in TEXT, one-based. If SEARCHTEXT is not found within TEXT, the "
                    "result is 0.",
                    "", "Syntax: pos(SEARCHTEXT,TEXT)"});
}
QString TQvEMPos::Example() {
  return TextLines({"pos('world', 'Hello world!')", "Result: 7", "", "pos('world', 'Hello moon!')", "Result: 0"});
}
QString TQvEMPos::ParameterList() { return TextLines({"SearchText", "Text"}); }
void TQvEMPos::Initialize() { Configure(6, {2}, {vtValue, vtVariable}); }
void TQvEMPos::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // indexOf counts from 0 and gives -1 when nothing is found, so adding 1 yields both the
  // one-based position and the 0 for 'not found': 'world' in 'Hello world!' is at 6 and gives 7.
  // The empty search text needs its own case, because indexOf finds it at 0 and the answer would
  // be 1. The comparison is case-sensitive.
  Result = QString::number(Argument(Parameters, 0).isEmpty() ? 0 : Argument(Parameters, 1).indexOf(Argument(Parameters, 0)) + 1);
}

QString TQvEMReplaceString::Name() { return QStringLiteral("replacestring"); }
QString TQvEMReplaceString::HelpText() {
  return TextLines({"Replaces SUBSTR_PRE in TEXT with SUBSTR_POST.", "",
                    "Syntax: replacestring(TEXT,SUBSTR_PRE,SUBSTR_POST)"});
}
QString TQvEMReplaceString::Example() {
  return TextLines({"replacestring('Formerly known as Bakkerij Hoeven', 'Bakkerij Hoeven', 'Brood en Banket') results "
                    "in: 'Formerly known as Brood en Banket'",
                    "", "replacestring('stone','one','arch') results in: 'starch'"});
}
QString TQvEMReplaceString::ParameterList() { return TextLines({"Dataname", "Substr_pre", "Substr_post"}); }
void TQvEMReplaceString::Initialize() { Configure(9, {3}, {vtVariable, vtValue, vtValue}); }
void TQvEMReplaceString::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The order is text, old part, new part: with 'stone', 'one' and 'arch' the start 'st' is kept
  // and 'starch' results.
  Result = ReplaceAllText(Argument(Parameters, 0), Argument(Parameters, 1), Argument(Parameters, 2));
}

namespace {
const char* const kPcreLine =
    "PCRE (Perl Compatible Regular Expressions) is the backend that performs the matching, see https://www.pcre.org.";
}

QString TQvEMRegExMatch::Name() { return QStringLiteral("regexmatch"); }
QString TQvEMRegExMatch::HelpText() { return QStringLiteral("Returns whether TEXT matches the regular expression REGEX."); }
QString TQvEMRegExMatch::Example() {
  // The backslashes are doubled for C++ only; a model author sees and writes them once.
  return TextLines({"regexmatch('Hello world!', 'Hello\\s\\w+!')", "Result: 1", "",
                    "regexmatch('Hello world!', 'Hello\\S\\w+!')", "Result: 0", "", kPcreLine});
}
QString TQvEMRegExMatch::ParameterList() { return TextLines({"Text", "Regex"}); }
void TQvEMRegExMatch::Initialize() { Configure(22, {2}, {vtVariable, vtValue}); }
void TQvEMRegExMatch::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // Whether there is a match is all that counts, so the search is given a limit of 1, where
  // regexallmatches gives none. Both go through NonEmptyMatches and so agree on what counts as a
  // match. A broken pattern throws in Expression before any searching.
  Result = OneZero(!NonEmptyMatches(Expression(Name(), Argument(Parameters, 1)), Argument(Parameters, 0), 1).isEmpty());
}

QString TQvEMRegExAllMatches::Name() { return QStringLiteral("regexallmatches"); }
QString TQvEMRegExAllMatches::HelpText() {
  return TextLines({"Returns a dataset which has an iteration for every match in TEXT of REGEX.",
                    "Each iteration contains one node called \"match\", which in turn contains a dataset called "
                    "\"allgroups\".",
                    "The dataset \"allgroups\" has one iteration for the complete match and an additional iteration "
                    "for every group in REGEX.",
                    "An iteration of \"allgroups\" has one node called \"group\" which has on variable \"match\" "
                    "containing the match."});
}
QString TQvEMRegExAllMatches::Example() {
  return TextLines({"regexallmatches('Hello Ann, Bob and Cees!', '(\\w+), (\\w+) and (\\w+)')",
                    "gives one iteration; its allgroups holds four iterations: 'Ann, Bob and Cees', 'Ann', 'Bob' and "
                    "'Cees'.",
                    "", "regexallmatches('Hello Ann, Bob and Cees!', '\\b[A-C]\\w+')",
                    "gives three iterations, 'Ann', 'Bob' and 'Cees', each with one iteration in allgroups.", "",
                    kPcreLine});
}
QString TQvEMRegExAllMatches::ParameterList() { return TextLines({"Text", "Regex"}); }
void TQvEMRegExAllMatches::Initialize() { Configure(23, {2}, {vtVariable, vtValue}); }
// Builds a dataset within a dataset. For each match the groups are collected in a model of their
// own, which is turned into text and stored as one value in the outer model. When nothing matches,
// the outer model stays empty but is still written out, so the caller gets the text of an empty
// dataset.
void TQvEMRegExAllMatches::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  TVarModel matches;
  for (const QRegularExpressionMatch& match : NonEmptyMatches(Expression(Name(), Argument(Parameters, 1)), Argument(Parameters, 0))) {
    TVarModel groups;
    // Group 0 is the complete match, hence the <= in the condition. lastCapturedIndex stops at the
    // last group that took part: '(a)|(b)' gives two iterations on 'a', but three on 'b', where
    // group 1 is present with an empty text. A caller cannot count on one iteration for every
    // group in the pattern.
    for (int group = 0; group <= match.lastCapturedIndex(); ++group) {
      // The Add calls name no parent, so their order carries the structure: graph first, then its
      // node, then the data. The outer model below is built in the same order.
      groups.AddGraph(QStringLiteral("tregexgroup"), tsNormal, -1, tvVisible);
      groups.AddNode(QStringLiteral("group"));
      groups.AddData(QStringLiteral("match"), match.captured(group));
    }
    matches.AddGraph(QStringLiteral("tregexmatch"), tsNormal, -1, tvVisible);
    matches.AddNode(QStringLiteral("match"));
    // The inner model has to be complete at this point, because only its text is stored; groups
    // added later would not reach the result.
    matches.AddData(QStringLiteral("allgroups"), VarModelToText(&groups));
  }
  Result = VarModelToText(&matches);
}

// --- numtostring, power, eleventest, createguid ---------------------------------------------

QString TQvEMNumToFormattedstring::Name() { return QStringLiteral("numtostring"); }
QString TQvEMNumToFormattedstring::HelpText() {
  return TextLines({"Format VALUE according to FORMATSTRING", "", "Syntax: numtostring(VALUE,FORMATSTRING)"});
}
QString TQvEMNumToFormattedstring::Example() {
  return TextLines({"When value is 123456.78", "numtostring(value, 'N,.-') results in: '123,456.-'",
                    "numtostring(value, 'N.,2') results in: '123.456,78'",
                    "numtostring(50000, 'N.,2') results in: '50.000,00'"});
}
QString TQvEMNumToFormattedstring::ParameterList() { return TextLines({"Numeric value", "Formatstring"}); }
void TQvEMNumToFormattedstring::Initialize() { Configure(12, {2}, {vtVariable, vtValue}); }
void TQvEMNumToFormattedstring::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The formatter wants a data description beside the value. There is no real variable behind the
  // argument, so a temporary description of type integer takes its place for the duration of the
  // call.
  TDataDescription integer;
  integer.SetBaseType(dtInteger);
  THelperTextGenerator markup;
  // FDatacase is passed on as it stands, not through RequireDatacase, so this method does not
  // itself insist on a running case.
  markup.SetDataCase(FDatacase);
  Result = markup.DataValueToString(Argument(Parameters, 0), &integer, Argument(Parameters, 1), dtHTML);
}

QString TQvEMPower::Name() { return QStringLiteral("power"); }
QString TQvEMPower::HelpText() { return QStringLiteral("returns BASE raised to EXPONENT"); }
QString TQvEMPower::Example() { return TextLines({"power(2,3)", "Result: 8"}); }
QString TQvEMPower::ParameterList() { return TextLines({"Base", "Exponent"}); }
void TQvEMPower::Initialize() { Configure(13, {2}, {vtVariable, vtVariable}); }
void TQvEMPower::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // In 80 bits and written with 18 digits: a double would show its noise
  // (1.1 squared as 1.21000000000000019).
  const long double value = powl(StrToLongFloatAnySeparator(Argument(Parameters, 0)), StrToLongFloatAnySeparator(Argument(Parameters, 1)));
  // Catches both infinity and 'not a number': power(0, -1) has no finite result and power(-8, 0.5)
  // no real one. Without the test such a value would be written into the model as if it were a
  // number.
  if (!std::isfinite(value))
    throw Exception(QStringLiteral("method power; power(%1, %2) is not a valid number").arg(Argument(Parameters, 0), Argument(Parameters, 1)));
  // The notation comes from the running case if there is one, otherwise from default settings, so
  // power also works outside a case.
  Result = LongFloatToStr(value, 18, FDatacase ? FDatacase->FormatSettings() : FormatSettings());
}

QString TQvEMElevenTest::Name() { return QStringLiteral("eleventest"); }
QString TQvEMElevenTest::HelpText() {
  return QStringLiteral(
      "Test whether VALUE passes the so-called 'eleventest' that is used in the Netherlands for, inter  alia, the BSN "
      "(= social security number). Returns a truth of false value.");
}
QString TQvEMElevenTest::Example() {
  return TextLines({"if eleventest(bsn) then", "   goto nextnode ", "else ", "   goto errornode"});
}
QString TQvEMElevenTest::ParameterList() { return QStringLiteral("Value"); }
void TQvEMElevenTest::Initialize() { Configure(11, {1}, {vtVariable}); }
void TQvEMElevenTest::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The argument is handed over as text and not as a number, so leading zeros are still there for
  // IsElevenProof to judge.
  Result = OneZero(IsElevenProof(Argument(Parameters, 0)));
}

QString TQvEMCreateGuid::Name() { return QStringLiteral("createguid"); }
QString TQvEMCreateGuid::HelpText() {
  return QStringLiteral("Creates a GUID that looks like this: afaeb7ce-de6e-4fef-ad67-29f8578ead91.");
}
QString TQvEMCreateGuid::Example() {
  return QStringLiteral("Example of a GUID created with this function : afaeb7ce-de6e-4fef-ad67-29f8578ead91.");
}
QString TQvEMCreateGuid::ParameterList() { return QString(); }
void TQvEMCreateGuid::Initialize() { Configure(27, {0}, {}); }
// Takes no arguments and does not look at the list at all. Each call gives another value, so a
// model that needs a lasting key has to store the result and not call again.
void TQvEMCreateGuid::Execute(const QStringList&, QString& Result) { Result = NewGuidNoBraces(); }

// --- The running case -----------------------------------------------------------------------

QString TQvEMGetUserName::Name() { return QStringLiteral("getusername"); }
QString TQvEMGetUserName::HelpText() {
  return TextLines({"Returns users username (not her fullname).", "", "Syntax: getusername()"});
}
QString TQvEMGetUserName::Example() { return QString(); }
QString TQvEMGetUserName::ParameterList() { return QString(); }
void TQvEMGetUserName::Initialize() { Configure(4, {0}, {}); }
void TQvEMGetUserName::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The user name is held by the case itself, so the host is not called, unlike in getfullname.
  Result = RequireDatacase().UserName();
}

QString TQvEMGetFullName::Name() { return QStringLiteral("getfullname"); }
QString TQvEMGetFullName::HelpText() { return QStringLiteral("Returns users fullname (not her username)."); }
QString TQvEMGetFullName::Example() { return QString(); }
QString TQvEMGetFullName::ParameterList() { return QString(); }
void TQvEMGetFullName::Initialize() { Configure(21, {0}, {}); }
void TQvEMGetFullName::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The handler receives this object and is expected to leave the name in FFullName, so the call
  // must come before the member is read. With no handler installed, Result gets whatever the
  // member already held.
  if (const auto& host = RequireDatacase().OnMethodCallingHome()) host(this);
  Result = FFullName;
}

QString TQvEMGetCaseIndex::Name() { return QStringLiteral("getcaseindex"); }
QString TQvEMGetCaseIndex::HelpText() {
  return TextLines({"Returns the index of the running case.", "", "Syntax: getcaseindex()"});
}
QString TQvEMGetCaseIndex::Example() { return QString(); }
QString TQvEMGetCaseIndex::ParameterList() { return QString(); }
void TQvEMGetCaseIndex::Initialize() { Configure(5, {0}, {}); }
void TQvEMGetCaseIndex::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  Result = RequireDatacase().Index();
}

QString TQvEMGetCaseName::Name() { return QStringLiteral("getcasename"); }
QString TQvEMGetCaseName::HelpText() { return QStringLiteral("Returns the name of the current case."); }
QString TQvEMGetCaseName::Example() { return QString(); }
QString TQvEMGetCaseName::ParameterList() { return QString(); }
void TQvEMGetCaseName::Initialize() { Configure(14, {0}, {}); }
void TQvEMGetCaseName::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // The name can change while a case runs, because setcasename writes it, so it is read afresh on
  // each call.
  Result = RequireDatacase().Name();
}

QString TQvEMSetCaseName::Name() { return QStringLiteral("setcasename"); }
QString TQvEMSetCaseName::HelpText() {
  return TextLines({"Set casename of current case to NEW CASENAME.", "Returns NEW CASENAME"});
}
QString TQvEMSetCaseName::Example() {
  return QStringLiteral("setcasename('CASE-' + getparambyname('external_id'))");
}
QString TQvEMSetCaseName::ParameterList() { return QStringLiteral("New casename"); }
void TQvEMSetCaseName::Initialize() { Configure(15, {1}, {vtValue}); }
void TQvEMSetCaseName::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  Result = Argument(Parameters, 0);
  // The argument was copied to Result first, so the caller gets the name as it was asked for; the
  // case is not read back.
  RequireDatacase().SetName(Result);
}

QString TQvEMGetParamByName::Name() { return QStringLiteral("getparambyname"); }
QString TQvEMGetParamByName::HelpText() {
  return QStringLiteral("Returns the value of a parameter set at the start of a session.");
}
QString TQvEMGetParamByName::Example() { return QStringLiteral("my_key := getparambyname('my_key')"); }
QString TQvEMGetParamByName::ParameterList() { return QStringLiteral("Name of parameter"); }
void TQvEMGetParamByName::Initialize() { Configure(18, {1}, {vtValue}); }
void TQvEMGetParamByName::Execute(const QStringList& Parameters, QString& Result) {
  // Any number of arguments is taken, the last one read; none is an error.
  if (Parameters.isEmpty()) CheckParameterCount(Parameters);
  // The exchange with the host has a fixed order: the name goes into FParamName, the handler looks
  // it up and fills FParamValue, and only then is the answer read. Moving this line below the call
  // would ask for the name of an earlier call.
  FParamName = Parameters.first();
  if (const auto& host = RequireDatacase().OnMethodCallingHome()) host(this);
  // FParamValue is not cleared beforehand, so a handler has to write it for unknown names as well
  // if these are to give an empty answer.
  Result = FParamValue;
}

QString TQvEMSequence::Name() { return QStringLiteral("sequence"); }
QString TQvEMSequence::HelpText() {
  return QStringLiteral("Returns a new integer each time when called, identified by SEQUENCE NAME, starting at 1.");
}
QString TQvEMSequence::Example() {
  return TextLines({"var a,b,c,d,e;", "begin", "   a := sequence('first'); Result: 1",
                    "   b := sequence('first'); Result: 2", "   c := sequence('other'); Result: 1",
                    "   d := sequence('first'); Result: 3", "   e := sequence('other'); Result: 2", "end;"});
}
QString TQvEMSequence::ParameterList() { return QStringLiteral("Sequence name"); }
void TQvEMSequence::Initialize() { Configure(17, {1}, {vtValue}); }
void TQvEMSequence::Execute(const QStringList& Parameters, QString& Result) {
  // The count is checked only for an empty list, where first() below would have nothing to read;
  // extra arguments are let through.
  if (Parameters.isEmpty()) CheckParameterCount(Parameters);
  TDataCase& dataCase = RequireDatacase();
  const QString name = Parameters.first();
  QStringList lines = dataCase.Sequences().split(QLatin1Char('\n'));
  // Lines are written with CR LF but split on LF, so the CR is taken off here. Otherwise it would
  // stay on the value or be doubled when the text is written back.
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  // A text that ends in a line break, or is empty, splits into a last entry with nothing in it. If
  // that were kept, it would be written back as a blank line and the text would grow with each
  // call.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  qsizetype found = -1;
  for (qsizetype i = 0; i < lines.size() && found < 0; ++i) {
    QString lineName, value;
    SplitNameValue(lines[i], lineName, value);
    // Names differing only in case share one counter, and the line written back takes the spelling
    // of the latest call.
    if (lineName.compare(name, Qt::CaseInsensitive) == 0) found = i;
  }
  QString oldName, oldValue;
  if (found >= 0) SplitNameValue(lines[found], oldName, oldValue);
  // For a new name oldValue is still empty; it counts as 0, which makes the first number 1.
  Result = QString::number(StrToIntOrZero(oldValue) + 1);
  const QString line = name + QLatin1Char('=') + Result;
  if (found >= 0)
    lines[found] = line;
  else
    lines << line;
  // The test spares the building of the argument list when debug logging is off.
  if (EngineLogOn(ltDebug))
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("New sequence value %s : %s"), {name, Result});
  QString text;
  for (const QString& entry : lines) text += entry + QStringLiteral("\r\n");
  // Until here only local copies have changed. Storing the text is what makes the next call see
  // the new number, also when that call comes from another function object.
  dataCase.SetSequences(text);
}

// --- Variables, nodes and graphs ------------------------------------------------------------

QString TQvEMInitVar::Name() { return QStringLiteral("initvar"); }
QString TQvEMInitVar::HelpText() {
  return TextLines({"Initialize DATANAME to VALUE.", "The first time this expression is met, the variable referenced by",
                    "DATANAME is set to VALUE; any subsequent times this expression",
                    "is met, it will be ignored, leaving the edited value in place.",
                    "Returns 0 when unsuccesful, 1 when succesful."});
}
QString TQvEMInitVar::Example() { return QStringLiteral("initvar('greeting', 'Hello world!')"); }
QString TQvEMInitVar::ParameterList() { return TextLines({"Dataname", "Value"}); }
void TQvEMInitVar::Initialize() { Configure(8, {2}, {vtVariable, vtValue}); }
// Sets a variable once. Data not yet in the path gets VALUE and a new status; data already in use
// is left alone and its present value is returned. So Result is '0' when the name is not found,
// and otherwise the value the variable now has or was given.
void TQvEMInitVar::Execute(const QStringList& Parameters, QString& Result) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Executing initvar procedure"));
  CheckParameterCount(Parameters);
  const QString& dataName = Argument(Parameters, 0);
  const QString& value = Argument(Parameters, 1);
  TDataCase& dataCase = RequireDatacase();
  const int iteration = CurrentIteration(dataCase);
  if (EngineLogOn(ltDebug))
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Executing initvar procedure avalue %s and dataname %s with iteration %d"),
                         {value, dataName, iteration});
  TData* data = nullptr;
  QString rest;
  // A name of digits only, such as '3', is taken as an index in the current node of the current
  // graph and not as a path. If either is lacking, data stays null and the call ends as 'not
  // found'. On this route rest stays empty, so the value is set directly.
  if (IsDigitsOnly(dataName)) {
    TGraph* graph = dataCase.CurrentGraph();
    TNode* node = graph ? graph->CurrentNode() : nullptr;
    data = node ? node->GetDataByIndex(StrToIntOrMinusOne(dataName)) : nullptr;
  } else {
    data = GetDataByPath(&dataCase, dataName, false, nullptr, rest);
  }
  if (!data) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("did not find the data %s %d"), {dataName, iteration});
    Result = QStringLiteral("0");
    return;
  }
  // This is the guard that protects user input: any status other than dsNotInPath means the data
  // is in use, and a repeated evaluation must not put the initial value back.
  if (data->Status() != dsNotInPath) {
    GlobalLog->AddLogFmt(ltDebug,
                         QStringLiteral("Found it; but it has already been used, hence, no initvar execution (%d %s[%d])"),
                         {data->Index(), data->Name(), data->Iteration()});
    Result = data->Value();
    return;
  }
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Found it; setting %d %s[%d] on avalue %s"),
                       {data->Index(), data->Name(), data->Iteration(), value});
  // When GetDataByPath leaves part of the path in rest, the write goes through SetValueByPath with
  // the full name instead of straight to the item found. The status below is set on that item in
  // both cases.
  if (!rest.isEmpty()) {
    SetValueByPath(dataName, value, &dataCase);
  } else {
    data->SetValue(value);
    // The edited value is set along with the value, so editedvalue also gives the initial text
    // before the user has entered anything.
    data->SetEditedValue(value);
  }
  // Makes the guard above work: with this status the next call for the same data no longer finds
  // dsNotInPath and leaves the value alone.
  data->SetStatus(dsInitialized);
  Result = value;
}

QString TQvEMNodeInPath::Name() { return QStringLiteral("nodeinpath"); }
QString TQvEMNodeInPath::HelpText() {
  return TextLines({"Returns whether user has passed NODENAME or not.", "", "Syntax: nodeinpath('NODENAME')"});
}
QString TQvEMNodeInPath::Example() {
  return QStringLiteral("nodeinpath('start') results in 1 if the node 'start' had been passed. If not the the result is 0");
}
QString TQvEMNodeInPath::ParameterList() { return QStringLiteral("Nodename"); }
void TQvEMNodeInPath::Initialize() { Configure(10, {1}, {vtValue}); }
// Accepts 'node', 'graph.node' and 'graph[iteration].node'. The name is cut into these parts, the
// graph is looked up, and the node's status decides the answer.
void TQvEMNodeInPath::Execute(const QStringList& Parameters, QString& Result) {
  // Set before anything else, so each early exit or unknown name below answers 'not passed'.
  Result = QStringLiteral("0");
  CheckParameterCount(Parameters);
  const QString& nodeName = Parameters.first();
  const int dot = nodeName.indexOf(QLatin1Char('.'));
  QString graphPart = dot < 0 ? QString() : nodeName.left(dot);
  QString nodePart = dot < 0 ? nodeName : nodeName.mid(dot + 1);
  // For a name that ends in the dot, such as 'start.', the part before it becomes the node name
  // and the graph part becomes empty, so the current graph is searched.
  if (!graphPart.isEmpty() && nodePart.isEmpty()) std::swap(graphPart, nodePart);
  int iteration = 0;
  const int bracket = graphPart.indexOf(QLatin1Char('['));
  if (graphPart.endsWith(QLatin1Char(']')) && bracket >= 0) {
    // For 'tchild[2].start' the graph part is 'tchild[2]': 9 characters with the bracket at 6, so
    // mid(7, 1) gives '2' and truncate(6) leaves 'tchild'. The number must be read before the text
    // is cut. Without brackets the iteration stays 0.
    iteration = StrToIntOrMinusOne(graphPart.mid(bracket + 1, graphPart.size() - bracket - 2));
    graphPart.truncate(bracket);
  }
  TDataCase& dataCase = RequireDatacase();
  TGraph* graph = graphPart.isEmpty() ? nullptr : dataCase.GetGraphByName(graphPart, iteration);
  // The current graph serves both for a name without a graph part and for a graph that was not
  // found, so an unknown graph name is not reported as long as a graph is current.
  if (!graph) graph = dataCase.CurrentGraph();
  if (!graph) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Graph '%s' niet gevonden"), {graphPart});
    return;
  }
  TNode* node = graph->GetNodeByName(nodePart);
  if (!node)
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Node '%s' niet gevonden"), {nodePart});
  else if (node->Status() == nsInPath)
    Result = QStringLiteral("1");
}

QString TQvEMCountGraph::Name() { return QStringLiteral("graphcount"); }
QString TQvEMCountGraph::HelpText() {
  return QStringLiteral("Returns the number of times graph GRAPHNAME has been called and returned.");
}
QString TQvEMCountGraph::Example() { return TextLines({"graphcount(tchild)", "Result: 3"}); }
QString TQvEMCountGraph::ParameterList() { return QStringLiteral("Graphname"); }
void TQvEMCountGraph::Initialize() { Configure(24, {1}, {vtValue}); }
// Counts by walking the whole graph list. Iterations of one graph are separate entries with the
// same name, so three iterations of tchild in the path give 3.
void TQvEMCountGraph::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const QString& graphName = Parameters.first();
  // A whole number is compared with the graph's index, anything else with its name, ignoring case.
  // A graph whose name is itself a number can therefore not be reached by that name.
  const bool byIndex = IsIntegerText(graphName);
  const int index = byIndex ? StrToIntOrMinusOne(graphName) : -1;
  int count = 0;
  for (const auto& graph : RequireDatacase().GraphList()) {
    const bool match = byIndex ? graph->Index() == index : graph->Name().compare(graphName, Qt::CaseInsensitive) == 0;
    // Only graphs with status gsInPath count; entries for iterations that exist but are not in the
    // path are passed over.
    if (match && graph->Status() == gsInPath) ++count;
  }
  Result = QString::number(count);
}

QString TQvEMLatestIteration::Name() { return QStringLiteral("latestiteration"); }
QString TQvEMLatestIteration::HelpText() {
  return QStringLiteral("Returns the latest iteration of GRAPHNAME which has been called.");
}
QString TQvEMLatestIteration::Example() { return TextLines({"latestiteration(tchild)", "Result: 3"}); }
QString TQvEMLatestIteration::ParameterList() { return QStringLiteral("Graphname"); }
void TQvEMLatestIteration::Initialize() { Configure(26, {1}, {vtValue}); }
void TQvEMLatestIteration::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const QString& graphName = Parameters.first();
  TDataCase& dataCase = RequireDatacase();
  int index = -1;
  if (IsIntegerText(graphName)) {
    index = StrToIntOrMinusOne(graphName);
  } else if (TGraph* graph = dataCase.GetGraphByName(graphName, 0)) {
    // Iteration 0 is looked up only for its index, which the other iterations share; the search
    // below then recognises them all by that number.
    index = graph->Index();
  }
  // Doubles as the answer when the graph does not occur in the path and as the 'still searching'
  // mark in the loop condition.
  int iteration = -1;
  const auto& path = dataCase.Pathlist();
  // The path is searched from its end and the first hit wins. The answer is thus the iteration
  // visited last, which need not be the highest: if the path ends with tchild 2 followed by tchild
  // 1, the result is 1.
  for (auto it = path.crbegin(); it != path.crend() && iteration < 0; ++it) {
    const TNode* node = (*it)->Node();
    // Path entries without a node, or with a node outside a graph, are skipped; both tests must
    // come before Index() is called.
    if (node && node->Graph() && node->Graph()->Index() == index) iteration = node->Graph()->Iteration();
  }
  Result = QString::number(iteration);
}

// --- runprocess -----------------------------------------------------------------------------

QString TQvEMRunExternalProcess::Name() { return QStringLiteral("runprocess"); }
QString TQvEMRunExternalProcess::HelpText() { return QString(); }
QString TQvEMRunExternalProcess::Example() { return QString(); }
QString TQvEMRunExternalProcess::ParameterList() {
  return TextLines({"Path,name,arguments", "false = do not wait"});
}
void TQvEMRunExternalProcess::Initialize() { Configure(16, {2}, {vtValue, vtValue}); }
// The second argument tells whether to wait for the program. Result is '-1' when
// ShellExecuteAndWait reports success and '0' when it does not, so a model should not test for 1.
// While a case is being updated Result is left untouched.
void TQvEMRunExternalProcess::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  if (RequireDatacase().Updating()) return;  // a replayed case starts nothing
  // The whole first argument names one program, file or address: it is
  // never split into a command line.
  Result = ShellExecuteAndWait(Argument(Parameters, 0), QStringList(), TextToBoolean(Argument(Parameters, 1)))
               ? QStringLiteral("-1")
               : QStringLiteral("0");
}
