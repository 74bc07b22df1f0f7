/*
 * Creates, fills, reloads and frees surfaces for two back ends. With lpDTCon set, a surface is a
 * Direct3D texture held in DTDATA: a render target in video memory or a dynamic texture in system
 * memory. Otherwise it is a DirectDraw off-screen surface in DDDATA. Direct3D surfaces that own a
 * texture join g_LiveSurfaces, which recovery walks; reload rebuilds device objects without
 * resetting the slot or listing it again. Images come from LoadDib, CopyBitmap converts them into
 * a locked DirectDraw surface, and alias surfaces record only sizes.
 */
#include "media/gfx/dd_surface.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/checked_vector.h"
#include "base/error_box.h"
#include "base/log.h"
#include "base/quit.h"
#include "media/gfx/bmp_file.h"
#include "media/gfx/d3dx_texture.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_palette.h"
#include "platform/cp932.h"

using namespace gfx;

namespace {

void FatalTextureFailure() {
    // The configured text is shown only when it is set; the quit is requested either way.
    if (lpDTCon && !lpDTCon->strTexFailText.empty()) ErrorBoxf("%s", lpDTCon->strTexFailText.c_str());
    SetQuitAndClose();
}

uint32_t OpaqueArgb(const RGBTRIPLE& t) {
    return 0xFF000000u | uint32_t(t.rgbtRed) << 16 | uint32_t(t.rgbtGreen) << 8 | t.rgbtBlue;
}

// Twice the highest power of two not above v: 100 gives 128. A power of two gives its double, so
// callers test for one first; v below 2 gives 2.
int HighBitTwice(int v) {
    int b = 1;
    while (b * 2 <= v) b *= 2;
    return b * 2;
}

// Destination index of source column (or row) i of a sheet mirrored cell by
// cell; i itself without mirroring.
// A cell that is not positive maps every index before the image (-1).
int MirrorIndex(int i, int cell) {
    if (!cell) return i;
    if (cell < 0) return -1;
    // With cell 4, indices 0 to 3 map to 3 to 0 and index 5 maps to 6. In the partial last cell of
    // a 10-wide image, index 8 maps to 11, past the image, and callers stop there. A result past
    // INT_MAX is held at INT_MAX, so it also lands outside.
    const long long at = static_cast<long long>(cell) * (i / cell + 1) - i % cell - 1;
    return at > INT_MAX ? INT_MAX : static_cast<int>(at);
}

}  // namespace

void DDAllocSurfacePart(DDSURFACEDATA* sd) {
    if (lpDTCon) {
        // An existing part is kept, so a slot can be recreated without losing its back-end data.
        if (!sd->lpDT) sd->lpDT = new DTDATA();
    } else if (!sd->lpDD) {
        sd->lpDD = new DDDATA();
    }
}

void DDAdjustTextureSize(int& width, int& height) {
    if (!lpDTCon) return;
    if (lpDTCon->bPow2) {
        // 300 by 200 becomes 512 by 256 when powers of two are required, and 512 by 512 if square
        // textures are also required; sizes of 0 or less are left as they are.
        if (width > 0 && (width & (width - 1))) width = HighBitTwice(width);
        if (height > 0 && (height & (height - 1))) height = HighBitTwice(height);
    }
    if (lpDTCon->bSquareOnly) width = height = std::max(width, height);
}

bool DDCheckTextureSize(int width, int height) {
    if (!lpDTCon) return true;
    // Each exceeded limit is logged; callers only warn and carry on.
    bool ok = true;
    if (width > lpDTCon->caps.maxTextureWidth) {
        ReportLogfDebug(SJ("このビデオカードでは横幅%dを超える画像はサポートされていません！").c_str(),
                        lpDTCon->caps.maxTextureWidth);
        ok = false;
    }
    if (height > lpDTCon->caps.maxTextureHeight) {
        ReportLogfDebug(SJ("このビデオカードでは縦幅%dを超える画像はサポートされていません！").c_str(),
                        lpDTCon->caps.maxTextureHeight);
        ok = false;
    }
    return ok;
}

