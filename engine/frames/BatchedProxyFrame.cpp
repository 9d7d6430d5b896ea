// Recording and replay of the batched proxy. Fields are little-endian 4-byte values; references take a full
// 8-byte field so that no address is ever cut to 32 bits.
#include "engine/frames/BatchedProxyFrame.h"

#include "engine/blit/BlitType.h"
#include "engine/files/BlockStream.h"
#include "engine/object/ClassInfo.h"

#include <bit>
#include <cstring>

IMPLEMENT_CLASS_INFO(CBatchedProxyFrame, CProxyFrame::SGetClassInfo(), 0.0f, false, nullptr);

// Byte by byte, least significant first, so the recording has the same layout on any host.
void CBatchedProxyFrame::Put32(uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    m_Recording.insert(m_Recording.end(), bytes, bytes + 4);
}

void CBatchedProxyFrame::PutFloat(float value) {
    Put32(std::bit_cast<uint32_t>(value));
}

// The low half is written first and GetPointer reads it back in the same order; on 32-bit builds
// the high half is zero.
void CBatchedProxyFrame::PutPointer(const void* pointer) {
    const uint64_t value = reinterpret_cast<uintptr_t>(pointer);
    Put32(uint32_t(value));
    Put32(uint32_t(value >> 32));
}

void CBatchedProxyFrame::PutRect(const CIntRect& rect) {
    Put32(uint32_t(rect.left));
    Put32(uint32_t(rect.top));
    Put32(uint32_t(rect.right));
    Put32(uint32_t(rect.bottom));
}

// Reads at m_ReadPosition and advances it by 4. The Get functions must be called in the same
// order, and with the same field sizes, as the Put functions that recorded the fields.
uint32_t CBatchedProxyFrame::Get32() {
    const uint8_t* p = m_Recording.data() + m_ReadPosition;
    m_ReadPosition += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float CBatchedProxyFrame::GetFloat() {
    return std::bit_cast<float>(Get32());
}

void* CBatchedProxyFrame::GetPointer() {
    const uint64_t low = Get32();
    const uint64_t high = Get32();
    return reinterpret_cast<void*>(uintptr_t(low | high << 32));
}

CIntRect CBatchedProxyFrame::GetRect() {
    CIntRect rect;
    rect.left = int32_t(Get32());
    rect.top = int32_t(Get32());
    rect.right = int32_t(Get32());
    rect.bottom = int32_t(Get32());
    return rect;
}

// Recorded colours replay opaque; the shared colour is rebuilt only when the recorded value changes.
const CColor& CBatchedProxyFrame::ReplayColour(uint32_t value) {
    if (!m_HasReplayColour || value != m_ReplayValue) {
        m_ReplayColour.SetRGBA(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255);
        m_ReplayValue = value;
        m_HasReplayColour = true;
    }
    return m_ReplayColour;
}

// Layout: kind, source, two rectangles, blit type, state length, then the blit type's serialised
// state. The state is copied now so that replay can use the settings as they were at this call.
bool CBatchedProxyFrame::Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                              CBlitType* blitType) {
    Put32(kBlit);
    PutPointer(source);
    PutRect(sourceRect);
    PutRect(destRect);
    PutPointer(blitType);
    CBlockStream state;
    if (blitType)
        blitType->WriteToStream(state);
    // A length of 0 is recorded when there is no blit type or it wrote nothing, and replay then
    // blits without restoring any state.
    Put32(uint32_t(state.GetLength()));
    if (state.GetLength())
        m_Recording.insert(m_Recording.end(), state.GetData(), state.GetData() + state.GetLength());
    return true;
}

void CBatchedProxyFrame::FillRect(const CIntRect& rect, const CColor& colour) {
    Put32(kFillRect);
    PutRect(rect);
    // The colour is kept as its 0xAARRGGBB value only, so the palette index and 16-bit form are
    // rebuilt on replay.
    Put32(colour.Get32BitValue());
}

void CBatchedProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) {
    Put32(kDrawLine);
    Put32(uint32_t(x0));
    Put32(uint32_t(y0));
    Put32(uint32_t(x1));
    Put32(uint32_t(y1));
    Put32(colour.Get32BitValue());
}

