#pragma once
// Text files read and written as lists of lines, the way the document
// generators keep their templates and results: a file is read by its
// byte-order mark (UTF-8 or UTF-16), else in the given encoding, and split
// at CR, LF or CR LF; lines are written each followed by CR LF.
#include <QString>
#include <QStringList>

class TEncoding;

// The lines of a text; a final line break adds no empty line.
QStringList LinesOfText(const QString& Text);
// The lines joined, each followed by CR LF.
QString TextOfLines(const QStringList& Lines);

// Raises Exception when the file cannot be read.
QStringList LoadTextLines(const QString& FileName, const TEncoding& Fallback);
// Writes the encoding's preamble and the lines (through a temporary file).
// Raises Exception when the file cannot be written.
void SaveTextLines(const QString& FileName, const QStringList& Lines, const TEncoding& Encoding);
// Creates the folder of FileName with its parents.
void ForceFolderOf(const QString& FileName);
