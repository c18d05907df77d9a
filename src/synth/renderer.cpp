#include "renderer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "random_generator.h"
#include "render_pool.h"
#include "sample_math.h"

namespace vorix {
namespace {

// A list of at most N items held in place, so that a note can be planned
// without allocating (a plug-in plans its notes on its audio thread).
template <typename T, std::size_t N>
class FixedList {
 public:
  void push_back(const T& item) {
    assert(size_ < N);
    items_[size_++] = item;
  }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }
  std::size_t size() const { return size_; }
  const T& operator[](std::size_t i) const { return items_[i]; }

 private:
  std::array<T, N> items_{};
  std::size_t size_ = 0;
};

// The waveform of each modulator row, by oscillator and row.
enum class Wave {
  kFloorSinT1SinS,  // floor(sin(T1)) * sin(S)
  kFloorCosT1SinS,  // floor(cos(T1)) * sin(S)
  kSinS,            // sin(S)
  kTanSinS,         // tan(sin(S))
  kSinVPi,          // sin(V(pi))
  kTanSinV2Pi,      // tan(sin(V(2 pi)))
  kRndSinV2Pi,      // rnd(sin(V(2 pi))), a single-precision value
  kFloorTanVPi,     // floor(tan(V(pi)))
};

constexpr Wave kRowWaves[kOscillatorCount][kRowsPerOscillator] = {
    {Wave::kFloorSinT1SinS, Wave::kSinVPi, Wave::kTanSinV2Pi, Wave::kFloorSinT1SinS,
     Wave::kTanSinS},
    {Wave::kFloorSinT1SinS, Wave::kSinVPi, Wave::kRndSinV2Pi, Wave::kFloorCosT1SinS,
     Wave::kFloorTanVPi},
    {Wave::kSinVPi, Wave::kSinVPi, Wave::kSinVPi, Wave::kSinS, Wave::kSinVPi},
};

// Every angle of a note is one of two forms of the sample index t, both
// starting from pi * n for a whole number n:
//   scaled:  (((pi * n) * t) / SampleRate) * k
//   divided:  ((pi * n) * t) / (k * SampleRate)
// The carrier angle Tk is scaled with n = 2 fk and k = 1 (a last * 1 changes
// no bit), S is scaled with n = 2P and k = D; V(pi) and V(2 pi) are divided,
// with n = P and n = 2P and k = D. That 2 pi * x is pi * 2x to the last bit
// holds because the double 2 pi is exactly twice the double pi.
//
// Angles with the same form, n and k are the same to the last bit, and so are
// some with different ones. Doubling or halving a double is exact (nothing
// here comes near the ends of the range), and rounding a doubled value gives
// the doubled rounded value, so:
//  - scaled (2n, k) is scaled (n, 2k): its quotient is twice the quotient of
//    n, and twice that times k rounds as it does times 2k;
//  - divided (2n, 2k) is divided (n, k): dividend and divisor are doubled;
//  - divided (n, 1) is scaled (n, 1): the same operations in the same order;
//  - with n = 0 every angle is +0, as t is never negative.
// Reduced turns an angle into the one representative of those rules, so that
// angles that reduce alike share one sine.
struct AngleKey {
  enum class Form : std::uint8_t { kScaled, kDivided };
  Form form;
  std::int64_t n;
  std::int64_t k;  // at least 1
  friend bool operator==(const AngleKey&, const AngleKey&) = default;
};

static_assert(kTwoPi == 2 * kPi);

AngleKey Reduced(AngleKey angle) {
  if (angle.n == 0) return {AngleKey::Form::kScaled, 0, 1};
  if (angle.form == AngleKey::Form::kDivided) {
    while (angle.n % 2 == 0 && angle.k % 2 == 0) {
      angle.n /= 2;
      angle.k /= 2;
    }
    if (angle.k != 1) return angle;
    angle.form = AngleKey::Form::kScaled;
  }
  while (angle.n % 2 == 0) {
    angle.n /= 2;
    angle.k *= 2;
  }
  return angle;
}

// An angle ready to evaluate at every sample.
struct Angle {
  bool divided = false;
  double start = 0.0;  // pi * n
  double k = 1.0;      // k for a scaled angle, k * SampleRate for a divided one

  Angle() = default;
  explicit Angle(const AngleKey& key)
      : divided(key.form == AngleKey::Form::kDivided),
        start(kPi * static_cast<double>(key.n)),
        k(static_cast<double>(divided ? key.k * SampleRate : key.k)) {}

