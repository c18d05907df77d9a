/*
 * Turns the command line of vorix-render into a checked RenderRequest and writes the --help text.
 * A table pairs a flag with a function that parses and stores its value and one that words the
 * message for a bad value. Parsing takes two passes: the first tries the values on a scratch
 * request, so a mistake is reported before a preset file is opened; the second replays the
 * accepted flags on a request that holds the start values or the preset's. The limits come from
 * the settings table and the key map, so checks, messages and help quote the same numbers.
 */
#include "app/render_options.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "presets/preset_file.h"
#include "presets/preset_record.h"
#include "synth/key_map.h"
#include "synth/tone_model.h"

namespace vorix {
namespace {

// Both ends belong to the range: 1 to 3 accepts 1 and 3 and refuses 0 and 4. Text words the same
// pair that Contains tests, so a message cannot name other limits than the check uses.
struct Range {
  int minimum;
  int maximum;

  bool Contains(int value) const { return value >= minimum && value <= maximum; }
  std::string Text() const { return std::to_string(minimum) + " to " + std::to_string(maximum); }
};

Range RangeOf(SettingId id) {
  return {kSettings[id].minimum, kSettings[id].maximum};
}
// Oscillators and rows as the user counts them.
constexpr Range kOscNumbers = {1, kOscillatorCount};
constexpr Range kRowNumbers = {1, kRowsPerOscillator};
// Every oscillator and row shares one range per kind, so oscillator 1's row 0 speaks for all.
Range EnvelopeRange() {
  return RangeOf(EnvelopeSetting(0));
}
Range MultiplyRange() {
  return RangeOf(MultiplySetting(0, 0));
}
Range DivideRange() {
  return RangeOf(DivideSetting(0, 0));
}

// from_chars ignores the locale and reports overflow, which strtol's callers
// tend to miss; a sign of '+', blanks and trailing characters are refused.
std::optional<int> ParseWhole(std::string_view text, Range range) {
  int value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Refused are text without a number or with one too big for an int, a number with something
  // after it, and one outside the range. "12x" parses as 12 but stops at the x, short of the end;
  // an empty text is already an error from from_chars.
  if (error != std::errc() || stop != end || !range.Contains(value)) return std::nullopt;
  return value;
}

// Empty parts are kept, so the callers can refuse them: "1,,3" gives "1", "" and "3", and an empty
// text gives one empty part. The parts are views into the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    // Without a further separator `at` is npos, and substr then takes all that is left as the last
    // part.
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The first and last letters of the key map, for messages.
std::string KeyLetters() {
  // The smallest and largest key codes are searched for, so the map may be in any order. Both
  // iterators are dereferenced below, so it must not be empty.
  const auto [first, last] = std::minmax_element(
      KeyMap.begin(), KeyMap.end(),
      [](const KeyMapEntry& a, const KeyMapEntry& b) { return a.keyCode < b.keyCode; });
  return std::string(1, static_cast<char>(first->keyCode)) + " to " +
         std::string(1, static_cast<char>(last->keyCode));
}

// Gives the upper-case key code whichever case was typed: 'q' (113) becomes 'Q' (81).
std::optional<int> ParseKey(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  char letter = text[0];
  // By hand rather than toupper, which would follow the locale.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  // A character without a pitch is refused here. RenderToFiles relies on this, as it dereferences
  // the result of KeyPitch without testing it.
  if (!KeyPitch(letter)) return std::nullopt;
  return letter;
}

// A bad value leaves keyCode empty rather than as it was; the parser returns its error straight
// away, so that request is not used further.
bool ApplyKey(RenderRequest& request, std::string_view value) {
  request.keyCode = ParseKey(value);
  return request.keyCode.has_value();
}

// The setting and the field are template arguments, so that each instance is a plain function with
// the signature that Flag::apply holds. The range comes from the setting, and the field changes
// only when the number is accepted.
template <SettingId kId, int RenderRequest::*kField>
bool ApplyWhole(RenderRequest& request, std::string_view value) {
  const std::optional<int> number = ParseWhole(value, RangeOf(kId));
  if (number) request.*kField = *number;
  return number.has_value();
}

bool ApplyEnvelope(RenderRequest& request, std::string_view value) {
  const std::vector<std::string_view> parts = Split(value, ',');
  // The count has to be checked first, since the loop reads parts[osc] for each oscillator.
  if (parts.size() != kOscillatorCount) return false;
  std::array<int, kOscillatorCount> envelope{};
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    const std::optional<int> balance = ParseWhole(parts[osc], RangeOf(EnvelopeSetting(osc)));
    if (!balance) return false;
    envelope[osc] = *balance;
  }
  // Stored only once all three numbers are accepted, so a bad third one does not leave the first
  // two behind.
  request.envelope = envelope;
  return true;
}

// The list replaces the whole set of switches instead of adding to it: "1,3" gives on, off, on. A
// number given twice does no harm, "none" leaves all of them off, and an empty value is refused
// because its one part is not a number.
bool ApplyOsc(RenderRequest& request, std::string_view value) {
  std::array<bool, kOscillatorCount> on{};
  if (value != "none") {
    for (std::string_view part : Split(value, ',')) {
      const std::optional<int> number = ParseWhole(part, kOscNumbers);
      if (!number) return false;
      on[*number - 1] = true;
    }
  }
  request.oscOn = on;
  return true;
}

bool ApplyRow(RenderRequest& request, std::string_view value) {
  const std::vector<std::string_view> parts = Split(value, ':');
  // Exactly four parts, as the lines below index 0 to 3.
  if (parts.size() != 4) return false;
  const std::optional<int> osc = ParseWhole(parts[0], kOscNumbers);
  const std::optional<int> row = ParseWhole(parts[1], kRowNumbers);
  const std::optional<int> multiply = ParseWhole(parts[2], MultiplyRange());
  const std::optional<int> divide = ParseWhole(parts[3], DivideRange());
  if (!osc || !row || !multiply || !divide) return false;
  // The user counts from 1 and the request from 0: "1:2:3:4" means osc 0, row 1, multiply 3,
  // divide 4.
  const RowRequest wanted = {*osc - 1, *row - 1, *multiply, *divide};
  const auto same =
      std::find_if(request.rows.begin(), request.rows.end(),
                   [&](const RowRequest& r) { return r.osc == wanted.osc && r.row == wanted.row; });
  // An oscillator and row already listed is overwritten in place, so a later flag wins and the
  // list holds no row twice. In the second pass this also replaces a row that came from the
  // preset.
  if (same != request.rows.end()) {
    *same = wanted;
  } else {
    request.rows.push_back(wanted);
  }
  return true;
}

bool ApplyOut(RenderRequest& request, std::string_view value) {
  // "--out=" arrives as an empty value. An empty outDir stands for the current folder, so it is
  // refused here instead of being taken for that.
  if (value.empty()) return false;
  request.outDir = std::filesystem::path(value);
  return true;
}

bool ApplyMix(RenderRequest& request, std::string_view value) {
  if (value.empty()) return false;
  request.mixFile = std::filesystem::path(value);
  return true;
}

// For an accepted flag, apply runs twice, first on the scratch request and then on the real one.
// What it accepts must therefore depend on the value alone, not on what the request already holds.
struct Flag {
  std::string_view name;
  bool (*apply)(RenderRequest&, std::string_view value);  // false: the value is not acceptable
  std::string (*usage)(std::string_view name);            // the one line for a bad value
};

// Has to be given the same setting as the ApplyWhole beside it in the table, or the message would
// name another range than the one checked.
template <SettingId kId>
std::string WholeUsage(std::string_view name) {
  return std::string(name) + " takes a whole number from " + RangeOf(kId).Text();
}

std::string KeyUsage(std::string_view name) {
  return std::string(name) + " takes one letter from " + KeyLetters() + ", in either case";
}

std::string EnvelopeUsage(std::string_view name) {
  return std::string(name) + " takes A1,A2,A3, three whole numbers from " + EnvelopeRange().Text();
}

std::string OscUsage(std::string_view name) {
  return std::string(name) + " takes oscillator numbers from " + kOscNumbers.Text() +
         " separated by commas, or none";
}

std::string RowUsage(std::string_view name) {
  const Range multiply = MultiplyRange();
  const Range divide = DivideRange();
  // One range is enough when both sliders share it; otherwise each is named with its own.
  const std::string sliders =
      multiply.minimum == divide.minimum && multiply.maximum == divide.maximum
          ? "MULTIPLY and DIVIDE " + multiply.Text()
          : "MULTIPLY " + multiply.Text() + ", DIVIDE " + divide.Text();
  return std::string(name) + " takes OSC:ROW:MULTIPLY:DIVIDE with OSC " + kOscNumbers.Text() +
         ", ROW " + kRowNumbers.Text() + ", " + sliders;
}

std::string OutUsage(std::string_view name) {
  return std::string(name) + " takes the name of an existing folder";
}

std::string MixUsage(std::string_view name) {
  return std::string(name) + " takes a file name such as mix.wav";
}

// A new flag needs its row here and also its lines in RenderUsage, which does not read this table.
const Flag kFlags[] = {
    {"--tone", ApplyWhole<kToneSetting, &RenderRequest::tone>, WholeUsage<kToneSetting>},
    {"--key", ApplyKey, KeyUsage},
    {"--detune2", ApplyWhole<kDetune2Setting, &RenderRequest::detune2>,
     WholeUsage<kDetune2Setting>},
    {"--detune3", ApplyWhole<kDetune3Setting, &RenderRequest::detune3>,
     WholeUsage<kDetune3Setting>},
    {"--envelope", ApplyEnvelope, EnvelopeUsage},
    {"--length", ApplyWhole<kLengthSetting, &RenderRequest::length>, WholeUsage<kLengthSetting>},
    {"--osc", ApplyOsc, OscUsage},
    {"--row", ApplyRow, RowUsage},
    {"--out", ApplyOut, OutUsage},
    {"--mix", ApplyMix, MixUsage},
};

// Names are compared whole, so a shortened flag such as "--det" is unknown. The result points into
// kFlags and stays valid.
const Flag* FindFlag(std::string_view name) {
  for (const Flag& flag : kFlags) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

UsageError Error(std::string message) {
  return {std::move(message)};
}

// The reverse of ApplyOsc: on, off, on gives "1,3", and all off gives "none", so the default shown
// by --help can be typed back as a value.
std::string OscListText(const std::array<bool, kOscillatorCount>& on) {
  std::string text;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    if (!on[osc]) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(osc + 1);
  }
  return text.empty() ? "none" : text;
}

// Kept out of kFlags because its file has to be loaded before the other flags are applied, and
// because it may be given only once.
constexpr std::string_view kPresetFlag = "--preset";

std::string PresetUsage() {
  return std::string(kPresetFlag) + " takes the name of a preset file such as reset.bob";
}

// Where a preset's values land among the settings this tool takes; a row
// that the preset leaves off plays no part in the note.
class RequestControls final : public PresetControls {
 public:
  explicit RequestControls(RenderRequest& request) : request_(request) {}

