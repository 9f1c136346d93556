/*
 * Finds, loads, creates and saves level packs kept as plain folders. Names of a pack's files pass
 * through JudgePackFile before the file is read or replaced here, and its fault code lets callers
 * treat a missing or oversized file differently from a bad name or link. pack.txt goes in through
 * ReadPackInfo and out through PackInfoText, both driven by the table in PackFields. Failures come
 * back as text, in `why`, in a list of problems or on a complaints stream. Nothing is cached: each
 * call looks at the disk again.
 */
#include "packs/pack.h"

#include "core/datafiles.h"
#include "core/fileread.h"
#include "core/files.h"
#include "core/namevalue.h"
#include "core/tokens.h"
#include "demo/demo.h"
#include "levels/levels.h"
#include "levels/list_layout.h"
#include "paths/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <set>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>

// With no '/' in `folder`, find_last_of gives npos, and npos + 1 wraps to 0, so the whole string
// is the name. For "/" the name is empty, which PlainNameProblem then refuses.
std::string Pack::Id() const {
    return folder.substr(folder.find_last_of('/') + 1);
}

// Joins only: `file` is not checked here, so a name from outside goes through JudgePackFile first.
std::string Pack::File(const std::string& file) const {
    return folder + "/" + file;
}

std::string Pack::Title() const {
    return name.empty() ? Id() : name;
}

// The one table of field names, shared by reading and writing. Its order is the order in which
// PackInfoText adds fields the old text lacks. Being static, it outlives the calls, so the
// pointers FindField returns into it stay valid.
const std::vector<PackField>& PackFields() {
    static const std::vector<PackField> fields = {
        {"name", &Pack::name},       {"author", &Pack::author},
        {"licence", &Pack::licence}, {"version", &Pack::version},
        {"description", &Pack::description},
    };
    return fields;
}

static bool HasControlBytes(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // count as below 0x20 without this cast.
        unsigned char byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

std::string PlainNameProblem(const std::string& name) {
    if (name.empty()) {
        return "is empty";
    }
    if (name.size() > MAX_PACK_NAME_BYTES) {
        return "is longer than " + std::to_string(MAX_PACK_NAME_BYTES) + " bytes";
    }
    if (name.find('/') != std::string::npos) {
        return "holds a '/': a pack names only files of its own folder";
    }
    if (name == "." || name == "..") {
        return "is no file's name";
    }
    if (name[0] == '-') {
        return "starts with '-'";
    }
    if (HasControlBytes(name)) {
        return "holds control characters";
    }
    if (!IsUtf8(name)) {
        return "is not valid UTF-8";
    }
    return "";
}

// The path with its links resolved, or empty when it cannot be resolved. Given a null buffer,
// realpath allocates the result itself, so it has to be released with free.
static std::string RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real != nullptr ? std::string(real.get()) : std::string();
}

// The checks run from name to size, and the first that fails decides the fault. TOO_LARGE
// therefore implies a plain name, no link out of the folder and a regular file, which
// PackWriteProblem counts on.
PackFileJudgement JudgePackFile(const Pack& pack, const std::string& name) {
    std::string plain = PlainNameProblem(name);
    if (!plain.empty()) {
        return {PackFileFault::NAME, "its name " + plain};
    }
    std::string path = pack.File(name);
    struct stat st;
    // lstat looks at the entry itself, so a link is seen as a link and gets the checks below.
    if (lstat(path.c_str(), &st) != 0) {
        return {PackFileFault::MISSING, "is missing"};
    }
    if (S_ISLNK(st.st_mode)) {
        // A link may lead to another file of the pack, never out of it.
        std::string folder = RealPath(pack.folder);
        // Both sides are resolved, since a link higher up in the pack's own path would otherwise
        // make a target inside the folder look as if it lay outside.
        std::string target = RealPath(path);
        if (target.empty()) {
            return {PackFileFault::LINK, "is a link that leads nowhere"};
        }
        // The '/' is part of the comparison: for the folder "/p/castle", the target
        // "/p/castle2/a.bmp" differs at the tenth character and is refused, though it starts with
        // the same nine.
        if (folder.empty() || target.compare(0, folder.size() + 1, folder + "/") != 0) {
            return {PackFileFault::LINK, "is a link that leads out of the pack's folder"};
        }
        // Fills `st` again, now with what the link leads to, so that the kind and size checks
        // below judge the target and not the link.
        if (stat(path.c_str(), &st) != 0) {
            return {PackFileFault::LINK, "is a link that leads nowhere"};
        }
    }
    if (!S_ISREG(st.st_mode)) {
        return {PackFileFault::NOT_REGULAR, "is not a regular file"};
    }
    if (st.st_size > MAX_PACK_FILE_BYTES) {
        return {PackFileFault::TOO_LARGE, "is larger than the " +
                                              std::to_string(MAX_PACK_FILE_BYTES) +
                                              " bytes a pack's file may be"};
    }
    return {};
}

