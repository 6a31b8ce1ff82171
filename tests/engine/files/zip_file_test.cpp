/*
 * Packs small zip archives into a temporary folder with minizip, damages some of them and checks
 * what two ways of reading a member give back. writeZip makes a valid archive, declareSize can
 * then falsify its size fields, and readers() lets one table of cases run against both sg::ZipFile
 * and SGFileUtils. A good read yields a buffer the test must free with delete[]; a failed one must
 * yield null and set the size to 0.
 */
#include "engine/files/ZipFile.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include "engine/files/SGFileUtils.h"
#include "support/platform_test_support.h"

using testsupport::TempFolder;

namespace {

// A member with deflated false is stored as it is, so its text can be found and altered in the
// archive's bytes.
struct Member
{
    std::string name;
    std::string data;
    bool deflated;
};

// The ASSERT checks need a void function: when one fails it leaves this helper, and the calling
// test carries on.
void writeZip(const std::string& path, const std::vector<Member>& members)
{
    zipFile zip = zipOpen64(path.c_str(), 0);
    ASSERT_NE(zip, nullptr);
    for (const Member& m : members) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        m.deflated ? Z_DEFLATED : 0, m.deflated ? 6 : 0, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, m.data.data(), unsigned(m.data.size()));
        zipCloseFileInZip(zip);
    }
    // The central directory is written here, so declareSize needs an archive that is already
    // closed.
    zipClose(zip, nullptr);
}

// Zip fields hold their low byte first: 40 goes in as 28 00 00 00 in hex.
void putLE32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

// Sets the uncompressed size the archive declares for its (only) member, in
// the central directory and, when asked, in the local header too.
void declareSize(const std::string& path, std::uint32_t size, bool local)
{
    std::string bytes = testsupport::readFile(path);
    std::size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    // The uncompressed size lies 24 bytes into a central directory entry, but 22 bytes into a
    // local header.
    putLE32(bytes, central + 24, size);
    if (local)
        putLE32(bytes, bytes.find(std::string("PK\x03\x04", 4)) + 22, size);
    testsupport::writeFile(path, bytes);
}

using Reader =
    std::function<unsigned char*(const std::string&, const std::string&, std::uint64_t*)>;

// Both ways in: the archive object and the file utilities' one-shot read.
std::vector<std::pair<const char*, Reader>> readers()
{
    // The ZipFile is a temporary that is gone once the lambda returns, so the buffer it gives must
    // outlive the archive object.
    return {
        {"ZipFile", [](const std::string& zip, const std::string& name,
                       std::uint64_t* size) { return sg::ZipFile(zip).getFileData(name, size); }},
        {"getFileDataFromZip",
         [](const std::string& zip, const std::string& name, std::uint64_t* size) {
             return sg::SGFileUtils::sharedFileUtils()->getFileDataFromZip(zip.c_str(),
                                                                           name.c_str(), size);
         }},
    };
}

} // namespace

TEST(ZipFile, FilterKeepsMembersByPrefixAndReadsThem)
{
    TempFolder folder;
    std::string path = folder / "pack.zip";
    writeZip(path, {{"images/a.png", std::string(3000, 'a'), true},
                    {"images/b.png", "bee", false},
                    {"sounds/c.wav", "sea", true}});

    sg::ZipFile all(path);
    EXPECT_TRUE(all.fileExists("sounds/c.wav"));
    EXPECT_TRUE(all.fileExists("images/a.png"));
    EXPECT_FALSE(all.fileExists("Images/a.png")); // names are case-sensitive

    sg::ZipFile images(path, "images/");
    EXPECT_TRUE(images.fileExists("images/b.png"));
    EXPECT_FALSE(images.fileExists("sounds/c.wav"));
    std::uint64_t size = 99;
    unsigned char* data = images.getFileData("images/a.png", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string(3000, 'a'));
    delete[] data;
    // The filter hides a member the archive does hold. size is still 3000 from the read above, so
    // the 0 checked next must come from this call.
    EXPECT_EQ(images.getFileData("sounds/c.wav", &size), nullptr);
    EXPECT_EQ(size, 0u);

    // An empty prefix matches every name, so the same object now finds the member it left out
    // before.
    EXPECT_TRUE(images.setFilter(""));
    EXPECT_TRUE(images.fileExists("sounds/c.wav"));

    sg::ZipFile missing(folder / "none.zip");
    EXPECT_FALSE(missing.setFilter(""));
    EXPECT_EQ(missing.getFileData("images/a.png", &size), nullptr);
}

TEST(ZipFile, BothReadersReadGoodMembersAndRejectLyingArchives)
{
    TempFolder folder;
    std::string good = folder / "good.zip";
    writeZip(good, {{"dir/stored.txt", "stored bytes", false}, {"packed.txt", "packed", true}});

    std::string corrupt = folder / "crc.zip";
    writeZip(corrupt, {{"m.txt", "stored bytes", false}});
    std::string bytes = testsupport::readFile(corrupt);
    // Flipping this bit turns the s into S, 0x73 to 0x53, while the checksum in the headers stays
    // that of the old text.
    bytes[bytes.find("stored bytes")] ^= 0x20;
    testsupport::writeFile(corrupt, bytes);

    std::string huge = folder / "huge.zip";
    writeZip(huge, {{"m.txt", "small", true}});
    // Just under 4 GiB is declared for five bytes, in the central directory alone; the local
    // header keeps the true size.
    declareSize(huge, 0xFFFFFF00u, false);

    std::string shortMember = folder / "short.zip";
    writeZip(shortMember, {{"m.txt", "stored bytes", false}});
    // Both headers agree on 40 bytes, but the member holds 12.
    declareSize(shortMember, 40, true);

    for (const auto& reader : readers()) {
        std::uint64_t size = 0;
        unsigned char* data = reader.second(good, "dir/stored.txt", &size);
        ASSERT_NE(data, nullptr) << reader.first;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "stored bytes");
        delete[] data;
        data = reader.second(good, "packed.txt", &size);
        ASSERT_NE(data, nullptr) << reader.first;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "packed");
        delete[] data;

        const struct
        {
            const char* name;
            std::string zip, member;
        } failures[] = {
            {"missing member", good, "nothing.txt"},
            {"other case", good, "PACKED.TXT"},
            {"missing archive", folder / "none.zip", "m.txt"},
            {"bad checksum", corrupt, "m.txt"},
            {"size over the cap", huge, "m.txt"},
            {"member shorter than declared", shortMember, "m.txt"},
        };
        for (const auto& f : failures) {
            // A nonzero start shows that the failing call itself clears the size.
            size = 7;
            EXPECT_EQ(reader.second(f.zip, f.member, &size), nullptr)
                << reader.first << ": " << f.name;
            EXPECT_EQ(size, 0u) << reader.first << ": " << f.name;
        }
    }
    std::uint64_t size = 1;
    EXPECT_EQ(sg::SGFileUtils::sharedFileUtils()->getFileDataFromZip("", "m.txt", &size), nullptr);
    // A null path needs a direct call: the readers take std::string, which cannot be built from a
    // null pointer.
    EXPECT_EQ(sg::SGFileUtils::sharedFileUtils()->getFileDataFromZip(nullptr, "m.txt", &size),
              nullptr);
}
