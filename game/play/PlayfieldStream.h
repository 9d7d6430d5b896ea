// The playfield's blocks of the bit-packed block stream: each writer records one drawing or spawn of the
// playfield as a block, and the block reader of the same name beside it does it again when the stream is
// replayed. Drawing blocks draw into the replay target that the replaying code sets.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/FPoint.h"

#include <cstdint>

class CBlockStream;
class CFrameInterface;
class CParticleGeneratorInfo;
class CSprite;

// Where the drawing blocks draw while a stream is replayed; null draws nothing.
void SetStreamReplayTarget(CFrameInterface* target);
CFrameInterface* GetStreamReplayTarget();

// The lists a drawing block can name: 0 to 5 the gameplay lists (balls, second balls, shots, ships, power-ups,
// bricks), 6 to 9 the layer lists 0 to 3.
constexpr int kStreamListCount = 10;

void WriteDrawMidLayerToStream(CBlockStream& stream);
void WriteDrawSpriteListToStream(CBlockStream& stream, int listId);
// sequenceIndex is an index of the sequence list; layer is the layer list (0..3) the sprite joins.
void WriteAnimatedEffectSpriteToStream(CBlockStream& stream, int sequenceIndex, const CFPoint& position, int layer,
                                       const CFPoint& velocity, float speed, const CColor* tint, float tailFraction,
                                       float rotation, float scaleX, float scaleY);
// The generator travels with the block, so that the burst is the same wherever it is replayed.
void WriteSparksToStream(CBlockStream& stream, const CFPoint& position, int mode, float rangeX, float rangeY,
                         float direction, const CParticleGeneratorInfo& generator, const CColor* tint, int layer,
                         float scaleX, float scaleY);
// The shorter form: the position and ranges in whole pixels, the direction in 256ths of a turn, no tint, layer
// list 3 and scale 1.
void WriteSparksToStreamSmallFormat(CBlockStream& stream, const CFPoint& position, int mode, float rangeX, float rangeY,
                                    float direction, const CParticleGeneratorInfo& generator);
// The sprite's current frame (by sequence and frame index) at its integer position with its blit type and tint.
void WriteSpriteDrawToStream(CBlockStream& stream, CSprite* sprite, int sequenceIndex);
void WriteElectricityToStream(CBlockStream& stream, const CFPoint& from, const CFPoint& to, const CColor& colour,
                              int strands);
// The end of one frame's blocks: its reader answers 1, every other playfield reader 0.
void WriteEndOfFrameToStream(CBlockStream& stream);
