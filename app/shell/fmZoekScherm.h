#pragma once
// The criteria frame of the search screen: three collapsible sections
// ("Standaard", "Extra", "Vergunningen") whose filled criteria become one
// statement on SUBJECT, one clause a line. The statement is built from a
// plain value of the criteria (TZoekCriteria), so it is built and run
// without the frame; the frame only reads its controls into that value.
//
// Every text that reaches the statement has its apostrophes doubled, so
// "'s-Hertogenbosch" and "D'Hondt" find what they name; a text without an
// apostrophe gives the same lines either way.
#include <QDate>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "uCompat.h"
#include "uKeyValue.h"
#include "uStringObjectList.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TQvNumEdit;

// The entries of the subject-type list, by position.
enum TZoekSubjectType { zstBeide = 0, zstBedrijf = 1, zstPersoon = 2 };

// A date criterion: it counts only while checked.
struct TZoekDatum {
  bool Checked = false;
  TDateTime Datum = 0;
};

// An extra-information criterion: the id list of the chosen info entry
// (none when the info list has no selection) and the text it must contain.
struct TExtraInfoKeuze {
  std::optional<QString> IDList;
  QString Tekst;
};

// Everything the search statement is built from, as the controls hold it
// (texts untrimmed; the builder trims).
struct TZoekCriteria {
  QString Naam;
  QString Handelsnaam;
  QString Straat;
  QString Postcode1;
  QString Postcode2;
  QString Plaats;
  QString KvKNummer;
  // The district as typed or chosen, and the district list (name, id) it is
  // looked up in.
  QString Stadsdeel;
  TStringObjectList Stadsdelen;
  QString Gebied;
  // Operators "", "=", "<=", "<", ">=", ">"; the number counts only with one.
  QString TerrasAantalOperator;
  double TerrasAantal = 0;
  QString TerrasOppervlakteOperator;
  double TerrasOppervlakte = 0;
  int SubjectType = zstBeide;
  bool StatischArchief = false;
  // "Aangetroffen op": a person found at the address.
  bool AOAdres = false;
  int AdresID = -1;

  QString AanvraagNaam;
  // Positions in their lists; above 0 counts.
  int Ondernemingsvorm = 0;
  int Rechtsvorm = 0;
  // The chosen police team's INSTANTIE id.
  std::optional<int> PolitieTeamID;
  QString Bijzonderheden;
  QString Leidinggevende;
  QString BSN;
  TExtraInfoKeuze ExtraInfo1;
  TExtraInfoKeuze ExtraInfo2;
  // The subject kind (while its list is the one shown) and the sub-person
  // kind (while its list is shown and a kind other than the empty one is
  // chosen).
  std::optional<int> SubjectSoortID;
  std::optional<int> SubpersoonSoortID;

  // The permit entry other than the empty one: product type and APV module
  // (-1 for a product type's own permit).
  std::optional<TKeyValue> Vergunning;
  QString RegistratieNummer;
  TZoekDatum AanvraagNa;
  TZoekDatum AanvraagVoor;
  TZoekDatum VerleendNa;
  TZoekDatum VerleendVoor;
  TZoekDatum GeldigNa;
  TZoekDatum GeldigTot;
};

// The statement builders. They read nothing but the criteria, except the
// APV module's name (modDataParent) and the id lists (ZavDatabase).
namespace ZoekQuery {

// Fills SQL with the search statement, one clause a line, and logs it.
// False (SQL empty, the information shown) when the district matches no
// entry of the district list. AddedValue: at least one criterion.
bool MakeQuery(const TZoekCriteria& C, QStringList& SQL, bool* AddedValue = nullptr);
// " AND (LOWER(<column>) LIKE '%<value>%')" for a value that is not blank.
void AddLikeCondition(QStringList& List, const QString& Column, const QString& Value);
// Postcodes strictly between the two (both given).
void AddPostcodeRange(QStringList& List, const QString& From, const QString& To);
// The sub-select of the companies that match, or of every company for the
// subject type "Bedrijf", or nothing.
void MakeBedrijfSql(const TZoekCriteria& C, QStringList& List);
// The same for the sub-persons and the subject type "Persoon".
void MakeSubPersoonSql(const TZoekCriteria& C, QStringList& List);
// The conditions on VERGUNNING, resp. ONTHEFFING, of the permit entry and
// the checked dates, without the leading " AND ".
QString MakeVergunningWhere(const TZoekCriteria& C);
QString MakeOntheffingWhere(const TZoekCriteria& C);
// The line of one extra-information criterion; empty without an info entry.
QString MakeExtraInfoSql(const TExtraInfoKeuze& Keuze);
// A permit entry or a checked date.
bool HeeftVergunningInformatie(const TZoekCriteria& C);
// "(" + the ids of "select <prefix>id from <prefix> <where>" joined by ", "
// + ")". The caller escapes the texts in Where.
QString GetIDList(const QString& Prefix, const QString& Where);

}  // namespace ZoekQuery

// A date with a check box: the date counts only while it is checked.
class TCheckedDatePicker : public QWidget {
  Q_OBJECT

