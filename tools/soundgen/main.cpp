// Writes the game's sound effects as 16-bit mono WAV files, one per sound
// name, synthesised here so that no recorded sample is shipped. Output is
// the same on every run: regenerate with `soundgen [OUTPUT_DIR]` after
// changing a recipe and commit the files with the change.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "Synth.h"
#include "present/sound/SoundManager.h"

using namespace soundgen;

namespace {

// Equal-tempered pitch of a MIDI note number.
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Buffer PlaceCard() {
    Noise noise(0x1001);
    Buffer out = Silence(0.14);
    MixInto(out, Click(noise, 2800.0, 1.2, 0.003), 0.0, 1.0f);
    // Softer, darker tail of the card settling on the felt.
    MixInto(out, FilteredNoise(noise, 0.06, 0.7, [](double) { return 1100.0; },
                               [](double t) { return Perc(t, 0.001, 0.014); }),
            0.0, 0.8f);
    MixInto(out, Thump(150.0, 85.0, 0.035, 0.14), 0.0, 0.7f);
    return out;
}

Buffer CardError() {
    Buffer out = Silence(0.32);
    // Two short buzzes, the second a step lower: "nope".
    const struct {
        double at, freq;
    } pulses[] = {{0.0, 185.0}, {0.16, 165.0}};
    for (auto p : pulses) {
        Buffer buzz = Buzz(p.freq, 4.5, 0.13);
        for (size_t i = 0; i < buzz.size(); ++i) {
            double t = TimeOf(i);
            double env = std::min({1.0, t / 0.006, (0.13 - t) / 0.035});
            buzz[i] *= static_cast<float>(std::max(0.0, env));
        }
        Biquad lp;  // soft, not a harsh alarm
        lp.LowPass(1300.0, 0.7);
        for (float& s : buzz) s = lp.Process(s);
        MixInto(out, buzz, p.at, 1.0f);
    }
    return out;
}

// A card lifted and slid: rising noise, then the snap as it leaves.
Buffer DrawOne(Noise& noise, double centre) {
    Buffer out = Silence(0.15);
    MixInto(out, FilteredNoise(noise, 0.09, 0.9, [centre](double t) { return centre * (0.8 + 2.0 * t); },
                               [](double t) { return Perc(t, 0.045, 0.018); }),
            0.0, 1.0f);
    MixInto(out, Click(noise, centre * 1.45, 1.4, 0.002), 0.045, 0.7f);
    return out;
}

Buffer DrawCard1() {
    Noise noise(0x2001);
    return DrawOne(noise, 3100.0);
}

Buffer DrawCard3() {
    Noise noise(0x2003);
    Buffer out = Silence(0.36);
    const double centres[] = {3000.0, 3350.0, 2800.0};
    for (int i = 0; i < 3; ++i) MixInto(out, DrawOne(noise, centres[i]), 0.1 * i, 0.8f + 0.1f * i);
    return out;
}

Buffer CardBackSite() {
    Noise noise(0x3001);
    Buffer out = Silence(0.48);
    // Whoosh of the run sweeping away, then the flap of the cards landing.
    MixInto(out, FilteredNoise(noise, 0.34, 1.5, [](double t) { return Sweep(t, 0.34, 500.0, 2600.0); },
                               [](double t) { return std::pow(std::sin(kPi * t / 0.34), 2.0) * (0.6 + t); }),
            0.0, 1.0f);
    MixInto(out, Click(noise, 3500.0, 1.3, 0.0025), 0.30, 0.9f);
    MixInto(out, Click(noise, 3000.0, 1.3, 0.003), 0.315, 0.7f);
    MixInto(out, Thump(210.0, 120.0, 0.03, 0.12), 0.30, 0.45f);
    return out;
}

Buffer Swoosh(uint32_t seed, double from, double to, bool rising) {
    Noise noise(seed);
    const double length = 0.3;
    Buffer out = Silence(0.32);
    auto amp = [rising, length](double t) {
        double x = t / length;
        // Slide in swells to its end; slide out starts loud and fades.
        return rising ? (x < 0.75 ? std::pow(x / 0.75, 2.0) : std::max(0.0, (1.0 - x) / 0.25))
                      : (x < 0.1 ? x / 0.1 : std::pow((1.0 - x) / 0.9, 2.0));
    };
    MixInto(out, FilteredNoise(noise, length, 2.0, [=](double t) { return Sweep(t, length, from, to); }, amp), 0.0,
            1.0f);
    // A faint tone under the air gives the menu its own character.
    Buffer tone = Silence(length);
    double phase = 0.0;
    for (size_t i = 0; i < tone.size(); ++i) {
        double t = TimeOf(i);
        phase += 2.0 * kPi * Sweep(t, length, from / 4.0, to / 4.0) / kSampleRate;
        tone[i] = static_cast<float>(std::sin(phase) * amp(t));
    }
    MixInto(out, tone, 0.0, 0.12f);
    return out;
}

Buffer SlideIn() { return Swoosh(0x4001, 350.0, 2200.0, true); }
Buffer SlideOut() { return Swoosh(0x4002, 2200.0, 350.0, false); }

Buffer NewDeal() {
    Noise noise(0x5001);
    Buffer out = Silence(0.85);
    // Riffle: a run of card-edge clicks that speeds up slightly, over a soft bed.
    const int clicks = 18;
    for (int i = 0; i < clicks; ++i) {
        double at = 0.03 + 0.64 * std::pow(i / double(clicks - 1), 0.9) + noise.Between(-0.006, 0.006);
        MixInto(out, Click(noise, noise.Between(2200.0, 4500.0), 1.5, noise.Between(0.003, 0.005)), at,
                static_cast<float>(noise.Between(0.55, 1.0)));
    }
    MixInto(out, FilteredNoise(noise, 0.72, 0.7, [](double) { return 1800.0; },
                               [](double t) { return 0.18 * std::sin(kPi * t / 0.72); }),
            0.02, 1.0f);
    // The stack squared on the table.
    MixInto(out, Click(noise, 2400.0, 1.0, 0.004), 0.74, 0.8f);
    MixInto(out, Thump(130.0, 80.0, 0.04, 0.11), 0.74, 0.7f);
    return out;
}

Buffer Undo() {
    Buffer out = Silence(0.16);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(i);
        phase += 2.0 * kPi * Glide(t, 900.0, 500.0, 0.035) / kSampleRate;
        out[i] = static_cast<float>((std::sin(phase) + 0.2 * std::sin(2.0 * phase)) * Perc(t, 0.004, 0.04));
    }
    return out;
}

