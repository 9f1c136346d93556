/*
 * Moves packs between folders and zip archives in both directions. Reading works on the archive's
 * bytes in memory: the headers are walked in order, each entry's kind, place and size are checked
 * before its data is kept, and one refusal drops the whole archive. Writing collects and sorts the
 * folder's files, then builds the zip under a temporary name that takes the final one when
 * complete. Installing joins the reading half to the pack checks: read, unpack in a work folder,
 * check there, then swap with the installed pack by renames, so a pack with errors does not touch
 * the installed one.
 */
#include "sharing/archive.h"

#include "core/fileread.h"
#include "core/files.h"
#include "core/namevalue.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The library's reader or writer, freed as it goes.
class Archive {
  public:
    // Takes ownership of `a`, which may be null: ReadPackArchive tests it after construction, and
    // the destructor skips it. Copying is deleted because two owners would free the same reader
    // twice.
    explicit Archive(struct archive* a) : a(a) {}
    ~Archive() {
        if (a != nullptr) {
            archive_read_free(a);
        }
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    struct archive* a;
};

class ArchiveWriter {
  public:
    ArchiveWriter() : a(archive_write_new()) {}
    // Freeing a writer that is still open also closes it, so its file is finished with once this
    // object has gone. WritePackArchive ends the object's scope before it renames or removes the
    // temporary file.
    ~ArchiveWriter() { archive_write_free(a); }
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;
    struct archive* a;
};

std::string Shown(const std::string& name) {
    return "'" + Printable(name) + "'";
}

// The library may hold no message and return null, from which a std::string must not be built.
std::string ErrorOf(struct archive* a) {
    const char* text = archive_error_string(a);
    return text != nullptr ? text : "the library gives no reason";
}

// Where an entry stands: its folder ("" at the top) and its file ("" for the
// folder's own entry); empty `problem` when it stands where a pack's may.
struct EntryPlace {
    std::string folder;
    std::string file;
    std::string problem;
};

// Splits an entry's path at its first slash: "caves/a.png" gives folder "caves" and file "a.png",
// "a.png" gives folder "" and file "a.png", and the folder entry "caves/" gives folder "caves" and
// no file. When `problem` is set, the other two fields may be half filled and are not to be used.
EntryPlace PlaceOf(std::string name, bool is_folder) {
    EntryPlace place;
    std::string shown = Shown(name);
    if (name.empty()) {
        place.problem = "an entry has no name";
        return place;
    }
    if (name[0] == '/') {
        place.problem = "entry " + shown + " names a place outside the archive";
        return place;
    }
    std::string::size_type start = 0;
    // Looks at each part between slashes for one that is exactly "..", so "a..b" passes and
    // "caves/../x" does not. The bound is <= so that a name ending in a slash ends with an empty
    // part at its very end; taking the size as the last slash then puts `start` past the bound and
    // stops the loop.
    for (std::string::size_type slash; start <= name.size(); start = slash + 1) {
        slash = name.find('/', start);
        if (slash == std::string::npos) {
            slash = name.size();
        }
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2) {
            place.problem = "entry " + shown + " leads out of the pack's folder";
            return place;
        }
    }
    if (is_folder) {
        // Folder entries usually end in a slash, which would otherwise count as a second level
        // below.
        while (!name.empty() && name.back() == '/') {
            name.pop_back();
        }
    }
    std::string::size_type slash = name.find('/');
    if (is_folder) {
        place.folder = name;
    } else if (slash != std::string::npos) {
        place.folder = name.substr(0, slash);
        place.file = name.substr(slash + 1);
    } else {
        place.file = name;
    }
    // A slash left over after the split means deeper nesting: "a/b/c" became folder "a" and file
    // "b/c".
    if (place.folder.find('/') != std::string::npos || place.file.find('/') != std::string::npos) {
        place.problem = "entry " + shown +
                        " lies in a folder inside a folder: a pack's files are all in one";
        return place;
    }
    std::string bad = place.folder.empty() ? "" : PlainNameProblem(place.folder);
    if (!bad.empty()) {
        place.problem = "entry " + shown + ": the folder's name " + bad;
        return place;
    }
    // A folder's own entry has an empty `file`, which is no name to judge.
    bad = is_folder ? "" : PlainNameProblem(place.file);
    if (!bad.empty()) {
        place.problem = "entry " + shown + ": its name " + bad;
    }
    return place;
}

