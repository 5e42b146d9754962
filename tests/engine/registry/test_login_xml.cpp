// "login.xml": the registry read from it and written back into it.
#include <QFile>
#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "qvlib.h"
#include "uDateTimeTranslator.h"
#include "uSourceTree.h"
#include "uXmlDom.h"

namespace registrytest {
namespace {

// Three models and four users; model 2 names its maintainer by user name,
// model 3 by a name nobody has; Jan's password is stored in plain text.
QString ThreeModelsFourUsers() {
  // The users are deliberately not in ID order (12, 4, 7, 9), and the maintainer "jan" differs in
  // case from the user name "Jan". Version 1.5 is what marks Jan's password as plain text.
  return LoginXml(
      {ModelElement({1, QStringLiteral("vergunning"), QStringLiteral("12"), QStringLiteral("/modellen/vergunning/"),
                     QStringLiteral("Model 10")}),
       ModelElement({2, QStringLiteral("melding"), QStringLiteral("jan"), QString(), QStringLiteral("Model 9"),
                     QStringLiteral("NL-nl")}),
       ModelElement({3, QStringLiteral("toezicht"), QStringLiteral("niemand"), QString(), QString(),
                     QStringLiteral("en-us")})},
      {UserElement({12, QStringLiteral("beheer"), QStringLiteral("administrator"), AccessElement(1, true, -1),
                    QStringLiteral("Beheerder")}),
       UserElement({4, QStringLiteral("Jan"), QStringLiteral("user"), AccessElement(2, true, 3),
                    QStringLiteral("Jan <de Boer> & Zn"), QStringLiteral("1.5"), QStringLiteral("geheim")}),
       UserElement({7, QStringLiteral("piet"), QStringLiteral("guest")}),
       UserElement({9, QStringLiteral("klaas")})},
      QStringLiteral("<settings><keep>1</keep></settings>"));
}

// Follows the siblings in document order, so that comparing the result with a list checks the
// order of the elements as well as their presence. An element without children gives an empty
// list.
QStringList ChildNames(const TXmlNode& Element) {
  QStringList names;
  for (TXmlNode child = Element.firstChild(); child; child = child.nextSibling()) names.append(child.nodeName());
  return names;
}

using LoginXmlTest = RegistryTest;

TEST_F(LoginXmlTest, ModelsAndUsersAreRead) {
  Load(ThreeModelsFourUsers());
  ASSERT_EQ(Registry->ModelCount(), 3);
  ASSERT_EQ(Registry->UserCount(), 4);
  EXPECT_TRUE(Registry->LoadedXML());
  EXPECT_EQ(Registry->LastModelID(), 3);
  // The highest ID in the file, not the last one read: user 12 comes first and 9 last.
  EXPECT_EQ(Registry->LastUserID(), 12);

  TModelInfo* vergunning = Registry->GetModelByID(1);
  EXPECT_EQ(vergunning->Language(), 1043);
  EXPECT_EQ(vergunning->MaintainedBy(), 12);
  EXPECT_EQ(vergunning->Directory(), QStringLiteral("/modellen/vergunning/"));
  EXPECT_EQ(vergunning->Environment(), QStringLiteral("default"));
  EXPECT_TRUE(vergunning->AutoGenerateJumpList());
  EXPECT_FALSE(vergunning->ForceRestart());
  EXPECT_EQ(vergunning->BaseForm(), QStringLiteral("basis"));
  EXPECT_EQ(vergunning->JumpTemplate(), QStringLiteral("sprong"));
  EXPECT_EQ(vergunning->Owner(), Registry.get());
  // Language codes are compared exactly; the maintainer may be a user name.
  EXPECT_EQ(Registry->GetModelByID(2)->Language(), LanguageCodeToLCID(QStringLiteral("NL-nl")));
  // "jan" resolves to user 4, stored as "Jan", so this lookup ignores case. Users come after
  // models in the file, so the name can only be resolved once both have been read.
  EXPECT_EQ(Registry->GetModelByID(2)->MaintainedBy(), 4);
  // A maintainer name that matches no user becomes -1 and does not stop the load.
  EXPECT_EQ(Registry->GetModelByID(3)->MaintainedBy(), -1);
  EXPECT_EQ(Registry->GetModelByID(3)->Language(), 1033);

  // Looking up a user by name ignores case. The ASSERT guards the dereferences that follow.
  TUserInfo* jan = Registry->GetUserByUserName(QStringLiteral("JAN"));
  ASSERT_NE(jan, nullptr);
  // The file holds the plain text, but the user object keeps only its digest.
  EXPECT_EQ(jan->CrCPassWord(), PasswordHash(QStringLiteral("geheim")));
  EXPECT_EQ(jan->FullName(), QStringLiteral("Jan <de Boer> & Zn"));
  EXPECT_TRUE(jan->Access(2));
  EXPECT_EQ(jan->Tickets(2), 3);
  EXPECT_EQ(Registry->GetUserByID(12)->Role(), urAdministrator);
  EXPECT_EQ(Registry->GetUserByID(12)->Tickets(1), -1);
  EXPECT_EQ(Registry->GetUserByID(7)->Role(), urGuest);
}

TEST_F(LoginXmlTest, WrittenFileHoldsEveryElementInOrderAndKeepsTheRest) {
  Load(ThreeModelsFourUsers());
  Registry->Writexml();

  TXmlDocument written = TXmlDocument::create();
  // Parsed afresh from disk, so the checks see what was saved and not the registry's state in
  // memory.
  ASSERT_TRUE(written.load(Path(QStringLiteral("login.xml"))));
  // The settings element came in with the loaded file and has to survive the rewrite, in its old
  // place before the models.
  EXPECT_EQ(ChildNames(written.documentElement()),
            QStringList({"settings", "models", "users"}));
  EXPECT_EQ(written.selectSingleNode(QStringLiteral("/userconfig/settings/keep")).text(), QStringLiteral("1"));
  // selectSingleNode returns the first match, so the element order is checked on model 1, and
  // further down on user 12 and that user's access entry.
  EXPECT_EQ(ChildNames(written.selectSingleNode(QStringLiteral("//model"))),
            QStringList({"id_model", "version", "environment", "directory", "autogeneratejumplist", "forcerestart",
                         "model_name", "description", "language", "maintainedby", "anonymousaccess", "baseform",
                         "jumplist"}));
  EXPECT_EQ(ChildNames(written.selectSingleNode(QStringLiteral("//user"))),
            QStringList({"id_user", "version", "username", "password", "fullname", "role", "nr_ownedmodels",
                         "model_access"}));
  EXPECT_EQ(ChildNames(written.selectSingleNode(QStringLiteral("//model_access"))),
            QStringList({"id", "access", "tickets"}));

  // The plain password is written back as the digest of a version 1.7 user.
  const TXmlNode jan = written.selectSingleNode(QStringLiteral("//user[username='Jan']"));
  // The version has to rise from 1.5 together with the password: under the old number the next
  // load would take the digest for plain text and hash it a second time.
  EXPECT_EQ(jan.selectSingleNode(QStringLiteral("version")).text(), QStringLiteral("1.7"));
  EXPECT_EQ(jan.selectSingleNode(QStringLiteral("password")).text(), QString::number(PasswordHash("geheim")));
  EXPECT_EQ(jan.selectSingleNode(QStringLiteral("fullname")).text(), QStringLiteral("Jan <de Boer> & Zn"));
  const TXmlNode melding = written.selectSingleNode(QStringLiteral("//model[id_model=2]"));
  // The file said "jan"; the resolved ID is written in its place, so later loads no longer depend
  // on the user name.
  EXPECT_EQ(melding.selectSingleNode(QStringLiteral("maintainedby")).text(), QStringLiteral("4"));
  EXPECT_EQ(melding.selectSingleNode(QStringLiteral("forcerestart")).text(), QStringLiteral("no"));
  EXPECT_EQ(melding.selectSingleNode(QStringLiteral("autogeneratejumplist")).text(), QStringLiteral("yes"));

  // What was written reads back as the same registry.
  Registry->OpenXML(true);
  // Equality here shows that the digest was taken over as it stood and not hashed again.
  EXPECT_EQ(Registry->GetUserByID(4)->CrCPassWord(), PasswordHash(QStringLiteral("geheim")));
  EXPECT_EQ(Registry->GetModelByID(1)->Description(), QStringLiteral("Model 10"));
}

// A model_access element without access or tickets keeps the values of the
// one before; accessmode replaces both, and the file is rewritten without it.
TEST_F(LoginXmlTest, AccessModeDecidesAccessAndTickets) {
  // The access mode in the file, with the access and tickets expected from it. Mode -99 changes
  // nothing, so true and 3 are those of the entry for model 1; -3 denies access; 0 gives access
  // with -1 tickets; 5 gives access with 5 tickets.
  const struct {
    int AccessMode;
    bool Access;
    int Tickets;
  } rows[] = {{-99, true, 3}, {-3, false, 0}, {0, true, -1}, {5, true, 5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.AccessMode);
    // Three entries in a row: the first sets both values, the second has just a mode, the third
    // just tickets. What is missing in one is taken from the entry before it.
    const QString access =
        AccessElement(1, true, 3) +
        QStringLiteral("<model_access><id>2</id><accessmode>%1</accessmode></model_access>").arg(row.AccessMode) +
        QStringLiteral("<model_access><id>3</id><tickets>7</tickets></model_access>");
    Load(LoginXml({ModelElement({1, "a"}), ModelElement({2, "b"}), ModelElement({3, "c"})},
                  {UserElement({5, QStringLiteral("klaas"), QStringLiteral("user"), access})}));
    const TUserInfo* klaas = Registry->GetUserByID(5);
    EXPECT_EQ(klaas->Access(2), row.Access);
    EXPECT_EQ(klaas->Tickets(2), row.Tickets);
    // Model 3 has no access element and takes over what the mode made of model 2: for mode -3 it
    // is denied access although it has 7 tickets of its own.
    EXPECT_EQ(klaas->Access(3), row.Access);
    EXPECT_EQ(klaas->Tickets(3), 7);

    // No Writexml comes before this: loading a file with an accessmode rewrites it by itself.
    const QString file = ReadFile(QStringLiteral("login.xml"));
    EXPECT_FALSE(file.contains(QStringLiteral("accessmode")));
    // For mode -3 this looks for "no" and 0. The -99 row must also be written out in full, as
    // "yes" and 3, since the inherited values no longer follow from a mode.
    EXPECT_TRUE(file.contains(QStringLiteral("<model_access><id>2</id><access>%1</access><tickets>%2</tickets>")
                                  .arg(row.Access ? "yes" : "no")
                                  .arg(row.Tickets)));
  }
}

TEST_F(LoginXmlTest, MissingFileIsReplacedByAnEmptySkeleton) {
  auto& log = Log({ltStandard, ltError, ltDebug, ltImportant});
  // OpenXML is called directly because Load would first write the file that has to be missing
  // here.
  Registry->OpenXML(true);
  EXPECT_TRUE(log.Contains(QStringLiteral("Warning; no login.xml found, thus no users or models defined")));
  // Trimmed, so white space around the skeleton does not matter; white space inside it would.
  EXPECT_EQ(ReadFile(QStringLiteral("login.xml")).trimmed(),
            QStringLiteral("<userconfig><models></models><users></users></userconfig>"));
  EXPECT_EQ(Registry->ModelCount(), 0);
  EXPECT_EQ(Registry->UserCount(), 0);
}

// Without all the models, the models whose case headers were read stay with
// their cached trees; their users are new objects, and the stale ones are no
// longer attached.
TEST_F(LoginXmlTest, ReloadKeepsCleanModels) {
  Load(ThreeModelsFourUsers());
  TModelInfo* toezicht = Registry->GetModelByID(3);
  // The models' folders hold no cases: the thread soon marks them all read.
  WaitFor([&] { return !toezicht->DirtyFlag(); });
  TModelInfo* vergunning = Registry->GetModelByID(1);
  // A precondition for the rest: if model 1 were still dirty, the reload would replace it and the
  // checks on the kept object would be meaningless.
  ASSERT_FALSE(vergunning->DirtyFlag());
  // The test keeps its own reference, so the tree stays alive and comparing addresses below is
  // reliable.
  auto tree = std::make_shared<TSourceTreeNodes>();
  vergunning->SetSourceTree(tree);
  // Attached on purpose: the reload replaces user 12 by a new object, and a pointer left in the
  // kept model would dangle.
  vergunning->AddUser(Registry->GetUserByID(12));
  // Made dirty by hand, so that one reload shows both outcomes: model 1 stays, model 3 is
  // replaced.
  toezicht->SetDirtyFlag(true);
  toezicht->SetSourceTree(std::make_shared<TSourceTreeNodes>());

  auto& log = Log({ltDebug});
  Registry->OpenXML(false);
  EXPECT_TRUE(log.Contains(QStringLiteral("skipped model, id = 1, model = vergunning")));
  EXPECT_FALSE(log.Contains(QStringLiteral("skipped model, id = 3")));
  EXPECT_EQ(Registry->GetModelByID(1), vergunning);
  EXPECT_EQ(vergunning->SourceTree(), tree.get());
  EXPECT_EQ(vergunning->UserCount(), 0);
  // The old model 3 had a tree, so a null tree shows that this is a new object. The old pointer is
  // not used for the comparison, as its model may be gone.
  EXPECT_EQ(Registry->GetModelByID(3)->SourceTree(), nullptr);
  EXPECT_EQ(Registry->ModelCount(), 3);
  // The new user's access entry has to point to the kept model, not to a second object with the
  // same ID.
  EXPECT_EQ(Registry->GetUserByID(12)->GetModelByID(1), vergunning);
}

TEST_F(LoginXmlTest, DamagedFileLoadsNothingAndIsNotOverwritten) {
  // The model element is never closed, so the text is not well-formed XML and parsing fails as a
  // whole.
  const QString damaged = QStringLiteral("<userconfig><models><model><id_model>1</id_model></models>");
  auto& log = Log({ltError});
  Load(damaged);
  EXPECT_EQ(log.Lines().size(), 1);
  EXPECT_EQ(Registry->ModelCount(), 0);
  // Gives the registry something worth saving, so that the unchanged file shows a refused write
  // and not an empty one.
  Registry->AddModel(std::make_unique<TModelInfo>(Registry.get()));
  Registry->Writexml();
  EXPECT_EQ(ReadFile(QStringLiteral("login.xml")), damaged);
  // The load logged the first error, the refused save the second.
  EXPECT_EQ(log.Lines().size(), 2);
}

// A save that fails is logged and raises nothing.
TEST_F(LoginXmlTest, FailedSaveIsLogged) {
  // Throwing from the save hook imitates a file that cannot be written, without depending on file
  // permissions.
  class TReadOnlyRegistry : public TUserManagement {
   protected:
    void SaveLoginXml(const TXmlDocument&) override { throw EXmlError(QStringLiteral("Cannot write")); }
  };
  Registry = std::make_unique<TReadOnlyRegistry>();
  // The new registry takes the place of the fixture's own, so it has to be told the file name
  // before the load.
  Registry->SetLoginFilename(Path(QStringLiteral("login.xml")));
  Load(ThreeModelsFourUsers());
  // The capture starts after the load, so it holds errors of the save alone.
  auto& log = Log({ltError});
  EXPECT_NO_THROW(Registry->Writexml());
  EXPECT_TRUE(log.Contains(QStringLiteral("saving %1 failed (readonly?)").arg(Path(QStringLiteral("login.xml")))));
}

// Kept as the file format has it: a version 1.7 password must be a number.
TEST_F(LoginXmlTest, NonNumericDigestRaises) {
  // The same word "geheim" loads without trouble under version 1.5, where it is hashed; under 1.7
  // it has to be a digest already, and the conversion error leaves OpenXML.
  WriteFile(QStringLiteral("login.xml"),
            LoginXml({}, {UserElement({1, "a", "user", QString(), QString(), "1.7", "geheim"})}));
  EXPECT_THROW(Registry->OpenXML(true), EConvertError);
}

}  // namespace
}  // namespace registrytest
