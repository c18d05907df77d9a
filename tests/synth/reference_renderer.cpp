/*
 * Renders a note's three oscillators into 16-bit buffers and builds two patches with every row on.
 * Each sample takes the envelope levels first, then the row factors, then multiplies each tone's
 * sine by both. The factors and the random generator belong to the caller and keep their last
 * state.
 */
#include "reference_renderer.h"

#include <cmath>
#include <cstdint>

namespace vorix::testing {
namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 6.283185307179586;

std::int16_t Int16(double x) {
  const double r = std::nearbyint(x);
  if (r > 32767) return 32767;
  if (r < -32768) return -32768;
  return static_cast<std::int16_t>(r);
}

}  // namespace

void ReferenceRenderNote(const Patch& patch, Sounds& sounds, ModFactors& m) {
  for (int i = 0; i <= sounds.noteLength; i++) {
    const int L = sounds.noteLength;
    const int f[3] = {sounds.tones.tone1, sounds.tones.tone2, sounds.tones.tone3};
    const int f1 = f[0];

    std::int16_t level[3];
    for (int k = 0; k < 3; k++) {
      // The level ends the note at a and starts it at 1500 - a, so 200 goes from 1300 to 200.
      const int a = patch.envelope[k];
      const double phi = (kPi * i) / (L * 2);
      const double rise = std::sin(phi) * a;
      const double fall = std::cos(phi) * (1500 - a);
      level[k] = Int16(rise + fall);
    }

    for (int osc = 0; osc < 3; osc++) {
      for (int r = 0; r < 5; r++) {
        const ModRow& row = patch.rows[osc][r];
        // A row that is off keeps the factor the caller left in m, which is still multiplied in
        // below.
        if (row.on != 1) continue;
        const int M = row.multiply;
        const int D = row.divide;
        // Every row follows the first tone: with f1 98 and M and D both 2, S runs at 392 Hz, V2pi
        // at 98 and Vpi at 49.
        const int P = M * f1;
        const double S = (((kTwoPi * P) * i) / 44100) * D;
        const double Vpi = ((kPi * P) * i) / (D * 44100);
        const double V2pi = ((kTwoPi * P) * i) / (D * 44100);
        const double T1 = ((kTwoPi * f1) * i) / 44100;
        double factor = 1;
        if (osc == 0) {
          if (r == 0 || r == 3) {
            const double s = std::sin(S);
            // The floor is -1 while the sine is negative and otherwise 0, bar 1 at an exact peak,
            // so s passes, inverted, for half of each period.
            const double g = std::floor(std::sin(T1));
            factor = g * s;
          }
          if (r == 1) factor = std::sin(Vpi);
          if (r == 2) factor = std::tan(std::sin(V2pi));
          if (r == 4) factor = std::tan(std::sin(S));
        } else if (osc == 1) {
          if (r == 0) {
            const double s = std::sin(S);
            const double g = std::floor(std::sin(T1));
            factor = g * s;
          }
          if (r == 1) factor = std::sin(Vpi);
          if (r == 2) {
            // A negative sine reseeds the generator, zero repeats its last value and a positive
            // one steps it on, so samples must be made in order.
            const float single = sounds.random.Rnd(std::sin(V2pi));
            factor = single;
          }
          if (r == 3) {
            const double s = std::sin(S);
            const double g = std::floor(std::cos(T1));
            factor = g * s;
          }
          if (r == 4) factor = std::floor(std::tan(Vpi));
        } else {
          if (r == 3) {
            factor = std::sin(S);
          } else {
            factor = std::sin(Vpi);
          }
        }
        m.at(osc, r) = factor;
      }
    }

    for (int k = 0; k < 3; k++) {
      const double T = ((kTwoPi * f[k]) * i) / 44100;
      double x = level[k] * std::sin(T);
      x = x * m.at(k, 0);
      x = x * m.at(k, 1);
      x = x * m.at(k, 2);
      x = x * m.at(k, 3);
      x = x * m.at(k, 4);
      sounds.sampleBuffers[k][i] = Int16(x);
    }
  }
}

Patch EveryRowAtStartValues() {
  Patch patch;
  for (auto& rows : patch.rows) {
    for (ModRow& row : rows) row.on = 1;
  }
  return patch;
}

Patch AllRowsOn() {
  Patch patch;
  patch.envelope = {200, 900, 1500};
  for (int osc = 0; osc < 3; ++osc) {
    for (int row = 0; row < 5; ++row) {
      // Both values stay within 1 to 16, so no divide is 0; osc 1, row 2 gets 12 and 5.
      patch.rows[osc][row] = {1, 1 + (osc * 5 + row * 3) % 16, 1 + (osc * 7 + row * 5 + 3) % 16};
    }
  }
  return patch;
}

}  // namespace vorix::testing
