// The company's detail rows between the database and the entry frame:
// rooms, terraces with their days, opening hours, serving hours and the
// links to the property owners. The savers run inside the dialog's save.
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "dmData.h"
#include "fmLokaliteit.h"
#include "fmOpeningsTijden.h"
#include "fmPandeigenaar.h"
#include "fmSchenktijden.h"
#include "fmTerras.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uEditBedrijf.h"
#include "uZavDatabase.h"

namespace {

// The result goes into the statements as a bare %s, unlike text, which stands between quotes in
// the format.
QString Tijd(TDateTime Value) { return SqlTimeLiteral(dtInterbase, Value); }
QString Datum(TDateTime Value) { return SqlDateTimeLiteral(dtInterbase, Value); }
// Reads the field without a fallback value, unlike the whole numbers here, which go through
// FieldIntDef.
TDateTime TijdVeld(const TDataSet& Row, const char* Veld) {
  return Row.FieldByName(QString::fromLatin1(Veld)).AsDateTime();
}
// The frame with the weekday number (1 = Sunday).
template <typename Frame>
Frame* FrameVanDag(const std::array<Frame*, 7>& Frames, int Dag) {
  // The search goes by Nummer(), not by position, so the order of the frames in the array does not
  // matter.
  for (Frame* f : Frames)
    if (f->Nummer() == Dag) return f;
  // A DAG that no frame carries ends here, such as the 0 the loaders use as default. The callers
  // test for null and pass over that day.
  return nullptr;
}

// Handed to ExistsProces in LoadTerras. The answer decides whether SaveTerras writes VERGVERLEEND.
constexpr int kTerrasvergunning = 4;

}  // namespace

// --- loading -------------------------------------------------------------------------------

void TfrmEditBedrijf::LoadTerrassen() {
  // Builds one object per row and puts it in the frame's list and its text in the list box, in the
  // same order. Nothing is cleared first, so a second call on a filled frame would show the
  // terraces twice.
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM TERRAS WHERE BEDRIJFNR = %d ORDER BY NUMMER"), FBedrijfID));
  for (; !q->Eof(); q->Next()) {
    auto* terras = new TTerrasObject;
    // Sends SaveTerras to its update branch; left true, the stored terrace would be inserted
    // again.
    terras->FNew = false;
    LoadTerras(*q, terras);
    // Must follow LoadTerras, which fills the TerrasID used here to find the day rows.
    LoadTerrasOpeningstijden(terras->TerrasID, terras);
    // The number shown is the place in the list, not NUMMER: stored terraces numbered 2 and 5
    // appear as Terras 1 and Terras 2.
    const QString tekst = Fmt(QStringLiteral("Terras %d, %s"), f->TerrasList().size() + 1, terras->Beschrijving);
    // The list holds the pointer itself, so SaveTerrassen later writes this same object with the
    // user's edits in it.
    f->TerrasList().append({tekst, terras});
    f->lbxTerassen->addItem(tekst);
  }
  // The rows are done with, so the dataset is let go before the frame refreshes itself.
  q.reset();
  f->UpdateUITerras();
}

