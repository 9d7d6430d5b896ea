// The rating record, the grades, the known tags and the ratings batch with its upload. The batch is plain
// comma-separated text without quoting, so the names it carries are made safe for it first: a "," or a line break
// in a player's or a set's name would shift the columns or start a line of someone else's.
#include "game/online/RatingData.h"

#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/VirtualArray.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/WebTransfer.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Stats.h"

#include <cmath>

namespace {

constexpr int32_t kNoLimit = 0;

void RegisterRatingData() {
    using C = CRatingData;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CBoolProperty("DidSend", PROPERTY_MEMBER(C, m_DidSend), kPropertyNormal, true, nullptr));
    info->AddProperty(new CIntProperty("overall_rating", PROPERTY_MEMBER(C, m_OverallRating), kPropertyNormal, 0,
                                       nullptr, kNoLimit, kNoLimit));
    info->AddProperty(new CIntProperty("fun_rating", PROPERTY_MEMBER(C, m_FunRating), kPropertyNormal, 0, nullptr,
                                       kNoLimit, kNoLimit));
    info->AddProperty(new CIntProperty("graphics_rating", PROPERTY_MEMBER(C, m_GraphicsRating), kPropertyNormal, 0,
                                       nullptr, kNoLimit, kNoLimit));
    info->AddProperty(new CJStringProperty("tags", PROPERTY_MEMBER(C, m_Tags)));
    info->AddProperty(new CIntProperty("percent_complete", PROPERTY_MEMBER(C, m_PercentComplete), kPropertyNormal, 0,
                                       nullptr, kNoLimit, kNoLimit));
}

// Codes run from 15 ("A+") down to 4 ("D-"), then 2 for "F"; there are no codes 1 or 3, which is
// why GetRatingImageName turns those into 2. The row with a null name closes the table.
const CCodeTableRow kGradeTable[] = {
    {15, "A+", nullptr}, {14, "A", nullptr}, {13, "A-", nullptr}, {12, "B+", nullptr},   {11, "B", nullptr},
    {10, "B-", nullptr}, {9, "C+", nullptr}, {8, "C", nullptr},   {7, "C-", nullptr},    {6, "D+", nullptr},
    {5, "D", nullptr},   {4, "D-", nullptr}, {2, "F", nullptr},   {0, nullptr, nullptr},
};

// A name as one field of the batch: "," becomes ";" (as the catalog writes a "," in a name) and a line break a
// blank.
CJString CsvSafeName(const CJString& name) {
    CJString safe(name);
    safe.ReplaceChar(',', ';');
    safe.ReplaceChar('\r', ' ');
    safe.ReplaceChar('\n', ' ');
    return safe;
}

// Null when the record holds no rating object or holds an object of another class; the kind check
// comes first so the cast below only ever applies to a CRatingData.
CRatingData* RatingOf(CPlayerStatsForRoundSet& record) {
    CObject* object = record.GetRatingData();
    if (object == nullptr || !object->IsKindOf(CRatingData::SGetClassInfo()))
        return nullptr;
    return static_cast<CRatingData*>(object);
}

// The transfer's completion command for one ratings upload; it keeps the batch exactly as written
// into the text, so only what the service actually received can be marked as sent.
class CRatingsSentCommand : public CCommand {
public:
    CRatingsSentCommand(CWebTransferList& list, CRatingsBatch&& batch) : m_List(list), m_Batch(std::move(batch)) {}
    void SetTransfer(CWebTransfer* transfer) { m_Transfer = transfer; }

    void Execute() override {
        CWebResponse* reply = m_Transfer->GetResponse();
        // On a failed reply nothing is marked, so the same ratings are written again into the next
        // batch.
        if (reply->m_Success)
            MarkAllRatingsSent(m_Batch);
        delete reply;
        // Removing the transfer deletes this command: nothing of it is touched afterwards.
        m_List.Remove(m_Transfer);
    }

private:
    CWebTransferList& m_List;
    CRatingsBatch m_Batch;
    CWebTransfer* m_Transfer = nullptr;
};

} // namespace

IMPLEMENT_CLASS_INFO(CRatingData, CObject::SGetClassInfo(), 1.0f, false, RegisterRatingData);

CRatingData::CRatingData() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRatingData::~CRatingData() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Each setter clears m_DidSend only on a real change, so storing an unchanged grade or tag text
// does not queue the record for another upload.
void CRatingData::SetOverallRating(int32_t value) {
    if (value != m_OverallRating) {
        m_OverallRating = value;
        m_DidSend = false;
    }
}

void CRatingData::SetFunRating(int32_t value) {
    if (value != m_FunRating) {
        m_FunRating = value;
        m_DidSend = false;
    }
}

void CRatingData::SetGraphicsRating(int32_t value) {
    if (value != m_GraphicsRating) {
        m_GraphicsRating = value;
        m_DidSend = false;
    }
}

void CRatingData::SetTags(const CJString& tags) {
    if (tags.Compare(m_Tags) != 0) {
        m_Tags = tags;
        m_DidSend = false;
    }
}

CCodeTableListNotOrdered& GetRatingGrades() {
    static CCodeTableListNotOrdered s_Grades(kGradeTable);
    return s_Grades;
}

// Worked cases: NaN, 0 or a negative value give an empty name; 12.6 rounds to 13 and gives "A-";
// 16.2 is held at 15, "A+"; 0.4 rounds to 0 and 3.2 to 3, and both become 2, "F". With the default
// rounding mode, nearbyint sends a half to the even neighbour, so 2.5 gives 2.
CJString GetRatingImageName(float rating) {
    if (!(rating > 0))
        return CJString();
    const float rounded = std::nearbyint(rating);
    int32_t code = rounded > 15 ? 15 : static_cast<int32_t>(rounded);
    if (code < 1 || code == 1 || code == 3)
        code = 2;
    CCodeTableListNotOrdered& grades = GetRatingGrades();
    const int index = grades.GetIndexOfCode(code);
    return index >= 0 ? CJString(grades.GetItemName(index)) : CJString();
}

