// Tests of the sound readers against sox and oggenc: PCM WAVs decode to exactly the samples sox gives, ADPCM and
// Vorbis within the codecs' rounding; chunk walking with odd-sized chunks, ADPCM without a "fact" chunk, split
// and mixed reads, and files that are refused.
#include "engine/app/SoundReader.h"

#include "tests/engine/app/SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The buffer is sized from GetDecodedSize and filled with one Read; it is then cut to the count
// returned, and a negative count gives an empty vector.
std::vector<uint8_t> ReadAll(CSoundReader& reader) {
    std::vector<uint8_t> bytes(static_cast<size_t>(reader.GetDecodedSize()));
    const int32_t read = reader.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max(read, 0)));
    return bytes;
}

// Only the common length is compared, so extra trailing samples on either side are not counted.
int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    int most = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// Removes the first chunk with the id and corrects the RIFF size.
void RemoveChunk(std::vector<uint8_t>& file, const char* id) {
    // Chunks start after the 12-byte RIFF header: "RIFF", the 32-bit size and "WAVE".
    size_t position = 12;
    while (position + 8 <= file.size()) {
        const uint32_t size = file[position + 4] | (file[position + 5] << 8) | (file[position + 6] << 16) |
                              (static_cast<uint32_t>(file[position + 7]) << 24);
        // A chunk is its 8-byte header plus its body, and an odd body is followed by one pad byte:
        // a 7-byte body takes 8 + 7 + 1 = 16 bytes.
        const size_t whole = 8 + size + (size & 1);
        if (std::memcmp(&file[position], id, 4) == 0) {
            file.erase(file.begin() + static_cast<ptrdiff_t>(position),
                       file.begin() + static_cast<ptrdiff_t>(position + whole));
            // The RIFF size counts everything after its own 8 bytes, stored little-endian at
            // offsets 4 to 7.
            const uint32_t riff = static_cast<uint32_t>(file.size() - 8);
            for (int i = 0; i < 4; ++i)
                file[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
            return;
        }
        position += whole;
    }
    FAIL() << "no chunk " << id;
}

// Puts a chunk with an odd-sized body (and its pad byte) right after the RIFF header.
void InsertOddChunkFirst(std::vector<uint8_t>& file, const char* id) {
    std::vector<uint8_t> chunk(id, id + 4);
    const uint8_t body[] = {'I', 'N', 'F', 'O', 'a', 'b', 'c'};
    // The little-endian size field says 7, the body's length, and the pad byte below is not
    // counted in it, so the whole chunk is 16 bytes.
    chunk.insert(chunk.end(), {7, 0, 0, 0});
    chunk.insert(chunk.end(), std::begin(body), std::end(body));
    chunk.push_back(0);
    // Offset 12 places the chunk before the "fmt " chunk, so a reader has to step over it, pad
    // byte included, to find the format.
    file.insert(file.begin() + 12, chunk.begin(), chunk.end());
    const uint32_t riff = static_cast<uint32_t>(file.size() - 8);
    for (int i = 0; i < 4; ++i)
        file[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
}

struct PcmCase {
    const char* name;
    int rate;
    int bits;
    int channels;
};

class PcmWaveTest : public ::testing::TestWithParam<PcmCase> {};

} // namespace

TEST_P(PcmWaveTest, DecodesExactlyTheSamplesSoxGives) {
    CTestFolder folder;
    const PcmCase& c = GetParam();
    const std::string path = MakeTone(folder, "tone.wav", c.rate, c.bits, c.channels, 0.3);
    std::unique_ptr<CSoundReader> reader(OpenSoundReader(path.c_str(), 0));
    ASSERT_TRUE(reader);
    CWaveFormat format;
    reader->GetFormat(format);
    // Tag 1 is plain PCM in the WAVE format.
    EXPECT_EQ(format.m_FormatTag, 1);
    EXPECT_EQ(format.m_Channels, c.channels);
    EXPECT_EQ(format.m_SamplesPerSec, static_cast<uint32_t>(c.rate));
    EXPECT_EQ(format.m_BitsPerSample, c.bits);
    // For example, 16-bit stereo gives 2 * 2 = 4 bytes per frame.
    EXPECT_EQ(format.m_BlockAlign, c.bits / 8 * c.channels);
    // The decoded bytes must match sox's raw output exactly, in the file's own encoding.
    EXPECT_EQ(ReadAll(*reader), SoxRaw(folder, path));
}

INSTANTIATE_TEST_SUITE_P(Formats, PcmWaveTest,
                         ::testing::Values(PcmCase{"mono16", 22050, 16, 1}, PcmCase{"stereo16", 44100, 16, 2},
                                           PcmCase{"mono8", 11025, 8, 1}, PcmCase{"stereo8", 22050, 8, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaveSoundReaderTest, ExtensiblePcmIsReadAsPcm) {
    CTestFolder folder;
    // sox writes the extensible header for more than two channels.
    const std::string path = MakeTone(folder, "tone.wav", 22050, 16, 4, 0.2);
    const std::vector<uint8_t> file = ReadBytes(path);
    ASSERT_GE(file.size(), 22u);
    // Offset 20 is the format tag at the start of the "fmt " body, and 0xFFFE marks the extensible
    // header.
    ASSERT_EQ(file[20] | (file[21] << 8), 0xFFFE) << "sox wrote the extensible header";
    std::unique_ptr<CSoundReader> reader(OpenSoundReader(path.c_str(), 0));
    ASSERT_TRUE(reader);
    CWaveFormat format;
    reader->GetFormat(format);
    // The extensible header carries a PCM sub-format, so the reader reports plain tag 1.
    EXPECT_EQ(format.m_FormatTag, 1);
    EXPECT_EQ(format.m_Channels, 4);
    EXPECT_EQ(format.m_BitsPerSample, 16);
    EXPECT_EQ(ReadAll(*reader), SoxRaw(folder, path));
    // Another sub-format (here a float one) is refused.
    std::vector<uint8_t> other = file;
    // Offset 44 is the first byte of the sub-format in the extensible header.
    other[44] = 3;
    WriteBytes(path, other);
    EXPECT_FALSE(std::unique_ptr<CSoundReader>(OpenSoundReader(path.c_str(), 0)));
}

TEST(WaveSoundReaderTest, OddSizedChunkBeforeTheFormatIsSkippedWithItsPadByte) {
    CTestFolder folder;
    const std::string path = MakeTone(folder, "tone.wav", 22050, 16, 1, 0.2);
    const std::vector<uint8_t> reference = SoxRaw(folder, path);
    std::vector<uint8_t> file = ReadBytes(path);
    InsertOddChunkFirst(file, "LIST");
    WriteBytes(path, file);
    // Checking sox first shows that the edited file is still a valid WAVE.
    EXPECT_EQ(SoxRaw(folder, path), reference) << "sox reads the edited file as before";
    std::unique_ptr<CSoundReader> reader(OpenSoundReader(path.c_str(), 0));
    ASSERT_TRUE(reader);
    EXPECT_EQ(ReadAll(*reader), reference);
}

TEST(WaveSoundReaderTest, ImaAndMicrosoftAdpcmDecodeLikeSox) {
    CTestFolder folder;
    for (const char* encoding : {"ima-adpcm", "ms-adpcm"}) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(std::string(encoding) + " channels " + std::to_string(channels));
            const std::string path =
                MakeTone(folder, "adpcm.wav", 22050, 4, channels, 0.37, std::string("-e ") + encoding);
            // sox is asked for signed 16-bit, the format the ADPCM readers decode to.
            const std::vector<int16_t> reference = AsSamples(SoxRaw(folder, path, true));
            std::unique_ptr<CSoundReader> reader(OpenSoundReader(path.c_str(), 0));
            ASSERT_TRUE(reader);
            CWaveFormat format;
            reader->GetFormat(format);
            // ADPCM is reported as its 16-bit decoded form, not as the 4 bits stored.
            EXPECT_EQ(format.m_BitsPerSample, 16);
            EXPECT_EQ(format.m_Channels, channels);
            // The "fact" chunk's count: 0.37 s at 22050 Hz. sox may hand out the padding of the last block too.
            EXPECT_EQ(reader->GetDecodedSize(), 8158 * 2 * channels);
            const std::vector<int16_t> ours = AsSamples(ReadAll(*reader));
            // Our output may be shorter than sox's, which can include the padding of the last
            // block, but over the common length every sample must match exactly.
            ASSERT_LE(ours.size(), reference.size());
            EXPECT_EQ(MaxDifference(ours, reference), 0);
        }
    }
}

TEST(WaveSoundReaderTest, AdpcmWithoutFactChunkTakesItsLengthFromTheBlocks) {
    CTestFolder folder;
    for (const char* encoding : {"ima-adpcm", "ms-adpcm"}) {
        SCOPED_TRACE(encoding);
        const std::string path = MakeTone(folder, "adpcm.wav", 22050, 4, 1, 0.25, std::string("-e ") + encoding);
        // The reader on the unedited file, which has its "fact" chunk, gives the length the edited
        // file is compared with.
        std::unique_ptr<CSoundReader> withFact(OpenSoundReader(path.c_str(), 0));
        ASSERT_TRUE(withFact);
        const std::vector<uint8_t> expected = ReadAll(*withFact);
        // The reader is closed before its file is rewritten.
        withFact.reset();
        std::vector<uint8_t> file = ReadBytes(path);
        RemoveChunk(file, "fact");
        WriteBytes(path, file);
        std::unique_ptr<CSoundReader> reader(OpenSoundReader(path.c_str(), 0));
        ASSERT_TRUE(reader);
        const std::vector<uint8_t> ours = ReadAll(*reader);
        // The last block may be padded beyond the true length; the stated samples come first and agree.
        ASSERT_GE(ours.size(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ours.begin()));
        // The padding of the last block must stay below 2048 bytes.
        EXPECT_LT(ours.size() - expected.size(), 2048u);
    }
}

TEST(WaveSoundReaderTest, AdpcmSeekReturnsToTheSameSamples) {
    CTestFolder folder;
    const std::string path = MakeTone(folder, "adpcm.wav", 22050, 4, 2, 0.3, "-e ima-adpcm");
    std::unique_ptr<CSoundReader> reader(OpenSoundReader(path.c_str(), 0));
    ASSERT_TRUE(reader);
    const std::vector<uint8_t> all = ReadAll(*reader);
    // Seek and Tell count bytes of decoded output, so 5000 bytes of 16-bit stereo is 1250 frames
    // into the stream.
    ASSERT_TRUE(reader->Seek(5000));
    EXPECT_EQ(reader->Tell(), 5000);
    std::vector<uint8_t> part(4000);
    ASSERT_EQ(reader->Read(part.data(), 4000), 4000);
    // After the seek, the ADPCM decoder must give the same bytes as the single read through the
    // whole file.
    EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin() + 5000));
}

