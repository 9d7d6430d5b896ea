// A process locale whose numbers use a decimal comma, built for one test with the system's localedef and put in
// force for LC_NUMERIC, then undone; tests check with it that number texts do not follow the process locale.
#pragma once

#include "tests/TestFolder.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

class CCommaDecimalLocale {
public:
    CCommaDecimalLocale() {
        m_Folder.WriteFile("comma.src", "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\n"
                                        "END LC_NUMERIC\n");
        const std::string command = "localedef -c -i '" + m_Folder.Path("comma.src") + "' -f ANSI_X3.4-1968 '" +
                                    m_Folder.Path("comma") + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1)
            return;
        setenv("LOCPATH", m_Folder.GetPath().c_str(), 1);
        m_Active = std::setlocale(LC_NUMERIC, "comma") != nullptr;
        unsetenv("LOCPATH");
        char printed[16];
        std::snprintf(printed, sizeof printed, "%g", 2.5);
        m_Active = m_Active && std::strcmp(printed, "2,5") == 0;
    }
    ~CCommaDecimalLocale() { std::setlocale(LC_NUMERIC, "C"); }
    CCommaDecimalLocale(const CCommaDecimalLocale&) = delete;
    CCommaDecimalLocale& operator=(const CCommaDecimalLocale&) = delete;

    // False when the locale could not be built here (no localedef); the test then has nothing to check.
    bool IsActive() const { return m_Active; }

private:
    CTestFolder m_Folder;
    bool m_Active = false;
};