namespace {

// A DirectDraw surface of the size; `clear` fills it with colour 0, which a
// caller that writes every pixel next leaves out.
bool CreateDDSurface(DDSURFACEDATA* sd, int width, int height, int colourKey, int memory, bool clear) {
    DDAllocSurfacePart(sd);
    if (!g_DD.lpDDraw) return false;
    DDSurfacePtr s;
    // A nonzero memory asks for system memory. A failed video-memory surface falls back to system
    // memory once, and nMemory records where it ended up.
    int used = memory ? 1 : 0;
    HRESULT hr = g_DD.lpDDraw->CreateOffscreen(width, height, used, s);
    if (FAILED_HR(hr)) {
        if (used == 1) {
            ReportLogfDebug("CreateSurface System Err");
            return false;
        }
        used = 1;
        if (FAILED_HR(g_DD.lpDDraw->CreateOffscreen(width, height, used, s))) {
            ReportLogfDebug("CreateSurface Video -> System Err");
            return false;
        }
    }
    // A surface already held gives up its reference before the new one replaces it.
    if (sd->lpDD->lpSurface) g_DD.lpDDraw->ReleaseRef();
    sd->lpDD->lpSurface = s;
    // Only a colourKey of exactly 1 sets the key.
    if (colourKey == 1 && FAILED_HR(g_DD.lpDDraw->SetColorKey(s, g_DD.dwColorKey)))
        ReportLogfDebug("SetColorKey Err");
    sd->nWidth = sd->nTexWidth = width;
    sd->nHeight = sd->nTexHeight = height;
    sd->nMemory = used;
    // A new surface is all zeros: colour 0 needs a fill only where its
    // pixel is not 0.
    if (clear && PalNumToRGB(0) != 0) DDFillRect(sd, 0, 0, width, height, 0);
    return true;
}

}  // namespace

bool DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int colourKey, int memory, int textureType,
                     int aliasFlag, int reload) {
    if (!lpDTCon) return CreateDDSurface(sd, width, height, colourKey, memory, true);
    DDAllocSurfacePart(sd);
    DTDATA& dt = *sd->lpDT;
    cD3DDevice& dev = *g_DD.lpDevice;
    // Without reload, the slot is reset to an empty off-screen surface with a new texture number
    // and vertex buffer.
    if (!reload) {
        sd->strType = "OffScreen";
        sd->strFileName = "E";
        dt.nMemType = textureType;
        dt.lpSurface.reset();
        dt.lpSystemSurface.reset();
        dt.lpTexture.reset();
        dt.lpExtra.reset();
        dt.bColorKey = colourKey == 1;
        if (!aliasFlag) {
            dt.nTexNum = lpDTCon->nTexCounter++;
            if (FAILED_HR(dev.CreateVertexBuffer(dt.lpVB))) {
                ReportLogfDebug("CreateVertexBuffer Err");
                return false;
            }
        }
    }
    // An alias draws from another slot's texture, so only its sizes are recorded; nothing is
    // created or listed.
    if (aliasFlag) {
        sd->nWidth = sd->nTexWidth = width;
        sd->nHeight = sd->nTexHeight = height;
        sd->nMemory = memory;
        return true;
    }
    int tw = width, th = height;
    DDAdjustTextureSize(tw, th);
    if (!DDCheckTextureSize(tw, th))
        ReportLogfDebug("%s", SJ("上記の理由でテクスチャの描画が失敗する可能性があります。(空)").c_str());
    // Video memory without a render target is not offered, so such a slot is made a render target.
    if (dt.nMemType == DTMEMORYTYPE_VIDEO_NORT) dt.nMemType = DTMEMORYTYPE_VIDEO_RT;
    if (dt.nMemType == DTMEMORYTYPE_VIDEO_RT) {
        dt.bRenderTarget = 1;
        // A render-target texture sits in the default pool, which a device reset releases.
        HRESULT hr = dev.CreateTexture(tw, th, USAGE_RENDERTARGET, lpDTCon->fmtTex, POOL_DEFAULT, dt.lpTexture);
        // Lack of video memory moves the slot to system memory; any other failure returns false
        // without stopping the program.
        if (hr == D3DERR_OUTOFVIDEOMEMORY) {
            ReportLogfDebug("%s", SJ("VRAM不足のためシステムメモリにテクスチャを作成します。(空)").c_str());
            dt.nMemType = DTMEMORYTYPE_SYSTEM;
        } else if (FAILED_HR(hr)) {
            return false;
        }
    }
    // A system-memory texture already present is kept; failing to make one stops the program.
    if (dt.nMemType == DTMEMORYTYPE_SYSTEM && !dt.lpTexture) {
        dt.bRenderTarget = 0;
        HRESULT hr = dev.CreateTexture(tw, th, USAGE_DYNAMIC, lpDTCon->fmtTex, POOL_SYSTEMMEM, dt.lpTexture);
        if (FAILED_HR(hr)) {
            ReportLogfDebug("D3DXCreateTexture Err hr = %x", unsigned(hr));
            FatalTextureFailure();
            return false;
        }
    }
    dt.lpSurface = dt.lpTexture;
    dt.desc = {dt.lpTexture->img.Format(), dt.lpTexture->usage, dt.lpTexture->pool, dt.lpTexture->img.Width(),
               dt.lpTexture->img.Height()};
    // The system-memory copy is made only the first time; on reload the existing one is kept.
    if (dt.nMemType == DTMEMORYTYPE_VIDEO_RT && !reload) {
        HRESULT hr = dev.CreateOffscreenPlainSurface(dt.desc.width, dt.desc.height, dt.desc.format, POOL_SYSTEMMEM,
                                                     dt.lpSystemSurface);
        if (FAILED_HR(hr)) {
            ReportLogfDebug("CreateOffscreenPlainSurface Err hr = %x", unsigned(hr));
            FatalTextureFailure();
            return false;
        }
    }
    // nWidth keeps the requested size and nTexWidth the texture's: a request 300 wide on a
    // power-of-two device gives 300 and 512.
    sd->nWidth = width;
    sd->nHeight = height;
    sd->nTexWidth = dt.desc.width;
    sd->nTexHeight = dt.desc.height;
    // The new texture is cleared to the transparent colour, padding included.
    if (DDSetRenderTarget(0, sd)) {
        dev.Clear(nullptr, lpDTCon->dwTransARGB);
        DDSetRenderTarget(0, lpDTCon->lpDefaultTarget);
    }
    // With reload set the list is left alone, so a rebuilt surface is never listed twice.
    if (!reload) g_LiveSurfaces.push_back(sd);
    return true;
}

