/*
 * Checks how zip archives of packs are read, installed and written. Test zips are built in memory
 * with libarchive, some then patched byte by byte, and handed to ReadPackArchive, whose error,
 * folder and file list are compared with what is expected. The PackFixture tests work through
 * files on disk: a loaded pack is written as a zip, read back and installed, and the two folders
 * are compared. For an archive or pack that is refused, they also check that nothing is left in
 * the folder it would have gone to.
 */
#include "pack_fixture.h"
#include "sharing/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <utility>

namespace {

// One entry of a zip made by a test: a regular file unless told otherwise.
struct Entry {
    std::string name;
    std::string bytes;
    mode_t type;
    std::string link; // a symbolic link's target

    Entry(std::string name, std::string bytes, mode_t type = AE_IFREG, std::string link = "")
        : name(std::move(name)), bytes(std::move(bytes)), type(type), link(std::move(link)) {}
};

// The zip holding `entries`, made by the library that reads them; with a
// passphrase, encrypted.
std::string Zip(const std::vector<Entry>& entries, const char* passphrase = nullptr) {
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (passphrase != nullptr) {
        archive_write_set_options(a, "zip:encryption=zipcrypt");
        archive_write_set_passphrase(a, passphrase);
    }
    // The memory writer fills this buffer and cannot grow it, so it must hold the largest zip a
    // test makes; `used` receives the number of bytes written.
    std::vector<char> buffer(80 * 1024 * 1024);
    size_t used = 0;
    // EXPECT rather than ASSERT: an ASSERT returns without a value, which a function returning a
    // string cannot do.
    EXPECT_EQ(ARCHIVE_OK, archive_write_open_memory(a, buffer.data(), buffer.size(), &used));
    for (const Entry& e : entries) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, 0644);
        if (!e.link.empty()) {
            archive_entry_set_symlink(entry, e.link.c_str());
        }
        // The size must be set before the header is written, because libarchive takes no more data
        // for an entry than its header declares.
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.bytes.size()));
        EXPECT_EQ(ARCHIVE_OK, archive_write_header(a, entry)) << archive_error_string(a);
        if (!e.bytes.empty()) {
            archive_write_data(a, e.bytes.data(), e.bytes.size());
        }
        archive_entry_free(entry);
    }
    // Closing writes the central directory, so `used` covers the whole zip only after this call.
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buffer.data(), used);
}

// The zip with its first entry's mode, as the central directory keeps it,
// set to `mode`: a kind of entry the library will not write.
std::string WithMode(std::string zip, unsigned mode) {
    std::string::size_type central = zip.find("PK\x01\x02");
    EXPECT_NE(std::string::npos, central);
    // The made-by system (3, Unix) and the external attributes' high half.
    zip[central + 5] = 3;
    // The mode is stored low byte first: 0020644, a character device, is 0x21a4, so 0xa4 goes to
    // offset 40 and 0x21 to offset 41.
    zip[central + 40] = static_cast<char>(mode & 0xff);
    zip[central + 41] = static_cast<char>(mode >> 8);
    return zip;
}

// `folder` is put straight before each name, so it must bring its own slash; "" puts the files at
// the top of the archive.
std::vector<Entry> PackEntries(const std::string& folder) {
    return {{folder + "pack.txt", "name = Zipped\n"}, {folder + "levels", "left.bmp"}};
}