TEST(OggSoundReaderTest, DecodesWhatSoxDecodesFromAnOggencFile) {
    CTestFolder folder;
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::string wav = MakeTone(folder, "tone.wav", 44100, 16, channels, 0.5);
        const std::string ogg = folder.Path("tone.ogg");
        // oggenc is run on the sox tone, and sox then decodes the Ogg file, which is the reference
        // here.
        RunTool("oggenc -Q -o '" + ogg + "' '" + wav + "'");
        const std::vector<int16_t> reference = AsSamples(SoxRaw(folder, ogg, true));
        std::unique_ptr<CSoundReader> reader(OpenSoundReader(ogg.c_str(), 0));
        ASSERT_TRUE(reader);
        CWaveFormat format;
        reader->GetFormat(format);
        EXPECT_EQ(format.m_Channels, channels);
        EXPECT_EQ(format.m_SamplesPerSec, 44100u);
        // The decoded size must be exactly the reference's sample count times 2 bytes.
        EXPECT_EQ(static_cast<size_t>(reader->GetDecodedSize()), reference.size() * 2);
        const std::vector<int16_t> ours = AsSamples(ReadAll(*reader));
        ASSERT_EQ(ours.size(), reference.size());
        // Vorbis decoders may round differently, so one step of difference is allowed.
        EXPECT_LE(MaxDifference(ours, reference), 1);
    }
}

