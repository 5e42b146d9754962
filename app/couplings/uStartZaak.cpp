/*
 * Starts or removes licensing processes for a subject and ties each started process to a case.
 * StartZaakCheckProces does the database work: it gets the process, finds or creates its case,
 * stores the case-system key and the term, and puts the process at its start state. The dialog is
 * a layer over it: AddBox records a product type and edge code per check box, and
 * UpdateProcesZaken passes every box through CheckProces with the dialog's subject.
 */
#include "uStartZaak.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uZavDatabase.h"

TfrmStartZaak* frmStartZaak = nullptr;

namespace {

constexpr TDatabaseType kDialect = dtInterbase;
// A new case runs eight weeks from its start, to the hour.
constexpr double kTermijnDagen = 1344.0 / 24.0;

// Dereferences the global database, which must therefore exist before any function here runs.
TFbBaseDatabase& Db() { return *ZavDatabase; }
void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

// A new case of the process with the case type of the edge code (none when
// WithType is false).
int NieuweZaak(int SubjectID, int ProcesID, const QString& EdgeCode, bool WithType, TDateTime StartDatum,
               const QString& Registratienummer) {
  QString zaaktype;
  QString beschrijving;
  // Without a type the case is inserted with an empty case type, and the edge code is not looked
  // up.
  if (WithType) modDataParent->GetZaakType(EdgeCode, zaaktype, beschrijving);
  // The data layer takes a given registration number escaped.
  QString nummer = SqlEscape(Registratienummer);
  // The term is added in days: 1344 / 24 = 56, so a case starting on 1 March ends on 26 April at
  // the same hour.
  return modData->InsertZaak(SubjectID, ProcesID, nummer, StartDatum, StartDatum + kTermijnDagen, zaaktype);
}

}  // namespace

