// The level editor's power-up weight window: one row per power-up kind (name, disabled weight spin, share in
// percent) and the karma summary below them, computed from the round's effective weights.
#include "game/editor/PowerupWeightEditor.h"

#include "engine/ui/JButton.h"
#include "engine/ui/JSpin.h"
#include "engine/ui/JStatic.h"
#include "game/bricks/BrickLayout.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"

namespace {

int Share(uint64_t sum, float total) {
    return static_cast<int>(static_cast<float>(sum) / total * 100.0f + 0.5f);
}

} // namespace

CPowerUpShares ComputePowerUpShares(const std::vector<uint32_t>& weights, const std::vector<int32_t>& karmas) {
    CPowerUpShares shares;
    uint64_t sum = 0;
    for (size_t i = 1; i < weights.size(); ++i)
        sum += weights[i];
    const float total = sum == 0 ? 1.0f : static_cast<float>(sum);
    uint64_t good = 0;
    uint64_t neutral = 0;
    uint64_t bad = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        const int32_t karma = i < karmas.size() ? karmas[i] : kKarmaNeutral;
        if (karma == kKarmaGood)
            good += weights[i];
        else if (karma == kKarmaBad)
            bad += weights[i];
        else
            neutral += weights[i];
        shares.m_Percent.push_back(Share(weights[i], total));
    }
    shares.m_Good = Share(good, total);
    shares.m_Neutral = Share(neutral, total);
    shares.m_Bad = Share(bad, total);
    return shares;
}

CPowerupWeightEditor::CPowerupWeightEditor(CJWindow* parent, CBrickLayout* round)
    : CMenuWindow(parent, "Power Up Weights"), m_Round(round) {
    CJFrameWindow::SetTransparent(this, false);
    SetMovable(true);
    SetModal(true);
    AddCloseButton();
    if (m_Round != nullptr)
        m_Round->ComputePowerUpWeights();

    CPowerUpTypeArray& kinds = GetPowerUpTypeArray();
    const int count = kinds.GetCount();
    for (int i = 0; i < count; ++i) {
        auto* label = new CJStatic(this, kinds.GetDisplayName(i));
        label->SetAlignment(2);
        if (i == 0)
            AddChild(label, kPlaceTopLeft);
        else
            AddChild(label, kPlaceBelowRef, m_NameLabels[static_cast<size_t>(i - 1)], kDefaultGap, 2);
        m_NameLabels.Append(label);
    }
    if (count > 0)
        m_NameLabels[0]->EqualizeWidths(m_NameLabels[static_cast<size_t>(count - 1)], 2);
    for (int j = 0; j < count; ++j) {
        auto* spin = new CJSpin(this, CJString(), "100");
        spin->SetRange(0.0f, 100.0f);
        spin->SetStep(1.0f);
        spin->SetTextInt(static_cast<int>(WeightOf(j)));
        AddChild(spin, kPlaceRightMiddleRef, m_NameLabels[static_cast<size_t>(j)]);
        m_WeightSpins.Append(spin);
        auto* percent = new CJStatic(this, CJString("100%"));
        AddChild(percent, kPlaceRightMiddlePrev);
        m_PercentLabels.Append(percent);
    }
    if (count > 0)
        m_WeightSpins[0]->SetEnabled(false);
    m_Summary = new CJStatic(this, CJString("XXXXXXXXXXXXXXXXXXXXXXXXX"));
    m_Summary->SetAlignment(1);
    AddChild(m_Summary, kPlaceBelowCenterRef,
             count > 0 ? static_cast<CJWindow*>(m_NameLabels[static_cast<size_t>(count - 1)]) : nullptr);
    SetDefaultButton(GetCloseButton());
    SetCancelButton(GetCloseButton());
    UpdateTexts(false);
}

CPowerupWeightEditor::~CPowerupWeightEditor() = default;

uint32_t CPowerupWeightEditor::WeightOf(int kind) const {
    if (m_Round == nullptr)
        return 0;
    const std::vector<uint32_t>& weights = m_Round->GetPowerUpWeights();
    return kind >= 0 && static_cast<size_t>(kind) < weights.size() ? weights[static_cast<size_t>(kind)] : 0;
}

void CPowerupWeightEditor::UpdateTexts(bool loadValues) {
    CPowerUpTypeArray& kinds = GetPowerUpTypeArray();
    const int count = GetKindCount();
    std::vector<uint32_t> weights;
    std::vector<int32_t> karmas;
    for (int i = 0; i < count; ++i) {
        weights.push_back(WeightOf(i));
        CPowerUpBase* kind = i < kinds.GetCount() ? kinds.GetAt(i) : nullptr;
        karmas.push_back(kind != nullptr ? kind->GetKarmaType() : kKarmaNeutral);
    }
    const CPowerUpShares shares = ComputePowerUpShares(weights, karmas);
    for (int i = 0; i < count; ++i) {
        CJSpin* spin = m_WeightSpins[static_cast<size_t>(i)];
        if (i > 0)
            spin->SetEnabled(false);
        if (loadValues)
            spin->SetTextInt(static_cast<int>(weights[static_cast<size_t>(i)]));
        CJString percent;
        percent.Format("%d%%", shares.m_Percent[static_cast<size_t>(i)]);
        m_PercentLabels[static_cast<size_t>(i)]->SetTextNoFit(percent);
    }
    CJString summary;
    summary.Format("Good %d%% - %d%% - %d%% Bad", shares.m_Good, shares.m_Neutral, shares.m_Bad);
    m_Summary->SetTextNoFit(summary);
}

int CPowerupWeightEditor::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyChanged)
        for (size_t i = 0; i < m_WeightSpins.GetCount(); ++i)
            if (child == m_WeightSpins[i])
                return 0;
    return CMenuWindow::OnChildNotify(child, code);
}

void CBrickLayoutEditorWindow::OpenPowerUpWeightEditor() {
    CPlayfield* playfield = GetPlayfield();
    CBrickLayout* round = playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
    if (round == nullptr)
        return;
    auto* window = new CPowerupWeightEditor(this, round);
    AddChildOnTop(window, kPlaceCentered);
    // With many kinds the list is taller than the screen: its title and close button stay on it.
    if (window->GetY() < 0)
        window->MoveTo(window->GetX(), 0);
}
