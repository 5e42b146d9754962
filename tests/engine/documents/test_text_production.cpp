// The text-production functions: generatetext over its template kinds and
// targets, the PDF step, the document folder's files, digests and
// transformations, textoutput and the persistent document folder.
#include <QCryptographicHash>
#include <QFileInfo>

#include "DocumentsTestSupport.h"
#include "StandInProgram.h"
#include "uEngineErrors.h"
#include "uOfficeConverter.h"
#include "uQvEMTextProduction.h"

namespace {

// Covers the text-production functions from their registration to the files they write. The first
// test compares what each method class says about itself with a table and pins the names of the
// whole registry. The GenerateTextTest cases put templates in the model folder, call generatetext
// and read the result from the document folder, including the step where an external program makes
// a PDF. The remaining cases use the plain DocumentsTest fixture for listing files, digests, XSL
// transformations, text output and the choice of document folder. Settings that the host supplies
// reach a method through the case's OnMethodCallingHome callback.
struct TTextProductionRow {
  const TQvExternalMethodClass* Class;
  const char* Name;
  int Index;
  // The numbers of arguments a call may have; {3, 4} means either. The list does not own its
  // numbers: they live as long as the row that was brace-initialised with them, so a copied row
  // must not outlive the original.
  std::initializer_list<int> Counts;
  bool Procedure;
  const char* ParameterList;  // lines joined by "|"
};

TEST(TextProductionTable, EveryClassDescribesItselfAndTakesItsPlaceInTheRegistry) {
  const TTextProductionRow rows[] = {
      {QvMethodClass<TQvEMTP_generatetext>(), "generatetext", 101, {2}, false, "Target|Source"},
      {QvMethodClass<TQvEMTP_sessionfilename>(), "sessionfilename", 102, {1}, false, "Index"},
      {QvMethodClass<TQvEMTP_ComputeMD5>(), "compute_md5", 103, {1}, false, "Filename"},
      {QvMethodClass<TQvEMTP_TransformXSLT>(), "xsltransform", 104, {3}, true,
       "Input filename|XSL stylesheet|Output filename"},
      {QvMethodClass<TQvEMTP_generatedoc>(), "generatedoc", 105, {3}, false,
       "TemplateName|OutputFilename|OutputFormat"},
      {QvMethodClass<TQvEMTP_TextOutput>(), "textoutput", 106, {3, 4}, true, "Identifier|Value|Dummy value"},
      {QvMethodClass<TQvEMTP_SetPersistentDocGuid>(), "setpersistentdocguid", 107, {1}, false, "New Guid"},
      {QvMethodClass<TQvEMTP_GetPersistentDocGuid>(), "getpersistentdocguid", 108, {0}, false, ""},
  };
  for (const TTextProductionRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const auto method = row.Class->Create();
    EXPECT_EQ(row.Class->Name(), row.Name);
    // The table keeps the names on one line for reading, so "Target|Source" becomes two lines
    // separated by CR LF before the comparison.
    EXPECT_EQ(row.Class->ParameterList(), QString::fromLatin1(row.ParameterList).replace("|", "\r\n"));
    EXPECT_EQ(method->Index(), row.Index);
    EXPECT_EQ(method->ParameterCount(), TQvExternalMethod::ParameterCounts(row.Counts));
    EXPECT_EQ(method->IsProcedure(), row.Procedure);
  }

  TQvExternalMethods methods;
  AddBuiltInMethods(methods);
  // The comparison is exact and ordered, so adding, removing or moving a built-in method means
  // changing this list too. The order does not follow Index(): generatedoc has 105 but comes
  // directly after generatetext with 101.
  EXPECT_EQ(methods.Names(),
            (QStringList{"years", "months", "days", "dayofweek", "datetext", "texttodate", "age", "daysbetween",
                         "weeksbetween", "monthsbetween", "now", "nowtime", "firstofmonth", "firstofyear", "lastofmonth",
                         "addyears", "addmonths", "adddays", "fv", "pv", "rate", "nper", "pmt", "round", "trunc",
                         "absolute", "max", "min", "percentage", "inlegalwords", "inwords", "infinancialwords",
                         "inlegalfinancialwords", "copystring", "trim", "uppercase", "titlecase", "lowercase",
                         "generatetext", "generatedoc", "textoutput", "sessionfilename", "compute_md5",
                         "xsltransform", "graphtodataset", "getvaluefromcallingnode", "deleterow", "count", "sort",
                         "renamedataset", "resetdataset", "getusername", "getfullname", "getcaseindex",
                         "getcasename", "setcasename", "pos", "regexmatch", "regexallmatches", "graphcount",
                         "latestiteration", "length", "initvar", "editedvalue", "nodeinpath", "eleventest",
                         "replacestring", "runprocess", "numtostring", "getparambyname",
                         "sequence", "power", "createguid", "getpersistentdocguid", "setpersistentdocguid"}));
}

class GenerateTextTest : public DocumentsTest {
 protected:
  GenerateTextTest() {
    // The accented letter gives the LibreOffice test a value outside ASCII, which shows whether
    // encoding survives.
    C.Add("plaats", 40, QStringLiteral("Utr\u00e9cht"));
    WriteFile(Model() + "brief.rtf", "{\\rtf1 Beste <var name=\"naam\"></var>\\par\r\n}\r\n");
    WriteFile(Model() + "letter.RTF", "{\\rtf1 <var name=\"naam\"></var>}\r\n");
    WriteFile(Model() + "sub/t.html", "<p><var name=naam></var></p>\r\n");
    WriteFile(Model() + "rapport.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:output method=\"text\"/>"
              "<xsl:template match=\"/\">model <xsl:value-of select=\"/path/modelname\"/></xsl:template>"
              "</xsl:stylesheet>");
  }
};

TEST_F(GenerateTextTest, TheTemplatesExtensionChoosesTheGenerator) {
  struct TCase {
    const char* Target;
    const char* Source;
    const char* FileStart;  // the start of the file written
    const char* Holds;      // a text the file holds
  };
  // The source's extension decides, not the target's: letter.RTF still gives RTF inside out.txt,
  // and its capitals make no difference. A backslash in the source serves as a folder separator.
  // When the stylesheet is missing, as with ontbreekt.xsl, the path report itself is written
  // untransformed.
  for (const TCase& c : {TCase{"brief.rtf", "brief.rtf", "{\\rtf1 Beste Jan\\par\r\n}\r\n", ""},
                         TCase{"out.txt", "letter.RTF", "{\\rtf1 Jan}", ""},
                         TCase{"pagina.htm", "sub\\t.html", "", "Jan"},
                         TCase{"rapport.txt", "rapport.xsl", "\xEF\xBB\xBFmodel vergunning", ""},
                         TCase{"kaal.xml", "ontbreekt.xsl", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>",
                               "<modelname>vergunning</modelname>"}}) {
    SCOPED_TRACE(c.Target);
    const QString result = Call("generatetext", {c.Target, c.Source});
    const QByteArray bytes = FileBytes(Documents() + c.Target);
    // An empty FileStart or Holds matches any content, so a row with one of them empty relies on
    // the other check.
    EXPECT_TRUE(bytes.startsWith(c.FileStart)) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(c.Holds)) << bytes.toStdString();
    EXPECT_FALSE(result.isEmpty());
  }
  // HTML is written as UTF-8 without a byte-order mark.
  EXPECT_FALSE(FileBytes(Documents() + "pagina.htm").startsWith("\xEF\xBB\xBF"));
}