std::string PackFileProblem(const Pack& pack, const std::string& name) {
    return JudgePackFile(pack, name).problem;
}

std::string PackMapProblem(int w, int h) {
    if (w > MAX_PACK_MAP_SIDE || h > MAX_PACK_MAP_SIDE) {
        return "is " + std::to_string(w) + " x " + std::to_string(h) + " cells, more than " +
               std::to_string(MAX_PACK_MAP_SIDE) + " on a side";
    }
    // The sides alone allow 4096 x 4096, sixteen times the cells permitted. 4096 x 256 is exactly
    // 1048576 and passes; 4096 x 257 is refused. Where long is wider than int, the cast widens the
    // product before it is formed.
    if (static_cast<long>(w) * h > MAX_PACK_MAP_CELLS) {
        return "is " + std::to_string(w) + " x " + std::to_string(h) + " cells, more than the " +
               std::to_string(MAX_PACK_MAP_CELLS) + " a pack's map may have";
    }
    return "";
}

// Names are matched exactly, case included. Null means the name is none of pack.txt's fields,
// which ReadPackInfo reports and PackInfoText leaves in the file as it is.
static const PackField* FindField(const std::string& name) {
    for (const PackField& field : PackFields()) {
        if (name == field.name) {
            return &field;
        }
    }
    return nullptr;
}

static std::string ValueProblem(const std::string& value) {
    if (value.size() > MAX_PACK_VALUE_BYTES) {
        return "is longer than " + std::to_string(MAX_PACK_VALUE_BYTES) + " bytes";
    }
    if (!IsUtf8(value)) {
        return "is not valid UTF-8";
    }
    if (HasControlBytes(value)) {
        return "holds control characters";
    }
    return "";
}

bool ReadPackInfo(const std::string& text, Pack& pack, std::vector<LineProblem>& problems) {
    // `problems` may already hold entries of the caller's, so success is judged by whether the
    // list grew and not by whether it is empty.
    std::size_t before = problems.size();
    int number = 0;
    for (const FileLine& line : SplitLines(text)) {
        // Counted for every line, blank ones and comments too, so that the first line is 1 and the
        // number matches what an editor shows.
        ++number;
        NameValueLine parsed = ParseNameValue(line.text);
        std::string why;
        if (parsed.kind == NameValueLine::MALFORMED) {
            why = "expected 'name = value', found '" + Trim(line.text) + "'";
        } else if (parsed.kind == NameValueLine::ENTRY) {
            const PackField* field = FindField(parsed.name);
            std::string bad = field != nullptr ? ValueProblem(parsed.value) : "";
            if (field == nullptr) {
                why = "unknown name '" + parsed.name +
                      "' (a pack has name, author, licence, version and description)";
            } else if (!bad.empty()) {
                why = "the " + parsed.name + " " + bad;
            } else {
                // Reached only by a value without a problem, so a bad line keeps what an earlier
                // one set. A good later line overwrites it.
                pack.*(field->value) = parsed.value;
            }
        }
        if (!why.empty()) {
            // The message may quote raw bytes of the file, so it goes through Printable before it
            // is kept.
            problems.push_back({number, Printable(why)});
        }
    }
    return problems.size() == before;
}

