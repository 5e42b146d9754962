// The requests of an administration client: messages that edit the
// registry, the administration page, ids and user information as JSON,
// tickets and the engine's ini file.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "TestSupport.h"
#include "uExceptions.h"
#include "uXmlDom.h"

namespace registrytest {
namespace {

// Reaches the page through the stylesheet's message parameter, so after an edit it is expected as
// the third field.
const QString kSaved = QStringLiteral("Your new user and model settings have been saved");

// Shows the three parameters and the users; a local parameter named like
// the first global one keeps its own value.
const QString kStylesheet = QStringLiteral(
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"text\"/>"
    "<xsl:param name=\"id_user\">0</xsl:param>"
    "<xsl:param name=\"uniqueid\"/>"
    "<xsl:param name=\"message\">oud</xsl:param>"
    "<xsl:template match=\"/\">"
    "<xsl:value-of select=\"$id_user\"/>|<xsl:value-of select=\"$uniqueid\"/>|<xsl:value-of select=\"$message\"/>|"
    "<xsl:for-each select=\"//user\"><xsl:value-of select=\"username\"/>,</xsl:for-each>|"
    "<xsl:call-template name=\"lokaal\"/>"
    "</xsl:template>"
    "<xsl:template name=\"lokaal\"><xsl:param name=\"id_user\">lokaal</xsl:param>"
    "<xsl:value-of select=\"$id_user\"/></xsl:template>"
    "</xsl:stylesheet>");

// Models: 1 maintained by jan, 2 by beheer, 3 by nobody. Users: beheer
// (administrator), jan (author of model 1), klaas (with 5 uses of model 2),
// piet (guest).
class AdminTest : public RegistryTest {
 protected:
  // The maintainer in a ModelElement is a user id: "4" is jan, "12" is beheer and "-1" is nobody.
  // The highest ids, 12 for users and 3 for models, are the base for the new ids that the tests
  // expect, so adding an entry with a higher id changes those numbers.
  void SetUp() override {
    Load(LoginXml(
        {ModelElement({1, QStringLiteral("vergunning"), QStringLiteral("4"), QStringLiteral("/modellen/vergunning/")}),
         ModelElement({2, QStringLiteral("melding"), QStringLiteral("12"), QStringLiteral("/modellen/melding/")}),
         ModelElement({3, QStringLiteral("toezicht"), QStringLiteral("-1")})},
        {UserElement({12, QStringLiteral("beheer"), QStringLiteral("administrator"), AccessElement(1, true, -1),
                      QStringLiteral("Beheerder")}),
         UserElement({4, QStringLiteral("jan"), QStringLiteral("user"), QString(), QStringLiteral("Jan Jansen")}),
         UserElement({9, QStringLiteral("klaas"), QStringLiteral("user"), AccessElement(2, true, 5),
                      QStringLiteral("Klaas Klaassen")}),
         UserElement({7, QStringLiteral("piet"), QStringLiteral("guest")})}));
    Registry->SetRootSystemPath(QStringLiteral("/modellen"));
    WriteFile(QStringLiteral("login.xsl"), kStylesheet);
    // Records each reported name as "old>new", in the order of the calls, so that a test can
    // compare the whole sequence at once.
    Registry->SetOnChangeSessionInfoUserName([this](TUserManagement* Sender, const QString& Old, const QString& New) {
      EXPECT_EQ(Sender, Registry.get());
      Renames.append(Old + QLatin1Char('>') + New);
    });
  }

  static QString Message(const QString& Content) { return QStringLiteral("<bericht>%1</bericht>").arg(Content); }
  // The values are not escaped, so a caller must pass text that is valid inside an XML element.
  // The marker %1 occurs twice and both places get the name, which makes the opening and the
  // closing tag match.
  static QString Elements(std::initializer_list<QPair<const char*, QString>> Children) {
    QString text;
    for (const auto& [name, value] : Children) text += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value);
    return text;
  }
  static QString ModelMessage(std::initializer_list<QPair<const char*, QString>> Children) {
    return QStringLiteral("<model>%1</model>").arg(Elements(Children));
  }
  // Access is placed after the fields but still inside the user element, as ready-made
  // model_access elements.
  static QString UserMessage(std::initializer_list<QPair<const char*, QString>> Children,
                             const QString& Access = QString()) {
    return QStringLiteral("<user>%1%2</user>").arg(Elements(Children), Access);
  }

