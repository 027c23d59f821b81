/* Loaded into ffplay with LD_PRELOAD by room-first-frame: it prints, on the monotonic clock, when
 * ffplay starts opening its input and when it presents its first picture, so ffplay's first frame
 * is timed from inside ffplay rather than by polling its window from outside.
 *
 * ffplay draws a picture by copying its video texture into the renderer and presenting it; the
 * first present that follows a copy is the first picture on the screen. Each line goes to the file
 * named by FFPLAY_FIRST_FRAME_LOG ("open NS", "frame NS"), since ffplay's own stderr is busy. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int copied;
static int reported;

static void note(const char *what)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const char *path = getenv("FFPLAY_FIRST_FRAME_LOG");
    FILE *f = path ? fopen(path, "a") : stderr;
    if (!f)
        return;
    fprintf(f, "%s %lld\n", what, (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    if (f != stderr)
        fclose(f);
}

static void *next(const char *name)
{
    void *fn = dlsym(RTLD_NEXT, name);
    if (!fn) {
        fprintf(stderr, "ffplay-first-frame: no %s\n", name);
        abort();
    }
    return fn;
}

/* The signatures are SDL's and libavformat's; the pointers are passed through untouched. */
int SDL_RenderCopy(void *renderer, void *texture, const void *src, const void *dst)
{
    static int (*real)(void *, void *, const void *, const void *);
    if (!real)
        real = (int (*)(void *, void *, const void *, const void *))next("SDL_RenderCopy");
    copied = 1;
    return real(renderer, texture, src, dst);
}

int SDL_RenderCopyEx(void *renderer, void *texture, const void *src, const void *dst, double angle,
                     const void *center, int flip)
{
    static int (*real)(void *, void *, const void *, const void *, double, const void *, int);
    if (!real)
        real = (int (*)(void *, void *, const void *, const void *, double, const void *, int))next("SDL_RenderCopyEx");
    copied = 1;
    return real(renderer, texture, src, dst, angle, center, flip);
}

void SDL_RenderPresent(void *renderer)
{
    static void (*real)(void *);
    if (!real)
        real = (void (*)(void *))next("SDL_RenderPresent");
    real(renderer);
    if (copied && !reported) {
        reported = 1;
        note("frame");
    }
}

int avformat_open_input(void **ps, const char *url, const void *fmt, void **options)
{
    static int (*real)(void **, const char *, const void *, void **);
    if (!real)
        real = (int (*)(void **, const char *, const void *, void **))next("avformat_open_input");
    note("open");
    return real(ps, url, fmt, options);
}
