// The "..." buttons inside the edits of a citizen service number, a surname
// and a street name on interview screens: they fill the screen from the
// person register, the persons table or the street table.
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScrollArea>

#include "dmData.h"
#include "dmInterfacesUserInput.h"
#include "fmBedrijfStappen.h"
#include "qvxmllib.h"
#include "uCouplingServices.h"
#include "uDataCase.h"
#include "uInterface.h"
#include "uLog.h"
#include "uNotify.h"
#include "uQvEngine.h"
#include "uShellServices.h"
#include "uStratenTabel.h"
#include "uVeegDubbelePersonen.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"
#include "uZavAssert.h"
#include "uZavUtilControls.h"
#include "dmGroups.h"

namespace {

// Debug-level log entry; the register button uses it to trace how far a click got.
void Debug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

// The data item of the current node called Name that belongs to a screen
// group, with its interface's unique number.
TInterface* FindInterfaceByDataName(TQvEngine* Engine, const QString& Name, int& Number) {
  // Walks the node's data in order and skips a match that has no group or no interface, so a later
  // item of the same name can still be found. Without a current node the loop never starts and the
  // result is null. Number is written only on success, so callers must test the result before
  // using it.
  TNode* node = Engine->DataCase()->CurrentGraph()->CurrentNode();
  for (int i = 0; node && i < node->DataCount(); ++i) {
    TData* data = node->GetData(i);
    if (data->Name() != Name) continue;
    TGroup* group = Engine->modGroups()->GetGroupByData(data);
    if (!group) continue;
    TInterface* interface = group->GetInterfaceByDataIndex(data->Index());
    if (!interface) continue;
    // The number must be built just as in GetScreenEditControls, since both look controls up by
    // it. Iteration 2 with index 3 gives 200003; iteration 0 with index 3 gives plain 3, so
    // repeated items do not collide with the single ones as long as an index stays below 100000.
    Number = interface->Iteration() > 0 ? interface->Iteration() * 100000 + interface->Index() : interface->Index();
    return interface;
  }
  return nullptr;
}

// Stops with an exception that tells which link is missing, before callers follow the chain from
// engine to data case to graph. The current node is not tested here: it may be null, and callers
// handle that themselves.
void CheckEngine(TQvEngine* Engine) {
  if (!Engine) throw EAssertionFailed(QStringLiteral("engine not assigned"));
  if (!Engine->DataCase()) throw EAssertionFailed(QStringLiteral("Datacase not assigned"));
  if (!Engine->DataCase()->CurrentGraph()) throw EAssertionFailed(QStringLiteral("Graph not assigned"));
}

// The controls of the screen by data name.
QHash<QString, QWidget*> GetScreenEditControls(TQvEngine* Engine, QScrollArea* Screen) {
  // The result holds bare widget pointers, so each button handler builds it anew at the click and
  // it must not outlive the screen. An empty map is a normal result when the node has no group or
  // the screen has no content; filling then does nothing.
  CheckEngine(Engine);
  QHash<QString, QWidget*> map;
  TNode* node = Engine->DataCase()->CurrentGraph()->CurrentNode();
  TGroup* group = nullptr;
  // The loop ends at the first data item that belongs to a group; that one group supplies the
  // controls, and later groups of the node are not looked at.
  for (int i = 0; node && i < node->DataCount() && !group; ++i) group = Engine->modGroups()->GetGroupByData(node->GetData(i));
  QWidget* content = InterviewContent(Screen);
  if (!group || !content) return map;
  for (int i = 0; i < group->InterfaceCount(); ++i) {
    // Items that are no user-interface elements, or that carry no data, have no name to enter in
    // the map and are passed over.
    auto* interface = dynamic_cast<TUIInterface*>(group->GetInterface(i));
    if (!interface || !interface->Data()) continue;
    const int number =
        interface->Iteration() > 0 ? interface->Iteration() * 100000 + interface->Index() : interface->Index();
    // The exact name: "edit1" is not "edit10".
    for (const char* prefix : {"edit", "datetimepicker", "cb"}) {
      // An item may be drawn as a line edit, a date picker or a combo box, so each prefix is tried
      // with the same number. The map keeps one control per data name: a later insert replaces an
      // earlier one.
      QWidget* control = content->findChild<QWidget*>(QLatin1String(prefix) + QString::number(number));
      if (control) map.insert(interface->Data()->Name(), control);
    }
  }
  return map;
}

// A name that is not on the screen gives a null control, both casts fail and nothing happens. The
// fill methods rely on this: they offer all their values without asking which fields the current
// screen shows.
void SetControlText(const QHash<QString, QWidget*>& Map, const QString& Name, const QString& Text) {
  QWidget* control = Map.value(Name);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(Text);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // Picks the first item equal to the text, ignoring case, so "man" also selects "Man". Without
    // a match an editable combo takes the text as typed, and a fixed one keeps its current
    // selection.
    int index = -1;
    for (int i = 0; i < combo->count() && index < 0; ++i)
      if (combo->itemText(i).compare(Text, Qt::CaseInsensitive) == 0) index = i;
    if (index >= 0) combo->setCurrentIndex(index);
    else if (combo->isEditable()) combo->setEditText(Text);
  }
}

