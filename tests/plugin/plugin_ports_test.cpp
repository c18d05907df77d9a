// The ports as a host reads them from the generated bundle: one control for
// every setting but the tone, each with the setting's range, start value and
// kind, named in words, under a symbol that songs saved with this version
// keep finding, in the order a person reads the panels.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <lv2/port-props/port-props.h>
#include <lv2/units/units.h>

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
  for (std::uint32_t index = kFirstControlPort; index < kFirstControlPort + kControlCount;
       ++index) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
    const SettingId id = kControlSettings[index - kFirstControlPort];
    const SettingInfo& info = kSettings[id];
    covered.insert(id);
    SCOPED_TRACE(symbol);
    EXPECT_EQ(symbol, PortSymbol(id));
    const bool toggle = info.kind == ControlKind::CheckBox;
    // A switch as hosts show one: a toggle of whole numbers, 0 or 1.
    EXPECT_EQ(HasProperty(world, port, LV2_CORE__toggled), toggle);
    EXPECT_TRUE(HasProperty(world, port, LV2_CORE__integer));
    // The plug-in takes a value outside the range as its nearest end.
    EXPECT_TRUE(HasProperty(world, port, LV2_PORT_PROPS__hasStrictBounds));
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
  LilvNode* nameOf = lilv_new_uri(world.world(), LV2_CORE__name);
  std::map<std::string, int> controlsIn;  // "oscN: Oscillator N" -> its controls
  int ungrouped = 0;
  for (std::uint32_t index = kFirstControlPort; index < kFirstControlPort + kControlCount;
       ++index) {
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
      LilvNode* groupName = lilv_world_get(world.world(), group, nameOf, nullptr);
      ASSERT_NE(groupSymbol, nullptr);
      ASSERT_NE(groupLabel, nullptr);
      ASSERT_NE(groupName, nullptr) << "hosts head a group with its lv2:name";
      const std::string oscillator = symbol.substr(0, symbol.find('_'));
      EXPECT_EQ(lilv_node_as_string(groupSymbol), oscillator);
      EXPECT_EQ(std::string(lilv_node_as_string(groupLabel)), "Oscillator " + oscillator.substr(3));
      EXPECT_STREQ(lilv_node_as_string(groupName), lilv_node_as_string(groupLabel));
      ++controlsIn[oscillator + ": " + lilv_node_as_string(groupLabel)];
      lilv_node_free(groupSymbol);
      lilv_node_free(groupLabel);
      lilv_node_free(groupName);
    } else {
      EXPECT_EQ(count, 0u);
      ++ungrouped;
    }
    lilv_nodes_free(groups);
  }
  lilv_node_free(groupOf);
  lilv_node_free(label);
  lilv_node_free(symbolOf);
  lilv_node_free(nameOf);
  // Five rows of three, the oscillator's switch and envelope, and a detune
  // for the second and third.
  EXPECT_EQ(controlsIn, (std::map<std::string, int>{{"osc1: Oscillator 1", 17},
                                                    {"osc2: Oscillator 2", 18},
                                                    {"osc3: Oscillator 3", 18}}));
  EXPECT_EQ(ungrouped, 1);
}

// Songs hold the plug-in's URI and its controls' symbols, so that a song
// saved now finds its values in every later version: a change to either
// breaks songs and must show here. The table is the ports in index order,
// as the panels read them: the note length, then each oscillator's switch,
// envelope and detune, and row by row its switch, Multiply and Divide.
TEST(PluginPorts, TheUriAndEverySymbolAreSettledInTheOrderThePanelsRead) {
  EXPECT_EQ(kPluginUri, "https://vorix.example.org/lv2/instrument");
  std::vector<std::string> expected = {"midi_in", "out", "length"};
  for (const std::string osc : {"osc1", "osc2", "osc3"}) {
    expected.push_back(osc + "_on");
    expected.push_back(osc + "_envelope");
    if (osc != "osc1") expected.push_back(osc + "_detune");
    for (const std::string row : {"row1", "row2", "row3", "row4", "row5"}) {
      for (const std::string what : {"on", "multiply", "divide"}) {
        std::string symbol = osc;
        expected.push_back(symbol.append("_").append(row).append("_").append(what));
      }
    }
  }
  Lv2World world;
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr);
  std::vector<std::string> symbols;
  for (std::uint32_t index = 0; index < kFirstControlPort + kControlCount; ++index) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    symbols.emplace_back(lilv_node_as_string(lilv_port_get_symbol(plugin, port)));
  }
  EXPECT_EQ(symbols, expected);

  std::set<std::string> unique;
  for (const SettingId id : kControlSettings) {
    const std::string symbol = PortSymbol(id);
    EXPECT_TRUE(unique.insert(symbol).second) << symbol << " twice";
    ASSERT_FALSE(symbol.empty());
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(symbol[0]))) << symbol;
    for (const char c : symbol) {
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << symbol;
    }
  }
}

