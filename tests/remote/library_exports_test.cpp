// The built libraries export their C functions and nothing else, and need no Qt.
#include <elf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

// What the test needs from an object's dynamic tables: the names it offers and the libraries it
// asks the loader for directly.
struct DynamicSection {
    std::set<std::string> definedSymbols;  // global and weak symbols defined in the object
    std::vector<std::string> needed;       // DT_NEEDED libraries
};

// Reads the dynamic symbol table and the needed libraries of a 64-bit little-endian ELF object.
DynamicSection readDynamic(const std::filesystem::path& file) {
    const std::string image = testing::readFile(file);
    DynamicSection out;
    // A file that is too short or no 64-bit ELF gives an empty result. The test then fails, since
    // each library is expected to export something.
    if (image.size() < sizeof(Elf64_Ehdr)) return out;
    const auto* base = reinterpret_cast<const unsigned char*>(image.data());
    Elf64_Ehdr eh;
    // Headers and entries are copied out, as the bytes of a string need not be aligned for these
    // structs.
    std::memcpy(&eh, base, sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
        return out;
    // Section headers lie e_shentsize bytes apart from e_shoff: with 64-byte headers, section 3
    // starts 192 bytes in.
    const auto section = [&](std::size_t i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, base + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
        return sh;
    };
    for (std::size_t i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM && sh.sh_type != SHT_DYNAMIC) continue;
        // For both section types sh_link is the index of the string table their name offsets refer
        // to.
        const Elf64_Shdr strings = section(sh.sh_link);
        const char* names = reinterpret_cast<const char*>(base + strings.sh_offset);
        if (sh.sh_type == SHT_DYNSYM) {
            // Entry 0 of a symbol table is the reserved null symbol, so counting starts at 1.
            for (std::size_t k = 1; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
                Elf64_Sym sym;
                std::memcpy(&sym, base + sh.sh_offset + k * sizeof sym, sizeof sym);
                const int bind = ELF64_ST_BIND(sym.st_info);
                // Undefined symbols are imports from other libraries, and local ones cannot be
                // linked against; neither is an export.
                if (sym.st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK))
                    out.definedSymbols.insert(names + sym.st_name);
            }
        } else {
            // Other tags, including the closing DT_NULL, are passed over. For DT_NEEDED the value
            // is an offset into the string table.
            for (std::size_t k = 0; k < sh.sh_size / sizeof(Elf64_Dyn); ++k) {
                Elf64_Dyn dyn;
                std::memcpy(&dyn, base + sh.sh_offset + k * sizeof dyn, sizeof dyn);
                if (dyn.d_tag == DT_NEEDED) out.needed.emplace_back(names + dyn.d_un.d_val);
            }
        }
    }
    return out;
}

struct LibraryCase {
    const char* file;
    std::set<std::string> exports;
};

TEST(RemoteLibraryExports, AreExactlyTheDocumentedFunctions) {
    const char* binDir = std::getenv("VASKORIA_BIN_DIR");
    // Stops here when the variable is unset, because a path cannot be built from a null pointer.
    ASSERT_NE(binDir, nullptr) << "VASKORIA_BIN_DIR names the build's bin folder";
    const auto libDir = std::filesystem::path(binDir);  // beside the programs
    const std::vector<LibraryCase> cases = {
        {"libDQU7700D.so",
         {"Coupling2", "Coupling1", "TrgEdge", "TrgSource", "TrgLevel", "TrgOn", "YPosition2",
          "YPosition1", "SingleOn", "RunOn", "Time", "Voltage2", "Voltage1", "Stop_DQU7700",
          "Start_DQU7700", "Show_DQU7700", "GetSettings"}},
        {"libDGU7700Link.so",
         {"GenReady", "SetLibWave", "SetSweep", "SetGen", "StopGen", "StartGen"}},
        {"libGenlinq.so",
         {"GenReady", "SetLibWave", "SetSweep", "SetGen", "GenStatus", "LogSweep", "AttOn",
          "ShowGen", "CloseGen", "OpenGen", "StopGen", "StartGen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(std::filesystem::exists(libDir / c.file));
        const DynamicSection dynamic = readDynamic(libDir / c.file);
        // Equal sets mean that a missing function fails the test as surely as a helper that leaked
        // out.
        EXPECT_EQ(dynamic.definedSymbols, c.exports);
        // Any name containing "Qt" fails, such as libQt6Core.so.6. Just direct dependencies are
        // listed, not those of the needed libraries.
        for (const auto& needed : dynamic.needed)
            EXPECT_EQ(needed.find("Qt"), std::string::npos) << needed;
    }
}

}  // namespace
}  // namespace vaskoria
