// Area settings into the model, and the area's required documents.
#include "MotorFixture.h"
#include "uFbBaseDatabase.h"
#include "uVarModel.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// A test stores settings with AddInstelling, builds the engine's question with Groepen, lets
// DataToEngine fill it in and takes single answers out with Value.
class InstellingenTest : public MotorTest {
 protected:
  void SetUp() override {
    MotorTest::SetUp();
    AddCafe();
  }
  // A setting (or, with TypeWaarde "hoofd", a group) below Papa, with its
  // value in area 1.
  static void AddInstelling(int ID, int Papa, const QString& Naam, const QString& Waarde,
                            const QString& TypeWaarde = QStringLiteral("tekst")) {
    // A setting takes two rows, its definition here and its value for the area below. The caller
    // picks the ID so that it can serve as Papa of a later setting. The two texts go into one arg
    // call, which keeps a percent sign in the first from being taken for a placeholder.
    Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, typewaarde) values (%1, %2, %3, %4)")
             .arg(ID)
             .arg(Papa)
             .arg(Lit(Naam), Lit(TypeWaarde)));
    Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (%1, 1, %2, %3)")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_GEBIEDINSTID")))
             .arg(ID)
             .arg(Lit(Waarde)));
  }
  // A one-row dataset with one node per entry: name and field names.
  static QString Groepen(const QList<QPair<QString, QStringList>>& Nodes) {
    // Every field starts as "oud", so a test can tell a field that was left alone from one that
    // was emptied.
    TVarModel model;
    model.AddGraph(QStringLiteral("instellingen"), tsNormal, 0, tvVisible);
    for (const auto& node : Nodes) {
      model.AddNode(node.first);
      for (const QString& field : node.second) model.AddData(field, QStringLiteral("oud"));
    }
    return VarModelToText(&model);
  }
  // The texts in angle brackets keep a missing row and a missing field apart from a field that is
  // there but empty.
  static QString Value(const QString& Dataset, const QString& Node, const QString& Field) {
    std::unique_ptr<TVarModel> model = TextToVarModel(Dataset);
    if (!model || model->GraphCount() == 0) return QStringLiteral("<geen rij>");
    model->SetCurrentGraph(0);
    // A field is looked up by its node and its own name, joined by a point, as in dh.Termijn.
    const int data = model->GetDataByName(Node + QLatin1Char('.') + Field);
    return data < 0 ? QStringLiteral("<geen veld>") : model->GetData(data).Value;
  }
};

TEST_F(InstellingenTest, SettingsAreReadByGroupAndMissingOnesWarnOnce) {
  AddInstelling(9501, 2, QStringLiteral("termijn"), QStringLiteral("14"));
  // This setting does exist, but below another parent than termijn, so the group dh must not find
  // it.
  AddInstelling(9502, 3, QStringLiteral("onbekend"), QStringLiteral("andere groep"));
  const QString input = Groepen({{QStringLiteral("dh"), {QStringLiteral("Termijn"), QStringLiteral("onbekend")}},
                                 {QStringLiteral("DH"), {QStringLiteral("termijn")}}});
  QString result = FMotor->DataToEngine(QStringLiteral("instellingen"), input);
  // The setting's name matches despite its capital: Termijn finds termijn.
  EXPECT_EQ(Value(result, QStringLiteral("dh"), QStringLiteral("Termijn")), QStringLiteral("14"));
  // A setting that is not found empties its field; the old text does not stay.
  EXPECT_EQ(Value(result, QStringLiteral("dh"), QStringLiteral("onbekend")), QString());
  // The group name does depend on case: DH is not taken for dh, so its field keeps the old text.
  EXPECT_EQ(Value(result, QStringLiteral("DH"), QStringLiteral("termijn")), QStringLiteral("oud"));
  EXPECT_EQ(FLog->Count(QStringLiteral("Warning; value in settings 'dh.onbekend' not found!")), 1);
  // The total is one as well, so the unknown group DH passes without a warning of its own.
  EXPECT_EQ(FLog->Count(QStringLiteral("Warning;")), 1);
  EXPECT_TRUE(FNotes->Messages.isEmpty());

  // The warning is logged in both runs but shown to the user in debug mode alone.
  FParent->SetDebugMode(true);
  FMotor->DataToEngine(QStringLiteral("instellingen"), input);
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages.first().Text, QStringLiteral("Warning; value in settings 'dh.onbekend' not found!"));
  EXPECT_EQ(FNotes->Messages.first().Type, mtWarning);
}