  QStringList Renames;
};

// Id 99 does not exist and id 7 is the guest. The message would delete model 1 and user 9 if it
// were accepted, so unchanged counts and an unchanged file show that it was refused as a whole.
// The two requests are told apart by their codes, 97544 for the edit and 97543 for the page.
TEST_F(AdminTest, GuestsAndUnknownUsersChangeNothing) {
  const QString file = ReadFile(QStringLiteral("login.xml"));
  const QString message = Message(ModelMessage({{"id_model", "1"}, {"status", "deleted"}}) +
                                  UserMessage({{"id_user", "9"}, {"status", "deleted"}}));
  for (int id : {99, 7}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Registry->VerwerkAdminLogin(id, QStringLiteral("U"), message),
              QStringLiteral("Error (Code 97544; Not allowed, this action will be reported.)"));
    EXPECT_EQ(Registry->AdminLoginXML(id, QStringLiteral("U"), QStringLiteral("Hallo")),
              QStringLiteral("Error (Code 97543; Not allowed, this action has been reported.)"));
  }
  EXPECT_EQ(Registry->ModelCount(), 3);
  EXPECT_EQ(Registry->UserCount(), 4);
  EXPECT_EQ(ReadFile(QStringLiteral("login.xml")), file);
}

TEST_F(AdminTest, AdministratorCreatesEditsAndDeletes) {
  // The order of the elements matters. The new user gets access to model 5, which exists only
  // because the first element created it. Klaas asks for the name JAN while user 4 is still called
  // jan; user 4 becomes janj only in a later element.
  const QString message = Message(
      ModelMessage({{"id_model", "0"}, {"status", "new"}, {"maintainedby", "-1"}, {"directory", "/elders/nieuw/"},
                    {"environment", "default"}, {"model_name", "nieuw"}, {"language", "fr-fr"},
                    {"autogeneratejumplist", "ja"}, {"description", "Nieuw model"}}) +
      ModelMessage({{"id_model", "1"}, {"maintainedby", "9"}, {"directory", "/elders/vergunning/"},
                    {"environment", "test"}, {"model_name", "vergunning2"}, {"language", "de-de"},
                    {"forcerestart", "yes"}, {"baseform", "form2"}, {"jumplist", "sprong2"},
                    {"description", "Vergunning"}}) +
      ModelMessage({{"id_model", "3"}, {"status", "deleted"}}) +
      UserMessage({{"id_user", "-1"}, {"status", "new"}, {"username", "nieuw"}, {"fullname", "Nieuwe Gebruiker"},
                   {"password", " x "}, {"role", "user"}},
                  QStringLiteral("<model_access><id>5</id><access>yes</access><tickets>2</tickets></model_access>")) +
      UserMessage({{"id_user", "-1"}, {"status", "new"}, {"username", ""}}) +
      UserMessage({{"id_user", "-1"}, {"status", "new"}, {"username", "jan"}}) +
      UserMessage({{"id_user", "9"}, {"username", "JAN"}, {"fullname", "Klaas K."}, {"password", "   "},
                   {"role", "administrator"}}) +
      UserMessage({{"id_user", "4"}, {"username", "janj"}, {"fullname", "Jan Jansen"}, {"role", "user"}},
                  QStringLiteral("<model_access><id>1</id><accessmode>0</accessmode></model_access>")) +
      UserMessage({{"id_user", "7"}, {"status", "deleted"}}));
  // Taken before the message is handled, because the blank password sent for klaas must leave this
  // digest as it was.
  const int klaasDigest = Registry->GetUserByID(9)->CrCPassWord();

  auto& log = Log({ltError});
  const QString page = Registry->VerwerkAdminLogin(12, QStringLiteral("U-1"), message);
  // Only the start of the page is compared: user id, unique id and message, in the order in which
  // the stylesheet prints them. The list of users that follows is left out.
  EXPECT_TRUE(page.startsWith(QStringLiteral("12|U-1|") + kSaved + QLatin1Char('|'))) << page.toStdString();

  // Models: a new one numbered with one id skipped, maintained by the
  // acting administrator, its folder taken unchecked.
  TModelInfo* nieuw = Registry->GetModelByID(5);
  ASSERT_NE(nieuw, nullptr);
  // The highest id was 3, so the new model skips 4 and gets 5. The id_model of "0" in the message
  // is not used as its id.
  EXPECT_EQ(Registry->LastModelID(), 5);
  EXPECT_EQ(nieuw->MaintainedBy(), 12);
  EXPECT_EQ(nieuw->Directory(), QStringLiteral("/elders/nieuw/"));
  // The message gives the language as a name and the model holds the Windows language id: fr-fr
  // becomes 1036 here, and de-de becomes 1031 below.
  EXPECT_EQ(nieuw->Language(), 1036);
  // The message said "ja", which counts as yes just as "yes" does for forcerestart below.
  EXPECT_TRUE(nieuw->AutoGenerateJumpList());
  // The maintainer is reachable from the model, and it is the same object that the registry holds,
  // not a copy.
  EXPECT_EQ(nieuw->GetUserByID(12), Registry->GetUserByID(12));
  TModelInfo* vergunning = Registry->GetModelByID(1);
  EXPECT_EQ(vergunning->Directory(), QStringLiteral("/modellen/vergunning/"));  // outside the root
  EXPECT_EQ(vergunning->MaintainedBy(), 9);
  EXPECT_EQ(vergunning->Environment(), QStringLiteral("test"));
  EXPECT_EQ(vergunning->ModelName(), QStringLiteral("vergunning2"));
  EXPECT_EQ(vergunning->Language(), 1031);
  EXPECT_TRUE(vergunning->ForceRestart());
  EXPECT_EQ(vergunning->BaseForm(), QStringLiteral("form2"));
  EXPECT_EQ(vergunning->JumpTemplate(), QStringLiteral("sprong2"));
  EXPECT_EQ(vergunning->Description(), QStringLiteral("Vergunning"));
  EXPECT_EQ(Registry->GetModelByID(3), nullptr);

  // Users.
  TUserInfo* added = Registry->GetUserByUserName(QStringLiteral("nieuw"));
  ASSERT_NE(added, nullptr);
  // One above the highest user id, 12; unlike the new model's id, no number is skipped.
  EXPECT_EQ(added->ID(), 13);
  EXPECT_EQ(added->FullName(), QStringLiteral("Nieuwe Gebruiker"));
  // A password that is not blank keeps its outer spaces, so " x " and "x" are different passwords.
  EXPECT_TRUE(added->CheckPassword(QStringLiteral(" x ")));
  EXPECT_FALSE(added->CheckPassword(QStringLiteral("x")));
  EXPECT_TRUE(added->Access(5));
  EXPECT_EQ(added->Tickets(5), 2);
  EXPECT_FALSE(added->Access(1));
  TUserInfo* klaas = Registry->GetUserByID(9);
  // Only the name is refused, because it equals jan apart from case. The full name and the role
  // from the same element are still applied, so a rejected name does not cancel the rest of the
  // edit.
  EXPECT_EQ(klaas->UserName(), QStringLiteral("klaas"));
  EXPECT_EQ(klaas->FullName(), QStringLiteral("Klaas K."));
  EXPECT_EQ(klaas->CrCPassWord(), klaasDigest);
  EXPECT_EQ(klaas->Role(), urAdministrator);
  EXPECT_FALSE(klaas->Access(2));  // the administrator's message gave no access
  TUserInfo* jan = Registry->GetUserByID(4);
  EXPECT_EQ(jan->UserName(), QStringLiteral("janj"));
  // An accessmode of 0, without access or tickets elements, gives access with -1 tickets, the
  // value that is not counted down on use.
  EXPECT_TRUE(jan->Access(1));
  EXPECT_EQ(jan->Tickets(1), -1);
  EXPECT_EQ(Registry->GetUserByID(7), nullptr);
  // The callback also runs for klaas, whose name stayed the same, so a handler must cope with an
  // old name equal to the new one. The added and the deleted user are not reported.
  EXPECT_EQ(Renames, QStringList({"klaas>klaas", "jan>janj"}));

  EXPECT_TRUE(log.Contains(QStringLiteral("I cannot accept empty usernames")));
  EXPECT_TRUE(log.Contains(QStringLiteral("jan as new user is rejected, username () already exists!")));
  EXPECT_TRUE(log.Contains(QStringLiteral("JAN as username will not be accepted, klaas not changed")));

  // Saved: the file reads back as the registry now is.
  Registry->OpenXML(true);
  EXPECT_EQ(Registry->GetUserByID(4)->UserName(), QStringLiteral("janj"));
  EXPECT_EQ(Registry->GetModelByID(5)->ModelName(), QStringLiteral("nieuw"));
  // Four users at the start, plus nieuw, minus piet. The user without a name and the second jan
  // were not added.
  EXPECT_EQ(Registry->UserCount(), 4);
}

