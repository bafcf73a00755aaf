// Synthesises the game's ten sound effects as 16-bit mono 44.1 kHz WAV files, then reads them
// back and prints a table (duration, peak, clipped samples, edge levels) to check them.
//
//   gen_sounds [OUTPUT_DIR]        default: resources/Sounds
//
// Everything is made here from sines, filtered noise and envelopes, with a small room reverb for
// polish, from a fixed seed: the same program always writes the same bytes. Each clip is faded
// in and out over a few milliseconds so none clicks, and normalised to its own peak level in the
// mix (the table in main).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2 * PI;
constexpr double MAX_SECONDS = 1.5;

using Signal = std::vector<double>;

Signal Silence(double seconds) {
    return Signal(static_cast<size_t>(std::lround(seconds * RATE)), 0.0);
}
double TimeOf(size_t i) {
    return static_cast<double>(i) / RATE;
}

// --- noise ----------------------------------------------------------------------------------

// White noise in -1..1 from a fixed seed. mt19937's output is fixed by the standard; the scaling
// to a double is done here so no library distribution can change the numbers.
class Noise {
  public:
    explicit Noise(uint32_t seed) : m_gen(seed) {}
    double Next() { return static_cast<double>(m_gen() >> 8) / 8388608.0 - 1.0; }

  private:
    std::mt19937 m_gen;
};

// --- envelopes ------------------------------------------------------------------------------

// Attack, decay to sustain, hold, release; times in seconds, returns 0..1.
struct Adsr {
    double attack, decay, sustain, hold, release;
    double operator()(double t) const {
        if (t < 0) return 0;
        if (t < attack) return 0.5 - 0.5 * std::cos(PI * t / attack);
        t -= attack;
        if (t < decay) return 1 - (1 - sustain) * (t / decay);
        t -= decay;
        if (t < hold) return sustain;
        t -= hold;
        if (t < release) return sustain * (1 - t / release) * (1 - t / release);
        return 0;
    }
    double Length() const { return attack + decay + hold + release; }
};

// A struck envelope: a short raised-cosine attack, then exponential decay with time constant tau.
double Strike(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return 0.5 - 0.5 * std::cos(PI * t / attack);
    return std::exp(-(t - attack) / tau);
}

// 1 except over the last 6 ms before `length`, where it falls smoothly to 0: voices cut off at
// a set length end without a click.
double TailFade(double t, double length) {
    const double fade = std::min(0.006, length / 4);
    double left = length - t;
    if (left >= fade) return 1;
    if (left <= 0) return 0;
    return 0.5 - 0.5 * std::cos(PI * left / fade);
}

// --- filters --------------------------------------------------------------------------------

