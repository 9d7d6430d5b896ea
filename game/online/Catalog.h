// The program's catalog of level sets: the lines the catalog service listed in its last reply (or in the reply
// kept in "catalogx.bin" for use without a connection), completed with the round sets installed here that the
// service did not list, and the index of the tags they carry.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class CFrame;
class CMemFileBuf;
class CWebResponse;
class CWebTransfer;

// One level set of the catalog: its properties are the columns of the catalog reply.
class CCatalogLineFromServer : public CObject {
public:
    CCatalogLineFromServer();
    ~CCatalogLineFromServer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    uint32_t m_ID = 0;
    CJString m_Name;
    CJString m_Description;
    CJString m_Author;
    CJString m_Tags;
    CJString m_ImageURL;
    uint32_t m_Rounds = 0;
    CJString m_Date;
    float m_OverallRating = 0;
    int32_t m_OverallRatings = 0;
    float m_FunRating = 0;
    int32_t m_FunRatings = 0;
    float m_GraphicsRating = 0;
    int32_t m_GraphicsRatings = 0;
    uint32_t m_Downloads = 0;
    uint32_t m_GameVersion = 0;
    int32_t m_Featured = 0;
    bool m_Prerelease = false;
    CJString m_AlsoLike;
    uint32_t m_RequiredBuild = 0;

    // Run-time state, not saved.
    CFrame* m_PreviewImage = nullptr;
    bool m_Installed = false;
    bool m_PreviewAllowed = true;
    CWebTransfer* m_RunningDownload = nullptr;
    bool m_RatedOverall = false;
    bool m_RatedGameplay = false;
    bool m_RatedVisuals = false;
    float m_ShownOverall = 0;
    float m_ShownGameplay = 0;
    float m_ShownVisuals = 0;
    int32_t m_PlayedPercent = 0;
    // The rings the player has found in the set, kept here so that drawing and sorting need no look-up.
    int32_t m_RingsFound = 0;
    CJString m_AllTags;
};

// Bounds on what one reply may make.
inline constexpr int kMaxCatalogLines = 50000;
inline constexpr size_t kMaxCatalogColumns = 64;
inline constexpr size_t kMaxTagsPerLine = 32;
inline constexpr int kMaxKnownTags = 2000;
inline constexpr int kMaxLevelSetNameLength = 100;

// The number of rounds a level set is measured by, wherever the catalog shows or sends the player's progress in it
// (the played and rings percentages, the level totals, the rating's percent complete): the line's "Rounds", or,
// where the service gave none (0), the installed set's own count from the round-set summary cache; 0 when neither
// is known.
uint32_t GetLevelSetRoundCount(const CCatalogLineFromServer& line);

// Whether a service-given name can stand as one file name in the "Rounds" folder: not empty, not "." or "..", no
// leading dot, no folder separator or drive colon, no control character, at most kMaxLevelSetNameLength bytes.
bool IsSafeLevelSetName(const CJString& name);

class CCatalog : public CObject {
public:
    static constexpr const char* kCacheFileName = "catalogx.bin";

    CCatalog();
    ~CCatalog() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    static CCatalog& GetInstance();

    // Keeps the reply (the catalog owns it); a missing or failed reply takes the catalog offline.
    void SetResponse(CWebResponse* response);
    CWebResponse* GetResponse() const { return m_Response; }
    bool IsLoadedFromServer() const { return m_LoadedFromServer; }

    int FindLevelSet(const CJString& name) const;
    CCatalogLineFromServer* FindLevelSetByName(const CJString& name) const;
    CCatalogLineFromServer* FindLevelSetById(uint32_t id) const;
    int GetCount() const { return m_LevelSets.GetCount(); }
    CCatalogLineFromServer* GetAt(int index) const { return m_LevelSets.m_Data[index]; }

    // Turns a finished catalog transfer into the catalog; keeps a good reply in "catalogx.bin". The reply and its
    // lines come from ReadReplyAhead when it ran for this transfer, else they are read here.
    void ReceiveReply(CWebTransfer& transfer);
    // The catalog request's reply check (CreateCatalogRequest sets it): reads the reply object and its lines, a
    // poll's share at a time (CSlicedJob::Pause), and keeps them for ReceiveReply of the same transfer, so that no
    // frame reads a reply of 50,000 lines whole; a good reply is written to "catalogx.bin" meanwhile, while the
    // game goes on (CSlicedJob::RunAside). The catalog itself does not change until ReceiveReply.
    bool ReadReplyAhead(CWebTransfer& transfer);
    // Fills the catalog from "catalogx.bin" and the local round sets.
    void LoadCache();
    // Reads the comma-separated header and lines from the buffer's position to its end, replacing every line.
    void ReadLines(CMemFileBuf& buffer);
    void AddLocalLevelSets();
    static void IndexTags(const CCatalogLineFromServer& line);
    // Deletes every line.
    void RemoveAllLines();

    CPropertyArray<CCatalogLineFromServer*> m_LevelSets;

private:
    // A reply read ahead of its transfer's completion: the reply object and its lines, owned until taken.
    struct CReadAhead {
        ~CReadAhead();
        uint64_t m_Serial = 0;
        CWebResponse* m_Response = nullptr;
        std::vector<CCatalogLineFromServer*> m_Lines;
        // Whether the reply was written to the cache, and why not.
        bool m_CacheTried = false;
        bool m_CacheWritten = false;
        std::string m_CacheError;
    };

    // Writes the reply to the cache file at the path; false with the reason otherwise.
    static bool KeepReply(const std::string& path, const CMemFileBuf& reply, std::string& error);

    void AppendLine(CCatalogLineFromServer* line);
    // ReadLines' work: the lines of the buffer, from its position, made into new lines in reply order. With a
    // pause (asked before each line), a false answer stops the reading and leaves the lines empty.
    void ReadLinesInto(CMemFileBuf& buffer, std::vector<CCatalogLineFromServer*>& lines, bool (*pause)());

    bool m_LoadedFromServer = false;
    CWebResponse* m_Response = nullptr;
    std::unique_ptr<CReadAhead> m_ReadAhead;
};

bool IsCatalogOnline();
void SetCatalogOnline();

// The pieces between the separators (empty ones between two adjacent separators included, a trailing one adding
// none), at most maxPieces of them; the list is emptied first. Linear in the text's length.
void SplitString(const CJString& text, char separator, std::vector<CJString>& list,
                 size_t maxPieces = std::numeric_limits<size_t>::max());
CJString JoinStrings(const char* separator, const std::vector<CJString>& list);
// Appends each string of other that the list does not hold, compared without regard to case.
void AppendUniqueStrings(std::vector<CJString>& list, const std::vector<CJString>& other);
