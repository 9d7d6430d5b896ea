// The playfield's drawing: the background, the sprite lists in their fixed order with the foreground images and
// the nuclear flash, and the overlays drawn after the score board.
#include "game/play/Playfield.h"

#include "engine/blit/BlitTrans.h"
#include "engine/frames/DirtyRectFrame.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/LevelBuilder.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/UILayout.h"
#include "game/play/BallAI.h"
#include "game/play/BallCountDownDisplayOptions.h"
#include "game/play/EndLevelXPCounter.h"
#include "game/play/PlayfieldTailGunner.h"
#include "game/play/ViewOffset.h"
#include "game/scenery/BackgroundDefinition.h"
#include "game/scenery/DecorationSet.h"

#include <algorithm>
#include <cmath>

namespace {

// Returns null when there are no game services or no screen frame.
CDirtyRectFrame* GetDirtyRectFrame() {
    CCarombleServices* game = GetCarombleServices();
    return game ? game->GetScreenFrame() : nullptr;
}

// Switches the dirty-rectangle frame's recording mode for a scope and back to normal afterwards.
class CRecordingModeScope {
public:
    // When the scope is inactive or no screen frame exists, m_Frame stays null and both the
    // constructor and the destructor do nothing.
    CRecordingModeScope(bool active, int mode) : m_Frame(active ? GetDirtyRectFrame() : nullptr) {
        if (m_Frame)
            m_Frame->SetRecordingMode(mode);
    }
    // This restores kRecordNormal rather than whatever mode was set before, so an inner scope
    // ending inside an outer one leaves the mode at normal.
    ~CRecordingModeScope() {
        if (m_Frame)
            m_Frame->SetRecordingMode(CDirtyRectFrame::kRecordNormal);
    }
    // Copying is disabled so that the mode is reset exactly once per scope.
    CRecordingModeScope(const CRecordingModeScope&) = delete;
    CRecordingModeScope& operator=(const CRecordingModeScope&) = delete;

private:
    CDirtyRectFrame* m_Frame;
};

void BlitAtOrigin(CFrameInterface* target, CFrame* frame) {
    // A null frame draws nothing, which lets callers pass optional images straight through.
    if (frame)
        target->BlitAt(frame, 0, 0, GetBlitTrans());
}

CFrame* GetFrameByIndex(int32_t index) {
    // Uses the same rule as SetBackground: an index of 0 or less means no image.
    return index > 0 ? GetFrameList().GetAt(index) : nullptr;
}

// The kids' bumper along the bottom of the play area at the easiest difficulty.
void DrawKidsBumper(CFrameInterface* target) {
    const CUILayout* layout = FindUILayout();
    CSequenceList& sequences = GetSequenceList();
    // Nothing is drawn when there is no UI layout or when its sequence index falls outside the
    // sequence list.
    if (layout == nullptr || layout->m_KidsBumperSequence < 0 || layout->m_KidsBumperSequence >= sequences.GetCount())
        return;
    CSequence* sequence = sequences.GetAt(layout->m_KidsBumperSequence);
    CFrame* frame = sequence ? sequence->GetFrameAtTime() : nullptr;
    if (frame)
        target->BlitAt(frame, layout->m_KidsBumperPosition.x, layout->m_KidsBumperPosition.y, GetBlitTrans());
}

} // namespace

// The offset is created on first use; every drawing path goes through it, so it is never null
// after this call.
CViewOffset* CPlayfield::GetViewOffset() {
    if (!m_pViewOffset)
        m_pViewOffset = new CViewOffset;
    return m_pViewOffset;
}

