// The level object: its class description (the level file's properties in file order), the load and save hooks,
// the layout checksums and the completion and ring records, the power-up rules and the brick names. The
// thumbnail lives in BrickLayoutThumbnail.cpp, level start in LevelList.cpp.
#include "game/bricks/BrickLayout.h"

#include "engine/app/MusicMixer.h"
#include "engine/app/VideoSettings.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectStream.h"
#include "engine/files/ReadChecks.h"
#include "engine/files/Settings.h"
#include "engine/files/ZipArchive.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/Frame.h"
#include "engine/object/BlobProperty.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/Undo.h"
#include "engine/object/VirtualArray.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickInformation.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelCaps.h"
#include "game/bricks/LevelList.h"
#include "game/bricks/NamedListProperty.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"
#include "game/play/ProgressLink.h"
#include "game/scenery/DecorationSet.h"

#include <algorithm>
#include <cmath>

namespace {

// The level's own build number, written as "Version Of Editor Used".
constexpr const char* kEditorBuildNumber = "62";

// A level file leaves out every value at its default; these property types of the engine do not tell on their
// own, so the level's properties answer for them.
class CLevelColorProperty : public CColorProperty {
public:
    using CColorProperty::CColorProperty;
    // Each copy of the property keeps this subclass, so the level-specific default test survives
    // cloning.
    CProperty* Clone() const override { return new CLevelColorProperty(*this); }
    // The colour counts as default only when all four channels, alpha included, equal the
    // property's default. A default colour is then left out of the level file.
    bool IsDefault(const CObject* object) const override {
        const CColor& value = Member<CColor>(object);
        const CColor& fallback = GetDefault();
        return value.m_Red == fallback.m_Red && value.m_Green == fallback.m_Green && value.m_Blue == fallback.m_Blue &&
               value.m_Alpha == fallback.m_Alpha;
    }
};

// A blob property whose default is simply "no bytes".
class CLevelBlobProperty : public CBlobProperty {
public:
    using CBlobProperty::CBlobProperty;
    CProperty* Clone() const override { return new CLevelBlobProperty(*this); }
    // Any non-zero byte count means there is data to write, whatever the bytes are.
    bool IsDefault(const CObject* object) const override { return GetByteCount(object) == 0; }
};

// An owned object is at its default while it is of the default class with every property at its default.
class CLevelObjectProperty : public CPObjectProperty {
public:
    using CPObjectProperty::CPObjectProperty;
    CProperty* Clone() const override { return new CLevelObjectProperty(*this); }
    // With no default class, only a missing object is default. Otherwise the object must exist, be
    // exactly of the default class (a subclass does not match) and have every one of its own
    // properties at default.
    bool IsDefault(const CObject* object) const override {
        CObject* value = GetValue(object);
        if (GetDefaultClass() == nullptr)
            return value == nullptr;
        return value != nullptr && value->GetClassInfo() == GetDefaultClass() && value->AreAllDefaults();
    }
};

// Runs once a level has been fully read. It counts what the level holds and asks for a description
// of any cap it exceeds.
bool CheckLevelRead(CObject& object, CObjectStream& stream) {
    const auto& level = static_cast<const CBrickLayout&>(object);
    const CJString over = DescribeLevelOverCap(level, CountLevel(level));
    // An empty description means every count is within its cap, so the read is accepted.
    if (over.IsEmpty())
        return true;
    // The description becomes the stream's format error at the current position, and returning
    // false fails the read.
    stream.SetFormatErrorHere(over);
    return false;
}

// The order of AddProperty calls here is the order the properties take in a level file.
void RegisterBrickLayout() {
    CClassInfo* info = CBrickLayout::SGetClassInfo();
    // The display name is the only string property registered with the localized flag.
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Display Name",
                                           PROPERTY_MEMBER(CBrickLayout, m_DisplayName)));
    info->AddProperty(new CJStringProperty("Author", PROPERTY_MEMBER(CBrickLayout, m_Author)));
    // The five notes are consecutive CJString values starting at m_Notes. Note i sits at m_Notes
    // plus i times sizeof(CJString), and the base offset is passed as well.
    static const char* const kNoteNames[5] = {"Note 1", "Note 2", "Note 3", "Note 4", "Note 5"};
    for (int i = 0; i < 5; ++i)
        info->AddProperty(new CJStringProperty(kNoteNames[i],
                                               PROPERTY_MEMBER_OFFSET(CBrickLayout, m_Notes) + sizeof(CJString) * i,
                                               sizeof(CJString), PROPERTY_MEMBER_OFFSET(CBrickLayout, m_Notes)));
    info->AddProperty(new CJStringProperty("Source", PROPERTY_MEMBER(CBrickLayout, m_Source)));
    // Stores an entry picked from the named list "Background Definition".
    info->AddProperty(new CNamedListProperty("Background Type", PROPERTY_MEMBER(CBrickLayout, m_BackgroundType),
                                             "Background Definition"));
    auto* blank =
        new CLevelColorProperty("Blank Background Color", PROPERTY_MEMBER(CBrickLayout, m_BlankBackgroundColor),
                                kPropertyNormal, 0, 0, 0, 255, nullptr);
    blank->SetUseAlpha(1);
    // Files that still use the name "Background Color" load into this property.
    blank->SetOldName("Background Color");
    info->AddProperty(blank);
    auto* canvas = new CLevelColorProperty("Canvas Color", PROPERTY_MEMBER(CBrickLayout, m_CanvasColor),
                                           kPropertyNormal, 0, 179, 234, 255, nullptr);
    canvas->SetUseAlpha(1);
    canvas->SetDescription("Only used then background is set to none");
    info->AddProperty(canvas);
    // Hidden counter, defaulting to 100, that MakeUniqueBrickName increments before each new name.
    // The first generated name after a default load ends in #101.
    info->AddProperty(new CUintProperty("Last Brick ID Assigned", PROPERTY_MEMBER(CBrickLayout, m_LastBrickIdAssigned),
                                        kPropertyHidden, 100, nullptr, 0, 0));
    info->AddProperty(new CBoolProperty("Allow Poisonous Spaceship",
                                        PROPERTY_MEMBER(CBrickLayout, m_AllowPoisonousSpaceship), kPropertyNormal, true,
                                        nullptr));
    info->AddProperty(new CBoolProperty("Allow Bombing Spaceship",
                                        PROPERTY_MEMBER(CBrickLayout, m_AllowBombingSpaceship), kPropertyNormal, true,
                                        nullptr));
    info->AddProperty(new CBoolProperty("Brick Layer/Skip Brick Layer", PROPERTY_MEMBER(CBrickLayout, m_SkipBrickLayer),
                                        kPropertyNormal, false, nullptr));
    // Each element is an index into the power-up type array. IsPowerUpAllowed and
    // ApplyAutomaticPowerUps read this list.
    info->AddProperty(new CPropertyArrayProperty(
        "Power-Ups/Automatic Power Ups", PROPERTY_ARRAY_MEMBER(CBrickLayout, m_AutomaticPowerUps), false,
        new CListProperty("Power-Ups/Automatic", 0, sizeof(int32_t), 0, &GetPowerUpTypeArray()), kPropertyNormal,
        nullptr));
    // Defaults to true. With it set, IsPowerUpAllowed refuses every type listed as automatic, so
    // those types get no random weight.
    info->AddProperty(new CBoolProperty("Power-Ups/Disallow Automatic Power-Ups",
                                        PROPERTY_MEMBER(CBrickLayout, m_DisallowAutomaticPowerUps), kPropertyNormal,
                                        true, nullptr));
    // When set, IsPowerUpAllowed refuses every type whose IsLevelBreaker answers true.
    auto* breakers =
        new CBoolProperty("Power-Ups/Disallow All Level Breakers",
                          PROPERTY_MEMBER(CBrickLayout, m_DisallowAllLevelBreakers), kPropertyNormal, false, nullptr);
    breakers->SetDescription(
        "Level Breakers are power-ups suck as Big Missiles, Fire Ball, Rail Ball, Bomb Ball, or anything that can "
        "destroy otherwise indestructible bricks. Or it could be anything else that has a high chance of ruining a "
        "carefully planned level.");
    info->AddProperty(breakers);
    // Types listed here are refused by IsPowerUpAllowed no matter what the other flags say.
    info->AddProperty(new CPropertyArrayProperty(
        "Power-Ups/Disallowed Power-Ups", PROPERTY_ARRAY_MEMBER(CBrickLayout, m_PowerUpBlackList), false,
        new CListProperty("Power-Ups/Disallowed", 0, sizeof(int32_t), 0, &GetPowerUpTypeArray()), kPropertyNormal,
        nullptr));
    // Added directly to the "Extra Ball" weight after the karma shares are computed.
    info->AddProperty(new CUintProperty("Power-Ups/Additional Chance Of Getting Conditional Extra Life",
                                        PROPERTY_MEMBER(CBrickLayout, m_AdditionalExtraLifeChance), kPropertyNormal, 0,
                                        nullptr, 0, 0));
    // Hidden from the property list; each element is an owned CBrickBase pointer.
    // GetBricksProperty finds this property again by the name "Bricks".
    auto* bricks = new CPropertyArrayProperty(
        "Bricks", PROPERTY_ARRAY_MEMBER(CBrickLayout, m_InitialBrickLayout), false,
        new CPObjectProperty("Brick", 0, sizeof(CObject*), 0, CBrickBase::SGetClassInfo()), kPropertyHidden, nullptr);
    info->AddProperty(bricks);
    // A level that declares more bricks than any level may lay is refused before a brick is made; a level over any
    // cap is refused once it has been read.
    AddArrayReadCap(bricks, kMaxLevelBricks,
                    "The level lays %lld bricks, more than the %lld the game can play in one level");
    // The whole-level check runs after reading, on top of the per-array cap above.
    AddObjectReadCheck(info, &CheckLevelRead);
    // Defaults to a centre of 318, 240. GetThumbnailCaptureRect accepts any stored value and
    // clamps only the resulting rectangle.
    info->AddProperty(new CPointProperty("Thumbnail/Capture Center", PROPERTY_MEMBER(CBrickLayout, m_CaptureCenter),
                                         kPropertyNormal, 318, 240, nullptr));
    // Defaults to 615 and is bounded by the class's capture-width limits. AfterLoad and
    // GetThumbnailCaptureRect clamp to the same limits again.
    info->AddProperty(new CUintProperty("Thumbnail/Capture Width", PROPERTY_MEMBER(CBrickLayout, m_CaptureWidth),
                                        kPropertyNormal, 615, nullptr, CBrickLayout::kMinCaptureWidth,
                                        CBrickLayout::kMaxCaptureWidth));
    info->AddProperty(new CBoolProperty("Thumbnail/Show Capture Rect", PROPERTY_MEMBER(CBrickLayout, m_ShowCaptureRect),
                                        kPropertyNormal, false, nullptr));
    auto* automatic =
        new CBoolProperty("Thumbnail/Automatic Thumbnail", PROPERTY_MEMBER(CBrickLayout, m_AutomaticThumbnail),
                          kPropertyNormal, true, nullptr);
    automatic->SetDescription(
        "Press F9 during game play to manually force the thumbnail to be captured at a specific time.");
    info->AddProperty(automatic);
    // JPEG-style quality in the range 1 to 100, defaulting to 90. It also feeds
    // ComputeThumbnailChecksum, so changing it invalidates a stored thumbnail checksum.
    info->AddProperty(new CUintProperty("Thumbnail/Compression Quality",
                                        PROPERTY_MEMBER(CBrickLayout, m_CompressionQuality), kPropertyNormal, 90,
                                        nullptr, 1, 100));
    info->AddProperty(new CBoolProperty("Thumbnail/Sharp Thumbnail", PROPERTY_MEMBER(CBrickLayout, m_SharpThumbnail),
                                        kPropertyNormal, true, nullptr));
    info->AddProperty(new CUintProperty("Thumbnail/CRCOfLayoutAtTimeOfLastCatupre",
                                        PROPERTY_MEMBER(CBrickLayout, m_ChecksumAtLastCapture), kPropertyHidden, 0,
                                        nullptr, 0, 0));
    // The hidden "Has Been Completed With CRC" field is written by RecordCompletion.
    // GetUntestedParts compares it with the reference checksum.
    info->AddProperty(new CUintProperty("Has Been Completed With CRC",
                                        PROPERTY_MEMBER(CBrickLayout, m_CompletedChecksum), kPropertyHidden, 0, nullptr,
                                        0, 0));
    // The hidden "Got 5 Rings With CRC" field is written by RecordRingsFound and compared in
    // GetUntestedParts and AreRingsVerified.
    info->AddProperty(new CUintProperty("Got 5 Rings With CRC", PROPERTY_MEMBER(CBrickLayout, m_RingsChecksum),
                                        kPropertyHidden, 0, nullptr, 0, 0));
    // Set by BeforeSave to the layout checksum at save time. While no editor is open, it is the
    // reference checksum.
    info->AddProperty(new CUintProperty("CRC When Saved", PROPERTY_MEMBER(CBrickLayout, m_SavedChecksum),
                                        kPropertyHidden, 0, nullptr, 0, 0));
    info->AddProperty(
        new CJStringProperty("Name Of Editor Used", PROPERTY_MEMBER(CBrickLayout, m_EditorName), kPropertyHidden));
    info->AddProperty(new CJStringProperty("Version Of Editor Used", PROPERTY_MEMBER(CBrickLayout, m_EditorVersion),
                                           kPropertyHidden));
    // BeforeSave recomputes this on every save, so a value read from a file is only informational.
    info->AddProperty(new CBoolProperty("Was Current Version Tested",
                                        PROPERTY_MEMBER(CBrickLayout, m_CurrentVersionTested), kPropertyHidden, false,
                                        nullptr));
    info->AddProperty(new CUintProperty("Best Number Of Rings", PROPERTY_MEMBER(CBrickLayout, m_BestNumberOfRings),
                                        kPropertyHidden, 0, nullptr, 0, 0));
    // The byte count lives in m_CompressedThumbnailSize. An empty blob counts as default and is
    // not written.
    info->AddProperty(
        new CLevelBlobProperty("Thumbnail/Compressed Thumbnail", PROPERTY_MEMBER(CBrickLayout, m_CompressedThumbnail),
                               PROPERTY_MEMBER(CBrickLayout, m_CompressedThumbnailSize), kPropertyHidden));
    // Naming the class registers it first, so that every level gets its (empty) sets.
    CClassInfo* decorationClass = CDecorationSet::SGetClassInfo();
    // Default class and declared class are the same. An empty decoration set of that class is
    // therefore default and omitted from the file.
    CClassInfo* decorationDefault = decorationClass;
    info->AddProperty(new CLevelObjectProperty("Harvelton Only/DecorationSet",
                                               PROPERTY_MEMBER(CBrickLayout, m_DecorationSet), decorationClass,
                                               kPropertyHarveltonOnly, decorationDefault));
    auto* projected = new CLevelObjectProperty("ProjectedToCanvasDecorationSet",
                                               PROPERTY_MEMBER(CBrickLayout, m_ProjectedDecorationSet), decorationClass,
                                               kPropertyNormal, decorationDefault);
    // Files using the older property name still load into this one.
    projected->SetOldName("ProjectedToCanvesDecorationSet");
    info->AddProperty(projected);
    // Defaults to 6 frames. AfterLoad caps it at kMaxFramesBeforeBrickLayer, so a file cannot
    // demand an unbounded pre-run.
    auto* frames =
        new CUintProperty("Brick Layer/Number Of Frames To Update Before Brick Layer", "Fames (60th of a second)",
                          PROPERTY_MEMBER(CBrickLayout, m_FramesBeforeBrickLayer), kPropertyNormal, 6, nullptr, 0, 0);
    frames->SetDescription(
        "This setting lets you control how much of your scripted movement happens before the brick layer displays "
        "your bricks on the level. By default the game runs your level behind the scenes for 6 frames (6/60ths of a "
        "second or 0.1 second) before displaying the first brick. So a brick that starts on screen, and then moves "
        "off screen within the first 0.1 seconds will actually never appear onscreen at all. The game will "
        "\xe2\x80\x9c"
        "fast forward"
        "\xe2\x80\x9d"
        " past the first 0.1 seconds before showing the first frame. Changing this number to 120 would fast forward "
        "past the first 2 seconds of your levels movements.");
    info->AddProperty(frames);
    // The declared class is CMusicPicker and the default class is CMusicPickerDefault. Only an
    // all-default CMusicPickerDefault object is left out of the file.
    auto* music =
        new CLevelObjectProperty("Music To Play", PROPERTY_MEMBER(CBrickLayout, m_MusicToPlay),
                                 CMusicPicker::SGetClassInfo(), kPropertyNormal, CMusicPickerDefault::SGetClassInfo());
    music->SetDescription("Default plays the music associated with the background. Choose Music will play the music "
                          "that you pick from a list. No Music will turn music off for the round.");
    info->AddProperty(music);
    info->AddProperty(new CBoolProperty("Fast Forward/FF When Nothing On Screem",
                                        PROPERTY_MEMBER(CBrickLayout, m_FastForwardWhenEmpty), kPropertyNormal, true,
                                        nullptr));
    // Range 0 to 99999 seconds, default 1.5, edited in steps of 0.1.
    info->AddProperty(new CFloatProperty("Fast Forward/Seconds Of Nothing Before FF", "seconds",
                                         PROPERTY_MEMBER(CBrickLayout, m_SecondsBeforeFastForward), kPropertyNormal,
                                         1.5f, nullptr, 0.0f, 99999.0f, 0.1));
    // A speed multiplier from 2 to 600, default 30.
    info->AddProperty(new CUintProperty("Fast Forward/FastForward Speed", "X normal speed",
                                        PROPERTY_MEMBER(CBrickLayout, m_FastForwardSpeed), kPropertyNormal, 30, nullptr,
                                        2, 600));
    // PassesRecordTests refuses any record unless the current round has this flag set.
    info->AddProperty(new CBoolProperty("Has Been Edited In Caromble Zenthari",
                                        PROPERTY_MEMBER(CBrickLayout, m_EditedInThisEdition), kPropertyHidden, false,
                                        nullptr));
    // A plain CPObjectProperty, so it uses the engine's own default test rather than the level
    // variant.
    info->AddProperty(new CPObjectProperty("Play Log Stats", PROPERTY_MEMBER(CBrickLayout, m_PlayLogStats),
                                           CPlayLogStats::SGetClassInfo(), kPropertyHidden, nullptr));
    // Each element is an owned nested CBrickLayout, appended by AddBrickLayerEffect.
    info->AddProperty(new CPropertyArrayProperty(
        "Brick Layer/Brick Layer Effects", PROPERTY_ARRAY_MEMBER(CBrickLayout, m_BrickLayerEffectsArray), false,
        new CPObjectProperty("Brick Layer/Brick Layer Effect", 0, sizeof(CObject*), 0, CBrickLayout::SGetClassInfo()),
        kPropertyNormal, nullptr));
}

