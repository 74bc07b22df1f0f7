/*
 * Builds textures from Windows bitmaps the way the utility library does. The file is decoded by
 * LoadDib, a texture of the requested size is made through the device (a size of zero or less
 * takes the bitmap's own), and each pixel is converted by D3DXTexel. Only the part both images
 * cover is written; the rest of a larger texture stays as CreateTexture left it.
 */
#include "media/gfx/d3dx_texture.h"

#include <cstring>

namespace gfx {

uint32_t D3DXTexel(PixelFormat fmt, uint32_t rgb, uint32_t colorKey) {
    // The key is compared on the full 8-bit colour before any bits are dropped: with key
    // 0xFFFF00FF, rgb 0x00FF00FF gives 0, while a near colour that becomes equal only in 16 bits
    // stays opaque.
    if (colorKey && (0xFF000000u | rgb) == colorKey) return 0;
    const uint32_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    switch (fmt) {
    // The alpha bit is set and the top five bits of each channel kept: 0xFF8040 gives 0x8000 |
    // 0x7C00 | 0x200 | 8 = 0xFE08.
    case PixelFormat::ARGB1555: return 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case PixelFormat::RGB565: return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    // Any other format gets the colour with full alpha.
    default: return 0xFF000000u | rgb;
    }
}

HRESULT D3DXCreateTextureFromFileEx(cD3DDevice& dev, std::string_view cp932File, int width, int height, int usage,
                                    PixelFormat fmt, int pool, uint32_t colorKey, D3DSurfacePtr& out) {
    out.reset();
    auto dib = LoadDib(cp932File);
    if (!dib) return D3DERR_INVALIDCALL;
    return D3DXCreateTextureFromDib(dev, *dib, width, height, usage, fmt, pool, colorKey, out);
}

HRESULT D3DXCreateTextureFromDib(cD3DDevice& dev, const cDib& dib, int width, int height, int usage, PixelFormat fmt,
                                 int pool, uint32_t colorKey, D3DSurfacePtr& out) {
    out.reset();
    if (width <= 0) width = dib.width;
    if (height <= 0) height = dib.height;
    HRESULT hr = dev.CreateTexture(width, height, usage, fmt, pool, out);
    if (FAILED_HR(hr)) return hr;
    cImage& img = out->img;
    // Two- and four-byte texels are written straight into the row; other sizes go through img.Set
    // per pixel.
    const int bpp = img.Bpp();
    // An indexed image's texels are worked out once per colour.
    uint32_t lut[256];
    // Palette entry bytes 0, 1 and 2 are taken as red, green and blue.
    if (dib.bitCount == 8)
        for (int i = 0; i < 256; ++i)
            lut[i] = D3DXTexel(fmt, uint32_t(dib.colors[i][0]) << 16 | uint32_t(dib.colors[i][1]) << 8 | dib.colors[i][2],
                               colorKey);
    for (int y = 0; y < dib.height && y < height; ++y) {
        uint8_t* row = img.Row(y);
        // Bitmap pixels are read with the bitmap's width as the stride, while texture rows come
        // from img.Row.
        const size_t at = size_t(y) * dib.width;
        for (int x = 0; x < dib.width && x < width; ++x) {
            const uint32_t v = dib.bitCount == 8 ? lut[dib.index[at + x]] : D3DXTexel(fmt, dib.rgb[at + x], colorKey);
            if (bpp == 2) {
                const uint16_t v16 = uint16_t(v);
                // memcpy writes the texel in host byte order without needing an aligned address.
                std::memcpy(row + size_t(x) * 2, &v16, 2);
            } else if (bpp == 4) {
                std::memcpy(row + size_t(x) * 4, &v, 4);
            } else {
                img.Set(x, y, v);
            }
        }
    }
    return D3D_OK;
}

}  // namespace gfx