// RBJ cookbook biquad; coefficients can be reset every sample for sweeps.
class Biquad {
  public:
    void LowPass(double freq, double q) { Set(freq, q, 0); }
    void HighPass(double freq, double q) { Set(freq, q, 1); }
    void BandPass(double freq, double q) { Set(freq, q, 2); }
    double Process(double x) {
        double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

  private:
    void Set(double freq, double q, int kind) {
        freq = std::clamp(freq, 10.0, RATE * 0.45);
        double w = TWO_PI * freq / RATE;
        double c = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        double b0, b1, b2;
        if (kind == 0) {
            b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        } else if (kind == 1) {
            b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        } else {
            b0 = alpha, b1 = 0, b2 = -alpha;
        }
        m_b0 = b0 / a0, m_b1 = b1 / a0, m_b2 = b2 / a0;
        m_a1 = -2 * c / a0, m_a2 = (1 - alpha) / a0;
    }
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

void LowPass(Signal& s, double freq, double q = 0.707) {
    Biquad f;
    f.LowPass(freq, q);
    for (double& v : s) v = f.Process(v);
}

void HighPass(Signal& s, double freq, double q = 0.707) {
    Biquad f;
    f.HighPass(freq, q);
    for (double& v : s) v = f.Process(v);
}

// A small Schroeder room: four damped combs in parallel, two allpasses in series. `size` scales
// the delays, `feedback` sets the tail, `wet` the mix. The tail must fit the clip, so callers
// add silence at the end before calling this.
void Reverb(Signal& s, double wet, double feedback = 0.72, double size = 1.0, double damp = 0.35) {
    const double combMs[] = {29.7, 37.1, 41.1, 43.7};
    const double allpassMs[] = {5.0, 1.7};
    Signal out(s.size(), 0.0);
    for (double ms : combMs) {
        size_t d = static_cast<size_t>(ms * size * RATE / 1000);
        Signal buf(d, 0.0);
        size_t pos = 0;
        double lp = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            double y = buf[pos];
            lp = y * (1 - damp) + lp * damp;
            buf[pos] = s[i] + lp * feedback;
            pos = (pos + 1) % d;
            out[i] += y * 0.25;
        }
    }
    for (double ms : allpassMs) {
        size_t d = static_cast<size_t>(ms * size * RATE / 1000);
        Signal buf(d, 0.0);
        size_t pos = 0;
        for (double& v : out) {
            double b = buf[pos];
            double y = -0.5 * v + b;
            buf[pos] = v + 0.5 * b;
            pos = (pos + 1) % d;
            v = y;
        }
    }
    for (size_t i = 0; i < s.size(); ++i) s[i] = s[i] * (1 - wet * 0.5) + out[i] * wet;
}

// A single feedback echo (slap-back) for a little depth on short clicks.
void Echo(Signal& s, double delaySec, double gain, int repeats) {
    size_t d = static_cast<size_t>(delaySec * RATE);
    Signal dry = s;
    double g = gain;
    for (int r = 1; r <= repeats; ++r, g *= gain) {
        for (size_t i = d * r; i < s.size(); ++i) s[i] += dry[i - d * r] * g;
    }
}

// --- voices ---------------------------------------------------------------------------------

struct Partial {
    double ratio;  // of the fundamental
    double amp;
    double tau;  // decay time constant, seconds
};

// Adds a struck tone (mallet, bell, chime): a sum of decaying sines, each partial with its own
// decay, plus a slight random starting phase so stacked notes do not line up into a spike.
void AddStruck(Signal& s, double start, double freq, double gain, const std::vector<Partial>& partials,
               double attack, Noise& noise) {
    size_t i0 = static_cast<size_t>(start * RATE);
    for (const Partial& p : partials) {
        double f = freq * p.ratio;
        if (f > RATE * 0.45) continue;
        double phase = (noise.Next() + 1) * PI;
        double ring = p.tau * 9;  // by then the partial is 80 dB down
        size_t len = std::min(s.size() - std::min(s.size(), i0), static_cast<size_t>(ring * RATE));
        for (size_t k = 0; k < len; ++k) {
            double t = TimeOf(k);
            s[i0 + k] += gain * p.amp * Strike(t, attack, p.tau) * TailFade(t, ring) *
                         std::sin(TWO_PI * f * t + phase);
        }
    }
}

// Adds a sine whose frequency glides exponentially from f0 to f1 over `glide` seconds.
void AddGlide(Signal& s, double start, double f0, double f1, double glide, double gain,
              const std::function<double(double)>& env, double length) {
    size_t i0 = static_cast<size_t>(start * RATE);
    double phase = 0;
    for (size_t k = 0; i0 + k < s.size() && TimeOf(k) < length; ++k) {
        double t = TimeOf(k);
        double u = std::min(1.0, t / glide);
        double f = f0 * std::pow(f1 / f0, u);
        phase += TWO_PI * f / RATE;
        s[i0 + k] += gain * env(t) * TailFade(t, length) * std::sin(phase);
    }
}

// Adds a band of noise: band-pass filtered at `centre(t)` with quality q, shaped by env(t).
void AddNoiseBand(Signal& s, double start, double length, double gain,
                  const std::function<double(double)>& centre, double q,
                  const std::function<double(double)>& env, Noise& noise) {
    size_t i0 = static_cast<size_t>(start * RATE);
    Biquad a, b;  // two in series for a steeper band
    for (size_t k = 0; i0 + k < s.size() && TimeOf(k) < length; ++k) {
        double t = TimeOf(k);
        double c = centre(t);
        a.BandPass(c, q);
        b.BandPass(c, q);
        s[i0 + k] += gain * env(t) * TailFade(t, length) * b.Process(a.Process(noise.Next()));
    }
}

// Adds a soft brass-like note: harmonics falling off as 1/n^1.3, with vibrato that fades in.
void AddBrass(Signal& s, double start, double freq, double gain, const Adsr& env, double vibrato) {
    size_t i0 = static_cast<size_t>(start * RATE);
    double phase = 0;
    size_t len = static_cast<size_t>(env.Length() * RATE);
    for (size_t k = 0; k < len && i0 + k < s.size(); ++k) {
        double t = TimeOf(k);
        double vib = 1 + vibrato * std::min(1.0, t / 0.25) * std::sin(TWO_PI * 5.5 * t);
        phase += TWO_PI * freq * vib / RATE;
        double e = env(t);
        // Brighter while loud, mellower as it fades, as a real horn does.
        double v = 0;
        for (int n = 1; n <= 8; ++n) {
            if (freq * n > RATE * 0.4) break;
            double bright = std::pow(e, 0.15 * (n - 1));
            v += std::sin(n * phase) * bright / std::pow(n, 1.3);
        }
        s[i0 + k] += gain * e * v;
    }
}

double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}
// C5 = +3, E5 = +7, G5 = +10, C6 = +15 …
constexpr int C5 = 3, D5 = 5, E5 = 7, G5 = 10, A5 = 12, C6 = 15, D6 = 17, E6 = 19, G6 = 22, C7 = 27, E7 = 31;

