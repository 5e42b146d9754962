#pragma once
// What the source files of TmodSquitXOClientKoppeling share: the database,
// the log and reading values from the case system's XML texts.
#include <QString>

#include "uCouplingServices.h"
#include "uExceptions.h"
#include "uLog.h"
#include "uXmlDom.h"

class TFbBaseDatabase;

namespace squitxo {

TFbBaseDatabase& Db();
void LogDebug(const QString& Text);

// A new document holding the text; raises when the text is no XML (What
// names the text in the message), and EDamagedAnswer of Squit XO when it
// declares a DTD or nests too deep.
TXmlDocument LaadXml(const QString& Text, const QString& What);
// The text of the first node the XPath selects from Context; empty when
// there is none.
QString Tekst(const TXmlNode& Context, const QString& Pad);

// Shows the coupling's waiting window for its lifetime.
class TWachtvenster {
 public:
  TWachtvenster(ISquitXO& Squit, const QString& Tekst) : FSquit(Squit) { FSquit.ShowWaiting(Tekst); }
  ~TWachtvenster() {
    try {
      FSquit.CloseWaiting();
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, ExceptionMessage(e));
    }
  }
  TWachtvenster(const TWachtvenster&) = delete;
  TWachtvenster& operator=(const TWachtvenster&) = delete;

 private:
  ISquitXO& FSquit;
};

}  // namespace squitxo
