// Composes and synthesises the game's music as mono 22.05 kHz Ogg Vorbis files, then decodes them
// back and prints a table (length, peak, loudness against the effects, the step at the loop's
// seam, energy by band) to check them.
//
//   gen_music [OUTPUT_DIR [SOUNDS_DIR]]   default: resources/Music, effects read from resources/Sounds
//
//   menu_theme.ogg   96 beats a minute, 24 bars, 60 s: marimba tune over a soft pad, bass, plucks
//   play_theme.ogg  120 beats a minute, 32 bars, 64 s: the same family with a light beat
//   play_layer.ogg   the play theme's second layer, as long: hi-hats and a bell arpeggio, which the
//                    game mixes in once the level speeds up
//
// Every note is written into a circular buffer as long as the loop, so a note ringing past the
// end goes on at the start; the reverb and the filters run over the loop twice and keep the
// second pass, so their state at the seam is what it would be in endless play. The loop therefore
// has no seam to hear. Tunes come from a fixed seed, the encoder from a fixed stream serial: the
// same program always writes the same bytes. The level is set from the effects: the music's
// loudness sits MUSIC_UNDER_EFFECTS_DB under that of the effects the player listens for.
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The music's rate: what it holds lies under 10 kHz (a phone's speaker gives back little above), so
// 22.05 kHz keeps all of it at half the data; OpenAL resamples it to the device's rate.
constexpr int RATE = 22050;
constexpr int EFFECTS_RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2 * PI;
// How far under the effects the music sits (loudness over 400 ms windows).
constexpr double MUSIC_UNDER_EFFECTS_DB = 9.0;
// Highest peak a file may have before encoding (the codec adds a little).
constexpr double PEAK_LIMIT_DBFS = -3.0;
// Vorbis quality (-0.1 .. 1): 0 gives about 60 kbit/s for this mono music, clean to the ear for
// synthesised tones, a tenth of the file's PCM size.
constexpr float VORBIS_QUALITY = 0.0f;
constexpr long STREAM_SERIAL = 0x536f7274;

using Signal = std::vector<double>;

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// White noise in -1..1 from a fixed seed (the scaling is done here, not by a library
// distribution, so the numbers are fixed).
class Noise {
  public:
    explicit Noise(uint32_t seed) : m_gen(seed) {}
    double Next() { return static_cast<double>(m_gen() >> 8) / 8388608.0 - 1.0; }
    uint32_t Pick(uint32_t n) { return m_gen() % n; }

  private:
    std::mt19937 m_gen;
};

// RBJ cookbook biquad.
class Biquad {
  public:
    void LowPass(double f, double q) { Set(f, q, 0); }
    void HighPass(double f, double q) { Set(f, q, 1); }
    void BandPass(double f, double q) { Set(f, q, 2); }
    double Process(double x) {
        double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1, m_x1 = x, m_y2 = m_y1, m_y1 = y;
        return y;
    }

