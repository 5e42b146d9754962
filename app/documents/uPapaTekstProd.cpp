#include "uPapaTekstProd.h"

#include <cerrno>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <cstdio>
#include <mutex>

#include "dmDataParent.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uLog.h"
#include "uNotify.h"
#include "uOfficeConverter.h"
#include "uProductieBestand.h"
#include "uTagTranslator.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace {

// Every loop of the route ends: no letter needs more passes than this.
constexpr int kMaxPasses = 100000;

QString& WerkMapOverride() {
  static QString folder;
  return folder;
}

int IndexOfCI(const QString& text, const QString& what, int from = 0) {
  return static_cast<int>(text.indexOf(what, from, Qt::CaseInsensitive));
}

// Word's words: letters and digits with their trailing blanks are one word,
// any other character is one.
struct TWord {
  int Start;
  int Length;
  QString Text;  // without trailing blanks
};

QList<TWord> Words(const QString& text) {
  QList<TWord> words;
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n) {
    const int start = i;
    if (text[i].isLetterOrNumber()) {
      while (i < n && text[i].isLetterOrNumber()) ++i;
      const int end = i;
      while (i < n && text[i] == QLatin1Char(' ')) ++i;
      words.append({start, i - start, text.mid(start, end - start)});
    } else {
      ++i;
      words.append({start, 1, text.mid(start, 1).trimmed()});
    }
  }
  return words;
}

}  // namespace

TPapaTekstProd::TPapaTekstProd() = default;
TPapaTekstProd::~TPapaTekstProd() { ReleaseClaim(); }

void TPapaTekstProd::ReleaseClaim() {
  if (FClaimedDoel.isEmpty()) return;
  TryDeleteFile(FClaimedDoel);
  FClaimedDoel.clear();
  FClaimNotitie.Weg();
}

void TPapaTekstProd::SetStatus(const QString& Text) {
  GlobalLog->AddLog(ltDebug, Text);
  if (Voortgang.Status) Voortgang.Status(Text);
}

void TPapaTekstProd::Step() {
  if (Voortgang.Step) Voortgang.Step();
}

// --- print information and extra documents -----------------------------------------

QList<TXmlNode> TPapaTekstProd::AddXMLInfo(const TXmlNode& ANode, const QString& GraphName) {
  if (FXMLInfo.isNull()) {
    TXmlDocument doc = TXmlDocument::create();
    doc.loadXML(GraphName.isEmpty() ? QStringLiteral("<prints><bedrijf></bedrijf></prints>")
                                    : QStringLiteral("<prints><bedrijf></bedrijf><%1></%1></prints>").arg(GraphName));
    FXMLInfo = doc.selectSingleNode(QStringLiteral("//prints"));
  }
  TXmlNode target = FXMLInfo;
  if (!GraphName.isEmpty()) {
    target = FXMLInfo.selectSingleNode(QStringLiteral("//prints/") + GraphName);
    if (target.isNull()) target = FXMLInfo.appendChild(FXMLInfo.ownerDocument().createElement(GraphName));
  }
  QList<TXmlNode> copies;
  if (ANode.isNull()) return copies;
  for (const TXmlNode& child : ANode.childNodes()) {
    TXmlNode copy = child.cloneNode(true);
    target.appendChild(copy);
    copies.append(copy);
  }
  return copies;
}

void TPapaTekstProd::AddDocMultiple(const QString& CombinedFileName) {
  const int colon = static_cast<int>(CombinedFileName.indexOf(QLatin1Char(':')));
  if (colon < 0) return;
  const QString name = CombinedFileName.left(colon);
  const QString line = name + QLatin1Char('=') + CombinedFileName.mid(colon + 1);
  for (QString& existing : FDocMultiple)
    if (existing.section(QLatin1Char('='), 0, 0) == name) {
      existing = line;
      return;
    }
  FDocMultiple.append(line);
}

QString TPapaTekstProd::HasDocMultiple(const QString& FileName) const {
  const QString name = QFileInfo(FileName).completeBaseName();
  for (const QString& line : FDocMultiple)
    if (line.section(QLatin1Char('='), 0, 0) == name) return line.section(QLatin1Char('='), 1);
  return QString();
}

// --- the production data file ----------------------------------------------------------

