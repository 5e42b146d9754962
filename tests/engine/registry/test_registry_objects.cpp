// Users, tag categories and the registry's lists.
#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "qvlib.h"
#include "uStateIOStream.h"

namespace registrytest {
namespace {

// Checks the registry's objects on their own and then its lists of users and models, with
// everything built in code and no login.xml loaded. The helper returns models that the test owns;
// users store bare pointers to them, so the models have to outlive the users. AddModel and AddUser
// on the registry take ownership instead, and the tests go on with raw pointers that stay valid
// until the registry deletes the object.
std::unique_ptr<TModelInfo> Model(int ID, const QString& Description, const QString& Name = QString()) {
  auto model = std::make_unique<TModelInfo>();
  model->SetID(ID);
  model->SetDescription(Description);
  model->SetModelName(Name);
  return model;
}

TEST(UserInfo, AccessEntriesPerModel) {
  // Declared before the user and therefore destroyed after it, since the user holds plain pointers
  // to these models.
  auto m9 = Model(1, QStringLiteral("Model 9"), QStringLiteral("Negen"));
  auto m10 = Model(2, QStringLiteral("Model 10"));
  auto m2 = Model(3, QStringLiteral("Model 2"));
  TUserInfo user;
  user.AddModel(m10.get(), true, 4);
  user.AddModel(m9.get(), false, 0);
  user.AddModel(m10.get(), true, 5);  // the same model again: one entry, now last
  ASSERT_EQ(user.ModelCount(), 2);
  EXPECT_EQ(user.GetModelByIndex(1), m10.get());
  EXPECT_EQ(user.Tickets(m10.get()), 5);

  // Unlike AddModel, which moves an existing entry to the end, SetAccess changes the entry where
  // it stands: m9 stays at index 0.
  user.SetAccess(m9.get(), true, -1);  // in place
  EXPECT_EQ(user.GetModelByIndex(0), m9.get());
  EXPECT_TRUE(user.Access(1));
  EXPECT_EQ(user.Tickets(1), -1);
  user.SetAccess(m2.get(), true, 2);  // no entry yet: appended
  EXPECT_EQ(user.ModelCount(), 3);

  // An index outside the list gives null, both below zero and at the count itself; the tag
  // categories further down throw in that case.
  EXPECT_EQ(user.GetModelByIndex(-1), nullptr);
  EXPECT_EQ(user.GetModelByIndex(3), nullptr);
  EXPECT_EQ(user.GetModelByName(QStringLiteral("NEGEN")), m9.get());
  // nullptr selects the overload that takes a model, 99 the one that takes an ID. No model and an
  // unknown model both mean no access and 0 tickets.
  EXPECT_FALSE(user.Access(nullptr));
  EXPECT_FALSE(user.Access(99));
  EXPECT_EQ(user.Tickets(nullptr), 0);
  EXPECT_EQ(user.Tickets(99), 0);

  // Ordered by description with numbers as numbers, the entries moving along.
  user.SortModels();
  EXPECT_EQ(user.GetModelByIndex(0), m2.get());
  EXPECT_EQ(user.GetModelByIndex(1), m9.get());
  EXPECT_EQ(user.GetModelByIndex(2), m10.get());
  EXPECT_EQ(user.Tickets(m10.get()), 5);
  EXPECT_EQ(user.Tickets(m2.get()), 2);

  user.DeleteModel(1);
  EXPECT_EQ(user.GetModelByID(1), nullptr);
  // The entry of m10 moves from index 2 to 1, and its tickets have to move with it.
  EXPECT_EQ(user.Tickets(m10.get()), 5);
}

TEST(UserInfo, PasswordIsKeptAsDigest) {
  TUserInfo user;
  user.SetPassWord(QStringLiteral("geheim"));
  EXPECT_EQ(user.CrCPassWord(), PasswordHash(QStringLiteral("geheim")));
  EXPECT_TRUE(user.CheckPassword(QStringLiteral("geheim")));
  EXPECT_FALSE(user.CheckPassword(QStringLiteral("Geheim")));
}

TEST(UserManagement, RolesAsText) {
  // Case is ignored, and text that names no known role, the empty string included, becomes an
  // ordinary user instead of an error.
  const struct {
    const char* Text;
    TUserRole Role;
  } rows[] = {{"ADMINistrator", urAdministrator}, {"Guest", urGuest}, {"user", urUser}, {"beheerder", urUser},
              {"", urUser}};
  for (const auto& row : rows) EXPECT_EQ(TUserManagement::StringToRole(row.Text), row.Role) << row.Text;
  EXPECT_EQ(TUserManagement::RoleToString(urAdministrator), QStringLiteral("administrator"));
  EXPECT_EQ(TUserManagement::RoleToString(urGuest), QStringLiteral("guest"));
  EXPECT_EQ(TUserManagement::RoleToString(urUser), QStringLiteral("user"));
}

TEST(MetaInfoCategory, TagsByPositionGuidAndName) {
  TMetaInfoCategory category;
  category.Add(QStringLiteral("G1"), QStringLiteral("Horeca"));
  category.Add(QStringLiteral("G2"), QStringLiteral("Terras"));
  category.Add(QStringLiteral("G3"), QStringLiteral("Horeca"));
  // GUIDs are matched without regard to case, so the count stays 3. The tag keeps position 1 but
  // takes the new spelling of the GUID as well as the new name.
  category.Add(QStringLiteral("g2"), QStringLiteral("Evenement"));  // replaces the value of G2
  ASSERT_EQ(category.Count(), 3);
  EXPECT_EQ(category.GetTagGuid(1), QStringLiteral("g2"));
  EXPECT_EQ(category.GetTagName(1), QStringLiteral("Evenement"));
  EXPECT_EQ(category.GetTagName(QStringLiteral("G3")), QStringLiteral("Horeca"));
  // Two tags are called "Horeca"; the first by position wins. Names, unlike GUIDs, are compared
  // exactly, so "horeca" finds nothing and gives an empty string.
  EXPECT_EQ(category.GetTagGuid(QStringLiteral("Horeca")), QStringLiteral("G1"));
  EXPECT_EQ(category.GetTagGuid(QStringLiteral("horeca")), QString());
  EXPECT_TRUE(category.HasTagName(QStringLiteral("Evenement")));
  EXPECT_FALSE(category.HasTagName(QStringLiteral("Terras")));
  // Far past the end, below zero, and exactly at the count, the first index that is no longer
  // valid.
  for (int index : {5, -1, 3}) {
    // A try block instead of EXPECT_THROW because the message is checked too. The ADD_FAILURE line
    // is reached only when nothing was thrown.
    try {
      category.GetTagGuid(index);
      ADD_FAILURE() << index;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("GetTagGuid: Index out of bounds"));
    }
    EXPECT_THROW(category.GetTagName(index), Exception);
  }
}

using UserManagementTest = RegistryTest;

TEST_F(UserManagementTest, AddUserRefusesTakenNames) {
  auto user = [](const QString& name, const QString& fullName = QString()) {
    auto info = std::make_unique<TUserInfo>();
    info->SetUserName(name);
    info->SetFullName(fullName);
    return info;
  };
  // With -1 the registry hands out the next number itself; in an empty registry the first one is
  // 2.
  EXPECT_TRUE(Registry->AddUser(user(QStringLiteral("jan"), QStringLiteral("Jan Jansen")), -1));
  EXPECT_EQ(Registry->GetUserByUserName(QStringLiteral("jan"))->ID(), 2);
  EXPECT_TRUE(Registry->AddUser(user(QStringLiteral("piet"), QStringLiteral("Piet Pietersen")), 7));
  EXPECT_EQ(Registry->GetUserByID(7)->UserName(), QStringLiteral("piet"));
  // The explicit ID 7 was taken as given and did not move the counter, which still stands at 2.
  EXPECT_EQ(Registry->LastUserID(), 2);
  // A taken name is refused before a number is used up: both the user count and the counter stay
  // as they were.
  EXPECT_FALSE(Registry->AddUser(user(QStringLiteral("jan")), -1));
  EXPECT_EQ(Registry->UserCount(), 2);
  EXPECT_EQ(Registry->LastUserID(), 2);
  EXPECT_TRUE(Registry->UserExists(QStringLiteral("piet")));
  // UserExists compares names exactly, whereas GetUserByUserName ignores case.
  EXPECT_FALSE(Registry->UserExists(QStringLiteral("Piet")));

  // The entry already in the list has to vanish: GetUserList clears it before filling. The flag
  // chooses between full names (true) and user names (false) as the text.
  QList<QPair<QString, TUserInfo*>> users{{QStringLiteral("old"), nullptr}};
  Registry->GetUserList(users, true);
  ASSERT_EQ(users.size(), 2);
  EXPECT_EQ(users[0].first, QStringLiteral("Jan Jansen"));
  EXPECT_EQ(users[1].first, QStringLiteral("Piet Pietersen"));
  EXPECT_EQ(users[1].second, Registry->GetUserByID(7));
  Registry->GetUserList(users, false);
  EXPECT_EQ(users[0].first, QStringLiteral("jan"));
}

TEST_F(UserManagementTest, ModelsAndTheirAccess) {
  // The 0 given to the helper is replaced: the registry numbers models itself, starting at 2 as it
  // does for users.
  TModelInfo* oud = Registry->AddModel(Model(0, QStringLiteral("Oud model"), QStringLiteral("oud")));
  TModelInfo* nieuw = Registry->AddModel(Model(0, QStringLiteral("Nieuw model"), QStringLiteral("nieuw")));
  EXPECT_EQ(oud->ID(), 2);
  EXPECT_EQ(nieuw->ID(), 3);
  EXPECT_EQ(Registry->GetModelByModelName(QStringLiteral("OUD")), oud);
  EXPECT_EQ(Registry->GetModelByModelDescription(QStringLiteral("nieuw MODEL")), nieuw);

  auto jan = std::make_unique<TUserInfo>();
  jan->SetUserName(QStringLiteral("jan"));
  jan->AddModel(oud, true, 3);
  // Taken before the move, because the unique_ptr is empty afterwards while the object lives on in
  // the registry.
  TUserInfo* janInfo = jan.get();
  Registry->AddUser(std::move(jan));
  auto piet = std::make_unique<TUserInfo>();
  piet->SetUserName(QStringLiteral("piet"));
  TUserInfo* pietInfo = piet.get();
  Registry->AddUser(std::move(piet));

  // Jan's entry for the old model is copied to the new one, tickets included. Piet has none to
  // copy and gets none.
  Registry->CopyUserAccess(oud, nieuw);
  EXPECT_TRUE(janInfo->Access(nieuw));
  EXPECT_EQ(janInfo->Tickets(nieuw), 3);
  EXPECT_EQ(pietInfo->ModelCount(), 0);

  // Renamed only in the models with that exact name.
  for (TModelInfo* model : {oud, nieuw}) {
    // The same case ID goes into both models, so the model name alone decides which case is
    // renamed.
    auto casus = std::make_unique<TCasusInfo>();
    casus->ID = QStringLiteral("C1");
    casus->Name = QStringLiteral("Aanvraag");
    model->AddCasus(std::move(casus));
  }
  Registry->ChangeCasusName(QStringLiteral("C1"), QStringLiteral("oud"), QStringLiteral("Bezwaar"));
  // "NIEUW" does not match "nieuw" here, although GetModelByModelName would find it.
  Registry->ChangeCasusName(QStringLiteral("C1"), QStringLiteral("NIEUW"), QStringLiteral("Bezwaar"));
  EXPECT_EQ(oud->GetCasusByID(QStringLiteral("C1"))->Name, QStringLiteral("Bezwaar"));
  EXPECT_EQ(nieuw->GetCasusByID(QStringLiteral("C1"))->Name, QStringLiteral("Aanvraag"));

  QList<QPair<QString, TModelInfo*>> models{{QStringLiteral("kept"), nullptr}};
  Registry->GetModelList(models);
  // GetModelList appends, unlike GetUserList: the one entry already there plus two models makes
  // three, with the first model at index 1.
  ASSERT_EQ(models.size(), 3);
  EXPECT_EQ(models[1].first, QStringLiteral("Oud model"));

  // A deleted model leaves no entry behind with its users.
  Registry->DeleteModel(oud);
  EXPECT_EQ(janInfo->ModelCount(), 1);
  EXPECT_EQ(Registry->ModelCount(), 1);
  // Having access does not make a user an author; being named as the maintainer of a model does.
  EXPECT_FALSE(Registry->UserIsAuthor(janInfo->ID()));
  nieuw->SetMaintainedBy(janInfo->ID());
  EXPECT_TRUE(Registry->UserIsAuthor(janInfo->ID()));
}

}  // namespace
}  // namespace registrytest