// Values of zero or less count as no date. A date control then keeps the date it shows, because it
// cannot be empty, while a text control is cleared.
void SetControlDate(const QHash<QString, QWidget*>& Map, const QString& Name, TDateTime Value) {
  // The cast also accepts QDateEdit, which derives from QDateTimeEdit.
  if (auto* date = qobject_cast<QDateTimeEdit*>(Map.value(Name))) {
    if (Value > 0) date->setDate(DateTimeToQDate(Value));
  } else {
    SetControlText(Map, Name, Value > 0 ? FormatDateTime(QStringLiteral("d-m-yyyy"), Value) : QString());
  }
}

// Codes are compared exactly: "V" gives "vrouw", or "Vrouw" with Capital, and anything but "M" or
// "V", an empty code included, gives "onbekend". The register fill asks for lower case, the
// database fill for a capital.
QString Gender(const QString& Code, bool Capital) {
  const QString text = Code == QLatin1String("M")   ? QStringLiteral("man")
                       : Code == QLatin1String("V") ? QStringLiteral("vrouw")
                                                    : QStringLiteral("onbekend");
  return Capital ? text.left(1).toUpper() + text.mid(1) : text;
}

}  // namespace

// Returns null when the node has no such item or the item is not drawn as an "edit" control, so a
// combo box gets no button. The caller connects the click and keeps the pointer.
QToolButton* TsfmBedrijfStappen::CreateLookupButton(const QString& DataName) {
  CheckEngine(FEngine.get());
  int number = 0;
  if (!FindInterfaceByDataName(FEngine.get(), DataName, number)) return nullptr;
  QWidget* content = InterviewContent(boxMotorScreen);
  QWidget* edit = content ? content->findChild<QWidget*>(QStringLiteral("edit") + QString::number(number)) : nullptr;
  if (!edit) return nullptr;
  // The content widget owns the button, so it disappears together with the screen it was placed
  // on.
  auto* button = new QToolButton(content);
  button->setObjectName(QStringLiteral("lookup_") + DataName);
  button->setText(QStringLiteral("..."));
  // Lies inside the right end of the edit with one pixel left free around it: an edit at x 100 and
  // 200 wide gets a button from 273 up to 299. The position is taken from the edit's own parent,
  // so it fits only while the edit sits directly in the content widget.
  button->setGeometry(edit->x() + edit->width() - 26 - 1, edit->y() + 1, 26, edit->height() - 2);
  // A child added to a parent that is already visible stays hidden until it is shown explicitly.
  button->show();
  return button;
}