QString TPapaTekstProd::SaveLostFile(const QString& Document, int AGebruikerID) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Saving lost file"));
  const QString fileName = ProductieBestandNaam(FDoelDirectory, FProcesID, Document);
  TProductieBestand b;
  {
    TDataSetPtr ds = ZavDatabase->OpenQuery(QStringLiteral("SELECT * FROM DOCUMENTBESCHRIJVING WHERE LOWER(NAAM) = '%1'")
                                                .arg(SqlEscape(Document.toLower())));
    if (ds->RecordCount() == 1) b.Beschrijving = FieldText(*ds, QStringLiteral("BESCHRIJVING"));
  }
  b.SubjectID = FSubjectID;
  b.BedrijfID = FBedrijfID;
  b.SubPersoonID = FSubPersoonID;
  b.ProcesID = FProcesID;
  b.GebruikerID = AGebruikerID;
  b.StartedMRUFilename = FStartedMRUFilename;
  b.Document = Document;
  b.DocMultiple = FDocMultiple;
  if (!FXMLInfo.isNull()) {
    if (!FLinkDoc.isNull()) {
      TXmlNode prints = FXMLInfo.selectSingleNode(QStringLiteral("//prints"));
      if (prints.isNull()) prints = FXMLInfo;
      TXmlNode link = prints.appendChild(FXMLInfo.ownerDocument().createElement(QStringLiteral("linkdoc")));
      link.appendChild(FLinkDoc.cloneNode(true));
    }
    QString xml = FXMLInfo.xml();
    xml.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    b.PrintRegels = xml.split(QLatin1Char('\n'));
  } else if (!FLinkDoc.isNull()) {
    b.PrintRegels.append(QStringLiteral("<prints><linkdoc>") + FLinkDoc.xml() + QStringLiteral("</linkdoc></prints>"));
  } else {
    b.PrintRegels.append(QStringLiteral("<prints></prints>"));
  }
  if (FProduktTypeNr >= 0 && FProduktTypeNr != ProduktTypeVanProces(FProcesID)) {
    TXmlDocument kopie = TXmlDocument::create();
    TXmlNode prints;
    if (kopie.loadXML(b.PrintRegels.join(QLatin1Char('\n')))) prints = kopie.selectSingleNode(QStringLiteral("//prints"));
    if (!prints.isNull()) {
      prints.setAttribute(QLatin1String(kPrintsProduktType), QString::number(FProduktTypeNr));
      QString xml = kopie.documentElement().xml();
      xml.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      b.PrintRegels = xml.split(QLatin1Char('\n'));
    }
  }
  if (modProcesControl) b.Signalen = modProcesControl->InteralSignals();
  const QStringList lines = b.Regels();
  GlobalLog->AddLog(ltDebug, QStringLiteral("prn file\n") + lines.join(QLatin1Char('\n')));
  SchrijfProductieBestand(fileName, lines);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Saved lost file"));
  return fileName;
}

// --- files -----------------------------------------------------------------------------

