#pragma once
// Reading the text of an SQL statement as Firebird 3 reads it: where its
// comments, literals, quoted names, parameters, words and signs begin and
// end. Every part of the program that takes a statement apart (the write
// gate, the notes of what a write overwrites, the database object's named
// parameters) reads it here, so that none of them takes a quote inside a
// comment or a colon inside a literal for what it is not.
#include <QList>
#include <QString>

struct TSqlDeel {
  enum TSoort {
    Spatie,
    Commentaar,  // "-- ..." to the line's end, "/* ... */"
    Literaal,    // '...', q'{...}' with any delimiter, N'...', X'...'
    Naam,        // "...", a quoted name
    Woord,       // a keyword or a name as written (letters, digits, _ and $)
    Getal,       // 12, 1.5, .5, 1e3, 0x1F
    Parameter,   // ":name" or "?"
    Teken,       // any other character, one each
  };
  TSoort Soort = Teken;
  qsizetype Begin = 0;
  qsizetype Eind = 0;  // one past the last character
  // Its text in the statement.
  QString Tekst(const QString& Sql) const { return Sql.mid(Begin, Eind - Begin); }
};

// The parts of the statement, in order, every character in one. A literal,
// quoted name or comment the statement leaves open runs to its end.
QList<TSqlDeel> SqlDelen(const QString& Sql);

// The value of a quoted name ("a""b" is a"b) or of a text literal ('it''s',
// q'{it's}', N'x'), without its quotes; the literal's text as written for
// any other part.
QString SqlWaarde(const QString& Sql, const TSqlDeel& Deel);

// The name of a parameter part (":Name" gives "Name"); empty for "?".
QString SqlParameterNaam(const QString& Sql, const TSqlDeel& Deel);

// The first word of the statement, upper-case, after spaces and comments;
// empty when it starts otherwise. Reads no further than that word.
QString SqlEersteWoord(const QString& Sql);
