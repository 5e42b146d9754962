// The data motor's module: context, the two entry points, the section table
// and the column writer of the readers. The writers and readers of the
// sections live in the dmXmlMotor*.cpp files beside this one.
#include "dmXmlMotorImportExport.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <optional>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmProcesControl.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSchrijfWacht.h"
#include "uVarModel.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

// Null until the main block sets it, so code that runs earlier has no run-wide motor to call. An
// instance owned by a screen does not register itself here.
TmodXmlMotorImportExport* modXmlMotorImportExport = nullptr;

namespace {

// Looks the global connection up at every call instead of keeping a reference, so a ZavDatabase
// that is replaced during the run is picked up. It has to be set before the first statement runs.
TFbBaseDatabase& Db() { return *ZavDatabase; }

// Calls a writer or reader of the motor through the section table.
template <void (TmodXmlMotorImportExport::*Method)(const TXmlNode&)>
void Call(TmodXmlMotorImportExport& Motor, const TXmlNode& ANode) {
  (Motor.*Method)(ANode);
}

}  // namespace

// ---------------------------------------------------------------------------
// Lifecycle and context

TmodXmlMotorImportExport::TmodXmlMotorImportExport() { DataModuleCreate(nullptr); }

TmodXmlMotorImportExport::~TmodXmlMotorImportExport() { DataModuleDestroy(nullptr); }

// Runs from the constructor, so it must not need the helper module: a motor can be built before
// modXmlMotorHelper exists.
void TmodXmlMotorImportExport::DataModuleCreate(QObject*) {
  FExportXML = TXmlDocument::create();
  // A new document has no root yet; this gives it the empty export element.
  ClearExportXml();
  // Sets the field directly instead of through SetConcatTussenVoegsel. The setter would also
  // switch the helper's shared setting off for the other instances, and would raise while there is
  // no helper.
  FConcatTussenVoegsel = false;
}

// Nothing to release by hand: the export document and the modules this instance made for itself
// are members and go with it.
void TmodXmlMotorImportExport::DataModuleDestroy(QObject*) {}

// Every use of the shared context comes through here, so a missing helper gives an error that
// names the cause instead of a null dereference. FormatSettings and the setters that pass their
// value on raise it too.
TmodXmlMotorHelper& TmodXmlMotorImportExport::Helper() const {
  if (!modXmlMotorHelper) throw Exception(QStringLiteral("TmodXmlMotorImportExport: modXmlMotorHelper is not created"));
  return *modXmlMotorHelper;
}

TmodDataParent& TmodXmlMotorImportExport::Data() { return DataParentOrOwn(FOwnData); }

// Prefers the application's own module. Without one, a private instance is made at the first call
// and kept for the later ones. The global is tested at each call, so a modData that is set later
// takes over from the private one.
TmodData& TmodXmlMotorImportExport::ModData() {
  if (modData) return *modData;
  if (!FOwnModData) FOwnModData = TmodInstance::Create<TmodData>();
  return *FOwnModData;
}

// Follows the same choice as ModData, but make_unique only constructs the module, so its
// DataModuleCreate is run here before anyone gets the reference.
TmodProcesControl& TmodXmlMotorImportExport::ProcesControl() {
  if (modProcesControl) return *modProcesControl;
  if (!FOwnProcesControl) {
    FOwnProcesControl = std::make_unique<TmodProcesControl>();
    FOwnProcesControl->DataModuleCreate(nullptr);
  }
  return *FOwnProcesControl;
}

// The order matters: the helper looks up company, area and sub-person while its subject is set,
// and the copies below are read after that. They are a snapshot: when another instance sets its
// own subject, the helper moves on while these fields keep their values.
void TmodXmlMotorImportExport::SetSubjectID(int Value) {
  FSubjectID = Value;
  Helper().SetSubjectID(Value);
  FBedrijfID = Helper().BedrijfID();
  FSubPersoonID = Helper().SubPersoonID();
  FHuidigGebied = Helper().HuidigGebied();
}

// Keeps both sides in step, since AddSignal and RemoveSignal use the field here while the helper's
// writers use the helper's own process.
void TmodXmlMotorImportExport::SetProcesID(int Value) {
  FProcesID = Value;
  Helper().SetProcesID(Value);
}

