// The readers of a hospitality request's elements on an existing company.
#include <gtest/gtest.h>

#include <QComboBox>

#include "FoLezersTest.h"
#include "RaisedMessage.h"
#include "uAanvraag.h"
#include "uFbBaseDatabase.h"
#include "uOstvFoRequestCodes.h"
#include "uVarModel.h"
#include "uZavDatabase.h"

using couplingtest::RaisedMessage;

namespace {

// A hospitality message around the elements (in a namespace of its own: the
// readers match local names).
QString Horeca(const QString& Elementen) {
  // The prefix fo is bound here, so the fragments must use it. An empty argument gives a request
  // without elements, which the terrace test reads as a company without terraces.
  return QStringLiteral("<fo:horecaAanvraagRequest xmlns:fo=\"urn:ostvoorn:frontoffice:1\">") + Elementen +
         QStringLiteral("</fo:horecaAanvraagRequest>");
}

// Group and item names are lookup keys for the stored values, so both constants must match the
// stored texts exactly.
const QString kActiviteiten = QStringLiteral("tabel activiteiten");
const QString kBinnen = QStringLiteral("(01) binnenruimte (oppervlakte in m2)");

// Turns an opening-hours code into the item text under which it is stored, so that the tests need
// not repeat the long texts. The indoor list is searched first, so a code that occurs in both
// lists gives the indoor text. An unknown code gives an empty string.
QString OpeningItem(const char* Code) {
  for (const auto& item : ostvfo::OpeningstijdenItems())
    if (QLatin1String(item.Code) == QLatin1String(Code)) return QString::fromUtf8(item.Item);
  for (const auto& item : ostvfo::TerrasOpeningstijdenItems())
    if (QLatin1String(item.Code) == QLatin1String(Code)) return QString::fromUtf8(item.Item);
  return QString();
}

}  // namespace

// Checks how the elements of a message decide which product types are requested, including the
// cost line that counts as a request by itself and the error when nothing is asked for.
TEST_F(FoLezersTest, ProductElementsNameTheProductTypes) {
  struct TGeval {
    const char* Naam;
    QString Elementen;
    QList<int> Typen;
    QString Fout;
  };
  const QString koffie = QStringLiteral("<fo:kostCalculatie><fo:kostRegel><fo:kostenPost>COFFEESHOP_NIEUW</fo:kostenPost>"
                                        "</fo:kostRegel></fo:kostCalculatie>");
  // The six types come out in ascending order, although the elements stand in another order in the
  // message. A coffee-shop cost line gives type 32 when no product element is present; next to
  // exploitatie it adds nothing and the result stays at 3. The last row has a cost line without a
  // kostenPost, which does not count as a request.
  const TGeval gevallen[] = {
      {"all six", QStringLiteral("<fo:voorlopig/><fo:exploitatie/><fo:seksbedrijf/><fo:aanwezigheid/><fo:drankenhoreca/>"
                                 "<fo:speelautomatenhal/>"),
       {1, 3, 5, 23, 24, 26}, QString()},
      {"an element with a coffee-shop cost line", QStringLiteral("<fo:exploitatie/>") + koffie, {3}, QString()},
      {"only a coffee-shop cost line", koffie, {32}, QString()},
      {"nothing", QStringLiteral("<fo:kostCalculatie><fo:kostRegel>DRANK</fo:kostRegel></fo:kostCalculatie>"), {},
       QStringLiteral("Er lijkt helemaal niets aangevraagd te worden.")},
  };
  for (const TGeval& g : gevallen) {
    // Two expectations follow per row, and the trace puts the row's name in the failure text of
    // either.
    SCOPED_TRACE(g.Naam);
    // A new request per row keeps the types of one row out of the next comparison.
    TOstvFoRequestTest fo;
    fo.Bericht(Horeca(g.Elementen));
    // RaisedMessage gives an empty string when nothing is raised, so rows without an error compare
    // against an empty text.
    EXPECT_EQ(RaisedMessage([&] { fo.VulAangevraagdeProdukttypesDh(); }), g.Fout);
    EXPECT_EQ(fo.Aangevraagd(), g.Typen);
  }
  // The request for managers names its products by code and has a reader of its own. EXPL and DH
  // lead to types 3 and 1; AANWEZIGHEID adds no type here.
  TOstvFoRequestTest beheerders;
  beheerders.Bericht(Horeca(QStringLiteral("<fo:product>EXPL</fo:product><fo:product>DH</fo:product>"
                                           "<fo:product>AANWEZIGHEID</fo:product>")));
  beheerders.VulAangevraagdeProdukttypesWbDh();
  EXPECT_EQ(beheerders.Aangevraagd(), (QList<int>{1, 3}));
}

