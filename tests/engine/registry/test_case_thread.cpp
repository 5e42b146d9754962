// The case-list thread: the headers of every model's case files, read in the
// background while the registry goes on being used.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "uStateIOStream.h"

namespace registrytest {
namespace {

// Runs the reading thread against real case files and checks the headers it leaves on the models,
// also when the registry is changed, reloaded or destroyed meanwhile. Each test writes its files
// below the test folder, loads a login.xml whose models point there, and polls with WaitFor on a
// log line, a case count or a dirty flag before it asserts. Where a log line is awaited, the
// capture is set up before the load that produces it, so that the line cannot slip by unseen.
class CaseThreadTest : public RegistryTest {
 protected:
  // A folder below the test folder, without trailing separator.
  QString Folder(const QString& Name) const {
    // mkpath creates missing parents too and accepts a folder that is already there.
    QDir().mkpath(Path(Name));
    return Path(Name);
  }

  QStringList CaseNames(TModelInfo* Model) const {
    QStringList names;
    for (int i = 0; i < Model->CasusCount(); ++i) names.append(Model->GetCasusInfo(i)->Name);
    // Sorted so that the comparison does not depend on the order in which the files were found.
    // The sort is case sensitive: "Van Jan" comes before "Van piet".
    names.sort();
    return names;
  }
};

// Folders stored without trailing separator or with "\" are read alike;
// files that cannot be read are logged and skipped.
TEST_F(CaseThreadTest, CaseFilesBecomeHeaders) {
  const QString a = Folder(QStringLiteral("a"));
  const QString b = Folder(QStringLiteral("b"));
  WriteCaseFile(a + QStringLiteral("/vergunning.C1.cas"), QStringLiteral("Aanvraag Jansen"), QStringLiteral("jan"),
                QStringLiteral("C1"));
  // The upper-case extension is deliberate: this file has to yield a header just like C1.
  WriteCaseFile(a + QStringLiteral("/vergunning.C2.CAS"), QStringLiteral("Aanvraag Smit"), QStringLiteral("piet"),
                QStringLiteral("C2"));
  // The version 1.8 makes this file fail: an upgrade is logged first, then a read error, and no
  // header named "Oud" appears.
  WriteCaseFile(a + QStringLiteral("/vergunning.C3.cas"), QStringLiteral("Oud"), QStringLiteral("jan"),
                QStringLiteral("C3"), QStringLiteral("1.8"));
  // The same invalid content under two extensions: kapot.cas gives a read error, notities.txt is
  // passed over without one.
  WriteFile(QStringLiteral("a/kapot.cas"), QStringLiteral("geen casus"));
  WriteFile(QStringLiteral("a/notities.txt"), QStringLiteral("geen casus"));
  WriteCaseFile(b + QStringLiteral("/melding.C9.cas"), QStringLiteral("Melding"), QStringLiteral("jan"),
                QStringLiteral("C9"));

  auto& log = Log({ltImportant, ltError});
  Load(LoginXml({ModelElement({1, QStringLiteral("vergunning"), QStringLiteral("-1"), a}),
                 ModelElement({2, QStringLiteral("melding"), QStringLiteral("-1"), b + QStringLiteral("\\")})},
                {}));
  // The line is logged once for the whole run, not once per model, so both lists are complete when
  // it appears.
  WaitFor([&] { return log.Contains(QStringLiteral("Done processing casus")); });

  TModelInfo* vergunning = Registry->GetModelByID(1);
  EXPECT_EQ(CaseNames(vergunning), QStringList({"Aanvraag Jansen", "Aanvraag Smit"}));
  EXPECT_EQ(vergunning->GetCasusByID(QStringLiteral("C1"))->UserName, QStringLiteral("jan"));
  // The folder was stored without a separator, and the file name still has exactly one between
  // folder and file.
  EXPECT_EQ(vergunning->GetCasusByID(QStringLiteral("C1"))->FileName, a + QStringLiteral("/vergunning.C1.cas"));
  EXPECT_EQ(CaseNames(Registry->GetModelByID(2)), QStringList({"Melding"}));
  // Two files of this model could not be read, yet it counts as clean: a bad file does not cause
  // the list to be read again.
  EXPECT_FALSE(vergunning->DirtyFlag());
  EXPECT_FALSE(Registry->GetModelByID(2)->DirtyFlag());

  const QString old = a + QStringLiteral("/vergunning.C3.cas");
  EXPECT_TRUE(log.Contains(QStringLiteral("Found wrong technical version, upgrading ") + old));
  EXPECT_TRUE(log.Contains(QStringLiteral("Read error in file %1!").arg(old)));
  EXPECT_TRUE(log.Contains(QStringLiteral("Read error in file %1/kapot.cas!").arg(a)));
  // The two are C3 and kapot.cas; a third would mean that the text file had been opened as a case.
  EXPECT_EQ(log.Count(QStringLiteral("Read error in file")), 2);
  EXPECT_EQ(log.Count(QStringLiteral("Done processing casus")), 1);
}

// Deleting a model, loading the file again and destroying the registry while
// the thread reads 500 case files all end cleanly.
TEST_F(CaseThreadTest, RegistryChangesDuringALongRead) {
  const QString folder = Folder(QStringLiteral("groot"));
  // Enough files for the changes below to fall within the read. Numbers are padded in the file
  // name but not in the ID: 7 gives "groot.007.cas" with "ID7".
  for (int i = 0; i < 500; ++i)
    WriteCaseFile(folder + QStringLiteral("/groot.%1.cas").arg(i, 3, 10, QLatin1Char('0')),
                  QStringLiteral("Casus %1").arg(i), QStringLiteral("jan"), QStringLiteral("ID%1").arg(i));
  // Both models share one folder, so each has to end with all 500 headers of its own.
  const QString xml = LoginXml({ModelElement({1, QStringLiteral("groot"), QStringLiteral("-1"), folder}),
                                ModelElement({2, QStringLiteral("ook"), QStringLiteral("-1"), folder})},
                               {UserElement({3, QStringLiteral("jan"), QStringLiteral("user"),
                                             AccessElement(1, true, -1) + AccessElement(2, true, -1)})});
  Load(xml);
  TModelInfo* groot = Registry->GetModelByID(1);
  // The first header shows that the thread has started on this model, which is then deleted under
  // it. The pointer is not used after the deletion.
  WaitFor([&] { return groot->CasusCount() > 0; });
  Registry->DeleteModel(groot);
  EXPECT_EQ(Registry->GetModelByID(1), nullptr);
  // Jan had entries for models 1 and 2; the one for the deleted model went with it.
  EXPECT_EQ(Registry->GetUserByID(3)->ModelCount(), 1);

  // A second load stops the thread first and starts a new one.
  auto& log = Log({ltImportant});
  // Deleting the model did not touch login.xml, which still lists both, so this load brings model
  // 1 back.
  Registry->OpenXML(false);
  ASSERT_EQ(Registry->ModelCount(), 2);
  WaitFor([&] { return log.Contains(QStringLiteral("Done processing casus")); });
  EXPECT_EQ(Registry->GetModelByID(1)->CasusCount(), 500);
  EXPECT_EQ(Registry->GetModelByID(2)->CasusCount(), 500);

  // Destroyed while reading.
  Registry->OpenXML(true);
  // The model is looked up on every poll because the full load has just replaced the objects.
  WaitFor([&] { return Registry->GetModelByID(1)->CasusCount() > 0; });
  // Nothing is asserted afterwards: the test passes if the destructor returns without a crash or a
  // hang.
  Registry.reset();
}

// A stopped read leaves its model dirty, so the next load reads it whole.
TEST_F(CaseThreadTest, InterruptedListIsReadAgain) {
  const QString folder = Folder(QStringLiteral("m"));
  for (int i = 0; i < 300; ++i)
    WriteCaseFile(folder + QStringLiteral("/m.%1.cas").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("C"),
                  QStringLiteral("jan"), QStringLiteral("I%1").arg(i));
  Load(LoginXml({ModelElement({1, QStringLiteral("m"), QStringLiteral("-1"), folder})}, {}));
  TModelInfo* model = Registry->GetModelByID(1);
  // One header is enough: the load that follows should then catch the list partly filled.
  WaitFor([&] { return model->CasusCount() > 0; });
  Registry->OpenXML(false);
  // The model is fetched again by ID, since a dirty model does not survive the reload and the
  // earlier pointer may be stale.
  WaitFor([&] { return !Registry->GetModelByID(1)->DirtyFlag(); });
  // Fewer than 300 would mean that the partial list was kept as it was, more that the second read
  // was added on top of it.
  EXPECT_EQ(Registry->GetModelByID(1)->CasusCount(), 300);
}

TEST_F(CaseThreadTest, DeleteUserDeletesItsCasesAndDetachesIt) {
  const QString folder = Folder(QStringLiteral("m"));
  const QString janCase = folder + QStringLiteral("/m.A1.cas");
  WriteCaseFile(janCase, QStringLiteral("Van jan"), QStringLiteral("jan"), QStringLiteral("A1"));
  // This owner differs from user "jan" only in case. Owners are compared exactly, so A1 and A4 are
  // deleted while A2 and A3 stay.
  WriteCaseFile(folder + QStringLiteral("/m.A2.cas"), QStringLiteral("Van Jan"), QStringLiteral("Jan"),
                QStringLiteral("A2"));
  WriteCaseFile(folder + QStringLiteral("/m.A3.cas"), QStringLiteral("Van piet"), QStringLiteral("piet"),
                QStringLiteral("A3"));
  WriteCaseFile(folder + QStringLiteral("/m.A4.cas"), QStringLiteral("Ook van jan"), QStringLiteral("jan"),
                QStringLiteral("A4"));
  auto& log = Log({ltImportant});
  Load(LoginXml({ModelElement({1, QStringLiteral("m"), QStringLiteral("-1"), folder}),
                 ModelElement({2, QStringLiteral("ander")})},
                {UserElement({3, QStringLiteral("jan"), QStringLiteral("user"), AccessElement(1, true, -1)}),
                 UserElement({4, QStringLiteral("piet")})}));
  WaitFor([&] { return log.Contains(QStringLiteral("Done processing casus")); });

  TModelInfo* model = Registry->GetModelByID(1);
  TModelInfo* ander = Registry->GetModelByID(2);
  TUserInfo* jan = Registry->GetUserByID(3);
  model->AddUser(jan);
  ander->AddUser(jan);  // attached without an access entry
  // The user object is gone after this call, so the checks below use its ID and not the pointer.
  Registry->DeleteUser(jan);

  EXPECT_EQ(CaseNames(model), QStringList({"Van Jan", "Van piet"}));
  // The case file itself is removed from disk, not just its header from the list.
  EXPECT_FALSE(QFileInfo::exists(janCase));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/m.A2.cas")));
  EXPECT_EQ(model->UserCount(), 0);
  // Jan had no access entry for this model, so detaching cannot rely on the user's entries alone.
  EXPECT_EQ(ander->UserCount(), 0);
  EXPECT_EQ(ander->GetUserByID(3), nullptr);
  EXPECT_EQ(Registry->UserCount(), 1);
}

}  // namespace
}  // namespace registrytest
