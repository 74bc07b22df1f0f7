/*
 * Emulates a Direct3D 9 device in memory: each surface is a cImage drawn by the pixel core, and
 * most calls pass a shared fault point (Faults()) that can make them fail. Direct3DCreate9 yields
 * a cD3D9, whose CreateDevice builds a cD3DDevice; Reset sizes its back buffer from the present
 * parameters or the machine's client size. Drawing goes to the current render target, which is the
 * back buffer after each reset. Present copies the back buffer's changed rows into the shown image
 * and hands out a new serial only when the picture changed. Once a fault marks the device lost it
 * stays lost until Reset, and with g_bDrawPixels off every pixel operation becomes a successful
 * no-op.
 */
#include "media/gfx/d3d_device.h"

#include <atomic>

#include "media/gfx/draw_pixels.h"
#include "media/gfx/pixel_ops.h"

namespace gfx {

// When false, Clear, DrawStrip, both surface copies and Present's copy return success without
// touching any pixels.
std::atomic<bool> g_bDrawPixels{true};

// Function-local statics are built on first use, so the constructors of other global objects can
// call these in any order.
cFaultPoints& Faults() {
    static cFaultPoints points;
    return points;
}

D3DMachine& D3DMachineState() {
    static D3DMachine m;
    return m;
}

HRESULT cD3D9::GetDeviceCaps(D3DCapsEmu& out) const {
    if (Faults().Hit(Fault::D3DDeviceCaps)) return E_FAIL_HR;
    out = D3DMachineState().caps;
    return D3D_OK;
}

int cD3D9::AdapterRefreshRate() const { return D3DMachineState().desktopRefresh; }

HRESULT cD3D9::CreateDevice(const D3DPresentParams& pp, bool hardwareVp, std::unique_ptr<cD3DDevice>& out) {
    if (Faults().Hit(hardwareVp ? Fault::D3DCreateDeviceHW : Fault::D3DCreateDeviceSW)) return E_FAIL_HR;
    out = std::make_unique<cD3DDevice>(pp, hardwareVp);
    return D3D_OK;
}

namespace {
// The pre-increment makes 1 the first number, so a real serial is never 0; the atomic keeps two
// devices from drawing the same number.
uint64_t NewShownSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}
}  // namespace

std::unique_ptr<cD3D9> Direct3DCreate9() {
    if (Faults().Hit(Fault::D3DCreate)) return nullptr;
    return std::make_unique<cD3D9>();
}

// A fresh serial from the start keeps this device's still-empty shown image from matching a number
// another device handed out.
cD3DDevice::cD3DDevice(const D3DPresentParams& pp, bool hardwareVp)
    : m_bHardware(hardwareVp), m_nShownSerial(NewShownSerial()) {
    // On this first call m_back is still null, so the D3DReset fault is skipped and construction
    // cannot fail.
    Reset(pp);
}

HRESULT cD3DDevice::Reset(const D3DPresentParams& pp) {
    // Only the reset of a device that already has a back buffer can fail, and then nothing on the
    // device changes.
    if (m_back && Faults().Hit(Fault::D3DReset)) return D3DERR_INVALIDCALL;
    m_pp = pp;
    // A zero size means the client size: default parameters on the default machine give a 640x480
    // back buffer.
    const int w = pp.backBufferWidth ? pp.backBufferWidth : D3DMachineState().clientWidth;
    const int h = pp.backBufferHeight ? pp.backBufferHeight : D3DMachineState().clientHeight;
    // Each reset makes a new back buffer; holders of the old shared pointer keep the old image
    // alive. The target returns to it, and the scene, stage and blend state go back to their
    // defaults.
    m_back = std::make_shared<cD3DSurface>();
    m_back->img.Reset(pp.backBufferFormat, w, h);
    m_back->img.WatchWrites();  // the present compares only the rows written
    m_back->usage = USAGE_RENDERTARGET;
    m_target = m_back;
    m_bLost = false;
    m_bInScene = false;
    stage = StageState{};
    alphaBlend = true;
    return D3D_OK;
}

HRESULT cD3DDevice::CreateTexture(int w, int h, int usage, PixelFormat f, int pool, D3DSurfacePtr& out) {
    out.reset();
    // Sizes are checked before any fault point, and only default-pool textures can report out of
    // video memory.
    if (w <= 0 || h <= 0) return D3DERR_INVALIDCALL;
    if (pool == POOL_DEFAULT && Faults().Hit(Fault::D3DOutOfVideoMemory)) return D3DERR_OUTOFVIDEOMEMORY;
    if (Faults().Hit(Fault::D3DCreateTexture)) return E_FAIL_HR;
    out = std::make_shared<cD3DSurface>();
    out->img.Reset(f, w, h);
    out->pool = pool;
    out->usage = usage;
    return D3D_OK;
}

HRESULT cD3DDevice::CreateOffscreenPlainSurface(int w, int h, PixelFormat f, int pool, D3DSurfacePtr& out) {
    out.reset();
    // Every failure here reports E_FAIL_HR, where CreateTexture answers a bad size with
    // D3DERR_INVALIDCALL.
    if (w <= 0 || h <= 0 || Faults().Hit(Fault::D3DCreateOffscreen)) return E_FAIL_HR;
    out = std::make_shared<cD3DSurface>();
    out->img.Reset(f, w, h);
    out->pool = pool;
    return D3D_OK;
}

HRESULT cD3DDevice::CreateVertexBuffer(D3DVertexBufferPtr& out) {
    out.reset();
    if (Faults().Hit(Fault::D3DVertexBuffer)) return E_FAIL_HR;
    out = std::make_shared<cD3DVertexBuffer>();
    return D3D_OK;
}

