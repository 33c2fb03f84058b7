// Writes the demo disc: Demo.bin (raw 2352-byte audio sectors, 16-bit little-endian stereo at
// 44100 Hz) and Demo.cue, twelve short pieces of synthesized music, each in its own key and
// tempo. Run by the build: make_demo_disc <folder>.
//
// Every piece is a four-chord progression played by a soft pad, a plucked arpeggio and a bass,
// with a quiet kick and shaker; it fades in and out briefly and is scaled to a peak well below
// full scale, so that it never clips. The output is the same on every run.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFramesPerSector = 588;
constexpr int kSectorsPerSecond = 75;
constexpr double kPeak = 0.70; // of full scale: about -3 dBFS
constexpr double kFadeIn = 0.015; // s
constexpr double kFadeOut = 0.35; // s

struct Piece
{
    int root; // MIDI note of the key's tonic, in the octave of the pad
    bool minor;
    double bpm;
    double seconds; // 4 to 8
    std::array<int, 4> degrees; // the progression, as 0-based scale degrees
    int beatsPerChord;
    int stepsPerBeat; // of the arpeggio
};

// Twelve keys, twelve tempos.
constexpr Piece kPieces[] = {
    {60, false, 112, 6.0, {0, 4, 5, 3}, 2, 2}, // C major
    {57, true, 84, 7.0, {0, 5, 2, 6}, 2, 2}, // A minor
    {55, false, 128, 5.5, {0, 3, 4, 0}, 2, 2}, // G major
    {52, true, 96, 6.5, {0, 3, 6, 2}, 2, 2}, // E minor
    {62, false, 120, 8.0, {0, 5, 3, 4}, 4, 2}, // D major
    {59, true, 72, 7.5, {0, 6, 5, 6}, 2, 2}, // B minor
    {53, false, 104, 4.5, {0, 3, 5, 4}, 2, 2}, // F major
    {50, true, 136, 5.0, {0, 5, 3, 4}, 4, 2}, // D minor
    {58, false, 90, 6.8, {0, 4, 5, 3}, 2, 2}, // B flat major
    {55, true, 116, 4.0, {0, 3, 6, 2}, 2, 2}, // G minor
    {51, false, 78, 7.8, {0, 5, 3, 4}, 2, 2}, // E flat major
    {48, true, 140, 5.2, {0, 6, 5, 4}, 4, 2}, // C minor
};

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

