#pragma once
// One subject of the static archive, shown read-only: its company overview
// or its person dossier.
#include <QDialog>

class IDigDossierFrame;
class IBedrijfOverzichtFrame;
class IDigDossierPFrame;
class QPushButton;
class QStackedWidget;

class TfrmSubjectStatischArchief : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSubjectStatischArchief(QWidget* parent = nullptr);
  ~TfrmSubjectStatischArchief() override;

  // Shows the subject's company frame, or its person frame when it has no
  // company, read-only.
  void Initialize();
  // Finalizes the frame in use.
  void Finalize();

  // Set by the caller before Initialize.
  int SubjectID = -1;
  // The company page is used.
  bool DoenBedrijf() const { return FDoenBedrijf; }
  // The frame of the page in use.
  IDigDossierFrame* Frame() const;

  QStackedWidget* PageControl;
  QWidget* tabPersoon;
  QWidget* tabBedrijf;
  IDigDossierPFrame* sfmDigDossierP1;
  IBedrijfOverzichtFrame* sfmBedrijfOverzicht1;
  QPushButton* cmdSluiten;

 private:
  bool FDoenBedrijf = true;
};