// Registers the floating brick's properties in file order.
void RegisterFloatingBrick() {
    CClassInfo* info = CFloatingBrick::SGetClassInfo();
    info->AddProperty(new CFloatProperty("Position X", PROPERTY_MEMBER(CFloatingBrick, m_PositionX), kPropertyNormal,
                                         0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Position Y", PROPERTY_MEMBER(CFloatingBrick, m_PositionY), kPropertyNormal,
                                         0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(
        new CListProperty("Force Power-up", PROPERTY_MEMBER(CFloatingBrick, m_ForcePowerUp), &GetPowerUpTypeArray()));
    // Speed defaults to 20, bounded 0 to 999999.
    info->AddProperty(new CFloatProperty("Movement/Speed", PROPERTY_MEMBER(CFloatingBrick, m_Speed), kPropertyNormal,
                                         20.0f, nullptr, 0.0f, 999999.0f, 0.0));
    info->AddProperty(new CFloatProperty("Movement/Range 1", PROPERTY_MEMBER(CFloatingBrick, m_Range1), kPropertyNormal,
                                         0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Movement/Range 2", PROPERTY_MEMBER(CFloatingBrick, m_Range2), kPropertyNormal,
                                         0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Movement/Direction", "Deg", PROPERTY_MEMBER(CFloatingBrick, m_Direction),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CBoolProperty("Movement/Can Move Through Other Bricks",
                                        PROPERTY_MEMBER(CFloatingBrick, m_CanMoveThroughOtherBricks), kPropertyNormal,
                                        true, nullptr));
    // Hidden, defaulting to 1.
    info->AddProperty(new CUintProperty("Palette Index", PROPERTY_MEMBER(CFloatingBrick, m_PaletteIndex),
                                        kPropertyHidden, 1, nullptr, 0, 0));
    // The three "Changing" entries each pick from the brick information list.
    info->AddProperty(new CListProperty("Changing/Brick To Change From",
                                        PROPERTY_MEMBER(CFloatingBrick, m_BrickToChangeFrom), &GetBrickInfoList()));
    info->AddProperty(new CListProperty("Changing/Brick To Change To",
                                        PROPERTY_MEMBER(CFloatingBrick, m_BrickToChangeTo), &GetBrickInfoList()));
    info->AddProperty(new CListProperty("Changing/Brick To Look Like",
                                        PROPERTY_MEMBER(CFloatingBrick, m_BrickToLookLike), &GetBrickInfoList()));
}

// Default hook. With no playfield there is no current round, so record keeping and round saving
// both refuse.
CBrickLayout* DefaultCurrentRound() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
}

// Default hook: no playfield means no cheat has been used.
bool DefaultHasUsedCheat() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->m_Game.m_UsedCheat;
}

