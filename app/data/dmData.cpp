/*
 * Serves lookups and small updates on the case database: users, violations, businesses and their
 * subjects, owners of premises and the roles persons hold. Methods build their SQL as text and run
 * it through Db(), and a lookup that finds nothing mostly answers with a fallback number instead
 * of raising. The place names are the one result kept between calls: read on first use, extended
 * in sorted order and dropped as a whole. Roles travel as text lines "product type=role" that are
 * read into a list, changed there in memory, and reach the database only when the list is written
 * back.
 */
#include "dmData.h"

#include "QvIntlist.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSubjectPersonen.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

TmodData* modData = nullptr;

namespace {

// Looks the global up at each call, so ZavDatabase must be set before a method that uses the
// database runs.
TFbBaseDatabase& Db() { return *ZavDatabase; }

// Prepares text for the inside of a quoted literal; the quotes themselves stand in the statements.
QString Esc(const QString& text) { return SqlEscape(text); }

// The query must give the id as its first column and the text as "beschrijving"; the id goes into
// the list beside its text. The default skipID of -1 leaves nothing out as long as no row has that
// id.
void FillIdList(const QString& sql, TStringObjectList& list, int skipID = -1) {
  list.Clear();
  TDataSetPtr q = Db().OpenQuery(sql);
  for (; !q->Eof(); q->Next()) {
    const int id = q->Fields(0).AsInteger();
    if (id == skipID) continue;
    list.Add(FieldText(*q, QStringLiteral("beschrijving")), id);
  }
}

}  // namespace

TmodData::TmodData() = default;

// Runs the teardown without a sender, so deleting the module is enough to drop the place names and
// let the parent clean up.
TmodData::~TmodData() { DataModuleDestroy(nullptr); }

void TmodData::DataModuleCreate(QObject* Sender) {
  TmodDataParent::DataModuleCreate(Sender);
  SetLastSelectedDirectory(QString());
  FDefaultBedrijfUitgeklapt = true;
  // Marks the place names as not read, so that the first request for them goes to the database.
  ClearPlaatsNamen();
}

// Own state goes before the parent's, the reverse of the order in DataModuleCreate.
void TmodData::DataModuleDestroy(QObject* Sender) {
  ClearPlaatsNamen();
  TmodDataParent::DataModuleDestroy(Sender);
}

// Both sides are put in lower case, so the case of the name does not matter; 0 means that no user
// has it.
int TmodData::GetGebruikerIDByNaam(const QString& Naam) {
  return Db().GetInteger(
      Fmt(QStringLiteral("SELECT GEBRUIKERID FROM GEBRUIKER WHERE LOWER(NAAM)='%s'"), Esc(Naam.toLower())), 0);
}

void TmodData::GetGebruikersList(TStringObjectList& List) {
  List.Clear();
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("select naam from gebruiker order by naam"));
  for (; !q->Eof(); q->Next()) List.Add(FieldText(*q, QStringLiteral("naam")));
}

// Type 1 gives True, type 2 sets IsInkijk, and another type gives neither. SpecInkijk is read
// whatever the type is, so look at IsInkijk before using it.
bool TmodData::IsAdmin(int GebruikerID, bool& IsInkijk, QString& SpecInkijk) {
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select gebruikertype, inkijkspec from gebruiker where gebruikerid = %d"), GebruikerID));
  // GeenAccountGezien is called only when the unknown id is that of the current user; looking up
  // somebody else must not count as the current user lacking an account. An id of 0 or less skips
  // this branch even without a row.
  if (q->Eof() && GebruikerID > 0) {
    // A user the database does not know has no right: he sees at most.
    if (GebruikerID == modDataParent->Gebruikernummer()) GeenAccountGezien();
    IsInkijk = true;
    SpecInkijk.clear();
    return false;
  }
  const int type = FindFieldInt(*q, QStringLiteral("gebruikertype"));
  IsInkijk = type == 2;
  SpecInkijk = FindFieldText(*q, QStringLiteral("inkijkspec"));
  return type == 1;
}

