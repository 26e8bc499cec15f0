#pragma once
// A message's kind and its box's place, as the core's procedures ask for a message.

namespace vaskoria {

enum class MessageKind { Information, Warning, Error };

// A message box's place relative to the main window's top-left corner.
struct MessagePlace {
    int dx = 0;
    int dy = 200;
};

}  // namespace vaskoria