double frequencyOf(double midi)
{
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// One period of a sum of harmonics, played back with linear interpolation.
class Wavetable
{
public:
    explicit Wavetable(std::initializer_list<double> harmonics)
        : m_table(kSize + 1)
    {
        double peak = 0;
        for (int k = 0; k <= kSize; ++k) {
            double v = 0;
            int n = 1;
            for (const double amplitude : harmonics)
                v += amplitude * std::sin(2 * std::numbers::pi * n++ * k / kSize);
            m_table[size_t(k)] = v;
            peak = std::max(peak, std::abs(v));
        }
        for (double &v : m_table)
            v /= peak;
    }

    [[nodiscard]] double at(double phase) const // phase in periods
    {
        const double x = (phase - std::floor(phase)) * kSize;
        const auto k = size_t(x);
        return m_table[k] + (m_table[k + 1] - m_table[k]) * (x - double(k));
    }

private:
    static constexpr int kSize = 2048;
    std::vector<double> m_table;
};

struct Stereo
{
    std::vector<double> left, right;
    explicit Stereo(size_t frames)
        : left(frames)
        , right(frames)
    { }
    [[nodiscard]] size_t frames() const { return left.size(); }
    void add(size_t frame, double value, double pan) // pan -1 left .. 1 right
    {
        if (frame >= frames())
            return;
        left[frame] += value * std::sqrt((1 - pan) / 2);
        right[frame] += value * std::sqrt((1 + pan) / 2);
    }
};

enum class Voice { Pad, Pluck, Bass };

// Loudness over a note's life, t seconds after its start; it lasts `length` and then releases.
double envelope(Voice voice, double t, double length)
{
    struct Shape
    {
        double attack, decay, release; // decay 0: held
    };
    constexpr Shape shapes[] = {{0.06, 0, 0.15}, {0.004, 0.22, 0.06}, {0.01, 0.5, 0.08}};
    const Shape &s = shapes[int(voice)];
    double e = std::min(t / s.attack, 1.0);
    if (s.decay > 0)
        e *= std::exp(-std::max(t - s.attack, 0.0) / s.decay);
    if (t > length)
        e *= std::max(0.0, 1 - (t - length) / s.release);
    return e;
}

double releaseOf(Voice voice)
{
    constexpr double releases[] = {0.15, 0.06, 0.08};
    return releases[int(voice)];
}

void addNote(Stereo &out, const Wavetable &wave, Voice voice, double start, double length,
             double midi, double gain, double pan, double detuneCents = 0)
{
    const double frequency = frequencyOf(midi + detuneCents / 100);
    const auto first = size_t(start * kRate);
    const auto count = size_t((length + releaseOf(voice)) * kRate);
    for (size_t k = 0; k < count; ++k) {
        const double t = double(k) / kRate;
        out.add(first + k, gain * envelope(voice, t, length) * wave.at(frequency * t), pan);
    }
}

void addKick(Stereo &out, double start, double gain)
{
    const auto first = size_t(start * kRate);
    double phase = 0;
    for (size_t k = 0; k < size_t(0.3 * kRate); ++k) {
        const double t = double(k) / kRate;
        phase += (50 + 60 * std::exp(-t / 0.03)) / kRate;
        out.add(first + k, gain * std::exp(-t / 0.12) * std::sin(2 * std::numbers::pi * phase), 0);
    }
}

void addShaker(Stereo &out, double start, double gain, uint32_t &noise)
{
    const auto first = size_t(start * kRate);
    double previous = 0;
    for (size_t k = 0; k < size_t(0.06 * kRate); ++k) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const double white = double(noise) / 4294967296.0 * 2 - 1;
        const double bright = white - previous; // a first difference keeps the hiss high
        previous = white;
        out.add(first + k, gain * std::exp(-double(k) / kRate / 0.015) * bright, 0.2);
    }
}

// The chord tones (MIDI) on a scale degree: a triad in close position.
std::array<double, 3> triad(const Piece &piece, int degree)
{
    const std::array<int, 7> &scale = piece.minor ? kMinor : kMajor;
    std::array<double, 3> notes {};
    for (int k = 0; k < 3; ++k) {
        const int step = degree + 2 * k;
        notes[size_t(k)] = piece.root + scale[size_t(step % 7)] + 12 * (step / 7);
    }
    return notes;
}

Stereo render(const Piece &piece, size_t frames)
{
    static const Wavetable pad({1.0, 0.35, 0.12});
    static const Wavetable pluck({1.0, 0.45, 0.25, 0.12, 0.05});
    static const Wavetable bass({1.0, 0.3});
    Stereo out(frames);
    uint32_t noise = 0x2545F491u + uint32_t(piece.root);

    const double beat = 60.0 / piece.bpm;
    const double chordLength = beat * piece.beatsPerChord;
    const double seconds = double(frames) / kRate;
    const int chords = int(std::ceil(seconds / chordLength));
    constexpr int pattern[] = {0, 1, 2, 3, 2, 1}; // up and down; 3 is the root an octave up
    int step = 0;
    for (int c = 0; c < chords; ++c) {
        const double start = c * chordLength;
        // The piece comes home to its tonic at the end.
        const int degree = c == chords - 1 ? 0 : piece.degrees[size_t(c % 4)];
        const std::array<double, 3> chord = triad(piece, degree);
        for (const double note : chord) {
            addNote(out, pad, Voice::Pad, start, chordLength, note, 0.07, -0.5, -4);
            addNote(out, pad, Voice::Pad, start, chordLength, note, 0.07, 0.5, +4);
        }
        addNote(out, bass, Voice::Bass, start, beat * 2, chord[0] - 24, 0.30, 0);
        if (piece.beatsPerChord == 4)
            addNote(out, bass, Voice::Bass, start + 2 * beat, beat * 2, chord[0] - 24, 0.22, 0);
        const int steps = piece.beatsPerChord * piece.stepsPerBeat;
        const double stepLength = beat / piece.stepsPerBeat;
        for (int s = 0; s < steps; ++s, ++step) {
            const int tone = pattern[step % 6];
            const double midi = (tone == 3 ? chord[0] + 12 : chord[size_t(tone)]) + 12;
            addNote(out, pluck, Voice::Pluck, start + s * stepLength, stepLength, midi, 0.16,
                    s % 2 ? 0.35 : -0.35);
        }
        for (int b = 0; b < piece.beatsPerChord; ++b) {
            addKick(out, start + b * beat, b % 2 ? 0.12 : 0.2);
            addShaker(out, start + (b + 0.5) * beat, 0.05, noise);
        }
    }
    return out;
}

