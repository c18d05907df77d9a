#include "renderer.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sample_math.h"

namespace vorix {
namespace {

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

bool UsesDividedAngle(Wave wave) {
  return wave == Wave::kSinVPi || wave == Wave::kTanSinV2Pi || wave == Wave::kRndSinV2Pi ||
         wave == Wave::kFloorTanVPi;
}

double DividedAngleConstant(Wave wave) {
  return wave == Wave::kTanSinV2Pi || wave == Wave::kRndSinV2Pi ? kTwoPi : kPi;
}

// What stays fixed for a row that is on during one note.
struct ActiveRow {
  Wave wave;
  double* factor;
  double angleStep;  // 2 pi * P for the scaled angle, c * P for the divided angle
  double divide;     // D for the scaled angle, D * SampleRate for the divided angle
};

// The active rows of one oscillator and how its carrier is found.
struct OscillatorPlan {
  std::vector<ActiveRow> rows;  // in row order
  double carrierStep = 0;       // 2 pi * pitch
  bool carrierIsT1 = false;     // same pitch as oscillator 1: same carrier
  bool gatedBySinT1 = false;    // has a floor(sin(T1)) row
  bool gatedByCosT1 = false;    // has a floor(cos(T1)) row
  bool hasRandomRow = false;
};

// S, the scaled angle: D multiplies it.
double ScaledAngle(const ActiveRow& row, double t) {
  return ((row.angleStep * t) / SampleRate) * row.divide;
}

// V(c), the divided angle: D * SampleRate divides it.
double DividedAngle(const ActiveRow& row, double t) {
  return (row.angleStep * t) / row.divide;
}

double RowFactor(const ActiveRow& row, double t, double sinT1, double cosT1,
                 RandomGenerator& random) {
  switch (row.wave) {
    case Wave::kFloorSinT1SinS:
      return std::floor(sinT1) * std::sin(ScaledAngle(row, t));
    case Wave::kFloorCosT1SinS:
      return std::floor(cosT1) * std::sin(ScaledAngle(row, t));
    case Wave::kSinS:
      return std::sin(ScaledAngle(row, t));
    case Wave::kTanSinS:
      return std::tan(std::sin(ScaledAngle(row, t)));
    case Wave::kSinVPi:
      return std::sin(DividedAngle(row, t));
    case Wave::kTanSinV2Pi:
      return std::tan(std::sin(DividedAngle(row, t)));
    case Wave::kRndSinV2Pi:
      return random.Rnd(std::sin(DividedAngle(row, t)));
    case Wave::kFloorTanVPi:
      return std::floor(std::tan(DividedAngle(row, t)));
  }
  return 1.0;
}

}  // namespace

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
  // The settings cannot change while a note renders, so they are read once.
  const std::int32_t length = sounds.noteLength;
  // The note length slider keeps it within the sample buffers.
  assert(length >= 1 && length < kSampleBufferLength);
  if (length < 1 || length >= kSampleBufferLength) return;
  const std::int16_t f1 = sounds.tones.tone1;
  const std::int16_t pitches[kOscillatorCount] = {f1, sounds.tones.tone2, sounds.tones.tone3};
  const double t1Step = kTwoPi * f1;

  std::array<OscillatorPlan, kOscillatorCount> plans;
  bool needCosT1 = false;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    OscillatorPlan& plan = plans[osc];
    plan.carrierStep = kTwoPi * pitches[osc];
    plan.carrierIsT1 = pitches[osc] == f1;
    for (int r = 0; r < kRowsPerOscillator; ++r) {
      const ModRow& row = patch.rows[osc][r];
      if (!row.IsOn()) continue;
      const Wave wave = kRowWaves[osc][r];
      const std::int32_t p = row.multiply * f1;
      if (UsesDividedAngle(wave)) {
        plan.rows.push_back({wave, &factors.at(osc, r), DividedAngleConstant(wave) * p,
                             static_cast<double>(row.divide * SampleRate)});
      } else {
        plan.rows.push_back(
            {wave, &factors.at(osc, r), kTwoPi * p, static_cast<double>(row.divide)});
      }
      plan.gatedBySinT1 = plan.gatedBySinT1 || wave == Wave::kFloorSinT1SinS;
      plan.gatedByCosT1 = plan.gatedByCosT1 || wave == Wave::kFloorCosT1SinS;
      plan.hasRandomRow = plan.hasRandomRow || wave == Wave::kRndSinV2Pi;
    }
    needCosT1 = needCosT1 || plan.gatedByCosT1;
  }

  RandomGenerator& random = sounds.random;
  for (std::int32_t i = 0; i <= length; ++i) {
    const double t = i;
    if (progress && (i % kProgressStep == 0 || i == length)) progress(i, length);

    const EnvelopeAngle envelope = EnvelopeAt(i, length);
    // The sine alone where the cosine is not needed; the compiler would
    // otherwise compute both together at every sample.
    const double t1 = (t1Step * t) / SampleRate;
    double sinT1;
    double cosT1 = 0.0;
    if (needCosT1) {
      ::sincos(t1, &sinT1, &cosT1);  // the same values as sin and cos, in one call
    } else {
      sinT1 = std::sin(t1);
    }
    const bool lastSample = i == length;

    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      const OscillatorPlan& plan = plans[osc];
      // A floor row whose floor term is 0 makes its factor a zero, and so the
      // sample: the other rows' factors cannot change it and need not be
      // computed. The random row still runs, to keep the generator's sequence,
      // and the last sample computes every factor, since they outlast the note.
      const bool silenced = !lastSample && ((plan.gatedBySinT1 && std::floor(sinT1) == 0.0) ||
                                            (plan.gatedByCosT1 && std::floor(cosT1) == 0.0));
      if (silenced) {
        if (plan.hasRandomRow) {
          for (const ActiveRow& row : plan.rows) {
            if (row.wave == Wave::kRndSinV2Pi)
              *row.factor = RowFactor(row, t, sinT1, cosT1, random);
          }
        }
        sounds.sampleBuffers[osc][i] = 0;
        continue;
      }
      for (const ActiveRow& row : plan.rows) *row.factor = RowFactor(row, t, sinT1, cosT1, random);

      const std::int16_t level = EnvelopeLevel(envelope, patch.envelope[osc]);
      const double carrier =
          plan.carrierIsT1 ? sinT1 : std::sin((plan.carrierStep * t) / SampleRate);
      double x = level * carrier;
      for (int r = 0; r < kRowsPerOscillator; ++r) x = x * factors.at(osc, r);
      sounds.sampleBuffers[osc][i] = ToInt16(x);
    }
  }
}

}  // namespace vorix
