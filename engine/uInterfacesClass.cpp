/*
 * Carries settings between a model's interface objects and the generators that present them, and
 * checks what the user types against the data description. LoadInterfaceData copies the interface
 * into the generator's own fields, and WriteInterfaceData copies a smaller set back. The screen
 * and fixed variants run the base step first and then cast to their own interface class; a wrong
 * class throws on loading but is skipped on writing. SyncEditedValue works on the data picked up
 * by loading and does nothing without it, and CheckInput falls back on that data's description
 * when the caller passes none.
 */
#include "uInterfacesClass.h"

#include <QRegularExpression>

#include "qvlib.h"
#include "uDataCase.h"
#include "uVarPath.h"

// Finalize runs while the object is still complete; inside the base destructor the derived parts
// would already be gone.
void TGeneratorDeleter::operator()(TInterfaceTypeGenerator* generator) const {
  if (!generator) return;
  generator->Finalize();
  delete generator;
}

TInterfaceTypeGenerator::~TInterfaceTypeGenerator() = default;

QString TInterfaceTypeGenerator::CheckData() { return QString(); }

void TInterfaceTypeGenerator::SetData() {}

void TInterfaceTypeGenerator::LoadInterfaceData(TInterface* InterfaceData) {
  if (!InterfaceData) return;
  FData = InterfaceData->Data();
  // A data case that is already set wins, so loading another interface later does not switch it.
  if (!FDataCase) FDataCase = InterfaceData->DataCase();
  // Repeated interfaces get a tag per iteration: iteration 2 with index 15 gives 200015, iteration
  // 0 gives plain 15. Tags stay distinct as long as indexes lie between 0 and 99999.
  FUniqueTag = InterfaceData->Iteration() > 0 ? InterfaceData->Iteration() * 100000 + InterfaceData->Index()
                                              : InterfaceData->Index();
  FInterfaceIndex = InterfaceData->Index();
  FBron = InterfaceData->Bron();
  FElements = InterfaceData->Elements();
  FRWtype = InterfaceData->RWType();
  FName = InterfaceData->Name();
  FExtra = InterfaceData->Extra();
}

// Name, index, read/write type and data are not written back; the model keeps its own.
void TInterfaceTypeGenerator::WriteInterfaceData(TInterface* InterfaceData) {
  if (!InterfaceData) return;
  InterfaceData->SetBron(FBron);
  InterfaceData->SetElements(FElements);
  InterfaceData->SetExtra(FExtra);
}

QString TInterfaceTypeGenerator::InsertVariables(const QString& RawText, bool ForceTranslation, TNode* ANode) const {
  if (FIsEditor && !ForceTranslation) return RawText;
  return TranslateVariables(RawText, FDataCase, false, ANode);
}

QString TInterfaceTypeGenerator::InsertVariablesForSQL(const QString& RawText, bool ForceTranslation,
                                                       TNode* ANode) const {
  if (FIsEditor && !ForceTranslation) return RawText;
  return TranslateVariablesForSQL(RawText, FDataCase, false, ANode);
}

// Decides which of the two values is leading. When going back, the edited value is, whatever the
// status. Otherwise a value not in the path or inferred overwrites the edited one, while a touched
// or initialized one takes over the edit; other statuses leave both alone.
void TInterfaceTypeGenerator::SyncEditedValue() {
  if (!FData) return;
  if (FDataCase && FDataCase->GoingBack()) {
    FData->SetValue(FData->EditedValue());
    return;
  }
  switch (FData->Status()) {
    case dsNotInPath:
    case dsInferred: FData->SetEditedValue(FData->Value()); break;
    case dsTouched:
    case dsInitialized: FData->SetValue(FData->EditedValue()); break;
    default: break;
  }
}

// The name is filled in before the text, so a "^name" typed by the user stays literal. "^waarde
// past niet bij ^name" with name "postcode" and text "12" becomes "12 past niet bij postcode".
QString TInterfaceTypeGenerator::FormatMaskError(const QString& MaskError, const QString& Name, const QString& Text) {
  QString message = MaskError;
  message.replace(QLatin1String("^name"), Name);
  message.replace(QLatin1String("^waarde"), Text);
  return message;
}

namespace {

// Accepts either decimal sign whatever the format settings: where a point is expected, "1,5" fails
// as typed and succeeds on the second try as "1.5".
bool ReadNumber(const QString& text, double& value) {
  if (TryStrToFloat(text, value, FormatSettings())) return true;
  if (TryStrToFloat(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), value, FormatSettings())) return true;
  return TryStrToFloat(QString(text).replace(QLatin1Char('.'), QLatin1Char(',')), value, FormatSettings());
}

}  // namespace