// Areas are stored as whole hundredths, and both a comma and a point are accepted as decimal sign:
// 12,5 and 12.5 each become 1250. An empty area becomes 0, and the room is still stored with the
// next number.
TEST_F(FoLezersTest, PremisesAreNumberedWithTheirAreaInHundredths) {
  FFo->Bericht(Horeca(QStringLiteral(
      "<fo:inrichtingsgegevens><fo:ligging>Begane grond</fo:ligging><fo:oppervlakte>12,5</fo:oppervlakte>"
      "</fo:inrichtingsgegevens><fo:inrichtingsgegevens><fo:ligging>Kelder 't Hol</fo:ligging>"
      "<fo:oppervlakte>12.5</fo:oppervlakte></fo:inrichtingsgegevens><fo:inrichtingsgegevens><fo:ligging/>"
      "<fo:oppervlakte/></fo:inrichtingsgegevens>")));
  FFo->VerwerkElementenInrichtingsgegevens(QStringLiteral("inrichtingsgegevens"));
  // A null description would make the joined text null, and list leaves nulls out, so without
  // coalesce the third room could vanish from the result. The inner order keeps the numbers in
  // sequence.
  EXPECT_EQ(Text(QStringLiteral("select list(nummer || ':' || oppervlakte || ':' || coalesce(beschrijving, ''), '|') from "
                                "(select * from lokaliteit where bedrijfnr = %1 order by nummer)")
                     .arg(FBedrijf)),
            QStringLiteral("1:1250:Begane grond|2:1250:Kelder 't Hol|3:0:"));
}

// Reads first a message without terraces and then one with two on the same company, so the item
// has to change from "-" to "ja".
TEST_F(FoLezersTest, TerracesOrNoneSetTheIndoorItem) {
  FFo->Bericht(Horeca(QString()));
  FFo->VerwerkElementenTerrasgegevens();
  EXPECT_EQ(Item(kActiviteiten, kBinnen), QStringLiteral("-"));
  FFo->Bericht(Horeca(QStringLiteral(
      "<fo:terrasgegevens><fo:ligging>Voor 't pand</fo:ligging><fo:oppervlakte>20,25</fo:oppervlakte>"
      "<fo:afmeting>4,5 x 4,5</fo:afmeting><fo:locatie>OPENBARE_WEG</fo:locatie></fo:terrasgegevens>"
      "<fo:terrasgegevens><fo:ligging>Achter</fo:ligging><fo:oppervlakte>8</fo:oppervlakte>"
      "<fo:locatie>EIGEN_TERREIN</fo:locatie></fo:terrasgegevens>")));
  FFo->VerwerkElementenTerrasgegevens();
  EXPECT_EQ(Item(kActiviteiten, kBinnen), QStringLiteral("ja"));
  // The two ownership flags are printed side by side: "10" is the public road, "01" is own ground.
  // The areas are hundredths again, so 20,25 gives 2025 and 8 gives 800. The second terrace has no
  // size, which coalesce shows as an empty end.
  EXPECT_EQ(Text(QStringLiteral("select list(nummer || ':' || oppervlakte || ':' || openbaar || eigenterrein || ':' || "
                                "ligging || ':' || coalesce(afmeting, ''), '|') from (select * from terras where bedrijfnr "
                                "= %1 order by nummer)")
                     .arg(FBedrijf)),
            QStringLiteral("1:2025:10:Voor 't pand:4,5 x 4,5|2:800:01:Achter:"));
}