// Short fades at both ends, then a scale that puts the loudest sample at kPeak.
std::vector<int16_t> finish(Stereo &sound)
{
    const size_t frames = sound.frames();
    double peak = 1e-9;
    for (size_t k = 0; k < frames; ++k) {
        const double t = double(k) / kRate;
        const double left = double(frames - k) / kRate;
        const double fade =
            std::min({1.0, t / kFadeIn,
                      0.5 - 0.5 * std::cos(std::numbers::pi * std::min(1.0, left / kFadeOut))});
        sound.left[k] *= fade;
        sound.right[k] *= fade;
        peak = std::max({peak, std::abs(sound.left[k]), std::abs(sound.right[k])});
    }
    const double scale = kPeak * 32767 / peak;
    std::vector<int16_t> samples(frames * 2);
    for (size_t k = 0; k < frames; ++k) {
        samples[2 * k] = int16_t(std::lround(sound.left[k] * scale));
        samples[2 * k + 1] = int16_t(std::lround(sound.right[k] * scale));
    }
    return samples;
}

std::string msf(size_t sectors)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02zu:%02zu:%02zu", sectors / (60 * kSectorsPerSecond),
                  sectors / kSectorsPerSecond % 60, sectors % kSectorsPerSecond);
    return text;
}

void putLittleEndian(std::ofstream &out, const std::vector<int16_t> &samples)
{
    std::vector<char> bytes(samples.size() * 2);
    for (size_t k = 0; k < samples.size(); ++k) {
        const auto v = uint16_t(samples[k]);
        bytes[2 * k] = char(v & 0xff);
        bytes[2 * k + 1] = char(v >> 8);
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Writes next to the target and renames, so that an interrupted build leaves no half file.
bool writeDisc(const std::filesystem::path &folder)
{
    const std::filesystem::path bin = folder / "Demo.bin";
    const std::filesystem::path cue = folder / "Demo.cue";
    std::ofstream binOut(bin.string() + ".part", std::ios::binary | std::ios::trunc);
    std::ofstream cueOut(cue.string() + ".part", std::ios::trunc);
    cueOut << "REM A demo disc of synthesized music, made when the player is built\n"
           << "FILE \"Demo.bin\" BINARY\n";
    size_t sector = 0;
    int number = 1;
    for (const Piece &piece : kPieces) {
        const auto sectors = size_t(std::lround(piece.seconds * kSectorsPerSecond));
        Stereo sound = render(piece, sectors * kFramesPerSector);
        putLittleEndian(binOut, finish(sound));
        char track[64];
        std::snprintf(track, sizeof track, "  TRACK %02d AUDIO\n    INDEX 01 %s\n", number++,
                      msf(sector).c_str());
        cueOut << track;
        sector += sectors;
    }
    binOut.close();
    cueOut.close();
    if (!binOut || !cueOut)
        return false;
    std::error_code error;
    std::filesystem::rename(bin.string() + ".part", bin, error);
    if (!error)
        std::filesystem::rename(cue.string() + ".part", cue, error);
    return !error;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_disc <folder>\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error || !writeDisc(argv[1])) {
        std::fprintf(stderr, "make_demo_disc: cannot write the demo disc into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