// What a host shows of each control: a name in words that says whose
// control it is even in a list of every control (a host's automation lanes),
// a comment for its tooltip, and the unit of its value where it has one.
TEST(PluginPorts, EveryControlIsNamedInWordsWithACommentAndItsUnit) {
  Lv2World world;
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr);
  LilvNode* commentOf = lilv_new_uri(world.world(), "http://www.w3.org/2000/01/rdf-schema#comment");
  LilvNode* unitOf = lilv_new_uri(world.world(), LV2_UNITS__unit);
  LilvNode* renderOf = lilv_new_uri(world.world(), LV2_UNITS__render);
  for (std::uint32_t index = 0; index < kPortCount; ++index) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
    SCOPED_TRACE(symbol);
    LilvNode* nameNode = lilv_port_get_name(plugin, port);
    ASSERT_NE(nameNode, nullptr);
    const std::string name = lilv_node_as_string(nameNode);
    lilv_node_free(nameNode);
    EXPECT_EQ(name.find_first_of("_."), std::string::npos) << name;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
    if (symbol.starts_with("osc")) {
      EXPECT_TRUE(name.starts_with("Osc " + symbol.substr(3, 1) + " · ")) << name;
    }
    LilvNode* comment = lilv_port_get(plugin, port, commentOf);
    ASSERT_NE(comment, nullptr);
    EXPECT_GT(std::string(lilv_node_as_string(comment)).size(), name.size());
    lilv_node_free(comment);

    // Hertz for the detunes; the note length in samples at the rate a note
    // is made at, whatever the host's; no unit for the other settings.
    const bool setting = index >= kFirstControlPort && index < kFirstControlPort + kControlCount;
    LilvNode* unit = lilv_port_get(plugin, port, unitOf);
    if (setting && symbol.ends_with("_detune")) {
      ASSERT_NE(unit, nullptr);
      EXPECT_STREQ(lilv_node_as_uri(unit), LV2_UNITS__hz);
    } else if (setting && symbol == "length") {
      ASSERT_NE(unit, nullptr);
      LilvNode* render = lilv_world_get(world.world(), unit, renderOf, nullptr);
      ASSERT_NE(render, nullptr);
      EXPECT_STREQ(lilv_node_as_string(render), "%.0f samples at 44.1 kHz");
      lilv_node_free(render);
    } else if (setting) {
      EXPECT_EQ(unit, nullptr) << lilv_node_as_string(unit);
    }
    lilv_node_free(unit);
  }
  lilv_node_free(commentOf);
  lilv_node_free(unitOf);
  lilv_node_free(renderOf);

  // The names follow one scheme, from the oscillator down.
  EXPECT_EQ(SettingPort(MultiplySetting(0, 2)).name, "Osc 1 · Mod 3 · Multiply");
  EXPECT_EQ(SettingPort(RowSwitchSetting(2, 4)).name, "Osc 3 · Mod 5 · On");
  EXPECT_EQ(SettingPort(kDetune2Setting).name, "Osc 2 · Detune");
  EXPECT_EQ(SettingPort(EnvelopeSetting(1)).name, "Osc 2 · Envelope");
  EXPECT_EQ(SettingPort(OscSwitchSetting(0)).name, "Osc 1 · On");
  EXPECT_EQ(SettingPort(kLengthSetting).name, "Note length");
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
  const std::map<PortUnit, std::string> units = {
      {PortUnit::Percent, "http://lv2plug.in/ns/extensions/units#pc"},
      {PortUnit::Decibels, "http://lv2plug.in/ns/extensions/units#db"},
      {PortUnit::Milliseconds, "http://lv2plug.in/ns/extensions/units#ms"},
      {PortUnit::Semitones, "http://lv2plug.in/ns/extensions/units#semitone12TET"}};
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
    if (info.unit == PortUnit::None) {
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
