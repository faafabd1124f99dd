#pragma once
// A platform that hands every call to the one under it, for a test or a tool that stands between
// the program and its PC to watch or drive it: it overrides only the calls it watches.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace korval::testing {

class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(Platform& under) : under_(under) {}

    bool offersDisplayMode(DisplayMode mode) const override { return under_.offersDisplayMode(mode); }
    void attachDisplay(const DisplaySurface& display) override { under_.attachDisplay(display); }
    bool poll() override { return under_.poll(); }
    std::string takeKey() override { return under_.takeKey(); }
    std::uint32_t clockTicks() override { return under_.clockTicks(); }
    std::size_t tonesWaiting() override { return under_.tonesWaiting(); }
    void queueTone(const Tone& tone) override { under_.queueTone(tone); }
    void silenceTones() override { under_.silenceTones(); }
    bool spendTime(double seconds) override { return under_.spendTime(seconds); }
    void ended(int status) override { under_.ended(status); }

protected:
    Platform& under() { return under_; }

private:
    Platform& under_;
};

}  // namespace korval::testing
