/* The benchmark's yardstick: an empty SDL window of Korval's size, drawn once through its window
   surface and then idle until it is closed. */
#include <SDL.h>

/* Opens a black 4:3 window sized from the desktop, then sleeps in SDL_WaitEvent and repaints only
   on an exposed event, until a quit event ends the loop. */
int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
    SDL_DisplayMode desktop;
    int width = 960;
    int height = 720;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        height = desktop.h * 8 / 10;
        if (desktop.w * 8 / 10 * 3 < height * 4) height = desktop.w * 8 / 10 * 3 / 4;
        /* Dividing before multiplying keeps the sides in an exact 4:3 ratio: a height of 614 gives
           a width of 816, and the next line brings the height down to 612. */
        width = height / 3 * 4;
        height = width / 4 * 3;
    }
    SDL_Window* window = SDL_CreateWindow("Empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE);
    if (window == NULL) return 1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            /* A resize makes the old window surface invalid, so it is fetched again before each
               repaint. */
            surface = SDL_GetWindowSurface(window);
            SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
            SDL_UpdateWindowSurface(window);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
