#include "SettingNames.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace firstday {

namespace {

struct TLiteral {
  qsizetype Pos;
  QString Text;
};

// The file's code with comments blanked and every string literal's content
// blanked (its quotes kept), and the literals with their positions, so that
// parentheses, braces and names inside texts or comments never count.
struct TScanned {
  QString Code;
  QList<TLiteral> Literals;
};

TScanned Scan(const QString& Text) {
  TScanned r;
  r.Code = Text;
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = Text.at(i);
    if (c == QLatin1Char('/') && i + 1 < n && Text.at(i + 1) == QLatin1Char('/')) {
      while (i < n && Text.at(i) != QLatin1Char('\n')) r.Code[i++] = QLatin1Char(' ');
    } else if (c == QLatin1Char('/') && i + 1 < n && Text.at(i + 1) == QLatin1Char('*')) {
      const qsizetype end = Text.indexOf(QStringLiteral("*/"), i + 2);
      const qsizetype stop = end < 0 ? n : end + 2;
      for (; i < stop; ++i)
        if (Text.at(i) != QLatin1Char('\n')) r.Code[i] = QLatin1Char(' ');
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const qsizetype start = i++;
      QString value;
      while (i < n && Text.at(i) != c && Text.at(i) != QLatin1Char('\n')) {
        if (Text.at(i) == QLatin1Char('\\') && i + 1 < n) {
          value += Text.at(i + 1);
          r.Code[i] = QLatin1Char(' ');
          r.Code[i + 1] = QLatin1Char(' ');
          i += 2;
          continue;
        }
        value += Text.at(i);
        r.Code[i++] = QLatin1Char(' ');
      }
      ++i;
      if (c == QLatin1Char('"')) r.Literals.append({start, value});
    } else {
      ++i;
    }
  }
  return r;
}

// The position just past the bracket that closes the one at Open.
qsizetype Closing(const QString& Code, qsizetype Open) {
  const QChar open = Code.at(Open);
  const QChar close = open == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char('}');
  int depth = 0;
  for (qsizetype i = Open; i < Code.size(); ++i) {
    if (Code.at(i) == open) ++depth;
    if (Code.at(i) == close && --depth == 0) return i + 1;
  }
  return Code.size();
}

// Names compare without regard to case: a read may write one with a capital.
bool IsName(const QString& Text) {
  static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_.-]*$"));
  return name.match(Text).hasMatch();
}

// A literal added to a prefix (Prefix + QStringLiteral("naam")) is the end of
// a name put together at run time, not a name of its own.
bool IsSuffix(const TScanned& S, qsizetype Pos) {
  qsizetype i = Pos - 1;
  auto skipSpaces = [&] {
    while (i >= 0 && S.Code.at(i).isSpace()) --i;
  };
  skipSpaces();
  for (const QString& wrapper : {QStringLiteral("QStringLiteral("), QStringLiteral("QLatin1String(")}) {
    if (i + 1 >= wrapper.size() && S.Code.mid(i + 1 - wrapper.size(), wrapper.size()) == wrapper) {
      i -= wrapper.size();
      skipSpaces();
      break;
    }
  }
  return i >= 0 && S.Code.at(i) == QLatin1Char('+');
}

QStringList LiteralsIn(const TScanned& S, qsizetype From, qsizetype To) {
  QStringList names;
  for (const TLiteral& l : S.Literals)
    if (l.Pos >= From && l.Pos < To && IsName(l.Text) && !IsSuffix(S, l.Pos)) names << l.Text.toLower();
  return names;
}

// Named constants holding a name ("const QString SoapMaxDuurSecondenSetting =
// QStringLiteral("koppeling_max_duur_seconden");"), by the constant's name.
// Only names in the style of a constant (a capital, or "k" and a capital)
// count: a local variable of the same name elsewhere is no such constant.
using TConstants = QHash<QString, QSet<QString>>;

void AddConstants(const TScanned& S, TConstants& Constants) {
  // A declaration of its own (no default argument of a parameter).
  static const QRegularExpression constant(
      QStringLiteral(
          "(?:^|[;{}])\\s*(?:(?:static|inline|extern)\\s+)*(?:const|constexpr)\\s+[A-Za-z_:<>\\s\\*]*?\\b((?:k)?[A-Z]\\w*)\\s*(?:\\[\\s*\\])?\\s*=\\s*"
          "(?:(?:QStringLiteral|QLatin1String|QLatin1StringView)\\s*\\(\\s*)?\""),
      QRegularExpression::MultilineOption);
  for (auto m = constant.globalMatch(S.Code); m.hasNext();) {
    const auto match = m.next();
    const qsizetype quote = match.capturedEnd() - 1;
    for (const TLiteral& l : S.Literals)
      if (l.Pos == quote && IsName(l.Text)) Constants[match.captured(1)].insert(l.Text.toLower());
  }
}

