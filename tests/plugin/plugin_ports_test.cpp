// The ports as a host reads them from the generated bundle: one control for
// every setting but the tone, each with the setting's name, range, start
// value and kind, under a symbol that songs saved with this version keep
// finding.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lv2_host.h"
#include "plugin/plugin_controls.h"
#include "plugin/plugin_ports.h"
#include "plugin/plugin_ttl.h"

namespace vorix {
namespace {

using testing::Lv2World;

bool HasProperty(Lv2World& world, const LilvPort* port, const char* property) {
  LilvNode* node = lilv_new_uri(world.world(), property);
  const bool has = lilv_port_has_property(world.Plugin(), port, node);
  lilv_node_free(node);
  return has;
}

TEST(PluginPorts, EveryControlIsItsSettingAsTheTableSays) {
  Lv2World world;
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr);
  ASSERT_EQ(lilv_plugin_get_num_ports(plugin), kAllPortCount);
  std::vector<float> minimum(kAllPortCount);
  std::vector<float> maximum(kAllPortCount);
  std::vector<float> start(kAllPortCount);
  lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), start.data());
  std::set<SettingId> covered;
  for (std::uint32_t index = kFirstControlPort; index < kPortCount; ++index) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
    const SettingId id = kControlSettings[index - kFirstControlPort];
    const SettingInfo& info = kSettings[id];
    covered.insert(id);
    SCOPED_TRACE(symbol);
    EXPECT_EQ(symbol, PortSymbol(id));
    LilvNode* name = lilv_port_get_name(plugin, port);
    EXPECT_EQ(lilv_node_as_string(name), info.name);
    lilv_node_free(name);
    const bool toggle = info.kind == ControlKind::CheckBox;
    EXPECT_EQ(HasProperty(world, port, LV2_CORE__toggled), toggle);
    EXPECT_EQ(HasProperty(world, port, LV2_CORE__integer), !toggle);
    EXPECT_EQ(minimum[index], toggle ? 0.0f : static_cast<float>(info.minimum));
    EXPECT_EQ(maximum[index], toggle ? 1.0f : static_cast<float>(info.maximum));
    EXPECT_EQ(start[index],
              toggle ? (IsOn(info.startValue) ? 1.0f : 0.0f) : static_cast<float>(info.startValue));
  }
  EXPECT_EQ(covered.size(), static_cast<std::size_t>(kSettingCount - 1));
  EXPECT_FALSE(covered.contains(kToneSetting)) << "the note gives the pitch";
}

// A host shows each oscillator's controls together, under its name: every
// control whose symbol starts "oscN_" is in oscillator N's group, and the
// note length, which they share, in none.
TEST(PluginPorts, EachOscillatorsControlsAreInItsGroup) {
  Lv2World world;
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr);
  LilvNode* groupOf = lilv_new_uri(world.world(), "http://lv2plug.in/ns/ext/port-groups#group");
  LilvNode* label = lilv_new_uri(world.world(), "http://www.w3.org/2000/01/rdf-schema#label");
  LilvNode* symbolOf = lilv_new_uri(world.world(), LV2_CORE__symbol);
  std::map<std::string, int> controlsIn;  // "oscN: Oscillator N" -> its controls
  int ungrouped = 0;
  for (std::uint32_t index = kFirstControlPort; index < kPortCount; ++index) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
    SCOPED_TRACE(symbol);
    LilvNodes* groups = lilv_port_get_value(plugin, port, groupOf);
    const unsigned count = groups == nullptr ? 0 : lilv_nodes_size(groups);
    if (symbol.starts_with("osc")) {
      ASSERT_EQ(count, 1u);
      const LilvNode* group = lilv_nodes_get_first(groups);
      LilvNode* groupSymbol = lilv_world_get(world.world(), group, symbolOf, nullptr);
      LilvNode* groupLabel = lilv_world_get(world.world(), group, label, nullptr);
      ASSERT_NE(groupSymbol, nullptr);
      ASSERT_NE(groupLabel, nullptr);
      const std::string oscillator = symbol.substr(0, symbol.find('_'));
      EXPECT_EQ(lilv_node_as_string(groupSymbol), oscillator);
      EXPECT_EQ(std::string(lilv_node_as_string(groupLabel)), "Oscillator " + oscillator.substr(3));
      ++controlsIn[oscillator + ": " + lilv_node_as_string(groupLabel)];
      lilv_node_free(groupSymbol);
      lilv_node_free(groupLabel);
    } else {
      EXPECT_EQ(count, 0u);
      ++ungrouped;
    }
    lilv_nodes_free(groups);
  }
  lilv_node_free(groupOf);
  lilv_node_free(label);
  lilv_node_free(symbolOf);
  // Five rows of three, the oscillator's switch and envelope, and a detune
  // for the second and third.
  EXPECT_EQ(controlsIn, (std::map<std::string, int>{{"osc1: Oscillator 1", 17},
                                                    {"osc2: Oscillator 2", 18},
                                                    {"osc3: Oscillator 3", 18}}));
  EXPECT_EQ(ungrouped, 1);
}