int StartZaakCheckProces(bool ProcesAan, TDateTime StartDatum, int ProduktTypeNR, const QString& Registratienummer,
                         const QString& EdgeCode, int ASubjectID, int SxoZaaksleutel, int DialogSubjectID) {
  LogDebug(Fmt(QStringLiteral("CheckProces(ProcesAan: %s; StartDatum: %s; ProduktTypeNR: %d; Registratienummer: %s; "
                              "EdgeCode: %s; ASubjectID: %d; SxoZaaksleutel: %d)"),
               BooleanToTrueFalse(ProcesAan), FormatDateTime(QStringLiteral("yyyy/mm/dd"), StartDatum), ProduktTypeNR,
               Registratienummer, EdgeCode, ASubjectID, SxoZaaksleutel));
  // The dialog's subject only fills in for -1; any other ASubjectID wins.
  const int subject = ASubjectID == -1 ? DialogSubjectID : ASubjectID;
  const int gebied = modDataParent->GetGebiedID(subject);
  const bool metSleutel = SxoZaaksleutel != -1;
  const bool server = SquitXODraaitInWebserver();

  // Runs for both values of ProcesAan. When it is false this call is all that happens, and its
  // result is still returned to the caller.
  const int procesID =
      modData->InsertProces(ProcesAan, subject, modData->Gebruikernummer(), ProduktTypeNR, false, 0, true);
  if (ProcesAan) {
    const bool koppelingAan = TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_koppeling_aan"), gebied);
    int zaakID = -1;
    // This branch skips every search for an existing case, so each such call inserts a new one. It
    // also asks for a case type regardless of the coupling setting.
    if (server && metSleutel) {
      LogDebug(QStringLiteral("In de ZavServer, aangeroepen vanuit AddZaak, altijd zaak aanmaken."));
      zaakID = NieuweZaak(subject, procesID, EdgeCode, true, StartDatum, Registratienummer);
    } else {
      LogDebug(QStringLiteral("Op zoek naar bestaande zaken."));
      // The searches below go from the most to the least specific: the case-system key, the case
      // already linked to the process, then the registration number with the product type. Each
      // runs only while zaakID is still -1.
      if (metSleutel) {
        try {
          zaakID = modDataParent->GetZaakIDBySxoZaaksleutel(SxoZaaksleutel);
        } catch (const Exception& e) {
          // No case with this key is an expected outcome and the search goes on; other errors,
          // such as several cases with the key, are passed on. The two are told apart by message
          // text, so this fragment must stay equal to the one the data layer raises.
          if (!e.Message().contains(QStringLiteral(": 0 zaken gevonden."))) throw;
          LogDebug(Fmt(QStringLiteral("GetZaakIDBySxoZaaksleutel in CheckProces veroorzaakt exception: %s Geen "
                                      "probleem, doorgaan..."),
                       e.Message()));
        }
      }
      if (zaakID == -1) {
        // The process can carry a case number without a matching row in zaak, so the number is
        // used only after the count confirms that the row exists.
        const int zaakVanProces = modDataParent->GetZaakID(procesID);
        if (zaakVanProces > 0 &&
            Db().CountRecord(Fmt(QStringLiteral("select count(zaakid) from zaak where zaakid=%d"), zaakVanProces),
                             ltDebug) > 0)
          zaakID = zaakVanProces;
      }
      // An empty registration number is not searched for, as it identifies no case.
      if (zaakID == -1 && !Registratienummer.isEmpty())
        zaakID = modDataParent->GetZaakID(Registratienummer, ProduktTypeNR);
      if (zaakID == -1) {
        LogDebug(QStringLiteral("Geen zaak gevonden, aanmaken."));
        // The case type is looked up only when the coupling is on for the area, so an installation
        // without the coupling can create cases without one.
        zaakID = NieuweZaak(subject, procesID, EdgeCode, koppelingAan, StartDatum, Registratienummer);
      }
      LogDebug(Fmt(QStringLiteral("Zaak gevonden, zaakid: %d."), zaakID));
    }

    // A server call with a key stores that key even when the coupling setting is off. With the
    // coupling off and no such call, the column is left untouched.
    if (koppelingAan || (server && metSleutel)) {
      if (metSleutel)
        Db().ExecuteSQLStatement(
            Fmt(QStringLiteral("update zaak set SXOZAAKSLEUTEL = %d where zaakid = %d"), SxoZaaksleutel, zaakID));
      else
        // Without a key the case is marked as not yet known to the case
        // system, but a key it already has is kept.
        Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set SXOZAAKSLEUTEL = -1 where zaakid = %d and "
                                                    "(SXOZAAKSLEUTEL is null or SXOZAAKSLEUTEL = '')"),
                                     zaakID));
    }

    // Runs for found cases as well as new ones, so calling this again for an existing process
    // replaces its dates. The request date and the start of the term are both StartDatum, and the
    // term ends 56 days later.
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update proces set zaaknr=%d, AANVRAAGDATUM = %s, starttermijn = %s, "
                                                "eindtermijn = %s where procesid = %d"),
                                 zaakID, SqlDateTimeOrNull(kDialect, StartDatum),
                                 SqlDateTimeOrNull(kDialect, StartDatum),
                                 SqlDateTimeOrNull(kDialect, StartDatum + kTermijnDagen), procesID));

    int edgeID = -1;
    {
      // The inner block ends the query's lifetime before the state rows are changed. Only the
      // first matching edge is used; without one edgeID stays -1.
      TDataSetPtr edge =
          Db().OpenQuery(Fmt(QStringLiteral("select * from edge where CODE='%s'"), SqlEscape(EdgeCode)));
      if (!edge->Eof()) edgeID = FieldIntDef(*edge, QStringLiteral("EDGEID"), -1);
    }
    if (edgeID == -1) {
      const QString tekst = QStringLiteral("Geen edge gevonden, er zit een (erge) fout in de systeemtabellen van ZAV");
      GlobalLog->AddLog(ltError, tekst);
      // The message box waits for an answer, so it is shown only outside the server; the log entry
      // is made in both cases. The function then still returns the process id, with the case and
      // term already updated.
      if (!server) MessageDlg(tekst, mtError, MsgButtons({mbOK}));
    } else {
      // Read once, so that all three times in the new row agree and the deadline is exactly one
      // day after the moment of setting.
      const TDateTime nu = Now();
      // All earlier states go first, so the process ends up with one state, at its start edge.
      // Repeating the call on a running process therefore sends it back to the start.
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from state where procesnr = %d"), procesID));
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("insert into state(stateid, edgenr, executed, executed_ts, deadline, set_ts, entity, "
                             "procesnr) values (%s, %d, null, %s, %s, %s, %d, %d)"),
              SqlNextIdExpr(QStringLiteral("GEN_STATEID"), 1, kDialect), edgeID, SqlDateTimeLiteral(kDialect, nu),
              SqlDateTimeLiteral(kDialect, nu + 1), SqlDateTimeLiteral(kDialect, nu), subject, procesID));
    }
  }
  LogDebug(Fmt(QStringLiteral("Result CheckProces: %d"), procesID));
  return procesID;
}

// ---------------------------------------------------------------------------
// The dialog

