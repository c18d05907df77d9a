#include "app/render_flags.h"

#include <array>
#include <bitset>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "app/render_usage.h"
#include "audio/sound_export.h"
#include "presets/preset_file.h"
#include "synth/key_map.h"
#include "synth/setting_text.h"
#include "synth/variation.h"

namespace vorix {
namespace {

// The check box values the request holds.
constexpr int kChecked = 1;
constexpr int kUnchecked = 0;

struct Range {
  int minimum;
  int maximum;

  bool Contains(int value) const { return value >= minimum && value <= maximum; }
};

Range RangeOf(SettingId id) {
  return {kSettings[id].minimum, kSettings[id].maximum};
}
// Oscillators and rows as the user counts them.
constexpr Range kOscNumbers = {1, kOscillatorCount};
constexpr Range kRowNumbers = {1, kRowsPerOscillator};

// from_chars ignores the locale and reports overflow, which strtol's callers
// tend to miss; a sign of '+', blanks and trailing characters are refused.
std::optional<int> ParseWhole(std::string_view text, Range range) {
  int value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !range.Contains(value)) return std::nullopt;
  return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::optional<int> ParseKey(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  char letter = text[0];
  // By hand rather than toupper, which would follow the locale.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (!KeyPitch(letter)) return std::nullopt;
  return letter;
}

// What the flags ask for. The settings they name are held apart from the
// request, to go over whichever values the note starts from: the start values
// or a preset's.
struct GivenFlags {
  RenderRequest request;  // its settings stay at the start values here
  SettingValues settings{};
  std::bitset<kSettingCount> named;
  std::optional<std::string_view> presetFile;
  // A new sound made from the one the other flags give, and what it keeps.
  std::optional<std::uint64_t> randomiseSeed;
  std::optional<std::uint64_t> mutateSeed;
  std::optional<int> mutateAmount;
  LockSet locks = DefaultLocks();
  bool locksNamed = false;
  std::optional<int> batchCount;
  std::optional<std::string> namePattern;
  // Why a value was refused, where the flag's one line of usage cannot say.
  std::string error;