// Returns "" for a plain file or folder. Links are asked about first because a hard link can carry
// the type of a regular file and would pass the type test below. An entry with no type set is
// neither a file nor a folder and is refused too.
std::string KindProblem(struct archive_entry* entry, const std::string& name) {
    if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr ||
        archive_entry_filetype(entry) == AE_IFLNK) {
        return "entry " + Shown(name) + " is a link: a pack holds only its own files";
    }
    if (archive_entry_is_encrypted(entry)) {
        return "entry " + Shown(name) + " is encrypted";
    }
    mode_t type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR) {
        return "entry " + Shown(name) + " is a device or another special file, not a file";
    }
    return "";
}

// The entry's data, counted as it unpacks; false with `problem` when it is
// more than a pack's file may be, or than the archive's total may reach.
bool Unpack(struct archive* a, const std::string& name, long& total, std::string& data,
            std::string& problem) {
    char chunk[64 * 1024];
    // The limits are tested against the bytes that really come out, whatever size the header gave,
    // and after each chunk, so `data` passes its limit by less than one 64 KiB chunk before
    // unpacking stops. `total` belongs to the caller and runs on from entry to entry. After a
    // failure `data` holds a partial file, which ReadPackArchive does not keep.
    for (;;) {
        la_ssize_t got = archive_read_data(a, chunk, sizeof chunk);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            problem = "entry " + Shown(name) + " cannot be unpacked: " + ErrorOf(a);
            return false;
        }
        data.append(chunk, static_cast<std::size_t>(got));
        total += got;
        if (static_cast<long>(data.size()) > MAX_PACK_FILE_BYTES) {
            problem = "entry " + Shown(name) + " unpacks to more than the " +
                      std::to_string(MAX_PACK_FILE_BYTES) + " bytes a pack's file may be";
            return false;
        }
        if (total > MAX_PACK_BYTES) {
            problem = "the archive unpacks to more than the " + std::to_string(MAX_PACK_BYTES) +
                      " bytes a pack may be";
            return false;
        }
    }
}

} // namespace

