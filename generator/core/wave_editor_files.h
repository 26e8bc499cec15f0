#pragma once
// The wave editor without its window: reading a library file into the text box, writing the
// text back, and the preview of a text.
//
// A library file is 8-bit text with CR LF line ends. The text box holds it with "\n" line ends;
// a save writes every line followed by CR LF. A file is read whole and checked (a regular file,
// not a link, within the reader's size and position limits) before the text box changes; a save
// goes through a temporary file beside the target and a rename, so a failed save leaves the old
// file whole, and a link planted at the target is not written through.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "generator/core/generator_state.h"
#include "generator/core/wave_library.h"

namespace vaskoria {

inline constexpr std::string_view kEditorCaption = "Wave Editor";
inline constexpr std::string_view kSaveChangesQuestion = "Save changes to file?";

// "Wave Editor", or "Wave Editor " + the file's name without its folder.
std::string editorCaption(const std::filesystem::path& file);

// The file's text in the text box's form ("\n" line ends), or an error message. The file is one
// the user chose, so a link is read through to its target (saving never replaces a link).
struct LibraryTextLoad {
    std::optional<std::string> text;
    std::string error;
};
LibraryTextLoad readLibraryText(const std::filesystem::path& file);

// The text box's text as file bytes: every line ended by CR LF (a lone CR or LF ends a line too).
std::string libraryFileBytes(std::string_view text);

// Replaces `file` with `bytes` through a temporary file in the same folder. Empty on success,
// else the reason (the old file, if any, is as it was).
std::string replaceFileContents(const std::filesystem::path& file, std::string_view bytes);

// The editor's preview of a text: GenEditorShape flat at 127, then the shape the text
// describes, and GenEditorTable from it (laske_1). A refused text (too large, too many
// positions) changes nothing. More than one position clears GenShapeIsSine, as a library load
// does.
LibraryReading previewLibraryText(std::string_view text, GeneratorState& state);

}  // namespace vaskoria