  private:
    void Set(double f, double q, int kind) {
        f = std::clamp(f, 10.0, RATE * 0.45);
        double w = TWO_PI * f / RATE, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        double b0, b1, b2;
        if (kind == 0)
            b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        else if (kind == 1)
            b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        else
            b0 = alpha, b1 = 0, b2 = -alpha;
        m_b0 = b0 / a0, m_b1 = b1 / a0, m_b2 = b2 / a0, m_a1 = -2 * c / a0, m_a2 = (1 - alpha) / a0;
    }
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0, m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// --- the loop ---------------------------------------------------------------------------------

// A loop of fixed length that notes are added to; what runs past the end wraps to the start.
struct Loop {
    Signal s;
    double beat;  // seconds
    explicit Loop(double seconds, double bpm)
        : s(static_cast<size_t>(std::lround(seconds * RATE)), 0.0), beat(60.0 / bpm) {}
    void Add(double at, const Signal& tone, double gain) {
        const size_t n = s.size();
        size_t i0 = static_cast<size_t>(std::lround(at * RATE)) % n;
        for (size_t k = 0; k < tone.size(); ++k) s[(i0 + k) % n] += gain * tone[k];
    }
    double Beat(double b) const { return b * beat; }
};

// Runs `process` over the loop twice (state carried over) and keeps the second pass: the filter
// meets the seam as it meets any other moment.
template <typename Fn>
void Circular(Signal& s, Fn process) {
    for (double v : s) process(v);
    for (double& v : s) v = process(v);
}

// A small Schroeder room (four damped combs, two allpasses), run circularly.
void Reverb(Signal& s, double wet, double feedback, double size) {
    const double combMs[] = {29.7, 37.1, 41.1, 43.7};
    const double allpassMs[] = {5.0, 1.7};
    struct Comb {
        Signal buf;
        size_t pos = 0;
        double lp = 0;
    };
    std::vector<Comb> combs;
    for (double ms : combMs) combs.push_back({Signal(static_cast<size_t>(ms * size * RATE / 1000), 0.0)});
    struct Allpass {
        Signal buf;
        size_t pos = 0;
    };
    std::vector<Allpass> aps;
    for (double ms : allpassMs) aps.push_back({Signal(static_cast<size_t>(ms * size * RATE / 1000), 0.0)});
    const double damp = 0.4;
    Circular(s, [&](double x) {
        double out = 0;
        for (Comb& c : combs) {
            double y = c.buf[c.pos];
            c.lp = y * (1 - damp) + c.lp * damp;
            c.buf[c.pos] = x + c.lp * feedback;
            c.pos = (c.pos + 1) % c.buf.size();
            out += y * 0.25;
        }
        for (Allpass& a : aps) {
            double b = a.buf[a.pos];
            double y = -0.5 * out + b;
            a.buf[a.pos] = out + 0.5 * b;
            a.pos = (a.pos + 1) % a.buf.size();
            out = y;
        }
        return x * (1 - wet * 0.5) + out * wet;
    });
}

// --- voices -----------------------------------------------------------------------------------

double Strike(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return 0.5 - 0.5 * std::cos(PI * t / attack);
    return std::exp(-(t - attack) / tau);
}

// The last 10 ms fall smoothly to zero, so no voice ends in a click.
double EndFade(double t, double length) {
    double left = length - t;
    if (left >= 0.01) return 1;
    if (left <= 0) return 0;
    return 0.5 - 0.5 * std::cos(PI * left / 0.01);
}

struct Partial {
    double ratio, amp, tau;
};

// A struck tone: decaying partials.
Signal Struck(double freq, const std::vector<Partial>& partials, double attack, double length, Noise& noise) {
    Signal s(static_cast<size_t>(length * RATE), 0.0);
    for (const Partial& p : partials) {
        double f = freq * p.ratio;
        if (f > RATE * 0.4) continue;
        double phase = (noise.Next() + 1) * PI;
        for (size_t k = 0; k < s.size(); ++k) {
            double t = static_cast<double>(k) / RATE;
            s[k] += p.amp * Strike(t, attack, p.tau) * std::sin(TWO_PI * f * t + phase);
        }
    }
    for (size_t k = 0; k < s.size(); ++k) s[k] *= EndFade(static_cast<double>(k) / RATE, length);
    return s;
}

// The tune's voice: a soft marimba (fundamental, a quiet fourth partial for the wooden knock).
Signal Marimba(double f, Noise& n) {
    return Struck(f, {{1, 1, 0.42}, {2, 0.12, 0.12}, {3.98, 0.18, 0.05}, {9.1, 0.03, 0.012}}, 0.004, 1.4, n);
}
// Short plucked chord notes.
Signal Pluck(double f, Noise& n) {
    return Struck(f, {{1, 1, 0.10}, {2, 0.35, 0.06}, {3, 0.18, 0.04}, {4, 0.08, 0.03}}, 0.003, 0.5, n);
}
// A small bell for sparkle.
Signal Bell(double f, Noise& n) {
    return Struck(f, {{1, 1, 0.25}, {2.76, 0.25, 0.08}, {5.4, 0.06, 0.03}}, 0.002, 1.0, n);
}
// A round bass note: a fundamental with the second and third harmonics, which carry it on a small
// speaker that cannot play the fundamental itself.
Signal Bass(double f, double length) {
    Signal s(static_cast<size_t>(length * RATE), 0.0);
    for (size_t k = 0; k < s.size(); ++k) {
        double t = static_cast<double>(k) / RATE;
        double e = Strike(t, 0.006, 0.45) * EndFade(t, length);
        s[k] = e * (std::sin(TWO_PI * f * t) + 0.55 * std::sin(TWO_PI * 2 * f * t) +
                    0.3 * std::sin(TWO_PI * 3 * f * t) * Strike(t, 0.006, 0.15));
    }
    return s;
}
// A warm pad chord: soft saw-like tones, slightly detuned pairs, slow swell, low-passed.
Signal Pad(const std::vector<int>& notes, double length) {
    Signal s(static_cast<size_t>(length * RATE), 0.0);
    for (int note : notes) {
        for (double detune : {0.997, 1.003}) {
            double f = Midi(note) * detune;
            for (size_t k = 0; k < s.size(); ++k) {
                double t = static_cast<double>(k) / RATE;
                double v = 0;
                for (int h = 1; h <= 6; ++h) v += std::sin(TWO_PI * f * h * t) / h;
                s[k] += v;
            }
        }
    }
    Biquad lp;
    lp.LowPass(1800, 0.7);
    for (size_t k = 0; k < s.size(); ++k) {
        double t = static_cast<double>(k) / RATE;
        double swell = std::min(1.0, t / 0.35) * std::min(1.0, (length - t) / 0.4);
        s[k] = lp.Process(s[k]) * std::max(0.0, swell);
    }
    return s;
}
// Band-passed noise with a struck envelope: shaker, hi-hat, clap.
Signal NoiseHit(double centre, double q, double tau, double length, Noise& n) {
    Signal s(static_cast<size_t>(length * RATE), 0.0);
    Biquad a, b;
    a.BandPass(centre, q);
    b.BandPass(centre, q);
    for (size_t k = 0; k < s.size(); ++k) {
        double t = static_cast<double>(k) / RATE;
        s[k] = Strike(t, 0.001, tau) * EndFade(t, length) * b.Process(a.Process(n.Next()));
    }
    return s;
}
// A soft kick: a sine gliding down, with a short knock a small speaker can give back.
Signal Kick(Noise& n) {
    const double length = 0.22;
    Signal s(static_cast<size_t>(length * RATE), 0.0);
    double phase = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        double t = static_cast<double>(k) / RATE;
        double f = 55 + 90 * std::exp(-t / 0.03);
        phase += TWO_PI * f / RATE;
        s[k] = Strike(t, 0.002, 0.07) * EndFade(t, length) * std::sin(phase);
    }
    Signal knock = NoiseHit(1200, 1.0, 0.006, 0.03, n);
    for (size_t k = 0; k < knock.size(); ++k) s[k] += 0.5 * knock[k];
    return s;
}

