// Product types, APV modules, the trays' product-type condition and
// document numbers.
#include "DataTestFixture.h"

#include "uZavDatabase.h"

TEST_F(DataTest, ProductTypeDescriptionsComeFromACacheFilledOnce) {
  EXPECT_EQ(FParent->GetProduktType(1), QStringLiteral("Drank en Horeca"));
  // This look-up comes before the insert on purpose: the cache is then already filled without type
  // 99.
  EXPECT_EQ(FParent->GetProduktType(99), QString());
  Exec(QStringLiteral("insert into produkttype (produkttypeid, beschrijving) values (99, 'Nieuw')"));
  EXPECT_EQ(FParent->GetProduktType(99), QString());  // not until a restart
  EXPECT_EQ(FData->GetProduktType(99), QStringLiteral("Nieuw"));  // another instance, its own cache

  // The description is matched without regard to case.
  EXPECT_EQ(FParent->GetProduktTypeID(QStringLiteral("EXPLOITATIE")), 3);
  // An unknown description gives product type 20 and not -1, so a caller cannot tell a miss from a
  // real 20.
  EXPECT_EQ(FParent->GetProduktTypeID(QStringLiteral("bestaat niet")), 20);
  EXPECT_EQ(FParent->GetProduktTypeID(QStringLiteral("'s-Hertogenbosch")), 20);
}

TEST_F(DataTest, GetProduktTypeListByIdOrWithKeyValues) {
  TStringObjectList list;
  // The old entry must disappear, as this method replaces the contents of the list.
  list.Add(QStringLiteral("oud"));
  // The condition is handed over as a piece of SQL, WHERE included. Without key values the entries
  // read "id=description" and are ordered by id.
  FParent->GetProduktTypeList(list, QStringLiteral("WHERE PRODUKTTYPEID IN (3, 1, 17)"), false);
  EXPECT_EQ(list.Texts(), (QStringList{QStringLiteral("1=Drank en Horeca"), QStringLiteral("3=Exploitatie"),
                                       QStringLiteral("17=Bibob")}));
  // With key values the texts are bare and ordered by description. The id moves to the attached
  // pair, with -1 as its second half.
  FParent->GetProduktTypeList(list, QStringLiteral("WHERE PRODUKTTYPEID IN (3, 1, 17)"), true);
  EXPECT_EQ(list.Texts(),
            (QStringList{QStringLiteral("Bibob"), QStringLiteral("Drank en Horeca"), QStringLiteral("Exploitatie")}));
  EXPECT_EQ(list.Objects(1).value<TKeyValue>(), TKeyValue(1, -1));
  FParent->GetProduktTypeList(list, QString(), false);
  EXPECT_EQ(list.Count(), 33);
}

TEST_F(DataTest, GetProduktTypeListForSubjectHidesBibobAndEnforcementWithoutRights) {
  AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"));
  FParent->SetGebruikernummer(5);
  // Status 0 means that the right is withheld. The right bt21 governs type 17, as the update at
  // the end shows.
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, 'bt21', 0)"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, 'pt13', 1)"));
  const int persoon = AddSubject(QStringLiteral("Persoon"));
  const int bedrijf = AddSubject(QStringLiteral("Bedrijf"));
  // Being a company matters for type 19: with the check on, a company shows it only with the right
  // bt27, which this user lacks.
  AddBedrijf(bedrijf);
  for (int subject : {persoon, bedrijf})
    for (int type : {1, 17, 19}) AddProces(subject, type);

  // The type numbers are sorted, so the test does not depend on the order of the list.
  const auto types = [&](int subject, bool check) {
    TStringObjectList list;
    FParent->GetProduktTypeListForSubject(list, subject, check);
    QList<int> result;
    for (const auto& item : list) result.append(item.Object.toInt());
    std::sort(result.begin(), result.end());
    return result;
  };
  EXPECT_EQ(types(persoon, true), (QList<int>{1, 19}));
  EXPECT_EQ(types(bedrijf, true), (QList<int>{1}));  // no bt27
  // Leaving out the check brings back type 19 for the company but not type 17, which stays hidden
  // as long as bt21 is 0.
  EXPECT_EQ(types(bedrijf, false), (QList<int>{1, 19}));
  Exec(QStringLiteral("update gebruikerrechten set status = 1 where onderdeelnr = 'bt21'"));
  EXPECT_EQ(types(persoon, true), (QList<int>{1, 17, 19}));
}

TEST_F(DataTest, SQLStringProduktTypeGivesTheTraysCondition) {
  // The types are given as 3 and 1, but the condition lists them by rising number.
  FParent->SetCurrentProduktType({cpExploitatie, cpDrankHoreca});
  EXPECT_EQ(FParent->SQLStringProduktType(), QStringLiteral("(PRODUKTTYPENR = 1 OR PRODUKTTYPENR = 3)"));
  // A fast filter goes before the chosen set of types, and -1 switches it off again.
  FParent->SetFastFilter(9);
  EXPECT_EQ(FParent->SQLStringProduktType(), QStringLiteral(" PRODUKTTYPENR = 9"));
  FParent->SetFastFilter(-1);
  FParent->SetCurrentProduktType({cpBezwaarEnBeroep});
  EXPECT_EQ(FParent->SQLStringProduktType(), QStringLiteral("(PRODUKTTYPENR = 33)"));
  // An empty set must not drop the condition, as that would show everything. It asks for type -1
  // instead.
  FParent->SetCurrentProduktType({});
  EXPECT_EQ(FParent->SQLStringProduktType(), QStringLiteral("PRODUKTTYPENR=-1"));
}

