#include "variation.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace vorix {
namespace {

// Two uniform values for every setting, drawn in the order of the table
// whether the setting is locked or not, so that locking one setting leaves
// what the others get as it was. The mapping from the generator's 64 bits to
// [0, 1) and from there to a range is the program's own: the standard fixes
// mt19937_64's output but not its distributions'. Only exact operations
// (no log or pow, which differ between maths libraries) turn draws into
// values.
struct Draws {
  double first;
  double second;
};

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : generator_(seed) {}

  double Next() { return static_cast<double>(generator_() >> 11) * 0x1p-53; }
  Draws Pair() {
    const double first = Next();
    return {first, Next()};
  }

 private:
  std::mt19937_64 generator_;
};

// A whole number of [low, high] for u of [0, 1), each as likely.
int UniformIn(int low, int high, double u) {
  const int span = high - low + 1;
  return low + std::min(span - 1, static_cast<int>(u * span));
}

// A whole number of [low, high] for u of [0, 1), v as likely as 1 / (v -
// low + first): small values are favoured, and with first = low the chances
// fall as they do on a logarithmic scale.
int FavouringSmall(int low, int high, int first, double u) {
  double total = 0.0;
  for (int v = low; v <= high; ++v) total += 1.0 / (v - low + first);
  double below = 0.0;
  for (int v = low; v < high; ++v) {
    below += 1.0 / (v - low + first);
    if (u * total < below) return v;
  }
  return high;
}

int Clamped(SettingId id, int value) {
  return std::clamp(value, kSettings[id].minimum, kSettings[id].maximum);
}

constexpr int kOn = 1;
constexpr int kOff = 0;

// The lowest tone Randomise draws: below it a note is a rumble or a click.
constexpr int kLowestRandomTone = 55;

// What Randomise makes of a setting's two draws, by its group. The weights
// keep most sounds audible and not all noise: few rows on (each row
// multiplies the oscillator by a factor, several make noise or silence),
// small Multiply and Divide ratios, small detunes, and notes long enough to
// hear.
int RandomValue(SettingId id, Draws draws) {
  const SettingInfo& info = kSettings[id];
  switch (info.group) {
    case SettingGroup::RowSwitch:  // on one time in four
      return draws.first < 0.25 ? kOn : kOff;
    case SettingGroup::OscSwitch:  // on one time in two
      return draws.first < 0.5 ? kOn : kOff;
    case SettingGroup::Multiply:  // v as likely as 1 / v
    case SettingGroup::Divide:
      return FavouringSmall(info.minimum, info.maximum, 1, draws.first);
    case SettingGroup::Envelope:  // every balance sounds: uniform
      return UniformIn(info.minimum, info.maximum, draws.first);
    case SettingGroup::Tone: {  // evenly over octaves, from kLowestRandomTone
      const int low = std::clamp(kLowestRandomTone, info.minimum, info.maximum);
      return FavouringSmall(low, info.maximum, low, draws.first);
    }
    case SettingGroup::Detune: {  // none half the time, else small: half within 22 Hz
      if (draws.first < 0.5) return Clamped(id, 0);
      const double cube = draws.second * draws.second * draws.second;
      const int bound = draws.first < 0.75 ? info.minimum : info.maximum;
      return Clamped(id, static_cast<int>(std::floor(cube * bound + 0.5)));
    }
    case SettingGroup::NoteLength:  // the longer three quarters of the range
      return UniformIn(info.minimum + (info.maximum - info.minimum) / 4, info.maximum, draws.first);
  }
  return info.startValue;
}

// What Mutate makes of a setting's value and its two draws.
int MutatedValue(SettingId id, int value, Draws draws, int amount) {
  const SettingInfo& info = kSettings[id];
  const double share = amount / 100.0;
  if (info.kind == ControlKind::CheckBox) {
    if (draws.first >= share * 0.1) return value;
    return IsOn(value) ? kOff : kOn;
  }
  const double reach = share * (info.maximum - info.minimum) / 4.0;
  const double step = (2.0 * draws.first - 1.0) * reach;
  return Clamped(id, value + static_cast<int>(std::floor(step + 0.5)));
}

bool AnyOscillatorOn(const SettingValues& values) {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    if (IsOn(values[OscSwitchSetting(osc)])) return true;
  }
  return false;
}

// The part of a plain name before its last dot ("osc2.row3" of
// "osc2.row3.multiply"), or before its first ("osc2").
std::string_view BeforeLastDot(std::string_view name) {
  const std::size_t at = name.rfind('.');
  return at == std::string_view::npos ? std::string_view{} : name.substr(0, at);
}
std::string_view BeforeFirstDot(std::string_view name) {
  const std::size_t at = name.find('.');
  return at == std::string_view::npos ? std::string_view{} : name.substr(0, at);
}

// A row's settings are those of the table with its row and oscillator; the
// row's name is what their names share.
std::string_view RowName(SettingId id) {
  return kSettings[id].row < 0 ? std::string_view{} : BeforeLastDot(kSettings[id].name);
}
std::string_view OscillatorName(SettingId id) {
  return BeforeFirstDot(kSettings[id].name);
}