// Sorted, because a directory lists its entries in no fixed order and the tests compare whole
// lists.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names = FolderEntries(folder);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(PackArchives, OnlyAPacksOwnFilesInOneFolderAreTaken) {
    const std::string BIG(MAX_PACK_FILE_BYTES + 1, '\0');
    // Just under the limit for one file, so that only the total can be at fault: four of these
    // make 67108824 bytes, 40 under the pack's limit, and the fifth goes over it.
    const std::string LARGE(MAX_PACK_FILE_BYTES - 10, '\0');
    std::vector<Entry> many;
    // Runs to MAX_PACK_FILES + 1 inclusive, which makes 1002 entries for a limit of 1000. Each
    // name is different, so the check for duplicates cannot answer first.
    for (int i = 0; i <= MAX_PACK_FILES + 1; ++i) {
        many.push_back({"f" + std::to_string(i), "x"});
    }
    std::vector<Entry> too_much;
    for (int i = 0; i < 5; ++i) {
        too_much.push_back({"part" + std::to_string(i), LARGE});
    }
    std::string unencrypted = Zip({{"pack.txt", "name = x\n"}});
    // An empty `error` marks an archive that must be accepted. `files` holds the names without
    // their folder, in the archive's order; a refused archive must give none.
    struct {
        const char* what;
        std::string zip;
        std::string folder;
        std::vector<std::string> files;
        std::string error;
    } cases[] = {
        {"at the top", Zip(PackEntries("")), "", {"pack.txt", "levels"}, ""},
        {"in one folder",
         Zip({{"castle/", "", AE_IFDIR}, {"castle/pack.txt", "n"}, {"castle/levels", "l"}}),
         "castle",
         {"pack.txt", "levels"},
         ""},
        {"dot dot", Zip({{"../evil", "x"}}), "", {}, "entry '../evil' leads out of the pack's folder"},
        {"dot dot inside", Zip({{"castle/../../evil", "x"}}), "", {},
         "entry 'castle/../../evil' leads out of the pack's folder"},
        {"absolute", Zip({{"/etc/cron.d/evil", "x"}}), "", {},
         "entry '/etc/cron.d/evil' names a place outside the archive"},
        {"deeper", Zip({{"castle/maps/one.bmp", "x"}}), "", {},
         "entry 'castle/maps/one.bmp' lies in a folder inside a folder: a pack's files are all "
         "in one"},
        {"two folders", Zip({{"a/pack.txt", "x"}, {"b/levels", "y"}}), "", {},
         "its files stand in more than one folder ('a' and 'b')"},
        {"top and folder", Zip({{"pack.txt", "x"}, {"b/levels", "y"}}), "", {},
         "its files stand in more than one folder ('.' and 'b')"},
        {"link", Zip({{"pack.txt", "x"}, {"levels", "", AE_IFLNK, "/etc/passwd"}}), "", {},
         "entry 'levels' is a link: a pack holds only its own files"},
        {"device", WithMode(unencrypted, 0020644), "", {},
         "entry 'pack.txt' is a device or another special file, not a file"},
        {"twice", Zip({{"levels", "x"}, {"levels", "y"}}), "", {}, "holds 'levels' twice"},
        {"control bytes", Zip({{"a\x1b[2J", "x"}}), "", {},
         "entry 'a\\x1b[2J': its name holds control characters"},
        {"dash", Zip({{"-rf", "x"}}), "", {}, "entry '-rf': its name starts with '-'"},
        {"huge", Zip({{"levels", BIG}}), "", {},
         "entry 'levels' is 16777217 bytes, more than the 16777216 a pack's file may be"},
        {"too much in all", Zip(too_much), "", {},
         "the archive unpacks to more than the 67108864 bytes a pack may be"},
        {"too many", Zip(many), "", {}, "holds more than the 1000 files a pack may have"},
        {"encrypted", Zip({{"pack.txt", "secret"}}, "password"), "", {},
         "entry 'pack.txt' is encrypted"},
        {"empty", Zip({}), "", {}, "holds no files"},
        {"only a folder", Zip({{"castle/", "", AE_IFDIR}}), "", {}, "holds no files"},
    };
    for (const auto& c : cases) {
        PackArchive read = ReadPackArchive(c.zip);
        EXPECT_EQ(c.error, read.error) << c.what;
        // The folder counts only for an accepted archive; after an error its value is left open.
        EXPECT_EQ(c.folder, c.error.empty() ? read.folder : "") << c.what;
        std::vector<std::string> names;
        for (const ArchiveFile& f : read.files) {
            names.push_back(f.name);
        }
        EXPECT_EQ(c.files, names) << c.what;
    }
}

TEST(PackArchives, WhatIsNoZipIsRefusedWithTheLibrarysReason) {
    std::string zip = Zip(PackEntries(""));
    // Besides no bytes and plain text, two cut zips: one half as long, without the end of its
    // directory, and one of 30 bytes, the fixed part of a local header without the entry's name.
    for (const std::string& bytes :
         {std::string(), std::string("not an archive at all"), zip.substr(0, zip.size() / 2),
          zip.substr(0, 30)}) {
        PackArchive read = ReadPackArchive(bytes);
        EXPECT_FALSE(read.error.empty()) << bytes.size();
        EXPECT_TRUE(read.files.empty());
    }
}

TEST(PackArchives, AZipBombIsStoppedAsItUnpacksWhateverItsHeadersSay) {
    std::string zip = Zip({{"levels", std::string(MAX_PACK_FILE_BYTES + 1, '\0')}});
    // The sizes the archive claims, in its local and central headers, set small.
    for (const char* signature : {"PK\x03\x04", "PK\x01\x02"}) {
        std::string::size_type at = zip.find(signature);
        ASSERT_NE(std::string::npos, at);
        // The unpacked size stands at offset 22 of a local header and 24 of a central one; the
        // signature's third byte, 3 or 1, tells which was found.
        std::string::size_type size = at + (signature[2] == 3 ? 22 : 24);
        // Four bytes, lowest first: both headers now claim 1 byte for an entry that unpacks to
        // 16777217.
        for (int i = 0; i < 4; ++i) {
            zip[size + i] = i == 0 ? 1 : 0;
        }
    }
    PackArchive read = ReadPackArchive(zip);
    // Only the refusal is checked, not its wording.
    EXPECT_FALSE(read.error.empty());
    EXPECT_TRUE(read.files.empty());
}