// Runs the whole exploitation element: the category goes to an item and to the kind of the
// subject, the activities to their items, and the opening hours to both items and day rows.
TEST_F(FoLezersTest, ExploitationSetsCategoryActivitiesAndOpeningHours) {
  // The kind has to exist beforehand, because the reader refuses a category that is not a known
  // kind.
  AddSubjectSoort(QStringLiteral("categorie 4+"));
  // Old opening hours that the new category replaces.
  modDataParent->SetBedrijfOpTijden(EncodeTime(9, 0, 0, 0), EncodeTime(17, 0, 0, 0), 0, 0, FBedrijf, 3);
  FFo->Bericht(Horeca(QStringLiteral(
      "<fo:exploitatie><fo:categorie>CAT_4_PLUS</fo:categorie>"
      "<fo:moduleetenendrinken><fo:verstrekkingEtenswaren>true</fo:verstrekkingEtenswaren>"
      "<fo:verstrekkingAlcoholvrij>false</fo:verstrekkingAlcoholvrij><fo:verstrekkingAlcohol>false</fo:verstrekkingAlcohol>"
      "<fo:frequentBezoekMinderjarigen>true</fo:frequentBezoekMinderjarigen>"
      "<fo:verkoopVooralSnacks>true</fo:verkoopVooralSnacks></fo:moduleetenendrinken>"
      "<fo:moduleontspanningenamusement><fo:muziek>true</fo:muziek><fo:waterpijp>1</fo:waterpijp>"
      "</fo:moduleontspanningenamusement>"
      "<fo:openingstijden><fo:openingstijden>DAG</fo:openingstijden><fo:openingstijdenTerras>AVOND"
      "</fo:openingstijdenTerras></fo:openingstijden></fo:exploitatie>")));
  FFo->VerwerkElementExploitatie();
  // CAT_4_PLUS is turned into "4+" for the item and into "categorie 4+" for the kind of the
  // subject.
  EXPECT_EQ(Item(QStringLiteral("exploitatiecategorie"), QStringLiteral("categorie")), QStringLiteral("4+"));
  EXPECT_EQ(Text(QStringLiteral("select subjectsoort from subject where subjectid = %1").arg(FSubject)),
            QStringLiteral("categorie 4+"));
  EXPECT_EQ(Item(kActiviteiten, kBinnen), QStringLiteral("ja"));
  // Runs parallel to the list of expected values below: the same position belongs together, so an
  // item added here needs a value at the same place there.
  const QStringList items = {
      QStringLiteral("(09) verstrekken van direct voor consumptie geschikte etenswaren voor gebruik ter plaatse en/of het "
                     "verstrekken voor gebruik elders (afhaal)"),
      QStringLiteral("(10) verstrekken van niet-alcoholhoudende drank"),
      QStringLiteral("(101) de inrichting wordt regelmatig door minderjarigen bezocht"),
      QStringLiteral("(103) het gaat bij de verstrekte etenswaren voornamelijk om snacks of hapjes"),
      QStringLiteral("(12) het ten gehore brengen van meer dan achtergrondmuziek"),
      QStringLiteral("(15) gelegenheid bieden tot het roken van rookwaar met gebruikmaking van een waterpijp (shisha)"),
  };
  // Minors and snacks count only with alcohol; only "true" is yes.
  const QStringList verwacht = {QStringLiteral("ja"), QStringLiteral("-"), QStringLiteral("-"),
                                QStringLiteral("-"),  QStringLiteral("ja"), QStringLiteral("-")};
  // The item text is added to the message, since the loop would otherwise not show which of the
  // six failed.
  for (int i = 0; i < items.size(); ++i) EXPECT_EQ(Item(kActiviteiten, items[i]), verwacht[i]) << items[i].toStdString();
  // The indoor code DAG sets its own item. The terrace code AVOND must not set the indoor evening
  // item, which is why that one is checked as "-".
  EXPECT_EQ(Item(kActiviteiten, OpeningItem("DAG")), QStringLiteral("ja"));
  EXPECT_EQ(Item(kActiviteiten, OpeningItem("AVOND")), QStringLiteral("-"));
  // Terrace "AVOND" with indoor "DAG": (08) yes, (07) no.
  EXPECT_EQ(Item(kActiviteiten, QString::fromUtf8(ostvfo::TerrasOpeningstijdenItems()[1].Item)), QStringLiteral("ja"));
  // Terrace items are fetched by position and not through OpeningItem, which would return the
  // indoor text for a code that is in both lists.
  EXPECT_EQ(Item(kActiviteiten, QString::fromUtf8(ostvfo::TerrasOpeningstijdenItems()[0].Item)), QStringLiteral("-"));
  // Times are cast to text and cut to hours and minutes. DAG gives 07:00 to 23:00 on seven days.
  // Day 3 had a row from 09:00 to 17:00, so its new times show that the old row was replaced.
  EXPECT_EQ(Text(QStringLiteral("select list(dag || ' ' || substring(cast(van1 as varchar(20)) from 1 for 5) || '-' || "
                                "substring(cast(tot1 as varchar(20)) from 1 for 5), '|') from (select * from bedrijfoptijden "
                                "where bedrijfnr = %1 order by dag)")
                     .arg(FBedrijf)),
            QStringLiteral("1 07:00-23:00|2 07:00-23:00|3 07:00-23:00|4 07:00-23:00|5 07:00-23:00|6 07:00-23:00|7 07:00-23:00"));
}