PackArchive ReadPackArchive(const std::string& bytes) {
    PackArchive read;
    Archive archive(archive_read_new());
    if (archive.a == nullptr) {
        read.error = "the archive library cannot start";
        return read;
    }
    archive_read_support_format_zip(archive.a);
    // The reader works straight from `bytes` without copying them, so they must stay unchanged
    // until `archive` is freed at the end of this function.
    if (archive_read_open_memory(archive.a, bytes.data(), bytes.size()) != ARCHIVE_OK) {
        read.error = "cannot be read as a zip archive: " + ErrorOf(archive.a);
        return read;
    }
    std::set<std::string> names;
    // Tells "no entry seen yet" from "the entries stand at the top", since both leave `folder`
    // empty. Without it the first entry of an archive with a folder would be refused as standing
    // in a second one.
    bool placed = false;
    long total = 0;
    int entries = 0;
    struct archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(archive.a, &entry)) == ARCHIVE_OK) {
        // One entry more than a pack's files: its folder's own.
        if (++entries > MAX_PACK_FILES + 1) {
            read.error = "holds more than the " + std::to_string(MAX_PACK_FILES) +
                         " files a pack may have";
            break;
        }
        const char* path = archive_entry_pathname(entry);
        std::string name = path != nullptr ? path : "";
        read.error = KindProblem(entry, name);
        if (!read.error.empty()) {
            break;
        }
        bool is_folder = archive_entry_filetype(entry) == AE_IFDIR;
        EntryPlace place = PlaceOf(name, is_folder);
        if (!place.problem.empty()) {
            read.error = place.problem;
            break;
        }
        // "a.png" followed by "caves/b.png" is refused here, with the top shown as '.'.
        if (placed && place.folder != read.folder) {
            read.error = "its files stand in more than one folder (" +
                         Shown(read.folder.empty() ? "." : read.folder) + " and " +
                         Shown(place.folder.empty() ? "." : place.folder) + ")";
            break;
        }
        placed = true;
        read.folder = place.folder;
        // A folder entry fixes the folder but adds no file, so an archive holding nothing else
        // ends as "holds no files".
        if (is_folder) {
            continue;
        }
        if (!names.insert(place.file).second) {
            read.error = "holds " + Shown(place.file) + " twice";
            break;
        }
        // Refuses a file by its declared size before any of it is unpacked. A zip entry may leave
        // the size unset, and then the count in Unpack decides.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > MAX_PACK_FILE_BYTES) {
            read.error = "entry " + Shown(name) + " is " +
                         std::to_string(archive_entry_size(entry)) + " bytes, more than the " +
                         std::to_string(MAX_PACK_FILE_BYTES) + " a pack's file may be";
            break;
        }
        ArchiveFile file;
        file.name = place.file;
        if (!Unpack(archive.a, name, total, file.bytes, read.error)) {
            break;
        }
        read.files.push_back(std::move(file));
    }
    // A break above leaves its own reason in `error`, which must not be overwritten. With none
    // set, any status but the end of the archive, a warning included, means the headers could not
    // be read to the end.
    if (read.error.empty() && status != ARCHIVE_EOF) {
        read.error = "cannot be read as a zip archive: " + ErrorOf(archive.a);
    }
    if (read.error.empty() && read.files.empty()) {
        read.error = "holds no files";
    }
    // Callers get either all the files or an error with none. `folder` may still be set beside an
    // error.
    if (!read.error.empty()) {
        read.files.clear();
    }
    return read;
}

PackArchive LoadPackArchive(const std::string& path) {
    std::string bytes;
    std::string why;
    if (!ReadWholeFile(path, MAX_ARCHIVE_BYTES, bytes, why)) {
        PackArchive refused;
        refused.error = why;
        return refused;
    }
    return ReadPackArchive(bytes);
}