// The names held by the constants named between From and To; a constant
// added to (or added to by) another text is a prefix or a suffix, no name.
QStringList ConstantsIn(const TScanned& S, qsizetype From, qsizetype To, const TConstants& Constants) {
  static const QRegularExpression identifier(QStringLiteral("\\b[A-Za-z_]\\w*\\b"));
  QStringList names;
  for (auto m = identifier.globalMatch(S.Code.mid(From, To - From)); m.hasNext();) {
    const auto match = m.next();
    const auto it = Constants.constFind(match.captured(0));
    if (it == Constants.cend()) continue;
    qsizetype before = From + match.capturedStart() - 1;
    while (before >= 0 && S.Code.at(before).isSpace()) --before;
    qsizetype after = From + match.capturedEnd();
    while (after < To && S.Code.at(after).isSpace()) ++after;
    if ((before >= 0 && S.Code.at(before) == QLatin1Char('+')) || (after < To && S.Code.at(after) == QLatin1Char('+')))
      continue;
    for (const QString& name : *it) names << name;
  }
  return names;
}

}  // namespace

TSettingNames CollectSettingNames(const QString& SourceFolder) {
  // TmodZavIniFile's reads and the wrappers the units keep around them.
  static const QRegularExpression reader(QStringLiteral(
      "\\b(InstellingByName|InstellingIsJa|IntInstellingByName|InstellingIsErgensJa|InstellingenByName|"
      "InstellingJa|Aan|Setting|SettingIsJa|SettingJa|setting|viewer)\\s*\\("));
  static const QRegularExpression assigned(QStringLiteral("\\bsetting\\s*=\\s*QStringLiteral\\s*\\("));
  // A function that answers the name of a setting.
  static const QRegularExpression mapping(
      QStringLiteral("\\bQString\\s+\\w+Setting\\s*\\([^()]*\\)\\s*(const\\s*)?\\{"));
  static const QRegularExpression apvModules(QStringLiteral("\\bkApvModules\\s*=\\s*\\{"));
  static const QRegularExpression regCodes(QStringLiteral("\\bRegNummerCode\\s*\\([^()]*\\)\\s*\\{"));
  TSettingNames result;
  // A constant may be read in another file than the one defining it: every
  // file is scanned before any read is followed.
  QList<TScanned> files;
  TConstants constants;
  QDirIterator it(SourceFolder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    files.append(Scan(QString::fromUtf8(file.readAll())));
    AddConstants(files.last(), constants);
  }
  for (const TScanned& s : files) {
    for (auto m = reader.globalMatch(s.Code); m.hasNext();) {
      const auto match = m.next();
      const qsizetype end = Closing(s.Code, match.capturedEnd() - 1);
      const QStringList names =
          LiteralsIn(s, match.capturedEnd(), end) + ConstantsIn(s, match.capturedEnd(), end, constants);
      for (const QString& name : names) result.All.insert(name);
      if (match.captured(1) == QLatin1String("IntInstellingByName"))
        for (const QString& name : names) result.Integers.insert(name);
    }
    for (auto m = assigned.globalMatch(s.Code); m.hasNext();) {
      const auto match = m.next();
      const QStringList names =
          LiteralsIn(s, match.capturedEnd(), Closing(s.Code, match.capturedEnd() - 1));
      for (const QString& name : names) {
        result.All.insert(name);
        if (name.startsWith(QLatin1String("max_behandeltijd_"))) result.Integers.insert(name);
      }
    }
    for (auto m = mapping.globalMatch(s.Code); m.hasNext();) {
      const auto match = m.next();
      for (const QString& name : LiteralsIn(s, match.capturedEnd(), Closing(s.Code, match.capturedEnd() - 1)))
        result.All.insert(name);
    }
    for (auto m = apvModules.globalMatch(s.Code); m.hasNext();) {
      const auto match = m.next();
      for (const QString& code : LiteralsIn(s, match.capturedEnd(), Closing(s.Code, match.capturedEnd() - 1))) {
        const QString name = QStringLiteral("max_behandeltijd_%1_apv").arg(code);
        result.All.insert(name);
        result.Integers.insert(name);
      }
    }
    // The registration number proposal of each product type's code.
    for (auto m = regCodes.globalMatch(s.Code); m.hasNext();) {
      const auto match = m.next();
      for (const QString& code : LiteralsIn(s, match.capturedEnd(), Closing(s.Code, match.capturedEnd() - 1)))
        result.All.insert(code == QLatin1String("dh") ? QStringLiteral("regnummervoorstel")
                                                      : QStringLiteral("regnummervoorstel_") + code);
    }
  }
  // A prefix put together with a module code is no name of its own.
  result.All.remove(QStringLiteral("max_behandeltijd_"));
  result.All.remove(QStringLiteral("_apv"));
  result.Integers.remove(QStringLiteral("max_behandeltijd_"));
  result.Integers.remove(QStringLiteral("_apv"));
  return result;
}

}  // namespace firstday
