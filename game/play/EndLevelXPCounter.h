// The tally of the experience points of one play of one level: the rings collected in the play (each credited at
// once), a bonus for the level's first completion and one for its rings all found the first time. After the
// level the playfield shows the tally, counting the points out one by one into the player's total.
#pragma once

#include <cstdint>

class CFrameInterface;
class CJWindow;
class CTextSubstitutionList;

class CEndLevelXPCounter {
public:
    // Whether the data define the ranks the tally reads (a game without them, such as a test's, has no tally).
    static bool IsAvailable();
    // The screen goes black in a quarter second (the game waits for it) and then comes back in as long: the change
    // between play and the screens after a level.
    static void FadeScreenThroughBlack();
    void Reset();
    // Whether the round was completed and had all five rings before this play, from the player's record.
    void RememberStateBeforeRound(int round);
    // The bonuses and the total. The bonuses go into the player's points at once, as the rings did, so that the
    // whole total is there when the display takes it back to count it out.
    void ComputeXP();
    // The display begins shortly after.
    void StartDisplay() { m_Timer = 0.05f; }
    void Update(float seconds);
    // When the timer runs out: the points are counted, the playfield is cleared, the statistics saved and the
    // between-levels window opened.
    void BeginCounting();
    // Takes the total back from the player's points and schedules its first point.
    void StartCountingPoints();
    void CountOnePoint();
    // Closes the between-levels window.
    void StopCounting();
    // The points not yet counted out go to the player at once (only once the display took them back).
    void GrantRemainingXP();
    void AddTextSubstitutions(CTextSubstitutionList& substitutions) const;
    void Draw(CFrameInterface* target) const;
    bool IsCounting() const { return m_Began; }
    // True once every point has been counted and shown for a while: the display may end.
    bool HoldAfterCount(float seconds);
    // The same test without adding time.
    bool HasHeldAfterCount() const { return m_Began && m_Counted >= m_Total && m_Held >= 3.0f; }

    bool m_LevelCompleted = false;
    // The round took ring numbers for its gold coins: a round without rings pays no bonus for its completion.
    bool m_RoundHoldsRings = false;
    bool m_CompletedBefore = false;
    int32_t m_CompletionPoints = 0;
    bool m_AllRingsNow = false;
    bool m_AllRingsBefore = false;
    int32_t m_RingPoints = 0;
    int32_t m_RingsCollected = 0;
    uint32_t m_Total = 0;
    uint32_t m_Counted = 0;
    float m_Timer = 0.0f;
    // The between-levels window opened for the display; it closes with the display.
    CJWindow* m_Window = nullptr;

private:
    // The total was taken from the player's points to be counted back.
    bool m_Began = false;
    float m_Held = 0.0f;
};