// Returns the message to show, or an empty string when the input is accepted. Without a
// description nothing can be checked, so everything passes.
QString TInterfaceTypeGenerator::CheckInput(const QString& Text, TDataDescription* Description) const {
  if (!Description && FData) Description = FData->Description();
  if (!Description) return QString();
  static const QString kSmaller = QStringLiteral("%1 is kleiner dan de laagst toegestane waarde (%2)");
  static const QString kGreater = QStringLiteral("%1 is groter dan de hoogst toegestane waarde (%2)");
  const TDataType type = Description->BaseType();
  QString message;
  double value = 0;

  if (type == dtDate || type == dtTime || type == dtDateTime) {
    TDateTime date = 0;
    // A plain number is taken as the date value itself before the text is parsed as a date.
    if (TryStrToFloat(Text, value, FormatSettings())) {
      date = value;
    } else if (TryParseDateText(Text, date)) {
      value = date;
    } else {
      value = 0;
      message = QStringLiteral("Ongeldige datum: '%1'").arg(Text);
    }
  }
  if (type == dtInteger) {
    if (!ReadNumber(Text, value)) {
      value = 0;
      message = QStringLiteral("Ongeldig getal: '%1'").arg(Text);
    }
  }
  // A required boolean must be true: text that converts to false is refused as if nothing was
  // entered.
  if (type == dtBoolean && Description->NotNull() && !TextToBoolean(Text))
    message = QStringLiteral("Invoer verplicht");
  if (type == dtInteger) {
    const QString shown = FloatToTrimmedStr(Description->Precision(), value);
    // A bound of 0 means no bound. With minimum 0 and maximum 10, -5 passes and 12 is refused.
    // Precision only shapes the number in the message; the comparison uses the full value.
    if (Description->Minimum() != 0 && value < Description->Minimum())
      message = kSmaller.arg(shown, QString::number(Description->Minimum()));
    else if (Description->Maximum() != 0 && value > Description->Maximum())
      message = kGreater.arg(shown, QString::number(Description->Maximum()));
  }
  // Only pure dates have their range checked; times and date-times just have to be readable.
  if (type == dtDate) {
    const QString mask = QStringLiteral("dd mm yyyy");
    if (Description->Minimum() != 0 && value < Description->Minimum())
      message = kSmaller.arg(::FormatDateTime(mask, value), ::FormatDateTime(mask, Description->Minimum()));
    if (Description->Maximum() != 0 && value > Description->Maximum())
      message = kGreater.arg(::FormatDateTime(mask, value), ::FormatDateTime(mask, Description->Maximum()));
  }
  // One check decides: length first, then the mask for non-empty text, then the required test for
  // empty text. So an empty optional field passes even when it has a mask, and an input length
  // below 1 sets no limit.
  if (type == dtString || type == dtBlob) {
    if (Description->InputLength() >= 1 && Text.size() > Description->InputLength()) {
      message = QStringLiteral("Invoer is te lang (%1 karakters is het maximum, de lengte is %2)")
                    .arg(Description->InputLength())
                    .arg(Text.size());
    } else if (!Text.isEmpty() && !Description->StringMask().isEmpty()) {
      const QRegularExpression mask(Description->StringMask());
      // An invalid expression matches nothing, so without this test a broken mask would look like
      // wrong input.
      if (!mask.isValid())
        message = QStringLiteral("Error in regular expression: %1").arg(mask.errorString());
      else if (NonEmptyMatches(mask, Text, 1).isEmpty())
        message = FormatMaskError(Description->MaskError(), FData ? FData->Name() : QString(), Text);
    } else if (Text.isEmpty() && Description->NotNull()) {
      message = QStringLiteral("Invoer verplicht");
    }
  }
  return message;
}

// --- Screen and fixed bases ---------------------------------------------------------------

void TInterfaceUITypeGenerator::LoadInterfaceData(TInterface* InterfaceData) {
  TInterfaceTypeGenerator::LoadInterfaceData(InterfaceData);
  auto* ui = dynamic_cast<TUIInterface*>(InterfaceData);
  // A null interface also ends here: the base step ignores it, but the cast then yields null.
  if (!ui)
    throw Exception(
        QStringLiteral("TInterfaceUITypeGenerator.LoadInterfaceData: ander object dan TUIInterface is aangeboden"));
  // The font is copied, so changes to it do not reach the style, which the model owns. Without a
  // style a default font is used.
  FFont = ui->Style() ? *ui->Style() : TFontX();
  FFontClassname = ui->Style() ? ui->Style()->Caption() : QString();
  FHeight = ui->Height();
  FHint = ui->Hint();
  FWidth = ui->Width();
  FTop = ui->Top();
  Fleft = ui->Left();
  FData = ui->Data();
  FText = ui->Text();
  FStringMask.clear();
  if (FData && FData->Description()) {
    FStringMask = FData->Description()->StringMask();
    FMaskError = FData->Description()->MaskError();
  }
}

void TInterfaceUITypeGenerator::WriteInterfaceData(TInterface* InterfaceData) {
  // The setters may adjust what they get: a height of 3000 ends up as 125 in the model while
  // FHeight keeps 3000. Font and data are not written back.
  TInterfaceTypeGenerator::WriteInterfaceData(InterfaceData);
  auto* ui = dynamic_cast<TUIInterface*>(InterfaceData);
  if (!ui) return;
  ui->SetHeight(FHeight);
  ui->SetHint(FHint);
  ui->SetWidth(FWidth);
  ui->SetTop(FTop);
  ui->SetLeft(Fleft);
  ui->SetText(FText);
}

void TInterfaceFixedTypeGenerator::LoadInterfaceData(TInterface* InterfaceData) {
  TInterfaceTypeGenerator::LoadInterfaceData(InterfaceData);
  auto* fixed = dynamic_cast<TFixedInterface*>(InterfaceData);
  if (!fixed)
    throw Exception(QStringLiteral(
        "TInterfaceFixedTypeGenerator.LoadInterfaceData: Interface data is niet van de klasse TFixedInterface"));
  FMapping = fixed->Mapping();
}

void TInterfaceFixedTypeGenerator::WriteInterfaceData(TInterface* InterfaceData) {
  TInterfaceTypeGenerator::WriteInterfaceData(InterfaceData);
  if (auto* fixed = dynamic_cast<TFixedInterface*>(InterfaceData)) fixed->SetMapping(FMapping);
}
