// Feeds arbitrary bytes as text from another program on the clipboard to the level editor's pastes: the text is
// read only as one of the classes a paste expects, through a silent stream, and must be refused or read cleanly,
// never crash.
#include "engine/object/ObjectClipboard.h"
#include "engine/platform/Clipboard.h"
#include "game/editor/PolygonEditor.h"
#include "game/editor/SelectedObjects.h"
#include "game/editor/Shape2DEditor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    text += '\0';
    PlatformPutClipboardData("Text", text.data(), text.size());
    CJString refusal;
    std::unique_ptr<CObject> pasted(GetObjectClipboard()->PasteObjectOfClasses(
        {CSelectedObjects::SGetClassInfo(), CSelectedBricks::SGetClassInfo(), CSelectedDecorations::SGetClassInfo(),
         CShape2DContainer::SGetClassInfo(), CPolygonPoints::SGetClassInfo()},
        &refusal));
    PlatformEmptyClipboard();
    return 0;
}
