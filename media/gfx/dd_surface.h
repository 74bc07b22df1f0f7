// Surfaces and the bitmap table: creation of empty and file-backed surfaces
// on both back ends, texture size rules, mirrors and aliases, release and
// the surface lists.
#pragma once
#include <list>
#include <string>
#include <vector>

#include "media/gfx/dd_state.h"

namespace gfx {
// A forward declaration is enough here because the second CopyBitmap overload takes cDib only by
// const reference.
struct cDib;
}

// Result codes of DDCreateSurfaceFromFile (besides a failed call's HRESULT).
enum : int { SURF_OK = 0, SURF_CREATE_ERR = 4, SURF_LOADIMAGE_ERR = 8, SURF_SETCOLORKEY_ERR = 9 };

void DDAllocSurfacePart(DDSURFACEDATA* sd);
// Width and height are non-const references, so the call can rewrite the caller's values in place
// instead of returning a new size.
void DDAdjustTextureSize(int& width, int& height);
bool DDCheckTextureSize(int width, int height);

bool DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int colourKey, int memory, int textureType,
                     int aliasFlag, int reload);
// The int result is either one of the SURF_ codes above or a failed call's HRESULT, not a bool
// like DDCreateSurface.
int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const std::string& fileName, int colourKey, int bpp, int memory,
                            int textureType, int aliasFlag, int buildIndexMap, int mirrorW, int mirrorH, int reload);
bool DDCheckSurfaceError(int code);
bool DDLoadSurfaces(DDSURFACEDATA* table, const int* slotNumbers, int count);

bool DDAddSurface(std::vector<DDSURFACEDATA>& surfaces, std::vector<BMPSLOT>& slots, int width, int height,
                  int colourKey, int memory, int textureType, int aliasFlag);
bool DDAddSurfaceToList(std::list<DDSURFACEDATA>& surfaces, std::list<BMPSLOT>& slots, int width, int height,
                        int colourKey, int memory, int textureType, int aliasFlag);
bool DDInsertSurface(std::list<DDSURFACEDATA>& surfaces, std::list<BMPSLOT>& slots, int index, int width, int height,
                     int colourKey, int memory, int textureType, int aliasFlag);
int DDRemoveSurface(std::list<DDSURFACEDATA>& surfaces, std::list<BMPSLOT>& slots, DDSURFACEDATA* sd);

void DDReleaseSurfaceData(DDSURFACEDATA* sd);
// Adds no behaviour of its own: it passes sd straight to DDReleaseSurfaceData.
inline void DDReleaseSurface(DDSURFACEDATA* sd) { DDReleaseSurfaceData(sd); }
void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& v);
void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& l);

// Its results go through out; the int return is separate from them.
int DDCheckBitmapSize(int* out, const std::string& fileName, int maxWidth, int maxHeight);
bool CopyBitmap(DDSURFACEDATA* sd, const std::string& fileName, int bpp, int buildIndexMap, int mirrorW, int mirrorH);
// The same with the file's bitmap already decoded.
bool CopyBitmap(DDSURFACEDATA* sd, const std::string& fileName, const gfx::cDib& dib, int bpp, int buildIndexMap,
                int mirrorW, int mirrorH);
bool DDCreateMirror(DDSURFACEDATA* dst, DDSURFACEDATA* src, int mirrorW, int mirrorH);
// All four rectangle values are references, so the call can adjust the caller's source rectangle
// in place.
void DDAdjustMirror(DDSURFACEDATA* src, int& sx, int& sy, int& sw, int& sh);
// The pointer is taken by reference, so the call can make the caller's own pointer point at a
// different surface.
void DDResolveAlias(DDSURFACEDATA*& sd);
void LinkSurfaceAliases();