// --- the tunes --------------------------------------------------------------------------------

// A chord by its root (MIDI, octave 4) and whether it is minor.
struct Chord {
    int root;
    bool minor;
    std::vector<int> Tones() const { return {root, root + (minor ? 3 : 4), root + 7}; }
};
const Chord C{60, false}, G{67, false}, F{65, false}, Am{69, true}, Em{64, true}, Dm{62, true};

// The pentatonic steps of C major over two octaves, the tune's notes.
const std::vector<int> SCALE = {67, 69, 72, 74, 76, 79, 81, 84, 86};

struct NoteEvent {
    double beat;  // from the start of the tune
    int note;
};

// One four-bar phrase of the tune over `chords`: rhythm cells picked from the seed, chord tones on
// strong beats, steps of the scale between, a long note to close.
std::vector<NoteEvent> Phrase(const Chord* chords, uint32_t seed, double startBeat) {
    // Eighth-note slots of one bar that sound.
    static const std::vector<std::vector<int>> cells = {{0, 2, 4, 5, 6}, {0, 3, 6},       {0, 1, 2, 4},
                                                        {0, 4, 6, 7},    {0, 2, 3, 4, 6}, {1, 2, 4, 6}};
    Noise rng(seed);
    std::vector<NoteEvent> out;
    size_t idx = 4;  // the scale's E5
    for (int bar = 0; bar < 4; ++bar) {
        const std::vector<int> cell = bar == 3 ? std::vector<int>{0, 2} : cells[rng.Pick(cells.size())];
        for (int slot : cell) {
            const bool strong = slot % 4 == 0;
            if (strong || bar == 3) {
                // The chord tone (any octave) nearest a small move from the last note.
                int want = SCALE[idx] + static_cast<int>(rng.Pick(5)) - 2;
                size_t best = idx;
                int bestDist = 99;
                for (size_t i = 0; i < SCALE.size(); ++i) {
                    int pc = SCALE[i] % 12;
                    bool tone = false;
                    for (int t : chords[bar].Tones()) tone = tone || t % 12 == pc;
                    if (tone && std::abs(SCALE[i] - want) < bestDist)
                        best = i, bestDist = std::abs(SCALE[i] - want);
                }
                idx = best;
            } else {
                int step = static_cast<int>(rng.Pick(5)) - 2;
                if (step == 0) step = 1;
                idx = static_cast<size_t>(
                    std::clamp(static_cast<int>(idx) + step, 0, static_cast<int>(SCALE.size()) - 1));
            }
            out.push_back({startBeat + bar * 4 + slot * 0.5, SCALE[idx]});
        }
    }
    return out;
}