// Symbols are the plain names, so a song saved now finds its values in the
// next version: a rename breaks songs and must show here.
TEST(PluginPorts, SymbolsSayWhatTheSettingIs) {
  EXPECT_EQ(PortSymbol(MultiplySetting(1, 2)), "osc2_row3_multiply");
  EXPECT_EQ(PortSymbol(DivideSetting(0, 4)), "osc1_row5_divide");
  EXPECT_EQ(PortSymbol(RowSwitchSetting(2, 0)), "osc3_row1_on");
  EXPECT_EQ(PortSymbol(OscSwitchSetting(1)), "osc2_on");
  EXPECT_EQ(PortSymbol(EnvelopeSetting(2)), "osc3_envelope");
  EXPECT_EQ(PortSymbol(kDetune2Setting), "osc2_detune");
  EXPECT_EQ(PortSymbol(kLengthSetting), "length");
  std::set<std::string> symbols;
  for (const SettingId id : kControlSettings) {
    const std::string symbol = PortSymbol(id);
    EXPECT_TRUE(symbols.insert(symbol).second) << symbol << " twice";
    ASSERT_FALSE(symbol.empty());
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(symbol[0]))) << symbol;
    for (const char c : symbol) {
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << symbol;
    }
  }
}

// A host may hand any float: a toggle is on above 0, a slider takes the
// nearest value it holds.
TEST(PluginPorts, HostValuesBecomeSettingValues) {
  struct Case {
    SettingId id;
    float given;
    int expected;
  };
  for (const Case& test :
       {Case{kLengthSetting, 22500.4f, 22500}, Case{kLengthSetting, 0.0f, 100},
        Case{kLengthSetting, 1e9f, 44100}, Case{kDetune3Setting, -2.5f, -2},
        Case{MultiplySetting(0, 0), 3.5f, 4}, Case{OscSwitchSetting(2), 0.7f, 1},
        Case{OscSwitchSetting(0), 0.2f, 1}, Case{OscSwitchSetting(0), 0.0f, 0},
        Case{RowSwitchSetting(1, 1), -1.0f, 0}, Case{RowSwitchSetting(0, 0), 2.0f, 1},
        Case{EnvelopeSetting(1), std::nanf(""), 0}}) {
    EXPECT_EQ(SettingFromPort(test.id, test.given), test.expected)
        << PortSymbol(test.id) << " given " << test.given;
  }
}

