/*
 * Writes two line logs, a debug log switched by SetDebugLog and a report file made by
 * CreateReport, each line by reopening the file, writing the text and a newline and closing it,
 * with g_logMutex serialising writers across threads. A report line goes first to an optional
 * error-text observer, which is held under its own mutex and called outside it. It then goes to
 * the report file or, when that fails and the option is on, to stderr converted from CP932 to
 * UTF-8. The printf-style calls build a string of any length with vsnprintf and pass it to the
 * plain writers.
 */
#include "base/log.h"

#include "base/quit.h"
#include "platform/cp932.h"
#include "platform/fs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// Guards the debug and report settings and every file write; it is not held while the observer
// runs.
std::mutex g_logMutex;
int g_nDebugEnabled = 0;
std::string g_strDebugPath;
bool g_bDebugOpened = false;
std::string g_strReportPath;
bool g_bReportToStderr = false;

// Closes the file in every case; success needs the whole text, the newline and the close to
// succeed.
bool WriteLine(FILE* f, const std::string& text) {
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The newline is written even when the text write fell short.
    ok = std::fputc('\n', f) != EOF && ok;
    return std::fclose(f) == 0 && ok;
}

// The first line of a run truncates the debug log, later lines append. A file
// that cannot be opened is skipped; the next line tries to truncate again.
void WriteDebug(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_nDebugEnabled) return;
    std::string host = platform::OsPath(g_strDebugPath);
    FILE* f = std::fopen(host.c_str(), g_bDebugOpened ? "ab" : "wb");
    if (!f) return;
    WriteLine(f, text);
    // The directory cache is told only after the file was first created or truncated in this run.
    if (!g_bDebugOpened) platform::InvalidateDirCache();
    g_bDebugOpened = true;
}

// The report is made by CreateReport; a line reopens the existing file and
// appends. A line no file takes is dropped, or written to stderr when the
// program asked for that.
std::mutex g_observerMutex;
// Called outside g_observerMutex, so an observer may itself log or replace the observer without
// deadlock.
std::function<void(const std::string&)> g_errorTextObserver;

bool AppendToReport(const std::string& text) {
    if (g_strReportPath.empty()) return false;
    // "r+b" opens only an existing file, so a report removed after CreateReport is not made again;
    // the seek puts the line at the end.
    FILE* f = std::fopen(g_strReportPath.c_str(), "r+b");
    if (!f) return false;
    if (std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return false;
    }
    return WriteLine(f, text);
}

bool WriteReport(const std::string& text) {
    // The observer hears every line, whether or not a file then takes it.
    NotifyErrorText(text);
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (AppendToReport(text)) return true;
    // stderr gets a UTF-8 copy, while the file gets the text as given.
    if (g_bReportToStderr) std::fprintf(stderr, "%s\n", platform::Cp932ToUtf8(text).c_str());
    return false;
}

}  // namespace

void SetErrorTextObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard<std::mutex> lock(g_observerMutex);
    g_errorTextObserver = std::move(observer);
}

void NotifyErrorText(const std::string& text) {
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(g_observerMutex);
        // Copied under the lock and called after the lock is released.
        observer = g_errorTextObserver;
    }
    if (observer) observer(text);
}

std::string VFormat(const char* format, va_list args) {
    va_list copy;
    // The first pass works on a copy because a va_list consumed by vsnprintf cannot be reused; the
    // original stays for the second pass.
    va_copy(copy, args);
    char small[1024];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A formatting error gives an empty string.
    if (n < 0) return std::string();
    // A 30-character result fits the 1024-byte buffer; a 2000-character one takes a second pass
    // into 2001 bytes, the extra byte holding the NUL.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(n));
}

std::string Format(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string s = VFormat(format, ap);
    va_end(ap);
    return s;
}

void FormatString(std::string& out, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    out = VFormat(format, ap);
    va_end(ap);
}

void SyncStringLength(std::string& s) {
    // strlen stops at the first NUL; the string is only ever shortened, never lengthened.
    size_t n = std::strlen(s.c_str());
    if (n < s.size()) s.resize(n);
}

void SetDebugLog(int enable, const std::string& path) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_nDebugEnabled = enable;
    g_strDebugPath = path;
    // Reset so the next line truncates the file at the new path.
    g_bDebugOpened = false;
}

bool IsDebugLogEnabled() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_nDebugEnabled != 0;
}

void DebugLog(const std::string& text) { WriteDebug(text); }
void DebugLogText(const std::string& text) { WriteDebug(text); }

void DebugLogf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string s = VFormat(format, ap);
    va_end(ap);
    WriteDebug(s);
}

void DebugLogFatal(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string s = VFormat(format, ap);
    va_end(ap);
    WriteDebug(s);
    // The line is written first, then the quit flag is set and a close request posted.
    SetQuitAndClose();
}

bool CreateReport(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::string host = platform::OsPath(path);
    FILE* f = std::fopen(host.c_str(), "wb");
    if (!f) return false;
    std::fclose(f);
    platform::InvalidateDirCache();
    // Remember it absolute: later lines must reach the same file whatever the
    // working folder is then.
    std::string absolute = host;
    // realpath allocates its result, freed here; when it fails the host path is kept as given.
    if (char* real = ::realpath(host.c_str(), nullptr)) {
        absolute = real;
        std::free(real);
    }
    // The stored path has already been through OsPath, so AppendToReport opens it directly without
    // converting it again.
    g_strReportPath = absolute;
    return true;
}

void SetReportLinesToStderrWithoutFile(bool on) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_bReportToStderr = on;
}

const std::string& ReportPath() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_strReportPath;
}

bool ReportLog(const std::string& text) { return WriteReport(text); }

bool ReportLogf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string s = VFormat(format, ap);
    va_end(ap);
    return WriteReport(s);
}

bool ReportLogfDebug(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string s = VFormat(format, ap);
    va_end(ap);
    bool ok = WriteReport(s);
    // The debug copy follows the report line and is written only when the debug log is enabled;
    // the result tells only whether the report took the line.
    WriteDebug(s);
    return ok;
}