// Zero stands for "no rating"; otherwise the sequence is looked up as "Rating " plus the grade,
// for example "Rating B+" for 12.
int GetRatingImage(float rating) {
    if (!(rating > 0))
        return 0;
    CJString name("Rating ");
    name += GetRatingImageName(rating);
    return GetSequenceList().FindOrFatal(name);
}

// The list is made once and never freed; "Kids" is added again whenever the list is found empty,
// so callers never get an empty list.
CDynamicList& GetTagList() {
    static CDynamicList* s_Tags = new CDynamicList();
    if (s_Tags->GetCount() == 0)
        s_Tags->Add("Kids");
    return *s_Tags;
}

// One line per rating not yet sent, with the fields player, set, overall, fun, graphics, tags,
// percent. Each value is copied into the batch as written, so that MarkAllRatingsSent can tell
// whether the record changed later.
CJString BuildPlayerRatingsCsv(CPlayerStats& player, CRatingsBatch* batch) {
    CJString lines;
    const CJString playerName = CsvSafeName(player.m_Name);
    for (int i = 0; i < player.GetRoundSetStatsCount(); ++i) {
        CPlayerStatsForRoundSet* record = player.GetRoundSetStatsAt(i);
        CRatingData* rating = record != nullptr ? RatingOf(*record) : nullptr;
        if (rating == nullptr || rating->m_DidSend)
            continue;
        lines += playerName;
        lines += ",";
        lines += CsvSafeName(record->m_RoundSetName);
        lines.AppendFormat(",%d,%d,%d,", rating->m_OverallRating, rating->m_FunRating, rating->m_GraphicsRating);
        lines += rating->m_Tags;
        // A profile may hold a share stored before it was kept within 0..100.
        lines.AppendFormat(",%d\n", CRatingData::ClampPercent(rating->m_PercentComplete));
        if (batch != nullptr)
            batch->push_back(CSentRating{rating, rating->m_OverallRating, rating->m_FunRating, rating->m_GraphicsRating,
                                         rating->m_PercentComplete, rating->m_Tags});
    }
    return lines;
}

// An empty result means there is nothing to send; the header row is added only when at least one
// player contributed a line.
CJString BuildRatingsCsv(CRatingsBatch* batch) {
    CJString lines;
    CStats* stats = GetStats();
    for (int i = 0; i < stats->GetPlayerCount(); ++i)
        if (CPlayerStats* player = stats->GetPlayer(i))
            lines += BuildPlayerRatingsCsv(*player, batch);
    if (lines.IsEmpty())
        return lines;
    CJString text("player_name,roundset_name,overall_rating,fun_rating,graphics_rating,tags,percent_complete\n");
    text += lines;
    return text;
}

// A record is marked only while its current grades and tags still equal what went out; a grade
// changed during the upload keeps the record unsent for the next batch. Records already marked are
// skipped.
void MarkAllRatingsSent(const CRatingsBatch& batch) {
    CStats* stats = GetStats();
    for (int i = 0; i < stats->GetPlayerCount(); ++i) {
        CPlayerStats* player = stats->GetPlayer(i);
        if (player == nullptr)
            continue;
        for (int j = 0; j < player->GetRoundSetStatsCount(); ++j) {
            CPlayerStatsForRoundSet* record = player->GetRoundSetStatsAt(j);
            CRatingData* rating = record != nullptr ? RatingOf(*record) : nullptr;
            if (rating == nullptr || rating->m_DidSend)
                continue;
            for (const CSentRating& sent : batch) {
                // Progress alone never makes a record unsent, so it takes no part in the comparison.
                if (sent.m_Record == rating && sent.m_OverallRating == rating->m_OverallRating &&
                    sent.m_FunRating == rating->m_FunRating && sent.m_GraphicsRating == rating->m_GraphicsRating &&
                    sent.m_Tags.Compare(rating->m_Tags) == 0) {
                    rating->m_DidSend = true;
                    break;
                }
            }
        }
    }
}

// The batch is cleared first so that it lists exactly the records in this text; null means no
// rating needed sending, and then no transfer is made.
CWebTransfer* CreateRatingsUpload(CRatingsBatch& batch) {
    batch.clear();
    const CJString text = BuildRatingsCsv(&batch);
    if (text.IsEmpty())
        return nullptr;
    auto* transfer = new CWebTransfer();
    transfer->AddFormString("action", "update");
    transfer->AddFormString("SessionID", SessionIDToSend());
    transfer->AddFormString("ratings", text);
    return transfer;
}

// True only when an upload was actually started; false for a missing session or when nothing is
// unsent.
bool StartRatingsUpload(CWebTransferList& list) {
    // The service keeps a rating by the session it issued: before the first catalog reply has given one, the
    // ratings wait for it (the catalog window sends them when the reply comes).
    if (SessionIDToSend().IsEmpty())
        return false;
    CRatingsBatch batch;
    CWebTransfer* transfer = CreateRatingsUpload(batch);
    if (transfer == nullptr)
        return false;
    // The command takes the batch over. The transfer is set on it before the transfer joins the
    // list, so that Execute can always read the reply and remove the transfer, which also deletes
    // the command.
    auto* completion = new CRatingsSentCommand(list, std::move(batch));
    completion->SetTransfer(transfer);
    transfer->SetCompletionCommand(completion);
    list.Add(transfer);
    StartServiceRequest(*transfer, GetURLDirectory()->m_RateURL);
    return true;
}
