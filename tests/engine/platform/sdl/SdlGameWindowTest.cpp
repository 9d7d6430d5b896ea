// The game window runs headless on SDL's dummy driver: it opens, takes a mode, presents the surface and hands
// out pushed events as messages; without a display the message box stays on standard error.
#include "engine/platform/sdl/SdlGameWindow.h"

#include "engine/platform/Clipboard.h"
#include "engine/platform/MessageBox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The window is a singleton from CSdlGameWindow::Get(). Each test creates it in SetUp and destroys
// it in TearDown, so the next Create starts from nothing.
class SdlGameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy video driver must be chosen before Create so the window opens without a
        // display. The overwrite flag of 1 replaces any driver set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The title is passed as Windows-1252, so 0xE9 here is é.
        ASSERT_TRUE(CSdlGameWindow::Get().Create("Caf\xE9", 800, 600)) << SDL_GetError();
    }
    void TearDown() override { CSdlGameWindow::Get().Destroy(); }
};

TEST_F(SdlGameWindowTest, TitleIsConvertedFromWindows1252) {
    EXPECT_STREQ(SDL_GetWindowTitle(CSdlGameWindow::Get().GetSdlWindow()), "Caf\xC3\xA9");
    // Creating the window also makes it the display that GetPlatformDisplay returns.
    EXPECT_EQ(GetPlatformDisplay(), &CSdlGameWindow::Get());
}

// For each depth the locked pitch is width times bytes per pixel, for example 800 * 24 / 8 = 2400.
// An unsupported depth such as 12 makes SetMode fail.
TEST_F(SdlGameWindowTest, ModeSurfaceIsPresentedInEachDepth) {
    CSdlGameWindow& window = CSdlGameWindow::Get();
    for (int depth : {16, 24, 32, 8}) {
        SCOPED_TRACE(depth);
        ASSERT_TRUE(window.SetMode(false, 800, 600, depth));
        PlatformDisplaySurface surface;
        ASSERT_TRUE(window.Lock(surface));
        EXPECT_EQ(surface.width, 800);
        EXPECT_EQ(surface.pitch, 800 * depth / 8);
        // Writes every byte of all 600 rows, so the locked buffer must hold pitch * 600 bytes.
        std::memset(surface.pixels, 0xFF, static_cast<size_t>(surface.pitch) * 600);
        window.Unlock();
        // The present count rises by one for each picture actually shown.
        unsigned before = window.GetPresentCount();
        EXPECT_TRUE(window.Present());
        EXPECT_EQ(window.GetPresentCount(), before + 1);
    }
    EXPECT_FALSE(window.SetMode(false, 800, 600, 12));
}

// Present compares the surface with the last picture shown. An identical picture is skipped:
// Present still returns true, WasLastPresentUnchanged is set and the count stays the same.
TEST_F(SdlGameWindowTest, APictureAlreadyShownIsNotHandedToSdlAgain) {
    CSdlGameWindow& window = CSdlGameWindow::Get();
    ASSERT_TRUE(window.SetMode(false, 800, 600, 32));
    PlatformDisplaySurface surface;
    ASSERT_TRUE(window.Lock(surface));
    auto* pixels = static_cast<uint8_t*>(surface.pixels);
    unsigned shown = window.GetPresentCount();
    ASSERT_TRUE(window.Present());
    EXPECT_FALSE(window.WasLastPresentUnchanged());
    // The same picture again: nothing to show.
    ASSERT_TRUE(window.Present());
    EXPECT_TRUE(window.WasLastPresentUnchanged());
    EXPECT_EQ(window.GetPresentCount(), shown + 1);
    // One pixel in the last row, then one in the first: each is shown.
    for (size_t at : {static_cast<size_t>(surface.pitch) * 599 + 4 * 799, size_t{0}}) {
        SCOPED_TRACE(at);
        // The first offset is the first byte of the last pixel, (799, 599), at 3200 * 599 + 3196.
        // A change there must still count, so the comparison covers the picture to its last byte.
        pixels[at] = 0x7F;
        ASSERT_TRUE(window.Present());
        EXPECT_FALSE(window.WasLastPresentUnchanged());
        std::vector<uint32_t> presented;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(window.ReadPresentedPixels(presented, width, height));
        // Presented pixels are uint32_t values, so the byte offset divided by 4 gives the pixel
        // index.
        EXPECT_EQ(presented[at / 4] & 0xFF, 0x7Fu);
    }
    // The first Present and the two single-pixel changes were shown; the repeated picture was not.
    EXPECT_EQ(window.GetPresentCount(), shown + 3);
    // A new palette or texture shows the picture again whatever it holds.
    window.Set16BitLayout(false);
    window.Set16BitLayout(true);
    ASSERT_TRUE(window.Present());
    EXPECT_FALSE(window.WasLastPresentUnchanged());
    uint8_t palette[768] = {};
    window.SetPalette(palette);
    ASSERT_TRUE(window.Present());
    EXPECT_FALSE(window.WasLastPresentUnchanged());
    EXPECT_EQ(window.GetPresentCount(), shown + 5);
}