// --- finishing ------------------------------------------------------------------------------

// DC blocker, fades at both ends, peak normalisation to full scale (main sets the clip's level).
void Finish(Signal& s, double fadeIn = 0.003, double fadeOut = 0.03) {
    HighPass(s, 25, 0.6);
    size_t in = static_cast<size_t>(fadeIn * RATE), out = static_cast<size_t>(fadeOut * RATE);
    for (size_t k = 0; k < in && k < s.size(); ++k) s[k] *= 0.5 - 0.5 * std::cos(PI * k / in);
    for (size_t k = 0; k < out && k < s.size(); ++k)
        s[s.size() - 1 - k] *= 0.5 - 0.5 * std::cos(PI * k / out);
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (double& v : s) v /= peak;
}

// --- the ten clips --------------------------------------------------------------------------

// A bright mallet "plink" for scoring in a bin. The game replays it pitched up by a quarter per
// step of the run (up to x3), so it is short, has few high partials that would turn shrill, and
// its fundamental sits in the middle (A5, 880 Hz → 2.6 kHz at x3).
Signal ItemHitBin(Noise& noise) {
    Signal s = Silence(0.62);
    const std::vector<Partial> mallet = {
        {1.0, 1.0, 0.16}, {2.0, 0.28, 0.08}, {3.01, 0.10, 0.045}, {4.2, 0.04, 0.025}, {0.5, 0.12, 0.10}};
    AddStruck(s, 0, Note(A5), 0.8, mallet, 0.0015, noise);
    // A fifth above, quieter, for a bell-like sparkle on top.
    AddStruck(s, 0, Note(A5) * 1.5, 0.18, {{1.0, 1.0, 0.09}, {2.0, 0.2, 0.04}}, 0.0015, noise);
    // The mallet's contact: a very short click of band-passed noise.
    AddNoiseBand(
        s, 0, 0.012, 0.5, [](double) { return 3500.0; }, 1.2,
        [](double t) { return Strike(t, 0.0005, 0.0025); }, noise);
    Reverb(s, 0.18, 0.65, 0.8);
    Finish(s, 0.001, 0.04);
    return s;
}