// Default hook. A difficulty of 0, including the no-playfield case, makes RecordCompletion and
// RecordRingsFound refuse.
int DefaultDifficulty() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->GetDifficulty() : 0;
}

// Reads the detail level from the config ini and falls back to 2 when the entry is absent.
int DefaultBackgroundDetailLevel() {
    return ReadIniInt(GetConfigIniName(), "Options", "Background Detail Level", 2);
}

} // namespace

// Returns the object whose file actually holds the current round, or the object itself in every
// other case. The holder is returned only when the object is the playfield's current round, the
// round index is non-negative, the progress link's round at that index is this same object, and
// the link names a holder.
CObject* GetRoundFileHolder(CObject* object) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || object == nullptr || object != playfield->GetCurrentRound() ||
        playfield->m_RoundIndex < 0)
        return object;
    CProgressLink& progress = GetProgressLink();
    if (progress.GetRound(playfield->m_RoundIndex) != object)
        return object;
    CObject* holder = progress.GetObjectHoldingRound(playfield->m_RoundIndex);
    // A round with no separate holder is saved as itself.
    return holder != nullptr ? holder : object;
}

namespace {

// Saves through the holder, so writing the current round rewrites the file that contains it.
bool DefaultSaveObject(CObject* object) {
    return SaveObject(GetRoundFileHolder(object));
}

// A file holding the round that may be written: the file hooks refuse the bundled data of a copy that players play,
// whatever the editor or the playfield asks.
bool DefaultCanSaveObject(CObject* object) {
    // Permission is judged for the holder, the same object DefaultSaveObject writes.
    CObject* holder = GetRoundFileHolder(object);
    CJString path;
    // Both conditions must hold: the holder must have a file name and CanSaveObject must allow it.
    // The path itself is discarded.
    return GetObjectFileName(holder, path) && CanSaveObject(holder);
}

// Compares case-insensitively. With strip set, both sides are copied and stripped of reserved
// characters first, so the inputs stay untouched.
bool EqualsNoCaseMaybeStripped(const CJString& a, const CJString& b, bool strip) {
    if (!strip)
        return a.CompareNoCase(b) == 0;
    CJString x(a);
    CJString y(b);
    x.StripReservedChars();
    y.StripReservedChars();
    return x.CompareNoCase(y) == 0;
}

} // namespace

