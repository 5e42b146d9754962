#pragma once
// Loading a stored message into a document with XPath selection; a text
// that is no XML raises with the parser's line, position and reason and
// the text itself, so the log shows what was stored.
#include <QString>

#include "uXmlDom.h"

// LargeText lifts the parser's limit on large text nodes (a document's
// content in base64).
TXmlDocument LaadXmlBericht(const QString& Bericht, bool LargeText = false);
