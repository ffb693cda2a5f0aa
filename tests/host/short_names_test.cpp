// DOS names for host names: which host names stand as they are, and the
// aliases the others get.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/short_names.h"
#include "pc/dos_names.h"

namespace {

// Runs tables of host file names through the short-name functions and compares the DOS names that
// come back. The tests build on each other: first an alias made from a name and a given number,
// then the test of whether a name needs one, then the choice of a free name for one file, and last
// the naming of a whole directory. What is already taken comes in from the caller, as a predicate
// or as a map of earlier names, so the cases share no state and can run in any order.
struct AliasCase {
    const char* host;
    int n;
    const char* alias;
};

// The tilde and number count toward the eight characters before the dot, so the stem shrinks as
// the number grows: six letters with ~1, five with ~10, four with ~123. The extension is cut to
// three characters on its own, as "docx" to "DOC".
TEST(ShortNames, AliasKeepsTheStemAndTheLastExtension) {
    const AliasCase cases[] = {
        {"longfilename.txt", 1, "LONGFI~1.TXT"},   // long name
        {"Annual Report.docx", 1, "ANNUAL~1.DOC"}, // blank, long extension
        {"my file.txt", 1, "MYFILE~1.TXT"},        // blank dropped
        {"archive.tar.gz", 1, "ARCHIV~1.GZ"},      // several dots: the last one splits
        {"a.b.c.d", 1, "ABC~1.D"},
        {".bashrc", 1, "BASHRC~1"},                // dot file
        {"..hidden.txt", 1, "HIDDEN~1.TXT"},
        {"file+name[1].txt", 1, "FILE_N~1.TXT"},   // characters DOS refuses
        {"caf\xC3\xA9.txt", 1, "CAF_~1.TXT"},      // one character of two bytes: one "_"
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", 1, "__~1.TXT"},
        {"x.verylongext", 1, "X~1.VER"},
        {"foo.", 1, "FOO~1"},
        {"...", 1, "_~1"},
        {"lower", 2, "LOWER~2"},
        {"name.t x t", 1, "NAME~1.TXT"},
        {"longfilename.txt", 9, "LONGFI~9.TXT"},
        {"longfilename.txt", 10, "LONGF~10.TXT"},  // collisions past 9 give up a letter
        {"longfilename.txt", 123, "LONG~123.TXT"},
    };
    for (const auto& c : cases) {
        const std::string alias = host::alias_name(c.host, c.n);
        EXPECT_EQ(alias, c.alias) << c.host << " ~" << c.n;
        char dos[pc::kDosNameSize];
        // An assertion that stops the test, because the comparison below reads dos, which has no
        // initial value.
        ASSERT_EQ(pc::normalize_name(alias.data(), alias.size(), dos), 0) << alias;
        EXPECT_EQ(alias, dos) << "an alias is a DOS name as it stands";
    }
}

struct ShortCase {
    const char* host;
    const char* dos;  // nullptr: needs an alias
};

// A tilde and digit do not disqualify a name: "ab~1.txt" stands. "toolongname" fails with eleven
// characters before the dot where eight fit, "x.html" with four after it where three fit, and
// "foo." for its bare trailing dot.
TEST(ShortNames, HostNamesThatAreDosNamesStandUpperCased) {
    const ShortCase cases[] = {
        {"README.TXT", "README.TXT"}, {"readme.txt", "README.TXT"}, {"Makefile", "MAKEFILE"},
        {"ab~1.txt", "AB~1.TXT"},    {"foo.", nullptr},            {".bashrc", nullptr},
        {"a b", nullptr},            {"toolongname", nullptr},     {"a.tar.gz", nullptr},
        {"caf\xC3\xA9", nullptr},    {"x.html", nullptr},
    };
    for (const auto& c : cases) {
        std::string dos;
        EXPECT_EQ(host::is_short_name(c.host, &dos), c.dos != nullptr) << c.host;
        // On a refusal only the return value is checked; what is left in dos is not part of the
        // expectation.
        if (c.dos) {
            EXPECT_EQ(dos, c.dos) << c.host;
        }
    }
}

// The taken set holds DOS names, already upper-cased, not host names.
struct GivenCase {
    const char* host;
    std::set<std::string> taken;
    const char* dos;
};

// A name that fits 8.3 still gets an alias when its DOS form is taken: "readme.txt" becomes
// README~1.TXT. In the last case the stem is cut to LONGFI before the number is added, so the
// result is LONGFI~2 and not a second tilde after the first.
TEST(ShortNames, CollisionsTakeTheNextFreeNumber) {
    const GivenCase cases[] = {
        {"README.TXT", {}, "README.TXT"},
        {"readme.txt", {"README.TXT"}, "README~1.TXT"},
        {"longfilename.txt", {}, "LONGFI~1.TXT"},
        {"longfilename.txt", {"LONGFI~1.TXT"}, "LONGFI~2.TXT"},
        {"longfilename.txt", {"LONGFI~1.TXT", "LONGFI~2.TXT"}, "LONGFI~3.TXT"},
        {"longfilename.txt",
         {"LONGFI~1.TXT", "LONGFI~2.TXT", "LONGFI~3.TXT", "LONGFI~4.TXT", "LONGFI~5.TXT", "LONGFI~6.TXT",
          "LONGFI~7.TXT", "LONGFI~8.TXT", "LONGFI~9.TXT"},
         "LONGF~10.TXT"},
        {"LONGFI~1.TXT", {"LONGFI~1.TXT"}, "LONGFI~2.TXT"},
    };
    for (const auto& c : cases) {
        const std::string got =
            host::short_name_for(c.host, [&](const std::string& n) { return c.taken.count(n) > 0; });
        EXPECT_EQ(got, c.dos) << c.host;
    }
}

// Starting at 7 must give 8 because 7 is taken, although 2 is free: the search goes upward from
// the start and does not return to lower gaps.
TEST(ShortNames, SearchForAFreeAliasStartsWhereTheCallerSays) {
    const std::set<std::string> taken{"LONGFI~1.TXT", "LONGFI~7.TXT"};
    auto is_taken = [&](const std::string& n) { return taken.count(n) > 0; };
    int number = -1;
    EXPECT_EQ(host::short_name_for("longfilename.txt", is_taken, 1, &number), "LONGFI~2.TXT");
    EXPECT_EQ(number, 2);
    EXPECT_EQ(host::short_name_for("longfilename.txt", is_taken, 7, &number), "LONGFI~8.TXT");
    EXPECT_EQ(number, 8);
    // The number still holds 8 from the call before, so reading 0 afterwards shows that the call
    // writes it even when the name stands without an alias.
    EXPECT_EQ(host::short_name_for("SHORT.TXT", is_taken, 7, &number), "SHORT.TXT");
    EXPECT_EQ(number, 0);
}

}  // namespace