TEST_F(DataTest, ApvModules) {
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (3, 'Kapvergunning')"));
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (4, 'Bouw d''Or')"));
  EXPECT_EQ(FParent->GetAPVModuleID(QStringLiteral("kapvergunning")), 3);
  EXPECT_EQ(FParent->GetAPVModuleID(QStringLiteral("BOUW D'OR")), 4);
  EXPECT_EQ(FParent->GetAPVModuleID(QStringLiteral("geen")), -1);
  EXPECT_EQ(FParent->GetAPVModuleNaam(3), QStringLiteral("Kapvergunning"));
  EXPECT_EQ(FParent->GetAPVModuleNaam(9), QString());
  EXPECT_EQ(FParent->GetAPVVergunning(4), QStringLiteral("Bouw d'Or"));
  EXPECT_EQ(FParent->GetAPVVergunning(9), QStringLiteral("onbekend"));
  // Module 9 was looked up before it existed. The two methods now differ: one answers from its
  // cache, the other reads the table.
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (9, 'Later')"));
  EXPECT_EQ(FParent->GetAPVModuleNaam(9), QString());  // the cache is never reloaded
  EXPECT_EQ(FParent->GetAPVVergunning(9), QStringLiteral("Later"));

  TStringObjectList list;
  // Unlike GetProduktTypeList, this method keeps what is in the list and adds the modules behind
  // it, ordered by name.
  list.Add(QStringLiteral("eerst"));
  FParent->GetAPVVergunningenList(list, true);
  EXPECT_EQ(list.Texts(), (QStringList{QStringLiteral("eerst"), QStringLiteral("Bouw d'Or"), QStringLiteral("Kapvergunning"),
                                       QStringLiteral("Later")}));
  // The pair holds product type 20 first and the module id second.
  EXPECT_EQ(list.Objects(2).value<TKeyValue>(), TKeyValue(20, 3));
  list.Clear();
  FParent->GetAPVVergunningenList(list, false);
  EXPECT_EQ(list.Strings(1), QStringLiteral("3=Kapvergunning"));
}

TEST_F(DataTest, DocumentNumberPrefixesByProductType) {
  SetSetting(QStringLiteral("documentnummer"), QStringLiteral("DH/"), 2);
  SetSetting(QStringLiteral("documentnummer_ex"), QStringLiteral("EX-"), 2);
  SetSetting(QStringLiteral("documentnummer_esh"), QStringLiteral("SH-"), 2);
  // The trailing space is part of the prefix and must be kept, so that number 5 becomes "B&B 5".
  SetSetting(QStringLiteral("documentnummer_bzb"), QStringLiteral("B&B "), 2);
  struct Case {
    int type;
    const char* number;
  };
  // Types 1 and 9 share the general setting, while 3, 26 and 33 read their own. Types 0, 2 and 4
  // get the bare number.
  for (const Case& c : {Case{1, "DH/5"}, Case{9, "DH/5"}, Case{2, "5"}, Case{3, "EX-5"}, Case{4, "5"}, Case{17, "BB-5"},
                        Case{20, "APV-5"}, Case{23, "VV-5"}, Case{31, "VV-5"}, Case{25, "ES-5"}, Case{26, "SH-5"},
                        Case{28, "BY-5"}, Case{29, "OV-5"}, Case{32, "CS-5"}, Case{33, "B&B 5"}, Case{0, "5"}}) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(FParent->GetDocumentvolgnummer(c.type, 5, 2), QString::fromLatin1(c.number));
  }
  EXPECT_EQ(FParent->GetDocumentvolgnummer(20, 17, 1), QStringLiteral("APV-17"));
}

TEST_F(DataTest, UpdateDocumentVolgnummerAdvancesTheBaseProcess) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int base = AddProces(subject, 1);
  const int groep3 = AddProces(subject, 1, 3);
  // This overload takes a process id and returns its counter. A counter that was never set reads
  // as 0.
  EXPECT_EQ(FParent->GetDocumentvolgnummer(groep3), 0);
  FParent->UpdateDocumentVolgnummer(groep3, false);
  // Both calls add one, whatever the flag. They are made on the process in group 3, but the
  // counter that moves is that of the base process.
  FParent->UpdateDocumentVolgnummer(groep3, true);
  EXPECT_EQ(FParent->GetDocumentvolgnummer(groep3), 2);
  EXPECT_EQ(Int(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(base)), 2);
  EXPECT_EQ(Int(QStringLiteral("select coalesce(documentvlgnr, 0) from proces where procesid = %1").arg(groep3)), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select documentvlgnr from proces where procesid = %1").arg(base)), 2);

  // Without a base process nothing changes; a missing process raises.
  const int alleen = AddProces(subject, 5, 1);
  EXPECT_NO_THROW(FParent->UpdateDocumentVolgnummer(alleen, false));
  EXPECT_EQ(Int(QStringLiteral("select coalesce(documentvlgnr, 0) from proces where procesid = %1").arg(alleen)), 0);
  EXPECT_THROW(FParent->UpdateDocumentVolgnummer(9999, false), Exception);
}
