// The statements that find one subject's (one process's, one case's) rows
// start from that subject's own rows: on a database with thousands of
// subjects, each of them still gives the rows it gave (a person with two
// roles once, nothing of another subject) and reads no more than a handful
// of records, where a scan of the persons, processes, cases or their child
// and history tables would read thousands. The data is added after the
// indexes were made, as on a new installation, so the server's index
// statistics do not steer the plans.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <functional>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "DbWorkMonitor.h"
#include "DialogTestHelpers.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmHistory.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "fmBestuurlijkeMaatregel.h"
#include "fmBezwaarBeroep.h"
#include "fmPersoon.h"
#include "uCompat.h"
#include "uDocumentenLijstDms.h"
#include "uMaakTapOntheffing.h"
#include "uNieuwPersoon.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

namespace {

// Thousands of subjects, each with its persons (one in two roles),
// process, case, states and the rows hung on them.
constexpr int kBulk = 2000;
// Bulk keys run from 1000000 to 1001999, and the persons' keys, at three times that, from 3000000
// to 3005999. The fixed keys of kRows stay below 10000, so a condition such as "key < kBase"
// leaves the whole bulk out and "key >= kBase" leaves the fixed rows out. A new fixed row must
// keep its key below kBase.
constexpr int kBase = 1000000;
// A scan of a bulk table reads at least kBulk records; the settings, which
// some steps read whole, are a few hundred whatever the number of subjects.
constexpr qint64 kMaxReads = kBulk / 2;

// The subject under test and another one; their rows have small fixed keys.
constexpr int S = 501, T = 502, BS = 501, BT = 502, G = 921, G2 = 922;
constexpr int JAN = 601, PIET = 602, KEES = 603;
// PS and ZS are the process and the case of subject S for product type 1. kRows writes the same
// keys as plain numbers (801 and 901), so a change here has to be made there as well.
constexpr int PS = 801, PT = 802, PTAP = 803, ZS = 901, ZT = 902;

// The loop runs on the server as one statement instead of some seventy thousand separate inserts.
// %1 is the number of subjects and %2 the first key: with i = 0, k is 1000000 and its persons are
// 3000000, 3000001 and 3000002. Each subject gets four rolpersoon rows for three persons, which
// the closing count of 4 * kBulk relies on. All bulk states sit at edge 9002, the edge of the
// states of process 801, so a plan that goes from the edge to its states would read them all. The
// places take five values, "Bulk 0" to "Bulk 4".
const char* const kBulkBlock = R"(execute block as declare i integer = 0; declare k integer; begin
  while (i < %1) do begin
    k = %2 + i;
    insert into subject (subjectid, naam, gebiednr, deleted) values (:k, 'Bulk', 1, 0);
    insert into persoon (persoonid, achternaam, voornaam, plaats) values (3 * :k, 'Dijk', 'Jan', 'Bulk ' || mod(:i, 5));
    insert into persoon (persoonid, achternaam, voornaam) values (3 * :k + 1, 'Berg', 'Piet');
    insert into persoon (persoonid, achternaam, voornaam) values (3 * :k + 2, 'Zon', 'Kees');
    insert into documentp (documentpid, persoonnr, naam) values (:k, 3 * :k, 'bulk');
    insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :k, :k, 1, 0);
    insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :k, :k, 1, 2);
    insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :k + 1, :k, 9, 3);
    insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :k + 2, :k, 1, 4);
    insert into proces (procesid, subjectnr, produkttypenr, zaaknr, locked_by) values (:k, :k, 1, :k, -1);
    insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer, sxozaaksleutel)
      values (:k, :k, :k, 1, 'B/' || :i, :k);
    insert into state (stateid, procesnr, edgenr) values (:k, :k, 9002);
    insert into vlaghistorie (vlaghistorieid, procesnr, code) values (:k, :k, 'bulk');
    insert into evenement (evenementid, subjectnr, zaaknr, startdd) values (:k, :k, :k, '2020-01-01');
    insert into evenementloc (evenementlocid, subjectnr, zaaknr) values (:k, :k, :k);
    insert into controle (controleid, subjectnr, zaaknr) values (:k, :k, :k);
    insert into overtreding (overtredingid, subjectnr, controlenr) values (:k, :k, :k);
    insert into bestmaatregelostv (bestmaatregelostvid, subjectnr, controlenr) values (:k, :k, :k);
    insert into bezwaarberoep (bezwaarberoepid, subjectnr, zaaknr) values (:k, :k, :k);
    insert into lg_geweigerd (lg_geweigerdid, subjectnr, zaaknr) values (:k, :k, :k);
    insert into vergunning (vergunningid, subjectnr, zaaknr) values (:k, :k, :k);
    insert into aanhangsel (aanhangselid, verg_zaaknr, zaaknr) values (:k, :k, :k);
    insert into ontheffing (ontheffingid, subjectnr, zaaknr) values (:k, :k, :k);
    insert into ges_bedrijf (ges_bedrijfid, bedrijfnr) values (:k, :k);
    insert into ges_document (ges_documentid, ges_bedrijfnr, externid) values (:k, :k, 'bulk');
    insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, rolnr) values (3 * :k, :k, 2);
    insert into ges_vergunning (ges_vergunningid, ges_bedrijfnr) values (:k, :k);
    insert into ges_aanhangsel (ges_aanhangselid, ges_vergunningnr) values (:k, :k);
    insert into ges_terras (ges_terrasid, ges_bedrijfnr) values (:k, :k);
    insert into ges_teroptijden (ges_teroptijdenid, ges_terrasnr) values (:k, :k);
    insert into terras (terrasid, bedrijfnr) values (:k, :k);
    insert into terrasoptijden (terrasoptijdenid, terrasnr) values (:k, :k);
    insert into lokaliteit (lokaliteitid, bedrijfnr) values (:k, :k);
    insert into shv_lokaliteit (lokaliteitnr, waarde) values (:k, 1);
    i = i + 1;
  end
