// The base data module: each instance keeps its own login state.
#include <gtest/gtest.h>

#include "dmInstance.h"
#include "uZavDatabase.h"

namespace {

// Counts how often the creation hook runs for a derived module. The override calls the base
// version first, so the base set-up is done before the count rises. Create must run the hook after
// construction, since a virtual call from the base constructor would not reach this override and
// Created would stay 0.
class TCountingModule : public TmodInstance {
 public:
  void DataModuleCreate(QObject* Sender) override {
    TmodInstance::DataModuleCreate(Sender);
    ++Created;
  }
  int Created = 0;
};

TEST(InstanceTest, PropertiesStartEmptyAndEachInstanceKeepsItsOwn) {
  auto plain = TmodInstance::Create<TmodInstance>();
  auto parent = TmodInstance::Create<TmodInstance>();
  auto data = TmodInstance::Create<TCountingModule>();
  EXPECT_EQ(data->Created, 1);

  // The cast gives the three pointers one type, which the braced list needs.
  for (TmodInstance* module : {plain.get(), parent.get(), static_cast<TmodInstance*>(data.get())}) {
    EXPECT_EQ(module->Gebruikernummer(), 0);
    EXPECT_EQ(module->AfdelingNR(), 0);
    EXPECT_TRUE(module->SpecInkijk().isEmpty());
    EXPECT_TRUE(module->CurrentProduktType().IsEmpty());
    EXPECT_EQ(module->CurrentProduktTypeID(), 0);
    EXPECT_EQ(module->ProductTypeNR(), 0);
    EXPECT_FALSE(module->ShowAllBedrijven());
    EXPECT_FALSE(module->FilterInStatusBak());
    EXPECT_FALSE(module->DebugMode());
    EXPECT_FALSE(module->DebugConfig());
    EXPECT_TRUE(module->LastSelectedDirectory().isEmpty());
  }

  // Values are set on data and one on parent, then read from the other instances, so state shared
  // between them would show up in either direction.
  data->SetGebruikernummer(7);
  data->SetShowAllBedrijven(true);
  data->SetCurrentProduktType({cpEvenementen});
  data->SetLastSelectedDirectory(QStringLiteral("/home"));
  parent->SetFilterInStatusBak(true);
  EXPECT_EQ(parent->Gebruikernummer(), 0);
  EXPECT_EQ(plain->Gebruikernummer(), 0);
  EXPECT_FALSE(parent->ShowAllBedrijven());
  EXPECT_TRUE(parent->CurrentProduktType().IsEmpty());
  EXPECT_TRUE(plain->LastSelectedDirectory().isEmpty());
  EXPECT_FALSE(data->FilterInStatusBak());
  EXPECT_FALSE(plain->FilterInStatusBak());
}

TEST(InstanceTest, TheDatabaseObjectExistsUnconnectedBeforeAnyModule) {
  // Fatal on null, as the next lines go through the pointer. The checks hold only while no earlier
  // test in the same process has connected this shared object.
  ASSERT_NE(ZavDatabase.Get(), nullptr);
  EXPECT_FALSE(ZavDatabase->Connected());
  EXPECT_TRUE(ZavDatabase->DatabaseString().isEmpty());
}

}  // namespace