// Copies one row into the object. The day times are not part of it; they come from their own table
// through LoadTerrasOpeningstijden.
void TfrmEditBedrijf::LoadTerras(const TDataSet& Row, TTerrasObject* Terras) {
  // An empty number field becomes 0, so after the next save the row holds 0 in that column instead
  // of null.
  auto getal = [&Row](const char* veld) { return FieldIntDef(Row, QString::fromLatin1(veld), 0); };
  auto tekst = [&Row](const char* veld) { return FieldText(Row, QString::fromLatin1(veld)); };
  Terras->Nummer = getal("NUMMER");
  Terras->TerrasID = getal("TERRASID");
  Terras->Beschrijving = tekst("BESCHRIJVING");
  Terras->Ligging = tekst("LIGGING");
  Terras->Afmeting = tekst("AFMETING");
  Terras->Lengte = getal("LENGTE");
  Terras->Breedte = getal("BREEDTE");
  Terras->Oppervlakte = getal("OPPERVLAKTE");
  // These two are kept as full date-times and go back through Datum, while the times per weekday
  // use Tijd.
  Terras->OpenVan = Row.FieldByName(QStringLiteral("OPENVAN")).AsDateTime();
  Terras->OpenTot = Row.FieldByName(QStringLiteral("OPENTOT")).AsDateTime();
  Terras->Parasols = getal("PARASOLS");
  Terras->TerrasSchotten = getal("TERRASSCHOTTEN");
  Terras->InpandigTerras = getal("INPANDIGTERRAS");
  Terras->EilandTerras = getal("EILANDTERRAS");
  Terras->DrijvendTerras = getal("DRIJVENDTERRAS");
  Terras->OpenbareWeg = getal("OPENBAAR");
  Terras->Luifels = getal("LUIFELS");
  Terras->WinterTerras = getal("WINTERTERRAS");
  Terras->Overig = tekst("OVERIG");
  // Just the value 1 counts as granted; null and other numbers read as not granted.
  Terras->HeeftVergunning = getal("VERGVERLEEND") == 1;
  int proces = -1;
  // The question is put for the subject, not for the terrace, so the terraces of one company are
  // asked about with the same arguments. The process variable is not read afterwards.
  Terras->VergunningZichtbaar = modData->ExistsProces(FSubjectID, kTerrasvergunning, proces, 0);
}

// Puts the day rows of one terrace in Openingstijden, which is indexed by the weekday number
// itself, 1 to 7.
void TfrmEditBedrijf::LoadTerrasOpeningstijden(int TerrasID, TTerrasObject* Terras) {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM TERRASOPTIJDEN  WHERE TERRASNR = %d"), TerrasID));
  // A terrace written elsewhere may have fewer rows, or none: the days
  // missing stay unticked and get their rows on the next save.
  for (; !q->Eof(); q->Next()) {
    const int dag = FieldIntDef(*q, QStringLiteral("DAG"), 0);
    // Keeps the index within the seven days; a row with an empty DAG reads as 0 and is skipped.
    if (dag < 1 || dag > 7) continue;
    TOpeningsTijd& tijd = Terras->Openingstijden[dag];
    // The row's key doubles as the mark that a row exists: SaveTerras updates a day whose ID is
    // not 0 and inserts the others. If two rows had the same DAG, the last one read would win and
    // later updates would go to that row.
    tijd.ID = FieldIntDef(*q, QStringLiteral("TERRASOPTIJDENID"), 0);
    tijd.Van1 = TijdVeld(*q, "VAN1");
    tijd.Tot1 = TijdVeld(*q, "TOT1");
    tijd.Van2 = TijdVeld(*q, "VAN2");
    tijd.Tot2 = TijdVeld(*q, "TOT2");
    // Terraces store unticked days too, with their times, so the tick has a column of its own. The
    // company's opening hours work differently: there the presence of a row is the tick.
    tijd.Checked = FieldIntDef(*q, QStringLiteral("CHECKED"), 0) == 1;
  }
}

// Shows the company's opening hours per weekday. A row in the table means the day is ticked, as
// SaveOpeningstijden writes rows for ticked days alone.
void TfrmEditBedrijf::LoadOpeningstijden() {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM BEDRIJFOPTIJDEN  WHERE BEDRIJFNR = %d"), FBedrijfID));
  // A day without a row is not visited by the loop below, so it has to be unticked beforehand or
  // it would keep the tick of what was shown earlier.
  for (TsfmOpeningsTijden* frame : sfmBedrijfInvoer1->sfmOpeningsTijden) frame->SetChecked(false);
  for (; !q->Eof(); q->Next()) {
    TsfmOpeningsTijden* frame =
        FrameVanDag(sfmBedrijfInvoer1->sfmOpeningsTijden, FieldIntDef(*q, QStringLiteral("DAG"), 0));
    // A row whose DAG belongs to no frame is passed over and the rest still loads.
    if (!frame) continue;
    frame->SetChecked(true);
    frame->SetVan1(TijdVeld(*q, "VAN1"));
    frame->SetTot1(TijdVeld(*q, "TOT1"));
    frame->SetVan2(TijdVeld(*q, "VAN2"));
    frame->SetTot2(TijdVeld(*q, "TOT2"));
    frame->SetAlleenOpZondag(FieldIntDef(*q, QStringLiteral("KOOPZONDAG"), 0) == 1);
  }
}