TEST_F(GenerateTextTest, RefusalsAndMissingTemplatesAreLoggedWithAnEmptyResult) {
  // A backslash is refused in the target, although the source "sub\t.html" may contain one. The
  // refusal comes before the document folder is created.
  EXPECT_EQ(Call("generatetext", {"a\\b.rtf", "brief.rtf"}), "");
  EXPECT_TRUE(Log.Contains("Generatetext.Execute: invalid filename 'a\\b.rtf' (Character '\\' in value is not valid)"));
  EXPECT_FALSE(QFileInfo::exists(Documents()));

  EXPECT_EQ(Call("generatetext", {"x.rtf", "weg.rtf"}), "");
  EXPECT_TRUE(Log.Contains(QStringLiteral("Generatetext.Execute: file '%1weg.rtf' not found").arg(Model())));
  EXPECT_FALSE(QFileInfo::exists(Documents()));

  EXPECT_EQ(Call("generatetext", {"brief.docx", "brief.docx"}), "");
}

TEST_F(GenerateTextTest, NothingHappensDuringReplayAndWithoutACase) {
  C.Case.SetUpdating(true);
  Log.Reset();
  EXPECT_EQ(Call("generatetext", {"brief.rtf", "brief.rtf"}), "");
  // Three arguments do not fit the two that generatetext takes, yet during replay even this call
  // stays silent and returns an empty text.
  EXPECT_EQ(Call("generatetext", {"te", "veel", "argumenten"}), "");
  EXPECT_TRUE(Log.Lines().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Documents()));
  // Without a case the call ends in an error instead of a logged message, even while the case of
  // the fixture is updating.
  EXPECT_EQ(CallError("generatetext", {"brief.rtf", "brief.rtf"}, nullptr), "Error 1022; Datacase is niet aangeboden");
  EXPECT_EQ(CallError("generatedoc", {"t", "o", "rtf"}, nullptr), "Error 1022; Datacase is niet aangeboden");
}