namespace {

// The per-surface steps after an image file was placed.
int FinishFromFile(DDSURFACEDATA* sd, int memory, int buildIndexMap, int mirrorW, int mirrorH) {
    sd->nMirrorW = mirrorW;
    sd->nMirrorH = mirrorH;
    sd->nMemory = memory;
    // The map goes to whichever back-end part the surface has.
    std::vector<uint8_t>** where = sd->lpDT ? &sd->lpDT->lpPalIdx : &sd->lpDD->lpPalIdx;
    if (buildIndexMap && g_DD.nBpp != 8) {
        DDBuildPaletteIndexMap(where, sd);
    } else {
        delete *where;
        *where = nullptr;
    }
    return SURF_OK;
}

}  // namespace

// Returns SURF_OK, a SURF_ error code, or the failing HRESULT on the Direct3D path. The DirectDraw
// path makes a surface of the image's size and copies the pixels in.
int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const std::string& file, int colourKey, int bpp, int memory,
                            int textureType, int aliasFlag, int buildIndexMap, int mirrorW, int mirrorH, int reload) {
    if (!lpDTCon) {
        auto dib = LoadDib(file);
        if (!dib) {
            DebugLog(file);
            return SURF_LOADIMAGE_ERR;
        }
        // An unmirrored copy that is not refused writes every pixel: the
        // surface is not cleared first.
        const bool whole = !mirrorW && !mirrorH && (bpp != 8 || dib->bitCount == 8);
        if (!CreateDDSurface(sd, dib->width, dib->height, colourKey, memory, !whole)) return SURF_CREATE_ERR;
        if (!CopyBitmap(sd, file, *dib, bpp, buildIndexMap, mirrorW, mirrorH)) return SURF_LOADIMAGE_ERR;
        sd->nMirrorW = mirrorW;
        sd->nMirrorH = mirrorH;
        sd->nWidth = sd->nTexWidth = dib->width;
        sd->nHeight = sd->nTexHeight = dib->height;
        sd->strFileName = file;
        sd->nMemory = memory;
        return SURF_OK;
    }
    cD3DDevice& dev = *g_DD.lpDevice;
    DDAllocSurfacePart(sd);
    DTDATA& dt = *sd->lpDT;
    // Without reload, the slot is reset as in DDCreateSurface but keeps the file's name.
    if (!reload) {
        sd->strType = "OffScreenFromFile";
        sd->strFileName = file;
        dt.nMemType = textureType;
        dt.lpSurface.reset();
        dt.lpSystemSurface.reset();
        dt.lpTexture.reset();
        dt.lpExtra.reset();
        dt.bColorKey = colourKey == 1;
        if (!aliasFlag) {
            dt.nTexNum = lpDTCon->nTexCounter++;
            HRESULT hr = dev.CreateVertexBuffer(dt.lpVB);
            if (FAILED_HR(hr)) {
                ReportLogfDebug("CreateVertexBuffer Err %x", unsigned(hr));
                return hr;
            }
        }
    }
    auto dib = LoadDib(file);
    if (!dib) {
        if (!file.empty()) ReportLogfDebug("LoadImage Err %s", file.c_str());
        return SURF_LOADIMAGE_ERR;
    }
    // An alias takes the image's size without a texture of its own.
    if (aliasFlag) {
        sd->nWidth = sd->nTexWidth = dib->width;
        sd->nHeight = sd->nTexHeight = dib->height;
        return FinishFromFile(sd, memory, buildIndexMap, mirrorW, mirrorH);
    }
    int tw = dib->width, th = dib->height;
    DDAdjustTextureSize(tw, th);
    if (!DDCheckTextureSize(tw, th))
        ReportLogfDebug(SJ("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)").c_str(), file.c_str());
    // A texture from a file always keys out the transparent colour; the
    // slot's colour-key flag decides only the clear before a plain copy.
    const uint32_t key = OpaqueArgb(g_DD.nBpp == 16 ? lpDTCon->rgbTransmit16 : lpDTCon->rgbTransmit);
    if (dt.nMemType == DTMEMORYTYPE_VIDEO_NORT) {
        DebugLog(SJ("DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。"));
        dt.nMemType = DTMEMORYTYPE_VIDEO_RT;
    }
    // A file texture in video memory is a managed texture, not a render target, with the
    // transparent colour keyed out at load.
    if (dt.nMemType == DTMEMORYTYPE_VIDEO_RT) {
        dt.bRenderTarget = 0;
        HRESULT hr = D3DXCreateTextureFromDib(dev, *dib, tw, th, 0, lpDTCon->fmtTex, POOL_MANAGED, key, dt.lpTexture);
        if (hr == D3DERR_OUTOFVIDEOMEMORY) {
            ReportLogfDebug(SJ("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)").c_str(), file.c_str());
            dt.nMemType = DTMEMORYTYPE_SYSTEM;
        } else if (FAILED_HR(hr)) {
            ReportLogfDebug(SJ("テクスチャの作成に失敗。(%s)").c_str(), file.c_str());
            return hr;
        }
    }
    // With reload set no system-memory texture is made here, so such a slot ends at the
    // null-texture check below.
    if (dt.nMemType == DTMEMORYTYPE_SYSTEM && !reload) {
        HRESULT hr =
            D3DXCreateTextureFromDib(dev, *dib, tw, th, USAGE_DYNAMIC, lpDTCon->fmtTex, POOL_SYSTEMMEM, key, dt.lpTexture);
        if (FAILED_HR(hr)) {
            ReportLogfDebug("D3DXCreateTextureFromFileEx Err %x %s", unsigned(hr), file.c_str());
            FatalTextureFailure();
            return hr;
        }
    }
    if (!dt.lpTexture) return D3DERR_INVALIDCALL;
    dt.lpSurface = dt.lpTexture;
    dt.desc = {dt.lpTexture->img.Format(), dt.lpTexture->usage, dt.lpTexture->pool, dt.lpTexture->img.Width(),
               dt.lpTexture->img.Height()};
    sd->nWidth = dib->width;
    sd->nHeight = dib->height;
    sd->nTexWidth = dt.desc.width;
    sd->nTexHeight = dt.desc.height;
    // A mirrored sheet loads the image again into a temporary unmirrored surface and draws it
    // flipped into this texture. Releasing the temporary also takes it off the live list by its
    // texture number.
    if (mirrorW || mirrorH) {
        DDSURFACEDATA tmp;
        if (DDCreateSurfaceFromFile(&tmp, file, colourKey, bpp, memory, textureType, 0, 0, 0, 0, 0) == SURF_OK)
            DDCreateMirror(sd, &tmp, mirrorW, mirrorH);
        DDReleaseSurfaceData(&tmp);
    }
    if (!reload) g_LiveSurfaces.push_back(sd);
    return FinishFromFile(sd, memory, buildIndexMap, mirrorW, mirrorH);
}