// A falling "wah-wah" for a wrong bin: two low reedy notes a fifth apart (B flat 3, then F 3),
// each sagging in pitch while its vowel closes from "a" to "o", like a muted horn sighing. The
// notes are low but their sound lives in the harmonics: a second formant sweeping from about
// 2.3 kHz down to 1 kHz carries them, so the clip is heard through a phone's small speaker, which
// gives almost nothing below 400 Hz. A soft thump under each note adds body on bigger speakers.
Signal Mistake(Noise& noise) {
    Signal s = Silence(0.56);
    auto note = [&](double start, double freq, double len) {
        Signal tone = Silence(len);
        const Adsr env{0.012, 0.06, 0.75, len - 0.14, 0.068};
        Biquad low, vowelA, vowelB;
        double phase = 0;
        for (size_t k = 0; k < tone.size(); ++k) {
            double t = TimeOf(k), u = t / len;
            double f = freq * (1 - 0.07 * u);  // sags, like a disappointed voice
            phase += TWO_PI * f / RATE;
            // A reed: every harmonic up to 6 kHz falling as 1/n, the even ones softer.
            double v = 0;
            for (int n = 1; f * n < 6000; ++n) v += std::sin(n * phase) / n * (n % 2 ? 1.0 : 0.6);
            double formant = 2300 * std::pow(1000.0 / 2300.0, std::min(1.0, u * 1.15));
            low.BandPass(620, 1.4);
            vowelA.BandPass(formant, 2.4);
            vowelB.BandPass(formant, 2.4);
            tone[k] = env(t) * (0.45 * low.Process(v) + 1.5 * vowelB.Process(vowelA.Process(v)) + 0.08 * v);
        }
        size_t i0 = static_cast<size_t>(start * RATE);
        for (size_t k = 0; k < tone.size() && i0 + k < s.size(); ++k) s[i0 + k] += tone[k];
    };
    note(0.0, 233.1, 0.18);
    note(0.19, 174.6, 0.30);
    AddGlide(
        s, 0.0, 140, 70, 0.08, 0.12, [](double t) { return Strike(t, 0.002, 0.05); }, 0.2);
    AddGlide(
        s, 0.19, 120, 55, 0.09, 0.14, [](double t) { return Strike(t, 0.002, 0.06); }, 0.25);
    AddNoiseBand(
        s, 0.0, 0.03, 0.05, [](double) { return 1500.0; }, 0.9,
        [](double t) { return Strike(t, 0.001, 0.008); }, noise);
    Reverb(s, 0.1, 0.6, 0.7);
    Finish(s, 0.002, 0.05);
    return s;
}

// An airy throw: noise swept up through a resonant band and back down, swelling and fading.
Signal Woosh(Noise& noise) {
    const double len = 0.42;
    Signal s = Silence(len + 0.06);
    auto centre = [len](double t) {
        double u = t / len;
        return 350.0 * std::pow(3200.0 / 350.0, std::sin(PI * std::pow(u, 0.8)));  // up, then down
    };
    auto env = [len](double t) {
        double u = t / len;
        return std::pow(std::sin(PI * std::pow(u, 0.7)), 1.6);
    };
    AddNoiseBand(s, 0, len, 1.0, centre, 1.6, env, noise);
    // A wider, quieter band an octave up adds air.
    AddNoiseBand(
        s, 0, len, 0.35, [&](double t) { return centre(t) * 2.2; }, 0.8, env, noise);
    Reverb(s, 0.12, 0.6, 0.9);
    Finish(s, 0.004, 0.04);
    return s;
}