// Finds the module by name regardless of case and adds it when it is missing, so a mere lookup can
// write to the database. An empty name raises before anything is asked.
int TmodData::GetModuleIDFromAPVNaam(const QString& APVNaam) {
  if (APVNaam.isEmpty()) throw EAssertionFailed(QStringLiteral("APVNaam is leeg"));
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM APVMODULE WHERE LOWER(NAAM) ='%s'"), Esc(APVNaam.toLower())));
    if (!q->Eof()) return FieldIntDef(*q, QStringLiteral("APVMODULEID"), -1);
  }
  // The id is drawn before the insert, so it can be both stored and returned without reading the
  // new row back.
  const int id = Db().GetAnyID(QStringLiteral("GEN_APVMODULEID"));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("INSERT INTO APVMODULE(APVMODULEID, NAAM) VALUES (%d, '%s')"), id, SqlEscape(APVNaam, 255)));
  return id;
}

// An unknown description falls back to type 4, so a result of 4 does not prove that the
// description was found.
int TmodData::GetOndernemingsType(const QString& Beschrijving) {
  return Db().GetInteger(
      Fmt(QStringLiteral("SELECT ONDERNEMINGSTYPEID FROM ONDERNEMINGSTYPE WHERE LOWER(BESCHRIJVING) = '%s'"),
          Esc(Beschrijving.toLower())),
      4);
}

void TmodData::GetOndernemingsTypeList(TStringObjectList& AList) {
  FillIdList(QStringLiteral("SELECT ONDERNEMINGSTYPEID, beschrijving FROM ONDERNEMINGSTYPE ORDER BY ONDERNEMINGSTYPEID"),
             AList);
}

void TmodData::GetOndernemingsVormList(TStringObjectList& AList) {
  FillIdList(QStringLiteral("SELECT ONDERNEMINGSVORMID, beschrijving FROM ONDERNEMINGSVORM ORDER BY ONDERNEMINGSVORMID"),
             AList);
}

// Legal form 12 is left out of the choices, even when the table has it.
void TmodData::GetRechtsVormList(TStringObjectList& AList) {
  FillIdList(QStringLiteral("SELECT rechtsvormID, beschrijving FROM RECHTSVORM ORDER BY RECHTSVORMID"), AList, 12);
}

// Answers -1 when no violation refers to this number; the other lookups by number below use the
// same mark.
int TmodData::GetOvertredingIDFromLobID(int LobID) {
  return Db().GetInteger(
      QStringLiteral("select overtredingid from overtreding where lobestuursdwangnr = ") + QString::number(LobID), -1);
}

int TmodData::GetOvertredingIDFromLodID(int LodID) {
  return Db().GetInteger(
      QStringLiteral("select overtredingid from overtreding where lodwangsomnr = ") + QString::number(LodID), -1);
}

int TmodData::GetPersoonIdFromSxoNr(int SxoNr) {
  return Db().GetInteger(Fmt(QStringLiteral("select persoonid from persoon where sxonr = %d"), SxoNr), -1);
}

int TmodData::GetSubjectIDFromBedrijfID(int BedrijfID) {
  return Db().GetInteger(QStringLiteral("select subjectnr from bedrijf where bedrijfid = ") + QString::number(BedrijfID),
                         -1);
}

QString TmodData::GetSubjectSoort(int SubjectID) {
  return Db().GetText(QStringLiteral("SELECT SUBJECTSOORT FROM SUBJECT WHERE SUBJECTID = ") + QString::number(SubjectID));
}

// EscapedOnce stands here instead of Esc because escaping an escaped text again would double its
// quotes once more and match no row. An unknown kind gives 0.
int TmodData::GetSubjectSoortNr(const QString& Soort) {
  // The case-system coupling passes the kind escaped.
  return Db().GetInteger(
      Fmt(QStringLiteral("SELECT SUBJECTSOORTID FROM SUBJECTSOORT WHERE LOWER(BESCHRIJVING) = '%s'"),
          EscapedOnce(Soort.toLower())),
      0);
}

