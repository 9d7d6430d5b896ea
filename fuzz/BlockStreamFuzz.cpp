// Feeds arbitrary bytes to a silent block stream as received blocks: headers are resolved through the reader
// list, and the readers read every kind of value and list reference the stream offers.
#include "engine/files/BlockStream.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CFuzzNames : public CSimpleVirtualArray {
public:
    explicit CFuzzNames(std::vector<std::string> names) : m_Names(std::move(names)) {}
    const char *GetItemName(int index) override { return m_Names[static_cast<size_t>(index)].c_str(); }
    CJString GetItemNameString(int index) override { return CJString(GetItemName(index)); }
    int GetCount() override { return static_cast<int>(m_Names.size()); }

private:
    std::vector<std::string> m_Names;
};

CFuzzNames &Things() {
    static CFuzzNames list({"Ball", "Brick", "Ship", "Sub/Boat"});
    return list;
}

CFuzzNames &Single() {
    static CFuzzNames list({"Only"});
    return list;
}

int ReadValues(CBlockStream &stream) {
    uint8_t shape = 0;
    stream.ReadByte(shape);
    const int32_t min = -static_cast<int32_t>(shape) * 977;
    const int32_t max = static_cast<int32_t>(shape) * 131071;
    const int32_t ranged = stream.ReadRangedInt(min, max);
    if (ranged < min || ranged > max)
        std::abort();
    stream.ReadRangedInt(INT32_MIN, INT32_MAX - static_cast<int32_t>(shape));
    stream.ReadBits(shape % 33);
    stream.ReadBool();
    int32_t a = 0;
    int32_t b = 0;
    stream.ReadPair(a, b);
    CFPoint point;
    stream.ReadPair(point);
    stream.ReadRangedPoint(-640, 640, shape & 1 ? 0 : -480, shape & 1 ? 0 : 480);
    CJString text;
    stream.ReadString(text);
    stream.ReadASCII();
    uint8_t bytes[16];
    stream.ReadBytes(bytes, shape % sizeof bytes);
    return 0;
}

int ReadReferences(CBlockStream &stream) {
    for (CFuzzNames *list : {&Things(), &Single()}) {
        const int index = stream.ReadListIndex(*list);
        if (index < -1 || index >= list->GetCount() || (index == -1 && !stream.HasError()))
            std::abort();
        if (stream.HasError())
            break;
    }
    return 0;
}

CBlockReaderFunction g_Values("!FuzzValues", 1, ReadValues);
CBlockReaderFunction g_References("!FuzzReferences", 1, ReadReferences);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CBlockStream stream;
    stream.SetSilent(true);
    stream.RegisterReaders(1);
    stream.ResetListIndexes();
    stream.AppendBytes(data, size);
    // A remote side with a single reader sends empty headers, so a block that reads nothing makes no progress.
    for (int blocks = 0; blocks < 10000 && stream.HasBytes(1); ++blocks) {
        const size_t before = stream.GetReadPosition();
        if (!stream.ReadBlock() || stream.GetReadPosition() == before)
            break;
    }
    return 0;
}