Buffer Victory() {
    Buffer out = Silence(1.15);
    // C major up two octaves, then the chord left ringing.
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) MixInto(out, Pluck(Note(notes[i]), 0.5, 0.22), 0.09 * i, 0.6f);
    for (int n : {72, 76, 79, 84}) MixInto(out, Pluck(Note(n), 0.7, 0.3), 0.5, 0.35f);
    Reverb(out, 0.22f);
    return out;
}

Buffer Achievement() {
    Buffer out = Silence(0.9);
    MixInto(out, Bell(Note(81), 0.8, 0.3, 3.5, 1.3), 0.0, 0.7f);
    MixInto(out, Bell(Note(88), 0.75, 0.32, 3.5, 1.3), 0.12, 0.8f);
    MixInto(out, Bell(Note(93), 0.3, 0.08, 2.0, 0.6), 0.12, 0.15f);  // sparkle on top
    Reverb(out, 0.28f);
    return out;
}

Buffer NewRecord() {
    Buffer out = Silence(1.2);
    // Ta-ta-ta-taaa: three pickups on G, then a held C major chord.
    for (int i = 0; i < 3; ++i) MixInto(out, Brass(Note(67), 0.08, 0.04), 0.12 * i, 0.55f);
    for (int n : {72, 76, 79}) MixInto(out, Brass(Note(n), 0.55, 0.2), 0.38, n == 72 ? 0.5f : 0.35f);
    Reverb(out, 0.2f);
    return out;
}

