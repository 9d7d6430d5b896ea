// CBrickLayout, one level: its bricks as they stand before play, background and music choice, power-up rules,
// thumbnail, author notes and the checksums that remember whether this exact layout was completed and had its
// rings collected. It is the whole content of a ".Caromble" file and the object the playfield plays and the
// editor edits. CFloatingBrick is the brick record of older level files, kept so that they still parse.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/IntPoint.h"
#include "engine/object/IntRect.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <vector>

class CBackgroundDefinition;
class CBlockStream;
class CBrickBase;
class CFrame;
class CFrameInterface;
class CPropertyArrayProperty;
class CPlayLogStats;
class CUndoList;

// The most characters of a level's name that a message or a row of a list names the level by: names come with
// levels from outside and may be of any length. A longer name is cut there and ends in "...".
constexpr int kMostNameCharactersShown = 100;

class CBrickLayout : public CObject {
public:
    // The capture rectangle and thumbnail live in the brick play area, x 11..626 and y 10..600.
    static constexpr int kThumbnailWidth = 105;
    static constexpr int kThumbnailHeight = 80;
    // Level files come from other players: larger pre-run counts are cut to this (one minute of steps).
    static constexpr uint32_t kMaxFramesBeforeBrickLayer = 3600;
    static constexpr uint32_t kMinCaptureWidth = 105;
    static constexpr uint32_t kMaxCaptureWidth = 615;

    CBrickLayout();
    ~CBrickLayout() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Level files leave every property at its default out.
    bool OmitDefaultValues() const override { return true; }
    void AfterLoad(CUntypedCObjectPointer* owner) override;
    void BeforeSave() override;
    void SetDefaults() override;

    // Checksums and records.
    // The layout checksum over the bricks; the completion form leaves tints out, the look form keeps them.
    uint32_t ComputeLayoutChecksum(bool includeTint) const;
    bool GetUntestedParts(CJString* text) const;
    bool AreRingsVerified() const;
    // True when the stored record changed and the level was saved; a failed save answers false and keeps the
    // record in memory.
    bool RecordCompletion(float levelSeconds);
    bool RecordRingsFound(uint32_t rings);
    // Saves the file holding the level when it is the current round; true when saved.
    bool SaveIfCurrentRound();
    bool CanSaveCurrentRound();

    // Thumbnail.
    void GetThumbnailCaptureRect(CIntRect& out) const;
    uint32_t ComputeThumbnailChecksum() const;
    // True when a capture was made and saved.
    bool CaptureThumbnail(bool forced);
    void CompressThumbnail();
    // Decodes the stored bytes through the checked JPEG reader; bad bytes leave no thumbnail frame.
    void DecompressThumbnail();
    CFrame* GetThumbnail();
    void DrawThumbnailCaptureRect(CFrameInterface* target) const;

    // Power-up rules; a power-up type is its index in the power-up type list.
    bool IsPowerUpAllowed(int type) const;
    void ComputePowerUpWeights();
    int GetPowerUpWeightTotal() const;
    int PickPowerUpByWeight(uint32_t r) const;
    void ApplyAutomaticPowerUps();
    const std::vector<uint32_t>& GetPowerUpWeights() const { return m_PowerUpWeights; }

    // Bricks by name.
    CBrickBase* FindBrickByName(const CJString& name, bool stripReserved) const;
    CJString MakeUniqueBrickName(const CJString& base);

    // Level start (the bodies live with the level list).
    void StartLevel(bool startMusic);
    void RebuildForEditor();
    // Empties the playfield's four layer lists and makes the background's creatures again (none below the full
    // detail level); the level's bricks are left as they are.
    static void RegenerateBackgroundCreatures(int backgroundIndex);
    static void GenerateBackgroundCreatures(CBackgroundDefinition* definition);
    static void ApplyBackground(CBrickLayout* level, const CColor& colour, int backgroundIndex, bool editing,
                                bool startMusic);
    const CColor& GetBackgroundColorForCanvas() const;
    // Records a background theme as a block whose reader applies it again (ApplyBackground without a level
    // when the reading side has no current round).
    static void WriteBackgroundThemeToStream(CBlockStream& stream, const CColor& colour, int backgroundIndex,
                                             bool editing, bool startMusic);
    CPlayLogStats* GetPlayLogStats();
    void DeletePlayLogStats();

