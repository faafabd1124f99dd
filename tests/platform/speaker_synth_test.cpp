#include "platform/speaker_synth.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace korval {
namespace {

constexpr int sampleRate = 48000;

// A tone of about `seconds`, a whole number of 32nds of a tick.
Tone toneOf(int hz, double seconds) {
    return Tone{hz, static_cast<std::uint32_t>(std::lround(seconds * clockTicksPerSecond * 32.0))};
}

std::vector<float> generate(SpeakerSynth& queue, std::size_t count) {
    std::vector<float> samples(count, 1.0f);
    queue.fill(sampleRate, samples);
    return samples;
}

int signChanges(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    int changes = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++changes;
    }
    return changes;
}

std::size_t soundingSamples(const std::vector<float>& samples) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0.0f) last = i + 1;
    }
    return last;
}

TEST(SpeakerSynth, SilentWhenNothingIsQueued) {
    SpeakerSynth queue;
    for (float sample : generate(queue, 1000)) EXPECT_EQ(sample, 0.0f);
}

TEST(SpeakerSynth, SoundsEachFrequencyForItsLength) {
    struct Case {
        int hz;
        double seconds;
    };
    for (const Case c : {Case{37, 0.5}, Case{200, 0.11}, Case{440, 1.0}, Case{1000, 0.25}, Case{5000, 0.1}}) {
        SCOPED_TRACE(c.hz);
        SpeakerSynth queue;
        const Tone tone = toneOf(c.hz, c.seconds);
        ASSERT_TRUE(queue.queue(tone));
        const auto samples = generate(queue, static_cast<std::size_t>(tone.seconds() * sampleRate) + 1000);
        const double length = tone.seconds() * sampleRate;
        EXPECT_NEAR(static_cast<double>(soundingSamples(samples)), length, 1.0);
        const double measuredHz = signChanges(samples, 0, soundingSamples(samples)) / 2.0 / tone.seconds();
        EXPECT_NEAR(measuredHz, c.hz, 2.0 / tone.seconds());
        EXPECT_EQ(queue.waiting(), 0u);
        for (float sample : samples) EXPECT_LE(std::fabs(sample), 0.5f);
    }
}

TEST(SpeakerSynth, PlaysTonesBackToBackWithoutAGap) {
    SpeakerSynth queue;
    const Tone low = toneOf(300, 0.1);
    const Tone high = toneOf(900, 0.1);
    queue.queue(low);
    queue.queue(high);
    queue.queue(low);
    EXPECT_EQ(queue.waiting(), 3u);
    // Generated in small buffers, as an audio device asks for them.
    std::vector<float> samples;
    for (int buffer = 0; buffer < 40; ++buffer) {
        const auto part = generate(queue, 441);
        samples.insert(samples.end(), part.begin(), part.end());
    }
    const double total = 3 * low.seconds() * sampleRate;
    EXPECT_NEAR(static_cast<double>(soundingSamples(samples)), total, 1.0);
    // A gap would show as a run of silent samples; the square wave passes 0 only at its edges.
    for (std::size_t i = 1; i + 1 < static_cast<std::size_t>(total); ++i) {
        ASSERT_FALSE(samples[i - 1] == 0.0f && samples[i] == 0.0f) << i;
    }
    const auto boundary = static_cast<std::size_t>(low.seconds() * sampleRate);
    EXPECT_NEAR(signChanges(samples, boundary, 2 * boundary) / 2.0 / high.seconds(), 900, 20);
}

TEST(SpeakerSynth, CountsTheSoundingToneAsWaiting) {
    SpeakerSynth queue;
    queue.queue(toneOf(440, 0.1));
    queue.queue(toneOf(440, 0.1));
    generate(queue, 100);
    EXPECT_EQ(queue.waiting(), 2u);
    generate(queue, static_cast<std::size_t>(0.1 * sampleRate));
    EXPECT_EQ(queue.waiting(), 1u);
}

TEST(SpeakerSynth, HoldsItsPlacesAndSilencesAtOnce) {
    SpeakerSynth queue;
    for (std::size_t i = 0; i < SpeakerSynth::places; ++i) EXPECT_TRUE(queue.queue(toneOf(500, 0.05)));
    EXPECT_FALSE(queue.queue(toneOf(500, 0.05)));
    queue.silence();
    EXPECT_EQ(queue.waiting(), 0u);
    for (float sample : generate(queue, 100)) EXPECT_EQ(sample, 0.0f);
}

// High tones are band-limited: against a naive square wave of the same tone, the generated one
// puts little energy into frequencies other than the tone's odd harmonics below half the rate.
TEST(SpeakerSynth, HighTonesDoNotAlias) {
    constexpr int hz = 7919;
    SpeakerSynth queue;
    queue.queue(toneOf(hz, 0.2));
    const auto samples = generate(queue, 4800);
    // A naive square's 5th harmonic (39595 Hz, a fifth as strong as the tone) folds to 8405 Hz.
    const double alias = sampleRate - 5.0 * hz;
    const auto power = [&](double frequency) {
        double re = 0;
        double im = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double angle = 2 * M_PI * frequency * static_cast<double>(i) / sampleRate;
            re += samples[i] * std::cos(angle);
            im += samples[i] * std::sin(angle);
        }
        return re * re + im * im;
    };
    EXPECT_LT(power(alias), power(hz) / 100);
}

// The keyboard's beep takes the one speaker at once, in the middle of a tone or in silence, and
// sounds as it would alone; beneath it the queue's tones go on in time, so the tone sounding
// comes back where it would have been and the tones after it start on their samples.
TEST(SpeakerSynth, ABeepSoundsAloneAtOnceAndTheQueueKeepsItsTime) {
    const Tone beep{1760, 36};
    const auto beepSamples = static_cast<std::size_t>(std::ceil(beep.seconds() * sampleRate));
    for (const std::size_t beepAt : {std::size_t{0}, std::size_t{4000}, std::size_t{18000}}) {
        SCOPED_TRACE(beepAt);
        SpeakerSynth plain;
        SpeakerSynth beeping;
        SpeakerSynth beepAlone;
        for (SpeakerSynth* synth : {&plain, &beeping}) {
            synth->queue(toneOf(440, 0.1));
            synth->queue(toneOf(300, 0.2));
        }
        beepAlone.queue(beep);
        const std::size_t length = 24000;
        const auto without = generate(plain, length);
        auto with = generate(beeping, beepAt);
        beeping.beep(beep);
        const auto rest = generate(beeping, length - beepAt);
        with.insert(with.end(), rest.begin(), rest.end());
        const auto alone = generate(beepAlone, beepSamples);
        for (std::size_t i = 0; i < length; ++i) {
            const bool inTheBeep = i >= beepAt && i < beepAt + beepSamples;
            ASSERT_EQ(with[i], inTheBeep ? alone[i - beepAt] : without[i]) << i;
        }
        EXPECT_EQ(beeping.waiting(), plain.waiting());
    }
}

}  // namespace
}  // namespace korval
