// Separate mice through the Linux input devices (/dev/input/event*, read with libevdev): SDL merges every mouse
// into one, so the several-mice mode reads each device itself. Only devices the user may read are used; without
// any (or without libevdev) the layer reports no mice and nothing fails.
#pragma once

#include "engine/platform/RawMouseInput.h"

#include <functional>
#include <string>
#include <vector>

// Turns one device's input events into mouse reports, one per synchronisation event.
class CEvdevMouseDecoder {
public:
    // The device's absolute ranges, when it reports absolute positions.
    void SetAbsoluteRanges(int xMin, int xMax, int yMin, int yMax);
    // Takes one event (type, code, value as the kernel reports them); true when a report is complete.
    bool Add(uint16_t type, uint16_t code, int32_t value, PlatformRawMouseInput& report);
    // Forgets a half-read report (after the kernel dropped events).
    void Reset() {
        m_Pending = PlatformRawMouseInput();
        m_HasData = false;
    }

private:
    static int32_t Normalise(int32_t value, int minimum, int maximum);

    PlatformRawMouseInput m_Pending;
    bool m_HasData = false;
    int32_t m_LastAbsoluteX = 0;
    int32_t m_LastAbsoluteY = 0;
    int m_XMin = 0, m_XMax = 0, m_YMin = 0, m_YMax = 0;
};

class CEvdevMice {
public:
    struct CDevice {
        int descriptor = -1;
        void* evdev = nullptr; // struct libevdev
        uintptr_t handle = 0;
        std::string name; // identifies the mouse across reconnections
        CEvdevMouseDecoder decoder;
    };

    CEvdevMice() = default;
    ~CEvdevMice() { Close(); }
    CEvdevMice(const CEvdevMice&) = delete;
    CEvdevMice& operator=(const CEvdevMice&) = delete;

    // Opens every readable mouse among the folder's "event*" devices; the number opened.
    int Open(const char* folder = "/dev/input");
    void Close();
    int GetCount() const { return static_cast<int>(m_Devices.size()); }
    // Reads what every device has waiting, without blocking, handing out each complete report.
    void Poll(const std::function<void(const PlatformRawMouseInput&)>& report);
    // The device's name for its handle; empty when unknown.
    std::string GetDeviceName(uintptr_t handle) const;

private:
    std::vector<CDevice> m_Devices;
    uintptr_t m_NextHandle = 1;
};