// Both classes derive from CObject. The Register functions run when the class info is first built.
IMPLEMENT_CLASS_INFO(CBrickLayout, CObject::SGetClassInfo(), 1.0f, false, RegisterBrickLayout);
IMPLEMENT_CLASS_INFO(CFloatingBrick, CObject::SGetClassInfo(), 1.0f, false, RegisterFloatingBrick);

CBrickLayoutServices& GetBrickLayoutServices() {
    // Built once, on first call. Hooks not set here, m_IsLevelEditorOpen and
    // m_AddDecorationChecksum, stay null until other code installs them.
    static CBrickLayoutServices services = [] {
        CBrickLayoutServices defaults;
        defaults.m_GetCurrentRound = &DefaultCurrentRound;
        defaults.m_HasUsedCheat = &DefaultHasUsedCheat;
        defaults.m_GetDifficulty = &DefaultDifficulty;
        defaults.m_GetTitleAndVersion = &GetTitleAndVersionString;
        defaults.m_SaveObject = &DefaultSaveObject;
        defaults.m_CanSaveObject = &DefaultCanSaveObject;
        defaults.m_GetBackgroundDetailLevel = &DefaultBackgroundDetailLevel;
        return defaults;
    }();
    // Returns a reference, so callers can replace individual hooks for the whole program.
    return services;
}

