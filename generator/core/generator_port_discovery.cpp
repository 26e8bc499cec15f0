/*
 * Reduces the system's serial nodes to at most one port for the generator link. Each link name in
 * the by-id folder is parsed first, which cheaply drops other interfaces; the link and the nodes
 * with matching USB ids are then resolved to real paths and joined where these agree. Nothing is
 * cached, so each query reads the nodes and the folder again.
 */
#include "generator/core/generator_port_discovery.h"

#include <algorithm>
#include <cctype>

#include "generator/core/generator_link.h"
#include "generator/core/generator_state.h"

namespace vaskoria {

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Gives -1 at the first character that is not a hex digit; "0a" gives 0 * 16 + 10 = 10, in either
// letter case.
int hexValue(std::string_view text) {
    int value = 0;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isxdigit(u)) return -1;
        value = value * 16 + (std::isdigit(u) ? c - '0' : std::tolower(u) - 'a' + 10);
    }
    return value;
}

// The node a link leads to, or nothing when it leads nowhere.
std::optional<std::filesystem::path> target(const std::filesystem::path& link) {
    // The error code overload keeps a dangling link, such as one whose device was just unplugged,
    // from throwing.
    std::error_code ec;
    auto resolved = std::filesystem::canonical(link, ec);
    if (ec) return std::nullopt;
    return resolved;
}

}  // namespace

std::optional<ByIdName> parseByIdName(std::string_view name) {
    // An optional "-port<M>" ends the name; before it "-if<NN>" with two hex digits.
    if (const auto port = name.rfind("-port");
        port != std::string_view::npos && allDigits(name.substr(port + 5)))
        name = name.substr(0, port);
    const auto iface = name.rfind("-if");
    // Exactly two characters must follow "-if": "usb-A_B_0001-if00-port0" has lost "-port0" by now
    // and passes, while "-if0" is refused.
    if (iface == std::string_view::npos || name.size() != iface + 5) return std::nullopt;
    ByIdName parsed;
    parsed.interfaceNumber = hexValue(name.substr(iface + 3));
    if (parsed.interfaceNumber < 0) return std::nullopt;
    const std::string_view front = name.substr(0, iface);
    // The serial is what follows the last underscore, here "0001"; without an underscore it stays
    // empty and the name is still accepted.
    const auto underscore = front.rfind('_');
    if (underscore != std::string_view::npos)
        parsed.serial = std::string(front.substr(underscore + 1));
    return parsed;
}

std::optional<FoundGeneratorPort> findGeneratorPort(const std::vector<UsbSerialNode>& nodes,
                                                    const std::filesystem::path& byIdFolder) {
    std::vector<FoundGeneratorPort> found;
    std::error_code ec;
    // A failed open or step ends the scan without throwing, and ports found before it still count.
    for (std::filesystem::directory_iterator it(byIdFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string linkName = it->path().filename().string();
        const auto parsed = parseByIdName(linkName);
        if (!parsed || parsed->interfaceNumber != 0) continue;
        const auto linkTarget = target(it->path());
        if (!linkTarget) continue;
        for (const UsbSerialNode& node : nodes) {
            if (!node.hasIds || node.vendorId != kGeneratorUsbVendor ||
                node.productId != kGeneratorUsbProduct)
                continue;
            // The link layer cuts the port name at its limit: a longer path would name another.
            if (node.node.empty() || node.node.size() > kComPortMaxLength) continue;
            // Both sides are resolved because a link usually holds a relative path, which would
            // not equal the node's text.
            const auto nodeTarget = target(node.node);
            if (!nodeTarget || *nodeTarget != *linkTarget) continue;
            found.push_back({node.node, linkName, parsed->serial});
            break;
        }
    }
    if (found.empty()) return std::nullopt;
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.byIdName < b.byIdName; });
    // Searching after the sort means that among equal serials the first name wins.
    const auto preferred = std::find_if(found.begin(), found.end(), [](const auto& port) {
        return port.serial == kGeneratorPreferredSerial;
    });
    return preferred != found.end() ? *preferred : found.front();
}

std::vector<SerialPortInfo> GeneratorPortDiscovery::availablePorts() {
    const auto port = findGeneratorPort(nodes_.nodes(), byIdFolder_);
    if (!port) return {};
    return {SerialPortInfo{port->node, port->node, kGenDeviceName, port->byIdName}};
}

}  // namespace vaskoria