void TsfmBedrijfStappen::AddLookupButtons() {
  // Returns quietly without a running interview; CreateLookupButton would raise an exception in
  // that state.
  if (!FEngine || !FEngine->DataCase() || !FEngine->DataCase()->CurrentGraph()) return;
  TNode* node = FEngine->DataCase()->CurrentGraph()->CurrentNode();
  // Lower case makes the comparison with the node names below independent of how the model spells
  // them.
  const QString naam = node ? node->Name().toLower() : QString();
  // Clearing the pointer does not delete the button it pointed to, so buttons still on the screen
  // must go through FreeLookupButtons before new ones are added. The pointer stays null when the
  // field is not on the screen, and nothing is connected then.
  auto add = [this](QPointer<QToolButton>& Button, const QString& DataName, void (TsfmBedrijfStappen::*Handler)()) {
    Button = nullptr;
    Button = CreateLookupButton(DataName);
    if (Button) connect(Button, &QToolButton::clicked, this, Handler);
  };
  // On this screen the surname button does not depend on a setting, while the register button
  // needs FGBA and the street button FStratenTabel.
  if (naam == QLatin1String("aanpassen")) {
    if (FGBA) add(FRegisterButton, QStringLiteral("sofinummer"), &TsfmBedrijfStappen::OnAPVButtonClick);
    add(FPersonenButton, QStringLiteral("achternaam"), &TsfmBedrijfStappen::OnPersonenTabelButtonClick);
    if (FStratenTabel) add(FStratenButton, QStringLiteral("straatnaam"), &TsfmBedrijfStappen::OnStratenTabelButtonClick);
  }
  if (FStratenTabel && (naam == QLatin1String("postadres") || naam == QLatin1String("locatie")))
    add(FStratenButton, QStringLiteral("straatnaam"), &TsfmBedrijfStappen::OnStratenTabelButtonClick);
}

// May be called at any time: a QPointer turns null when the screen has already deleted its button,
// and deleting null does nothing, so no button is deleted twice.
void TsfmBedrijfStappen::FreeLookupButtons() {
  for (QPointer<QToolButton>* button : {&FRegisterButton, &FPersonenButton, &FStratenButton}) {
    delete button->data();
    *button = nullptr;
  }
}

void TsfmBedrijfStappen::ForgetLookupButtons() {
  // After an engine error the screen stays; its buttons are put there anew,
  // so the old ones go first rather than staying live beside them.
  FreeLookupButtons();
}

// Fills from two sources in turn: first the person already in the database, then the register,
// whose values replace those of the first where both write the same control. When the register
// gives no usable person, the database values stay on the screen.
void TsfmBedrijfStappen::OnAPVButtonClick() {
  Debug(QStringLiteral("TsfmBedrijfStappen.OnAPVButtonClick"));
  const QHash<QString, QWidget*> map = GetScreenEditControls(FEngine.get(), boxMotorScreen);
  auto* sofi = qobject_cast<QLineEdit*>(map.value(QStringLiteral("sofinummer")));
  if (!sofi) return;
  const QString bsn = sofi->text();
  int id = modDataParent->GetIdFromBSN(bsn, QStringLiteral("Persoon"));
  // A value below -1 leads to the merge of persons sharing the number. The callback goes before
  // the program's own form, and without either the result is -1. A -1 from the merge ends the
  // click, but a -1 from GetIdFromBSN does not: the register is still asked.
  if (id < -1) {
    id = OnOpruimenDubbelePersonen ? OnOpruimenDubbelePersonen(bsn)
         : frmVeegDubbelePersonen  ? frmVeegDubbelePersonen->Opruimen(bsn)
                                   : -1;
    if (id == -1) return;
  }
  if (id > 0) FillPersonFromDatabase(map, id);
  Debug(QStringLiteral("KrijgPersoonInformatie"));
  QString persoon, error;
  if (!PersoonAbonnementen().GetPersoon(bsn, FHuidigGebied, persoon, error)) {
    // This one refusal is passed over in silence; other errors are shown. The text is compared in
    // full, so rewording it where it is raised would make it appear to the user.
    if (error != QLatin1String("Persoon moet uit GBA-V opgehaald worden, maar heeft al een afnemerindicatie."))
      ShowError(error);
    return;
  }
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(persoon);
  const QString s = XmlNodeText(document.selectSingleNode(QStringLiteral("//person/sofinummer")));
  const TDateTime overleden = XmlNodeDate(document.selectSingleNode(QStringLiteral("//person/datumOverlijden")));
  QString message;
  // An answer without a citizen service number counts as not found. The check on the date of death
  // comes second, so its message wins when both apply; either message keeps the register data off
  // the screen.
  if (s.isEmpty()) message = QStringLiteral("Persoon niet gevonden.");
  if (overleden > 0) message = QStringLiteral("Persoon is overleden.");
  if (!message.isEmpty()) {
    GlobalLog->AddLog(ltError, message);
    ShowError(message);
  } else {
    FillPersonFromRegister(map, document);
  }
  Debug(QStringLiteral("done reading xml"));
}