end)";

// The rows of the two subjects; each pair of rows is one of the subject
// under test and one of the other subject.
const char* const kRows[] = {
    "insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (501, 'Cafe', 1, 0, 0)",
    "insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (502, 'Bar', 1, 0, 0)",
    "insert into bedrijf (bedrijfid, subjectnr, naam) values (501, 501, 'Cafe')",
    "insert into bedrijf (bedrijfid, subjectnr, naam) values (502, 502, 'Bar')",
    "insert into persoon (persoonid, achternaam, voornaam, plaats) values (601, 'Dijk', 'Jan', 'Dorp')",
    "insert into persoon (persoonid, achternaam, voornaam) values (602, 'Berg', 'Piet')",
    "insert into persoon (persoonid, achternaam, voornaam) values (603, 'Zon', 'Kees')",
    // Two persons of one name, the later key stored first.
    "insert into persoon (persoonid, achternaam, voornaam) values (605, 'Smit', 'Jan')",
    "insert into persoon (persoonid, achternaam, voornaam) values (604, 'Smit', 'Jan')",
    "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (605, 501, 1, 2)",
    "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (604, 501, 1, 2)",
    // Jan holds two roles; Piet is the tap manager; Kees is of the other subject.
    "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (601, 501, 1, 0)",
    "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (601, 501, 1, 2)",
    "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (602, 501, 9, 3)",
    "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (602, 501, 1, 4)",
    "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (603, 502, 1, 2)",
    "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (603, 502, 9, 3)",
    "insert into kind (kindid, persoonnr, voornaam) values (701, 601, 'Eva')",
    "insert into kind (kindid, persoonnr, voornaam) values (702, 603, 'Tom')",
    "insert into kind (kindid, persoonnr, voornaam) values (703, 602, 'Bo')",
    "insert into gebruiker (gebruikerid, naam) values (5, 'Els')",
    "insert into proces (procesid, subjectnr, produkttypenr, zaaknr, locked_by) values (801, 501, 1, 901, -1)",
    "insert into proces (procesid, subjectnr, produkttypenr, zaaknr, locked_by) values (802, 502, 1, 902, -1)",
    "insert into proces (procesid, subjectnr, produkttypenr, zaaknr, locked_by) values (803, 501, 9, 0, -1)",
    "insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer, sxozaaksleutel) values (901, 501, "
    "801, 1, 'DH/1', '4711')",
    "insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer, sxozaaksleutel) values (902, 502, "
    "802, 9, 'DH/2', '4712')",
    // Two states at one edge, whose edge is in two lists; the bulk shares it.
    "insert into statelist (statelistid, description) values (9101, 'Aanvraag loopt')",
    "insert into statelist (statelistid, description) values (9102, 'In behandeling')",
    "insert into statelist (statelistid, description) values (9103, 'Afgerond')",
    "insert into edgestatelist (edgenr, statelistnr) values (9001, 9101)",
    "insert into edgestatelist (edgenr, statelistnr) values (9002, 9102)",
    "insert into edgestatelist (edgenr, statelistnr) values (9002, 9101)",
    "insert into edgestatelist (edgenr, statelistnr) values (9003, 9103)",
    "insert into state (stateid, procesnr, edgenr) values (811, 801, 9002)",
    "insert into state (stateid, procesnr, edgenr) values (812, 801, 9002)",
    "insert into state (stateid, procesnr, edgenr) values (813, 802, 9003)",
    "insert into vlaghistorie (vlaghistorieid, procesnr, code) values (821, 801, 'a')",
    "insert into vlaghistorie (vlaghistorieid, procesnr, code) values (822, 802, 'x')",
    "insert into vlaghistorie (vlaghistorieid, procesnr, code) values (823, 801, 'b')",
    "insert into evenement (evenementid, subjectnr, zaaknr) values (831, 501, 901)",
    "insert into evenement (evenementid, subjectnr, zaaknr) values (832, 502, 902)",
    "insert into evenementloc (evenementlocid, subjectnr, zaaknr) values (841, 501, 901)",
    "insert into evenementloc (evenementlocid, subjectnr, zaaknr) values (842, 502, 902)",
    "insert into controle (controleid, subjectnr, zaaknr) values (851, 501, 901)",
    "insert into controle (controleid, subjectnr, zaaknr) values (852, 502, 902)",
    "insert into controle (controleid, subjectnr, zaaknr) values (853, 501, 901)",
    "insert into overtreding (overtredingid, subjectnr, controlenr) values (861, 501, 851)",
    "insert into overtreding (overtredingid, subjectnr, controlenr) values (862, 502, 852)",
    "insert into overtreding (overtredingid, subjectnr, controlenr) values (863, 501, 853)",
    "insert into bestmaatregelostv (bestmaatregelostvid, subjectnr, controlenr) values (871, 501, 851)",
    "insert into bestmaatregelostv (bestmaatregelostvid, subjectnr, controlenr) values (872, 502, 852)",
    "insert into bezwaarberoep (bezwaarberoepid, subjectnr, zaaknr) values (881, 501, 901)",
    "insert into bezwaarberoep (bezwaarberoepid, subjectnr, zaaknr) values (882, 502, 902)",
    "insert into bezwaarberoep (bezwaarberoepid, subjectnr, zaaknr) values (883, 501, 901)",
    "insert into lg_geweigerd (lg_geweigerdid, subjectnr, zaaknr) values (891, 501, 901)",
    "insert into lg_geweigerd (lg_geweigerdid, subjectnr, zaaknr) values (892, 502, 902)",
    "insert into vergunning (vergunningid, subjectnr, zaaknr) values (901, 501, 901)",
    "insert into vergunning (vergunningid, subjectnr, zaaknr) values (902, 502, 902)",
    "insert into aanhangsel (aanhangselid, verg_zaaknr, zaaknr) values (911, 901, 901)",
    "insert into aanhangsel (aanhangselid, verg_zaaknr, zaaknr) values (912, 902, 902)",
    "insert into document (documentid, subjectnr, zaaknr, produkttypenr, externid) values (1101, 501, 901, 1, 'D-1')",
    "insert into document (documentid, subjectnr, zaaknr, produkttypenr, externid) values (1102, 502, 902, 1, 'D-2')",
    "insert into documentp (documentpid, persoonnr, naam) values (1121, 601, 'paspoort')",
    "insert into documentp (documentpid, persoonnr, naam) values (1122, 603, 'paspoort')",
    // A third subject's event permit case with two events.
    "insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (503, 'Feest', 1, 0, 0)",
    "insert into proces (procesid, subjectnr, produkttypenr, zaaknr, locked_by) values (804, 503, 22, 903, -1)",
    "insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer) values (903, 503, 804, 22, 'EV/1')",
    "insert into evenement (evenementid, subjectnr, zaaknr, startdd) values (833, 503, 903, '2025-06-01')",
    "insert into evenement (evenementid, subjectnr, zaaknr, startdd) values (834, 503, 903, '2025-05-01')",
    // The earlier tap exemption, of the other subject.
    "insert into ontheffing (ontheffingid, subjectnr, zaaknr, beschrijving, datumverlening) values (1001, 502, 902, "
    "'Tap', '2024-01-01')",
    "insert into tapontheffing (zaaknr, registratienummer) values (902, 'DH/2')",
    // Snapshots: Jan twice in roles that count, Kees as applicant.
    "insert into ges_bedrijf (ges_bedrijfid, bedrijfnr) values (921, 501)",
    "insert into ges_bedrijf (ges_bedrijfid, bedrijfnr) values (922, 502)",
    "insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, produkttypenr, rolnr) values (601, 921, 1, 2)",
    "insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, produkttypenr, rolnr) values (601, 921, 9, 2)",
    "insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, produkttypenr, rolnr) values (602, 921, 9, 3)",
    "insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, produkttypenr, rolnr) values (603, 921, 1, 0)",
    "insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, produkttypenr, rolnr) values (603, 922, 1, 2)",
    "insert into ges_document (ges_documentid, ges_bedrijfnr, externid) values (1111, 921, 'C-1')",
    "insert into ges_document (ges_documentid, ges_bedrijfnr, externid) values (1112, 922, 'C-2')",
    "insert into ges_vergunning (ges_vergunningid, ges_bedrijfnr) values (931, 921)",
    "insert into ges_vergunning (ges_vergunningid, ges_bedrijfnr) values (932, 922)",
    "insert into ges_aanhangsel (ges_aanhangselid, ges_vergunningnr) values (941, 931)",
    "insert into ges_aanhangsel (ges_aanhangselid, ges_vergunningnr) values (942, 932)",
    "insert into ges_terras (ges_terrasid, ges_bedrijfnr) values (951, 921)",
    "insert into ges_terras (ges_terrasid, ges_bedrijfnr) values (952, 922)",
    "insert into ges_teroptijden (ges_teroptijdenid, ges_terrasnr) values (961, 951)",
    "insert into ges_teroptijden (ges_teroptijdenid, ges_terrasnr) values (962, 952)",
    "insert into terras (terrasid, bedrijfnr) values (971, 501)",
    "insert into terras (terrasid, bedrijfnr) values (972, 502)",
    "insert into terrasoptijden (terrasoptijdenid, terrasnr) values (981, 971)",
    "insert into terrasoptijden (terrasoptijdenid, terrasnr) values (982, 972)",
    "insert into lokaliteit (lokaliteitid, bedrijfnr) values (991, 501)",
    "insert into lokaliteit (lokaliteitid, bedrijfnr) values (992, 502)",
    "insert into shv_lokaliteit (lokaliteitnr, waarde) values (991, 1)",
    "insert into shv_lokaliteit (lokaliteitnr, waarde) values (992, 1)",
};