// A value is one line, and a '#' after a blank would start a comment when the
// file is read again: the blanks before such a '#' are left out.
static std::string WritableValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '#') {
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) {
                out.pop_back();
            }
        }
        out += byte < 0x20 || byte == 0x7f ? ' ' : c;
    }
    // A value that starts with '#' loses that character: " #x" has its blank removed in the loop,
    // becomes "#x" and ends as "x".
    return Trim(out.empty() || out[0] != '#' ? out : out.substr(1));
}

// Two passes: the old lines are copied or rewritten in place, then fields that were not met are
// added. `written` links the passes and also drops repeated lines. An empty old text gives a new
// file with a heading and all the fields.
std::string PackInfoText(const std::string& old_text, const Pack& pack) {
    std::vector<FileLine> lines = SplitLines(old_text);
    std::string end = "\n";
    // Added lines end as the first ended line of the old text does, so a file with "\r\n" keeps to
    // it; "\n" is used when no line has an end.
    for (const FileLine& line : lines) {
        if (!line.end.empty()) {
            end = line.end;
            break;
        }
    }
    std::string text;
    if (old_text.compare(0, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0) {
        text = BYTE_ORDER_MARK;
    }
    if (lines.empty()) {
        text += "# A level pack of infamy's, one 'name = value' a line." + end;
    }
    std::set<std::string> written;
    for (const FileLine& line : lines) {
        NameValueLine parsed = ParseNameValue(line.text);
        const PackField* field =
            parsed.kind == NameValueLine::ENTRY ? FindField(parsed.name) : nullptr;
        if (field == nullptr) {
            text += line.text + line.end;
            continue;
        }
        // A field keeps the line it stood on, with its comment; a second line
        // of it goes.
        if (written.insert(field->name).second) {
            std::string value = WritableValue(pack.*(field->value));
            // When the value has not changed, the line is copied byte for byte, which keeps its
            // spacing.
            text += (value == parsed.value ? line.text
                                           : NameValueText(field->name, value, parsed)) +
                    line.end;
        }
    }
    for (const PackField& field : PackFields()) {
        if (written.insert(field.name).second) {
            // The old text may stop without a line end; the first added field would then run on
            // into its last line.
            if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
                text += end;
            }
            text += std::string(field.name) + " = " + WritableValue(pack.*(field.value)) + end;
        }
    }
    return text;
}

// Stops at one character, so "/" stays "/" and does not become empty.
static std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

