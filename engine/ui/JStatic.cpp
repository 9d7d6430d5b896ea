// Labels, group frames and the resize grip.
#include "engine/ui/JStatic.h"

#include "engine/ui/SkinTheme.h"
#include "engine/ui/WindowSkin.h"

CJStatic::CJStatic(CJWindow* parent) : CJWindow(parent) {
    Construct(CJString());
}
CJStatic::CJStatic(CJWindow* parent, const char* text) : CJWindow(parent) {
    Construct(CJString(text));
}
CJStatic::CJStatic(CJWindow* parent, const CJString& text) : CJWindow(parent) {
    Construct(text);
}
void CJStatic::Construct(const CJString& text) {
    if (CSkinTheme* theme = GetTheme())
        m_Skin = theme->CreateStaticTextSkin(this);
    SetText(text);
}
CJStatic::~CJStatic() {
    delete m_Skin;
}
void CJStatic::Draw(CFrameInterface* frame) {
    CJWindow::Draw(frame);
}
void CJStatic::SetText(const CJString& text) {
    CJWindow::SetText(text);
}
void CJStatic::SetFont(CFont* font) {
    CJWindow::SetFont(font);
}
bool CJStatic::OnMouseOver(const CIntPoint& point) {
    return CJWindow::OnMouseOver(point);
}
bool CJStatic::WantsAutoHotKey() {
    return false;
}
void CJStatic::SetTextNoFit(const CJString& text) {
    CJWindow::SetText(text);
}
void CJStatic::SetWrapWidth(int width, int maximumHeight) {
    m_WrapWidth = width;
    m_MaximumHeight = maximumHeight;
}
void CJStatic::SetToolTip(const CJString& text, int kind, int overText) {
    m_ToolTipText = text;
    m_ToolTipKind = kind;
    m_ToolTipOverText = overText;
}
void CJStatic::SetWrapOptions(int a, int b, int c, int d, int e) {
    m_WrapOptions[0] = a;
    m_WrapOptions[1] = b;
    m_WrapOptions[2] = c;
    m_WrapOptions[3] = d;
    m_WrapOptions[4] = e;
}
void CJStatic::FitToText() {}

CJStaticBox::CJStaticBox(CJWindow* parent, int width, int height)
    : CJWindow(parent), m_FixedWidth(width), m_FixedHeight(height) {}
CJStaticBox::~CJStaticBox() = default;
void CJStaticBox::Draw(CFrameInterface* frame) {
    CJWindow::Draw(frame);
}
void CJStaticBox::SetRect(const CIntRect& rect) {
    CJWindow::SetRect(rect);
}
void CJStaticBox::Fit() {}

CJResize::CJResize(CJWindow* parent) : CJWindow(parent) {}
CJResize::~CJResize() = default;
void CJResize::Draw(CFrameInterface* frame) {
    CJWindow::Draw(frame);
}
bool CJResize::OnMouseDrag(const CIntPoint&, const CIntPoint&, uint32_t, CSequence**) {
    return false;
}
CSequence* CJResize::GetCursor(const CIntPoint& point) {
    return CJWindow::GetCursor(point);
}
