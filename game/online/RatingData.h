// One player's rating of one round set, kept in the profile beside the player's other progress in the set, the
// letter grades ratings are shown as, the program's list of known tags, and the batch of unsent ratings of every
// player that is uploaded to the catalog service until the service accepts it.
#pragma once

#include "engine/object/DynamicList.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <vector>

class CPlayerStats;
class CWebTransfer;
class CWebTransferList;
class CCodeTableListNotOrdered;

class CRatingData : public CObject {
public:
    CRatingData();
    ~CRatingData() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // A changed value makes the record unsent; an unchanged one leaves it as it is.
    void SetOverallRating(int32_t value);
    void SetFunRating(int32_t value);
    void SetGraphicsRating(int32_t value);
    void SetTags(const CJString& tags);
    // Progress alone never makes the record unsent. Kept within 0..100: a set that counts more rounds completed than
    // it has (every set made with "New" starts at 1000) is complete, not more.
    void SetPercentComplete(int32_t value) { m_PercentComplete = ClampPercent(value); }
    static int32_t ClampPercent(int32_t value) { return value < 0 ? 0 : value > 100 ? 100 : value; }

    bool m_DidSend = true;
    int32_t m_OverallRating = 0;
    int32_t m_FunRating = 0;
    int32_t m_GraphicsRating = 0;
    int32_t m_PercentComplete = 0;
    CJString m_Tags;
};

// The grade codes and their names ("A+" 15 down to "F" 2).
CCodeTableListNotOrdered& GetRatingGrades();
// The grade name of an average rating; empty for 0 or less.
CJString GetRatingImageName(float rating);
// The index of the sequence "Rating <grade>", 0 for no rating.
int GetRatingImage(float rating);
// The known tags, never empty ("Kids" when nothing else is known).
CDynamicList& GetTagList();

// What one batch line sent: the record and the values it carried, so that only records still holding those values
// are marked sent when the service accepts the batch.
struct CSentRating {
    CRatingData* m_Record = nullptr;
    int32_t m_OverallRating = 0;
    int32_t m_FunRating = 0;
    int32_t m_GraphicsRating = 0;
    int32_t m_PercentComplete = 0;
    CJString m_Tags;
};
using CRatingsBatch = std::vector<CSentRating>;

// The lines of one player's unsent ratings; each line sent is added to the batch when one is given.
CJString BuildPlayerRatingsCsv(CPlayerStats& player, CRatingsBatch* batch = nullptr);
// The header and every player's lines, or "" when nothing is unsent.
CJString BuildRatingsCsv(CRatingsBatch* batch = nullptr);
// Marks sent the records that still hold the values the batch sent; a rating changed while the batch was on its
// way stays unsent for the next upload. Records are created where a round-set record has none.
void MarkAllRatingsSent(const CRatingsBatch& batch);
// The upload request carrying the batch, not started; null when nothing is unsent. The batch receives what the
// request sends.
CWebTransfer* CreateRatingsUpload(CRatingsBatch& batch);
// Starts an upload to the URL directory's "Rate URL" in the list, which polls it; when the service accepts it,
// the records it carried are marked sent. False when nothing was unsent or the profile has no session yet.
bool StartRatingsUpload(CWebTransferList& list);
