// The per-user settings string: applied at the login, built again at the
// shutdown, and the shutdown itself.
#include <QComboBox>
#include <QListWidget>
#include <QScrollArea>

#include "ShellTestFixture.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "uInlog.h"
#include "uInstellingen.h"
#include "uMain.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"
#include "uZoeken.h"

namespace {

// What the program writes for a user with nothing stored, 54 characters read by position: three
// two-digit bit masks (63 63 07), F for the user's own subjects, N for the sort, 0 for the
// employees' order, the list letter O, I, nine three-digit widths (059 to 200), the two-digit fast
// filter 00, 1 for expanded, 0 for the tray column, two four-digit heights and four flags.
const QString Default = QStringLiteral("636307FN0OI0591201000951051020900902000010000000000000");

class UserSettingsTest : public ShellTest {
 protected:
  // Stores the string for user 1 before the program starts, because the login applies it. A null
  // QString becomes SQL NULL, which makes the program fall back on Default; other text is put
  // between quotes as it is, so it must hold no apostrophe.
  void StartWith(const QString& settings) {
    Exec(QStringLiteral("update gebruiker set instelling = %1 where gebruikerid = 1")
             .arg(settings.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + settings + QLatin1Char('\'')));
    StartProgram();
    ASSERT_FALSE(frmMain->Closing());
  }
  QString Written() const {
    QString settings;
    frmMain->WriteUserSettings(settings);
    return settings;
  }
};

TEST_F(UserSettingsTest, DefaultStringIsAppliedAndWrittenBackUnchanged) {
  SetSetting(QStringLiteral("toon_plaats_overzicht"), QStringLiteral("ja"));
  StartWith(QString());
  EXPECT_EQ(Written(), Default);
  // Groups 1 and 2 whole, the first three of group 3.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(frmMain->FilterActions()[i]->isChecked(), i < 15) << i;
  // The nine widths do not run one to one with the columns: the first, 059, is for column 0, but
  // the ninth, 200, is for column 10. The search window's list takes its widths from the same
  // string, its column 7 from the sixth, 102.
  EXPECT_EQ(frmMain->lstvBak->ColumnWidth(0), 59);
  EXPECT_EQ(frmMain->lstvBak->ColumnWidth(10), 200);
  EXPECT_EQ(frmZoeken->lstvBak->ColumnWidth(7), 102);
  EXPECT_TRUE(modData->DefaultBedrijfUitgeklapt());
  EXPECT_FALSE(frmMain->acWerkbakken->isChecked());
  EXPECT_EQ(modDataParent->FastFilter(), 0);
}

TEST_F(UserSettingsTest, EveryFieldIsReadAndWrittenInItsPosition) {
  SetSetting(QStringLiteral("toon_plaats_overzicht"), QStringLiteral("ja"));
  // Without this setting the T at position 6 is refused, as the test of odd values shows.
  SetSetting(QStringLiteral("toon_alle_bedrijven"), QStringLiteral("ja"));
  AddEdge(10, 5, 0, -1, QStringLiteral("edge_aw1_0"));
  AddEdge(11, 17, 0, -1, QStringLiteral("edge_bb1_0"));
  //                     g1 g2 g3 T sort ws list max widths(9x3)                 ff ui wb hb   hp   flags
  const QString stored = QStringLiteral("0521") + QStringLiteral("16") + QStringLiteral("TD3MI") +
                         QStringLiteral("100110100130140150160170180") + QStringLiteral("02") + QStringLiteral("01") +
                         QStringLiteral("0250") + QStringLiteral("9999") + QStringLiteral("1010");
  ASSERT_EQ(stored.size(), 54);
  StartWith(stored);

  // The masks 05, 21 and 16 are sums of powers of two: 1+4, 1+4+16 and 16. Two, three and one bits
  // make the six checked actions below, and these give seven product types.
  EXPECT_TRUE(frmMain->acDrankEnHoreca->isChecked());
  EXPECT_TRUE(frmMain->acBibob->isChecked());
  EXPECT_FALSE(frmMain->acArt35->isChecked());
  EXPECT_TRUE(frmMain->acAPV->isChecked());
  EXPECT_TRUE(frmMain->acTerras->isChecked());
  EXPECT_TRUE(frmMain->acVoorlopigeVergunning->isChecked());
  EXPECT_TRUE(frmMain->acExploitatieSpeelautohallen->isChecked());
  EXPECT_EQ(modDataParent->CurrentProduktType(),
            (TCurrentProduktTypes{cpDrankHoreca, cpBibob, cpAPV, cpOverigeVergunningen, cpVoorlopigeVergunning,
                                  cpTerrasVergunning, cpSpeelautomaten}));
  EXPECT_TRUE(frmMain->acShowAlleBedrijven->isChecked());
  EXPECT_TRUE(modData->ShowAllBedrijven());
  // The letter D stands for Kolom 12, the digit 3 goes through as it is, and the letter M stands
  // for list 992.
  EXPECT_EQ(frmMain->Kolom(), 12);
  EXPECT_EQ(frmInstellingen->WerknemerSortering(), 3);
  EXPECT_EQ(frmMain->LastStatus(), 992);
  EXPECT_EQ(frmMain->lstvBak->ColumnWidth(0), 100);
  EXPECT_EQ(frmMain->lstvBak->ColumnWidth(10), 180);
  EXPECT_EQ(frmMain->cbxFastFilter->currentText(), QStringLiteral("Bibob"));
  EXPECT_EQ(modDataParent->FastFilter(), 17);
  EXPECT_FALSE(modData->DefaultBedrijfUitgeklapt());
  EXPECT_TRUE(frmMain->acWerkbakken->isChecked());
  EXPECT_EQ(modZavIniFile->UserSetting().BedrijfDigDosHeight(), 250);
  EXPECT_EQ(modZavIniFile->UserSetting().SubPersoonDigDosHeight(), 9999);
  EXPECT_TRUE(modZavIniFile->UserSetting().BedrijfMaximized());
  EXPECT_FALSE(modZavIniFile->UserSetting().SubPersoonMaximized());
  EXPECT_TRUE(modZavIniFile->UserSetting().Evenementen());
  EXPECT_FALSE(modZavIniFile->UserSetting().DrankEnHoreca());

  // The window was not maximised by the offscreen platform's rules alone:
  // compare everything but that letter.
  QString written = Written();
  EXPECT_EQ(written.left(10) + written.mid(11), stored.left(10) + stored.mid(11));
}

TEST_F(UserSettingsTest, OddStoredValuesAreReadAsTheProgramAlwaysDid) {
  // An old string with a letter at position 5 has no third group; a width
  // below 50 becomes 50; a width in letters leaves the column as it was;
  // "T" without "toon_alle_bedrijven" shows only the user's own subjects;
  // a fast-filter position beyond the list selects nothing.
  const QString old = QStringLiteral("6363") + QStringLiteral("TN0OI") +
                      QStringLiteral("030abc100095105102090090200") + QStringLiteral("99") + QStringLiteral("10") +
                      QStringLiteral("00000000") + QStringLiteral("0000");
  // Two characters short of 54: position 4 holds the T instead of a digit, so every later field
  // sits two places earlier than in a new string.
  ASSERT_EQ(old.size(), 52);
  StartWith(old);
  for (int i = 12; i < 18; ++i) EXPECT_FALSE(frmMain->FilterActions()[i]->isChecked()) << i;
  EXPECT_FALSE(frmMain->acShowAlleBedrijven->isChecked());
  EXPECT_FALSE(modData->ShowAllBedrijven());
  EXPECT_EQ(frmMain->lstvBak->ColumnWidth(0), 50);
  EXPECT_EQ(frmMain->lstvBak->ColumnWidth(1), 120) << "design width kept";
  EXPECT_EQ(frmMain->cbxFastFilter->currentIndex(), -1);
  EXPECT_EQ(modDataParent->FastFilter(), 0);
  // Writing gives the new layout whatever was read: group 3 is 00 and the refused T is F, the
  // width 030 comes back as 050, and the filter without a selection is 00, at position 38 after 11
  // + 27 characters.
  const QString written = Written();
  EXPECT_EQ(written.mid(4, 3), QStringLiteral("00F"));
  EXPECT_EQ(written.mid(11, 3), QStringLiteral("050"));
  EXPECT_EQ(written.mid(38, 2), QStringLiteral("00"));
}

TEST_F(UserSettingsTest, ListLetterOOpensTheTrayAanvraagOnlyWithTheTrayColumnShown) {
  StartWith(QStringLiteral("636307FN0OI0591201000951051020900902000010000000000000"));
  EXPECT_EQ(frmMain->LastStatus(), 993);
  EXPECT_FALSE(frmMain->ScrollBoxWerkbakken->isVisibleTo(frmMain));
  // Differs from the string above only at position 41, the tray column. The same O then means tray
  // 1 instead of list 993, so the list letter can't be applied without knowing that flag.
  frmMain->ReadUserSettings(QStringLiteral("636307FN0OI0591201000951051020900902000011000000000000"));
  EXPECT_EQ(frmMain->LastStatus(), 1);
  EXPECT_TRUE(frmMain->TrayButton(1)->isChecked());
  EXPECT_TRUE(frmMain->ScrollBoxWerkbakken->isVisibleTo(frmMain));
  EXPECT_EQ(Written().mid(9, 1), QStringLiteral("O"));
  frmMain->acBedrijvenZonderVergunning->trigger();
  EXPECT_EQ(Written().mid(9, 1), QStringLiteral("Z"));
  EXPECT_FALSE(frmMain->TrayButton(1)->isChecked());
}

TEST_F(UserSettingsTest, SettingsSurviveARestart) {
  StartWith(QString());
  frmMain->acBibob->trigger();
  frmMain->acWerkbakken->trigger();
  frmMain->lstvBakColumnClick(1);  // "Straat"
  Restart();
  // Bibob is the bit worth 4 in the first mask, so 63 becomes 59, and the click on column 1 turns
  // the sort letter into S, which is read back as Kolom 0.
  EXPECT_EQ(Text(QStringLiteral("select instelling from gebruiker where gebruikerid = 1")).left(12),
            QStringLiteral("596307FS0OI0"));
  StartProgram();
  EXPECT_FALSE(frmMain->acBibob->isChecked());
  EXPECT_TRUE(frmMain->acWerkbakken->isChecked());
  EXPECT_EQ(frmMain->Kolom(), 0);
  EXPECT_EQ(frmMain->LastStatus(), 1);
}

TEST_F(UserSettingsTest, ShutdownClosesSubjectWindowsStoresTheSettingsAndDisconnects) {
  AddBedrijf(100, QStringLiteral("Cafe"));
  AddProces(200, 100, 1);
  StartWith(QString());
  frmMain->OpenSubject(100, -1, QString());
  // Proves that the open window holds the lock, so that the -1 after the shutdown shows a release
  // and not a process that was free all along.
  ASSERT_EQ(Int(QStringLiteral("select mod(locked_by, 1000) from proces where procesid = 200")), 1);
  frmMain->acBibob->trigger();

  frmMain->close();
  EXPECT_TRUE(WaitForClose());
  EXPECT_EQ(frmMain->SubjectFormCount(), 0);
  EXPECT_EQ(Int(QStringLiteral("select locked_by from proces where procesid = 200")), -1);
  EXPECT_TRUE(Text(QStringLiteral("select instelling from gebruiker where gebruikerid = 1")).startsWith(QStringLiteral("59")));
  EXPECT_FALSE(ZavDatabase->Connected());
  EXPECT_FALSE(frmMain->tmrFreeBedrijfForm->isActive());
}

TEST_F(UserSettingsTest, ShutdownGoesOnWhenTheDatabaseConnectionIsGone) {
  StartWith(QString());
  // Another attachment ends the program's connection, as a server that went
  // away would.
  Exec(QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
  frmMain->close();
  EXPECT_TRUE(WaitForClose());
  EXPECT_FALSE(ZavDatabase->Connected());
  // The settings could not be stored: said once, and the shutdown finished.
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
}

}  // namespace