// Each row of the query as its columns joined by "|".
QStringList Rows(const QString& sql) {
  // The order of the list is the order the query gives, and the tests compare lists with their
  // order, so a query that can return several rows needs an order of its own if that order is to
  // be relied on. An empty result gives an empty list.
  QStringList rows;
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  for (; !q->Eof(); q->Next()) {
    QStringList fields;
    // A null column counts as a field with empty text, so it still gets its place between the
    // bars: a subject 502 without an owner comes out as "502|".
    for (int i = 0; i < q->FieldCount(); ++i) fields << q->Fields(i).AsString();
    rows << fields.join(QLatin1Char('|'));
  }
  return rows;
}

// The texts of the nodes the expression selects.
QStringList Texts(const TXmlNode& node, const QString& expression) {
  // The expression is relative to the given node, so a path starts below the root:
  // "kinderen/kind/voornaam" and not "import/kinderen/...". When nothing matches the list is
  // empty, which shows up as a difference from the expected texts and not as an error here.
  QStringList texts;
  for (const TXmlNode& n : node.selectNodes(expression)) texts << n.text();
  return texts;
}

// Gives the root element of a new, empty document for a writer to add to. Only the element is
// returned, so the callers rely on the node keeping its tree alive after the local document
// variable is gone.
TXmlNode ImportNode() {
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(QStringLiteral("<import/>"));
  return document.documentElement();
}

}  // namespace

