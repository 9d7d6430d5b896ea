// Palette records and their kinds, the nearest-colour search, HSL conversion, brightness remap tables, the two
// process-wide palettes and the palette holder that frames carry.
#include "engine/frames/Palette.h"

#include "engine/blit/ColorTables.h"
#include "engine/object/ClassInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

int Square(int value) {
    return value * value;
}

} // namespace

// Gives the byte length of a palette's data for each kind. Unknown kinds, including kEmpty, give
// 0, so SetKind then leaves the palette with no buffer.
size_t GetPaletteSize(int32_t kind) {
    switch (kind) {
    case CPalette::kColors256:
        return 768;
    case CPalette::kRemapTable:
        return 256;
    case CPalette::kTable1024:
        return 1024;
    case CPalette::kTable65536:
    case CPalette::kLookup565:
        return 65536;
    case CPalette::kLookup555:
    case CPalette::kCache555:
        return 32768;
    default:
        return 0;
    }
}

CPalette::~CPalette() {
    std::free(m_Data);
}

// The buffer is freed only when the kind changes or kEmpty is asked for; setting the same kind
// again keeps the existing bytes. A new buffer is filled with each index's low byte, so a fresh
// kRemapTable maps every index to itself.
void CPalette::SetKind(int32_t kind) {
    if (kind != m_Kind || kind == kEmpty) {
        std::free(m_Data);
        m_Data = nullptr;
    }
    m_Kind = kind;
    size_t size = GetPaletteSize(kind);
    if (!m_Data && size > 0) {
        m_Data = static_cast<uint8_t*>(std::malloc(size));
        for (size_t i = 0; i < size; ++i)
            m_Data[i] = static_cast<uint8_t>(i & 0xFF);
    }
}

// Entries are stored as blue, green, red triples at 3 * index. Any other kind, a missing buffer or
// an index outside 0..255 reads as black.
void CPalette::GetEntry(int index, uint8_t& red, uint8_t& green, uint8_t& blue) const {
    if (!m_Data || m_Kind != kColors256 || index < 0 || index > 255) {
        red = green = blue = 0;
        return;
    }
    red = m_Data[3 * index + 2];
    green = m_Data[3 * index + 1];
    blue = m_Data[3 * index];
}

void CPalette::SetEntry(int index, uint8_t red, uint8_t green, uint8_t blue) {
    if (!m_Data || m_Kind != kColors256 || index < 0 || index > 255)
        return;
    m_Data[3 * index + 2] = red;
    m_Data[3 * index + 1] = green;
    m_Data[3 * index] = blue;
}

// Copies the kind, every data byte and the parent link. A source with no data, or this palette
// itself, leaves it unchanged.
void CPalette::CopyFrom(const CPalette& source) {
    if (!source.m_Data || &source == this)
        return;
    SetKind(source.m_Kind);
    if (m_Data)
        std::memcpy(m_Data, source.m_Data, GetPaletteSize(m_Kind));
    m_Parent = source.m_Parent;
}

// For kColors256 the range [first, end) is clamped to 0..256 and searched with channel weights
// 30/59/11. The first exact match stops the search, ties keep the lower index, and an empty range
// gives 0. The other kinds are plain table lookups.
uint8_t CPalette::FindNearest(int red, int green, int blue, int first, int end) {
    if (!m_Data)
        return 0;
    switch (m_Kind) {
    case kColors256: {
        first = std::max(first, 0);
        end = std::min(end, 256);
        int best = 0;
        int bestDistance = -1;
        for (int i = first; i < end; ++i) {
            const uint8_t* entry = m_Data + 3 * i;
            int distance = 30 * Square(red - entry[2]) + 59 * Square(green - entry[1]) + 11 * Square(blue - entry[0]);
            if (bestDistance < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
                if (distance == 0)
                    break;
            }
        }
        return static_cast<uint8_t>(best);
    }
    case kLookup555:
        return m_Data[PackRGB555(red, green, blue)];
    case kCache555: {
        uint8_t& cached = m_Data[PackRGB555(red, green, blue)];
        // A cached 0 means not yet computed. The parent searches entries 1 to 254 (end is
        // exclusive), so the looked-up answer is stored for the next call.
        if (cached == 0 && m_Parent)
            cached = m_Parent->FindNearest(red, green, blue, 1, 255);
        return cached;
    }
    case kLookup565:
        return m_Data[PackRGB565(red, green, blue)];
    default:
        return 0;
    }
}