TEST_F(SdlGameWindowTest, EightBitPixelsShowThePalettesColoursAnd16BitOnesTheirLayout) {
    CSdlGameWindow& window = CSdlGameWindow::Get();
    ASSERT_TRUE(window.SetMode(true, 800, 600, 8));
    uint8_t palette[768] = {};
    // Palette entries are three bytes each, so index 5 starts at byte 15. The bytes are used at
    // full 8-bit range without scaling.
    palette[5 * 3 + 0] = 30; // blue, green, red
    palette[5 * 3 + 1] = 20;
    palette[5 * 3 + 2] = 10;
    window.SetPalette(palette);
    PlatformDisplaySurface surface;
    ASSERT_TRUE(window.Lock(surface));
    static_cast<uint8_t*>(surface.pixels)[1] = 5;
    ASSERT_TRUE(window.Present());
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(window.ReadPresentedPixels(pixels, width, height));
    // Pixel 0 still holds index 0, the black entry, and reads back opaque as 0xFF000000. Pixel 1
    // holds index 5, read back as alpha, red 0x0A, green 0x14, blue 0x1E.
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[1], 0xFF0A141Eu);

    // Pure red in either layout: 0xF800 in 5-6-5, 0x7C00 in 5-5-5.
    for (bool is565 : {true, false}) {
        SCOPED_TRACE(is565);
        ASSERT_TRUE(window.SetMode(false, 800, 600, 16));
        window.Set16BitLayout(is565);
        ASSERT_TRUE(window.Lock(surface));
        // Each layout expands full-scale red to 255: 31 in bits 11..15 (0xF800) for 5-6-5, or bits
        // 10..14 (0x7C00) for 5-5-5.
        const uint16_t red = is565 ? 0xF800 : 0x7C00;
        std::memcpy(surface.pixels, &red, 2);
        ASSERT_TRUE(window.Present());
        ASSERT_TRUE(window.ReadPresentedPixels(pixels, width, height));
        EXPECT_EQ(pixels[0], 0xFFFF0000u);
    }
}

// Events pushed into SDL and messages posted to the window come out of the same PeekMessage loop,
// which returns false once both are empty. The test does not depend on their order.
TEST_F(SdlGameWindowTest, PushedEventsArriveAsMessages) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    CSdlGameWindow::Get().PostMessage(PlatformWindowMessage{WM_INPUT, 1, 2});
    PlatformWindowMessage message;
    bool sawClose = false;
    bool sawInput = false;
    while (CSdlGameWindow::Get().PeekMessage(message)) {
        sawClose |= message.message == WM_CLOSE;
        sawInput |= message.message == WM_INPUT && message.lParam == 2;
    }
    EXPECT_TRUE(sawClose);
    EXPECT_TRUE(sawInput);
}

// InstallPlatformHooks routes message boxes and the clipboard through the window. The dummy driver
// reports no display, so the box is printed as "title: text" plus a newline.
TEST_F(SdlGameWindowTest, MessageBoxWithoutDisplayGoesToStandardError) {
    CSdlGameWindow::InstallPlatformHooks();
    EXPECT_FALSE(CSdlGameWindow::IsDisplayAvailable());
    ::testing::internal::CaptureStderr();
    PlatformShowMessageBox("Error", "Executable path is not writable.");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Executable path is not writable.\n");
    // Resets both hooks to their defaults so later tests do not call into a window that TearDown
    // has destroyed.
    SetPlatformMessageBoxHooks(PlatformMessageBoxHooks());
    SetPlatformDesktopTextClipboard(PlatformDesktopTextClipboard());
}

TEST_F(SdlGameWindowTest, TextFormatsGoThroughTheDesktopClipboard) {
    CSdlGameWindow::InstallPlatformHooks();
    // The dummy driver keeps clipboard text inside SDL, which is all this needs.
    const char text[] = "na\xEFve \x80";
    // The size includes the terminator. Windows-1252 text is stored as UTF-8, so ï (0xEF) becomes
    // C3 AF and 0x80 becomes the three-byte euro sign.
    ASSERT_TRUE(PlatformPutClipboardData("Text", text, sizeof text));
    char* utf8 = SDL_GetClipboardText();
    EXPECT_STREQ(utf8, "na\xC3\xAFve \xE2\x82\xAC");
    SDL_free(utf8);
    size_t size = 0;
    // Read back as little-endian UTF-16. Byte 4 is the low byte of the third character, ï
    // (0x00EF), and bytes 12 and 13 hold the euro sign U+20AC as AC 20. The caller releases the
    // buffer with std::free.
    void* wide = PlatformGetClipboardData("UnicodeText", &size);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(size, 8u * 2u); // seven characters and the terminator
    const unsigned char* bytes = static_cast<unsigned char*>(wide);
    EXPECT_EQ(bytes[4], 0xEF);
    EXPECT_EQ(bytes[12], 0xAC);
    EXPECT_EQ(bytes[13], 0x20);
    std::free(wide);
    // Object formats stay in the process and empty the desktop's text.
    ASSERT_TRUE(PlatformPutClipboardData("CObject 2.0", "xyz", 3));
    EXPECT_EQ(PlatformGetClipboardData("Text", nullptr), nullptr);
    void* object = PlatformGetClipboardData("CObject 2.0", &size);
    EXPECT_EQ(size, 3u);
    std::free(object);
    SetPlatformMessageBoxHooks(PlatformMessageBoxHooks());
    SetPlatformDesktopTextClipboard(PlatformDesktopTextClipboard());
}

} // namespace
