#pragma once
// What the model tools print at the end of a run: every value of the case,
// "graph[iteration].node.data = value" per line, then "screens: " and the
// jump list's texts joined by " | ".
#include <QStringList>

class TDataCase;

QStringList CaseReportLines(TDataCase* DataCase);