int TmodData::GetSxoLocdSleutelBySubjectID(int SubjectID) {
  const int result =
      Db().GetInteger(Fmt(QStringLiteral("select SXOLOCDSLEUTEL from subject where subjectid = %d"), SubjectID), -1);
  GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Result GetSxoLocdSleutelBySubjectID(%d): %d"), SubjectID, result));
  return result;
}

// Looks for the exact branch first and then for any business with the same KvK number. The answer
// can therefore belong to another branch than the one asked for. Both SubjectID and BedrijfID are
// -1 when neither query finds a row.
int TmodData::GetSubjectIDByKvKnummer(const QString& KvK, const QString& Vestigingsnummer, int& BedrijfID) {
  GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("TmodData.GetSubjectIDByKvKnummer(KvK: %s; Vestigingsnummer: %s; out "
                                                "BedrijfID): SubjectID;"),
                                 KvK, Vestigingsnummer));
  int result = -1;
  BedrijfID = -1;
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select BedrijfID, subjectnr from bedrijf where kvknummer = '%s' and vestigingsnummer = '%s'"),
          Esc(KvK), Esc(Vestigingsnummer)));
  // This query has no order: with several branches under one number, the row the server hands over
  // first decides.
  if (q->Eof())
    q = Db().OpenQuery(Fmt(QStringLiteral("select BedrijfID, subjectnr from bedrijf where kvknummer = '%s'"), Esc(KvK)));
  if (!q->Eof()) {
    result = FieldIntDef(*q, QStringLiteral("subjectnr"), -1);
    BedrijfID = FieldIntDef(*q, QStringLiteral("BedrijfID"), -1);
  }
  GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("TmodData.GetSubjectIDByKvKnummer(KvK: %s; Vestigingsnummer: %s; "
                                                "BedrijfID: %d): SubjectID: %d;"),
                                 KvK, Vestigingsnummer, BedrijfID, result));
  return result;
}

// The same two steps as GetSubjectIDByKvKnummer, for callers that need only the business: -1 from
// the exact match leads to the search on the KvK number alone.
int TmodData::GetBedrijfIDByKvKnummer(const QString& KvK, const QString& Vestigingsnummer) {
  const int result = Db().GetInteger(
      Fmt(QStringLiteral("select bedrijfid from bedrijf where kvknummer = '%s' and vestigingsnummer = '%s'"), Esc(KvK),
          Esc(Vestigingsnummer)),
      -1);
  if (result != -1) return result;
  return Db().GetInteger(Fmt(QStringLiteral("select bedrijfid from bedrijf where kvknummer = '%s'"), Esc(KvK)), -1);
}