TfrmStartZaak::TfrmStartZaak(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStartZaak"));
  setWindowTitle(QStringLiteral("Selecteer welke processen van Bijzondere Wetten moeten worden gestart"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  gbxProcessen = new QGroupBox(this);
  gbxProcessen->setObjectName(QStringLiteral("gbxProcessen"));
  QFont bold = gbxProcessen->font();
  bold.setBold(true);
  gbxProcessen->setFont(bold);
  // AddBox puts its boxes in this layout, so it must exist before the first AddBox call.
  new QVBoxLayout(gbxProcessen);
  // The order of the AddBox calls is both the order on screen and the order in which
  // UpdateProcesZaken handles the processes.
  chkDH = AddBox("chkDH", QStringLiteral("Drank en Horeca"), 1, QStringLiteral("dh1_5a-5b"));
  chkExploitatie = AddBox("chkExploitatie", QStringLiteral("Exploitatie"), 3, QStringLiteral("ex1_5a-5b"));
  chkAanwezigheid =
      AddBox("chkAanwezigheid", QStringLiteral("Aanwezigheidsvergunningen"), 5, QStringLiteral("aw1_1a-1b"));
  chkArtikel35 = AddBox("chkArtikel35", QStringLiteral("Artikel 35 DHW"), 9, QStringLiteral("dh15_1a-1a2"));
  chkEvenementen = AddBox("chkEvenementen", QStringLiteral("Evenementen"), 22, QStringLiteral("ev1_1a-1b"));
  chkTerras = AddBox("chkTerras", QStringLiteral("Terrasvergunning"), 4, QStringLiteral("vt1_1-2"));
  chkNachtOntheffing = AddBox("chkNachtOntheffing", QStringLiteral("Nachtontheffing"), 27, QStringLiteral("os1_1a-1b"));
  chkSeksInrichting = AddBox("chkSeksInrichting", QStringLiteral("Seksinrichting"), 24, QStringLiteral("si1_1a-1b"));
  chkExploitatieGrowshop =
      AddBox("chkExploitatieGrowshop", QStringLiteral("Exploitatie Growshop"), 30, QStringLiteral("gs1_1a-1b"));
  layout->addWidget(gbxProcessen);

  pnlControl = new QWidget(this);
  pnlControl->setObjectName(QStringLiteral("pnlControl"));
  auto* control = new QHBoxLayout(pnlControl);
  control->setContentsMargins(0, 0, 0, 0);
  control->addStretch(1);
  cmdOK = new QPushButton(QStringLiteral("&OK"), pnlControl);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  control->addWidget(cmdOK);
  layout->addWidget(pnlControl);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

  // The growshop box alone never enables "&OK": only a click on another box
  // updates it.
  for (const TProcesBox& box : FBoxes)
    if (box.Box != chkExploitatieGrowshop) connect(box.Box, &QCheckBox::clicked, this, [this] { UpdateUI(); });
  // No box is ticked yet, so this starts the dialog with "&OK" disabled.
  UpdateUI();
}

QCheckBox* TfrmStartZaak::AddBox(const char* Name, const QString& Caption, int ProduktType, const QString& EdgeCode) {
  auto* box = new QCheckBox(Caption, gbxProcessen);
  box->setObjectName(QString::fromLatin1(Name));
  // The group's bold caption only.
  QFont normal = box->font();
  normal.setBold(false);
  box->setFont(normal);
  gbxProcessen->layout()->addWidget(box);
  // UpdateCheckBoxes, UpdateProcesZaken and UpdateUI all loop over this list, so a box added here
  // takes part in them without further code.
  FBoxes.append({box, ProduktType, EdgeCode});
  return box;
}

int TfrmStartZaak::CheckProces(bool ProcesAan, TDateTime StartDatum, int ProduktTypeNR,
                               const QString& Registratienummer, const QString& EdgeCode, int ASubjectID,
                               int SxoZaaksleutel) {
  return StartZaakCheckProces(ProcesAan, StartDatum, ProduktTypeNR, Registratienummer, EdgeCode, ASubjectID,
                              SxoZaaksleutel, FSubjectID);
}

void TfrmStartZaak::UpdateCheckBoxes() {
  QList<int> typen;
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT PROCESID, PRODUKTTYPENR, REDENAANVRAAG FROM PROCES WHERE SUBJECTNR=%d"), FSubjectID));
    // The fallback -1 equals no box's product type, so a process without a usable type ticks
    // nothing.
    for (; !q->Eof(); q->Next()) typen.append(FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), -1));
  }
  for (const TProcesBox& box : FBoxes)
    if (box.Box != chkExploitatieGrowshop) box.Box->setChecked(typen.contains(box.ProduktType));
  // setChecked does not emit clicked, so the connections made in the constructor do not fire and
  // the button has to be updated here.
  UpdateUI();
}

void TfrmStartZaak::UpdateProcesZaken(TDateTime StartDatum, const QString& Registratienummer) {
  // Boxes that are not ticked are passed on too, with ProcesAan false, which removes the process.
  // The first -1 selects the dialog's subject, the second means there is no case-system key.
  for (const TProcesBox& box : FBoxes)
    CheckProces(box.Box->isChecked(), StartDatum, box.ProduktType, Registratienummer, box.EdgeCode, -1, -1);
}

void TfrmStartZaak::UpdateUI() {
  bool aan = false;
  // The growshop box counts here as well: when it is ticked, "&OK" stays enabled even if the last
  // other box is cleared.
  for (const TProcesBox& box : FBoxes) aan = aan || box.Box->isChecked();
  cmdOK->setEnabled(aan);
}

void TfrmStartZaak::showEvent(QShowEvent* event) {
  // The caption is built at the moment of showing, so SetZaakNummer has to be called before that;
  // a later change appears only at the next show.
  gbxProcessen->setTitle(QStringLiteral("Zaaknummer ") + FZaakNummer);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  QDialog::showEvent(event);
}
