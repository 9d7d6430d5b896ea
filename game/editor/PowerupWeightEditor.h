// CPowerupWeightEditor is the level editor's "Power Up Weights" window: every power-up kind with the weight the
// round gives it and its share in percent, and one line with the shares of good, neutral and bad power-ups. The
// weights sit in spins that are all disabled: the window shows the round's effective weights and changes nothing.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/ui/MenuWindow.h"

#include <cstdint>
#include <vector>

class CBrickLayout;
class CJSpin;
class CJStatic;

// The shares the window shows, from the weights of the kinds in list order and their karma types.
struct CPowerUpShares {
    std::vector<int> m_Percent;
    int m_Good = 0;
    int m_Neutral = 0;
    int m_Bad = 0;
};
// The first kind is counted out of the total but into its karma group; each share is rounded half up on its own.
CPowerUpShares ComputePowerUpShares(const std::vector<uint32_t>& weights, const std::vector<int32_t>& karmas);

class CPowerupWeightEditor : public CMenuWindow {
public:
    CPowerupWeightEditor(CJWindow* parent, CBrickLayout* round);
    ~CPowerupWeightEditor() override;

    int OnChildNotify(CJWindow* child, int code) override;

    // Recomputes the percentages and the summary; with loadValues the spins are read from the round again.
    void UpdateTexts(bool loadValues);

    CJStatic* GetSummary() const { return m_Summary; }
    CJStatic* GetPercentLabel(int kind) const { return m_PercentLabels[kind]; }
    CJSpin* GetSpin(int kind) const { return m_WeightSpins[kind]; }
    int GetKindCount() const { return static_cast<int>(m_WeightSpins.GetCount()); }

private:
    // Rows of a column such that the window fits the screen; the columns share the kinds evenly.
    int RowsPerColumn(int count, int rowHeight);
    uint32_t WeightOf(int kind) const;

    static constexpr int kColumnGap = 16;
    static constexpr int kReservedHeight = 130;

    CBrickLayout* m_Round;
    CDynamicArray<CJStatic*> m_NameLabels;
    CDynamicArray<CJSpin*> m_WeightSpins;
    CDynamicArray<CJStatic*> m_PercentLabels;
    CJStatic* m_Summary = nullptr;
};