struct Recipe {
    std::function<Buffer()> make;
    float peak;        // loudness relative to the others; frequent sounds stay soft
    double fadeOut;    // long for ringing tails, short for clicks
};

const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes{
        {SoundRes::achievement, {Achievement, 0.70f, 0.12}},
        {SoundRes::card_error, {CardError, 0.50f, 0.01}},
        {SoundRes::cardbacksite, {CardBackSite, 0.55f, 0.02}},
        {SoundRes::draw_card1, {DrawCard1, 0.45f, 0.02}},
        {SoundRes::draw_card3, {DrawCard3, 0.50f, 0.02}},
        {SoundRes::main_menu_slide_in, {SlideIn, 0.40f, 0.01}},
        {SoundRes::main_menu_slide_out, {SlideOut, 0.40f, 0.02}},
        {SoundRes::new_deal, {NewDeal, 0.55f, 0.03}},
        {SoundRes::new_record, {NewRecord, 0.70f, 0.15}},
        {SoundRes::place_card, {PlaceCard, 0.55f, 0.02}},
        {SoundRes::undo, {Undo, 0.45f, 0.01}},
        {SoundRes::victory, {Victory, 0.70f, 0.15}},
    };
    return recipes;
}

// Removes DC, scales to the recipe's peak and fades both ends so that no
// effect starts or stops with a click.
void Finish(Buffer& buf, const Recipe& recipe) {
    Biquad dc;
    dc.HighPass(25.0, 0.707);
    for (float& s : buf) s = dc.Process(s);
    float peak = 0.0f;
    for (float s : buf) peak = std::max(peak, std::abs(s));
    if (peak > 0.0f)
        for (float& s : buf) s *= recipe.peak / peak;
    size_t in = kSampleRate / 1000, out = static_cast<size_t>(recipe.fadeOut * kSampleRate);
    for (size_t i = 0; i < in && i < buf.size(); ++i) buf[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out && i < buf.size(); ++i) {
        double x = static_cast<double>(i) / out;  // 0 at the last sample
        buf[buf.size() - 1 - i] *= static_cast<float>(std::sin(0.5 * kPi * x));
    }
}

void Put16(std::ofstream& f, uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
void Put32(std::ofstream& f, uint32_t v) {
    Put16(f, static_cast<uint16_t>(v & 0xffff));
    Put16(f, static_cast<uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& path, const Buffer& buf) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(buf.size() * 2);
    f.write("RIFF", 4);
    Put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, kSampleRate);
    Put32(f, kSampleRate * 2);
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, dataBytes);
    for (float s : buf) {
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(f, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]).starts_with("-"))) {
        std::fprintf(stderr, "usage: soundgen [OUTPUT_DIR]   (default: %s)\n", SOUNDGEN_DEFAULT_DIR);
        return 2;
    }
    std::filesystem::path dir = argc == 2 ? argv[1] : SOUNDGEN_DEFAULT_DIR;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int failures = 0;
    uintmax_t total = 0;
    for (const char* name : SoundRes::audioFileList) {
        auto it = Recipes().find(name);
        if (it == Recipes().end()) {
            std::fprintf(stderr, "soundgen: no recipe for %s\n", name);
            ++failures;
            continue;
        }
        Buffer buf = it->second.make();
        Finish(buf, it->second);
        auto path = dir / (std::string(name) + ".wav");
        if (!WriteWav(path, buf)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            ++failures;
            continue;
        }
        double sum = 0.0;
        for (float s : buf) sum += double(s) * s;
        uintmax_t bytes = std::filesystem::file_size(path, ec);
        total += bytes;
        std::printf("%-24s %5.2f s %7ju bytes  rms %.3f\n", name, TimeOf(buf.size()), bytes,
                    std::sqrt(sum / buf.size()));
    }
    std::printf("total %ju bytes\n", total);
    return failures ? 1 : 0;
}
