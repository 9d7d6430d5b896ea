// The enumeration callback that fills any list offering GetCount, AddFile(name, information) and
// IsListed(name): a file-name array, or an object list that records the files of its folder.
#pragma once

#include "engine/files/FileSearch.h"

template <typename L> class CEnumerateFilesCallbackTemplate : public CEnumerateFilesCallback {
public:
    explicit CEnumerateFilesCallbackTemplate(L& list) : m_List(list) {}
    int GetCount() override { return m_List.GetCount(); }
    bool Accept(const char* name, const CFileInformation& information) override {
        m_List.AddFile(name, information);
        return true;
    }
    bool IsListed(const char* name) override { return m_List.IsListed(name); }

private:
    L& m_List;
};