TEST_F(AdminTest, FolderMustLieBelowTheRoot) {
  // The first two rows show that case is ignored and that backslashes count as slashes, while the
  // folder is stored exactly as sent. The last row shows that with an empty root no folder is
  // accepted, not even one that looks ordinary. Each row needs a folder of its own: if a refused
  // folder equalled the one stored by an earlier row, it would look as if it had been taken.
  const struct {
    const char* Root;
    const char* Directory;
    bool Taken;
  } rows[] = {{"/modellen", "/Modellen/melding2/", true},
              {"/modellen", "\\modellen\\melding3\\", true},
              {"/modellen", "/elders/melding/", false},
              {"", "/modellen/melding4/", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Directory);
    Registry->SetRootSystemPath(QLatin1String(row.Root));
    Registry->VerwerkAdminLogin(
        12, QString(), Message(ModelMessage({{"id_model", "2"}, {"directory", QLatin1String(row.Directory)}})));
    EXPECT_EQ(Registry->GetModelByID(2)->Directory() == QLatin1String(row.Directory), row.Taken);
  }
}

// An author who is no administrator edits what he maintains, and only that.
TEST_F(AdminTest, AuthorChangesOnlyHisOwnModels) {
  // Jan, user 4, maintains model 1 but not model 2. The message mixes fields he may change with
  // fields he may not, and access to his own model with access to another's, so each part has to
  // be judged separately.
  Registry->VerwerkAdminLogin(
      4, QString(),
      Message(ModelMessage({{"id_model", "1"}, {"maintainedby", "9"}, {"directory", "/modellen/ander/"},
                            {"environment", "test"}, {"model_name", "ander"}, {"language", "en-us"},
                            {"autogeneratejumplist", "no"}, {"forcerestart", "yes"}, {"baseform", "f"},
                            {"jumplist", "j"}, {"description", "Eigen"}}) +
              ModelMessage({{"id_model", "2"}, {"description", "Niet van mij"}}) +
              UserMessage({{"id_user", "9"}, {"username", "klaas"}, {"fullname", "Klaas"}},
                          AccessElement(1, true, 4) + AccessElement(2, true, 8)) +
              UserMessage({{"id_user", "4"}, {"username", "jan"}, {"fullname", "Jan Jansen"}},
                          AccessElement(1, true, -1))));
  TModelInfo* vergunning = Registry->GetModelByID(1);
  // Maintainer, folder, environment and model name keep their old values, although the folder lies
  // below the root and would be accepted from an administrator. The remaining fields of the same
  // element are applied.
  EXPECT_EQ(vergunning->MaintainedBy(), 4);
  EXPECT_EQ(vergunning->Directory(), QStringLiteral("/modellen/vergunning/"));
  EXPECT_EQ(vergunning->Environment(), QStringLiteral("default"));
  EXPECT_EQ(vergunning->ModelName(), QStringLiteral("vergunning"));
  EXPECT_EQ(vergunning->Language(), 1033);
  EXPECT_FALSE(vergunning->AutoGenerateJumpList());
  EXPECT_TRUE(vergunning->ForceRestart());
  EXPECT_EQ(vergunning->BaseForm(), QStringLiteral("f"));
  EXPECT_EQ(vergunning->JumpTemplate(), QStringLiteral("j"));
  EXPECT_EQ(vergunning->Description(), QStringLiteral("Eigen"));
  // The fixture gives model 2 no description, so an empty one means that the author's text was
  // ignored.
  EXPECT_EQ(Registry->GetModelByID(2)->Description(), QString());

  TUserInfo* klaas = Registry->GetUserByID(9);
  // Klaas gets 4 tickets for model 1, which jan maintains. The 8 tickets sent for model 2 are
  // ignored, and the 5 from the fixture stay.
  EXPECT_TRUE(klaas->Access(1));
  EXPECT_EQ(klaas->Tickets(1), 4);
  EXPECT_EQ(klaas->Tickets(2), 5);
  EXPECT_EQ(Registry->GetUserByID(4)->GetModelByID(1), nullptr);  // he maintains it himself
}

