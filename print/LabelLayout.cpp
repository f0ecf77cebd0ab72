#include "print/LabelLayout.h"

#include <cstdint>
#include <utility>

#include "text/GbkCodec.h"

namespace tallux {
namespace {

// The grid keys: a value is taken only within its range, else the member
// keeps its default.
struct GridKey {
    std::string_view nameUtf8;
    int LabelGrid::*member;
    int least;
    int most;
};

constexpr int kNoLimit = 2147483647;

constexpr GridKey kGridKeys[] = {
    {"横向标签个数", &LabelGrid::across, 2, 4},
    {"纵向标签个数", &LabelGrid::down, 2, 100},
    {"横向每标签占有栏数", &LabelGrid::columnsPerLabel, 2, kNoLimit},
    {"纵向每标签占有行数", &LabelGrid::rowsPerLabel, 2, kNoLimit},
    {"标签横向间隔栏数", &LabelGrid::columnGap, 1, kNoLimit},
    {"标签纵向间隔行数", &LabelGrid::rowGap, 1, kNoLimit},
};

}  // namespace

LabelLayout::LabelLayout(std::shared_ptr<const PrintTemplate> labelTemplate) : template_(std::move(labelTemplate)) {
    if (!template_) return;
    for (const GridKey& key : kGridKeys) {
        const int value = template_->GetInt(Utf8ToGbk(key.nameUtf8));
        if (value >= key.least && value <= key.most) grid_.*key.member = value;
    }
    const auto& names = PrintFieldTable();
    for (std::size_t field = 0; field < kPrintFieldCount; ++field)
        cells_[field] = template_->FindListCell(names[field]);
}

std::optional<CellRef> LabelLayout::CellOf(int field, int labelIndex) const {
    if (field < 0 || field >= static_cast<int>(kPrintFieldCount)) return std::nullopt;
    const std::optional<CellRef>& first = cells_[static_cast<std::size_t>(field)];
    if (!first) return std::nullopt;
    return Offset(*first, labelIndex);
}

std::optional<CellRef> LabelLayout::CellOf(std::string_view nameGbk, int labelIndex) const {
    if (const int field = PrintFieldIndex(nameGbk); field >= 0) return CellOf(field, labelIndex);
    if (!template_) return std::nullopt;
    const std::optional<CellRef> first = template_->FindListCell(nameGbk);
    if (!first) return std::nullopt;
    return Offset(*first, labelIndex);
}

std::optional<CellRef> LabelLayout::Offset(CellRef first, int labelIndex) const {
    if (labelIndex < 0) return std::nullopt;
    // In 64 bits: the steps may be as large as an int, and a product of
    // them must not wrap into a cell that exists.
    const std::int64_t step = labelIndex;
    const std::int64_t column =
        first.column + step % grid_.across * (std::int64_t{grid_.columnsPerLabel} + grid_.columnGap);
    const std::int64_t row = first.row + step / grid_.across * (std::int64_t{grid_.rowsPerLabel} + grid_.rowGap);
    if (column < 1 || column > kLastColumn || row < 1 || row > kLastRow) return std::nullopt;
    return CellRef{static_cast<int>(row), static_cast<int>(column)};
}

void CurrentLabelLayout::State::Refresh() {
    std::lock_guard lock(mutex);
    layout = std::make_shared<const LabelLayout>(templates.Get(TemplateKind::Label));
}

CurrentLabelLayout::CurrentLabelLayout(CurrentTemplates& templates)
    : templates_(templates), state_(std::make_shared<State>(templates)) {
    // The observer holds the state, not this object: a notification under
    // way while this is destroyed writes into a state nobody reads.
    observer_ =
        templates_.AddObserver([state = state_](TemplateKind kind, const std::shared_ptr<const PrintTemplate>&) {
            if (kind == TemplateKind::Label) state->Refresh();
        });
    Rebuild();
}

CurrentLabelLayout::~CurrentLabelLayout() { templates_.RemoveObserver(observer_); }

std::shared_ptr<const LabelLayout> CurrentLabelLayout::Get() const {
    std::lock_guard lock(state_->mutex);
    return state_->layout;
}

void CurrentLabelLayout::Rebuild() { state_->Refresh(); }

}  // namespace tallux
