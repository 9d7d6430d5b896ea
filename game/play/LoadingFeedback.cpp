// The loading animation and the busy brackets. Both run inside file loading on the main thread.
#include "game/play/LoadingFeedback.h"

#include "engine/app/GameBase.h"
#include "engine/app/Keyboard.h"
#include "engine/app/LogoSplash.h"
#include "engine/blit/BlitTrans.h"
#include "engine/files/File.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "game/hud/GeneralObjectArray.h"

#include <cmath>

namespace {

// A tick runs only when more than this many milliseconds have passed since the last tick that ran,
// so the animation advances at most once in 51 ms.
constexpr uint32_t kTickGap = 50;
// Milliseconds after the outermost Begin before a loaded file may put the splash up; until then
// OnFileLoad returns without ticking the animation.
constexpr uint32_t kSplashDelay = 251;

// Registers the three options as editable properties: the sequence is picked from the sequence
// list, and the position defaults of 400 and 300 match the member initialisers.
void RegisterLoadingFeedbackDisplayOptions() {
    CClassInfo* info = CLoadingFeedbackDisplayOptions::SGetClassInfo();
    info->AddProperty(new CListProperty(
        "Sequence To Use", PROPERTY_MEMBER(CLoadingFeedbackDisplayOptions, m_SequenceToUse), &GetSequenceList()));
    info->AddProperty(new CIntProperty("X Positon", PROPERTY_MEMBER(CLoadingFeedbackDisplayOptions, m_X),
                                       kPropertyNormal, 400, nullptr, 0, 0));
    info->AddProperty(new CIntProperty("Y Positon", PROPERTY_MEMBER(CLoadingFeedbackDisplayOptions, m_Y),
                                       kPropertyNormal, 300, nullptr, 0, 0));
}

// Bridges the file-load callback, which passes a file name, to OnBusyFileLoad, which needs none.
void BusyFileLoadCallback(const char*) {
    OnBusyFileLoad();
}

} // namespace

IMPLEMENT_CLASS_INFO(CLoadingFeedbackDisplayOptions, CObject::SGetClassInfo(), 1.0f, false,
                     RegisterLoadingFeedbackDisplayOptions);

CLoadingFeedbackDisplayOptions::CLoadingFeedbackDisplayOptions() {
    ConstructPropertyMembers(SGetClassInfo());
}

CLoadingFeedbackDisplayOptions::~CLoadingFeedbackDisplayOptions() {
    DestroyPropertyMembers(SGetClassInfo());
}

// -2 marks a lookup not yet made; Find's answer, a negative not-found one included, is kept after
// the first call, so an options object added later is never found, while the kind check still runs
// on each call.
CLoadingFeedbackDisplayOptions* GetLoadingFeedbackDisplayOptions() {
    static int s_Index = -2;
    CGeneralObjectArray& list = GetGeneralObjectArray();
    if (s_Index == -2)
        s_Index = list.Find("Loading Feedback Display Options");
    if (s_Index < 0)
        return nullptr;
    CObject* object = list.GetAt(s_Index);
    if (object == nullptr || !object->IsKindOf(CLoadingFeedbackDisplayOptions::SGetClassInfo()))
        return nullptr;
    return static_cast<CLoadingFeedbackDisplayOptions*>(object);
}

uint32_t GetGameTickCount() {
    return static_cast<uint32_t>(GetMilliseconds());
}

// Unsigned subtraction keeps the gap right across a wrap of the millisecond count: last 4294967290
// and now 20 give 26, so the tick is skipped.
bool CLoadingAnimation::Tick(uint32_t now, CSequence* sequence, CFrameInterface* target, int x, int y) {
    if (now - m_LastTickTime <= kTickGap)
        return false;
    if (target != nullptr && sequence != nullptr && sequence->GetFrameCount() > 0) {
        const uint32_t count = sequence->GetFrameCount();
        const double rate = sequence->GetEffectiveFramesPerSecond();
        // The frame the sequence's own clock would show: at 10 frames per second and 2350 ms,
        // trunc(23.5) is 23, and with 8 frames 23 % 8 gives 7.
        const auto whole = static_cast<int64_t>(std::trunc(rate * static_cast<double>(now) / 1000.0));
        const uint32_t wanted = static_cast<uint32_t>(whole) % count;
        // A slow tick rate shows every frame in turn rather than jumping to the clock's frame.
        if (wanted != static_cast<uint32_t>(m_ShownFrame)) {
            // Steps one frame toward the wanted one, wrapping at the count: shown 5 and wanted 7
            // draws 6 now and 7 on a later tick.
            m_ShownFrame = static_cast<uint32_t>(m_ShownFrame + 1) >= count ? 0 : m_ShownFrame + 1;
            if (CFrame* frame = sequence->GetFrame(static_cast<uint32_t>(m_ShownFrame)))
                target->BlitAt(frame, x, y, GetBlitTrans());
        }
    }
    // Stamped even when nothing was drawn, so a tick without sequence or target still resets the
    // 50 ms gap.
    m_LastTickTime = now;
    return true;
}

