/* The desktop benchmark's floor: an SDL window drawn the way Korval draws (into the window surface in
   plain memory, shown with SDL_UpdateWindowSurfaceRects, no renderer) that answers each key at once
   and otherwise waits for events without using the processor. An arrow key moves a small square and
   shows the band of rows it touched, across the whole width as Korval does; any other key repaints
   and shows the whole window, as a new screen does.

     floor_window [WIDTH HEIGHT]   (the largest 4:3 window in 80% of the desktop by default) */
#include <SDL.h>
#include <stdlib.h>

enum { square = 24, step = 6 };

static SDL_Window* window;
static int square_x, square_y;
static int whole_picture; /* which of two whole pictures is shown */

static Uint32 colour(SDL_Surface* surface, int lit) {
    return lit ? SDL_MapRGB(surface->format, 255, 255, 255) : SDL_MapRGB(surface->format, 0, 0, 0);
}

static void draw_square(SDL_Surface* surface, int lit) {
    SDL_Rect box = {square_x, square_y, square, square};
    SDL_FillRect(surface, &box, colour(surface, lit));
}

static void show_whole(void) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == NULL) return;
    SDL_FillRect(surface, NULL, colour(surface, 0));
    SDL_Rect frame = {surface->w / 4, surface->h / 3, surface->w / 2, surface->h / 3};
    if (whole_picture) frame = (SDL_Rect){surface->w / 8, surface->h / 8, surface->w * 3 / 4, surface->h * 3 / 4};
    SDL_FillRect(surface, &frame, colour(surface, 1));
    draw_square(surface, 1);
    SDL_Rect all = {0, 0, surface->w, surface->h};
    SDL_UpdateWindowSurfaceRects(window, &all, 1);
}

static void move_square(int dx, int dy) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == NULL) return;
    draw_square(surface, 0);
    int top = square_y;
    square_x += dx;
    square_y += dy;
    if (square_x < 0 || square_x + square > surface->w) square_x -= 2 * dx;
    if (square_y < 0 || square_y + square > surface->h) square_y -= 2 * dy;
    draw_square(surface, 1);
    if (square_y < top) top = square_y;
    SDL_Rect band = {0, top, surface->w, square + abs(dy) * 2};
    if (band.y + band.h > surface->h) band.h = surface->h - band.y;
    SDL_UpdateWindowSurfaceRects(window, &band, 1);
}

static void answer(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
            move_square(-step, 0);
            break;
        case SDLK_RIGHT:
            move_square(step, 0);
            break;
        case SDLK_UP:
            move_square(0, -step);
            break;
        case SDLK_DOWN:
            move_square(0, step);
            break;
        default:
            whole_picture = !whole_picture;
            show_whole();
            break;
    }
}

static void default_size(int* width, int* height) {
    SDL_DisplayMode desktop;
    *width = 960;
    *height = 720;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return;
    *height = desktop.h * 8 / 10;
    if (desktop.w * 8 / 10 * 3 < *height * 4) *height = desktop.w * 8 / 10 * 3 / 4;
    *width = *height / 3 * 4;
    *height = *width / 4 * 3;
}

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    int width, height;
    default_size(&width, &height);
    if (argc == 3) {
        width = atoi(argv[1]);
        height = atoi(argv[2]);
    }
    window =
        SDL_CreateWindow("Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
    if (window == NULL) return 1;
    /* Where Korval's cross starts: a quarter across, a quarter down. */
    square_x = width / 4;
    square_y = height / 4;
    show_whole();
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0) answer(event.key.keysym.sym);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) show_whole();
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