  double At(double t) const { return divided ? (start * t) / k : ((start * t) / SampleRate) * k; }
};

// How a factor is made from the sines of its sample.
enum class Rule : std::uint8_t {
  kFloorSinT1TimesSine,  // floor(sin(T1)) * sin(angle)
  kFloorCosT1TimesSine,  // floor(cos(T1)) * sin(angle)
  kSine,                 // sin(angle)
  kTanOfSine,            // tan(sin(angle))
  kFloorTan,             // floor(tan(angle))
  kRandom,               // rnd(sin(angle)), worked out before the samples
};

AngleKey CarrierAngle(std::int32_t pitch) {
  return {AngleKey::Form::kScaled, 2 * static_cast<std::int64_t>(pitch), 1};
}

struct RowMaking {
  Rule rule;
  AngleKey angle;
};

RowMaking MakingOf(Wave wave, const ModRow& row, std::int32_t f1) {
  const std::int64_t p = static_cast<std::int64_t>(row.multiply) * f1;
  const AngleKey s{AngleKey::Form::kScaled, 2 * p, row.divide};
  const AngleKey vPi{AngleKey::Form::kDivided, p, row.divide};
  const AngleKey v2Pi{AngleKey::Form::kDivided, 2 * p, row.divide};
  switch (wave) {
    case Wave::kFloorSinT1SinS:
      return {Rule::kFloorSinT1TimesSine, s};
    case Wave::kFloorCosT1SinS:
      return {Rule::kFloorCosT1TimesSine, s};
    case Wave::kSinS:
      return {Rule::kSine, s};
    case Wave::kTanSinS:
      return {Rule::kTanOfSine, s};
    case Wave::kSinVPi:
      return {Rule::kSine, vPi};
    case Wave::kTanSinV2Pi:
      return {Rule::kTanOfSine, v2Pi};
    case Wave::kRndSinV2Pi:
      return {Rule::kRandom, v2Pi};
    case Wave::kFloorTanVPi:
      return {Rule::kFloorTan, vPi};
  }
  return {Rule::kSine, s};
}

using OscillatorSet = unsigned;  // one bit per oscillator
constexpr OscillatorSet kAllOscillators = (1u << kOscillatorCount) - 1;
constexpr OscillatorSet Bit(int osc) {
  return 1u << static_cast<unsigned>(osc);
}

// Where a sample's factors are found: first the distinct factors of the rows
// that are on, then the random row's, then the factors of the rows that are
// off, which stay as they are, in row order.
constexpr int kRandomValue = kModRowCount;
constexpr int kFirstKeptValue = kRandomValue + 1;
constexpr int kMaxValues = kFirstKeptValue + kModRowCount;
constexpr int kMaxAngles = 1 + kOscillatorCount + kModRowCount;  // T1, carriers, rows

// Everything about a note that stays fixed while it renders.
class NotePlan {
 public:
  NotePlan() = default;
  NotePlan(const Patch& patch, const OscTones& tones, const ModFactors& factors,
           std::int32_t length)
      : length_(length) {
    const std::int32_t f1 = tones.tone1;
    const std::int32_t pitches[kOscillatorCount] = {f1, tones.tone2, tones.tone3};
    AngleIndex(CarrierAngle(f1));  // T1 first
    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      Oscillator& plan = oscillators_[osc];
      plan.balance = patch.envelope[osc];
      plan.carrier = AngleIndex(CarrierAngle(pitches[osc]));
      sineUsers_[plan.carrier] |= Bit(osc);
      for (int r = 0; r < kRowsPerOscillator; ++r) {
        const ModRow& row = patch.rows[osc][r];
        if (!row.IsOn()) {
          plan.chain[r] = kFirstKeptValue + osc * kRowsPerOscillator + r;
          keptValues_[plan.chain[r]] = factors.at(osc, r);
          continue;
        }
        assert(row.divide >= 1);
        const RowMaking making = MakingOf(kRowWaves[osc][r], row, f1);
        plan.gatedBySinT1 = plan.gatedBySinT1 || making.rule == Rule::kFloorSinT1TimesSine;
        plan.gatedByCosT1 = plan.gatedByCosT1 || making.rule == Rule::kFloorCosT1TimesSine;
        if (making.rule == Rule::kRandom) {
          randomAngle_ = Angle(Reduced(making.angle));
          hasRandomRow_ = true;
          plan.chain[r] = kRandomValue;
        } else {
          plan.chain[r] = FactorIndex(making, osc);
        }
        rowsOn_.push_back({osc, r});
      }
      needCosT1_ = needCosT1_ || plan.gatedByCosT1;
    }
    // What each set of live oscillators needs, worked out once.
    for (OscillatorSet live = 0; live <= kAllOscillators; ++live) {
      Needs& needs = needs_[live];
      for (int a = 1; a < static_cast<int>(angles_.size()); ++a) {
        if ((sineUsers_[a] & live) != 0) needs.sines.push_back(a);
      }
      for (int f = 0; f < factorCount_; ++f) {
        if ((factors_[f].users & live) != 0) needs.factors.push_back(f);
      }
    }
  }

