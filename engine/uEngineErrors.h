#pragma once
// The engine's numbered error texts and its limits, in one place. An engine
// error is an exception whose text starts with "Error", the four-digit number
// and ";" (two texts use ":" as written); the number lives only in the text.
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "uExceptions.h"

CALVANE_DECLARE_EXCEPTION(EEngineError, Exception)

// Limits of a run.
constexpr int kMaxSameGroupPasses = 500;       // run loop: same group in a row
constexpr int kMaxStatementsPerRun = 55000;    // interpreter: statements per run
constexpr int kMaxJumpForwardSteps = 1500;     // Next calls in one jump forward
constexpr int kMaxReferenceReplacements = 10000;  // ^references replaced in one text
constexpr int kMaxNestedDatasetDepth = 5;      // dataset skeletons inside skeletons
constexpr int kMaxPassesWithoutScreen = 100000; // run loop: passes of one command without a screen
constexpr int kMaxExpressionDepth = 2000;      // nesting of one expression (a damaged model)
constexpr qsizetype kMaxRepeatedTextLength = 10000000;  // characters of a text times a number
constexpr int kMaxAddedDatasetRows = 100000;   // rows one dataset-cell assignment may add
constexpr int kMaxTemplateDepth = 500;         // nesting of elements in one HTML template

// One entry per catalogue text; codes that name two errors have two entries.
enum class TEngineError {
  E1001, E1002, E1003, E1004, E1005, E1006, E1007, E1008, E1009, E1010,
  E1011, E1012, E1013, E1014, E1015, E1017, E1018, E1019, E1020,
  E1021MethodMissing, E1021JumpForwardLoop,
  E1022, E1023, E1025, E1026,
  E1027MoveMissingNode, E1027DataIndex,
  E1028InsertMode, E1028CaseFileMissing,
  E1029MoveToMissingNode, E1029CaseVersion,
  E1030, E1031, E1032, E1033, E1034, E1035, E1036, E1037, E1038, E1039,
  E1040, E1041, E1042, E1050,
  E2001, E2002, E2003, E2004, E2005, E2006, E2007, E2008,
};

// Every catalogue entry, in catalogue order.
const QList<TEngineError>& AllEngineErrors();
// The error's number (1001 ... 2008).
int EngineErrorCode(TEngineError error);
// The unformatted text with its placeholders.
QString EngineErrorText(TEngineError error);
// The text formatted with the arguments (the platform's Format rules).
QString FormatEngineError(TEngineError error, const QVariantList& args = {});

template <typename... Args>
EEngineError EngineError(TEngineError error, const Args&... args) {
  return EEngineError(FormatEngineError(error, QVariantList{QVariant::fromValue(args)...}));
}

template <typename... Args>
[[noreturn]] void RaiseEngineError(TEngineError error, const Args&... args) {
  throw EngineError(error, args...);
}

// Failures without a number.
inline constexpr const char* SCaseLocked = "Casus is gelocked";
inline constexpr const char* SCannotContinue = "cannot continue";
inline constexpr const char* SCannotConvertOldVersion = "Cannot convert from old technical version.";
inline constexpr const char* SDivisionByZero = "Division by zero";