TEST_F(PackFixture, AWrittenPackInstallsAsItWas) {
    WorkIn in(data.path);
    TempDir share;
    std::string why;
    ASSERT_TRUE(WritePackArchive(Loaded(folder), share / "castle.zip", why)) << why;
    PackArchive read = LoadPackArchive(share / "castle.zip");
    ASSERT_EQ("", read.error);
    // The folder in the archive is named after the pack's own folder, not after castle.zip, and
    // the install below takes its name from it.
    EXPECT_EQ("pack", read.folder);

    TempDir packs;
    char* text = nullptr;
    std::size_t size = 0;
    Report report;
    // The stream allocates `text` and may move it as it grows, so it is closed before `text` is
    // freed.
    report.out = open_memstream(&text, &size);
    Images images;
    std::string installed;
    ASSERT_TRUE(InstallPackArchive(share / "castle.zip", packs.path, report, images, installed, why))
        << why;
    EXPECT_EQ(packs / "pack", installed);
    // Names first, then bytes: a file missing from the installed pack or added to it fails here, a
    // changed one in the loop.
    EXPECT_EQ(Entries(folder), Entries(installed));
    for (const std::string& name : Entries(folder)) {
        EXPECT_EQ(FileText(folder + "/" + name), FileText(installed + "/" + name)) << name;
    }
    EXPECT_EQ((std::vector<std::string>{"pack"}), Entries(packs.path));
    EXPECT_EQ("Two old men", Loaded(installed).name);

    // Installed again over itself: replaced, nothing left beside it.
    ASSERT_TRUE(InstallPackArchive(share / "castle.zip", packs.path, report, images, installed, why))
        << why;
    EXPECT_EQ((std::vector<std::string>{"pack"}), Entries(packs.path));
    std::fclose(report.out);
    std::free(text);
}

TEST_F(PackFixture, AnArchiveThatIsRefusedInstallsNothing) {
    WorkIn in(data.path);
    TempDir share;
    TempDir packs;
    // The entry that leads out comes with a sound pack.txt: one bad entry must refuse the whole
    // archive, not just be skipped.
    std::string escape = Zip({{"../escaped", "x"}, {"pack.txt", "name = x\n"}});
    share.Write("escape.zip", escape);
    // A pack that fails the checker: its level's map is not there.
    share.Write("unsound.zip", Zip({{"pack.txt", "name = x\n"},
                                    {"levels", "a.bmp b.bmp c.bmp 1 nomap.bmp 1 90\n"}}));
    share.Write("nothing.zip", "not a zip");
    // An empty `why` means the reason ends in the library's own words, so only its beginning is
    // compared.
    struct {
        const char* file;
        std::string why;
    } cases[] = {
        {"escape.zip", share / "escape.zip: entry '../escaped' leads out of the pack's folder"},
        {"unsound.zip",
         share / "unsound.zip: the pack has problems, told above: it is not installed"},
        {"nothing.zip", ""},
        {"missing.zip", share / "missing.zip: cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        char* text = nullptr;
        std::size_t size = 0;
        Report report;
        report.out = open_memstream(&text, &size);
        Images images;
        std::string installed;
        std::string why;
        EXPECT_FALSE(
            InstallPackArchive(share / c.file, packs.path, report, images, installed, why));
        // Closing flushes the report and settles `text` and `size`, so they are read only
        // afterwards.
        std::fclose(report.out);
        std::string lines(text, size);
        std::free(text);
        if (!c.why.empty()) {
            EXPECT_EQ(c.why, why) << c.file;
        } else {
            EXPECT_EQ(0u, why.find(share / c.file + ": cannot be read as a zip archive")) << why;
        }
        EXPECT_EQ(std::vector<std::string>{}, Entries(packs.path)) << c.file;
        // The archives' folder must stay as it was too: no unpacked files beside the zips, and no
        // missing.zip created by trying to open it.
        EXPECT_EQ((std::vector<std::string>{"escape.zip", "nothing.zip", "unsound.zip"}),
                  Entries(share.path));
        // The checker's lines must name the file by its place in the archive, which the player
        // knows, not by wherever it was unpacked for checking.
        if (std::string(c.file) == "unsound.zip") {
            EXPECT_NE(std::string::npos,
                      lines.find("unsound.zip/levels:1: error: left tile 'a.bmp' is missing"))
                << lines;
        }
    }
    // Where '../escaped' would land if unpacked from the packs folder. lstat does not follow
    // links, so even a dangling link there would be noticed.
    struct stat st;
    EXPECT_NE(0, lstat((packs.path + "/../escaped").c_str(), &st));
}

TEST_F(PackFixture, APackWithALinkOutIsNotWritten) {
    // The link's target exists, so the refusal is about where it leads and not about a file that
    // cannot be read.
    ASSERT_EQ(0, symlink((data / "player.bmp").c_str(), (folder + "/stolen.bmp").c_str()));
    TempDir share;
    std::string why;
    EXPECT_FALSE(WritePackArchive(Loaded(folder), share / "castle.zip", why));
    EXPECT_EQ(folder + "/stolen.bmp: is a link that leads out of the pack's folder", why);
    // No half-written zip may stay behind when writing is refused.
    EXPECT_EQ(std::vector<std::string>{}, Entries(share.path));
}