// Picking an item up: a light, rising "tick" with a soft high body.
Signal StartDrag(Noise& noise) {
    Signal s = Silence(0.16);
    AddGlide(
        s, 0, 1100, 1750, 0.03, 0.8, [](double t) { return Strike(t, 0.001, 0.018); }, 0.12);
    AddNoiseBand(
        s, 0, 0.01, 0.35, [](double) { return 5000.0; }, 1.5,
        [](double t) { return Strike(t, 0.0003, 0.0015); }, noise);
    Echo(s, 0.035, 0.16, 1);
    Finish(s, 0.001, 0.02);
    return s;
}

// Putting it back: the same family, falling and a little lower and duller.
Signal EndDrag(Noise& noise) {
    Signal s = Silence(0.17);
    AddGlide(
        s, 0, 950, 560, 0.04, 0.8, [](double t) { return Strike(t, 0.001, 0.022); }, 0.13);
    AddNoiseBand(
        s, 0, 0.012, 0.3, [](double) { return 2500.0; }, 1.2,
        [](double t) { return Strike(t, 0.0003, 0.002); }, noise);
    LowPass(s, 5000);
    Echo(s, 0.04, 0.15, 1);
    Finish(s, 0.001, 0.02);
    return s;
}

// A boost arriving: a fast rising arpeggio of chimes, each with a detuned twin for shimmer, over
// a glitter of high noise.
Signal BoostCollected(Noise& noise) {
    Signal s = Silence(1.05);
    const int notes[] = {C6, E6, G6, C7, E7};
    const std::vector<Partial> chime = {{1.0, 1.0, 0.22}, {2.0, 0.25, 0.1}, {3.0, 0.08, 0.05}};
    for (int n = 0; n < 5; ++n) {
        double at = 0.055 * n;
        double f = Note(notes[n]);
        double g = 0.45 * (0.8 + 0.05 * n);
        AddStruck(s, at, f, g, chime, 0.002, noise);
        AddStruck(s, at, f * 1.004, g * 0.6, chime, 0.002, noise);  // beating twin: the shimmer
    }
    // Glitter: bright noise grains scattered over the arpeggio, fading with it.
    for (int k = 0; k < 14; ++k) {
        double at = 0.02 + 0.045 * k + 0.01 * noise.Next();
        double c = 6000 + 2500 * noise.Next();
        double g = 0.25 * std::exp(-k / 6.0);
        AddNoiseBand(
            s, at, 0.04, g, [c](double) { return c; }, 4.0, [](double t) { return Strike(t, 0.001, 0.008); },
            noise);
    }
    Reverb(s, 0.28, 0.75, 1.1);
    Finish(s, 0.002, 0.08);
    return s;
}

// One coin counted: a short bright metallic tick with inharmonic partials, two quick strikes.
Signal CoinsBalance(Noise& noise) {
    Signal s = Silence(0.22);
    // Inharmonic partials read as metal; kept below 12 kHz so the tick stays bright, not shrill.
    const std::vector<Partial> metal = {{1.0, 1.0, 0.05}, {2.32, 0.45, 0.03}, {4.25, 0.2, 0.018}};
    AddStruck(s, 0, 1975.5, 0.5, metal, 0.0008, noise);      // B6
    AddStruck(s, 0.045, 2637.0, 0.6, metal, 0.0008, noise);  // E7
    AddNoiseBand(
        s, 0, 0.008, 0.2, [](double) { return 8000.0; }, 2.0,
        [](double t) { return Strike(t, 0.0002, 0.0012); }, noise);
    Echo(s, 0.03, 0.2, 2);
    Finish(s, 0.001, 0.03);
    return s;
}