void PlayTune(Loop& loop, const std::vector<NoteEvent>& tune, double gain, Noise& n, int octave = 0) {
    for (const NoteEvent& e : tune) loop.Add(loop.Beat(e.beat), Marimba(Midi(e.note + 12 * octave), n), gain);
}

// Bass, pad and plucks under a chord per bar.
void Accompany(Loop& loop, const std::vector<Chord>& bars, bool busyBass, double padGain, double pluckGain,
               Noise& n) {
    for (size_t b = 0; b < bars.size(); ++b) {
        const double at = loop.Beat(4.0 * b);
        const Chord& c = bars[b];
        // An octave or two down: 87 to 165 Hz.
        const double root = Midi(c.root - 12 - (c.root >= 65 ? 12 : 0));
        if (busyBass) {
            for (int e = 0; e < 8; ++e) {
                double f = e % 4 == 3 ? root * 1.5 : (e == 6 ? root * 2 : root);
                loop.Add(at + loop.Beat(e * 0.5), Bass(f, loop.Beat(0.5)), e % 2 ? 0.2 : 0.3);
            }
        } else {
            loop.Add(at, Bass(root, loop.Beat(2)), 0.5);
            loop.Add(at + loop.Beat(2), Bass(root * 1.5, loop.Beat(2)), 0.4);
        }
        std::vector<int> padNotes = c.Tones();
        loop.Add(at, Pad(padNotes, loop.Beat(4) + 0.2), padGain);
        // Off-beat plucks of the chord, the friendly lilt.
        for (int e = 1; e < 8; e += 2) {
            const std::vector<int> t = c.Tones();
            loop.Add(at + loop.Beat(e * 0.5), Pluck(Midi(t[static_cast<size_t>(e / 2) % 3] + 12), n),
                     pluckGain);
        }
    }
}