TEST_F(AdminTest, PlainUserEditsOnlyHimself) {
  Registry->VerwerkAdminLogin(
      9, QString(),
      Message(UserMessage({{"id_user", "9"}, {"username", "klaas2"}, {"fullname", "K. Klaassen"},
                           {"password", "nieuw"}, {"role", "administrator"}, {"nr_ownedmodels", "3"}},
                          AccessElement(1, true, -1)) +
              UserMessage({{"id_user", "4"}, {"username", "jan2"}, {"fullname", "Ander"}, {"password", "x"}})));
  TUserInfo* klaas = Registry->GetUserByID(9);
  EXPECT_EQ(klaas->UserName(), QStringLiteral("klaas2"));
  EXPECT_EQ(klaas->FullName(), QStringLiteral("K. Klaassen"));
  EXPECT_TRUE(klaas->CheckPassword(QStringLiteral("nieuw")));
  // Role, number of owned models and access to model 1 are skipped without an error, while the
  // name, full name and password from the same message are taken.
  EXPECT_EQ(klaas->Role(), urUser);
  EXPECT_EQ(klaas->OwnedModels(), 0);
  EXPECT_FALSE(klaas->Access(1));
  // The message has no element for model 2, yet the entry stays. In an administrator's message a
  // missing element removes the entry, as the test AdministratorCreatesEditsAndDeletes shows for
  // this same user.
  EXPECT_EQ(klaas->Tickets(2), 5);
  TUserInfo* jan = Registry->GetUserByID(4);
  EXPECT_EQ(jan->UserName(), QStringLiteral("jan"));
  EXPECT_EQ(jan->FullName(), QStringLiteral("Jan Jansen"));
  // The refused edit of user 4 is not reported; only the accepted one reaches the callback.
  EXPECT_EQ(Renames, QStringList({"klaas>klaas2"}));
}

