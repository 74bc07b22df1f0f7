/*
 * Path and file helpers for CP932 strings whose separator is the backslash. Each scan steps whole
 * characters, so a trail byte equal to '\\' never splits a name. Relative and absolute forms are
 * built from the working folder's elements. Folder trees are deleted and copied through host paths
 * from platform::OsPath, and file times are returned as 100 ns units since 1601. The char*
 * wrappers run the string forms and copy the result back only when it is shorter than kMaxPath;
 * CreateDefaultData copies the default folder into the data folder once the user agrees.
 */
#include "base/files.h"

#include "base/error_box.h"
#include "base/log.h"
#include "platform/cp932.h"
#include "platform/fs.h"
#include "platform/message_box.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

// g_PathTable and g_ExtTable are built with the other global objects (base/globals.cpp).

namespace {

// Position of the last backslash before `limit` that is a separator (not the
// second byte of a two-byte character), found by a forward scan.
size_t LastSeparator(const std::string& s, size_t limit) {
    size_t last = std::string::npos;
    // Only a scan from the start can tell lead bytes from trail bytes: a two-byte step jumps over
    // a trail byte that equals '\\'. Only '\\' counts here; '/' is never a separator for this
    // helper.
    for (size_t i = 0; i < s.size() && i < limit;) {
        size_t len = platform::Cp932CharLen(s, i);
        if (len == 1 && s[i] == '\\') last = i;
        i += len;
    }
    return last;
}

bool EndsWithSeparator(const std::string& s) {
    // '/' is a single-byte character in CP932, so it needs no trail-byte check, but a final '\\'
    // may be the second half of a two-byte character.
    return !s.empty() && (s.back() == '/' || (s.back() == '\\' && !platform::IsTrailByteAt(s, s.size() - 1)));
}

// Path elements split on "\" and "/" (two-byte aware).
std::vector<std::string> SplitPath(const std::string& s) {
    // Empty elements are dropped, so "\\a\\\\b\\" gives {"a","b"}; the result no longer shows
    // whether the path was absolute.
    std::vector<std::string> parts;
    std::string cur;
    for (size_t i = 0; i < s.size();) {
        size_t len = platform::Cp932CharLen(s, i);
        if (len == 1 && (s[i] == '\\' || s[i] == '/')) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur.append(s, i, len);
        }
        i += len;
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// "." dropped and ".." taking the element before it away.
std::vector<std::string> Normalise(const std::vector<std::string>& parts) {
    // A ".." with nothing before it is simply dropped, so {"a","..","..","b"} gives {"b"}.
    std::vector<std::string> out;
    for (const auto& p : parts) {
        if (p == ".") continue;
        if (p == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    return out;
}

// The working folder as CP932 path elements, spelled so that the file layer
// maps them back to the folder's own names (which may have no CP932 form).
bool CurrentDirParts(std::vector<std::string>& parts) {
    std::string cwd = platform::CurrentDirectoryCp932();
    // An empty string is how the platform layer reports that the working folder could not be read.
    if (cwd.empty()) return false;
    parts = Normalise(SplitPath(cwd));
    return true;
}

// Strictly shorter, because StoreBuffer also copies the terminating zero into a kMaxPath buffer.
bool FitsPath(const std::string& s) { return s.size() < static_cast<size_t>(kMaxPath); }

// Copies a string result into a caller's path buffer when it fits.
bool StoreBuffer(char* out, const std::string& s) {
    if (!FitsPath(s)) return false;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return true;
}

// Sorting fixes the order of deletes and copies. *opened tells a folder that could not be opened
// apart from an empty one, which both give an empty list.
std::vector<std::string> SortedEntries(const std::string& hostDir, bool* opened) {
    std::vector<std::string> names;
    DIR* d = ::opendir(hostDir.c_str());
    *opened = d != nullptr;
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool DeleteTreeHost(const std::string& host) {
    bool opened = false;
    std::vector<std::string> names = SortedEntries(host, &opened);
    if (!opened) return false;
    for (const auto& name : names) {
        std::string full = host + "/" + name;
        struct stat st;
        // lstat, so a link is unlinked as an entry and its target is left alone. The first failure
        // stops the walk and leaves the rest in place.
        if (::lstat(full.c_str(), &st) != 0) return false;
        if (S_ISDIR(st.st_mode)) {
            if (!DeleteTreeHost(full)) return false;
        } else if (::unlink(full.c_str()) != 0) {
            return false;
        }
    }
    return ::rmdir(host.c_str()) == 0;
}

bool CopyFileHost(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY);
    if (in < 0) return false;
    // O_EXCL makes the copy fail rather than overwrite a file that is already there.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // A write may take only part of the buffer; the loop goes on from where it stopped, and
        // EINTR retries without counting bytes.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    // The output's close can still report a failed write, so it counts toward the result.
    if (::close(out) != 0) ok = false;
    return ok;
}

// Copies a folder tree as the shell's copy does (links followed); anything
// that is neither a folder nor a regular file fails the copy.
bool CopyTreeHost(const std::string& from, const std::string& to) {
    bool opened = false;
    std::vector<std::string> names = SortedEntries(from, &opened);
    if (!opened) return false;
    // mkdir fails when the target exists, so a copy never merges into an existing folder.
    if (::mkdir(to.c_str(), 0755) != 0) return false;
    for (const auto& name : names) {
        std::string src = from + "/" + name;
        std::string dst = to + "/" + name;
        struct stat st;
        if (::stat(src.c_str(), &st) != 0) return false;
        if (S_ISDIR(st.st_mode)) {
            if (!CopyTreeHost(src, dst)) return false;
        } else if (!S_ISREG(st.st_mode) || !CopyFileHost(src, dst)) {
            return false;
        }
    }
    return true;
}

uint64_t ToFileTime(const struct statx_timestamp& t) {
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr int64_t kEpochDiff = 11644473600LL;
    // Example: tv_sec 0, tv_nsec 0 gives 11644473600 * 10^7 = 116444736000000000. A time before
    // 1601 would be negative and is clamped to 0.
    int64_t units = (static_cast<int64_t>(t.tv_sec) + kEpochDiff) * 10000000LL + t.tv_nsec / 100;
    return units < 0 ? 0 : static_cast<uint64_t>(units);
}

}  // namespace

bool FileExists(const std::string& path) { return !path.empty() && platform::PathExists(path); }

bool GetFileTimes(const std::string& path, uint64_t* created, uint64_t* accessed, uint64_t* written) {
    std::string host = platform::OsPath(path);
    int fd = ::open(host.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct statx sx;
    // The fd with an empty name and AT_EMPTY_PATH stats the opened file itself. Anything other
    // than a regular file fails.
    bool ok = ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0 && S_ISREG(sx.stx_mode);
    ::close(fd);
    if (!ok) return false;
    // When the file system gives no birth time, the last write time stands in for the creation
    // time.
    if (created) *created = ToFileTime((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime);
    if (accessed) *accessed = ToFileTime(sx.stx_atime);
    if (written) *written = ToFileTime(sx.stx_mtime);
    return true;
}

bool DeleteFolderTree(const std::string& folder) {
    // An empty name would mean the working folder itself: refuse it.
    if (folder.empty()) return false;
    bool ok = DeleteTreeHost(platform::OsPath(folder));
    // Called even on failure, because a partial delete has still changed folder contents.
    platform::InvalidateDirCache();
    return ok;
}

bool IsAbsolutePath(const std::string& path) { return !path.empty() && (path[0] == '\\' || path[0] == '/'); }

bool ToRelativePathStr(std::string& path, bool cutDot) {
    if (!IsAbsolutePath(path)) return true;
    std::vector<std::string> cwd;
    if (!CurrentDirParts(cwd)) return false;
    std::vector<std::string> target = Normalise(SplitPath(path));
    size_t common = 0;
    // Elements match when their platform::WindowsNameKey keys are equal. Example: working folder
    // \a\b and path \a\c\d give common 1 and "..\\c\\d"; path \a\b\x gives ".\\x", or "x" with
    // cutDot.
    while (common < cwd.size() && common < target.size() &&
           platform::WindowsNameKey(cwd[common]) == platform::WindowsNameKey(target[common]))
        ++common;
    std::string rel;
    if (common == cwd.size()) {
        rel = ".\\";
    } else {
        for (size_t i = common; i < cwd.size(); ++i) rel += "..\\";
    }
    for (size_t i = common; i < target.size(); ++i) {
        rel += target[i];
        if (i + 1 < target.size()) rel += '\\';
    }
    // Example: with working folder \a\b, path \a gives "..\\" trimmed to "..", and path \a\b gives
    // ".".
    if (common == target.size()) {
        // The path is the working folder or above it: no element follows.
        if (rel == ".\\") rel = ".";
        else rel.pop_back();
    }
    if (EndsWithSeparator(path) && !EndsWithSeparator(rel)) rel += '\\';
    if (cutDot && rel.compare(0, 2, ".\\") == 0) rel.erase(0, 2);
    // A result too long for kMaxPath leaves the caller's path unchanged.
    if (!FitsPath(rel)) return false;
    path = rel;
    return true;
}

bool ToRelativePath(char* path, bool cutDot) {
    std::string s = path;
    return ToRelativePathStr(s, cutDot) && StoreBuffer(path, s);
}

bool ToAbsolutePathStr(std::string& path) {
    if (IsAbsolutePath(path)) return true;
    std::vector<std::string> parts;
    if (!CurrentDirParts(parts)) return false;
    for (const auto& p : SplitPath(path)) parts.push_back(p);
    parts = Normalise(parts);
    std::string abs;
    for (const auto& p : parts) abs += "\\" + p;
    // A path that normalises to nothing (all ".." past the root) becomes the root "\\".
    if (abs.empty() || EndsWithSeparator(path)) abs += '\\';
    if (!FitsPath(abs)) return false;
    path = abs;
    return true;
}

bool ToAbsolutePath(char* path) {
    std::string s = path;
    return ToAbsolutePathStr(s) && StoreBuffer(path, s);
}

void ExtractFileNameStr(std::string& path) {
    if (path.size() < 2) return;
    // The limit leaves out the last character, so a final separator stays with its name: "a\\b\\"
    // gives "b\\".
    size_t sep = LastSeparator(path, path.size() - 1);
    if (sep != std::string::npos) path.erase(0, sep + 1);
}

void ExtractFileName(char* path) {
    std::string s = path;
    ExtractFileNameStr(s);
    // The result is never longer than the input, so it fits back into the same buffer.
    std::memcpy(path, s.c_str(), s.size() + 1);
}

void ExtractFileDirStr(std::string& path) {
    size_t sep = LastSeparator(path, path.size());
    // The trailing separator is kept. A path with no backslash gives an empty string.
    path.resize(sep == std::string::npos ? 0 : sep + 1);
}

void ExtractFileDir(char* path) {
    std::string s = path;
    ExtractFileDirStr(s);
    std::memcpy(path, s.c_str(), s.size() + 1);
}

bool ChangeFileExtStr(std::string& out, const std::string& path, const char* ext) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        out = path;
        return false;
    }
    // Example: "a.txt" with "dat" gives "a.dat"; a null ext gives "a", dropping the dot as well.
    out = ext ? path.substr(0, dot + 1) + ext : path.substr(0, dot);
    return true;
}

bool ChangeFileExt(char* out, const char* path, const char* ext) {
    std::string s;
    bool ok = ChangeFileExtStr(s, path, ext);
    if (!FitsPath(s)) return false;
    // With no dot the buffer still receives the unchanged path, while the result is false.
    StoreBuffer(out, s);
    return ok;
}

bool RemoveFileExtStr(std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    path.resize(dot);
    return true;
}

bool RemoveFileExt(char* path) {
    std::string s = path;
    if (!RemoveFileExtStr(s)) return false;
    return StoreBuffer(path, s);
}

bool GetFileExtStr(std::string& out, const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    out = path.substr(dot + 1);
    return true;
}

bool GetFileExt(char* out, const char* path) {
    std::string s;
    return GetFileExtStr(s, path) && StoreBuffer(out, s);
}

bool ListFiles(std::vector<std::string>& out, const std::string& folder, const std::string& ext) {
    std::string dir = folder;
    // out is appended to and never cleared. An empty folder gives a bare pattern that is resolved
    // against the working folder.
    if (!dir.empty() && !EndsWithSeparator(dir)) dir += '\\';
    if (!FitsPath(dir + "*." + ext)) return false;
    std::vector<platform::DirEntry> entries = platform::ListDir(dir, "*." + ext);
    for (const auto& e : entries) out.push_back(dir + e.name);
    return !entries.empty();
}

bool MakeNumberedCopyNameStr(std::string& out, const std::string& path, int n) {
    std::string ext, base = path;
    if (!GetFileExtStr(ext, path) || ext.size() >= 32) return false;
    RemoveFileExtStr(base);
    // Example: "save.dat" with 2 gives "save (2).dat". A path without an extension, or with one of
    // 32 characters or more, is refused.
    std::string name = Format("%s (%d).%s", base.c_str(), n, ext.c_str());
    if (!FitsPath(name)) return false;
    out = name;
    return true;
}

bool MakeNumberedCopyName(char* out, const char* path, int n) {
    std::string s;
    return MakeNumberedCopyNameStr(s, path, n) && StoreBuffer(out, s);
}

bool FindLatestNumberedFileStr(std::string& out, const std::string& path, const char* ext, int n) {
    std::string base;
    ChangeFileExtStr(base, path, ext);
    // The folder is listed once for the names "<name>_*" (the search runs
    // from 1000 down on every stage start): a number that none of them
    // spells is passed over without a look-up. A plain ASCII name only,
    // and a listing with a match: else every number is looked up.
    std::string folder = base, file = base;
    ExtractFileDirStr(folder);
    ExtractFileNameStr(file);
    std::set<std::u16string> listed;
    // Wildcard and separator characters are excluded so that the listing pattern file + "_*"
    // matches the name literally.
    const bool plain = !file.empty() && std::all_of(file.begin(), file.end(), [](char c) {
        return c > 0x20 && c < 0x7F && c != '*' && c != '?' && c != '\\' && c != '/';
    });
    if (plain)
        for (const platform::DirEntry& e : platform::ListDir(folder, file + "_*"))
            listed.insert(platform::WindowsNameKey(e.name));
    for (int k = n; k >= 0; --k) {
        // %03d pads to three digits only: 5 gives "_005" but 1000 gives "_1000". The highest k
        // whose file exists wins.
        std::string name = Format("%s_%03d", base.c_str(), k);
        if (!FitsPath(name)) return false;
        if (!listed.empty() && !listed.count(platform::WindowsNameKey(Format("%s_%03d", file.c_str(), k)))) continue;
        if (FileExists(name)) {
            out = name;
            return true;
        }
    }
    return false;
}

bool FindLatestNumberedFile(char* out, const char* path, const char* ext, int n) {
    std::string s;
    return FindLatestNumberedFileStr(s, path, ext, n) && StoreBuffer(out, s);
}

bool CreateDefaultData(void* window) {
    (void)window;
    // An existing data folder needs no question and counts as success.
    if (platform::IsDirectory(g_PathTable[PATH_DATA])) return true;
    if (!platform::IsDirectory(g_PathTable[PATH_DEFAULT])) return false;
    int answer = ShowMessageBox(SJ("データが存在しません！デフォルトデータを作成しますか？\n"),
                                SJ("デフォルトデータ作成の確認"), platform::MB_YESNO);
    // Any answer other than yes gives up without copying.
    if (answer != platform::IDYES) return false;
    std::string from = g_PathTable[PATH_DEFAULT], to = g_PathTable[PATH_DATA];
    if (!ToAbsolutePathStr(from) || !ToAbsolutePathStr(to)) return false;
    bool ok = CopyTreeHost(platform::OsPath(from), platform::OsPath(to));
    platform::InvalidateDirCache();
    if (ok) return true;
    // CopyTreeHost stops at the first failure. Removing the half-made folder keeps the next start
    // from finding a data folder and skipping the question.
    DeleteFolderTree(to);  // the partial copy
    return false;
}