std::vector<Chord> Repeat(std::initializer_list<std::vector<Chord>> parts) {
    std::vector<Chord> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Signal MenuTheme() {
    Loop loop(60.0, 96);
    Noise n(201);
    const std::vector<Chord> a = {C, Am, F, G}, b = {C, Em, F, G}, c = {F, G, Em, Am}, d = {F, G, C, G};
    const std::vector<Chord> bars = Repeat({a, b, a, b, c, d});
    Accompany(loop, bars, false, 0.022, 0.10, n);
    // Six phrases: a tune, its answer, the tune again, a new close, then a middle part.
    const uint32_t seeds[] = {11, 12, 11, 13, 14, 15};
    for (int p = 0; p < 6; ++p)
        PlayTune(loop, Phrase(&bars[static_cast<size_t>(p) * 4], seeds[p], p * 16.0), 0.5, n);
    // A soft shaker on the eighths.
    for (int e = 0; e < 24 * 8; ++e)
        loop.Add(loop.Beat(e * 0.5), NoiseHit(7000, 1.2, 0.02, 0.08, n), e % 2 ? 0.05 : 0.03);
    Reverb(loop.s, 0.35, 0.78, 1.2);
    return loop.s;
}

const std::vector<Chord> PLAY_BARS = [] {
    const std::vector<Chord> a = {C, G, Am, F}, b = {C, G, F, G}, c = {Am, F, C, G}, d = {Dm, F, G, G};
    return Repeat({a, b, a, b, c, d, c, b});
}();

Signal PlayTheme() {
    Loop loop(64.0, 120);
    Noise n(301);
    Accompany(loop, PLAY_BARS, true, 0.016, 0.09, n);
    const uint32_t seeds[] = {21, 22, 21, 23, 24, 25, 24, 26};
    for (int p = 0; p < 8; ++p)
        PlayTune(loop, Phrase(&PLAY_BARS[static_cast<size_t>(p) * 4], seeds[p], p * 16.0), 0.45, n);
    for (int beat = 0; beat < 32 * 4; ++beat) {
        if (beat % 2 == 0)
            loop.Add(loop.Beat(beat), Kick(n), 0.2);
        else
            loop.Add(loop.Beat(beat), NoiseHit(1800, 0.9, 0.045, 0.2, n), 0.35);  // the clap
        loop.Add(loop.Beat(beat + 0.5), NoiseHit(7500, 1.2, 0.018, 0.07, n), 0.06);
    }
    Reverb(loop.s, 0.25, 0.72, 1.0);
    return loop.s;
}

// The second layer: sixteenth hi-hats and a bell arpeggio climbing the chord.
Signal PlayLayer() {
    Loop loop(64.0, 120);
    Noise n(401);
    for (size_t b = 0; b < PLAY_BARS.size(); ++b) {
        const std::vector<int> t = PLAY_BARS[b].Tones();
        for (int s = 0; s < 16; ++s) {
            const double at = loop.Beat(4.0 * b + s * 0.25);
            loop.Add(at, NoiseHit(8000, 1.5, 0.012, 0.05, n), s % 4 == 2 ? 0.12 : 0.07);
            if (s % 2 == 0) {
                const int step = (s / 2) % 4;
                const int note = step == 3 ? t[1] + 12 : t[static_cast<size_t>(step)];
                loop.Add(at, Bell(Midi(note + 12), n), 0.22);
            }
        }
    }
    Reverb(loop.s, 0.3, 0.72, 1.0);
    return loop.s;
}

// --- measuring --------------------------------------------------------------------------------

void HighPassCircular(Signal& s, double f) {
    Biquad h;
    h.HighPass(f, 0.6);
    Circular(s, [&](double x) { return h.Process(x); });
}

double Peak(const Signal& s) {
    double p = 0;
    for (double v : s) p = std::max(p, std::abs(v));
    return p;
}

// Loudness over 400 ms windows (RMS, in dB of full scale), sorted.
std::vector<double> WindowLoudness(const Signal& s, int rate = RATE) {
    const size_t w = static_cast<size_t>(rate) * 2 / 5;
    std::vector<double> out;
    for (size_t i = 0; i + w <= s.size(); i += w / 4) {
        double e = 0;
        for (size_t k = i; k < i + w; ++k) e += s[k] * s[k];
        out.push_back(10 * std::log10(std::max(1e-12, e / w)));
    }
    std::sort(out.begin(), out.end());
    return out;
}
// The music's loudness: the median window.
double MusicLoudness(const Signal& s) {
    std::vector<double> l = WindowLoudness(s);
    return l.empty() ? -120 : l[l.size() / 2];
}

// A WAV of the effects (16-bit mono, canonical header, as gen_sounds writes them).
Signal ReadWav(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Signal s;
    if (d.size() < 44) return s;
    for (size_t i = 44; i + 1 < d.size(); i += 2)
        s.push_back(static_cast<int16_t>(d[i] | (d[i + 1] << 8)) / 32768.0);
    return s;
}

// The effects' loudness: each clip the player listens for (the hit, the mistake, a star) at its
// channel's volume, its loudest 400 ms; the mean of the three in dB.
double EffectsLoudness(const std::filesystem::path& sounds) {
    struct E {
        const char* name;
        double volume;
    } effects[] = {{"itemHitBin", 0.8}, {"mistake", 1.0}, {"star_collected", 1.0}};
    double sum = 0;
    for (const E& e : effects) {
        Signal s = ReadWav(sounds / (std::string(e.name) + ".wav"));
        for (double& v : s) v *= e.volume;
        s.resize(std::max<size_t>(s.size(), EFFECTS_RATE * 2 / 5), 0.0);
        sum += WindowLoudness(s, EFFECTS_RATE).back();
    }
    return sum / 3;
}

// Share of energy below 300 Hz (what a phone's speaker hardly gives back), 300 Hz to 6 kHz, above.
void Bands(const Signal& s, double& low, double& mid, double& high) {
    Biquad l1, l2, h1, h2;
    l1.LowPass(300, 0.7), l2.LowPass(300, 0.7), h1.HighPass(6000, 0.7), h2.HighPass(6000, 0.7);
    double el = 0, eh = 0, et = 0;
    for (double v : s) {
        double a = l2.Process(l1.Process(v)), b = h2.Process(h1.Process(v));
        el += a * a, eh += b * b, et += v * v;
    }
    low = el / et, high = eh / et, mid = std::max(0.0, 1 - low - high);
}

// --- files ------------------------------------------------------------------------------------

bool WriteOgg(const std::filesystem::path& path, const Signal& s) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, RATE, VORBIS_QUALITY) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", path.stem().string().c_str());
    vorbis_comment_add_tag(&vc, "LICENSE", "CC0-1.0");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, STREAM_SERIAL);
    std::ofstream f(path, std::ios::binary);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) {
        f.write(reinterpret_cast<const char*>(og.header), og.header_len);
        f.write(reinterpret_cast<const char*>(og.body), og.body_len);
    }
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t chunk = std::min<size_t>(4096, s.size() - pos);
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i) buf[0][i] = static_cast<float>(s[pos + i]);
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            pos += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    f.write(reinterpret_cast<const char*>(og.header), og.header_len);
                    f.write(reinterpret_cast<const char*>(og.body), og.body_len);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return static_cast<bool>(f);
}