// Uses one message template twice on the same company, so the second reading has to undo the day
// rows and the item of the first.
TEST_F(FoLezersTest, EveningOpensLongerOnFridayAndSaturdayAndFreeHoursRemoveTheDays) {
  AddSubjectSoort(QStringLiteral("categorie 2"));
  const QString bericht = QStringLiteral(
      "<fo:exploitatie><fo:categorie>CAT_2</fo:categorie><fo:openingstijden><fo:openingstijden>%1</fo:openingstijden>"
      "</fo:openingstijden></fo:exploitatie>");
  FFo->Bericht(Horeca(bericht.arg(QStringLiteral("AVOND"))));
  FFo->VerwerkElementExploitatie();
  // Closing times fall after midnight. Days 6 and 7 close at 02:00 and the others at 01:00; with
  // Friday as 6 and Saturday as 7, the week counts from Sunday as day 1.
  EXPECT_EQ(Text(QStringLiteral("select list(dag || ' ' || substring(cast(tot1 as varchar(20)) from 1 for 5), '|') from "
                                "(select * from bedrijfoptijden where bedrijfnr = %1 order by dag)")
                     .arg(FBedrijf)),
            QStringLiteral("1 01:00|2 01:00|3 01:00|4 01:00|5 01:00|6 02:00|7 02:00"));
  EXPECT_EQ(Item(kActiviteiten, OpeningItem("AVOND")), QStringLiteral("ja"));
  FFo->Bericht(Horeca(bericht.arg(QStringLiteral("VRIJ"))));
  FFo->VerwerkElementExploitatie();
  // Free hours are stored as the absence of day rows, so the seven rows from the evening hours
  // must be gone, not emptied.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from bedrijfoptijden where bedrijfnr = %1").arg(FBedrijf)), 0);
  EXPECT_EQ(Item(kActiviteiten, OpeningItem("VRIJ")), QStringLiteral("ja"));
  // Opening-hours items exclude each other: choosing VRIJ has to set the earlier evening item back
  // to "-".
  EXPECT_EQ(Item(kActiviteiten, OpeningItem("AVOND")), QStringLiteral("-"));
}