// Members are constructed from the class description before SetDefaults fills them. The qualified
// call also computes the initial power-up weights.
CBrickLayout::CBrickLayout() {
    ConstructPropertyMembers(SGetClassInfo());
    CBrickLayout::SetDefaults();
}

// The thumbnail frame and the undo list are owned here and deleted with the level.
CBrickLayout::~CBrickLayout() {
    DestroyPropertyMembers(SGetClassInfo());
    delete m_ThumbnailFrame;
    delete m_UndoList;
}

// Fix-ups applied to every freshly loaded level, after the base class's own AfterLoad.
void CBrickLayout::AfterLoad(CUntypedCObjectPointer* owner) {
    CObject::AfterLoad(owner);
    // Any canvas colour with red, green and blue all at 3 or below is replaced by 3, 106, 251,
    // 255. Alpha is not checked.
    if (m_CanvasColor.m_Red <= 3 && m_CanvasColor.m_Green <= 3 && m_CanvasColor.m_Blue <= 3)
        m_CanvasColor.SetRGBA(3, 106, 251, 255);
    // Runs before the hidden flags are cleared, so bricks removed or converted here are never
    // touched afterwards.
    ValidateBrickStyles();
    for (CBrickBase* brick : m_InitialBrickLayout)
        if (brick != nullptr)
            brick->m_EditorHidden = false;
    // The capture rectangle always starts hidden after a load, whatever the file says.
    m_ShowCaptureRect = false;
    // Levels come from other players: what would make the start hang or the capture run away is cut to size.
    m_FramesBeforeBrickLayer = std::min(m_FramesBeforeBrickLayer, kMaxFramesBeforeBrickLayer);
    // Both bounds are the same class constants the property uses, so out-of-range file values are
    // pulled to the nearest limit.
    m_CaptureWidth = std::clamp(m_CaptureWidth, kMinCaptureWidth, kMaxCaptureWidth);
}

// Walks the bricks and drops null slots, deletes bricks whose style sheet index is 0, and converts
// bricks that refuse their own style sheet.
void CBrickLayout::ValidateBrickStyles() {
    const CPropertyArrayProperty* bricks = GetBricksProperty();
    for (int32_t i = 0; i < m_InitialBrickLayout.GetCount();) {
        CBrickBase* brick = m_InitialBrickLayout[static_cast<size_t>(i)];
        if (brick == nullptr) {
            // Shrinking the array at position i drops that slot. i is not advanced, so the brick
            // that slides into the slot is checked next.
            bricks->SetCount(this, m_InitialBrickLayout.GetCount() - 1, i);
            continue;
        }
        if (brick->GetStyleSheetIndex() == 0) {
            // The slot is cleared before the brick is deleted and the slot removed.
            m_InitialBrickLayout[static_cast<size_t>(i)] = nullptr;
            delete brick;
            bricks->SetCount(this, m_InitialBrickLayout.GetCount() - 1, i);
            continue;
        }
        CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
        // An index at or beyond the style sheet count yields no style, and such a brick is kept
        // unchanged.
        CObject* style =
            styles.GetCount() > brick->GetStyleSheetIndex() ? styles.GetAt(brick->GetStyleSheetIndex()) : nullptr;
        if (style != nullptr && !brick->AcceptsStyleSheet(style)) {
            CBrickBase* converted =
                CreateBrickFromStyleSheet(&styles, brick->GetStyleSheetIndex(), kConvertBrick, brick);
            // A failed conversion leaves the original brick in place.
            if (converted != nullptr)
                m_InitialBrickLayout[static_cast<size_t>(i)] = converted;
        }
        ++i;
    }
}

// Found by name once and cached for the program's life.
const CPropertyArrayProperty* CBrickLayout::GetBricksProperty() {
    static const CPropertyArrayProperty* s_Property =
        static_cast<const CPropertyArrayProperty*>(SGetClassInfo()->FindProperty("Bricks"));
    return s_Property;
}

// Prepares the level for writing. The undo list first records the pre-save state, and last takes
// the saved state as its reference.
void CBrickLayout::BeforeSave() {
    if (m_UndoList != nullptr)
        m_UndoList->RecordChange(this);
    // Passing false means tint is not part of this checksum.
    m_SavedChecksum = ComputeLayoutChecksum(false);
    CBrickLayoutServices& services = GetBrickLayoutServices();
    m_EditorName = services.m_GetTitleAndVersion != nullptr ? services.m_GetTitleAndVersion() : CJString();
    m_EditorVersion = kEditorBuildNumber;
    // True only when the saved layout matches both the completion record and the rings record.
    // Changing any brick after a completed test clears it on the next save.
    m_CurrentVersionTested = m_SavedChecksum == m_CompletedChecksum && m_SavedChecksum == m_RingsChecksum;
    if (m_UndoList != nullptr)
        m_UndoList->SetReference(this);
}