bool DDCheckSurfaceError(int code) {
    // Only these three codes count as failures; every other value reports true.
    switch (code) {
    case SURF_CREATE_ERR: DebugLog("CREATESURFACE_ERR"); return false;
    case SURF_LOADIMAGE_ERR: DebugLog("LOADIMAGE_ERR"); return false;
    case SURF_SETCOLORKEY_ERR: DebugLog("SETCOLORKEY_ERR"); return false;
    default: return true;
    }
}

bool DDLoadSurfaces(DDSURFACEDATA* table, const int* slotNumbers, int count) {
    for (int k = 0; k < count; ++k) {
        const int n = slotNumbers[k];
        // Out-of-range slot numbers, and every slot when there is no bitmap table, are skipped.
        if (n < 0 || n >= kSurfaceSlots || !g_DD.lpBitmapTable) continue;
        DDSURFACEDATA* sd = &table[n];
        const BMPSLOT& b = g_DD.lpBitmapTable[n];
        // The slot is freed and built again from its BMPSLOT: from its file when it names one,
        // otherwise empty at the recorded size.
        DDReleaseSurface(sd);
        if (!IsEmptyName(b.strFileName)) {
            const int code = DDCreateSurfaceFromFile(sd, b.strFileName, b.bColorKey, g_DD.nBpp, b.nMemory, b.nTexType,
                                                     b.bAlias, b.bPalIdx, b.nMirrorW, b.nMirrorH, 0);
            // An optional slot's failure is ignored; the first required failure reports and stops,
            // leaving later slots unloaded.
            if (!DDCheckSurfaceError(code) && !b.bOptional) {
                ErrorBoxf(SJ("%s の読み込みに失敗！").c_str(), b.strFileName.c_str());
                return false;
            }
        } else if (!DDCreateSurface(sd, b.nWidth, b.nHeight, b.bColorKey, b.nMemory, b.nTexType, b.bAlias, 0) &&
                   !b.bOptional) {
            OutOfMemoryExit();
            return false;
        }
    }
    return true;
}