// Decodes a file this program wrote back to samples in -1..1.
bool ReadOgg(const std::filesystem::path& path, Signal& out, int& rate, int& channels) {
    OggVorbis_File vf;
    if (ov_fopen(path.string().c_str(), &vf) != 0) return false;
    const vorbis_info* vi = ov_info(&vf, -1);
    rate = static_cast<int>(vi->rate);
    channels = vi->channels;
    char buf[8192];
    int section = 0;
    long got;
    while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0)
        for (long i = 0; i + 1 < got; i += 2)
            out.push_back(static_cast<int16_t>(static_cast<unsigned char>(buf[i]) |
                                               (static_cast<unsigned char>(buf[i + 1]) << 8)) /
                          32768.0);
    ov_clear(&vf);
    return true;
}

struct Track {
    const char* name;
    Signal (*make)();
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "resources/Music";
    const std::filesystem::path sounds = argc > 2 ? argv[2] : "resources/Sounds";
    std::filesystem::create_directories(dir);
    const double effects = EffectsLoudness(sounds);
    std::printf("effects' loudness (hit, mistake, star at their volumes): %.1f dBFS\n", effects);

    Signal menu = MenuTheme(), play = PlayTheme(), layer = PlayLayer();
    for (Signal* s : {&menu, &play, &layer}) HighPassCircular(*s, 40);
    // Each theme's level from the effects; the layer takes the play theme's gain, so the two
    // together are the play theme grown by a layer, not a louder piece.
    auto gainFor = [&](const Signal& s, double peakOf) {
        double g = std::pow(10.0, (effects - MUSIC_UNDER_EFFECTS_DB - MusicLoudness(s)) / 20);
        return std::min(g, std::pow(10.0, PEAK_LIMIT_DBFS / 20) / peakOf);
    };
    Signal both(play.size());
    for (size_t i = 0; i < play.size(); ++i) both[i] = play[i] + layer[i];
    const double gMenu = gainFor(menu, Peak(menu));
    const double gPlay = gainFor(play, Peak(both));
    for (double& v : menu) v *= gMenu;
    for (double& v : play) v *= gPlay;
    for (double& v : layer) v *= gPlay;

