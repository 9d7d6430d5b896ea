// The exchangeable printers with which plug-ins show a value on or next to their brick (a countdown, the hits
// still needed, an expression's text): nothing, text in a font, or a row of small images, one per unit of the
// value. The plug-ins hand them the value already formatted; a printer never reads it as a format.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/IntPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

class CBrickBase;
class CFrameInterface;
class CFrameSelector;

struct CPrintTextInfo {
    CJString m_Text;
    CFrameInterface* m_pTarget = nullptr;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    CBrickBase* m_pBrick = nullptr;
};

struct CPrintUpdateInfo {
    CBrickBase* m_pBrick = nullptr;
    float m_Seconds = 0.0f;
};

class CPrintPlugIn : public CObject {
public:
    CPrintPlugIn();
    ~CPrintPlugIn() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual void Print(const CPrintTextInfo& info) = 0;
    // Called every frame by the plug-ins that own a printer.
    virtual void Update(const CPrintUpdateInfo& info);

    // The caller draws into the brick-local frame at (0, 0) instead of the play frame at the sprite's position.
    bool m_MatchBricksSizeAndRotation = true;
};

class CPrintPlugInNone : public CPrintPlugIn {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Print(const CPrintTextInfo& info) override;
};

class CPrintPlugInPrintFont : public CPrintPlugIn {
public:
    CPrintPlugInPrintFont();
    ~CPrintPlugInPrintFont() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Print(const CPrintTextInfo& info) override;

    // The box drawn behind a text of the size, for the print position (x, y) (filled; the outline lies one pixel
    // outside it).
    void GetBackgroundBox(int x, int y, int width, int height, int& left, int& top, int& right, int& bottom) const;

    int32_t m_Font = 0;
    CIntPoint m_Offset;
    int32_t m_Justification = 1;
    // 1 to 9999 wraps into a box of that width; 0 ("none") draws one line.
    uint32_t m_WrapWidth = 0;
    bool m_DrawBackground = false;
    CColor m_FillColor;
    CColor m_OutlineColor;
};

// One image per unit of the integer the text starts with, centred on the largest count printed so far in play.
class CPrintPlugInDrawDots : public CPrintPlugIn {
public:
    // The most dots drawn for one print.
    static constexpr int kMaxDots = 1000;

    CPrintPlugInDrawDots();
    ~CPrintPlugInDrawDots() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Print(const CPrintTextInfo& info) override;
    void Update(const CPrintUpdateInfo& info) override;

    // Where the dots of a count go: the first dot's x and y, for the print position and the count centred on.
    void GetFirstDot(int x, int y, int centredCount, int& firstX, int& firstY) const;

    CFrameSelector* m_pDotImage = nullptr;
    CIntPoint m_Position;
    CIntPoint m_Spacing{10, 0};
    int32_t m_LargestCount = 0;
};

struct CPlugInDrawContext;

// How the plug-ins show a value on their brick: the play frame at the brick sprite's position, or the brick-local
// frame at (0, 0) when the printer matches the brick's size and rotation. Nothing without a printer, brick or
// sprite.
void PrintOnBrick(CPrintPlugIn* printer, CBrickBase* brick, const CPlugInDrawContext* context, const CJString& text);
// The printer's per-frame update for the brick.
void UpdatePrinter(CPrintPlugIn* printer, CBrickBase* brick, float seconds);