  void Set(SettingId id, int value) {
    settings[id] = value;
    named.set(id);
  }
};

// What a flag's value looks like, and the settings it sets.

// A whole number in the setting's range.
struct WholeNumber {
  SettingId setting;
};
// Whole numbers separated by commas, one for each setting in turn.
struct WholeNumberList {
  std::array<SettingId, kOscillatorCount> settings;
};
// Oscillator numbers separated by commas, or none: the switches of the
// oscillators listed go on, the others off.
struct OscSwitches {
  std::array<SettingId, kOscillatorCount> switches;
};
// OSC:ROW:MULTIPLY:DIVIDE: that row's switch goes on and its Multiply and
// Divide sliders take the numbers.
struct RowValues {
  using RowSetting = SettingId (*)(int osc, int row);
  RowSetting rowSwitch;
  RowSetting multiply;
  RowSetting divide;
};
// Not settings: the letter key pressed for the tone, the preset the note
// starts from, and where the files go.
struct KeyLetter {};
struct PresetFile {};
struct OutFolder {};
struct MixFile {};
// The files' format and rate.
struct FileFormat {};
struct FileRate {};

// The variations: a seed for a new sound, how far a mutation goes, and names
// of settings kept as they are or let go.
struct RandomiseSeed {};
struct MutateSeed {};
struct MutateAmount {};
struct LockNames {
  bool lock;  // false: the names are let go
};
// Many variations in one run, and how their files are named.
struct BatchCount {};
struct NamePattern {};

using FlagValue = std::variant<WholeNumber, WholeNumberList, OscSwitches, RowValues, KeyLetter,
                               PresetFile, OutFolder, MixFile, FileFormat, FileRate, RandomiseSeed,
                               MutateSeed, MutateAmount, LockNames, BatchCount, NamePattern>;

// Each Apply stores an acceptable value and returns false for any other.
bool Apply(const WholeNumber& takes, std::string_view value, GivenFlags& given) {
  const std::optional<int> number = ParseWhole(value, RangeOf(takes.setting));
  if (number) given.Set(takes.setting, *number);
  return number.has_value();
}

bool Apply(const WholeNumberList& takes, std::string_view value, GivenFlags& given) {
  const std::vector<std::string_view> parts = Split(value, ',');
  if (parts.size() != takes.settings.size()) return false;
  std::array<int, kOscillatorCount> numbers{};
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const std::optional<int> number = ParseWhole(parts[k], RangeOf(takes.settings[k]));
    if (!number) return false;
    numbers[k] = *number;
  }
  for (std::size_t k = 0; k < parts.size(); ++k) given.Set(takes.settings[k], numbers[k]);
  return true;
}

bool Apply(const OscSwitches& takes, std::string_view value, GivenFlags& given) {
  std::array<int, kOscillatorCount> checks{};
  checks.fill(kUnchecked);
  if (value != "none") {
    for (std::string_view part : Split(value, ',')) {
      const std::optional<int> number = ParseWhole(part, kOscNumbers);
      if (!number) return false;
      checks[*number - 1] = kChecked;
    }
  }
  for (int osc = 0; osc < kOscillatorCount; ++osc) given.Set(takes.switches[osc], checks[osc]);
  return true;
}

bool Apply(const RowValues& takes, std::string_view value, GivenFlags& given) {
  const std::vector<std::string_view> parts = Split(value, ':');
  if (parts.size() != 4) return false;
  const std::optional<int> osc = ParseWhole(parts[0], kOscNumbers);
  const std::optional<int> row = ParseWhole(parts[1], kRowNumbers);
  if (!osc || !row) return false;
  const SettingId multiplyId = takes.multiply(*osc - 1, *row - 1);
  const SettingId divideId = takes.divide(*osc - 1, *row - 1);
  const std::optional<int> multiply = ParseWhole(parts[2], RangeOf(multiplyId));
  const std::optional<int> divide = ParseWhole(parts[3], RangeOf(divideId));
  if (!multiply || !divide) return false;
  given.Set(takes.rowSwitch(*osc - 1, *row - 1), kChecked);
  given.Set(multiplyId, *multiply);
  given.Set(divideId, *divide);
  return true;
}

bool Apply(const KeyLetter&, std::string_view value, GivenFlags& given) {
  given.request.keyCode = ParseKey(value);
  return given.request.keyCode.has_value();
}

// The preset is read once every flag is known to be good.
bool Apply(const PresetFile&, std::string_view value, GivenFlags& given) {
  if (value.empty()) return false;
  given.presetFile = value;
  return true;
}

// The folder must be there before anything is made, so that a mistyped name
// is a bad command line that writes nothing, not even the mix.
bool Apply(const OutFolder&, std::string_view value, GivenFlags& given) {
  if (value.empty()) return false;
  const std::filesystem::path folder(value);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return false;
  given.request.outDir = folder;
  return true;
}

bool Apply(const MixFile&, std::string_view value, GivenFlags& given) {
  if (value.empty()) return false;
  given.request.mixFile = std::filesystem::path(value);
  return true;
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t seed = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seed);
  if (error != std::errc() || stop != end) return std::nullopt;
  return seed;
}

bool Apply(const RandomiseSeed&, std::string_view value, GivenFlags& given) {
  given.randomiseSeed = ParseSeed(value);
  return given.randomiseSeed.has_value();
}

bool Apply(const MutateSeed&, std::string_view value, GivenFlags& given) {
  given.mutateSeed = ParseSeed(value);
  return given.mutateSeed.has_value();
}

bool Apply(const MutateAmount&, std::string_view value, GivenFlags& given) {
  given.mutateAmount = ParseWhole(value, {kMinMutateAmount, kMaxMutateAmount});
  return given.mutateAmount.has_value();
}

bool Apply(const LockNames& takes, std::string_view value, GivenFlags& given) {
  std::variant<LockSet, LockNameError> parsed = ParseLocks(value);
  if (const auto* error = std::get_if<LockNameError>(&parsed)) {
    given.error = error->message;
    return false;
  }
  const LockSet& named = std::get<LockSet>(parsed);
  given.locks = takes.lock ? given.locks | named : given.locks & ~named;
  given.locksNamed = true;
  return true;
}

bool Apply(const BatchCount&, std::string_view value, GivenFlags& given) {
  given.batchCount = ParseWhole(value, {kMinBatchCount, kMaxBatchCount});
  return given.batchCount.has_value();
}

// One name for each sound, with no folder in it: a batch writes into --out.
bool Apply(const NamePattern&, std::string_view value, GivenFlags& given) {
  if (value.empty() || value.find('/') != std::string_view::npos) return false;
  given.namePattern = std::string(value);
  return true;
}

bool Apply(const FileFormat&, std::string_view value, GivenFlags& given) {
  const std::optional<ExportFormat> format = ExportFormatNamed(value);
  if (format) given.request.form.format = *format;
  return format.has_value();
}

