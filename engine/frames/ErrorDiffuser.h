// CErrorDiffuser spreads the quantisation error of each pixel over its neighbours (7/16 right, 3/16, 5/16 and
// 1/16 on the next row) while a frame is reduced to a palette or to 5-6-5 pixels, fed in raster order. A chosen
// colour that lies too far from the requested one makes the caller choose again for the undiffused colour.
#pragma once

#include <cstdint>
#include <vector>

class CPalette;

class CErrorDiffuser {
public:
    // width: the frame width; threshold: the distance (channels 0..1) beyond which a choice is retried.
    void Init(int width, float threshold, CPalette* entryPalette, CPalette* lookupPalette);
    void Release();
    // Channels 0..1: takes the next pixel, subtracts the error carried to it and clamps it.
    void PrepareColor(float r, float g, float b);
    // Reports the representable colour chosen for the working colour; true when the caller must choose again
    // (the working colour is then the requested colour, without diffusion).
    bool Diffuse(float r, float g, float b);
    // The palette index for the colour, dithered (channels 0..1 or bytes 0..255).
    uint8_t DitherToPalette(float r, float g, float b);
    uint8_t DitherBytes(int r, int g, int b) { return DitherToPalette(r / 255.0f, g / 255.0f, b / 255.0f); }

    // The colour to choose a representation for: the adjusted colour, or the requested one after a retry.
    const float* GetWorkingColor() const { return m_Working; }

private:
    int m_Width = 0;
    std::vector<float> m_Errors[3];
    int m_Position = 0;
    int m_Column = 0;
    float m_Threshold = 0;
    float m_ThresholdSquared = 0;
    float m_Requested[3] = {};
    float m_Adjusted[3] = {};
    float m_Working[3] = {};
    bool m_Retry = false;
    CPalette* m_EntryPalette = nullptr;
    CPalette* m_LookupPalette = nullptr;
};
