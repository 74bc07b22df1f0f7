/*
 * Turns a surface, or the frame the device last showed, into 0x00RRGGBB pixels for the window
 * layer. The Direct3D path reads the device's shown image, the DirectDraw path the primary
 * surface; 8-bit images are converted through DisplayPalette. DDShownFrameSerial lets the caller
 * skip frames whose picture has not changed.
 */
#include "media/gfx/dd_frame.h"

#include "media/gfx/dd_palette.h"

using namespace gfx;

namespace {
// The palette attached to the primary, else the layer's palette object.
const uint8_t (*DisplayPalette())[4] {
    // The palette attached to the primary wins; with neither palette the conversion gets null.
    if (g_PrimarySurface.lpDD && g_PrimarySurface.lpDD->lpSurface && g_PrimarySurface.lpDD->lpSurface->palette)
        return g_PrimarySurface.lpDD->lpSurface->palette->entries;
    return g_DD.lpDDPalette ? g_DD.lpDDPalette->entries : nullptr;
}
// Always succeeds; the size is taken from the image.
bool Convert(const cImage& img, std::vector<uint32_t>& out, int& w, int& h) {
    ConvertToXrgb8888(img, DisplayPalette(), out);
    w = img.Width();
    h = img.Height();
    return true;
}
}  // namespace

bool DDSurfaceToXrgb8888(DDSURFACEDATA* sd, std::vector<uint32_t>& out, int& width, int& height) {
    // The lock is held through the conversion, and a surface that cannot be locked yields false
    // with nothing written.
    DDLOCK lock(sd);
    if (!lock.Locked()) return false;
    return Convert(*lock.Image(), out, width, height);
}

bool DDShownFrameToXrgb8888(std::vector<uint32_t>& out, int& width, int& height) {
    // Both the Direct3D context and its device are needed; otherwise the DirectDraw primary is
    // used if there is one.
    if (lpDTCon && g_DD.lpDevice) return Convert(g_DD.lpDevice->Shown(), out, width, height);
    if (g_PrimarySurface.lpDD && g_PrimarySurface.lpDD->lpSurface)
        return Convert(g_PrimarySurface.lpDD->lpSurface->img, out, width, height);
    return false;
}

bool DDShownFrameToXrgb8888(uint32_t* out, int width, int height) {
    const gfx::cImage* img = nullptr;
    if (lpDTCon && g_DD.lpDevice) img = &g_DD.lpDevice->Shown();
    else if (g_PrimarySurface.lpDD && g_PrimarySurface.lpDD->lpSurface) img = &g_PrimarySurface.lpDD->lpSurface->img;
    // The sizes must match exactly; on any mismatch nothing is written.
    if (!img || img->Width() != width || img->Height() != height) return false;
    ConvertToXrgb8888(*img, DisplayPalette(), out);
    return true;
}

// DirectDraw always gets 0, so a caller cannot skip unchanged DirectDraw frames by number.
uint64_t DDShownFrameSerial() { return lpDTCon && g_DD.lpDevice ? g_DD.lpDevice->ShownSerial() : 0; }
