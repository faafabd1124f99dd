/*
 * Opens the window and draws the program's pictures into its surface. show() keeps a copy of the
 * picture and draw() brings the window up to date from it, so window events can redraw without the
 * program. draw() takes the surface, lets fitTo() settle scaling and colours, and redraws either
 * everything or the span of rows that differ from the picture last drawn. Once the X connection is
 * lost, nothing more is drawn and close() leaves SDL's video alone.
 */
#include "machines/desktop/sdl_display.h"

#include <cstring>
#include <string_view>

#include "machines/desktop/x_connection.h"

namespace korval {

namespace {
constexpr const char* windowTitle = "Korval";
constexpr double desktopShare = 0.8;
constexpr int fallbackWidth = 960;
constexpr int fallbackHeight = 720;
constexpr int fallbackRefreshHz = 60;
constexpr int bytesPerPixel = 4;
constexpr Uint32 stagingFormat = SDL_PIXELFORMAT_XRGB8888;
// RowSpan already uses -1 for "to the end", so no rows at all needs a value of its own.
constexpr int nothingChanged = -2;  // the last row of no rows

// The largest 4:3 window of at most 80% of the desktop.
void defaultWindowSize(int& width, int& height) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) {
        width = fallbackWidth;
        height = fallbackHeight;
        return;
    }
    const PictureArea area =
        pictureAreaIn(static_cast<int>(desktop.w * desktopShare), static_cast<int>(desktop.h * desktopShare));
    // Cut down to a multiple of the shape's width so that the height comes out whole: at 4:3, a
    // width of 818 becomes 816 and the height 612.
    width = area.width - area.width % pictureShapeWidth;
    height = width / pictureShapeWidth * pictureShapeHeight;
}
// SDL falls back to a driver that draws into memory when it finds no display at all; a player
// would see nothing, so that counts as no display unless that driver was asked for by name.
bool showsAPicture() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string_view current = driver;
    if (current != "offscreen" && current != "dummy") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked != nullptr && current == asked;
}

// SDL says nothing of why it fell back; the displays it tried are those the environment names.
std::string whyNoDisplay() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = SDL_getenv(variable);
        // A variable set to nothing counts as unset. With both set the text reads like "DISPLAY=:0
        // or WAYLAND_DISPLAY=wayland-0".
        if (value == nullptr || *value == '\0') continue;
        named += (named.empty() ? "" : " or ") + std::string(variable) + "=" + value;
    }
    return named.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : "no display answers at " + named;
}

}  // namespace

SdlDisplay::SdlDisplay(const Phosphor& phosphor, bool fullScreen) : phosphor_(phosphor.lit) {
    // The window surface in plain memory, not through a texture of a graphics driver: the picture
    // is small and changes seldom, and a renderer would cost far more memory than it saves time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Begins before SDL opens its video. Each failing way out below has to end it itself, because
    // close() does nothing without a window.
    watchXConnections();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNotOpened_ = SDL_GetError();
        stopWatchingXConnections();
        return;
    }
    if (!showsAPicture()) {
        whyNotOpened_ = whyNoDisplay();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        stopWatchingXConnections();
        return;
    }
    int width = 0;
    int height = 0;
    defaultWindowSize(width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_ == nullptr) {
        // Copied before the video is shut down, as later SDL calls may overwrite the error text.
        whyNotOpened_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        stopWatchingXConnections();
        return;
    }
    carriesOnX_ = carryOnAfterFailureOf(window_);
    // Keys that type a character arrive as text events, which SDL sends only while text input is
    // on.
    SDL_StartTextInput();
}

SdlDisplay::~SdlDisplay() { close(); }

std::optional<int> SdlDisplay::lossStatus() const { return carriesOnX_ ? xConnectionFailure() : std::nullopt; }

// May be called more than once: the window pointer is cleared, so the destructor finds nothing
// left to do after an earlier close.
void SdlDisplay::close() {
    if (window_ == nullptr) return;
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    staging_ = nullptr;
    // After a loss SDL's video is left as it is: closing the window waits for the server's answer,
    // which never comes, and closing SDL's other connection would fail; the process ends next.
    if (!lossStatus()) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    window_ = nullptr;
    stopWatchingXConnections();
}

double SdlDisplay::refreshSeconds() const {
    SDL_DisplayMode mode{};
    // Without a window, or when SDL can't tell which display it is on, the first display is asked.
    // A rate of 0 means unknown and gives 1/60 of a second.
    const int index = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
    const int hz = SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : fallbackRefreshHz;
    return 1.0 / hz;
}

void SdlDisplay::switchFullScreen() {
    if (window_ == nullptr) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redrawNeeded_ = true;
}

void SdlDisplay::handle(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_EXPOSED ||
        event.event == SDL_WINDOWEVENT_RESTORED) {
        // The window may have lost its pixels, so comparing with the last drawn picture would
        // wrongly skip rows; this forces a whole drawing.
        redrawNeeded_ = true;
        draw();
    }
}