namespace {

// The server's order of two places in "select distinct": by their UTF-8
// bytes, the shorter one padded with spaces (so "Dorp" and "Dorp " are one
// place, and "Dorp<tab>" comes before "Dorp").
int VergelijkPlaatsen(const QByteArray& A, const QByteArray& B) {
  const qsizetype n = qMax(A.size(), B.size());
  for (qsizetype i = 0; i < n; ++i) {
    // The bytes are compared unsigned: as signed values the bytes of an accented letter would be
    // negative and sort before the plain letters, which is not the server's order.
    const uchar a = i < A.size() ? uchar(A[i]) : uchar(' ');
    const uchar b = i < B.size() ? uchar(B[i]) : uchar(' ');
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

}  // namespace

// Reads the places once and answers from memory afterwards. The query's own order is kept, because
// PlaatsNaamAanvullen searches the list by halving and relies on it.
void TmodData::GetPlaatsNamen(TStringObjectList& AList) {
  if (!FPlaatsNamenGelezen) {
    TDataSetPtr q = Db().OpenQuery(QStringLiteral("select distinct plaats from PERSOON"));
    for (; !q->Eof(); q->Next()) {
      const QString plaats = FieldText(*q, QStringLiteral("plaats"));
      // Blank places are dropped here, and PlaatsNaamAanvullen refuses them too, so the list holds
      // none.
      if (!plaats.trimmed().isEmpty()) FPlaatsNamenLijst.append(plaats);
    }
    // A separate flag and not the list's size tells that the read was done: a database without
    // places is then not asked again at each call.
    FPlaatsNamenGelezen = true;
  }
  AList.Clear();
  for (const QString& plaats : FPlaatsNamenLijst) AList.Add(plaats);
}

void TmodData::PlaatsNaamAanvullen(const QString& Plaats) {
  // Before the first read there is nothing to extend: GetPlaatsNamen will fetch a place that is
  // stored by then along with the rest.
  if (!FPlaatsNamenGelezen || Plaats.trimmed().isEmpty()) return;
  const QByteArray nieuw = Plaats.toUtf8();
  // The list is in the server's order: find the place by halving.
  qsizetype laag = 0, hoog = FPlaatsNamenLijst.size();
  // Places before laag sort before the new one, and places from hoog on sort after it. With Dorp,
  // Hoek, Zand and the new Meer: midden 1 is Hoek, so laag becomes 2; midden 2 is Zand, so hoog
  // becomes 2; Meer is inserted at 2, between Hoek and Zand.
  while (laag < hoog) {
    const qsizetype midden = (laag + hoog) / 2;
    const int c = VergelijkPlaatsen(FPlaatsNamenLijst[midden].toUtf8(), nieuw);
    // Equal under the server's rule, so also when only trailing spaces differ; the spelling
    // already in the list stays.
    if (c == 0) return;
    if (c < 0)
      laag = midden + 1;
    else
      hoog = midden;
  }
  FPlaatsNamenLijst.insert(laag, Plaats);
}

// Brings the places of one subject's persons into the list without reading the whole table again.
// The flag is tested first to save the query when PlaatsNaamAanvullen would ignore its rows
// anyway.
void TmodData::PlaatsNamenAanvullen(int SubjectID) {
  if (!FPlaatsNamenGelezen) return;
  // The text from SubjectPersonenBron must give the person table the alias P, since the selected
  // column is P.PLAATS.
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT DISTINCT P.PLAATS FROM ") + SubjectPersonenBron(SubjectID));
  for (; !q->Eof(); q->Next()) PlaatsNaamAanvullen(FieldText(*q, QStringLiteral("PLAATS")));
}

// List and flag are reset together: an empty list with the flag still set would pass for a
// database without places.
void TmodData::ClearPlaatsNamen() {
  FPlaatsNamenLijst.clear();
  FPlaatsNamenGelezen = false;
}

// Builds display lines in blocks, each closed by an empty line, followed by the separate contact
// lines. Without an owner there is one line saying so; an id that is not in the table leaves the
// list empty.
void TmodData::GetPandeigenaarInfo(int PandeigenaarID, QStringList& InfoStrings, bool InclusiefNaam) {
  InfoStrings.clear();
  if (PandeigenaarID <= 0) {
    InfoStrings.append(QStringLiteral("Geen pandeigenaar bekend."));
    return;
  }
  TDataSetPtr q =
      Db().OpenQuery(Fmt(QStringLiteral("select * from pandeigenaar where pandeigenaarid = %d"), PandeigenaarID));
  if (q->Eof()) return;
  const auto field = [&q](const char* name) { return FieldText(*q, QString::fromLatin1(name)); };
  const QString naam = field("naam");
  QString contactpersoon = field("contactpersoon");
  const QString geslacht = field("geslachtcontactpersoon");
  const QString plaats = field("plaats");
  const QString straat = field("straat");
  QString cijfers, letters, postcode;
  // Only the postcode is used below; cijfers and letters are there because the call needs
  // somewhere to put them.
  NormalizePostcodeString(field("postcode"), cijfers, letters, postcode, true, false);
  const TDateTime geboortedatum = FieldDateTime(*q, QStringLiteral("geboortedatum"));

  // A gender other than M or V gets both forms of address. Without a name nothing is put in front,
  // so the test further down still sees an empty text and leaves the line out.
  if (!contactpersoon.isEmpty()) {
    if (geslacht == QStringLiteral("M"))
      contactpersoon = QStringLiteral("de heer ") + contactpersoon;
    else if (geslacht == QStringLiteral("V"))
      contactpersoon = QStringLiteral("mevrouw ") + contactpersoon;
    else
      contactpersoon = QStringLiteral("de heer of mevrouw ") + contactpersoon;
  }

  // "plaats, land", without a dangling comma when either part is missing.
  QString geboren = (field("geboorteplaats") + QStringLiteral(", ") + field("geboorteland")).trimmed();
  // With only the place Delft the text is "Delft," after trimming: the comma at 5 is the last of 6
  // characters and is removed. With only a country the text starts with the comma, and with
  // neither it is just the comma, which leaves an empty text.
  const int comma = geboren.indexOf(QLatin1Char(','));
  if (geboren.startsWith(QLatin1Char(',')) || (comma >= 0 && comma == geboren.size() - 1))
    geboren = geboren.remove(QLatin1Char(',')).trimmed();
  // A date of 0 counts as unknown. A known date goes in front, as in "01-02-1970 te Delft,
  // Nederland", or stands alone when place and country are missing.
  if (geboortedatum > 0) {
    const QString datum = FormatDateTime(QStringLiteral("dd-mm-yyyy"), geboortedatum);
    geboren = geboren.isEmpty() ? datum : datum + QStringLiteral(" te ") + geboren;
  }

  if (InclusiefNaam && !naam.isEmpty()) InfoStrings << naam << QString();
  if (!contactpersoon.isEmpty()) InfoStrings << QStringLiteral("Contactpersoon: ") + contactpersoon << QString();
  // The three parts are joined only to test whether there is an address at all; one of them is
  // enough to write the whole block.
  if (!(straat + postcode + plaats).trimmed().isEmpty())
    InfoStrings << QStringLiteral("Adres:") << straat << Fmt(QStringLiteral("%s %s"), postcode, plaats) << QString();
  if (!geboren.isEmpty()) InfoStrings << QStringLiteral("Geboren: ") + geboren << QString();
  // Leaves out the line for an empty value, so no label stands without its content.
  const auto line = [&InfoStrings](const char* format, const QString& value) {
    if (!value.isEmpty()) InfoStrings << Fmt(QString::fromLatin1(format), value);
  };
  line("T: %s", field("telefoonnummer"));
  line("M: %s", field("mobielnummer"));
  line("F: %s", field("faxnummer"));
  line("E: %s", field("emailadres"));
  line("W: %s", field("website"));
}

namespace {

// The business form a kind text stands for: 1 commercial hospitality, 2
// liquor store, 3 para-commercial, 0 none.
int OndernemingsvormVanSoort(const QString& soort) {
  // The texts are compared exactly and in lower case, so the caller must lower the kind first.
  static const QStringList kCommercieel = {
      QStringLiteral("afhaalbedrijf"),      QStringLiteral("animeerbar"),
      QStringLiteral("bedrijfsrestaurant"), QStringLiteral("congrescentrum"),
      QStringLiteral("coffeeshop"),         QStringLiteral("creperie"),
      QStringLiteral("discotheek"),         QStringLiteral("escortbedrijf"),
      QStringLiteral("foyer in theater/bioscoop"), QStringLiteral("bar/restaurant-gedeelte hotel"),
      QStringLiteral("ijssalon"),           QStringLiteral("koffie-/theehuis"),
      QStringLiteral("lunchroom"),          QStringLiteral("restaurant"),
      QStringLiteral("sekswinkel"),         QStringLiteral("snackloket"),
      QStringLiteral("seksinrichting"),     QStringLiteral("speelautomatenhal"),
      QStringLiteral("theesalon"),          QStringLiteral("zalen-/partycentrum")};
  if (soort == QStringLiteral("slijterij")) return 2;
  // The fragment "caf" catches café and cafetaria with or without an accent. An empty kind also
  // counts as commercial. This test comes before the one for form 3, so a kind with both "caf" and
  // "soci" in it gets 1.
  if (soort.isEmpty() || soort.contains(QStringLiteral("caf")) || kCommercieel.contains(soort)) return 1;
  if (soort == QStringLiteral("ontmoetingscentrum") || soort.contains(QStringLiteral("soci")) ||
      soort.contains(QStringLiteral("clubgebouw")))
    return 3;
  return 0;
}

}  // namespace

// Fills in the business form of subjects that have none yet, derived from the text of their kind,
// and writes it to the subject and its business.
void TmodData::UpdateSubjectVormen() {
  struct TSubject {
    int ID;
    QString Straat;
    int SoortNr;
    QString Soort;
  };
  QList<TSubject> subjects;
  {
    // The subjects are gathered first and the query is released at the end of this block, so the
    // updates below do not change the table while it is being read. A missing subjecttypenr counts
    // as 0 and is therefore included.
    TDataSetPtr q =
        Db().OpenQuery(QStringLiteral("select subjectid, straat, subjecttypenr, subjectsoortnr, subjectsoort from subject"));
    for (; !q->Eof(); q->Next())
      if (FieldIntDef(*q, QStringLiteral("subjecttypenr"), 0) == 0)
        subjects.append({FieldIntDef(*q, QStringLiteral("subjectid"), 0), FieldText(*q, QStringLiteral("straat")),
                         FieldIntDef(*q, QStringLiteral("subjectsoortnr"), 0), FieldText(*q, QStringLiteral("subjectsoort"))});
  }
  // The position in the list is the form number; the empty text at 0 only keeps the others in
  // place, because form 0 is skipped before the list is used.
  static const QStringList kVormen = {QString(), QStringLiteral("Commerciele horecaonderneming"),
                                      QStringLiteral("slijterij"), QStringLiteral("paracommerciele instelling")};
  for (const TSubject& subject : subjects) {
    // When the subject also refers to a kind by number, the description there must match its own
    // text apart from case. Without a number the text alone decides.
    if (subject.SoortNr > 0) {
      TDataSetPtr q =
          Db().OpenQuery(Fmt(QStringLiteral("select * from subjectsoort where subjectsoortid = %d"), subject.SoortNr));
      const QString beschrijving = FindFieldText(*q, QStringLiteral("beschrijving"));
      if (beschrijving.compare(subject.Soort, Qt::CaseInsensitive) != 0) {
        MessageDlg(Fmt(QStringLiteral("Error, subjectsoort %s is niet goed teruggevonden! (%s op de %s)"), subject.Soort,
                       subject.Straat, beschrijving),
                   mtError, MsgButtons({mbOK}));
        // The mismatch is shown to the user and this subject stays as it was; the others are still
        // handled.
        continue;
      }
    }
    const int vorm = OndernemingsvormVanSoort(subject.Soort.toLower());
    // A kind without a form keeps type 0, so a next run will consider the subject again.
    if (vorm <= 0) continue;
    // A subject of kind "Slijterij" gets form 2: its business rows get the number, and the subject
    // gets the number and the text "slijterij". The subject's type, on which the selection above
    // depends, is written last.
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("update bedrijf set ondernemingsvormnr = %d where subjectnr = %d"), vorm, subject.ID));
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update subject set subjecttype = '%s', subjecttypenr = %d where subjectid = %d"),
                                 Esc(kVormen.at(vorm)), vorm, subject.ID));
  }
}