TEST_F(InstellingenTest, CaseSystemSettingsAreFoundInSubgroups) {
  // The tree is 50, 9601, 9602, 9603: zsdms_diep lies two groups below the top, so looking one
  // level down would not find it. zsdms_bovenaan hangs directly under 50.
  AddInstelling(9601, 50, QStringLiteral("koppeling"), QString(), QStringLiteral("hoofd"));
  AddInstelling(9602, 9601, QStringLiteral("berichten"), QString(), QStringLiteral("hoofd"));
  AddInstelling(9603, 9602, QStringLiteral("zsdms_diep"), QStringLiteral("gevonden"));
  AddInstelling(9604, 50, QStringLiteral("zsdms_bovenaan"), QStringLiteral("ook"));
  const QString result = FMotor->DataToEngine(
      QStringLiteral("instellingen"),
      Groepen({{QStringLiteral("zsdms"), {QStringLiteral("zsdms_diep"), QStringLiteral("zsdms_bovenaan")}},
               {QStringLiteral("gba"), {QStringLiteral("zsdms_diep")}}}));
  EXPECT_EQ(Value(result, QStringLiteral("zsdms"), QStringLiteral("zsdms_diep")), QStringLiteral("gevonden"));
  EXPECT_EQ(Value(result, QStringLiteral("zsdms"), QStringLiteral("zsdms_bovenaan")), QStringLiteral("ook"));
  // Only the case-system group looks below itself.
  EXPECT_EQ(Value(result, QStringLiteral("gba"), QStringLiteral("zsdms_diep")), QString());
}

TEST_F(InstellingenTest, RequiredDocumentsOfTheArea) {
  Exec(QStringLiteral("insert into instbeschdn (instbeschdnid, beschrijving) values (1, 'plattegrond')"));
  // The table is emptied first, so that the company type below is the one type there is.
  Exec(QStringLiteral("delete from instbedrijftype"));
  Exec(QStringLiteral("insert into instbedrijftype (instbedrijftypeid, beschrijving) values (2, 'horeca')"));
  Exec(QStringLiteral("insert into beschbedrijftype (instbedrijftypenr, instbeschdnnr, gebiednr, vereist) values (2, 1, 1, 1)"));
  const QStringList fields = {QStringLiteral("beschdnid"), QStringLiteral("isok"), QStringLiteral("beschrijving"),
                              QStringLiteral("bedrijfnr")};

  // The area's list gets a fresh key per call, though nothing is stored.
  const QString eerste = Read(QStringLiteral("instellingen bescheiden"), fields);
  const QString tweede = Read(QStringLiteral("instellingen bescheiden"), fields);
  EXPECT_EQ(Column(eerste, QStringLiteral("beschrijving")), QStringList({"plattegrond"}));
  EXPECT_NE(Column(eerste, QStringLiteral("beschdnid")), Column(tweede, QStringLiteral("beschdnid")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from beschdn")), 0);

  // The subject's state: OK 31 days ago no longer counts, but the document
  // of the current process still gives its key.
  Exec(QStringLiteral("insert into beschdn (beschdnid, subjectnr, procesnr, instbedrijftypenr, instbeschdnnr, isok, intok) "
                      "values (77, %1, %2, 2, 1, '2024-02-13 09:00', 1)")
           .arg(FSubject)
           .arg(FProces));
  QString result = Read(QStringLiteral("bescheiden"), fields);
  EXPECT_EQ(Column(result, QStringLiteral("beschdnid")), QStringList({"77"}));
  EXPECT_EQ(Column(result, QStringLiteral("isok")), QStringList({"0"}));
  // The stored row names no company, so the number comes from the subject's company.
  EXPECT_EQ(Column(result, QStringLiteral("bedrijfnr")), QStringList({QString::number(FBedrijf)}));
  // From 15 February to 15 March 2024 is 29 days, which still counts as OK; the earlier date of 13
  // February was 31 days back.
  Exec(QStringLiteral("update beschdn set isok = '2024-02-15 09:00'"));
  result = Read(QStringLiteral("bescheiden"), fields);
  EXPECT_EQ(Column(result, QStringLiteral("isok")), QStringList({"1"}));
}

}  // namespace