void TmodXmlMotorImportExport::SetConcatTussenVoegsel(bool Value) {
  FConcatTussenVoegsel = Value;
  Helper().SetConcatTussenVoegsel(Value);
}

TFormatSettings TmodXmlMotorImportExport::FormatSettings() const { return Helper().FormatSettings(); }

void TmodXmlMotorImportExport::ClearExportXml() { FExportXML.loadXML(QStringLiteral("<export></export>")); }

// ---------------------------------------------------------------------------
// The section table

const std::vector<TmodXmlMotorImportExport::TSection>& TmodXmlMotorImportExport::Sections() {
  using M = TmodXmlMotorImportExport;
  // Writers of the helper module, called with the motor's context.
  const TSectionWriter personen = [](M& m, const TXmlNode& n) { m.Helper().XmlWritePersonen(n); };
  // This writer and its neighbours that go through Helper() follow the helper's context, not the
  // fields of the motor passed in. If one instance set subject 5 and another then set 8, the first
  // one's "vergunningen" would be read for 8. Set the context right before DataToEngine.
  const TSectionWriter vergunningen = [](M& m, const TXmlNode& n) { m.Helper().XmlWriteVergunningen(n); };
  const TSectionWriter lokaliteiten = [](M& m, const TXmlNode& n) { m.Helper().XMlWriteLokaliteit(n); };
  const TSectionWriter terrassen = [](M& m, const TXmlNode& n) { m.Helper().XmlWriteTerras(n); };
  // The helper's writer takes the name of its list element as an argument, which does not fit the
  // table's signature, so the lambda fixes it. These lambdas capture nothing, which is what lets
  // them convert to plain function pointers.
  const TSectionWriter openingstijden = [](M& m, const TXmlNode& n) {
    m.Helper().XmlWriteOpeningstijden(n, QStringLiteral("openingstijden"));
  };
  const TSectionWriter afdelingen = [](M& m, const TXmlNode& n) { m.XmlWriteInformatieAfdelingen(n, 1); };

  // A section without writer or reader has nullptr there: it has no way in
  // that direction.
  static const std::vector<TSection> sections = {
      {"instellingen", skSettings, nullptr, nullptr},
      {"bedrijf", skSingleRecord, &Call<&M::XmlWriteBedrijf>, &Call<&M::XmlReadBedrijf>},
      {"subject persoon", skSingleRecord, &Call<&M::XmlWriteSubpersoon>, &Call<&M::XmlReadSubPersoon>},
      {"proces", skSingleRecord, &Call<&M::XmlWriteProces>, &Call<&M::XmlReadProces>},
      {"leidinggevenden", skList, personen, &Call<&M::XmlReadLeidinggevenden>},
      {"vergunningen", skList, vergunningen, &Call<&M::XmlReadVergunningen>},
      {"ontheffingen", skList, &Call<&M::XmlWriteOntheffing>, &Call<&M::XmlReadOntheffing>},
      {"lokaliteiten", skList, lokaliteiten, &Call<&M::XmlReadLokaliteiten>},
      {"ges_lokaliteiten", skList, &Call<&M::XmlWriteGesLokaliteiten>, nullptr},
      {"terrassen", skList, terrassen, &Call<&M::XmlReadTerrassen>},
      {"ges_terrassen", skList, &Call<&M::XmlWriteGesTerras>, nullptr},
      {"bescheiden", skList, &Call<&M::XmlWriteBescheiden>, &Call<&M::XmlReadBescheiden>},
      {"procesbescheiden", skList, &Call<&M::XmlWriteProcesBescheiden>, nullptr},
      {"docbeschrijvingen", skList, &Call<&M::XmlWriteDocbeschrijvingen>, nullptr},
      {"instellingen bescheiden", skList, &Call<&M::XmlWriteInstellingenBescheiden>, nullptr},
      {"informatie afdelingen", skList, afdelingen, nullptr},
      {"interproces", skList, &Call<&M::XmlWriteInterProces>, nullptr},
      {"edges", skList, &Call<&M::XmlWriteEdges>, nullptr},
      {"bibob", skList, &Call<&M::XmlWriteBibob>, &Call<&M::XmlReadBibob>},
      {"bibobpers", skList, nullptr, &Call<&M::XmlReadBibobPers>},
      {"signals", skList, &Call<&M::XmlWriteSignals>, &Call<&M::XmlReadSignals>},
      {"voorwaarden", skList, &Call<&M::XmlWriteVoorwaarden>, nullptr},
      {"speelautomaten", skList, &Call<&M::XmlWriteSpeelautomaat>, &Call<&M::XmlReadSpeelautomaten>},
      {"instanties", skList, &Call<&M::XmlWriteInstanties>, nullptr},
      {"kinderen", skList, &Call<&M::XmlWriteKind>, &Call<&M::XmlReadKinderen>},
      {"last onder dwangsom", skList, &Call<&M::XmlWriteLOD>, &Call<&M::XmlReadLOD>},
      {"last onder bestuursdwang", skList, &Call<&M::XmlWriteLOB>, &Call<&M::XmlReadLOB>},
      {"leges", skList, &Call<&M::XmlWriteLeges>, &Call<&M::XmlReadLeges>},
      {"allleges", skList, &Call<&M::XmlWriteAlleLeges>, nullptr},
      {"legeswaarden", skList, &Call<&M::XmlWriteLegesWaarden>, nullptr},
      {"lggeweigerd", skList, &Call<&M::XmlWriteLgGeweigerd>, &Call<&M::XmlReadLgGeweigerd>},
      {"aantekeningen", skList, &Call<&M::XmlWriteAantekening>, &Call<&M::XmlReadAantekeningen>},
      {"aanhangsel", skList, &Call<&M::XmlWriteAanhangsel>, &Call<&M::XmlReadAanhangsel>},
      {"termijnen", skList, &Call<&M::XmlWriteTermijnen>, &Call<&M::XmlReadTermijnen>},
      {"stadsdelen", skList, &Call<&M::XmlWriteStadsdelen>, nullptr},
      {"gebieden", skList, &Call<&M::XmlWriteGebieden>, nullptr},
      {"kopie vergunning", skList, &Call<&M::XmlWriteKopieVergunning>, nullptr},
      {"openingstijden", skList, openingstijden, &Call<&M::XmlReadOpeningstijden>},
      {"schenktijden", skList, &Call<&M::XmlWriteSchenktijden>, &Call<&M::XmlReadSchenktijden>},
      {"hoofdevent", skList, &Call<&M::XmlWriteHoofdevent>, &Call<&M::XmlReadHoofdevent>},
      {"toekomstigevenement", skList, &Call<&M::XmlWriteToekomstigEvenement>, nullptr},
      {"evenementen", skList, &Call<&M::XmlWriteEvenementen>, &Call<&M::XMLReadEvenementen>},
      {"adviezen", skList, &Call<&M::XmlWriteAdviezen>, &Call<&M::XmlReadAdviezen>},
      {"evenementenloc", skList, &Call<&M::XmlWriteEvenementenLoc>, &Call<&M::XMLReadEvenementLoc>},
      {"handhaving", skList, &Call<&M::XmlWriteHandhaving>, &Call<&M::XmlReadHandhaving>},
      {"controle", skList, &Call<&M::XMLWriteControle>, &Call<&M::XmlReadControle>},
      {"overtreding", skList, &Call<&M::XMLWriteOvertreding>, &Call<&M::XmlReadOvertreding>},
      {"overtredingtype", skList, &Call<&M::XmlWriteOvertredingtype>, nullptr},
      {"overtredinggroep", skList, &Call<&M::XmlWriteOvertredinggroep>, nullptr},
      {"maatregel", skList, &Call<&M::XmlWriteMaatregel>, nullptr},
      {"handhavingdocument", skList, &Call<&M::XmlWriteHandhavingdocument>, nullptr},
      {"overtredingznmaatregelbijtrede", skList, &Call<&M::XmlWriteOvertredingMaatregelTrede>, nullptr},
      {"maatregelheeftdocument", skList, &Call<&M::XmlWriteMaatregelHeeftDocument>, nullptr},
      {"bestmaatregelostv", skList, &Call<&M::XmlWriteBestMaatregelOstv>, &Call<&M::XmlReadBestMaatregelOstv>},
      {"bezwaarberoep", skList, &Call<&M::XmlWriteBezwaarBeroep>, &Call<&M::XmlReadBezwaarBeroep>},
      {"dagenregeling", skList, &Call<&M::XMLWriteDagenRegeling>, &Call<&M::XMLReadDagenRegeling>},
      {"extra info", skList, &Call<&M::XmlWriteExtraInfo>, &Call<&M::XmlReadExtraInfo>},
      {"subjectsoorten", skList, &Call<&M::XMLWriteSubjectSoorten>, nullptr},
      {"instantiessd", skList, &Call<&M::XmlWriteInstantiesSD>, nullptr},
      {"handhavingdef", skList, &Call<&M::XmlWriteHandhavingDef>, nullptr},
      {"enkelezaak", skList, &Call<&M::XmlWriteZaak>, nullptr},
      {"zaak", skList, &Call<&M::XmlWriteZaken>, &Call<&M::XmlReadZaak>},
  };
  // The table is built once, at the first call, and lives until the program ends, so the pointers
  // that FindSection gives out into it stay valid.
  return sections;
}