void TfrmEditBedrijf::LoadSchenktijden() {
  // The table holds one of two shapes: a single row for hours around activities, or a row per
  // ticked weekday. The first row tells which one it is.
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM SCHENKTIJDEN WHERE BEDRIJFNR = %d"), FBedrijfID));
  // Without rows the radio buttons, texts and day frames stay as they are; the refresh at the end
  // still runs.
  if (!q->Eof()) {
    if (FieldIntDef(*q, QStringLiteral("RONDACTIVITEIT"), 0) != 0) {
      f->rbSchenktijdenRondActiviteiten->setChecked(true);
      f->txtVanVoor->setText(FieldText(*q, QStringLiteral("VANVOOR")));
      f->txtTotNa->setText(FieldText(*q, QStringLiteral("TOTNA")));
      // In this shape there are no hours per day to show. The frames get 8:00 to 23:00, the same
      // hours SaveSchenktijden puts in the single row.
      for (TsfmSchenktijden* s : f->sfmSchenktijden) {
        s->SetChecked(false);
        s->SetVan(EncodeTime(8, 0, 0, 0));
        s->SetTot(EncodeTime(23, 0, 0, 0));
      }
    } else {
      f->rbVasteSchenktijden->setChecked(true);
      f->txtVanVoor->clear();
      f->txtTotNa->clear();
      for (TsfmSchenktijden* s : f->sfmSchenktijden) s->SetChecked(false);
      // The dataset still stands on the row tested above, so the loop starts with that row and
      // does not lose it.
      for (; !q->Eof(); q->Next()) {
        TsfmSchenktijden* s = FrameVanDag(f->sfmSchenktijden, FieldIntDef(*q, QStringLiteral("DAG"), 0));
        if (!s) continue;
        s->SetChecked(true);
        s->SetVan(TijdVeld(*q, "VAN"));
        s->SetTot(TijdVeld(*q, "TOT"));
      }
    }
  }
  q.reset();
  // Comes last, when the radio buttons and the ticks have their loaded state.
  f->UpdateUISchenktijden();
}

// --- saving --------------------------------------------------------------------------------

void TfrmEditBedrijf::SaveLokaliteiten() {
  // Goes through the rooms in list order and deletes, inserts or updates according to the Deleted
  // flag and the id.
  TsfmLokaliteit* lok = sfmBedrijfInvoer1->sfmLokaliteit1;
  // Counts the rooms that stay, so NUMMER has no gaps: with three rooms of which the second is
  // deleted, the first is stored as 1 and the third as 2.
  int n = 0;
  for (int i = 0; i < lok->LokaliteitCount(); ++i) {
    TLokaliteit* l = lok->GetLokaliteit(i);
    if (l->Deleted) {
      // A room added and removed before a save still has id -1 and has no row to delete.
      if (l->LokaliteitID >= 0)
        ZavDatabase->ExecuteSQLStatement(QStringLiteral("DELETE FROM LOKALITEIT WHERE LOKALITEITID=") +
                                         QString::number(l->LokaliteitID));
      continue;
    }
    ++n;
    // The description is free text between quotes in the statement, so it has to be escaped.
    const QString beschrijving = SqlEscape(l->Beschrijving, 120);
    if (l->LokaliteitID == -1) {
      // The new id is kept in the object, so that a following save finds the row and updates it
      // instead of inserting a second one.
      l->LokaliteitID = ZavDatabase->GetAnyID(QStringLiteral("GEN_LOKALITEITID"));
      ZavDatabase->ExecuteSQLStatement(
          QStringLiteral("INSERT INTO LOKALITEIT(LOKALITEITID, BEDRIJFNR, NUMMER, OPPERVLAKTE, HOOGTE, BESCHRIJVING) "
                         "VALUES ") +
          Fmt(QStringLiteral("(%d,%d,%d,%d,%d,'%s')"), l->LokaliteitID, FBedrijfID, n, l->Oppervlakte, l->Hoogte,
              beschrijving));
    } else {
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE LOKALITEIT set NUMMER=%d, OPPERVLAKTE=%d, HOOGTE=%d, BESCHRIJVING='%s' WHERE "
                             "LOKALITEITID=%d"),
              n, l->Oppervlakte, l->Hoogte, beschrijving, l->LokaliteitID));
    }
  }
}

