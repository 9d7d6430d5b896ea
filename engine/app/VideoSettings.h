// The video settings of the settings file applied at start-up, and the version texts that the menus show and
// the catalog sends.
#pragma once

#include "engine/object/JString.h"

// Reads "Screen Width", "Screen Height" (written back), "Screen Bit Depth" (overridden by "/ScreenBitDepth"),
// "Full Screen" and "Screen Brightness", and sets the display mode. The display is set up at 32 bits first;
// afterwards frames take the chosen depth unless keep32Bit is set.
void ApplyVideoSettings(bool keep32Bit);

int GetBuildNumber();
// "3 Build 62" with "Build" localised.
CJString GetVersionString();
// The application title, " ", the localised "Version", " " and the version text.
CJString GetTitleAndVersionString();
