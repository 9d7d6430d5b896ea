// The playfield's block writers and the eight block readers that replay them. Every block is byte-aligned at its
// start (the marker) and carries its values in the order its writer lists them; floats travel as their 32 bits.
#include "game/play/PlayfieldStream.h"

#include "engine/blit/BlitType.h"
#include "engine/files/BlockStream.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ship/PlayerAI.h"
#include "game/scenery/ParticleGeneratorInfo.h"

#include <bit>
#include <cmath>

namespace {

// The frame the drawing readers blit into during replay. The spawn readers (effect sprites and
// sparks) act on the playfield whether or not it is set.
CFrameInterface* g_ReplayTarget = nullptr;

// The most particle types a recorded generator may claim; more is a malformed block.
constexpr int32_t kMaxStreamParticleTypes = 64;
// The writer clamps a generator's particle count to this, so the ranged write can hold the value
// and the reader gets it back within 0..10000.
constexpr int32_t kMaxStreamParticles = 10000;
// 2π as a float. It turns the small form's 256ths of a turn into radians and back.
constexpr float kTwoPi = 6.2831855f;

// Declared ahead so the reader objects below can take their addresses.
int ReadDrawMidLayer(CBlockStream& stream);
int ReadDrawSpriteList(CBlockStream& stream);
int ReadAnimatedEffectSprite(CBlockStream& stream);
int ReadSparks(CBlockStream& stream);
int ReadSparksSmallFormat(CBlockStream& stream);
int ReadSpriteDraw(CBlockStream& stream);
int ReadElectricity(CBlockStream& stream);
int ReadEndOfFrame(CBlockStream& stream);

// Each reader object pairs a block name with its reader function. The writers below hand these
// same objects to WriteMarker, and that is what ties a block to the function that replays it.
CBlockReaderFunction g_DrawMidLayerReader("!CPlayfield::DrawMidLayerFromStream", 3, &ReadDrawMidLayer);
CBlockReaderFunction g_DrawSpriteListReader("!CPlayfield::DrawSpriteListFromStream", 3, &ReadDrawSpriteList);
CBlockReaderFunction g_EffectSpriteReader("!CPlayfield::SpawnAnimatedEffectSpriteFromStream", 3,
                                          &ReadAnimatedEffectSprite);
CBlockReaderFunction g_SparksReader("!CPlayfield::SpawnSparksFromStream", 3, &ReadSparks);
CBlockReaderFunction g_SparksSmallReader("!CPlayfield::SpawnSparksFromStreamSmallFormat", 3, &ReadSparksSmallFormat);
CBlockReaderFunction g_SpriteDrawReader("!CSprite::DrawFromStream", 3, &ReadSpriteDraw);
CBlockReaderFunction g_ElectricityReader("!DrawElecticityFromStream", 3, &ReadElectricity);
CBlockReaderFunction g_EndOfFrameReader("!EndOfFrameBlockReader", 3, &ReadEndOfFrame);

// Writes the float's raw 32 bits as an int, so the value comes back bit for bit, with no rounding.
void WriteFloat(CBlockStream& stream, float value) {
    stream.WriteInt(std::bit_cast<int32_t>(value));
}

// A failed read gives 0 rather than leftover bits.
float ReadFloat(CBlockStream& stream) {
    int32_t bits = 0;
    if (!stream.ReadInt(bits))
        return 0.0f;
    const float value = std::bit_cast<float>(bits);
    // A block from outside must not bring infinities or NaNs into positions and speeds.
    return std::isfinite(value) ? value : 0.0f;
}

// Reads into named locals first, so x is always read before y, the order in which WritePoint
// writes them.
CFPoint ReadPoint(CBlockStream& stream) {
    const float x = ReadFloat(stream);
    const float y = ReadFloat(stream);
    return CFPoint{x, y};
}

void WritePoint(CBlockStream& stream, const CFPoint& point) {
    WriteFloat(stream, point.x);
    WriteFloat(stream, point.y);
}

void WriteColour(CBlockStream& stream, const CColor& colour) {
    stream.WriteInt(static_cast<int32_t>(colour.Get32BitValue()));
}

// Unpacks alpha from the top byte, then red, green and blue: 0x80FF0000 gives red 255, green 0,
// blue 0, alpha 128.
CColor ReadColour(CBlockStream& stream) {
    int32_t value = 0;
    stream.ReadInt(value);
    const auto bits = static_cast<uint32_t>(value);
    CColor colour;
    colour.SetRGBA(static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits),
                   static_cast<uint8_t>(bits >> 24));
    return colour;
}