    CUndoList* GetUndoList();
    int TakeNextRingNumber() { return m_NextRingNumber++; }
    // Gold coins of the round in play took ring numbers.
    bool HoldsRingsInPlay() const { return m_NextRingNumber > 1; }
    void SetNextRingNumber(int number) { m_NextRingNumber = number; }

    // Bricks of the level, in order (entries may be null only while a file is being read).
    int GetBrickCount() const { return m_InitialBrickLayout.GetCount(); }
    CBrickBase* GetBrick(int index) const { return m_InitialBrickLayout[static_cast<size_t>(index)]; }
    // The level takes ownership and appends the brick.
    void AddBrick(CBrickBase* brick);
    // Deletes every brick.
    void DeleteAllBricks();
    // Deletes the brick at the index and closes the gap.
    void RemoveBrickAt(int index);
    // The brick (which the level then owns) takes the place of the one at the index, which is deleted.
    void ReplaceBrickAt(int index, CBrickBase* brick);
    // Clears every brick's hidden-in-editor flag (the flag is not part of the saved level).
    void ShowAllBricks();
    int GetBrickLayerEffectCount() const { return m_BrickLayerEffectsArray.GetCount(); }
    CBrickLayout* GetBrickLayerEffect(int index) const { return m_BrickLayerEffectsArray[static_cast<size_t>(index)]; }
    // The level takes ownership and appends the effect level.
    void AddBrickLayerEffect(CBrickLayout* effect);
    const uint8_t* GetCompressedThumbnail() const { return m_CompressedThumbnail; }
    int32_t GetCompressedThumbnailSize() const { return m_CompressedThumbnailSize; }
    // Replaces the stored JPEG bytes with a copy and drops the decoded frame.
    void SetCompressedThumbnail(const uint8_t* bytes, int32_t count);

    // Persisted members, named as the level file's properties.
    CJString m_DisplayName[2]; // the stored text and its translation
    CJString m_Author;
    CJString m_Notes[5];
    CJString m_Source;
    CObject* m_DecorationSet = nullptr;
    CObject* m_ProjectedDecorationSet = nullptr;
    CObject* m_MusicToPlay = nullptr;
    uint32_t m_FramesBeforeBrickLayer = 6;
    bool m_AllowPoisonousSpaceship = true;
    bool m_AllowBombingSpaceship = true;
    bool m_SkipBrickLayer = false;
    bool m_FastForwardWhenEmpty = true;
    float m_SecondsBeforeFastForward = 1.5f;
    uint32_t m_FastForwardSpeed = 30;
    CPropertyArray<int32_t> m_AutomaticPowerUps;
    bool m_DisallowAutomaticPowerUps = true;
    bool m_DisallowAllLevelBreakers = false;
    CPropertyArray<int32_t> m_PowerUpBlackList;
    uint32_t m_AdditionalExtraLifeChance = 0;
    int32_t m_BackgroundType = 0;
    CColor m_BlankBackgroundColor;
    CColor m_CanvasColor;
    CPropertyArray<CBrickBase*> m_InitialBrickLayout;
    uint32_t m_LastBrickIdAssigned = 100;
    CPropertyArray<CBrickLayout*> m_BrickLayerEffectsArray;
    CIntPoint m_CaptureCenter;
    uint32_t m_CaptureWidth = 615;
    bool m_ShowCaptureRect = false;
    bool m_SharpThumbnail = true;
    bool m_AutomaticThumbnail = true;
    uint32_t m_CompressionQuality = 90;
    uint32_t m_ChecksumAtLastCapture = 0;
    uint32_t m_CompletedChecksum = 0;
    uint32_t m_RingsChecksum = 0;
    uint32_t m_BestNumberOfRings = 0;
    uint32_t m_SavedChecksum = 0;
    CJString m_EditorName;
    CJString m_EditorVersion;
    bool m_CurrentVersionTested = false;
    uint8_t* m_CompressedThumbnail = nullptr;
    int32_t m_CompressedThumbnailSize = 0;
    bool m_EditedInThisEdition = false;
    CObject* m_PlayLogStats = nullptr;

private:
    // Drops bricks without a style sheet and converts bricks whose class does not fit their style sheet.
    void ValidateBrickStyles();
    static const CPropertyArrayProperty* GetBricksProperty();
    // "CRC When Saved", or the bricks' checksum as they are now while the level editor is open.
    uint32_t GetReferenceChecksum() const;
    // The tests completion and ring records share: the current round was edited in this edition, no cheat.
    bool PassesRecordTests() const;

