#pragma once
// The data motor's global helper module: turns database values into the
// texts of the engine's import documents (so that dates, times and amounts
// look the same in every section) and holds the section writers that the
// application also calls outside an engine run: persons in their roles,
// premises, terraces, permits, opening hours and the process history.
//
// The module holds one context (subject, company, area, sub-person, process
// and the surname switch) shared by every caller: each caller sets it right
// before its writer calls. Writers append one element under the node they
// are given, open their queries and close them before they return, and let
// database errors through; none commits.
#include <QList>
#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

#include "uCompat.h"
#include "uXmlDom.h"

class QObject;
class TDataSet;
class TmodDataParent;
class TmodPersoonLib;

// How an element of a record gets its text from the current row.
enum class TElementKind {
  Value,              // FieldValue of the column
  Int,                // the column as integer text, 0 for NULL
  Text,               // the column's raw text, empty for NULL
  Div100,             // FieldIntegerValueDiv100 of the column
  Time,               // ForceTimeValue of the column
  RegistratieNummer,  // the registration number of the case in the column
};

// One element of a record: its name and how its value is read. Without a
// column the element's name in upper case is the column.
struct TElementSpec {
  QString Element;
  TElementKind Kind = TElementKind::Value;
  QString Column;
  TElementSpec(const char* AElement) : Element(QString::fromLatin1(AElement)) {}
  TElementSpec(const char* AElement, TElementKind AKind, const char* AColumn = nullptr)
      : Element(QString::fromLatin1(AElement)), Kind(AKind), Column(QString::fromLatin1(AColumn)) {}
};
using TElementSpecs = std::vector<TElementSpec>;

// A new element appended under Parent (an empty text gives an element
// without content). Raises EXmlError for a nil parent or an invalid name.
TXmlNode AppendElement(const TXmlNode& Parent, const QString& Name);
void AppendTextElement(const TXmlNode& Parent, const QString& Name, const QString& Text);

class TmodXmlMotorHelper {
 public:
  TmodXmlMotorHelper();
  ~TmodXmlMotorHelper();
  TmodXmlMotorHelper(const TmodXmlMotorHelper&) = delete;
  TmodXmlMotorHelper& operator=(const TmodXmlMotorHelper&) = delete;

  // Sets the format settings (the constructor runs it): the program's Dutch settings with "." as
  // decimal and "," as thousands separator, "d-M-yyyy" dates and "h:mm"
  // times.
  void DataModuleCreate(QObject* Sender);

  // --- context ----------------------------------------------------------------
  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) { FBedrijfID = Value; }
  bool ConcatTussenVoegsel() const { return FConcatTussenVoegsel; }
  void SetConcatTussenVoegsel(bool Value) { FConcatTussenVoegsel = Value; }
  const TFormatSettings& FormatSettings() const { return FFormatSettings; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  int SubjectID() const { return FSubjectID; }
  // Stores the subject and looks up its company (-1 when none), area (1 when
  // unknown) and sub-person.
  void SetSubjectID(int Value);
  int SubPersoonID() const { return FSubPersoonID; }
  void SetSubPersoonID(int Value) { FSubPersoonID = Value; }
  int ProcesID() const { return FProcesID; }
  void SetProcesID(int Value) { FProcesID = Value; }

  // --- conversions ----------------------------------------------------------------
  // The text of a field of the current row: empty for NULL; dates and
  // date-times as "d-M-yyyy" (the time is dropped), times as "h:mm", other
  // types as the field's own text. Raises the dataset's error for an
  // unknown field.
  QString FieldValue(const TDataSet& ADataSet, const QString& FieldName) const;
  // An integer field read as hundredths: 1250 gives "12.5", 5 "0.05", NULL "0".
  QString FieldIntegerValueDiv100(const TDataSet& ADataSet, const QString& FieldName) const;
  // A time or date-time field as "h:mm"; other types as their text; empty
  // for NULL.
  QString ForceTimeValue(const TDataSet& ADataSet, const QString& FieldName) const;
  // 1 "zondag" ... 7 "zaterdag"; empty for any other number.
  static QString IntToDag(int Dag);
  // The person's function role on the subject (roles 0, 1 and 2 left out):
  // for the current product type, else, when the subject's roles are equal
  // for all product types, for the lowest product type; -1 when none.
  int GetPersoonRolNr(int PersoonID, int SubjectID);

  // The text of one element by its kind.
  QString ElementValue(const TDataSet& ADataSet, const TElementSpec& Spec);
  // Appends one element per spec, in order, from the current row.
  void WriteElements(const TXmlNode& ARecord, const TDataSet& ADataSet, const TElementSpecs& Specs);

  // --- writers --------------------------------------------------------------------
  // Appends the extra fields that the table's SH_/SHV_ tables hold for the
  // record, one element per field named in lower case.
  void WriteAPVFieldValues(const TXmlNode& ANode, const QString& Shadow, int RelevantID);

  // The persons of the subject (ordered by surname and first name) as one
  // list element Namen, reusing the first existing child of that name, with
  // one record Naam per person carrying "volgnr" (its position in the
  // query, counted from 1 whether written or not). With ForceSelection and
  // a non-empty role set only persons whose function role is in the set are
  // written; roles above 15 are ignored.
  void XmlCustomWritePersonen(const TXmlNode& ANode, const QString& Namen, const QString& Naam,
                              const QList<int>& Rollen, bool ForceSelection);
  void XmlWritePersonen(const TXmlNode& ANode);
  void XmlWriteAlleBestuurders(const TXmlNode& ANode, bool ForceSelection);
  void XmlWriteBestuurders(const TXmlNode& ANode, bool ForceSelection);
  void XmlWriteBestuurdersNietLeidinggevende(const TXmlNode& ANode);
  void XmlWriteLeidinggevenden(const TXmlNode& ANode, bool ForceSelection);
  void XmlWriteNietOperationeleLeidinggevenden(const TXmlNode& ANode, bool ForceSelection);
  void XmlWriteOndernemers(const TXmlNode& ANode, bool ForceSelection);
  void XmlWriteRechtspersonen(const TXmlNode& ANode, bool ForceSelection);
  void XmlWriteVergunningHouders(const TXmlNode& ANode);

  // "geschiedenis" with one "actie" per action of the process, or of every
  // process of the subject.
  void XmlWriteGeschiedenis(const TXmlNode& ANode, bool AllProcesses);
  // "lokaliteiten" with the company's premises.
  void XMlWriteLokaliteit(const TXmlNode& ANode);
  // "terrassen" with the company's terraces.
  void XmlWriteTerras(const TXmlNode& ANode);
  // The terrace fields of the dataset's current row.
  void XmlWriteTerrasFields(const TDataSet& ADataSet, const TXmlNode& ANode);
  // "vergunningen" with the subject's permits.
  void XmlWriteVergunningen(const TXmlNode& ANode);
  // ANodeName with one "openingstijd" per day 1 to 7.
  void XmlWriteOpeningstijden(const TXmlNode& ANode, const QString& ANodeName);

 private:
  TmodDataParent& Data();
  TmodPersoonLib& PersoonLib();

  int FBedrijfID = -1;
  bool FConcatTussenVoegsel = false;
  TFormatSettings FFormatSettings;
  int FHuidigGebied = 1;
  int FSubjectID = -1;
  int FSubPersoonID = -1;
  int FProcesID = -1;
  std::unique_ptr<TmodDataParent> FOwnData;
  std::unique_ptr<TmodPersoonLib> FOwnPersoonLib;
};

// The one helper module; set by the main block, which owns it.
extern TmodXmlMotorHelper* modXmlMotorHelper;
