// The frame caches: the ".Frame" file of an image loaded by name (hot-spot offset plus packed image), the binary
// frame record used inside sequence caches, and the loader that takes a frame from its cache or rebuilds it from
// the source image through the load-time filter chain. The CFrame operations declared in Frame.h for these
// forms are defined here and in FrameLoader.cpp.
#pragma once

#include "engine/object/JString.h"

#include <cstdint>

class CClassInfo;
class CFrame;
class CFrameFilter;

// A frame record whose sizes exceed this is damaged.
inline constexpr uint32_t kMaxFrameRecordPlaneSize = 16000000;
inline constexpr uint8_t kFrameRecordTag = 53;
inline constexpr int kDefaultFrameJPEGQuality = 65;

// "Cache/<folder>/<name>.Frame".
CJString MakeFrameCachePath(const char* folder, const char* name);
// "FRAME" with compression on; otherwise "frm", "frm16", "frm24" or "frm32" by the game bit depth.
CJString GetFrameCacheExtension();
// The frame list's source extensions and property-file extension.
const char* GetFrameSourceExtensions();
const char* GetFramePropertyExtension();

// The shared default load chain: remove dead alpha, crop colour 0, remove black blending, bit-depth change with
// dither and run-length encoding.
CFrameFilter* GetDefaultFrameFilters();
// Converts a loaded frame to the depth (the game bit depth for -1) and optionally run-length encodes it.
void ConvertLoadedFrame(int bitDepth, CFrame* frame, bool dither, bool addRunLength);
// The frame object of a list item: the class and options from "<folder>/<name>.txt" when it exists (a new
// object of classInfo, or CFrame, otherwise; a class other than CFrame then gets its property file written),
// loaded with LoadFromAsset. Null when loading failed.
CFrame* CreateFrameFromFiles(const char* folder, const char* name, CFrameFilter* chain, int32_t value,
                             uint32_t fileFlags, CClassInfo* classInfo);
