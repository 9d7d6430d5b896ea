// The process command line, kept whole as one text, and the switches found in it ("/NoJPEG", "/ScreenBitDepth 16").
// Switches match anywhere on the line without regard to case; only the first occurrence of a switch counts.
#pragma once

#include "engine/object/JString.h"

void KeepCommandLine(const char* text);
const CJString& GetKeptCommandLine();

// True when the first occurrence of the switch is followed by the end of the line or white space, so
// "/NoJPEGX" is not "/NoJPEG".
bool HasCommandLineOption(const char* option);
// The word after the first occurrence of the switch (white space skipped), or the text between double quotes
// when it starts with one; false when nothing follows.
bool GetCommandLineValue(const char* option, CJString& value);
// The value as a decimal integer (its leading digits), else the default.
int GetCommandLineInt(const char* option, int defaultValue);

// The switch "/Headless": the game plays by itself without a window or sound (SDL's dummy drivers) and reports
// how fast it ran.
bool IsHeadlessRun();
