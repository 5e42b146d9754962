// The model description: case headers, users and the shared syntax tree.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "uSourceTree.h"
#include "uStateIOStream.h"

namespace {

// Follows two trees through the trash can. The first has a reference count of 1, so emptying with
// false removes just the second and the count goes from 2 to 1; emptying with true removes the
// first as well, whatever its count.
TEST(ModelInfo, TrashedTreesWaitForTheRunsThatUseThem) {
  TModelInfo model;
  auto used = std::make_shared<TSourceTreeNodes>();
  used->SetReferenceCounter(1);
  model.SetSourceTree(used);
  model.TrashSourceTree();
  EXPECT_EQ(model.SourceTree(), nullptr);
  model.SetSourceTree(std::make_shared<TSourceTreeNodes>());
  model.TrashSourceTree();
  model.TrashSourceTree();  // nothing attached: nothing moves
  ASSERT_EQ(model.TrashCount(), 2);
  model.EmptyTrashCanSourceTree(false);
  EXPECT_EQ(model.TrashCount(), 1);
  model.EmptyTrashCanSourceTree(true);
  EXPECT_EQ(model.TrashCount(), 0);
  // An engine still holding the tree keeps it alive.
  EXPECT_EQ(used.use_count(), 1);
}

// Users are told apart by ID: janAgain repeats ID 1 and is not added, which leaves two. User names
// are compared with case, whereas the name of a case is found in any case. An index outside the
// users gives nullptr, but one outside the cases throws.
TEST(ModelInfo, UsersAndCaseHeaders) {
  TModelInfo model;
  TUserInfo jan, piet, janAgain;
  jan.SetID(1);
  jan.SetUserName(QStringLiteral("jan"));
  piet.SetID(2);
  piet.SetUserName(QStringLiteral("piet"));
  janAgain.SetID(1);
  model.AddUser(&jan);
  model.AddUser(&piet);
  model.AddUser(&janAgain);
  EXPECT_EQ(model.UserCount(), 2);
  EXPECT_EQ(model.GetUserByUserName(QStringLiteral("piet")), &piet);
  EXPECT_EQ(model.GetUserByUserName(QStringLiteral("Piet")), nullptr);
  EXPECT_EQ(model.GetUserByIndex(2), nullptr);
  EXPECT_EQ(model.GetUserByIndex(-1), nullptr);
  model.DeleteUser(1);
  EXPECT_EQ(model.GetUserByID(1), nullptr);

  QTemporaryDir dir;
  const QString caseFile = dir.filePath(QStringLiteral("m.ABC.cas"));
  // The temporary QFile closes at once and leaves an empty file on disk for the deletion to
  // remove.
  QFile(caseFile).open(QIODevice::WriteOnly);
  // The documents of a case sit in a folder named after its ID, next to the case file.
  QDir().mkpath(dir.filePath(QStringLiteral("documents/ABC")));
  auto header = std::make_unique<TCasusInfo>();
  header->ID = QStringLiteral("ABC");
  header->Name = QStringLiteral("Aanvraag");
  header->FileName = caseFile;
  model.AddCasus(std::move(header));
  EXPECT_NE(model.GetCasusByName(QStringLiteral("aanvraag")), nullptr);
  EXPECT_EQ(model.GetCasusByID(QStringLiteral("abc")), nullptr);
  EXPECT_THROW(model.GetCasusInfo(1), std::out_of_range);
  // Deleting accepts the ID in lower case although GetCasusByID just found nothing for it. The
  // header, the case file and the documents folder all go.
  model.DeleteCasus(QStringLiteral("abc"));
  EXPECT_EQ(model.CasusCount(), 0);
  EXPECT_FALSE(QFileInfo::exists(caseFile));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("documents/ABC"))));
}

}  // namespace
