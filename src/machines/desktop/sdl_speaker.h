#pragma once
// The speaker: tones played through SDL's audio device by the tone generator, or, without a
// device (or muted), kept by time alone so that the program waits on them just the same.

#include <SDL.h>

#include <cstddef>

#include "platform/platform.h"
#include "platform/tone_generator.h"
#include "platform/tone_schedule.h"

namespace korval {

class SdlSpeaker {
public:
    explicit SdlSpeaker(bool mute);
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    // `now` is the platform's steady clock in seconds.
    std::size_t waiting(double now);
    void queue(const Tone& tone, double now);
    void silence();

private:
    static void fill(void* speaker, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 0;
    int bufferSamples_ = 0;
    ToneQueue tones_;  // shared with the audio thread, under the device lock
    ToneSchedule schedule_;  // without a device
};

}  // namespace korval
