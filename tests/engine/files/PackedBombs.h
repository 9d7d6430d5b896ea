// Compressed blocks that claim or hold more than a file of their kind may take, as a hostile file from outside
// would: a header that claims more than the stream could ever give, an honest header over a stream that inflates
// to that much, and a header that claims little over a stream that goes on far past the claim; and packed files
// damaged in other ways.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// The block's nine header bytes: 1, then the compressed and the claimed length, little-endian.
inline std::string PackedBlockHeader(uint32_t compressedLength, uint32_t claimedLength) {
    std::string header(9, '\0');
    header[0] = 1;
    for (int i = 0; i < 4; ++i) {
        header[static_cast<size_t>(1 + i)] = static_cast<char>((compressedLength >> (8 * i)) & 0xFF);
        header[static_cast<size_t>(5 + i)] = static_cast<char>((claimedLength >> (8 * i)) & 0xFF);
    }
    return header;
}

// A zlib stream of that many bytes of 'x', made a piece at a time (a few kilobytes per megabyte).
inline std::string DeflatedRun(uint64_t bytes) {
    z_stream stream{};
    deflateInit(&stream, 9);
    const std::string piece(1u << 20, 'x');
    std::string out;
    char buffer[1u << 16];
    uint64_t left = bytes;
    int flush = Z_NO_FLUSH;
    do {
        const uint64_t now = left < piece.size() ? left : piece.size();
        left -= now;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(now);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// A whole block: a stream of actualBytes under a header that claims claimedBytes.
inline std::string PackedBlock(uint64_t actualBytes, uint32_t claimedBytes) {
    const std::string stream = DeflatedRun(actualBytes);
    return PackedBlockHeader(static_cast<uint32_t>(stream.size()), claimedBytes) + stream;
}

// The file's text packed as the game packs it: header and zlib stream.
inline std::string PackedFile(const std::string& text) {
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    std::string stream(length, '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 6);
    stream.resize(length);
    return PackedBlockHeader(static_cast<uint32_t>(length), static_cast<uint32_t>(text.size())) + stream;
}

// A packed file damaged in one way, as a broken download or a hostile file would be.
struct CDamagedPackedFile {
    const char* m_Kind;
    std::string m_Bytes;
};

// Ten ways of damaging the packed form of the text: headers that lie about either length, a stream changed or
// cut, a header with nothing after it. The text should pack to more than 100 bytes.
inline std::vector<CDamagedPackedFile> MakeDamagedPackedFiles(const std::string& text) {
    const std::string packed = PackedFile(text);
    const std::string stream = packed.substr(9);
    const auto length = static_cast<uint32_t>(stream.size());
    const auto size = static_cast<uint32_t>(text.size());
    std::string flipped = stream;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0xFF);
    return {
        {"a claimed size of half", PackedBlockHeader(length, size / 2) + stream},
        {"a claimed size of double", PackedBlockHeader(length, size * 2) + stream},
        {"a claimed size of 0", PackedBlockHeader(length, 0) + stream},
        {"a claimed size of 64 MiB", PackedBlockHeader(length, 64u << 20) + stream},
        {"a packed length of 10 MiB", PackedBlockHeader(10u << 20, size) + stream},
        {"a packed length of 100 bytes", PackedBlockHeader(100, size) + stream},
        {"a packed length of 4 GiB", PackedBlockHeader(0xFFFFFFFFu, size) + stream},
        {"a flipped byte", PackedBlockHeader(length, size) + flipped},
        {"a truncated file", packed.substr(0, packed.size() / 2)},
        {"a header alone", packed.substr(0, 9)},
    };
}

// A file that would inflate past a limit of limitBytes, and the start of what its refusal says.
struct CPackedBomb {
    const char* m_Kind;
    std::string m_Bytes;
    std::string m_Told;
};

// The three kinds of oversized file for a limit of limitBytes (a whole number of megabytes). The first two are
// refused for what their headers claim, before anything is inflated, so their streams are left out.
inline std::vector<CPackedBomb> MakePackedBombs(uint64_t limitBytes) {
    const std::string limit = std::to_string(limitBytes >> 20) + " MB";
    const auto claimed = [](uint64_t bytes) {
        const auto claim = static_cast<uint32_t>(bytes);
        return PackedBlockHeader(claim / 1000, claim) + std::string(claim / 1000, 'z');
    };
    std::vector<CPackedBomb> bombs;
    bombs.push_back({"an honest header", claimed(limitBytes + limitBytes / 4),
                     "unpacked, the file would take " + std::to_string((limitBytes + limitBytes / 4) >> 20) +
                         " MB, more than the " + limit});
    bombs.push_back({"a header that claims 4 GiB", claimed(0xFFFFFFFFu),
                     "unpacked, the file would take 4096 MB, more than the " + limit});
    bombs.push_back({"a header that claims half the limit over a stream that goes on past it",
                     PackedBlock(limitBytes + limitBytes / 8, static_cast<uint32_t>(limitBytes / 2)),
                     "unpacked, the file would take more than the " + limit});
    return bombs;
}