HRESULT cD3DDevice::SetRenderTarget(const D3DSurfacePtr& s) {
    // Only surfaces created with USAGE_RENDERTARGET can become the target; Reset sets the back
    // buffer up that way.
    if (!s || !(s->usage & USAGE_RENDERTARGET) || Faults().Hit(Fault::D3DSetRenderTarget)) return D3DERR_INVALIDCALL;
    m_target = s;
    return D3D_OK;
}

HRESULT cD3DDevice::BeginScene() {
    // Nested begins and an end without a begin fail; Clear and DrawStrip do not look at the scene
    // state.
    if (m_bInScene) return D3DERR_INVALIDCALL;
    m_bInScene = true;
    return D3D_OK;
}

HRESULT cD3DDevice::EndScene() {
    if (!m_bInScene) return D3DERR_INVALIDCALL;
    m_bInScene = false;
    return D3D_OK;
}

HRESULT cD3DDevice::Clear(const int* rect, uint32_t argb) {
    if (!m_target) return D3DERR_INVALIDCALL;
    cImage& img = m_target->img;
    if (!g_bDrawPixels) return D3D_OK;
    // The colour is converted once to the target's format; rect holds x, y, width and height.
    const uint32_t px = EncodePixel(img.Format(), UnpackArgb(argb));
    if (rect) FillRect(img, rect[0], rect[1], rect[2], rect[3], px);
    else FillRect(img, 0, 0, img.Width(), img.Height(), px);
    return D3D_OK;
}

HRESULT cD3DDevice::DrawStrip(const D3DVertex v[4], const cD3DSurface* texture) {
    if (!m_target) return D3DERR_INVALIDCALL;
    if (!g_bDrawPixels) return D3D_OK;
    QuadParams q;
    q.texture = texture ? &texture->img : nullptr;
    // Vertex u and v are fractions of the texture, scaled here to texels: u = 0.5 on a 256-wide
    // texture gives 128. Without a texture the scale is 1 and u and v pass through unchanged.
    const double tw = texture ? texture->img.Width() : 1, th = texture ? texture->img.Height() : 1;
    for (int i = 0; i < 4; ++i)
        q.v[i] = QuadVertex{v[i].x, v[i].y, float(double(v[i].u) * tw), float(double(v[i].v) * th)};
    // Only the first vertex's diffuse colour is used for the whole quad.
    q.diffuse = v[0].diffuse;
    q.stage = stage;
    q.blend = alphaBlend;
    // A locker may write through rows it holds after this draw: what the
    // target keeps of its runs' sources cannot be trusted.
    if (m_target->locked || (texture && texture->locked)) m_target->img.NoteAllRows();
    DrawQuad(m_target->img, q);
    return D3D_OK;
}

HRESULT cD3DDevice::LockRect(const D3DSurfacePtr& s) {
    if (!s || s->locked || Faults().Hit(Fault::D3DLock)) return D3DERR_INVALIDCALL;
    // A render-target texture in the default pool cannot be locked; the back
    // buffer is created lockable.
    if (s != m_back && s->pool == POOL_DEFAULT && (s->usage & USAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    s->locked = true;
    return D3D_OK;
}

HRESULT cD3DDevice::UnlockRect(const D3DSurfacePtr& s) {
    if (!s || !s->locked) return D3DERR_INVALIDCALL;
    s->locked = false;
    // A locker may have written through a row it took before the last
    // present: every row counts as written.
    s->img.NoteAllRows();
    return D3D_OK;
}

HRESULT cD3DDevice::GetRenderTargetData(const D3DSurfacePtr& rt, const D3DSurfacePtr& sys) {
    // The copy runs only into a system-memory surface of exactly the target's size.
    if (!rt || !sys || sys->pool != POOL_SYSTEMMEM || rt->img.Width() != sys->img.Width() ||
        rt->img.Height() != sys->img.Height())
        return D3DERR_INVALIDCALL;
    if (g_bDrawPixels) sys->img = rt->img;  // no pixels: no copy of them either
    return D3D_OK;
}

HRESULT cD3DDevice::UpdateSurface(const D3DSurfacePtr& sys, const D3DSurfacePtr& rt) {
    // Unlike GetRenderTargetData, neither surface's pool is checked, only equal sizes.
    if (!rt || !sys || rt->img.Width() != sys->img.Width() || rt->img.Height() != sys->img.Height())
        return D3DERR_INVALIDCALL;
    if (g_bDrawPixels) rt->img = sys->img;
    return D3D_OK;
}

HRESULT cD3DDevice::Present() {
    // The loss fault is checked only while the device is not lost; after that every present fails
    // until Reset clears m_bLost.
    if (!m_bLost && Faults().Hit(Fault::D3DDeviceLost)) m_bLost = true;
    if (m_bLost) return D3DERR_DEVICELOST;
    // A picture equal to the one shown is not copied again, and keeps its
    // number: an idle screen costs a comparison, not a new frame.
    if (g_bDrawPixels && CopyChangedRows(m_shown, m_back->img)) m_nShownSerial = NewShownSerial();
    ++m_nPresents;
    return D3D_OK;
}

// D3DERR_DEVICENOTRESET tells the caller it may now call Reset; the D3DNotResettable fault keeps
// the device reporting plain loss.
HRESULT cD3DDevice::TestCooperativeLevel() {
    if (!m_bLost) return D3D_OK;
    if (Faults().Hit(Fault::D3DNotResettable)) return D3DERR_DEVICELOST;
    return D3DERR_DEVICENOTRESET;
}

}  // namespace gfx