void TfrmEditBedrijf::SaveTerrassen() {
  // The terrace being edited still has its latest input in the widgets. Both calls bring it into
  // the objects first; without them the loop would write the old values.
  sfmBedrijfInvoer1->sfmTerras1->WriteToTerrasObject();
  sfmBedrijfInvoer1->WriteTerrasOpeningstijdenToObject();
  for (const TTerrasItem& item : sfmBedrijfInvoer1->TerrasList()) SaveTerras(item.Object);
}

// Writes one terrace, its seven days and, where it applies, its permit. The object comes back with
// its ids filled in.
void TfrmEditBedrijf::SaveTerras(TTerrasObject* Terras) {
  const TTerrasObject& t = *Terras;
  // Used by the insert alone. The 19 values must keep the order of the column list below from
  // BEDRIJFNR on; the id is put in front there, and the closing bracket is already in this text.
  const QString waarden =
      Fmt(QStringLiteral("%d,%d,'%s','%s','%s',%d,%d,%d,%s,%s,%d,%d,%d,%d,%d,%d,%d,%d,'%s')"), FBedrijfID, t.Nummer,
          SqlEscape(t.Beschrijving, 100), SqlEscape(t.Afmeting), SqlEscape(t.Ligging, 255), t.Lengte, t.Breedte,
          t.Oppervlakte, Datum(t.OpenVan), Datum(t.OpenTot), t.Parasols, t.TerrasSchotten, t.InpandigTerras,
          t.EilandTerras, t.DrijvendTerras, t.Luifels, t.WinterTerras, t.OpenbareWeg, SqlEscape(t.Overig, 50));
  if (Terras->FNew) {
    // The id is drawn before the insert because the day rows below refer to it in TERRASNR.
    Terras->TerrasID = ZavDatabase->GetAnyID(QStringLiteral("GEN_TERRASID"));
    ZavDatabase->ExecuteSQLStatement(
        QStringLiteral("INSERT INTO TERRAS (") +
        QStringLiteral("TERRASID,BEDRIJFNR,NUMMER,BESCHRIJVING,AFMETING,LIGGING,LENGTE,BREEDTE,OPPERVLAKTE,OPENVAN,"
                       "OPENTOT,PARASOLS,TERRASSCHOTTEN,INPANDIGTERRAS,EILANDTERRAS,DRIJVENDTERRAS,LUIFELS,"
                       "WINTERTERRAS,OPENBAAR,OVERIG") +
        Fmt(QStringLiteral(") VALUES (%d,"), Terras->TerrasID) + waarden);
    // Unticked days get a row as well, so after this save the terrace has all seven.
    for (int dag = 1; dag <= 7; ++dag) InsertTerrasOpeningstijd(Terras, dag);
    // From here on the object stands for a stored row; the next save updates it.
    Terras->FNew = false;
  } else {
    // BEDRIJFNR is left out, so an update does not move a terrace to another company.
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE TERRAS SET NUMMER=%d,BESCHRIJVING='%s',AFMETING='%s',LIGGING='%s',") +
                QStringLiteral("LENGTE=%d,BREEDTE=%d,OPPERVLAKTE=%d,OPENVAN=%s,OPENTOT=%s,PARASOLS=%d,"
                               "TERRASSCHOTTEN=%d,INPANDIGTERRAS=%d,") +
                QStringLiteral("EILANDTERRAS=%d,DRIJVENDTERRAS=%d,LUIFELS=%d,WINTERTERRAS=%d,OPENBAAR=%d,OVERIG='%s' "
                               "WHERE TERRASID=%d"),
            t.Nummer, SqlEscape(t.Beschrijving, 100), SqlEscape(t.Afmeting), SqlEscape(t.Ligging, 255), t.Lengte,
            t.Breedte, t.Oppervlakte, Datum(t.OpenVan), Datum(t.OpenTot), t.Parasols, t.TerrasSchotten,
            t.InpandigTerras, t.EilandTerras, t.DrijvendTerras, t.Luifels, t.WinterTerras, t.OpenbareWeg,
            SqlEscape(t.Overig, 50), t.TerrasID));
    for (int dag = 1; dag <= 7; ++dag) {
      // ID 0 means that loading found no row for this day. A terrace that had rows for days 1 to 5
      // gets updates for those and inserts for 6 and 7.
      if (Terras->Openingstijden[dag].ID != 0)
        UpdateTerrasOpeningstijd(Terras, dag);
      else
        InsertTerrasOpeningstijd(Terras, dag);
    }
  }
  // Stands apart from the insert and update so that the stored permit value stays untouched when
  // the process was not found. It works for a new terrace too, as TerrasID has been filled by now.
  if (Terras->VergunningZichtbaar)
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("update terras set vergverleend = %d where terrasid = %d"),
                                         Terras->HeeftVergunning ? 1 : 0, Terras->TerrasID));
}