bool LoadPack(const std::string& folder, Pack& pack, std::ostream& complaints) {
    // Filled apart from `pack`, which is assigned only at the end, so a caller's pack is left as
    // it was when loading fails.
    Pack read;
    read.folder = WithoutTrailingSlashes(AbsolutePath(folder));
    struct stat st;
    if (stat(read.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        complaints << "infamy: " << Printable(read.folder) << ": no such pack folder\n";
        return false;
    }
    std::string info = read.File(PACK_INFO_FILE);
    PackFileJudgement judged = JudgePackFile(read, PACK_INFO_FILE);
    std::string problem = judged.problem;
    std::string text;
    std::string why;
    // JudgePackFile allows a pack's file 16 MiB; pack.txt is held to the tighter 16 KiB here. A
    // failure in this read leaves the fault at NONE, so the note about a missing pack.txt is not
    // added.
    if (problem.empty() && !ReadWholeFile(info, MAX_PACK_INFO_BYTES, text, why)) {
        problem = why;
    }
    if (!problem.empty()) {
        complaints << "infamy: " << Printable(info) << ": " << problem
                   << (judged.fault == PackFileFault::MISSING ? ": it is what makes a folder a pack"
                                                              : "")
                   << "\n";
        return false;
    }
    std::vector<LineProblem> problems;
    // The result is not needed: bad lines become complaints below, and the pack loads with the
    // fields that could be read.
    ReadPackInfo(text, read, problems);
    for (const LineProblem& p : problems) {
        complaints << "infamy: " << Printable(info) << ":" << p.line << ": " << p.text << "\n";
    }
    pack = read;
    return true;
}

bool CreatePack(const std::string& folder, const Pack& pack, std::string& why) {
    Pack made = pack;
    made.folder = WithoutTrailingSlashes(AbsolutePath(folder));
    // The folder's name is checked before anything is made on disk, because it becomes the pack's
    // Id.
    std::string plain = PlainNameProblem(made.Id());
    struct stat st;
    if (!plain.empty()) {
        why = "the pack's folder name " + plain;
        return false;
    }
    // With lstat, even a link that leads nowhere counts as being there.
    if (lstat(made.folder.c_str(), &st) == 0) {
        why = "'" + made.folder + "' is there already";
        return false;
    }
    if (!MakeFolders(made.folder)) {
        why = "cannot make '" + made.folder + "' (" + std::strerror(errno) + ")";
        return false;
    }
    return SavePack(made, why);
}

// Works in two passes, so that a subfolder or a link found late in the listing stops it before any
// file is removed. The inner block closes the folder before the removal starts. A file that could
// not be unlinked shows up as a failing rmdir.
bool RemovePackFolder(const std::string& folder) {
    std::vector<std::string> files;
    {
        OpenFolder dir(folder);
        if (dir.dir == nullptr) {
            return false;
        }
        while (dirent* entry = readdir(dir.dir)) {
            std::string name = entry->d_name;
            struct stat st;
            if (name == "." || name == "..") {
                continue;
            }
            if (lstat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                return false;
            }
            files.push_back(name);
        }
    }
    for (const std::string& name : files) {
        unlink((folder + "/" + name).c_str());
    }
    return rmdir(folder.c_str()) == 0;
}

bool MakePackFolder(const std::string& place,
                    const std::function<bool(const std::string& folder, std::string& why)>& fill,
                    std::string& why) {
    const std::string target = WithoutTrailingSlashes(AbsolutePath(place));
    const std::string parent = target.substr(0, target.find_last_of('/'));
    const std::string name = target.substr(target.find_last_of('/') + 1);
    struct stat st;
    if (lstat(target.c_str(), &st) == 0) {
        why = "'" + target + "' is there already";
        return false;
    }
    // For a place such as "/castle" the parent comes out empty, and the root stands in for it.
    if (!MakeFolders(parent.empty() ? "/" : parent)) {
        why = "cannot make '" + parent + "' (" + std::strerror(errno) + ")";
        return false;
    }
    // The hidden folder lies in the same parent as the target because rename cannot move a folder
    // to another file system. The leading '.' is what makes SubFolders pass over it.
    std::string pattern = parent + "/.making-" + name + "-XXXXXX";
    // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer ended by a
    // zero byte.
    std::vector<char> hidden(pattern.begin(), pattern.end());
    hidden.push_back('\0');
    if (mkdtemp(hidden.data()) == nullptr) {
        why = "cannot make a folder in '" + parent + "' (" + std::strerror(errno) + ")";
        return false;
    }
    // The work folder already bears the pack's final name, so Id gives the right answer while
    // `fill` runs. It is not made here, since CreatePack refuses a folder that exists.
    const std::string work = std::string(hidden.data()) + "/" + name;
    bool made = fill(work, why);
    // What failed is named where the pack was to be.
    for (std::size_t at = why.find(work); !made && at != std::string::npos;
         at = why.find(work, at + target.size())) {
        why.replace(at, work.size(), target);
    }
    // Never over a folder made meanwhile, even an empty one.
    if (made && lstat(target.c_str(), &st) == 0) {
        why = "'" + target + "' is there already";
        made = false;
    }
    if (made && rename(work.c_str(), target.c_str()) != 0) {
        why = "cannot put the pack in '" + target + "' (" + std::strerror(errno) + ")";
        made = false;
    }
    if (!made) {
        RemovePackFolder(work);
    }
    // By now the work folder has been renamed away or RemovePackFolder has been tried on it. rmdir
    // removes only an empty folder, so anything left inside keeps the hidden one in place.
    rmdir(hidden.data());
    return made;
}

// An existing pack.txt is read first, so that its comments and unknown lines survive. When there
// is none, `old_text` stays empty and PackInfoText starts a new file. Unlike in SavePackFile, a
// file too large to be read stops the save, since its lines could not be kept.
bool SavePack(const Pack& pack, std::string& why) {
    std::string info = pack.File(PACK_INFO_FILE);
    std::string old_text;
    struct stat st;
    if (lstat(info.c_str(), &st) == 0) {
        std::string problem = PackFileProblem(pack, PACK_INFO_FILE);
        if (problem.empty() && !ReadWholeFile(info, MAX_PACK_INFO_BYTES, old_text, problem)) {
            // A file that cannot be read is not written over blindly.
        }
        if (!problem.empty()) {
            why = info + ": " + problem;
            return false;
        }
    }
    if (!ReplaceFile(info, PackInfoText(old_text, pack), why)) {
        why = info + ": " + why;
        return false;
    }
    return true;
}

std::string PackWriteProblem(const Pack& pack, const std::string& name) {
    PackFileJudgement judged = JudgePackFile(pack, name);
    // A file not there yet is made; one too large to be read is written over.
    if (judged.fault == PackFileFault::MISSING || judged.fault == PackFileFault::TOO_LARGE) {
        return "";
    }
    return judged.problem;
}

bool SavePackFile(const Pack& pack, const std::string& name, const std::string& bytes,
                  std::string& why) {
    std::string problem = PackWriteProblem(pack, name);
    if (!problem.empty()) {
        why = pack.File(name) + ": " + problem;
        return false;
    }
    // The same limit JudgePackFile applies on reading, so a file written here is not refused for
    // its size later. Exactly MAX_PACK_FILE_BYTES is still accepted.
    if (static_cast<long>(bytes.size()) > MAX_PACK_FILE_BYTES) {
        why = pack.File(name) + ": " + std::to_string(bytes.size()) + " bytes, more than the " +
              std::to_string(MAX_PACK_FILE_BYTES) + " a pack's file may be";
        return false;
    }
    if (!ReplaceFile(pack.File(name), bytes, why)) {
        why = pack.File(name) + ": " + why;
        return false;
    }
    return true;
}

std::string UserPackFolder(const char* xdg_data_home, const char* home) {
    std::string base = XdgFolder(xdg_data_home, home, "/.local/share");
    // An empty base is passed on as it is; with the rest appended it would become "/infamy/packs"
    // at the root.
    return base.empty() ? base : base + "/infamy/" + USER_PACKS_SUBFOLDER;
}

std::string SystemPackFolder(const std::string& data_folder) {
    // The slashes go first: "/usr/share/games/infamy/" would otherwise give "infamy/-packs", a
    // folder inside the data folder instead of one beside it.
    return WithoutTrailingSlashes(data_folder) + "-packs";
}

// The order matters to callers: FindPacks and FindPack both prefer the earlier folder, so a
// player's pack comes before the system's of the same name.
std::vector<std::string> PackFolders(const std::string& data_folder) {
    std::vector<std::string> folders;
    std::string user = UserPackFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!user.empty()) {
        folders.push_back(user);
    }
    folders.push_back(SystemPackFolder(data_folder));
    return folders;
}

