// The wave editor's Preview on the GUI thread: the text read into the editor's shape, the
// preview table (laske_1) and the picture. Texts: the most positions a library may have (one
// value a line), and the largest text that is read (mostly comment lines). Target: well under
// 100 ms each, so the window never stalls.

#include <benchmark/benchmark.h>

#include <string>

#include "generator/core/wave_editor_files.h"
#include "generator/render/wave_preview.h"

namespace vaskoria {
namespace {

std::string fullPositionsText() {
    std::string text;
    for (int n = 0; n < kLibraryMaxPositions; ++n) text += std::to_string(n % 256) + "\n";
    return text;
}

std::string largestText() {
    std::string text;
    for (int n = 0; text.size() + 64 < kLibraryMaxBytes; ++n)
        text += n % 64 == 0 ? std::to_string(n % 256) + "\n" : "; a comment line of the file\n";
    return text;
}

void preview(benchmark::State& bench, const std::string& text) {
    GeneratorLinkState link;
    GeneratorState state(link);
    for (auto _ : bench) {
        previewLibraryText(text, state);
        benchmark::DoNotOptimize(editorPreview(state.buffers.GenEditorTable));
    }
}

void BM_PreviewOfFullPositions(benchmark::State& bench) {
    static const std::string text = fullPositionsText();
    preview(bench, text);
}
BENCHMARK(BM_PreviewOfFullPositions)->Unit(benchmark::kMillisecond);

void BM_PreviewOfLargestText(benchmark::State& bench) {
    static const std::string text = largestText();
    preview(bench, text);
}
BENCHMARK(BM_PreviewOfLargestText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vaskoria