void TPapaTekstProd::DetermineFiles(const QString& Document) {
  const QString folder = WithTrailingBackslash(FBronDirectory);
  QString base = QFileInfo(QString(Document).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  for (const char* ext : {".docx", ".doc", ".rtf", ".txt"}) {
    const int at = IndexOfCI(base, QString::fromLatin1(ext));
    if (at >= 0) base.remove(at, static_cast<int>(strlen(ext)));
  }
  FBronDocument.clear();
  for (const char* ext : {".rtf", ".doc", ".docx"}) {
    const QString candidate = folder + base + QString::fromLatin1(ext);
    if (QFileInfo::exists(candidate)) {
      FBronDocument = candidate;
      break;
    }
  }
  if (FBronDocument.isEmpty()) FBronDocument = folder + base + QStringLiteral(".txt");
  const QString name = WithTrailingBackslash(FDoelDirectory) + base + QLatin1Char('_') +
                       FormatDateTime(QStringLiteral("yyyymmdd"), Date());
  GlobalLog->AddLog(ltDebug, QStringLiteral("Figured out brondoc: ") + FBronDocument);
  if (!QFileInfo::exists(FBronDocument))
    throw Exception(QStringLiteral("Kan brondocument '") + FBronDocument + QStringLiteral("' niet vinden!"));
  ReleaseClaim();
  QDir().mkpath(FDoelDirectory);
  QString error;
  // Noted before the name exists: the empty file of a production killed
  // before its letter was written goes at the next store.
  const QString claimed = ClaimMetNotitie(
      FClaimNotitie, name,
      {QStringLiteral(".doc"), QStringLiteral(".docx"), QStringLiteral(".msg"), QStringLiteral(".pdf"),
       QStringLiteral(".rtf"), QStringLiteral(".txt")},
      QLatin1Char('.') + QFileInfo(FBronDocument).suffix(), error);
  if (claimed.isEmpty()) throw Exception(error);
  FDoelDocument = FClaimedDoel = claimed;
  TestPoint("TPapaTekstProd.NaClaim");
  GlobalLog->AddLog(ltDebug, QStringLiteral("Figured out doeldoc: ") + FDoelDocument);
}

void TPapaTekstProd::SetWerkMap(const QString& Folder) { WerkMapOverride() = Folder; }

QString TPapaTekstProd::WerkMap() {
  return WerkMapOverride().isEmpty() ? UserAppDataFolder(QStringLiteral("sjablonen")) : WerkMapOverride();
}

QString TPapaTekstProd::AlsPakket(const QString& FileName) {
  const QFileInfo source(FileName);
  if (!source.exists()) throw Exception(Fmt("Het document '%s' bestaat niet", FileName));
  if (TLetterDocument::IsNativeFormat(FileName)) return FileName;
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  const QString key = QString::fromLatin1(
      QCryptographicHash::hash(source.absoluteFilePath().toUtf8(), QCryptographicHash::Md5).toHex());
  const QString folder = QDir(WerkMap()).filePath(key);
  const QString converted = QDir(folder).filePath(source.completeBaseName() + QStringLiteral(".docx"));
  const QString stamp = QStringLiteral("%1 %2").arg(source.size()).arg(source.lastModified().toMSecsSinceEpoch());
  const QString stampFile = QDir(folder).filePath(QStringLiteral("bron.txt"));
  QFile in(stampFile);
  if (QFileInfo::exists(converted) && in.open(QIODevice::ReadOnly) && QString::fromUtf8(in.readAll()) == stamp) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("Conversie hergebruikt: ") + converted);
    return converted;
  }
  QDir().mkpath(folder);
  TOfficeConverter::Convert(FileName, QStringLiteral("docx"), folder);
  QFile out(stampFile);
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(stamp.toUtf8());
  return converted;
}

// --- one production -------------------------------------------------------------------

bool TPapaTekstProd::ProduceDocument(const QString& Bron, const QString& Doel) {
  if (!Bron.isEmpty()) FBronDocument = Bron;
  if (!Doel.isEmpty()) FDoelDocument = Doel;
  if (FDoelDocument != FClaimedDoel) ReleaseClaim();
  if (Voortgang.Files) Voortgang.Files(QFileInfo(FBronDocument).fileName(), QFileInfo(FDoelDocument).fileName());
  SetStatus(QStringLiteral("Start"));
  if (Voortgang.ResetSteps) Voortgang.ResetSteps(-1);
  if (Voortgang.Show) Voortgang.Show();
  try {
    OpenBronDocument();
    try {
      ReplaceTexts();
    } catch (...) {
      // What was done is saved; the first fault is the one reported.
      try {
        SaveResult();
      } catch (const std::exception& e) {
        GlobalLog->AddLog(ltError, QStringLiteral("Opslaan na fout niet gelukt: ") + ExceptionMessage(e));
      }
      throw;
    }
    SaveResult();
  } catch (...) {
    // A claimed name no letter was saved into goes again; what was saved
    // after a fault stays as it was, unregistered.
    ReleaseClaim();
    LaatNotitieGaan();
    throw;
  }
  return true;
}

void TPapaTekstProd::OpenBronDocument() {
  SetStatus(QStringLiteral("Connectie maken met Word"));
  Step();
  Step();
  SetStatus(QStringLiteral("Openen bronbestand (") + FBronDocument + QLatin1Char(')'));
  QDir().mkpath(QFileInfo(FDoelDocument).absolutePath());
  try {
    FDocument = TLetterDocument::Open(AlsPakket(FBronDocument));
    Step();
    SetStatus(QStringLiteral("Opslaan doelbestand (") + FDoelDocument + QLatin1Char(')'));
    SaveAsTarget();
  } catch (const std::exception& e) {
    FDocument.reset();
    throw Exception(QStringLiteral("StartWordDocument doet het niet: ") + ExceptionMessage(e), std::current_exception());
  }
  Step();
}