// Function-local statics are built on first use, and the same object is returned to every caller.
CPalette& GetGamePalette() {
    static CPalette s_GamePalette;
    return s_GamePalette;
}

CPalette& GetScreenPalette() {
    static CPalette s_ScreenPalette;
    return s_ScreenPalette;
}

// Expects channels in 0..1 and gives h in degrees [0, 360) with s and l in 0..1; a grey gives h =
// s = 0. Example: (1, 0.5, 0) gives l = 0.5, delta = 1, s = 1 and h = 0.5 * 60 = 30.
void RGBToHSL(float r, float g, float b, float& h, float& s, float& l) {
    float maximum = std::max({r, g, b});
    float minimum = std::min({r, g, b});
    l = (maximum + minimum) / 2;
    if (maximum == minimum) {
        s = 0;
        h = 0;
        return;
    }
    float delta = maximum - minimum;
    s = l <= 0.5f ? delta / (maximum + minimum) : delta / (2 - maximum - minimum);
    if (r == maximum)
        h = (g - b) / delta;
    else if (g == maximum)
        h = 2 + (b - r) / delta;
    else
        h = 4 + (r - g) / delta;
    h *= 60;
    if (h < 0)
        h += 360;
}

// Wraps h by at most one turn, then ramps up over 0..60, holds m2 up to 180, ramps down to 240 and
// holds m1 after that.
float HueToChannel(float m1, float m2, float h) {
    if (h > 360)
        h -= 360;
    if (h < 0)
        h += 360;
    if (h < 60)
        return m1 + (m2 - m1) * h / 60;
    if (h < 180)
        return m2;
    if (h < 240)
        return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

// m2 and m1 are the upper and lower channel levels; red and blue read the hue shifted by plus and
// minus 120. Example: h = 30, s = 1, l = 0.5 gives m2 = 1 and m1 = 0. Red reads 150, giving 1;
// green reads 30, giving 0.5; blue reads 270, giving 0. So (1, 0.5, 0) comes back unchanged.
void HSLToRGB(float h, float s, float l, float& r, float& g, float& b) {
    if (s == 0) {
        r = g = b = l;
        return;
    }
    float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s;
    float m1 = 2 * l - m2;
    r = HueToChannel(m1, m2, h + 120);
    g = HueToChannel(m1, m2, h);
    b = HueToChannel(m1, m2, h - 120);
}

// Starts from an identity table. Each entry in [first, end) then gets its lightness scaled by
// factor / 128 (0.0078125 is 1/128) and is matched in targetPalette, or in palette when that is
// null, within [searchFirst, searchEnd). A factor of 128 leaves the identity table; a factor of 64
// halves lightness, so l = 0.5 becomes 0.25.
void BuildBrightnessRemap(CPalette& remap, CPalette& palette, int factor, int first, int end, int searchFirst,
                          int searchEnd, CPalette* targetPalette) {
    remap.SetKind(CPalette::kRemapTable);
    uint8_t* table = remap.GetData();
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
    CPalette& search = targetPalette ? *targetPalette : palette;
    first = std::max(first, 0);
    end = std::min(end, 256);
    for (int i = first; i < end; ++i) {
        if (factor == 128)
            continue;
        uint8_t red, green, blue;
        palette.GetEntry(i, red, green, blue);
        float h, s, l;
        RGBToHSL(red / 255.0f, green / 255.0f, blue / 255.0f, h, s, l);
        l *= factor * 0.0078125f;
        float r, g, b;
        HSLToRGB(h, s, l, r, g, b);
        // Clamps to 0..1 and rounds to the nearest byte, e.g. 0.5 gives 127.5 + 0.5, which
        // truncates to 128.
        auto toByte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
        table[i] = search.FindNearest(toByte(r), toByte(g), toByte(b), searchFirst, searchEnd);
    }
}

CPaletteHolder::CPaletteHolder() {
    ConstructPropertyMembers(SGetClassInfo());
}

CPaletteHolder::~CPaletteHolder() {
    DestroyPropertyMembers(SGetClassInfo());
}

IMPLEMENT_CLASS_INFO(CPaletteHolder, CObject::SGetClassInfo(), 1.0f, false, nullptr);

// ---- median cut ----

namespace {

// The histogram is a 64 x 64 x 64 cube of int32 counts, indexed i * 4096 + j * 64 + k, so it must
// hold 262144 counts.
constexpr int kAxisCells = 64;

// Holds the count, the count-weighted coordinate sums per axis and the weighted sum of squared
// coordinates. These are additive, so slices can be summed and a part taken away from a whole.
struct CCutStats {
    int64_t n = 0;
    int64_t sum[3] = {0, 0, 0};
    int64_t squares = 0;

    void Add(const CCutStats& other) {
        n += other.n;
        for (int a = 0; a < 3; ++a)
            sum[a] += other.sum[a];
        squares += other.squares;
    }
    void Subtract(const CCutStats& other) {
        n -= other.n;
        for (int a = 0; a < 3; ++a)
            sum[a] -= other.sum[a];
        squares -= other.squares;
    }
    // The spread of the cells around their mean, truncated.
    int64_t Error() const {
        // Computes squares minus |sum|^2 / n, the total squared distance from the mean. Example:
        // one count each at coordinates 0 and 2 on one axis gives 4 - 4 / 2 = 2, i.e. a distance
        // of 1 each.
        if (n == 0)
            return 0;
        double mean =
            (double(sum[0]) * double(sum[0]) + double(sum[1]) * double(sum[1]) + double(sum[2]) * double(sum[2])) /
            double(n);
        return int64_t(double(squares) - mean);
    }
};

struct CCutBox {
    int lo[3];
    int hi[3];
    CCutStats stats;
    int64_t error = 0;
    // True when the box spans more than one cell on any axis.
    bool Splittable() const { return (hi[0] - lo[0]) + (hi[1] - lo[1]) + (hi[2] - lo[2]) != 0; }
};

int32_t CellCount(const int32_t* histogram, int i, int j, int k) {
    return histogram[i * kAxisCells * kAxisCells + j * kAxisCells + k];
}

// Shrinks the box to the tight bounds of its non-zero cells and recomputes its statistics.
void ShrinkBox(const int32_t* histogram, CCutBox& box) {
    int lo[3] = {kAxisCells, kAxisCells, kAxisCells};
    int hi[3] = {-1, -1, -1};
    CCutStats stats;
    for (int i = box.lo[0]; i <= box.hi[0]; ++i)
        for (int j = box.lo[1]; j <= box.hi[1]; ++j)
            for (int k = box.lo[2]; k <= box.hi[2]; ++k) {
                int64_t count = CellCount(histogram, i, j, k);
                if (count == 0)
                    continue;
                const int c[3] = {i, j, k};
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], c[a]);
                    hi[a] = std::max(hi[a], c[a]);
                    stats.sum[a] += count * c[a];
                }
                stats.n += count;
                stats.squares += count * (int64_t(i) * i + int64_t(j) * j + int64_t(k) * k);
            }
    // An empty box collapses to the single cell at its old low corner, with zero statistics.
    if (stats.n == 0) {
        for (int a = 0; a < 3; ++a)
            hi[a] = lo[a] = box.lo[a];
    }
    for (int a = 0; a < 3; ++a) {
        box.lo[a] = lo[a];
        box.hi[a] = hi[a];
    }
    box.stats = stats;
    box.error = stats.Error();
}