    std::vector<uint32_t> m_PowerUpWeights;
    CFrame* m_ThumbnailFrame = nullptr;
    CUndoList* m_UndoList = nullptr;
    int m_NextRingNumber = 1;
};

// The brick record of older level files: parsed and kept, used by nothing.
class CFloatingBrick : public CObject {
public:
    CFloatingBrick();
    ~CFloatingBrick() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    float m_PositionX = 0.0f;
    float m_PositionY = 0.0f;
    int32_t m_ForcePowerUp = 0;
    float m_Speed = 20.0f;
    float m_Range1 = 0.0f;
    float m_Range2 = 0.0f;
    float m_Direction = 0.0f;
    bool m_CanMoveThroughOtherBricks = true;
    uint32_t m_PaletteIndex = 1;
    int32_t m_BrickToChangeFrom = 0;
    int32_t m_BrickToChangeTo = 0;
    int32_t m_BrickToLookLike = 0;
};

// One power-up type as the drop weights see it.
struct CPowerUpWeightInput {
    uint32_t m_Weight = 0;
    int32_t m_Karma = 0;
    bool m_Allowed = false;
};
// Shares each karma type's part of the total weight out among its allowed types in proportion to their own
// weights; disallowed types get 0. weights grows with zeros to the number of types.
void ComputeKarmaShares(const std::vector<CPowerUpWeightInput>& types, std::vector<uint32_t>& weights);

// Hooks the level uses for services of layers above it; the game installs them, tests may replace them.
struct CBrickLayoutServices {
    // The round at the playfield's current index in the current player's selected round set, or null.
    CBrickLayout* (*m_GetCurrentRound)() = nullptr;
    // The current game statistics' "Used Cheat" flag.
    bool (*m_HasUsedCheat)() = nullptr;
    // The current game's difficulty, 0 to 4.
    int (*m_GetDifficulty)() = nullptr;
    // Whether the level editor is open.
    bool (*m_IsLevelEditorOpen)() = nullptr;
    // The application title and version text written as "Name Of Editor Used".
    CJString (*m_GetTitleAndVersion)() = nullptr;
    // Saves the file holding the object; false when it could not be written.
    bool (*m_SaveObject)(CObject* object) = nullptr;
    bool (*m_CanSaveObject)(CObject* object) = nullptr;
    // Continues a CRC-32 over a decoration set's layout.
    uint32_t (*m_AddDecorationChecksum)(CObject* decorationSet, uint32_t crc) = nullptr;
    // The game's "Background Detail Level" setting (2 makes background creatures).
    int (*m_GetBackgroundDetailLevel)() = nullptr;
    // The game's screen frame, captured into thumbnails.
    CFrame* (*m_GetScreenFrame)() = nullptr;
};
CBrickLayoutServices& GetBrickLayoutServices();
// The object whose file holds the object: the playfield's current round is held by what the selected set keeps for
// its index (the round's own file in a set of separate files, the set's file for a set made in the level editor,
// whose rounds have no file); any other object holds itself.
CObject* GetRoundFileHolder(CObject* object);

// The size a JPEG stream declares in its frame header, read without decoding; false when none is found.
bool ReadJPEGDimensions(const uint8_t* data, size_t size, int& width, int& height);
