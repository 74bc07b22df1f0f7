#include "platform/frame_renderer.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

bool IsSoftwareGlRenderer(const char* glRenderer) {
    if (!glRenderer) return false;
    std::string s(glRenderer);
    for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (s.find(name) != std::string::npos) return true;
    return false;
}

namespace {

// The GL_RENDERER string of the renderer's current OpenGL context, if it has one.
const char* GlRendererOf(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return nullptr;
    if (!SDL_GL_GetCurrentContext()) return nullptr;
    using GetStringFn = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    return getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
}

// Whether dir holds an entry that `pick` takes and this user may open for
// reading and writing (as a driver opens its device).
template <class Pick>
bool UsableEntryIn(const std::string& dir, Pick pick) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool found = false;
    while (const dirent* e = readdir(d))
        if (pick(e->d_name) && access((dir + "/" + e->d_name).c_str(), R_OK | W_OK) == 0) {
            found = true;
            break;
        }
    closedir(d);
    return found;
}

bool StartsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

// A graphics driver's device node: `name` (the start of its name where
// `prefix`) in the device folder's subfolder `sub` ("" the folder itself).
struct GraphicsNode {
    const char* sub;
    const char* name;
    bool prefix;
};

// The nodes through which OpenGL reaches a graphics processor.
constexpr GraphicsNode kGraphicsNodes[] = {
    {"dri", "renderD", true}, {"dri", "card", true},  // the kernel's graphics drivers
    {"", "nvidia", true},                             // NVIDIA's own driver
    {"", "dxg", false},                               // a Windows host's GPU under WSL
    {"", "mali", true},                               // ARM's Mali driver: mali0, or mali on older chips
    {"", "galcore", false},                           // Vivante's driver
    {"", "kgsl-3d", true},                            // Qualcomm's Adreno driver: kgsl-3d0
    {"", "pvrsrvkm", false},                          // Imagination's PowerVR driver before its DRM one
    {"", "nvhost-ctrl-gpu", false},                   // NVIDIA's Tegra driver
};

// The folder of the system's device nodes: /dev, or the one TOVARO_DEVICE_DIR
// names (tests name one without any graphics node, so that their players
// present as on a machine without a graphics card).
std::string DeviceDir() {
    const char* dir = std::getenv("TOVARO_DEVICE_DIR");
    return dir && *dir ? dir : "/dev";
}

}  // namespace

bool OpenGlMayRunOnAGraphicsProcessor(const std::string& devDir, const char* alwaysIndirect) {
    // Indirect OpenGL runs in the X server, which may have a graphics
    // processor of its own: only a context tells.
    if (alwaysIndirect && *alwaysIndirect) return true;
    // One read of each folder.
    for (const char* sub : {"dri", ""}) {
        const auto isGraphicsNode = [sub](const char* n) {
            for (const GraphicsNode& g : kGraphicsNodes)
                if (std::strcmp(g.sub, sub) == 0 && (g.prefix ? StartsWith(n, g.name) : std::strcmp(n, g.name) == 0))
                    return true;
            return false;
        };
        if (UsableEntryIn(*sub ? devDir + "/" + sub : devDir, isGraphicsNode)) return true;
    }
    return false;
}

SDL_Renderer* CreateHardwareFrameRenderer(SDL_Window* window) {
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // Without a graphics processor every OpenGL renderer is a software one:
    // making one only to learn that would load and set up the whole
    // software OpenGL stack (seconds of processor time) for nothing.
    const bool named = forced && *forced;
    SDL_Renderer* r = nullptr;
    if (named || OpenGlMayRunOnAGraphicsProcessor(DeviceDir(), std::getenv("LIBGL_ALWAYS_INDIRECT")))
        r = SDL_CreateRenderer(window, -1, named ? 0 : SDL_RENDERER_ACCELERATED);
    if (r && !named) {
        SDL_RendererInfo info{};
        const bool software = SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) ||
                              IsSoftwareGlRenderer(GlRendererOf(r));
        if (software) SDL_DestroyRenderer(r), r = nullptr;
    }
    // The window surface is then written directly; SDL would otherwise put
    // it on the screen through OpenGL again.
    if (!r) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return r;
}

