// The checked stream with the codec the program installs (zstd), sender
// against receiver on a cable in virtual time: the program's own sources
// with random data amid them cross in half their bytes on a clean line
// (the random part raw), and still in far fewer through noise both ways
// (some go twice), intact and in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "checked_fixture.h"
#include "host/zstd_codec.h"

namespace {

using namespace checkedtest;

const BlockCodec* zstd_codec() {
    static const BlockCodec codec{host::zstd_compress, host::zstd_expand};
    return &codec;
}

// The first `most` bytes of the sources under src/, in name order.
Bytes source_text(size_t most) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(ZANTHIR_SOURCE_DIR) / "src")) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    Bytes text;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        text.insert(text.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (text.size() >= most) break;
    }
    text.resize(std::min(text.size(), most));
    return text;
}

struct ZstdCase {
    const char* name;
    double noise;
    uint64_t seed;
    int16_t method;
    double most_sent;  // of the file's size
};

class CheckedZstd : public ::testing::TestWithParam<ZstdCase> {};

TEST_P(CheckedZstd, SourcesCrossCompressedIntactAndInStep) {
    const ZstdCase c = GetParam();
    const Bytes text = source_text(300000);
    ASSERT_EQ(text.size(), 300000u) << "the sources were not found";
    const Bytes noise = random_bytes(50000, c.seed);
    Bytes data = text;
    data.insert(data.begin() + 100000, noise.begin(), noise.end());

    test::CheckedCable cable(c.noise, c.noise, c.seed);
    test::MemorySource source(data);
    test::MemorySink sink;
    const CheckedSettings with_zstd{1, c.method, zstd_codec()};
    const Outcome o = transfer(cable, source, sink, with_zstd, with_zstd);
    EXPECT_EQ(o.sent, kCheckedDone);
    EXPECT_EQ(o.received, kCheckedDone);
    ASSERT_EQ(sink.data.size(), data.size());
    EXPECT_TRUE(sink.data == data) << "the file arrived changed";
    EXPECT_LT(static_cast<double>(cable.bytes_sent(0)), c.most_sent * static_cast<double>(data.size()));
    expect_in_step(cable, with_zstd);
}

INSTANTIATE_TEST_SUITE_P(Lines, CheckedZstd,
                         ::testing::Values(ZstdCase{"clean", 0, 1, kMethodNoSync, 0.5},
                                           ZstdCase{"noise_1e5", 1e-5, 2, kMethodNoSync, 0.7},
                                           ZstdCase{"noise_1e4", 1e-4, 3, kMethodNoSync, 0.9},
                                           ZstdCase{"sync_noise_1e5", 1e-5, 4, kMethodSync, 0.7}),
                         [](const ::testing::TestParamInfo<ZstdCase>& info) { return info.param.name; });

// Text through noise costs about what it costs on a clean line, plus what
// the noise hits: it is compressed in units of the longest frame, each
// once, not in the short frames the noise calls for (each of which would
// carry a codec frame's overhead and compress with less of the text).
TEST(CheckedZstd, TextThroughNoiseCostsLittleMoreThanOnACleanLine) {
    const Bytes text = source_text(300000);
    ASSERT_EQ(text.size(), 300000u) << "the sources were not found";
    const CheckedSettings with_zstd{1, kMethodNoSync, zstd_codec()};
    uint64_t sent[2] = {0, 0};
    for (const int noisy : {0, 1}) {
        test::CheckedCable cable(noisy ? 1e-5 : 0, noisy ? 1e-5 : 0, 5);
        test::MemorySource source(text);
        test::MemorySink sink;
        const Outcome o = transfer(cable, source, sink, with_zstd, with_zstd);
        EXPECT_EQ(o.sent, kCheckedDone) << noisy;
        EXPECT_TRUE(sink.data == text) << noisy;
        sent[noisy] = cable.bytes_sent(0);
    }
    // About 1.16 in units; in frames of the line's length, about 1.29.
    EXPECT_LT(static_cast<double>(sent[1]), static_cast<double>(sent[0]) * 1.2);
}

}  // namespace
