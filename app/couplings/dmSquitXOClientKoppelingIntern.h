#pragma once
// What the source files of TmodSquitXOClientKoppeling share: the database,
// the log and reading values from the case system's XML texts.
#include <QString>

#include "uXmlDom.h"

class TFbBaseDatabase;

namespace squitxo {

TFbBaseDatabase& Db();
void LogDebug(const QString& Text);

// A new document holding the text; raises when the text is no XML (What
// names the text in the message).
TXmlDocument LaadXml(const QString& Text, const QString& What);
// The text of the first node the XPath selects from Context; empty when
// there is none.
QString Tekst(const TXmlNode& Context, const QString& Pad);

}  // namespace squitxo
