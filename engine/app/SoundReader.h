// Sound readers turn one sound file into PCM for a sound buffer: RIFF/WAVE files (PCM, IMA ADPCM, Microsoft
// ADPCM), Ogg Vorbis files through vorbisfile, and headerless 16-bit mono data. OpenSoundReader picks the
// reader. Sounds decode a whole file at once; the music stream reads in pieces, splits reads across the two
// regions of a ring buffer and mixes a second reader into the first for cross-fades.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/MemoryPool.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CFile;
class CAdpcmDecoder;

// The PCM format a reader delivers (the 18-byte wave format record of the files, field by field).
struct CWaveFormat {
    uint16_t m_FormatTag = 1;
    uint16_t m_Channels = 1;
    uint32_t m_SamplesPerSec = 22050;
    uint32_t m_AvgBytesPerSec = 44100;
    uint16_t m_BlockAlign = 2;
    uint16_t m_BitsPerSample = 16;
    uint16_t m_ExtraSize = 0;

    // Plain PCM of the channels, rate and bits.
    static CWaveFormat MakePcm(int channels, uint32_t rate, int bits);
    // Two formats that mix sample for sample: bytes per second, channels, bits and rate agree.
    bool Matches(const CWaveFormat& other) const;
};

class CSoundReader : public CPooledClassBase {
public:
    // Bytes of the scratch buffer that split and mixed reads go through.
    static constexpr int32_t kScratchBytes = 200000;

    CSoundReader() = default;
    // Closes the reader (and destroys its file).
    virtual ~CSoundReader();
    CSoundReader(const CSoundReader&) = delete;
    CSoundReader& operator=(const CSoundReader&) = delete;

    // Takes ownership of an open file and reads its header; true on success.
    virtual bool Open(CFile* file) = 0;
    // Fills the buffer with PCM; the bytes delivered.
    virtual int32_t Read(void* buffer, int32_t bytes) = 0;
    // The position in bytes of PCM from the start of the sound.
    virtual int32_t Tell() = 0;
    virtual bool Seek(int32_t position) = 0;
    // Releases the decoder state, the file and the scratch buffer.
    virtual void Close();

    // The reader's format with format tag 1 and no extra bytes.
    void GetFormat(CWaveFormat& format) const;
    const CWaveFormat& GetFormatRef() const { return m_Format; }
    int32_t GetDecodedSize() const { return m_DecodedSize; }
    int32_t GetDataSize() const { return m_DataSize; }
    // What was wrong with the file when Open failed (empty otherwise).
    const CJString& GetError() const { return m_Error; }

    // Reads firstBytes + secondBytes, the head into the first region and the rest into the second (through the
    // scratch buffer when there is a second region).
    int32_t ReadSplit(void* first, int32_t firstBytes, void* second, int32_t secondBytes);
    // Reads the same amount into the scratch buffer and mixes it over the 16-bit samples already in the regions.
    int32_t ReadMix(void* first, int32_t firstBytes, void* second, int32_t secondBytes, float weight);

    // Reads of the music stream run on the timer thread, where the performance monitors are not used.
    void SetTimed(bool timed) { m_Timed = timed; }

protected:
    // Adopts the file, closing whatever was open before.
    void TakeFile(CFile* file);
    bool Fail(const char* what);
    uint8_t* GetScratch();

    CWaveFormat m_Format;
    CFile* m_File = nullptr;
    int32_t m_DecodedSize = 0;
    int32_t m_DataSize = 0;
    uint8_t* m_Scratch = nullptr;
    bool m_Timed = true;
    CJString m_Error;
};

// RIFF/WAVE files: PCM is read straight from the file; IMA and Microsoft ADPCM are decoded block by block.
class CWaveSoundReader : public CSoundReader {
public:
    CWaveSoundReader();
    ~CWaveSoundReader() override;

    bool Open(CFile* file) override;
    int32_t Read(void* buffer, int32_t bytes) override;
    int32_t Tell() override;
    bool Seek(int32_t position) override;
    void Close() override;

    bool IsCompressed() const { return m_Decoder != nullptr; }

private:
    int32_t ReadCompressed(uint8_t* buffer, int32_t bytes);
    // Decodes the next block into the pending samples; false when the source is used up or malformed.
    bool DecodeNextBlock();

    std::unique_ptr<CAdpcmDecoder> m_Decoder;
    int64_t m_DataStart = 0;
    std::vector<uint8_t> m_Source;
    std::vector<int16_t> m_Decoded;
    size_t m_DecodedOffset = 0; // bytes of m_Decoded already delivered
    int32_t m_Delivered = 0;    // PCM bytes delivered
    int32_t m_Consumed = 0;     // source bytes consumed
};

// Headerless data: mono, 22050 Hz, 16-bit.
class CRawSoundReader : public CSoundReader {
public:
    bool Open(CFile* file) override;
    int32_t Read(void* buffer, int32_t bytes) override;
    int32_t Tell() override;
    bool Seek(int32_t position) override;
};

// Ogg Vorbis through vorbisfile, with callbacks over the reader's file.
class COggSoundReader : public CSoundReader {
public:
    COggSoundReader();
    ~COggSoundReader() override;

    bool Open(CFile* file) override;
    int32_t Read(void* buffer, int32_t bytes) override;
    int32_t Tell() override;
    bool Seek(int32_t position) override;
    void Close() override;

    CFile* GetFile() { return m_File; }

private:
    void* m_Decoder; // the vorbisfile record, from the decoder pool
    bool m_Open = false;
    bool m_Reading = false;
};

// Opens the file (with the read flag added to openFlags) and returns a reader that has read its header, or
// null. RIFF/WAVE data is read as WAVE whatever the name; a name ending in ".ogg" as Ogg Vorbis; anything else
// is refused. error, when given, receives what went wrong.
CSoundReader* OpenSoundReader(const char* fileName, uint32_t openFlags, CJString* error = nullptr);

// target = t + (1 - weight) * (s - t) for each 16-bit sample, truncated, limited to -32767..32767.
void MixSamples(int32_t count, int16_t* target, const int16_t* source, float weight);
