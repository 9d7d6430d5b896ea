// CJHeader is the row of column titles above a multi-column list box: it holds the columns, lets the user drag their
// right edges to resize them and click a title to choose the sort column, keeps the widths in the settings file when
// its owner asks, and tells the list box to re-sort through its change command.
#pragma once

#include "engine/ui/JWindow.h"

#include <cstdint>
#include <vector>

class CCommand;

// One column, owned by its header.
struct CJHeaderColumn {
    int32_t m_X = 0;
    int32_t m_Width = 0;
    float m_WidthFraction = 0.0f; // width / the header's width when the column was added
    CJString m_Title;
    CFont* m_Font = nullptr;
    CFrame* m_Image = nullptr; // drawn instead of the title; owned
    bool m_Resizable = true;
    bool m_FixedDigits = false;       // cells drawn with every character as wide as "8"
    int32_t m_Justification = 0;      // 0 left, 1 centred, 2 right
    int32_t m_TitleJustification = 3; // 3 = the column's justification
    int32_t m_TextSort = 1;           // 0 = numeric
    int32_t m_Descending = 0;
    bool m_ClipTitle = true;
    int32_t m_Data = -1;
};

class CJHeader : public CJWindow {
public:
    explicit CJHeader(CJWindow* parent);
    CJHeader(CJWindow* parent, int width);
    ~CJHeader() override;

    void Draw(CFrameInterface* frame) override;
    bool MouseUp(int button, const CIntPoint& point) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    CSequence* GetCursor(const CIntPoint& point) override;

    // Appends a column; a null font means the header's. Returns its index.
    int AddColumn(const CJString& title, int width, CFont* font, int justification, int textSort, int descending,
                  int data = -1);
    void ClearColumns();
    // Replaces (deleting) the command run after the sort column changes; the header owns it.
    void SetChangeCommand(CCommand* command);
    // Replaces (deleting) the command run after a width change; the header owns it.
    void SetResizeCommand(CCommand* command);
    // The column's resizable flag.
    void SetColumnFlag(int column, bool resizable);
    void SetColumnWidth(int column, int width, bool clamp);
    void ResizeColumn(int column, int delta, bool clamp);
    void UpdateColumnPositions();

    int GetColumnCount() const { return static_cast<int>(m_Columns.size()); }
    // The column record; null past the end.
    CJHeaderColumn* GetColumn(int column) const;
    // Queries safe past the end: width 0, x 0, data -1, descending 0, numeric false, justification 0.
    int GetColumnWidth(int column) const;
    int GetColumnX(int column) const;
    int GetColumnData(int column) const;
    int IsDescending(int column) const;
    bool IsNumeric(int column) const;
    int GetJustification(int column) const;
    void SetDescending(int column, int value);
    // Expects a valid index.
    bool HasFixedDigits(int column) const;
    void SetFixedDigits(int column, bool on);
    // The picture drawn instead of the title (owned; replaces and deletes an earlier one).
    void SetColumnImage(int column, CFrame* image);

    int GetSortColumn() const { return m_SortColumn; }
    void SetSortColumn(int column) { m_SortColumn = column; }
    // 0 = none; otherwise the last column stretches to fill it.
    void SetFixedTotalWidth(int width) { m_FixedTotalWidth = width; }
    int GetFixedTotalWidth() const { return m_FixedTotalWidth; }
    void SetLocked(bool locked) { m_Locked = locked; }
    bool IsLocked() const { return m_Locked; }
    int GetTextMargin() const { return m_TextMargin; }
    const CColor& GetLineColor() const { return m_LineColor; }

    // The widths under the parent's placement section, keys "<title> Column Width".
    void RestoreColumnWidths();
    void SaveColumnWidths();

    // The first column whose right end reaches x; -1 past the last.
    int ColumnAt(int x) const;
    // The first resizable column whose last pixel is less than 4 pixels from x; -1 when none.
    int ResizeZoneAt(int x) const;

private:
    void Construct(int width);
    const char* GetSettingsSection() const;

    std::vector<CJHeaderColumn*> m_Columns;
    CColor m_LineColor{175, 146, 54, 255};
    int32_t m_ResizingColumn = -1;
    int32_t m_FixedTotalWidth = 0;
    int32_t m_TextMargin = 3;
    int32_t m_SortColumn = 0;
    bool m_ReleaseOverPressed = false;
    bool m_ColumnPressed = false;
    bool m_Locked = false;
    int32_t m_PressedColumn = -1;
    CCommand* m_ChangeCommand = nullptr;
    CCommand* m_ResizeCommand = nullptr;
};
