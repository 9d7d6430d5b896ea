// The checks that tell a level author whether a round is fit to play: CRingCounter counts the rings the round
// offers (at least five, or a brick that changes others into rings), CBadBricksCounter finds starfish set-ups that
// cannot be completed and "change self" plug-ins placed where they cannot work. They only read the round.
#pragma once

#include "engine/object/JString.h"

#include <cstdint>

class CBrickLayout;
class CBrickPlugInSimultaneous;
class CObject;

class CRoundValidationTest {
public:
    // Stores the round, clears the result and evaluates; the caller then reads the pass flag and the text.
    void Run(CBrickLayout* round);
    bool Passed() const { return m_Pass; }
    const CJString& GetResultText() const { return m_ResultText; }

protected:
    CRoundValidationTest() = default;
    ~CRoundValidationTest() = default;
    virtual void Evaluate() = 0;

    bool m_Pass = false;
    CJString m_ResultText;
    CBrickLayout* m_pRound = nullptr;
};

class CRingCounter : public CRoundValidationTest {
public:
    int32_t m_PlacedRings = 0;
    int32_t m_GeneratedRings = 0;
    int32_t m_ChangeSelfRings = 0;
    int32_t m_RingChangers = 0;

protected:
    void Evaluate() override;
};

class CBadBricksCounter : public CRoundValidationTest {
public:
    // Called for every object met in a brick's property tree; holder is the object whose properties hold it.
    void OnObjectFound(CObject* object, CObject* holder);

    int32_t m_AppearanceMismatches = 0;
    int32_t m_StarfishGoals = 0;
    int32_t m_Starfish = 0;
    int32_t m_IllegalChangeSelf = 0;

protected:
    void Evaluate() override;

private:
    CObject* m_pWalkedPlugIns = nullptr;
    CObject* m_pMostRecentBrick = nullptr;
};

// The rings a round offers a player, as CRingCounter counts them, at most the five a level's ring records hold; a
// brick that changes others into rings makes as many as it meets, so a round with one offers five.
int CountRingsOffered(CBrickLayout* round);

// The style sheet index of rings ("Coin"), looked up once per run of the program; a missing "Coin" is fatal.
int32_t GetRingStyleIndex();
// The warnings of a round from one run of each test: "Missing Rings", the bad-brick text, or "none".
CJString ComposeRoundWarnings(const CRingCounter& rings, const CBadBricksCounter& bricks);
// What the level editor shows for the round: "Rings:", the ring text, "  Warnings:" and the warnings.
CJString ComputeRoundValidationSummary(CBrickLayout* round);