    const Track tracks[] = {{"menu_theme", nullptr}, {"play_theme", nullptr}, {"play_layer", nullptr}};
    const Signal* signals[] = {&menu, &play, &layer};
    int failures = 0;
    std::printf("%-11s %7s %6s %9s %9s %8s %9s %9s %6s %6s %6s %8s  %s\n", "file", "seconds", "kB",
                "peak dBFS", "loud dBFS", "vs fx dB", "seam step", "step p99", "<300", "mid", ">6k",
                "ch/rate", "check");
    Signal decodedPlay;
    for (int t = 0; t < 3; ++t) {
        const std::filesystem::path path = dir / (std::string(tracks[t].name) + ".ogg");
        if (!WriteOgg(path, *signals[t])) {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            return 1;
        }
        Signal d;
        int rate = 0, channels = 0;
        if (!ReadOgg(path, d, rate, channels) || d.size() != signals[t]->size()) {
            std::fprintf(stderr, "cannot read back %s\n", path.string().c_str());
            return 1;
        }
        if (t == 1) decodedPlay = d;
        if (t == 2)  // the layer is measured with the theme it joins
            for (size_t i = 0; i < d.size(); ++i) d[i] += decodedPlay[i];
        std::vector<double> steps(d.size() - 1);
        for (size_t i = 1; i < d.size(); ++i) steps[i - 1] = std::abs(d[i] - d[i - 1]);
        std::sort(steps.begin(), steps.end());
        const double p99 = steps[steps.size() * 99 / 100];
        const double seam = std::abs(d.front() - d.back());
        const double peak = Peak(d);
        const double loud = MusicLoudness(d);
        double low, mid, high;
        Bands(d, low, mid, high);
        const double seconds = static_cast<double>(d.size()) / rate;
        const auto kb = static_cast<double>(std::filesystem::file_size(path)) / 1024;
        const bool ok = channels == 1 && rate == RATE && seconds >= 60 && peak < 1.0 && seam <= p99 &&
                        std::abs(effects - loud - MUSIC_UNDER_EFFECTS_DB) < (t == 2 ? 3.0 : 1.0) &&
                        low < 0.35;
        if (!ok) ++failures;
        std::printf("%-11s %7.2f %6.0f %9.2f %9.1f %8.1f %9.4f %9.4f %5.0f%% %5.0f%% %5.0f%% %d/%d  %s%s\n",
                    tracks[t].name, seconds, kb, 20 * std::log10(peak), loud, effects - loud, seam, p99,
                    low * 100, mid * 100, high * 100, channels, rate, ok ? "ok" : "FAIL",
                    t == 2 ? " (with the theme)" : "");
    }
    return failures == 0 ? 0 : 1;
}
