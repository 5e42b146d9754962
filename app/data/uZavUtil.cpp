/*
 * Turns field values into display text and SQL fragments, handles log and data files, and copies
 * dataset rows to and from XML. The routines keep no state of their own and mostly hand results
 * back through reference parameters. Some of them empty those outputs before reading the inputs,
 * so a caller must not pass one variable as both unless the routine builds its result in a local.
 * The id list functions share one formatter, and a single filter serves both difference and
 * intersection. File routines report failure by an exception, a message text or a dialog, and the
 * two XML routines move the table's current row and node and leave them moved.
 */
#include "uZavUtil.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "QvIntlist.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uClock.h"
#include "uCompat.h"
#include "uNotify.h"
#include "uVarModel.h"
#include "uXmlDom.h"

// --- texts and captions ------------------------------------------------------

void EncloseInChar(QString& Text, QChar C) {
  // Without this test an empty text would become a lone C. A text that is just C passes both tests
  // below and stays one character.
  if (Text.isEmpty()) return;
  if (!Text.startsWith(C)) Text.prepend(C);
  if (!Text.endsWith(C)) Text.append(C);
}

void StripLabelChars(QString& Text) {
  auto isLabelChar = [](QChar c) { return c == QLatin1Char(':') || c == QLatin1Char('&'); };
  if (!Text.isEmpty() && isLabelChar(Text.front())) Text.remove(0, 1);
  // Emptiness is tested again because the line above may have removed the only character, as with
  // ":". Only one character goes per side: "&:Naam" becomes ":Naam".
  if (!Text.isEmpty() && isLabelChar(Text.back())) Text.chop(1);
}

QString FormatFloatDot(double Value) {
  // The width of 8 pads short values with blanks in front, which the trim below removes: 12.5
  // gives "   12.50", then "   12.5", then "12.5".
  QString text = Fmt("%8.2f", Value);
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  // The zeros are cut only when there is a point to stop at. For 100 the loop turns "100.00" into
  // "100." and ends there, so the zeros of the whole number survive.
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    text = text.trimmed();
  }
  return text.isEmpty() ? QStringLiteral("0") : text;
}

QString EscapeAmpersand(const QString& Text) {
  QString result = Text;
  result.replace(QLatin1String("&"), QLatin1String("&&"));
  return result;
}

// --- persons and addresses -----------------------------------------------------

int GeslachtToInt(const QString& Geslacht) {
  if (Geslacht == QLatin1String("M")) return 1;
  if (Geslacht == QLatin1String("V")) return 2;
  return 0;
}

// Not a full inverse of GeslachtToInt: every text other than "M" and "V" goes to 0 there and comes
// back as "O".
QString IntToGeslacht(int Value) {
  switch (Value) {
    case 1:
      return QStringLiteral("M");
    case 2:
      return QStringLiteral("V");
    default:
      return QStringLiteral("O");
  }
}

QString DubbeleNaam(const QString& First, const QString& Prefix, const QString& Last) {
  return First + QLatin1Char('-') + (Prefix.isEmpty() ? Last : Prefix + QLatin1Char(' ') + Last);
}

void GetNaamVolgensNaamgebruik(const QString& Geslachtsnaam, const QString& Voorvoegsel,
                               const QString& GeslachtsnaamPartner, const QString& VoorvoegselPartner,
                               const QString& Naamgebruik, QString& Naam, QString& NaamVoorvoegsel) {
  const QString code = Naamgebruik.isEmpty() ? QStringLiteral("E") : Naamgebruik;
  // Both outputs are emptied before the inputs are read, so neither may be the same variable as an
  // input. This also gives the two empty texts for an unknown code.
  Naam.clear();
  NaamVoorvoegsel.clear();
  if (code == QLatin1String("E")) {
    Naam = Geslachtsnaam;
    NaamVoorvoegsel = Voorvoegsel;
  } else if (code == QLatin1String("P")) {
    Naam = GeslachtsnaamPartner;
    NaamVoorvoegsel = VoorvoegselPartner;
  } else if (code == QLatin1String("N")) {
    // Only the second name's prefix goes inside the double name; the first one's is returned
    // apart. With own name "van den" "Berg" and partner "de" "Vries" this gives Naam "Berg-de
    // Vries" and NaamVoorvoegsel "van den".
    Naam = DubbeleNaam(Geslachtsnaam, VoorvoegselPartner, GeslachtsnaamPartner);
    NaamVoorvoegsel = Voorvoegsel;
  } else if (code == QLatin1String("V")) {
    Naam = DubbeleNaam(GeslachtsnaamPartner, Voorvoegsel, Geslachtsnaam);
    NaamVoorvoegsel = VoorvoegselPartner;
  }
}