void TPapaTekstProd::SaveAsTarget() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Saving file"));
  const QString text = FDocument->Text();
  const int open = IndexOfCI(text, QStringLiteral("<usedot>"));
  const int close = open < 0 ? -1 : IndexOfCI(text, QStringLiteral("</usedot>"), open);
  if (open < 0 || close < 0) return;
  const QString written = text.mid(open + 8, close - open - 8);
  QString path = written;
  GlobalLog->AddLog(ltDebug, QStringLiteral("dot file found (") + path + QLatin1Char(')'));
  const QString over = TmodZavIniFile::InstellingByName(QStringLiteral("overschrijf_usedot"), FHuidigGebied);
  if (!over.isEmpty()) {
    path = over;
    GlobalLog->AddLog(ltDebug, QStringLiteral("dot file override from setting (") + path + QLatin1Char(')'));
  }
  QString file = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (QDir::isRelativePath(file)) file = QDir(FBronDirectory).filePath(file);
  if (!QFileInfo::exists(file)) {
    ShowError(Fmt("dotfile (%s) not found, ignoring", path));
    return;
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("connecting to (") + file + QLatin1Char(')'));
  std::unique_ptr<TLetterDocument> combined = TLetterDocument::NewFromTemplate(AlsPakket(file));
  GlobalLog->AddLog(ltDebug, QStringLiteral("connected"));
  for (const TWord& w : Words(combined->Text())) {
    if (w.Text != QStringLiteral("doemaarhier")) continue;
    GlobalLog->AddLog(ltDebug, QStringLiteral("found doemaarhier"));
    const QString source = AlsPakket(FBronDocument);
    combined->InsertFile(w.Start, source);
    GlobalLog->AddLog(ltDebug, QStringLiteral("file inserted"));
    break;
  }
  FDocument = std::move(combined);
  FDocument->ReplaceFirst(TLetterStory::Body, QStringLiteral("doemaarhier"), QString());
  // The markup as written, also when the setting named another template.
  FDocument->ReplaceFirst(TLetterStory::Body, QStringLiteral("<usedot>") + written + QStringLiteral("</usedot>"), QString());
  GlobalLog->AddLog(ltDebug, QStringLiteral("killed usedots etc."));
}

void TPapaTekstProd::ReplaceTexts() {
  SetStatus(QStringLiteral("Vervangen van teksten"));
  Step();
  ProcessIfTags();
  SetStatus(QStringLiteral("Vervangen footer en header"));
  ProcessDirectives();
  SetStatus(QStringLiteral("Zoeken loops"));
  Step();
  int loops = 0;
  while (ProcessLoop())
    if (++loops > kMaxPasses) throw Exception(QStringLiteral("Te veel lussen in het document"));
  if (FDocument->HasHeader()) ReplaceTags(TLetterStory::Header, FDocument->HeaderText());
  ReplaceTags(TLetterStory::Body, FDocument->Text());
  Step();
}

void TPapaTekstProd::ReplaceTags(TLetterStory Story, const QString& Text) {
  const QList<QPair<QString, QString>> tags = CollectTags(Text);
  Step();
  if (Voortgang.WordMaximum) Voortgang.WordMaximum(static_cast<int>(tags.size()));
  for (const auto& tag : tags) {
    if (Voortgang.WordStep) Voortgang.WordStep();
    const QString search = QLatin1Char('<') + tag.first + QLatin1Char('>');
    SetStatus(QStringLiteral("Vervangen van ") + search + QStringLiteral(" naar ") + tag.second);
    FDocument->ReplaceFirst(Story, search, tag.second);
  }
}

int TPapaTekstProd::ProduktTypeNr() const {
  return FProduktTypeNr >= 0 ? FProduktTypeNr : ProduktTypeVanProces(FProcesID);
}

QList<QPair<QString, QString>> TPapaTekstProd::CollectTags(const QString& Text) {
  QList<QPair<QString, QString>> tags;
  // Read once for the letter, when it has a tag.
  int produktType = -1;
  int start = -1;
  for (int i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    if (c == QLatin1Char('<')) start = i;
    else if (c == QLatin1Char(' ')) start = -1;
    else if (c == QLatin1Char('>') && start >= 0) {
      const QString tag = Text.mid(start + 1, i - start - 1);
      // Values come with line feeds; the layer makes them paragraphs.
      if (produktType < 0) produktType = ProduktTypeNr();
      const QString value = TranslateTag(FSubPersoonID, FBedrijfID, FSubjectID, tag, FHuidigGebied, FProcesID, produktType);
      tags.append({tag, value});
    }
  }
  return tags;
}

