// The generator libraries' words: values, order of the writes, the external generator's gate.
#include "remote/core/gen_remote.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "remote/core/genvoi_block.h"
#include "tests/remote/fake_presence.h"
#include "tests/remote/recording_words.h"

namespace vaskoria {
namespace {

using Block = TGenvoiLinkBlock;
using Partner = GenRemote::Partner;
using Writes = std::vector<std::pair<std::size_t, int32_t>>;
using testing::FakePresence;
using testing::RecordingWords;

// The words of a name as the libraries write them: length, then 54 words of characters and 0.
Writes nameWrites(const std::string& name) {
    // A name of 6 characters such as "ab.lib" gives 6 in word 30, its codes in words 31 to 36 and
    // 0 in words 37 to 84. The zeros belong to the expected writes, since they wipe what a longer
    // earlier name left behind.
    Writes w{{30, static_cast<int32_t>(name.size())}};
    // The cast to unsigned char keeps codes above 127 positive. This helper does not cut at 50
    // characters as the library does, so it fits names up to that length.
    for (std::size_t i = 31; i <= 84; ++i)
        w.emplace_back(i, i - 31 < name.size() ? static_cast<unsigned char>(name[i - 31]) : 0);
    return w;
}

// Keeps the order of the parts, because the expected lists are compared write by write.
Writes join(std::initializer_list<Writes> parts) {
    Writes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A GenRemote on recorded words and a fake desktop, ready to take calls for either partner. The
// remote holds pointers to the two other members, so it is declared after them and destroyed
// before them.
struct GenClient {
    explicit GenClient(Partner partner) : remote(&words, partner, &presence, {}) {
        // The external generator refuses writes until OpenGen. With the title already running,
        // OpenGen opens that gate without starting a program, and the clear leaves just the writes
        // of the call under test.
        if (partner == Partner::ExternalGenerator) {
            presence.runningTitles.insert(std::string(kGenvoWindowTitle));
            remote.OpenGen();
            words.writes.clear();
        }
    }
    RecordingWords words{250};
    FakePresence presence;
    GenRemote remote;
};

// One call with the exact writes it must cause for one partner; the partner matters because the
// same call can write more words for the external generator.
struct WriteCase {
    const char* what;
    Partner partner;
    std::function<bool(GenRemote&)> call;
    Writes expected;
};

TEST(GenRemote, WritesEachCallsWordsInOrderWithTheMarkLast) {
    // Values travel as thousandths: 1000.0 becomes 1000000, 2.5 becomes 2500 and -0.5 becomes
    // -500. The mark is 67 in word 5, written after the settings it announces.
    const Writes settings = {{1, 1}, {2, 1000000}, {3, 2500}, {4, -500}, {5, 67}};
    // A sweep puts 4 in word 1 and its start in word 2 (100.0 gives 100000); its stop goes to word
    // 20, ahead of these.
    const Writes sweep = {{1, 4}, {2, 100000}, {3, 1000}, {4, 0}, {5, 67}};
    // Both inputs fall on a tie: 0.0625 gives 62.5 and is written as 62, 0.1875 gives 187.5 and is
    // written as 188. So ties go to the even number; cutting off would give 187 and rounding half
    // up would give 63.
    const Writes libWave = {{1, 5}, {2, 62}, {3, 188}, {4, 0}, {5, 67}};
    // The last sweep argument (7) and the fourth library wave argument (9) reach words 22 and 23
    // for the external generator alone; the suite panel gets 0 or no write there. StartGen,
    // StopGen and CloseGen also zero words 5 to 9, which takes back an earlier mark, while
    // ShowGen, AttOn and LogSweep leave them as they are. ShowGen(0x100) has a zero low byte and
    // gives 224, not the 225 of ShowGen(1).
    const std::vector<WriteCase> cases = {
        {"SetGen", Partner::SuitePanel,
         [](GenRemote& g) { return g.SetGen(1, 1000.0f, 2.5f, -0.5f); }, settings},
        {"SetGen", Partner::ExternalGenerator,
         [](GenRemote& g) { return g.SetGen(1, 1000.0f, 2.5f, -0.5f); },
         join({{{20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}}, settings})},
        {"SetSweep", Partner::SuitePanel,
         [](GenRemote& g) { return g.SetSweep(100.0f, 1000.0f, 1.0f, 0.0f, 2.5f, 7); },
         join({{{20, 1000000}, {21, 2500}, {22, 0}, {23, 0}, {24, 0}}, sweep})},
        {"SetSweep", Partner::ExternalGenerator,
         [](GenRemote& g) { return g.SetSweep(100.0f, 1000.0f, 1.0f, 0.0f, 2.5f, 7); },
         join({{{20, 1000000}, {21, 2500}, {22, 7}, {23, 0}, {24, 0}}, sweep})},
        {"SetLibWave", Partner::SuitePanel,
         [](GenRemote& g) { return g.SetLibWave(0.0625f, 0.1875f, 0.0f, 9, "ab.lib"); },
         join({nameWrites("ab.lib"), libWave})},
        {"SetLibWave", Partner::ExternalGenerator,
         [](GenRemote& g) { return g.SetLibWave(0.0625f, 0.1875f, 0.0f, 9, "ab.lib"); },
         join({{{20, 0}, {21, 0}, {22, 0}, {23, 9}, {24, 0}}, nameWrites("ab.lib"), libWave})},
        {"StartGen",
         Partner::SuitePanel,
         [](GenRemote& g) { return g.StartGen(); },
         {{10, 221}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
        {"StopGen",
         Partner::ExternalGenerator,
         [](GenRemote& g) { return g.StopGen(); },
         {{10, 223}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
        {"CloseGen",
         Partner::ExternalGenerator,
         [](GenRemote& g) { return g.CloseGen(); },
         {{10, 226}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
        {"ShowGen(1)",
         Partner::ExternalGenerator,
         [](GenRemote& g) { return g.ShowGen(1); },
         {{10, 225}, {11, 0}, {12, 0}, {13, 0}, {14, 0}}},
        {"ShowGen(0x100)",
         Partner::ExternalGenerator,
         [](GenRemote& g) { return g.ShowGen(0x100); },
         {{10, 224}, {11, 0}, {12, 0}, {13, 0}, {14, 0}}},
        {"AttOn(1)",
         Partner::ExternalGenerator,
         [](GenRemote& g) { return g.AttOn(1); },
         {{10, 227}, {11, 0}, {12, 0}, {13, 0}, {14, 0}}},
        {"AttOn(0)",
         Partner::ExternalGenerator,
         [](GenRemote& g) { return g.AttOn(0); },
         {{10, 228}, {11, 0}, {12, 0}, {13, 0}, {14, 0}}},
        {"LogSweep(1)",
         Partner::ExternalGenerator,
         [](GenRemote& g) { return g.LogSweep(1); },
         {{10, 229}, {11, 0}, {12, 0}, {13, 0}, {14, 0}}},
        {"LogSweep(0)",
         Partner::ExternalGenerator,
         [](GenRemote& g) { return g.LogSweep(0); },
         {{10, 230}, {11, 0}, {12, 0}, {13, 0}, {14, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) +
                     (c.partner == Partner::SuitePanel ? " (suite)" : " (external)"));
        GenClient client(c.partner);
        EXPECT_TRUE(c.call(client.remote));
        // Comparing the whole list also catches a missing, extra or swapped write, which a look at
        // the final words would miss.
        EXPECT_EQ(client.words.writes, c.expected);
    }
}

TEST(GenRemote, APollBetweenTwoWritesNeverPairsNewSettingsWithTheOldNameOrSweep) {
    for (Partner partner : {Partner::SuitePanel, Partner::ExternalGenerator}) {
        GenClient client(partner);
        // These two calls leave an old name and old sweep words in the block, so stale values
        // could be seen later. The hook is set after them and does not run for them.
        client.remote.SetLibWave(1000.0f, 1.0f, 0.0f, 0, "old.lib");
        client.remote.SetSweep(10.0f, 20.0f, 1.0f, 0.0f, 1.0f, 0);
        // The partner acts when words 1..4 change, reading the name and sweep words then.
        int polls = 0;
        client.words.afterWrite = [&] {
            const auto& w = client.words;
            // True from the moment the new frequency (2000.0 as 2000000) stands beside library
            // wave mode 5, even before the mark is written. The name must be complete by then.
            if (w.word(1) == 5 && w.word(2) == 2000000) {
                ++polls;
                EXPECT_EQ(w.word(30), 7);
                // Both names are 7 characters long, so the length alone cannot tell them apart;
                // the first letter can.
                EXPECT_EQ(w.word(31), 'n') << "the previous file would play";
            }
            if (w.word(1) == 4 && w.word(2) == 30000) {
                ++polls;
                EXPECT_EQ(w.word(20), 40000) << "the previous sweep stop would apply";
                EXPECT_EQ(w.word(21), 3000);
            }
        };
        client.remote.SetLibWave(2000.0f, 1.0f, 0.0f, 0, "new.lib");
        client.remote.SetSweep(30.0f, 40.0f, 1.0f, 0.0f, 3.0f, 0);
        // Guards against a pass in which the hook matched nothing and so checked nothing.
        EXPECT_GT(polls, 0);
    }
}

TEST(GenRemote, NamesAreCutToFiftyCharactersAndReadNoFurther) {
    GenClient client(Partner::SuitePanel);
    const std::string sixty(60, 'x');
    client.remote.SetLibWave(1.0f, 1.0f, 0.0f, 0, sixty.c_str());
    // 50 characters fill words 31 to 80, so word 81 is the first that must be 0.
    EXPECT_EQ(client.words.word(30), 50);
    EXPECT_EQ(client.words.word(80), 'x');
    EXPECT_EQ(client.words.word(81), 0);

    // A name of exactly 50 characters without a terminating zero is read no further.
    const std::string fifty(50, 'y');
    // The buffer ends right after the 50th character, so looking for a terminating zero at index
    // 50 would read outside it.
    std::vector<char> unterminated(fifty.begin(), fifty.end());
    client.remote.SetLibWave(1.0f, 1.0f, 0.0f, 0, unterminated.data());
    EXPECT_EQ(client.words.word(30), 50);

    // As a signed char 0xe9 would be -23; the word must hold 233.
    client.remote.SetLibWave(1.0f, 1.0f, 0.0f, 0, "\xe9t\xe9.lib");
    EXPECT_EQ(client.words.word(31), 0xe9) << "characters are 8-bit codes, never negative";

    // A null name counts as an empty one, and the characters of the previous name are cleared too.
    client.remote.SetLibWave(1.0f, 1.0f, 0.0f, 0, nullptr);
    EXPECT_EQ(client.words.word(30), 0);
    EXPECT_EQ(client.words.word(31), 0);
}

TEST(GenRemote, ReadyAndStatusFollowTheHandshakeWord) {
    // Just 56, 57 and 58 have a meaning of their own. The library's own mark 67, a negated 56 and
    // a large value all read as 0, so the whole word is compared.
    const std::vector<std::pair<int32_t, int32_t>> statusOf = {
        {56, 1}, {57, -1}, {58, -2}, {0, 0}, {67, 0}, {-56, 0}, {1 << 30, 0}};
    GenClient client(Partner::ExternalGenerator);
    for (const auto& [word, status] : statusOf) {
        client.words.serverSets(Block::kHandshake, word);
        EXPECT_EQ(client.remote.GenStatus(), status) << word;
        EXPECT_EQ(client.remote.GenReady(), word == 56) << word;
    }
    // StartGen zeroes word 5, so a ready left from earlier settings cannot be taken for an answer
    // to the new start.
    client.words.serverSets(Block::kHandshake, 56);
    client.remote.StartGen();
    EXPECT_EQ(client.remote.GenStatus(), 0);
    EXPECT_FALSE(client.remote.GenReady());
}

TEST(GenRemote, TheExternalGeneratorTakesNothingBeforeOpenGenOrAfterCloseGen) {
    RecordingWords words(250);
    FakePresence presence;
    GenRemote remote(&words, Partner::ExternalGenerator, &presence, {});
    // Adding the results runs all eight calls, where && would stop at the first refusal. The sum
    // is 8 when all are accepted and 0 when all are refused.
    const auto writeAll = [&] {
        int accepted = remote.SetGen(1, 1.0f, 1.0f, 0.0f) + remote.SetSweep(1, 2, 1, 0, 1, 0) +
                       remote.SetLibWave(1, 1, 0, 0, "a") + remote.StartGen() + remote.StopGen() +
                       remote.ShowGen(1) + remote.AttOn(1) + remote.LogSweep(1);
        return accepted;
    };
    EXPECT_EQ(writeAll(), 0);
    EXPECT_TRUE(words.writes.empty());
    words.serverSets(Block::kHandshake, 57);
    EXPECT_EQ(remote.GenStatus(), -1) << "the status answers without OpenGen";

    presence.runningTitles.insert(std::string(kGenvoWindowTitle));
    EXPECT_TRUE(remote.OpenGen());
    EXPECT_EQ(writeAll(), 8);
    EXPECT_TRUE(remote.CloseGen());
    // CloseGen writes its own command before the gate shuts, so the record is emptied to show that
    // later calls add nothing.
    words.writes.clear();
    EXPECT_EQ(writeAll(), 0);
    EXPECT_TRUE(words.writes.empty());
}

TEST(GenRemote, OpenGenStartsTheGeneratorProgramOnlyWhenItIsNotRunning) {
    RecordingWords words(250);
    // Filling with 9 tells cleared words from untouched ones; serverSets leaves no entry in the
    // recorded writes.
    for (std::size_t i = 0; i < 250; ++i) words.serverSets(i, 9);
    FakePresence presence;
    GenRemote remote(&words, Partner::ExternalGenerator, &presence, {});

    presence.runningTitles.insert(std::string(kGenvoWindowTitle));
    EXPECT_TRUE(remote.OpenGen());
    EXPECT_TRUE(presence.starts.empty()) << "no second copy";
    EXPECT_TRUE(words.writes.empty()) << "the block of the running program is left alone";

    // With no title running, OpenGen clears words 0 to 54 and starts the program. Word 55 keeps
    // its 9, which marks where the clearing ends.
    presence.runningTitles.clear();
    EXPECT_TRUE(remote.OpenGen());
    ASSERT_EQ(presence.starts.size(), 1u);
    EXPECT_EQ(presence.starts[0], std::vector<std::string>{"Genvo"});
    for (std::size_t i = 0; i <= 54; ++i) EXPECT_EQ(words.word(i), 0) << i;
    EXPECT_EQ(words.word(55), 9);

    // A start that fails is reported to the caller; the calls still reach the block.
    std::vector<std::string> reports;
    GenRemote failing(&words, Partner::ExternalGenerator, &presence,
                      [&](std::string_view m) { reports.emplace_back(m); });
    // The fake still shows no running title, because titleOnStart is empty, so this OpenGen tries
    // a start and meets the failure.
    presence.startResult = {false, "Genvo not found"};
    EXPECT_FALSE(failing.OpenGen());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Genvo not found"), std::string::npos);
    EXPECT_TRUE(failing.SetGen(1, 1.0f, 1.0f, 0.0f));
}

TEST(GenRemote, WithoutItsBlockEveryCallDoesNothingAndAnswersFalse) {
    FakePresence presence;
    for (Partner partner : {Partner::SuitePanel, Partner::ExternalGenerator}) {
        // No title runs here, so an OpenGen that did not check for the missing block first would
        // show up as a recorded start.
        GenRemote remote(nullptr, partner, &presence, {});
        EXPECT_FALSE(remote.OpenGen());
        EXPECT_FALSE(remote.SetGen(1, 1.0f, 1.0f, 0.0f));
        EXPECT_FALSE(remote.SetSweep(1, 2, 1, 0, 1, 0));
        EXPECT_FALSE(remote.SetLibWave(1, 1, 0, 0, "a"));
        EXPECT_FALSE(remote.StartGen());
        EXPECT_FALSE(remote.StopGen());
        EXPECT_FALSE(remote.CloseGen());
        EXPECT_FALSE(remote.GenReady());
        EXPECT_EQ(remote.GenStatus(), 0);
    }
    EXPECT_TRUE(presence.starts.empty());
}

}  // namespace
}  // namespace vaskoria