namespace {

// The regular files of `pack`'s folder that an archive of it holds, sorted;
// false with `why` for one that a pack may not hold or too many or too much.
bool PackFiles(const Pack& pack, std::vector<std::string>& names, std::string& why) {
    OpenFolder folder(pack.folder);
    if (folder.dir == nullptr) {
        why = pack.folder + ": " + std::strerror(errno);
        return false;
    }
    // lstat does not follow links, so a link to a folder is not skipped as a folder but goes on to
    // PackFileProblem. A file that vanishes between the listing and the lstat is passed over.
    while (dirent* entry = readdir(folder.dir)) {
        std::string name = entry->d_name;
        struct stat st;
        // Folders, and hidden files such as an editor's own, are no part of it.
        if (name[0] == '.' || lstat(pack.File(name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
            continue;
        }
        std::string problem = PackFileProblem(pack, name);
        if (!problem.empty()) {
            why = pack.File(name) + ": " + problem;
            return false;
        }
        names.push_back(name);
        if (names.size() > static_cast<std::size_t>(MAX_PACK_FILES)) {
            why = pack.folder + ": more than the " + std::to_string(MAX_PACK_FILES) +
                  " files a pack may have";
            return false;
        }
    }
    // readdir gives names in no fixed order; sorting makes the order of the entries the same each
    // time.
    std::sort(names.begin(), names.end());
    return true;
}

bool WriteEntries(struct archive* a, const Pack& pack, const std::vector<std::string>& names,
                  std::string& why) {
    long total = 0;
    for (const std::string& name : names) {
        std::string bytes;
        // The file is read whole first, so the size in the entry's header is that of the very
        // bytes written after it.
        if (!ReadWholeFile(pack.File(name), MAX_PACK_FILE_BYTES, bytes, why)) {
            why = pack.File(name) + ": " + why;
            return false;
        }
        total += static_cast<long>(bytes.size());
        if (total > MAX_PACK_BYTES) {
            why = pack.folder + ": more than the " + std::to_string(MAX_PACK_BYTES) +
                  " bytes a pack may be";
            return false;
        }
        struct stat st;
        stat(pack.File(name).c_str(), &st);
        struct archive_entry* entry = archive_entry_new();
        // The pack's id in front puts all entries in one folder, as ReadPackArchive demands. No
        // entry is written for the folder itself.
        archive_entry_set_pathname(entry, (pack.Id() + "/" + name).c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
        archive_entry_set_mtime(entry, st.st_mtime, 0);
        bool written = archive_write_header(a, entry) == ARCHIVE_OK &&
                       archive_write_data(a, bytes.data(), bytes.size()) ==
                           static_cast<la_ssize_t>(bytes.size());
        // The header has been written by now, so the entry is freed before the result is looked
        // at, for success and failure alike.
        archive_entry_free(entry);
        if (!written) {
            why = ErrorOf(a);
            return false;
        }
    }
    return true;
}

} // namespace

bool WritePackArchive(const Pack& pack, const std::string& path, std::string& why) {
    std::vector<std::string> names;
    // Done before the temporary file is named or opened, so a pack that is refused here leaves
    // nothing to remove.
    if (!PackFiles(pack, names, why)) {
        return false;
    }
    std::string temp = TemporaryFileFor(path);
    bool written;
    {
        ArchiveWriter writer;
        written = archive_write_set_format_zip(writer.a) == ARCHIVE_OK &&
                  archive_write_open_filename(writer.a, temp.c_str()) == ARCHIVE_OK;
        if (!written) {
            why = ErrorOf(writer.a);
        } else {
            written = WriteEntries(writer.a, pack, names, why);
            // Closing writes the zip's central directory, without which the archive is unreadable,
            // so its failure counts as a failed write. An earlier failure keeps its own reason.
            if (archive_write_close(writer.a) != ARCHIVE_OK && written) {
                why = ErrorOf(writer.a);
                written = false;
            }
        }
    }
    if (written && PutInPlace(temp, path, why)) {
        return true;
    }
    unlink(temp.c_str());
    why = path + ": " + why;
    return false;
}

namespace {

bool WriteFiles(const std::string& folder, const std::vector<ArchiveFile>& files,
                std::string& why) {
    // mkdir fails when the folder exists, so the files land in a fresh one; Install clears
    // leftovers beforehand. On failure the files written so far stay for the caller to remove.
    if (mkdir(folder.c_str(), 0755) != 0) {
        why = "cannot make '" + folder + "' (" + std::strerror(errno) + ")";
        return false;
    }
    for (const ArchiveFile& file : files) {
        std::string path = folder + "/" + file.name;
        // O_EXCL refuses a name that is already there and O_NOFOLLOW a link, so nothing existing
        // is overwritten.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        bool written = fd >= 0 && write(fd, file.bytes.data(), file.bytes.size()) ==
                                      static_cast<ssize_t>(file.bytes.size());
        // A delayed write error may show only at close, so that result counts as well.
        if (fd >= 0 && close(fd) != 0) {
            written = false;
        }
        if (!written) {
            why = "cannot write '" + path + "' (" + std::strerror(errno) + ")";
            return false;
        }
    }
    return true;
}

std::string BaseName(const std::string& path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

namespace {

// `installed` is set only on success. The failures after unpacking remove the unpacked copy, and
// `why` is put together before that, while errno still belongs to the call that failed.
bool Install(const std::string& path, const std::string& packs_folder, const std::string& work,
             Report& report, Images& images, std::string& installed, std::string& why) {
    PackArchive archive = LoadPackArchive(path);
    if (!archive.error.empty()) {
        why = path + ": " + archive.error;
        return false;
    }
    std::string name = archive.folder;
    // An archive with its files at the top is named after itself without the last extension:
    // "/tmp/caves.zip" gives "caves". A dot in first place is not cut at, so ".zip" stays whole
    // and is refused below.
    if (name.empty()) {
        name = BaseName(path);
        std::string::size_type dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) {
            name = name.substr(0, dot);
        }
    }
    // The name becomes one step of the paths below, so it must be a plain one whether it came from
    // the archive or from the file's name.
    std::string bad = PlainNameProblem(name);
    if (!bad.empty() || name[0] == '.') {
        why = path + ": the pack's name " + Shown(name) + " " +
              (bad.empty() ? "starts with '.'" : bad);
        return false;
    }
    std::string unpacked = work + "/" + name;
    std::string place = packs_folder + "/" + name;
    if (!MakeFolders(work)) {
        why = "cannot make '" + work + "' (" + std::strerror(errno) + ")";
        return false;
    }
    RemovePackFolder(unpacked);
    struct stat st;
    // lstat makes a link at the pack's place count as no folder, even when it leads to one. Asked
    // before unpacking, so nothing has to be undone.
    if (lstat(place.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        why = "'" + place + "' is there and is no pack's folder";
        return false;
    }
    if (!WriteFiles(unpacked, archive.files, why)) {
        RemovePackFolder(unpacked);
        return false;
    }
    Pack pack;
    std::ostringstream complaints;
    // What LoadPack complains of is collected and not shown; the errors in `report` decide below.
    LoadPack(unpacked, pack, complaints);
    pack.folder = unpacked;
    // The report names the archive as the player knows it, such as "caves.zip/caves", and not the
    // work folder.
    report.dir = BaseName(path) + (archive.folder.empty() ? "" : "/" + archive.folder);
    CheckPack(report, images, pack);
    if (report.errors > 0) {
        RemovePackFolder(unpacked);
        why = path + ": the pack has problems, told above: it is not installed";
        return false;
    }
    std::string old = work + "/" + name + ".replaced";
    // A copy left by an earlier install would make the rename fail, as a folder cannot be renamed
    // over one that is not empty.
    RemovePackFolder(old);
    bool replacing = lstat(place.c_str(), &st) == 0;
    if (replacing && rename(place.c_str(), old.c_str()) != 0) {
        why = "cannot move the installed '" + place + "' aside (" + std::strerror(errno) + ")";
        RemovePackFolder(unpacked);
        return false;
    }
    if (rename(unpacked.c_str(), place.c_str()) != 0) {
        why = "cannot put the pack in '" + place + "' (" + std::strerror(errno) + ")";
        // The old pack goes back to its place, so a failed swap does not leave the player without
        // it.
        if (replacing) {
            rename(old.c_str(), place.c_str());
        }
        RemovePackFolder(unpacked);
        return false;
    }
    // The new pack is already in place, so an old folder that cannot be removed is worth a message
    // but is no failure.
    if (replacing && !RemovePackFolder(old)) {
        std::fprintf(stderr, "infamy: the pack it replaces, which holds more than a pack's files, "
                             "is kept in '%s'\n",
                     old.c_str());
    }
    installed = place;
    return true;
}

} // namespace

bool InstallPackArchive(const std::string& path, const std::string& packs_folder, Report& report,
                        Images& images, std::string& installed, std::string& why) {
    // Made beside its place, under a hidden folder that no search for packs
    // lists, and moved into place whole; the folder goes again, done or not.
    std::string work = packs_folder + "/.installing";
    bool done = Install(path, packs_folder, work, report, images, installed, why);
    // rmdir removes only an empty folder, so a replaced pack that Install kept there survives. Its
    // result is ignored, as the folder may also never have been made.
    rmdir(work.c_str());
    return done;
}