  bool HasRandomRow() const { return hasRandomRow_; }
  double RandomRowSine(std::int32_t i) const { return std::sin(randomAngle_.At(i)); }

  // Samples begin..end - 1 of all three oscillators, sample i at out[osc][i -
  // begin]. randomFactors[i - begin] is the random row's factor of sample i
  // when the row is on.
  void Render(std::int32_t begin, std::int32_t end, const double* randomFactors,
              const NoteBlock& out) const {
    std::array<double, kMaxAngles> sines{};
    std::array<double, kMaxValues> values = keptValues_;
    for (std::int32_t i = begin; i < end; ++i) {
      const double t = i;
      double sinT1;
      double cosT1;
      SinCosT1(t, sinT1, cosT1);
      // A floor row whose floor term is 0 makes its factor a zero, and so the
      // sample: the oscillator's other factors cannot change it and need not
      // be computed.
      OscillatorSet live = 0;
      for (int osc = 0; osc < kOscillatorCount; ++osc) {
        const Oscillator& plan = oscillators_[osc];
        const bool silenced = (plan.gatedBySinT1 && std::floor(sinT1) == 0.0) ||
                              (plan.gatedByCosT1 && std::floor(cosT1) == 0.0);
        if (!silenced) live |= Bit(osc);
      }
      Evaluate(t, sinT1, cosT1, live, sines, values);
      const auto at = static_cast<std::size_t>(i - begin);
      if (hasRandomRow_) values[kRandomValue] = randomFactors[at];

      const EnvelopeAngle envelope = EnvelopeAt(i, length_);
      for (int osc = 0; osc < kOscillatorCount; ++osc) {
        std::int16_t& sample = out[static_cast<std::size_t>(osc)][at];
        if ((live & Bit(osc)) == 0) {
          sample = 0;
          continue;
        }
        const Oscillator& plan = oscillators_[osc];
        const std::int16_t level = EnvelopeLevel(envelope, plan.balance);
        double x = level * sines[plan.carrier];
        for (const int value : plan.chain) x = x * values[value];
        sample = ToInt16(x);
      }
    }
  }

  // The factors of the rows that are on, as the last sample leaves them.
  void StoreLastFactors(const std::vector<double>& randomFactors, ModFactors& factors) const {
    std::array<double, kMaxAngles> sines{};
    std::array<double, kMaxValues> values = keptValues_;
    const double t = length_;
    double sinT1;
    double cosT1;
    SinCosT1(t, sinT1, cosT1);
    Evaluate(t, sinT1, cosT1, kAllOscillators, sines, values);
    if (hasRandomRow_) values[kRandomValue] = randomFactors[static_cast<std::size_t>(length_)];
    for (const auto& [osc, r] : rowsOn_) factors.at(osc, r) = values[oscillators_[osc].chain[r]];
  }

 private:
  struct Oscillator {
    std::int32_t balance = 0;
    int carrier = 0;                              // index of its angle
    std::array<int, kRowsPerOscillator> chain{};  // index of each row's factor in the values
    bool gatedBySinT1 = false;                    // has a floor(sin(T1)) row
    bool gatedByCosT1 = false;                    // has a floor(cos(T1)) row
  };
  struct Factor {
    Rule rule;
    int angle;
    OscillatorSet users;  // the oscillators whose samples need it
  };
  // The sines (besides T1's) and the factors a sample needs for the
  // oscillators that its floor rows leave live.
  struct Needs {
    FixedList<int, kMaxAngles> sines;
    FixedList<int, kModRowCount> factors;
  };

  int AngleIndex(const AngleKey& key) {
    const AngleKey reduced = Reduced(key);
    const auto found = std::find(angleKeys_.begin(), angleKeys_.end(), reduced);
    if (found != angleKeys_.end()) return static_cast<int>(found - angleKeys_.begin());
    angleKeys_.push_back(reduced);
    angles_.push_back(Angle(reduced));
    return static_cast<int>(angles_.size()) - 1;
  }

