#pragma once
// The PC speaker as sound samples: a square wave at each tone's frequency, band-limited so that
// high tones do not alias, each tone exactly its length and the next one right after it, and the
// keyboard's beep in their place while it lasts. Plain C++ so that any audio output (or a test)
// can call it; the caller keeps it under its audio lock.

#include <array>
#include <cstddef>
#include <span>

#include "platform/tone.h"

namespace korval {

// The square wave's height, of the full scale of every machine's sound: loud enough to hear, far
// from clipping.
inline constexpr float speakerLoudness = 0.2f;

class SpeakerSynth {
public:
    // Twice the program's 32 places: the sound runs up to an audio buffer behind the schedule by
    // which the program counts its tones, so a tone may be given before the one it follows ends.
    static constexpr std::size_t places = 64;

    // False when all places are taken and the tone was not queued.
    bool queue(const Tone& tone);
    void silence();
    // Sounds `tone` at once in place of the queue's, whose tones go on in time beneath it.
    void beep(const Tone& tone);
    // Tones not finished, the sounding one included.
    std::size_t waiting() const { return count_; }

    // Fills `samples` (mono, -1 to 1) from the queue, taking finished tones off it; silence once it
    // is empty.
    void fill(int sampleRate, std::span<float> samples);

private:
    const Tone& sounding() const { return tones_[first_]; }
    void finishSounding();

    std::array<Tone, places> tones_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    double samplesIntoTone_ = 0;  // of the sounding tone
    double phase_ = 0;  // of the square wave, 0 to 1, high in the first half
    Tone beep_{};
    double samplesIntoBeep_ = 0;
    double beepPhase_ = 0;
};

}  // namespace korval