// The play controls follow the settings' ports, each as its table row
// says: symbol, name, comment, range, default, unit, and the names of the
// note-off modes; a host's generic window shows them so.
TEST(PluginPorts, PlayControlsAreTheirTable) {
  Lv2World world;
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr);
  std::vector<float> minimum(kAllPortCount);
  std::vector<float> maximum(kAllPortCount);
  std::vector<float> start(kAllPortCount);
  lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), start.data());
  LilvNode* comment = lilv_new_uri(world.world(), LILV_NS_RDFS "comment");
  LilvNode* unitOf = lilv_new_uri(world.world(), "http://lv2plug.in/ns/extensions/units#unit");
  const std::map<PlayUnit, std::string> units = {
      {PlayUnit::Percent, "http://lv2plug.in/ns/extensions/units#pc"},
      {PlayUnit::Decibel, "http://lv2plug.in/ns/extensions/units#db"},
      {PlayUnit::Millisecond, "http://lv2plug.in/ns/extensions/units#ms"},
      {PlayUnit::Semitone, "http://lv2plug.in/ns/extensions/units#semitone12TET"}};
  for (const PlayControlInfo& info : kPlayControls) {
    const std::uint32_t index = PlayPort(info.control);
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    ASSERT_NE(port, nullptr);
    SCOPED_TRACE(std::string(info.symbol));
    EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), info.symbol);
    LilvNode* name = lilv_port_get_name(plugin, port);
    EXPECT_EQ(lilv_node_as_string(name), info.name);
    lilv_node_free(name);
    LilvNodes* comments = lilv_port_get_value(plugin, port, comment);
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(lilv_node_as_string(lilv_nodes_get_first(comments)), info.comment);
    lilv_nodes_free(comments);
    EXPECT_EQ(minimum[index], info.minimum);
    EXPECT_EQ(maximum[index], info.maximum);
    EXPECT_EQ(start[index], info.defaultValue);
    EXPECT_EQ(HasProperty(world, port, LV2_CORE__integer), info.integer);
    LilvNodes* unit = lilv_port_get_value(plugin, port, unitOf);
    if (info.unit == PlayUnit::None) {
      EXPECT_EQ(unit, nullptr);
    } else {
      ASSERT_NE(unit, nullptr);
      EXPECT_EQ(lilv_node_as_uri(lilv_nodes_get_first(unit)), units.at(info.unit));
    }
    lilv_nodes_free(unit);
    LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
    std::map<float, std::string> choices;
    LILV_FOREACH(scale_points, i, points) {
      const LilvScalePoint* point = lilv_scale_points_get(points, i);
      choices[lilv_node_as_float(lilv_scale_point_get_value(point))] =
          lilv_node_as_string(lilv_scale_point_get_label(point));
    }
    lilv_scale_points_free(points);
    if (info.choices[0].empty()) {
      EXPECT_TRUE(choices.empty());
    } else {
      EXPECT_EQ(choices, (std::map<float, std::string>{{0.0f, std::string(info.choices[0])},
                                                       {1.0f, std::string(info.choices[1])}}));
      EXPECT_TRUE(HasProperty(world, port, LV2_CORE__enumeration));
    }
  }
  lilv_node_free(comment);
  lilv_node_free(unitOf);
}

// A host may hand any float: a play control takes it within its range,
// whole where it counts, its default where it is no number.
TEST(PluginPorts, HostValuesBecomePlayValues) {
  struct Case {
    PlayControl control;
    float given;
    float expected;
  };
  for (const Case& test :
       {Case{PlayControl::Voices, 0.0f, 1.0f}, Case{PlayControl::Voices, 3.4f, 3.0f},
        Case{PlayControl::Voices, 99.0f, 16.0f}, Case{PlayControl::Level, -1e9f, -60.0f},
        Case{PlayControl::Level, 2.5f, 2.5f}, Case{PlayControl::NoteOff, 0.7f, 1.0f},
        Case{PlayControl::BendRange, std::nanf(""), 2.0f},
        Case{PlayControl::Release, 1e30f, 2000.0f}}) {
    EXPECT_EQ(PlayControlFromPort(test.control, test.given), test.expected)
        << PlayControlOf(test.control).symbol << " given " << test.given;
  }
}

// A preset is the program's settings: it leaves the play controls as the
// musician set them.
TEST(PluginPorts, PresetsCarryNoPlayControl) {
  const std::string preset = PresetTtl("", "Start values", StartValues());
  for (const PlayControlInfo& info : kPlayControls) {
    EXPECT_EQ(preset.find("\"" + std::string(info.symbol) + "\""), std::string::npos)
        << info.symbol;
  }
  EXPECT_NE(preset.find("\"osc1_on\""), std::string::npos);
}

}  // namespace
}  // namespace vorix