// The weights depend on this level's power-up lists, so they are recomputed whenever defaults are
// applied.
void CBrickLayout::SetDefaults() {
    CObject::SetDefaults();
    ComputePowerUpWeights();
}

// CRC-32 over every non-null brick in array order. The flag is inverted before it reaches
// AddToChecksum, whose parameter therefore means "exclude tint".
uint32_t CBrickLayout::ComputeLayoutChecksum(bool includeTint) const {
    uint32_t crc = kZipCrc32Start;
    for (const CBrickBase* brick : m_InitialBrickLayout)
        if (brick != nullptr)
            crc = brick->AddToChecksum(crc, !includeTint);
    return ZipCrc32Final(crc);
}

// While a level editor is open the live layout is compared; otherwise the checksum recorded at
// save time is used.
uint32_t CBrickLayout::GetReferenceChecksum() const {
    CBrickLayoutServices& services = GetBrickLayoutServices();
    if (services.m_IsLevelEditorOpen != nullptr && services.m_IsLevelEditorOpen())
        return ComputeLayoutChecksum(false);
    return m_SavedChecksum;
}

// Returns true when both records match the reference. The text gets "Level", "Rings" or "Level and
// Rings" appended, joined by " and " after any existing text.
bool CBrickLayout::GetUntestedParts(CJString* text) const {
    const uint32_t reference = GetReferenceChecksum();
    bool tested = true;
    auto append = [&](const char* word) {
        tested = false;
        if (text == nullptr)
            return;
        if (!text->IsEmpty())
            *text += " and ";
        *text += word;
    };
    if (reference != m_CompletedChecksum)
        append("Level");
    if (reference != m_RingsChecksum)
        append("Rings");
    return tested;
}

// Rings count as verified only for the exact layout that earned them.
bool CBrickLayout::AreRingsVerified() const {
    return GetReferenceChecksum() == m_RingsChecksum;
}

// Records are written only when the current round was edited in this edition and no cheat is
// reported. A missing hook for the current round refuses the record.
bool CBrickLayout::PassesRecordTests() const {
    CBrickLayoutServices& services = GetBrickLayoutServices();
    CBrickLayout* current = services.m_GetCurrentRound != nullptr ? services.m_GetCurrentRound() : nullptr;
    if (current == nullptr || !current->m_EditedInThisEdition)
        return false;
    if (services.m_HasUsedCheat != nullptr && services.m_HasUsedCheat())
        return false;
    return true;
}

// Stores the layout checksum as completed and saves. It returns true only when a new checksum was
// stored and the save succeeded.
bool CBrickLayout::RecordCompletion(float levelSeconds) {
    if (!PassesRecordTests())
        return false;
    // Written as a negation so that a NaN time is refused as well as anything over 300 seconds.
    if (!(levelSeconds <= 300.0f))
        return false;
    CBrickLayoutServices& services = GetBrickLayoutServices();
    if (services.m_GetDifficulty == nullptr || services.m_GetDifficulty() == 0)
        return false;
    const uint32_t checksum = ComputeLayoutChecksum(false);
    // A layout already recorded as completed is neither written nor saved again.
    if (checksum == m_CompletedChecksum)
        return false;
    m_CompletedChecksum = checksum;
    return SaveIfCurrentRound();
}

// A first record for this layout stores the checksum and count and returns the save result. A
// better count for a known layout saves but returns false.
bool CBrickLayout::RecordRingsFound(uint32_t rings) {
    if (!PassesRecordTests())
        return false;
    CBrickLayoutServices& services = GetBrickLayoutServices();
    if (services.m_GetDifficulty == nullptr || services.m_GetDifficulty() == 0)
        return false;
    const uint32_t checksum = ComputeLayoutChecksum(false);
    if (checksum != m_RingsChecksum) {
        m_RingsChecksum = checksum;
        // The count is taken as given even if lower than the old best, because the old best
        // belonged to a different layout.
        m_BestNumberOfRings = rings;
        return SaveIfCurrentRound();
    }
    if (rings > m_BestNumberOfRings) {
        m_BestNumberOfRings = rings;
        SaveIfCurrentRound();
    }
    return false;
}

// Saves through the installed hook, only when this level is the current round and the save is
// permitted.
bool CBrickLayout::SaveIfCurrentRound() {
    CBrickLayoutServices& services = GetBrickLayoutServices();
    if (!CanSaveCurrentRound())
        return false;
    return services.m_SaveObject != nullptr && services.m_SaveObject(this);
}

bool CBrickLayout::CanSaveCurrentRound() {
    CBrickLayoutServices& services = GetBrickLayoutServices();
    CBrickLayout* current = services.m_GetCurrentRound != nullptr ? services.m_GetCurrentRound() : nullptr;
    if (current != this)
        return false;
    return services.m_CanSaveObject != nullptr && services.m_CanSaveObject(this);
}

// Height is width times 80/105 with integer rounding down. For the defaults, width 615 gives
// height 468; centre 318, 240 gives left 11 and top 6, which is raised to 10. The result is 11,
// 10, 626, 478.
void CBrickLayout::GetThumbnailCaptureRect(CIntRect& out) const {
    const int32_t w = static_cast<int32_t>(std::clamp(m_CaptureWidth, kMinCaptureWidth, kMaxCaptureWidth));
    // The width is clamped again here, so a value set after load cannot produce an oversized
    // rectangle.
    const int32_t h = static_cast<int32_t>(static_cast<uint32_t>(w) * 80u / 105u);
    // The centre comes from the level file: any value is taken, so the corner is worked out in 64 bits before the
    // rectangle is pushed inside the play area.
    int64_t left = static_cast<int64_t>(m_CaptureCenter.x) - w / 2;
    int64_t top = static_cast<int64_t>(m_CaptureCenter.y) - h / 2;
    // Left and top are first pushed to at least 11 and 10, then pulled back so the right edge
    // stays within 626 and the bottom within 600. The second rule wins when both apply.
    if (left < 11)
        left = 11;
    if (left + w > 626)
        left = 626 - w;
    if (top < 10)
        top = 10;
    if (top + h > 600)
        top = 600 - h;
    const auto x = static_cast<int32_t>(left);
    const auto y = static_cast<int32_t>(top);
    out = CIntRect{x, y, x + w, y + h};
}