// Needs a filled TerrasID, so the terrace itself goes first.
void TfrmEditBedrijf::InsertTerrasOpeningstijd(TTerrasObject* Terras, int Dag) {
  TOpeningsTijd& d = Terras->Openingstijden[Dag];
  // The key is fetched apart and kept in the object, because its being nonzero later selects the
  // update.
  d.ID = ZavDatabase->GetAnyID(QStringLiteral("GEN_TERRASOPTIJDENID"));
  ZavDatabase->ExecuteSQLStatement(
      QStringLiteral("INSERT INTO TERRASOPTIJDEN (TERRASOPTIJDENID,TERRASNR,DAG,VAN1,TOT1,VAN2,TOT2,CHECKED) VALUES ") +
      Fmt(QStringLiteral("(%d,%d,%d,%s,%s,%s,%s,%d)"), d.ID, Terras->TerrasID, Dag, Tijd(d.Van1), Tijd(d.Tot1),
          Tijd(d.Van2), Tijd(d.Tot2), d.Checked ? 1 : 0));
}

// Finds the row by its own key, which must not be 0. Terrace and weekday of the row stay as they
// were inserted.
void TfrmEditBedrijf::UpdateTerrasOpeningstijd(TTerrasObject* Terras, int Dag) {
  const TOpeningsTijd& d = Terras->Openingstijden[Dag];
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE TERRASOPTIJDEN SET VAN1 = %s ,TOT1 = %s, VAN2 = %s , TOT2 = %s, CHECKED = %d WHERE "
                         "TERRASOPTIJDENID = %d"),
          Tijd(d.Van1), Tijd(d.Tot1), Tijd(d.Van2), Tijd(d.Tot2), d.Checked ? 1 : 0, d.ID));
}