TEST_F(GenerateTextTest, APdfTargetProducesTheTemplateBesideItAndRunsTheConverter) {
  // Without a converter the intermediate file stays and the lack is logged.
  EXPECT_TRUE(Call("generatetext", {"Brief.PDF", "brief.rtf"}).startsWith("{\\rtf1 Beste Jan"));
  EXPECT_TRUE(FileBytes(Documents() + "Brief.rtf").startsWith("{\\rtf1 Beste Jan"));
  EXPECT_TRUE(Log.Contains("Cannot find pdf-generator "));

  const QString script = Dir.path() + "/naar pdf.sh";
  // This converter writes its two arguments, joined by a bar, into the file named by the second,
  // so the PDF itself shows what was passed. The space in the script's own name checks that the
  // program path is not split.
  WriteFile(script, "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > \"$2\"\n");
  // Without the execute permission the system would not start the script.
  QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
  // The callback receives whichever method is being called, hence the cast. It holds script by
  // reference and stays in place for later calls, so rewriting the file below is enough to change
  // the converter's behaviour.
  C.Case.SetOnMethodCallingHome([&](TQvExternalMethod* sender) {
    if (auto* generate = dynamic_cast<TQvEMTP_generatetext*>(sender)) {
      generate->SetPDFCreatorExe(script);
      generate->SetPDFCreatorParameters("%s %t");
    }
  });
  // The first call logged that the pdf-generator is missing; without this reset the check after
  // the second call would find that old line.
  Log.Reset();
  Call("generatetext", {"Brief.PDF", "brief.rtf"});
  EXPECT_EQ(FileBytes(Documents() + "Brief.PDF"), (Documents() + "Brief.rtf|" + Documents() + "Brief.PDF").toUtf8());
  EXPECT_FALSE(Log.Contains("pdf-generator"));

  // A converter that fails is reported.
  WriteFile(script, "#!/bin/sh\nexit 3\n");
  Call("generatetext", {"Brief.PDF", "brief.rtf"});
  EXPECT_TRUE(Log.Contains("failed with exit code 3"));
  // The script only exits with 3 and the earlier call had made this PDF, so its absence shows that
  // generatetext does not leave an old result behind a failed conversion.
  EXPECT_FALSE(QFileInfo::exists(Documents() + "Brief.PDF"));
}

