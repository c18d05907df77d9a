#include "plugin/plugin_ttl.h"

#include <sstream>

#include "plugin/plugin_controls.h"
#include "plugin/plugin_ports.h"

namespace vorix {
namespace {

constexpr std::string_view kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

std::string Uri(std::string_view uri) {
  return "<" + std::string(uri) + ">";
}

// The port group of an oscillator's settings.
std::string GroupUri(int osc) {
  return Uri(std::string(kPluginUri) + "-osc" + std::to_string(osc + 1));
}

void WriteControlPort(std::ostream& out, std::uint32_t index, SettingId id) {
  const SettingInfo& info = kSettings[id];
  out << " , [\n"
      << "    a lv2:InputPort , lv2:ControlPort ;\n"
      << "    lv2:index " << index << " ;\n"
      << "    lv2:symbol " << TurtleString(PortSymbol(id)) << " ;\n"
      << "    lv2:name " << TurtleString(info.name) << " ;\n"
      << "    lv2:default " << PortDefault(id) << " ;\n"
      << "    lv2:minimum " << PortMinimum(id) << " ;\n"
      << "    lv2:maximum " << PortMaximum(id) << " ;\n"
      << "    lv2:portProperty " << (IsToggle(id) ? "lv2:toggled" : "lv2:integer") << " ;\n";
  if (info.osc >= 0) out << "    pg:group " << GroupUri(info.osc) << " ;\n";
  out << "  ]";
}

// The ports of the play controls (plugin_controls.h), after the settings'.
// The full URIs keep the block to itself.
void WritePlayControlPorts(std::ostream& out) {
  constexpr std::string_view units[] = {
      "",
      "<http://lv2plug.in/ns/extensions/units#pc>",
      "<http://lv2plug.in/ns/extensions/units#db>",
      "<http://lv2plug.in/ns/extensions/units#ms>",
      "<http://lv2plug.in/ns/extensions/units#semitone12TET>",
  };
  for (const PlayControlInfo& info : kPlayControls) {
    out << " , [\n"
        << "    a lv2:InputPort , lv2:ControlPort ;\n"
        << "    lv2:index " << PlayPort(info.control) << " ;\n"
        << "    lv2:symbol " << TurtleString(info.symbol) << " ;\n"
        << "    lv2:name " << TurtleString(info.name) << " ;\n"
        << "    rdfs:comment " << TurtleString(info.comment) << " ;\n"
        << "    lv2:default " << info.defaultValue << " ;\n"
        << "    lv2:minimum " << info.minimum << " ;\n"
        << "    lv2:maximum " << info.maximum << " ;\n";
    const std::string_view unit = units[static_cast<std::size_t>(info.unit)];
    if (!unit.empty()) out << "    <http://lv2plug.in/ns/extensions/units#unit> " << unit << " ;\n";
    if (info.integer) out << "    lv2:portProperty lv2:integer ;\n";
    if (!info.choices[0].empty()) {
      out << "    lv2:portProperty lv2:enumeration ;\n";
      for (int value = 0; value < 2; ++value) {
        out << "    lv2:scalePoint [ rdfs:label "
            << TurtleString(info.choices[static_cast<std::size_t>(value)])
            << " ; <http://www.w3.org/1999/02/22-rdf-syntax-ns#value> " << value << " ] ;\n";
      }
    }
    out << "  ]";
  }
}

}  // namespace

std::string TurtleString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    if (c == '\r') {
      quoted += "\\r";
      continue;
    }
    quoted += c;
  }
  return quoted + "\"";
}

std::string ManifestTtl(std::string_view binaryName) {
  std::ostringstream out;
  out << kPrefixes;
  out << Uri(kPluginUri) << "\n"
      << "  a lv2:Plugin , lv2:InstrumentPlugin ;\n"
      << "  lv2:binary <" << binaryName << "> ;\n"
      << "  rdfs:seeAlso <vorix.ttl> .\n\n";
  out << Uri(kStartPresetUri) << "\n"
      << "  a pset:Preset ;\n"
      << "  lv2:appliesTo " << Uri(kPluginUri) << " ;\n"
      << "  rdfs:seeAlso <" << kStartPresetFile << "> .\n";
  return out.str();
}

std::string PluginTtl() {
  std::ostringstream out;
  out << kPrefixes;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    out << GroupUri(osc) << "\n"
        << "  a pg:Group ;\n"
        << "  lv2:symbol \"osc" << osc + 1 << "\" ;\n"
        << "  rdfs:label \"Oscillator " << osc + 1 << "\" .\n\n";
  }
  out << Uri(kPluginUri) << "\n"
      << "  a lv2:Plugin , lv2:InstrumentPlugin ;\n"
      << "  doap:name \"Vorix\" ;\n"
      << "  lv2:project [ doap:name \"Vorix\" ] ;\n"
      << "  lv2:requiredFeature urid:map ;\n"
      << "  lv2:optionalFeature lv2:hardRTCapable ;\n"
      << "  pset:preset " << Uri(kStartPresetUri) << " ;\n"
      << "  lv2:port [\n"
      << "    a lv2:InputPort , atom:AtomPort ;\n"
      << "    atom:bufferType atom:Sequence ;\n"
      << "    atom:supports midi:MidiEvent , <http://lv2plug.in/ns/ext/time#Position> ;\n"
      << "    lv2:designation lv2:control ;\n"
      << "    lv2:index " << kMidiInPort << " ;\n"
      << "    lv2:symbol \"midi_in\" ;\n"
      << "    lv2:name \"MIDI in\" ;\n"
      << "  ] , [\n"
      << "    a lv2:OutputPort , lv2:AudioPort ;\n"
      << "    lv2:index " << kAudioOutPort << " ;\n"
      << "    lv2:symbol \"out\" ;\n"
      << "    lv2:name \"Out\" ;\n"
      << "  ]";
  for (int control = 0; control < kControlCount; ++control) {
    WriteControlPort(out, kFirstControlPort + static_cast<std::uint32_t>(control),
                     kControlSettings[static_cast<std::size_t>(control)]);
  }
  WritePlayControlPorts(out);
  out << " .\n";
  return out.str();
}

std::string PresetTtl(std::string_view subject, std::string_view label,
                      const SettingValues& values) {
  std::ostringstream out;
  out << kPrefixes;
  out << Uri(subject) << "\n"
      << "  a pset:Preset ;\n"
      << "  lv2:appliesTo " << Uri(kPluginUri) << " ;\n"
      << "  rdfs:label " << TurtleString(label) << " ;\n"
      << "  lv2:port";
  for (std::size_t control = 0; control < kControlSettings.size(); ++control) {
    const SettingId id = kControlSettings[control];
    const int value = PortValue(id, values[id]);
    out << (control == 0 ? " [\n" : " , [\n") << "    lv2:symbol " << TurtleString(PortSymbol(id))
        << " ;\n"
        << "    pset:value " << value << ".0\n"
        << "  ]";
  }
  out << " .\n";
  return out.str();
}

std::string PresetManifestTtl(std::string_view presetFile) {
  std::ostringstream out;
  out << kPrefixes;
  out << "<" << presetFile << ">\n"
      << "  a pset:Preset ;\n"
      << "  lv2:appliesTo " << Uri(kPluginUri) << " ;\n"
      << "  rdfs:seeAlso <" << presetFile << "> .\n";
  return out.str();
}

}  // namespace vorix