// Separates two failures: a category that can be read but is not a known kind, and an element
// without a category. The end checks that a kind containing a quote character survives the SQL of
// both the lookup and the update.
TEST_F(FoLezersTest, ExploitationNeedsAKnownCategory) {
  FFo->Bericht(Horeca(QStringLiteral("<fo:exploitatie><fo:categorie>CAT_9</fo:categorie></fo:exploitatie>")));
  EXPECT_EQ(RaisedMessage([&] { FFo->VerwerkElementExploitatie(); }),
            QStringLiteral("categorie 9 is geen bekende subjectsoort"));
  FFo->Bericht(Horeca(QStringLiteral("<fo:exploitatie/>")));
  EXPECT_EQ(RaisedMessage([&] { FFo->VerwerkElementExploitatie(); }),
            QStringLiteral("Kan geen categorie uit bericht halen."));
  // A kind with an apostrophe is found and written.
  AddSubjectSoort(QStringLiteral("'t Café"));
  // An empty text means that no error was raised; the query after it checks that the kind was
  // really written.
  EXPECT_EQ(RaisedMessage([&] { FFo->SetSubjectSoort(QStringLiteral("'t Café")); }), QString());
  EXPECT_EQ(Text(QStringLiteral("select subjectsoort from subject where subjectid = %1").arg(FSubject)),
            QStringLiteral("'t Café"));
}

// The enterprise form is read by VerwerkBedrijfstype and needed later by
// VerwerkElementDrankEnHoreca, so the two are called in that order each time.
TEST_F(FoLezersTest, LiquorLicenceNeedsAnEnterpriseFormAndSetsTheReasonOnProcessAndCase) {
  FFo->Bericht(Horeca(QStringLiteral("<fo:drankenhoreca><fo:redenaanvraag>OVERNAME_MET_WIJZIGING</fo:redenaanvraag>"
                                     "</fo:drankenhoreca>")));
  // Reading a message without a bedrijfstype does not fail yet; the error comes from the licence
  // reader on the next call.
  FFo->VerwerkBedrijfstype();
  EXPECT_EQ(RaisedMessage([&] { FFo->VerwerkElementDrankEnHoreca(); }),
            QStringLiteral("Een DH-aanvraag moet een ondernemingsvorm (bedrijfstype) hebben."));

  // A running process of type 1, the liquor licence, gives the reader a process and a case on
  // which to record the reason.
  const int proces = AddLopendProces(1);
  FFo->Bericht(Horeca(QStringLiteral("<fo:drankenhoreca><fo:bedrijfstype>SLIJTERIJ</fo:bedrijfstype></fo:drankenhoreca>")));
  // The kind is added before Initialize and then expected as the selected entry of the form's
  // list, so this order has to stay.
  AddSubjectSoort(QStringLiteral("Slijterij"));
  FFo->Request().FrmAanvraag().Initialize();
  FFo->VerwerkBedrijfstype();
  // SLIJTERIJ becomes enterprise form 2, first held on the request and, after the licence reader
  // has run, stored on the company.
  EXPECT_EQ(FFo->Ondernemingsvorm(), 2);
  EXPECT_EQ(FFo->Request().FrmAanvraag().cbxSubjectSoort->currentText(), QStringLiteral("Slijterij"));
  // The second message has no redenaanvraag, so the text found on the process and the case can
  // only come from this form field.
  FFo->Request().FrmAanvraag().RedenAanvraagDH = QStringLiteral("overname met wijziging, namelijk");
  FFo->VerwerkElementDrankEnHoreca();
  EXPECT_EQ(Text(QStringLiteral("select redenaanvraag from proces where procesid = %1").arg(proces)),
            QStringLiteral("overname met wijziging, namelijk"));
  // The case is reached through the process, whose zaaknr points to it, so both records must hold
  // the same reason.
  EXPECT_EQ(Text(QStringLiteral("select z.redenaanvraag from zaak z join proces p on p.zaaknr = z.zaakid where "
                                "p.procesid = %1")
                     .arg(proces)),
            QStringLiteral("overname met wijziging, namelijk"));
  EXPECT_EQ(Int(QStringLiteral("select ondernemingsvormnr from bedrijf where bedrijfid = %1").arg(FBedrijf)), 2);
}

