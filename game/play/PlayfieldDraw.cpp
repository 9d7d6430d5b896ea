// The playfield's drawing: the background, the sprite lists in their fixed order with the foreground images and
// the nuclear flash, and the overlays drawn after the score board.
#include "game/play/Playfield.h"

void CPlayfield::DrawBackground(CFrameInterface*) {}
void CPlayfield::Draw(CFrameInterface*) {}
void CPlayfield::DrawOverlays(CFrameInterface*) {}
void CPlayfield::DrawMidLayer(CFrameInterface*) {}
void CPlayfield::DrawBrickList(CFrameInterface*) {}
void CPlayfield::DrawRespawnMessage(CFrameInterface*) {}
void CPlayfield::DrawUntestedNotice(CFrameInterface*) {}
