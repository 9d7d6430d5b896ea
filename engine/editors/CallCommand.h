// CCallCommand runs a bound function: the browsers and previews hand it to buttons, menus and dialogs as their
// completion or click command.
#pragma once

#include "engine/object/Command.h"

#include <functional>
#include <utility>

class CCallCommand : public CCommand {
public:
    explicit CCallCommand(std::function<void()> function) : m_Function(std::move(function)) {}
    void Execute() override { m_Function(); }

private:
    std::function<void()> m_Function;
};
