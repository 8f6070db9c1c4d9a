#include "platform/trash.h"

#include <gtest/gtest.h>
#include <string>

namespace arborin::testing {
namespace {

struct Encoding {
    std::string path;
    std::string encoded;
};

// Every byte that is not an unreserved URI character or "/" is escaped, names in any
// encoding included, and decoding gives the bytes back.
TEST(TrashRecord, PathsArePercentEncodedBothWays) {
    for (const Encoding& c : {
             Encoding{"/home/u/a.txt", "/home/u/a.txt"},
             Encoding{"/d/with space%and#hash?", "/d/with%20space%25and%23hash%3F"},
             Encoding{"rel/\xc3\xa9t\xc3\xa9", "rel/%C3%A9t%C3%A9"},
             Encoding{"/latin1/\xe9\n", "/latin1/%E9%0A"},
         }) {
        EXPECT_EQ(percent_encoded(c.path), c.encoded);
        EXPECT_EQ(percent_decoded(c.encoded), c.path);
    }
    EXPECT_EQ(percent_decoded("/bad%2"), std::nullopt);
    EXPECT_EQ(percent_decoded("/bad%zz"), std::nullopt);
}

TEST(TrashRecord, HoldsTheHeaderThePathAndTheDate) {
    EXPECT_EQ(trash_info_text("/a b", "2024-05-06T07:08:09"),
              "[Trash Info]\nPath=/a%20b\nDeletionDate=2024-05-06T07:08:09\n");
}

} // namespace
} // namespace arborin::testing