void TPapaTekstProd::SaveResult() {
  SetStatus(QStringLiteral("Resultaat opslaan in doelbestand (") + FDoelDocument + QLatin1Char(')'));
  std::unique_ptr<TLetterDocument> document = std::move(FDocument);
  if (!document) throw Exception(QStringLiteral("Er is geen document om op te slaan"));
  const QString ext = QFileInfo(FDoelDocument).suffix().toLower();
  const bool eigen = TLetterDocument::IsNativeFormat(FDoelDocument);
  const QString filter = ext == QStringLiteral("doc") ? QStringLiteral("doc:MS Word 97") : ext;
  QTemporaryDir work;
  // Another format is written as a package, then converted back into the
  // template's format.
  const auto omgezet = [&](const QString& Map) {
    const QString package = work.filePath(QFileInfo(FDoelDocument).completeBaseName() + QStringLiteral(".docx"));
    document->Save(package);
    return TOfficeConverter::Convert(package, filter, Map);
  };
  const QString claimNotitie = FClaimNotitie.Pad();
  QString fout;
  if (FClaimedDoel.isEmpty() || FClaimedDoel != FDoelDocument) {
    // A name the caller gave: the letter takes its place whole.
    if (eigen) {
      document->Save(FDoelDocument);
    } else {
      const QString written = omgezet(QFileInfo(FDoelDocument).absolutePath());
      if (QFileInfo(written).absoluteFilePath() != QFileInfo(FDoelDocument).absoluteFilePath()) {
        // Put in place of the file standing there at once: the name is
        // never free in between.
        TestPoint("TPapaTekstProd.VoorVervangen");
        if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(FDoelDocument).constData()) != 0) {
          const int error = errno;
          TryDeleteFile(written);
          throw Exception(Fmt("Kan document '%s' niet opslaan: %s", FDoelDocument, VervangReden(FDoelDocument, error)));
        }
      }
    }
    // Noted as it stands now, so that a production stopped dead before its
    // registration leaves nothing the next store does not decide.
    if (!FClaimNotitie.Schrijf(FDoelDocument, QFileInfo(FDoelDocument).size(), fout)) {
      TryDeleteFile(FDoelDocument);
      if (!claimNotitie.isEmpty()) TryDeleteFile(claimNotitie);
      throw Exception(Fmt("Kan document '%s' niet opslaan: %s", FDoelDocument, fout));
    }
    if (!claimNotitie.isEmpty()) TryDeleteFile(claimNotitie);
  } else {
    // The name claimed for it (DetermineFiles): made whole apart from the
    // dossier (in memory, or converted in a folder of its own), then
    // written into the claimed file in place. The dossier never holds a
    // copy no note names, and the file stays the one its note names, noted
    // anew with the size it is to get before it is written: a production
    // stopped dead while writing or before its registration leaves nothing
    // the next store does not decide.
    QByteArray inhoud;
    if (eigen) {
      inhoud = document->Bytes();
    } else {
      QFile file(omgezet(work.path()));
      if (!file.open(QIODevice::ReadOnly))
        throw Exception(Fmt("Kan document '%s' niet opslaan: %s", FDoelDocument, file.errorString()));
      inhoud = file.readAll();
    }
    if (!FClaimNotitie.Schrijf(FDoelDocument, inhoud.size(), fout))
      throw Exception(Fmt("Kan document '%s' niet opslaan: %s", FDoelDocument, fout));
    if (!claimNotitie.isEmpty()) TryDeleteFile(claimNotitie);
    TestPoint("TPapaTekstProd.VoorSchrijven");
    if (!WriteIntoClaimed(inhoud, FDoelDocument, fout)) throw Exception(fout);
  }
  FClaimedDoel.clear();
  TestPoint("TPapaTekstProd.Geschreven");
  Step();
  if (FDocPrint) PrintLetterFile(FDoelDocument);
  SetStatus(QStringLiteral("Doelbestand (") + QFileInfo(FDoelDocument).fileName() + QStringLiteral(") is gegenereerd"));
  Step();
}

// --- conditional blocks ---------------------------------------------------------------

