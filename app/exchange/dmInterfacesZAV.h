#pragma once
// The two automatic interfaces through which a process-step model talks
// with the application while it runs:
// - "ZAV" (TInterfaceStringZAV): single workflow variables. The host fills
//   in who and what before the run; the model reads them and writes its
//   results (assignment codes, deadlines, suspension, postponement, the
//   follow-up model, the notice and the workflow result), which the host
//   reads after the run. Some assignment codes fire an event at once.
// - "zavcomm" (TInterfaceZAVComm): whole datasets. A read asks the host for
//   a dossier section, a write hands one back; both go through the host's
//   handlers.
//
// The host makes one of each per engine run, sets their fields and events
// and registers both with the engine under the kind "fixed"; the engine owns
// and frees them, so the host reads the results before it frees the engine.
//
// The element path of a "ZAV" interface is six characters of root followed
// by the element name: "//zav/result".
#include <QString>
#include <QStringList>
#include <functional>

#include "uInterfacesClass.h"

class TInterfaceStringZAV;
class TInterfaceZAVComm;

// An event of the "ZAV" interface; Sender is the interface.
using TZavNotifyEvent = std::function<void(TInterfaceStringZAV* Sender)>;
// The host's answer to a dataset read: Result is the dataset text.
using TRunModelReadEvent =
    std::function<void(TInterfaceZAVComm* Sender, const QString& ImportKind, const QString& Elements, QString& Result)>;
// A dataset written back by the model: Elements is the dataset text.
using TRunModelWriteEvent =
    std::function<void(TInterfaceZAVComm* Sender, const QString& ImportKind, const QString& Elements)>;

class TInterfaceStringZAV : public TInterfaceFixedTypeGenerator {
 public:
  // Without a data item, or once the item is answered (dsInterfacedPass),
  // nothing is exchanged. A dataset item raises "TInterfaceStringZAV.RunMulti:
  // Not implemented"; writing "edgeid" or "stepid" with a text that is no
  // whole number raises the conversion error. Both reach the engine run.
  // Otherwise the item is marked dsInterfacedPass; the answer is irPass.
  TInterfaceRequest Run(TGroup* AGroup) override;
  // No error ever.
  QString CheckData() override;
  // The 19 empty elements of "<zav>".
  QString GetTemplateXMl() override;
  // No parameters.
  void GetParamList(QStringList& ParamList) override;

  // Exchanges one value between the item and the field its element names.
  void RunSingle(TData* AData);
  // Raises: "ZAV" exchanges single values only.
  void RunMulti(TData* AData);

  const QString& Assignment() const { return FAssignment; }
  // Stores the text, then takes out the first "mth:", "sxo:", "rtf2pdf:",
  // "ael:" and "zscreate:" (in any case, in that order) and fires the
  // code's event for each one found.
  void SetAssignment(const QString& Value);

  // Written by the model, read by the host after the run.
  QString SetDeadline;
  QString Melding;
  QString Opschorting;
  QString StartModel;
  bool StartNextModel = false;
  QString Verdaging;
  // Set by the host; the model may read or change them.
  QString EdgeCode;
  QString EdgeCondition;
  int EdgeID = 0;
  int StepID = 0;
  int ItemId = 0;
  int ProcesId = 0;
  QString UserName;
  QString WorkFlowResult;
  // Set by the host; the model reads but never changes them.
  bool DebugMode = false;
  bool HeeftMOHIS = false;
  bool InZavServer = false;
  QString StepCode;
  // Set by the host; not visible to the model.
  int Groep = 0;
  int ZaakID = 0;

  // Fired by SetAssignment, in this order.
  TZavNotifyEvent OnMakeTempHistory;
  TZavNotifyEvent OnMakeSquitXOZaak;
  TZavNotifyEvent OnConvertRtfToPdf;
  TZavNotifyEvent OnAskEventLocations;
  TZavNotifyEvent OnMakeZsDmsZaak;

 protected:
  void Initialize() override;
  void Finalize() override {}

 private:
  QString FAssignment;
};

// The templates of "zavcomm"; nothing in the program sets the kind.
enum TImportType { impBedrijf, impProces, impLeidingGevenden };

class TInterfaceZAVComm : public TInterfaceFixedTypeGenerator {
 public:
  // Without a data item shows the error "Internal error, InterfaceZAV '<name>'
  // has no data!"; a single value shows "TInterfaceZAVComm.RunSingle : not
  // implemented"; a dataset not yet answered goes through RunMulti. The item
  // is then marked dsInterfacedPass, unless a handler raised (the error
  // reaches the engine run). The answer is irPass.
  TInterfaceRequest Run(TGroup* AGroup) override;
  QString CheckData() override;
  // The template of FImportType.
  QString GetTemplateXMl() override;
  void GetParamList(QStringList& ParamList) override;

  void RunSingle(TData* AData);
  // A read type asks OnReadZavComm (the source and the element path) and
  // stores its answer as the item's value; a write type hands the item's
  // value to OnWriteZavComm with the source. Without the event nothing is
  // exchanged.
  void RunMulti(TData* AData);

  TImportType FImportType = impBedrijf;
  TRunModelReadEvent OnReadZavComm;
  TRunModelWriteEvent OnWriteZavComm;
  // The item whose value OnWriteZavComm hands over, during that call only:
  // a write that runs again (after "Vorige") is the same item.
  const TData* WritingData() const { return FWritingData; }
  // Kept for the host; not used here.
  int ZaakID = 0;

 protected:
  void Initialize() override;
  void Finalize() override {}

 private:
  const TData* FWritingData = nullptr;
};

// The data module of the unit: one instance for the run, with nothing of
// its own.
class TmodInterfacesZAV {};

// The run-wide instance; set by the main block, which owns it.
extern TmodInterfacesZAV* modInterfacesZAV;
