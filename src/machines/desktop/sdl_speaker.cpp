/*
 * Plays the synth's samples on an SDL audio device. The constructor opens and starts the device;
 * from then on SDL's audio thread calls fill for more samples, while queue, silence and beep
 * change the same synth under the device lock. A device_ of 0 means that none is open, and those
 * three then do nothing.
 */
#include "machines/desktop/sdl_speaker.h"

#include <span>

namespace korval {

namespace {
constexpr int wantedSampleRate = 48000;
constexpr Uint16 wantedBufferSamples = 1024;  // about 21 ms: a tone starts soon after it is queued
constexpr int millisecondsPerSecond = 1000;

class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};
}  // namespace

SdlSpeaker::SdlSpeaker(bool mute) {
    if (mute || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted{};
    wanted.freq = wantedSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = wantedBufferSamples;
    wanted.callback = &SdlSpeaker::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Only the rate may differ from the one asked for, so fill can count on mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    sampleRate_ = obtained.freq;
    bufferSamples_ = obtained.samples;
    SDL_PauseAudioDevice(device_, 0);
}

// Waits two buffers, 2 * 1024 * 1000 / 48000 = 42 ms at the wanted settings, then closes the
// device, which ends the callbacks before synth_ is destroyed.
SdlSpeaker::~SdlSpeaker() {
    if (device_ == 0) return;
    // The last buffer the generator filled is still playing.
    SDL_Delay(static_cast<Uint32>(2 * bufferSamples_ * millisecondsPerSecond / sampleRate_));
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL holds the device lock during the callback, so none is taken here. The length is in bytes:
// 4096 make 1024 samples.
void SdlSpeaker::fill(void* speaker, Uint8* stream, int length) {
    auto& self = *static_cast<SdlSpeaker*>(speaker);
    const std::span<float> samples(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float));
    self.synth_.fill(self.sampleRate_, samples);
}

void SdlSpeaker::queue(const Tone& tone) {
    if (device_ == 0) return;
    const DeviceLock lock(device_);
    synth_.queue(tone);
}

void SdlSpeaker::silence() {
    if (device_ == 0) return;
    const DeviceLock lock(device_);
    synth_.silence();
}

void SdlSpeaker::beep(const Tone& tone) {
    if (device_ == 0) return;
    const DeviceLock lock(device_);
    synth_.beep(tone);
}

}  // namespace korval