// ---------------------------------------------------------------------------
// Person roles per product type

namespace {

// The product types of an all-equal choice, in the order they are written.
const int kAllEqualProduktTypes[] = {1, 3, 4, 9, 20, 22, 23, 24, 25, 26, 27, 30, 19};

// One role as a list line: type 3 with role 7 is "3=7".
QString RolLine(int ProduktType, int Rol) { return Fmt(QStringLiteral("%d=%d"), ProduktType, Rol); }

// The part before the "=", which in a role line is the product type.
QString LineName(const QString& line) {
  QString name;
  QString value;
  SplitNameValue(line, name, value);
  return name;
}

// The part after the "=", which in a role line is the role.
QString LineValue(const QString& line) {
  QString name;
  QString value;
  SplitNameValue(line, name, value);
  return value;
}

}  // namespace

// Gives the person's roles at this subject in the form that DeleteRol, InsertRol and
// UpdateRollenlist work on. A missing number reads as 0, and 0 is also the number of a real role.
void TmodData::LeesVergunningRelatieLijst(int PersoonID, int SubjectID, QStringList& AList) {
  AList.clear();
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select * from ROLPERSOON where persoonnr = %d and subjectnr = %d"), PersoonID, SubjectID));
  for (; !q->Eof(); q->Next())
    AList.append(RolLine(FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0), FieldIntDef(*q, QStringLiteral("ROLNR"), 0)));
}