const TmodXmlMotorImportExport::TSection* TmodXmlMotorImportExport::FindSection(const QString& DataKind) {
  // Exact, case-sensitive comparison: "Vergunningen" is no section.
  for (const TSection& section : Sections())
    if (DataKind == QLatin1String(section.Name)) return &section;
  // Both entry points test for this null, so an unknown name ends as a logged failure in
  // DataToEngine and as no action in DataFromEngine.
  return nullptr;
}

// ---------------------------------------------------------------------------
// Entry points

QString TmodXmlMotorImportExport::DataToEngine(const QString& DataKind, const QString& Elements) {
  // The section itself is built in a separate local document below; this only drops what an
  // earlier use left in ExportXML.
  ClearExportXml();
  GlobalLog->AddLog(ltDebug, QStringLiteral("DataToEngine; Writing ") + DataKind);
  QString result;
  std::unique_ptr<TVarModel> dataset = TextToVarModel(Elements);
  // Text that is no dataset skips all the work and leaves the result empty, though both debug
  // lines are still logged.
  if (dataset) {
    const TSection* section = FindSection(DataKind);
    // Tested by kind before any writer is looked for: the settings section has a null writer in
    // the table, yet it does have a way to the engine.
    if (section && section->Kind == skSettings) {
      XmlWriteInstellingen(*dataset);
    } else {
      TXmlDocument document = TXmlDocument::create();
      document.loadXML(QStringLiteral("<import/>"));
      const TXmlNode import = document.documentElement();
      // The writer appends under the empty import root. For "vergunningen" that gives import, then
      // the list element, then one record per permit; for "bedrijf" the record stands directly
      // under import.
      if (section && section->Writer) section->Writer(*this, import);
      if (section && section->Kind == skSingleRecord) {
        // The copy expects the parent of the records. A single record hangs directly under the
        // root, so here the root itself takes the place of the list.
        CopyXMLToVarModel(*dataset, import);
      } else if (const TXmlNode list = import.firstChild(); !list.isNull()) {
        // The first child is the list the writer appended, so an existing but empty list still
        // counts as written and is copied. Only the first child is used: a list writer has to put
        // all its records in one element.
        CopyXMLToVarModel(*dataset, list);
      } else {
        // Reached when nothing was appended: an unknown section, one without writer, or a writer
        // that returned early. The dataset has not been touched and goes back as it came.
        GlobalLog->AddLog(ltError, QStringLiteral("DataToEngine failed: ") + DataKind);
      }
    }
    result = VarModelToText(dataset.get());
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("DataToEngine; Wrote ") + DataKind);
  return result;
}