void FormatVolledigeNaam(const QString& Voorletters, const QString& Voorvoegsel, const QString& Achternaam,
                         const QString& Voornaam, QString& Naam) {
  const QString eerste = Voornaam.isEmpty() ? Voorletters : Voornaam;
  // The trim drops the joining blank when there is no prefix; the one on the next line does the
  // same when both first name and initials are empty.
  const QString achternaam = (Voorvoegsel + QLatin1Char(' ') + Achternaam).trimmed();
  Naam = (eerste.trimmed() + QLatin1Char(' ') + achternaam).trimmed();
}

void FormatAanhef(const QString& Voorvoegsel, const QString& Achternaam, const QString& Geslacht,
                  QString& AanhefMetDe, QString& Aanhef) {
  const bool vrouw = Geslacht.contains(QLatin1Char('V'));
  QString aanspreekvorm;
  if (Geslacht.contains(QLatin1Char('M')))
    aanspreekvorm = QStringLiteral("heer ");
  else if (vrouw)
    aanspreekvorm = QStringLiteral("mevrouw ");
  else
    aanspreekvorm = QStringLiteral("heer/mevrouw ");
  // The form of address ends in a blank that lies outside the trim, so with an empty prefix and
  // surname the result is "heer " with that blank still there.
  Aanhef = aanspreekvorm + (Voorvoegsel + QLatin1Char(' ') + Achternaam).trimmed();
  // An unknown gender takes the article as well: "de heer/mevrouw Jansen".
  AanhefMetDe = vrouw ? Aanhef : QStringLiteral("de ") + Aanhef;
}

void FormatStraatHuisnummer(const QString& Straat, int Huisnummer, const QString& Toevoeging, bool SqlQuote,
                            QString& Adres) {
  const QString nummer = Huisnummer > 0 ? QString::number(Huisnummer) : QString();
  // These 10 characters, the street's 49 and one blank add up to exactly 60, so a long street is
  // shortened itself and never pushes the house number out of the address.
  const QString huisnummer = TruncatedString((nummer + QLatin1Char(' ') + Toevoeging).trimmed(), 10);
  // Cut before escaping: the limit is the column's, in characters stored,
  // and cutting a doubled apostrophe in half would break the literal.
  const QString adres = TruncatedString((TruncatedString(Straat, 49) + QLatin1Char(' ') + huisnummer).trimmed(), 60);
  Adres = SqlQuote ? SqlEscape(adres) : adres;
}

QString FormatStraatHuisnummer(const QString& Straat, int Huisnummer, const QString& Toevoeging, bool SqlQuote) {
  QString adres;
  FormatStraatHuisnummer(Straat, Huisnummer, Toevoeging, SqlQuote, adres);
  return adres;
}

void FormatAdresRegels(const QString& Part1, const QString& Part2, const QString& Part3, const QString& Part4,
                       const QString& Part5, QString& Adres) {
  const QString straat = (Part2 + QLatin1Char(' ') + Part3).trimmed();
  const QString separator = QStringLiteral(", ");
  // Built in a local and assigned at the end, so Adres may be the same variable as one of the
  // parts.
  QString adres = Part1;
  // Trimming after each part removes the separator of an empty one before the next is added: with
  // Part4 empty, "A, Kade 1" becomes "A, Kade 1," and is cut back to "A, Kade 1" before Part5
  // follows.
  for (const QString* part : {&straat, &Part4, &Part5})
    adres = TrimCharsUpTo((adres + separator + *part).trimmed(), QLatin1Char(','));
  Adres = adres;
}