bool Apply(const FileRate&, std::string_view value, GivenFlags& given) {
  // The rates are in rising order, so any of them is in this range.
  constexpr Range kRates = {std::begin(kExportRates)[0], std::end(kExportRates)[-1]};
  const std::optional<int> rate = ParseWhole(value, kRates);
  if (!rate || !IsExportRate(*rate)) return false;
  given.request.form.rate = *rate;
  return true;
}

struct Flag {
  FlagText text;
  FlagValue value;
};

// The settings of a group, in the order of the table.
std::vector<SettingId> SettingsOf(SettingGroup group) {
  std::vector<SettingId> ids;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].group == group) ids.push_back(id);
  }
  return ids;
}

// One setting of each oscillator, in order.
std::array<SettingId, kOscillatorCount> OscillatorSettings(const std::vector<SettingId>& ids) {
  std::array<SettingId, kOscillatorCount> settings{};
  for (SettingId id : ids) settings.at(static_cast<std::size_t>(kSettings[id].osc)) = id;
  return settings;
}

// A group's start values as its flag takes them: "0,0,0", or for the
// oscillator switches the oscillators switched on.
std::string StartList(const std::vector<SettingId>& ids) {
  std::string text;
  for (SettingId id : ids) text += (text.empty() ? "" : ",") + std::to_string(StartValue(id));
  return text;
}
std::string StartOscList(const std::vector<SettingId>& ids) {
  std::string text;
  for (SettingId id : ids) {
    if (!IsOn(StartValue(id))) continue;
    text += (text.empty() ? "" : ",") + std::to_string(kSettings[id].osc + 1);
  }
  return text.empty() ? "none" : text;
}

// The flags of a group's settings, as its row in the group table says.
void AddSettingFlags(SettingGroup group, std::vector<Flag>& flags) {
  const SettingGroupInfo& info = GroupInfo(group);
  const std::vector<SettingId> ids = SettingsOf(group);
  if (info.flagShape == FlagShape::None || ids.empty()) return;
  // The flag of a setting, or of the group, which its first setting names.
  const auto add = [&](SettingId id, FlagValue value, std::span<const TextField> fields = {}) {
    // Each row flag sets another row.
    const InSynopsis inSynopsis =
        info.flagShape == FlagShape::Row ? InSynopsis::Repeated : InSynopsis::Alone;
    flags.push_back({{SettingText(info.flag, id, fields), std::string(info.flagValue),
                      SettingText(info.flagHelp, id, fields), inSynopsis},
                     value});
  };
  switch (info.flagShape) {
    case FlagShape::None:
      break;
    case FlagShape::EachSetting:
      for (SettingId id : ids) add(id, WholeNumber{id});
      break;
    case FlagShape::PerOscillator: {
      const TextField start[] = {{"start", StartList(ids)}};
      add(ids.front(), WholeNumberList{OscillatorSettings(ids)}, start);
      break;
    }
    case FlagShape::OscillatorsOn: {
      const TextField start[] = {{"start", StartOscList(ids)}};
      add(ids.front(), OscSwitches{OscillatorSettings(ids)}, start);
      break;
    }
    case FlagShape::Row: {
      const TextField sliders[] = {{"multiply", RangeText(MultiplySetting(0, 0))},
                                   {"divide", RangeText(DivideSetting(0, 0))}};
      add(ids.front(), RowValues{RowSwitchSetting, MultiplySetting, DivideSetting}, sliders);
      break;
    }
  }
}

// Where the flags stand in --help: these first, then the flags of any other
// group in the table's order, then those of the files.
using FlagSource =
    std::variant<SettingGroup, KeyLetter, PresetFile, OutFolder, MixFile, FileFormat, FileRate,
                 RandomiseSeed, MutateSeed, MutateAmount, LockNames, BatchCount, NamePattern>;
constexpr FlagSource kLeadingFlags[] = {
    SettingGroup::Tone,       KeyLetter{},
    SettingGroup::Detune,     SettingGroup::Envelope,
    SettingGroup::NoteLength, SettingGroup::OscSwitch,
    SettingGroup::RowSwitch,
};
constexpr FlagSource kTrailingFlags[] = {PresetFile{}, OutFolder{}, MixFile{}};
// The variations, after every flag that gives the sound they start from.
constexpr FlagSource kVariationFlags[] = {RandomiseSeed{}, MutateSeed{},     MutateAmount{},
                                          LockNames{true}, LockNames{false}, BatchCount{},
                                          NamePattern{}};
