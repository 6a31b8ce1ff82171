// The title screen's Game Center text and the about panel's links.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/menus/QZGameCenterText.h"
#include "app/menus/QZOutsideLinks.h"

namespace {

using quenza::buildGameCenterText;
using quenza::utf8Prefix;

// Scores are padded with zeros to five digits and longer ones stay whole: 42 becomes 00042,
// 1234567 keeps its seven digits. An empty list gives no header either.
TEST(GameCenterTextTest, RowsBecomePaddedLinesUnderTheHeader)
{
    EXPECT_EQ(buildGameCenterText({}), "");

    std::vector<LeaderboardEntry> rows;
    rows.emplace_back("ann", "A", "Ann", 42, 1);
    rows.emplace_back("nobody", "Z", "Z", 7, 0); // rank 0 writes nothing
    rows.emplace_back("bob", "B", "Bob", 1234567, 3);
    std::list<LeaderboardEntry const*> list;
    // The pointers are taken once rows is complete, because a growing vector may move its elements
    // and leave earlier pointers dangling.
    for (const LeaderboardEntry& e : rows)
        list.push_back(&e);
    EXPECT_EQ(buildGameCenterText(list), "     GAME CENTER \n"
                                         "     00042   ann \n"
                                         "     1234567   bob \n");

    // Twenty rows: the first sixteen are looked at; a rank-0 row among them still counts.
    std::vector<LeaderboardEntry> many;
    for (int i = 1; i <= 20; ++i)
        many.emplace_back("p" + std::to_string(i), "id", "d", i, i == 2 ? 0 : i);
    list.clear();
    for (const LeaderboardEntry& e : many)
        list.push_back(&e);
    std::string text = buildGameCenterText(list);
    // One newline ends the header and fifteen end rows: p1 to p16 are looked at and p2 has rank 0.
    // Had p2 not used up a place, p17 would appear too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 15);
    EXPECT_NE(text.find(" p16 \n"), std::string::npos);
    EXPECT_EQ(text.find(" p17 \n"), std::string::npos);
}

TEST(GameCenterTextTest, AliasesAreCutAtACharacterBoundary)
{
    const std::string e9 = "\xc3\xa9";          // two bytes
    const std::string euro = "\xe2\x82\xac";    // three bytes
    const std::string smile = "\xf0\x9f\x98\x80"; // four bytes
    struct Case
    {
        std::string alias;
        std::string expected;
    } cases[] = {
        {std::string(32, 'a'), std::string(32, 'a')},
        {std::string(40, 'a'), std::string(32, 'a')},
        {std::string(31, 'a') + e9, std::string(31, 'a')},        // would split at byte 32
        {std::string(30, 'a') + e9 + "b", std::string(30, 'a') + e9},
        {std::string(30, 'a') + euro, std::string(30, 'a')},
        {std::string(29, 'a') + smile, std::string(29, 'a')},
        {std::string(28, 'a') + smile + "x", std::string(28, 'a') + smile},
        {euro + euro + euro + euro + euro + euro + euro + euro + euro + euro + euro,
         euro + euro + euro + euro + euro + euro + euro + euro + euro + euro},
    };
    // The cut is checked directly and through the built text, which must apply the same limit. It
    // counts bytes, and a character that would cross it is dropped whole: eleven three-byte signs
    // make 33 bytes, so ten remain.
    for (const Case& c : cases) {
        EXPECT_EQ(utf8Prefix(c.alias, 32), c.expected) << c.alias;
        LeaderboardEntry row(c.alias, "id", "d", 1, 1);
        EXPECT_EQ(buildGameCenterText({&row}),
                  "     GAME CENTER \n     00001   " + c.expected + " \n");
    }
}

// Puts a recording function in place of the real URL opener, so a link is noted in opened instead
// of reaching the system. Googletest builds a fresh fixture for each test, so opened starts empty
// and answer at 0.
class OutsideLinksTest : public ::testing::Test
{
protected:
    OutsideLinksTest()
    {
        quenza::setURLOpenerForTesting([this](const char* url) {
            opened.push_back(url);
            return answer;
        });
    }
    // The opener holds this, so it must be taken out before the fixture is gone.
    ~OutsideLinksTest() override { quenza::setURLOpenerForTesting(nullptr); }
    std::vector<std::string> opened;
    int answer = 0;
};

TEST_F(OutsideLinksTest, OnlyTheFixedHttpsAddressesAreOpened)
{
    using quenza::QZOutsideLink;
    // Relies on FollowWeb being the last of nine consecutive values from 0; a link added behind it
    // would not be visited.
    for (int i = 0; i <= int(QZOutsideLink::FollowWeb); ++i) {
        std::string address = quenza::outsideLinkAddress(QZOutsideLink(i));
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
        EXPECT_TRUE(quenza::openURL(address));
    }
    EXPECT_EQ(opened.size(), 9u);
    opened.clear();
    testing::internal::CaptureStdout();
    // The third starts with https and is still refused, so the check has to look beyond the
    // scheme.
    for (const char* refused : {"http://quenza.example.com/", "file:///etc/passwd",
                                "https://quenza.example.com/; rm -rf ~", "", "javascript:1"}) {
        EXPECT_FALSE(quenza::openURL(refused)) << refused;
    }
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(log.find("ERR: refusing to open the address file:///etc/passwd"), std::string::npos);
}

TEST_F(OutsideLinksTest, AFailedOpeningIsLogged)
{
    answer = -1;
    testing::internal::CaptureStdout();
    std::string address = quenza::outsideLinkAddress(quenza::QZOutsideLink::FollowWeb);
    EXPECT_FALSE(quenza::openURL(address));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERR: cannot open " + address),
              std::string::npos);
    // The one entry shows that the opener was called and its -1 caused the failure, not a refusal
    // beforehand.
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
