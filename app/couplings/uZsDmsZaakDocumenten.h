#pragma once
// The documents the ZS-DMS reported for its cases that still wait in
// zsdmszaakhasdoc: each stored message is decoded into a document record
// with a local copy of its content in the per-user folder "zavedocs",
// listed, opened on request and deleted on request. Created, loaded and
// shown modally by its caller for each showing.
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "uExternDocument.h"

class QPushButton;
class QTreeWidget;
class QWidget;

class TfrmZsDmsZaakDocumenten : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmZsDmsZaakDocumenten(QWidget* parent = nullptr);
  ~TfrmZsDmsZaakDocumenten() override;

  // Lists the documents of every case, or of one case (key compared
  // without regard to case). A message that cannot be read is logged and
  // left out; one set aside as refused is left out unread.
  void LoadAll();
  void LoadZaak(const QString& ExterneZaaksleutel);

  // Opens the selected document's local copy.
  void cmdOpenenClick();
  void lstvDocumentenDblClick() { cmdOpenenClick(); }
  // Deletes the selected document's own row (not the other rows of its
  // keys: another version, the same document for another case), commits,
  // and lists again.
  void cmdVerwijderenClick();
  void FormClose();

  // The document of a list line (its index is the line's data).
  const TExternDocument* Document(int Line) const;

  QTreeWidget* lstvDocumenten;
  QWidget* pnlControl;
  QPushButton* cmdOpenen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdSluiten;

 private:
  void LaadDocumenten();
  void LeegLijst();
  void OpenGeselecteerdDocument();
  const TExternDocument* Geselecteerd() const;

  QString FExterneZaaksleutel;
  std::vector<std::unique_ptr<TExternDocument>> FDocumenten;
  // The row of each document: RDB$DB_KEY in hexadecimal and its own keys.
  struct TRij {
    QByteArray Sleutel;
    QString ZaakSleutel;
    QString DocSleutel;
  };
  std::vector<TRij> FRijen;
};
