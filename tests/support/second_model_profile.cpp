#include "tests/support/second_model_profile.h"

#include <vector>

namespace vaskoria::testing {

const ModelProfile& secondModelProfile() {
    static const std::vector<TimeBaseRow> rows = [] {
        std::vector<TimeBaseRow> out;
        for (const auto& row : dqu7700Profile().timeBaseRows)
            if (row.id != TimeBaseId::T1s) out.push_back(row);
        return out;
    }();
    static const ModelProfile profile = [] {
        ModelProfile p = dqu7700Profile();
        p.model = "DQU7700B";
        p.mainCaption = "Oscilloscope";
        p.sectionSuffix = "_7700B";
        p.timeBaseRows = rows;
        return p;
    }();
    return profile;
}

}  // namespace vaskoria::testing
