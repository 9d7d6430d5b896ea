// Feeds arbitrary bytes to the polygon readers: the first byte chooses a "POLY2D" block or the text form. Whatever
// is read must survive every query, the swept test and offsetting, and write and read back to the same points.
#include "engine/files/File.h"
#include "engine/shapes/Polygon2D.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Bit-for-bit, so that points that are not numbers compare too.
bool SameBits(const CPolygon2D& a, const CPolygon2D& b) {
    return a.GetPointCount() == b.GetPointCount() &&
           (a.GetPointCount() == 0 || std::memcmp(a.GetPoints(), b.GetPoints(), a.GetPointCount() * 8) == 0);
}

void Exercise(const CPolygon2D& polygon) {
    CPolygon2D box;
    const CFPoint corners[] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}};
    box.SetPoints(corners, 5);
    polygon.ContainsPoint(3, 4);
    polygon.IsNear(3, 4, 5);
    float distance = 0;
    float along = 0;
    polygon.NearestSegment(CFPoint(1, 2), 8, &distance, -1, &along);
    polygon.NearestPoint(CFPoint(1, 2), &distance, 0);
    polygon.GetTotalTurn();
    polygon.GetLength(0);
    polygon.Intersect(CFPoint(5, 5), &box, CFPoint(0, 0));
    box.Intersect(CFPoint(0, 0), &polygon, CFPoint(5, 5));
    CMovementSegment motion;
    motion.SetFromVector(CFPoint(30, 17));
    CPolygonContact contact;
    polygon.Collide(CFPoint(-20, -20), box, CFPoint(0, 0), motion, contact);
    CPolygonContact back;
    box.Collide(CFPoint(-20, -20), polygon, CFPoint(0, 0), motion, back);
    CPolygon2D grown(polygon);
    grown.Offset(2.5f);
    grown.GetBoundsAt(CFPoint(1.5f, 2.5f));

    CFile file;
    file.AttachBuf(new CMemFileBuf, FILE_READ | FILE_WRITE);
    if (!polygon.WriteBinary(file))
        abort();
    file.Seek(0);
    CPolygon2D again;
    if (!again.ReadBinary(file) || !SameBits(again, polygon))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    CPolygon2D polygon;
    if (data[0] & 1) {
        CFile file;
        file.AttachBuf(new CMemFileBuf, FILE_READ | FILE_WRITE);
        file.Write(data + 1, size - 1);
        file.Seek(0);
        if (!polygon.ReadBinary(file))
            return 0;
    } else {
        std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        polygon.AppendFromText(text.c_str());
        CJString written;
        polygon.FormatText(written);
        CPolygon2D reread;
        reread.AppendFromText(written.GetText());
    }
    Exercise(polygon);
    return 0;
}
