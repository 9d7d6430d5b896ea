// Screenshots: the frame is encoded (JPEG at quality 90 when the name holds ".JPG", else a 32-bit TGA) and
// written to a file that must be new, under the first number of the name format that no file has taken.
#pragma once

#include "engine/object/JString.h"

class CFrame;

// Writes the frame into the folder ("" for the working folder) under the name format filled with 0, 1, ...
// (the first free number, no upper bound). The name written, or empty when nothing could be written.
CJString SaveFrameUnderFreeNumber(const char* nameFormat, CFrame* frame, const char* folder);

// Sets the alpha byte of every pixel of a 32-bit frame to 255; other formats are left alone.
void MakeFrameOpaque(CFrame* frame);