// A message that deletes the acting administrator stops there.
TEST_F(AdminTest, ActingUserDeletedByItsOwnMessage) {
  const QString page = Registry->VerwerkAdminLogin(
      12, QString(),
      Message(UserMessage({{"id_user", "12"}, {"status", "deleted"}}) +
              UserMessage({{"id_user", "9"}, {"username", "klaas"}, {"fullname", "Niet meer"}})));
  EXPECT_EQ(Registry->GetUserByID(12), nullptr);
  EXPECT_EQ(Registry->GetUserByID(9)->FullName(), QStringLiteral("Klaas Klaassen"));
  // Code 97543 is the answer of AdminLoginXML to an unknown user, not the 97544 of a refused edit:
  // the message itself was allowed, but by the time the page is made user 12 no longer exists.
  EXPECT_EQ(page, QStringLiteral("Error (Code 97543; Not allowed, this action has been reported.)"));
}

TEST_F(AdminTest, MalformedMessageRaises) {
  // The user element is never closed, so the message is not well-formed XML. The exception reaches
  // the caller instead of becoming an error page, and the users are left as they were.
  EXPECT_THROW(Registry->VerwerkAdminLogin(12, QString(), QStringLiteral("<bericht><user></bericht>")), EXmlError);
  EXPECT_EQ(Registry->UserCount(), 4);
}

