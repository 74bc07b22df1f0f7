// How the game's frames reach the window. SDL's accelerated renderer is taken
// when a graphics processor drives it. Where OpenGL itself runs on the
// processor (a software rasteriser, as on machines without a GPU) or no
// accelerated renderer exists, frames go straight into the window's surface,
// which costs far less for the same picture.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace platform {

// True for the OpenGL renderer strings of software rasterisers.
bool IsSoftwareGlRenderer(const char* glRenderer);

// Whether an OpenGL renderer may be a hardware one: devDir (the system's
// "/dev") holds a graphics processor's device node this user may open (a
// kernel graphics driver's dri/renderD* or dri/card*, NVIDIA's driver's
// nvidia*, WSL's dxg, the own drivers of ARM's Mali (mali*), Vivante
// (galcore), Qualcomm's Adreno (kgsl-3d*), PowerVR (pvrsrvkm) and NVIDIA's
// Tegra (nvhost-ctrl-gpu)), or OpenGL goes to the X server (alwaysIndirect:
// the value of LIBGL_ALWAYS_INDIRECT, null when unset). Otherwise OpenGL can
// only run on the processor.
bool OpenGlMayRunOnAGraphicsProcessor(const std::string& devDir, const char* alwaysIndirect);

// The accelerated renderer, or null where the window surface is the cheaper
// way (then presentation goes through PresentToWindowSurface). The
// environment's SDL_RENDER_DRIVER still picks a renderer by name. Where
// OpenGL cannot run on a graphics processor no renderer is made at all; the
// device nodes are looked for in /dev, or in the folder TOVARO_DEVICE_DIR
// names.
SDL_Renderer* CreateHardwareFrameRenderer(SDL_Window* window);

// Puts a frame of w x h pixels (0x00RRGGBB) into the window's surface,
// enlarged by the largest whole factor that fits (reduced to fit when the
// window is smaller), centred on black, and shows it. False when the window
// has no surface.
bool PresentToWindowSurface(SDL_Window* window, const uint32_t* px, int w, int h);
// Where PresentToWindowSurface puts a frame of w x h pixels in a surface of
// the given size.
WindowRect FrameRectInWindowSurface(int surfaceW, int surfaceH, int w, int h);
// A point of a window that presents through its surface as a point of its
// frame, and back (a point outside the frame stays outside it).
void WindowSurfaceToFrame(SDL_Window* window, int frameW, int frameH, int& x, int& y);
void FrameToWindowSurface(SDL_Window* window, int frameW, int frameH, int& x, int& y);

}  // namespace platform