// Uses stat, so a link that leads to a folder counts as one.
static bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The plain names of the folders in `folder`, sorted, at most MAX_PACK_FILES.
static std::vector<std::string> SubFolders(const std::string& folder) {
    std::vector<std::string> names;
    OpenFolder dir(folder);
    if (dir.dir == nullptr) {
        return names;
    }
    while (dirent* entry = readdir(dir.dir)) {
        std::string name = entry->d_name;
        // A hidden folder is no pack: an install is made in one.
        if (names.size() < static_cast<std::size_t>(MAX_PACK_FILES) && name[0] != '.' &&
            PlainNameProblem(name).empty() && IsFolder(folder + "/" + name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<Pack> FindPacks(const std::vector<std::string>& folders, std::ostream& complaints) {
    std::vector<Pack> packs;
    std::set<std::string> ids;
    for (const std::string& folder : folders) {
        for (const std::string& name : SubFolders(folder)) {
            Pack pack;
            if (ids.count(name) == 0 && LoadPack(folder + "/" + name, pack, complaints)) {
                // A name is taken only once its pack has loaded, so a broken pack in the first
                // folder does not hide a working one of the same name in the next.
                ids.insert(name);
                packs.push_back(pack);
            }
        }
    }
    // Titles are compared without regard to case, and equal ones keep the order they were found
    // in: by folder first, then by folder name.
    std::stable_sort(packs.begin(), packs.end(), [](const Pack& a, const Pack& b) {
        return strcasecmp(a.Title().c_str(), b.Title().c_str()) < 0;
    });
    return packs;
}

bool FindPack(const std::string& name_or_folder, const std::vector<std::string>& folders,
              Pack& pack, std::ostream& complaints) {
    // Names such as "." or "-x" are not plain, so they skip the search and go to LoadPack as
    // folders.
    if (name_or_folder.find('/') == std::string::npos && PlainNameProblem(name_or_folder).empty()) {
        for (const std::string& folder : folders) {
            if (IsFolder(folder + "/" + name_or_folder)) {
                // The first folder that has the name decides, even if its pack then fails to load.
                // FindPacks differs here and goes on to the next folder.
                return LoadPack(folder + "/" + name_or_folder, pack, complaints);
            }
        }
        if (!IsFolder(name_or_folder)) {
            std::string where;
            for (const std::string& folder : folders) {
                where += (where.empty() ? "" : " or ") + folder;
            }
            complaints << "infamy: no pack named '" << Printable(name_or_folder) << "' in "
                       << Printable(where) << ", nor such a folder here\n";
            return false;
        }
    }
    return LoadPack(name_or_folder, pack, complaints);
}

std::string PackStateFolder(const std::string& state_folder, const Pack& pack) {
    if (state_folder.empty()) {
        return "";
    }
    // Keyed by the folder's name and not its path, so packs in different places with the same
    // folder name share one state folder.
    return WithoutTrailingSlashes(state_folder) + "/" + PACK_STATE_SUBFOLDER + "/" + pack.Id();
}

std::vector<PackLevel> PackLevels(const Pack& pack) {
    std::vector<PackLevel> levels;
    ListLayout list(pack.File(LEVEL_LIST));
    if (!list.words.refused.empty()) {
        return levels;
    }
    // Stops at the first record without a map, so no later record is looked at; MAX_LEVELS caps
    // the count as well.
    for (int i = 0; i < list.Count() && i < MAX_LEVELS && list.Record(i).map != nullptr; ++i) {
        levels.push_back({list.Record(i).map->text, list.Record(i).map->line});
    }
    return levels;
}

// Judges the names only and opens none of the files they stand for.
std::vector<LineProblem> PackListProblems(const Pack& pack) {
    std::vector<LineProblem> problems;
    PackFileJudgement judged = JudgePackFile(pack, LEVEL_LIST);
    if (!judged.problem.empty()) {
        if (judged.fault != PackFileFault::MISSING) {
            problems.push_back({0, std::string(LEVEL_LIST) + " " + judged.problem});
        }
        return problems;
    }
    ListLayout list(pack.File(LEVEL_LIST));
    // The names the game opens: the tiles, and each level's map.
    std::vector<const Token*> names;
    for (int t = 0; t < LIST_TILES; ++t) {
        names.push_back(list.Tile(t));
    }
    for (int i = 0; i < list.Count() && list.Record(i).map != nullptr; ++i) {
        names.push_back(list.Record(i).map);
    }
    for (const Token* name : names) {
        // A tile the list does not give is a null pointer. It gets a judgement without a problem,
        // so the branch that reads its line and text is not entered.
        PackFileJudgement named =
            name != nullptr ? JudgePackFile(pack, name->text) : PackFileJudgement();
        if (!named.problem.empty() && named.fault != PackFileFault::MISSING) {
            problems.push_back(
                {name->line, "'" + Printable(name->text) + "' " + Printable(named.problem)});
        }
    }
    return problems;
}

std::string ProofName(const std::string& map) {
    return map + PROOF_SUFFIX;
}

// The demo is written to memory first, so its size is known and checked before the old proof is
// replaced. The suffix counts towards the name's limit: a map name of 195 bytes makes a proof name
// of exactly 200, and a longer one is refused.
bool StoreProof(const Pack& pack, const std::string& map, const Demo& proof, std::string& why) {
    std::ostringstream text;
    WriteDemo(proof, text);
    return SavePackFile(pack, ProofName(map), text.str(), why);
}