void TPapaTekstProd::ProcessIfTags() {
  for (int pass = 0;; ++pass) {
    if (pass > kMaxPasses) throw Exception(QStringLiteral("Te veel voorwaardelijke blokken in het document"));
    const QString text = FDocument->Text();
    GlobalLog->AddLog(ltDebug, QStringLiteral("Huidige wordtext : ") + text);
    QHash<QString, int> starts;
    bool deleted = false;
    int i = 0;
    while (i < text.size()) {
      const int open = IndexOfCI(text, QStringLiteral("<if:"), i);
      const int close = IndexOfCI(text, QStringLiteral("</if:"), i);
      if (open < 0 && close < 0) break;
      const bool isStart = open >= 0 && (close < 0 || open < close);
      const int at = isStart ? open : close;
      const int nameStart = at + (isStart ? 4 : 5);
      const int gt = static_cast<int>(text.indexOf(QLatin1Char('>'), nameStart));
      const int blank = static_cast<int>(text.indexOf(QLatin1Char(' '), nameStart));
      i = nameStart;
      if (gt < 0 || (blank >= 0 && blank < gt)) continue;  // no tag after all
      const QString name = text.mid(nameStart, gt - nameStart).toLower();
      if (isStart) {
        if (!starts.contains(name)) {
          starts.insert(name, at);
          GlobalLog->AddLog(ltDebug, Fmt("Adding start tag : %s=%d", name, at));
        }
        continue;
      }
      GlobalLog->AddLog(ltDebug, Fmt("Adding end tag : %s=%d", name, gt));
      if (IsConditionTrue(name)) {
        GlobalLog->AddLog(ltDebug, QStringLiteral("'") + name + QStringLiteral("' valid"));
        continue;
      }
      GlobalLog->AddLog(ltDebug, QStringLiteral("'") + name + QStringLiteral("' not valid, deleting"));
      if (!starts.contains(name))
        throw Exception(Fmt("Error in %s.%s: %s", QStringLiteral("TfrmTekstProduktie"), QStringLiteral("DeleteInvalidPiece"),
                            QStringLiteral("starttag '") + name + QStringLiteral("' niet gevonden")));
      const int start = starts.value(name);
      const QString block = text.mid(start, gt - start + 1);
      SetStatus(QStringLiteral("Vegen van ongebruikte delen : '") + name + QLatin1Char('\''));
      if (IndexOfCI(block, QStringLiteral("<is:table>")) >= 0) {
        DeleteTablePiece(block);
      } else {
        GlobalLog->AddLog(ltDebug, QStringLiteral("Deleting total text '") + block + QLatin1Char('\''));
        FDocument->DeleteRange(start, static_cast<int>(block.size()));
      }
      deleted = true;
      break;
    }
    if (!deleted) break;
  }
  RemoveTableMarkers();
}

void TPapaTekstProd::DeleteTablePiece(const QString& Block) {
  const int open = IndexOfCI(Block, QStringLiteral("<is:table>"));
  const int close = IndexOfCI(Block, QStringLiteral("</is:table>"), open);
  const QString number = close < 0 ? Block.mid(open + 10) : Block.mid(open + 10, close - open - 10);
  bool ok = false;
  const int n = number.toInt(&ok);
  if (!ok || close < 0)
    throw Exception(Fmt("Kan in Word-document het cijfer in <if:table>XX</if:table> niet vinden (%s)", number));
  SetStatus(Fmt("Verwijderen van tabel %d", n));
  FDocument->DeleteTable(n);
  if (!FDocument->ReplaceFirst(TLetterStory::Body, Fmt("<is:table>%d</is:table>", n), QString()))
    throw Exception(Fmt("Kan in Word-document het cijfer in <if:table>XX</if:table> niet vinden (%s)", number));
  for (int i = n + 1; i <= 20; ++i)
    FDocument->ReplaceFirst(TLetterStory::Body, Fmt("<is:table>%d</is:table>", i), Fmt("<is:table>%d</is:table>", i - 1));
}

void TPapaTekstProd::RemoveTableMarkers() {
  for (;;) {
    const QString text = FDocument->Text();
    const int open = IndexOfCI(text, QStringLiteral("<is:table>"));
    if (open < 0) return;
    const int close = IndexOfCI(text, QStringLiteral("</is:table>"));
    bool ok = false;
    const int n = close > open ? text.mid(open + 10, close - open - 10).toInt(&ok) : 0;
    if (!ok || !FDocument->ReplaceFirst(TLetterStory::Body, Fmt("<is:table>%d</is:table>", n), QString()))
      throw Exception(QStringLiteral("Tabelmarkering zonder nummer in het document: ") + text.mid(open, 30));
    SetStatus(Fmt("Verwijderen van tekst is:tabel %d", n));
  }
}

// --- directives --------------------------------------------------------------------------

void TPapaTekstProd::ProcessDirectives() {
  for (int a = 1; a <= 7; ++a) ProcessDirectiveAt(a);
  const int count = static_cast<int>(Words(FDocument->Text()).size());
  if (count > 11)
    for (int a = count - 3; a >= count - 11; --a) ProcessDirectiveAt(a);
}