// The host's parameters are split before the files go in: each file stays
// whole inside the argument that names it, whatever its folder or name
// holds.
TEST_F(GenerateTextTest, TheConverterGetsEachFileWholeWhateverItsNameHolds) {
  const testsupport::TStandInProgram converter(Dir.path() + "/naar pdf");
  C.Case.SetOnMethodCallingHome([&](TQvExternalMethod* sender) {
    if (auto* generate = dynamic_cast<TQvEMTP_generatetext*>(sender)) {
      generate->SetPDFCreatorExe(converter.Path());
      // Splitting gives three arguments: --bron, %s and --doel=%t. Only then are the placeholders
      // filled in, which is why the third can hold a path with spaces and quotes.
      generate->SetPDFCreatorParameters("--bron %s \"--doel=%t\"");
    }
  });
  // Quotes and spaces in the folder name would yield extra arguments such as --evil if the paths
  // were filled in before the split.
  C.Case.SetDocumentFolder("x\" --evil \"y", Dir.path());
  for (const char* target : {"Brief.PDF", "-rf.pdf", "--help.pdf"}) {
    SCOPED_TRACE(target);
    // Forgets the start of the previous round, so that exactly one start is expected for each
    // target.
    converter.Clear();
    Call("generatetext", {target, "brief.rtf"});
    const QList<QStringList> starts = converter.Starts();
    ASSERT_EQ(starts.size(), 1);
    // For "-rf.pdf" the base name is "-rf". The converter receives the full path, so a leading
    // dash in the name cannot be taken for an option.
    const QString rtf = Documents() + QFileInfo(target).completeBaseName() + ".rtf";
    EXPECT_EQ(starts[0], (QStringList{"--bron", rtf, "--doel=" + Documents() + target}));
    EXPECT_TRUE(QFileInfo::exists(rtf));
  }
}

// Read back by LibreOffice, in one call for both files, the filled RTF and
// HTML hold the filled values. The encoded text filter is named: the plain
// one writes the locale's encoding.
TEST_F(GenerateTextTest, LibreOfficeReadsTheFilledValues) {
  if (!TOfficeConverter::Available()) GTEST_SKIP() << "LibreOffice is not installed";
  WriteFile(Model() + "plaats.rtf", "{\\rtf1\\ansi Beste <var name=\"naam\"></var> in <var name=\"plaats\"></var>\\par\r\n}\r\n");
  WriteFile(Model() + "plaats.html", "<html><body><p><var name=naam></var> in <var name=plaats></var></p></body></html>\r\n");
  Call("generatetext", {"brief.rtf", "plaats.rtf"});
  Call("generatetext", {"pagina.html", "plaats.html"});
  const QStringList texts = TOfficeConverter::Convert({Documents() + "brief.rtf", Documents() + "pagina.html"},
                                                      "txt:Text (encoded):UTF8", Dir.path() + "/tekst");
  ASSERT_EQ(texts.size(), 2);
  // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
  // and the "c" of "cht" is one.
  EXPECT_TRUE(FileBytes(texts.at(0)).contains("Beste Jan in Utr\xC3\xA9" "cht")) << FileBytes(texts.at(0)).toStdString();
  EXPECT_TRUE(FileBytes(texts.at(1)).contains("Jan in Utr\xC3\xA9" "cht")) << FileBytes(texts.at(1)).toStdString();
}

TEST_F(DocumentsTest, SessionFileNameListsTheDocumentFolder) {
  EXPECT_EQ(Call("sessionfilename", {"0"}), "");  // no folder yet
  for (const char* name : {".verborgen", "a.rtf", "zonderpunt"}) WriteFile(Documents() + name, "x");
  QStringList found;
  for (const char* index : {"0", "1"}) found << Call("sessionfilename", {index});
  // Sorted because the order in which the indexes give the files is not part of what is tested.
  // The name starting with a dot is not listed, so two files remain for indexes 0 and 1.
  found.sort();
  EXPECT_EQ(found, (QStringList{"a.rtf", "zonderpunt"}));
  // An index past the last file, a negative one and a text that is no number all give an empty
  // name.
  for (const char* index : {"2", "-1", "x"}) EXPECT_EQ(Call("sessionfilename", {index}), "") << index;
}

TEST_F(DocumentsTest, Md5DigestsTheTextAsAsciiLinesEndedByCrLf) {
  // The file has a bare line feed and no final line end, while the digest is taken over lines that
  // each end in CR LF. The result can therefore differ from an MD5 over the file's own bytes.
  WriteFile(Documents() + "a.txt", "regel een\nregel twee");
  EXPECT_EQ(Call("compute_md5", {"a.txt"}),
            QCryptographicHash::hash("regel een\r\nregel twee\r\n", QCryptographicHash::Md5).toHex().toUpper());
  // A byte outside ASCII counts as a question mark in the digest, so files that differ only in
  // such characters can have the same result.
  WriteFile(Documents() + "e.txt", "caf\xE9\r\n");
  EXPECT_EQ(Call("compute_md5", {"e.txt"}),
            QCryptographicHash::hash("caf?\r\n", QCryptographicHash::Md5).toHex().toUpper());
  EXPECT_EQ(Call("compute_md5", {"weg.txt"}), "");
  EXPECT_TRUE(Log.Contains(QStringLiteral("Could not find file %1weg.txt to calculate MD5 hash").arg(Documents())));
}