// Builds the full data set again for each test, since gtest calls SetUp before every TEST_F. That
// is why one test can delete the persons and company of subject S while the other still finds
// them.
class SubjectRowsTest : public AppDbTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: the modules and the inserts below work on the database it
    // makes ready.
    AppDbTest::SetUp();
    // The history and the motor helper that the first test calls are taken from this object, so it
    // has to live as long as the steps that use them.
    FModules = std::make_unique<TAppModules>(TAppModules::amCaseModules | TAppModules::amXmlMotorHelper |
                                             TAppModules::amPersoonLib);
    FMotor = std::make_unique<TmodXmlMotorImportExport>();
    // The XmlWrite calls get no key of their own, only the node to write to. The subject and the
    // process set here decide whose rows they write, so without these two calls the steps on the
    // XML would have no subject to look for.
    FMotor->SetSubjectID(S);
    FMotor->SetProcesID(PS);
    // Product type 1 is the type of process 801, the process the motor was given above.
    FParent->SetCurrentProduktTypeID(1);
    modDataParent->SetGebruikernummer(1);
    modData->SetGebruikernummer(1);
    // The first arg fills %1 and the second %2, because arg replaces the lowest numbered mark that
    // is left. Swapping the two calls would make a million subjects with keys from 2000, right
    // across the fixed keys.
    Exec(QString::fromLatin1(kBulkBlock).arg(kBulk).arg(kBase));
    for (const char* row : kRows) Exec(QString::fromLatin1(row));
    // Commits the rows but keeps the transaction context, so the code under test finds them as
    // stored data also when it reads in a transaction of its own.
    ZavDatabase->CommitRetaining();
  }
  void TearDown() override {
    // The reverse of the order in SetUp: the motor goes before the modules, and both go before the
    // base class takes down the database. Left to the destructor of the fixture, they would
    // outlive the base TearDown.
    FMotor.reset();
    FModules.reset();
    AppDbTest::TearDown();
  }

  // What the motor writes into a new document, as the texts the expression
  // selects in it.
  QStringList Xml(const std::function<void(const TXmlNode&)>& write, const QString& expression) {
    // Each call starts from a document of its own, so the texts found come from this one write and
    // not from an earlier step.
    const TXmlNode node = ImportNode();
    write(node);
    return Texts(node, expression);
  }

  // The modules are declared before the motor because members are destroyed in reverse order,
  // which gives the same order as TearDown.
  std::unique_ptr<TAppModules> FModules;
  std::unique_ptr<TmodXmlMotorImportExport> FMotor;
};

