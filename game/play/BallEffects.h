// What the ball and ship use of game parts that answer through hooks or the link to the player statistics: the
// spark-generator list, each player's ball picture and ship, the game type's ball-art flag, the kids' bumper of the
// UI layout, and the acid and aim-line powers. Each hook has a default that leaves play working when the part
// is absent: missing generators skip their sparks, a player without ball art shows the sequence "Ball", and a
// power that is not installed does nothing.
#pragma once

#include <cstdint>

class CBallAI;
struct CFPoint;
class CBallPlugIn;
class CBrickBase;
class CClassInfo;
class CParticleGeneratorInfo;
class CSprite;
class CVirtualArray;

struct CBallGameHooks {
    // Index of a spark generator by name, -1 when missing; the generator at an index, null when none.
    int32_t (*m_FindSparkGenerator)(const char* name) = nullptr;
    CParticleGeneratorInfo* (*m_GetSparkGenerator)(int32_t index) = nullptr;
    // The game type's per-ball hook, called first in every ball update.
    void (*m_PerBallUpdate)(CBallAI* ball) = nullptr;
    // Whether the ball's aim-line plug-in is still visible.
    bool (*m_AimLineVisible)(CBallAI* ball) = nullptr;
    // The acid plug-in dissolves the brick; without the hook the acid ball's own dissolve starts.
    void (*m_DissolveWithAcid)(CBallPlugIn* acid, CBrickBase* brick) = nullptr;
    // Gives a new starfish of the kind (0 or 1) to a ball without one (the last ball when point is null); true when
    // a ball took it.
    bool (*m_AttachStarfishToBall)(const CFPoint* point, int kind) = nullptr;
    // The list that spark-generator properties of ball powers index.
    CVirtualArray* m_SparkGeneratorList = nullptr;
};

// Installs the hooks (copied); unset members keep their defaults.
void SetBallGameHooks(const CBallGameHooks& hooks);
const CBallGameHooks& GetBallGameHooks();

int32_t FindSparkGenerator(const char* name);
// Emits the generator at the sprite (CPlayfield::SpawnSparks); nothing when it is missing.
void EmitBallSparksByIndex(CSprite* sprite, int32_t generator, float radius, bool withSound, float direction);
void EmitBallSparks(CSprite* sprite, const char* generatorName, float radius, bool withSound, float direction);
int32_t GetPlayerBallArt(int player);
bool BallsShowOwnerArt();
void RunPerBallUpdate(CBallAI* ball);
bool IsAimLineVisible(CBallAI* ball);
void DissolveBrickWithAcid(CBallPlugIn* acid, CBrickBase* brick);
int32_t GetCurrentShipArt();
// Without the hook, a new starfish ball plug-in ("CBallPlugInStarFish", once the game has it) of the kind ("Should
// Use Space Image") goes to the ball nearest the point, or to the last ball without a point, among the balls that
// carry none of that kind.
bool AttachStarfishToBall(const CFPoint* point, int kind);
bool GiveStarfishOfClassToBall(const CFPoint* point, int kind, CClassInfo* starfish);

// "Kids/Kids Bumper Thickness" (pixels) and "Kids/Kids Bumper Bounce Audio" of the general object "UI Layout".
float GetKidsBumperThickness();
int32_t GetKidsBumperBounceAudio();