// Email, telephone, mobile, fax number and person id are not written here, so what
// FillPersonFromDatabase put there before remains. An empty text does clear a line edit.
void TsfmBedrijfStappen::FillPersonFromRegister(const QHash<QString, QWidget*>& Map, const TXmlDocument& Document) {
  auto text = [&Document](const QString& element) {
    return XmlNodeText(Document.selectSingleNode(QStringLiteral("//person/") + element));
  };
  auto date = [&Document](const QString& element) {
    return XmlNodeDate(Document.selectSingleNode(QStringLiteral("//person/") + element));
  };
  SetControlDate(Map, QStringLiteral("geboortedatum"), date(QStringLiteral("geboortedatum")));
  const TDateTime vertrek = date(QStringLiteral("datumvertrekuitnederland"));
  SetControlDate(Map, QStringLiteral("datumvertrekuitnederland"), vertrek);
  // The country of emigration is used only when there is a departure date and the screen has a
  // field for it. With a date but no such field the country becomes "Nederland", as it does
  // without a date.
  SetControlText(Map, QStringLiteral("land"),
                 vertrek <= 0 || !Map.contains(QStringLiteral("datumvertrekuitnederland"))
                     ? QStringLiteral("Nederland")
                     : text(QStringLiteral("landEmigratie")));
  SetControlText(Map, QStringLiteral("geboorteland"), modDataParent->VertaalLand(text(QStringLiteral("geboorteland"))));
  SetControlText(Map, QStringLiteral("geboorteplaats"),
                 modDataParent->VertaalPlaats(text(QStringLiteral("geboorteplaats"))));
  SetControlText(Map, QStringLiteral("geslacht"), Gender(text(QStringLiteral("geslacht")), false));
  SetControlText(Map, QStringLiteral("achternaam"), text(QStringLiteral("geslachtsnaam")));
  // These names are the same on the screen and in the register's document; the calls after the
  // loop map the ones that differ, such as "huisletter" to "straatletter".
  for (const char* same : {"tussenvoegsel", "sofinummer", "anummer", "uitgbav", "voorletters", "straatnaam", "postcode"})
    SetControlText(Map, QLatin1String(same), text(QLatin1String(same)));
  SetControlText(Map, QStringLiteral("sleutelgba"), text(QStringLiteral("sleutelVerzendend")));
  SetControlText(Map, QStringLiteral("functieadresgbav"), text(QStringLiteral("functieadres")));
  SetControlText(Map, QStringLiteral("voornaam"), text(QStringLiteral("voornamen")));
  SetControlText(Map, QStringLiteral("straatletter"), text(QStringLiteral("huisletter")));
  // Passing through an integer means the control gets a plain number and is never left empty.
  SetControlText(Map, QStringLiteral("straatnummer"), QString::number(StrToIntOrZero(text(QStringLiteral("huisnummer")))));
  SetControlText(Map, QStringLiteral("plaats"), modDataParent->VertaalPlaats(text(QStringLiteral("woonplaatsnaam"))));
  SetControlText(Map, QStringLiteral("heeftbibobindicatie"), QStringLiteral("0"));
}