TEST_F(AdminTest, PageThroughTheStylesheet) {
  const QString file = ReadFile(QStringLiteral("login.xml"));
  // The fields are user id, unique id, message, user names in file order and the local parameter.
  // The last one must print "lokaal": setting the global id_user to 12 may not touch the parameter
  // of the same name inside the template. The "&" comes out plain because the output method is
  // text.
  EXPECT_EQ(Registry->AdminLoginXML(12, QStringLiteral("U-1"), QStringLiteral("Hallo & welkom")),
            QStringLiteral("12|U-1|Hallo & welkom|beheer,jan,klaas,piet,|lokaal"));
  EXPECT_EQ(ReadFile(QStringLiteral("login.xml")), file);

  // A stylesheet without one of the parameters.
  QString withoutMessage = kStylesheet;
  // The declaration and its use have to go together, since XSLT does not allow a reference to an
  // undeclared variable. The "-" keeps the number of fields the same. The message that is still
  // passed must then be ignored without an error.
  withoutMessage.replace(QStringLiteral("<xsl:param name=\"message\">oud</xsl:param>"), QString());
  withoutMessage.replace(QStringLiteral("<xsl:value-of select=\"$message\"/>"), QStringLiteral("-"));
  WriteFile(QStringLiteral("login.xsl"), withoutMessage);
  EXPECT_EQ(Registry->AdminLoginXML(4, QStringLiteral("U-2"), QStringLiteral("Hallo")),
            QStringLiteral("4|U-2|-|beheer,jan,klaas,piet,|lokaal"));

  QFile::remove(Path(QStringLiteral("login.xsl")));
  auto& log = Log({ltError});
  // Without a stylesheet the result is an empty page and a line in the log, not an exception, so a
  // caller cannot learn the reason from the result.
  EXPECT_EQ(Registry->AdminLoginXML(12, QString(), QString()), QString());
  EXPECT_TRUE(log.Contains(QStringLiteral("XSLT file not found: ") + Path(QStringLiteral("login.xsl"))));
}

TEST_F(AdminTest, StylesheetCannotReadLocalFiles) {
  WriteFile(QStringLiteral("geheim.xml"), QStringLiteral("<geheim>XYZ</geheim>"));
  WriteFile(QStringLiteral("login.xsl"),
            QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                           "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                           "[<xsl:value-of select=\"document('%1')/geheim\"/>]"
                           "[<xsl:value-of select=\"document('geheim.xml')/geheim\"/>]"
                           "</xsl:template></xsl:stylesheet>")
                .arg(Path(QStringLiteral("geheim.xml"))));
  // Both outcomes are accepted: the transformation may raise EXmlError, which leaves page empty,
  // or it may finish with nothing from the file in its output. The stylesheet tries an absolute
  // path and a relative one, because the two can be resolved in different ways.
  QString page;
  try {
    page = Registry->AdminLoginXML(12, QString(), QString());
  } catch (const EXmlError&) {
  }
  EXPECT_FALSE(page.contains(QStringLiteral("XYZ")));
}

