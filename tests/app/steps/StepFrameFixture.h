#pragma once
// The step frame on the fixture's process model: the step models compiled
// at build time in a folder of their own, a main process of product type 1
// with its two start states, letter production that records its letters,
// and the frame made on first use.
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "StepsFixture.h"
#include "dmXmlMotorHelper.h"
#include "fmBedrijfStappen.h"
#include "LetterRecorder.h"

class StepFrameFixture : public StepsFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  static void SetModel(int step, const QString& model);
  TsfmBedrijfStappen& Frame();
  // Runs the step of the edge's label.
  void Run(int edge);
  // Runs the model's step (edge 100), goes over its first screen, back and
  // on again, and finishes: each row ("table where condition") is stored
  // once after the first pass and at the end.
  void ExpectEachRowOnceWalkedBackAndForth(const QString& model, const QStringList& rows);
  // Lets the frame's pending work run (the list's rebuild, the last step's
  // restart, a queued error).
  static void Wait();
  int Processes();
  int Cases();
  // The letters asked, each "document|extra documents"; the letter "fout"
  // fails.
  QStringList Asked() const;

  std::unique_ptr<TAppModules> FHelper;
  QTemporaryDir FModels;
  TLetterRecorder FLetters;
  std::unique_ptr<TsfmBedrijfStappen> FFrame;
  int FMain = 0;
};
