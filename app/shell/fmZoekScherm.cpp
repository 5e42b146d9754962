/*
 * Turns the fields of a search form into one SELECT on SUBJECT. The form builds three collapsible
 * sections, of which a click on a caption opens one; Initialize and DoOnShow set the start values
 * and load the lists from the database. The form's MakeQuery copies the controls into a
 * TZoekCriteria with Criteria, and ZoekQuery::MakeQuery builds the statement from that copy. The
 * statement is a list of lines whose first three are fixed, so the number and position of lines
 * carry meaning, and each criterion must begin with four characters that can be cut off.
 * FAddedValue keeps whether the last statement held a criterion.
 */
#include "fmZoekScherm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlibWindows.h"
#include "uLog.h"
#include "uNotify.h"
#include "uNumEdit.h"
#include "uShellServices.h"
#include "uStratenTabel.h"
#include "uZavUtilControls.h"
#include "uZavDatabase.h"

const QString TsfmZoekScherm::HeeftInformatie = QStringLiteral(" (heeft informatie)");

namespace {

const QColor kCaptionActive(49, 105, 198);
const QColor kCaptionInactive(205, 226, 247);

// Texts go into the statement with their apostrophes doubled.
QString Esc(const QString& Text) { return SqlEscape(Text); }

QString DateLiteral(const TZoekDatum& Datum) { return SqlDateTimeLiteral(dtInterbase, Datum.Datum); }

// The six date criteria in the order the statement checks them, with the
// conditions they add to the permit and the exemption sub-selects.
struct TDatumConditie {
  // A pointer to member, so one loop can read each date from whichever TZoekCriteria it is given,
  // as C.*d.Datum.
  TZoekDatum TZoekCriteria::*Datum;
  // Both texts hold one %s for the date literal and start with " AND ", the five characters that
  // MakeVergunningWhere and MakeOntheffingWhere cut from the front of the joined result.
  const char* Vergunning;
  const char* Ontheffing;
};

// The comparisons are strict, so a date equal to the chosen one meets neither the "after" nor the
// "before" criterion. The application date of an exemption is looked up in ZAAK through ZAAKNR,
// while a permit row carries its own AANVRAAGDATUM.
const TDatumConditie DatumCondities[] = {
    {&TZoekCriteria::AanvraagNa, " AND AANVRAAGDATUM > %s", " AND (ZAAKNR IN (SELECT ZAAKID FROM ZAAK WHERE AANVRAAGDD > %s))"},
    {&TZoekCriteria::AanvraagVoor, " AND AANVRAAGDATUM < %s", " AND (ZAAKNR IN (SELECT ZAAKID FROM ZAAK WHERE AANVRAAGDD < %s))"},
    {&TZoekCriteria::VerleendNa, " AND VERLENINGDATUM > %s", " AND (DATUMVERLENING > %s)"},
    {&TZoekCriteria::VerleendVoor, " AND VERLENINGDATUM < %s", " AND (DATUMVERLENING < %s)"},
    {&TZoekCriteria::GeldigNa, " AND GELDIGHEIDSDATUM > %s", " AND (GELDIGHEIDSDATUMEINDE > %s)"},
    {&TZoekCriteria::GeldigTot, " AND GELDIGHEIDSDATUM < %s", " AND (GELDIGHEIDSDATUMEINDE < %s)"},
};

// The postcode of companies and sub-persons alike: a range when the upper
// bound is given, else a part of the postcode.
void AddPostcode(const TZoekCriteria& C, QStringList& List) {
  // An upper bound without a lower one adds no condition, since AddPostcodeRange wants both.
  if (!C.Postcode2.trimmed().isEmpty())
    ZoekQuery::AddPostcodeRange(List, C.Postcode1, C.Postcode2);
  else if (!C.Postcode1.trimmed().isEmpty())
    ZoekQuery::AddLikeCondition(List, QStringLiteral("POSTCODE"), C.Postcode1.toUpper());
}

// A sub-select built line by line: without criteria it becomes Leeg (or
// nothing); with criteria the first condition loses its leading "AND".
void FinishSubSelect(QStringList& List, bool Alle, const QString& Leeg) {
  // The builders put an opening line and a closing bracket in the list, so a size of two means
  // that no criterion was added. Leeg is a complete sub-select without WHERE and replaces both
  // lines; with Alle false the list stays empty, which MakeQuery reads as "leave this part out".
  if (List.size() < 3) {
    List.clear();
    if (Alle) List.append(Leeg);
  } else {
    // Index 1 is the first condition. Four characters fit each way a condition starts here: " AND
    // (LOWER(PLAATS)" becomes " (LOWER(PLAATS)", "AND (RECHTSVORMNR = 4)" becomes "(RECHTSVORMNR =
    // 4)" and " or subpersoonid" becomes "subpersoonid".
    List[1].remove(0, 4);
  }
}

// Refills a combo box from a list, keeping the entry of the same text
// chosen (or, for an editable box, its text).
void FillCombo(QComboBox* Box, const TStringObjectList& List) {
  // Text and index must be read before clear(), which resets both. Whether there was a choice is
  // remembered apart from the text, because Qt selects the first entry added to an empty box, and
  // a box without a choice must not come back with one.
  const QString current = Box->currentText();
  const bool chosen = Box->currentIndex() >= 0;
  Box->clear();
  for (const TStringObjectList::TItem& item : List) Box->addItem(item.Text, item.Object);
  if (Box->isEditable()) {
    const int index = Box->findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // Without a match the index becomes -1 and the edit field is emptied, so the typed text has to
    // be put back after this call; a text typed by hand survives a reload of the list this way.
    Box->setCurrentIndex(index);
    Box->setEditText(current);
  } else {
    Box->setCurrentIndex(chosen ? Box->findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive) : -1);
  }
}

}  // namespace

// --- the statement ---------------------------------------------------------------