// A bool says whether a colour follows. A null colour writes only the bool.
void WriteOptionalColour(CBlockStream& stream, const CColor* colour) {
    stream.WriteBool(colour != nullptr);
    if (colour)
        WriteColour(stream, *colour);
}

// Returns whether a colour was recorded. When none was, colour is left as it was.
bool ReadOptionalColour(CBlockStream& stream, CColor& colour) {
    if (!stream.ReadBool())
        return false;
    colour = ReadColour(stream);
    return true;
}

// Every block begins with its reader's marker, and the reader then consumes the rest of the block.
void WriteMarker(CBlockStream& stream, CBlockReaderObject& reader) {
    stream.WriteMarker(&reader, 0);
}

// Maps a stream list id to a live list, in the order the header documents. An id outside
// 0..kStreamListCount-1 gives null. The table is rebuilt on each call from the playfield passed
// in.
CSpriteList* GetStreamList(CPlayfield& playfield, int id) {
    CPlayfieldSimulationData& data = *playfield.m_pSimulationData;
    CSpriteList* lists[kStreamListCount] = {&data.m_Balls,
                                            &data.m_SecondBalls,
                                            &data.m_Shots,
                                            &data.m_Ships,
                                            &data.m_PowerUps,
                                            &data.m_Bricks,
                                            &playfield.m_LayerLists[0],
                                            &playfield.m_LayerLists[1],
                                            &playfield.m_LayerLists[2],
                                            &playfield.m_LayerLists[3]};
    return id >= 0 && id < kStreamListCount ? lists[id] : nullptr;
}

// Writes the particle count, velocity, cone angle and fade-out fraction, then up to 64 particle
// types. Counts above the ranged limits are clamped, so a generator with 70 types records only its
// first 64. Each type is written as a presence flag, then the sequence index only when it is 0 or
// more, then the weight.
void WriteGenerator(CBlockStream& stream, const CParticleGeneratorInfo& generator) {
    stream.WriteRangedInt(static_cast<int32_t>(std::min<uint32_t>(generator.m_Particles, kMaxStreamParticles)), 0,
                          kMaxStreamParticles);
    WriteFloat(stream, generator.m_Velocity);
    WriteFloat(stream, generator.m_ConeAngle);
    WriteFloat(stream, generator.m_FadeOutFraction);
    const auto count = static_cast<int32_t>(
        std::min<size_t>(generator.m_ParticleTypes.GetCount(), static_cast<size_t>(kMaxStreamParticleTypes)));
    stream.WriteRangedInt(count, 0, kMaxStreamParticleTypes);
    for (int32_t i = 0; i < count; ++i) {
        const CParticleTypeEntry& type = generator.m_ParticleTypes.GetAt(static_cast<size_t>(i));
        stream.WriteBool(type.m_SequenceIndex >= 0);
        if (type.m_SequenceIndex >= 0)
            stream.WriteListIndex(type.m_SequenceIndex, GetSequenceList());
        WriteFloat(stream, type.m_Weight);
    }
}

// Mirrors WriteGenerator field for field. The type list is cleared first, so the generator ends up
// holding only the recorded types. A type with no recorded sequence, or with a negative index read
// back, keeps its default sequence.
void ReadGenerator(CBlockStream& stream, CParticleGeneratorInfo& generator) {
    generator.m_Particles = static_cast<uint32_t>(stream.ReadRangedInt(0, kMaxStreamParticles));
    generator.m_Velocity = ReadFloat(stream);
    generator.m_ConeAngle = ReadFloat(stream);
    generator.m_FadeOutFraction = ReadFloat(stream);
    const int32_t count = stream.ReadRangedInt(0, kMaxStreamParticleTypes);
    generator.m_ParticleTypes.m_Types.clear();
    for (int32_t i = 0; i < count; ++i) {
        CParticleTypeEntry type;
        if (stream.ReadBool()) {
            type.m_SequenceIndex = stream.ReadListIndex(GetSequenceList());
            if (type.m_SequenceIndex >= 0)
                type.m_Sequence = GetSequenceList().GetAt(type.m_SequenceIndex);
        }
        type.m_Weight = ReadFloat(stream);
        generator.m_ParticleTypes.Add(type);
    }
}