void TmodXmlMotorImportExport::DataFromEngine(const QString& DataKind, const QString& Elements) {
  std::unique_ptr<TVarModel> dataset = TextToVarModel(Elements);
  if (!dataset) return;
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(QStringLiteral("<export/>"));
  const TXmlNode exportElement = document.documentElement();
  CopyVarModelToXML(*dataset, exportElement);
  const TSection* section = FindSection(DataKind);
  // Cleared before the test for a reader, so that a section that cannot be stored does not leave
  // the previous write's notes to be taken as its own. FNieuweRijen is not cleared: it collects
  // over several calls until NeemNieuweRijen takes it.
  FOverschreven.clear();
  FOverschrevenGezien.clear();
  FVerwijderd.clear();
  FToegevoegd.clear();
  FInvoegen.reset();
  if (!section || !section->Reader) return;
  std::optional<schrijfwacht::TWacht> vorigeWacht;
  // The watcher sees each statement before it runs, while the old values can still be read. It
  // captures this instance, so it must not stay set after the call; the one it replaces is kept to
  // be put back.
  if (FNoteerOverschreven) vorigeWacht = schrijfwacht::Zet([this](const QString& Sql) { NoteerVoor(Sql); });
  // Covers a reader that raises: the earlier watcher returns and the pending insert is forgotten.
  // On the normal path the optional is already empty by then, so the watcher is not put back
  // twice.
  const auto klaar = qScopeGuard([&] {
    if (vorigeWacht) schrijfwacht::Zet(std::move(*vorigeWacht));
    FInvoegen.reset();
  });
  // Without a record, a single-record reader gets a nil node, not the export element.
  section->Reader(*this, section->Kind == skSingleRecord ? exportElement.firstChild() : exportElement);
  // The last statement's row, read as the watcher reads the others'.
  if (vorigeWacht) schrijfwacht::Zet(std::move(*vorigeWacht));
  // Tells the guard that the watcher has been put back. The guard still clears FInvoegen, which
  // must last until LeesToegevoegd below has used it.
  vorigeWacht.reset();
  LeesToegevoegd();
}