// Reads three messages in a row for one company: two machines with an operator, the same operator
// without a number of machines, and machines without an operator.
TEST_F(FoLezersTest, PresencePermitWritesTypeRemarksOperatorAndMachines) {
  // The first marker takes the number of machines and the second the whole supplier element, which
  // may be left empty.
  const QString bericht = QStringLiteral(
      "<fo:aanwezigheid><fo:alcoholMaaltijd>true</fo:alcoholMaaltijd><fo:dartborden>true</fo:dartborden>"
      "<fo:andereactiviteiten>Biljart in 't achterzaaltje</fo:andereactiviteiten>"
      "<fo:aantalkansspelautomaten>%1</fo:aantalkansspelautomaten>%2</fo:aanwezigheid>");
  // The spaces around the operator number are deliberate: it must be stored as "EXP-1". Street,
  // number and addition come together in one field as "Havenweg 3 b".
  const QString leverancier = QStringLiteral(
      "<fo:leverancier><fo:exploitatienummer> EXP-1 </fo:exploitatienummer><fo:naam>Automaten 't Westen</fo:naam>"
      "<fo:straat>Havenweg</fo:straat><fo:huisnummer>3</fo:huisnummer><fo:huisnummertoevoeging>b</fo:huisnummertoevoeging>"
      "<fo:plaats>'s-Gravenhage</fo:plaats></fo:leverancier>");
  FFo->Bericht(Horeca(bericht.arg(QStringLiteral("2"), leverancier)));
  FFo->VerwerkElementAanwezigheid();
  // The flag alcoholMaaltijd in the message leads to enterprise type 2 on the company.
  EXPECT_EQ(Int(QStringLiteral("select ondernemingstypenr from bedrijf where bedrijfid = %1").arg(FBedrijf)), 2);
  const int exploitant = FFo->ExploitantID();
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || straat || '|' || plaats || '|' || exploitatienummer from exploitant "
                                "where exploitantid = %1")
                     .arg(exploitant)),
            QStringLiteral("Automaten 't Westen|Havenweg 3 b|'s-Gravenhage|EXP-1"));
  // One row per machine: the number 2 gives two rows of type 1, both linked to the operator. In
  // the expected text arg fills both markers with the same id.
  EXPECT_EQ(Text(QStringLiteral("select list(speelautotypenr || ':' || exploitantnr) from speelauto where bedrijfnr = %1")
                     .arg(FBedrijf)),
            QStringLiteral("1:%1,1:%1").arg(exploitant));
  EXPECT_FALSE(modDataParent->GetAantekening(FSubject, QStringLiteral("bijzonderheden")).isEmpty());
  // Within the request's unit of work: nothing committed, nothing shown.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aantekening where subjectnr = %1").arg(FSubject)), 0);
  EXPECT_TRUE(FNotes->Messages.isEmpty());

  // The same operator again, no machines: none added.
  FFo->Bericht(Horeca(bericht.arg(QString(), leverancier)));
  FFo->VerwerkElementAanwezigheid();
  // The operator is recognised and reused, so its id does not change, and the count of machines
  // stays at the two from the first message.
  EXPECT_EQ(FFo->ExploitantID(), exploitant);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from speelauto where bedrijfnr = %1").arg(FBedrijf)), 2);

  // One machine is requested but the supplier is left out, which must end in an error.
  FFo->Bericht(Horeca(bericht.arg(QStringLiteral("1"), QString())));
  EXPECT_EQ(RaisedMessage([&] { FFo->VerwerkElementAanwezigheid(); }),
            QStringLiteral("Element 'leverancier' ontbreekt in het bericht."));
}

