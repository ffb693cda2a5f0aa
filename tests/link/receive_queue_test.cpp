// The receive queue fed by the interrupt handler: its wrap at 8,192 and
// what a full queue does.
#include <gtest/gtest.h>

#include "frame/settings.h"
#include "link/receive_queue.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "support/fake_pc.h"

namespace {

using test::Bytes;

// Runs the driver and its receive queue on a virtual PC: each test opens the port with reset
// settings, puts bytes on the line with arrive, and removes them with take or queue_get. The
// machine is a member, so it exists before SetUp opens the port and is still there when TearDown
// closes it.
class ReceiveQueue : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings();
        uart_open();
    }
    void TearDown() override { uart_close(); }

    // Bytes arrive on the line and the handler takes them.
    void arrive(const Bytes& data) {
        fake_.line().inject(data);
        // Called for its side effect: the virtual machine runs pending interrupts here, and the
        // handler moves the bytes into the queue. The answer about keys is ignored.
        pc::bios_key_waiting();
    }
    void arrive_count(int count, int first = 0) {
        Bytes data;
        // 7 is odd, so the values repeat only after 256 bytes; for example, number 37 gives 259,
        // stored as 3.
        for (int i = 0; i < count; ++i) data.push_back(static_cast<uint8_t>((first + i) * 7));
        arrive(data);
    }
    Bytes take(int count) {
        Bytes out;
        // Stops early on an empty queue, so a caller can drain it by asking for more than it
        // holds.
        for (int i = 0; i < count && !queue_empty(); ++i) out.push_back(static_cast<uint8_t>(queue_get()));
        return out;
    }

    test::FakePc fake_;
};

TEST_F(ReceiveQueue, EmptyExactlyWhenTheIndicesMeet) {
    EXPECT_TRUE(queue_empty());
    arrive({0x10});
    EXPECT_FALSE(queue_empty());
    EXPECT_EQ(queue_write_index(), 1);
    EXPECT_EQ(queue_get(), 0x10);
    EXPECT_EQ(queue_read_index(), 1);
    EXPECT_TRUE(queue_empty());
}

TEST_F(ReceiveQueue, TheLastPositionHoldsByte8192AndTheNextGoesToPosition0) {
    // Filling and emptying 8,191 positions leaves both indices on the last one, so the next byte
    // has to wrap.
    arrive_count(kReceiveQueueSize - 1);
    ASSERT_EQ(take(kReceiveQueueSize - 1).size(), static_cast<size_t>(kReceiveQueueSize - 1));
    EXPECT_EQ(queue_read_index(), kReceiveQueueSize - 1);

    arrive({0xA1});  // byte 8,192
    EXPECT_EQ(queue_write_index(), 0);
    arrive({0xB2});  // byte 8,193
    EXPECT_EQ(queue_write_index(), 1);

    EXPECT_EQ(queue_get(), 0xA1);
    EXPECT_EQ(queue_read_index(), 0);
    EXPECT_EQ(queue_get(), 0xB2);
    EXPECT_EQ(queue_read_index(), 1);
    EXPECT_TRUE(queue_empty());
}

TEST_F(ReceiveQueue, BytesTakenAcrossTheWrapComeOutInOrder) {
    // The queue stays part full (up to 6,500 bytes) while it wraps twice.
    Bytes sent, received;
    // Each round adds 4,500 and takes 4,000, so the fill peaks at 4,500, 5,000 and so on up to
    // 6,500. The 22,500 bytes pass position 8,192 twice. Values repeat every 251 bytes, which does
    // not divide 8,192, so data misplaced by a whole queue length would show.
    for (int round = 0; round < 5; ++round) {
        Bytes chunk;
        for (int i = 0; i < 4500; ++i) chunk.push_back(static_cast<uint8_t>((round * 4500 + i) % 251));
        sent.insert(sent.end(), chunk.begin(), chunk.end());
        arrive(chunk);
        const Bytes got = take(4000);
        received.insert(received.end(), got.begin(), got.end());
    }
    const Bytes rest = take(kReceiveQueueSize);
    received.insert(received.end(), rest.begin(), rest.end());
    ASSERT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
}

TEST_F(ReceiveQueue, AFullQueueKeepsItsBytesAndDropsTheNewOnes) {
    // One position stays free, because equal indices mean empty. Of these 8,202 bytes the first
    // 8,191 are kept and the last 11 dropped.
    arrive_count(kReceiveQueueSize + 10);
    EXPECT_FALSE(queue_empty());
    Bytes expected;
    for (int i = 0; i < kReceiveQueueSize - 1; ++i) expected.push_back(static_cast<uint8_t>(i * 7));
    EXPECT_EQ(take(kReceiveQueueSize), expected);
    EXPECT_TRUE(queue_empty());

    // Later bytes are stored as usual.
    arrive({0x01, 0x02});
    EXPECT_EQ(take(2), (Bytes{0x01, 0x02}));
}

}  // namespace
