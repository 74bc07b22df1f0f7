/*
 * Gathers the machine description from Linux sources and writes it as report lines: uname,
 * os-release, /proc/cpuinfo, cpufreq, /proc/meminfo with sysinfo as a fallback, and the platform
 * layer for disk, desktop and video driver. The display lines are written once the caller supplies
 * DisplayReportInfo. The parsers take whole file contents as string views, so a missing file, read
 * as an empty string, just yields empty or default results. The OS version queries answer with the
 * fixed kOsMajor.kOsMinor, not the running kernel. Screen queries go through Service<IScreen>,
 * whose real implementation asks the platform's desktop mode and falls back to fixed values.
 */
#include "base/system_report.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/log.h"
#include "platform/display.h"
#include "platform/fs.h"
#include "platform/service.h"

namespace {

// The Windows version the program answers as.
constexpr int kOsMajor = 10;
constexpr int kOsMinor = 0;

// Empty when the file cannot be opened; read in binary so no line ending is changed.
std::string ReadTextFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Strips spaces and tabs on both sides, and a carriage return on the right as well.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

bool HasFlag(const std::string& flags, std::string_view name) {
    // Flags are matched as whole whitespace-separated words, so "sse" does not match inside
    // "sse2".
    std::istringstream in(flags);
    std::string word;
    while (in >> word)
        if (word == name) return true;
    return false;
}

// At most 255 bytes, the limit CpuInfo's text fields keep.
std::string Cut255(std::string s) {
    if (s.size() > 255) s.resize(255);
    return s;
}

}  // namespace

void ParseCpuInfoText(std::string_view text, CpuInfo& info) {
    // Reset first, so fields missing from the text keep their defaults.
    info = CpuInfo{};
    std::string flags;
    double dMHz = 0.0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Stops at the first blank line, so only the first processor's block counts; a text
        // starting with a blank line yields nothing.
        if (line.empty()) break;  // the first processor's block ends here
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string key = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        // The x86 keys win whenever they appear; the ARM keys fill a field only while it is still
        // empty.
        if (key == "vendor_id" || (key == "CPU implementer" && info.strVendor.empty()))
            info.strVendor = Cut255(value);
        else if (key == "model name" || (key == "Model" && info.strBrand.empty()))
            info.strBrand = Cut255(value);
        else if (key == "flags" || key == "Features")
            flags = value;
        else if (key == "cpu MHz")
            dMHz = std::strtod(value.c_str(), nullptr);
    }
    info.bMMX = HasFlag(flags, "mmx");
    info.bSSE = HasFlag(flags, "sse");
    info.bSSE2 = HasFlag(flags, "sse2");
    info.b3DNowExt = HasFlag(flags, "3dnowext");
    info.b3DNow = HasFlag(flags, "3dnow");
    // MHz to Hz: 2400.5 gives 2.4005e9; a missing or non-numeric value gives 0.
    info.dClock = dMHz * 1e6;
}

std::string ParseOsReleaseText(std::string_view text) {
    std::string pretty, name, version;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // Split at the first '=' only, and the key is not trimmed.
        std::string key(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        // Strips one pair of matching outer quotes, single or double; "\"A B\"" becomes A B.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key == "PRETTY_NAME") pretty = value;
        else if (key == "NAME") name = value;
        else if (key == "VERSION") version = value;
    }
    // With NAME=Foo and VERSION=2 but no PRETTY_NAME the result is "Foo 2"; without VERSION it is
    // just NAME, possibly empty.
    if (!pretty.empty()) return pretty;
    if (!version.empty()) return name + " " + version;
    return name;
}

long long MemInfoKb(std::string_view text, std::string_view key) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // The key must be followed directly by ':', so the key "Swap" does not match a
        // "SwapTotal:" line.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':')
            return std::strtoll(std::string(line.substr(key.size() + 1)).c_str(), nullptr, 10);
    }
    return -1;
}