// CRC over the capture settings, every brick with tint included, and the decoration sets when a
// hook is installed. Any change to these alters the thumbnail checksum.
uint32_t CBrickLayout::ComputeThumbnailChecksum() const {
    uint32_t crc = kZipCrc32Start;
    // Each value is fed as four bytes, lowest byte first, so the result does not depend on the
    // machine's byte order.
    auto addInt = [&crc](uint32_t value) {
        uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        crc = ZipCrc32Update(crc, bytes, 4);
    };
    // Negative centre coordinates are fed as their 32-bit two's-complement pattern.
    addInt(static_cast<uint32_t>(m_CaptureCenter.x));
    addInt(static_cast<uint32_t>(m_CaptureCenter.y));
    addInt(m_CaptureWidth);
    addInt(m_CompressionQuality);
    for (const CBrickBase* brick : m_InitialBrickLayout)
        if (brick != nullptr)
            crc = brick->AddToChecksum(crc, false);
    // With no hook installed, decorations do not affect the checksum at all.
    const auto& hook = GetBrickLayoutServices().m_AddDecorationChecksum;
    if (hook != nullptr) {
        if (m_DecorationSet != nullptr)
            crc = hook(m_DecorationSet, crc);
        if (m_ProjectedDecorationSet != nullptr)
            crc = hook(m_ProjectedDecorationSet, crc);
    }
    return ZipCrc32Final(crc);
}

// Draws only when the capture rectangle is switched on and a target is given, using the same
// rectangle the capture uses.
void CBrickLayout::DrawThumbnailCaptureRect(CFrameInterface* target) const {
    if (!m_ShowCaptureRect || target == nullptr)
        return;
    CIntRect rect;
    GetThumbnailCaptureRect(rect);
    target->FrameRect(rect, CColor(100, 255, 100, 255));
}

// A type is refused by any one of three rules: it is a level breaker while those are disallowed,
// it is automatic while automatic types are disallowed, or it is on the black list.
bool CBrickLayout::IsPowerUpAllowed(int type) const {
    if (m_DisallowAllLevelBreakers) {
        CPowerUpTypeArray& list = GetPowerUpTypeArray();
        // An index outside the type list skips the level-breaker test but can still be refused by
        // the two list rules.
        if (type >= 0 && type < list.GetCount()) {
            CPowerUpBase* powerUp = list.GetAt(type);
            if (powerUp != nullptr && powerUp->IsLevelBreaker())
                return false;
        }
    }
    if (m_DisallowAutomaticPowerUps &&
        std::find(m_AutomaticPowerUps.begin(), m_AutomaticPowerUps.end(), type) != m_AutomaticPowerUps.end())
        return false;
    if (std::find(m_PowerUpBlackList.begin(), m_PowerUpBlackList.end(), type) != m_PowerUpBlackList.end())
        return false;
    return true;
}

// Allowed types share out the weight of their whole karma group. Example: A weighs 10 with karma 0
// and is allowed, B weighs 30 with karma 0 and is refused, C weighs 60 with karma 1 and is
// allowed. The total is 100, and the group totals are 40 and 60. A gets 10/10 × 100 × 0.4 = 40, B
// gets 0, and C gets 60/60 × 100 × 0.6 = 60.
void ComputeKarmaShares(const std::vector<CPowerUpWeightInput>& types, std::vector<uint32_t>& weights) {
    // The output is only grown, never shrunk, so extra trailing entries keep their old values.
    if (weights.size() < types.size())
        weights.resize(types.size(), 0);
    // Sums are kept in 64 bits so that no number of types can overflow them.
    uint64_t total = 0;
    uint64_t totalOfKarma[3] = {};
    uint64_t allowedOfKarma[3] = {};
    for (const CPowerUpWeightInput& type : types) {
        // Karma values outside 0 to 2 are folded into the nearest group.
        const int k = std::clamp(type.m_Karma, 0, 2);
        total += type.m_Weight;
        totalOfKarma[k] += type.m_Weight;
        if (type.m_Allowed)
            allowedOfKarma[k] += type.m_Weight;
    }
    for (size_t i = 0; i < types.size(); ++i) {
        const CPowerUpWeightInput& type = types[i];
        const int k = std::clamp(type.m_Karma, 0, 2);
        // A zero total or a karma type whose allowed types weigh nothing gives 0, never 0/0.
        if (!type.m_Allowed || total == 0 || allowedOfKarma[k] == 0) {
            weights[i] = 0;
            continue;
        }
        const float share = static_cast<float>(type.m_Weight) / static_cast<float>(allowedOfKarma[k]);
        const float karmaShare = static_cast<float>(totalOfKarma[k]) / static_cast<float>(total);
        const float value = share * static_cast<float>(total) * karmaShare;
        // Rounded to the nearest integer in the current rounding mode, normally with ties going to
        // even.
        weights[i] = static_cast<uint32_t>(std::nearbyint(value));
    }
}

// Gathers each type's weight, karma and allowance, turns them into karma shares, then adds the
// extra-life bonus.
void CBrickLayout::ComputePowerUpWeights() {
    CPowerUpTypeArray& list = GetPowerUpTypeArray();
    const int count = list.GetCount();
    std::vector<CPowerUpWeightInput> types(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        CPowerUpBase* powerUp = list.GetAt(i);
        // A null type keeps its default-constructed input.
        if (powerUp == nullptr)
            continue;
        types[static_cast<size_t>(i)] = {powerUp->GetWeighting(), powerUp->GetKarmaType(), IsPowerUpAllowed(i)};
    }
    ComputeKarmaShares(types, m_PowerUpWeights);
    if (m_AdditionalExtraLifeChance != 0) {
        // Only looked up when there is a bonus. The index is checked against the weight array
        // before it is used.
        const int extraBall = list.FindOrFatal("Extra Ball");
        if (extraBall >= 0 && static_cast<size_t>(extraBall) < m_PowerUpWeights.size())
            m_PowerUpWeights[static_cast<size_t>(extraBall)] += m_AdditionalExtraLifeChance;
    }
}