// The list is the complete new set of roles and not a change to the old one, so pass the roles
// that stay as well. HidePersoon is called before the new rows are added.
void TmodData::SchrijfVergunningRelatieLijst(int PersoonID, int SubjectID, const QStringList& AList, bool SaveToHistory) {
  HidePersoon(PersoonID, SubjectID, SaveToHistory);
  // Every list of a subject's persons finds them by their role rows: a
  // person entered without any role ("geen directe rol") keeps one, so the
  // person is not lost to the subject.
  if (AList.isEmpty())
    AddRolPersoon(kRolGeenDirecteRol, PersoonID, ParentInstance().CurrentProduktTypeID(), SubjectID, Now());
  // The order turns round here: the line "4=7" has the type first, while AddRolPersoon takes role
  // 7 first and type 4 third.
  for (const QString& line : AList)
    AddRolPersoon(StrToInt(LineValue(line)), PersoonID, StrToInt(LineName(line)), SubjectID, Now());
}

// Removes one role, for each product type with AllEqual and otherwise only for the current one.
// With type 3 current, deleting role 4 from "1=4", "3=4", "3=7" leaves "1=4" and "3=7"; with
// AllEqual only "3=7" is left.
void TmodData::DeleteRol(int RolID, bool AllEqual, QStringList& AList) {
  const QString rol = QString::number(RolID);
  const QString current = QString::number(ParentInstance().CurrentProduktTypeID());
  // Runs from the end, because a removal shifts the lines after it and a forward loop would skip
  // one.
  for (int i = AList.size() - 1; i >= 0; --i)
    if (LineValue(AList.at(i)) == rol && (AllEqual || LineName(AList.at(i)) == current)) AList.removeAt(i);
}