int TmodXmlMotorImportExport::NieuweRij(const QString& Tabel, const QString& Generator) {
  // Without a named generator, table PERSOON takes its key from GEN_PERSOONID.
  const int id =
      Db().GetAnyID(Generator.isEmpty() ? QStringLiteral("GEN_") + Tabel + QStringLiteral("ID") : Generator);
  // Noted when the key is drawn, before the caller's insert. If that insert fails, the list holds
  // a key without a row, and deleting it later simply meets nothing.
  FNieuweRijen.append(qMakePair(Tabel, id));
  return id;
}

void TmodXmlMotorImportExport::VerwijderRijen(const QList<QPair<QString, int>>& Rijen) {
  // Newest first, since a later row may refer to an earlier one. Each row has its own try block,
  // so one that cannot go does not keep the others from being deleted.
  for (qsizetype i = Rijen.size() - 1; i >= 0; --i) {
    const QString& tabel = Rijen.at(i).first;
    const int id = Rijen.at(i).second;
    // In a take-back, a row another connection holds is waited for.
    const QString wat = Fmt(QStringLiteral("rij %d van %s blijft staan"), id, tabel);
    // Gives false when the rows stayed held by another connection. The steps below then leave the
    // parent row alone, because rows that depend on it are still there.
    const auto sql = [&](const QString& Sql) { return TerugSql(Sql, wat); };
    try {
      if (tabel == QLatin1String("ZAAK")) {
        // A case that goes leaves no process naming it; one that rows still
        // name stays its process's case.
        TerugSchrijven(Fmt(QStringLiteral("update zaak set zaakid = zaakid where zaakid = %d"), id), wat,
                       [&] { Data().DeleteZaak(id, false); });
        // DeleteZaak has dealt with the row and its references, so the general delete at the end
        // is skipped.
        continue;
      }
      if (tabel == QLatin1String("CONTROLE")) {
        // Dependent rows go before the inspection itself. The first refusal ends the chain, so
        // neither the violations nor the inspection is tried after it.
        if (!sql(Fmt(QStringLiteral("delete from bestmaatregelostv where controlenr = %d"), id)) ||
            !sql(Fmt(QStringLiteral("delete from overtreding where controlenr = %d"), id)))
          continue;
      } else if (tabel == QLatin1String("LODWANGSOM") || tabel == QLatin1String("LOBESTUURSDWANG")) {
        // Violations can exist without the order, so they are kept and just lose their link: for
        // LODWANGSOM the column is lodwangsomnr, for LOBESTUURSDWANG lobestuursdwangnr.
        if (!sql(Fmt(QStringLiteral("update overtreding set %snr = null where %snr = %d"), tabel, tabel, id))) continue;
      } else if (tabel == QLatin1String("PERSOON")) {
        // The person's roles refer to the person row and have to be gone first.
        if (!sql(Fmt(QStringLiteral("delete from rolpersoon where persoonnr = %d"), id))) continue;
      }
      // Relies on the naming rule that a table's key is its name plus "id". A table added through
      // NieuweRij must follow it, and needs its own branch above when other rows hang on it.
      sql(Fmt(QStringLiteral("delete from %s where %sid = %d"), tabel, tabel, id));
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Rij %d van %s blijft staan: %s"), id, tabel, ExceptionMessage(e)));
    }
  }
}

