#include "tools/DemoTune.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace zud::demo {

namespace {

constexpr std::size_t kTitleSize = 20;
constexpr std::size_t kInstrumentRecordSize = 30;
constexpr std::size_t kInstrumentRecords = 31;
constexpr std::size_t kOrdersAt = kTitleSize + kInstrumentRecords * kInstrumentRecordSize + 2;
constexpr std::size_t kPatternsAt = kOrdersAt + 128 + 4;  // the order list, then "M.K."
constexpr int kRows = 64;
constexpr int kChannels = 4;
constexpr std::size_t kPatternSize = kRows * kChannels * 4;
constexpr double kPi = 3.14159265358979323846;

// The periods of the three octaves, C to B, that the format's players know.
constexpr std::array<unsigned, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

// A note by name, "A-2" or "C#3".
unsigned Period(const char* note) {
  static const std::string kNames = "C-C#D-D#E-F-F#G-G#A-A#B-";
  const std::size_t semitone = kNames.find(std::string(note, 2)) / 2;
  return kPeriods[(note[2] - '1') * 12 + semitone];
}

enum Instrument { kLead = 1, kBass, kHiHat, kKick };

struct Sample {
  const char* name;
  std::vector<std::int8_t> data;
  std::uint8_t volume;
  bool loops;
};

// Single-cycle waves loop; the drums are one-shot sounds that die away.
std::vector<Sample> Instruments() {
  std::vector<std::int8_t> square(32), triangle(32), hiHat(1200), kick(2400);
  for (int i = 0; i < 32; ++i) {
    square[i] = static_cast<std::int8_t>(i < 12 ? 90 : -90);  // a narrow pulse sounds brighter than a square
    triangle[i] = static_cast<std::int8_t>(i < 16 ? -120 + 15 * i : 120 - 15 * (i - 16));
  }
  unsigned noise = 0x1234567u;
  for (std::size_t i = 0; i < hiHat.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    const double fade = std::exp(-6.0 * static_cast<double>(i) / static_cast<double>(hiHat.size()));
    hiHat[i] = static_cast<std::int8_t>((static_cast<int>((noise >> 16) % 201u) - 100) * fade);
  }
  double phase = 0;
  for (std::size_t i = 0; i < kick.size(); ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(kick.size());
    phase += 2 * kPi * (160.0 - 110.0 * t) / 8287.0;  // at C-2 the sample plays 8287 bytes a second
    kick[i] = static_cast<std::int8_t>(120.0 * std::sin(phase) * std::exp(-4.0 * t));
  }
  return {{"pulse lead", square, 40, true},
          {"triangle bass", triangle, 56, true},
          {"hi-hat", hiHat, 28, false},
          {"kick", kick, 64, false}};
}

class Pattern {
 public:
  explicit Pattern(std::uint8_t* cells) : cells_(cells) {}

  void note(int row, int channel, Instrument instrument, const char* note, std::uint8_t effect = 0,
            std::uint8_t parameter = 0) {
    std::uint8_t* cell = cells_ + (row * kChannels + channel) * 4;
    const unsigned period = Period(note);
    cell[0] = static_cast<std::uint8_t>((instrument & 0xF0) | (period >> 8));
    cell[1] = static_cast<std::uint8_t>(period);
    cell[2] = static_cast<std::uint8_t>((instrument & 0x0F) << 4 | effect);
    cell[3] = parameter;
  }

  // The drums and the bass every pattern has: a kick on the beats, a hi-hat between, the chords' roots.
  void rhythm(const std::array<const char*, 4>& roots) {
    for (int row = 0; row < kRows; row += 2) {
      if (row % 8 == 0) note(row, 3, kKick, "C-2");
      if (row % 4 == 2) note(row, 2, kHiHat, "C-3");
    }
    for (int chord = 0; chord < 4; ++chord)
      for (int beat = 0; beat < 4; ++beat) {
        const char* root = roots[chord];
        const std::string higher = std::string(root, 2) + static_cast<char>(root[2] + 1);
        note(chord * 16 + beat * 4, 1, kBass, beat == 2 ? higher.c_str() : root);
      }
  }