TEST_F(DocumentsTest, XslTransformStaysInItsFolders) {
  const QString program = Dir.path() + "/programma/";
  // The program folder is static and outlives this test, which is why the last line sets it back
  // to empty.
  TQvEMTP_TransformXSLT::SetProgramFolder(program);
  WriteFile(program + "maak.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><uit><xsl:value-of select=\"/in\"/></uit></xsl:template></xsl:stylesheet>");
  // Separators are removed from the input name, so "sub\in.xml" means this file and not one in a
  // subfolder.
  WriteFile(Documents() + "subin.xml", "<in>binnen</in>");
  // Lies one level above the case's document folder with a different text, so reading the wrong
  // file would show "buiten" in the output.
  WriteFile(Dir.path() + "/model/documents/in.xml", "<in>buiten</in>");
  Call("xsltransform", {"sub\\in.xml", "maak.xsl", "uit.xml"});
  EXPECT_TRUE(FileBytes(Documents() + "uit.xml").startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(FileBytes(Documents() + "uit.xml").contains("<uit>binnen</uit>"));

  // "../in.xml" names the document folder's "..in.xml", which is missing;
  // the output name cannot leave the folder either.
  Call("xsltransform", {"../in.xml", "maak.xsl", "../uit.xml"});
  EXPECT_TRUE(Log.Contains(QStringLiteral("file '%1..in.xml' not found").arg(Documents())));
  EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/model/documents/uit.xml"));
  TQvEMTP_TransformXSLT::SetProgramFolder(QString());
}

TEST_F(DocumentsTest, TextOutputRecordsTheTranslatedValueAtTheCurrentNode) {
  // With four arguments the first is ignored and the identifier is the second; with three, as in
  // the next call, the identifier comes first. The reference ^naam is replaced by its value,
  // giving "Jan woont hier".
  Call("textoutput", {"genegeerd", "adres", "^naam woont hier", "dummy"});
  Call("textoutput", {"adres", "nog een", "dummy"});
  QStringList texts;
  for (const auto& item : C.Case.Pathlist())
    if (item->HasTextOutput()) texts << item->TextOutputDescription() + "=" + item->TextOutput();
  // The second output for "adres" is added beside the first and does not replace it.
  EXPECT_EQ(texts, (QStringList{"adres=Jan woont hier", "adres=nog een"}));
}

TEST_F(DocumentsTest, PersistentDocumentFolders) {
  EXPECT_EQ(Call("getpersistentdocguid", {}), "");
  // The identifier becomes the name of the folder under documents, in place of the case's own
  // folder.
  EXPECT_EQ(Call("setpersistentdocguid", {"G1"}), "G1");
  EXPECT_EQ(Documents(), Model() + "documents/G1/");
  EXPECT_EQ(Call("getpersistentdocguid", {}), "G1");

  C.Case.SetOnMethodCallingHome([&](TQvExternalMethod* sender) {
    if (auto* set = dynamic_cast<TQvEMTP_SetPersistentDocGuid*>(sender)) set->SetPersistentFolder("/srv/docs");
  });
  EXPECT_EQ(Call("setpersistentdocguid", {"G2"}), "G2");
  EXPECT_EQ(Documents(), "/srv/docs/G2/");

  // An empty identifier brings back the case's own folder under the model, even though the
  // callback still supplies /srv/docs.
  EXPECT_EQ(Call("setpersistentdocguid", {""}), "");
  EXPECT_EQ(Documents(), Model() + "documents/case1/");
  EXPECT_EQ(CallError("setpersistentdocguid", {"G"}, nullptr), "Error 1022; Datacase is niet aangeboden");
}

}  // namespace