// Finds the cheapest cut of the box: axis and last lower slice. False when no cut exists.
bool FindBestCut(const int32_t* histogram, const CCutBox& box, int& bestAxis, int& bestPosition) {
    std::vector<CCutStats> slices[3];
    for (int a = 0; a < 3; ++a)
        slices[a].assign(size_t(box.hi[a] - box.lo[a] + 1), CCutStats());
    for (int i = box.lo[0]; i <= box.hi[0]; ++i)
        for (int j = box.lo[1]; j <= box.hi[1]; ++j)
            for (int k = box.lo[2]; k <= box.hi[2]; ++k) {
                int64_t count = CellCount(histogram, i, j, k);
                if (count == 0)
                    continue;
                const int c[3] = {i, j, k};
                CCutStats cell;
                cell.n = count;
                for (int a = 0; a < 3; ++a)
                    cell.sum[a] = count * c[a];
                cell.squares = count * (int64_t(i) * i + int64_t(j) * j + int64_t(k) * k);
                for (int a = 0; a < 3; ++a)
                    slices[a][size_t(c[a] - box.lo[a])].Add(cell);
            }
    bool found = false;
    int64_t bestCost = 0;
    for (int a = 0; a < 3; ++a) {
        CCutStats lower;
        for (int x = box.lo[a]; x < box.hi[a]; ++x) {
            lower.Add(slices[a][size_t(x - box.lo[a])]);
            CCutStats upper = box.stats;
            upper.Subtract(lower);
            int64_t cost = lower.Error() + upper.Error();
            if (!found || cost < bestCost) {
                found = true;
                bestCost = cost;
                bestAxis = a;
                bestPosition = x;
            }
        }
    }
    return found;
}

} // namespace

