#pragma once
// The path report: an XML document of the nodes a case's interview passed,
// with the questions asked (labels, styles, answer options, answers) and
// each node's data, one element per line. Every name and value is escaped,
// and characters XML 1.0 forbids are left out, so the report always parses.
// A stylesheet file, when given and present, transforms it.
#include <QString>
#include <QStringList>

class TDataCase;
class TmodGroups;
class TQvEngine;

class TReportCreator {
 public:
  // Sets the case (its path list and jump list come with it).
  void SetDatacase(TDataCase* value) { FDatacase = value; }
  TDataCase* Datacase() const { return FDatacase; }

  // Appends the report to HTML, then applies OptionalXSL when that file
  // exists (the result replaces HTML). Without a group registry every node
  // is written as a group without a name holding its data list. An empty
  // ReportGraphFilter reports every graph. XML and stylesheet errors raise.
  void StartExtraction(TmodGroups* Groups, const QString& ModelDescription, QStringList& HTML,
                       const QString& OptionalXSL, const QString& ReportGraphFilter);
  // The report of an engine's case with its group registry (HTML cleared).
  void Extract(TQvEngine* Engine, const QString& ModelDescription, QStringList& HTML, const QString& OptionalXSL,
               const QString& ReportGraphFilter);
  // The report of a saved case file, read with its model from the file's
  // folder; HTML stays empty when the file does not exist.
  void Extract(const QString& ModelDescription, const QString& CasusName, QStringList& HTML,
               const QString& OptionalXSL, const QString& ReportGraphFilter);

 private:
  TDataCase* FDatacase = nullptr;
  TmodGroups* FModGroups = nullptr;
};