// ---------------------------------------------------------------------------
// Column writer

int TmodXmlMotorImportExport::ColumnLength(const QString& Table, const QString& Column, int Unknown) {
  // The system tables hold ordinary names in upper case, and the cache uses the same form, so
  // "Persoon" and "PERSOON" share one entry.
  const QString table = Table.toUpper();
  auto it = FColumnLengths.find(table);
  if (it == FColumnLengths.end()) {
    QHash<QString, int> lengths;
    // CHAR (14) and VARCHAR (37) columns, in characters.
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select trim(rf.rdb$field_name) as kolom, f.rdb$character_length as lengte from "
                           "rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source where "
                           "rf.rdb$relation_name = '%s' and f.rdb$field_type in (14, 37)"),
            SqlEscape(table)));
    // System names are padded with blanks, hence the trim in the query; without it the look-up by
    // column name would not match.
    for (; !q->Eof(); q->Next())
      lengths.insert(FieldText(*q, QStringLiteral("KOLOM")), FieldIntDef(*q, QStringLiteral("LENGTE"), 0));
    // A table without text columns is stored too, as an empty set, so it is not queried again. The
    // lengths stay as first read for the life of this instance.
    it = FColumnLengths.insert(table, lengths);
  }
  return it->value(Column.toUpper(), Unknown);
}

// A column that is not CHAR or VARCHAR, such as a blob, gives length 0. That is the same value
// UpdateFieldValue passes for a text without a limit, so the text is not cut.
QString TmodXmlMotorImportExport::ColumnText(const QString& Table, const QString& Column, const QString& Text) {
  return SqlEscape(Text, ColumnLength(Table, Column));
}

void TmodXmlMotorImportExport::UpdateFieldValue(const QString& Table, const QString& Column, int ID,
                                                const QString& Value, TUpdateKind Kind, int MaxLength) {
  // Shared by the number and date kinds for empty input. Text has no such branch: an empty text is
  // stored as an empty string, not as NULL.
  const QString nullStatement = Fmt(QStringLiteral("UPDATE %s SET %s = null WHERE %sID = %d"), Table, Column, Table, ID);
  QString statement;
  bool refused = false;
  switch (Kind) {
    case ukText:
    case ukCode: {
      // A limited text is cut where its column ends, so a value that fits
      // is stored whole. Cut before doubling, so that the cut never splits
      // a doubled apostrophe.
      const int length = Kind == ukCode ? MaxLength : MaxLength > 0 ? ColumnLength(Table, Column, MaxLength) : 0;
      // With MaxLength 50 and a column of 80, a text of 70 characters is kept whole, because the
      // column's length wins. As ukCode with MaxLength 1, "Man" becomes "M" however wide the
      // column is. The entity is replaced first, so "&amp;" counts as one character towards the
      // limit.
      statement = Fmt(QStringLiteral("UPDATE %s SET %s = '%s' WHERE %sID = %d"), Table, Column,
                      SqlEscape(ReplaceAllText(Value, QStringLiteral("&amp;"), QStringLiteral("&")), length),
                      Table, ID);
      break;
    }
    case ukNumber: {
      // The number goes into the statement unquoted: anything but a plain
      // number could change the statement itself ("0 WHERE 1=1").
      static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
      const QString text = Value.trimmed();
      if (text.isEmpty()) {
        statement = nullStatement;
      } else {
        statement = Fmt(QStringLiteral("UPDATE %s SET %s = %s WHERE %sID = %d"), Table, Column, text, Table, ID);
        // "12" and "-3.50" pass; "1,5", "+3", ".5" and "1e3" are refused. The statement is built
        // all the same, but just to be shown in the message: a refused one is not executed.
        refused = !number.match(text).hasMatch();
      }
      break;
    }
    case ukDate: {
      if (Value.isEmpty()) {
        statement = nullStatement;
      } else {
        TDateTime value = 0;
        // The helper's settings put the day first, so "3-4-2024" is 3 April.
        if (!TryStrToDateTime(Value.trimmed(), value, Helper().FormatSettings())) value = Now();
        statement = Fmt(QStringLiteral("UPDATE %s SET %s = %s WHERE %sID = %d"), Table, Column,
                        SqlDateTimeLiteral(Db().GetDatabaseType(), value), Table, ID);
      }
      break;
    }
  }
  try {
    // Raised inside the try block on purpose, so that a refused number is shown to the user in the
    // same way as a statement the database rejects.
    if (refused)
      throw EDatabaseError(Fmt(QStringLiteral("'%s' is geen geldig getal voor %s.%s"), Value.trimmed(), Table, Column));
    Db().ExecuteSQLStatement(statement);
  } catch (const std::exception&) {
    ShowMessage(QStringLiteral("SQL FAILED:\n") + statement);
    // Rethrows the original exception, so the caller still sees its type and can undo the rows
    // written before it.
    throw;
  }
}

