#pragma once
// The core's texts (UTF-8) as Qt texts.

#include <QString>
#include <string_view>

namespace vaskoria {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vaskoria