// Resets to 256 black entries with entry 255 white, then runs a median cut. Returns 1 only when
// the reservation fails, otherwise 0. The reservations let boxes grow to colourCount without
// reallocating while the lambdas and indices refer to it.
int CPalette::BuildBestPalette(const int32_t* histogram, int firstEntry, int colourCount) {
    SetKind(kColors256);
    std::memset(m_Data, 0, 768);
    SetEntry(255, 255, 255, 255);
    m_LastColorCount = 0;
    std::vector<CCutBox> boxes;
    // Holds indices into boxes of the splittable boxes as a max-heap on error, so the box with the
    // largest error is split next.
    std::vector<size_t> heap;
    try {
        boxes.reserve(size_t(std::max(colourCount, 1)));
        heap.reserve(size_t(std::max(colourCount, 1)));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    if (colourCount <= 0)
        return 0;
    CCutBox whole;
    for (int a = 0; a < 3; ++a) {
        whole.lo[a] = 0;
        whole.hi[a] = kAxisCells - 1;
    }
    ShrinkBox(histogram, whole);
    if (whole.stats.n == 0)
        return 0;
    boxes.push_back(whole);
    auto larger = [&](size_t a, size_t b) { return boxes[a].error > boxes[b].error; };
    auto siftUp = [&](size_t at) {
        while (at > 0) {
            size_t parent = (at - 1) / 2;
            if (!larger(heap[at], heap[parent]))
                break;
            std::swap(heap[at], heap[parent]);
            at = parent;
        }
    };
    auto siftDown = [&](size_t at) {
        for (;;) {
            size_t left = 2 * at + 1, right = left + 1, top = at;
            if (left < heap.size() && larger(heap[left], heap[top]))
                top = left;
            if (right < heap.size() && larger(heap[right], heap[top]))
                top = right;
            if (top == at)
                break;
            std::swap(heap[at], heap[top]);
            at = top;
        }
    };
    if (whole.Splittable())
        heap.push_back(0);
    while (int(boxes.size()) < colourCount && !heap.empty()) {
        size_t taken = heap[0];
        int axis = 0, position = 0;
        // A box with no cut is dropped from the heap but stays a colour.
        if (!FindBestCut(histogram, boxes[taken], axis, position)) {
            heap[0] = heap.back();
            heap.pop_back();
            if (!heap.empty())
                siftDown(0);
            continue;
        }
        // The upper half takes the slices after position and the taken box keeps the rest; both
        // are shrunk, so their statistics and errors are fresh.
        CCutBox upper = boxes[taken];
        upper.lo[axis] = position + 1;
        boxes[taken].hi[axis] = position;
        ShrinkBox(histogram, boxes[taken]);
        ShrinkBox(histogram, upper);
        boxes.push_back(upper);
        // The taken box is still at the heap root, so sifting it down restores heap order; if it
        // can no longer split, the last heap item replaces it.
        if (boxes[taken].Splittable()) {
            siftDown(0);
        } else {
            heap[0] = heap.back();
            heap.pop_back();
            if (!heap.empty())
                siftDown(0);
        }
        if (upper.Splittable()) {
            heap.push_back(boxes.size() - 1);
            siftUp(heap.size() - 1);
        }
    }
    // Writes each box's mean, one box per entry from firstEntry on. Axis 0 lands in the byte
    // GetEntry reads as blue. Cell coordinates are scaled by 4 with rounding, e.g. n = 2 and sum =
    // 63 give (252 + 1) / 2 = 126. Boxes past entry 255 are not written, though m_LastColorCount
    // still counts them.
    int entry = firstEntry;
    for (const CCutBox& box : boxes) {
        if (entry > 255)
            break;
        int64_t n = box.stats.n;
        uint8_t* bytes = m_Data + 3 * entry;
        for (int a = 0; a < 3; ++a)
            bytes[a] = static_cast<uint8_t>(std::min<int64_t>(255, (box.stats.sum[a] * 4 + n / 2) / n));
        ++entry;
    }
    m_LastColorCount = int(boxes.size());
    return 0;
}
