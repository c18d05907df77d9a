/*
 * Builds the Turtle text of the bundle as strings and leaves the writing of files to its callers.
 * The manifest, the plug-in's description and a preset each start with the same prefixes. For the
 * description, settings and play controls are both turned into ControlPort values, which one
 * function writes out in index order after the MIDI and audio ports. A preset names its ports by
 * symbol, not index, so both texts must take the symbols from the same place, PortSymbol.
 */
#include "plugin/plugin_ttl.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

#include "plugin/plugin_controls.h"
#include "plugin/plugin_ports.h"

namespace vorix {
namespace {

// A prefix used anywhere below must be declared here, or a Turtle reader rejects the file. The
// time extension has none, which is why PluginTtl writes its Position URI in full.
constexpr std::string_view kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix epp: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// The text goes in unescaped, so it must already be a valid URI, with no space or '>' in it.
std::string Uri(std::string_view uri) {
  return "<" + std::string(uri) + ">";
}

// A port group's URI, under the plug-in's.
std::string GroupUri(std::string_view symbol) {
  return Uri(std::string(kPluginUri) + "#" + std::string(symbol));
}

// A number as Turtle reads it back exactly: whole numbers as integers, others
// with every digit a double needs.
std::string Number(double value) {
  std::ostringstream out;
  // A stream starts with the global locale, which could write a decimal comma or group the
  // thousands; the classic one keeps the number valid Turtle.
  out.imbue(std::locale::classic());
  // The bound keeps the cast within what a long long holds. So 30.0 is written as 30, while 0.1
  // goes to the other branch and becomes 0.10000000000000001, which reads back as the same double.
  if (value == std::nearbyint(value) && std::abs(value) < 1e15) {
    out << static_cast<long long>(value);
  } else {
    out << std::setprecision(std::numeric_limits<double>::max_digits10) << value;
  }
  return out.str();
}

// The unit as the port names it; the note length's is a unit of the
// plug-in's own, since it counts samples at the rate a note is made at, not
// the host's.
std::string UnitTtl(PortUnit unit) {
  // There is no default case, so a compiler can warn when a new unit is not handled. The empty
  // text for None never reaches a port, as ControlPortTtl leaves the whole line out.
  switch (unit) {
    case PortUnit::None:
      return {};
    case PortUnit::Hertz:
      return "units:hz";
    case PortUnit::Decibels:
      return "units:db";
    case PortUnit::Milliseconds:
      return "units:ms";
    case PortUnit::Percent:
      return "units:pc";
    case PortUnit::Semitones:
      return "units:semitone12TET";
    case PortUnit::Samples44k:
      return "[\n"
             "      a units:Unit ;\n"
             "      rdfs:label \"samples at 44.1 kHz\" ;\n"
             "      units:symbol \"smp\" ;\n"
             "      units:render \"%.0f samples at 44.1 kHz\" ;\n"
             "    ]";
  }
  return {};
}

// The ports of the play controls (plugin_controls.h), after the settings'.
// The full URIs keep the block to itself.
}  // namespace

std::string_view TurtlePrefixes() {
  return kPrefixes;
}

// Both numbers come from macros the build has to define. The header's extern declaration gives
// these constants external linkage; without it a const here would be visible in this file alone.
const int kPluginMinorVersion = VORIX_VERSION_MINOR;
const int kPluginMicroVersion = VORIX_VERSION_MICRO;

// The text starts with a comma and ends without a full stop, so it can only follow a port already
// written, and the caller must close the statement.
std::string ControlPortTtl(std::uint32_t index, const ControlPort& port) {
  std::ostringstream out;
  out << " , [\n"
      << "    a lv2:InputPort , lv2:ControlPort ;\n"
      << "    lv2:index " << index << " ;\n"
      << "    lv2:symbol " << TurtleString(port.symbol) << " ;\n"
      << "    lv2:name " << TurtleString(port.name) << " ;\n"
      << "    rdfs:comment " << TurtleString(port.comment) << " ;\n"
      << "    lv2:default " << Number(port.start) << " ;\n"
      << "    lv2:minimum " << Number(port.minimum) << " ;\n"
      << "    lv2:maximum " << Number(port.maximum) << " ;\n";
  // Repeated portProperty lines add up in Turtle rather than replace each other: the note-off
  // control gets integer, hasStrictBounds and enumeration.
  if (port.toggle) out << "    lv2:portProperty lv2:toggled ;\n";
  if (port.integer) out << "    lv2:portProperty lv2:integer ;\n";
  if (port.strictBounds) out << "    lv2:portProperty epp:hasStrictBounds ;\n";
  if (port.unit != PortUnit::None) out << "    units:unit " << UnitTtl(port.unit) << " ;\n";
  if (!port.group.empty()) out << "    pg:group " << GroupUri(port.group) << " ;\n";
  if (!port.choices.empty()) {
    out << "    lv2:portProperty lv2:enumeration ;\n";
    // A choice's place in the list is its value: for the note-off control, "Ring out" is 0 and
    // "Fade out" is 1. Reordering the names would change what saved values mean.
    for (std::size_t value = 0; value < port.choices.size(); ++value) {
      out << "    lv2:scalePoint [ rdfs:label " << TurtleString(port.choices[value])
          << " ; rdf:value " << value << " ] ;\n";
    }
  }
  out << "  ]";
  return out.str();
}

std::string TurtleString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // The backslash goes in first and the character itself follows at the end of the loop, so a"b
    // becomes "a\"b". Bytes of UTF-8 characters beyond ASCII never equal these signs and pass
    // unchanged.
    if (c == '"' || c == '\\') quoted += '\\';
    // A literal in single double quotes may not hold a raw line break, so it is replaced by its
    // escape and the plain copy is skipped.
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

// Says only what a host needs to find the plug-in and its start preset; the seeAlso links lead to
// the details. The names linked here must be those the files are written under.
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
  // Hosts head a group with its lv2:name; RDF readers label it with rdfs:label.
  for (const PortGroup& group : PortGroups()) {
    // The same GroupUri makes the link in each port's pg:group, so the two agree as long as both
    // use the group's symbol.
    out << GroupUri(group.symbol) << "\n"
        << "  a pg:Group ;\n"
        << "  lv2:symbol " << TurtleString(group.symbol) << " ;\n"
        << "  lv2:name " << TurtleString(group.name) << " ;\n"
        << "  rdfs:label " << TurtleString(group.name) << " .\n\n";
  }
  // From here to the final full stop is one statement about the plug-in, so each part has to end
  // in a semicolon or carry on the port list.
  out << Uri(kPluginUri) << "\n"
      << "  a lv2:Plugin , lv2:InstrumentPlugin , doap:Project ;\n"
      << "  doap:name \"Vorix\" ;\n"
      << "  lv2:project [ doap:name \"Vorix\" ; doap:homepage " << Uri(kHomepage) << " ] ;\n"
      << "  doap:maintainer [\n"
      << "    foaf:name " << TurtleString(kMaintainerName) << " ;\n"
      << "    foaf:mbox <mailto:" << kMaintainerMail << "> ;\n"
      << "    foaf:homepage " << Uri(kHomepage) << " ;\n"
      << "  ] ;\n";
  // An empty URI would come out as <>, which Turtle takes as the address of the document itself,
  // so the line is left out instead.
  if (!kLicenseUri.empty()) out << "  doap:license " << Uri(kLicenseUri) << " ;\n";
  out << "  lv2:minorVersion " << kPluginMinorVersion << " ;\n"
      << "  lv2:microVersion " << kPluginMicroVersion << " ;\n"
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
      << "    rdfs:comment \"Notes to play\" ;\n"
      << "  ] , [\n"
      << "    a lv2:OutputPort , lv2:AudioPort ;\n"
      << "    lv2:index " << kAudioOutPort << " ;\n"
      << "    lv2:symbol \"out\" ;\n"
      << "    lv2:name \"Out\" ;\n"
      << "    rdfs:comment \"The notes, mono\" ;\n"
      << "  ]";
  // The settings' ports, as the panels read them; controls of the plug-in's
  // own come after them, so the settings' indices stay where they are.
  for (int control = 0; control < kControlCount; ++control) {
    // Control 0 gets index 2, right after MIDI in at 0 and the audio output at 1. LV2 wants the
    // indices to run from 0 without gaps.
    out << ControlPortTtl(kFirstControlPort + static_cast<std::uint32_t>(control),
                          SettingPort(kControlSettings[static_cast<std::size_t>(control)]));
  }
  // PlayPort counts on from the last setting's port, and the table stands in enum order, so the
  // indices keep rising by one.
  for (const PlayControlInfo& info : kPlayControls) {
    out << ControlPortTtl(PlayPort(info.control), PlayControlPort(info));
  }
  // Closes the plug-in's statement, so any further port must be written before it.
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
  // Goes through the same list as the ports, which leaves out the tone. Play controls are not
  // written, so a preset says nothing about them.
  for (std::size_t control = 0; control < kControlSettings.size(); ++control) {
    const SettingId id = kControlSettings[control];
    // The values are looked up by setting, not by control number, as the two orders can differ. A
    // grayed check box is stored as 0, the same as off.
    const int value = PortValue(id, values[id]);
    // The first port opens the list and later ones follow a comma. The added ".0" makes the value
    // a Turtle decimal: 5 is written as 5.0.
    out << (control == 0 ? " [\n" : " , [\n") << "    lv2:symbol " << TurtleString(PortSymbol(id))
        << " ;\n"
        << "    pset:value " << value << ".0\n"
        << "  ]";
  }
  out << " .\n";
  return out.str();
}

}  // namespace vorix