  // Answers with the start value even after SetControlValue has stored another one for the same
  // setting.
  int ControlValue(SettingId id) override { return StartValue(id); }
  void SetControlValue(SettingId id, int value) override { values_[id] = value; }

  // Copies the collected values into the request; const holds because the request is only referred
  // to. The rows are rebuilt from nothing, and one that is switched off is dropped along with its
  // multiply and divide.
  void Store() const {
    request_.tone = values_[kToneSetting];
    request_.detune2 = values_[kDetune2Setting];
    request_.detune3 = values_[kDetune3Setting];
    request_.length = values_[kLengthSetting];
    request_.rows.clear();
    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      request_.envelope[osc] = values_[EnvelopeSetting(osc)];
      request_.oscOn[osc] = IsOn(values_[OscSwitchSetting(osc)]);
      for (int row = 0; row < kRowsPerOscillator; ++row) {
        if (!IsOn(values_[RowSwitchSetting(osc, row)])) continue;
        request_.rows.push_back(
            {osc, row, values_[MultiplySetting(osc, row)], values_[DivideSetting(osc, row)]});
      }
    }
  }

 private:
  RenderRequest& request_;
  // Begins at zeros, not at the start values, so Store belongs after a load that has succeeded.
  ControlValues values_{};
};

// The values the file does not carry keep their start values.
Status StartFromPreset(const std::filesystem::path& file, RenderRequest& request) {
  PresetRecord record = StartPresetRecord();
  RequestControls controls(request);
  // Leaving before Store keeps the request untouched when the file cannot be loaded.
  if (Status status = LoadPreset(file, record, controls); !status) return status;
  controls.Store();
  return Status::Ok();
}

}  // namespace