// Carries no payload: the marker alone means the mid layer is drawn into the replay target.
int ReadDrawMidLayer(CBlockStream&) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield && g_ReplayTarget)
        playfield->DrawMidLayer(g_ReplayTarget);
    return 0;
}

// The id is read before the playfield and the target are checked, so the stream moves past the
// block even when nothing is drawn.
int ReadDrawSpriteList(CBlockStream& stream) {
    const int id = stream.ReadRangedInt(0, kStreamListCount - 1);
    CPlayfield* playfield = GetPlayfield();
    if (playfield && g_ReplayTarget)
        if (CSpriteList* list = GetStreamList(*playfield, id))
            list->DrawAll(g_ReplayTarget);
    return 0;
}

// Every field is read before the early return, so a block that spawns nothing still leaves the
// stream at the next marker. The layer is read with the same range the writer used, and the
// spawned sprite joins that layer list.
int ReadAnimatedEffectSprite(CBlockStream& stream) {
    const int sequenceIndex = stream.ReadListIndex(GetSequenceList());
    const CFPoint position = ReadPoint(stream);
    const int layer = stream.ReadRangedInt(0, CPlayfield::kLayerListCount - 1);
    const CFPoint velocity = ReadPoint(stream);
    const float speed = ReadFloat(stream);
    CColor tint;
    const bool tinted = ReadOptionalColour(stream, tint);
    const float tail = ReadFloat(stream);
    const float rotation = ReadFloat(stream);
    const float scaleX = ReadFloat(stream);
    const float scaleY = ReadFloat(stream);
    CPlayfield* playfield = GetPlayfield();
    // A negative sequence index spawns nothing.
    if (!playfield || sequenceIndex < 0)
        return 0;
    playfield->SpawnEffectSprite(GetSequenceList().GetAt(sequenceIndex), position, &playfield->m_LayerLists[layer],
                                 &velocity, nullptr, speed, tinted ? &tint : nullptr, tail, rotation, scaleX, scaleY);
    return 0;
}

// The mode is recorded as a bool, so any nonzero mode replays as 1: a block written with mode 2
// spawns with mode 1.
int ReadSparks(CBlockStream& stream) {
    const CFPoint position = ReadPoint(stream);
    const int mode = stream.ReadBool() ? 1 : 0;
    const float rangeX = ReadFloat(stream);
    const float rangeY = ReadFloat(stream);
    const float direction = ReadFloat(stream);
    CParticleGeneratorInfo generator;
    ReadGenerator(stream, generator);
    CColor tint;
    const bool tinted = ReadOptionalColour(stream, tint);
    const int layer = stream.ReadRangedInt(0, CPlayfield::kLayerListCount - 1);
    const float scaleX = ReadFloat(stream);
    const float scaleY = ReadFloat(stream);
    if (CPlayfield* playfield = GetPlayfield())
        playfield->EmitSparks(position, mode, rangeX, rangeY, direction, &generator, tinted ? &tint : nullptr, nullptr,
                              &playfield->m_LayerLists[layer], scaleX, scaleY);
    return 0;
}

// Whole-pixel positions of the small form, a generous margin round the 800 x 600 screen.
constexpr int32_t kSmallMin = -1024;
constexpr int32_t kSmallMax = 2047;

// Rebuilds the full call from the short form. The ranges come back as whole pixels and the
// direction byte turns back into radians (64 gives π/2). Tint and layer list are null and both
// scales are 1.
int ReadSparksSmallFormat(CBlockStream& stream) {
    const CFPoint position = stream.ReadRangedPoint(kSmallMin, kSmallMax);
    const int mode = stream.ReadBool() ? 1 : 0;
    const auto rangeX = static_cast<float>(stream.ReadRangedInt(0, 255));
    const auto rangeY = static_cast<float>(stream.ReadRangedInt(0, 255));
    const float direction = static_cast<float>(stream.ReadRangedInt(0, 255)) * kTwoPi / 256.0f;
    CParticleGeneratorInfo generator;
    ReadGenerator(stream, generator);
    if (CPlayfield* playfield = GetPlayfield())
        playfield->EmitSparks(position, mode, rangeX, rangeY, direction, &generator, nullptr, nullptr, nullptr, 1.0f,
                              1.0f);
    return 0;
}

