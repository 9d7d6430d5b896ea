// The sound readers. Scratch buffers and vorbisfile records come from two process-wide pools that hand out a
// free block or make a new one; the music stream's timer thread takes scratch buffers too, so the pools are
// guarded by a lock.
#include "engine/app/SoundReader.h"

#include "engine/app/AdpcmDecoder.h"
#include "engine/files/File.h"
#include "engine/files/Settings.h"
#include "engine/object/PerformanceMonitor.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <strings.h>

namespace {

// Blocks of one size, handed out and given back, never freed before the process ends.
class CBlockPool {
public:
    // Every block of a pool has this one size, fixed when the pool is made.
    explicit CBlockPool(size_t blockBytes) : m_BlockBytes(blockBytes) {}

    // The first call makes three zeroed blocks. Later calls hand out the first free block found by
    // a scan; when all are taken, a new block is added already marked as taken, so a fourth
    // concurrent Take grows the pool to four.
    void* Take() {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Blocks.empty()) {
            for (int i = 0; i < 3; ++i) {
                m_Blocks.push_back(new uint8_t[m_BlockBytes]());
                m_Free.push_back(1);
            }
        }
        for (size_t i = 0; i < m_Blocks.size(); ++i) {
            if (m_Free[i]) {
                m_Free[i] = 0;
                return m_Blocks[i];
            }
        }
        m_Blocks.push_back(new uint8_t[m_BlockBytes]());
        m_Free.push_back(0);
        return m_Blocks.back();
    }

    // Give marks the matching block free again and frees no memory. A pointer that did not come
    // from this pool matches nothing and is ignored.
    void Give(void* block) {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (size_t i = 0; i < m_Blocks.size(); ++i) {
            if (m_Blocks[i] == block)
                m_Free[i] = 1;
        }
    }

private:
    size_t m_BlockBytes;
    std::mutex m_Lock;
    // m_Blocks and m_Free are parallel: m_Free[i] is 1 while m_Blocks[i] may be handed out.
    std::vector<uint8_t*> m_Blocks;
    std::vector<uint8_t> m_Free;
};

CBlockPool& GetScratchPool() {
    // The pool is made on first use and never deleted, so it is still there for readers destroyed
    // at any point before the process ends.
    static CBlockPool* s_Pool = new CBlockPool(CSoundReader::kScratchBytes);
    return *s_Pool;
}

CBlockPool& GetDecoderPool() {
    // Blocks are sized for one vorbisfile record, so each COggSoundReader borrows its decoder
    // state from here rather than allocating it.
    static CBlockPool* s_Pool = new CBlockPool(sizeof(OggVorbis_File));
    return *s_Pool;
}

CPerformanceMonitor& GetSoundLoadMonitor() {
    static CPerformanceMonitor monitor("SoundLoad");
    return monitor;
}

// Times a read on the main thread only.
class CTimedRead {
public:
    // The measure begins in the constructor and ends in the destructor, so every return path of a
    // Read closes it.
    explicit CTimedRead(bool timed) : m_Timed(timed) {
        if (m_Timed)
            GetSoundLoadMonitor().Begin();
    }
    ~CTimedRead() {
        if (m_Timed)
            GetSoundLoadMonitor().End();
    }

private:
    bool m_Timed;
};

// Bytes are read little-endian whatever the host order: 01 02 03 04 gives 0x04030201.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A short read counts as a failure.
bool ReadExactly(CFile& file, void* data, size_t n) {
    return file.Read(data, n) == n;
}

// Sizes and positions are held in int32_t, so decoded sizes are capped at, or rejected above, this
// value.
constexpr int32_t kMaxDecodedSize = std::numeric_limits<int32_t>::max();
// More channels than any sound card plays; it also keeps the bytes per frame within their 16-bit field.
constexpr uint16_t kMaxChannels = 8;
constexpr uint16_t kFormatExtensible = 0xFFFE;

} // namespace