// The form of the files, after the flags that name them.
constexpr FlagSource kExportFlags[] = {FileFormat{}, FileRate{}};

// How many times kLeadingFlags places a group's flags.
constexpr int LeadingPlaces(SettingGroup group) {
  int places = 0;
  for (const FlagSource& source : kLeadingFlags) {
    const SettingGroup* placed = std::get_if<SettingGroup>(&source);
    places += placed != nullptr && *placed == group ? 1 : 0;
  }
  return places;
}
constexpr bool FlagsArePlacedOnce() {
  for (const SettingGroupInfo& group : kSettingGroups) {
    if (LeadingPlaces(group.group) > 1) return false;
  }
  return true;
}
static_assert(FlagsArePlacedOnce(), "a group's flags are placed once in kLeadingFlags");

std::vector<Flag> MakeFlags() {
  std::vector<Flag> flags;
  struct {
    std::vector<Flag>& flags;
    void operator()(SettingGroup group) const { AddSettingFlags(group, flags); }
    // The key sets the tone: it is the other choice to the tone's flag, which
    // kLeadingFlags places just before it.
    void operator()(KeyLetter key) const {
      flags.push_back({{"--key", "LETTER", KeyHelp(), InSynopsis::OrThePrevious}, key});
    }
    void operator()(PresetFile preset) const {
      flags.push_back({{"--preset", "FILE.bob", PresetHelp()}, preset});
    }
    void operator()(OutFolder out) const { flags.push_back({{"--out", "DIR", OutHelp()}, out}); }
    void operator()(MixFile mix) const { flags.push_back({{"--mix", "FILE.wav", MixHelp()}, mix}); }
    void operator()(RandomiseSeed seed) const {
      flags.push_back({{"--randomise", "SEED", RandomiseHelp()}, seed});
    }
    // A mutation is the other choice to a new random sound.
    void operator()(MutateSeed seed) const {
      flags.push_back({{"--mutate", "SEED", MutateHelp(), InSynopsis::OrThePrevious}, seed});
    }
    void operator()(MutateAmount amount) const {
      flags.push_back({{"--amount", "PERCENT", AmountHelp()}, amount});
    }
    void operator()(BatchCount count) const {
      flags.push_back({{"--count", "N", CountHelp()}, count});
    }
    void operator()(NamePattern pattern) const {
      flags.push_back({{"--name", "PATTERN", NameHelp()}, pattern});
    }
    void operator()(LockNames names) const {
      flags.push_back({{names.lock ? "--lock" : "--unlock", "NAME",
                        names.lock ? LockHelp() : UnlockHelp(), InSynopsis::Repeated},
                       names});
    }
    void operator()(FileFormat format) const {
      flags.push_back({{"--format", "FORMAT", FormatHelp()}, format});
    }
    void operator()(FileRate rate) const { flags.push_back({{"--rate", "HZ", RateHelp()}, rate}); }
  } add{flags};
  for (const FlagSource& source : kLeadingFlags) std::visit(add, source);
  for (const SettingGroupInfo& group : kSettingGroups) {
    if (LeadingPlaces(group.group) == 0) add(group.group);
  }
  for (const FlagSource& source : kTrailingFlags) std::visit(add, source);
  for (const FlagSource& source : kExportFlags) std::visit(add, source);
  for (const FlagSource& source : kVariationFlags) std::visit(add, source);
  return flags;
}

const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = MakeFlags();
  return flags;
}

const Flag* FindFlag(std::string_view name) {
  for (const Flag& flag : Flags()) {
    if (flag.text.name == name) return &flag;
  }
  return nullptr;
}

bool Apply(const Flag& flag, std::string_view value, GivenFlags& given) {
  return std::visit([&](const auto& takes) { return Apply(takes, value, given); }, flag.value);
}