  // Rows with the same rule and angle have the same factor: it is made once.
  int FactorIndex(const RowMaking& making, int osc) {
    const int angle = AngleIndex(making.angle);
    if (making.rule != Rule::kFloorTan) sineUsers_[angle] |= Bit(osc);
    for (int f = 0; f < factorCount_; ++f) {
      if (factors_[f].rule == making.rule && factors_[f].angle == angle) {
        factors_[f].users |= Bit(osc);
        return f;
      }
    }
    factors_[factorCount_] = {making.rule, angle, Bit(osc)};
    return factorCount_++;
  }

  void SinCosT1(double t, double& sinT1, double& cosT1) const {
    const double t1 = angles_[0].At(t);
    cosT1 = 0.0;
    if (needCosT1_) {
      ::sincos(t1, &sinT1, &cosT1);  // the same values as sin and cos, in one call
    } else {
      sinT1 = std::sin(t1);
    }
  }

  // The sines and factors a sample's live oscillators need.
  void Evaluate(double t, double sinT1, double cosT1, OscillatorSet live,
                std::array<double, kMaxAngles>& sines,
                std::array<double, kMaxValues>& values) const {
    const Needs& needs = needs_[live];
    sines[0] = sinT1;
    for (const int a : needs.sines) sines[a] = std::sin(angles_[a].At(t));
    for (const int f : needs.factors) {
      const Factor& factor = factors_[f];
      const double sine = sines[static_cast<std::size_t>(factor.angle)];
      switch (factor.rule) {
        case Rule::kFloorSinT1TimesSine:
          values[f] = std::floor(sinT1) * sine;
          break;
        case Rule::kFloorCosT1TimesSine:
          values[f] = std::floor(cosT1) * sine;
          break;
        case Rule::kSine:
          values[f] = sine;
          break;
        case Rule::kTanOfSine:
          values[f] = std::tan(sine);
          break;
        case Rule::kFloorTan:
          values[f] = std::floor(std::tan(angles_[static_cast<std::size_t>(factor.angle)].At(t)));
          break;
        case Rule::kRandom:
          break;
      }
    }
  }

  std::int32_t length_ = 1;
  FixedList<AngleKey, kMaxAngles> angleKeys_;
  FixedList<Angle, kMaxAngles> angles_;  // [0] is T1
  std::array<OscillatorSet, kMaxAngles> sineUsers_{};
  std::array<Factor, kModRowCount> factors_{};
  int factorCount_ = 0;
  std::array<double, kMaxValues> keptValues_{};   // the rows that are off
  std::array<Needs, kAllOscillators + 1> needs_;  // by the set of live oscillators
  std::array<Oscillator, kOscillatorCount> oscillators_;
  FixedList<std::pair<int, int>, kModRowCount> rowsOn_;  // (oscillator, row)
  bool needCosT1_ = false;
  bool hasRandomRow_ = false;
  Angle randomAngle_{AngleKey{AngleKey::Form::kScaled, 0, 1}};
};

// Samples per task of the pool: small enough to share a note out evenly among
// the threads, large enough that handing them out costs next to nothing.
constexpr std::int32_t kChunkSamples = 512;

int ChunkCount(std::int32_t samples) {
  return static_cast<int>((samples + kChunkSamples - 1) / kChunkSamples);
}

// Runs fill(begin, end) over the chunks of samples 0..length.
template <typename Fill>
void ForEachChunk(RenderPool& pool, std::int32_t length, const Fill& fill,
                  const RenderPool::Finished& finished = {}) {
  const std::int32_t samples = length + 1;
  pool.Run(
      ChunkCount(samples),
      [&](int chunk) {
        const std::int32_t begin = chunk * kChunkSamples;
        fill(begin, std::min(begin + kChunkSamples, samples));
      },
      finished);
}

// Samples a streamed note renders at a time, its random row's factors held
// for them.
constexpr std::int32_t kStreamChunk = 256;

}  // namespace

struct NoteStream::State {
  NotePlan plan;
  std::int32_t noteLength = 0;
  RandomGenerator startRandom;  // the generator as the note starts
  RandomGenerator random;       // the generator as sample `next` finds it
  std::int32_t next = 0;
  std::array<double, kStreamChunk> randomFactors{};
};

NoteStream::NoteStream() : state_(std::make_unique<State>()) {}
NoteStream::~NoteStream() = default;

void NoteStream::Start(const Patch& patch, const OscTones& tones, std::int32_t noteLength,
                       const ModFactors& factors, const RandomGenerator& random) {
  assert(noteLength >= 1 && noteLength < kSampleBufferLength);
  State& state = *state_;
  state.plan = NotePlan(patch, tones, factors, noteLength);
  state.noteLength = noteLength;
  state.startRandom = random;
  state.random = random;
  state.next = 0;
}

