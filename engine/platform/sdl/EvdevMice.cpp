// Devices are opened non-blocking and read until they have nothing waiting; a device whose reading fails (it
// was unplugged) is closed and left out until the layer is opened again.
#include "engine/platform/sdl/EvdevMice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#ifdef CAROMBLE_HAVE_EVDEV
#include <libevdev/libevdev.h>
#endif

void CEvdevMouseDecoder::SetAbsoluteRanges(int xMin, int xMax, int yMin, int yMax) {
    // A range of zero or negative width makes Normalise give 0 on that axis.
    m_XMin = xMin, m_XMax = xMax, m_YMin = yMin, m_YMax = yMax;
}

int32_t CEvdevMouseDecoder::Normalise(int32_t value, int minimum, int maximum) {
    if (maximum <= minimum)
        return 0;
    // Positions map to 0..65535; example: range 0..1023, value 512 gives 512*65535/1023 = 32799,
    // and values outside the range are clamped.
    int64_t scaled = (static_cast<int64_t>(value) - minimum) * 65535 / (maximum - minimum);
    return static_cast<int32_t>(std::clamp<int64_t>(scaled, 0, 65535));
}

bool CEvdevMouseDecoder::Add(uint16_t type, uint16_t code, int32_t value, PlatformRawMouseInput& report) {
    switch (type) {
    case EV_REL:
        // Relative motion is ignored once the pending report has turned absolute, so one report
        // never mixes both kinds.
        if (code == REL_X && !m_Pending.absolute)
            m_Pending.x += value, m_HasData = true;
        else if (code == REL_Y && !m_Pending.absolute)
            m_Pending.y += value, m_HasData = true;
        else if (code == REL_WHEEL) {
            // Each notch counts 120, and several notches within one report add up, clamped to the
            // 16-bit range.
            int32_t delta = std::clamp(m_Pending.wheelDelta + value * 120, -32768, 32767);
            m_Pending.wheelDelta = static_cast<int16_t>(delta);
            m_Pending.buttonFlags |= RI_MOUSE_WHEEL;
            m_HasData = true;
        }
        break;
    case EV_ABS:
        if (code == ABS_X || code == ABS_Y) {
            // The first absolute axis of a report seeds both coordinates with the last known ones,
            // so an event carrying only X keeps the previous Y.
            if (!m_Pending.absolute) {
                m_Pending.absolute = true;
                m_Pending.x = m_LastAbsoluteX;
                m_Pending.y = m_LastAbsoluteY;
            }
            if (code == ABS_X)
                m_Pending.x = m_LastAbsoluteX = Normalise(value, m_XMin, m_XMax);
            else
                m_Pending.y = m_LastAbsoluteY = Normalise(value, m_YMin, m_YMax);
            m_HasData = true;
        }
        break;
    case EV_KEY: {
        // Value 2 is an auto-repeat; 1 is a press and 0 a release.
        if (value == 2)
            break; // auto-repeat
        static const struct {
            uint16_t code;
            uint16_t down;
        } kButtons[] = {{BTN_LEFT, RI_MOUSE_LEFT_BUTTON_DOWN},
                        {BTN_RIGHT, RI_MOUSE_RIGHT_BUTTON_DOWN},
                        {BTN_MIDDLE, RI_MOUSE_MIDDLE_BUTTON_DOWN},
                        {BTN_SIDE, RI_MOUSE_BUTTON_4_DOWN},
                        {BTN_EXTRA, RI_MOUSE_BUTTON_5_DOWN}};
        for (const auto& button : kButtons) {
            if (button.code == code) {
                // Each button's release flag is the bit above its press flag.
                m_Pending.buttonFlags |= value ? button.down : static_cast<uint16_t>(button.down << 1);
                m_HasData = true;
            }
        }
        break;
    }
    case EV_SYN:
        // A report is handed out only when something was collected since the last one, so empty
        // synchronisations produce nothing.
        if (code == SYN_REPORT && m_HasData) {
            report = m_Pending;
            m_Pending = PlatformRawMouseInput();
            m_HasData = false;
            return true;
        }
        // The kernel dropped events: what was collected may be inconsistent and is discarded.
        if (code == SYN_DROPPED)
            Reset();
        break;
    default:
        break;
    }
    return false;
}