// Lets a second connection hold the remarks row, so that writing the remark fails. The error has
// to reach the caller, with no message shown and with the earlier work of the transaction still in
// place.
TEST_F(FoLezersTest, RemarksThatCannotBeWrittenFailTheRequestWithoutDialogOrRollback) {
  modDataParent->InsertAantekening(FSubject, Now(), QStringLiteral("Anne"), QStringLiteral("bijzonderheden"),
                                   QStringLiteral("oud"));
  // Committed so that the second connection can see the row. Otherwise its update would touch
  // nothing and there would be no conflict.
  ZavDatabase->CommitRetaining();
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  // Left uncommitted on purpose: the open change keeps the row occupied while the reader tries to
  // write it.
  other->ExecuteSQLStatement(
      QStringLiteral("update aantekening set aantekening = 'bezet' where subjectnr = %1").arg(FSubject));
  // An uncommitted change that serves as a marker. If the failure rolled back the transaction, the
  // name would fall back to its former value and the check below would fail.
  Exec(QStringLiteral("update bedrijf set naam = 'Eerder' where bedrijfid = %1").arg(FBedrijf));
  FFo->Bericht(Horeca(QStringLiteral("<fo:aanwezigheid><fo:andereactiviteiten>nieuw</fo:andereactiviteiten>"
                                     "<fo:leverancier><fo:exploitatienummer>E</fo:exploitatienummer></fo:leverancier>"
                                     "</fo:aanwezigheid>")));
  // The comparison asks for some message and leaves its wording open.
  EXPECT_NE(RaisedMessage([&] { FFo->VerwerkElementAanwezigheid(); }), QString());
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  EXPECT_EQ(Text(QStringLiteral("select naam from bedrijf where bedrijfid = %1").arg(FBedrijf)), QStringLiteral("Eerder"));
  // Gives the row free and closes the second connection before the fixture is taken down.
  other->RollbackRetaining();
  other->DisConnect();
}

// Both elements are in one message. The provisional permit is read twice: first without a running
// exploitation process and then with one, without setting the message again.
TEST_F(FoLezersTest, GamingHallAndProvisionalPermit) {
  FFo->Bericht(Horeca(QStringLiteral(
      "<fo:speelautomatenhal><fo:aantalkansspelautomaten>4</fo:aantalkansspelautomaten>"
      "<fo:aantalmeerspelers>2</fo:aantalmeerspelers><fo:totaalaantalspeelautomaten>6</fo:totaalaantalspeelautomaten>"
      "</fo:speelautomatenhal><fo:voorlopig><fo:exploitatienummer>EXP'9</fo:exploitatienummer></fo:voorlopig>")));
  FFo->VerwerkElementSpeelautomatenhal();
  EXPECT_EQ(Item(QStringLiteral("Speelhal"), QStringLiteral("Aantal kansspelautomaten oude stijl")), QStringLiteral("4"));
  EXPECT_EQ(Item(QStringLiteral("Speelhal"), QStringLiteral("Aantal meerspelers")), QStringLiteral("2"));
  EXPECT_EQ(Item(QStringLiteral("Speelhal"), QStringLiteral("Totaal aantal speelautomaten")), QStringLiteral("6"));
  // Without an exploitation process there is nothing to link.
  FFo->VerwerkElementVoorlopigeVergunning();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from signal")), 0);
  // Type 3 is the exploitation permit, the process to which the provisional permit is linked.
  const int proces = AddLopendProces(3);
  // An older link is put in place first. The query below finds a single code, so the new number
  // replaces the old one and does not come next to it. The quote in EXP'9 has to arrive unchanged.
  Exec(QStringLiteral("insert into signal (signalid, procesnr, code) values (gen_id(gen_signalid, 1), %1, 'koppelreg:OUD')")
           .arg(proces));
  FFo->VerwerkElementVoorlopigeVergunning();
  EXPECT_EQ(Text(QStringLiteral("select list(code) from signal where procesnr = %1").arg(proces)),
            QStringLiteral("koppelreg:EXP'9"));
}