// For example, 2 channels at 16 bits and 44100 Hz give a block align of 4 and 176400 bytes per
// second.
CWaveFormat CWaveFormat::MakePcm(int channels, uint32_t rate, int bits) {
    CWaveFormat format;
    format.m_FormatTag = 1;
    format.m_Channels = static_cast<uint16_t>(channels);
    format.m_SamplesPerSec = rate;
    format.m_BitsPerSample = static_cast<uint16_t>(bits);
    format.m_BlockAlign = static_cast<uint16_t>(bits / 8 * channels);
    format.m_AvgBytesPerSec = format.m_BlockAlign * rate;
    format.m_ExtraSize = 0;
    return format;
}

// The format tag, block align and extra size are not compared.
bool CWaveFormat::Matches(const CWaveFormat& other) const {
    return m_AvgBytesPerSec == other.m_AvgBytesPerSec && m_Channels == other.m_Channels &&
           m_BitsPerSample == other.m_BitsPerSample && m_SamplesPerSec == other.m_SamplesPerSec;
}

CSoundReader::~CSoundReader() {
    // Close is virtual, but derived parts are gone by now: each derived destructor closes its own state first.
    CSoundReader::Close();
}

// Close gives the scratch buffer back and deletes the owned file. A second call finds both null
// and does nothing.
void CSoundReader::Close() {
    if (m_Scratch) {
        GetScratchPool().Give(m_Scratch);
        m_Scratch = nullptr;
    }
    if (m_File) {
        m_File->Close();
        delete m_File;
        m_File = nullptr;
    }
}

// From here on the reader owns the file, even when the Open that follows fails: deleting the
// reader deletes the file.
void CSoundReader::TakeFile(CFile* file) {
    Close();
    m_File = file;
    m_Error = CJString();
}

// The message reads as "path: what", for example "x.wav: no \"data\" chunk". The result is always
// false, so callers can return Fail(...).
bool CSoundReader::Fail(const char* what) {
    m_Error.Format("%s: %s", m_File ? m_File->GetPath() : "(no file)", what);
    return false;
}

// Every reader delivers PCM, so the reported tag is PCM and no extra bytes are reported.
void CSoundReader::GetFormat(CWaveFormat& format) const {
    format = m_Format;
    format.m_FormatTag = 1;
    format.m_ExtraSize = 0;
}

// The buffer is taken on first need and kept until Close.
uint8_t* CSoundReader::GetScratch() {
    if (!m_Scratch)
        m_Scratch = static_cast<uint8_t*>(GetScratchPool().Take());
    return m_Scratch;
}

// This fills two destinations in order through the scratch buffer. Say first holds 100 bytes and
// second 50, and 120 bytes are read: 100 go to first and 20 to second.
int32_t CSoundReader::ReadSplit(void* first, int32_t firstBytes, void* second, int32_t secondBytes) {
    if (second == nullptr || secondBytes == 0)
        return Read(first, firstBytes);
    // The request is capped at kScratchBytes, so a larger pair of regions gets fewer bytes than
    // asked.
    const int32_t total = std::min(firstBytes + secondBytes, kScratchBytes);
    uint8_t* scratch = GetScratch();
    const int32_t read = Read(scratch, total);
    const int32_t head = std::min(read, firstBytes);
    std::memcpy(first, scratch, static_cast<size_t>(head));
    if (read > head)
        std::memcpy(second, scratch + head, static_cast<size_t>(read - head));
    return read;
}

int32_t CSoundReader::ReadMix(void* first, int32_t firstBytes, void* second, int32_t secondBytes, float weight) {
    if (second == nullptr)
        secondBytes = 0;
    const int32_t total = std::min(firstBytes + secondBytes, kScratchBytes);
    uint8_t* scratch = GetScratch();
    const int32_t read = Read(scratch, total);
    // Samples the second reader did not deliver mix as silence, so the first reader's share still fades.
    std::memset(scratch + read, 0, static_cast<size_t>(total - read));
    // The byte counts are halved because the samples are 16-bit.
    const int32_t head = std::min(total, firstBytes);
    MixSamples(head / 2, static_cast<int16_t*>(first), reinterpret_cast<const int16_t*>(scratch), weight);
    if (total > head)
        MixSamples((total - head) / 2, static_cast<int16_t*>(second), reinterpret_cast<const int16_t*>(scratch + head),
                   weight);
    return read;
}

