/*
 * Prepares what the motor tests share and turns rows and fields into the dataset texts the motor
 * takes and gives. A test inserts its rows with the builders, points the motor at a subject and
 * process with SetContext, sends a section through Read and picks single fields out of the answer
 * with Column. For the opposite direction, Export makes the text that a test hands to
 * DataFromEngine. The context stays in the motor between calls, so a test that moves to another
 * subject has to set it again before reading.
 */
#include "MotorFixture.h"

#include "uFbBaseDatabase.h"
#include "uVarModel.h"
#include "uZavDatabase.h"

using apptest::Lit;

// The base comes first because the modules and the motor work on its database and FParent belongs
// to it. The log capture is made last, so lines logged while the modules and the motor are being
// built are not among those a test counts.
void MotorTest::SetUp() {
  AppDbTest::SetUp();
  FModules = std::make_unique<TAppModules>(TAppModules::amXmlMotorHelper | TAppModules::amProcesControl |
                                           TAppModules::amPersoonLib);
  FHelper = FModules->XmlMotorHelper();
  FControl = FModules->ProcesControl();
  FPersoonLib = FModules->PersoonLib();
  FMotor = std::make_unique<TmodXmlMotorImportExport>();
  FParent->SetCurrentProduktTypeID(1);
  FLog = std::make_unique<testsupport::TLogCapture>(TLogTypes{ltStandard, ltError});
}

// Takes things down in the reverse order of SetUp. The helper, control and role pointers are
// borrowed from FModules, so they are cleared before it goes and are not deleted here.
void MotorTest::TearDown() {
  FLog.reset();
  FMotor.reset();
  FHelper = nullptr;
  FControl = nullptr;
  FPersoonLib = nullptr;
  FModules.reset();
  AppDbTest::TearDown();
}

void MotorTest::SetContext(int Subject, int Proces) {
  FMotor->SetSubjectID(Subject);
  FMotor->SetProcesID(Proces);
}

void MotorTest::AddCafe(int ProduktType) {
  FSubject = AddSubject(QStringLiteral("Cafe"));
  FBedrijf = AddBedrijf(FSubject);
  // With ProduktType 0 no process is inserted and FProces keeps its initial -1, which then goes
  // into the context.
  if (ProduktType != 0) FProces = AddProces(FSubject, ProduktType);
  SetContext(FSubject, FProces);
}

QString MotorTest::Template(const QStringList& Fields, const QString& Row) {
  TVarModel model;
  model.AddGraph(Row, tsNormal, 0, tvVisible);
  model.AddNode(QStringLiteral("import"));
  for (const QString& field : Fields) model.AddData(field, QString());
  return VarModelToText(&model);
}

QStringList MotorTest::Column(const QString& Dataset, const QString& Field) {
  QStringList values;
  // Text that is no dataset gives a null model. That is recorded as a failure without ending the
  // test, and the caller gets an empty list.
  std::unique_ptr<TVarModel> model = TextToVarModel(Dataset);
  if (!model) {
    ADD_FAILURE() << "no dataset text: " << Dataset.toStdString();
    return values;
  }
  // A row without the field adds nothing, while a row with an empty value adds "". Two rows with
  // the field left empty therefore give {"", ""}, not {}.
  for (const TGraphRec& row : model->Graphs())
    for (const TNodeRec& node : row.Nodes)
      if (node.Name == QLatin1String("import"))
        for (const TDataRec& data : node.Datas)
          if (data.Name == Field) values.append(data.Value);
  return values;
}

QString MotorTest::Export(const QList<TFieldValues>& Rows, const QList<int>& Hidden) {
  TVarModel model;
  for (int i = 0; i < Rows.size(); ++i) {
    model.AddGraph(QStringLiteral("row"), tsNormal, i, tvVisible);
    model.AddNode(QStringLiteral("export"));
    for (const auto& field : Rows.at(i)) model.AddData(field.first, field.second);
  }
  // Hidden holds row indexes counted from 0, so {1} hides the second row. All rows must exist
  // before their visibility is set.
  for (int i : Hidden) model.SetTupleVisibility(i, tvInvisible);
  return VarModelToText(&model);
}

QString MotorTest::Read(const QString& Section, const QStringList& Fields) {
  return FMotor->DataToEngine(Section, Template(Fields));
}

TXmlNode MotorTest::ImportNode() {
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(QStringLiteral("<import/>"));
  return document.documentElement();
}

int MotorTest::AddPersoon(const QString& Achternaam, const QString& Voornaam, const QString& Postcode) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  // The three texts go into one arg() call, which fills %2 to %4 in a single pass. A percent
  // marker inside a name is thus not replaced by a later value.
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, postcode) values (%1, %2, %3, %4)")
           .arg(id)
           .arg(Lit(Achternaam), Lit(Voornaam), Lit(Postcode)));
  return id;
}

void MotorTest::AddRol(int Persoon, int Subject, int ProduktType, int Rol) {
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, %3, %4)")
           .arg(Persoon)
           .arg(Subject)
           .arg(ProduktType)
           .arg(Rol));
}

int MotorTest::AddZaak(int Subject, int ProduktType, int Proces, const QString& RegistratieNummer) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, procesnr, registratienummer) values (%1, %2, "
                      "%3, %4, %5)")
           .arg(id)
           .arg(Subject)
           .arg(ProduktType)
           .arg(Proces)
           .arg(Lit(RegistratieNummer)));
  return id;
}

int MotorTest::AddGebied(const QString& Naam) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_GEBIEDID"));
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (%1, %2)").arg(id).arg(Lit(Naam)));
  return id;
}