TEST(SoundReaderTest, RiffDataNamedOggIsReadAsWave) {
    CTestFolder folder;
    const std::string path = MakeTone(folder, "tone.wav", 22050, 16, 1, 0.1);
    const std::string renamed = folder.Path("really wave.ogg");
    // The file keeps its RIFF contents under an .ogg name, so the test passes only if the
    // contents, not the extension, decide the reader.
    std::rename(path.c_str(), renamed.c_str());
    std::unique_ptr<CSoundReader> reader(OpenSoundReader(renamed.c_str(), 0));
    ASSERT_TRUE(reader);
    // Only a CWaveSoundReader is accepted here.
    EXPECT_NE(dynamic_cast<CWaveSoundReader*>(reader.get()), nullptr);
}

TEST(SoundReaderTest, BrokenFilesAreRefusedWithTheirNameInTheError) {
    CTestFolder folder;
    const std::string tone = MakeTone(folder, "tone.wav", 22050, 16, 1, 0.1);
    std::vector<uint8_t> noData = ReadBytes(tone);
    // A file without a "data" chunk has a format but no samples.
    RemoveChunk(noData, "data");
    WriteBytes(folder.Path("nodata.wav"), noData);
    folder.WriteFile("text.ogg", "this is not an Ogg file at all, just some words");
    folder.WriteFile("text.wav", "neither is this");
    std::vector<uint8_t> ulaw = ReadBytes(MakeTone(folder, "ulaw.wav", 8000, 8, 1, 0.1, "-e u-law"));
    WriteBytes(folder.Path("ulaw.wav"), ulaw);
    std::vector<uint8_t> manyChannels = ReadBytes(tone);
    // Offsets 22 and 23 hold the channel count, set here to 0x8000 = 32768.
    manyChannels[22] = 0x00;
    manyChannels[23] = 0x80;
    WriteBytes(folder.Path("channels.wav"), manyChannels);
    // missing.wav is never created, so it checks the case of a file that cannot be opened.
    for (const char* name : {"nodata.wav", "text.ogg", "text.wav", "ulaw.wav", "missing.wav", "channels.wav"}) {
        SCOPED_TRACE(name);
        CJString error;
        EXPECT_EQ(OpenSoundReader(folder.Path(name).c_str(), 0, &error), nullptr);
        // Every refusal must name the file in the error text.
        EXPECT_NE(std::string(error.GetText()).find(name), std::string::npos) << error.GetText();
    }
}