// The line for a value the flag cannot take.
std::string Usage(const Flag& flag) {
  struct {
    std::string_view name;
    std::string operator()(const WholeNumber& takes) const {
      return WholeNumberUsage(name, takes.setting);
    }
    // --envelope is the one list of whole numbers.
    std::string operator()(const WholeNumberList&) const { return EnvelopeUsage(name); }
    std::string operator()(const OscSwitches&) const { return OscUsage(name); }
    std::string operator()(const RowValues&) const { return RowUsage(name); }
    std::string operator()(const KeyLetter&) const { return KeyUsage(name); }
    std::string operator()(const PresetFile&) const { return PresetUsage(name); }
    std::string operator()(const OutFolder&) const { return OutUsage(name); }
    std::string operator()(const MixFile&) const { return MixUsage(name); }
    std::string operator()(const RandomiseSeed&) const { return SeedUsage(name); }
    std::string operator()(const MutateSeed&) const { return SeedUsage(name); }
    std::string operator()(const MutateAmount&) const {
      return AmountUsage(name, kMinMutateAmount, kMaxMutateAmount);
    }
    std::string operator()(const LockNames&) const { return LockUsage(name); }
    std::string operator()(const BatchCount&) const {
      return AmountUsage(name, kMinBatchCount, kMaxBatchCount);
    }
    std::string operator()(const NamePattern&) const { return NameUsage(name); }
    std::string operator()(const FileFormat&) const { return FormatUsage(name); }
    std::string operator()(const FileRate&) const { return RateUsage(name); }
  } usage{flag.text.name};
  return std::visit(usage, flag.value);
}

// What is wrong with the variation flags taken together, if anything.
std::optional<std::string> VariationError(const GivenFlags& given) {
  if (given.randomiseSeed && given.mutateSeed) {
    return "--randomise and --mutate cannot be given together";
  }
  if (given.mutateAmount && !given.mutateSeed) return "--amount needs --mutate";
  if (given.locksNamed && !given.randomiseSeed && !given.mutateSeed) {
    return "--lock and --unlock need --randomise or --mutate";
  }
  if (given.batchCount && !given.randomiseSeed && !given.mutateSeed) {
    return "--count needs --randomise or --mutate";
  }
  if (given.namePattern && !given.batchCount) return "--name needs --count";
  if (given.batchCount && given.request.mixFile) {
    return "--mix cannot be given with --count: each sound's mix is its file";
  }
  const std::string pattern(given.namePattern.value_or(std::string(kDefaultNamePattern)));
  if (given.batchCount > 1 && pattern.find("{n}") == std::string::npos &&
      pattern.find("{seed}") == std::string::npos) {
    return "--name needs {n} or {seed} when --count is more than 1, to name each sound apart";
  }
  return std::nullopt;
}

// The variation starts from the sound the preset and the other flags give.
// A batch keeps the sound its variations start from.
BatchRequest Batch(const GivenFlags& given) {
  BatchRequest batch;
  batch.count = *given.batchCount;
  batch.mutate = given.mutateSeed.has_value();
  batch.firstSeed = batch.mutate ? *given.mutateSeed : *given.randomiseSeed;
  batch.amount = given.mutateAmount.value_or(kDefaultMutateAmount);
  batch.locks = given.locks;
  batch.pattern = given.namePattern.value_or(std::string(kDefaultNamePattern));
  batch.presetName = given.presetFile ? std::filesystem::path(*given.presetFile).stem().string()
                                      : std::string(kNoPresetName);
  return batch;
}

void ApplyVariation(const GivenFlags& given, SettingValues& settings) {
  if (given.randomiseSeed) settings = Randomise(settings, given.locks, *given.randomiseSeed);
  if (given.mutateSeed) {
    settings = Mutate(settings, given.locks, *given.mutateSeed,
                      given.mutateAmount.value_or(kDefaultMutateAmount));
  }
}

UsageError Error(std::string message) {
  return {std::move(message)};
}

}  // namespace

std::vector<FlagText> RenderFlagTexts() {
  std::vector<FlagText> texts;
  for (const Flag& flag : Flags()) texts.push_back(flag.text);
  return texts;
}