void CBatchedProxyFrame::DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) {
    Put32(kDrawLineF);
    PutFloat(x0);
    PutFloat(y0);
    PutFloat(x1);
    PutFloat(y1);
    PutFloat(width);
    Put32(colour.Get32BitValue());
}

void CBatchedProxyFrame::SetPixel(int x, int y, const CColor& colour) {
    Put32(kSetPixel);
    Put32(uint32_t(x));
    Put32(uint32_t(y));
    Put32(colour.Get32BitValue());
}

void CBatchedProxyFrame::RemapRect(const CIntRect& rect, const CPalette& table) {
    Put32(kRemapRect);
    PutRect(rect);
    // Only the table's address is recorded, so the palette must outlive the replay.
    PutPointer(&table);
}

void CBatchedProxyFrame::ClearRectMapped(const CIntRect& rect) {
    Put32(kClearRect);
    PutRect(rect);
}

void CBatchedProxyFrame::ResetRecording() {
    m_Recording.clear();
    m_ReadPosition = 0;
}

// Without this mark, Replay stops only when fewer than 4 bytes are left.
void CBatchedProxyFrame::FinishRecording() {
    Put32(kEnd);
}

// Reading always starts at offset 0, so a recording can be replayed any number of times. Each
// record's fields are read even when there is no target, which keeps the read position on record
// boundaries.
void CBatchedProxyFrame::Replay() {
    m_ReadPosition = 0;
    while (m_ReadPosition + 4 <= m_Recording.size()) {
        switch (Get32()) {
        case kEnd:
            return;
        case kBlit: {
            auto* source = static_cast<CFrameInterface*>(GetPointer());
            const CIntRect sourceRect = GetRect();
            const CIntRect destRect = GetRect();
            auto* blitType = static_cast<CBlitType*>(GetPointer());
            const uint32_t length = Get32();
            const size_t stateAt = m_ReadPosition;
            // The state bytes are skipped before the target check, so the next record is read from
            // the right place.
            m_ReadPosition += length;
            if (!m_Target)
                break;
            if (!blitType || length == 0) {
                m_Target->Blit(source, sourceRect, destRect, blitType);
                break;
            }
            // The blit type's live state is saved and the recorded state loaded for this one blit.
            // The saved state is put back afterwards, so the caller's blit type ends up unchanged.
            CBlockStream current, recorded;
            blitType->WriteToStream(current);
            recorded.AppendBytes(m_Recording.data() + stateAt, length);
            blitType->ReadFromStream(recorded);
            m_Target->Blit(source, sourceRect, destRect, blitType);
            blitType->ReadFromStream(current);
            break;
        }
        case kFillRect: {
            const CIntRect rect = GetRect();
            const uint32_t colour = Get32();
            if (m_Target)
                m_Target->FillRect(rect, ReplayColour(colour));
            break;
        }
        case kDrawLine: {
            const int x0 = int(Get32()), y0 = int(Get32()), x1 = int(Get32()), y1 = int(Get32());
            const uint32_t colour = Get32();
            if (m_Target)
                m_Target->DrawLine(x0, y0, x1, y1, ReplayColour(colour));
            break;
        }
        case kDrawLineF: {
            const float x0 = GetFloat(), y0 = GetFloat(), x1 = GetFloat(), y1 = GetFloat(), width = GetFloat();
            const uint32_t colour = Get32();
            if (m_Target)
                m_Target->DrawLineF(x0, y0, x1, y1, ReplayColour(colour), width);
            break;
        }
        case kSetPixel: {
            const int x = int(Get32()), y = int(Get32());
            const uint32_t colour = Get32();
            if (m_Target)
                m_Target->SetPixel(x, y, ReplayColour(colour));
            break;
        }
        case kRemapRect: {
            const CIntRect rect = GetRect();
            const auto* table = static_cast<const CPalette*>(GetPointer());
            if (m_Target && table)
                m_Target->RemapRect(rect, *table);
            break;
        }
        case kClearRect: {
            const CIntRect rect = GetRect();
            if (m_Target)
                m_Target->ClearRect(rect);
            break;
        }
        // An unknown kind ends replay, because the size of its fields cannot be known.
        default:
            return;
        }
    }
}