void TPapaTekstProd::ProcessDirectiveAt(int WordPosition) {
  const QList<TWord> words = Words(FDocument->Text());
  const int n = static_cast<int>(words.size());
  auto word = [&](int position) { return position >= 1 && position <= n ? words[position - 1].Text : QString(); };
  if (word(WordPosition) != QStringLiteral("<")) return;
  QString name;
  int last = 0;
  static const QStringList directives{QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("footer2"),
                                      QStringLiteral("footer3")};
  if (word(WordPosition + 2) == QStringLiteral(">") && directives.contains(word(WordPosition + 1).toLower())) {
    name = word(WordPosition + 1);
    last = WordPosition + 2;
  } else if (n >= WordPosition + 4 && word(WordPosition + 4) == QStringLiteral(">") &&
             word(WordPosition + 1).toLower() == QStringLiteral("import") && word(WordPosition + 2) == QStringLiteral(":") &&
             !word(WordPosition + 3).isEmpty()) {
    name = word(WordPosition + 3);
    last = WordPosition + 4;
  }
  if (name.isEmpty()) return;
  const bool docx = TmodZavIniFile::InstellingByName(QStringLiteral("gebruik_van_docx_extensie"), FHuidigGebied) ==
                    QStringLiteral("ja");
  const QString file = WithTrailingBackslash(FBronDirectory) + name + (docx ? QStringLiteral(".docx") : QStringLiteral(".doc"));
  GlobalLog->AddLog(ltDebug, QStringLiteral("Inserting '") + file + QLatin1Char('\''));
  if (!QFileInfo::exists(file)) throw Exception(Fmt("Kan document '%s' niet invoegen: het bestand bestaat niet", file));
  const QString package = AlsPakket(file);
  const int start = words[WordPosition - 1].Start;
  const int end = words[last - 1].Start + words[last - 1].Length;
  // The directive goes; the document takes its place.
  FDocument->DeleteRange(start, end - start);
  FDocument->InsertFile(start, package);
}

// --- loops ---------------------------------------------------------------------------------

bool TPapaTekstProd::ProcessLoop() {
  const QString text = FDocument->Text().toLower();
  const int start = static_cast<int>(text.indexOf(QStringLiteral("<loop:")));
  if (start < 0) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("no loop found"));
    return false;
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("Loop found"));
  const int closeTag = static_cast<int>(text.indexOf(QStringLiteral("</loop:"), start));
  const int end = closeTag < 0 ? -1 : static_cast<int>(text.indexOf(QLatin1Char('>'), closeTag));
  if (end < 0) throw Exception(QStringLiteral("Lus zonder sluittag in het document: ") + text.mid(start, 40));
  const QString block = text.mid(start, end - start + 1);
  // ParseLoopTag: the path, the opening tag and the attribute names.
  const int firstGt = static_cast<int>(block.indexOf(QLatin1Char('>')));
  const int colon = static_cast<int>(block.indexOf(QLatin1Char(':')));
  const QString path = block.mid(colon + 1, firstGt - colon - 1);
  const QString openTag = block.left(firstGt + 1);
  QStringList attributes;
  for (int i = firstGt + 1; i < block.size();) {
    const int lt = static_cast<int>(block.indexOf(QLatin1Char('<'), i));
    const int gt = lt < 0 ? -1 : static_cast<int>(block.indexOf(QLatin1Char('>'), lt));
    if (gt < 0) break;
    const QString tag = block.mid(lt + 1, gt - lt - 1);
    if (tag.contains(QStringLiteral("loop")) && !tag.startsWith(QStringLiteral("/loop"))) {
      const QString name = tag.mid(tag.indexOf(QLatin1Char('/')) + 1);
      GlobalLog->AddLog(ltDebug, QStringLiteral("adding loopattribute '") + name + QLatin1Char('\''));
      attributes.append(name);
    }
    i = gt + 1;
  }
  SetStatus(QStringLiteral("Loop gevonden (") + path + QLatin1Char(')'));
  GlobalLog->AddLog(ltDebug, QStringLiteral("Loop tekst : ") + block);

  const QString name = path.mid(2);
  QList<TXmlNode> rows;
  static const QRegularExpression xmlName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
  if (!FXMLInfo.isNull() && xmlName.match(name).hasMatch()) {
    const TXmlNode group = FXMLInfo.selectSingleNode(QStringLiteral("//prints/") + name);
    if (!group.isNull())
      for (const TXmlNode& row : group.childNodes())
        if (row.nodeType() == ntElement) rows.append(row);
  }
  if (rows.isEmpty() || !rows.last().hasChildNodes()) {
    FDocument->DeleteRange(start, static_cast<int>(block.size()));
    return true;
  }
  std::unique_ptr<TLetterFragment> copy = FDocument->CopyRange(start, static_cast<int>(block.size()));
  for (int k = static_cast<int>(rows.size()) - 1; k >= 0; --k) {
    const TXmlNode& row = rows[k];
    if (!row.hasChildNodes()) continue;
    for (int a = static_cast<int>(attributes.size()) - 1; a >= 0; --a) {
      const QString& attribute = attributes[a];
      QString value;
      bool found = false;
      for (const TXmlNode& child : row.childNodes())
        if (child.nodeType() == ntElement && child.nodeName().toLower() == attribute) {
          value = child.text();
          found = true;
          break;
        }
      if (!found) {
        const TXmlNamedNodeMap attrs = row.attributes();
        for (int i = 0; i < attrs.length(); ++i)
          if (attrs.item(i).nodeName().toLower() == attribute) value = attrs.item(i).nodeValue();
      }
      if (attribute.contains(QStringLiteral("datum")) && IsIntegerText(value) && value != QStringLiteral("-"))
        value = FormatDateTime(QStringLiteral("dd-mm-yyy"), value.toInt());
      if (attribute == QStringLiteral("verandering")) value.replace(QLatin1Char('*'), QChar(0x00B2));
      FDocument->ReplaceFirst(TLetterStory::Body, QStringLiteral("<loop:") + name + QLatin1Char('/') + attribute + QLatin1Char('>'),
                              value);
    }
    if (k > 0 && rows[k - 1].hasChildNodes()) FDocument->PasteBefore(*copy);
  }
  const QString closing = QStringLiteral("</") + openTag.mid(1);
  for (int guard = 0; FDocument->ReplaceFirst(TLetterStory::Body, openTag, QString()); ++guard)
    if (guard > kMaxPasses) break;
  for (int guard = 0; FDocument->ReplaceFirst(TLetterStory::Body, closing, QString()); ++guard)
    if (guard > kMaxPasses) break;
  if (FDocument->Text().toLower().indexOf(QStringLiteral("<loop:")) == start &&
      FDocument->Text().toLower().mid(start, block.size()) == block)
    throw Exception(QStringLiteral("De lus kan niet in het document gevonden worden: ") + openTag);
  return true;
}