// A star awarded: two bell notes a fifth apart, the second brighter, ringing into a soft room.
Signal StarCollected(Noise& noise) {
    Signal s = Silence(1.2);
    const std::vector<Partial> bell = {
        {1.0, 1.0, 0.35}, {2.0, 0.4, 0.2}, {2.76, 0.22, 0.12}, {5.4, 0.08, 0.05}, {0.5, 0.1, 0.3}};
    AddStruck(s, 0, Note(G5), 0.5, bell, 0.002, noise);
    AddStruck(s, 0, Note(G5) * 1.003, 0.25, bell, 0.002, noise);
    AddStruck(s, 0.09, Note(D6), 0.55, bell, 0.002, noise);
    AddStruck(s, 0.09, Note(D6) * 0.997, 0.25, bell, 0.002, noise);
    AddStruck(s, 0.09, Note(G6), 0.15, {{1.0, 1.0, 0.25}}, 0.002, noise);
    for (int k = 0; k < 8; ++k) {
        double at = 0.1 + 0.06 * k;
        AddNoiseBand(
            s, at, 0.05, 0.12 * std::exp(-k / 3.0), [](double) { return 9000.0; }, 3.0,
            [](double t) { return Strike(t, 0.001, 0.01); }, noise);
    }
    Reverb(s, 0.3, 0.78, 1.2);
    Finish(s, 0.002, 0.1);
    return s;
}

// A particle burst: a round "pop" (fast downward blip) with a puff of air.
Signal Particle(Noise& noise) {
    Signal s = Silence(0.14);
    AddGlide(
        s, 0, 1400, 320, 0.035, 1.0, [](double t) { return Strike(t, 0.0008, 0.02); }, 0.12);
    AddNoiseBand(
        s, 0, 0.03, 0.35, [](double t) { return 3000.0 - 30000.0 * t; }, 1.0,
        [](double t) { return Strike(t, 0.0005, 0.006); }, noise);
    Echo(s, 0.028, 0.18, 1);
    Finish(s, 0.001, 0.02);
    return s;
}

// The results fanfare: C-E-G rising and a held high C, horn-like, doubled by a soft bell.
Signal ShowResults(Noise& noise) {
    Signal s = Silence(1.42);
    const int notes[] = {C5, E5, G5, C6};
    const double starts[] = {0.0, 0.12, 0.24, 0.38};
    for (int n = 0; n < 4; ++n) {
        bool last = n == 3;
        Adsr env = last ? Adsr{0.02, 0.12, 0.75, 0.42, 0.32} : Adsr{0.015, 0.05, 0.7, 0.05, 0.08};
        AddBrass(s, starts[n], Note(notes[n]), last ? 0.55 : 0.45, env, last ? 0.006 : 0.0);
        // The octave below on the last note gives the ending body.
        if (last) AddBrass(s, starts[n], Note(notes[n] - 12), 0.25, env, 0.004);
        AddStruck(s, starts[n], Note(notes[n]) * 2, 0.12, {{1.0, 1.0, 0.15}, {2.0, 0.2, 0.06}}, 0.002, noise);
    }
    LowPass(s, 7000);
    Reverb(s, 0.25, 0.75, 1.2);
    Finish(s, 0.003, 0.12);
    return s;
}

// --- files ----------------------------------------------------------------------------------

std::vector<int16_t> ToPcm(const Signal& s) {
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0, 1.0) * 32767));
    return pcm;
}

void Put32(std::ofstream& f, uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    f.write(reinterpret_cast<const char*>(b), 4);
}
void Put16(std::ofstream& f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    f.write(reinterpret_cast<const char*>(b), 2);
}

bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& pcm) {
    std::ofstream f(path, std::ios::binary);
    uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    f.write("RIFF", 4);
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, RATE);
    Put32(f, RATE * 2);
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (int16_t v : pcm) Put16(f, static_cast<uint16_t>(v));
    return static_cast<bool>(f);
}

// Reads back a file this program wrote (canonical 44-byte header).
bool ReadWav(const std::filesystem::path& path, int& rate, int& channels, int& bits,
             std::vector<int16_t>& pcm) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 44 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
        std::string(d.begin() + 8, d.begin() + 16) != "WAVEfmt ")
        return false;
    auto u16 = [&](size_t o) { return static_cast<int>(d[o] | (d[o + 1] << 8)); };
    auto u32 = [&](size_t o) {
        return static_cast<uint32_t>(u16(o)) | (static_cast<uint32_t>(u16(o + 2)) << 16);
    };
    channels = u16(22);
    rate = static_cast<int>(u32(24));
    bits = u16(34);
    uint32_t bytes = u32(40);
    if (44 + static_cast<size_t>(bytes) > d.size()) return false;
    pcm.resize(bytes / 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(u16(44 + 2 * i));
    return true;
}

