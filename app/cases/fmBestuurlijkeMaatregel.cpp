/*
 * Describes the measure files of one subject. UpdateUI fills the picker with the inspections
 * linked to the subject's cases, and ToonBeschrijving turns the chosen one into text through
 * BestuurlijkeMaatregelRegels. SetSubjectID only stores the id, so UpdateUI has to follow it
 * before the screen matches the subject. UpdateUI also looks up the area, which decides the date
 * format in the memo but not in the picker.
 */
#include "fmBestuurlijkeMaatregel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "fmBezwaarBeroep.h"
#include "qvdblib.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

// Builds the text in two independent parts: first the inspection with its case, then the measures.
// The first part closes with a fixed sentence when the case was not carried through, and otherwise
// lists the dates of the procedure.
QStringList BestuurlijkeMaatregelRegels(int ControleID, int Gebied) {
  QStringList regels;
  {
    TDataSetPtr q =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from controle where controleid = %d"), ControleID));
    if (!q->Eof()) {
      // Reads the current row of q by reference, so it is valid only inside this block. A date
      // that is not above 0 shows as "---".
      const auto datum = [&](const char* kolom) {
        return GebiedDatumOfStreepjes(FieldDateTime(*q, QString::fromLatin1(kolom)), Gebied);
      };
      regels << Fmt(QStringLiteral("Dossiersoort: %s"),
                    modDataParent->GetDossiersoort(FieldIntDef(*q, QStringLiteral("OVERTREDINGGROEPNR"), -1)))
             << Fmt(QStringLiteral("Datum rapportage: %s"), datum("DAGTEKENINGDD"));
      // The incident lines need a case number above 0 here; the default 0 adds nothing.
      if (FieldIntDef(*q, QStringLiteral("ZAAKNRSPOEDSLUITING"), 0) > 0)
        regels << QStringLiteral("Spoedsluiting opgelegd")
               << Fmt(QStringLiteral("Datum en tijdstip incident: %s %s"), datum("CONTROLEDD"),
                      FieldText(*q, QStringLiteral("CONTROLETIJDSTIP")))
               << QStringLiteral("Beschrijving incident:") << FieldText(*q, QStringLiteral("TOELICHTING"));
      TDataSetPtr z = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select besluit, beoordeling, toelichting from zaak where "
                                                                "zaakid = %d"),
                                                 FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1)));
      const QString besluit = z->Eof() ? QString() : FieldText(*z, QStringLiteral("BESLUIT"));
      // The decision is compared as exact text. Any other decision, an empty one or a missing case
      // row leaves slot empty and so takes the branch with the procedure dates.
      const QString slot = besluit == QLatin1String("Wordt BIBOB-zaak")       ? QStringLiteral("Is BIBOB-zaak geworden.")
                           : besluit == QLatin1String("Behandeling gestaakt") ? QStringLiteral("De behandeling is gestaakt.")
                           : besluit == QLatin1String("Niet in behandeling")  ? QStringLiteral("Niet in behandeling genomen.")
                                                                              : QString();
      if (slot.isEmpty()) {
        regels << Fmt(QStringLiteral("Datum toewijzen behandelaar: %s"), datum("TOEWIJZENAMBTENAARDD"));
        const bool voornemen = FieldDateTime(*q, QStringLiteral("VOORNEEMDD")) > 0;
        const bool reactie = FieldDateTime(*q, QStringLiteral("REACTIEDD")) > 0;
        // REACTIEDD is labelled by its company: with VOORNEEMDD also filled it is the date a
        // reaction was received, on its own it is the date of the interview, and only then is the
        // time shown too. With neither date filled no line is added.
        if (voornemen) {
          regels << Fmt(QStringLiteral("Datum verzenden voornemen: %s"), datum("VOORNEEMDD"));
          if (reactie) regels << Fmt(QStringLiteral("Datum ontvangst reactie: %s"), datum("REACTIEDD"));
        } else if (reactie) {
          regels << Fmt(QStringLiteral("Datum zienswijzengesprek: %s"), datum("REACTIEDD"))
                 << Fmt(QStringLiteral("Tijdstip zienswijzengesprek: %s"), FieldText(*q, QStringLiteral("REACTIETIJDSTIP")));
        }
      } else {
        regels << slot;
        // A filled slot means that a decision was read, so z is on a row here and its other
        // columns can be used.
        const QString reden = FieldText(*z, QStringLiteral("BEOORDELING"));
        if (!reden.isEmpty()) regels << Fmt(QStringLiteral("Reden: %s"), reden);
        const QString toelichting = FieldText(*z, QStringLiteral("TOELICHTING"));
        if (!toelichting.isEmpty()) regels << QStringLiteral("Toelichting:") << toelichting;
      }
    }
  }
  TDataSetPtr m =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from bestmaatregelostv where controlenr = %d"), ControleID));
  // The heading appears once, and only when a measure follows. Each measure then adds three lines,
  // the first one blank as a separator: two measures give the heading plus six lines.
  if (!m->Eof()) regels << QStringLiteral("Aanleiding(en) en beslissing(en):");
  for (; !m->Eof(); m->Next())
    regels << QString()
           << Fmt(QStringLiteral("Aanl: %s"),
                  modDataParent->GetAanleiding(FieldIntDef(*m, QStringLiteral("OVERTREDINGTYPENR"), -1)))
           << Fmt(QStringLiteral("Besl: %s"), modDataParent->GetBeslissing(FieldIntDef(*m, QStringLiteral("MAATREGELNR"), -1)));
  return regels;
}