LockSet Matching(auto matches) {
  LockSet locks;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (matches(id)) locks.set(static_cast<std::size_t>(id));
  }
  return locks;
}

}  // namespace

LockSet DefaultLocks() {
  LockSet locks;
  locks.set(static_cast<std::size_t>(kToneSetting));
  return locks;
}

SettingValues Randomise(const SettingValues& values, const LockSet& locks, std::uint64_t seed) {
  Draw draw(seed);
  SettingValues result = values;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    const Draws draws = draw.Pair();
    if (!locks[static_cast<std::size_t>(id)]) result[id] = RandomValue(id, draws);
  }
  // A sound with every oscillator off is silence: one of the unlocked
  // switches goes on.
  if (!AnyOscillatorOn(result)) {
    std::vector<SettingId> free;
    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      if (!locks[static_cast<std::size_t>(OscSwitchSetting(osc))]) {
        free.push_back(OscSwitchSetting(osc));
      }
    }
    const double u = draw.Next();
    if (!free.empty()) {
      result[free[static_cast<std::size_t>(UniformIn(0, static_cast<int>(free.size()) - 1, u))]] =
          kOn;
    }
  }
  return result;
}

SettingValues Mutate(const SettingValues& values, const LockSet& locks, std::uint64_t seed,
                     int amount) {
  amount = std::clamp(amount, kMinMutateAmount, kMaxMutateAmount);
  Draw draw(seed);
  SettingValues result = values;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    const Draws draws = draw.Pair();
    if (!locks[static_cast<std::size_t>(id)])
      result[id] = MutatedValue(id, values[id], draws, amount);
  }
  if (AnyOscillatorOn(values) && !AnyOscillatorOn(result)) {
    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      result[OscSwitchSetting(osc)] = values[OscSwitchSetting(osc)];
    }
  }
  return result;
}

std::string_view GroupLockName(SettingGroup group) {
  switch (group) {
    case SettingGroup::RowSwitch:
      return "row-switches";
    case SettingGroup::Multiply:
      return "multiply";
    case SettingGroup::Divide:
      return "divide";
    case SettingGroup::Envelope:
      return "envelope";
    case SettingGroup::Tone:
      return "tone";
    case SettingGroup::Detune:
      return "detune";
    case SettingGroup::OscSwitch:
      return "osc-switches";
    case SettingGroup::NoteLength:
      return "length";
  }
  return {};
}

std::variant<LockSet, LockNameError> ParseLockName(std::string_view name) {
  for (const auto& matches : {
           +[](SettingId id, std::string_view n) { return kSettings[id].name == n; },
           +[](SettingId id, std::string_view n) { return !n.empty() && RowName(id) == n; },
           +[](SettingId id, std::string_view n) { return !n.empty() && OscillatorName(id) == n; },
           +[](SettingId id, std::string_view n) {
             return GroupLockName(kSettings[id].group) == n;
           },
       }) {
    const LockSet locks = Matching([&](SettingId id) { return matches(id, name); });
    if (locks.any()) return locks;
  }
  return LockNameError{"unknown setting, row, oscillator or group '" + std::string(name) +
                       "' (a setting such as osc2.row3.multiply, a row such as osc2.row3, an "
                       "oscillator such as osc2, or one of row-switches, multiply, divide, "
                       "envelope, tone, detune, osc-switches, length)"};
}

std::variant<LockSet, LockNameError> ParseLocks(std::string_view text) {
  LockSet locks;
  if (text.empty() || text == "none") return locks;
  for (;;) {
    const std::size_t at = text.find(',');
    auto parsed = ParseLockName(text.substr(0, at));
    if (auto* error = std::get_if<LockNameError>(&parsed)) return std::move(*error);
    locks |= std::get<LockSet>(parsed);
    if (at == std::string_view::npos) return locks;
    text.remove_prefix(at + 1);
  }
}

std::string LocksText(const LockSet& locks) {
  std::string text;
  LockSet written;
  const auto write = [&](std::string_view name, const LockSet& settings) {
    text += (text.empty() ? "" : ",") + std::string(name);
    written |= settings;
  };
  // The largest named part first: a whole oscillator, then a whole row, then
  // each setting left.
  for (const auto& partName : {OscillatorName, RowName}) {
    for (SettingId id = 0; id < kSettingCount; ++id) {
      const std::string_view name = partName(id);
      if (name.empty() || written[static_cast<std::size_t>(id)]) continue;
      const LockSet part = Matching([&](SettingId other) { return partName(other) == name; });
      if ((part & locks) == part) write(name, part);
    }
  }
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (locks[static_cast<std::size_t>(id)] && !written[static_cast<std::size_t>(id)]) {
      LockSet one;
      one.set(static_cast<std::size_t>(id));
      write(kSettings[id].name, one);
    }
  }
  return text.empty() ? "none" : text;
}

}  // namespace vorix