void GetOsName(std::string* name, int* major, int* minor) {
    if (name) {
        struct utsname u {};
        // sysname, release and machine joined by spaces, or "Linux" alone when uname fails.
        std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release + " " + u.machine
                                            : std::string("Linux");
        std::string distro = ParseOsReleaseText(ReadTextFile("/etc/os-release"));
        // /etc first, then the copy under /usr/lib.
        if (distro.empty()) distro = ParseOsReleaseText(ReadTextFile("/usr/lib/os-release"));
        *name = distro.empty() ? kernel : kernel + " (" + distro + ")";
    }
    // The fixed answered version, not the kernel's.
    if (major) *major = kOsMajor;
    if (minor) *minor = kOsMinor;
}

bool IsOsVersionAtLeast(int major, int minor) {
    return kOsMajor > major || (kOsMajor == major && kOsMinor >= minor);
}

double MeasureCpuClock() {
    // The highest clock the kernel knows, in kHz; else the current clock of
    // the first processor from /proc/cpuinfo.
    std::string khz = ReadTextFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    const double d = std::strtod(khz.c_str(), nullptr);
    // cpuinfo_max_freq is in kHz, so 3600000 gives 3.6e9 Hz; a missing file reads as empty, strtod
    // gives 0 and the cpuinfo MHz is used instead.
    if (d > 0) return d * 1e3;
    CpuInfo info;
    ParseCpuInfoText(ReadTextFile("/proc/cpuinfo"), info);
    return info.dClock;
}

void GetCpuInfo(CpuInfo& info) {
    ParseCpuInfoText(ReadTextFile("/proc/cpuinfo"), info);
    // Overwrites the MHz just parsed with MeasureCpuClock's answer, which prefers the cpufreq
    // maximum.
    info.dClock = MeasureCpuClock();
}