// Replaces the company's rows as a whole: the frames keep no row keys, so there is nothing to
// update by. The delete must come first, or it would take the new rows with it.
void TfrmEditBedrijf::SaveOpeningstijden() {
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("DELETE FROM BEDRIJFOPTIJDEN WHERE BEDRIJFNR=") +
                                   QString::number(FBedrijfID));
  for (int dag = 1; dag <= 7; ++dag) {
    const TsfmOpeningsTijden* frame = FrameVanDag(sfmBedrijfInvoer1->sfmOpeningsTijden, dag);
    // An unticked day leaves no row and its times are not kept; LoadOpeningstijden reads the
    // absence as unticked.
    if (!frame || !frame->Checked()) continue;
    ZavDatabase->ExecuteSQLStatement(
        QStringLiteral("INSERT INTO BEDRIJFOPTIJDEN (BEDRIJFOPTIJDENID,BEDRIJFNR,DAG,VAN1,TOT1,VAN2,TOT2, KOOPZONDAG) "
                       "VALUES (") +
        SqlNextIdExpr(QStringLiteral("GEN_BEDRIJFOPTIJDENID"), 1, dtInterbase) + QStringLiteral(",") +
        Fmt(QStringLiteral("%d,%d,%s,%s,%s,%s,%d)"), FBedrijfID, frame->Nummer(), Tijd(frame->Van1()),
            Tijd(frame->Tot1()), Tijd(frame->Van2()), Tijd(frame->Tot2()), frame->AlleenOpZondag() ? 1 : 0));
  }
}

void TfrmEditBedrijf::SaveSchenktijden() {
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  // Runs before the choice between the two shapes, so that switching from one to the other leaves
  // no rows of the old shape behind.
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("DELETE FROM SCHENKTIJDEN WHERE BEDRIJFNR=") +
                                   QString::number(FBedrijfID));
  // This is a piece of SQL, not a number, which is why it goes in as %s. The database works it out
  // per insert, so the rows below can share the text and still get different keys.
  const QString sleutel = SqlNextIdExpr(QStringLiteral("GEN_SCHENKTIJDENID"), 1, dtInterbase);
  if (f->rbSchenktijdenRondActiviteiten->isChecked()) {
    // The activity texts need one row and no weekday. DAG 1 and the hours 8:00 to 23:00 are
    // filler; LoadSchenktijden looks at RONDACTIVITEIT and the two texts.
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("INSERT INTO SCHENKTIJDEN (SCHENKTIJDENID, BEDRIJFNR, DAG, VAN, TOT, RONDACTIVITEIT, VANVOOR, "
                           "TOTNA) VALUES (%s,             %d,        1,   %s,  %s,  1,              '%s',  '%s')"),
            sleutel, FBedrijfID, Tijd(EncodeTime(8, 0, 0, 0)), Tijd(EncodeTime(23, 0, 0, 0)),
            SqlEscape(f->txtVanVoor->text(), 40), SqlEscape(f->txtTotNa->text(), 40)));
    // Day rows must not follow: the loader judges the shape by the first row it gets, and the
    // query sets no order.
    return;
  }
  for (int dag = 1; dag <= 7; ++dag) {
    const TsfmSchenktijden* frame = FrameVanDag(f->sfmSchenktijden, dag);
    // As with the opening hours, no row means an unticked day.
    if (!frame || !frame->Checked()) continue;
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("INSERT INTO SCHENKTIJDEN (SCHENKTIJDENID, BEDRIJFNR, DAG, VAN, TOT, RONDACTIVITEIT) VALUES "
                           "(%s,             %d,        %d,  %s,  %s,  0)"),
            sleutel, FBedrijfID, dag, Tijd(frame->Van()), Tijd(frame->Tot())));
  }
}

void TfrmEditBedrijf::SavePandeigenaars() {
  // An owner list never shown holds nothing: replacing the links by it would
  // drop every owner of the company.
  if (!sfmBedrijfInvoer1->PandeigenaarsGeladen()) return;
  // Clearing the links first removes owners taken off the list without comparing old and new. The
  // inserts then build up the list as it stands in the frame.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("delete from bedrijfznpandeigenaar where bedrijfnr = %d"), FBedrijfID));
  // An owner deleted meanwhile (in the register opened from this dialog)
  // gets no link: only owners that exist are linked.
  for (int eigenaar : sfmBedrijfInvoer1->sfmPandeigenaar1->PandeigenaarIDs())
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) select %d, pandeigenaarid "
                           "from pandeigenaar where pandeigenaarid = %d"),
            FBedrijfID, eigenaar));
}