// The blend is t + (1 - weight)(s - t). Weight 1 keeps the target, weight 0 takes the source, and
// t = 1000, s = 2000, weight 0.25 gives 1750.
void MixSamples(int32_t count, int16_t* target, const int16_t* source, float weight) {
    for (int32_t i = 0; i < count; ++i) {
        int16_t t;
        int16_t s;
        // memcpy lets the buffers sit at any alignment.
        std::memcpy(&t, target + i, sizeof t);
        std::memcpy(&s, source + i, sizeof s);
        const float mixed = static_cast<float>(t) + (1.0f - weight) * static_cast<float>(s - t);
        // The result is clamped to ±32767, so -32768 never results.
        const int32_t value = std::clamp(static_cast<int32_t>(mixed), -32767, 32767);
        const int16_t result = static_cast<int16_t>(value);
        std::memcpy(target + i, &result, sizeof result);
    }
}

// ---------------------------------------------------------------------------------------------------------------

CWaveSoundReader::CWaveSoundReader() = default;

CWaveSoundReader::~CWaveSoundReader() {
    Close();
}

// The base closes first. The counters are reset, and with m_File now null, Read returns 0 until
// the next Open.
void CWaveSoundReader::Close() {
    CSoundReader::Close();
    m_Decoder.reset();
    m_Source.clear();
    m_Source.shrink_to_fit();
    m_Decoded.clear();
    m_DecodedOffset = 0;
    m_Delivered = 0;
    m_Consumed = 0;
}