std::int32_t NoteStream::NoteLength() const {
  return state_->noteLength;
}

void NoteStream::Render(std::int32_t from, std::int32_t to, const NoteBlock& out) {
  State& state = *state_;
  assert(0 <= from && from <= to && to <= state.noteLength + 1);
  const NotePlan& plan = state.plan;
  // The generator runs over every sample in order: a range that does not
  // start where the last one ended first brings it there.
  if (plan.HasRandomRow()) {
    if (from < state.next) {
      state.random = state.startRandom;
      state.next = 0;
    }
    for (; state.next < from; ++state.next) state.random.Rnd(plan.RandomRowSine(state.next));
  }
  for (std::int32_t begin = from; begin < to; begin += kStreamChunk) {
    const std::int32_t end = std::min(begin + kStreamChunk, to);
    if (plan.HasRandomRow()) {
      for (std::int32_t i = begin; i < end; ++i) {
        state.randomFactors[static_cast<std::size_t>(i - begin)] =
            state.random.Rnd(plan.RandomRowSine(i));
      }
      state.next = end;
    }
    NoteBlock part;
    for (std::size_t osc = 0; osc < part.size(); ++osc) {
      part[osc] = out[osc].subspan(static_cast<std::size_t>(begin - from));
    }
    plan.Render(begin, end, state.randomFactors.data(), part);
  }
}

EnvelopeAngle EnvelopeAt(std::int32_t i, std::int32_t noteLength) {
  const double phi = (kPi * i) / (noteLength * 2);
  return {std::sin(phi), std::cos(phi)};
}

std::int16_t EnvelopeLevel(const EnvelopeAngle& angle, std::int32_t balance) {
  const double rise = angle.sine * balance;
  const double fall = angle.cosine * (EnvelopeScale - balance);
  return ToInt16(rise + fall);
}

void RenderNote(const Patch& patch, Sounds& sounds, ModFactors& factors,
                const ProgressFn& progress) {
  RenderPool callerAlone(1);
  RenderNote(patch, sounds, factors, callerAlone, progress);
}

void RenderNote(const Patch& patch, Sounds& sounds, ModFactors& factors, RenderPool& pool,
                const ProgressFn& progress) {
  // The settings cannot change while a note renders, so they are read once.
  const std::int32_t length = sounds.noteLength;
  // The note length slider keeps it within the sample buffers.
  assert(length >= 1 && length < kSampleBufferLength);
  if (length < 1 || length >= kSampleBufferLength) return;
  const NotePlan plan(patch, sounds.tones, factors, length);
  if (progress) progress(0, length);

  // Only the random row carries anything from one sample to the next, the
  // generator, and only its sines go in: they are made in parallel, then the
  // generator runs over them in order, also on the samples that the floor
  // rows silence.
  std::vector<double> randomFactors;
  if (plan.HasRandomRow()) {
    randomFactors.resize(static_cast<std::size_t>(length) + 1);
    ForEachChunk(pool, length, [&](std::int32_t begin, std::int32_t end) {
      for (std::int32_t i = begin; i < end; ++i) {
        randomFactors[static_cast<std::size_t>(i)] = plan.RandomRowSine(i);
      }
    });
    for (double& value : randomFactors) value = sounds.random.Rnd(value);
  }

  std::int32_t reported = 0;
  const int chunks = ChunkCount(length + 1);
  ForEachChunk(
      pool, length,
      [&](std::int32_t begin, std::int32_t end) {
        NoteBlock out;
        for (std::size_t osc = 0; osc < out.size(); ++osc) {
          out[osc] = std::span(sounds.sampleBuffers[osc]).subspan(static_cast<std::size_t>(begin));
        }
        plan.Render(begin, end, plan.HasRandomRow() ? randomFactors.data() + begin : nullptr, out);
      },
      [&](int chunksDone) {
        if (!progress) return;
        // The note length is told once the last sample is there; before it,
        // how far the samples are there, at each kProgressStep passed.
        if (chunksDone == chunks) {
          progress(length, length);
          return;
        }
        const std::int32_t reached = std::min(chunksDone * kChunkSamples, length - 1);
        if (reached / kProgressStep > reported / kProgressStep) {
          progress(reached, length);
          reported = reached;
        }
      });
  plan.StoreLastFactors(randomFactors, factors);
}

}  // namespace vorix