void CPlayfield::DrawBackground(CFrameInterface* frame) {
    CFrameInterface* target = GetViewOffset()->GetOffsetFrame(frame);
    // The huge rectangle fills the whole target whatever the view offset is, before any picture is
    // drawn.
    target->FillRectCoords(-9999, -9999, 9999, 9999, m_BackgroundColor);
    CCarombleServices* game = GetCarombleServices();
    // The definition's own flag is preferred; the cached m_ShowScoreboard applies only when no
    // background is set.
    const bool scoreboard = m_pBackground ? m_pBackground->GetShowScoreboard() : m_ShowScoreboard;
    // Without game services the highest detail level, 2, is assumed.
    const int detail = game ? game->GetBackgroundDetailLevel() : 2;
    // At detail 0 the pictures are still drawn for a full-screen background, because without a
    // scoreboard nothing else would cover the screen.
    if (detail > 0 || (m_pBackground && !scoreboard)) {
        const bool mainMenu = game && game->IsInMainMenu();
        if (mainMenu) {
            // This is looked up once for the whole run and is fatal if the frame is missing.
            static const int s_MainMenuBackground = GetFrameList().FindOrFatal("Main Menu Background");
            // The menu's own background definition may show the same picture: it is drawn once.
            if (CFrame* picture = GetFrameList().GetAt(s_MainMenuBackground); picture != m_pBackgroundImage)
                BlitAtOrigin(target, picture);
        }
        BlitAtOrigin(target, m_pBackgroundImage);
        // The level's decorations behind the bricks stand on the background's picture, as the level editor shows
        // them (under it an opaque picture would hide them). While the editor is open they are drawn each frame
        // with the mid layer, so that they follow every edit.
        if (!m_pShownXPCounter && !IsLevelEditorOpen())
            if (CObject* decorations = GetRoundDecorationSet(0); decorations != nullptr)
                DrawDecorationSet(decorations, target);
        // The logo stands on the menu's picture, whichever of the two drew it.
        if (mainMenu)
            game->DrawChannelLogo(target);
        // A still background has its midground's first frame drawn here once; an animated one is
        // drawn per frame in DrawMidLayer.
        if (m_pMidgroundImage && m_pBackground && m_pBackground->HasStillBackground())
            BlitAtOrigin(target, m_pMidgroundImage->GetFrame(0));
    }
    // The scoreboard foreground is drawn first, then the second foreground (whenever a background
    // is set), then the untested notice on top.
    if (scoreboard)
        BlitAtOrigin(target, m_pForegroundImage);
    if (m_pBackground)
        BlitAtOrigin(target, GetFrameByIndex(m_pBackground->m_ForegroundImage2));
    if (scoreboard)
        DrawUntestedNotice(target);
}

void CPlayfield::DrawMidLayer(CFrameInterface* frame) {
    if (!m_pShownXPCounter && IsLevelEditorOpen() && IsEditorLayerShown(0))
        if (CObject* decorations = GetRoundDecorationSet(0))
            DrawDecorationSet(decorations, frame);
    CCarombleServices* game = GetCarombleServices();
    CFrame* taken = nullptr;
    // The animated midground is drawn only at detail level 2, or at any level when no game
    // services exist.
    if (m_pMidgroundImage && (!game || game->GetBackgroundDetailLevel() == 2))
        taken = m_pMidgroundImage->GetFrameAtTime();
    const bool still = m_pBackground && m_pBackground->HasStillBackground();
    // With a still background the notice and the midground frame are drawn in kRecordRestoreOnly
    // mode, which reverts to normal when the method returns.
    CRecordingModeScope mode(still, CDirtyRectFrame::kRecordRestoreOnly);
    if (still && m_ShowScoreboard)
        DrawUntestedNotice(frame);
    BlitAtOrigin(frame, taken);
}