// One step of the subject's everyday work and what it gives.
struct TCase {
  // Shown with SCOPED_TRACE when a check of this step fails. All steps share the same two checks,
  // so without it the failing line would not tell which step went wrong.
  const char* Name;
  // Does the work and returns what it gave. Everything inside it is counted, including the making
  // of a frame or dialog and the query that looks at the result afterwards.
  std::function<QStringList()> Run;
  // Compared with its order and its duplicates: two equal texts, as for the two persons named
  // Smit, have to be given twice.
  QStringList Expected;
  // Made ready before the reads are counted.
  std::function<void()> Before = {};
};

TEST_F(SubjectRowsTest, EachLookUpGivesTheSubjectsRowsAndReadsNoWholeTable) {
  // The steps below capture these references and the two helpers by reference. That holds because
  // they are run further down in this same function; a step kept for later use would point at
  // objects that are gone.
  TmodXmlMotorImportExport& motor = *FMotor;
  TmodXmlMotorHelper& helper = *FModules->XmlMotorHelper();
  TmodHistory& history = *FModules->History();
  const auto n = [](int value) { return QStringList{QString::number(value)}; };
  // Gives the data behind the items and not the visible texts, so the steps compare record keys
  // and do not depend on how an item is worded.
  const auto items = [](const QComboBox& box) {
    QStringList data;
    for (int i = 0; i < box.count(); ++i) data << box.itemData(i).toString();
    return data;
  };

  // The steps run in this order on one database and nothing is put back between them, so each sees
  // the changes of those before it. A new look-up for subject S belongs before the deletes, and a
  // step that changes rows must leave what the later ones expect.
  const QList<TCase> cases = {
      {"the persons frame lists the subject's persons once each",
       [&] {
         // Made inside the step, so the reads of building and filling the frame fall under the
         // limit too.
         TsfmPersoon frame;
         frame.SetSubjectID(S);
         frame.SetTypePersoon({tpOndernemer, tpVrijwilliger});
         // Comes after the subject and the person types are set, as these decide what is listed.
         // Jan has roles 0 and 2 at this subject and Piet has two roles as well, yet each must
         // appear once.
         frame.Initialize();
         // Each row with the key it selects: one name in key order.
         QStringList rows;
         for (int i = 0; i < frame.lbPersonen->count(); ++i) {
           // PersoonID follows the selected row, so the row has to be selected before the key is
           // asked. The key is what tells the two items "Smit, Jan" apart: 604 has to come before
           // 605, although 605 was stored first.
           frame.lbPersonen->setCurrentRow(i);
           rows << frame.lbPersonen->item(i)->text() + QStringLiteral("|%1").arg(frame.PersoonID());
         }
         return rows;
       },
       {"Berg, Piet|602", "Dijk, Jan|601", "Smit, Jan|604", "Smit, Jan|605"}},
      {"a new person's authorised representatives are the subject's persons",
       [&] {
         QStringList offered;
         // Set up before NewPersoon is called, because that call does not return while its dialog
         // is open; the box can only be read from in here.
         WhenModal<TfrmNieuwPersoon>([&](TfrmNieuwPersoon* dialog) {
           for (int i = 0; i < dialog->cbxGevolmachtigde->count(); ++i)
             offered << dialog->cbxGevolmachtigde->itemText(i);
           // Cancelling closes the dialog and lets NewPersoon return without a new person. Without
           // the click the test would hang.
           dialog->cmdAnnuleren->click();
         });
         TfrmNieuwPersoon dialog;
         dialog.NewPersoon(S, true);
         return offered;
       },
       {"Berg,  Piet", "Dijk,  Jan", "Smit,  Jan", "Smit,  Jan"},
       // The place boxes read the places once a run.
       [&] {
         // This first call reads the place of each of the 6005 persons, far above the limit of
         // 1000 reads. Done here it is not counted, and the step measures the dialog alone.
         TStringObjectList places;
         modData->GetPlaatsNamen(places);
       }},
      {"the known document ids of the subject and its snapshots",
       [&] { return TDocumentenLijstDms::BekendeIds(S); },
       {"D-1", "C-1"}},
      {"the first start date of a subject's events",
       [&] { return QStringList{DateTimeToQDate(modDataParent->GetStartDdEvOstv(503)).toString(Qt::ISODate)}; },
       {"2025-05-01"}},
      {"the tap exemption dialog offers the subject's tap managers and the earlier exemptions",
       [&] {
         TfrmMaakTapOntheffing dialog;
         // If the dialog can't be prepared, the step returns a text that is not expected, so the
         // report shows that reason instead of a set of empty boxes.
         if (!dialog.Bereid(S)) return QStringList{"not prepared"};
         QStringList result;
         // Piet is expected alone, for his role 3 with product type 9. Kees has the same role at
         // subject 502, and each bulk subject has such a person too, so a look-up that forgets the
         // subject gives thousands of names.
         for (int i = 0; i < dialog.lbxLeidinggevenden->count(); ++i) result << dialog.lbxLeidinggevenden->item(i)->text();
         // Three results in one list: the managers, the keys in the box and the text of the label.
         // Exemption 1001 belongs to subject 502, so this box is not limited to the subject. The
         // 2000 bulk exemptions have no tapontheffing row and must not be offered.
         return result << items(*dialog.cbxTapOntheffing) << dialog.txtOrgRegistratienummer->text();
       },
       {"Berg, Piet", "1001", "( DH/2 )"}},
      {"objections of the subject's cases, newest first",
       [&] {
         TsfmBezwaarBeroep frame;
         frame.SetSubjectID(S);
         // Fills the picker for the subject set just before. 882 hangs on the case of subject 502
         // and must be missing, and of the two that remain the highest key comes first.
         frame.UpdateUI();
         return items(*frame.cbxBzbPicker);
       },
       {"883", "881"}},
      {"inspections of the subject's cases, newest first",
       [&] {
         TsfmBestuurlijkeMaatregel frame;
         frame.SetSubjectID(S);
         // The same pattern as for the objections: 851 and 853 are of case 901, while 852 is of
         // the other subject's case.
         frame.UpdateUI();
         return items(*frame.cbxBsmPicker);
       },
       {"853", "851"}},
      {"the status of the subject's process lists each list once",
       [&] { return QStringList{modData->GetStatus(S, 1)}; },
       {"Aanvraag loopt, In behandeling"}},
      {"the case number of a process", [&] { return QStringList{modDataParent->GetRegistratieNummerFromProces(PS)}; },
       {"DH/1"}},
      {"the subject of a case key", [&] { return n(modData->GetSubjectIDBySxoZaaknummer(4711)); }, n(S)},
      {"a new user of a process becomes the owner of its subject only",
       [&] {
         // User 5 is Els, and process 801 belongs to subject 501. The query after it asks for both
         // subjects, so an update that reaches too far would show as "502|Els".
         modData->UpdateGebruikerOnProces(PS, 5, false);
         return Rows(QStringLiteral("select subjectid, eigenaar from subject where subjectid in (501, 502) order by 1"));
       },
       {"501|Els", "502|"}},
      {"the snapshot's employees count each person once",
       [&] { return n(history.GetTotalWerknemers(G)); }, n(2)},
      {"children of the subject's persons", [&] { return Xml([&](const TXmlNode& x) { motor.XmlWriteKind(x); }, "kinderen/kind/voornaam"); },
       {"Eva", "Bo"}},
      {"refused fees of the subject's cases",
       [&] { return Xml([&](const TXmlNode& x) { motor.XmlWriteLgGeweigerd(x); }, "lggeweigerden/lggeweigerd/zaaknr"); },
       n(ZS)},
      {"appendices of the subject's permits",
       [&] { return Xml([&](const TXmlNode& x) { motor.XmlWriteAanhangsel(x); }, "aanhangsels/aanhangsel/aanhangselid"); },
       {"911"}},
      {"events of the subject's cases",
       [&] { return Xml([&](const TXmlNode& x) { motor.XmlWriteEvenementen(x); }, "evenementen/evenement/evenementid"); },
       {"831"}},
      {"event locations of the subject's cases",
       [&] {
         // Location 842 of case 902 is the row that would turn up here if the writer did not keep
         // to the subject's own cases.
         return Xml([&](const TXmlNode& x) { motor.XmlWriteEvenementenLoc(x); },
                    "evenementenloc/evenementloc/evenementlocid");
       },
       {"841"}},
      {"offences of the subject's inspections",
       [&] { return Xml([&](const TXmlNode& x) { motor.XMLWriteOvertreding(x); }, "overtredingen/overtreding/overtredingid"); },
       {"861", "863"}},
      {"measures of the subject's inspections",
       [&] {
         // Measures are tied to a case only through their inspection: 871 hangs on inspection 851,
         // which hangs on case 901. Measure 872 goes by 852 to case 902 and must stay out.
         return Xml([&](const TXmlNode& x) { motor.XmlWriteBestMaatregelOstv(x); },
                    "bestmaatregelenostv/bestmaatregelostv/bestmaatregelostvid");
       },
       {"871"}},
      {"objections of the subject's cases in the data",
       [&] {
         // The same two objections as in the picker above, but here in rising key order: 881 and
         // then 883. The two orders are separate expectations, so a shared query can't simply be
         // given one of them.
         return Xml([&](const TXmlNode& x) { motor.XmlWriteBezwaarBeroep(x); },
                    "bezwarenberoepen/bezwaarberoep/bezwaarberoepid");
       },
       {"881", "883"}},
      {"the history of the subject's processes",
       [&] { return Xml([&](const TXmlNode& x) { helper.XmlWriteGeschiedenis(x, true); }, "geschiedenis/actie/code"); },
       {"a", "b"}},
      // Deleting last: these take rows the look-ups above read.
      {"deleting a snapshot takes its appendices and terrace hours only",
       [&] {
         // The appendices and terrace hours do not carry the key of the snapshot; they are reached
         // through their parents. 941 goes by permit 931 and 961 by terrace 951 to snapshot 921,
         // so they have to be found before those parents are deleted.
         history.DeleteGesBedrijf(G);
         // This query is part of the counted work. The bound on the key keeps the 2000 bulk rows
         // out of both the result and the reads, leaving 942 and 962 of the other snapshot. One
         // arg fills both places marked %1.
         return Rows(QStringLiteral("select ges_aanhangselid from ges_aanhangsel where ges_aanhangselid < %1 union all "
                                    "select ges_teroptijdenid from ges_teroptijden where ges_teroptijdenid < %1")
                         .arg(kBase));
       },
       {"942", "962"}},
      {"deleting the subject's persons leaves those of the other subject",
       [&] {
         // Subject 501 has six rolpersoon rows at this point: two for Jan, two for Piet and one
         // for each Smit. All six have to go, and the two that stay are both of Kees, who holds
         // two roles at subject 502.
         modData->DeletePersonen(S);
         return Rows(QStringLiteral("select persoonnr, subjectnr from rolpersoon where subjectnr in (501, 502) order by 1, 2"));
       },
       {"603|502", "603|502"}},
      {"deleting the company takes its terrace hours and premises values only",
       [&] {
         modData->DeleteBedrijf(S, BS);
         // Terrace hours 981 were reached through terrace 971 and premises value 991 through
         // lokaliteit 991, both of company 501. What is left below kBase is the other company's
         // 982 and 992.
         return Rows(QStringLiteral("select terrasoptijdenid from terrasoptijden where terrasoptijdenid < %1 union all "
                                    "select lokaliteitnr from shv_lokaliteit where lokaliteitnr < %1")
                         .arg(kBase));
       },
       // With every bulk row in place: the case's, inspection's and
       // measures' deletes go by their own keys too.
       {"982", "992"}},
      {"restoring the other company's snapshot puts back its terrace hours and drops the snapshot",
       [&] {
         // Works on snapshot 922, which the preparation of this step marks with huidig = 1. The
         // delete of snapshot 921 above does not touch it.
         history.RestoreHistory(T, false);
         // Three counts: the hours under the company's terrace as it is now, the old hours 982,
         // and the hours of the snapshot's terrace 952. Expected are 1, 0 and 0, so the old row is
         // replaced by one with another key. The terrace is looked up by company because its key
         // may have changed; the subquery needs exactly one terrace there.
         return Rows(QStringLiteral("select count(*) from terrasoptijden where terrasnr = (select terrasid from terras "
                                    "where bedrijfnr = %1) union all select count(*) from terrasoptijden where "
                                    "terrasoptijdenid = 982 union all select count(*) from ges_teroptijden where "
                                    "ges_terrasnr = 952")
                         .arg(BT));
       },
       {"1", "0", "0"},
       [&] { Exec(QStringLiteral("update ges_bedrijf set huidig = 1 where ges_bedrijfid = %1").arg(G2)); }},
  };

  testsupport::TDbWorkMonitor monitor(*FDb);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Runs before the first measurement, so its reads stay out of the difference.
    if (c.Before) c.Before();
    const testsupport::TDbWorkMonitor::TWork before = monitor.Work();
    const QStringList rows = c.Run();
    const testsupport::TDbWorkMonitor::TWork after = monitor.Work();
    // EXPECT and not ASSERT, so one failing step does not hide the results of the rest. As the
    // steps share their data, a failed delete or update can still make later steps fail; look at
    // the first failure first.
    EXPECT_EQ(rows, c.Expected);
    EXPECT_LT(after.Reads - before.Reads, kMaxReads);
  }
  // The bulk is untouched.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden")), kBulk + 1);
  // The fixed snapshot rows 961 and 962 are gone by now, one with the deleted snapshot and one
  // with the restored one. In the count before it, 981 and 982 are gone as well, but the restore
  // added one row, hence kBulk + 1 there.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_teroptijden")), kBulk);
  // Four role rows for each bulk subject, 8000 in all. DeletePersonen must not have taken any of
  // them.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where subjectnr >= %1").arg(kBase)), 4 * kBulk);
}

