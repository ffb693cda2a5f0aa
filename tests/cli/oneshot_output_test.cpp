// What the one-shot commands print: their words taken apart, the remote
// paths they build, listing lines as text and JSON, and the progress line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/listing_output.h"
#include "cli/oneshot_args.h"
#include "cli/progress.h"
#include "cli/remote_paths.h"

namespace {

OneShotArgs parsed(std::vector<const char*> words, int expected = 0) {
    words.insert(words.begin(), "zanthir");
    OneShotArgs args;
    std::string error;
    EXPECT_EQ(parse_oneshot(static_cast<int>(words.size()), words.data(), args, error), expected) << error;
    return args;
}

TEST(OneShotArgs, OptionsAnywhereHostOptionsKeptApart) {
    const OneShotArgs a = parsed({"get", "-q", "C:/A.TXT", "--com1", "/dev/ttyUSB0", "--timeout=5", "out", "--json",
                                  "--trace", "t.log"});
    EXPECT_EQ(a.command, "get");
    EXPECT_EQ(a.words, (std::vector<std::string>{"C:/A.TXT", "out"}));
    EXPECT_TRUE(a.quiet);
    EXPECT_TRUE(a.json);
    EXPECT_EQ(a.timeout_seconds, 5);
    EXPECT_EQ(a.host_args, (std::vector<std::string>{"--com1", "/dev/ttyUSB0", "--trace", "t.log"}));
    EXPECT_EQ(parsed({"ls", "C:/"}).timeout_seconds, 30);
    EXPECT_EQ(parsed({"rm", "--", "-odd"}).words, std::vector<std::string>{"-odd"});
}

TEST(OneShotArgs, WrongCountsAndOptionsAreUsageErrors) {
    parsed({"get", "C:/A.TXT"}, -1);
    parsed({"ls"}, -1);
    parsed({"ls", "C:/", "*.*", "more"}, -1);
    parsed({"quit-remote", "C:/"}, -1);
    parsed({"ls", "C:/", "--timeout", "0"}, -1);
    parsed({"ls", "C:/", "--timeout", "x"}, -1);
    parsed({"ls", "C:/", "--mono"}, -1);
    EXPECT_TRUE(parsed({"get", "--help"}).help);  // the usage, whatever else is missing
    EXPECT_FALSE(is_oneshot_command("serve"));
    EXPECT_TRUE(is_oneshot_command("quit-remote"));
}

TEST(RemotePaths, DirectoryAndPatternOfEachArgument) {
    RemoteSearch s;
    ASSERT_EQ(file_search("c:\\docs\\*.txt", &s), 0);
    EXPECT_STREQ(s.directory, "C:/docs");
    EXPECT_STREQ(s.pattern, "C:/docs/*.txt");
    ASSERT_EQ(file_search("C:/A.TXT", &s), 0);
    EXPECT_STREQ(s.directory, "C:");
    ASSERT_EQ(directory_search("C:/", nullptr, &s), 0);
    EXPECT_STREQ(s.directory, "C:");
    EXPECT_STREQ(s.pattern, "C:/*.*");
    ASSERT_EQ(directory_search("D:/X/", "A*.*", &s), 0);
    EXPECT_STREQ(s.pattern, "D:/X/A*.*");
    EXPECT_EQ(file_search("C:", &s), -1);          // a drive names no file
    EXPECT_EQ(file_search("DOCS/A.TXT", &s), -1);  // no drive
    EXPECT_EQ(directory_search("1:/", nullptr, &s), -1);
}

TEST(RemotePaths, ABuiltPathOfMoreThan79CharactersIsRefused) {
    const std::string directory = "C:/" + std::string(70, 'D');  // 73 characters
    char out[kLineBufferSize];
    EXPECT_EQ(join_remote_path(directory.c_str(), "ABCDE", out), 0);  // 79
    EXPECT_EQ(std::string(out).size(), 79u);
    EXPECT_EQ(join_remote_path(directory.c_str(), "ABCDEF", out), -1);  // 80
}

TEST(ListingOutput, AlignedTextAndJsonLines) {
    const uint16_t date = (39 << 9) | (3 << 5) | 4;  // 2019-03-04
    const uint16_t time = (5 << 11) | (6 << 5) | 4;  // 05:06:08
    EXPECT_EQ(text_line({"A.TXT", 11, date, time, false}), "A.TXT                11  2019-03-04 05:06:08");
    EXPECT_EQ(text_line({"DOCS", 0, date, time, true}), "DOCS              <DIR>  2019-03-04 05:06:08");
    EXPECT_EQ(json_line({"A.TXT", 11, date, time, false}),
              "{\"name\":\"A.TXT\",\"size\":11,\"date\":\"2019-03-04\",\"time\":\"05:06:08\",\"directory\":false}");
    // A name from the other machine stays valid JSON whatever it holds.
    EXPECT_EQ(json_line({"A\"\\\x01", 0, date, time, true}).rfind("{\"name\":\"A\\\"\\\\\\u0001\",", 0), 0u);
}

TEST(Progress, FileBytesBarRateAndTimeLeft) {
    EXPECT_EQ(progress_line("A.TXT", 0, 1000, 0.0), "A.TXT                0/1000      [................]   0%");
    EXPECT_EQ(progress_line("BIG.BIN", 524288, 1048576, 4.0),
              "BIG.BIN         524288/1048576   [########........]  50% 128.0 KiB/s 0:04 left");
    EXPECT_NE(progress_line("E", 0, 0, 1.0).find("[################] 100%"), std::string::npos);
    // The widest a file can make it still fits a line of the terminal.
    EXPECT_LE(progress_line("LONGNAME.EXT", 4294967295u, 4294967295u, 0.5).size(), 79u);
}

}  // namespace
