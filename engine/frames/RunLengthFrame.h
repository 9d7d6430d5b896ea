// The run-length encoded form of frames: the plane and row layout shared by the encoder, the bit-depth change,
// the pixel readers, the frame record and the compressed-row blit kernels, with the checks that every plane of
// a compressed frame must pass before anything walks its rows.
//
// A plane is one malloc'd block that starts with its total length in bytes (uint32, little-endian, the field
// included); its row table holds, per row, the byte offset of the row's first control byte (the first row
// starts at 4). A row is a sequence of runs whose lengths add up to exactly the frame width:
//   1xxxxxxx  skip (control & 0x7F) transparent pixels, no payload
//   01xxxxxx  literal: (control & 0x3F) pixels, one payload each
//   00xxxxxx  fill: (control & 0x3F) pixels of the one payload that follows
// A payload is the frame's bytes per pixel, except plane 3 of an alpha-plane frame below 32 bits, which holds
// no control bytes at all: one alpha byte per literal pixel and per fill run of plane 4, row by row.
#pragma once

#include "engine/object/JString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CFrame;

constexpr uint8_t kRunSkipBit = 0x80;
constexpr uint8_t kRunLiteralBit = 0x40;
constexpr int kMaxSkipRun = 127;
constexpr int kMaxPixelRun = 63;

// Pixels covered by a run's control byte.
inline int GetRunLength(uint8_t control) {
    return (control & kRunSkipBit) ? (control & 0x7F) : (control & 0x3F);
}
inline bool IsSkipRun(uint8_t control) {
    return (control & kRunSkipBit) != 0;
}
inline bool IsLiteralRun(uint8_t control) {
    return (control & 0xC0) == kRunLiteralBit;
}
inline bool IsFillRun(uint8_t control) {
    return (control & 0xC0) == 0;
}

// The stored length of a plane (its first four bytes; the block may be unaligned).
inline uint32_t GetPlaneLength(const uint8_t* plane) {
    uint32_t length;
    std::memcpy(&length, plane, 4);
    return length;
}
inline void SetPlaneLength(uint8_t* plane, uint32_t length) {
    std::memcpy(plane, &length, 4);
}

// What lies at one column of one row of a plane.
struct CRunLookup {
    enum EKind { kOutside, kSkip, kLiteral, kFill } m_Kind = kOutside;
    // The pixel's payload (literal and fill runs).
    const uint8_t* m_Payload = nullptr;
    // How many payloads of the row come before this one (literal pixels and fill runs alike): the index of the
    // matching byte of an alpha plane.
    int m_PayloadIndex = 0;
    bool Covers() const { return m_Kind == kLiteral || m_Kind == kFill; }
};

// Walks row `row` of a plane from its start to column x. The plane must have passed the layout check.
CRunLookup LookUpRun(const uint8_t* plane, const int32_t* rows, int row, int x, int payloadSize);

// Expands the runs of a plane into plain pixels of payloadSize bytes, rows outPitch bytes apart; skipped pixels
// are left as they are. The plane must have passed the layout check.
void DecodeRunLengthPlane(const uint8_t* plane, const int32_t* rows, int width, int height, int payloadSize,
                          uint8_t* out, size_t outPitch);

// Payload bytes of plane 0 (main) to 4 of a compressed frame; 0 for plane 3 of an alpha-plane frame below 32
// bits, which holds bare alpha bytes.
int GetPlanePayloadSize(const CFrame& frame, int plane);

// True when a compressed frame can be walked safely: exactly one compressed kind and one depth, every present
// plane has a row table, a stored length of at least 4 that does not exceed its buffer (planeSizes[plane] when
// given, for planes read from a file; 0..4 = main, planes 1..4), every row offset inside the plane, rows in
// order without overlap, and every row's runs covering exactly the width without running past the plane.
// Otherwise false with the reason.
bool CheckRunLengthLayout(const CFrame& frame, const size_t* planeSizes, CJString* problem);

// Process-wide encoder settings.
void SetRunLengthEncodingEnabled(bool enabled);
bool IsRunLengthEncodingEnabled();
// A fill run is written only for more than this many equal pixels (8 at start-up).
void SetMinimumFillRun(uint32_t count);
uint32_t GetMinimumFillRun();
// Pixel bytes saved by all encodings so far (statistics only).
int64_t GetRunLengthSavedBytes();