namespace ZoekQuery {

// Searches for a part of the text without regard to case: Column PLAATS with Value " Delft " gives
// " AND (LOWER(PLAATS) LIKE '%delft%')". A blank value adds nothing, so callers can pass their
// fields without checking them first.
void AddLikeCondition(QStringList& List, const QString& Column, const QString& Value) {
  const QString value = Value.trimmed();
  if (value.isEmpty()) return;
  List.append(QStringLiteral(" AND (LOWER(") + Column + QStringLiteral(") LIKE '%") + Esc(value.toLower()) +
              QStringLiteral("%')"));
}

// Both bounds are exclusive and compared as text: From 1011aa and To 1012zz give POSTCODE>'1011AA'
// and POSTCODE<'1012ZZ', so 1011AA itself is not found. The bounds are put in capitals, while the
// column is compared as stored.
void AddPostcodeRange(QStringList& List, const QString& From, const QString& To) {
  const QString from = From.trimmed();
  const QString to = To.trimmed();
  if (from.isEmpty() || to.isEmpty()) return;
  List.append(QStringLiteral(" AND ((POSTCODE>'") + Esc(from.toUpper()) + QStringLiteral("') AND (POSTCODE<'") +
              Esc(to.toUpper()) + QStringLiteral("')) "));
}

// Collects the company criteria into a sub-select of subject numbers. The first condition still
// has its "AND" until FinishSubSelect has run, so that call must stay last, after the closing
// bracket. For legal form and enterprise form zero or less means no choice, which covers both the
// blank entry (0) and an untouched box (-1).
void MakeBedrijfSql(const TZoekCriteria& C, QStringList& List) {
  List.append(QStringLiteral("(SELECT SUBJECTNR FROM BEDRIJF WHERE"));
  AddLikeCondition(List, QStringLiteral("STRAAT"), C.Straat);
  AddLikeCondition(List, QStringLiteral("PLAATS"), C.Plaats);
  AddLikeCondition(List, QStringLiteral("KVKNUMMER"), C.KvKNummer);
  AddLikeCondition(List, QStringLiteral("HANDELSNAAM"), C.Handelsnaam);
  AddPostcode(C, List);
  if (C.Rechtsvorm > 0) List.append(Fmt(QStringLiteral("AND (RECHTSVORMNR = %d)"), C.Rechtsvorm));
  if (C.Ondernemingsvorm > 0) List.append(Fmt(QStringLiteral("AND (ONDERNEMINGSVORMNR = %d)"), C.Ondernemingsvorm));
  // The operator text is the switch: the number counts once an operator is chosen. The groups come
  // from TERRAS rows, so a company takes part from its first terrace on; ">=" with 2 keeps those
  // with two or more. The area test below adds up the terraces of a company, and there 12.5 is
  // compared as 1250.
  if (!C.TerrasAantalOperator.isEmpty())
    List.append(Fmt(QStringLiteral("AND (BEDRIJFID IN (select bedrijfnr from terras group by bedrijfnr having "
                                   "count(bedrijfnr) %s %s ))"),
                    C.TerrasAantalOperator, QString::number(qint64(std::trunc(C.TerrasAantal)))));
  // TERRAS.OPPERVLAKTE holds hundredths of square metres.
  if (!C.TerrasOppervlakteOperator.isEmpty())
    List.append(Fmt(QStringLiteral("AND (BEDRIJFID IN (select bedrijfnr from terras group by bedrijfnr having "
                                   "sum(oppervlakte) %s %s ))"),
                    C.TerrasOppervlakteOperator, QString::number(BankersRound(C.TerrasOppervlakte * 100))));
  // The test asks whether a team was chosen, not whether its number differs from zero.
  if (C.PolitieTeamID)
    List.append(Fmt(QStringLiteral("AND (BEDRIJFID IN (SELECT BEDRIJFNR FROM BEDRIJF_INST WHERE INSTANTIENR = %d))"),
                    *C.PolitieTeamID));
  List.append(QStringLiteral(")"));
  FinishSubSelect(List, C.SubjectType == zstBedrijf, QStringLiteral("(SELECT SUBJECTNR FROM BEDRIJF)"));
}

// Works as MakeBedrijfSql does and shares street, town and postcode with it: the same text is
// looked for in companies and in sub-persons, and MakeQuery joins the two results with OR.
void MakeSubPersoonSql(const TZoekCriteria& C, QStringList& List) {
  List.append(QStringLiteral("(SELECT SUBJECTNR FROM SUBPERSOON WHERE"));
  AddLikeCondition(List, QStringLiteral("STRAAT"), C.Straat);
  AddLikeCondition(List, QStringLiteral("PLAATS"), C.Plaats);
  AddPostcode(C, List);
  if (C.SubpersoonSoortID) List.append(Fmt(QStringLiteral(" and subpersoonsoortnr = %d"), *C.SubpersoonSoortID));
  // Joined with OR, so persons linked to the address are found besides those that meet the
  // conditions before it. When it is the sole criterion, FinishSubSelect cuts the leading " or "
  // and the address alone decides.
  if (C.AOAdres)
    List.append(Fmt(QStringLiteral(" or subpersoonid in (select subpersoonnr from subpersoonopadres where adresnr = %d)"),
                    C.AdresID));
  List.append(QStringLiteral(")"));
  FinishSubSelect(List, C.SubjectType == zstPersoon, QStringLiteral("(SELECT SUBJECTNR FROM SUBPERSOON)"));
}

// A module number of -1 marks a plain product type; another value narrows the permits to that
// module as well. Key 3 with value 7 gives "PRODUKTTYPENR = 3 AND APVMODULENR=7 " once the leading
// " AND " is cut.
QString MakeVergunningWhere(const TZoekCriteria& C) {
  QString result;
  if (C.Vergunning) {
    if (C.Vergunning->Value() == -1)
      result += Fmt(QStringLiteral(" AND PRODUKTTYPENR = %d"), C.Vergunning->Key());
    else
      result += Fmt(QStringLiteral(" AND PRODUKTTYPENR = %d AND APVMODULENR=%d "), C.Vergunning->Key(),
                    C.Vergunning->Value());
  }
  for (const TDatumConditie& d : DatumCondities)
    if ((C.*d.Datum).Checked) result += Fmt(QString::fromLatin1(d.Vergunning), DateLiteral(C.*d.Datum));
  return result.mid(5);
}

// The counterpart of MakeVergunningWhere for exemptions, which lead to their product type through
// ZAAK. A module is matched by name instead of number: exemption types whose description starts
// with the module's name qualify, because the pattern has a % at its end and none in front.
QString MakeOntheffingWhere(const TZoekCriteria& C) {
  QString result;
  if (C.Vergunning) {
    if (C.Vergunning->Value() == -1)
      result += Fmt(QStringLiteral(" AND (ZAAKNR IN (SELECT ZAAKID FROM ZAAK WHERE PRODUKTTYPENR = %d))"),
                    C.Vergunning->Key());
    else
      result += QStringLiteral(" AND (TYPEONTHEFFINGNR IN (SELECT TYPEONTHEFFINGID FROM TYPEONTHEFFING WHERE "
                               "LOWER(BESCHRIJVING) LIKE '") +
                Esc(modDataParent->GetAPVModuleNaam(C.Vergunning->Value()).toLower()) + QStringLiteral("%'))");
  }
  for (const TDatumConditie& d : DatumCondities)
    if ((C.*d.Datum).Checked) result += Fmt(QString::fromLatin1(d.Ontheffing), DateLiteral(C.*d.Datum));
  return result.mid(5);
}

// Without a chosen item the result is empty and MakeQuery adds no line, so a text on its own is
// ignored. IDList is already a bracketed list: "(4, 9)" with the text "Bar" gives INFONR in (4, 9)
// AND LOWER(INFOTEXT) like '%bar%', while a blank text accepts each row of those items.
QString MakeExtraInfoSql(const TExtraInfoKeuze& Keuze) {
  if (!Keuze.IDList) return QString();
  const QString tekst = Keuze.Tekst.trimmed();
  const QString t = tekst.isEmpty()
                        ? QString()
                        : QStringLiteral("AND LOWER(INFOTEXT) like '%") + Esc(tekst.toLower()) + QStringLiteral("%'");
  return Fmt(QStringLiteral("AND SUBJECTID IN (SELECT SUBJECTNR FROM SUBJECTINFO WHERE INFONR in %s %s)"), *Keuze.IDList, t);
}

// Guards MakeVergunningWhere and MakeOntheffingWhere: with nothing chosen they return an empty
// text, which would leave a WHERE without a condition in the statement.
bool HeeftVergunningInformatie(const TZoekCriteria& C) {
  if (C.Vergunning) return true;
  for (const TDatumConditie& d : DatumCondities)
    if ((C.*d.Datum).Checked) return true;
  return false;
}

// Looks up the ids behind a condition and writes them as an SQL list. Prefix serves as the table
// name and, with "id" after it, as the column: "infochapter" reads infochapterid from infochapter.
// Two rows with ids 3 and 8 give "(3, 8)", ready to stand behind IN. Where is pasted in as it is,
// so the caller has to escape the values in it.
QString GetIDList(const QString& Prefix, const QString& Where) {
  QStringList ids;
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select %sid from %s %s"), Prefix, Prefix, Where));
  const TField& id = q->FieldByName(Prefix + QStringLiteral("id"));
  for (q->First(); !q->Eof(); q->Next()) ids.append(id.AsString());
  return QStringLiteral("(") + ids.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Returns false with an empty SQL when the typed district is unknown, and the caller then has no
// statement to run. Lines of different criteria are joined with AND. AddedValue may be null; it
// stays false when the function gives up early.
bool MakeQuery(const TZoekCriteria& C, QStringList& SQL, bool* AddedValue) {
  SQL.clear();
  if (AddedValue) *AddedValue = false;
  // Three separate entries, because the code at the end counts and removes them by index: 0 is the
  // SELECT, 1 the WHERE and 2 the condition that leaves out deleted subjects.
  SQL << QStringLiteral("SELECT * FROM SUBJECT ") << QStringLiteral("WHERE ") << QStringLiteral("SUBJECT.DELETED<>1 ");

  AddLikeCondition(SQL, QStringLiteral("NAAM"), C.Naam);
  AddLikeCondition(SQL, QStringLiteral("CONTACTPERSOON"), C.AanvraagNaam);

  if (C.SubjectSoortID) SQL.append(Fmt(QStringLiteral(" AND SUBJECTSOORTNR = %d"), *C.SubjectSoortID));

  const QString stadsdeel = C.Stadsdeel.trimmed();
  if (!stadsdeel.isEmpty()) {
    int found = -1;
    // The district comes in as text, so its id is found by comparing names without regard to case
    // or outer spaces; the first match ends the loop.
    for (int i = 0; i < C.Stadsdelen.Count() && found < 0; ++i)
      if (QString::compare(C.Stadsdelen.Strings(i).trimmed(), stadsdeel, Qt::CaseInsensitive) == 0) found = i;
    if (found < 0) {
      // A typed district without an entry has no id: say so and search
      // nothing.
      SQL.clear();
      ShowInformation(Fmt(QStringLiteral("Stadsdeel '%s' niet gevonden."), stadsdeel));
      return false;
    }
    SQL.append(QStringLiteral(" AND STADSDEELNR = ") + QString::number(C.Stadsdelen.ObjectInt(found)));
  }

  // Unlike the district above, this text needs no entry in a list: a part of the description is
  // enough, and it may match several areas at once.
  const QString gebied = C.Gebied.trimmed();
  if (!gebied.isEmpty())
    SQL.append(QStringLiteral(" AND GEBIEDNR IN (SELECT GEBIEDID FROM GEBIED WHERE LOWER(BESCHRIJVING) LIKE '%") +
               Esc(gebied.toLower()) + QStringLiteral("%')"));

  QStringList bedrijven;
  // Companies are left out when persons are asked for. An empty list therefore means either that
  // or a search without company criteria, and in both cases the statement goes on with persons
  // alone, or with neither.
  if (C.SubjectType != zstPersoon) MakeBedrijfSql(C, bedrijven);
  QStringList personen;
  if (bedrijven.isEmpty()) {
    MakeSubPersoonSql(C, personen);
    if (!personen.isEmpty()) SQL << QStringLiteral("AND (SUBJECTID IN") << personen << QStringLiteral(")");
  } else {
    // The brackets hold the two sources together; without them the OR would also loosen the
    // conditions before and after it. With just a town filled in and both types wanted, the lines
    // read AND (SUBJECTID IN (companies) OR SUBJECTID IN (persons) ).
    SQL << QStringLiteral(" AND (SUBJECTID IN") << bedrijven;
    MakeSubPersoonSql(C, personen);
    if (!personen.isEmpty()) SQL << QStringLiteral(" OR SUBJECTID IN") << personen;
    SQL << QStringLiteral(")");
  }

  // Looks in the registration number and in the external case key, both without regard to case.
  // The two tests stand inside the sub-select, so their OR stays within its brackets.
  const QString registratie = Esc(C.RegistratieNummer).toLower().trimmed();
  if (!registratie.isEmpty())
    SQL.append(QStringLiteral("AND SUBJECTID IN (SELECT SUBJECTNR FROM ZAAK WHERE LOWER(REGISTRATIENUMMER) LIKE '%") +
               registratie + QStringLiteral("%' OR LOWER(externezaaksleutel) LIKE '%") + registratie +
               QStringLiteral("%')"));

  // A lone * asks for each subject that has such a note, whatever it says. Other text is searched
  // as typed, with neither side put in lower case, which is what the tooltip of the field tells
  // the user.
  const QString bijzonderheden = C.Bijzonderheden.trimmed();
  if (bijzonderheden == QLatin1String("*"))
    SQL.append(QStringLiteral("AND (SUBJECTID IN (SELECT SUBJECTNR FROM AANTEKENING WHERE NAAM='bijzonderheden'))"));
  else if (!bijzonderheden.isEmpty())
    SQL.append(QStringLiteral("AND (SUBJECTID IN (SELECT SUBJECTNR FROM AANTEKENING WHERE NAAM='bijzonderheden' AND ") +
               QStringLiteral("AANTEKENING LIKE  '%") + Esc(bijzonderheden) + QStringLiteral("%'))"));

  if (HeeftVergunningInformatie(C)) {
    // Filled in two rounds: the first Fmt sets the column prefix and turns %%s into %s, the second
    // puts the two sub-selects there. A subject qualifies through a permit or through an
    // exemption, and each sub-select carries the full set of criteria, so the two cannot each
    // supply half of them.
    const QString line = Fmt(QStringLiteral("AND ((%sID IN (%%s)) OR (%sID IN (%%s)))"), QStringLiteral("SUBJECT"),
                             QStringLiteral("SUBJECT"));
    SQL.append(Fmt(line, Fmt(QStringLiteral("SELECT %sNR FROM VERGUNNING WHERE %s"), QStringLiteral("SUBJECT"), MakeVergunningWhere(C)),
                   Fmt(QStringLiteral("SELECT %sNR FROM ONTHEFFING WHERE %s"), QStringLiteral("SUBJECT"), MakeOntheffingWhere(C))));
  }

  // When both are given, name and number must match in the same person row. p is written for
  // PERSOON, which has the number in SOFINUMMER, and q for SUBPERSOON, which has it in BSNUMMER.
  if (!C.Leidinggevende.trimmed().isEmpty() || !C.BSN.trimmed().isEmpty()) {
    const QString s = Esc(C.Leidinggevende.trimmed());
    const QString b = Esc(C.BSN.trimmed());
    QString p = s.isEmpty() ? QString() : QStringLiteral("LOWER(ACHTERNAAM) LIKE '%") + s.toLower() + QStringLiteral("%'");
    QString q;
    if (!b.isEmpty()) {
      // j is taken from p before p is extended, so q gets the name part without the SOFINUMMER
      // test. For "bakker" and "123", p asks for the name and SOFINUMMER LIKE '%123%', and q for
      // the name and BSNUMMER LIKE '%123%'. Without a name j is empty and the number stands alone.
      const QString j = p.isEmpty() ? QString() : p + QStringLiteral(" AND");
      p = j + QStringLiteral(" LOWER(SOFINUMMER) LIKE '%") + b.toLower() + QStringLiteral("%'");
      q = j + QStringLiteral(" LOWER(BSNUMMER) LIKE '%") + b.toLower() + QStringLiteral("%'");
    }
    // Without a number the name test is the same for both tables.
    if (q.isEmpty()) q = p;
    SQL.append(Fmt(QStringLiteral("AND (%s OR %s)"),
                   Fmt(QStringLiteral("(SUBJECTID IN (SELECT SUBJECTNR FROM ROLPERSOON WHERE PERSOONNR IN (%s)))"),
                       QStringLiteral("SELECT PERSOONID FROM PERSOON WHERE ") + p),
                   Fmt(QStringLiteral("(SUBJECTID IN (SELECT SUBJECTNR FROM SUBPERSOON WHERE %s))"), q)));
  }

  // Each choice gets a line of its own, so a subject must meet both, but may do so with different
  // SUBJECTINFO rows.
  for (const TExtraInfoKeuze* keuze : {&C.ExtraInfo1, &C.ExtraInfo2}) {
    const QString line = MakeExtraInfoSql(*keuze);
    if (!line.isEmpty()) SQL.append(line);
  }

  // Counted before the archive step below removes lines, as that would upset the comparison with
  // the three fixed ones. Asking for companies or for persons counts as a criterion by itself: the
  // sub-select and its brackets add three lines even when no other field is filled.
  const bool criteria = SQL.size() > 3;
  if (AddedValue) *AddedValue = criteria;

  // A search of the static archive includes deleted subjects, so the DELETED condition goes. The
  // first criterion then moves to index 2, right behind WHERE, and has to lose its "AND"; without
  // criteria the WHERE goes too and "SELECT * FROM SUBJECT " remains.
  if (C.StatischArchief) {
    SQL.removeAt(2);
    if (criteria) {
      SQL[2].remove(0, 4);
    } else {
      SQL.removeAt(1);
    }
  }
  GlobalLog->AddLog(ltDebug, SQL);
  return true;
}

}  // namespace ZoekQuery

// --- small controls ----------------------------------------------------------------

TCheckedDatePicker::TCheckedDatePicker(QWidget* parent)
    : QWidget(parent), CheckBox(new QCheckBox(this)), DateEdit(new QDateEdit(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(CheckBox);
  layout->addWidget(DateEdit, 1);
  DateEdit->setCalendarPopup(true);
  DateEdit->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  DateEdit->setDate(DateTimeToQDate(Now()));
  // Starts disabled because the box starts unchecked; from then on the toggled signal keeps the
  // two in step, also when SetChecked is called from code.
  DateEdit->setEnabled(false);
  connect(CheckBox, &QCheckBox::toggled, DateEdit, &QWidget::setEnabled);
}

bool TCheckedDatePicker::Checked() const { return CheckBox->isChecked(); }
void TCheckedDatePicker::SetChecked(bool Value) { CheckBox->setChecked(Value); }
TDateTime TCheckedDatePicker::Date() const { return QDateToDateTime(DateEdit->date()); }
void TCheckedDatePicker::SetDate(const QDate& Value) { DateEdit->setDate(Value); }

// The caption given here is kept in FBaseCaption, so SetCaptionMarker can rebuild the shown text
// from it and a marker does not pile up after repeated clicks.
TCaptionBar::TCaptionBar(const QString& Caption, QWidget* parent) : QLabel(Caption, parent), FBaseCaption(Caption) {
  setFixedHeight(24);
  setAutoFillBackground(true);
  setContentsMargins(6, 0, 6, 0);
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setBold(true);
  setFont(f);
}

void TCaptionBar::mousePressEvent(QMouseEvent* event) {
  // Reacts to the press, not the release, and to the left button alone, which leaves the right one
  // for the context menu.
  if (event->button() == Qt::LeftButton) emit Clicked();
  QLabel::mousePressEvent(event);
}

// --- the frame --------------------------------------------------------------------------

TsfmZoekScherm::TsfmZoekScherm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmZoekScherm1"));
  pmnuClear = new QMenu(this);
  pmnuClear->setObjectName(QStringLiteral("pmnuClear"));
  mnuClearFields = pmnuClear->addAction(QStringLiteral("Zoekvelden legen"));
  mnuClearFields->setObjectName(QStringLiteral("mnuClearFields"));
  connect(mnuClearFields, &QAction::triggered, this, [this] { ClearValues(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // Bar and Panel are references to the member pointers, so the assignments in the loop below fill
  // pnlStandaard, pnlCaptionStandard and the others. The contents are made while the array is
  // initialised, before the caption bars exist, so the Make functions must not use those bars.
  struct TSection {
    TCaptionBar*& Bar;
    QWidget*& Panel;
    const char* Name;
    const char* BarName;
    const char* Caption;
    QWidget* Content;
  };
  TSection sections[] = {
      {pnlCaptionStandard, pnlStandaard, "pnlStandaard", "pnlCaptionStandard", "Standaard", MakeStandaard()},
      {pnlCaptionExtra, pnlExtra, "pnlExtra", "pnlCaptionExtra", "Extra", MakeExtra()},
      {pnlCaptionVergunningen, pnlVergunningen, "pnlVergunningen", "pnlCaptionVergunningen", "Vergunningen",
       MakeVergunningen()},
  };
  for (TSection& section : sections) {
    auto* outer = new QWidget(this);
    outer->setObjectName(QLatin1String(section.Name) + QStringLiteral("Outer"));
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);
    section.Bar = new TCaptionBar(QString::fromLatin1(section.Caption), outer);
    section.Bar->setObjectName(QLatin1String(section.BarName));
    section.Panel = section.Content;
    section.Panel->setObjectName(QLatin1String(section.Name));
    section.Panel->setParent(outer);
    outerLayout->addWidget(section.Bar);
    outerLayout->addWidget(section.Panel);
    layout->addWidget(outer);
    for (QWidget* w : {static_cast<QWidget*>(section.Bar), section.Panel}) {
      w->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) { pmnuClear->popup(w->mapToGlobal(pos)); });
    }
    // A copy of the pointer for the lambda: the sections array is gone once the constructor ends,
    // while the bar lives on.
    TCaptionBar* bar = section.Bar;
    connect(bar, &TCaptionBar::Clicked, this, [this, bar] { RunHandler([&] { pnlCaptionStandardClick(bar); }); });
  }
  layout->addStretch(1);
}

// Builds the panel without a parent; the constructor gives it one. The helpers create a control,
// store it in the member passed by reference and return it for placing in the grid. row goes up
// with the last control of a line, so a control inserted in a line must come before the one with
// row++.
QWidget* TsfmZoekScherm::MakeStandaard() {
  auto* panel = new QWidget;
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(8, 6, 8, 10);
  int row = 0;
  auto edit = [&](QLineEdit*& target, const char* name) {
    target = new QLineEdit(panel);
    target->setObjectName(QLatin1String(name));
    return target;
  };
  auto label = [&](const char* caption) { return new QLabel(QString::fromUtf8(caption), panel); };
  // The blank entry lets the user undo a choice, and the box starts at -1; both have an empty
  // text, which MakeBedrijfSql takes as no operator. The other entries go into the statement
  // literally, so they have to stay valid SQL comparison operators.
  auto operators = [&](QComboBox*& target, const char* name) {
    target = new QComboBox(panel);
    target->setObjectName(QLatin1String(name));
    target->addItems({QString(), QStringLiteral("="), QStringLiteral("<="), QStringLiteral("<"), QStringLiteral(">="),
                      QStringLiteral(">")});
    target->setCurrentIndex(-1);
    return target;
  };

  grid->addWidget(label("(Handels)naam"), row, 0);
  grid->addWidget(edit(txtNaam, "txtNaam"), row++, 1, 1, 3);
  grid->addWidget(label("Rechtspersoon"), row, 0);
  grid->addWidget(edit(txtHandelsnaam, "txtHandelsnaam"), row++, 1, 1, 3);
  grid->addWidget(label("Straat"), row, 0);
  grid->addWidget(edit(txtStraat, "txtStraat"), row, 1, 1, 2);
  cmdStratenTabel = new QToolButton(panel);
  cmdStratenTabel->setObjectName(QStringLiteral("cmdStratenTabel"));
  cmdStratenTabel->setText(QStringLiteral("ST"));
  grid->addWidget(cmdStratenTabel, row++, 3);
  grid->addWidget(label("Postcode"), row, 0);
  grid->addWidget(edit(txtPostcode1, "txtPostcode1"), row, 1);
  grid->addWidget(label("tot (opt.)"), row, 2);
  grid->addWidget(edit(txtPostcode2, "txtPostcode2"), row++, 3);
  grid->addWidget(label("Plaats"), row, 0);
  grid->addWidget(edit(txtPlaats, "txtPlaats"), row++, 1, 1, 3);
  grid->addWidget(label("KvK nummer"), row, 0);
  grid->addWidget(edit(txtKvKNummer, "txtKvKNummer"), row++, 1, 1, 3);

  cbxStadsdeel = new QComboBox(panel);
  cbxStadsdeel->setObjectName(QStringLiteral("cbxStadsdeel"));
  cbxStadsdeel->setEditable(true);
  cbxStadsdeel->setInsertPolicy(QComboBox::NoInsert);
  grid->addWidget(label("Stadsdeel"), row, 0);
  grid->addWidget(cbxStadsdeel, row++, 1, 1, 3);
  cbxGebied = new QComboBox(panel);
  cbxGebied->setObjectName(QStringLiteral("cbxGebied"));
  cbxGebied->setEditable(true);
  cbxGebied->setInsertPolicy(QComboBox::NoInsert);
  grid->addWidget(label("Gebied"), row, 0);
  grid->addWidget(cbxGebied, row++, 1, 1, 3);

  numTerrasAantal = new TQvNumEdit(panel);
  numTerrasAantal->setObjectName(QStringLiteral("numTerrasAantal"));
  numTerrasAantal->SetPrecision(0);
  numTerrasAantal->SetMinValue(0);
  numTerrasAantal->SetMaxValue(99);
  numTerrasAantal->setEnabled(false);
  grid->addWidget(label("Terras aantal"), row, 0);
  grid->addWidget(operators(cbxTerrasAantal, "cbxTerrasAantal"), row, 1);
  grid->addWidget(numTerrasAantal, row++, 2, 1, 2);
  numTerrasOppervlakte = new TQvNumEdit(panel);
  numTerrasOppervlakte->setObjectName(QStringLiteral("numTerrasOppervlakte"));
  numTerrasOppervlakte->SetMinValue(1);
  numTerrasOppervlakte->SetMaxValue(50000);
  numTerrasOppervlakte->setEnabled(false);
  grid->addWidget(label("Terras oppervlakte"), row, 0);
  grid->addWidget(operators(cbxTerrasOppervlakte, "cbxTerrasOppervlakte"), row, 1);
  grid->addWidget(numTerrasOppervlakte, row++, 2, 1, 2);

  cbxSubjectType = new QComboBox(panel);
  cbxSubjectType->setObjectName(QStringLiteral("cbxSubjectType"));
  // The position is the value: Criteria passes the index on as SubjectType, so the order has to
  // match zstBeide, zstBedrijf and zstPersoon.
  cbxSubjectType->addItems({QStringLiteral("Bedrijf of persoon"), QStringLiteral("Bedrijf"), QStringLiteral("Persoon")});
  grid->addWidget(label("Subjecttype"), row, 0);
  grid->addWidget(cbxSubjectType, row++, 1, 1, 3);
  chkStatischArchief = new QCheckBox(QStringLiteral("Statisch archief"), panel);
  chkStatischArchief->setObjectName(QStringLiteral("chkStatischArchief"));
  grid->addWidget(chkStatischArchief, row++, 1, 1, 3);
  chkAOAdres = new QCheckBox(QStringLiteral("Aangetroffen op:"), panel);
  chkAOAdres->setObjectName(QStringLiteral("chkAOAdres"));
  lblAOAdres = new QLabel(QStringLiteral("Adres"), panel);
  lblAOAdres->setObjectName(QStringLiteral("lblAOAdres"));
  grid->addWidget(chkAOAdres, row, 1);
  grid->addWidget(lblAOAdres, row++, 2, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  connect(cmdStratenTabel, &QToolButton::clicked, this, [this] { RunHandler([this] { cmdStratenTabelClick(); }); });
  // clicked and activated are not raised by setChecked or setCurrentIndex, so code that changes
  // these controls must call the handler itself. The operator boxes use currentIndexChanged, which
  // also fires when ClearValues resets them, so their number fields close again.
  connect(chkAOAdres, &QCheckBox::clicked, this, [this] { RunHandler([this] { chkAOAdresClick(); }); });
  connect(cbxSubjectType, &QComboBox::activated, this, [this] { RunHandler([this] { cbxSubjectTypeChange(); }); });
  connect(cbxTerrasAantal, &QComboBox::currentIndexChanged, this, [this] { cbxTerrasAantalChange(); });
  connect(cbxTerrasOppervlakte, &QComboBox::currentIndexChanged, this, [this] { cbxTerrasOppervlakteChange(); });
  return panel;
}

QWidget* TsfmZoekScherm::MakeExtra() {
  auto* panel = new QWidget;
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(8, 6, 8, 10);
  int row = 0;
  auto edit = [&](QLineEdit*& target, const char* name) {
    target = new QLineEdit(panel);
    target->setObjectName(QLatin1String(name));
    return target;
  };
  auto list = [&](QComboBox*& target, const char* name, const QStringList& items = {}) {
    target = new QComboBox(panel);
    target->setObjectName(QLatin1String(name));
    target->addItems(items);
    // Qt selects the first entry when an empty box is filled, so that choice is undone here.
    target->setCurrentIndex(-1);
    return target;
  };
  auto label = [&](const char* caption) { return new QLabel(QString::fromUtf8(caption), panel); };

  grid->addWidget(label("Contactpersoon"), row, 0);
  grid->addWidget(edit(txtAanvraagNaam, "txtAanvraagNaam"), row++, 1, 1, 3);
  grid->addWidget(label("Ondernemingsvorm"), row, 0);
  // Criteria uses the index as the number to search for, here and for the legal forms below: "BV"
  // is entry 4 and gives RECHTSVORMNR = 4. Inserting or reordering entries would therefore change
  // what is searched.
  grid->addWidget(list(cbxOndernemingsvorm, "cbxOndernemingsvorm",
                       {QString(), QStringLiteral("Commerciele horecaonderneming"), QStringLiteral("Slijterij"),
                        QStringLiteral("Paracommerciele instelling"), QStringLiteral("Alcolholvrij")}),
                  row++, 1, 1, 3);
  grid->addWidget(label("Rechtsvorm"), row, 0);
  grid->addWidget(list(cbxRechtsvorm, "cbxRechtsvorm",
                       {QString(), QStringLiteral("ONBEKEND"), QStringLiteral("Eenmanszaak"), QStringLiteral("VOF"),
                        QStringLiteral("BV"), QStringLiteral("NV"), QStringLiteral("CV"), QStringLiteral("Stichting"),
                        QStringLiteral("Vereniging")}),
                  row++, 1, 1, 3);
  grid->addWidget(label("Politieteam"), row, 0);
  grid->addWidget(list(cbxPolitieTeam, "cbxPolitieTeam"), row++, 1, 1, 3);
  grid->addWidget(label("Bijzonderheden"), row, 0);
  grid->addWidget(edit(txtBijzonderheden, "txtBijzonderheden"), row++, 1, 1, 3);
  txtBijzonderheden->setToolTip(QStringLiteral("Gebruik een * voor alle aantekeningen, invoer is hoofdlettergevoelig"));
  auto* lblLeidinggevende = label("Leidinggevende");
  lblLeidinggevende->setToolTip(QStringLiteral("Zoekt op achternaam!"));
  grid->addWidget(lblLeidinggevende, row, 0);
  grid->addWidget(edit(txtLeidinggevende, "txtLeidinggevende"), row, 1, 1, 2);
  txtLeidinggevende->setToolTip(QStringLiteral("Zoekt op achternaam"));
  cmdLeidinggevende = new QToolButton(panel);
  cmdLeidinggevende->setObjectName(QStringLiteral("cmdLeidinggevende"));
  cmdLeidinggevende->setText(QStringLiteral("..."));
  grid->addWidget(cmdLeidinggevende, row++, 3);
  grid->addWidget(label("BSN"), row, 0);
  grid->addWidget(edit(txtBSN, "txtBSN"), row++, 1, 1, 3);
  txtBSN->setToolTip(QStringLiteral("Zoekt op achternaam"));

  grid->addWidget(label("Extra info 1"), row, 0);
  grid->addWidget(list(cbxChapter1, "cbxChapter1"), row, 1);
  grid->addWidget(list(cbxInfo1, "cbxInfo1"), row++, 2, 1, 2);
  grid->addWidget(label("met tekst"), row, 0);
  grid->addWidget(edit(txtExtraInfo1, "txtExtraInfo1"), row++, 1, 1, 3);
  grid->addWidget(label("Extra info 2"), row, 0);
  grid->addWidget(list(cbxChapter2, "cbxChapter2"), row, 1);
  grid->addWidget(list(cbxInfo2, "cbxInfo2"), row++, 2, 1, 2);
  grid->addWidget(label("met tekst"), row, 0);
  grid->addWidget(edit(txtExtraInfo2, "txtExtraInfo2"), row++, 1, 1, 3);

  lblSoort = label("Type inrichting");
  lblSoort->setObjectName(QStringLiteral("lblSoort"));
  grid->addWidget(lblSoort, row, 0);
  auto* soorten = new QHBoxLayout;
  soorten->setContentsMargins(0, 0, 0, 0);
  // Both kind lists share one row of the grid; cbxSubjectTypeChange shows one of them at a time.
  soorten->addWidget(list(cbxSubjectSoort, "cbxSubjectSoort"), 1);
  soorten->addWidget(list(cbxSubpersoonSoort, "cbxSubpersoonSoort"), 1);
  grid->addLayout(soorten, row++, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  connect(cmdLeidinggevende, &QToolButton::clicked, this, [this] { RunHandler([this] { cmdLeidinggevendeClick(); }); });
  connect(cbxChapter1, &QComboBox::activated, this,
          [this] { RunHandler([this] { FillInfoItems(cbxChapter1, cbxInfo1, txtExtraInfo1); }); });
  connect(cbxChapter2, &QComboBox::activated, this,
          [this] { RunHandler([this] { FillInfoItems(cbxChapter2, cbxInfo2, txtExtraInfo2); }); });
  // The text was meant for the item chosen before, so another choice empties it.
  connect(cbxInfo1, &QComboBox::activated, txtExtraInfo1, &QLineEdit::clear);
  connect(cbxInfo2, &QComboBox::activated, txtExtraInfo2, &QLineEdit::clear);
  return panel;
}

// The six date pickers made here match the entries of DatumCondities one to one. A new date
// criterion needs a picker here, its value set in Criteria, an entry in that table and a place in
// the form's HeeftVergunningInformatie.
QWidget* TsfmZoekScherm::MakeVergunningen() {
  auto* panel = new QWidget;
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(8, 6, 8, 10);
  auto label = [&](const char* caption) { return new QLabel(QString::fromUtf8(caption), panel); };
  auto picker = [&](TCheckedDatePicker*& target, const char* name) {
    target = new TCheckedDatePicker(panel);
    target->setObjectName(QLatin1String(name));
    return target;
  };
  cbxVergunning = new QComboBox(panel);
  cbxVergunning->setObjectName(QStringLiteral("cbxVergunning"));
  grid->addWidget(label("Vergunning"), 0, 0);
  grid->addWidget(cbxVergunning, 0, 1, 1, 3);
  txtRegistratieNummer = new QLineEdit(panel);
  txtRegistratieNummer->setObjectName(QStringLiteral("txtRegistratieNummer"));
  txtRegistratieNummer->setToolTip(
      QStringLiteral("Selecteert alle subjecten die vergunningen, of lopende processen, hebben met dit registratienummer"));
  grid->addWidget(label("Registratienummer"), 1, 0);
  grid->addWidget(txtRegistratieNummer, 1, 1, 1, 3);
  grid->addWidget(label("Aanvraag na"), 2, 0);
  grid->addWidget(picker(dtpAanvraagDatumNa, "dtpAanvraagDatumNa"), 2, 1);
  grid->addWidget(label("Aanvraag voor"), 2, 2);
  grid->addWidget(picker(dtpAanvraagDatumVoor, "dtpAanvraagDatumVoor"), 2, 3);
  grid->addWidget(label("Verleend na"), 3, 0);
  grid->addWidget(picker(dtpVerleningdatumNa, "dtpVerleningdatumNa"), 3, 1);
  grid->addWidget(label("Verleend voor"), 3, 2);
  grid->addWidget(picker(dtpVerleningdatumVoor, "dtpVerleningdatumVoor"), 3, 3);
  grid->addWidget(label("Geldig na"), 4, 0);
  grid->addWidget(picker(dtpGeldigNa, "dtpGeldigNa"), 4, 1);
  grid->addWidget(label("Geldig tot"), 4, 2);
  grid->addWidget(picker(dtpGeldigTot, "dtpGeldigTot"), 4, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return panel;
}

// Sets the state before the user has chosen anything, with -1 in FAdresID for no address, and
// opens the first section, which also works out the markers of the three captions. It loads no
// lists; DoOnShow does that.
void TsfmZoekScherm::Initialize() {
  FPolitieIDList.clear();
  FAdresID = -1;
  FAddedValue = false;
  const QDate today = DateTimeToQDate(Now());
  for (TCheckedDatePicker* picker : {dtpVerleningdatumNa, dtpVerleningdatumVoor, dtpGeldigTot, dtpGeldigNa}) {
    picker->SetDate(today);
    picker->SetChecked(false);
  }
  pnlCaptionStandardClick(pnlCaptionStandard);
}

// Reloads the lists on each call and finds the earlier choices back by their text, since the
// position of an entry may have changed in between. cbxSubjectTypeChange has to follow the filling
// of the kind lists and settles which of the two is visible, whatever was set at the start.
void TsfmZoekScherm::DoOnShow() {
  FShowStratentabel = TmodZavIniFile::InstellingIsJa(QStringLiteral("koppeling_stratentabel"), 1);
  cbxSubpersoonSoort->setVisible(false);
  cbxSubpersoonSoort->setEnabled(false);
  numTerrasOppervlakte->SetValue(1);
  numTerrasAantal->SetValue(0);

  // Police teams.
  {
    const QString current = cbxPolitieTeam->currentText();
    cbxPolitieTeam->clear();
    FPolitieIDList.clear();
    // FPolitieIDList runs parallel to the entries of the box: index 0 is the blank one with -1,
    // and each team is added to both. An entry added to one of them alone would make Criteria pick
    // the id of another team.
    cbxPolitieTeam->addItem(QString());
    FPolitieIDList.append(-1);
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT * FROM INSTANTIE WHERE TYPEINST=1"));
    for (q->First(); !q->Eof(); q->Next()) {
      cbxPolitieTeam->addItem(FieldText(*q, QStringLiteral("REGIO")));
      FPolitieIDList.append(FieldIntDef(*q, QStringLiteral("INSTANTIEID"), -1));
    }
    // A blank text becomes -1 rather than the blank entry; Criteria treats the two alike.
    cbxPolitieTeam->setCurrentIndex(current.isEmpty() ? -1 : cbxPolitieTeam->findText(current));
  }
  // The list is kept in FStadsdelen as well as in the box, because the statement later finds the
  // id of the district in it by name.
  modDataParent->GetStadsdelen(FStadsdelen, true);
  FillCombo(cbxStadsdeel, FStadsdelen);
  {
    TStringObjectList gebieden;
    gebieden.Add(QString());
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT BESCHRIJVING FROM GEBIED ORDER BY BESCHRIJVING"));
    for (q->First(); !q->Eof(); q->Next()) gebieden.Add(FieldText(*q, QStringLiteral("BESCHRIJVING")));
    FillCombo(cbxGebied, gebieden);
  }
  FillVergunningen();
  FillChapters();
  TStringObjectList soorten;
  modDataParent->GetSubjectSoortList(soorten);
  FillCombo(cbxSubjectSoort, soorten);
  modDataParent->GetSubpersoonsoortList(soorten, true);
  FillCombo(cbxSubpersoonSoort, soorten);
  cbxSubjectTypeChange();

  // Without the street table there is no way to pick an address, so the controls that need one
  // disappear together with its button.
  cmdStratenTabel->setVisible(FShowStratentabel);
  chkAOAdres->setVisible(FShowStratentabel);
  lblAOAdres->setVisible(FShowStratentabel);
  txtNaam->setFocus();
}

void TsfmZoekScherm::Finalize() {
  // The entries carry their keys by value; emptying the lists frees them.
  cbxChapter1->clear();
  cbxChapter2->clear();
  cbxInfo1->clear();
  cbxInfo2->clear();
  cbxVergunning->clear();
  FPolitieIDList.clear();
}

// Empties the three panels by kind of control, so a field added to one of them is cleared without
// a change here.
void TsfmZoekScherm::ClearValues() {
  for (QWidget* panel : {pnlStandaard, pnlExtra, pnlVergunningen}) {
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>()) {
      // findChildren goes all the way down and also returns the edit fields inside editable combo
      // boxes and date edits. These are skipped, like the number fields: numbers and combo boxes
      // get their own step below, and a date keeps its value while its picker is unchecked.
      if (qobject_cast<TQvNumEdit*>(edit) || qobject_cast<QComboBox*>(edit->parentWidget()) ||
          qobject_cast<QDateEdit*>(edit->parentWidget()))
        continue;
      edit->clear();
    }
    for (TQvNumEdit* num : panel->findChildren<TQvNumEdit*>()) num->SetValue(0);
    for (QComboBox* box : panel->findChildren<QComboBox*>()) {
      box->setCurrentIndex(-1);
      if (box->isEditable()) box->setEditText(QString());
    }
    for (TCheckedDatePicker* picker : panel->findChildren<TCheckedDatePicker*>()) picker->SetChecked(false);
    for (QCheckBox* check : panel->findChildren<QCheckBox*>()) check->setChecked(false);
  }
  // The subject type reads "Bedrijf of persoon" again, with its kind list.
  cbxSubjectType->setCurrentIndex(zstBeide);
  // Setting the index from code does not raise activated, so the labels and kind lists are brought
  // in line by a direct call.
  cbxSubjectTypeChange();
  for (TCaptionBar* bar : {pnlCaptionStandard, pnlCaptionExtra, pnlCaptionVergunningen}) SetCaptionMarker(bar, false);
}

// Takes a snapshot of the form. Optional values stay unset where nothing is chosen, and
// ZoekQuery::MakeQuery leaves those out.
TZoekCriteria TsfmZoekScherm::Criteria() const {
  TZoekCriteria c;
  c.Naam = txtNaam->text();
  c.Handelsnaam = txtHandelsnaam->text();
  c.Straat = txtStraat->text();
  c.Postcode1 = txtPostcode1->text();
  c.Postcode2 = txtPostcode2->text();
  c.Plaats = txtPlaats->text();
  c.KvKNummer = txtKvKNummer->text();
  c.Stadsdeel = cbxStadsdeel->currentText();
  c.Stadsdelen = FStadsdelen;
  c.Gebied = cbxGebied->currentText();
  c.TerrasAantalOperator = cbxTerrasAantal->currentText();
  c.TerrasAantal = numTerrasAantal->Value();
  c.TerrasOppervlakteOperator = cbxTerrasOppervlakte->currentText();
  c.TerrasOppervlakte = numTerrasOppervlakte->Value();
  c.SubjectType = cbxSubjectType->currentIndex();
  c.StatischArchief = chkStatischArchief->isChecked();
  c.AOAdres = chkAOAdres->isChecked();
  c.AdresID = FAdresID;
  c.AanvraagNaam = txtAanvraagNaam->text();
  c.Ondernemingsvorm = cbxOndernemingsvorm->currentIndex();
  c.Rechtsvorm = cbxRechtsvorm->currentIndex();
  const int team = cbxPolitieTeam->currentIndex();
  // Index 0 is the blank entry and -1 no choice, so the first real team is index 1; the size check
  // keeps the lookup inside the list.
  if (team > 0 && team < FPolitieIDList.size()) c.PolitieTeamID = FPolitieIDList.at(team);
  c.Bijzonderheden = txtBijzonderheden->text();
  c.Leidinggevende = txtLeidinggevende->text();
  c.BSN = txtBSN->text();
  auto info = [](const QComboBox* box, const QLineEdit* tekst) {
    TExtraInfoKeuze keuze;
    // The data of the entry is the bracketed id list that FillInfoItems stored with the name.
    if (box->currentIndex() >= 0) keuze.IDList = box->currentData().toString();
    keuze.Tekst = tekst->text();
    return keuze;
  };
  c.ExtraInfo1 = info(cbxInfo1, txtExtraInfo1);
  c.ExtraInfo2 = info(cbxInfo2, txtExtraInfo2);
  // The disabled kind list is the one that does not fit the subject type, so a choice left behind
  // in it is not used. Entry 0 counts as a kind for subjects, but not for sub-persons below.
  if (cbxSubjectSoort->isEnabled() && cbxSubjectSoort->currentIndex() >= 0)
    c.SubjectSoortID = cbxSubjectSoort->currentData().toInt();
  if (cbxSubpersoonSoort->isEnabled() && cbxSubpersoonSoort->currentIndex() > 0)
    c.SubpersoonSoortID = cbxSubpersoonSoort->currentData().toInt();
  // Entry 0 is the blank one that FillVergunningen adds with the pair (-1, -1), so it is no
  // choice.
  if (cbxVergunning->currentIndex() > 0) c.Vergunning = cbxVergunning->currentData().value<TKeyValue>();
  c.RegistratieNummer = txtRegistratieNummer->text();
  c.AanvraagNa = dtpAanvraagDatumNa->Value();
  c.AanvraagVoor = dtpAanvraagDatumVoor->Value();
  c.VerleendNa = dtpVerleningdatumNa->Value();
  c.VerleendVoor = dtpVerleningdatumVoor->Value();
  c.GeldigNa = dtpGeldigNa->Value();
  c.GeldigTot = dtpGeldigTot->Value();
  return c;
}

bool TsfmZoekScherm::MakeQuery(QStringList& SQL) { return ZoekQuery::MakeQuery(Criteria(), SQL, &FAddedValue); }

// Asks the same as ZoekQuery::HeeftVergunningInformatie, but of the controls directly, so the
// caption marker needs no copy of the criteria.
bool TsfmZoekScherm::HeeftVergunningInformatie() const {
  if (cbxVergunning->currentIndex() > 0) return true;
  for (const TCheckedDatePicker* picker : {dtpAanvraagDatumNa, dtpAanvraagDatumVoor, dtpVerleningdatumNa,
                                           dtpVerleningdatumVoor, dtpGeldigNa, dtpGeldigTot})
    if (picker->Checked()) return true;
  return false;
}

// Gives -1 for both numbers without a choice. The blank entry carries the same pair, so the caller
// sees no difference between a blank and an untouched box.
void TsfmZoekScherm::GetVergunningProduktType(int& ProduktType, int& APVModule) const {
  const TKeyValue pair =
      cbxVergunning->currentIndex() >= 0 ? cbxVergunning->currentData().value<TKeyValue>() : TKeyValue(-1, -1);
  ProduktType = pair.Key();
  APVModule = pair.Value();
}

// The blank entry has to come first, since Criteria and HeeftVergunningInformatie take an index
// above 0 as a choice. The earlier choice is found back by its text and becomes -1 when that text
// has gone.
void TsfmZoekScherm::FillVergunningen() {
  const QString current = cbxVergunning->currentIndex() > 0 ? cbxVergunning->currentText() : QString();
  TStringObjectList list;
  list.Add(QString(), QVariant::fromValue(TKeyValue(-1, -1)));
  TStringObjectList typen;
  modDataParent->GetProduktTypeList(typen, QStringLiteral("WHERE ISVERGUNNING=1"), true);
  for (const TStringObjectList::TItem& item : typen) list.Add(item.Text, item.Object);
  modDataParent->GetAPVVergunningenList(list, true);
  cbxVergunning->clear();
  for (const TStringObjectList::TItem& item : list) cbxVergunning->addItem(item.Text, item.Object);
  cbxVergunning->setCurrentIndex(current.isEmpty() ? -1 : cbxVergunning->findText(current));
}

// Several infochapter rows can carry the same chapter name, so an entry stands for the name and
// holds the ids of the rows that have it. This costs one extra query for each name, and both boxes
// receive the same entries.
void TsfmZoekScherm::FillChapters() {
  const QString chapter1 = cbxChapter1->currentText();
  const QString chapter2 = cbxChapter2->currentText();
  const int index1 = cbxChapter1->currentIndex();
  const int index2 = cbxChapter2->currentIndex();
  cbxChapter1->clear();
  cbxChapter2->clear();
  cbxChapter1->addItem(QString());
  cbxChapter2->addItem(QString());
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select distinct chapter from infochapter"));
    for (q->First(); !q->Eof(); q->Next()) {
      const QString chapter = FieldText(*q, QStringLiteral("CHAPTER"));
      const QString ids = ZoekQuery::GetIDList(QStringLiteral("infochapter"),
                                               Fmt(QStringLiteral("where chapter = '%s'"), SqlEscape(chapter)));
      cbxChapter1->addItem(chapter, ids);
      cbxChapter2->addItem(chapter, ids);
    }
  }
  const int new1 = index1 >= 0 ? cbxChapter1->findText(chapter1) : -1;
  const int new2 = index2 >= 0 ? cbxChapter2->findText(chapter2) : -1;
  // If either chapter has disappeared, both choices are dropped, also the one that still exists. A
  // box without a choice does not trigger this: with index1 at -1 and the second chapter moved
  // from 2 to 3, the second box keeps its chapter.
  if ((index1 >= 0 && new1 < 0) || (index2 >= 0 && new2 < 0)) {
    cbxChapter1->setCurrentIndex(-1);
    cbxChapter2->setCurrentIndex(-1);
  } else {
    cbxChapter1->setCurrentIndex(new1);
    cbxChapter2->setCurrentIndex(new2);
  }
  // Setting an index from code does not raise activated, so the items are refilled by direct
  // calls. These also empty the two texts and put each item list back at its first entry.
  FillInfoItems(cbxChapter1, cbxInfo1, txtExtraInfo1);
  FillInfoItems(cbxChapter2, cbxInfo2, txtExtraInfo2);
}

// Refills the items that go with a chapter and gathers the ids of each name as FillChapters does.
// At chapter index 0 or -1 the list stays empty, so Criteria leaves IDList unset and the extra
// information adds nothing to the statement.
void TsfmZoekScherm::FillInfoItems(QComboBox* Chapter, QComboBox* Info, QLineEdit* Tekst) {
  Info->clear();
  Tekst->clear();
  if (Chapter->currentIndex() <= 0) return;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select distinct name from info where infochapternr in %s"), Chapter->currentData().toString()));
  for (q->First(); !q->Eof(); q->Next()) {
    const QString name = FieldText(*q, QStringLiteral("NAME"));
    Info->addItem(name, ZoekQuery::GetIDList(QStringLiteral("info"), Fmt(QStringLiteral("where name = '%s'"), SqlEscape(name))));
  }
  // The first item is chosen at once, so picking a chapter already makes a criterion before the
  // user has opened the item list.
  if (Info->count() > 0) Info->setCurrentIndex(0);
}

// Decides the marker of the first section. An operator box at its blank entry counts as empty, and
// the number next to it is not looked at, since it has no effect without an operator.
bool TsfmZoekScherm::StandaardHeeftInformatie() const {
  for (const QLineEdit* edit : {txtNaam, txtStraat, txtHandelsnaam, txtKvKNummer, txtPostcode1, txtPostcode2, txtPlaats})
    if (!edit->text().trimmed().isEmpty()) return true;
  for (const QComboBox* box : {cbxStadsdeel, cbxTerrasOppervlakte, cbxTerrasAantal, cbxGebied})
    if (!box->currentText().trimmed().isEmpty()) return true;
  return false;
}

// Reads the shown text of the boxes, which is empty at -1 and at a blank entry alike, so the test
// needs no knowledge of where each list starts.
bool TsfmZoekScherm::ExtraHeeftInformatie() const {
  for (const QLineEdit* edit : {txtAanvraagNaam, txtBijzonderheden, txtBSN})
    if (!edit->text().trimmed().isEmpty()) return true;
  for (const QComboBox* box :
       {cbxOndernemingsvorm, cbxRechtsvorm, cbxPolitieTeam, cbxChapter1, cbxChapter2, cbxSubjectSoort})
    if (!box->currentText().trimmed().isEmpty()) return true;
  return false;
}

void TsfmZoekScherm::SetCaptionMarker(TCaptionBar* Bar, bool Marked) {
  Bar->setText(Marked ? Bar->BaseCaption() + HeeftInformatie : Bar->BaseCaption());
}

// Serves the three captions: Sender decides which section opens, and the other two close, so one
// panel is visible afterwards. The markers are worked out again on each click from the controls as
// they are then, which means that a marker does not follow the typing itself.
void TsfmZoekScherm::pnlCaptionStandardClick(TCaptionBar* Sender) {
  const struct {
    TCaptionBar* Bar;
    QWidget* Panel;
    bool Filled;
  } sections[] = {
      {pnlCaptionStandard, pnlStandaard, StandaardHeeftInformatie()},
      {pnlCaptionExtra, pnlExtra, ExtraHeeftInformatie()},
      {pnlCaptionVergunningen, pnlVergunningen, HeeftVergunningInformatie()},
  };
  for (const auto& section : sections) {
    const bool active = section.Bar == Sender;
    QPalette palette = section.Bar->palette();
    palette.setColor(QPalette::Window, active ? kCaptionActive : kCaptionInactive);
    palette.setColor(QPalette::WindowText, active ? QColor(Qt::white) : QColor(Qt::black));
    section.Bar->setPalette(palette);
    SetCaptionMarker(section.Bar, section.Filled);
    section.Panel->setVisible(active);
  }
}

// The inner trim drops the space left by an empty addition: "Dorpsstraat", 12 and no addition give
// "Dorpsstraat 12", and with "A" the result is "Dorpsstraat 12 A".
QString TsfmZoekScherm::AdresText(const QString& Straat, int Huisnummer, const QString& Toevoeging) {
  return (Straat + QLatin1Char(' ') + (QString::number(Huisnummer).trimmed() + QLatin1Char(' ') + Toevoeging).trimmed())
      .trimmed();
}

void TsfmZoekScherm::cmdStratenTabelClick() {
  QString straat = txtStraat->text();
  // Cuts the text at the first digit, so that a house number is not searched for as part of the
  // street: "Dorpsstraat 12 A" leaves "Dorpsstraat" after trimming. A text that starts with a
  // digit gives an empty search.
  for (int i = 0; i < straat.size(); ++i)
    if (straat.at(i).isDigit()) {
      straat.truncate(i);
      break;
    }
  TfrmStratenTabel tabel(this);
  PlaceAtMouse(&tabel);
  // Nothing on the form has changed up to here, so leaving without OK keeps the fields as they
  // were.
  if (tabel.FindStraat(straat.trimmed()) != mrOk) return;
  const QString adres = AdresText(tabel.StraatNaam(), tabel.Huisnummer(), tabel.Toevoeging());
  txtStraat->setText(adres);
  txtPlaats->setText(tabel.Woonplaats());
  chkAOAdres->setText(QStringLiteral("Aangetroffen op adres ") + adres);
  if (!chkAOAdres->isChecked()) {
    chkAOAdres->setChecked(true);
    chkAOAdresClick();
  }
  FAdresID = tabel.AdresID();
}

void TsfmZoekScherm::chkAOAdresClick() {
  if (!chkAOAdres->isChecked()) return;
  TfrmStratenTabel tabel(this);
  PlaceAtMouse(&tabel);
  if (tabel.FindStraat(QString()) != mrOk) return;
  lblAOAdres->setText(AdresText(tabel.StraatNaam(), tabel.Huisnummer(), tabel.Toevoeging()));
  chkAOAdres->setChecked(true);
  FAdresID = tabel.AdresID();
  // The address is looked for among sub-persons, so the type has to be person. The handler is
  // called directly because setCurrentIndex does not raise activated; for a person it leaves the
  // tick of chkAOAdres alone.
  if (cbxSubjectType->currentIndex() != zstPersoon) {
    cbxSubjectType->setCurrentIndex(zstPersoon);
    cbxSubjectTypeChange();
  }
}

void TsfmZoekScherm::cmdLeidinggevendeClick() {
  int persoon = -1;
  // Without OK the typed values stay. After OK both fields are replaced from one person row, so
  // the name and number fit together, as the statement requires when both are given.
  if (ShellZoekPersoon(txtLeidinggevende->text(), persoon) != mrOk) return;
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("Select * from Persoon where PersoonID= %d"), persoon));
  txtLeidinggevende->setText(FieldText(*q, QStringLiteral("ACHTERNAAM")));
  txtBSN->setText(FieldText(*q, QStringLiteral("SOFINUMMER")));
}