struct Clip {
    const char* name;
    Signal (*make)(Noise&);
    uint32_t seed;
    double peakDbfs;  // the clip's peak, its level in the mix
};

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : "resources/Sounds";
    std::filesystem::create_directories(dir);
    // File names are the sound controller's clip fields without their "m_" prefix.
    //
    // Levels: in play up to three effects overlap (a pick-up tick, its throw's woosh and the
    // last item's hit; a hit, a woosh and a boost chime; stars ringing into each other), and the
    // sum has to stay below full scale however their starts fall. So each clip peaks at its part
    // in the mix: the feedback the player listens for (hit, mistake, stars) loudest, the chimes
    // under it, the ticks and the woosh that come with every throw well below. The channels add
    // their own volume on top (the hit 0.8, the woosh 0.65). scripts/sound-mix.sh measures the sum.
    const Clip clips[] = {
        {"showResults", ShowResults, 101, -3},
        {"itemHitBin", ItemHitBin, 102, -4},
        {"particle", Particle, 103, -5},
        {"mistake", Mistake, 104, -6},
        {"woosh", Woosh, 105, -8},
        {"boostCollected", BoostCollected, 106, -9},
        {"coinsBalance", CoinsBalance, 107, -10},
        {"start_drag", StartDrag, 108, -12},
        {"end_drag", EndDrag, 109, -12},
        {"star_collected", StarCollected, 110, -7},
    };
    int failures = 0;
    std::printf("%-16s %8s %6s %5s %9s %8s %7s %6s %6s  %s\n", "clip", "seconds", "rate", "bits", "peak dBFS",
                "RMS dBFS", "clipped", "first", "last", "check");
    for (const Clip& c : clips) {
        Noise noise(c.seed);
        Signal s = c.make(noise);
        for (double& v : s) v *= std::pow(10.0, c.peakDbfs / 20.0);
        std::filesystem::path path = dir / (std::string(c.name) + ".wav");
        if (!WriteWav(path, ToPcm(s))) {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            return 1;
        }
        int rate = 0, channels = 0, bits = 0;
        std::vector<int16_t> pcm;
        if (!ReadWav(path, rate, channels, bits, pcm)) {
            std::fprintf(stderr, "cannot read back %s\n", path.string().c_str());
            return 1;
        }
        int peak = 0, clipped = 0;
        double energy = 0;
        for (int16_t v : pcm) {
            energy += static_cast<double>(v) * v;
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            if (v >= 32767 || v <= -32767) ++clipped;
        }
        double seconds = static_cast<double>(pcm.size()) / rate;
        double peakDb = 20 * std::log10(std::max(1, peak) / 32767.0);
        double rmsDb =
            10 * std::log10(std::max(1e-12, energy / std::max<size_t>(1, pcm.size())) / (32767.0 * 32767.0));
        int first = pcm.empty() ? 0 : std::abs(static_cast<int>(pcm.front()));
        int last = pcm.empty() ? 0 : std::abs(static_cast<int>(pcm.back()));
        bool ok = channels == 1 && rate == RATE && bits == 16 && seconds > 0.02 && seconds < MAX_SECONDS &&
                  clipped == 0 && std::abs(peakDb - c.peakDbfs) < 0.1 && first < 64 && last < 64;
        if (!ok) ++failures;
        std::printf("%-16s %8.3f %6d %5d %9.2f %8.2f %7d %6d %6d  %s\n", c.name, seconds, rate, bits, peakDb,
                    rmsDb, clipped, first, last, ok ? "ok" : "FAIL");
    }
    return failures == 0 ? 0 : 1;
}