TsfmBestuurlijkeMaatregel::TsfmBestuurlijkeMaatregel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmBestuurlijkeMaatregel"));
  auto* groep = new QGroupBox(QStringLiteral("Bestuurlijke maatregelen"), this);
  cbxBsmPicker = new QComboBox(groep);
  cbxBsmPicker->setObjectName(QStringLiteral("cbxBsmPicker"));
  memBsmBeschrijving = new QPlainTextEdit(groep);
  memBsmBeschrijving->setObjectName(QStringLiteral("memBsmBeschrijving"));
  memBsmBeschrijving->setReadOnly(true);
  memBsmBeschrijving->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* groepLayout = new QVBoxLayout(groep);
  groepLayout->addWidget(cbxBsmPicker);
  groepLayout->addWidget(memBsmBeschrijving, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(groep);
  // Covers a choice by the user; UpdateUI blocks this signal while it refills the picker and calls
  // ToonBeschrijving itself.
  connect(cbxBsmPicker, &QComboBox::currentIndexChanged, this, [this] { RunHandler([this] { ToonBeschrijving(); }); });
}

void TsfmBestuurlijkeMaatregel::UpdateUI() {
  // A subject id must be above 0; the initial -1 fails here, before the picker is touched.
  if (FSubjectID <= 0) throw EAssertionFailed(QStringLiteral("TsfmBestuurlijkeMaatregel.UpdateUI: geen subjectid."));
  FGebiedID = modDataParent->GetGebiedID(FSubjectID);
  // Clearing the picker and adding its first item both change the current index, which would build
  // descriptions during the refill.
  cbxBsmPicker->blockSignals(true);
  cbxBsmPicker->clear();
  memBsmBeschrijving->clear();
  // The route from subject to inspection runs through the case: an inspection without a ZAAKNR
  // among the subject's cases is not listed. The order follows the id, not the inspection date.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select c.* from (select distinct zaakid from zaak where subjectnr = %d) z join controle c on "
                         "c.zaaknr = z.zaakid order by c.controleid desc"),
          FSubjectID));
  // The visible text is a date in fixed year-month-day order and the registration number, as in
  // "2020-03-05 / ..."; the inspection id goes along as item data, which ToonBeschrijving reads
  // back.
  for (; !q->Eof(); q->Next())
    cbxBsmPicker->addItem(
        Fmt(QStringLiteral("%s / %s"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), FieldDateTime(*q, QStringLiteral("CONTROLEDD"))),
            modDataParent->GetRegistratieNummer(FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1))),
        FieldIntDef(*q, QStringLiteral("CONTROLEID"), -1));
  cbxBsmPicker->setCurrentIndex(cbxBsmPicker->count() > 0 ? 0 : -1);
  cbxBsmPicker->blockSignals(false);
  // The index was set while signals were blocked, so the memo has to be filled explicitly.
  ToonBeschrijving();
}

void TsfmBestuurlijkeMaatregel::ToonBeschrijving() {
  memBsmBeschrijving->clear();
  // An empty picker has index -1 and leaves the memo empty.
  if (cbxBsmPicker->currentIndex() < 0) return;
  memBsmBeschrijving->setPlainText(
      BestuurlijkeMaatregelRegels(cbxBsmPicker->currentData().toInt(), FGebiedID).join(QLatin1Char('\n')));
}
