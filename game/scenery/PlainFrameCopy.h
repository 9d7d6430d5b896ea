// CPlainFrameCopy keeps a plain 32-bit copy of a frame for the transformed blit, which samples plain 32-bit pixels
// only: pictures of the game's caches are run-length encoded or palettised. The copy is made once per source frame
// and made again when the owner asks for another.
#pragma once

#include <memory>

class CFrame;

class CPlainFrameCopy {
public:
    CPlainFrameCopy();
    ~CPlainFrameCopy();
    CPlainFrameCopy(const CPlainFrameCopy&) = delete;
    CPlainFrameCopy& operator=(const CPlainFrameCopy&) = delete;

    // The frame itself when it is a plain 32-bit frame, else the copy; null for a missing or empty frame.
    CFrame* Get(CFrame* frame);

private:
    std::unique_ptr<CFrame> m_Copy;
    const CFrame* m_Source = nullptr;
};
