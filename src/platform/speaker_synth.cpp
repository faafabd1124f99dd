#include "platform/speaker_synth.h"

#include <cmath>

namespace korval {

namespace {
// PolyBLEP: the step's correction near a jump of the wave, which takes the aliasing partials out.
double stepCorrection(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double squareWave(double phase, double step) {
    const double half = phase + 0.5 < 1.0 ? phase + 0.5 : phase - 0.5;
    const double level = phase < 0.5 ? 1.0 : -1.0;
    return level + stepCorrection(phase, step) - stepCorrection(half, step);
}

// One sample of a square wave at `hz`, its phase moved on by the sample.
float nextSample(int hz, int sampleRate, double& phase) {
    const double step = static_cast<double>(hz) / sampleRate;
    // Above half the sample rate nothing audible is left once aliasing is taken out.
    const float sample = step < 0.5 ? speakerLoudness * static_cast<float>(squareWave(phase, step)) : 0.0f;
    phase += step;
    phase -= std::floor(phase);
    return sample;
}
}  // namespace

bool SpeakerSynth::queue(const Tone& tone) {
    if (count_ == places) return false;
    if (count_ == 0) {
        samplesIntoTone_ = 0;
        phase_ = 0;
    }
    tones_[(first_ + count_) % places] = tone;
    ++count_;
    return true;
}

void SpeakerSynth::silence() {
    count_ = 0;
    first_ = 0;
}

void SpeakerSynth::beep(const Tone& tone) {
    beep_ = tone;
    samplesIntoBeep_ = 0;
    beepPhase_ = 0;
}

void SpeakerSynth::finishSounding() {
    first_ = (first_ + 1) % places;
    --count_;
}

void SpeakerSynth::fill(int sampleRate, std::span<float> samples) {
    for (float& sample : samples) {
        // The fraction of a sample left over at a tone's end goes to the next tone, so that the
        // lengths add up exactly.
        while (count_ > 0 && samplesIntoTone_ >= sounding().seconds() * sampleRate) {
            samplesIntoTone_ -= sounding().seconds() * sampleRate;
            finishSounding();
        }
        sample = 0.0f;
        if (count_ > 0) {
            sample = nextSample(sounding().hz, sampleRate, phase_);
            samplesIntoTone_ += 1.0;
        }
        // The one speaker sounds the beep alone while it lasts.
        if (samplesIntoBeep_ < beep_.seconds() * sampleRate) {
            sample = nextSample(beep_.hz, sampleRate, beepPhase_);
            samplesIntoBeep_ += 1.0;
        }
    }
}

}  // namespace korval