TEST(SoundReaderTest, DataChunkClaimingMoreThanTheFileHoldsIsCut) {
    CTestFolder folder;
    const std::string path = MakeTone(folder, "tone.wav", 22050, 16, 1, 0.1);
    std::vector<uint8_t> file = ReadBytes(path);
    // The file is searched as text for "data"; in this sox output the first match is the chunk id.
    const size_t data = std::string(file.begin(), file.end()).find("data");
    ASSERT_NE(data, std::string::npos);
    // The real body is everything from the end of the 8-byte chunk header to the end of the file.
    const uint32_t real = static_cast<uint32_t>(file.size() - data - 8);
    for (int i = 0; i < 4; ++i)
        file[data + 4 + i] = 0xFF;
    WriteBytes(path, file);
    std::unique_ptr<CSoundReader> reader(OpenSoundReader(path.c_str(), 0));
    ASSERT_TRUE(reader);
    // The decoded size is cut to the bytes actually present.
    EXPECT_EQ(static_cast<uint32_t>(reader->GetDecodedSize()), real);
}

TEST(SoundReaderTest, SplitReadFillsBothRegionsInOrder) {
    CTestFolder folder;
    const std::string path = MakeTone(folder, "tone.wav", 22050, 16, 1, 0.1);
    std::unique_ptr<CSoundReader> whole(OpenSoundReader(path.c_str(), 0));
    std::unique_ptr<CSoundReader> split(OpenSoundReader(path.c_str(), 0));
    ASSERT_TRUE(whole && split);
    const std::vector<uint8_t> all = ReadAll(*whole);
    std::vector<uint8_t> first(1000), second(600);
    // 1000 + 600 bytes are read in one call; the first region gets the first 1000 bytes of the
    // stream and the second the next 600.
    EXPECT_EQ(split->ReadSplit(first.data(), 1000, second.data(), 600), 1600);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), all.begin() + 1000));
}

TEST(SoundReaderTest, MixSamplesWeighsTargetAgainstSource) {
    struct Case {
        int16_t target, source;
        float weight;
        int16_t expected;
    };
    for (const Case& c :
         {Case{1000, 2000, 0.25f, 1750}, Case{-32768, -32768, 0.5f, -32767}, Case{-32768, -32768, 1.0f, -32767},
          Case{500, -500, 1.0f, 500}, Case{500, -500, 0.0f, -500}}) {
        int16_t target = c.target;
        // One sample is mixed in place into target.
        MixSamples(1, &target, &c.source, c.weight);
        EXPECT_EQ(target, c.expected) << c.target << " " << c.source << " " << c.weight;
    }
}
