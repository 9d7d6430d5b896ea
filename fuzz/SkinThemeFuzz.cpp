// Reads arbitrary bytes as a skin theme file through a silent stream and, when they make an alpha theme, styles a
// window with it and draws its window, button and list borders (both states) into a small frame: theme files are
// data that anyone may edit, so whatever they hold must read and draw without a crash or an endless tiling.
#include "engine/files/ObjectStream.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/ui/AlphaSkinData.h"
#include "engine/ui/AlphaTheme.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/SkinBorder.h"

#include <cstddef>
#include <cstdint>

namespace {

// A few images the borders can name ("A" to "D"), of odd and power-of-two sizes with hot spots.
void AddImages() {
    static bool s_Added = false;
    if (s_Added)
        return;
    s_Added = true;
    const int sizes[][4] = {{8, 8, 0, 0}, {3, 5, -3, 0}, {16, 2, -8, -1}, {1, 1, 0, -1}};
    const char* const names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(sizes[i][0], sizes[i][1], 32);
        frame->Fill(CColor(uint8_t(60 * i), 200, 90, 200));
        frame->SetOffset(sizes[i][2], sizes[i][3]);
        GetFrameList().AddObject(frame, CJString(names[i]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetGameBitDepth(32);
    AddImages();
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<uint8_t*>(data), size, false), FILE_READ, true);
    stream.SetSilent(true);
    CObject* object = ReadObjectFromStream(stream);
    if (object == nullptr)
        return 0;
    if (object->IsKindOf(CJWindowAlphaTheme::SGetClassInfo())) {
        auto* theme = static_cast<CJWindowAlphaTheme*>(object);
        CJWindow::ResetToolkitState();
        CJWindow parent(nullptr);
        parent.SetTheme(theme);
        parent.SetPositionAndSize(0, 0, 64, 48);
        auto* window = new CJWindow(&parent);
        window->SetPositionAndSize(8, 6, 40, 30);
        parent.AddChild(window, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        CFrame frame;
        frame.AllocateAndBuildRows(64, 48, 32);
        CAlphaSkinData* skin = theme->GetData();
        CIntRect rect;
        rect.Set(0, 0, window->GetWidth(), window->GetHeight());
        for (CSkinBorder* border : {skin->m_WindowBorder, skin->m_ButtonBorder, skin->m_PressedButtonBorder,
                                    skin->m_HoverButtonBorder, skin->m_ListBoxBorder})
            for (int state : {0, 1})
                theme->DrawBorder(window, &frame, rect, border, true, state, true);
        theme->GetWindowTexture(window);
        skin->GetHeadingFont();
        skin->GetStaticTextFont();
    }
    delete object;
    CJWindow::ResetToolkitState();
    return 0;
}
