#pragma once
// The data-module fixture with a logged-in user (the administrator unless
// a test logs in another) for the administration dialogs.
#include <QDir>
#include <QImage>
#include <QWidget>
#include <memory>

#include "AppDbTest.h"
#include "TestSupport.h"
#include "uInlog.h"

class AdminTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    FInlog = std::make_unique<TfrmInlog>();
    frmInlog = FInlog.get();
    Login(1);
  }
  void TearDown() override {
    frmInlog = nullptr;
    FInlog.reset();
    AppDbTest::TearDown();
  }
  void Login(int gebruiker) {
    FInlog->SetID(gebruiker);
    FInlog->CheckRights();
  }
  // A user of department 0 by default.
  static void AddUser(int id, const QString& naam = QString(), const QString& inlog = QString(), int type = 0,
                      int afdeling = 0) {
    Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype, instantienr) values (%1, "
                        "%2, %3, %4, %5)")
             .arg(id)
             .arg(apptest::Lit(naam.isEmpty() ? QStringLiteral("Gebruiker %1").arg(id) : naam))
             .arg(apptest::Lit(inlog.isEmpty() ? QStringLiteral("g%1").arg(id) : inlog))
             .arg(type)
             .arg(afdeling));
  }
  // A picture of the dialog in the build folder.
  static void Screenshot(QWidget& w, const QString& name) {
    w.show();
    w.resize(w.sizeHint().expandedTo(w.size()));
    w.grab().save(QDir(testsupport::BuildDir()).filePath(name + QStringLiteral(".png")));
  }

  std::unique_ptr<TfrmInlog> FInlog;
};