// --- the status window ----------------------------------------------------------------

TfrmPapaTekstProd::TfrmPapaTekstProd(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Tekst produktie"));
  setStyleSheet(QStringLiteral("background: white;"));
  auto* layout = new QVBoxLayout(this);
  gbxStatus = new QGroupBox(QStringLiteral("Status tekstproduktie"), this);
  layout->addWidget(gbxStatus);
  auto* inner = new QVBoxLayout(gbxStatus);
  auto row = [&](const QString& caption) {
    inner->addWidget(new QLabel(caption, gbxStatus));
    auto* edit = new QLineEdit(gbxStatus);
    edit->setReadOnly(true);
    inner->addWidget(edit);
    return edit;
  };
  txtBronDocument = row(QStringLiteral("Bron document"));
  txtDoelDocument = row(QStringLiteral("Doel document"));
  txtStatus = row(QStringLiteral("Status"));
  ProgressBar = new QProgressBar(gbxStatus);
  ProgressBar->setMaximum(9);
  inner->addWidget(ProgressBar);
  pgbWord = new QProgressBar(gbxStatus);
  pgbWord->setMaximum(7);
  inner->addWidget(pgbWord);
  resize(480, 260);
}

TProduktieVoortgang TfrmPapaTekstProd::MaakVoortgang() {
  TProduktieVoortgang v;
  v.Show = [this] { show(); };
  v.Close = [this] { close(); };
  v.Files = [this](const QString& bron, const QString& doel) {
    txtBronDocument->setText(bron);
    txtDoelDocument->setText(doel);
  };
  v.Status = [this](const QString& text) {
    txtStatus->setText(text);
    if (isVisible()) repaint();
  };
  v.Step = [this] { ProgressBar->setValue(std::min(ProgressBar->value() + 1, ProgressBar->maximum())); };
  v.ResetSteps = [this](int maximum) {
    if (maximum > 0) ProgressBar->setMaximum(maximum);
    ProgressBar->setValue(0);
    pgbWord->setValue(0);
  };
  v.WordMaximum = [this](int maximum) {
    pgbWord->setMaximum(std::max(1, maximum));
    pgbWord->setValue(0);
  };
  v.WordStep = [this] { pgbWord->setValue(std::min(pgbWord->value() + 1, pgbWord->maximum())); };
  return v;
}
