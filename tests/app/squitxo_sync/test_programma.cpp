// The synchronisation's place in the program: its windows and modules are
// made with the program's instances and set up by the start sequence.
#include "ShellTestFixture.h"
#include "dmSquitXOClientKoppeling.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "uBijwerkenSquitXO.h"
#include "uMain.h"
#include "uSquitXOWaiting.h"

using ProgrammaTest = ShellTest;

TEST_F(ProgrammaTest, TheProgramMakesTheSquitXOWindowsAndRunsAsDesktopProgram) {
  ASSERT_NE(frmBijwerkenSquitXO, nullptr);
  ASSERT_NE(frmSquitXOWaiting, nullptr);
  ASSERT_NE(modSquitXOClientKoppeling, nullptr);
  ASSERT_NE(modSquitXOCustomClientKoppeling, nullptr);
  EXPECT_FALSE(frmSquitXOWaiting->isVisible());

  modSquitXOCustomClientKoppeling->SetDraaitInWebserver(true);
  StartProgram();
  EXPECT_FALSE(modSquitXOCustomClientKoppeling->DraaitInWebserver());

  FInstances.reset();
  EXPECT_EQ(frmBijwerkenSquitXO, nullptr);
  EXPECT_EQ(frmSquitXOWaiting, nullptr);
  EXPECT_EQ(modSquitXOClientKoppeling, nullptr);
}