void TmodData::InsertRol(int RolID, bool AllEqual, QStringList& AList) {
  const int current = ParentInstance().CurrentProduktTypeID();
  // While the current type is cpAanwezigheid, AllEqual is overruled and the role goes to that type
  // alone.
  const bool allEqual = AllEqual && current != cpAanwezigheid;
  // Taking the role out first keeps it from appearing twice when it was in the list already.
  DeleteRol(RolID, allEqual, AList);
  if (allEqual) {
    for (const int produktType : kAllEqualProduktTypes) AList.append(RolLine(produktType, RolID));
  } else {
    AList.append(RolLine(current, RolID));
  }
}

// Replaces the roles in the list by the choice made: one main role in RolNr plus applicant,
// contact person and holder, which can go together with it. It changes only the list;
// SchrijfVergunningRelatieLijst stores it.
void TmodData::UpdateRollenlist(int GebiedID, QStringList& AList, bool AllEqual, bool IsAanvrager, bool IsContactpersoon,
                                bool IsHouder, int RolNr) {
  const int current = ParentInstance().CurrentProduktTypeID();
  // The same rule as in InsertRol, and it must stay the same: otherwise the lines cleared here
  // would cover other types than the lines added there.
  const bool allEqual = AllEqual && current != cpAanwezigheid;
  const QString currentName = QString::number(current);
  for (int i = AList.size() - 1; i >= 0; --i) {
    const QString name = LineName(AList.at(i));
    // With equal roles the lines of type 5 are spared and the rest are cleared; otherwise only the
    // lines of the current type go.
    if (allEqual ? name != QStringLiteral("5") : name == currentName) AList.removeAt(i);
  }

  // Roles 0, 1 and 2 are not chosen here but through the three flags below. A number not listed
  // adds no main role.
  switch (RolNr) {
    case 3: case 4: case 5: case 6: case 8: case 9: case 11:
      InsertRol(RolNr, AllEqual, AList);
      break;
    case 7:
      // Role 7 depends on a setting of the area: unless the older naming is on, it is inserted
      // like the other roles.
      if (!TmodZavIniFile::InstellingIsJa(QStringLiteral("oude_naamgeving_ex"), GebiedID)) {
        InsertRol(7, AllEqual, AList);
      } else if (allEqual) {
        // Under the older naming role 7 reads as an operator for the
        // licences and as a director for the other types.
        AList.append(RolLine(1, 7));
        // These types get role 4 where the others get 7, as in "3=4" beside "1=7". InsertRol
        // cannot do this, because it writes one role for all the types.
        for (const int produktType : {3, 4, 22, 23, 24, 25, 26, 27}) AList.append(RolLine(produktType, 4));
        AList.append(RolLine(5, 7));
        AList.append(RolLine(9, 7));
        // Type 20 follows its own setting and can get either role, independently of the types
        // around it.
        AList.append(RolLine(20, TmodZavIniFile::InstellingIsJa(QStringLiteral("oude_naamgeving_apv"), GebiedID) ? 4 : 7));
      } else {
        AList.append(RolLine(current, 7));
      }
      break;
    default:
      break;
  }

  // AllEqual is passed on as received, since InsertRol applies the exception for cpAanwezigheid
  // itself. With type 3 current, no equal roles, RolNr 4 and an applicant, the type's lines become
  // "3=4" and "3=0".
  if (IsAanvrager) InsertRol(0, AllEqual, AList);
  if (IsContactpersoon) InsertRol(1, AllEqual, AList);
  if (IsHouder) InsertRol(2, AllEqual, AList);
}