ParsedCommandLine ParseRenderArguments(std::span<const std::string_view> args) {
  // Points into kFlags and into the text of args, so nothing is copied; both outlast the call.
  struct GivenFlag {
    const Flag* flag;
    std::string_view value;
  };
  std::vector<GivenFlag> given;
  std::optional<std::string_view> presetFile;
  RenderRequest checked;  // every value is tried here before the preset is read
  bool toneGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A value given as an argument of its own is skipped by the ++i below, so whatever arrives
    // here has to be a flag.
    if (!arg.starts_with("--")) {
      return Error("unexpected argument '" + std::string(arg) + "' (see --help)");
    }
    // Only the first '=' separates: "--out=a=b" gives the value "a=b". Without one, npos makes the
    // name the whole argument.
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    // Kept apart from an empty value: "--mix=" has a value that is empty, while "--mix" takes the
    // next argument.
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = arg.substr(equals + 1);

    if (name == "--help") {
      if (value) return Error("--help takes no value");
      // Answers at once, so arguments after --help are not looked at, while a mistake before it is
      // still reported.
      return HelpRequest{};
    }
    const bool isPreset = name == kPresetFlag;
    const Flag* flag = isPreset ? nullptr : FindFlag(name);
    if (!isPreset && !flag) return Error("unknown flag " + std::string(name) + " (see --help)");
    if (!value) {
      // The next argument is the value even when it starts with '-', as a
      // negative detune does.
      if (i + 1 == args.size()) return Error(isPreset ? PresetUsage() : flag->usage(flag->name));
      value = args[++i];
    }
    if (isPreset) {
      if (value->empty()) return Error(PresetUsage());
      if (presetFile) return Error(std::string(kPresetFlag) + " can be given only once");
      presetFile = value;
      continue;
    }
    if (!flag->apply(checked, *value)) return Error(flag->usage(flag->name));
    given.push_back({flag, *value});
    // The tone is a plain number that is there from the start, so the request cannot show whether
    // the flag was given; keyCode is optional and can.
    toneGiven = toneGiven || flag->name == "--tone";
  }
  // Tested after the loop, so the order of the two flags does not matter.
  if (toneGiven && checked.keyCode) {
    return Error("--tone and --key cannot be given together: the key sets the tone");
  }

  // The preset takes the place of the start values; the flags then change
  // what they name, whatever their place on the command line.
  RenderRequest request;
  if (presetFile) {
    if (Status status = StartFromPreset(std::filesystem::path(*presetFile), request); !status) {
      return Error(status.message());
    }
  }
  // The results can be dropped because the same values passed the same checks in the first pass.
  // Replaying in the given order lets the last of several equal flags win, and "--tone 220
  // --preset x.bob" still ends at 220 whatever the file holds.
  for (const GivenFlag& flag : given) (void)flag.flag->apply(request, flag.value);
  return request;
}

