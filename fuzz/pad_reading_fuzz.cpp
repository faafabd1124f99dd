// The reading of pads as the browser hands them over, on any indexes, times, button numbers and
// axes: each press and release is of a pad's own key, a key is released only while held and
// pressed only while not, a press is stamped within the times of the looks, and once the pads
// are let go nothing stays held.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/gamepad.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

// The input, read from the front; once it runs out, zeros.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Any double at all, or, by the first byte, a small number in quarters (-4 to 11.75): what a
    // page gives, and what it might.
    double number() {
        const std::uint8_t kind = byte();
        if (kind < 0xc0) return (kind % 64 - 16) / 4.0;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The PC's side: which keys are held, checked at each press and release.
class HeldKeys final : public korval::MachineEvents {
public:
    HeldKeys() {
        using korval::PadButton;
        for (int number = 0; number < korval::PadKeys::mostPads; ++number) {
            const korval::PadKeys pad = *korval::PadKeys::forPad(number);
            for (const PadButton button : korval::padButtons()) padsKeys_.insert(pad.buttonKey(button));
            for (const PadButton direction : {PadButton::up, PadButton::down, PadButton::left, PadButton::right}) {
                padsKeys_.insert(pad.stickKey(direction));
            }
        }
    }

    void keyPressed(int physicalKey, const std::string& key, double at) override {
        require(padsKeys_.count(physicalKey) == 1 && !key.empty());
        require(at >= firstLook && at <= lastLook);
        require(held_.insert(physicalKey).second);
    }
    void keyReleased(int physicalKey, double at) override {
        require(at >= firstLook && at <= lastLook);
        require(held_.erase(physicalKey) == 1);
    }
    void keyTyped(const std::string& /*key*/) override { std::abort(); }
    void keysLost() override { std::abort(); }
    void quitRequested() override { std::abort(); }
    void holdRequested() override { std::abort(); }

    bool nothingHeld() const { return held_.empty(); }

    double firstLook = 0;
    double lastLook = 0;

private:
    std::set<int> padsKeys_;
    std::set<int> held_;
};

constexpr double startSeconds = 1000;
constexpr double secondsPerStep = 0.001;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    HeldKeys pc;
    korval::StandardPads pads;
    pc.firstLook = pc.lastLook = startSeconds;
    // Each step: what it does, then its values. The machine's clock goes forward, as a steady
    // clock does; the pad's own times are anything.
    while (!bytes.empty()) {
        const std::uint8_t step = bytes.byte();
        switch (step % 5) {
            case 0: {
                const double index = bytes.number();
                pc.lastLook += bytes.byte() * secondsPerStep;
                const double changedAt = pc.lastLook + bytes.number() * secondsPerStep;
                pads.look(index, changedAt, pc.lastLook);
                break;
            }
            case 1: {
                const double index = bytes.number();
                const int number = static_cast<std::int8_t>(bytes.byte());
                pads.setButton(index, number, (step & 0x80) != 0, pc);
                break;
            }
            case 2: {
                const double index = bytes.number();
                const double x = bytes.number();
                pads.setStick(index, x, bytes.number(), pc);
                break;
            }
            case 3:
                pads.gone(bytes.number(), pc.lastLook, pc);
                break;
            default:
                pads.letGo(pc.lastLook, pc);
                require(pc.nothingHeld());
                break;
        }
    }
    pads.letGo(pc.lastLook, pc);
    require(pc.nothingHeld());
    return 0;
}