bool DDAddSurface(std::vector<DDSURFACEDATA>& surfaces, std::vector<BMPSLOT>& slots, int width, int height,
                  int colourKey, int memory, int textureType, int aliasFlag) {
    // A slot with an empty name is added beside each surface, so surface and slot indices stay
    // paired.
    surfaces.emplace_back();
    BMPSLOT b;
    b.Set("", colourKey, memory, textureType, aliasFlag, 0, 0, 0, 0, 0, 0);
    slots.push_back(b);
    return DDCreateSurface(&surfaces.back(), width, height, colourKey, memory, textureType, aliasFlag, 0);
}

bool DDAddSurfaceToList(std::list<DDSURFACEDATA>& surfaces, std::list<BMPSLOT>& slots, int width, int height,
                        int colourKey, int memory, int textureType, int aliasFlag) {
    surfaces.emplace_back();
    BMPSLOT b;
    b.Set("", colourKey, memory, textureType, aliasFlag, 0, 0, 0, 0, 0, 0);
    slots.push_back(b);
    return DDCreateSurface(&surfaces.back(), width, height, colourKey, memory, textureType, aliasFlag, 0);
}

bool DDInsertSurface(std::list<DDSURFACEDATA>& surfaces, std::list<BMPSLOT>& slots, int index, int width, int height,
                     int colourKey, int memory, int textureType, int aliasFlag) {
    // A negative index becomes 0, and an index past the end appends; if the slot list is shorter,
    // the new slot goes at its end.
    if (index < 0) index = 0;
    if (size_t(index) >= surfaces.size())
        return DDAddSurfaceToList(surfaces, slots, width, height, colourKey, memory, textureType, aliasFlag);
    auto si = std::next(surfaces.begin(), index);
    auto bi = slots.begin();
    if (size_t(index) < slots.size()) bi = std::next(slots.begin(), index);
    else bi = slots.end();
    auto it = surfaces.emplace(si);
    BMPSLOT b;
    b.Set("", colourKey, memory, textureType, aliasFlag, 0, 0, 0, 0, 0, 0);
    slots.insert(bi, b);
    return DDCreateSurface(&*it, width, height, colourKey, memory, textureType, aliasFlag, 0);
}

int DDRemoveSurface(std::list<DDSURFACEDATA>& surfaces, std::list<BMPSLOT>& slots, DDSURFACEDATA* sd) {
    size_t pos = 0;
    // The surface is found by address, and its slot is the one at the same position. Returns 1, or
    // 0 when the surface is not in the list.
    for (auto it = surfaces.begin(); it != surfaces.end(); ++it, ++pos) {
        if (&*it != sd) continue;
        DDReleaseSurface(&*it);
        surfaces.erase(it);
        if (pos < slots.size()) slots.erase(std::next(slots.begin(), pos));
        return 1;
    }
    return 0;
}

