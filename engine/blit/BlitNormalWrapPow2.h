// The power-of-two wrap blit types: tile a source whose sides are powers of two over the destination rectangle,
// wrapping in both directions (CBlitNormalWrapPow2, which can also repaint the colours of a compressed 16-bit
// frame with a texture), horizontally only (CBlitNormalWrapXPow2) or vertically only (CBlitNormalWrapYPow2).
// The source rectangle's left and top are the phase: the texel drawn at the destination rectangle's corner.
#pragma once

#include "engine/blit/BlitType.h"

class CBlitNormalWrapPow2 : public CBlitType {
public:
    CBlitNormalWrapPow2();
    ~CBlitNormalWrapPow2() override;
    bool WrapsSource() const override { return true; }
};

class CBlitNormalWrapXPow2 : public CBlitType {
public:
    CBlitNormalWrapXPow2();
    ~CBlitNormalWrapXPow2() override;
    bool WrapsSource() const override { return true; }
};

class CBlitNormalWrapYPow2 : public CBlitType {
public:
    CBlitNormalWrapYPow2();
    ~CBlitNormalWrapYPow2() override;
    bool WrapsSource() const override { return true; }
};

// The global objects, built on first use.
CBlitType* GetBlitNormalWrapPow2();
CBlitType* GetBlitNormalWrapXPow2();
CBlitType* GetBlitNormalWrapYPow2();