CLoadingAnimation& GetLoadingAnimation() {
    static CLoadingAnimation s_Animation;
    return s_Animation;
}

void TickLoadingAnimation() {
    CScreenFrame& screen = GetScreenFrame();
    // Before the screen is ready there are no options, so the sequence stays null and the tick
    // only moves the clock.
    CLoadingFeedbackDisplayOptions* options = IsScreenReady() ? GetLoadingFeedbackDisplayOptions() : nullptr;
    CSequence* sequence = nullptr;
    if (options != nullptr && options->m_SequenceToUse >= 0 && options->m_SequenceToUse < GetSequenceList().GetCount())
        sequence = GetSequenceList().GetAt(options->m_SequenceToUse);
    CLoadingAnimation& animation = GetLoadingAnimation();
    const int32_t shownBefore = animation.GetShownFrame();
    // The frame is blitted at brightness 1, and the screen's own brightness is put back
    // afterwards.
    const float brightness = screen.GetScreenBrightness();
    if (sequence != nullptr)
        screen.SetScreenBrightness(1.0f);
    const bool ran = animation.Tick(GetGameTickCount(), sequence, sequence ? &screen : nullptr,
                                    options ? options->m_X : 0, options ? options->m_Y : 0);
    if (sequence != nullptr) {
        screen.SetScreenBrightness(brightness);
        // Presents only when a new frame was drawn, so skipped ticks and unchanged frames cost no
        // present.
        if (ran && animation.GetShownFrame() != shownBefore)
            screen.Present();
    }
}

CBusyBrackets::CBusyBrackets() = default;
CBusyBrackets::~CBusyBrackets() = default;

// Only the outermost Begin records the start time and installs the callback; nested Begins only
// deepen the count.
void CBusyBrackets::Begin() {
    if (m_Depth == 0) {
        m_StartTime = GetGameTickCount();
        SetFileLoadCallback(BusyFileLoadCallback);
    }
    ++m_Depth;
}

void CBusyBrackets::End() {
    // Unpaired ends would leave the depth negative and the next bracket without its callback.
    if (m_Depth <= 0)
        return;
    // Inner Ends return here; only the outermost one removes the callback and takes the splash
    // down.
    if (--m_Depth != 0)
        return;
    SetFileLoadCallback(nullptr);
    if (m_Splash) {
        m_Splash->Finish();
        m_Splash.reset();
        // After the splash, the buffers are cleared and the screen fades in over 0.25 when it is
        // ready, and the keyboard is reset.
        if (IsScreenReady()) {
            GetScreenFrame().ClearAllBuffers();
            GetScreenFrame().StartFadeIn(0.25f, false);
        }
        GetKeyboard().Reset(true);
    }
}

// The splash is made on the first file loaded at least 251 ms after the outermost Begin, with no
// minimum display time and the "Splash" frame, or no image when there is none.
void CBusyBrackets::OnFileLoad() {
    if (!m_Splash) {
        if (GetGameTickCount() - m_StartTime < kSplashDelay)
            return;
        m_Splash = std::make_unique<CLogoSplash>();
        m_Splash->SetMinimumDisplayTime(0.0f);
        const int index = GetFrameList().Find("Splash");
        m_Splash->SetImage(index >= 0 ? GetFrameList().GetAt(index) : nullptr);
    }
    TickLoadingAnimation();
}

// Built on first use and shared by every caller.
CBusyBrackets& GetBusyBrackets() {
    static CBusyBrackets s_Brackets;
    return s_Brackets;
}

void OnBusyFileLoad() {
    GetBusyBrackets().OnFileLoad();
}