void DDReleaseSurfaceData(DDSURFACEDATA* sd) {
    if (!sd) return;
    if (sd->lpDT) {
        // An alias doesn't own the texture it draws from, so only its own DTDATA is freed.
        if (!sd->lpAlias) {
            DTDATA& dt = *sd->lpDT;
            dt.lpTexture.reset();
            dt.lpExtra.reset();
            dt.lpVB.reset();
            dt.lpSystemSurface.reset();
            dt.lpSurface.reset();
            const int num = dt.nTexNum;
            // Every listed surface with the same texture number leaves the live list, unless this
            // surface is the back buffer.
            if (sd != &g_BackBuffer)
                g_LiveSurfaces.remove_if([&](DDSURFACEDATA* s) { return s->lpDT && s->lpDT->nTexNum == num; });
        }
        delete sd->lpDT->lpPalIdx;
        delete sd->lpDT;
        sd->lpDT = nullptr;
    }
    if (sd->lpDD) {
        if (sd->lpDD->lpSurface && g_DD.lpDDraw) g_DD.lpDDraw->ReleaseRef();
        sd->lpDD->lpSurface.reset();
        delete sd->lpDD->lpPalIdx;
        delete sd->lpDD;
        sd->lpDD = nullptr;
    }
}

void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& v) {
    for (auto& s : v) DDReleaseSurfaceData(&s);
}
void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& l) {
    for (auto& s : l) DDReleaseSurfaceData(&s);
}

int DDCheckBitmapSize(int* out, const std::string& file, int maxWidth, int maxHeight) {
    // Under Direct3D, 1 is returned and out is not written. Otherwise out is 1 when the image is
    // wider or taller than the limits, and an unloadable image gives 0 with out set to 0.
    if (lpDTCon) return 1;
    auto dib = LoadDib(file);
    if (!dib) {
        *out = 0;
        return 0;
    }
    *out = dib->width > maxWidth || dib->height > maxHeight;
    return 1;
}

bool CopyBitmap(DDSURFACEDATA* sd, const std::string& file, int bpp, int buildIndexMap, int mirrorW, int mirrorH) {
    // Under Direct3D, or for an empty name, nothing is done and true is returned.
    if (lpDTCon || file.empty()) return true;
    auto dib = LoadDib(file);
    if (!dib) return false;
    return CopyBitmap(sd, file, *dib, bpp, buildIndexMap, mirrorW, mirrorH);
}