// All fields are read before any check: sequence index, frame index, integer position, blit type
// index, the blit type's own data, and the tint. A block that draws nothing therefore still ends
// where the next one begins.
int ReadSpriteDraw(CBlockStream& stream) {
    const int sequenceIndex = stream.ReadListIndex(GetSequenceList());
    const int32_t frameIndex = stream.ReadRangedInt(0, 65535);
    int32_t x = 0;
    int32_t y = 0;
    stream.ReadPair(x, y);
    const int blitIndex = stream.ReadListIndex(GetBlitTypeList());
    CBlitType* blitType = GetBlitTypeList().GetBlitType(blitIndex);
    float opacity = 1.0f;
    // The shared blit type reads the recorded data into itself. Only the recorded opacity is kept,
    // and the object's previous opacity goes straight back.
    if (blitType) {
        const float previous = blitType->GetOpacity();
        blitType->ReadFromStream(stream);
        opacity = blitType->GetOpacity();
        blitType->SetOpacity(previous);
    } else {
        uint8_t ignored[4];
        stream.ReadBytes(ignored, sizeof ignored);
    }
    const CColor tint = ReadColour(stream);
    if (!g_ReplayTarget || sequenceIndex < 0 || !blitType)
        return 0;
    CSequence* sequence = GetSequenceList().GetAt(sequenceIndex);
    // The stream allows frame indices up to 65535, so each one is checked against the sequence's
    // frame count.
    if (!sequence || static_cast<uint32_t>(frameIndex) >= sequence->GetFrameCount())
        return 0;
    CFrame* frame = sequence->GetFrame(static_cast<uint32_t>(frameIndex));
    if (!frame)
        return 0;
    // The blit uses the recorded opacity scaled by the tint's alpha, for example 0.5 × 128 / 255 ≈
    // 0.25. The shared blit type's opacity is restored right after the blit.
    const float previous = blitType->GetOpacity();
    blitType->SetOpacity(opacity * static_cast<float>(tint.m_Alpha) / 255.0f);
    g_ReplayTarget->BlitAt(frame, x, y, blitType);
    blitType->SetOpacity(previous);
    return 0;
}

// Strands are read within 1..5, the range the writer uses.
int ReadElectricity(CBlockStream& stream) {
    const CFPoint from = ReadPoint(stream);
    const CFPoint to = ReadPoint(stream);
    const CColor colour = ReadColour(stream);
    const int strands = stream.ReadRangedInt(1, 5);
    if (g_ReplayTarget)
        DrawElectricityBolt(g_ReplayTarget, from, to, colour, strands);
    return 0;
}

// Reads nothing. Answering 1 marks the end of a frame's blocks.
int ReadEndOfFrame(CBlockStream&) {
    return 1;
}

} // namespace

// Held as a plain pointer and not owned here. The drawing readers blit into it, so it must stay
// alive while blocks replay.
void SetStreamReplayTarget(CFrameInterface* target) {
    g_ReplayTarget = target;
}

CFrameInterface* GetStreamReplayTarget() {
    return g_ReplayTarget;
}

void WriteDrawMidLayerToStream(CBlockStream& stream) {
    WriteMarker(stream, g_DrawMidLayerReader);
}

// listId must be one of the ids GetStreamList maps, 0..kStreamListCount-1.
void WriteDrawSpriteListToStream(CBlockStream& stream, int listId) {
    WriteMarker(stream, g_DrawSpriteListReader);
    stream.WriteRangedInt(listId, 0, kStreamListCount - 1);
}

// Fields go out in exactly the order ReadAnimatedEffectSprite reads them. Adding or moving a field
// means changing both.
void WriteAnimatedEffectSpriteToStream(CBlockStream& stream, int sequenceIndex, const CFPoint& position, int layer,
                                       const CFPoint& velocity, float speed, const CColor* tint, float tailFraction,
                                       float rotation, float scaleX, float scaleY) {
    WriteMarker(stream, g_EffectSpriteReader);
    stream.WriteListIndex(sequenceIndex, GetSequenceList());
    WritePoint(stream, position);
    stream.WriteRangedInt(layer, 0, CPlayfield::kLayerListCount - 1);
    WritePoint(stream, velocity);
    WriteFloat(stream, speed);
    WriteOptionalColour(stream, tint);
    WriteFloat(stream, tailFraction);
    WriteFloat(stream, rotation);
    WriteFloat(stream, scaleX);
    WriteFloat(stream, scaleY);
}