// Shows the kind list that fits the type and disables the other, which matters beyond the looks:
// Criteria reads a kind list only while it is enabled. The hidden list keeps its choice, so
// switching back brings it up again.
void TsfmZoekScherm::cbxSubjectTypeChange() {
  const bool persoon = cbxSubjectType->currentIndex() == zstPersoon;
  cbxSubpersoonSoort->setVisible(persoon);
  cbxSubpersoonSoort->setEnabled(persoon);
  cbxSubpersoonSoort->setFocusPolicy(persoon ? Qt::StrongFocus : Qt::NoFocus);
  cbxSubjectSoort->setVisible(!persoon);
  cbxSubjectSoort->setEnabled(!persoon);
  cbxSubjectSoort->setFocusPolicy(persoon ? Qt::NoFocus : Qt::StrongFocus);
  lblSoort->setText(persoon ? QStringLiteral("Dossiersoort") : QStringLiteral("Type inrichting"));
  // The address criterion goes with persons, so its tick is removed for the other types.
  if (!persoon) chkAOAdres->setChecked(false);
}

// Entry 0 is the blank operator and -1 no choice; with either the number is not used and its field
// stays closed.
void TsfmZoekScherm::cbxTerrasAantalChange() { numTerrasAantal->setEnabled(cbxTerrasAantal->currentIndex() > 0); }

void TsfmZoekScherm::cbxTerrasOppervlakteChange() {
  numTerrasOppervlakte->setEnabled(cbxTerrasOppervlakte->currentIndex() > 0);
}