bool CopyBitmap(DDSURFACEDATA* sd, const std::string& file, const cDib& bitmap, int bpp, int buildIndexMap,
                int mirrorW, int mirrorH) {
    if (lpDTCon || file.empty()) return true;
    const cDib* dib = &bitmap;
    const int w = dib->width, h = dib->height;
    // This branch covers 8-bit surfaces and true-colour images into 16 bits. The else branch
    // covers indexed images into 16 bits and all 24- and 32-bit surfaces.
    if (bpp == 8 || (bpp == 16 && dib->bitCount != 8)) {
        // The lock is held until the end of this block.
        DDLOCK lock(sd);
        if (!lock.Locked()) return false;
        cImage& img = *lock.Image();
        if (bpp == 8) {
            // An 8-bit surface takes only palette indices, so a true-colour image fails.
            if (dib->bitCount != 8) {
                DebugLogf("CopyBitmap Err %s true colour into 8 bits", file.c_str());
                return false;
            }
            if (img.Width() != w || img.Height() != h) {
                DebugLogf("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", file.c_str(), img.Width(), img.Height(), w, h);
            } else if (!mirrorW && !mirrorH && img.Bpp() == 1) {
                for (int j = 0; j < h; ++j) std::memcpy(img.Row(j), dib->index.data() + size_t(j) * w, size_t(w));
            } else {
                // Each source pixel goes to its mirrored place. The first index outside the image
                // ends the row (or, for rows, the whole copy), so a partial last cell stays as it
                // was cleared.
                for (int j = 0; j < h; ++j) {
                    const int dy = MirrorIndex(j, mirrorH);
                    if (dy < 0 || dy >= h) break;
                    for (int i = 0; i < w; ++i) {
                        const int dx = MirrorIndex(i, mirrorW);
                        if (dx < 0 || dx >= w) break;
                        img.Set(dx, dy, dib->index[size_t(j) * w + i]);
                    }
                }
            }
        } else {
            const PixelLayout& l = g_SurfLayout;
            // The transparent source colour; a default triple is used when there is no DirectDraw
            // context.
            const RGBTRIPLE t = lpDDCon ? lpDDCon->rgbTransmit16 : RGBTRIPLE{};
            const uint32_t key = g_DD.dwColorKey;
            for (int j = 0; j < h && j < img.Height(); ++j) {
                const int dy = MirrorIndex(j, mirrorH);
                if (dy < 0 || dy >= h || dy >= img.Height()) break;
                for (int i = 0; i < w && i < img.Width(); ++i) {
                    const int dx = MirrorIndex(i, mirrorW);
                    if (dx < 0 || dx >= w || dx >= img.Width()) break;
                    const uint32_t c = dib->Rgb(i, j);
                    const uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                    uint32_t v;
                    // Only an exact match becomes the surface's colour key.
                    if (r == t.rgbtRed && g == t.rgbtGreen && b == t.rgbtBlue) {
                        v = key;
                    } else {
                        // Each channel is scaled to its mask and shifted into place by the surface
                        // layout.
                        v = ScaleDown(b, l.bm) << l.bs | ScaleDown(g, l.gm) << l.gs | ScaleDown(r, l.rm) << l.rs;
                        // A colour that packs to the key value would turn transparent, so it is
                        // moved by one in its lowest bit: down when the blue field is full, up
                        // otherwise.
                        if (v == key) v = ((v >> l.bs) & l.bm) == uint32_t(l.bm) ? v - 1 : v + 1;
                    }
                    img.Set(dx, dy, v);
                }
            }
        }
    } else {
        // The system's device-independent copy into a 16-, 24- or 32-bit surface.
        DDLOCK lock(sd);
        if (!lock.Locked()) return false;
        cImage& img = *lock.Image();
        const PixelFormat f = img.Format();
        // The pixel of a 0xRRGGBB colour: R5G6B5 keeps the top bits.
        auto value = [f](uint32_t c) {
            // 0xFF8040 gives fields 31, 32 and 8, that is 0xFC08; any other format takes the
            // colour as it is.
            return f == PixelFormat::RGB565 ? ((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31) : c;
        };
        auto put = [&](int dx, int dy, int sx, int sy) { img.Set(dx, dy, value(dib->Rgb(sx, sy))); };
        // Only whole cells are flipped, each in place. A dimension without mirroring counts as one
        // cell, and pixels past the last whole cell are not written.
        if (mirrorW || mirrorH) {
            const int cw = mirrorW ? mirrorW : w, ch = mirrorH ? mirrorH : h;
            const int nx = w / cw, ny = h / ch;
            for (int cy = 0; cy < ny; ++cy)
                for (int cx = 0; cx < nx; ++cx)
                    for (int y = 0; y < ch; ++y)
                        for (int x = 0; x < cw; ++x) {
                            const int sx = cx * cw + x, sy = cy * ch + y;
                            const int dx = mirrorW ? cx * cw + cw - 1 - x : sx;
                            const int dy = mirrorH ? cy * ch + ch - 1 - y : sy;
                            // Writes stay within the locked image when it is smaller than the
                            // bitmap.
                            if (img.Inside(dx, dy)) put(dx, dy, sx, sy);
                        }
        } else if (img.Bpp() == 2 || img.Bpp() == 4) {
            // A row at a time, an indexed image's colours converted once.
            uint32_t lut[256];
            // The table is filled only for an indexed image, the only case that reads it.
            if (dib->bitCount == 8)
                for (int i = 0; i < 256; ++i)
                    lut[i] = value(uint32_t(dib->colors[i][0]) << 16 | uint32_t(dib->colors[i][1]) << 8 |
                                   dib->colors[i][2]);
            // Each row is cut to the narrower of the image and the surface.
            const int n = std::min(w, img.Width());
            // The kind of source and of pixel chosen once a row, not at
            // every pixel.
            const bool indexed = dib->bitCount == 8, wide = img.Bpp() == 4;
            for (int y = 0; y < h && y < img.Height(); ++y) {
                uint8_t* row = img.Row(y);
                const size_t at = size_t(y) * w;
                if (indexed && wide) {
                    const uint8_t* src = dib->index.data() + at;
                    for (int x = 0; x < n; ++x) std::memcpy(row + size_t(x) * 4, &lut[src[x]], 4);
                } else if (indexed) {
                    const uint8_t* src = dib->index.data() + at;
                    for (int x = 0; x < n; ++x) {
                        // A 16-bit pixel keeps the low half of the converted value.
                        const uint16_t v16 = uint16_t(lut[src[x]]);
                        std::memcpy(row + size_t(x) * 2, &v16, 2);
                    }
                } else if (wide) {
                    for (int x = 0; x < n; ++x) {
                        const uint32_t v = value(dib->rgb[at + x]);
                        std::memcpy(row + size_t(x) * 4, &v, 4);
                    }
                } else {
                    for (int x = 0; x < n; ++x) {
                        const uint16_t v16 = uint16_t(value(dib->rgb[at + x]));
                        std::memcpy(row + size_t(x) * 2, &v16, 2);
                    }
                }
            }
        } else {
            // Any other pixel size goes through Set, one pixel at a time.
            for (int y = 0; y < h && y < img.Height(); ++y)
                for (int x = 0; x < w && x < img.Width(); ++x) put(x, y, x, y);
        }
    }
    sd->nWidth = w;
    sd->nHeight = h;
    sd->nMirrorW = mirrorW;
    sd->nMirrorH = mirrorH;
    sd->strFileName = file;
    // The DirectDraw part must exist here; unlike FinishFromFile, a failed index map fails the
    // call.
    std::vector<uint8_t>** where = &sd->lpDD->lpPalIdx;
    if (buildIndexMap && bpp != 8) {
        if (!DDBuildPaletteIndexMap(where, sd)) return false;
    } else {
        delete *where;
        *where = nullptr;
    }
    return true;
}

bool DDCreateMirror(DDSURFACEDATA* dst, DDSURFACEDATA* src, int mirrorW, int mirrorH) {
    // Only Direct3D with horizontal mirroring is drawn; any vertical mirror returns true without
    // drawing.
    if (!lpDTCon || mirrorW == 0 || mirrorH != 0) return true;
    // A negative cell has no whole cells to flip.
    if (mirrorW < 0) return false;
    // The target is cleared to the transparent texel, so columns past the last whole cell stay
    // transparent.
    if (DDSetRenderTarget(0, dst)) {
        g_DD.lpDevice->Clear(nullptr, lpDTCon->dwTransTexel);
        DDSetRenderTarget(0, lpDTCon->lpDefaultTarget);
    }
    // Each cell is drawn from its right edge with a negative width, which flips it. With cells of
    // 32 on a 100-wide source, cells start at 0, 32 and 64, and the last 4 columns stay clear.
    for (int k = 0; (k + 1) * mirrorW <= src->nWidth; ++k)
        DDBltStretch(dst, k * mirrorW, 0, mirrorW, src->nHeight, src, k * mirrorW + mirrorW, 0, -mirrorW, src->nHeight,
                     0);
    return true;
}

void DDAdjustMirror(DDSURFACEDATA* src, int& sx, int& sy, int& sw, int& sh) {
    // Only alias surfaces under Direct3D are adjusted; a rectangle wider than a cell is left as it
    // is.
    if (!lpDTCon || !src || !src->lpAlias) return;
    if (const int w = src->nMirrorW) {
        // A whole cell moves its start to the cell's right edge and negates the width.
        if (sw == w) {
            sx += sw;
            sw = -sw;
        } else if (sw < w) {
            sx = sx + w - 2 * (sx % w);
            sw = -sw;
        }
    }
    if (const int h = src->nMirrorH) {
        if (sh == h) {
            sy += sh;
            sh = -sh;
        } else if (sh < h) {
            sy = sy + h - 2 * (sy % h);
            sh = -sh;
        }
    }
}

void DDResolveAlias(DDSURFACEDATA*& sd) {
    // The pointer is replaced in place, one step only.
    if (lpDTCon && sd && sd->lpAlias) sd = sd->lpAlias;
}

void LinkSurfaceAliases() {
    // Every target slot here is not itself an alias, so one DDResolveAlias step always reaches the
    // owner.
    DDSURFACEDATA* t = SurfaceTable;
    t[3].lpAlias = &t[2];
    for (int k = 0; k < 8; ++k) {
        t[5 + 2 * k].lpAlias = &t[4 + 2 * k];      // 5 -> 4 ... 19 -> 18
        t[22 + 2 * k].lpAlias = &t[4 + 2 * k];     // 22, 23 -> 4 ... 36, 37 -> 18
        t[23 + 2 * k].lpAlias = &t[4 + 2 * k];
    }
    t[21].lpAlias = &t[20];
    t[38].lpAlias = &t[20];
    t[39].lpAlias = &t[20];
    t[41].lpAlias = &t[40];
    t[44].lpAlias = &t[43];
    t[69].lpAlias = &t[68];
}