void NormalizePostcodeString(const QString& Input, QString& Cijfers, QString& Letters, QString& Postcode,
                             bool WithSpace, bool Strict) {
  // Input must not be one of the outputs, since it is read only after they are emptied. When
  // Strict raises, the outputs are left empty.
  Cijfers.clear();
  Letters.clear();
  Postcode.clear();
  // The greedy groups keep the first four digits and two letters, and the parts outside them
  // swallow the rest: "12345 abc" gives "1234" and "AB". Each part may also be short or absent, so
  // "12" matches, but any other character, as in "1234-AB", makes the whole match fail.
  static const QRegularExpression lenient(QStringLiteral("^(\\d{0,4})\\d* ?([a-zA-Z]{0,2})[a-zA-Z]*$"));
  static const QRegularExpression strict(QStringLiteral("^(\\d{4}) ?([a-zA-Z]{2})$"));
  const QRegularExpressionMatch match = (Strict ? strict : lenient).match(Input.trimmed());
  if (!match.hasMatch()) {
    if (Strict) throw Exception(Fmt("NormalizePostcodeString: input is geen geldige postcode (%s)", Input));
    return;
  }
  Cijfers = match.captured(1);
  Letters = match.captured(2).toUpper();
  // A blank only between two parts: a lone part or an empty input gets no
  // stray blank.
  Postcode = (Cijfers + (WithSpace ? QStringLiteral(" ") : QString()) + Letters).trimmed();
}

// --- id lists for SQL --------------------------------------------------------------

namespace {

constexpr int SqlListRun = 1000;

// Covers the half-open range From up to but not including To; an empty range gives "()".
QString SqlList(const TIntegerList& List, int From, int To) {
  QString result = QStringLiteral("(");
  for (int i = From; i < To; ++i) {
    if (i > From) result += QLatin1Char(',');
    result += QString::number(List.GetInteger(i));
  }
  return result + QLatin1Char(')');
}

}  // namespace

// Makes one list whatever its length. An empty list gives "()", which standard SQL does not accept
// after "in", so the caller has to deal with that case first.
QString IntegerListToSqlList(const TIntegerList& List) { return SqlList(List, 0, List.Count()); }

void IntegerListToSqlLists(const TIntegerList& List, QStringList& Lists) {
  Lists.clear();
  // 2500 numbers give the ranges 0-1000, 1000-2000 and 2000-2500, the end of each excluded.
  for (int from = 0; from < List.Count(); from += SqlListRun)
    Lists.append(SqlList(List, from, std::min(from + SqlListRun, List.Count())));
}

void IntegerListToSqlCondition(const TIntegerList& List, const QString& FieldName, const QString& Joiner,
                               QString& Condition, bool Negate) {
  QStringList lists;
  IntegerListToSqlLists(List, lists);
  const QString operation = Negate ? QStringLiteral("not in") : QStringLiteral("in");
  QStringList parts;
  for (const QString& list : std::as_const(lists))
    parts.append(FieldName + QLatin1Char(' ') + operation + QLatin1Char(' ') + list);
  // The runs are joined without outer parentheses, so a caller that adds other conditions must put
  // them around the result. Joiner has to suit the operation: "or" for "in", but "and" for "not
  // in", because an id must be absent from every run. An empty list gives no condition at all, not
  // one that is false.
  Condition = parts.join(QLatin1Char(' ') + Joiner + QLatin1Char(' '));
}

namespace {

// Result := the numbers of A (in A's order) that are (Keep) or are not in B.
// B is looked up in a hash set: these lists run to tens of thousands of ids.
void FilterIntegerList(const TIntegerList& A, const TIntegerList& B, bool Keep, TIntegerList& Result) {
  // Result must be neither A nor B, which are read only after this.
  Result.Clear();
  const QSet<int> inB(B.begin(), B.end());
  // With A = 3,1,3,2 and B = 1, Keep false gives 3,3,2 and Keep true gives 1.
  for (int value : A)
    if (inB.contains(value) == Keep) Result.Add(value);
}

}  // namespace

