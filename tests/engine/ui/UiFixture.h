// What the window toolkit tests share: a bitmap font built in memory with known glyph widths (line height 15, so
// one toolkit unit is 3 pixels), an 800 by 600 32-bit frame to draw into, a root window of that size that is
// active, and helpers that press, move and release the mouse and type keys through the root's input routing.
#pragma once

#include "engine/app/SoundList.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/object/GamePlugIn.h"
#include "engine/shapes/FontBitmap.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/SkinTheme.h"
#include "tests/engine/shapes/FontTestHelpers.h"
#include "tests/engine/ui/Misfits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unistd.h>

// The test font: space 4, lower case 14, upper case 10, digits 8, others 6 pixels wide; line height 15. Codes above
// the bitmap's range (the arrows and signs the controls draw) get an 8-pixel block instead of a face lookup.
class CUiTestFont : public CFontBitmap {
public:
    CFontGlyph* GetGlyph(uint32_t code) override {
        if (code <= m_LastCode)
            return CFontBitmap::GetGlyph(code);
        CFontGlyph& glyph = m_Extra[code];
        if (!glyph.m_Frame) {
            const CFrame* model = CFontBitmap::GetGlyph('X')->m_Frame;
            auto* frame = new CFrame;
            frame->AllocateAndBuildRows(8, model ? model->GetHeight() : 15, 32);
            frame->Fill(CColor(static_cast<uint8_t>(code), 0, 0, 255));
            if (model)
                frame->SetOffset(model->GetOffsetX(), model->GetOffsetY());
            glyph.SetFrame(frame);
        }
        return &glyph;
    }

private:
    std::map<uint32_t, CFontGlyph> m_Extra;
};

inline CUiTestFont* GetUiTestFont() {
    static std::unique_ptr<CUiTestFont> font = [] {
        auto made = std::make_unique<CUiTestFont>();
        made->m_FirstCode = 32;
        made->m_LastCode = 126;
        std::unique_ptr<CFrame> image(MakeTestFontImage(32, 126, TestGlyphWidth, 20, 2, 17));
        made->BuildGlyphs(image.get());
        return made;
    }();
    return font.get();
}

// A window whose input hooks record what reached it; tests derive from it or use it as is.
class CRecordingWindow : public CJWindow {
public:
    explicit CRecordingWindow(CJWindow* parent = nullptr, const char* title = nullptr) : CJWindow(parent, title) {}

    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override {
        (void)cursor;
        ++m_Drags;
        m_LastPoint = point;
        m_LastDelta = delta;
        m_LastButtons = buttons;
        return m_TakesPresses;
    }
    void OnMouseRelease(const CIntPoint& point, uint32_t buttons) override {
        ++m_Releases;
        m_LastPoint = point;
        m_LastButtons = buttons;
    }
    void OnMouseCancel(uint32_t buttons) override {
        ++m_Cancels;
        m_LastButtons = buttons;
    }
    bool OnMouseOver(const CIntPoint& point) override {
        ++m_Hovers;
        m_LastPoint = point;
        return true;
    }
    bool OnHotKey() override {
        ++m_HotKeys;
        return true;
    }
    bool KeyPressed(int key) override {
        if (CJWindow::KeyPressed(key))
            return true;
        m_Keys += static_cast<char>(key);
        return m_TakesKeys;
    }
    int OnChildNotify(CJWindow* child, int code) override {
        if (code == kNotifyFirstDraw && !child)
            ++m_FirstDraws;
        else
            m_Notifications.push_back(code);
        return CJWindow::OnChildNotify(child, code);
    }

    bool m_TakesPresses = false;
    bool m_TakesKeys = false;
    int m_Drags = 0;
    int m_Releases = 0;
    int m_Cancels = 0;
    int m_Hovers = 0;
    int m_HotKeys = 0;
    int m_FirstDraws = 0;
    std::string m_Keys;
    std::vector<int> m_Notifications;
    CIntPoint m_LastPoint;
    CIntPoint m_LastDelta;
    uint32_t m_LastButtons = 0;
};

// Records the feedback sounds the toolkit asks for while it lives.
class CSoundRecorder : public CGamePlugIn {
public:
    bool OnMessage(CMessage& message) override {
        if (message.GetId() != CPlaySoundMessage::GetClassMessageId())
            return false;
        m_Sounds.push_back(static_cast<CPlaySoundMessage&>(message).m_SoundName.GetText());
        return true;
    }
    std::vector<std::string> m_Sounds;
};

// Each test starts from a fresh toolkit: the classic theme, the test font as the default font, an active 800 by
// 600 root window and a cleared 32-bit frame; settings go to a file of the test's own.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitColorTables();
        SetGameBitDepth(32);
        CJWindow::ResetToolkitState();
        CJWindow::SetDefaultFont(GetUiTestFont());
        m_SettingsFile = (std::filesystem::temp_directory_path() /
                          ("ui-test-" + std::to_string(getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini"))
                             .string();
        std::filesystem::remove(m_SettingsFile);
        m_SavedSettingsFile = GetSettingsLocation().GetFileName();
        GetSettingsLocation().SetFileName(m_SettingsFile.c_str());
        m_Root = new CRecordingWindow(nullptr, nullptr);
        m_Root->SetPositionAndSize(0, 0, 800, 600);
        m_Root->SetActive(true);
        m_Frame.AllocateAndBuildRows(800, 600, 32);
    }
    void TearDown() override {
        delete m_Root;
        m_Root = nullptr;
        GetSettingsLocation().SetFileName(m_SavedSettingsFile.c_str());
        std::filesystem::remove(m_SettingsFile);
        CJWindow::ResetToolkitState();
    }

    // One toolkit unit of the test font.
    static int Unit() { return GetUiTestFont()->GetLineHeight() / 5; }

    // A plain child of the root (or of parent) with the given rect, added without placement.
    template <typename T = CRecordingWindow> T* AddWindow(int x, int y, int w, int h, CJWindow* parent = nullptr) {
        CJWindow* owner = parent ? parent : m_Root;
        auto* window = new T(owner);
        window->SetPositionAndSize(x, y, w, h);
        owner->AddChild(window, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        return window;
    }

    bool Press(int x, int y, int button = 0) { return m_Root->MouseDown(button, CIntPoint{x, y}); }
    bool Release(int x, int y, int button = 0) { return m_Root->MouseUp(button, CIntPoint{x, y}); }
    bool Move(int x, int y, int dx = 0, int dy = 0) {
        CSequence* cursor = nullptr;
        return m_Root->MouseMove(CIntPoint{x, y}, CIntPoint{dx, dy}, &cursor);
    }
    bool Key(int key) { return m_Root->KeyPressed(key); }
    bool HotKey(int key) { return m_Root->HotKeyPressed(key); }
    void DrawAll() { m_Root->Draw(&m_Frame); }
    uint32_t Pixel(int x, int y) const { return m_Frame.GetPixelValue(x, y) & 0xFFFFFF; }

    CRecordingWindow* m_Root = nullptr;
    CFrame m_Frame;
    std::string m_SettingsFile;
    std::string m_SavedSettingsFile;
};
