/*
 * Turns the running case into files in its document folder and lists, hashes, transforms or
 * relocates such files for a model. Text production picks one of four generators by the template's
 * extension and can hand the produced file to an outside PDF converter. Settings that belong to
 * the host are fetched by calling its OnMethodCallingHome handler with the function object itself,
 * so that call has to come before the field it fills is used. Missing input files are logged and
 * end the call, while malformed XML raises an exception. Paths are joined by plain concatenation,
 * which relies on DocumentFolder ending in a separator.
 */
#include "uQvEMTextProduction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "uChildProcess.h"
#include "uOpener.h"
#include "uDataCase.h"
#include "uDocXGenerator.h"
#include "uDocumentMappings.h"
#include "uEngineErrors.h"
#include "uEngineLog.h"
#include "uReportCreator.h"
#include "uRTFGenerator.h"
#include "uTextFiles.h"
#include "uTextGenerator.h"
#include "uVarPath.h"
#include "uXmlDom.h"

namespace {

// The test keeps lines of a disabled type out of the log. Callers have already built their text by
// then, so a costly message is not spared by it.
void Log(TLogType Type, const QString& Text) {
  if (EngineLogOn(Type)) GlobalLog->AddLog(Type, Text);
}

[[noreturn]] void RaiseNoCase() { throw Exception(EngineErrorText(TEngineError::E1022)); }

// The extension comes back with its dot and in lower case: "Report.RTF" gives ".rtf", and a name
// without a dot gives an empty text. Only the file name is searched, so a dot in a folder name
// does not count.
QString LowerExtension(const QString& FileName) {
  const QString name = QFileInfo(FileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : AsciiLowerCase(name.mid(dot));
}

// The function returns a reference to its one static text, which lets SetProgramFolder assign
// through it. The value is shared by the whole process and not kept for each function object.
QString& ProgramFolderOverride() {
  static QString folder;
  return folder;
}

}  // namespace

// "texts\letter.rtf" becomes "texts/letter.rtf". Every backslash is taken as a separator, so a
// file whose own name holds one cannot be reached through this.
QString NativeModelPath(const QString& Path) { return ReplaceChar(Path, QLatin1Char('\\'), QLatin1Char('/')); }

bool TQvEMTP_generating::CheckProducing(const QStringList& Parameters) {
  if (!FDatacase) RaiseNoCase();
  // The replay test comes before the count check, so a replayed call with a wrong number of
  // arguments returns quietly as well.
  if (FDatacase->Updating()) return false;
  CheckParameterCount(Parameters);
  return true;
}

// --- generatetext ---------------------------------------------------------------------------

QString TQvEMTP_generatetext::Name() { return QStringLiteral("generatetext"); }
QString TQvEMTP_generatetext::HelpText() { return QString(); }
QString TQvEMTP_generatetext::Example() { return QString(); }
QString TQvEMTP_generatetext::ParameterList() { return TextLines({"Target", "Source"}); }
// The braces after the number hold the accepted argument counts; textoutput further down lists two
// of them.
void TQvEMTP_generatetext::Initialize() { Configure(101, {2}, {vtVariable, vtVariable}); }

void TQvEMTP_generatetext::Execute(const QStringList& Parameters, QString& Result) {
  Result.clear();
  if (!CheckProducing(Parameters)) return;
  TDataCase& dataCase = *FDatacase;
  QString target = Argument(Parameters, 0);
  const QString source = Argument(Parameters, 1);

  // The template is looked up relative to the case's directory, while the output goes to the
  // document folder below.
  const QString templateName = WithTrailingBackslash(dataCase.Directory()) + NativeModelPath(source);
  Log(ltDebug, QStringLiteral("Generatetext.Execute: starting with %1").arg(templateName));
  const QString templateExtension = LowerExtension(templateName);
  // A missing ".xsl" template is let through, because that branch hands the name to TReportCreator
  // and does not load the file here. For the other kinds the call ends with an empty result.
  if (!QFileInfo::exists(templateName) && templateExtension != QLatin1String(".xsl")) {
    Log(ltError, QStringLiteral("Generatetext.Execute: file '%1' not found").arg(templateName));
    return;
  }
  // The check works on a copy, so the log line and the output path use the name exactly as the
  // model gave it.
  QString checked = target;
  const QString invalid = CheckInvalidFileNameChars(checked, false);
  if (!invalid.isEmpty()) {
    Log(ltError, QStringLiteral("Generatetext.Execute: invalid filename '%1' (%2)").arg(target, invalid));
    return;
  }

  const QString folder = dataCase.DocumentFolder();
  QString output = folder + target;
  const bool toPdf = LowerExtension(target) == QLatin1String(".pdf");
  if (toPdf) {
    // The template is produced beside the PDF, with the template's extension.
    const QString written = QFileInfo(templateName).fileName();
    const qsizetype dot = written.lastIndexOf(QLatin1Char('.'));
    // Target "offer.v2.pdf" with template "tpl.docx" gives "offer.v2.docx": completeBaseName drops
    // only the last extension, and the template's own is added in its original case. The converter
    // thus receives a file whose extension matches its content.
    output = folder + QFileInfo(target).completeBaseName() + (dot < 0 ? QString() : written.mid(dot));
  }

  // The template's extension decides, not the target's: a ".docx" template with target "a.rtf"
  // still runs the DocX generator and writes into "a.rtf". Unknown extensions are treated as UTF-8
  // text templates. The DocX branch leaves Result empty, the other three return the produced text.
  if (templateExtension == QLatin1String(".rtf"))
    Result = GenerateRtf(templateName, folder, output);
  else if (templateExtension == QLatin1String(".docx"))
    GenerateDocX(templateName, folder, output);
  else if (templateExtension == QLatin1String(".xsl"))
    Result = GenerateXmlReport(templateName, output);
  else
    Result = GenerateHtml(templateName, folder, target, output);

  // This comes last because the converter reads the file just written. Result is already set, so
  // the caller gets the text whether or not a PDF comes out of it.
  if (toPdf) CreatePdf(folder, target, output);
}

// Template and output are both read and written as ANSI, so the encoding has to be changed on both
// sides or on neither. The generator replaces its own lines in Convert, and the same lines are
// then saved and returned.
QString TQvEMTP_generatetext::GenerateRtf(const QString& Template, const QString& Folder, const QString& Output) {
  TQvRTFGenerator generator;
  generator.Text() = LoadTextLines(Template, TEncoding::ANSI());
  generator.SetDataCase(FDatacase);
  generator.SetDemo(false);
  generator.SetDoRenumRefs(FDoRenumRefs);
  Log(ltDebug, QStringLiteral("Generatetext.Execute: loaded %1").arg(Template));
  generator.Convert(true);
  Log(ltDebug, QStringLiteral("Generatetext.Execute: converted %1").arg(Template));
  QDir().mkpath(Folder);
  SaveTextLines(Output, generator.Text(), TEncoding::ANSI());
  Log(ltDebug, QStringLiteral("Generatetext.Execute: saved %1").arg(Output));
  return TextOfLines(generator.Text());
}

// The generator works from file to file, so it needs the source, the target and an existing folder
// before Convert is called. There is no text to return.
void TQvEMTP_generatetext::GenerateDocX(const QString& Template, const QString& Folder, const QString& Output) {
  TDocXGenerator generator;
  generator.SetDataCase(FDatacase);
  generator.SetSourceFileName(Template);
  generator.SetDoRenumRefs(FDoRenumRefs);
  QDir().mkpath(Folder);
  Log(ltDebug, QStringLiteral("Generatetext.Execute: converting %1").arg(Template));
  generator.SetTargetFileName(Output);
  generator.Convert();
  Log(ltDebug, QStringLiteral("Generatetext.Execute: saved %1").arg(Output));
}

QString TQvEMTP_generatetext::GenerateXmlReport(const QString& Template, const QString& Output) {
  TReportCreator creator;
  creator.SetDatacase(FDatacase);
  // The host gets its chance to fill FGroups here. The call must stay ahead of StartExtraction,
  // which receives that pointer.
  if (const auto& host = FDatacase->OnMethodCallingHome()) host(this);
  QStringList lines;
  creator.StartExtraction(FGroups, FDatacase->ModelName(), lines, Template, QString());
  ForceFolderOf(Output);
  SaveTextLines(Output, lines, TEncoding::UTF8());
  return TextOfLines(lines);
}

// The template is read as UTF-8 and the result is saved with TNoBOMUnicode. Output is the file
// really written; Target serves only the closing log line.
QString TQvEMTP_generatetext::GenerateHtml(const QString& Template, const QString& Folder, const QString& Target,
                                           const QString& Output) {
  TTextGenerator generator;
  generator.SetDataCase(FDatacase);
  LoadStringsFromUtf8File(Template, generator.Text());
  Log(ltDebug, QStringLiteral("Generatetext.Execute: loaded %1").arg(Template));
  generator.Convert();
  Log(ltDebug, QStringLiteral("Generatetext.Execute: converted %1").arg(Template));
  QDir().mkpath(Folder);
  SaveTextLines(Output, generator.Text(), TNoBOMUnicode());
  Log(ltDebug, QStringLiteral("Generatetext.Execute: saved %1").arg(Folder + Target));
  return TextOfLines(generator.Text());
}

void TQvEMTP_generatetext::CreatePdf(const QString& Folder, const QString& Target, const QString& Output) {
  const QString pdf = Folder + Target;
  // The converter's path and parameters come from the host, so the handler runs before they are
  // tested. Without a handler the values set earlier on this object are used.
  if (const auto& host = FDatacase->OnMethodCallingHome()) host(this);
  if (FPDFCreatorExe.isEmpty() || !QFileInfo(FPDFCreatorExe).isFile()) {
    Log(ltError, QStringLiteral("Cannot find pdf-generator %1").arg(FPDFCreatorExe));
    return;
  }
  // The host's parameters are split first; the files go into the arguments
  // that name them, absolute, so that no name becomes options.
  const QString source = QFileInfo(Output).absoluteFilePath();
  const QString target = QFileInfo(pdf).absoluteFilePath();
  // Splitting comes before the file names are filled in, so a path with spaces stays one argument.
  // The parameters -o "%t" "%s" give three arguments, the last two being the placeholders.
  QStringList arguments = QProcess::splitCommand(FPDFCreatorParameters);
  for (QString& argument : arguments) {
    QString filled;
    for (qsizetype i = 0; i < argument.size(); ++i) {
      const QChar next = i + 1 < argument.size() ? argument[i + 1] : QChar();
      // One pass over the argument: "--in=%s" becomes "--in=" and the source path, and a "%s"
      // inside an inserted path is not expanded again. Another letter after "%", or a "%" at the
      // very end, is copied as it stands.
      if (argument[i] == QLatin1Char('%') && (next == QLatin1Char('s') || next == QLatin1Char('t'))) {
        filled += next == QLatin1Char('s') ? source : target;
        ++i;
      } else {
        filled += argument[i];
      }
    }
    argument = filled;
  }
  // With the PDF of an earlier run gone, the existence test at the end tells whether this run
  // wrote one.
  if (QFileInfo::exists(pdf)) QFile::remove(pdf);
  Log(ltDebug, QStringLiteral("executing %1 %2").arg(FPDFCreatorExe, arguments.join(QLatin1Char(' '))));
  // The converter's exit code and its output are checked: a failure is
  // logged, the produced text stays the result.
  TChildProcess process;
  // The converter's messages go straight to this program's own output and error streams, so they
  // are not collected in the process object.
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(FPDFCreatorExe, arguments);
  if (!process.waitForStarted()) {
    Log(ltError, QStringLiteral("Cannot start pdf-generator %1: %2").arg(FPDFCreatorExe, process.errorString()));
    return;
  }
  if (!WaitForStartedProgram(process, QFileInfo(FPDFCreatorExe).fileName())) {
    Log(ltError, QStringLiteral("pdf-generator %1 still runs: the program ends").arg(FPDFCreatorExe));
    return;
  }
  // The exit status is tested first because an exit code means something only after a normal exit.
  // A converter can also report 0 without writing, hence the separate test for the file.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    Log(ltError, QStringLiteral("pdf-generator %1 failed with exit code %2").arg(FPDFCreatorExe).arg(process.exitCode()));
  else if (!QFileInfo::exists(pdf))
    Log(ltError, QStringLiteral("pdf-generator %1 did not write %2").arg(FPDFCreatorExe, pdf));
}

// --- generatedoc ----------------------------------------------------------------------------

QString TQvEMTP_generatedoc::Name() { return QStringLiteral("generatedoc"); }
QString TQvEMTP_generatedoc::HelpText() { return QString(); }
QString TQvEMTP_generatedoc::Example() { return QString(); }
QString TQvEMTP_generatedoc::ParameterList() {
  return TextLines({"TemplateName", "OutputFilename", "OutputFormat"});
}
void TQvEMTP_generatedoc::Initialize() { Configure(105, {3}, {vtVariable, vtVariable, vtVariable}); }

void TQvEMTP_generatedoc::Execute(const QStringList& Parameters, QString& Result) {
  Result.clear();
  if (!CheckProducing(Parameters)) return;
  // The function object goes along with the three arguments, which gives GenerateDocument access
  // to the group registry it carries.
  Result = GenerateDocument(*FDatacase, this, Argument(Parameters, 0), Argument(Parameters, 1),
                            Argument(Parameters, 2));
}

// --- sessionfilename ------------------------------------------------------------------------

QString TQvEMTP_sessionfilename::Name() { return QStringLiteral("sessionfilename"); }
QString TQvEMTP_sessionfilename::HelpText() {
  return TextLines({"Return name of INDEXth generated file for the current case. ",
                    "This function is mainly useful for attaching generated reports to an email."});
}
QString TQvEMTP_sessionfilename::Example() {
  return TextLines({"i := 0;", "files := '';", "name := sessionfilename(i);", "while name <> '' do",
                    "  files := files + name + ';';", "  i := i + 1;", "  name := sessionfilename(i);", "end;"});
}
QString TQvEMTP_sessionfilename::ParameterList() { return QStringLiteral("Index"); }
void TQvEMTP_sessionfilename::Initialize() { Configure(102, {1}, {vtVariable}); }

void TQvEMTP_sessionfilename::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  // A text that is no number counts as -1 and ends the call just as a negative index does.
  const int index = StrToIntOrMinusOne(Argument(Parameters, 0));
  if (index < 0) return;
  // Every entry in the order the file system gives, names without a dot
  // included; names beginning with "." are not counted.
  QDirIterator entries(RequireDatacase().DocumentFolder(),
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  int count = 0;
  while (entries.hasNext()) {
    entries.next();
    const QString name = entries.fileName();
    if (name.startsWith(QLatin1Char('.'))) continue;
    // The count rises only for names that pass the test above, so indexes start at 0: with ".tmp",
    // "a.rtf" and "b", index 1 gives "b". Subfolders count too. The folder is listed afresh on
    // each call, so files added between two calls can shift the numbering.
    if (count++ == index) {
      Result = name;
      return;
    }
  }
}

// --- compute_md5 ----------------------------------------------------------------------------

QString TQvEMTP_ComputeMD5::Name() { return QStringLiteral("compute_md5"); }
QString TQvEMTP_ComputeMD5::HelpText() { return QStringLiteral("Compute an MD5 hash of a file."); }
QString TQvEMTP_ComputeMD5::Example() {
  return TextLines({"compute_md5('ageneratedfile')", "Result: 'EBA17A67B15CE2C4E645704F2387176D'"});
}
QString TQvEMTP_ComputeMD5::ParameterList() { return QStringLiteral("Filename"); }
void TQvEMTP_ComputeMD5::Initialize() { Configure(103, {1}, {vtVariable}); }

void TQvEMTP_ComputeMD5::Execute(const QStringList& Parameters, QString& Result) {
  Result.clear();
  CheckParameterCount(Parameters);
  // Unlike xsltransform, this keeps separators, so a file in a subfolder of the document folder
  // can be named.
  const QString fileName = RequireDatacase().DocumentFolder() + NativeModelPath(Argument(Parameters, 0));
  if (!QFileInfo(fileName).isFile()) {
    Log(ltError, QStringLiteral("Could not find file %1 to calculate MD5 hash").arg(fileName));
    return;
  }
  // The digest of the text as lines ended by CR LF, in 7-bit ASCII.
  const QString text = TextOfLines(LoadTextLines(fileName, TEncoding::ANSI()));
  QByteArray ascii;
  ascii.reserve(text.size());
  // Characters from 128 upwards are hashed as "?", so "é" and "ü" contribute the same byte. The
  // digest therefore matches that of the raw file only when the file is plain ASCII with the same
  // line ends.
  for (const QChar c : text) ascii.append(c.unicode() < 128 ? char(c.unicode()) : '?');
  Result = QString::fromLatin1(QCryptographicHash::hash(ascii, QCryptographicHash::Md5).toHex().toUpper());
}

// --- xsltransform ---------------------------------------------------------------------------

QString TQvEMTP_TransformXSLT::Name() { return QStringLiteral("xsltransform"); }
QString TQvEMTP_TransformXSLT::HelpText() {
  return TextLines({"Transform INPUT FILENAME with XSL STYLESHEET to generate OUTPUT FILENAME.",
                    "INPUT FILENAME is a file generated earlier.", "All files should be UTF8 encoded."});
}
QString TQvEMTP_TransformXSLT::Example() {
  return QStringLiteral("xsltransform('input.xml', 'transform.xslt', 'output.xml');");
}
QString TQvEMTP_TransformXSLT::ParameterList() {
  return TextLines({"Input filename", "XSL stylesheet", "Output filename"});
}
void TQvEMTP_TransformXSLT::Initialize() {
  Configure(104, {3}, {vtVariable, vtVariable, vtVariable});
  // The function yields no value, and Execute leaves Result untouched to match.
  FIsProcedure = true;
}

QString TQvEMTP_TransformXSLT::ProgramFolder() {
  // Both branches end in a separator, as Execute appends the stylesheet's name directly.
  if (!ProgramFolderOverride().isEmpty()) return WithTrailingBackslash(ProgramFolderOverride());
  return WithTrailingBackslash(QFileInfo(ProgramFileName()).absolutePath());
}

void TQvEMTP_TransformXSLT::SetProgramFolder(const QString& Folder) { ProgramFolderOverride() = Folder; }

void TQvEMTP_TransformXSLT::Execute(const QStringList& Parameters, QString& Result) {
  Q_UNUSED(Result);
  CheckParameterCount(Parameters);
  // No argument may name another folder: both separators are removed.
  auto bare = [&](int Index) {
    // "sub/in.xml" becomes "subin.xml" and "..\x.xml" becomes "..x.xml", so each name stays a
    // single file in the folder it is joined to.
    return ReplaceAllText(ReplaceAllText(Argument(Parameters, Index), QStringLiteral("\\"), QString()),
                          QStringLiteral("/"), QString());
  };
  const QString folder = RequireDatacase().DocumentFolder();
  const QString input = folder + bare(0);
  // Stylesheets come from the program's folder, whereas the input and the output both lie in the
  // case's document folder.
  const QString stylesheet = ProgramFolder() + bare(1);
  const QString output = folder + bare(2);
  Log(ltDebug, QStringLiteral("TQvEMTP_TransformXSLT.Execute: starting with %1, %2, resulting in %3")
                   .arg(input, stylesheet, output));
  // Both files are tested before either is loaded, so a missing one is merely logged and an
  // existing output file remains.
  for (const QString& file : {input, stylesheet}) {
    if (!QFileInfo(file).isFile()) {
      Log(ltError, QStringLiteral("TQvEMTP_TransformXSLT.Execute: file '%1' not found").arg(file));
      return;
    }
  }
  // Text that does not parse raises EXmlError with the file's name and the parser's reason. The
  // lines are joined again first because the parser takes one text.
  auto load = [](const QString& FileName) {
    QStringList lines;
    LoadStringsFromUtf8File(FileName, lines);
    TXmlDocument document = TXmlDocument::create();
    if (!document.loadXML(lines.join(QStringLiteral("\r\n"))))
      throw EXmlError(QStringLiteral("%1 is not valid XML: %2").arg(FileName, document.parseError().reason));
    return document;
  };
  const TXmlDocument inputDocument = load(input);
  const TXmlDocument style = load(stylesheet);
  const QString text = inputDocument.transformNode(style.documentElement());
  // The old output is removed only after both files have parsed and the transformation has
  // returned, so an exception from those steps leaves it in place.
  if (QFileInfo::exists(output)) QFile::remove(output);
  SaveTextLines(output, LinesOfText(text), TEncoding::UTF8());
}

// --- textoutput -----------------------------------------------------------------------------

QString TQvEMTP_TextOutput::Name() { return QStringLiteral("textoutput"); }
QString TQvEMTP_TextOutput::HelpText() {
  return TextLines({"Add a textfragment to the list of fragments. This list is used for the production of documents",
                    "The parameters are IDENTIFIER, used for the list, it has a VALUE, and when designing one can "
                    "use DUMMY VALUE"});
}
QString TQvEMTP_TextOutput::Example() {
  return QStringLiteral("textoutput('adres', '^straat ^huisnummer', 'Dorpsstraat 1');");
}
QString TQvEMTP_TextOutput::ParameterList() { return TextLines({"Identifier", "Value", "Dummy value"}); }
void TQvEMTP_TextOutput::Initialize() {
  Configure(106, {3, 4}, {vtValue, vtValue, vtValue});
  FIsProcedure = true;
}

void TQvEMTP_TextOutput::Execute(const QStringList& Parameters, QString& Result) {
  Q_UNUSED(Result);
  CheckParameterCount(Parameters);
  const int first = Parameters.size() == 4 ? 1 : 0;  // four arguments: the first is ignored
  TDataCase& dataCase = RequireDatacase();
  TGraph* graph = dataCase.CurrentGraph();
  // Without a current graph the node is null, and the fragment is then recorded without a node.
  TNode* node = graph ? graph->CurrentNode() : nullptr;
  // With three arguments, 'adres', '^straat' and 'Dorpsstraat 1', first is 0: the identifier is
  // argument 0 and the value argument 1. With four, both move up by one. Variables are filled in
  // now, so the path list holds the value of this moment, and the dummy value is not read.
  const QString value = TranslateVariables(Argument(Parameters, first + 1), &dataCase, false, node);
  dataCase.AddToPathList(node, Argument(Parameters, first), value);
}

// --- persistent document folder ---------------------------------------------------------------

QString TQvEMTP_SetPersistentDocGuid::Name() { return QStringLiteral("setpersistentdocguid"); }
QString TQvEMTP_SetPersistentDocGuid::HelpText() {
  return TextLines({"Sets the folder where uploaded and generated documents are kept to the folder named by "
                    "NEW GUID (usually a GUID from the host's database).",
                    "The folder is made under the host's persistent document path or, when the host has none, "
                    "under the model's folder,",
                    "so that later sessions (and, with a host path, other models) can reach the documents."});
}
QString TQvEMTP_SetPersistentDocGuid::Example() {
  return TextLines({"You enter a GUID as a parameter to the function like this: "
                    "setpersistendocguid(6a557e0e-f160-44b8-ad40-960aea3adc38).",
                    "This parameter will normally be a value from your database, but it can also be generated "
                    "with the function createguid()."});
}
QString TQvEMTP_SetPersistentDocGuid::ParameterList() { return QStringLiteral("New Guid"); }
void TQvEMTP_SetPersistentDocGuid::Initialize() { Configure(107, {1}, {vtValue}); }

void TQvEMTP_SetPersistentDocGuid::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  if (!FDatacase) RaiseNoCase();
  const QString guid = Argument(Parameters, 0);
  FDatacase->SetPersistentDocGUID(guid);
  // The result is read back from the case, so the caller sees what the case holds and not simply
  // its own argument.
  Result = FDatacase->PersistentDocGUID();
  // The handler can fill FPersistentFolder, so it has to run before SetDocumentFolder uses that
  // field. From then on the other functions here work in the new folder.
  if (const auto& host = FDatacase->OnMethodCallingHome()) host(this);
  FDatacase->SetDocumentFolder(guid, FPersistentFolder);
}

QString TQvEMTP_GetPersistentDocGuid::Name() { return QStringLiteral("getpersistentdocguid"); }
QString TQvEMTP_GetPersistentDocGuid::HelpText() {
  return TextLines({"Returns the name of the folder set by setpersistentdocguid, empty when no persistent "
                    "folder was set.",
                    "It gives access to documents of earlier sessions or of other models."});
}
QString TQvEMTP_GetPersistentDocGuid::Example() {
  return QStringLiteral("A GUID looks something like this: 6a557e0e-f160-44b8-ad40-960aea3adc38.");
}
QString TQvEMTP_GetPersistentDocGuid::ParameterList() { return QString(); }
void TQvEMTP_GetPersistentDocGuid::Initialize() { Configure(108, {0}, {}); }

void TQvEMTP_GetPersistentDocGuid::Execute(const QStringList& Parameters, QString& Result) {
  if (!FDatacase) RaiseNoCase();
  CheckParameterCount(Parameters);
  Result = FDatacase->PersistentDocGUID();
}
