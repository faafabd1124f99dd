#pragma once
// The speaker: tones played through SDL's audio device by the PC speaker's synth. Without a
// device (or muted) it makes no sound; the PC keeps the tones' time just the same.

#include <SDL.h>

#include "platform/speaker_synth.h"
#include "platform/tone.h"

namespace korval {

class SdlSpeaker {
public:
    explicit SdlSpeaker(bool mute);
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    void queue(const Tone& tone);
    void silence();
    void beep(const Tone& tone);

private:
    static void fill(void* speaker, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 0;
    int bufferSamples_ = 0;
    SpeakerSynth synth_;  // shared with the audio thread, under the device lock
};

}  // namespace korval
