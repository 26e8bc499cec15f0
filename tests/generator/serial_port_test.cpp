/*
 * Checks the serial layer without a device: the text form of a line terminator, the framing of
 * received bytes, and a Qt port that cannot open. ReceiveFramer is handed each receive event
 * through take, which returns true when it has put something to deliver in the output string.
 * Bytes that cannot be delivered yet wait inside it for a later event, so the order of the calls
 * matters.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/serial/qt/qt_serial_port.h"
#include "platform/serial/serial_port.h"

namespace vaskoria {
namespace {

TEST(Terminator, TextFormRoundTripsAndBadPartsAreRefused) {
    const TerminatorParse crlf = parseTerminator("#13#10");
    EXPECT_EQ(crlf.terminator, "\r\n");
    EXPECT_TRUE(crlf.error.empty());
    EXPECT_EQ(terminatorText(crlf.terminator), "#13#10");
    // In turn: a part that is no number, a value above one byte, an empty last part, a sign, and
    // two texts that do not start with #.
    for (const char* bad : {"#13#x", "#256", "#13#", "#-1", "13#10", "x13"}) {
        const TerminatorParse parsed = parseTerminator(bad);
        EXPECT_TRUE(parsed.terminator.empty()) << bad;
        EXPECT_EQ(parsed.error.rfind("Illegal terminator string.", 0), 0u) << bad;
    }
    EXPECT_EQ(parseTerminator("#").error, "Terminator string cannot be empty!");
}

TEST(ReceiveFramer, RawPassesEachEventTerminatorModeOneLinePerEvent) {
    std::string got;
    ReceiveFramer raw(SerialReceiveMode::Raw, "\r\n", 64);
    ASSERT_TRUE(raw.take("123", got));
    EXPECT_EQ(got, "123");
    EXPECT_FALSE(raw.take("", got));

    ReceiveFramer lines(SerialReceiveMode::Terminator, "\r\n", 64);
    ASSERT_TRUE(lines.take("one\r\ntwo\r\n", got));
    EXPECT_EQ(got, "one\r\n");
    ASSERT_TRUE(lines.take("", got));  // the next event delivers the kept line
    EXPECT_EQ(got, "two\r\n");
    EXPECT_FALSE(lines.take("thr", got));
    // The first take must return false, because the CR alone is half a terminator; only then does
    // || go on to feed the LF.
    ASSERT_TRUE(lines.take("ee\r", got) || lines.take("\n", got));
    EXPECT_EQ(got, "three\r\n");
}

TEST(ReceiveFramer, GatheredBytesAreBounded) {
    ReceiveFramer lines(SerialReceiveMode::Terminator, "\n", 8);
    std::string got;
    EXPECT_FALSE(lines.take(std::string(100, 'x'), got));
    ASSERT_TRUE(lines.take("\n", got));
    // The limit of 8 holds for what is delivered: 101 bytes went in.
    EXPECT_EQ(got.size(), 8u);
}

TEST(QtSerialPort, AMissingPortStaysClosedAndDropsWrites) {
    // Qt allows one application object per process and keeps referring to argc and argv, so all
    // three are static and outlive this test.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "serial_port_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    QtSerialPort port;
    std::string error;
    EXPECT_FALSE(port.open("ttyNoSuchPort", SerialSettings{}, error));
    EXPECT_NE(error.find("ttyNoSuchPort"), std::string::npos);
    EXPECT_FALSE(port.isOpen());
    const uint8_t byte[1] = {1};
    port.write(byte);
    port.close();
    EXPECT_EQ(port.bytesToWrite(), 0u);
}

}  // namespace
}  // namespace vaskoria