std::string RenderUsage() {
  // A fresh request supplies the defaults shown, the same start the parser uses when there is no
  // preset.
  const RenderRequest defaults;
  const Range tone = RangeOf(kToneSetting);
  const Range detune2 = RangeOf(kDetune2Setting);
  const Range detune3 = RangeOf(kDetune3Setting);
  const Range length = RangeOf(kLengthSetting);
  const Range multiply = MultiplyRange();
  const Range divide = DivideRange();
  std::string envelopes;
  for (int balance : defaults.envelope) {
    envelopes += (envelopes.empty() ? "" : ",") + std::to_string(balance);
  }

  std::string text;
  auto line = [&text](const std::string& s) { text += s + '\n'; };
  line("Usage: vorix-render [--tone HZ | --key LETTER] [--detune2 HZ] [--detune3 HZ]");
  line("                    [--envelope A1,A2,A3] [--length SAMPLES] [--osc LIST|none]");
  line("                    [--row OSC:ROW:MULTIPLY:DIVIDE]... [--preset FILE.bob]");
  line("                    [--out DIR] [--mix FILE.wav]");
  line("");
  line("Makes one note as the program makes it from a fresh start with these settings, and");
  line("writes osc1.wav, osc2.wav and osc3.wav of the oscillators that are switched on:");
  line("one second of 16-bit mono PCM at 44100 samples per second each.");
  line("");
  line("  --tone HZ           pitch of oscillator 1, " + tone.Text() + " (default " +
       std::to_string(defaults.tone) + ")");
  line("  --key LETTER        press a letter key instead of setting the tone: " + KeyLetters() +
       ",");
  line("                      either case; cannot be given with --tone. Pitches in Hz:");
  // Nine keys to a line, with std::min ending the last line at the end of the map: 20 entries
  // would give lines of 9, 9 and 2.
  for (std::size_t at = 0; at < KeyMap.size(); at += 9) {
    std::string row;
    for (std::size_t k = at; k < std::min(at + 9, KeyMap.size()); ++k) {
      // The cast makes the key code print as its letter; the pitch stays a number.
      row += std::string(row.empty() ? "" : " ") + static_cast<char>(KeyMap[k].keyCode) + "=" +
             std::to_string(KeyMap[k].pitch);
    }
    line("                        " + row);
  }
  line("  --detune2 HZ        added to the tone for oscillator 2, " + detune2.Text() +
       " (default " + std::to_string(defaults.detune2) + ")");
  line("  --detune3 HZ        added to the tone for oscillator 3, " + detune3.Text() +
       " (default " + std::to_string(defaults.detune3) + ")");
  line("  --envelope A1,A2,A3 envelope balance of oscillators 1, 2, 3, each " +
       EnvelopeRange().Text() + ":");
  line("                      the level starts at " + std::to_string(EnvelopeScale) +
       " minus it and ends at it (default " + envelopes + ")");
  line("  --length SAMPLES    note length, " + length.Text() + " samples (default " +
       std::to_string(defaults.length) + ")");
  line("  --osc LIST|none     oscillators switched on, e.g. 1,3, numbers " + kOscNumbers.Text() +
       " (default " + OscListText(defaults.oscOn) + ")");
  line("  --row OSC:ROW:MULTIPLY:DIVIDE");
  line("                      switch on row ROW (" + kRowNumbers.Text() + ") of oscillator OSC (" +
       kOscNumbers.Text() + ") with");
  line("                      Multiply " + multiply.Text() + " and Divide " + divide.Text() +
       "; may be repeated, a later one for");
  line("                      the same row wins (default: every row off)");
  line("  --preset FILE.bob   start from the settings of a preset file instead of the");
  line("                      start values; the other flags then change what they name");
  line(
      "  --out DIR           existing folder for the osc*.wav files (default: the current "
      "folder)");
  line("  --mix FILE.wav      also write the one-second mix of the switched-on oscillators");
  line("                      as the sound output plays it; a relative name is taken from");
  line("                      the current folder, not from --out (default: no mix)");
  line("  --help              show this and exit");
  line("");
  line("A value may also be joined to its flag with '=', as in --tone=220.");
  line("The files are written together: when one of them cannot be written, none is");
  line("replaced and every old file stays as it was.");
  line("Exit status: 0 when the files are written, 1 when a file cannot be written,");
  line("2 for a bad command line or preset (then nothing is written).");
  return text;
}

}  // namespace vorix
