#pragma once
// Text rules taken over from the original program: how its string lists
// read a comma text, and how files it wrote in the ANSI code page are told
// from UTF-8 ones.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The items of a comma text as the original's string lists read one: commas
// and blanks (any character up to the space) separate, double quotes
// group (a doubled quote inside stands for one), and two separating commas
// in a row hold an empty item.
QStringList SplitCommaText(const QString& Text);
// True when every character of the text has a Windows-1252 byte.
bool FitsWin1252(const QString& text);
// The bytes as UTF-8 when they are valid UTF-8, else as Windows-1252: the
// rule for files that older installations wrote in the ANSI code page.
QString DecodeUtf8OrWin1252(const QByteArray& bytes);
