// The several-mice mode's view of the mice: a list of separately read mice (CMouseMelee) and one mouse of it
// (CMeleeMouse) with its own position in the 800 by 600 picture, buttons, presses and wheel turns.
#pragma once

class CMeleeMouse {
public:
    // Bits of GetButtons and of the pressed bits: 1 left, 2 right, 4 middle, 8 fourth, 16 fifth button; the
    // pressed bits also 32 for a wheel turn forward and 64 for one back.
    enum : int { kLeft = 1, kRight = 2, kMiddle = 4, kFourth = 8, kFifth = 16, kWheelForward = 32, kWheelBack = 64 };

    virtual int GetX() const = 0;
    virtual int GetY() const = 0;
    virtual void SetX(int x) = 0;
    virtual void SetY(int y) = 0;
    virtual int GetButtons() const = 0;
    // Bit n of the buttons.
    virtual bool IsButtonDown(int n) const = 0;
    // Whether bit n of the pressed bits was set; clears it.
    virtual bool TakePressed(int n) = 0;
    // The whole notches turned since the last call.
    virtual int TakeWheelClicks() = 0;

protected:
    ~CMeleeMouse() = default;
};

class CMouseMelee {
public:
    virtual ~CMouseMelee() = default;
    virtual CMeleeMouse* GetAt(int index) = 0;
    virtual void RemoveAll() = 0;
    virtual int GetCount() const = 0;
};
