/*
 * Lets a test drive the real documents frame and read back what its list shows. SetUp makes the
 * user's right, the login form, the subject and only then the frame; after that a test writes
 * files with File and rows with Doc, calls Show to load them, and works on the lines through
 * Select and StatusOf. Files and rows are made apart, so a document whose file is gone is simply a
 * Doc without a File. Calls to the document system end up in FSystemCalls, which belongs to the
 * fixture and so outlives the fakes that fill it.
 */
#pragma once
// The documents list frame on a test database: a subject of area 1 with its
// folder and a process, the frame with the right "bt12", a fake document
// system, and builders of files and document rows. Dialogs are driven by
// TModalDriver.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "AppDbTest.h"
#include "fmDocumentenLijst.h"
#include "uDossierDocumentSysteem.h"
#include "uInlog.h"
#include "uZavDatabase.h"
#include "uZavDocument.h"

namespace doclisttest {

using apptest::Lit;


// Acts on each modal dialog as it opens: the next queued action gets the
// dialog; with none left the dialog is closed, so a test never hangs.
class TModalDriver : public QObject {
 public:
  // The timer also fires in the event loop that a modal dialog runs, which is how an action gets
  // its turn while the test's own call is still blocked. The driver therefore has to exist before
  // the call that opens the dialog.
  TModalDriver() {
    FTimer.setInterval(5);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      if (modal == FLast) {
        // A dialog its action left open fails the test instead of hanging it.
        if (FSince.elapsed() > 5000) {
          ADD_FAILURE() << "dialog " << modal->metaObject()->className() << " still open";
          if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        }
        return;
      }
      // Noted before the action runs, so a dialog that its action leaves open counts as handled
      // and does not use up the next action.
      FLast = modal;
      FSince.start();
      ++Shown;
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (FActions.isEmpty()) {
        if (dialog) dialog->reject();
        return;
      }
      FActions.takeFirst()(modal);
    });
    FTimer.start();
  }
  void Then(std::function<void(QWidget*)> action) { FActions.append(std::move(action)); }
  int Shown = 0;

 private:
  QTimer FTimer;
  QElapsedTimer FSince;
  // Cleared when the dialog goes, so a later one at the same address counts
  // as new.
  QPointer<QWidget> FLast;
  QList<std::function<void(QWidget*)>> FActions;
};

// A document system that records what the list asked of it.
class TFakeDocumentSysteem : public IDossierDocumentSysteem {
 public:
  // Holds a reference, not a copy: the factory makes a new fake per request and they all write to
  // the one list of the fixture.
  explicit TFakeDocumentSysteem(QStringList& calls) : FCalls(calls) {}
  void GetFileList(int SubjectID, int ZaakID, int ProduktTypeNr) override {
    FCalls.append(QStringLiteral("GetFileList(%1, %2, %3)").arg(SubjectID).arg(ZaakID).arg(ProduktTypeNr));
  }
  QString GetFile(const TZavDocument& Document, const QString& FileName) override {
    FCalls.append(QStringLiteral("GetFile(%1)").arg(Document.DocumentID));
    QFile file(FileName);
    if (file.open(QIODevice::WriteOnly)) file.write("opgehaald");
    return FileName;
  }
  // Succeeds with an id derived from the document: document 12 gives "ext-12", which a test can
  // look for in the row.
  bool Upload(const TZavDocument& Document, const QString& FileName, QString& ExternID) override {
    FCalls.append(QStringLiteral("Upload(%1)").arg(Document.DocumentID));
    ExternID = QStringLiteral("ext-%1").arg(Document.DocumentID);
    return true;
  }

 private:
  QStringList& FCalls;
};

class DocumentenLijstTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    ASSERT_TRUE(FDir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("share"))));
    SetSetting(QStringLiteral("doelbestanden"), FDir.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
    FParent->SetGebruikernummer(1);
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (1, 'bt12', 1)"));
    FInlog = std::make_unique<TfrmInlog>();
    frmInlog = FInlog.get();
    SetUserType(1);
    FSubject = AddSubject(QStringLiteral("Cafe de Hoek"));
    FFolder = FParent->GetSubjectPath(FSubject);
    QDir().mkpath(FFolder);
    FProces = AddProces(FSubject, 1);
    FFrame = std::make_unique<TsfmDocumentenLijst>();
    FFrame->resize(1000, 400);
    FFrame->RebuildWaitMs = 0;
    FFrame->Initialize();
    // Whatever system is asked for, the fake comes back, so a coupling setting changes the frame's
    // behaviour but not its counterpart.
    RegisterDossierDocumentSysteem([this](TDocumentSysteem, int) {
      return std::make_unique<TFakeDocumentSysteem>(FSystemCalls);
    });
  }

  // The registered factory captures this fixture and frmInlog points into FInlog, so both are
  // cleared before what they refer to is gone.
  void TearDown() override {
    RegisterDossierDocumentSysteem(nullptr);
    FFrame.reset();
    frmInlog = nullptr;
    FInlog.reset();
    qunsetenv("XDG_DATA_HOME");
    AppDbTest::TearDown();
  }

  // 1 administrator, 0 normal, 2 view only.
  void SetUserType(int type) {
    Exec(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1").arg(type));
    FInlog->SetID(1);
    FInlog->CheckRights();
  }

  // The name is joined to FFolder without a separator, so FFolder has to end in one.
  QString File(const QString& name, const QByteArray& content = "inhoud") {
    const QString path = FFolder + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  // A process of -999 means the fixture's own, because -1 is itself a value that tests pass. An
  // empty md5 is stored as null. The day is 1 + id % 9, which stays one digit: id 12 gives
  // 2024-03-04.
  int Doc(const QString& naam, const QString& md5 = QString(), int proces = -999, int zaak = 0,
          const QString& pad = QString()) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
    Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, zaaknr, produkttypenr, naam, pad, "
                        "datum, md5checksum, documentnummer) values (%1, %2, %3, %4, 1, %5, %6, '2024-03-0%7', %8, %9)")
             .arg(id)
             .arg(FSubject)
             .arg(proces == -999 ? FProces : proces)
             .arg(zaak)
             .arg(Lit(naam), Lit(pad.isEmpty() ? naam : pad))
             .arg(1 + id % 9)
             .arg(md5.isEmpty() ? QStringLiteral("null") : Lit(md5), Lit(QStringLiteral("D-%1").arg(id))));
    return id;
  }

  // Type 3 is the snapshot list and takes FSnapshot, so a test sets that number first.
  void Show(int type = 1) {
    FFrame->UpdateValues(FSubject, type, 12, type == 3 ? FSnapshot : -1, type != 3, false);
    FFrame->UpdateUI();
  }

  QTreeWidgetItem* Line(const QString& naam) const {
    for (int i = 0; i < FFrame->lstvDocumenten->topLevelItemCount(); ++i)
      if (FFrame->lstvDocumenten->topLevelItem(i)->text(TsfmDocumentenLijst::colNaam) == naam)
        return FFrame->lstvDocumenten->topLevelItem(i);
    return nullptr;
  }
  QString StatusOf(const QString& naam) const {
    QTreeWidgetItem* line = Line(naam);
    return line ? line->text(TsfmDocumentenLijst::colStatus) : QStringLiteral("<geen regel>");
  }
  // The names must be on the list and at least one is needed. NoUpdate makes the first line
  // current without undoing the multiple selection.
  void Select(const QStringList& namen) {
    FFrame->lstvDocumenten->clearSelection();
    for (const QString& naam : namen) Line(naam)->setSelected(true);
    FFrame->lstvDocumenten->setCurrentItem(Line(namen.first()), 0, QItemSelectionModel::NoUpdate);
  }

  // Declared before the frame and so destroyed after it.
  QTemporaryDir FDir;
  std::unique_ptr<TfrmInlog> FInlog;
  std::unique_ptr<TsfmDocumentenLijst> FFrame;
  QStringList FSystemCalls;
  QString FFolder;
  int FSubject = 0;
  int FProces = 0;
  int FSnapshot = -1;
};

}  // namespace doclisttest