void CPlayfield::Draw(CFrameInterface* frame) {
    CIntRect clip = m_ViewBounds;
    // The clip keeps the view bounds' sides and top but always extends to the bottom of the
    // 600-pixel screen.
    clip.bottom = 600;
    CClippedProxyFrame clipped(frame);
    clipped.SetClipRect(clip);
    CViewOffset* offset = GetViewOffset();
    CFrameInterface* target = offset->GetOffsetFrame(&clipped);
    // With an active offset the view bounds are outlined on the raw frame, unshifted and
    // unclipped.
    if (offset->IsSet())
        frame->FrameRect(m_ViewBounds, CColor(255, 255, 255, 255));

    // Everything below is painted in order, with later lists covering earlier ones. The order is:
    // layers 0 and 1, the mid layer, layer 2, ball underlays, ships, respawn text, bricks, the
    // kids' bumper, both ball lists, power-ups, shots, then layer 3.
    m_LayerLists[0].DrawAll(target);
    m_LayerLists[1].DrawAll(target);
    DrawMidLayer(target);
    m_LayerLists[2].DrawAll(target);
    CPlayfieldSimulationData& data = *m_pSimulationData;
    DrawBallUnderlays(target);
    data.m_Ships.DrawAll(target);
    DrawRespawnMessage(target);
    DrawBrickList(target);
    // Between levels the playfield stands cleared under the tally: the bumper belongs to play.
    if (m_Game.m_Difficulty == 0 && m_pShownXPCounter == nullptr)
        DrawKidsBumper(target);
    data.m_Balls.DrawAll(target);
    data.m_SecondBalls.DrawAll(target);
    data.m_PowerUps.DrawAll(target);
    data.m_Shots.DrawAll(target);
    m_LayerLists[3].DrawAll(target);
    if (IsEditorLayerShown(1))
        data.m_Bricks.DrawOverlays(target);

    // Foreground images are drawn again here so that they cover the sprites.
    if (m_pForegroundImage) {
        CRecordingModeScope mode(m_ShowScoreboard, CDirtyRectFrame::kRecordRestoreOnly);
        BlitAtOrigin(target, m_pForegroundImage);
    }
    if (CFrame* foreground2 = m_pBackground ? GetFrameByIndex(m_pBackground->m_ForegroundImage2) : nullptr) {
        CRecordingModeScope mode(true, CDirtyRectFrame::kRecordRestoreOnly);
        BlitAtOrigin(target, foreground2);
    }
    // The tail gunner overlay appears only in normal rounds (m_SpecialRoundIndex -1) that show a
    // scoreboard or have no background.
    if (m_SpecialRoundIndex == -1 && (m_ShowScoreboard || !m_pBackground))
        if (CTailGunner* gunner = GetPlayingTailGunner()) {
            SetTailGunnerWorld(&GetPlayfieldTailGunnerWorld());
            gunner->DrawOverlay(target);
        }
    CColor flash;
    if (m_NuclearFlashTime > 0.0f && GetNuclearFlashColor(flash)) {
        // Only the alpha comes from the flash timing; the RGB values come from
        // GetNuclearFlashColor, and a false return from it draws no flash.
        flash.SetRGBA(flash.m_Red, flash.m_Green, flash.m_Blue, static_cast<uint8_t>(GetNuclearFlashAlpha()));
        target->FillRectCoords(0, 0, 800, 600, flash);
    }
    if (IsBrickInformationEnabled())
        DrawBrickInformation(target);
    // The tally is drawn on the raw frame, outside the clip and offset.
    if (m_pShownXPCounter != nullptr)
        m_pShownXPCounter->Draw(frame);
}

void CPlayfield::DrawBallUnderlays(CFrameInterface* frame) {
    // Underlays are drawn before ships and bricks, so everything drawn later in Draw covers them.
    CSpriteList& balls = m_pSimulationData->m_Balls;
    for (size_t i = 0; i < balls.GetCount(); ++i)
        if (CSprite* ball = balls.GetAt(i))
            if (CBallAI* ai = GetBallAI(ball))
                ai->DrawUnderlay(frame);
}

void CPlayfield::DrawBrickList(CFrameInterface* frame) {
    // Hiding editor layer 1 hides the bricks, and in Draw it also hides their overlays.
    if (IsEditorLayerShown(1))
        m_pSimulationData->m_Bricks.DrawAll(frame);
}

