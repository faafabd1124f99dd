/* The benchmark's hands and eyes on an X display: presses keys through XTest and reports every
   change of one window's picture through XDamage, each stamped with the monotonic clock (the one
   Node's process.hrtime reads), in milliseconds.

   Commands, one a line on standard input:
     find NAME SECONDS   watch the viewable window named NAME and give it the keyboard
                         -> "window ID WIDTH HEIGHT", or "error ..." after SECONDS
     press KEYSYM MS     press the key now and let it go MS later -> "pressed T"
     quit
   Reports on standard output, one a line:
     damage T X Y WIDTH HEIGHT   a part of the window was drawn
     gone                        the window went away */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static Display* display;
static int damage_event_base;
static Window watched = None;
static Damage damage = None;
static KeyCode held = 0;
static double release_at = 0;

static Window find_named(Window parent, const char* name) {
    Window root_return, parent_return, *children = NULL;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count)) return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; i++) {
        char* title = NULL;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &title) && title != NULL && strcmp(title, name) == 0 &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
            found = children[i];
        }
        if (title != NULL) XFree(title);
        if (found == None) found = find_named(children[i], name);
    }
    if (children != NULL) XFree(children);
    return found;
}

static void watch(const char* name, double seconds) {
    double deadline = now_ms() + seconds * 1e3;
    Window window = None;
    while ((window = find_named(DefaultRootWindow(display), name)) == None && now_ms() < deadline) {
        nanosleep(&(struct timespec){0, 20 * 1000 * 1000}, NULL);
    }
    if (window == None) {
        printf("error no window named %s\n", name);
        return;
    }
    if (damage != None) XDamageDestroy(display, damage);
    watched = window;
    XSelectInput(display, window, StructureNotifyMask);
    damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XWarpPointer(display, None, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    printf("window %lu %d %d\n", (unsigned long)window, attributes.width, attributes.height);
}

static void press(const char* name, double hold_ms) {
    KeySym keysym = XStringToKeysym(name);
    KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (code == 0) {
        printf("error no key %s\n", name);
        return;
    }
    if (held != 0) XTestFakeKeyEvent(display, held, False, CurrentTime);
    double t = now_ms();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    held = code;
    release_at = t + hold_ms;
    printf("pressed %.3f\n", t);
}

static void release_if_due(void) {
    if (held == 0 || now_ms() < release_at) return;
    XTestFakeKeyEvent(display, held, False, CurrentTime);
    XFlush(display);
    held = 0;
}

static void take_events(void) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        double t = now_ms();
        if (event.type == damage_event_base + XDamageNotify) {
            XDamageNotifyEvent* notify = (XDamageNotifyEvent*)&event;
            printf("damage %.3f %d %d %d %d\n", t, notify->area.x, notify->area.y, notify->area.width,
                   notify->area.height);
            /* Raw reports come regardless; emptying the region keeps the server from growing it. */
            if (!notify->more) XDamageSubtract(display, notify->damage, None, None);
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == watched) {
            watched = None;
            damage = None;
            printf("gone\n");
        }
    }
}

/* Returns 0 on quit or end of input. */
static int take_command(void) {
    static char line[512];
    static size_t used = 0;
    ssize_t got = read(STDIN_FILENO, line + used, sizeof line - 1 - used);
    if (got <= 0) return 0;
    used += (size_t)got;
    char* end;
    while ((end = memchr(line, '\n', used)) != NULL) {
        *end = '\0';
        char word[64] = "", argument[256] = "";
        double number = 0;
        int fields = sscanf(line, "%63s %255s %lf", word, argument, &number);
        if (fields >= 1 && strcmp(word, "quit") == 0) return 0;
        if (fields == 3 && strcmp(word, "find") == 0) {
            watch(argument, number);
        } else if (fields == 3 && strcmp(word, "press") == 0) {
            press(argument, number);
        } else if (fields >= 1) {
            printf("error unknown command %s\n", line);
        }
        used -= (size_t)(end + 1 - line);
        memmove(line, end + 1, used);
    }
    if (used == sizeof line - 1) used = 0; /* a line too long for any command */
    return 1;
}

int main(void) {
    setvbuf(stdout, NULL, _IOLBF, 0);
    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "x_probe: cannot open display %s\n", XDisplayName(NULL));
        return 1;
    }
    int error_base, major, minor;
    if (!XDamageQueryExtension(display, &damage_event_base, &error_base) ||
        !XTestQueryExtension(display, &error_base, &error_base, &major, &minor)) {
        fprintf(stderr, "x_probe: the display lacks XDamage or XTest\n");
        return 1;
    }
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    for (;;) {
        take_events();
        int timeout = -1;
        if (held != 0) {
            double left = release_at - now_ms();
            timeout = left > 0 ? (int)left + 1 : 0;
        }
        if (poll(fds, 2, timeout) < 0) break;
        if (fds[1].revents & POLLIN) take_events();
        release_if_due();
        if ((fds[0].revents & (POLLIN | POLLHUP)) && !take_command()) break;
    }
    if (held != 0) XTestFakeKeyEvent(display, held, False, CurrentTime);
    XCloseDisplay(display);
    return 0;
}
