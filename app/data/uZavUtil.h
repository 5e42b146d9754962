#pragma once
// Small shared routines of the application that know something of its
// domain: SQL id lists, Dutch postcodes, names and salutations, address
// lines, captions, files, and the copy between the engine's dataset table
// and XML. Free functions without state; none raises unless its comment
// says so. The routines that touch widgets are in the shell
// (uZavUtilControls).
#include <QChar>
#include <QString>
#include <QStringList>

class TIntegerList;
class TVarModel;
class TXmlNode;

// --- texts and captions ------------------------------------------------------

// Puts C in front unless the text begins with it and behind unless it ends
// with it; an empty text stays empty.
void EncloseInChar(QString& Text, QChar C);
// Removes one leading ":" or "&", then one trailing ":" or "&".
void StripLabelChars(QString& Text);
// The value with two decimals and "." as separator, without trailing zeros
// or point: 12.50 gives "12.5", 100 gives "100", 0 gives "0".
QString FormatFloatDot(double Value);
// Every "&" doubled, so a caption shows it instead of an accelerator.
QString EscapeAmpersand(const QString& Text);

// --- persons and addresses -----------------------------------------------------

// "M" 1, "V" 2, anything else 0.
int GeslachtToInt(const QString& Geslacht);
// 1 "M", 2 "V", anything else "O".
QString IntToGeslacht(int Value);
// First + "-" + (Prefix + " " + Last, or Last alone without a prefix).
QString DubbeleNaam(const QString& First, const QString& Prefix, const QString& Last);
// The surname and prefix to show by the register's name-use code ("E" or
// empty: own; "P": partner's; "N": own-partner's with the own prefix; "V":
// partner's-own with the partner's prefix). Another code gives two empty texts.
void GetNaamVolgensNaamgebruik(const QString& Geslachtsnaam, const QString& Voorvoegsel,
                               const QString& GeslachtsnaamPartner, const QString& VoorvoegselPartner,
                               const QString& Naamgebruik, QString& Naam, QString& NaamVoorvoegsel);
// The first name (else the initials), the prefix and the surname, joined
// by blanks.
void FormatVolledigeNaam(const QString& Voorletters, const QString& Voorvoegsel, const QString& Achternaam,
                         const QString& Voornaam, QString& Naam);
// "heer ", "mevrouw " or "heer/mevrouw " by the gender text, then prefix and
// surname; AanhefMetDe adds "de " in front except for women.
void FormatAanhef(const QString& Voorvoegsel, const QString& Achternaam, const QString& Geslacht,
                  QString& AanhefMetDe, QString& Aanhef);
// Street (at most 49 characters), house number (left out when 0 or less)
// and addition (together at most 10), joined by blanks: at most 60
// characters. With SqlQuote the apostrophes are doubled for a literal; the
// text then still stands for at most 60 characters and no pair is split.
void FormatStraatHuisnummer(const QString& Straat, int Huisnummer, const QString& Toevoeging, bool SqlQuote,
                            QString& Adres);
QString FormatStraatHuisnummer(const QString& Straat, int Huisnummer, const QString& Toevoeging, bool SqlQuote);
// Part1, Part2 + " " + Part3, Part4 and Part5 joined by ", ", leaving no
// separator for empty parts.
void FormatAdresRegels(const QString& Part1, const QString& Part2, const QString& Part3, const QString& Part4,
                       const QString& Part5, QString& Adres);
// Splits a Dutch postcode into its four digits and two upper-case letters.
// Leniently, extra digits and letters are dropped and a text that does not
// fit leaves the outputs empty; with Strict exactly "9999 AA" (blank
// optional, any case) is accepted and anything else raises Exception
// "NormalizePostcodeString: input is geen geldige postcode (<input>)".
// Postcode is digits, a blank (WithSpace, only between two parts) and letters.
void NormalizePostcodeString(const QString& Input, QString& Cijfers, QString& Letters, QString& Postcode,
                             bool WithSpace, bool Strict);

// --- id lists for SQL --------------------------------------------------------------

// "(1,2,3)"; "()" for an empty list.
QString IntegerListToSqlList(const TIntegerList& List);
// Empties Lists and adds one IntegerListToSqlList text per run of 1000
// numbers (nothing for an empty list), because the database limits the
// length of an IN list.
void IntegerListToSqlLists(const TIntegerList& List, QStringList& Lists);
// "<field> in (...)" (or "not in" with Negate) per run of 1000, joined by
// " <Joiner> "; empty for an empty list.
void IntegerListToSqlCondition(const TIntegerList& List, const QString& FieldName, const QString& Joiner,
                               QString& Condition, bool Negate = false);
// Result := the numbers of A (in A's order, duplicates kept) not in B.
void IntegerListDifference(const TIntegerList& A, const TIntegerList& B, TIntegerList& Result);
// Result := the numbers of A (in A's order) that are in B.
void IntegerListIntersection(const TIntegerList& A, const TIntegerList& B, TIntegerList& Result);

// --- files -------------------------------------------------------------------------

// Prepares a fresh log file: makes the folder, renames an existing file to
// "<name> yyyy.mm.dd hh-nn-ss<ext>" and creates an empty one. Raises
// Exception "uZavUtil.CheckLogFile: Kan pad niet maken: <folder>" or
// "uZavUtil.CheckLogFile: Kan bestand niet hernoemen: <file>", and an
// Exception when the new file cannot be made.
void CheckLogFile(const QString& Folder, const QString& FileName);
// Copies Source over Destination; false with the reason in Message (empty on
// success). A file copied onto itself is left alone and counts as copied.
bool CopyFileWithMessage(const QString& Source, const QString& Destination, QString& Message);
// The same, showing the reason of a failure in an error dialog.
bool CopyFileWithMessage(const QString& Source, const QString& Destination);
// Copies Source to a new file under the first free variant of Destination
// (CopyFileToFreeName: the file is created exclusively, so that no file that
// is there or appears meanwhile is replaced). Returns the name written;
// empty after showing the reason in an error dialog.
QString CopyFileToFreeNameWithMessage(const QString& Source, const QString& Destination);
// True when the file does not exist or is deleted. Otherwise false; with
// RenameWhenLocked the file is first moved to the first free name of
// "<name>.old", "<name>.old1", ... ("<name>" without its extension); what
// stands at such a name is never replaced.
bool DeleteFileOrRenameOld(const QString& FileName, bool RenameWhenLocked);
// The file's content in Base64 (no line breaks). Raises Exception when the
// file cannot be opened.
QString FileToBase64(const QString& FileName);

// --- engine dataset table and XML -----------------------------------------------------

// Appends to Destination, for each visible row with a node "export", an
// element named after the row holding one element per field of that node
// (name and value).
void CopyVarModelToXML(TVarModel& VarModel, const TXmlNode& Destination);
// Fills the table's "import" nodes from the element children of Source,
// one row per element (the first row kept, later ones copies of it); each
// field gets the text of the element's child of its name, or empty. Without
// element children the table ends empty. Raises Exception
// "CopyXMLToVarModel:VarModel.GraphCount = 0" when the table has no row.
void CopyXMLToVarModel(TVarModel& VarModel, const TXmlNode& Source);