 public:
  explicit TCheckedDatePicker(QWidget* parent = nullptr);
  bool Checked() const;
  void SetChecked(bool Value);
  TDateTime Date() const;
  void SetDate(const QDate& Value);
  TZoekDatum Value() const { return {Checked(), Date()}; }

  QCheckBox* CheckBox;
  QDateEdit* DateEdit;
};

// A section's caption bar: clicking it opens the section.
class TCaptionBar : public QLabel {
  Q_OBJECT

 public:
  TCaptionBar(const QString& Caption, QWidget* parent);
  const QString& BaseCaption() const { return FBaseCaption; }

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString FBaseCaption;
};

class TsfmZoekScherm : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmZoekScherm(QWidget* parent = nullptr);

  // The marker of a caption bar whose section has a filled criterion.
  static const QString HeeftInformatie;

  void Initialize();
  // Reads the settings and (re)fills the lists, keeping what was chosen.
  void DoOnShow();
  void Finalize();
  // Empties every criterion.
  void ClearValues();

  // The criteria as the controls hold them.
  TZoekCriteria Criteria() const;
  // The statement of the current criteria (see ZoekQuery::MakeQuery).
  bool MakeQuery(QStringList& SQL);
  bool AddedValue() const { return FAddedValue; }
  bool HeeftVergunningInformatie() const;
  // The Key and Value of the chosen permit entry ((-1, -1) for the empty one).
  void GetVergunningProduktType(int& ProduktType, int& APVModule) const;

  // The lists.
  void FillVergunningen();
  void FillChapters();
  void FillInfoItems(QComboBox* Chapter, QComboBox* Info, QLineEdit* Tekst);

  // Handlers.
  void pnlCaptionStandardClick(TCaptionBar* Sender);
  void cmdStratenTabelClick();
  void chkAOAdresClick();
  void cmdLeidinggevendeClick();
  void cbxSubjectTypeChange();
  void cbxTerrasAantalChange();
  void cbxTerrasOppervlakteChange();

  // Whether a section has a filled criterion (for its caption's marker).
  bool StandaardHeeftInformatie() const;
  bool ExtraHeeftInformatie() const;

  int AdresID() const { return FAdresID; }

  // Sections.
  QWidget* pnlStandaard;
  QWidget* pnlExtra;
  QWidget* pnlVergunningen;
  TCaptionBar* pnlCaptionStandard;
  TCaptionBar* pnlCaptionExtra;
  TCaptionBar* pnlCaptionVergunningen;
  QMenu* pmnuClear;
  QAction* mnuClearFields;

  // Standaard.
  QLineEdit* txtNaam;
  QLineEdit* txtHandelsnaam;
  QLineEdit* txtStraat;
  QToolButton* cmdStratenTabel;
  QLineEdit* txtPostcode1;
  QLineEdit* txtPostcode2;
  QLineEdit* txtPlaats;
  QLineEdit* txtKvKNummer;
  QComboBox* cbxStadsdeel;
  QComboBox* cbxGebied;
  QComboBox* cbxTerrasAantal;
  TQvNumEdit* numTerrasAantal;
  QComboBox* cbxTerrasOppervlakte;
  TQvNumEdit* numTerrasOppervlakte;
  QComboBox* cbxSubjectType;
  QCheckBox* chkStatischArchief;
  QCheckBox* chkAOAdres;
  QLabel* lblAOAdres;

  // Extra.
  QLineEdit* txtAanvraagNaam;
  QComboBox* cbxOndernemingsvorm;
  QComboBox* cbxRechtsvorm;
  QComboBox* cbxPolitieTeam;
  QLineEdit* txtBijzonderheden;
  QLineEdit* txtLeidinggevende;
  QToolButton* cmdLeidinggevende;
  QLineEdit* txtBSN;
  QComboBox* cbxChapter1;
  QComboBox* cbxInfo1;
  QLineEdit* txtExtraInfo1;
  QComboBox* cbxChapter2;
  QComboBox* cbxInfo2;
  QLineEdit* txtExtraInfo2;
  QLabel* lblSoort;
  QComboBox* cbxSubjectSoort;
  QComboBox* cbxSubpersoonSoort;

  // Vergunningen.
  QComboBox* cbxVergunning;
  QLineEdit* txtRegistratieNummer;
  TCheckedDatePicker* dtpAanvraagDatumNa;
  TCheckedDatePicker* dtpAanvraagDatumVoor;
  TCheckedDatePicker* dtpVerleningdatumNa;
  TCheckedDatePicker* dtpVerleningdatumVoor;
  TCheckedDatePicker* dtpGeldigNa;
  TCheckedDatePicker* dtpGeldigTot;

 private:
  QWidget* MakeStandaard();
  QWidget* MakeExtra();
  QWidget* MakeVergunningen();
  // The address of the street table's choice: street, number and addition.
  static QString AdresText(const QString& Straat, int Huisnummer, const QString& Toevoeging);
  void SetCaptionMarker(TCaptionBar* Bar, bool Marked);

  // The police teams' ids by list position (-1 for the empty entry).
  QList<int> FPolitieIDList;
  TStringObjectList FStadsdelen;
  bool FShowStratentabel = false;
  bool FAddedValue = false;
  int FAdresID = -1;
};
