// The module is the host executable: the engine library is loaded into it, and the data folder lies beside it.
#include "engine/object/ModulePath.h"

#include "engine/platform/Process.h"

#include <string>

namespace {

std::string ModuleFolder() {
    std::string path = PlatformGetExecutablePath();
    size_t end = path.rfind('\\');
    if (end == std::string::npos) {
        end = path.rfind('/');
    }
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

} // namespace

CJString GetModulePath() {
    return CJString(PlatformGetExecutablePath().c_str());
}

CJString GetModuleFolder() {
    return CJString(ModuleFolder().c_str());
}

bool SetCurrentDirectoryToModule() {
    return PlatformSetCurrentDirectory(ModuleFolder().c_str());
}