bool SdlDisplay::fitTo(SDL_Surface* surface, int sourceWidth, int sourceHeight, bool textMode) {
    // fit() has to stand first: after redrawNeeded_ the || would skip it, and the scaler would
    // keep its tables for the old size.
    bool whole = scaler_.fit(sourceWidth, sourceHeight, surface->w, surface->h) || redrawNeeded_;
    // The scaler never touches the letterbox, so it is blacked here, before the picture is drawn
    // over the rest.
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // The palette holds finished pixels of one format and one colour. When either changes, the
    // rows already in the window have the old colours, so all are drawn again.
    if (whole || textMode != paletteForText_ || surface->format != paletteFormat_) {
        const SDL_PixelFormat* format = surface->format;
        palette_ = paletteTowards(textMode ? textGrey : phosphor_,
                                  [format](Rgb c) { return SDL_MapRGB(format, c.red, c.green, c.blue); });
        paletteForText_ = textMode;
        paletteFormat_ = format;
        whole = true;
    }
    return whole;
}

SDL_Surface* SdlDisplay::drawingSurface(SDL_Surface* windowSurface) {
    // This surface belongs to the window and must not be freed here; only the staging one is ours.
    if (windowSurface->format->BytesPerPixel == bytesPerPixel) return windowSurface;
    if (staging_ == nullptr || staging_->w != windowSurface->w || staging_->h != windowSurface->h) {
        if (staging_ != nullptr) SDL_FreeSurface(staging_);
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, windowSurface->w, windowSurface->h, 0, stagingFormat);
    }
    return staging_;
}

// Needs drawn_ to be as large as picture_, which draw() checks first. The result is one span: if
// only rows 3 and 9 changed, it runs from 3 to 9, unchanged rows included.
RowSpan SdlDisplay::changedRows(const std::uint8_t* source) const {
    RowSpan changed{0, -1};
    bool found = false;
    const auto width = static_cast<std::size_t>(pictureWidth_);
    const auto rows = static_cast<int>(picture_.size() / width);
    for (int row = 0; row < rows; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * width;
        if (std::memcmp(source + at, drawn_.data() + at, width) == 0) continue;
        if (!found) changed.first = row;
        changed.last = row;
        found = true;
    }
    return found ? changed : RowSpan{0, nothingChanged};
}

void SdlDisplay::show(const ScreenPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return;
    // Copied, one byte a pixel, because a window event may draw it again after this call. Only the
    // width is kept beside it: 250560 bytes at a width of 720 give back 348 rows.
    picture_.assign(picture.lit,
                    picture.lit + static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    pictureWidth_ = picture.width;
    pictureIsText_ = picture.textMode;
    draw();
}

void SdlDisplay::draw() {
    if (window_ == nullptr || picture_.empty() || lossStatus()) return;
    // Asked for at each drawing, since resizing the window makes the earlier surface invalid.
    SDL_Surface* windowSurface = SDL_GetWindowSurface(window_);
    if (windowSurface == nullptr) return;
    SDL_Surface* target = drawingSurface(windowSurface);
    if (target == nullptr) return;

    const int height = static_cast<int>(picture_.size()) / pictureWidth_;
    // fitTo() is on the left so that it runs every time. Before the first drawing drawn_ is empty,
    // so the sizes differ and everything is drawn.
    const bool whole = fitTo(target, pictureWidth_, height, pictureIsText_) || drawn_.size() != picture_.size();
    // Only the rows that changed since the last drawing are drawn again.
    const RowSpan changed = whole ? RowSpan{0, -1} : changedRows(picture_.data());
    // Cleared only once there is a surface to draw on; the early returns above leave the request
    // standing for the next call.
    redrawNeeded_ = false;
    if (changed.last == nothingChanged) return;
    drawn_ = picture_;

    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    // SDL gives the pitch in bytes, the scaler counts it in 32-bit pixels.
    const RowSpan drawn = scaler_.draw(picture_.data(), palette_, static_cast<std::uint32_t*>(target->pixels),
                                       target->pitch / bytesPerPixel, changed);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (drawn.last < drawn.first) return;

    // Both ends are included, hence the + 1: window rows 10 to 19 make a band 10 high. A whole
    // drawing sends the full surface instead, so that the blacked letterbox reaches the window
    // too.
    SDL_Rect band{0, drawn.first, target->w, drawn.last - drawn.first + 1};
    if (whole) band = SDL_Rect{0, 0, target->w, target->h};
    // The blit converts the 32-bit staging pixels to the window's own format.
    if (target != windowSurface) SDL_BlitSurface(target, &band, windowSurface, &band);
    SDL_UpdateWindowSurfaceRects(window_, &band, 1);
}

}  // namespace korval