// Same field order as ReadSparks. Only whether mode is nonzero is recorded.
void WriteSparksToStream(CBlockStream& stream, const CFPoint& position, int mode, float rangeX, float rangeY,
                         float direction, const CParticleGeneratorInfo& generator, const CColor* tint, int layer,
                         float scaleX, float scaleY) {
    WriteMarker(stream, g_SparksReader);
    WritePoint(stream, position);
    stream.WriteBool(mode != 0);
    WriteFloat(stream, rangeX);
    WriteFloat(stream, rangeY);
    WriteFloat(stream, direction);
    WriteGenerator(stream, generator);
    WriteOptionalColour(stream, tint);
    stream.WriteRangedInt(layer, 0, CPlayfield::kLayerListCount - 1);
    WriteFloat(stream, scaleX);
    WriteFloat(stream, scaleY);
}

void WriteSparksToStreamSmallFormat(CBlockStream& stream, const CFPoint& position, int mode, float rangeX, float rangeY,
                                    float direction, const CParticleGeneratorInfo& generator) {
    WriteMarker(stream, g_SparksSmallReader);
    stream.WriteRangedPoint(position, kSmallMin, kSmallMax);
    stream.WriteBool(mode != 0);
    // The ranges are rounded to whole pixels: 12.6 is written as 13.
    stream.WriteRangedInt(static_cast<int32_t>(std::lround(rangeX)), 0, 255);
    stream.WriteRangedInt(static_cast<int32_t>(std::lround(rangeY)), 0, 255);
    // The direction is wrapped into 0..2π before it is scaled. For example, -π/2 becomes 3π/2 and
    // is written as 192. 6.28 rounds to 256, and the mask turns that into 0, the same as no turn.
    float turn = std::fmod(direction, kTwoPi);
    if (turn < 0.0f)
        turn += kTwoPi;
    stream.WriteRangedInt(static_cast<int32_t>(std::lround(turn * 256.0f / kTwoPi)) & 255, 0, 255);
    WriteGenerator(stream, generator);
}

// A layered sprite records its first layer's frame index, or 0 when it has no layers. Any other
// sprite records m_FrameIndex.
void WriteSpriteDrawToStream(CBlockStream& stream, CSprite* sprite, int sequenceIndex) {
    int32_t frameIndex = sprite->m_FrameIndex;
    if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite))
        frameIndex = layered->GetLayerCount() > 0 ? layered->GetLayer(0)->m_FrameIndex : 0;
    WriteMarker(stream, g_SpriteDrawReader);
    stream.WriteListIndex(sequenceIndex, GetSequenceList());
    stream.WriteRangedInt(frameIndex, 0, 65535);
    stream.WritePair(sprite->m_X, sprite->m_Y);
    // A blit type that is not in the list is recorded as index 0, and that entry's data is written
    // in its place.
    int blitIndex = GetBlitTypeList().FindByBlitType(sprite->m_BlitType);
    if (blitIndex < 0)
        blitIndex = 0;
    stream.WriteListIndex(blitIndex, GetBlitTypeList());
    CBlitType* blitType = GetBlitTypeList().GetBlitType(blitIndex);
    blitType->WriteToStream(stream);
    WriteColour(stream, sprite->m_Tint);
}

void WriteElectricityToStream(CBlockStream& stream, const CFPoint& from, const CFPoint& to, const CColor& colour,
                              int strands) {
    // strands must lie within 1..5 for the ranged write.
    WriteMarker(stream, g_ElectricityReader);
    WritePoint(stream, from);
    WritePoint(stream, to);
    WriteColour(stream, colour);
    stream.WriteRangedInt(strands, 1, 5);
}

void WriteEndOfFrameToStream(CBlockStream& stream) {
    WriteMarker(stream, g_EndOfFrameReader);
}
