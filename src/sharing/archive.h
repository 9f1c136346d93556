// Level packs shared as zip archives, read and written through libarchive: a
// pack written to an archive, and an archive judged whole in memory before
// any of it is written, then installed as a pack once the checker passes it.
#pragma once

#include "check/checks.h"
#include "packs/pack.h"

#include <cstddef>
#include <string>
#include <vector>

// The most an archive file may be, as it lies on disk.
constexpr long MAX_ARCHIVE_BYTES = MAX_PACK_BYTES;

// One file of an archive: its plain name and what it holds.
class ArchiveFile {
  public:
    std::string name;
    std::string bytes;
};

// What an archive holds as a pack: its files, and the name of the one folder
// they stand in (empty when they stand at the archive's top), or why the
// archive is refused.
class PackArchive {
  public:
    std::string folder;
    std::vector<ArchiveFile> files;
    std::string error;
};

// `bytes`, a zip archive, read as a pack's: every entry a regular file with a
// plain name, at the top or all in one folder (whose own entry may be there
// too); no links, devices or other kinds of entry, nothing encrypted, at most
// MAX_PACK_FILES entries, each at most MAX_PACK_FILE_BYTES and all at most
// MAX_PACK_BYTES once unpacked, counted as they unpack, not as the archive
// says; no name twice. The first problem refuses the whole archive.
PackArchive ReadPackArchive(const std::string& bytes);

// The archive at `path`, read as ReadPackArchive reads one.
PackArchive LoadPackArchive(const std::string& path);

// `pack`'s files (each a regular file of its folder passing PackFileProblem,
// within a pack's bounds) written to the zip `path` in a folder named after
// the pack's, replacing `path` all at once. False, with `why`, when a file
// cannot be taken or the archive cannot be written.
bool WritePackArchive(const Pack& pack, const std::string& path, std::string& why);

// Installs the archive at `path` as a pack in `packs_folder`, named after its
// folder (or the archive's own name without ".zip"): read whole, written to
// a folder beside its place, checked there with CheckPack on `report` (the
// data folder being the working directory), and put in place only when the
// check finds no error, replacing a pack of that name. The report names the
// files as inside the archive. On false, nothing is left behind and `why`
// says what refused it (or the check's findings, in the report, did).
bool InstallPackArchive(const std::string& path, const std::string& packs_folder, Report& report,
                        Images& images, std::string& installed, std::string& why);