// Anything but exactly one record leaves the screen as it was. Also used by the persons-table
// button, where no register data follows.
void TsfmBedrijfStappen::FillPersonFromDatabase(const QHash<QString, QWidget*>& Map, int PersoonID) {
  TDataSetPtr query = ZavDatabase->OpenQuery(Fmt(QStringLiteral("Select * from Persoon where PersoonID= %d"), PersoonID));
  if (query->RecordCount() != 1) return;
  auto field = [&query](const char* name) { return query->FieldByName(QLatin1String(name)).AsString(); };
  SetControlText(Map, QStringLiteral("persoonid"), QString::number(PersoonID));
  // Here the screen name is also the column name; email and telephone follow separately because
  // their columns are called differently.
  for (const char* same : {"anummer", "achternaam", "tussenvoegsel", "voornaam", "voorletters", "straatnaam",
                           "straatnummer", "straatletter", "postcode", "plaats", "sofinummer", "mobiel", "faxnummer",
                           "geboorteplaats", "geboorteland"})
    SetControlText(Map, QLatin1String(same), field(same));
  SetControlText(Map, QStringLiteral("email"), field("EMAILADRES"));
  SetControlText(Map, QStringLiteral("telefoon"), field("TELEFOONNUMMER"));
  SetControlDate(Map, QStringLiteral("geboortedatum"), query->FieldByName(QStringLiteral("GEBOORTEDATUM")).AsDateTime());
  SetControlText(Map, QStringLiteral("geslacht"), Gender(field("GESLACHT"), true));
  SetControlText(Map, QStringLiteral("heeftbibobindicatie"),
                 modDataParent->PersoonHeeftBibobIndicatie(PersoonID) ? QStringLiteral("1") : QStringLiteral("0"));
  // Read only for a screen that shows them: a database without these extra
  // fields refuses the question.
  for (const char* shadow : {"gastouderHuidigAantalKindplaatsen", "gastouderNieuwAantalKindplaatsen"})
    if (Map.contains(QLatin1String(shadow)))
      SetControlText(Map, QLatin1String(shadow),
                     modDataParent->GetShadowValue(QStringLiteral("persoon"), QLatin1String(shadow), PersoonID));
}

void TsfmBedrijfStappen::OnPersonenTabelButtonClick() {
  const QHash<QString, QWidget*> map = GetScreenEditControls(FEngine.get(), boxMotorScreen);
  auto* achternaam = qobject_cast<QLineEdit*>(map.value(QStringLiteral("achternaam")));
  int persoon = -1;
  // The search starts with the surname typed so far, or empty when that control is no line edit.
  // The id is used only after mrOk, so cancelling changes nothing.
  if (ShellZoekPersoon(achternaam ? achternaam->text() : QString(), persoon) == mrOk)
    FillPersonFromDatabase(map, persoon);
}

void TsfmBedrijfStappen::OnStratenTabelButtonClick() {
  const QHash<QString, QWidget*> map = GetScreenEditControls(FEngine.get(), boxMotorScreen);
  auto* straat = qobject_cast<QLineEdit*>(map.value(QStringLiteral("straatnaam")));
  // The dialog opens at the mouse pointer with the street typed so far as its filter. Nothing is
  // written to the screen until it is accepted.
  TfrmStratenTabel dialog(this);
  dialog.move(QCursor::pos());
  dialog.SetFilter(straat ? straat->text() : QString(), 0, false);
  if (dialog.exec() != QDialog::Accepted) return;
  SetControlText(map, QStringLiteral("straatnaam"), dialog.StraatNaam());
  SetControlText(map, QStringLiteral("straatnummer"), QString::number(dialog.Huisnummer()));
  SetControlText(map, QStringLiteral("straatletter"), dialog.Toevoeging());
  SetControlText(map, QStringLiteral("postcode"), dialog.Postcode());
  // The town goes out under both names, as a screen may call the field either way; the name it
  // lacks is ignored.
  SetControlText(map, QStringLiteral("plaatsnaam"), dialog.Woonplaats());
  SetControlText(map, QStringLiteral("plaats"), dialog.Woonplaats());
}
