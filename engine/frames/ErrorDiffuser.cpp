// Floyd-Steinberg style error diffusion over a ring of error slots one row long.
#include "engine/frames/ErrorDiffuser.h"

#include "engine/frames/Palette.h"

#include <algorithm>
#include <cmath>

void CErrorDiffuser::Init(int width, float threshold, CPalette* entryPalette, CPalette* lookupPalette) {
    // Each channel gets a ring of width+1 error slots. After a pixel read at slot s, the position
    // is s+1, and its right neighbour reads s+1. The pixels below-left, below and below-right come
    // w-1, w and w+1 pixels later and read slots s+w-1, s+w and s+w+1, which is s again, so
    // PrepareColor zeroes s once it is read.
    m_Width = std::max(width, 1);
    for (auto& ring : m_Errors)
        ring.assign(size_t(m_Width) + 1, 0.0f);
    m_Position = 0;
    m_Column = 0;
    m_Threshold = threshold;
    m_ThresholdSquared = threshold * threshold;
    m_Retry = false;
    m_EntryPalette = entryPalette;
    m_LookupPalette = lookupPalette;
}

void CErrorDiffuser::Release() {
    // The rings are freed, so Init must run again before PrepareColor, which indexes them.
    for (auto& ring : m_Errors)
        std::vector<float>().swap(ring);
}

void CErrorDiffuser::PrepareColor(float r, float g, float b) {
    const float requested[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) {
        m_Requested[k] = requested[k];
        float value = requested[k] - m_Errors[k][size_t(m_Position)];
        m_Errors[k][size_t(m_Position)] = 0;
        m_Adjusted[k] = std::clamp(value, 0.0f, 1.0f);
        m_Working[k] = m_Adjusted[k];
    }
    m_Position = (m_Position + 1) % (m_Width + 1);
    if (++m_Column == m_Width)
        m_Column = 0;
    m_Retry = false;
}

bool CErrorDiffuser::Diffuse(float r, float g, float b) {
    const float chosen[3] = {r, g, b};
    if (!m_Retry) {
        float distance = 0;
        for (int k = 0; k < 3; ++k)
            distance += (m_Requested[k] - chosen[k]) * (m_Requested[k] - chosen[k]);
        // Only the first choice for a pixel is tested, by squared distance to the requested
        // colour. With a threshold of 0.1, a requested grey of 0.5 and a chosen 0.6 give 0.03,
        // which is over 0.01, so the choice is retried.
        if (distance > m_ThresholdSquared) {
            m_Retry = true;
            for (int k = 0; k < 3; ++k)
                m_Working[k] = m_Adjusted[k] = m_Requested[k];
            return true;
        }
    }
    const int w = m_Width;
    const int slots = w + 1;
    for (int k = 0; k < 3; ++k) {
        // The error is measured from the adjusted colour, which after a retry is the requested
        // one.
        float e = (chosen[k] - m_Adjusted[k]) / 16;
        std::vector<float>& ring = m_Errors[k];
        ring[size_t(m_Position)] += 7 * e;
        if (m_Column != 0)
            ring[size_t((m_Position + w - 2) % slots)] += 3 * e;
        ring[size_t((m_Position + w - 1) % slots)] += 5 * e;
        if (m_Column + 1 < w)
            ring[size_t((m_Position + w) % slots)] += e;
    }
    return false;
}

uint8_t CErrorDiffuser::DitherToPalette(float r, float g, float b) {
    PrepareColor(r, g, b);
    uint8_t index = 0;
    // There are at most two lookups, since Diffuse asks again only before the retry flag is set.
    // Without a lookup palette the index is 0, and without an entry palette the entry reads as
    // black.
    do {
        index = m_LookupPalette ? m_LookupPalette->FindNearest(int(std::lrint(m_Working[0] * 255)),
                                                               int(std::lrint(m_Working[1] * 255)),
                                                               int(std::lrint(m_Working[2] * 255)), 1, 256)
                                : 0;
        uint8_t er = 0, eg = 0, eb = 0;
        if (m_EntryPalette)
            m_EntryPalette->GetEntry(index, er, eg, eb);
        r = er / 255.0f;
        g = eg / 255.0f;
        b = eb / 255.0f;
    } while (Diffuse(r, g, b));
    return index;
}