WindowRect FrameRectInWindowSurface(int surfaceW, int surfaceH, int w, int h) {
    if (w <= 0 || h <= 0) return {0, 0, surfaceW, surfaceH};
    const int zoom = std::min(surfaceW / w, surfaceH / h);
    if (zoom < 1) {
        // A window smaller than the frame: the frame reduced, in its own
        // proportions.
        const int fw = std::min(surfaceW, surfaceH * w / h), fh = std::min(surfaceH, surfaceW * h / w);
        return {(surfaceW - fw) / 2, (surfaceH - fh) / 2, fw, fh};
    }
    return {(surfaceW - w * zoom) / 2, (surfaceH - h * zoom) / 2, w * zoom, h * zoom};
}

bool PresentToWindowSurface(SDL_Window* window, const uint32_t* px, int w, int h) {
    SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!s || !px || w <= 0 || h <= 0) return false;
    const int zoom = std::min(s->w / w, s->h / h);
    const WindowRect r = FrameRectInWindowSurface(s->w, s->h, w, h);
    const SDL_Rect in{r.x, r.y, r.width, r.height};
    if (zoom < 1 || s->format->format != SDL_PIXELFORMAT_RGB888) {
        // A window smaller than the frame, or a surface of another format:
        // SDL scales and converts.
        SDL_Surface* f = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px), w, h, 32, w * 4,
                                                            SDL_PIXELFORMAT_RGB888);
        if (!f) return false;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        SDL_Rect to = in;
        SDL_BlitScaled(f, nullptr, s, &to);
        SDL_FreeSurface(f);
        return SDL_UpdateWindowSurface(window) == 0;
    }
    // Black around the frame (nothing when the frame fills the window).
    const SDL_Rect border[4] = {{0, 0, s->w, in.y},
                                {0, in.y + in.h, s->w, s->h - in.y - in.h},
                                {0, in.y, in.x, in.h},
                                {in.x + in.w, in.y, s->w - in.x - in.w, in.h}};
    for (const SDL_Rect& b : border)
        if (b.w > 0 && b.h > 0) SDL_FillRect(s, &b, 0);
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    auto* base = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = px + size_t(y) * w;
        auto* row = reinterpret_cast<uint32_t*>(base + size_t(in.y + y * zoom) * s->pitch) + in.x;
        if (zoom == 1) {
            std::memcpy(row, src, size_t(w) * 4);
        } else if (zoom == 2) {
            int x = 0;
#if defined(__SSE2__)
            // Each pixel twice, four at a time.
            for (; x + 4 <= w; x += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * x), _mm_unpacklo_epi32(v, v));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * x + 4), _mm_unpackhi_epi32(v, v));
            }
#endif
            for (; x < w; ++x) row[2 * x] = row[2 * x + 1] = src[x];
            std::memcpy(base + size_t(in.y + y * 2 + 1) * s->pitch + size_t(in.x) * 4, row, size_t(in.w) * 4);
        } else {
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < zoom; ++k) row[x * zoom + k] = src[x];
            for (int k = 1; k < zoom; ++k)
                std::memcpy(base + size_t(in.y + y * zoom + k) * s->pitch + size_t(in.x) * 4, row, size_t(in.w) * 4);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return SDL_UpdateWindowSurface(window) == 0;
}

namespace {

// a * b / c rounded down, also below zero.
int ScaleDown(int a, int b, int c) {
    const long long n = static_cast<long long>(a) * b;
    return static_cast<int>(n >= 0 ? n / c : -((-n + c - 1) / c));
}

WindowRect SurfaceFrameRect(SDL_Window* window, int frameW, int frameH) {
    int sw = 0, sh = 0;
    SDL_GetWindowSizeInPixels(window, &sw, &sh);
    return FrameRectInWindowSurface(sw, sh, frameW, frameH);
}

}  // namespace

void WindowSurfaceToFrame(SDL_Window* window, int frameW, int frameH, int& x, int& y) {
    const WindowRect r = SurfaceFrameRect(window, frameW, frameH);
    if (r.width <= 0 || r.height <= 0) return;
    x = ScaleDown(x - r.x, frameW, r.width);
    y = ScaleDown(y - r.y, frameH, r.height);
}

void FrameToWindowSurface(SDL_Window* window, int frameW, int frameH, int& x, int& y) {
    const WindowRect r = SurfaceFrameRect(window, frameW, frameH);
    if (frameW <= 0 || frameH <= 0) return;
    x = r.x + ScaleDown(x, r.width, frameW);
    y = r.y + ScaleDown(y, r.height, frameH);
}

}  // namespace platform