void IntegerListDifference(const TIntegerList& A, const TIntegerList& B, TIntegerList& Result) {
  FilterIntegerList(A, B, false, Result);
}

void IntegerListIntersection(const TIntegerList& A, const TIntegerList& B, TIntegerList& Result) {
  FilterIntegerList(A, B, true, Result);
}

// --- files -------------------------------------------------------------------------

void CheckLogFile(const QString& Folder, const QString& FileName) {
  const QString folder = WithTrailingBackslash(Folder);
  if (!QDir().mkpath(Folder)) throw Exception(Fmt("uZavUtil.CheckLogFile: Kan pad niet maken: %s", Folder));
  const QString fullName = folder + FileName;
  if (QFileInfo::exists(fullName)) {
    const QFileInfo info(FileName);
    // The suffix is what follows the last point and moves behind the stamp, so "app.log" is
    // renamed to "app <stamp>.log" and keeps its type.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString baseName = suffix.isEmpty() ? FileName : FileName.left(FileName.size() - suffix.size());
    const QString stamp = FormatDateTime(QStringLiteral(" yyyy.mm.dd hh-nn-ss"), QDateTimeToDateTime(Clock().Now()));
    // QFile::rename does not replace an existing file, so a second call for the same log within
    // one second raises here.
    if (!QFile::rename(fullName, folder + baseName + stamp + suffix))
      throw Exception(Fmt("uZavUtil.CheckLogFile: Kan bestand niet hernoemen: %s", fullName));
  }
  QFile file(fullName);
  // NewOnly makes the open fail when another process has created the file since the rename, so its
  // content is not truncated.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    throw Exception(Fmt("Kan bestand %s niet maken: %s", fullName, file.errorString()));
}

bool CopyFileWithMessage(const QString& Source, const QString& Destination, QString& Message) {
  Message.clear();
  try {
    const QFileInfo source(Source);
    if (!source.exists()) {
      Message = Fmt("Bronbestand niet gevonden (%s)", Source);
      return false;
    }
    const QFileInfo destination(Destination);
    if (destination.exists()) {
      // Deleting the destination first would delete the source itself.
      if (source.canonicalFilePath() == destination.canonicalFilePath()) return true;
      // QFile::copy refuses an existing destination, so it must go first. From here on the old
      // file is gone, even when the copy itself fails.
      if (!QFile::remove(Destination)) {
        Message = Fmt("Kan bestand '%s' niet vegen, wellicht is het in gebruik.", Destination);
        return false;
      }
    }
    if (!QFile::copy(Source, Destination)) {
      Message = Fmt(
          "Kan bestand '%s' niet kopieren naar '%s, controleer de paden, en of het doelbestand niet 'readonly' is",
          Source, Destination);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    Message = ExceptionMessage(e);
    return false;
  }
}

bool CopyFileWithMessage(const QString& Source, const QString& Destination) {
  QString message;
  const bool result = CopyFileWithMessage(Source, Destination, message);
  if (!result) ShowError(message);
  return result;
}

QString CopyFileToFreeNameWithMessage(const QString& Source, const QString& Destination) {
  QString message;
  if (!QFileInfo::exists(Source)) {
    message = Fmt("Bronbestand niet gevonden (%s)", Source);
  } else {
    // An empty name means failure, with the reason in message for the dialog below.
    const QString written = CopyFileToFreeName(Source, Destination, message);
    if (!written.isEmpty()) return written;
  }
  ShowError(message);
  return QString();
}

bool DeleteFileOrRenameOld(const QString& FileName, bool RenameWhenLocked) {
  const QFileInfo info(FileName);
  // exists() follows a link and is false when its target is missing. The second test keeps such a
  // dangling link from being reported as gone while it still occupies the name.
  if (!info.exists() && !info.isSymLink()) return true;
  if (QFile::remove(FileName)) return true;
  if (RenameWhenLocked) {
    const QString suffix = info.suffix();
    // The extra 1 is the point: "brief.doc" has 9 characters, 9 - 3 - 1 leaves "brief", and the
    // first name tried is "brief.old".
    const QString base =
        (suffix.isEmpty() ? FileName : FileName.left(FileName.size() - suffix.size() - 1)) + QStringLiteral(".old");
    // The first free name: what stands at "<name>.old" may be the user's
    // own file, never replaced, also when it appears meanwhile.
    const QByteArray from = QFile::encodeName(FileName);
    for (int n = 0; n < 1000; ++n) {
      const QString oldName = n == 0 ? base : base + QString::number(n);
      // A name a row names is taken as a file's is; when the rows cannot
      // be asked the file stays where it is.
      try {
        if (NaamDoorRijGenoemd({oldName})) continue;
      } catch (const std::exception&) {
        break;
      }
      // The kernel checks and renames in one step. Only EEXIST, a name already taken, goes on to
      // the next number; success or any other error ends the search.
      if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(oldName).constData(),
                      RENAME_NOREPLACE) == 0 ||
          errno != EEXIST)
        break;
    }
  }
  // Also reached after a successful rename: false means the file was not deleted, not that it
  // still has its old name.
  return false;
}