std::vector<std::string> WrappedLines(std::string_view text, std::size_t width) {
  // The words, a short part in parentheses counting as one word, so that
  // "(default 0)" is not cut in two.
  std::vector<std::string> words;
  std::size_t openAt = std::string_view::npos;  // the word where a "(" opened
  for (const std::string_view part : Split(text, ' ')) {
    if (part.empty()) continue;
    if (openAt != std::string_view::npos) {
      words[openAt] += " " + std::string(part);
    } else {
      words.emplace_back(part);
      if (part.starts_with('(')) openAt = words.size() - 1;
    }
    if (openAt != std::string_view::npos && part.ends_with(')')) openAt = std::string_view::npos;
  }
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string RenderOptionLines() {
  // The texts start in the 23rd column, below the flag when it is longer,
  // and are filled into lines of 80 columns; a line of a text that starts
  // with blanks (the key table) stands as it is.
  constexpr std::size_t kTextColumn = 22;
  constexpr std::size_t kWidth = 80;
  std::string text;
  for (const Flag& flag : Flags()) {
    std::string line = "  " + flag.text.name + " " + flag.text.valueName;
    if (line.size() < kTextColumn) {
      line.resize(kTextColumn, ' ');
    } else {
      text += line + '\n';
      line = std::string(kTextColumn, ' ');
    }
    std::vector<std::string> lines;
    std::string paragraph;
    const auto endParagraph = [&] {
      for (std::string& wrapped : WrappedLines(paragraph, kWidth - kTextColumn)) {
        lines.push_back(std::move(wrapped));
      }
      paragraph.clear();
    };
    for (const std::string_view part : Split(flag.text.help, '\n')) {
      if (part.starts_with(' ')) {
        endParagraph();
        lines.emplace_back(part);
      } else {
        paragraph += (paragraph.empty() ? "" : " ") + std::string(part);
      }
    }
    endParagraph();
    for (const std::string& wrapped : lines) {
      text += line + wrapped + '\n';
      line = std::string(kTextColumn, ' ');
    }
  }
  return text;
}

std::string RenderSynopsisLines(std::string_view lead) {
  constexpr std::size_t kWidth = 80;
  // Each flag in its brackets, the other choice to a flag in the same ones.
  std::vector<std::string> items;
  for (const Flag& flag : Flags()) {
    const std::string named = flag.text.name + " " + flag.text.valueName;
    switch (flag.text.inSynopsis) {
      case InSynopsis::OrThePrevious:
        if (!items.empty()) {
          items.back().insert(items.back().size() - 1, " | " + named);
          break;
        }
        [[fallthrough]];
      case InSynopsis::Alone:
        items.push_back("[" + named + "]");
        break;
      case InSynopsis::Repeated:
        items.push_back("[" + named + "]...");
        break;
    }
  }
  std::string text;
  std::string line(lead);
  for (const std::string& item : items) {
    // A line takes at least one flag, however long.
    if (line.size() > lead.size() && line.size() + 1 + item.size() > kWidth) {
      text += line + '\n';
      line = std::string(lead.size(), ' ');
    }
    line += " " + item;
  }
  return text + line + '\n';
}

ParsedCommandLine ParseRenderArguments(std::span<const std::string_view> args) {
  GivenFlags given;         // every value is checked before the preset is read
  bool flagsEnded = false;  // after "--", which ends the flags as in other programs
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!flagsEnded && arg == "-h") return HelpRequest{};
    if (!flagsEnded && arg == "--") {
      flagsEnded = true;
      continue;
    }
    // The program takes no names of its own, so nothing may follow "--".
    if (flagsEnded || !arg.starts_with("--")) {
      return Error("unexpected argument '" + std::string(arg) + "' (see --help)");
    }
    auto [name, value] = SplitOption(arg);

    if (name == "--help") {
      if (value) return Error("--help takes no value");
      return HelpRequest{};
    }
    if (name == "--version") {
      if (value) return Error("--version takes no value");
      return VersionRequest{};
    }
    const Flag* flag = FindFlag(name);
    if (!flag) return Error("unknown flag " + std::string(name) + " (see --help)");
    if (!value) {
      // The next argument is the value even when it starts with '-', as a
      // negative detune does.
      if (i + 1 == args.size()) return Error(Usage(*flag));
      value = args[++i];
    }
    if (std::holds_alternative<PresetFile>(flag->value) && given.presetFile && !value->empty()) {
      return Error(flag->text.name + " can be given only once");
    }
    if (!Apply(*flag, *value, given)) {
      return Error(given.error.empty() ? Usage(*flag) : flag->text.name + ": " + given.error);
    }
  }
  if (given.named[kToneSetting] && given.request.keyCode) {
    return Error("--tone and --key cannot be given together: the key sets the tone");
  }
  if (std::optional<std::string> error = VariationError(given)) return Error(std::move(*error));

  // The preset takes the place of the start values; the flags then change
  // what they name, whatever their place on the command line.
  RenderRequest request = std::move(given.request);
  if (given.presetFile) {
    if (Status status =
            LoadPresetValues(std::filesystem::path(*given.presetFile), request.settings);
        !status) {
      return Error(status.message());
    }
  }
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (given.named[id]) request.settings[id] = given.settings[id];
  }
  if (given.batchCount) {
    request.batch = Batch(given);
  } else {
    ApplyVariation(given, request.settings);
  }
  return request;
}

}  // namespace vorix