int GetFreeDiskSpace(const char* path) {
    const int64_t n = platform::FreeDiskBytes(path ? std::string_view(path) : std::string_view());
    if (n <= 0) return 0;
    // Zero or a negative result gives 0; anything above INT_MAX is clamped to it.
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

void GetVideoMemoryMB(int* total, int* free) {
    if (total) *total = 0;
    if (free) *free = 0;
}

bool IsVideoMemoryLow() {
    int total = 0, free = 0;
    GetVideoMemoryMB(&total, &free);
    // A total of 0 short-circuits before the division and answers false; 100 of 1000 MB free is 10
    // %, which counts as low. GetVideoMemoryMB here always gives 0, so this is always false.
    return total > 0 && static_cast<long long>(free) * 100 / total < 20;
}

// IsOsVersionAtLeast(6, 0) holds for the fixed 10.0, so this returns 9.
int GetDisplayDdiVersion() { return IsOsVersionAtLeast(6, 0) ? 9 : 99999; }

namespace {

class cRealScreen : public IScreen {
public:
    // 640 x 480 stands unless the desktop mode is known with positive sizes.
    void Size(int& width, int& height) override {
        width = 640;
        height = 480;
        platform::DesktopMode mode;
        if (platform::QueryDesktopMode(mode) && mode.width > 0 && mode.height > 0) {
            width = mode.width;
            height = mode.height;
        }
    }
    void FullScreenClientSize(int& width, int& height) override {
        Size(width, height);
        int w = 0, h = 0;
        // The usable bounds replace the screen size only when both are positive.
        if (platform::QueryUsableDesktopSize(w, h) && w > 0 && h > 0) {
            width = w;
            height = h;
        }
    }
    int DesktopBitsPerPixel() override {
        int bpp = 32;
        platform::DesktopMode mode;
        // Only a mode whose format is known replaces the default 32.
        if (platform::QueryDesktopMode(mode) && mode.formatKnown) bpp = mode.bitsPerPixel;
        return bpp;
    }
};

}  // namespace

IScreen& IScreen::Real() {
    // A function-local static, built on the first call and shared by every caller.
    static cRealScreen real;
    return real;
}

void GetScreenSize(int& width, int& height) { Service<IScreen>::Get().Size(width, height); }
void GetFullScreenClientSize(int& width, int& height) { Service<IScreen>::Get().FullScreenClientSize(width, height); }
int GetDesktopBitsPerPixel() { return Service<IScreen>::Get().DesktopBitsPerPixel(); }

bool WriteSystemReport() {
    std::string os;
    GetOsName(&os, nullptr, nullptr);
    // Only the first line's failure ends the report early; the results of the later lines are
    // ignored.
    if (!ReportLogf("OS : %s", os.c_str())) return false;

    CpuInfo cpu;
    GetCpuInfo(cpu);
    ReportLogf("CPU : %s %s %d", cpu.strVendor.c_str(), cpu.strBrand.c_str(), static_cast<int>(cpu.dClock * 1e-6));

    const std::string meminfo = ReadTextFile("/proc/meminfo");
    const double kMB = 1048576.0;
    long long memTotal = MemInfoKb(meminfo, "MemTotal");
    // MemAvailable is preferred, MemFree used when the kernel does not list it.
    long long memFree = MemInfoKb(meminfo, "MemAvailable");
    if (memFree < 0) memFree = MemInfoKb(meminfo, "MemFree");
    long long swapTotal = MemInfoKb(meminfo, "SwapTotal");
    long long swapFree = MemInfoKb(meminfo, "SwapFree");
    struct sysinfo si {};
    // sysinfo replaces all four values, swap included, and only when a memory figure is missing.
    if ((memTotal < 0 || memFree < 0) && sysinfo(&si) == 0) {
        // Counts in mem_unit bytes become kB: mem_unit 1 and 8 GiB of RAM give 8388608.
        memTotal = static_cast<long long>(si.totalram) * si.mem_unit / 1024;
        memFree = static_cast<long long>(si.freeram) * si.mem_unit / 1024;
        swapTotal = static_cast<long long>(si.totalswap) * si.mem_unit / 1024;
        swapFree = static_cast<long long>(si.freeswap) * si.mem_unit / 1024;
    }
    // Missing values (-1) print as 0; kB times 1024 over kMB gives MB.
    auto mb = [&](long long kb) { return kb < 0 ? 0.0 : static_cast<double>(kb) * 1024.0 / kMB; };
    ReportLogf("Mem Total : %.3fMB", mb(memTotal));
    ReportLogf("Mem Free : %3.fMB", mb(memFree));
    ReportLogf("Vir Total : %.3fMB", mb(swapTotal));
    ReportLogf("Vir Free : %3.fMB", mb(swapFree));

    ReportLogf("HD Free : %3.fMB", GetFreeDiskSpace(nullptr) / kMB);

    int w = 0, h = 0;
    GetScreenSize(w, h);
    ReportLogf("Display : (%d,%d)", w, h);
    // Starts as "-"; whatever QueryVideoDriver leaves there is printed.
    std::string driver = "-";
    platform::QueryVideoDriver(driver);
    ReportLogf("Video Driver : %s", driver.c_str());
    return true;
}

bool WriteDisplayReport(bool bUsageTable, const DisplayReportInfo& info) {
    (void)bUsageTable;
    // Only this first line's failure is returned.
    if (!ReportLog(info.bWindowed ? "Mode : Window" : "Mode : Fullscreen")) return false;
    ReportLogf("Bpp : %d", info.nBpp);
    // The refresh rate, renderer and texture size lines are left out when unknown.
    if (info.nRefreshRate > 0) ReportLogf("RR : %u", static_cast<unsigned>(info.nRefreshRate));
    if (!info.strRenderer.empty()) ReportLogf("Renderer : %s", info.strRenderer.c_str());
    if (info.bDirect3D && info.nTextureMaxWidth > 0)
        ReportLogf("TextureMaxSize : (%d,%d)", info.nTextureMaxWidth, info.nTextureMaxHeight);
    return true;
}
