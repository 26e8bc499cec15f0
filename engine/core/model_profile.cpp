/*
 * Answers lookups on a model's tables by scanning them from the front, so the first matching row
 * wins and table order matters. A miss comes back as an empty optional, a null pointer or an empty
 * view, which callers must test. The tables are spans the profile does not own, so returned row
 * pointers last as long as the table behind them.
 */
#include "engine/core/model_profile.h"

namespace vaskoria {

std::optional<TimeBaseId> ModelProfile::remoteTimeBase(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= remoteTimeBases.size()) return std::nullopt;
    return remoteTimeBases[static_cast<std::size_t>(index)];
}

bool ModelProfile::hasWindow(ProgramWindow window) const {
    for (ProgramWindow w : windows)
        if (w == window) return true;
    return false;
}

std::string ModelProfile::section(std::string_view base) const {
    std::string name(base);
    // The suffix brings its own underscore; nothing is inserted between the parts.
    name += sectionSuffix;
    return name;
}

std::optional<int> ModelProfile::rangeIndex(uint8_t code) const {
    // The result is a position, not the code: a code held by the third row gives 2.
    for (size_t i = 0; i < voltsDivRanges.size(); ++i)
        if (voltsDivRanges[i].code == code) return static_cast<int>(i);
    return std::nullopt;
}

const VoltsDivRange* ModelProfile::range(uint8_t code) const {
    const auto i = rangeIndex(code);
    return i ? &voltsDivRanges[static_cast<size_t>(*i)] : nullptr;
}

std::optional<ModelProfile::RangeButton> ModelProfile::rangeButton(std::string_view control) const {
    // An empty name would otherwise match a row that leaves a control blank.
    if (control.empty()) return std::nullopt;
    for (size_t i = 0; i < voltsDivRanges.size(); ++i) {
        if (voltsDivRanges[i].ch1Control == control) return RangeButton{static_cast<int>(i), 1};
        if (voltsDivRanges[i].ch2Control == control) return RangeButton{static_cast<int>(i), 2};
    }
    return std::nullopt;
}

std::optional<int> ModelProfile::timeBaseIndex(TimeBaseId id) const {
    for (size_t i = 0; i < timeBaseRows.size(); ++i)
        if (timeBaseRows[i].id == id) return static_cast<int>(i);
    return std::nullopt;
}

const TimeBaseRow* ModelProfile::timeBase(TimeBaseId id) const {
    const auto i = timeBaseIndex(id);
    return i ? &timeBaseRows[static_cast<size_t>(*i)] : nullptr;
}

const TimeBaseRow* ModelProfile::timeBaseByControl(std::string_view control) const {
    if (control.empty()) return nullptr;
    for (const auto& row : timeBaseRows)
        if (row.control == control || row.spanControl == control) return &row;
    return nullptr;
}

const TimeBaseRow* ModelProfile::timeBaseByHandler(std::string_view handler) const {
    for (const auto& row : timeBaseRows)
        if (row.handler == handler) return &row;
    return nullptr;
}

const TimeBaseRow* ModelProfile::timeBaseByCaption(std::string_view caption) const {
    if (caption.empty()) return nullptr;
    // Equal captions resolve by position, so the real-time row must stand ahead of its
    // equivalent-time twin.
    for (const auto& row : timeBaseRows)
        if (row.caption == caption) return &row;
    return nullptr;
}

std::string_view ModelProfile::timeBaseControl(TimeBaseId id) const {
    const TimeBaseRow* row = timeBase(id);
    // The empty view is safe to pass on to timeBaseByControl, which answers it with nullptr.
    return row ? row->control : std::string_view{};
}

std::optional<double> ModelProfile::sampleRateHz(uint8_t timeBaseCode) const {
    for (const auto& rate : sampleRates)
        if (rate.timeBaseCode == timeBaseCode) return rate.hz;
    return std::nullopt;
}

}  // namespace vaskoria