// Index 0 is left out, matching PickPowerUpByWeight. The 64-bit sum is capped at INT32_MAX.
int CBrickLayout::GetPowerUpWeightTotal() const {
    int64_t total = 0;
    for (size_t i = 1; i < m_PowerUpWeights.size(); ++i)
        total += m_PowerUpWeights[i];
    return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

// Picks by cumulative weight from index 1 on. With weights 5, 10, 20, an r of 0 to 9 gives 1, 10
// to 29 gives 2, and 30 or more gives 0. r should be below GetPowerUpWeightTotal.
int CBrickLayout::PickPowerUpByWeight(uint32_t r) const {
    uint64_t sum = 0;
    for (size_t i = 1; i < m_PowerUpWeights.size(); ++i) {
        sum += m_PowerUpWeights[i];
        if (r < sum)
            return static_cast<int>(i);
    }
    return 0;
}

// Activates every listed automatic power-up at once for all ships, silently.
void CBrickLayout::ApplyAutomaticPowerUps() {
    CPowerUpTypeArray& list = GetPowerUpTypeArray();
    // -2 means the two bomb types have not been looked up yet. They are looked up once and kept
    // for the rest of the program.
    static int s_Bomb = -2;
    static int s_BombPlaced = -2;
    if (s_Bomb == -2) {
        s_Bomb = list.Find("The Bomb");
        s_BombPlaced = list.Find("The Bomb Placed LOW POINTS");
    }
    for (int32_t type : m_AutomaticPowerUps) {
        // Type 0 and the two bomb types are skipped. A bomb is only compared when its lookup found
        // it.
        if (type == 0 || (s_Bomb >= 0 && type == s_Bomb) || (s_BombPlaced >= 0 && type == s_BombPlaced))
            continue;
        // Out-of-range and null entries are skipped rather than trusted.
        if (type < 0 || type >= list.GetCount())
            continue;
        CPowerUpBase* powerUp = list.GetAt(type);
        if (powerUp == nullptr)
            continue;
        CPowerUpActivation record;
        record.m_AllShips = true;
        record.m_Silent = true;
        powerUp->Activate(record);
    }
}

// Returns the first brick whose name matches, case-insensitively, or null.
CBrickBase* CBrickLayout::FindBrickByName(const CJString& name, bool stripReserved) const {
    for (CBrickBase* brick : m_InitialBrickLayout)
        if (brick != nullptr && EqualsNoCaseMaybeStripped(brick->m_Name, name, stripReserved))
            return brick;
    return nullptr;
}

// An empty base becomes "Brick". The counter is raised before each try, so from 100 the first
// candidate for "Wall" is "Wall#101".
CJString CBrickLayout::MakeUniqueBrickName(const CJString& base) {
    CJString prefix(base.IsEmpty() ? CJString("Brick") : base);
    prefix += "#";
    for (;;) {
        ++m_LastBrickIdAssigned;
        CJString candidate(prefix);
        candidate.AppendInt(static_cast<int64_t>(m_LastBrickIdAssigned));
        // Checked with reserved characters stripped, so names that differ only in reserved
        // characters still count as taken.
        if (FindBrickByName(candidate, true) == nullptr)
            return candidate;
    }
}

// Created on first use and owned by the level, which deletes it in the destructor.
CUndoList* CBrickLayout::GetUndoList() {
    if (m_UndoList == nullptr)
        m_UndoList = new CUndoList;
    return m_UndoList;
}

// Appends a slot through the bricks property, then stores the pointer in it. The level deletes it
// later in DeleteAllBricks or ReplaceBrickAt.
void CBrickLayout::AddBrick(CBrickBase* brick) {
    const CPropertyArrayProperty* bricks = GetBricksProperty();
    *static_cast<CBrickBase**>(bricks->AppendElement(this)) = brick;
}

// Each brick is deleted and its slot nulled before the array is emptied.
void CBrickLayout::DeleteAllBricks() {
    for (CBrickBase*& brick : m_InitialBrickLayout) {
        delete brick;
        brick = nullptr;
    }
    GetBricksProperty()->SetCount(this, 0);
}

// An index outside the bricks is ignored.
void CBrickLayout::RemoveBrickAt(int index) {
    if (index < 0 || index >= GetBrickCount())
        return;
    GetBricksProperty()->SetCount(this, GetBrickCount() - 1, index);
}

// The new brick is stored before the old one is deleted. An index out of range leaves the layout
// unchanged.
void CBrickLayout::ReplaceBrickAt(int index, CBrickBase* brick) {
    if (index < 0 || index >= GetBrickCount())
        return;
    CBrickBase* old = m_InitialBrickLayout[static_cast<size_t>(index)];
    m_InitialBrickLayout[static_cast<size_t>(index)] = brick;
    delete old;
}

// Clears the editor-only hidden flag on every brick.
void CBrickLayout::ShowAllBricks() {
    for (CBrickBase* brick : m_InitialBrickLayout)
        if (brick != nullptr)
            brick->m_EditorHidden = false;
}

// The property is looked up once and cached. The effect pointer is stored in a newly appended
// slot.
void CBrickLayout::AddBrickLayerEffect(CBrickLayout* effect) {
    static const CPropertyArrayProperty* s_Effects =
        static_cast<const CPropertyArrayProperty*>(SGetClassInfo()->FindProperty("Brick Layer Effects"));
    *static_cast<CBrickLayout**>(s_Effects->AppendElement(this)) = effect;
}

// Properties are constructed from the class description before defaults are applied.
CFloatingBrick::CFloatingBrick() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

// Releases the members that ConstructPropertyMembers set up.
CFloatingBrick::~CFloatingBrick() {
    DestroyPropertyMembers(SGetClassInfo());
}
