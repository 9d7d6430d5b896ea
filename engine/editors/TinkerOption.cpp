// The tinker options' list, the check-box switch and the two switches the program registers.
#include "engine/editors/TinkerOption.h"

#include "engine/files/Settings.h"
#include "engine/ui/JButton.h"

#include <algorithm>

namespace {

// Debug switches that no window shows: they keep their defaults unless code sets them.
CTinkerCheckBox g_BallImageFixed("Ball Image Fixed", "Debug", false, "The ball's picture does not turn with its spin");
// The five-argument form puts this switch in the "Debug" group and gives it a settings key that
// differs from the "Debug" key of the switch above.
CTinkerCheckBox g_EnableLoadingMessages("Enable Loading Messages", "Enable Loading Messages", "Debug", false,
                                        "Print the loading messages while the game starts");

} // namespace

// A function-local static exists by the first call, so options defined as statics in any file can
// register themselves whatever order static initialisation runs in.
std::vector<CTinkerOption*>& GetTinkerOptions() {
    static std::vector<CTinkerOption*> s_Options;
    return s_Options;
}

CTinkerOption::CTinkerOption(const char* group) : m_Group(group) {
    GetTinkerOptions().push_back(this);
}

// Erase-remove drops every entry that points at this option, so a destroyed option is never left
// in the list.
CTinkerOption::~CTinkerOption() {
    std::vector<CTinkerOption*>& options = GetTinkerOptions();
    options.erase(std::remove(options.begin(), options.end(), this), options.end());
}

CJString CTinkerOption::GetDescription() const {
    return CJString("");
}

CJString CTinkerOption::GetValueText() const {
    return CJString();
}

void CTinkerOption::ToggleValue() {}

void CTinkerOption::StepValue() {}

CTinkerCheckBox::CTinkerCheckBox(const char* name, const char* settingsKey, bool value, const char* description)
    : CTinkerCheckBox(name, settingsKey, "Default", value, description) {}

CTinkerCheckBox::CTinkerCheckBox(const char* name, const char* settingsKey, const char* group, bool value,
                                 const char* description)
    : CTinkerOption(group), m_Name(name), m_Description(description), m_SettingsKey(settingsKey), m_Value(value) {}

CTinkerCheckBox::~CTinkerCheckBox() = default;

void CTinkerCheckBox::CreateControl(CJWindow* parent) {
    m_CheckBox = new CJCheckBox(parent, m_Name);
    m_CheckBox->SetChecked(m_Value ? 1 : 0);
    parent->AddChild(m_CheckBox, kPlaceBelowPrev);
}

void CTinkerCheckBox::Load() {
    if (m_SettingsKey == nullptr)
        return;
    CSettingsLocation& settings = GetSettingsLocation();
    // The current value is passed as the default, so a missing key keeps the constructor's value.
    // Any nonzero number reads as true.
    m_Value = ReadIniInt(settings.GetFileName(), settings.GetSection(), m_SettingsKey, m_Value ? 1 : 0) != 0;
}

bool CTinkerCheckBox::OnNotify(CJWindow* window, int code) {
    // Only code 0 from this option's own check box is handled. The new state is stored and written
    // to the settings file at once.
    if (code != 0 || window == nullptr || window != m_CheckBox)
        return false;
    m_Value = m_CheckBox->IsChecked() != 0;
    Save();
    return true;
}

CJString CTinkerCheckBox::GetValueText() const {
    return CJString(m_Value ? "Yes" : "No");
}

void CTinkerCheckBox::Save() {
    if (m_SettingsKey == nullptr)
        return;
    CSettingsLocation& settings = GetSettingsLocation();
    // The value is written as 1 or 0, which is the form Load reads back.
    WriteIniInt(settings.GetFileName(), settings.GetSection(), m_SettingsKey, m_Value ? 1 : 0);
}