TEST_F(AdminTest, IdsAndUserInformationAsJson) {
  // Asking for 3 ids after the highest, 12, gives 13 to 15. They are used up although no user is
  // created, so LastUserID is 15 afterwards. Asking for 0 gives an empty list and uses up nothing.
  EXPECT_EQ(Registry->GetGenUserID(3), QStringLiteral("{\"id_user\" : [13, 14, 15]}"));
  EXPECT_EQ(Registry->GetGenUserID(0), QStringLiteral("{\"id_user\" : []}"));
  EXPECT_EQ(Registry->LastUserID(), 15);
  EXPECT_EQ(Registry->GetGenModelID(), QStringLiteral("{\"id_model\" : 4}"));

  // The name is looked up without regard to case, and an unknown name gives null instead of an
  // error.
  EXPECT_EQ(Registry->GetUserInfo(QStringLiteral("KLAAS"), QStringLiteral("u1")),
            QStringLiteral("{\"userinfo\" : {\"uniqueid\" : \"u1\", \"fullname\" : \"Klaas Klaassen\", "
                           "\"role\" : \"user\"}}"));
  EXPECT_EQ(Registry->GetUserInfo(QStringLiteral("niemand"), QStringLiteral("u1")),
            QStringLiteral("{\"userinfo\" : null}"));

  // JSON requires quotes, backslashes and control characters to be escaped. The answer is read
  // back with Qt's parser rather than compared as text, so the form of the escapes is free as long
  // as the value survives.
  const QString fullName = QStringLiteral("Jan \"de Boer\" \\ Zn\n\t\u0001");
  Registry->GetUserByID(4)->SetFullName(fullName);
  QJsonParseError error;
  const QJsonDocument json =
      QJsonDocument::fromJson(Registry->GetUserInfo(QStringLiteral("jan"), QStringLiteral("\"")).toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonObject info = json.object().value(QStringLiteral("userinfo")).toObject();
  EXPECT_EQ(info.value(QStringLiteral("fullname")).toString(), fullName);
  EXPECT_EQ(info.value(QStringLiteral("uniqueid")).toString(), QStringLiteral("\""));
  EXPECT_EQ(info.size(), 3);
}

TEST_F(AdminTest, TicketsAreCountedDown) {
  TUserInfo* klaas = Registry->GetUserByID(9);
  TModelInfo* melding = Registry->GetModelByID(2);
  // With 2 tickets the first use goes from 2 to 1 and the second from 1 to 0; the third is
  // refused. The refused one writes no line, which is why the count below is 2.
  klaas->SetAccess(melding, true, 2);
  auto& log = Log({ltImportant});
  EXPECT_TRUE(Registry->Accessing(melding, klaas));
  EXPECT_TRUE(Registry->Accessing(melding, klaas));
  EXPECT_FALSE(Registry->Accessing(melding, klaas));
  EXPECT_EQ(log.Count(QStringLiteral("Using access ticked user")), 2);
  EXPECT_TRUE(log.Contains(QStringLiteral("Using access ticked user klaas on model melding (2 to 1 times)")));
  EXPECT_TRUE(log.Contains(QStringLiteral("Using access ticked user klaas on model melding (1 to 0 times)")));
  // The entry itself still says yes when the tickets are used up. Access alone therefore does not
  // tell whether a user can get in; Accessing does, and it also takes a ticket.
  EXPECT_TRUE(klaas->Access(melding));

  TUserInfo* beheer = Registry->GetUserByID(12);
  TModelInfo* vergunning = Registry->GetModelByID(1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Registry->Accessing(vergunning, beheer));
  // A count of -1 is left alone, so three uses change nothing.
  EXPECT_EQ(beheer->Tickets(vergunning), -1);
  // Being an administrator and maintaining model 2 does not help beheer here: what counts is an
  // access entry of his own.
  EXPECT_FALSE(Registry->Accessing(melding, beheer));  // no entry
  // With access set to no, the 5 remaining tickets do not let him in.
  klaas->SetAccess(vergunning, false, 5);
  EXPECT_FALSE(Registry->Accessing(vergunning, klaas));
}

TEST_F(AdminTest, IniFileKeys) {
  EXPECT_EQ(Registry->GetIniFile(), QString());
  // Without a file: both sections are made, each key at its section's end.
  Registry->VerwerkIniFile(QString(), {});
  EXPECT_EQ(Registry->GetIniFile(),
            QStringList({"[SERVER]", "ServerAutoStart=no", "BackGroundSave=no", "ClearLog=no", "DetailedLog=no",
                         "OnlyLocalHost=no", "SaveOnExit=no", "DoRenumRefs=no", "", "[HTML]",
                         "ShowMenuDateCreated=no", "UseJSON=no", "ExternalJumpList=no", "ShowDeleteInMenu=no",
                         "ShowReportInMenu=no", "UseGroupDiv=no"})
                .join(QStringLiteral("\r\n")));

  WriteFile(QStringLiteral("calvane.ini"), QStringLiteral("; engine settings\r\n[server]\r\nServerPort=8080\r\n"
                                                           "clearlog=yes\r\n\r\n[html]\r\nShowJumpLevel=3\r\n"));
  // An empty list of changes still rewrites the file. The known yes/no keys that were not passed
  // become "no", so ClearLog loses its "yes"; it keeps its place but gets the standard spelling.
  // Missing keys are added at the end of their section, before the blank line. ServerPort,
  // ShowJumpLevel and the comment line are kept.
  const QString result = Registry->VerwerkIniFile(QString(), {});
  const QStringList expected{"; engine settings", "[server]",         "ServerPort=8080",   "ClearLog=no",
                             "ServerAutoStart=no", "BackGroundSave=no", "DetailedLog=no",    "OnlyLocalHost=no",
                             "SaveOnExit=no",     "DoRenumRefs=no",    "",                  "[html]",
                             "ShowJumpLevel=3",   "ShowMenuDateCreated=no", "UseJSON=no",   "ExternalJumpList=no",
                             "ShowDeleteInMenu=no", "ShowReportInMenu=no", "UseGroupDiv=no"};
  EXPECT_EQ(result, expected.join(QStringLiteral("\r\n")));
  // Seven keys in the server section and six in the html section make 13.
  EXPECT_EQ(result.count(QStringLiteral("=no")), 13);

  // ServerPort takes the new value, "usejson=ja" is matched without regard to case and stored as
  // "UseJSON=yes", and the unknown key is not added. The lists are edited by position: index 2 is
  // ServerPort and index 14 is UseJSON.
  const QString changed = Registry->VerwerkIniFile(
      QString(), {QStringLiteral("ServerPort=9000"), QStringLiteral("usejson=ja"), QStringLiteral("Onbekend=1")});
  EXPECT_EQ(changed, Registry->GetIniFile());
  QStringList lines = expected;
  lines[2] = QStringLiteral("ServerPort=9000");
  lines[14] = QStringLiteral("UseJSON=yes");
  EXPECT_EQ(changed, lines.join(QStringLiteral("\r\n")));
  EXPECT_TRUE(ReadFile(QStringLiteral("calvane.ini")).contains(QStringLiteral("ServerPort=9000\r\n")));
}

TEST_F(AdminTest, AnIniFileWriteThatFailsPartWayLeavesTheOldFileWhole) {
  // Larger than the limit below, so every write of it fails part way.
  const QString old = QStringLiteral("; engine settings\r\n") + QStringLiteral("; %1\r\n").arg(QString(78, u'x')).repeated(100) +
                      QStringLiteral("[server]\r\nServerPort=8080\r\n");
  // The hundred filler lines are 82 bytes each, line end included, so they alone take 8200 bytes,
  // about twice the limit of 4096.
  WriteFile(QStringLiteral("calvane.ini"), old);
  // Listed before the failing call, so that any extra file it leaves in the folder shows up in the
  // comparison at the end.
  const QStringList files = QDir(Dir.path()).entryList(QDir::Files);
  {
    // The inner block ends the life of the limit before the checks that follow it.
    const testsupport::TFileSizeLimit limit(4096);
    EXPECT_THROW(Registry->VerwerkIniFile(QString(), {QStringLiteral("ServerPort=9000")}), Exception);
  }
  EXPECT_EQ(ReadFile(QStringLiteral("calvane.ini")), old);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), files) << "no temporary file is left behind";
}

}  // namespace
}  // namespace registrytest
