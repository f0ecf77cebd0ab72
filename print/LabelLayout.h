#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "print/CurrentTemplates.h"
#include "print/PrintFields.h"
#include "print/PrintTemplate.h"

namespace tallux {

// How the labels of one sheet lie on the template's first sheet: the first
// label is the template's own layout, the others are copies of it in a
// grid, across first.
struct LabelGrid {
    int across = 1;           // "横向标签个数", taken when 2–4
    int down = 1;             // "纵向标签个数", taken when 2–100
    int columnsPerLabel = 1;  // "横向每标签占有栏数", taken when > 1
    int rowsPerLabel = 1;     // "纵向每标签占有行数", taken when > 1
    int columnGap = 0;        // "标签横向间隔栏数", taken when > 0
    int rowGap = 0;           // "标签纵向间隔行数", taken when > 0

    int PerSheet() const { return across * down; }
    friend bool operator==(const LabelGrid&, const LabelGrid&) = default;
};

// LabelLayout: where every value of label i of a sheet goes, so that the
// sheet filling never parses the definition again for the 108 fields.
//
// Built once from a label template and never changed: the grid keys read
// with their accepted ranges (a value outside one leaves the default), and
// the first label's cell of each field of PrintFieldTable. Label i lies
// (i mod across) × (columns per label + horizontal gap) columns right and
// (i ÷ across) × (rows per label + vertical gap) rows down of label 0; names
// the table does not hold ("分单序", the picture anchors) move the same way.
// A cell that the template does not define, or that the offset would move
// beyond the last row or column a sheet reference can name, is nullopt: the
// value is not written. The layout keeps its template alive, so a sheet
// filled from it reads the same template throughout.
class LabelLayout {
public:
    // The largest column a cell reference names ("ZZ") and the last row of
    // a sheet.
    static constexpr int kLastColumn = 26 * 26 + 26;
    static constexpr int kLastRow = 1048576;

    // Without a template: the default grid (one label a sheet) and no cells.
    LabelLayout() = default;
    explicit LabelLayout(std::shared_ptr<const PrintTemplate> labelTemplate);

    // Null for the default layout.
    const std::shared_ptr<const PrintTemplate>& Template() const { return template_; }
    const LabelGrid& Grid() const { return grid_; }
    int PerSheet() const { return grid_.PerSheet(); }

    // The cell of field index (0–107) in label labelIndex of a sheet.
    std::optional<CellRef> CellOf(int field, int labelIndex) const;
    // The cell of a list entry named nameGbk in label labelIndex: the
    // cached cell for a field of the table, else the template's lookup.
    std::optional<CellRef> CellOf(std::string_view nameGbk, int labelIndex) const;
    // first moved to label labelIndex; nullopt when labelIndex is negative
    // or the result lies beyond kLastRow or kLastColumn.
    std::optional<CellRef> Offset(CellRef first, int labelIndex) const;

private:
    std::shared_ptr<const PrintTemplate> template_;
    LabelGrid grid_;
    std::array<std::optional<CellRef>, kPrintFieldCount> cells_{};
};

// The LabelLayout of the current label template, kept in step with
// CurrentTemplates: whenever another label template object becomes current
// (one of the same name too, since a download may have changed it) or the
// kind is made empty, the layout is built again. Rebuilding on every change
// of object, rather than skipping a template of the name already laid out,
// is what keeps the cells those of the template that is printed.
//
// Get hands out the layout as it is now; a sheet holds its copy while a new
// one is built. Safe from any thread; a notification that arrives after
// destruction (CurrentTemplates allows one under way) changes nothing.
class CurrentLabelLayout {
public:
    explicit CurrentLabelLayout(CurrentTemplates& templates);
    ~CurrentLabelLayout();
    CurrentLabelLayout(const CurrentLabelLayout&) = delete;
    CurrentLabelLayout& operator=(const CurrentLabelLayout&) = delete;

    // Never null.
    std::shared_ptr<const LabelLayout> Get() const;
    // Builds the layout of the current label template again, as a change
    // would.
    void Rebuild();

private:
    // Every rebuild reads the current template under the lock, so two
    // changes on two threads end with the layout of the later one.
    struct State {
        explicit State(CurrentTemplates& from) : templates(from) {}
        void Refresh();

        CurrentTemplates& templates;
        std::mutex mutex;
        std::shared_ptr<const LabelLayout> layout;
    };

    CurrentTemplates& templates_;
    std::shared_ptr<State> state_;
    int observer_ = 0;
};

}  // namespace tallux