  void melody(const std::vector<std::pair<int, const char*>>& notes) {
    for (const auto& [row, name] : notes) note(row, 0, kLead, name);
  }

  // Chords as quick arpeggios of the lead: minor (3, 7) and major (4, 7) semitones above each root.
  void arpeggios(const std::array<const char*, 4>& roots, const std::array<bool, 4>& minor) {
    for (int chord = 0; chord < 4; ++chord)
      for (int row = chord * 16; row < chord * 16 + 16; row += 4)
        note(row, 0, kLead, roots[chord], 0x0, minor[chord] ? 0x37 : 0x47);
  }

 private:
  std::uint8_t* cells_;
};

void PutBigEndian16(std::uint8_t* at, std::size_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 8);
  at[1] = static_cast<std::uint8_t>(value);
}

}  // namespace

std::vector<std::uint8_t> makeDemoTune() {
  const std::vector<Sample> instruments = Instruments();
  constexpr int kPatterns = 4;
  std::size_t sampleBytes = 0;
  for (const Sample& s : instruments) sampleBytes += s.data.size();
  std::vector<std::uint8_t> mod(kPatternsAt + kPatterns * kPatternSize + sampleBytes);
  std::memcpy(mod.data(), "vlek demo tune", 14);

  for (std::size_t i = 0; i < kInstrumentRecords; ++i) {
    std::uint8_t* record = &mod[kTitleSize + i * kInstrumentRecordSize];
    PutBigEndian16(record + 28, 1);  // loop length 1 word: no loop
    if (i >= instruments.size()) continue;
    const Sample& s = instruments[i];
    std::memcpy(record, s.name, std::strlen(s.name));
    PutBigEndian16(record + 22, s.data.size() / 2);  // lengths count 16-bit words
    record[25] = s.volume;
    if (s.loops) PutBigEndian16(record + 28, s.data.size() / 2);
  }

  // Am F C G throughout: an intro of drums and bass, the tune, the chords, the tune's second half.
  const std::array<const char*, 4> roots = {"A-1", "F-1", "C-2", "G-1"};
  const std::array<const char*, 4> chordRoots = {"A-2", "F-2", "C-2", "G-2"};
  const std::uint8_t order[] = {0, 1, 2, 3, 1, 2};
  std::memcpy(&mod[kOrdersAt], order, sizeof order);
  mod[kOrdersAt - 2] = sizeof order;
  mod[kOrdersAt - 1] = 127;  // restart byte as the format's own editor writes it
  std::memcpy(&mod[kOrdersAt + 128], "M.K.", 4);

  Pattern intro(&mod[kPatternsAt]), tune(&mod[kPatternsAt + kPatternSize]),
      chords(&mod[kPatternsAt + 2 * kPatternSize]), answer(&mod[kPatternsAt + 3 * kPatternSize]);
  for (Pattern* p : {&intro, &tune, &chords, &answer}) p->rhythm(roots);
  tune.melody({{0, "A-2"}, {4, "C-3"}, {8, "E-3"}, {12, "D-3"}, {16, "C-3"}, {20, "A-2"}, {24, "F-2"},
               {28, "A-2"}, {32, "G-2"}, {36, "C-3"}, {40, "E-3"}, {44, "G-3"}, {48, "F-3"}, {52, "E-3"},
               {56, "D-3"}, {60, "B-2"}});
  chords.arpeggios(chordRoots, {true, false, false, false});
  answer.melody({{0, "E-3"}, {2, "D-3"}, {4, "C-3"}, {6, "B-2"}, {8, "A-2"}, {12, "E-2"}, {16, "F-2"},
                 {20, "A-2"}, {24, "C-3"}, {28, "F-3"}, {32, "E-3"}, {36, "D-3"}, {40, "C-3"}, {44, "G-2"},
                 {48, "B-2"}, {52, "D-3"}, {56, "G-3"}, {60, "A-3"}});

  std::uint8_t* sample = &mod[kPatternsAt + kPatterns * kPatternSize];
  for (const Sample& s : instruments) {
    std::memcpy(sample, s.data.data(), s.data.size());
    sample += s.data.size();
  }
  return mod;
}

}  // namespace zud::demo