// Covers the flags, the repeated telephone numbers and the rooms of one element, and then an empty
// element that has to clear the numbers.
TEST_F(FoLezersTest, SexEstablishmentSetsKindItemsEscortNumbersAndRooms) {
  AddSubjectSoort(QStringLiteral("Seksbedrijf"));
  FFo->Bericht(Horeca(QStringLiteral(
      "<fo:seksbedrijf><fo:biedtProstitutie>1</fo:biedtProstitutie><fo:biedtEscort>true</fo:biedtEscort>"
      "<fo:biedtVertoningen>false</fo:biedtVertoningen><fo:telefoonNummer>06-1111</fo:telefoonNummer>"
      "<fo:telefoonNummer>06 &lt;2222&gt; &amp; 's</fo:telefoonNummer>"
      "<fo:werkruimte><fo:ligging>Kamer 1</fo:ligging><fo:aantalkamers>3</fo:aantalkamers></fo:werkruimte>"
      "<fo:werkruimte><fo:ligging>Kamer 2</fo:ligging></fo:werkruimte></fo:seksbedrijf>")));
  FFo->VerwerkElementSeksbedrijf();
  // The kind was added with a capital and is found in lower case on the subject, so the stored
  // text does not follow the spelling given above.
  EXPECT_EQ(Text(QStringLiteral("select subjectsoort from subject where subjectid = %1").arg(FSubject)),
            QStringLiteral("seksbedrijf"));
  const QString seks = QStringLiteral("Seksbedrijf");
  // Here a "1" counts as yes, whereas in the exploitation element the same value for the water
  // pipe gave "-".
  EXPECT_EQ(Item(seks, QStringLiteral("Biedt prostitutie aan")), QStringLiteral("ja"));
  EXPECT_EQ(Item(seks, QStringLiteral("Biedt escortservice aan")), QStringLiteral("ja"));
  // The message has no element for this item, and it then reads as "-", the same as an explicit
  // false.
  EXPECT_EQ(Item(seks, QStringLiteral("Biedt verrichten van seksuele handelingen aan")), QStringLiteral("-"));
  EXPECT_EQ(Item(seks, QStringLiteral("Biedt erotisch-pornografische vertoningen aan")), QStringLiteral("-"));
  const auto nummers = TextToVarModel(Schaduw(QStringLiteral("ESCORTTELEFOONNUMMER")));
  // These two checks stop the test on failure, because the lines after them use the model and its
  // second graph.
  ASSERT_NE(nummers, nullptr);
  ASSERT_EQ(nummers->GraphCount(), 2);
  EXPECT_EQ(nummers->GetGraph(1).Iteration, 1);
  // The value is compared in its escaped form, so the angle brackets, the ampersand and the
  // apostrophe all appear as entities.
  EXPECT_EQ(nummers->GetGraph(1).Nodes.value(0).Datas.value(0).Value, QStringLiteral("06 &lt;2222&gt; &amp; &apos;s"));
  // For these rooms the area column holds the number of rooms as it stands, so 3 stays 3 and is
  // not turned into hundredths. A work room without a number gets -1, unlike the empty area of the
  // premises, which became 0.
  EXPECT_EQ(Text(QStringLiteral("select list(nummer || ':' || oppervlakte) from (select * from lokaliteit where bedrijfnr "
                                "= %1 order by nummer)")
                     .arg(FBedrijf)),
            QStringLiteral("1:3,2:-1"));

  FFo->Bericht(Horeca(QStringLiteral("<fo:seksbedrijf/>")));
  FFo->VerwerkElementSeksbedrijf();
  // An empty element overwrites the two earlier numbers with a dataset without graphs. The field
  // itself is not left empty.
  EXPECT_EQ(Schaduw(QStringLiteral("ESCORTTELEFOONNUMMER")), QStringLiteral("<dataset name=\"\"></dataset>"));
}