// The naming pass over one directory: names given before stay, free 8.3
// names are their own, the rest get aliases of their stem in turn.
struct NamingCase {
    const char* what;
    std::vector<std::string> host_names;  // in the order names are given
    // Host name to DOS name, as an earlier pass gave them.
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> expected;
};

// Order of the host names does not decide alone. With "longfilename.txt" listed before
// "longfi~1.txt", the 8.3 name still gets LONGFI~1.TXT and the long one moves to ~2. Only a name
// given before outranks it, as the reversed outcome in the fifth case shows.
TEST(ShortNames, NamingPassOverADirectory) {
    const NamingCase cases[] = {
        {"8.3 names stand upper-cased", {"a.txt", "README"}, {}, {{"a.txt", "A.TXT"}, {"README", "README"}}},
        {"long names take aliases in turn",
         {"longfilename1.txt", "longfilename2.txt"},
         {},
         {{"longfilename1.txt", "LONGFI~1.TXT"}, {"longfilename2.txt", "LONGFI~2.TXT"}}},
        {"an alias steps over an 8.3 name that looks like one",
         {"LONGFI~1.TXT", "longfilename.txt"},
         {},
         {{"LONGFI~1.TXT", "LONGFI~1.TXT"}, {"longfilename.txt", "LONGFI~2.TXT"}}},
        {"an 8.3 name wins over a later alias of the same text",
         {"longfilename.txt", "longfi~1.txt"},
         {},
         {{"longfilename.txt", "LONGFI~2.TXT"}, {"longfi~1.txt", "LONGFI~1.TXT"}}},
        {"names given before stay, even an alias an 8.3 name would take",
         {"longfi~1.txt", "longfilename.txt"},
         {{"longfilename.txt", "LONGFI~1.TXT"}},
         {{"longfi~1.txt", "LONGFI~2.TXT"}, {"longfilename.txt", "LONGFI~1.TXT"}}},
        {"two host names of one DOS name: the first keeps it",
         {"Read.Me", "read.me"},
         {},
         {{"Read.Me", "READ.ME"}, {"read.me", "READ~1.ME"}}},
        {"a name given before to a file now gone is free again",
         {"new.txt"},
         {{"old.txt", "OLD.TXT"}},
         {{"new.txt", "NEW.TXT"}}},
        {"an empty directory", {}, {}, {}},
    };
    for (const NamingCase& c : cases) {
        // The whole map is compared, so an entry left over for a file that is gone, such as
        // "old.txt", would fail the case.
        EXPECT_EQ(host::give_short_names(c.host_names, c.before), c.expected) << c.what;
    }
}