int CEvdevMice::Open(const char* folder) {
    Close();
#ifdef CAROMBLE_HAVE_EVDEV
    DIR* directory = opendir(folder);
    if (!directory)
        return 0;
    std::vector<std::string> names;
    while (dirent* entry = readdir(directory)) {
        if (std::strncmp(entry->d_name, "event", 5) == 0)
            names.push_back(entry->d_name);
    }
    closedir(directory);
    // Sorting gives handles out in a stable order; the sort is by text, so event10 comes before
    // event2.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = std::string(folder) + "/" + name;
        // Non-blocking, so Poll can read until EAGAIN without waiting.
        int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        libevdev* evdev = nullptr;
        if (libevdev_new_from_fd(descriptor, &evdev) < 0) {
            close(descriptor);
            continue;
        }
        bool relative = libevdev_has_event_code(evdev, EV_REL, REL_X) && libevdev_has_event_code(evdev, EV_REL, REL_Y);
        bool absolute = libevdev_has_event_code(evdev, EV_ABS, ABS_X) && libevdev_has_event_code(evdev, EV_ABS, ABS_Y);
        bool button = libevdev_has_event_code(evdev, EV_KEY, BTN_LEFT);
        // Touchpads report finger positions, not pointer positions: they are not separate mice.
        bool touchpad = libevdev_has_event_code(evdev, EV_KEY, BTN_TOOL_FINGER);
        // A device is kept only with a left button, no finger tool, and both axes of either
        // relative or absolute motion.
        if (!button || touchpad || (!relative && !absolute)) {
            libevdev_free(evdev);
            close(descriptor);
            continue;
        }
        CDevice device;
        device.descriptor = descriptor;
        device.evdev = evdev;
        // Handles only grow, also across Close and Open, so a reopened device never gets an old
        // handle.
        device.handle = m_NextHandle++;
        const char* deviceName = libevdev_get_name(evdev);
        const char* phys = libevdev_get_phys(evdev);
        const char* uniq = libevdev_get_uniq(evdev);
        // Missing parts become empty strings, so the name always has three fields separated by
        // '|'.
        device.name = std::string(deviceName ? deviceName : "") + "|" + (phys ? phys : "") + "|" + (uniq ? uniq : "");
        if (absolute) {
            device.decoder.SetAbsoluteRanges(
                libevdev_get_abs_minimum(evdev, ABS_X), libevdev_get_abs_maximum(evdev, ABS_X),
                libevdev_get_abs_minimum(evdev, ABS_Y), libevdev_get_abs_maximum(evdev, ABS_Y));
        }
        m_Devices.push_back(std::move(device));
    }
#else
    (void)folder;
#endif
    // Built without libevdev, nothing is opened and this returns 0.
    return GetCount();
}

void CEvdevMice::Close() {
#ifdef CAROMBLE_HAVE_EVDEV
    for (CDevice& device : m_Devices) {
        libevdev_free(static_cast<libevdev*>(device.evdev));
        close(device.descriptor);
    }
#endif
    m_Devices.clear();
}

void CEvdevMice::Poll(const std::function<void(const PlatformRawMouseInput&)>& report) {
#ifdef CAROMBLE_HAVE_EVDEV
    for (size_t i = 0; i < m_Devices.size();) {
        CDevice& device = m_Devices[i];
        auto* evdev = static_cast<libevdev*>(device.evdev);
        bool lost = false;
        for (;;) {
            input_event event;
            int status = libevdev_next_event(evdev, LIBEVDEV_READ_FLAG_NORMAL, &event);
            if (status == LIBEVDEV_READ_STATUS_SYNC) {
                // Events were dropped: the state is read again and the half-read report is forgotten.
                device.decoder.Reset();
                // Sync-mode reads replay the device's current state until libevdev stops returning
                // the sync status; those events are not passed to the decoder.
                while (libevdev_next_event(evdev, LIBEVDEV_READ_FLAG_SYNC, &event) == LIBEVDEV_READ_STATUS_SYNC) {
                }
                continue;
            }
            if (status != LIBEVDEV_READ_STATUS_SUCCESS) {
                // -EAGAIN only means nothing is waiting; any other failure marks the device lost.
                lost = status != -EAGAIN;
                break;
            }
            PlatformRawMouseInput input;
            if (device.decoder.Add(event.type, event.code, event.value, input)) {
                input.device = device.handle;
                report(input);
            }
        }
        if (lost) {
            libevdev_free(evdev);
            close(device.descriptor);
            // i is not advanced after the erase, since the next device has moved into slot i.
            m_Devices.erase(m_Devices.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
#else
    (void)report;
#endif
}

std::string CEvdevMice::GetDeviceName(uintptr_t handle) const {
    for (const CDevice& device : m_Devices) {
        // A linear search; handles of closed devices give an empty name.
        if (device.handle == handle)
            return device.name;
    }
    return std::string();
}