void CPlayfield::DrawOverlays(CFrameInterface* frame) {
    // In play the projected decorations show only through the canvas bricks; the level editor shows them as such.
    if (IsLevelEditorOpen() && IsEditorLayerShown(2))
        if (CObject* projected = GetRoundDecorationSet(2))
            DrawDecorationSet(projected, GetViewOffset()->GetOffsetFrame(frame));
    // Without a scoreboard, the brick layer, the thumbnail capture and the resume countdown are
    // all skipped.
    if (!m_ShowScoreboard)
        return;
    if (m_pBrickLayer)
        m_pBrickLayer->Draw(frame);
    if (m_UpdateThumbnail) {
        // The flags are cleared before capturing. DrawUntestedNotice draws nothing while
        // m_UpdateThumbnail is set, so the picture drawn this frame lacks the notice, and the
        // invalidate makes the next frame redraw it.
        const bool forced = m_ForcedThumbnail;
        m_UpdateThumbnail = false;
        m_ForcedThumbnail = false;
        if (CBrickLayout* level = GetCurrentRound())
            level->CaptureThumbnail(forced);
        // The notice left out of the captured picture comes back.
        if (CCarombleServices* game = GetCarombleServices())
            game->InvalidateScreen();
    }
    if (m_ResumeCountDown > 0.0f) {
        const int shown = GetCountDownNumber(m_ResumeCountDown);
        CBallCountDownDisplayOptions* options = GetBallCountDownDisplayOptions();
        // Without display options no ball gets a countdown.
        if (!options)
            return;
        CFrame* image = GetFrameList().GetAt(options->m_FrameIndex);
        CFont* font = GetFontList().GetAt(options->m_FontIndex);
        CJString number;
        number.AppendInt(shown);
        CSpriteList& balls = GetBalls();
        // Each ball gets its own image and number, placed relative to the ball's position
        // truncated to whole pixels.
        for (size_t i = 0; i < balls.GetCount(); ++i) {
            CSprite* ball = balls.GetAt(i);
            if (!ball)
                continue;
            const int x = static_cast<int>(ball->m_Position.x);
            const int y = static_cast<int>(ball->m_Position.y);
            if (image)
                frame->BlitAt(image, x + options->m_FrameX, y + options->m_FrameY, GetBlitTrans());
            if (font)
                font->DrawText(frame, x + options->m_FontX, y + options->m_FontY, number, kJustifyCenter);
        }
    }
}

// Rounds up, with a floor of 1. For example, 2.3 gives 3, 2.0 gives 2 (2.999 truncated), and
// 0.0005 gives 0 before max raises it to 1.
int CPlayfield::GetCountDownNumber(float seconds) {
    return std::max(1, static_cast<int>(seconds + 0.999f));
}

void CPlayfield::DrawRespawnMessage(CFrameInterface* target) {
    // When these conditions block drawing, the flag stays set and the message waits for a frame
    // that allows it.
    if (!m_ShowRespawnMessage || m_SpecialRoundIndex != -1 || !(m_ShowScoreboard || !m_pBackground) || m_LevelFinished)
        return;
    if (const CUILayout* layout = FindUILayout(); layout != nullptr && layout->m_RespawnShipMessage.IsNotEmpty())
        if (CFont* font = layout->GetRespawnShipFont())
            font->DrawText(target, layout->m_RespawnShipMessagePosition.x, layout->m_RespawnShipMessagePosition.y,
                           layout->m_RespawnShipMessage, kJustifyCenter);
    // The flag is cleared even when the layout has no message or font, so each request draws at
    // most once.
    m_ShowRespawnMessage = false;
}

// The notice names the untested part of an edited level; without pages of frame overlays to show it in, the
// part is only looked up.
void CPlayfield::DrawUntestedNotice(CFrameInterface* frame) {
    CBrickLayout* level = GetCurrentRound();
    // A picture that becomes the level's thumbnail is drawn without it.
    if (!frame || !level || !level->m_EditedInThisEdition || m_UpdateThumbnail)
        return;
    CJString untested;
    // A true result, or an empty text, means there is nothing to report.
    if (level->GetUntestedParts(&untested) || untested.IsEmpty())
        return;
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    // The page must exist; FindOrFatal is used for it.
    CFrameOverlayOptions* page = pages.GetAt(pages.FindOrFatal("Untested Level"));
    if (!page)
        return;
    CTextSubstitutionList substitutions;
    substitutions.AddString(CJString("%s[UntestedPart]"), untested);
    page->DrawInto(frame, &substitutions, false);
}

void CPlayfield::DrawDecorationSet(CObject* decorations, CFrameInterface* frame) {
    // Any object that is not a CDecorationSet is ignored.
    if (decorations == nullptr || frame == nullptr || !decorations->IsKindOf(CDecorationSet::SGetClassInfo()))
        return;
    CDecorationDrawContext context;
    context.m_Target = frame;
    static_cast<CDecorationSet*>(decorations)->Draw(context);
}
