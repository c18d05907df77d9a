// The settings of a program without windows report their changes as a
// window's controls do: after the value is held, and not at all for the value
// a control holds already.

#include "session/headless_controls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "recording_output.h"
#include "scripted_prompter.h"
#include "session/session.h"

namespace vorix {
namespace {

using ::testing::ElementsAre;
using testing::ScriptedPrompter;

// A view that keeps the panels it was asked to bring up.
class PanelsView final : public ProgramView {
 public:
  void ShowTones(const OscTones&) override {}
  void ShowProgress(std::int32_t, std::int32_t) override {}
  void EnableReplay() override {}
  void ShowHeard(std::span<const std::int16_t>) override {}
  void ShowPanel(int osc) override { panels.push_back(osc); }
  void HideForExit() override {}

  std::vector<int> panels;
};

TEST(HeadlessControlsTest, AChangeIsReportedOnceTheValueIsHeld) {
  std::vector<std::pair<SettingId, int>> reported;
  HeadlessControls* held = nullptr;
  HeadlessControls controls(
      [&](SettingId id) { reported.emplace_back(id, held->ControlValue(id)); });
  held = &controls;
  controls.SetControlValue(kToneSetting, 300);
  controls.SetControlValue(RowSwitchSetting(1, 2), 1);
  EXPECT_THAT(reported,
              ElementsAre(std::pair{kToneSetting, 300}, std::pair{RowSwitchSetting(1, 2), 1}));
  EXPECT_EQ(controls.patch().tone, 300);
}

// Run again, a follow-up would reset the modulator factors of a row switch or
// bring an oscillator's panel up again, which the windows never do.
TEST(HeadlessControlsTest, TheValueAControlHoldsAlreadyRaisesNoFollowUp) {
  RecordingOutput output;
  ScriptedPrompter prompter;
  std::ostringstream errors;
  Session session{output, prompter, errors};
  HeadlessControls controls([&session](SettingId id) { session.ControlChanged(id); });
  PanelsView view;
  session.Attach(controls, view);
  controls.SetControlValue(OscSwitchSetting(1), 1);
  controls.SetControlValue(RowSwitchSetting(1, 2), 1);
  controls.SetControlValue(kLengthSetting, 1000);
  session.state().modFactors.at(1, 2) = 0.5;
  session.state().sounds.noteLength = 7;

  for (const SettingId id : {OscSwitchSetting(1), RowSwitchSetting(1, 2), kLengthSetting}) {
    controls.SetControlValue(id, controls.ControlValue(id));
  }
  // The start value of a control never set.
  controls.SetControlValue(OscSwitchSetting(2), controls.ControlValue(OscSwitchSetting(2)));

  EXPECT_THAT(view.panels, ElementsAre(1));
  EXPECT_EQ(session.state().modFactors.at(1, 2), 0.5);
  EXPECT_EQ(session.state().sounds.noteLength, 7);
  session.Detach();
}

}  // namespace
}  // namespace vorix