bool CWaveSoundReader::Open(CFile* file) {
    TakeFile(file);
    m_Decoder.reset();
    uint8_t header[12];
    if (!ReadExactly(*file, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return Fail("not a RIFF/WAVE file");
    const int64_t fileSize = file->GetSize();
    // The RIFF size counts from byte 8, and the end is clamped to the real file size.
    const int64_t riffEnd = std::min<int64_t>(static_cast<int64_t>(Le32(header + 4)) + 8, fileSize);
    bool haveFormat = false;
    bool haveData = false;
    bool haveFact = false;
    uint32_t factSamples = 0;
    int64_t dataSize = 0;
    std::vector<uint8_t> formatExtra;
    int64_t position = 12;
    // Chunks are walked until both "fmt " and "data" are found, or until no 8-byte chunk header
    // fits before the end.
    while (!(haveFormat && haveData) && position + 8 <= riffEnd) {
        uint8_t chunk[8];
        if (!file->Seek(position) || !ReadExactly(*file, chunk, sizeof chunk))
            break;
        const uint32_t size = Le32(chunk + 4);
        const int64_t body = position + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t record[18] = {};
            if (size < 16 || !ReadExactly(*file, record, 16))
                return Fail("the \"fmt \" chunk is too short");
            m_Format.m_FormatTag = Le16(record);
            m_Format.m_Channels = Le16(record + 2);
            m_Format.m_SamplesPerSec = Le32(record + 4);
            m_Format.m_AvgBytesPerSec = Le32(record + 8);
            m_Format.m_BlockAlign = Le16(record + 12);
            m_Format.m_BitsPerSample = Le16(record + 14);
            m_Format.m_ExtraSize = 0;
            // What follows the 18-byte record (sample counts and coefficients of compressed formats).
            if (size > 18) {
                // Extra bytes beyond the 18-byte record are capped at 1024. If reading them fails,
                // there are simply none.
                formatExtra.resize(std::min<uint32_t>(size - 18, 1024));
                if (!file->Seek(body + 18) || !ReadExactly(*file, formatExtra.data(), formatExtra.size()))
                    formatExtra.clear();
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            m_DataStart = body;
            // The data size is clamped to the bytes actually present after the chunk header.
            dataSize = std::min<int64_t>(size, std::max<int64_t>(fileSize - body, 0));
            haveData = true;
        } else if (std::memcmp(chunk, "fact", 4) == 0) {
            uint8_t count[4];
            if (size >= 4 && ReadExactly(*file, count, 4)) {
                factSamples = Le32(count);
                haveFact = true;
            }
        }
        // Chunks are padded to an even size.
        position = body + static_cast<int64_t>(size) + (size & 1);
    }
    if (!haveFormat)
        return Fail("no \"fmt \" chunk");
    if (!haveData)
        return Fail("no \"data\" chunk");
    if (m_Format.m_Channels == 0 || m_Format.m_SamplesPerSec == 0)
        return Fail("the format has no channels or no sample rate");
    if (m_Format.m_Channels > kMaxChannels)
        return Fail("the format has too many channels");
    // The extensible header names its real format in the first two bytes of its sub-format identifier, after
    // the valid bits and the channel mask; the rest of the identifier is the same for every such format.
    if (m_Format.m_FormatTag == kFormatExtensible) {
        static const uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        // The extra bytes start after the 18-byte record, and the identifier fills bytes 6 to 21
        // of them, hence the minimum of 22. Its first two bytes become the tag and the other
        // fourteen must equal the table.
        if (formatExtra.size() < 22 || std::memcmp(formatExtra.data() + 8, kSubFormatTail, 14) != 0)
            return Fail("the extensible format names no known sub-format");
        m_Format.m_FormatTag = Le16(formatExtra.data() + 6);
        // The decoder that follows is given no extension bytes for this format.
        formatExtra.clear();
    }
    m_DataSize = static_cast<int32_t>(std::min<int64_t>(dataSize, kMaxDecodedSize));
    if (!file->Seek(m_DataStart))
        return Fail("the data cannot be reached");
    if (m_Format.m_FormatTag == 1) {
        if (m_Format.m_BitsPerSample != 8 && m_Format.m_BitsPerSample != 16)
            return Fail("only 8- and 16-bit PCM is supported");
        // The format is rebuilt so that block align and bytes per second are computed rather than
        // taken from the file.
        m_Format = CWaveFormat::MakePcm(m_Format.m_Channels, m_Format.m_SamplesPerSec, m_Format.m_BitsPerSample);
        // This rounds down to whole frames: 1001 data bytes of 16-bit stereo (align 4) give 1000.
        m_DecodedSize = m_DataSize - m_DataSize % m_Format.m_BlockAlign;
        return true;
    }
    // The decoder is chosen by tag; an unsupported tag yields null.
    m_Decoder.reset(CAdpcmDecoder::Create(m_Format.m_FormatTag, m_Format.m_Channels, m_Format.m_BlockAlign,
                                          formatExtra.data(), formatExtra.size()));
    if (!m_Decoder)
        return Fail("the compressed format is not supported");
    // The sample count is the "fact" chunk's, but never more than the blocks hold; without the chunk the blocks
    // give it.
    uint64_t samples = m_Decoder->SamplesInData(static_cast<uint64_t>(m_DataSize));
    if (haveFact)
        samples = std::min<uint64_t>(samples, factSamples);
    m_Format = CWaveFormat::MakePcm(m_Format.m_Channels, m_Format.m_SamplesPerSec, 16);
    // For example, 1000 samples of 16-bit stereo give 4000 decoded bytes.
    const uint64_t decoded = samples * m_Format.m_BlockAlign;
    if (decoded > static_cast<uint64_t>(kMaxDecodedSize))
        return Fail("the sound is too long");
    m_DecodedSize = static_cast<int32_t>(decoded);
    return true;
}

// This reads one compressed block, or the shorter rest of the data, and decodes it into m_Decoded.
// The end of data, a short read and a decode failure all return false; the last two also set
// m_Consumed to m_DataSize, so later calls stop at once.
bool CWaveSoundReader::DecodeNextBlock() {
    const int32_t left = m_DataSize - m_Consumed;
    if (left <= 0)
        return false;
    const uint32_t bytes = std::min<uint32_t>(static_cast<uint32_t>(left), m_Decoder->GetBlockAlign());
    if (m_Source.size() < bytes)
        m_Source.resize(bytes);
    const size_t read = m_File->Read(m_Source.data(), bytes);
    m_Consumed += static_cast<int32_t>(read);
    m_DecodedOffset = 0;
    if (read < bytes) {
        m_Consumed = m_DataSize;
        m_Decoded.clear();
        return false;
    }
    if (!m_Decoder->DecodeBlock(m_Source.data(), bytes, m_Decoded)) {
        // A broken block ends the sound here; the rest is silence.
        m_Consumed = m_DataSize;
        return false;
    }
    return true;
}

// Bytes are served from the decoded block, and a new block is decoded whenever it runs dry. The
// request never passes the decoded size.
int32_t CWaveSoundReader::ReadCompressed(uint8_t* buffer, int32_t bytes) {
    bytes = std::min(bytes, m_DecodedSize - m_Delivered);
    if (bytes <= 0)
        return 0;
    int32_t done = 0;
    while (done < bytes) {
        const size_t available = m_Decoded.size() * sizeof(int16_t) - m_DecodedOffset;
        if (available == 0) {
            if (!DecodeNextBlock())
                break;
            continue;
        }
        const size_t n = std::min(available, static_cast<size_t>(bytes - done));
        std::memcpy(buffer + done, reinterpret_cast<const uint8_t*>(m_Decoded.data()) + m_DecodedOffset, n);
        m_DecodedOffset += n;
        done += static_cast<int32_t>(n);
    }
    // A source that ends before its decoded size is made up with silence.
    if (done < bytes) {
        std::memset(buffer + done, 0, static_cast<size_t>(bytes - done));
        done = bytes;
    }
    m_Delivered += done;
    return done;
}

int32_t CWaveSoundReader::Read(void* buffer, int32_t bytes) {
    CTimedRead timing(m_Timed);
    if (!m_File || bytes <= 0)
        return 0;
    if (m_Decoder)
        return ReadCompressed(static_cast<uint8_t*>(buffer), bytes);
    // PCM reads stop at the decoded size, so bytes of chunks after "data" are never delivered.
    bytes = std::min(bytes, m_DecodedSize - m_Delivered);
    if (bytes <= 0)
        return 0;
    const int32_t read = static_cast<int32_t>(m_File->Read(buffer, static_cast<size_t>(bytes)));
    m_Delivered += read;
    return read;
}

// Tell is a count of decoded bytes, not a file position.
int32_t CWaveSoundReader::Tell() {
    return m_Delivered;
}

bool CWaveSoundReader::Seek(int32_t position) {
    if (!m_File)
        return false;
    // The position is clamped to the range 0 to the decoded size.
    position = std::clamp(position, 0, m_DecodedSize);
    if (!m_Decoder) {
        // PCM positions are rounded down to a frame: 1003 with align 4 becomes 1000.
        position -= position % m_Format.m_BlockAlign;
        m_Delivered = position;
        return m_File->Seek(m_DataStart + position);
    }
    // The block holding the position is decoded again and the samples before the position are skipped.
    const uint32_t blockBytes = m_Decoder->GetSamplesPerBlock() * m_Format.m_BlockAlign;
    const uint32_t block = static_cast<uint32_t>(position) / blockBytes;
    m_Consumed =
        static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(block) * m_Decoder->GetBlockAlign(), m_DataSize));
    m_Decoded.clear();
    m_DecodedOffset = 0;
    m_Delivered = static_cast<int32_t>(block * blockBytes);
    if (!m_File->Seek(m_DataStart + m_Consumed))
        return false;
    int32_t skip = position - m_Delivered;
    // The skip is rounded down to a frame.
    skip -= skip % m_Format.m_BlockAlign;
    if (skip > 0 && DecodeNextBlock()) {
        // The skip cannot pass what the block actually decoded.
        m_DecodedOffset = std::min<size_t>(static_cast<size_t>(skip), m_Decoded.size() * sizeof(int16_t));
        m_Delivered += static_cast<int32_t>(m_DecodedOffset);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

bool CRawSoundReader::Open(CFile* file) {
    // The whole file is taken as headerless mono 16-bit PCM at 22050 Hz.
    TakeFile(file);
    const int64_t size = std::min<int64_t>(file->GetSize(), kMaxDecodedSize);
    m_DecodedSize = m_DataSize = static_cast<int32_t>(size);
    m_Format = CWaveFormat::MakePcm(1, 22050, 16);
    return true;
}

int32_t CRawSoundReader::Read(void* buffer, int32_t bytes) {
    CTimedRead timing(m_Timed);
    if (!m_File || bytes <= 0)
        return 0;
    // Unlike the wave reader, this reads up to the file's end, not up to the decoded size.
    return static_cast<int32_t>(m_File->Read(buffer, static_cast<size_t>(bytes)));
}

int32_t CRawSoundReader::Tell() {
    return m_File ? static_cast<int32_t>(m_File->Tell()) : 0;
}

bool CRawSoundReader::Seek(int32_t position) {
    return m_File && m_File->Seek(position);
}

// ---------------------------------------------------------------------------------------------------------------

namespace {

// This is the vorbisfile read callback. It returns whole elements: with a size of 4, a 10-byte
// read counts as 2.
size_t OggRead(void* data, size_t size, size_t count, void* source) {
    CFile* file = static_cast<COggSoundReader*>(source)->GetFile();
    if (file == nullptr || size == 0)
        return 0;
    return file->Read(data, size * count) / size;
}

// Success is 0 and failure -1, as vorbisfile expects; an unknown whence fails.
int OggSeek(void* source, ogg_int64_t offset, int whence) {
    CFile* file = static_cast<COggSoundReader*>(source)->GetFile();
    if (file == nullptr)
        return -1;
    bool done = false;
    if (whence == SEEK_SET)
        done = file->Seek(offset);
    else if (whence == SEEK_CUR)
        done = file->SeekRelative(offset);
    else if (whence == SEEK_END)
        done = file->Seek(file->GetSize() + offset);
    return done ? 0 : -1;
}

int OggClose(void*) {
    // The reader closes its file itself.
    return 1;
}

// Without a file the result is -1.
long OggTell(void* source) {
    CFile* file = static_cast<COggSoundReader*>(source)->GetFile();
    return file ? static_cast<long>(file->Tell()) : -1;
}

} // namespace

// The decoder record is borrowed for the reader's whole life, reused across reopens, and given
// back in the destructor.
COggSoundReader::COggSoundReader() : m_Decoder(GetDecoderPool().Take()) {}

COggSoundReader::~COggSoundReader() {
    Close();
    GetDecoderPool().Give(m_Decoder);
}

// The decoder is cleared before the base deletes the file it reads from.
void COggSoundReader::Close() {
    if (m_Open) {
        ov_clear(static_cast<OggVorbis_File*>(m_Decoder));
        m_Open = false;
    }
    CSoundReader::Close();
}

bool COggSoundReader::Open(CFile* file) {
    if (m_Open) {
        ov_clear(static_cast<OggVorbis_File*>(m_Decoder));
        m_Open = false;
    }
    TakeFile(file);
    OggVorbis_File* decoder = static_cast<OggVorbis_File*>(m_Decoder);
    // A pool block may still hold an earlier stream's state, so it is zeroed before
    // ov_open_callbacks.
    std::memset(decoder, 0, sizeof *decoder);
    const ov_callbacks callbacks = {&OggRead, &OggSeek, &OggClose, &OggTell};
    // The reader is the data source and the callbacks reach the file through GetFile, so TakeFile
    // must come first.
    if (ov_open_callbacks(this, decoder, nullptr, 0, callbacks) != 0)
        return Fail("not an Ogg Vorbis file");
    m_Open = true;
    const vorbis_info* info = ov_info(decoder, -1);
    const ogg_int64_t samples = ov_pcm_total(decoder, -1);
    // Only mono and stereo are accepted, and a stream of unknown length is rejected.
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0 || samples < 0)
        return Fail("the Ogg stream has no usable length or format");
    // For example, 44100 stereo samples give 44100 × 2 × 2 = 176400 bytes.
    const uint64_t decoded = static_cast<uint64_t>(samples) * static_cast<uint64_t>(info->channels) * 2;
    if (decoded > static_cast<uint64_t>(kMaxDecodedSize))
        return Fail("the sound is too long");
    m_DecodedSize = static_cast<int32_t>(decoded);
    // m_DataSize here is the size of the compressed file.
    m_DataSize = static_cast<int32_t>(std::min<int64_t>(file->GetSize(), kMaxDecodedSize));
    m_Format = CWaveFormat::MakePcm(info->channels, static_cast<uint32_t>(info->rate), 16);
    return true;
}

int32_t COggSoundReader::Read(void* buffer, int32_t bytes) {
    // m_Reading refuses a nested Read, which returns 0.
    if (!m_Open || m_Reading || bytes <= 0)
        return 0;
    m_Reading = true;
    OggVorbis_File* decoder = static_cast<OggVorbis_File*>(m_Decoder);
    char* out = static_cast<char*>(buffer);
    int32_t total = 0;
    while (total < bytes) {
        int section = 0;
        // The arguments ask vorbisfile for little-endian, 16-bit, signed samples.
        const long got = ov_read(decoder, out + total, bytes - total, 0, 2, 1, &section);
        if (got == 0)
            break;
        // A hole or a bad link in the stream is skipped, and decoding goes on.
        if (got == OV_HOLE || got == OV_EBADLINK)
            continue;
        if (got < 0)
            break;
        total += static_cast<int32_t>(got);
    }
    m_Reading = false;
    return total;
}

int32_t COggSoundReader::Tell() {
    if (!m_Open)
        return 0;
    const ogg_int64_t sample = ov_pcm_tell(static_cast<OggVorbis_File*>(m_Decoder));
    // The sample position becomes bytes: sample 1000 with align 4 is 4000.
    return sample < 0 ? 0 : static_cast<int32_t>(sample * m_Format.m_BlockAlign);
}

bool COggSoundReader::Seek(int32_t position) {
    if (!m_Open || m_Format.m_BlockAlign == 0)
        return false;
    // Bytes become samples by dividing by the frame size: 4002 with align 4 seeks to sample 1000.
    return ov_pcm_seek(static_cast<OggVorbis_File*>(m_Decoder), position / m_Format.m_BlockAlign) == 0;
}

// ---------------------------------------------------------------------------------------------------------------

CSoundReader* OpenSoundReader(const char* fileName, uint32_t openFlags, CJString* error) {
    // The file is opened here and handed to the reader, which owns it from its Open onward.
    CFile* file = new CFile;
    if (!file->Open(fileName, openFlags | FILE_READ)) {
        delete file;
        if (error)
            error->Format("%s: the file cannot be opened", fileName ? fileName : "");
        return nullptr;
    }
    uint8_t words[12] = {};
    const size_t got = file->Read(words, sizeof words);
    // The file is rewound so the chosen reader's Open starts at byte 0.
    file->Seek(0);
    CSoundReader* reader = nullptr;
    const char* extension = GetFileExtension(fileName);
    // RIFF/WAVE content wins over the name, so such a file named ".ogg" is still read as wave. The
    // extension test ignores case.
    if (got == sizeof words && std::memcmp(words, "RIFF", 4) == 0 && std::memcmp(words + 8, "WAVE", 4) == 0)
        reader = new CWaveSoundReader;
    else if (strcasecmp(extension, ".ogg") == 0)
        reader = new COggSoundReader;
    if (reader == nullptr) {
        if (error)
            error->Format("%s: neither a RIFF/WAVE nor an Ogg Vorbis file", fileName);
        file->Close();
        delete file;
        return nullptr;
    }
    // A failed Open deletes the reader, and with it the file the reader took.
    if (!reader->Open(file)) {
        if (error)
            *error = reader->GetError();
        delete reader;
        return nullptr;
    }
    return reader;
}