// The place boxes read every person's place once; after that a saved
// subject adds its persons' places, read from its own persons, where the
// server's "select distinct" would have put them.
TEST_F(SubjectRowsTest, ThePlacesAreReadOnceAndExtendedInTheServersOrder) {
  // The yardstick: it asks the server afresh on every call and drops null, empty and blank places.
  // The test for blank uses trimmed, but the place itself goes into the list unchanged, trailing
  // spaces included.
  const auto server = [] {
    QStringList places;
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select distinct plaats from persoon"));
    for (; !q->Eof(); q->Next())
      if (!q->Fields(0).AsString().trimmed().isEmpty()) places << q->Fields(0).AsString();
    return places;
  };
  // The list as modData gives it to the place boxes, which the test holds against the server's own
  // answer.
  const auto kept = [] {
    TStringObjectList places;
    modData->GetPlaatsNamen(places);
    return places.Texts();
  };
  // "Dorp" and "Dorp " are one place to the server, which keeps either.
  const auto bare = [](QStringList places) {
    // Takes off trailing spaces only. With trimmed the tab of "Dorp\t" would go as well, and that
    // place would wrongly become equal to "Dorp".
    for (QString& p : places)
      while (p.endsWith(QLatin1Char(' '))) p.chop(1);
    return places;
  };
  // Also the call that makes modData read the places, so the list exists before the new persons
  // are added. Without it, the extension further down would have nothing to extend.
  EXPECT_EQ(kept(), server());
  // Before "Dorp" by the space it is compared with; a character beyond
  // U+FFFF after U+FB01 as in UTF-8; empty and blank places are no places.
  const QString places[] = {QStringLiteral("Aalst"),       QStringLiteral("Dorp "),  QStringLiteral("Dorp!"),
                            QStringLiteral("Dorp\t"),      QStringLiteral("dorp"),   QStringLiteral("\u00c9mmen"),
                            QStringLiteral("\U0001F3E0x"), QStringLiteral("\uFB01x"), QStringLiteral("Bulk 2"),
                            QStringLiteral("  "),          QString()};
  // The eleven persons get keys 701 to 711, free in persoon between the fixed persons up to 605
  // and the bulk from 3000000. The same numbers in kind do no harm, as that is another table.
  int id = 701;
  for (const QString& place : places) {
    // The place is put between quotes as it is, so a place with an apostrophe can't be added to
    // the list without doubling it. The empty QString becomes '' and is stored as an empty text,
    // not as null.
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, plaats) values (%1, 'Plaats', '%2')").arg(id).arg(place));
    // The role ties the person to subject S, which is how the extension finds the place. The key
    // is raised only here, after both inserts have used it.
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 1, 2)")
             .arg(id++)
             .arg(S));
  }
  ZavDatabase->CommitRetaining();
  testsupport::TDbWorkMonitor monitor(*FDb);
  const testsupport::TDbWorkMonitor::TWork before = monitor.Work();
  // Both the extension and the fetch after it are counted. Subject S has 15 persons by now, while
  // reading the places again from all 6016 persons would break the limit.
  modData->PlaatsNamenAanvullen(S);
  const QStringList after = kept();
  // Measured before server() is called again, because that query reads the whole persons table and
  // would spoil the count.
  EXPECT_LT(monitor.Work().Reads - before.Reads, kMaxReads);
  // Compares the order too. "Dorp\t" comes before "Dorp" because the tab (9) is below the padding
  // space (32), and "Dorp!" after it because "!" is 33. U+1F3E0 starts with D83C in UTF-16, below
  // FB01, but with F0 in UTF-8, above the EF of U+FB01, so a plain QString comparison would put
  // these two the wrong way round.
  EXPECT_EQ(bare(after), bare(server()));
  // Exactly one of the two spellings is kept, whichever it is. The count matches whole texts, so
  // "Dorp!" and "Dorp\t" are not included.
  EXPECT_EQ(after.count(QStringLiteral("Dorp")) + after.count(QStringLiteral("Dorp ")), 1);
}