QString FileToBase64(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt("Cannot open file \"%s\". %s", FileName, file.errorString()));
  return QString::fromLatin1(file.readAll().toBase64());
}

// --- engine dataset table and XML -----------------------------------------------------

void CopyVarModelToXML(TVarModel& VarModel, const TXmlNode& Destination) {
  TXmlDocument document = Destination.ownerDocument();
  for (int row = 0; row < VarModel.GraphCount(); ++row) {
    const TGraphRec graph = VarModel.GetGraph(row);
    if (graph.TupleVisibility == tvInvisible) continue;
    // The row must be current before its node is looked up, and the node before its fields are
    // read.
    VarModel.SetCurrentGraph(row);
    const int exportNode = VarModel.GetNodeByName(QStringLiteral("export"));
    if (exportNode < 0) continue;
    TXmlNode element = document.createElement(graph.Name);
    // Destination is const, so a copy makes the call. This, and filling element after it was
    // appended, relies on TXmlNode being a handle to a shared node.
    TXmlNode(Destination).appendChild(element);
    VarModel.SetCurrentNode(exportNode);
    for (int i = 0; i < VarModel.DataCount(); ++i) {
      const TDataRec data = VarModel.GetData(i);
      TXmlNode item = document.createElement(data.Name);
      item.setText(data.Value);
      element.appendChild(item);
    }
  }
}

void CopyXMLToVarModel(TVarModel& VarModel, const TXmlNode& Source) {
  while (VarModel.GraphCount() > 1) VarModel.DeleteGraph(0);
  // Deleting row 0 until one is left keeps the table's last row, which becomes the pattern for the
  // rows added below.
  if (VarModel.GraphCount() == 0) throw Exception(QStringLiteral("CopyXMLToVarModel:VarModel.GraphCount = 0"));
  int rows = 0;
  for (const TXmlNode& element : Source.childNodes()) {
    if (element.nodeType() != ntElement) continue;
    // The first element reuses the remaining row. Each later one adds a row, which must land at
    // index rows for the next line to select it.
    if (rows > 0) VarModel.AddGraphLikeFirst();
    VarModel.SetCurrentGraph(rows);
    // Counted before the node test, so an element takes up a row even when that row has no
    // "import" node.
    ++rows;
    const int importNode = VarModel.GetNodeByName(QStringLiteral("import"));
    if (importNode < 0) continue;
    VarModel.SetCurrentNode(importNode);
    for (int i = 0; i < VarModel.DataCount(); ++i) {
      VarModel.SetCurrentNode(importNode);
      VarModel.SetCurrentData(i);
      const TXmlNode child = element.selectSingleNode(VarModel.GetData(i).Name);
      // A missing child writes an empty text on purpose: an added row is a copy of the first,
      // already filled one, and would otherwise keep its value.
      VarModel.SetData(child.isNull() ? QString() : child.text());
    }
  }
  // The pattern row was kept only to be copied; without elements it would remain as if it were
  // data.
  if (rows == 0) VarModel.DeleteGraph(0);
}
