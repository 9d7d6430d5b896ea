// CPowerUpBase, the falling capsule a ship catches and at the same time the definition it is copied from (one
// object file per power-up in "Resources/Power Ups"), and CPowerUpTypeArray, the list of those definitions with
// the cheat codes typed during play. The kinds (extra ball, guns, shrink, freeze...) derive from CPowerUpBase and
// override its hooks.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"
#include "game/play/SpriteAI.h"

#include <cstdint>

class CBallAI;
class CFrameInterface;
class CSprite;

// What an activation acts on.
struct CPowerUpActivation {
    CPowerUpActivation() = default;
    CPowerUpActivation(const CPowerUpActivation&) = delete;
    CPowerUpActivation& operator=(const CPowerUpActivation&) = delete;

    // The ships that caught the power-up (not owned).
    CDynamicArray<CSprite*> m_Ships;
    // The ball that triggered the activation, or null.
    CBallAI* m_Ball = nullptr;
    // The ships are replaced by every ship of the playfield.
    bool m_AllShips = false;
    // No sound, no call-out, no score, no text.
    bool m_Silent = false;
};

// Where and how the HUD draws a power-up's icon.
struct CPowerUpIconDraw {
    int m_X = 0;
    int m_Y = 0;
    CFrameInterface* m_Frame = nullptr;
    bool m_Animated = false;
};

enum EPowerUpKarma : int32_t { kKarmaNeutral = 0, kKarmaGood = 1, kKarmaBad = 2 };

class CPowerUpBase : public CSpriteAI {
public:
    // Steps after the first catch before the power-up activates.
    static constexpr uint32_t kActivationDelay = 2;

    CPowerUpBase();
    ~CPowerUpBase() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override;
    void SyncState() override {}

    // The power-up becomes the sprite's behaviour and starts to fall straight down at its drop speed.
    virtual void Launch(CSprite* sprite);
    // A ball touched the falling power-up.
    virtual void OnHitByBall(CBallAI* ball);
    // Sound, call-out, collection score and rising text, then the effect on every catching ship. Kinds that act
    // on balls call this first.
    virtual void Activate(CPowerUpActivation& record);
    // Always 0; kept for kinds that may one day answer otherwise.
    virtual int32_t QueryReserved(int32_t) { return 0; }
    virtual void ApplyToShip(CSprite* ship);
    virtual bool AffectsBall() { return false; }
    virtual void DrawIcon(const CPowerUpIconDraw& icon);
    virtual int32_t GetKarmaType() const { return m_KarmaType; }

    // Called every step in which a ship overlaps the falling power-up.
    void AddCatcher(CSprite* ship);
    // The feedback of an activation for kinds that replace Activate: mode 0 plays the activation sound, mode 1
    // plays "Score.wav"; then the call-out, the score and the rising text.
    void PlayActivationFeedback(CPowerUpActivation& record, int mode);
    // The translated "Specialty Name" when there is one, else the translated "Name".
    const CJString& GetDisplayName() const;
    const CJString& GetName() const { return m_Name[0]; }
    const CJString& GetTranslatedName() const { return m_Name[1]; }
    bool IsLevelBreaker() const { return m_IsALevelBreaker; }
    uint32_t GetWeighting() const { return m_OccurrenceFrequencyWeighting; }
    CSprite* GetSprite() const { return m_Sprite; }
    const CDynamicArray<CSprite*>& GetCatchers() const { return m_Catchers; }
    uint32_t GetFramesSinceCatch() const { return m_FramesSinceCatch; }

    // Persisted.
    CJString m_Name[2];
    CJString m_SpecialtyName[2];
    CJString m_Description[2];
    bool m_IsALevelBreaker = false;
    CJString m_ForceFeedbackEffectName;
    int32_t m_PrimarySequence = 0;
    int32_t m_ActivationSound = 0;
    bool m_CallAPowerUpInHUD = true;
    int32_t m_Tutorial = 0;
    int32_t m_KarmaType = kKarmaNeutral;
    int32_t m_CollectionScore = 100;
    float m_DropSpeed = 100.0f;
    CJString m_CheatCode;
    uint32_t m_OccurrenceFrequencyWeighting = 10;

    // Run time.
    int32_t m_CheatProgress = 0;
    int32_t m_DefinitionIndex = -1;

protected:
    // The shared part of Activate and PlayActivationFeedback after the sound: call-out, score, rising text.
    void ShowActivationFeedback(CPowerUpActivation& record);
    void FillAllShips(CPowerUpActivation& record);

    CSprite* m_Sprite = nullptr;
    CDynamicArray<CSprite*> m_Catchers;
    uint32_t m_FramesSinceCatch = 0;
};

struct CPowerUpFileExtension {
    static const char* GetFileExtensions() { return "PowerUp"; }
};

class CPowerUpTypeArray : public CObjectArrayTemplate<CPowerUpBase, CPowerUpFileExtension> {
public:
    using CObjectArrayTemplate<CPowerUpBase, CPowerUpFileExtension>::CObjectArrayTemplate;

    // The translated "Name", or the item's own name when that is empty.
    CJString GetDisplayName(int index);
    // One typed character of the cheat codes.
    void OnKeyTyped(int character);
};

// The list of definitions, made on first use.
CPowerUpTypeArray& GetPowerUpTypeArray();