// Finds the period of a person's involvement with a subject from the current role rows and those
// in the history: the earliest start and the latest end.
bool TmodData::GetBetrokkeneData(int SubjectID, int PersoonID, TDateTime& StartDD, TDateTime& EindDD) {
  // Current rows have no end date; the null column gives them the same shape as the history rows,
  // which the union requires.
  const QString current =
      Fmt(QStringLiteral("select startdd, null as einddd from rolpersoon where subjectnr = %d and persoonnr = %d"), SubjectID,
          PersoonID);
  QString history;
  const int bedrijf = GetBedrijfIDFromSubjectID(SubjectID);
  // The history refers to a business or, for a subject without one, to a sub-person, so the
  // condition depends on which of the two the subject is.
  if (bedrijf > 0) {
    history = Fmt(QStringLiteral("bedrijfnr = %d"), bedrijf);
    TIntegerList snapshots;
    Db().GetIntegerList(Fmt(QStringLiteral("select ges_bedrijfid from ges_bedrijf where bedrijfnr = %d"), bedrijf), snapshots,
                        false, true, -1);
    // History rows may point to the business itself or to one of its saved states in ges_bedrijf.
    // Without saved states the second condition is left out, because an empty "in" list is no
    // valid SQL.
    if (snapshots.Count() > 0)
      history = Fmt(QStringLiteral("%s or ges_bedrijfnr in %s"), history, IntegerListToSqlList(snapshots));
  } else {
    history = Fmt(QStringLiteral("subpersoonnr = %d"), GetSubPersoonIDFromSubjectID(SubjectID));
  }
  // The parentheses around the history condition are needed: "and" binds tighter than "or", so
  // without them the rows of other persons at the same saved states would count too.
  const QString both =
      Fmt(QStringLiteral("%s union select startdd, einddd from ges_rolpersoon where persoonnr = %d and (%s)"), current,
          PersoonID, history);
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select %s, %s from (%s)"),
                                     SqlMinCoalesceExpr(QStringLiteral("startdd"), dtInterbase),
                                     SqlMaxCoalesceExpr(QStringLiteral("einddd"), dtInterbase), both));
  // The names minstartdd and maxeinddd come from the two helper expressions in the query and must
  // stay in step with them.
  StartDD = FieldDateTime(*q, QStringLiteral("minstartdd"));
  EindDD = FieldDateTime(*q, QStringLiteral("maxeinddd"));
  // The result is True even when no role was found, so a caller has to judge by the dates.
  return true;
}
