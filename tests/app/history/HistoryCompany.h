#pragma once
// A company dossier with a row in every table a snapshot copies: premises,
// terraces with their hours, opening and serving hours, roles, exemptions,
// extra information, documents, gaming machines, permits with appendices.
// Texts carry apostrophes so that any unescaped text breaks a statement.
#include <QMap>
#include <QString>
#include <QStringList>

struct THistoryCompany {
  int Subject = -1;
  int Bedrijf = -1;
  int ProcesHoreca = -1;      // base process of product type 1
  int ProcesExploitatie = -1;  // base process of product type 3
  int PersoonA = -1;
  int PersoonB = -1;
  QList<int> Zaken;           // the cases of the three permits
  QList<int> Documenten;
};

// Reference rows (business forms, exemption types, APV modules, an
// operator, extra-information chapters) and the company itself, in area 1.
THistoryCompany BuildHistoryCompany();

// Changes every row the snapshot holds, deletes some, adds others.
void ChangeHistoryCompany(const THistoryCompany& c);

// The restorable state of the company: table name -> rows, without keys and
// without what a restore gives back differently on purpose.
QMap<QString, QStringList> DumpHistoryCompany(const THistoryCompany& c);

// The name of the document added while the application runs.
extern const QString kAddedDocument;
