#pragma once
// The window that shows the display: the graphics picture in the phosphor's colour, or the text
// screen in grey, scaled to 4:3 and letterboxed, drawn through SDL's window surface.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machines/desktop/picture_scaler.h"
#include "platform/monitor.h"
#include "platform/screen_picture.h"

namespace korval {

class SdlDisplay {
public:
    // Opens the window when there is a display to open it on.
    SdlDisplay(const Phosphor& phosphor, bool fullScreen);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    bool isOpen() const { return window_ != nullptr; }
    // Why no window could be opened, or empty when one was.
    const std::string& whyNotOpened() const { return whyNotOpened_; }
    // The exit status for a display lost under the window (its server gone, or no memory left for
    // its connection), if it was; said on standard error when it happened.
    std::optional<int> lossStatus() const;
    void close();

    // A display refresh, in seconds.
    double refreshSeconds() const;
    void switchFullScreen();
    // Resizing or uncovering the window draws the last picture afresh.
    void handle(const SDL_WindowEvent& event);

    void show(const ScreenPicture& picture);

private:
    // Draws the last picture shown: the rows that changed since it was drawn, or all of them.
    void draw();
    // Fits the scaler and the palette to the surface; true when the whole picture must be drawn.
    bool fitTo(SDL_Surface* surface, int sourceWidth, int sourceHeight, bool textMode);
    // The window's surface, or a 32-bit one in its place where the window's pixels are not 32-bit.
    SDL_Surface* drawingSurface(SDL_Surface* windowSurface);
    RowSpan changedRows(const std::uint8_t* source) const;

    SDL_Window* window_ = nullptr;
    std::string whyNotOpened_;
    bool carriesOnX_ = false;
    Rgb phosphor_;
    bool redrawNeeded_ = true;
    bool paletteForText_ = false;
    const SDL_PixelFormat* paletteFormat_ = nullptr;
    PictureScaler scaler_;
    Palette palette_{};
    std::vector<std::uint8_t> picture_;  // the last picture shown
    int pictureWidth_ = 0;
    bool pictureIsText_ = false;
    std::vector<std::uint8_t> drawn_;  // the picture as last drawn into the window
    SDL_Surface* staging_ = nullptr;  // a 32-bit picture, where the window's pixels are not 32-bit
};

}  // namespace korval
