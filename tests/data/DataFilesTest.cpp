// Reads every object file of the bundled data with the registered classes and writes it back: each must parse
// without an error, name only items that exist, and come back byte for byte as it is stored. Files of classes that
// are not registered in this build are listed, not failed. With CAROMBLE_RESAVE_DATA=1 in the environment the
// re-saved text replaces a file that differs, which is how hand-written files are brought into the saved form.
#include "engine/app/Audio.h"
#include "engine/app/SoundFileList.h"
#include "engine/app/SoundList.h"
#include "engine/files/File.h"
#include "engine/files/FileList.h"
#include "engine/files/FileListList.h"
#include "engine/files/FileSearch.h"
#include "engine/files/ObjectStream.h"
#include "engine/frames/FrameList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"
#include "engine/shapes/FontList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceData = fs::path(CAROMBLE_SOURCE_DIR) / "data";
const fs::path kRenderedData = fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An object file opens with its class name on the first line and "{" on the second.
std::string ObjectFileClass(const std::string& text) {
    const size_t end = text.find('\n');
    if (end == std::string::npos || end < 2 || text[0] != 'C')
        return {};
    std::string name = text.substr(0, end);
    if (!name.empty() && name.back() == '\r')
        name.pop_back();
    if (!std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
        return {};
    const size_t open = end + 1;
    if (text.compare(open, 1, "{") != 0)
        return {};
    return name;
}

struct DataFile {
    fs::path m_Path;
    std::string m_Relative;
    std::string m_Text;
    std::string m_Class;
};

std::vector<DataFile> FindObjectFiles() {
    std::vector<DataFile> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSourceData)) {
        if (!entry.is_regular_file())
            continue;
        DataFile file;
        file.m_Path = entry.path();
        file.m_Text = ReadBytes(entry.path());
        file.m_Class = ObjectFileClass(file.m_Text);
        if (file.m_Class.empty())
            continue;
        file.m_Relative = fs::relative(entry.path(), kSourceData).generic_string();
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(),
              [](const DataFile& a, const DataFile& b) { return a.m_Relative < b.m_Relative; });
    return files;
}

std::string WriteToText(CObject& object) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    object.WriteText(stream, true);
    stream.FinishReferences();
    auto* memory = static_cast<CMemFileBuf*>(stream.GetBuf());
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
}

class DataFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The lists that object files refer to by name, as the start-up declares them, over the data folder the
        // build renders (images, sounds and music are not in the sources).
        SetDataFolder(kRenderedData.c_str());
        GetFrameList().DeclareNamed("Frames", "Resources");
        RegisterFontList(0);
        GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
        GetAudioArray().DeclareNamed("Audio", "Resources");
        GetFileListList().ApplyFolders();
        CFileSearchSpec music;
        music.SetFolder("Music/");
        music.AddExtension("wav");
        music.AddExtension("ogg");
        GetMusicList().Scan(music, CFileList::kOrderShuffled);
    }
    static void TearDownTestSuite() { SetDataFolder("."); }
};

TEST_F(DataFiles, TheRenderedDataFolderExists) {
    EXPECT_TRUE(fs::is_directory(kRenderedData / "Resources")) << kRenderedData << " is made by the build";
}

TEST_F(DataFiles, EveryObjectFileParsesAndResavesByteForByte) {
    const std::vector<DataFile> files = FindObjectFiles();
    ASSERT_FALSE(files.empty());
    const bool resave = std::getenv("CAROMBLE_RESAVE_DATA") != nullptr;
    std::vector<std::string> pending;
    for (const DataFile& file : files) {
        SCOPED_TRACE(file.m_Relative);
        CClassInfo* info = GetClassInfoList()->FindClass(file.m_Class.c_str());
        std::unique_ptr<CObject> object(info != nullptr ? info->CreateObject() : nullptr);
        if (object == nullptr) {
            pending.push_back(file.m_Class + "  " + file.m_Relative);
            continue;
        }
        object->SetDefaults();
        CObjectStream stream;
        stream.OpenMemory(new CMemFileBuf(const_cast<char*>(file.m_Text.data()), file.m_Text.size(), false), FILE_READ,
                          true);
        stream.SetSilent(true);
        const bool read = object->LoadFromStream(stream);
        EXPECT_TRUE(read && !stream.HasError()) << stream.GetErrorMessage().GetText();
        if (!read || stream.HasError())
            continue;
        const std::string saved = WriteToText(*object);
        if (saved == file.m_Text)
            continue;
        if (resave) {
            std::ofstream(file.m_Path, std::ios::binary) << saved;
            continue;
        }
        ADD_FAILURE() << "re-saved differently; expected:\n" << saved;
    }
    if (!pending.empty()) {
        std::string list;
        for (const std::string& line : pending)
            list += "  " + line + "\n";
        std::printf("Object files whose class is not registered in this build (%zu):\n%s", pending.size(),
                    list.c_str());
    }
}

} // namespace
