// The level editor's power-up weight window: one row per power-up kind (name, disabled weight spin, share in
// percent) and the karma summary below them, computed from the round's effective weights.
#include "game/editor/PowerupWeightEditor.h"

#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JSpin.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickLayout.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"

#include <algorithm>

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
    // Every row's name (right-aligned), weight spin and share, made first and placed once the rows of a column are
    // known.
    for (int i = 0; i < count; ++i) {
        auto* label = new CJStatic(this, kinds.GetDisplayName(i));
        label->SetAlignment(2);
        m_NameLabels.Append(label);
        auto* spin = new CJSpin(this, CJString(), "100");
        spin->SetRange(0.0f, 100.0f);
        spin->SetStep(1.0f);
        spin->GetField()->SetRange(0.0f, 100.0f);
        spin->SetTextInt(static_cast<int>(WeightOf(i)));
        m_WeightSpins.Append(spin);
        m_PercentLabels.Append(new CJStatic(this, CJString("100%")));
    }
    // As many rows as fit the screen the editor stands on; further kinds go into further columns side by side, the
    // names of a column as wide as its widest, so that its spins line up.
    const int rows =
        count > 0 ? RowsPerColumn(count, std::max(m_NameLabels[0]->GetHeight(), m_WeightSpins[0]->GetHeight()) + 2) : 1;
    for (int first = 0; first < count; first += rows) {
        int widest = 0;
        for (int i = first; i < count && i < first + rows; ++i)
            widest = std::max(widest, m_NameLabels[static_cast<size_t>(i)]->GetWidth());
        for (int i = first; i < count && i < first + rows; ++i)
            m_NameLabels[static_cast<size_t>(i)]->SetWidth(widest);
    }
    for (int i = 0; i < count; ++i) {
        CJStatic* label = m_NameLabels[static_cast<size_t>(i)];
        const int row = i % rows;
        if (i == 0) {
            AddChild(label, kPlaceTopLeft);
        } else if (row == 0) {
            CJStatic* besideOf = m_PercentLabels[static_cast<size_t>(i - rows)];
            AddChild(label, kPlaceRightOfRef, besideOf, kColumnGap, kDefaultGap);
            label->MoveTo(label->GetX(), m_NameLabels[static_cast<size_t>(i - rows)]->GetY());
        } else {
            AddChild(label, kPlaceBelowRef, m_NameLabels[static_cast<size_t>(i - 1)], kDefaultGap, 2);
        }
        AddChild(m_WeightSpins[static_cast<size_t>(i)], kPlaceRightMiddleRef, label);
        AddChild(m_PercentLabels[static_cast<size_t>(i)], kPlaceRightMiddlePrev);
    }
    if (count > 0)
        m_WeightSpins[0]->SetEnabled(false);
    m_Summary = new CJStatic(this, CJString("XXXXXXXXXXXXXXXXXXXXXXXXX"));
    m_Summary->SetAlignment(1);
    // Below the longest column, centred in the window.
    AddChild(m_Summary, kPlaceBelowCenterRef,
             count > 0 ? static_cast<CJWindow*>(m_NameLabels[static_cast<size_t>(std::min(count, rows) - 1)])
                       : nullptr);
    // The summary is the window's last row: the window reaches below it.
    const int below = m_Summary->GetRect().bottom + GetMargin();
    if (GetClientHeight() < below)
        SetSize(GetWidth(), GetHeight() + below - GetClientHeight());
    SetDefaultButton(GetCloseButton());
    SetCancelButton(GetCloseButton());
    UpdateTexts(false);
}

CPowerupWeightEditor::~CPowerupWeightEditor() = default;

int CPowerupWeightEditor::RowsPerColumn(int count, int rowHeight) {
    if (count <= 0)
        return 1;
    // The window is built before it joins the screen it will stand on: the screen is its parent's root.
    CJWindow* root = GetParent() != nullptr ? GetParent()->GetRootWindow() : GetMainScreenWindow();
    const int screenHeight = root != nullptr ? root->GetHeight() : 600;
    // The title, the summary, the borders and a margin take the rest.
    const int fit = std::max(1, (screenHeight - kReservedHeight) / std::max(1, rowHeight));
    const int columns = (count + fit - 1) / fit;
    return (count + columns - 1) / columns;
}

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
