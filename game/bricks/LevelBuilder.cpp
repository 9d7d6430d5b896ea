// The level builder plug-in, which lends a brick borrowed motion while the brick layer lays the level and gives
// the brick back exactly the state it had, and the brick information overlay drawn over the bricks for
// debugging.
#include "game/bricks/LevelBuilder.h"

#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"

#include <cmath>

namespace {

// Switched by the Enable/Disable functions and read by DrawBrickInformation.
bool g_BrickInformationEnabled = false;
// The box reaches 2 margins past the text on each side, and the text starts 1 margin inside the
// box.
constexpr int kInformationMargin = 2;

void RegisterLevelBuilder() {
    CClassInfo* info = CLevelBuilder::SGetClassInfo();
    info->SetCategory("Internal");
    info->SetSelectable(false);
    // The finished flag and both saved positions are registered as properties of the builder.
    info->AddProperty(new CBoolProperty("Is Finished", PROPERTY_MEMBER(CLevelBuilder, m_IsFinished), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(new CFPointProperty("Old Start Position", PROPERTY_MEMBER(CLevelBuilder, m_OldStartPosition),
                                          kPropertyNormal, 0.0f, 0.0f, nullptr));
    info->AddProperty(new CFPointProperty("Old Position", PROPERTY_MEMBER(CLevelBuilder, m_OldPosition),
                                          kPropertyNormal, 0.0f, 0.0f, nullptr));
}

// The dynamic property that holds a brick's script variables: the object property whose class is
// "CLocalVariables", found among the brick class's dynamic properties. Null while no such property exists.
const CPObjectProperty* FindLocalVariablesProperty(CBrickBase* brick) {
    // Linear scan of the class's dynamic properties; the class name is compared without case, and
    // the first match wins.
    CDynamicPropertyRegistry* registry = brick->GetClassInfo()->GetDynamicPropertyRegistry();
    if (registry == nullptr)
        return nullptr;
    for (int i = 0, n = registry->GetCount(); i < n; ++i) {
        auto* property = dynamic_cast<CPObjectProperty*>(registry->GetPropertyAt(i));
        if (property != nullptr && property->GetBaseClass() != nullptr &&
            CJString(property->GetBaseClass()->GetName()).CompareNoCase(CJString("CLocalVariables")) == 0)
            return property;
    }
    return nullptr;
}

CFont* GetInformationFont() {
    // The lookup runs once; a missing font caches null for good, and DrawBrickInformation then
    // draws nothing.
    static CFont* s_Font = nullptr;
    static bool s_LookedUp = false;
    if (!s_LookedUp) {
        s_LookedUp = true;
        CFontList& fonts = GetFontList();
        const int index = fonts.Find("Plain White 12");
        s_Font = index >= 0 ? fonts.GetAt(index) : nullptr;
    }
    return s_Font;
}

} // namespace

IMPLEMENT_CLASS_INFO(CLevelBuilder, CBrickPlugInProxy::SGetClassInfo(), 1.0f, false, RegisterLevelBuilder);

// Both lists are owned: the motion list holds borrowed plug-ins, run as the builder's children,
// and the held list parks the brick's own plug-ins until RestoreBrick.
CLevelBuilder::CLevelBuilder()
    : m_MotionPlugIns(new CBrickPlugInSimultaneous), m_HeldPlugIns(new CBrickPlugInSimultaneous) {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CLevelBuilder::~CLevelBuilder() {
    // A builder deleted with its brick's plug-ins (not through RestoreBrick) must not leave the brick pointing
    // at it.
    if (m_pOwnerBrick != nullptr && m_pOwnerBrick->m_pLevelBuilder == this)
        m_pOwnerBrick->m_pLevelBuilder = nullptr;
    delete m_MotionPlugIns;
    delete m_HeldPlugIns;
    delete m_HeldLocalVariables;
    DestroyPropertyMembers(SGetClassInfo());
}

void CLevelBuilder::AttachToBrick(CBrickBase* brick) {
    // The plug-in list attaches every plug-in it is given: for a builder already carrying this brick that only
    // attaches the borrowed plug-ins, and must not record the brick's state again.
    if (brick != nullptr && brick == m_pOwnerBrick && brick->m_pLevelBuilder == this) {
        m_MotionPlugIns->AttachToBrick(brick);
        return;
    }
    // First attach: everything recorded from here on is written back by RestoreBrick.
    m_pOwnerBrick = brick;
    if (brick == nullptr)
        return;
    brick->m_pLevelBuilder = this;
    m_OldStartPosition = brick->GetCenter();
    m_SavedName = brick->m_Name;
    // The brick's script variables are taken out and the property is removed from it; the builder
    // owns them until RestoreBrick puts them back.
    if (const CPObjectProperty* variables = FindLocalVariablesProperty(brick)) {
        m_HeldLocalVariables = variables->TakeDynamicObject(brick);
        variables->RemoveFrom(brick);
    }
    // The brick is nameless while it is being built, and the script target cache is emptied so it
    // holds no entry built from the old name.
    brick->m_Name = CJString();
    GetScriptTargetCache().Clear();
    CSprite* sprite = brick->GetSprite();
    if (sprite != nullptr) {
        m_OldPosition = sprite->m_Position;
        m_SavedAlpha = sprite->GetAlpha();
        m_SavedVisibility = sprite->IsVisible();
    }
    m_SavedStartedFlag = brick->m_PlugInsStarted;
    // Without a sprite, m_OldPosition keeps whatever it held before, and the center moves there.
    brick->SetCenter(m_OldPosition);
    // Counted down by Update; once it reaches zero the builder finishes, even if borrowed plug-ins
    // are still running.
    m_FramesLeft = kFrameLimit;
}

// Needs AttachToBrick to have run first, since it works on the recorded owner brick.
void CLevelBuilder::SetStartPlugIns(CBrickBase* layerBrick) {
    CBrickBase* brick = m_pOwnerBrick;
    if (brick == nullptr)
        return;
    m_HeldPlugIns->TakePlugInsFrom(&brick->GetPlugIns());
    if (layerBrick != nullptr) {
        // The layer brick's plug-ins are duplicated, so its own list is untouched; the emptied
        // duplicate container is then deleted.
        CObject* copy = layerBrick->GetPlugIns().Duplicate();
        if (copy != nullptr) {
            auto* duplicate = static_cast<CBrickPlugInSimultaneous*>(copy);
            m_MotionPlugIns->TakePlugInsFrom(duplicate);
            delete duplicate;
        }
        m_MotionPlugIns->AttachToBrick(brick);
        // The started flag is cleared here, and RestoreBrick later sets it back to the saved
        // value.
        brick->m_PlugInsStarted = false;
    }
    brick->GetPlugIns().AddPlugIn(this);
}

// The children are the borrowed plug-ins, so the proxy base class runs them.
uint32_t CLevelBuilder::GetChildCount() {
    return m_MotionPlugIns->GetChildCount();
}

CBrickPlugIn* CLevelBuilder::GetChild(uint32_t index) {
    return m_MotionPlugIns->GetChild(index);
}

void CLevelBuilder::Update(CPlugInUpdateInfo* info) {
    // The countdown hits zero after kFrameLimit frames, and the next update finishes the builder.
    if (m_FramesLeft > 0)
        --m_FramesLeft;
    else
        m_IsFinished = true;
    if (m_IsFinished) {
        info->m_Done = true;
        return;
    }
    // The base update runs each child once, and the loop below runs each active child a second
    // time with the same seconds. The first child finishing ends the builder; the others only mark
    // this frame done.
    CBrickPlugInProxy::Update(info);
    if (GetActiveChildCount() == 0) {
        m_IsFinished = true;
        info->m_Done = true;
        return;
    }
    // Borrowed behaviour runs at twice the playfield's pace, so that laying a level takes half the time its
    // effect would.
    bool done = false;
    for (uint32_t i = 0; i < GetActiveChildCount(); ++i) {
        CBrickPlugIn* child = GetActiveChild(i);
        if (child == nullptr)
            continue;
        CPlugInUpdateInfo second;
        second.m_Seconds = info->m_Seconds;
        child->Update(&second);
        if (second.m_Done) {
            done = true;
            if (i == 0)
                m_IsFinished = true;
        }
    }
    // m_Done reflects only the second pass.
    info->m_Done = done;
}

void CLevelBuilder::Draw(CPlugInDrawContext* context) {
    // The held plug-ins still draw, so the brick's own visuals show while it is being built.
    CBrickPlugInProxy::Draw(context);
    m_HeldPlugIns->Draw(context);
}

// Always deletes the builder, so callers must not use it afterwards; without an owner brick there
// is nothing to put back.
void CLevelBuilder::RestoreBrick() {
    CBrickBase* brick = m_pOwnerBrick;
    if (brick == nullptr) {
        delete this;
        return;
    }
    CBrickPlugInSimultaneous& root = brick->GetPlugIns();
    root.RemovePlugIn(this);
    // The held plug-ins come back as they were: added without being started again.
    brick->m_PlugInsStarted = false;
    // Always taking the first entry moves the held plug-ins back in their original order.
    while (m_HeldPlugIns->GetCount() > 0) {
        CBrickPlugIn* plugIn = m_HeldPlugIns->GetAt(0);
        m_HeldPlugIns->RemovePlugIn(plugIn);
        if (plugIn != nullptr)
            root.AddPlugIn(plugIn);
    }
    brick->m_Name = m_SavedName;
    GetScriptTargetCache().Clear();
    brick->SetCenter(m_OldStartPosition);
    CSprite* sprite = brick->GetSprite();
    if (sprite != nullptr) {
        // Both the position and the previous position are set, so they agree after the restore.
        sprite->SetPosition(m_OldPosition.x, m_OldPosition.y);
        sprite->SetPreviousPosition(m_OldPosition);
        sprite->SetAlpha(m_SavedAlpha);
        sprite->SetVisible(m_SavedVisibility);
    }
    brick->m_PlugInsStarted = m_SavedStartedFlag;
    // When the property no longer exists, the variables stay held and the destructor deletes them.
    if (m_HeldLocalVariables != nullptr) {
        if (const CPObjectProperty* variables = FindLocalVariablesProperty(brick)) {
            variables->SetDynamicObject(brick, m_HeldLocalVariables);
            m_HeldLocalVariables = nullptr;
        }
    }
    // Both links are cleared before the delete, so the destructor leaves the brick alone.
    brick->m_pLevelBuilder = nullptr;
    m_pOwnerBrick = nullptr;
    delete this;
}

void EnableBrickInformation() {
    g_BrickInformationEnabled = true;
}

void DisableBrickInformation() {
    g_BrickInformationEnabled = false;
}

bool IsBrickInformationEnabled() {
    return g_BrickInformationEnabled;
}

// Example output: "Type: X - Y\nLocation: 120,40\nStart Pos: 100,40\nPlug-In 1: …"; the name and
// comment lines appear only when they are not empty.
CJString DescribeBrickForInformation(CBrickBase* brick) {
    CJString text;
    if (!brick->m_Name.IsEmpty()) {
        text += "Name: ";
        text += brick->m_Name;
        text += "\n";
    }
    {
        const CJString& value = GetCommentProperty()->GetDynamicText(brick);
        if (!value.IsEmpty()) {
            text += "Comment: ";
            text += value;
            text += "\n";
        }
    }
    text += "Type: ";
    text += brick->GetDescription();
    text += " - ";
    if (brick->GetStyleSheet() != nullptr)
        text += GetBrickStyleSheetArray().GetItemNameString(brick->GetStyleSheetIndex());
    text += "\n";
    CSprite* sprite = brick->GetSprite();
    text += "Location: ";
    // A brick without a sprite shows 0,0 as its location.
    text.AppendInt(sprite != nullptr ? std::lround(sprite->m_Position.x) : 0);
    text += ",";
    text.AppendInt(sprite != nullptr ? std::lround(sprite->m_Position.y) : 0);
    text += "\n";
    text += "Start Pos: ";
    text.AppendInt(std::lround(brick->m_Position.x));
    text += ",";
    text.AppendInt(std::lround(brick->m_Position.y));
    CBrickPlugInSimultaneous& plugIns = brick->GetPlugIns();
    int number = 0;
    for (int32_t i = 0; i < plugIns.GetCount(); ++i) {
        // Null entries are skipped and not numbered, so plug-in numbers stay consecutive.
        CBrickPlugIn* plugIn = plugIns.GetAt(i);
        if (plugIn == nullptr)
            continue;
        ++number;
        CJString description;
        plugIn->Describe(description, nullptr);
        text += "\nPlug-In ";
        text.AppendInt(number);
        text += ": ";
        text += description;
    }
    return text;
}

// Shifts the box inside the target without changing its size. Example: with a target of 0–640 and
// a box of 620–700, the box moves left by 60 to 560–640. Right and bottom are checked last, so a
// box larger than the target ends flush with them.
void PlaceInformationBox(CIntRect& box, const CIntRect& target) {
    if (box.left < target.left) {
        box.right += target.left - box.left;
        box.left = target.left;
    }
    if (box.top < target.top) {
        box.bottom += target.top - box.top;
        box.top = target.top;
    }
    if (box.right > target.right) {
        box.left -= box.right - target.right;
        box.right = target.right;
    }
    if (box.bottom > target.bottom) {
        box.top -= box.bottom - target.bottom;
        box.bottom = target.bottom;
    }
}

void DrawBrickInformation(CFrameInterface* target) {
    if (!g_BrickInformationEnabled || target == nullptr)
        return;
    CPlayfield* playfield = GetPlayfield();
    CFont* font = GetInformationFont();
    if (playfield == nullptr || font == nullptr)
        return;
    CIntRect bounds;
    target->GetBounds(bounds);
    // Looked up once by class name; when no such class exists, only bricks required to finish the
    // level are described.
    static CClassInfo* s_Coin = GetClassInfoList()->FindClass("CBrickCoin");
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0, n = bricks.GetCount(); i < n; ++i) {
        CSprite* sprite = bricks.GetAt(i);
        if (sprite == nullptr || sprite->IsDead())
            continue;
        CBrickBase* brick = GetBrickOfSprite(sprite);
        if (brick == nullptr || !(brick->IsRequiredToFinishLevel() || (s_Coin != nullptr && brick->IsKindOf(s_Coin))))
            continue;
        const CJString text = DescribeBrickForInformation(brick);
        // A width of 99999 keeps lines from wrapping, so only the newlines in the text break them.
        const int width = font->GetWrappedTextWidth(text, 99999, 0, 0, 0, 0, 0, 0, 0);
        const int height = font->GetWrappedTextHeight(text, 99999, 0, 0, 0, 0, 0, 0, 0);
        const int x = static_cast<int>(std::lround(sprite->m_Position.x));
        const int y = static_cast<int>(std::lround(sprite->m_Position.y));
        // Example: text of 80×30 at (100,50) gives a box from (96,46) to (184,84), with the text
        // starting at (98,48) before placement.
        CIntRect box{x - 2 * kInformationMargin, y - 2 * kInformationMargin, x + width + 2 * kInformationMargin,
                     y + height + 2 * kInformationMargin};
        PlaceInformationBox(box, bounds);
        target->FillRectCoords(box.left, box.top, box.right, box.bottom, CColor(0, 0, 0, 150));
        target->FrameRect(box, CColor(255, 255, 255, 255));
        font->DrawParagraphs(target, box.left + kInformationMargin, box.top + kInformationMargin, text, 99999, 0, 0, 0,
                             0, 0, 0, 0);
    }
}
