// Named debug switches: CTinkerOption is one entry of a process-wide list of them, CTinkerCheckBox a yes/no switch
// that can build its check box and keep its value in the program's settings file under its own key.
#pragma once

#include "engine/object/JString.h"

#include <vector>

class CJCheckBox;
class CJWindow;

class CTinkerOption {
public:
    // Joins the process-wide list (in construction order).
    explicit CTinkerOption(const char* group = "Default");
    virtual ~CTinkerOption();
    CTinkerOption(const CTinkerOption&) = delete;
    CTinkerOption& operator=(const CTinkerOption&) = delete;

    virtual void CreateControl(CJWindow* parent) = 0;
    virtual void Load() = 0;
    virtual bool OnNotify(CJWindow* window, int code) = 0;
    virtual CJString GetName() const = 0;
    virtual CJString GetDescription() const;
    virtual CJString GetValueText() const;
    virtual void ToggleValue();
    virtual void StepValue();

    const CJString& GetGroup() const { return m_Group; }

private:
    CJString m_Group;
};

// Every tinker option of the process, in the order they were made.
std::vector<CTinkerOption*>& GetTinkerOptions();

class CTinkerCheckBox : public CTinkerOption {
public:
    // settingsKey may be null: the value is then neither loaded nor saved.
    CTinkerCheckBox(const char* name, const char* settingsKey, bool value, const char* description);
    CTinkerCheckBox(const char* name, const char* settingsKey, const char* group, bool value, const char* description);
    ~CTinkerCheckBox() override;

    void CreateControl(CJWindow* parent) override;
    void Load() override;
    bool OnNotify(CJWindow* window, int code) override;
    CJString GetName() const override { return m_Name; }
    CJString GetDescription() const override { return m_Description; }
    CJString GetValueText() const override;
    void ToggleValue() override { m_Value = !m_Value; }
    void StepValue() override { m_Value = !m_Value; }
    virtual void SetValue(bool value) { m_Value = value; }
    virtual void Save();

    bool GetValue() const { return m_Value; }
    CJCheckBox* GetCheckBox() const { return m_CheckBox; }

private:
    CJString m_Name;
    CJString m_Description;
    const char* m_SettingsKey;
    bool m_Value;
    CJCheckBox* m_CheckBox = nullptr;
};