void TmodXmlMotorImportExport::UpdateFieldFromNode(const QString& Table, const QString& Column, int ID,
                                                   const TXmlNode& Record, TUpdateKind Kind, int MaxLength) {
  const TXmlNode node = Record.selectSingleNode(Column.toLower());
  // A missing child leaves the column as it is, while an empty child does reach UpdateFieldValue
  // and clears the column. A record can therefore carry just the fields it wants to change.
  if (node.isNull()) return;
  UpdateFieldValue(Table, Column, ID, node.text(), Kind, MaxLength);
}

QString TmodXmlMotorImportExport::GetNodeTextUnescaped(const TXmlNode& Node) const {
  if (Node.isNull()) return QString();
  // The pair comes first in the pattern, so CR LF counts as one break and does not produce an
  // extra empty line.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = Node.text().split(lineBreak);
  // Drops one final break, not all of them: "a", LF, "b", LF ends after "b", while "a", LF, LF
  // keeps one break after "a".
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  QString text = lines.join(QStringLiteral("\r\n"));
  // Repeated, so that an ampersand escaped twice over becomes a plain one.
  for (qsizetype at = text.indexOf(QLatin1String("&amp;")); at >= 0; at = text.indexOf(QLatin1String("&amp;")))
    text.replace(at, 5, QStringLiteral("&"));
  return text;
}

TDateTime TmodXmlMotorImportExport::GetNodeDateValue(const TXmlNode& Node) const {
  if (Node.isNull()) return 0;
  TDateTime value = 0;
  // Unlike UpdateFieldValue, which stores the current moment for an unreadable date, this reports
  // 0, the same value as for a missing node. Callers cannot tell the two apart.
  if (!TryStrToDateTime(Node.text(), value, Helper().FormatSettings())) return 0;
  return value;
}

void TmodXmlMotorImportExport::ReadAPVFieldValues(const TXmlNode& Node, const QString& Shadow, int ID) {
  QStringList names;
  {
    // The names are collected first and the query is closed at the end of this block, so it is no
    // longer open while the updates below run.
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM SH_%s"), Shadow));
    for (; !q->Eof(); q->Next()) names.append(FieldText(*q, QStringLiteral("NAAM")).toLower());
  }
  for (const QString& name : names) {
    const TXmlNode child = Node.selectSingleNode(name);
    // Fields the record does not carry keep their stored value; a child that is present but empty
    // is passed on as empty text.
    if (!child.isNull()) Data().UpdateShadowField(Shadow, name, child.text(), ID);
  }
}

// Uses this instance's own process, which is -1 until SetProcesID has run, and not the one another
// instance may have set in the helper.
void TmodXmlMotorImportExport::AddSignal(const QString& Code) { ProcesControl().AddSignal(FProcesID, Code.toLower()); }

void TmodXmlMotorImportExport::RemoveSignal(const QString& Code) { ProcesControl().RemoveSignal(FProcesID, Code); }
